#!/bin/bash
# Builds the program for 64-bit Windows (10 and 11) on this Debian machine
# and makes, in build-windows/:
#   tessarion-<version>-windows-x64-setup.exe  the installer (NSIS, in Russian)
#   tessarion-<version>-windows-x64.zip        the same program, portable
#   SHA256SUMS                                 the two files' SHA-256 sums
# Installs what is missing, builds Qt for Windows the first time (about half
# an hour on two cores; cached in /var/cache/tessarion, see tools/qt-windows.sh),
# then cross-builds the program and its tests with MinGW-w64.
set -euo pipefail
# shellcheck source=tools/setup.sh
. "$(dirname "$0")/setup.sh"

# The installer's picture is drawn from the program's icon and texture
# (tools/make-installer-pictures.sh).
PICTURE_PACKAGES="imagemagick librsvg2-bin"
# shellcheck disable=SC2086
need_packages $WINDOWS_PACKAGES $PICTURE_PACKAGES
qt=$("$TOP/tools/qt-windows.sh")
build="$TOP/build-windows"

cmake -S "$TOP" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOP/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(setting CMAKE_PROJECT_VERSION)
name="tessarion-$version-windows-x64"
stage="$build/stage"
folder="$stage/tessarion-$version"
rm -rf "$stage"
cmake --install "$build" --prefix "$folder" --strip >/dev/null

# The installer: every file of the folder, and the same files and folders
# for the uninstaller to remove, deepest first.
files="$build/installer-files.nsh" unfiles="$build/installer-unfiles.nsh"
(
    cd "$folder"
    : >"$files"
    find . -type d | sort | while read -r dir; do
        dir=${dir#.}
        echo "SetOutPath \"\$INSTDIR${dir//\//\\}\"" >>"$files"
        find ".$dir" -maxdepth 1 -type f | sort | while read -r file; do
            echo "File \"$folder/${file#./}\"" >>"$files"
        done
    done
    # shellcheck disable=SC2016 # $INSTDIR is for makensis
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|' >"$unfiles"
    # shellcheck disable=SC2016
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|' >>"$unfiles"
)
# What the first page shows: the picture for each display scale, and the
# licence with a paragraph to a line, for its text box to wrap; a centred
# heading (a line indented by eight spaces or more) keeps a line of its own.
installer="$build/installer"
"$TOP/tools/make-installer-pictures.sh" "$installer"
tr -d '\r' <"$folder/licenses/GPL-3.txt" |
    awk 'BEGIN { RS = ""; ORS = "\r\n\r\n" }
        { gsub(/[ \t]*\n        [ \t]*/, "\r"); gsub(/[ \t]*\n[ \t]*/, " "); sub(/^[ \t]+/, ""); gsub(/\r/, "\r\n"); print }' \
        >"$installer/GPL-3.txt"
makensis -V2 -DVERSION="$version" -DSTAGE="$folder" -DFILES="$files" -DUNFILES="$unfiles" \
    -DOUTFILE="$build/$name-setup.exe" -DICON="$TOP/resources/icons/tessarion.ico" \
    -DPICTURES="$installer" -DLICENCE="$installer/GPL-3.txt" \
    -DMAIL="$(setting TESSARION_MAIL)" -DSITE="$(setting TESSARION_SITE)" \
    "$TOP/packaging/windows/installer.nsi"

# The portable zip: the folder itself.
rm -f "$build/$name.zip"
(cd "$stage" && cmake -E tar cf "$build/$name.zip" --format=zip "tessarion-$version")

# Their sums, for `sha256sum -c SHA256SUMS` (or certutil -hashfile … SHA256
# on Windows) to check a download against.
(cd "$build" && sha256sum "$name-setup.exe" "$name.zip" >SHA256SUMS)

echo "$build/$name-setup.exe ($(du -k "$build/$name-setup.exe" | cut -f1) KB)"
echo "$build/$name.zip ($(du -k "$build/$name.zip" | cut -f1) KB)"
echo "$build/SHA256SUMS"
