#!/bin/bash
# Runs a walk-through of the installed program on a Wayland compositor of its
# own: sway, headless, or weston, drawn into an X server of its own. Neither
# compositor runs as root: run as root, the walk-through, the compositor and
# the program run as the unprivileged user nobody, from a copy of the
# installed tree that user can read.
# Usage: run.sh sway|weston STAGE_DIR SHOTS_DIR
#   STAGE_DIR is the install prefix: bin/tessarion and share/tessarion/Help under it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
compositor=$1 stage=$2 shots=$3

need() {
    if ! command -v "$1" >/dev/null; then
        echo "SKIP: $1 is not installed (Debian package $2; see TEST_PACKAGES in tools/setup.sh)"
        exit 77
    fi
}
need setpriv util-linux
case $compositor in
sway) need sway sway; need swaymsg sway; need wtype wtype; need grim grim; need xdpyinfo x11-utils ;;
weston) need weston weston; need weston-debug weston; need Xvfb xvfb; need xdpyinfo x11-utils; need xdotool xdotool; need import imagemagick ;;
*) echo "usage: run.sh sway|weston STAGE_DIR SHOTS_DIR" >&2; exit 2 ;;
esac
if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so" >/dev/null; then
    echo "SKIP: Qt's Wayland platform is not installed (Debian package qt6-wayland)"
    exit 77
fi

work=$(mktemp -d)
# shellcheck source=tools/xserver.sh
. "$here/../../tools/xserver.sh"
trap 'stop_xserver; rm -rf "$work"' EXIT
# A home, a runtime folder and the program, all the walk-through's user's own.
mkdir -m 700 "$work/runtime" "$work/home"
mkdir "$work/shots"
cp -a "$stage" "$work/stage"
cp "$here"/*.py "$here/../checks.py" "$work/"
# The sanitizers' settings reach the program; a suppressions file they name
# is copied where the walk-through's user can read it.
sanitizers=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    value=${!name:-}
    if [[ $value =~ suppressions=([^:]+) ]]; then
        cp "${BASH_REMATCH[1]}" "$work/$name.supp"
        value=${value/${BASH_REMATCH[1]}/$work/$name.supp}
    fi
    [ -n "$value" ] && sanitizers+=("$name=$value")
done
# A library that keeps every library the program loads to its end, given
# under the sanitizers (walk.py preloads it).
keep_loaded=()
if [ -n "${KEEP_LOADED:-}" ]; then
    cp "$KEEP_LOADED" "$work/keep_loaded.so"
    keep_loaded=(KEEP_LOADED="$work/keep_loaded.so")
fi
# The test of the program's set-up of Qt's Wayland platform, when given: the
# sway walk-through runs it on its compositor.
platform_test=()
if [ -n "${WAYLAND_PLATFORM_TEST:-}" ]; then
    cp "$WAYLAND_PLATFORM_TEST" "$work/tst_waylandplatform"
    platform_test=(WAYLAND_PLATFORM_TEST="$work/tst_waylandplatform")
fi
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    chown -R nobody:nogroup "$work"
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
if [ "$compositor" = weston ]; then
    start_xserver 1920x1080
fi

status=0
"${run_as[@]}" env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
    ${DISPLAY:+DISPLAY="$DISPLAY"} "${sanitizers[@]}" "${keep_loaded[@]}" "${platform_test[@]}" /usr/bin/python3 "$work/${compositor}_walk.py" \
    "$work/stage/bin/tessarion" "$work/shots" || status=$?
mkdir -p "$shots"
cp "$work"/shots/* "$shots/" 2>/dev/null || true
exit $status
