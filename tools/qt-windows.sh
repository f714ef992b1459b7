#!/bin/bash
# Builds Qt for 64-bit Windows once per machine, from Debian's own source of
# the Qt the machine has (qt6-base), with MinGW-w64, and prints the folder it
# is installed in. Later runs print the cached folder at once.
#
# The cache lives outside the clone, in $TESSARION_CACHE/qt-windows (default
# /var/cache/tessarion), one folder for each source version and set of
# options. A build is made in a folder of its own beside the cache, installed
# into a staging folder, and renamed into place only when it is whole; a lock
# lets one run build while another waits for it. The build tree (about 1 GB)
# is removed once Qt is installed; a build that failed keeps it, and the next
# run goes on from where it stopped.
#
# What is built: Core, Gui, Widgets, Sql with SQLite, PrintSupport and Test,
# shared, release; no OpenGL, D-Bus, network, XML or concurrency modules.
# Debian's source leaves out two pieces Qt bundles elsewhere: SQLite is
# compiled here from Debian's sqlite3 source (its amalgamation, made with host
# tools) into a static library that the SQLite driver takes in, and the
# tablet headers of the Windows platform plugin come from Wine's development
# package (LGPL), unpacked, not installed.
set -euo pipefail
# shellcheck source=tools/setup.sh
. "$(dirname "$0")/setup.sh"

CACHE=${TESSARION_CACHE:-/var/cache/tessarion}/qt-windows
TOOLCHAIN="$TOP/cmake/mingw-w64-x86_64.cmake"
MINGW=x86_64-w64-mingw32

# What the build needs on the host: the same Qt for its tools (moc, rcc, uic),
# MinGW-w64 with POSIX threads, CMake and Ninja, perl for Qt's header script,
# dpkg-dev to unpack sources, and tclsh for SQLite's amalgamation.
QT_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build perl dpkg-dev tcl xz-utils gcc make qt6-base-dev qt6-base-dev-tools"

QT_OPTIONS=(
    -release -shared -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-freetype -no-feature-vulkan
    -no-feature-network -no-feature-concurrent -no-feature-xml
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-doubleconversion
    -no-gif -no-ico
    -sql-sqlite -system-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql -no-sql-ibase -no-sql-oci -no-sql-db2
)
# SQLite as Debian builds it, less what needs a changed parser or loads
# code at run time.
SQLITE_FLAGS="-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA \
-DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY \
-DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1 \
-DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_OMIT_LOAD_EXTENSION"

# Wine's tablet headers expect two of Wine's own macros.
WINTAB_WRAPPER='#pragma once
#include <windows.h>
#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(name) name##W
#  else
#    define WINELIB_NAME_AW(name) name##A
#  endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#  define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#include "wine/wintab.h"'

log() { echo "qt-windows: $*" >&2; }

# ensure_deb_src: adds source entries for the suites the machine installs from.
ensure_deb_src() {
    if apt-get source --print-uris qt6-base >/dev/null 2>&1; then
        return
    fi
    local list=/etc/apt/sources.list.d/tessarion-src.sources
    log "adding deb-src entries ($list)"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/;/^#/d;p' /etc/apt/sources.list.d/debian.sources >"$list"
    else
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"${list%.sources}.list"
    fi
    apt-get update -qq
}

# source_version PKG: the version `apt-get source PKG` would fetch.
source_version() {
    apt-get source --print-uris "$1" | awk -v p="$1_" '$2 ~ /\.dsc$/ && index($2, p) == 1 {
        v = substr($2, length(p) + 1); sub(/\.dsc$/, "", v); print v; exit }'
}

# shellcheck disable=SC2086
need_packages $QT_WINDOWS_PACKAGES
ensure_deb_src

# The host Qt's own source: host tools and target libraries must agree.
QT_VERSION=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
SQLITE_VERSION=$(source_version sqlite3)
WINE_VERSION=$(apt-cache show --no-all-versions libwine-dev | awk '/^Version:/ { print $2; exit }')
if [ -z "$SQLITE_VERSION" ] || [ -z "$WINE_VERSION" ]; then
    log "no sqlite3 source or libwine-dev package"
    exit 1
fi

key=$( {
    echo "qt6-base $QT_VERSION sqlite3 $SQLITE_VERSION libwine-dev $WINE_VERSION"
    "$MINGW-g++-posix" -dumpfullversion
    echo "${QT_OPTIONS[*]}"
    echo "$SQLITE_FLAGS"
    echo "$WINTAB_WRAPPER"
    cat "$TOOLCHAIN"
} | sha256sum | cut -c1-12)
upstream=${QT_VERSION%%+*}
name="$upstream-$key"
prefix="$CACHE/$name"

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
if ! flock -n 9; then
    log "another run is building Qt for Windows; waiting for it"
    flock 9
fi
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$CACHE/build-$name"
mkdir -p "$work"
log "building Qt $QT_VERSION for Windows in $work (about half an hour on two cores)"
started=$(date +%s)
cd "$work"

# The sources, unpacked with Debian's patches.
if [ ! -f sources.done ]; then
    rm -rf src sqlite wine qtbase-* sqlite3-* ./*.dsc ./*.tar.* ./*.deb
    apt-get source -qq "qt6-base=$QT_VERSION" "sqlite3=$SQLITE_VERSION" 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2 || true
    apt-get download -qq "libwine-dev=$WINE_VERSION" 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2 || true
    mv qt6-base-*/ src 2>/dev/null || mv qtbase-everywhere-src-*/ src
    mv sqlite3-*/ sqlite-src
    dpkg -x libwine-dev_*.deb wine
    mkdir -p src/src/3rdparty/wintab/wine
    cp wine/usr/include/wine/wine/windows/wintab.h wine/usr/include/wine/wine/windows/pktdef.h \
        src/src/3rdparty/wintab/wine/
    printf '%s\n' "$WINTAB_WRAPPER" >src/src/3rdparty/wintab/wintab.h
    printf '#pragma once\n#include "wine/pktdef.h"\n' >src/src/3rdparty/wintab/pktdef.h
    rm -f ./*.dsc ./*.tar.* ./*.deb
    touch sources.done
fi

# SQLite: the amalgamation, made with host tools, compiled with MinGW.
if [ ! -f sqlite/lib/libsqlite3.a ]; then
    rm -rf sqlite-build sqlite
    mkdir -p sqlite-build sqlite/include sqlite/lib
    (cd sqlite-build && ../sqlite-src/configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
    cp sqlite-build/sqlite3.h sqlite/include/
    # shellcheck disable=SC2086
    "$MINGW-gcc-posix" $SQLITE_FLAGS -c sqlite-build/sqlite3.c -o sqlite-build/sqlite3.o
    "$MINGW-ar" rcs sqlite/lib/libsqlite3.a sqlite-build/sqlite3.o
    rm -rf sqlite-build
fi

mkdir -p build
cd build
if [ ! -f build.ninja ]; then
    nice -n 5 ../src/configure -prefix "$prefix" "${QT_OPTIONS[@]}" -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DSQLite3_INCLUDE_DIR="$work/sqlite/include" \
        -DSQLite3_LIBRARY="$work/sqlite/lib/libsqlite3.a" >"$work/configure.log" 2>&1 || {
        tail -n 40 "$work/configure.log" >&2
        rm -f build.ninja
        exit 1
    }
fi
nice -n 5 cmake --build . --parallel "${QT_WINDOWS_JOBS:-2}" >&2

# Installed into a staging folder, then renamed into the cache whole.
rm -rf "$work/stage"
DESTDIR="$work/stage" cmake --install . --strip >/dev/null
touch "$work/stage$prefix/.complete"
{
    echo "qt6-base $QT_VERSION, sqlite3 $SQLITE_VERSION, libwine-dev $WINE_VERSION"
    echo "configure ${QT_OPTIONS[*]}"
    echo "built in $(($(date +%s) - started)) s"
} >"$work/stage$prefix/BUILDINFO"
rm -rf "$prefix"
mv "$work/stage$prefix" "$prefix"
cd /
rm -rf "$work"
log "Qt for Windows is in $prefix ($(($(date +%s) - started)) s)"
echo "$prefix"
