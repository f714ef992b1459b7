#!/bin/bash
# Runs COMMAND in an X server of its own, with the Openbox window manager
# managing it, as the program's windows are on a real desktop.
# Usage: openbox.sh COMMAND [ARGUMENT...]   (exit 77, skipped, without Xvfb or Openbox)
set -euo pipefail
for tool in Xvfb openbox xprop xdpyinfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (see TEST_PACKAGES in tools/setup.sh)"
        exit 77
    fi
done
# shellcheck source=tools/xserver.sh
. "$(dirname "$0")/../tools/xserver.sh"
trap stop_xserver EXIT
start_xserver 1920x1080
start_openbox
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
"$@"
