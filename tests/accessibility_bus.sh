#!/bin/bash
# Runs COMMAND in an X server of its own, with a D-Bus session and an
# accessibility bus of its own, and Qt told to speak on it as it does for a
# screen reader: the program's accessibility events are then sent.
# Usage: accessibility_bus.sh COMMAND [ARGUMENT...]
#   (exit 77, skipped, without Xvfb, D-Bus or the accessibility bus launcher)
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb xdpyinfo xprop dbus-run-session "$launcher"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (see TEST_PACKAGES in tools/setup.sh)"
        exit 77
    fi
done
# shellcheck source=tools/xserver.sh
. "$(dirname "$0")/../tools/xserver.sh"
runtime=$(mktemp -d)
trap 'stop_xserver; rm -rf "$runtime"' EXIT
start_xserver 1024x768
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR=$runtime
# shellcheck disable=SC2016  # the script is expanded by the inner shell
dbus-run-session -- bash -c '
    exec 3>&2 2>/dev/null   # the bus daemons talk on stderr
    "$0" --launch-immediately &
    launcher=$!
    "$@" 2>&3
    status=$?
    kill "$launcher"
    wait "$launcher"
    exit $status
' "$launcher" "$@"
