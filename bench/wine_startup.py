#!/usr/bin/python3
"""Start-up of the program for Windows under Wine, against a bare Qt window
built the same way, run alternately with a second copy of the bare window
that shows the measurement's noise, in a Wine prefix and an X server of
their own. Each program prints its two moments (see StartupProbe.cpp) as
they happen; Windows' clock is not the host's, so each moment is taken on
the host's clock when its line arrives, from the start of `wine PROGRAM`.
The medians, and the ratios to the bare window.

The Wine server is kept running between the runs, as Windows' own services
are: what is measured is the programs' start, not Wine's.

Build the probes into the Windows build first:
  cmake -DTESSARION_BENCHMARKS=ON build-windows
  cmake --build build-windows --target startup_probe startup_baseline startup_baseline_copy

Usage: wine_startup.py BUILD_DIR [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    return xvfb, f":{display}"


def run_once(program, env):
    """Milliseconds to the first frame and to ready, on the host's clock."""
    start = time.monotonic_ns()
    process = subprocess.Popen(["wine", program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                               text=True)
    stamps = {}
    for line in process.stdout:
        stamps[line.split()[0]] = (time.monotonic_ns() - start) / 1e6
    if set(stamps) != {"first", "ready"} or process.wait() != 0:
        raise SystemExit(f"{program} did not report its windows on screen")
    return stamps["first"], stamps["ready"]


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    programs = {
        "Tessarion": (f"{build}/bench/startup_probe.exe", 2),
        "bare": (f"{build}/bench/startup_baseline.exe", 1),
        "bare copy": (f"{build}/bench/startup_baseline_copy.exe", 1),
    }
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        cache = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line and not line.startswith("//"))
    qt = os.path.normpath(cache["Qt6_DIR:PATH"] + "/../../..")
    # The compiler comes from the toolchain file, which the cache does not always keep.
    compiler = cache.get("CMAKE_CXX_COMPILER:FILEPATH", "x86_64-w64-mingw32-g++-posix")
    gcc = os.path.dirname(subprocess.run([compiler, "-print-libgcc-file-name"],
                                         capture_output=True, text=True).stdout.strip())
    dlls = ";".join("Z:" + d.replace("/", "\\") for d in (f"{qt}/bin", gcc, "/usr/x86_64-w64-mingw32/lib"))

    xvfb, display = start_xvfb()
    folder = tempfile.mkdtemp(prefix="tessarion-wine-bench.")
    prefix = f"{folder}/prefix"
    env = dict(os.environ, DISPLAY=display, WINEPREFIX=prefix, WINEDEBUG="-all", WINEPATH=dlls,
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    try:
        subprocess.run(["bash", "-c", f". '{HERE}/../tests/windows/prefix.sh' && wine_template '{prefix}'"], env=env,
                       check=True)
        subprocess.run(["wineserver", "-p"], env=env, check=True)
        envs = {name: dict(env, TESSARION_PROBE_WINDOWS=str(windows)) for name, (_, windows) in programs.items()}
        for name, (program, _) in programs.items():  # warm-up: Wine's DLLs, fonts
            run_once(program, envs[name])
        results = {name: [] for name in programs}
        for _ in range(runs):
            for name, (program, _) in programs.items():
                results[name].append(run_once(program, envs[name]))
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        xvfb.kill()
        subprocess.run(["rm", "-rf", folder])

    bare = {i: statistics.median(r[i] for r in results["bare"]) for i in (0, 1)}
    print(f"{'':12}{'first ms':>10}{'ready ms':>10}{'first ×':>9}{'ready ×':>9}   ({runs} runs each, alternating)")
    for name, rows in results.items():
        first = statistics.median(r[0] for r in rows)
        ready = statistics.median(r[1] for r in rows)
        print(f"{name:12}{first:10.0f}{ready:10.0f}{first / bare[0]:9.2f}{ready / bare[1]:9.2f}")


main()
