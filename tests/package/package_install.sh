#!/bin/bash
# Installs the Debian package on this machine with dpkg, starts the program
# from its desktop entry in an X server of its own and checks that F1 shows
# the help, then purges the package and checks that nothing of it is left.
# Usage: package_install.sh PACKAGE_DIR   (the folder cpack made one .deb in)
# Needs root. Exits with 77 (skipped) when not root, when a tool is missing,
# or when the machine is not as the test needs it: the package installed
# already, its files there from elsewhere, or its dependencies missing. The
# machine is left as it was found.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/checks.sh
. "$here/../checks.sh"
# shellcheck source=tools/xserver.sh
. "$here/../../tools/xserver.sh"
dir=$1
skip() {
    echo "SKIP: $*"
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "installing a package with dpkg needs root"
for tool in dpkg dpkg-deb dpkg-query Xvfb xdpyinfo xdotool dbus-run-session flock; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

shopt -s nullglob
debs=("$dir"/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "FAIL expected one package in $dir, found ${#debs[@]}"
    exit 1
fi
deb=$(realpath "${debs[0]}")
name=$(dpkg-deb -f "$deb" Package)

# One run at a time on this machine, whichever build tree it comes from.
exec 9>/run/lock/tessarion-package-install.lock
flock -w 900 9 || {
    echo "FAIL another run kept the lock for 15 minutes"
    exit 1
}

status() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || echo not-installed; }
was=$(status "$name")
[ "$was" = not-installed ] || skip "$name is on this machine already ($was); this test installs and removes its own"

missing=()
IFS=',' read -ra groups <<<"$(dpkg-deb -f "$deb" Depends)"
for group in "${groups[@]}"; do
    found=""
    IFS='|' read -ra choices <<<"$group"
    for choice in "${choices[@]}"; do
        package=$(sed 's/(.*//; s/[[:space:]]//g; s/:any$//' <<<"$choice")
        if [ "$(status "$package")" = installed ]; then
            found=yes
            break
        fi
    done
    [ -n "$found" ] || missing+=("$(xargs <<<"$group")")
done
[ ${#missing[@]} -eq 0 ] || skip "dependencies not installed: ${missing[*]}"

# What the package holds, and which of its folders the machine has already.
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's:^\./:/:; s:/$::' | grep -v '^/\?$')
existing=()
for path in "${paths[@]}"; do
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        existing+=("$path")
    elif [ -e "$path" ] || [ -L "$path" ]; then
        skip "$path is on this machine already, from no package of this name"
    fi
done

indent() { sed 's/^/     /'; }

# dpkg waits for no one: while apt-get or another dpkg holds its lock, try again.
dpkg_when_free() {
    local out
    for _ in $(seq 300); do
        if out=$(dpkg "$@" 2>&1); then
            indent <<<"$out"
            return 0
        fi
        grep -q 'lock' <<<"$out" || break
        sleep 2
    done
    indent <<<"$out"
    return 1
}

runtime=$(mktemp -d)
cleanup() {
    stop_xserver
    rm -rf "$runtime"
    if [ "$(status "$name")" != not-installed ]; then
        echo "removing $name"
        dpkg_when_free --purge "$name" || true
    fi
}
trap cleanup EXIT

all_there() {
    local path
    for path in "$@"; do [ -e "$path" ] || { echo "     missing $path"; return 1; }; done
}
all_gone() {
    local path known gone=0
    for path in "$@"; do
        for known in "${existing[@]}"; do [ "$path" = "$known" ] && continue 2; done
        if [ -e "$path" ] || [ -L "$path" ]; then
            echo "     left behind: $path"
            gone=1
        fi
    done
    return $gone
}

echo "dpkg -i $(basename "$deb")"
expect "dpkg installs the package" dpkg_when_free -i "$deb"
expect "$name is installed" test "$(status "$name")" = installed
mapfile -t listed < <(dpkg -L "$name" | grep -v '^/\.$')
expect "dpkg -L lists the package's ${#paths[@]} paths" test ${#listed[@]} -eq ${#paths[@]}
expect "every listed path is there" all_there "${listed[@]}"

entry=$(printf '%s\n' "${listed[@]}" | grep '^/usr/share/applications/.*\.desktop$' || true)
index=$(printf '%s\n' "${listed[@]}" | grep '/Help/index\.html$' || true)
expect "a desktop entry is installed: $entry" test -f "$entry"
expect "the help index is installed: $index" test -f "$index"

if [ -f "$entry" ] && [ -f "$index" ]; then
    start_xserver 1280x1024
    export XDG_RUNTIME_DIR=$runtime
    # The program talks to this X server, whatever platform the caller chose.
    export QT_QPA_PLATFORM=xcb
    launch() {
        # shellcheck disable=SC2016  # the script is expanded by the inner shell
        dbus-run-session -- bash -c '
            exec 3>&2 2>/dev/null   # the bus daemons talk on stderr
            /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
            launcher=$!
            /usr/bin/python3 "$0" "$1" "$2" 2>&3
            status=$?
            kill $launcher 2>/dev/null
            wait $launcher
            exit $status
        ' "$here/desktop_launch.py" "$entry" "$index"
    }
    expect "started from its desktop entry, F1 shows the help" launch
fi

echo "dpkg --purge $name"
expect "dpkg purges the package" dpkg_when_free --purge "$name"
expect "$name is not installed" test "$(status "$name")" = not-installed
expect "nothing of the package is left" all_gone "${listed[@]}"
expect "dpkg keeps no record of it" test -z "$(find /var/lib/dpkg/info -name "$name.*" -o -name "$name:*")"

summary
