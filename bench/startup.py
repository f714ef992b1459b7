#!/usr/bin/python3
"""Start-up benchmark: the program against a bare Qt window, in an X server of
their own, run in turn, in a new order each round, with a second copy of the
bare window that shows the measurement's noise. For each, the median wall
time from starting the process to two moments, each after the frame is handed
to the window system: first (the first window's first complete frame) and
ready (every window painted), the median peak resident memory, and the
ratios to the bare window. Then instructions to each moment, counted by
callgrind (they repeat exactly).
Then the same rounds on Wayland, under a headless sway of their own (run as
the user nobody when this runs as root, as sway does not run as root). There
the program shows its main window first and the greeting over it, so ready
is the greeting's first frame; the bare window is Qt's default, which loads
a GL driver on Wayland.
With a second build, its program runs in turn with the others: two versions
compared in the same runs, as a machine's speed drifts from one run to the next
by more than the change measured.

Usage: startup.py BUILD_DIR [RUNS] [OTHER_BUILD_DIR]
       (BUILD_DIR/bench holds the probe targets; OTHER_BUILD_DIR/bench the other probe)
"""
import glob
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    read, write = os.pipe()
    # -noreset: a server that resets as each run's program leaves would make
    # the next run wait for it, or drop it.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    return xvfb, f":{display}"


def start_sway(user):
    """A headless sway of its own, run by `user` (a command that runs another as
    a user, or none); the environment of its session, and its process."""
    runtime = tempfile.mkdtemp()
    config = os.path.join(runtime, "sway.config")
    with open(config, "w") as f:
        f.write("output HEADLESS-1 resolution 1280x1024 scale 1\n")
    if user:
        shutil.chown(runtime, "nobody", "nogroup")
    session = {"PATH": "/usr/bin:/bin", "HOME": runtime, "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8"}
    sway = subprocess.Popen(user + ["sway", "--config", config], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=dict(session, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                                     WLR_RENDERER="pixman"))
    end = time.monotonic() + 10
    while not (sockets := [p for p in glob.glob(f"{runtime}/wayland-*") if not p.endswith(".lock")]):
        if time.monotonic() > end or sway.poll() is not None:
            sway.kill()
            sway.wait()
            raise SystemExit("sway did not start")
        time.sleep(0.05)
    return sway, dict(session, WAYLAND_DISPLAY=os.path.basename(sockets[0]), QT_QPA_PLATFORM="wayland")


def run_once(program, env, user=()):
    """Milliseconds to the first frame and to ready, and peak resident memory in MiB."""
    start = time.monotonic_ns()
    process = subprocess.Popen([*user, program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                               text=True)
    stamps = {}
    for line in process.stdout:
        moment, ns = line.split()
        stamps[moment] = (int(ns) - start) / 1e6
    _, status, usage = os.wait4(process.pid, 0)
    if set(stamps) != {"first", "ready"} or os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{program} did not report its windows on screen")
    return stamps["first"], stamps["ready"], usage.ru_maxrss / 1024


def instructions(program, env, moment):
    """Instructions from the start of the process to `moment`, counted by callgrind."""
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}/cg", program], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(env, TESSARION_PROBE_EXIT=moment))
        with open(f"{out}/cg") as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    return int(line.split()[1]) / 1e6
    raise SystemExit("callgrind wrote no total")


def rounds(programs, envs, runs, user=()):
    """The measurements of each of `programs`, `runs` rounds of them, after a warm-up."""
    for name, (program, _) in programs.items():  # warm-up: caches, fonts
        run_once(program, envs[name], user)
    # In a new order each round: a run is slowed by what the one before
    # it left behind (its window system resources freed, the processes it started).
    results = {name: [] for name in programs}
    order = list(programs)
    shuffle = random.Random(1)
    for _ in range(runs):
        shuffle.shuffle(order)
        for name in order:
            results[name].append(run_once(programs[name][0], envs[name], user))
    return {name: tuple(statistics.median(r[i] for r in rs) for i in range(3)) for name, rs in results.items()}


def table(med):
    base = med["bare"]
    print(f"  {'':10} {'first (ms)':>10} {'ratio':>6} {'ready (ms)':>10} {'ratio':>6} {'peak RSS (MiB)':>15} {'ratio':>6}")
    for name, (first, ready, rss) in med.items():
        print(f"  {name:10} {first:10.1f} {first / base[0]:6.2f} {ready:10.1f} {ready / base[1]:6.2f}"
              f" {rss:15.1f} {rss / base[2]:6.2f}")


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    other = sys.argv[3] if len(sys.argv) > 3 else None
    # Each program with the number of windows it shows at start-up.
    programs = {
        "Tessarion": (f"{build}/bench/startup_probe", 2),
        "bare": (f"{build}/bench/startup_baseline", 1),
        "bare copy": (f"{build}/bench/startup_baseline_copy", 1),
    }
    if other:
        programs["other"] = (f"{other}/bench/startup_probe", 2)
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               XDG_RUNTIME_DIR=os.environ.get("XDG_RUNTIME_DIR") or tempfile.mkdtemp())
    counts = {}
    try:
        envs = {name: dict(env, TESSARION_PROBE_WINDOWS=str(windows)) for name, (_, windows) in programs.items()}
        med = rounds(programs, envs, runs)
        if shutil.which("valgrind"):
            for name in [n for n in ("Tessarion", "other", "bare") if n in programs]:
                counts[name] = tuple(instructions(programs[name][0], envs[name], m) for m in ("first", "ready"))
    finally:
        xvfb.terminate()
        xvfb.wait()

    print(f"start-up, {runs} runs each, in a new order each round, medians; ratios to the bare window")
    if other:
        print(f"  other: {other}")
    table(med)
    if counts:
        print("instructions (callgrind, millions)")
        print(f"  {'':10} {'first':>10} {'ratio':>6} {'ready':>10} {'ratio':>6}")
        for name, (first, ready) in counts.items():
            print(f"  {name:10} {first:10.1f} {first / counts['bare'][0]:6.2f} {ready:10.1f}"
                  f" {ready / counts['bare'][1]:6.2f}")

    if not shutil.which("sway"):
        print("Wayland: skipped, sway is not installed")
        return
    user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if os.getuid() == 0 else []
    sway, session = start_sway(user)
    try:
        envs = {name: dict(session, TESSARION_PROBE_WINDOWS=str(windows)) for name, (_, windows) in programs.items()}
        med = rounds(programs, envs, runs, user)
    finally:
        sway.terminate()
        sway.wait()
    print(f"start-up on Wayland (headless sway), {runs} runs each, as above")
    table(med)


main()
