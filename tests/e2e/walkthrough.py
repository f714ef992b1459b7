#!/usr/bin/python3
"""A person's walk through the installed program, seen only as a user, an
assistive tool or the window manager sees it: window titles and window
properties through the X server, captions and texts through the
accessibility tree. Run inside its own X server with a window manager, and
its own D-Bus session (see run.sh beside this file).

The program is started from a folder of its own, not the one that holds the
help pages, as a person starts it from a shell.

Usage: walkthrough.py PROGRAM PAGES_DIR SHOTS_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

from desktop import application, wait_for, window, xdotool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checks import check, failures, settle  # noqa: E402

PROGRAM, PAGES_DIR, SHOTS = sys.argv[1:4]


def visible(title):
    return xdotool("search", "--onlyvisible", "--name", f"^{title}$")


def active():
    found = xdotool("getactivewindow")
    return found[0] if found else None


def click(win, x, y):
    xdotool("mousemove", "--window", win, str(x), str(y), "click", "1")


def key(name):
    xdotool("key", "--clearmodifiers", name)


def prop(win, name):
    """An X window property as xprop prints its value: atoms, numbers or window ids."""
    which = ["-root"] if win == "root" else ["-id", win]
    out = subprocess.run(["xprop", *which, name], capture_output=True, text=True).stdout
    if "not found" in out:
        return []
    value = out.partition("=")[2] or out.partition(":")[2]
    return re.findall(r"0x[0-9a-f]+|_[A-Z_]+|\d+", value)


def frame(win):
    """The outer rectangle of a managed window, its frame included: x, y, width, height.
    (xwininfo, since xdotool counts a reparented window's offset in its frame twice.)"""
    out = subprocess.run(["xwininfo", "-id", win], capture_output=True, text=True).stdout
    g = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out)}
    left, right, top, bottom = (int(v) for v in prop(win, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0))
    return (g["Absolute upper-left X"] - left, g["Absolute upper-left Y"] - top,
            g["Width"] + left + right, g["Height"] + top + bottom)


step = 0


def shot(name):
    global step
    step += 1
    time.sleep(0.3)
    subprocess.run(["import", "-window", "root", os.path.join(SHOTS, f"{step:02d}-{name}.png")], check=True)


def all_named(root, name, role=pyatspi.ROLE_PUSH_BUTTON):
    """The accessibles of `role` below `root` whose name is `name`, or (for a
    name ending in a colon) begins with it."""
    def fits(a):
        if a is None or a.getRole() != role:
            return False
        return a.name.startswith(name) if name.endswith(":") else a.name == name
    return pyatspi.findAllDescendants(root, fits)


def named(root, name, role=pyatspi.ROLE_PUSH_BUTTON):
    """The one accessible that all_named() finds."""
    hits = all_named(root, name, role)
    if len(hits) != 1:
        raise SystemExit(f"FAIL {len(hits)} accessibles named {name!r}")
    return hits[0]


def help_text(app):
    """The text the help window's browser shows."""
    hits = pyatspi.findAllDescendants(
        app, lambda a: a is not None and a.name == "Справка" and a.getRole() != pyatspi.ROLE_FRAME
        and "Text" in pyatspi.utils.listInterfaces(a))
    if not hits:
        return ""
    text = hits[0].queryText()
    return text.getText(0, text.characterCount)


def index_heading():
    with open(os.path.join(PAGES_DIR, "Help", "index.html"), encoding="utf-8") as page:
        heading = re.search(r"<h1>(?:<a [^>]*>)?([^<]+)<", page.read())
    return heading.group(1)


def start(**env):
    return subprocess.Popen([PROGRAM], cwd=elsewhere,
                            env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **env))


def stop(process):
    if process.poll() is None:
        process.terminate()
        process.wait(timeout=10)


def activations(spy):
    """The windows the window manager made active, in turn, as `spy` recorded them."""
    spy.terminate()
    seen = []
    for win in re.findall(r"window id # (0x[0-9a-f]+)", spy.communicate()[0]):
        if int(win, 16) and (not seen or seen[-1] != int(win, 16)):
            seen.append(int(win, 16))
    return seen


elsewhere = tempfile.mkdtemp(prefix="tessarion-e2e-")
# Every window made active from the program's start on.
spy = subprocess.Popen(["xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"], stdout=subprocess.PIPE, text=True)
spy.stdout.readline()  # the window active before the start, once the spy is listening
app_process = start()
try:
    start_window = window("Fbegin")
    shot("start-window")
    main = xdotool("search", "--name", "^Система Тессариона$")[0]
    # It is a window of the main window's (ICCCM), made before it is shown.
    check("start window belongs to the main window",
          [int(w, 16) for w in prop(start_window, "WM_TRANSIENT_FOR")], [int(main)])
    def start_above_main():
        stacking = [int(w, 16) for w in prop("root", "_NET_CLIENT_LIST_STACKING")]
        return int(main) in stacking and stacking.index(int(start_window)) > stacking.index(int(main))
    check("start window above the main window", settle(start_above_main), True)
    check("start window has the keyboard", settle(lambda: active() == start_window), True)
    key("Return")
    main = window("Система Тессариона")
    check("Enter put the start window away", settle(lambda: not visible("Fbegin")), True)
    check("main window has the keyboard", settle(lambda: active() == main), True)
    # Shown under the start window, the main window never took the keyboard
    # from it: a key pressed then would have been lost.
    check("the keyboard went from the start window to the main window once", activations(spy),
          [int(start_window), int(main)])
    shot("main-window")

    app = wait_for("the program on the accessibility bus", application)
    check("cell 1 before the calculation", named(app, "Цифра 1, Лидерские качества").name,
          "Цифра 1, Лидерские качества")
    check("nothing calculated behind the start window", all_named(app, "Число судьбы:", pyatspi.ROLE_TEXT), [])

    # Type a date into the field and press Рассчёт.
    click(main, 84, 96)
    xdotool("key", "--clearmodifiers", "ctrl+a")
    xdotool("type", "--delay", "30", "29021996")
    shot("date-typed")
    click(main, 47, 132)
    wait_for("the destiny number", lambda: all_named(app, "Число судьбы:", pyatspi.ROLE_TEXT))
    shot("calculated")

    cells = [named(app, f"Цифра {d}:").name for d in range(1, 10)]
    check("cells", cells, [
        "Цифра 1: три, Лидерские качества", "Цифра 2: две, Биоэнергия",
        "Цифра 3: две, Связь с информационным полем", "Цифра 4: одна, Физическое состояние",
        "Цифра 5: нет, Мыслительные способности", "Цифра 6: одна, Способности к физическому труду",
        'Цифра 7: одна, Благосклонность "природы"', "Цифра 8: одна, Чувство долга", "Цифра 9: три, Память"])
    check("destiny number", named(app, "Число судьбы:", pyatspi.ROLE_TEXT).name, "Число судьбы: 3811")
    check("birth number", named(app, "Число рождения:", pyatspi.ROLE_TEXT).name, "Число рождения: 347")

    # Click cell 9 (count 3): its reading window comes up with its title,
    # and the window manager offers only to close it.
    click(main, 460, 230)
    reading = window("Цифра 9 - Память")
    shot("reading")
    check("reading window title", xdotool("getwindowname", reading), ["Цифра", "9", "-", "Память"])
    actions = settle(lambda: prop(reading, "_NET_WM_ALLOWED_ACTIONS"))
    check("reading window can be closed", "_NET_WM_ACTION_CLOSE" in actions, True)
    check("reading window offers no minimise or maximise",
          [a for a in actions if "MINIMIZE" in a or "MAXIMIZE" in a], [])
    check("reading window has the keyboard", settle(lambda: active() == reading), True)
    key("Escape")
    check("Escape closed the reading window", settle(lambda: not visible("Цифра 9 - Память")), True)

    # F1 opens the help index, though the program was started elsewhere.
    check("main window has the keyboard back", settle(lambda: active() == main), True)
    key("F1")
    help_window = window("Справка")
    heading = index_heading()
    check("help shows the index page", bool(settle(lambda: heading in help_text(app))), True)
    check("help window has the keyboard", settle(lambda: active() == help_window), True)
    shot("help")
    # Back to the main window; F1 brings the help window up again.
    xdotool("windowactivate", "--sync", main)
    check("main window active", settle(lambda: active() == main), True)
    key("F1")
    check("F1 gives the help window the keyboard again", settle(lambda: active() == help_window), True)
    key("Escape")
    check("Escape closed the help window", settle(lambda: not visible("Справка")), True)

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

    # At 200 % on this 1920 x 1080 screen the help window cannot have its
    # full first size: it fills the screen's height, centred, frame included
    # (give or take a pixel of the screen's, half one of the window's).
    app_process = start(QT_SCALE_FACTOR="2")
    start_window = window("Fbegin")
    wait_for("the start window to have the keyboard", lambda: active() == start_window)
    key("Return")
    wait_for("the start window to go", lambda: not visible("Fbegin"))
    main = window("Система Тессариона")
    wait_for("the main window to have the keyboard", lambda: active() == main)
    key("F1")
    help_window = window("Справка")
    expected = ((1920 - 2 * 788) // 2, 0, 2 * 788, 1080)

    def fitted():
        return all(abs(a - b) <= 2 for a, b in zip(frame(help_window), expected))
    settle(fitted)
    x, y, width, height = frame(help_window)
    check("help window at 200 % on the screen", x >= 0 and y >= 0 and x + width <= 1920 and y + height <= 1080,
          True)
    check(f"help window at 200 % as large as fits, centred: {frame(help_window)}", fitted(), True)
    shot("help-200-percent")
finally:
    stop(app_process)
    spy.kill()

if failures:
    print(f"0 passed, {len(failures)} failed")
    sys.exit(1)
print("1 passed, 0 failed")
