#!/usr/bin/python3
"""A person's walk through the installed program, seen only as a user or an
assistive tool sees it: window titles through the X server, captions through
the accessibility tree. Run inside its own X server and D-Bus session (see
run.sh beside this file).

Usage: walkthrough.py PROGRAM PAGES_DIR SHOTS_DIR
"""
import os
import subprocess
import sys
import time

import pyatspi

PROGRAM, PAGES_DIR, SHOTS = sys.argv[1:4]
failures = []


def check(what, actual, expected):
    ok = actual == expected
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {actual!r}" + ("" if ok else f" (expected {expected!r})"), flush=True)
    if not ok:
        failures.append(what)


def wait_for(what, probe, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise SystemExit(f"FAIL timed out waiting for {what}")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def window(title):
    """The visible X window whose title is exactly `title`."""
    found = wait_for(f"the window {title!r}",
                     lambda: xdotool("search", "--onlyvisible", "--name", f"^{title}$"))
    return found[0]


def click(win, x, y):
    xdotool("mousemove", "--window", win, str(x), str(y), "click", "1")


step = 0


def shot(name):
    global step
    step += 1
    time.sleep(0.3)
    subprocess.run(["import", "-window", "root", os.path.join(SHOTS, f"{step:02d}-{name}.png")], check=True)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "tessarion":
            return app
    return None


def find(root, name=None, role=None):
    """Every accessible below `root` with the given object name or role."""
    def match(acc):
        if acc is None:
            return False
        if role is not None and acc.getRole() != role:
            return False
        return name is None or acc.name == name
    return pyatspi.findAllDescendants(root, match)


def by_description(root, description):
    hits = pyatspi.findAllDescendants(root, lambda a: a is not None and a.description == description)
    if len(hits) != 1:
        raise SystemExit(f"FAIL {len(hits)} accessibles described as {description!r}")
    return hits[0]


env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
app_process = subprocess.Popen([PROGRAM], cwd=PAGES_DIR, env=env)
try:
    start = window("Fbegin")
    shot("start-window")
    click(start, 278, 325)  # Хорошо
    main = window("Система Тессариона")
    check("start window gone", xdotool("search", "--onlyvisible", "--name", "^Fbegin$"), [])
    shot("main-window")

    app = wait_for("the program on the accessibility bus", application)
    cell1 = by_description(app, "Цифра 1 - Лидерские качества")
    check("cell 1 before the calculation", cell1.name, "")

    # Type a date into the field and press Рассчёт.
    click(main, 84, 96)
    xdotool("key", "--clearmodifiers", "ctrl+a")
    xdotool("type", "--delay", "30", "29021996")
    shot("date-typed")
    click(main, 47, 132)
    wait_for("the destiny number", lambda: by_description(app, "Число судьбы").name)
    shot("calculated")

    cells = [by_description(app, d).name for d in (
        "Цифра 1 - Лидерские качества", "Цифра 2 - Биоэнергия",
        "Цифра 3 - Связь с информационным полем", "Цифра 4 - Физическое состояние",
        "Цифра 5 - Мыслительные способности", "Цифра 6 - Способности к физическому труду",
        'Цифра 7 - Благосклонность "природы"', "Цифра 8 - Чувство долга", "Цифра 9 - Память")]
    check("cells", cells, ["111", "22", "33", "4", "", "6", "7", "8", "999"])
    check("destiny number", by_description(app, "Число судьбы").name, "3811")
    check("birth number", by_description(app, "Число рождения").name, "347")

    # Click cell 9 (count 3): its reading window comes up with its title.
    click(main, 460, 230)
    reading = window("Цифра 9 - Память")
    shot("reading")
    check("reading window title", xdotool("getwindowname", reading), ["Цифра", "9", "-", "Память"])

    # Файл → Выход ends the program, cleanly. Выход is the menu's last item,
    # which Up picks in a menu just opened. The menu may take a moment to
    # open, so an attempt that missed it is tried again.
    for attempt in range(1, 6):
        click(main, 20, 9)
        time.sleep(0.3 * attempt)
        xdotool("key", "Up", "Return")
        try:
            app_process.wait(timeout=3)
            break
        except subprocess.TimeoutExpired:
            xdotool("key", "Escape")
    check("exit status after Выход", app_process.wait(timeout=20), 0)
finally:
    if app_process.poll() is None:
        app_process.terminate()
        app_process.wait(timeout=10)

if failures:
    print(f"0 passed, {len(failures)} failed")
    sys.exit(1)
print("1 passed, 0 failed")
