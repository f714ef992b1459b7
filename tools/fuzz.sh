#!/bin/sh
# Builds the calculation fuzz target with clang into build-fuzz and runs it on a copy of the seed corpus.
# Usage: tools/fuzz.sh [RUNS [SECONDS]]   (defaults 200000 runs, at most 300 s)
set -eu

runs=${1:-200000}
seconds=${2:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSARION_FUZZ=ON -DTESSARION_WINDOWS=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_calculation

# New inputs go into the copy; findings are written as crash-* files into build-fuzz.
corpus="$build/corpus"
rm -rf "$corpus"
cp -r "$root/tests/fuzz/corpus" "$corpus"
"$build/tests/fuzz/fuzz_calculation" -runs="$runs" -max_total_time="$seconds" \
    -artifact_prefix="$build/" "$corpus"
