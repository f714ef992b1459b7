#!/bin/bash
# Shared by start.sh, test.sh and the other tools: installs missing Debian
# packages and builds a preset. Sourced, not run.
# shellcheck disable=SC2034  # the package lists are read by the scripts that source this

# need_packages PKG...: installs with apt-get whatever of PKG is not installed yet.
need_packages() {
    missing=""
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
            missing="$missing $pkg"
        fi
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages:$missing. Run this as root, or install them with apt-get." >&2
        exit 1
    fi
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
}

# What building and running the program needs: the fonts its windows name,
# Qt's own texts in Russian for the windows and the command line, and the
# SQLite driver of Qt SQL the card index is kept with, and Qt's Wayland
# platform, so that the program runs natively on a Wayland desktop (and the
# Wayland client library, to ask the compositor whether it draws the title
# bars).
PROGRAM_PACKAGES="cmake make g++ qt6-base-dev libfontconfig-dev libwayland-dev qt6-translations-l10n libqt6sql6-sqlite fonts-liberation fonts-urw-base35 qt6-wayland"

# What the tests need on top: an X server of their own with a window manager
# (Openbox), a person's tools to drive it and look at it (xdotool, xprop and
# xwininfo, ImageMagick's import), the accessibility bus, clang with its
# sanitizer and fuzzer runtimes (need_clang_runtime), the format and static
# checkers, and pdftotext to read a PDF back.
TEST_PACKAGES="xvfb xauth xdotool x11-utils openbox imagemagick dbus at-spi2-core python3-pyatspi clang clang-format clang-tidy shellcheck poppler-utils"
# Making the Debian package (dpkg-shlibdeps, file), checking it as a
# distribution would, and what it depends on at run time so that it installs.
TEST_PACKAGES="$TEST_PACKAGES dpkg-dev file lintian appstream desktop-file-utils libqt6sql6-sqlite qt6-translations-l10n"
# Wayland compositors of their own, and a person's tools for them: sway
# (headless) with a virtual keyboard (wtype) and screenshots (grim), and
# weston, drawn into an X server; with Qt's Wayland platform, and XWayland.
TEST_PACKAGES="$TEST_PACKAGES qt6-wayland sway wtype grim weston xwayland"

# What the program for Windows is built with (MinGW-w64 with POSIX threads,
# Ninja, NSIS for the installer), Qt's own texts in Russian that it carries,
# and what its tests run it in: Wine on an X server of its own. Qt for
# Windows itself is built from Debian's source by tools/qt-windows.sh.
WINDOWS_PACKAGES="cmake g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 ninja-build nsis qt6-base-dev qt6-base-dev-tools qt6-translations-l10n"
WINDOWS_TEST_PACKAGES="wine wine64 fonts-wine xvfb xauth xdotool x11-utils imagemagick sqlite3 python3"

# need_clang_runtime: the sanitizer and fuzzer runtimes of the installed clang.
need_clang_runtime() {
    need_packages "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
}

# build_preset NAME: configures and builds the preset NAME of CMakePresets.json.
# Configuring every time lets a changed option reach an existing tree.
build_preset() {
    (
        cd "$TOP" || exit
        cmake --preset "$1" >/dev/null
        cmake --build --preset "$1" --parallel "$(nproc)"
    )
}

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
