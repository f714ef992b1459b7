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
mapfile -t units < <(tracked 'core/*.cpp' 'readings/*.cpp' 'report/*.cpp' 'people/*.cpp' 'ui/*.cpp' 'app/*.cpp')
if ! printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null; then
    status=1
fi

[ "$status" -eq 0 ] && echo "Format, shell scripts and static analysis: clean"
exit "$status"
