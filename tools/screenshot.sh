#!/bin/bash
# Starts the real program under its own Xvfb, walks through it as a person
# would and saves a PNG of each window into DIR.
# Usage: tools/screenshot.sh DIR [PROGRAM]   (needs Xvfb, xdotool, ImageMagick)
set -euo pipefail
out=$(mkdir -p "${1:?usage: $0 DIR [PROGRAM]}" && cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-"$top/build/ui/tessarion"}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
shot() { sleep 0.4; import -window "$1" "$out/$2.png"; echo "$out/$2.png"; }
# click WINDOW X Y: a left click at X, Y inside WINDOW.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

cd "$top"    # the help pages are read from ./Help
"$program" &
app=$!

sleep 1
shot root start
click "$(window Fbegin)" 278 325   # Хорошо

main=$(window "Система Тессариона")
shot "$main" main-ready
click "$main" 47 132          # Рассчёт (8, 103 below the menu bar)
xdotool mousemove --window "$main" 256 69   # over Первая диагональ
shot "$main" main-computed
click "$main" 348 118         # cell 1
numeral=$(window "Цифра 1 - Лидерские качества")
shot "$numeral" reading
xdotool key --window "$main" F1
help=$(window "Справка")
shot "$help" help-index
xdotool windowmove "$help" 1120 0   # out of the way of the main window's menu
click "$main" 72 9            # the menu Помощь
sleep 0.3
click "$main" 90 54           # its item О программе
shot "$help" help-about
