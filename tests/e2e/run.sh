#!/bin/bash
# Runs walkthrough.py in an X server and a D-Bus session of its own, with the
# accessibility bus started in that session.
# Usage: run.sh PROGRAM PAGES_DIR SHOTS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 pages=$2 shots=$3
mkdir -p "$shots"

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$displayfile")"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

dbus-run-session -- bash -c '
    exec 3>&2 2>/dev/null   # the bus daemons talk on stderr; the walk-through reports on stdout
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    launcher=$!
    /usr/bin/python3 "$0" "$1" "$2" "$3" 2>&3
    status=$?
    kill $launcher 2>/dev/null
    exit $status
' "$here/walkthrough.py" "$program" "$pages" "$shots"
