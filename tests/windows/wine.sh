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

# shellcheck source=tools/xserver.sh
. "$here/../../tools/xserver.sh"
XVFB_PID=""
prefix=""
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
export WINEPREFIX=$prefix
if [ -n "$dlls" ]; then
    WINEPATH=$(windows_paths "$dlls")
    export WINEPATH
fi
status=0
wine "$program" "$@" || status=$?
# Whatever the program left running ends with it.
wineserver -w
exit "$status"
