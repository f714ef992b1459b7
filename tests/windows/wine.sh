#!/bin/bash
# Runs a Windows program under Wine, the way the Windows build's tests run
# (CTest's emulator): in a Wine prefix of its own, on an X server of its own,
# both gone when it ends. Its exit status is the program's.
#
# Usage: wine.sh --template DIR [--dlls DIR:DIR...] PROGRAM [ARGUMENT...]
#   --template  the prepared prefix each run gets a copy of (made when missing)
#   --dlls      folders where Windows finds the DLLs the program imports
#
# A fresh prefix takes Wine 11-14 s to make: one is made once, as a
# template in the build tree, and each run gets a copy of it beside it. The
# copy links the template's files rather than copying 700 MB, but for the
# registry, which Wine rewrites: a run never changes a file it did not make.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/prefix.sh
. "$here/prefix.sh"

dlls="" template=""
while [ $# -gt 0 ]; do
    case $1 in
    --dlls) dlls=$2; shift 2 ;;
    --template) template=$2; shift 2 ;;
    *) break ;;
    esac
done
program=$1
shift

for tool in wine wineserver Xvfb; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (see WINDOWS_TEST_PACKAGES in tools/setup.sh)"
        exit 77
    fi
done

own_prefix_and_display "$template"
# Without a console, Qt on Windows gives a test's log and its messages to
# the debugger; here they go to standard output and standard error. Wine
# has not the calls for per-monitor DPI awareness, version 2, that Qt's
# Windows platform makes for every window: what Qt says of them is left out.
mapfile -t qt_variables < <(env | grep '^QT_' || true)
pass_qt_environment "$prefix" QT_FORCE_STDERR_LOGGING=1 "QT_LOGGING_RULES=qt.qpa.windows=false" \
    "${qt_variables[@]}"
export WINEPREFIX=$prefix
if [ -n "$dlls" ]; then
    WINEPATH=$(windows_paths "$dlls")
    export WINEPATH
fi
# The program runs while this script waits for it, so that a signal to the
# script ends the run at once. What the program leaves running (a console
# host Wine made for a program it started, say) ends with it, when the
# script exits: nothing of the prefix outlives the run or holds its output.
status=0
wine "$program" "$@" <&0 &
wait $! || status=$?
exit "$status"
