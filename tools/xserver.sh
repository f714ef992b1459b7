#!/bin/bash
# Sourced by the scripts that run the program in an X server of their own, not run.
# shellcheck disable=SC2034  # XVFB_PID and WM_PID are for the scripts that source this

# start_xserver WIDTHxHEIGHT: starts Xvfb on a free display, waits until it
# takes clients and exports DISPLAY. XVFB_PID is the server, for the caller to end.
start_xserver() {
    local displayfile
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$displayfile" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
    DISPLAY=":$(cat "$displayfile")"
    export DISPLAY
    rm -f "$displayfile"
}

# start_openbox: starts the Openbox window manager on DISPLAY and waits until
# it manages the screen. WM_PID is the window manager, for the caller to end.
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
}
