#!/bin/bash
# Builds the benchmarks in Release into build-bench and runs them; arguments go to the sweep (e.g. --limit 1000000).
set -euo pipefail
# shellcheck source=tools/setup.sh
. "$(dirname "$0")/../tools/setup.sh"

# shellcheck disable=SC2086
need_packages $PROGRAM_PACKAGES libbenchmark-dev xvfb xauth openbox x11-utils valgrind sway
build_preset bench
build="$TOP/build-bench"

echo "== Start-up: the program against a bare Qt window, on X11 and on Wayland"
/usr/bin/python3 "$TOP/bench/startup.py" "$build"

echo "== The reading, help, report and card index windows: from the key or click to the window on screen"
"$TOP/tests/openbox.sh" "$build/bench/bench_windows" 7 20

echo "== Report from the command line, without a display, against --version"
/usr/bin/python3 "$TOP/bench/report_cli.py" "$build/app/tessarion" 30

echo "== Card index with 100,000 people: opening the window, each keystroke in the search"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_people"

echo "== Card index with 100,000 people: export to a CSV table, import into an empty index"
"$build/bench/bench_people_csv"

echo "== Calculation and readings"
"$build/bench/bench_calc"

echo "== Sweep over the date texts"
"$build/bench/sweep" "$@"
