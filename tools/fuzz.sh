#!/bin/bash
# Builds the calculation fuzz target with clang into build-fuzz and runs it on a copy of the seed corpus.
# Usage: tools/fuzz.sh [RUNS [SECONDS]]   (defaults 200000 runs, at most 300 s)
set -euo pipefail
# shellcheck source=tools/setup.sh
. "$(dirname "$0")/setup.sh"

runs=${1:-200000}
seconds=${2:-300}
build="$TOP/build-fuzz"
build_preset fuzz

# New inputs go into the copy; findings are written as crash-* files into build-fuzz.
corpus="$build/corpus"
rm -rf "$corpus"
cp -r "$TOP/tests/fuzz/corpus" "$corpus"
"$build/tests/fuzz/fuzz_calculation" -runs="$runs" -max_total_time="$seconds" \
    -artifact_prefix="$build/" "$corpus"
