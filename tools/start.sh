#!/bin/bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
# shellcheck source=tools/setup.sh
. "$(dirname "$0")/setup.sh"

# shellcheck disable=SC2086
need_packages $PROGRAM_PACKAGES
build_preset release
# The help pages are read from the Help folder of the current directory.
cd "$TOP"
exec "$TOP/build/app/tessarion"
