#!/bin/bash
# Runs a walk-through (walkthrough.py unless SCRIPT names another beside it)
# in an X server and a D-Bus session of its own, with a window manager
# (Openbox) on that server and the accessibility bus started in that session.
# Usage: run.sh PROGRAM PAGES_DIR SHOTS_DIR [SCRIPT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 pages=$2 shots=$3 script=${4:-walkthrough.py}

# What the walk-through needs; without it the test is skipped (exit 77).
for tool in Xvfb xdotool xprop xwininfo xdpyinfo openbox dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (see TEST_PACKAGES in tools/setup.sh)"
        exit 77
    fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed"
    exit 77
fi
mkdir -p "$shots"

# shellcheck source=tools/xserver.sh
. "$here/../../tools/xserver.sh"
trap stop_xserver EXIT
start_xserver 1920x1080
start_openbox
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# The program talks to this X server, whatever platform the caller chose.
export QT_QPA_PLATFORM=xcb

# shellcheck disable=SC2016  # the script is expanded by the inner shell
dbus-run-session -- bash -c '
    exec 3>&2 2>/dev/null   # the bus daemons talk on stderr; the walk-through reports on stdout
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    launcher=$!
    /usr/bin/python3 "$0" "$1" "$2" "$3" 2>&3
    status=$?
    kill $launcher 2>/dev/null
    wait $launcher
    exit $status
' "$here/$script" "$program" "$pages" "$shots"
