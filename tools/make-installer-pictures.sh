#!/bin/sh
# Makes the picture beside the installer's first and last pages: the
# program's icon on the paper texture of its windows, as 24-bit BMPs, one
# for each display scale the installer picks from (wizard-100.bmp for 100 %,
# wizard-125.bmp, wizard-150.bmp, wizard-200.bmp), each of the size the page
# shows it at, so that Windows does not stretch it much.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick.
# Usage: make-installer-pictures.sh DIR
set -eu
resources="$(dirname "$0")/../resources"
out=$1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for scale in 100 125 150 200; do
    # The page's picture is 164 × 314 pixels at 100 %; the icon 96 pixels
    # wide, 40 pixels from the top.
    width=$(((164 * scale + 50) / 100))
    height=$(((314 * scale + 50) / 100))
    icon=$((96 * scale / 100))
    top=$((40 * scale / 100))
    shadow=$((3 * scale / 100))
    rsvg-convert -w "$icon" -h "$icon" "$resources/icons/tessarion.svg" -o "$tmp/icon.png"
    # The texture is not made to tile: it is laid down, then mirrored below
    # itself, so that its edges meet.
    convert \( "$resources/textures/paper.jpg" \( +clone -flip \) \( -clone 0 \) -append -colorspace sRGB \) \
        -gravity northwest -crop "${width}x${height}+0+0" +repage \
        \( "$tmp/icon.png" \( +clone -background '#000040' -shadow "35x$shadow+$((shadow * 2 / 3))+$shadow" \) \
        +swap -background none -layers merge +repage \) \
        -gravity north -geometry "+0+$top" -composite \
        -alpha off -type TrueColor -strip "BMP3:$out/wizard-$scale.bmp"
done
