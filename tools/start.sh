#!/bin/bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
. "$(dirname "$0")/setup.sh"

need_packages $PROGRAM_PACKAGES
build_tree "$TOP/build"
# The help pages are read from the Help folder of the current directory.
cd "$TOP"
exec "$TOP/build/ui/tessarion"
