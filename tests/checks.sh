#!/bin/bash
# Sourced by the test scripts that make their checks one by one and print
# each as "ok" or "FAIL". `expect WHAT COMMAND...` runs a check and counts it;
# `summary`, last, prints the counts and fails when any check failed.
failures=0 checks=0

expect() {
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

summary() {
    echo "$((checks - failures)) passed, $failures failed"
    [ "$failures" -eq 0 ]
}
