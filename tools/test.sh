#!/bin/bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
. "$(dirname "$0")/setup.sh"

need_packages $PROGRAM_PACKAGES $TEST_PACKAGES
build_tree "$TOP/build"
cd "$TOP/build"
ctest --output-on-failure --parallel "$(nproc)"
