#!/bin/bash
# Runs walkthrough.py in a fresh Wine prefix (a copy of the template) and an
# X server of its own, both gone at the end with whatever the run left running.
# Usage: walkthrough.sh TEMPLATE SETUP_EXE LINUX_PROGRAM SHOTS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
template=$1 setup=$2 linux=$3 shots=$4

for tool in wine wineserver Xvfb xdotool import sqlite3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (see WINDOWS_TEST_PACKAGES in tools/setup.sh)"
        exit 77
    fi
done
if [ ! -x "$linux" ]; then
    echo "SKIP: no Linux build at $linux to compare the reports with (tools/test.sh makes it)"
    exit 77
fi
# shellcheck source=tests/windows/prefix.sh
. "$here/prefix.sh"
own_prefix_and_display "$template"
rm -rf "$shots"
# Waited for in the background, so that a signal to this script ends the run at once.
WINEPREFIX=$prefix LANG=C.UTF-8 /usr/bin/python3 "$here/walkthrough.py" "$setup" "$linux" "$shots" <&0 &
wait $!
