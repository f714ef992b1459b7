#!/bin/sh
# Renders the program's icon, resources/icons/tessarion.svg, to the PNG sizes
# the desktop and the window use. Needs ImageMagick.
set -eu
dir="$(dirname "$0")/../resources/icons"
for size in 48 128; do
    convert -background none -density 300 "$dir/tessarion.svg" -resize "${size}x${size}" \
        -strip "PNG32:$dir/tessarion-$size.png"
done
