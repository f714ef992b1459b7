#!/bin/bash
# Sourced by the scripts that run the program in an X server of their own, not run.
# shellcheck disable=SC2034  # XVFB_PID and WM_PID are for the scripts that source this
XVFB_PID=${XVFB_PID:-} WM_PID=${WM_PID:-}

# start_xserver WIDTHxHEIGHT: starts Xvfb on a display no other process
# holds, checks that the display is this server's, with a screen of the size
# asked for, and exports DISPLAY. XVFB_PID is the server; stop_xserver ends
# it. Fails, saying why, when the server does not come up in 30 seconds.
start_xserver() {
    local log display number="" size end=$((EPOCHSECONDS + 30))
    log=$(mktemp) display=$(mktemp)
    # -displayfd: the server takes the first display whose abstract socket
    # it can bind, which only one process can, and writes its number once it
    # takes clients. -noreset: a server that resets when its last client
    # leaves drops the clients connecting at that moment.
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${1}x24" 3>"$display" 2>"$log" &
    XVFB_PID=$!
    while [ "$EPOCHSECONDS" -lt "$end" ]; do
        number=$(cat "$display")
        if [ -n "$number" ] || ! running "$XVFB_PID"; then break; fi
        sleep 0.05
    done
    if [ -z "$number" ] && running "$XVFB_PID"; then
        echo "FAIL the X server took no clients in 30 seconds:"
    elif [ -z "$number" ]; then
        echo "FAIL the X server ended before it took clients:"
    fi
    [ -n "$number" ] || sed 's/^/     /' "$log"
    rm -f "$log" "$display"
    [ -n "$number" ] || return 1
    DISPLAY=":$number"
    export DISPLAY
    if ! owns_display "$XVFB_PID" "$number"; then
        echo "FAIL display $DISPLAY is not only the X server's started here (pid $XVFB_PID):"
        grep -F "/tmp/.X11-unix/X$number" /proc/net/unix | sed 's/^/     /'
        return 1
    fi
    size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
    if [ "$size" != "$1" ]; then
        echo "FAIL the X server on $DISPLAY has a screen of ${size:-no size}, not $1"
        return 1
    fi
}

# owns_display PID NUMBER: whether the sockets that listen for display
# NUMBER's clients, the abstract one that clients try first and the one in
# /tmp/.X11-unix, are there and are all the process PID's.
owns_display() {
    local held
    held=$(find "/proc/$1/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n')
    awk -v path="/tmp/.X11-unix/X$2" -v held="$held" '
        BEGIN { n = split(held, h, "\n"); for (i = 1; i <= n; i++) ours[h[i]] = 1 }
        $4 == "00010000" && ($8 == path || $8 == "@" path) { seen[$8] = 1; if (!($7 in ours)) other = 1 }
        END { exit other || !(path in seen) || !(("@" path) in seen) }' /proc/net/unix
}

# start_openbox: starts the Openbox window manager on DISPLAY and waits until
# it manages the screen. WM_PID is the window manager; stop_xserver ends it.
# Fails, saying why, when Openbox does not manage the screen in 30 seconds.
start_openbox() {
    local end=$((EPOCHSECONDS + 30))
    openbox --sm-disable >/dev/null 2>&1 &
    WM_PID=$!
    while [ "$EPOCHSECONDS" -lt "$end" ]; do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        running "$WM_PID" || break
        sleep 0.05
    done
    echo "FAIL Openbox did not manage the screen of $DISPLAY in 30 seconds"
    return 1
}

# stop_xserver: ends the window manager and the X server, and waits for them.
stop_xserver() {
    end_process "$WM_PID"
    end_process "$XVFB_PID"
    WM_PID="" XVFB_PID=""
}

# running PID: whether the process PID runs, and is not only waiting to be waited for.
running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    [ "$(cut -d' ' -f1 <<<"${stat##*) }")" != Z ]
}

# end_process PID: asks the child process PID to end, kills it when it has
# not after 10 seconds, and waits for it. Nothing without a PID.
end_process() {
    [ -n "$1" ] || return 0
    local end=$((EPOCHSECONDS + 10))
    kill "$1" 2>/dev/null || true
    while running "$1" && [ "$EPOCHSECONDS" -lt "$end" ]; do
        sleep 0.05
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
