#!/bin/bash
# The X server the display tests start (tools/xserver.sh): its display is its
# own and keeps its clients, and once ended nothing of it is left. A server
# that does not come up, or that is not the one the display leads to, fails
# the start at once and says why.
# Usage: own_display.sh   (exit 77, skipped, without Xvfb, xdpyinfo or xprop)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdpyinfo xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (see TEST_PACKAGES in tools/setup.sh)"
        exit 77
    fi
done
# shellcheck source=tests/checks.sh
. "$here/checks.sh"
# shellcheck source=tools/xserver.sh
. "$here/../tools/xserver.sh"
work=$(mktemp -d)
trap 'stop_xserver; rm -rf "$work"' EXIT

# A client that connects just as the last one leaves, while the server is
# not running (as on a loaded machine), is served: a server that resets
# when its last client leaves drops it.
served_as_the_last_leaves() {
    local spy client
    xprop -root -spy >/dev/null 2>&1 &
    spy=$!
    sleep 0.5
    kill -STOP "$XVFB_PID"
    end_process "$spy"
    xdpyinfo >/dev/null 2>&1 &
    client=$!
    sleep 1
    kill -CONT "$XVFB_PID"
    wait "$client"
}

# The listening sockets of display NUMBER, by inode.
listeners() { awk -v path="/tmp/.X11-unix/X$1" '$8 == path || $8 == "@" path { print $7 }' /proc/net/unix; }

start_xserver 640x480 || exit 1
number=${DISPLAY#:} server=$XVFB_PID
for round in 1 2 3 4 5; do
    expect "a client connecting as the last one leaves is served ($round)" served_as_the_last_leaves
done
sockets=$(listeners "$number")

# Servers that go wrong, each in place of Xvfb.
mkdir "$work/bin"
fake() {
    printf '#!/bin/bash\n%s\n' "$1" >"$work/bin/Xvfb"
    chmod +x "$work/bin/Xvfb"
    PATH="$work/bin:$PATH" start_xserver 640x480 >"$work/out"
    local status=$?
    end_process "$XVFB_PID"
    [ $status -ne 0 ] && grep -qF "$2" "$work/out"
}
expect "a server that ends at once fails the start" \
    fake 'echo "no screens found" >&2; exit 1' "ended before it took clients"
expect "a server that gives a display another server holds fails the start" \
    fake "echo $number >&3; exec sleep 60" "not only the X server's started here"
# shellcheck disable=SC2016  # expanded by the fake server
expect "a server with another screen fails the start" \
    fake 'exec /usr/bin/Xvfb "${@/640x480x24/800x600x24}"' "has a screen of 800x600, not 640x480"

XVFB_PID=$server
stop_xserver
expect "the server, once ended, is gone" test ! -e "/proc/$server"
expect "its sockets are closed" test -z "$(grep -Fxf <(echo "$sockets") <(listeners "$number"))"

summary
