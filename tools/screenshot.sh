#!/bin/bash
# Starts the real program under its own Xvfb with a window manager (Openbox,
# when installed), walks through it as a person would and saves a PNG of each
# window into DIR.
# Usage: tools/screenshot.sh DIR [PROGRAM]   (needs Xvfb, xdotool, ImageMagick)
# SCHEME=darker (or another qt6ct colour scheme) draws the desktop's side of
# the windows in that scheme, through qt6ct; SCALE=2 runs at 200 %.
set -euo pipefail
out=$(mkdir -p "${1:?usage: $0 DIR [PROGRAM]}" && cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-"$top/build/app/tessarion"}

# shellcheck source=tools/xserver.sh
. "$top/tools/xserver.sh"
app="" config=""
trap 'end_process "$app"; stop_xserver; [ -z "$config" ] || rm -rf "$config"' EXIT
start_xserver 1920x1080
if command -v openbox >/dev/null; then
    start_openbox
fi

if [ -n "${SCHEME:-}" ]; then
    config=$(mktemp -d)
    mkdir -p "$config/qt6ct"
    printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/%s.conf\ncustom_palette=true\nstyle=Fusion\n' \
        "$SCHEME" >"$config/qt6ct/qt6ct.conf"
    export XDG_CONFIG_HOME=$config QT_QPA_PLATFORMTHEME=qt6ct
fi
[ -z "${SCALE:-}" ] || export QT_SCALE_FACTOR=$SCALE

window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
shot() { sleep 0.4; import -window "$1" "$out/$2.png"; echo "$out/$2.png"; }
# at WINDOW X Y [click 1]: the mouse to X, Y inside WINDOW, in the window's
# own pixels at 100 %.
scale=${SCALE:-1}
at() { xdotool mousemove --window "$1" $(($2 * scale)) $(($3 * scale)) "${@:4}"; }
click() { at "$1" "$2" "$3" click 1; }

cd "$top"    # the help pages are read from ./Help
"$program" &
app=$!

sleep 1
shot root start
window Fbegin >/dev/null
xdotool key Return   # Хорошо: the start window has the keyboard

main=$(window "Система Тессариона")
shot "$main" main-ready
click "$main" 47 132          # Рассчёт (8, 103 below the menu bar)
at "$main" 256 69             # over Первая диагональ
shot "$main" main-computed
click "$main" 348 118         # cell 1
numeral=$(window "Цифра 1 - Лидерские качества")
shot "$numeral" reading
shot root reading-over-main
xdotool key Escape            # the reading window has the keyboard
xdotool windowactivate --sync "$main"
xdotool key F1
help=$(window "Справка")
shot "$help" help-index
shot root help-on-screen
xdotool windowmove "$help" 1120 0   # out of the way of the main window's menu
xdotool windowactivate --sync "$main"
click "$main" 72 9            # the menu Помощь
sleep 0.3
click "$main" 90 54           # its item О программе
shot "$help" help-about
