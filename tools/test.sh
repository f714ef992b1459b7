#!/bin/bash
# Installs what is missing, builds, and runs every test: the fuzz target for a
# bounded number of runs, the whole suite built with the sanitizers, then the
# whole suite as the program ships.
set -euo pipefail
. "$(dirname "$0")/setup.sh"

need_packages $PROGRAM_PACKAGES $TEST_PACKAGES
jobs=$(nproc)

build_tree "$TOP/build"
build_tree "$TOP/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"

echo "== The calculation, fuzzed"
fuzzlog="$TOP/build/fuzz.log"
if ! "$TOP/tools/fuzz.sh" 200000 120 >"$fuzzlog" 2>&1; then
    tail -n 60 "$fuzzlog"
    exit 1
fi
grep -E '^(Done|#[0-9]+.*DONE)' "$fuzzlog" | tail -n 2

echo "== Every test, with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
(
    cd "$TOP/build-asan"
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure --parallel "$jobs"
)

echo "== Every test"
cd "$TOP/build"
ctest --output-on-failure --parallel "$jobs"
