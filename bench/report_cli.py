#!/usr/bin/python3
"""The report from the command line: `tessarion --report DATE --output FILE.pdf`
against `tessarion --version`, run alternately as from a terminal without a
display. Reports the median time of each from starting the process to its
exit, and their ratio.

Usage: report_cli.py PROGRAM [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(command, env):
    """Milliseconds from starting `command` to its exit."""
    start = time.monotonic_ns()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.monotonic_ns() - start) / 1e6


def main():
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    with tempfile.TemporaryDirectory() as folder:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.setdefault("XDG_RUNTIME_DIR", folder)
        commands = {
            "--version": [program, "--version"],
            "--report": [program, "--report", "25.05.1983", "--name", "Иван Петров",
                         "--output", os.path.join(folder, "report.pdf")],
        }
        times = {name: [] for name in commands}
        for command in commands.values():  # warm-up: caches, fonts
            run_once(command, env)
        for _ in range(runs):
            for name, command in commands.items():
                times[name].append(run_once(command, env))

    version, report = (statistics.median(times[n]) for n in commands)
    print(f"command line, {runs} runs each, alternately, medians")
    print(f"  {'--version':24} {version:7.1f} ms")
    print(f"  {'--report ... --output .pdf':24} {report:7.1f} ms")
    print(f"  {'ratio (goal 1.5 at most)':24} {report / version:7.2f}")


main()
