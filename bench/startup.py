#!/usr/bin/python3
"""Start-up benchmark: the program and a bare Qt window, run alternately in an
X server of their own. Reports the median time from starting the process to
both windows painted, the median peak resident memory, and the ratios.

Usage: startup.py PROBE BASELINE [RUNS]   (the targets startup_probe and startup_baseline)
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    return xvfb, f":{display}"


def run_once(program, env):
    """Milliseconds to both windows painted, and peak resident memory in MiB."""
    start = time.monotonic_ns()
    process = subprocess.Popen([program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    line = process.stdout.readline().split()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if len(line) != 2 or line[0] != "painted" or process.returncode != 0:
        raise SystemExit(f"{program} did not report its windows painted (exit {process.returncode})")
    return (int(line[1]) - start) / 1e6, usage.ru_maxrss / 1024


def main():
    probe, baseline = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               XDG_RUNTIME_DIR=os.environ.get("XDG_RUNTIME_DIR") or tempfile.mkdtemp())
    results = {probe: [], baseline: []}
    try:
        for program in (probe, baseline):  # warm-up: caches, fonts
            run_once(program, env)
        for _ in range(runs):
            for program in (probe, baseline):
                results[program].append(run_once(program, env))
    finally:
        xvfb.terminate()
        xvfb.wait()

    def medians(program):
        return (statistics.median(t for t, _ in results[program]),
                statistics.median(m for _, m in results[program]))

    ours, base = medians(probe), medians(baseline)
    print(f"start-up, {runs} runs each, medians")
    print(f"  {'':10} {'painted (ms)':>13} {'peak RSS (MiB)':>15}")
    print(f"  {'Tessarion':10} {ours[0]:13.1f} {ours[1]:15.1f}")
    print(f"  {'baseline':10} {base[0]:13.1f} {base[1]:15.1f}")
    print(f"  {'ratio':10} {ours[0] / base[0]:13.2f} {ours[1] / base[1]:15.2f}")


main()
