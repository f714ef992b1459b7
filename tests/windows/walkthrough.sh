#!/bin/bash
# Runs walkthrough.py in a fresh Wine prefix (a copy of the template) and an
# X server of its own, both gone at the end.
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
# shellcheck source=tools/xserver.sh
. "$here/../../tools/xserver.sh"
XVFB_PID="" prefix=""
# shellcheck disable=SC2317  # run by the trap
end() {
    if [ -n "$prefix" ]; then
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        rm -rf "$prefix"
    fi
    [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
}
trap end EXIT
start_xserver 1280x1024
wine_template "$template"
mkdir -p "$template.runs"
prefix=$(mktemp -d "$template.runs/XXXXXX")
copy_wine_prefix "$template" "$prefix"
rm -rf "$shots"
WINEPREFIX=$prefix LANG=C.UTF-8 /usr/bin/python3 "$here/walkthrough.py" "$setup" "$linux" "$shots"
