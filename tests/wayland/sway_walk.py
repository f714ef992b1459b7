#!/usr/bin/python3
"""The installed program on sway, a Wayland compositor that draws the title
bars itself, run headless: a person's keys through a virtual keyboard
(wtype), and what the compositor knows of the program's windows (their
stacking, focus and places, from swaymsg). Run by run.sh beside this file.

Usage: sway_walk.py PROGRAM SHOTS_DIR
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from walk import (Program, adopt_orphans, check, children, end_children, finish, inside, owns_display, screen_size,
                  settle, stop, wait_for, x_listeners)

PROGRAM, SHOTS = sys.argv[1:3]
MAIN = "Система Тессариона"
RUNTIME = os.environ["XDG_RUNTIME_DIR"]

adopt_orphans()
config = os.path.join(RUNTIME, "sway.config")
with open(config, "w") as f:
    f.write("output HEADLESS-1 resolution 1920x1080 scale 1\ndefault_border normal\n")
sway = subprocess.Popen(["sway", "--config", config], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                        env=dict(os.environ, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                                 WLR_RENDERER="pixman"))


def sockets():
    displays = [p for p in glob.glob(os.path.join(RUNTIME, "wayland-*")) if not p.endswith(".lock")]
    ipc = glob.glob(os.path.join(RUNTIME, "sway-ipc.*.sock"))
    return (os.path.basename(displays[0]), ipc[0]) if displays and ipc else None


display, swaysock = wait_for("sway to start", sockets)
session = {"WAYLAND_DISPLAY": display, "SWAYSOCK": swaysock}
os.environ.update(session)


def swaymsg(*args):
    return subprocess.run(["swaymsg", *args], capture_output=True, text=True).stdout


def windows():
    """The program's windows by title, bottom to top: rectangle (x, y, width, height) and focus."""
    found = []

    def walk(node):
        if node.get("pid") and node.get("name") is not None:
            r = node["rect"]
            found.append((node["name"], (r["x"], r["y"], r["width"], r["height"]), node.get("focused", False)))
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(json.loads(swaymsg("-t", "get_tree")))
    return found


def titles():
    return [w[0] for w in windows()]


def focused():
    return next((w[0] for w in windows() if w[2]), None)


def above(upper, lower):
    order = titles()
    return upper in order and lower in order and order.index(upper) > order.index(lower)


def output():
    for o in json.loads(swaymsg("-t", "get_outputs")):
        r = o["rect"]
        return r["x"], r["y"], r["width"], r["height"]


def keys(*names):
    """Presses each key in turn; "ctrl+r" holds Ctrl for r."""
    args = ["-s", "300"]
    for name in names:
        modifier, _, key = name.rpartition("+")
        args += (["-M", modifier, "-k", key, "-m", modifier] if modifier else ["-k", key]) + ["-s", "200"]
    subprocess.run(["wtype", *args], check=True)


step = 0


def shot(name):
    global step
    step += 1
    time.sleep(0.3)
    subprocess.run(["grim", os.path.join(SHOTS, f"sway-{step:02d}-{name}.png")], check=False)


def all_inside(what):
    area = output()
    outside = [(t, r) for t, r, _ in windows() if not inside(r, area)]
    check(f"{what}: every window inside the output {area}", outside, [])


def start(scale, log_protocol=False, **env):
    swaymsg("output", "HEADLESS-1", "scale", str(scale))
    program = Program(PROGRAM, {**session, "QT_QPA_PLATFORM": "wayland", **env}, log_protocol)
    wait_for("the start window", lambda: "Fbegin" in titles() and MAIN in titles())
    return program


def run_test(path):
    """Runs a Qt test program on sway, and says how it ended: "exit status 0",
    or how else, with its last words; it gets a minute."""
    folder = tempfile.mkdtemp(prefix="tessarion-wayland-test-")
    test = subprocess.Popen([path], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            env=dict(os.environ, QT_QPA_PLATFORM="wayland"))
    try:
        out, _ = test.communicate(timeout=60)
        how = f"exit status {test.returncode}"
    except subprocess.TimeoutExpired:
        stop(test)
        out, _ = test.communicate()
        how = "no end in a minute"
    if test.returncode == 0:
        return how
    # Its failures, or else its last lines.
    lines = out.strip().splitlines()
    said = [line.strip() for line in lines if re.match(r"(FAIL!|QWARN|QCRITICAL|QFATAL|\s+Loc:)", line)]
    return how + ": " + " / ".join(said or lines[-8:])


program = None
x_sockets = set()
try:
    # The program's set-up of Qt's Wayland platform, on its own first.
    if os.environ.get("WAYLAND_PLATFORM_TEST"):
        check("tst_waylandplatform", run_test(os.environ["WAYLAND_PLATFORM_TEST"]), "exit status 0")
    # At 100 %: the start-up, the keyboard, the help window brought back.
    program = start(1, log_protocol=True)
    shot("start")
    # Sway draws the title bars: the program, which draws nothing with GL,
    # has loaded no GL driver.
    check("both start windows painted, no GL driver loaded", program.gl_drivers(), [])
    check("start window is a window of the main window's", program.parent_of("Fbegin"), MAIN)
    check("start window above the main window", settle(lambda: above("Fbegin", MAIN)), True)
    check("start window has the keyboard", settle(lambda: focused() == "Fbegin"), True)
    keys("Return")
    check("Enter put the start window away", settle(lambda: "Fbegin" not in titles()), True)
    check("main window has the keyboard", settle(lambda: focused() == MAIN), True)

    # The help window is a window of its own: sway tiles it, as it tiles any
    # window of a program's own (the fixed-size main window floats). The main
    # window, focused, is above it and takes typing; F1 gives help the
    # keyboard back.
    keys("F1")
    check("F1 shows the help window with the keyboard", settle(lambda: focused() == "Справка"), True)
    check("help window is a window of its own", program.parent_of("Справка"), None)
    swaymsg(f'[title="^{MAIN}$"]', "focus")
    check("the main window, focused, over the help window",
          settle(lambda: above(MAIN, "Справка") and focused() == MAIN), True)
    keys("Home", "0", "1", "0", "2", "1", "9", "9", "0", "Return", "ctrl+r")
    report = wait_for("the report", lambda: next((t for t in titles() if t.startswith("Отчёт: ")), None))
    check("the date typed over the help window, Enter calculated it: the report is there", report,
          "Отчёт: 01.02.1990")
    shot("report")
    swaymsg(f'[title="^{report}$"]', "kill")
    wait_for("the report to close", lambda: report not in titles())
    swaymsg(f'[title="^{MAIN}$"]', "focus")
    keys("F1")
    check("F1 gives the help window the keyboard again", settle(lambda: focused() == "Справка"), True)
    shot("help-in-front")
    all_inside("100 %")

    # Full screen, asked for by the compositor, on every kind of window.
    for title in (MAIN, "Справка"):
        swaymsg(f'[title="^{title}$"]', "fullscreen", "enable")
        time.sleep(0.5)
        swaymsg(f'[title="^{title}$"]', "fullscreen", "disable")
        check(f"{title}: full screen and back leaves the program running", settle(program.running, 1), True)
    check("help and the report shown, still no GL driver loaded", program.gl_drivers(), [])
    keys("Escape")
    wait_for("the help window to close", lambda: "Справка" not in titles())
    # As a person would, a moment later: Qt 6.4's Wayland platform can still
    # be handling the last frames of a window just closed, and it has a race
    # of its own between those and the program's end.
    time.sleep(0.5)
    swaymsg(f'[title="^{MAIN}$"]', "kill")
    program.process.wait(timeout=10)
    check("the program ends with its main window", program.ended(), "exit status 0")
    check("the program wrote no warning", program.errors(), [])

    # At output scale 2 (960 x 540) and at Qt's 150 %: every window whole.
    for scale, env, label in ((2, {}, "output scale 2"), (1, {"QT_SCALE_FACTOR": "1.5"}, "150 %")):
        name = label.replace(" ", "-")
        program = start(scale, **env)
        shot(f"start-{name}")
        all_inside(f"{label}, start-up")
        keys("Return")
        wait_for("the start window to go", lambda: "Fbegin" not in titles())
        keys("Return", "ctrl+r")
        report = wait_for("the report", lambda: next((t for t in titles() if t.startswith("Отчёт: ")), None))
        shot(f"report-{name}")
        all_inside(f"{label}, the report")
        swaymsg(f'[title="^{report}$"]', "kill")
        wait_for("the report to close", lambda: report not in titles())
        keys("F1")
        wait_for("the help window", lambda: "Справка" in titles())
        shot(f"help-{name}")
        all_inside(f"{label}, the help")
        program.stop()

    # Through XWayland, as where Qt's Wayland platform is not installed.
    if shutil.which("Xwayland"):
        display_file = os.path.join(RUNTIME, "x-display")
        swaymsg("output", "HEADLESS-1", "scale", "1")
        swaymsg("exec", f"echo $DISPLAY > {display_file}")
        x_display = wait_for("XWayland", lambda: os.path.exists(display_file) and open(display_file).read().strip())
        # The server behind that display, started for the first client, is
        # sway's own XWayland: its screen is the output, and both of the
        # display's sockets are that XWayland's.
        check("XWayland: its screen is the output", settle(lambda: screen_size(x_display) == "1920x1080"), True)
        xwayland = wait_for("sway's XWayland", lambda: children("Xwayland"))
        if not all(owns_display(pid, x_display) for pid in xwayland):
            finish(f"display {x_display} is not sway's XWayland's alone: {x_listeners(x_display)}")
        x_sockets = set().union(*x_listeners(x_display).values())
        program = start(1, QT_QPA_PLATFORM="xcb", DISPLAY=x_display)
        shot("start-xwayland")
        check("XWayland: start window above the main window, with the keyboard",
              settle(lambda: above("Fbegin", MAIN) and focused() == "Fbegin"), True)
        keys("Return")
        wait_for("the start window to go", lambda: "Fbegin" not in titles())
        keys("Return", "ctrl+r")
        report = wait_for("the report", lambda: next((t for t in titles() if t.startswith("Отчёт: ")), None))
        check("XWayland: Enter put the start window away and Enter calculated", report, "Отчёт: 25.05.1983")
        program.stop()
    else:
        print("skipped: XWayland (Debian package xwayland) is not installed", flush=True)
finally:
    if program:
        program.stop()
    stop(sway)
    # XWayland, left by sway, and whatever else sway started, ended and waited for.
    end_children()
    if x_sockets:
        check("XWayland ended: its display's sockets are closed",
              x_sockets & set().union(*x_listeners(x_display).values()), set())
finish()
