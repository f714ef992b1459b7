#!/bin/bash
# Saves the report on a 64 KiB disk that is full, or has too little room
# left: the file that was there keeps its bytes, the program ends with 1 and
# says which file it could not write and that the disk has no room, and no
# half-written file is left behind. Needs root, to mount the disk.
# Usage: full_disk.sh PROGRAM
set -uo pipefail
program=$1

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: mounting a small tmpfs needs root"
    exit 77
fi
disk=$(mktemp -d)
work=$(mktemp -d)
cleanup() {
    umount "$disk" 2>/dev/null
    rmdir "$disk"
    rm -rf "$work"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=64k tmpfs "$disk"; then
    echo "SKIP: a tmpfs cannot be mounted here"
    exit 77
fi

# shellcheck source=tests/checks.sh
. "$(dirname "$0")/checks.sh"

# The program as from a terminal without a display, bounded in time.
report() {
    timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --report 25.05.1983 "$@"
}

# fill KIB: the disk full but for KIB KiB.
fill() {
    rm -f "$disk/filler"
    cat /dev/zero >"$disk/filler" 2>/dev/null
    truncate -s "-${1}K" "$disk/filler"
}

# The room left on the disk, in KiB, below what each report needs: the text
# takes 8 KiB, the HTML 20 and the PDF 28.
declare -A room=([txt]="0 4" [html]="0 8 12" [pdf]="0 8 16 24")
printf 'the report saved before\n' >"$work/old"
for format in txt html pdf; do
    for free in ${room[$format]}; do
        file="$disk/keep.$format"
        cp "$work/old" "$file"
        fill "$free"
        report --output "$file" 2>"$work/err"
        status=$?
        expect "$format, ${free} KiB free: status 1" test "$status" -eq 1
        expect "$format, ${free} KiB free: the old file is whole" cmp -s "$work/old" "$file"
        expect "$format, ${free} KiB free: the message names the file and the lack of room" \
            grep -qF "«$file» (на диске нет места)" "$work/err"
        expect "$format, ${free} KiB free: nothing else left on the disk" \
            test "$(cd "$disk" && echo *)" = "filler keep.$format"
        rm -f "$file"
    done
done

# Standard output on the full disk.
fill 0
report >"$disk/out.txt" 2>"$work/err"
expect "standard output on a full disk: status 1" test $? -eq 1
expect "standard output on a full disk: the message says so" \
    grep -qF "Не удалось записать в стандартный вывод (на диске нет места)." "$work/err"

# With room, the same saves are made.
rm -f "$disk/filler" "$disk/out.txt"
for format in txt html pdf; do
    cp "$work/old" "$disk/keep.$format"
    expect "$format with room: saved" report --output "$disk/keep.$format"
    expect "$format with room: replaced" test "$(stat -c %s "$disk/keep.$format")" -gt 6000
done
readable_pdf() { pdfinfo "$1" >/dev/null 2>&1; }
expect "the PDF with room is whole" readable_pdf "$disk/keep.pdf"

summary
