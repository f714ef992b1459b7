#!/bin/sh
# Renders the program's icon, resources/icons/tessarion.svg, to the PNG sizes
# the desktop and the window use, and those to the Windows icon of the
# program's file. Needs ImageMagick.
set -eu
dir="$(dirname "$0")/../resources/icons"
for size in 48 128; do
    convert -background none -density 300 "$dir/tessarion.svg" -resize "${size}x${size}" \
        -strip "PNG32:$dir/tessarion-$size.png"
done
# The Windows icon of the program's file: every size Explorer asks for up to
# 128 pixels, made from the largest PNG.
convert "$dir/tessarion-128.png" \
    \( -clone 0 -resize 16x16 \) \( -clone 0 -resize 20x20 \) \( -clone 0 -resize 24x24 \) \
    \( -clone 0 -resize 32x32 \) \( -clone 0 -resize 40x40 \) \( -clone 0 -resize 48x48 \) \
    \( -clone 0 -resize 64x64 \) -strip "$dir/tessarion.ico"
