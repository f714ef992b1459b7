#!/bin/sh
# Makes the grey paper texture behind the windows: resources/textures/paper.jpg.
# Fixed seed, so the same picture comes out every time. Needs ImageMagick.
set -eu
out=${1:-"$(dirname "$0")/../resources/textures/paper.jpg"}
mkdir -p "$(dirname "$out")"
convert -seed 1983 -size 330x300 xc:'#d6d6d2' \
    -attenuate 0.4 +noise Gaussian \
    \( -size 330x300 plasma:'#ecece8'-'#d4d4d0' -blur 0x8 \) -compose multiply -composite \
    -colorspace gray -blur 0x0.6 -level 0%,100% \
    -fill '#c8c6bd' -colorize 35% \
    -strip -sampling-factor 4:2:0 -quality 82 "$out"
