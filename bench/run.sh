#!/bin/bash
# Builds the benchmarks in Release into build-bench and runs them; arguments go to the sweep (e.g. --limit 1000000).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"

. "$root/tools/setup.sh"
need_packages $PROGRAM_PACKAGES libbenchmark-dev xvfb

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target bench_calc sweep startup_probe startup_baseline

echo "== Start-up: the program against a bare Qt window"
/usr/bin/python3 "$root/bench/startup.py" "$build/bench/startup_probe" "$build/bench/startup_baseline" 15

echo "== Calculation and readings"
"$build/bench/bench_calc"

echo "== Sweep over the date texts"
"$build/bench/sweep" "$@"

