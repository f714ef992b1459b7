#!/bin/bash
# Compares what two builds of the program put on screen, pixel by pixel: the
# start window, the main window after it, and the main window after a
# calculation. Each program runs in an X server of its own without a window
# manager, so the windows land on the same pixels; each state is taken twice,
# half a second apart, so that the text cursor's blinking does not count.
# Prints the number of differing pixels per state (ImageMagick's AE) and exits
# non-zero when any differs.
# Usage: tools/compare-pixels.sh OLD_PROGRAM NEW_PROGRAM   (needs Xvfb, xdotool, ImageMagick)
set -euo pipefail
old=${1:?usage: $0 OLD_PROGRAM NEW_PROGRAM}
new=${2:?usage: $0 OLD_PROGRAM NEW_PROGRAM}
work=$(mktemp -d)
# shellcheck source=tools/xserver.sh
. "$(dirname "$0")/xserver.sh"
trap 'stop_xserver; rm -rf "$work"' EXIT

# Takes every state of `program` into directory `dir`, as STATE-1.png and STATE-2.png.
grab() {
    local program=$1 dir=$2 app
    mkdir -p "$dir"
    start_xserver 1280x1024
    QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
    app=$!
    sleep 2.5
    shot() {
        import -window root "$dir/$1-1.png"
        sleep 0.55
        import -window root "$dir/$1-2.png"
    }
    shot start
    xdotool key Escape
    sleep 1
    shot main
    xdotool type --delay 30 25.05.1983
    xdotool key Return
    sleep 1
    shot computed
    end_process "$app"
    stop_xserver
}

grab "$old" "$work/old"
grab "$new" "$work/new"
status=0
for state in start main computed; do
    best=
    for a in 1 2; do
        for b in 1 2; do
            ae=$(compare -metric AE "$work/old/$state-$a.png" "$work/new/$state-$b.png" null: 2>&1 || true)
            if [ -z "$best" ] || [ "${ae%%.*}" -lt "$best" ]; then best=${ae%%.*}; fi
        done
    done
    echo "$state: $best pixels differ"
    [ "$best" = 0 ] || status=1
done
exit $status
