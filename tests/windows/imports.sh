#!/bin/bash
# Checks the installed program's folder for Windows: every DLL that a program,
# a DLL or a plugin in it imports is in the folder or is part of Windows
# (a DLL Wine provides), and every DLL beside the program is imported by
# something: the folder holds what the program needs and nothing more.
# Usage: imports.sh FOLDER
set -euo pipefail
folder=$1
objdump=x86_64-w64-mingw32-objdump
windows_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
for need in "$objdump" wine; do
    if ! command -v "$need" >/dev/null; then
        echo "SKIP: $need is not installed"
        exit 77
    fi
done

lower() { tr '[:upper:]' '[:lower:]'; }
mapfile -t programs < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.com' -o -iname '*.dll' \) | sort)
here=$(for p in "${programs[@]}"; do basename "$p"; done | lower | sort -u)
system=$(find "$windows_dlls" -maxdepth 1 -type f -printf '%f\n' | lower | sort -u)

status=0 imported=""
for program in "${programs[@]}"; do
    while read -r dll; do
        imported="$imported$dll"$'\n'
        if ! grep -qxF "$dll" <<<"$here" && ! grep -qxF "$dll" <<<"$system"; then
            echo "FAIL ${program#"$folder"/} imports $dll, which is neither in the folder nor part of Windows"
            status=1
        fi
    done < <("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | lower)
done
# The DLLs beside the program are loaded as imports; the plugins' folders
# are Qt's, which loads them by itself.
while read -r dll; do
    if ! grep -qxF "$(lower <<<"$dll")" <<<"$imported"; then
        echo "FAIL $dll is in the folder, but nothing imports it"
        status=1
    fi
done < <(find "$folder" -maxdepth 1 -type f -iname '*.dll' -printf '%f\n' | sort)
[ "$status" -eq 0 ] && echo "ok: ${#programs[@]} programs and DLLs, every import in the folder or part of Windows"
exit "$status"
