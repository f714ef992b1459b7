#!/bin/bash
# Installs what is missing, builds, and runs every test: the format and static
# checks, the fuzz target for a bounded number of runs, the whole suite built
# with the sanitizers, then the whole suite as the program ships; then the
# program built for Windows and its tests, run under Wine.
set -euo pipefail
# shellcheck source=tools/setup.sh
. "$(dirname "$0")/setup.sh"

# shellcheck disable=SC2086
need_packages $PROGRAM_PACKAGES $TEST_PACKAGES
need_clang_runtime

build_preset release
"$TOP/tools/lint.sh" "$TOP/build"

build_preset asan

echo "== The calculation, fuzzed"
fuzzlog="$TOP/build/fuzz.log"
if ! "$TOP/tools/fuzz.sh" 200000 120 >"$fuzzlog" 2>&1; then
    tail -n 60 "$fuzzlog"
    exit 1
fi
grep -E '^(Done|#[0-9]+.*DONE)' "$fuzzlog" | tail -n 2

cd "$TOP"
echo "== Every test, with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
ctest --preset asan --parallel "$(nproc)"

echo "== Every test"
ctest --preset release --parallel "$(nproc)"

echo "== The program for Windows, cross-built (Qt for Windows the first time) and tested under Wine"
# shellcheck disable=SC2086
need_packages $WINDOWS_PACKAGES $WINDOWS_TEST_PACKAGES
"$TOP/tools/windows.sh"
ctest --test-dir "$TOP/build-windows" --output-on-failure --parallel "$(nproc)"
