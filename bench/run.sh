#!/bin/sh
# Builds the benchmarks in Release into build-bench and runs them; arguments go to the sweep (e.g. --limit 1000000).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target bench_calc sweep

echo "== Calculation and readings"
"$build/bench/bench_calc"

echo "== Sweep over the date texts"
"$build/bench/sweep" "$@"

# ---- Start-up benchmark: build and run it here. ----
