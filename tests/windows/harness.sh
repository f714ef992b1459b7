#!/bin/bash
# wine.sh, which runs each Windows test, against a program that leaves
# processes of its Wine prefix running (leave_running: one that runs on, and
# one made suspended that never starts, as Wine leaves a console host whose
# maker was killed while it made it). The test's status is the program's,
# and the run ends within seconds of the program; when wine.sh itself is
# ended by a signal, SIGKILL too (as CTest's timeout ends a test), the run
# ends all the same. Either way nothing of the run is left running (Wine's
# server and services, the programs, the X server), nothing holds its
# output open (CTest reads it to the end), and its prefix is removed.
# Usage: harness.sh TEMPLATE DLLS LEAVE_RUNNING
#   (exit 77, skipped, without Wine or Xvfb)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
template=$1 dlls=$2 helper=$3
for tool in wine wineserver Xvfb; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (see WINDOWS_TEST_PACKAGES in tools/setup.sh)"
        exit 77
    fi
done
# shellcheck source=tests/checks.sh
. "$here/../checks.sh"
# shellcheck source=tests/windows/prefix.sh
. "$here/prefix.sh"

# How long a run may take, once the program has printed its line, to be
# over: the program's status, the end of its output, and nothing left.
Bound=45

work=$(mktemp -d)
# Every process a run starts, wine.sh's watcher included, carries the run's
# own mark in its environment (handed on as wine.sh's own is).
left() {
    grep -lzxF "HARNESS_RUN=$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}
# What a run left is killed by its id, whatever the checks found.
cleanup() {
    local pid
    while read -r pid; do
        kill -KILL "$pid" 2>/dev/null
    done < <(grep -lzF "HARNESS_RUN=$$-" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3)
    rm -rf "$work"
}
trap cleanup EXIT

# The runs get a template of their own, a link to the build's (made when
# missing), so that the prefixes in its runs folder are theirs alone.
wine_template "$template" || exit 1
ln -s "$template" "$work/template"
runs="$work/template.runs"

# run NAME ARGUMENT [SIGNAL]: runs leave_running ARGUMENT under wine.sh,
# and once it has printed its line sends SIGNAL to wine.sh alone. Sets
# status (wine.sh's), took (seconds from the line to the end of the run, or
# "over" when the run did not end in Bound seconds) and stray (what the run
# left running).
run() {
    local mark="$$-$1" fifo="$work/$1.out" log="$work/$1.log" reader runner start end pid
    mkfifo "$fifo"
    cat "$fifo" >"$log" &
    reader=$!
    HARNESS_RUN=$mark "$here/wine.sh" --template "$work/template" --dlls "$dlls" "$helper" "$2" >"$fifo" 2>&1 &
    runner=$!
    end=$((EPOCHSECONDS + 120))
    until grep -q "left running" "$log" || [ "$EPOCHSECONDS" -ge "$end" ]; do
        sleep 0.1
    done
    start=$EPOCHREALTIME end=$((EPOCHSECONDS + Bound))
    [ -z "${3:-}" ] || kill "-$3" "$runner"
    # (Without bash's notice of the runner killed.)
    while { running "$runner" || running "$reader" || [ -n "$(left "$mark")" ]; } && [ "$EPOCHSECONDS" -lt "$end" ]; do
        sleep 0.1
    done 2>/dev/null
    took=over
    if ! running "$runner" && ! running "$reader" && [ -z "$(left "$mark")" ]; then
        took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
    fi
    status=-1 stray=""
    for pid in $(left "$mark"); do
        stray="$stray $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null);"
        kill -KILL "$pid" 2>/dev/null
    done
    if ! running "$runner"; then
        wait "$runner" 2>/dev/null
        status=$?
    fi
    echo "     $1: status $status, over in $took s after the program's line;${stray:- nothing left}"
}

ended() { [ "$took" != over ]; }
nothing_left() { [ -z "$stray" ]; }
no_prefix_left() { [ -z "$(ls -A "$runs")" ]; }

run exits 3
expect "the program's status is the test's" test "$status" = 3
expect "the run is over within $Bound seconds of the program, though it left processes running" ended
expect "nothing of the run is left running" nothing_left
expect "its prefix is removed" no_prefix_left

for signal in TERM KILL; do
    run "$signal" wait "$signal"
    expect "wine.sh ended by SIG$signal: the run is over within $Bound seconds" ended
    expect "wine.sh ended by SIG$signal: nothing of the run is left running" nothing_left
    expect "wine.sh ended by SIG$signal: its prefix is removed" no_prefix_left
done

summary
