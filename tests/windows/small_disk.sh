#!/bin/bash
# Runs a command with a small disk of its own: a tmpfs of 64 KiB mounted for
# the run, named to the command in TESSARION_SMALL_DISK as Windows programs
# under Wine see it (drive Z: is /). Skipped (exit 77) where no file system
# can be mounted, as for a user who is not root.
# Usage: small_disk.sh COMMAND [ARGUMENT...]
set -euo pipefail
disk=$(mktemp -d)
if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
    rmdir "$disk"
    echo "SKIP: no tmpfs can be mounted here (it needs root)"
    exit 77
fi
trap 'umount "$disk"; rmdir "$disk"' EXIT
export TESSARION_SMALL_DISK="Z:${disk//\//\\}"
status=0
"$@" || status=$?
exit "$status"
