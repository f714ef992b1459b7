"""What the Python walk-throughs share, as checks.sh is for the shell tests:
a check that prints its outcome and counts what failed."""

failures = []


def check(what, actual, expected):
    """Prints `what` with `actual`, ok when it is `expected`; a failure is counted."""
    ok = actual == expected
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {actual!r}" + ("" if ok else f" (expected {expected!r})"), flush=True)
    if not ok:
        failures.append(what)
    return ok
