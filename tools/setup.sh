# Shared by start.sh and test.sh: installs missing Debian packages and builds a tree.
# Sourced, not run.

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

# What building the program needs.
PROGRAM_PACKAGES="cmake make g++ qt6-base-dev fonts-liberation fonts-urw-base35"

# What the tests need on top: an X server of their own, a person's tools to
# drive it (xdotool, ImageMagick's import), the accessibility bus, and clang
# with its sanitizer and fuzzer runtimes.
TEST_PACKAGES="xvfb xauth xdotool imagemagick dbus at-spi2-core python3-pyatspi clang libclang-rt-14-dev"

# build_tree DIR [CMAKE ARGS...]: configures (once) and builds DIR from the source tree.
build_tree() {
    dir=$1
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$TOP" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
    fi
    cmake --build "$dir" --parallel "$(nproc)"
}

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
