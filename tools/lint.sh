#!/bin/bash
# Checks the format of every tracked C++ file, the shell scripts, and runs
# clang-tidy over the program's code with the compile commands of BUILD_DIR.
# Usage: tools/lint.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
cd "$top"

tracked() { # PATTERN...: the tracked files, or every such file outside build trees
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -- "$@"
    else
        for pattern in "$@"; do find . -path './build*' -prune -o -path "./$pattern" -print; done | sed 's|^\./||'
    fi
}

status=0

echo "== Format"
mapfile -t sources < <(tracked '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/dev/null; then
    echo "Not in the project's format (run clang-format -i on them):"
    for f in "${sources[@]}"; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f"
    done
    status=1
fi

echo "== Shell scripts"
mapfile -t scripts < <(tracked 'tools/*.sh' 'tests/*.sh' 'tests/**/*.sh' 'bench/*.sh' '.ci/run')
if ! shellcheck -x "${scripts[@]}"; then
    status=1
fi

echo "== Static analysis"
# The files of another system (…Windows.cpp) are checked with that system's
# build, when there is one (tools/windows.sh makes build-windows).
mapfile -t units < <(tracked 'core/*.cpp' 'readings/*.cpp' 'files/*.cpp' 'report/*.cpp' 'people/*.cpp' 'ui/*.cpp' 'app/*.cpp')
mapfile -t windows < <(printf '%s\n' "${units[@]}" | grep 'Windows\.cpp$' || true)
mapfile -t units < <(printf '%s\n' "${units[@]}" | grep -v 'Windows\.cpp$')
if ! printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null; then
    status=1
fi
if [ ${#windows[@]} -gt 0 ] && [ -f "$top/build-windows/compile_commands.json" ]; then
    # Clang is told where MinGW keeps its C++ library and the system's
    # headers, as its compiler finds them; not the compiler's own headers,
    # which are clang's own.
    mingw=()
    while read -r folder; do
        mingw+=("--extra-arg=-isystem$folder")
    done < <(x86_64-w64-mingw32-g++-posix -E -x c++ - -v </dev/null 2>&1 |
        sed -n '/#include <...> search starts here/,/End of search list/{/^ /s/^ //p}' |
        grep -E '/c\+\+|mingw32/include$')
    if ! printf '%s\n' "${windows[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$top/build-windows" --quiet \
        --extra-arg=--target=x86_64-w64-mingw32 "${mingw[@]}" 2>/dev/null; then
        status=1
    fi
fi

[ "$status" -eq 0 ] && echo "Format, shell scripts and static analysis: clean"
exit "$status"
