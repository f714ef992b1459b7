"""What the Python walk-throughs share, as checks.sh is for the shell tests:
a check that prints its outcome and counts what failed, and a wait for what a
desktop does a moment later."""

import time

failures = []


def check(what, actual, expected):
    """Prints `what` with `actual`, ok when it is `expected`; a failure is counted."""
    ok = actual == expected
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {actual!r}" + ("" if ok else f" (expected {expected!r})"), flush=True)
    if not ok:
        failures.append(what)
    return ok


def settle(probe, timeout=5.0):
    """The value of `probe` once it has become true, or its last value."""
    end = time.monotonic() + timeout
    value = probe()
    while not value and time.monotonic() < end:
        time.sleep(0.05)
        value = probe()
    return value
