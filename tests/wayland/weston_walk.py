#!/usr/bin/python3
"""The installed program on weston, the reference Wayland compositor, drawn
into an X server: weston draws no title bars, so Qt draws its own, with a
maximize button on every window; weston's own binding, Super+Shift+M,
maximizes the focused window. Whatever is asked, the program keeps running,
also while weston is slow to show its frames.
A person's mouse and keys come through the X server (xdotool); where the
windows are, and how large, from weston's scene graph (weston-debug).
Run by run.sh beside this file, in an X server of its own.

Usage: weston_walk.py PROGRAM SHOTS_DIR
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from walk import Program, adopt_orphans, check, end_children, finish, inside, settle, stop, wait_for

PROGRAM, SHOTS = sys.argv[1:3]
MAIN = "Система Тессариона"
RUNTIME = os.environ["XDG_RUNTIME_DIR"]
SOCKET = "wayland-walk"
# The height of Qt's own title bar, and where its maximize button is: its
# buttons are 18 pixels square, 5 apart, 8 from the right edge.
TITLE = 30
MAXIMIZE_FROM_RIGHT = 8 + 18 + 5 + 9

adopt_orphans()
# Weston's log and the program's standard error are kept with the screenshots.
weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--width=1920", "--height=1080", "--debug",
                           "--idle-time=0", f"--socket={SOCKET}", f"--log={os.path.join(SHOTS, 'weston.log')}"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wait_for("weston to start", lambda: os.path.exists(os.path.join(RUNTIME, SOCKET)))
session = {"WAYLAND_DISPLAY": SOCKET, "QT_QPA_PLATFORM": "wayland"}


def scene():
    """Weston's views, top to bottom: what each is ("top-level window 'TITLE'",
    "cursor", ...) and its rectangle (x, y, width, height)."""
    out = subprocess.run(["timeout", "5", "weston-debug", "scene-graph"], capture_output=True, text=True,
                         env=dict(os.environ, WAYLAND_DISPLAY=SOCKET)).stdout
    found, view = [], None
    for line in out.splitlines():
        m = re.search(r"View \d+ \(.*?, surface ID \d+, (.*), 0x[0-9a-f]+\):", line)
        if m:
            view = m.group(1)
            continue
        m = re.search(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", line)
        if m and view is not None:
            x1, y1, x2, y2 = (int(v) for v in m.groups())
            found.append((view, (x1, y1, x2 - x1, y2 - y1)))
            view = None
    return found


def windows():
    """The program's windows, top to bottom: title and rectangle (x, y, width, height)."""
    found = []
    for view, r in scene():
        m = re.match(r"top-level window '(.*)' of", view)
        if m:
            found.append((m.group(1), r))
    return found


def rect(title, index=0):
    matching = [r for t, r in windows() if t == title]
    return matching[index] if len(matching) > index else None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def point(x, y):
    """Moves the pointer to (x, y), and waits until weston has it there: its
    cursor's picture, which holds the pointer's hot spot, covers the point."""
    xdotool("mousemove", str(x), str(y))

    def cursor():
        return next((r for view, r in scene() if view == "cursor"), None)

    def there():
        r = cursor()
        return r is not None and inside((x, y, 1, 1), r)
    if not settle(there, 10):
        finish(f"weston's pointer is not at ({x}, {y}): its cursor is at {cursor()}")


def click(x, y, repeat=1):
    point(x, y)
    xdotool("click", "--repeat", str(repeat), "--delay", "100", "1")


def keys(*names):
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.2)


def keys_to(title, *names):
    program.await_keyboard(title)
    keys(*names)


step = 0


def shot(name):
    global step
    step += 1
    time.sleep(0.3)
    subprocess.run(["import", "-window", "root", os.path.join(SHOTS, f"weston-{step:02d}-{name}.png")], check=False)


def maximized():
    # Weston's panel takes 32 pixels at the top.
    return lambda r: r is not None and r[2] == 1920 and r[1] >= 0 and r[1] + r[3] == 1080


def survives(what, title, act, index=0, decorated=True):
    """`act` maximizes the window titled `title`; once it is maximized the
    program still runs, and the same again restores the window's size."""
    before = rect(title, index)
    act(before)
    after = settle(lambda: rect(title, index) if maximized()(rect(title, index)) else None, 3)
    check(f"{what} maximizes {title!r} and the program runs on", (program.running(), after is not None),
          (True, True))
    if after is None:
        settle(lambda: not program.running(), 2)
        finish(f"{title!r} is {rect(title, index)} after {what}; the program: {program.ended()}")
    shot(re.sub(r"\W+", "-", f"{what}-{title}")[:40])
    act(after)

    def size():
        r = rect(title, index)
        return r[2:] if r else f"no window; the program: {program.ended()}"

    settle(lambda: size() == before[2:], 3)
    check(f"{what} again gives {title!r} its size back", size(), before[2:])


def focus(title):
    """A click on the window's title bar gives it the keyboard."""
    r = rect(title)
    click(r[0] + r[2] // 2, r[1] + 8)
    program.await_keyboard(title)


def maximize_button(r):
    click(r[0] + r[2] - MAXIMIZE_FROM_RIGHT, r[1] + TITLE // 2)


def super_shift_m(r):
    xdotool("key", "super+shift+m")


def while_weston_is_slow(act):
    """`act`, done while weston answers nothing for 0.7 s, as a compositor on a
    busy machine may: the frame the program showed last waits that long."""
    def stalled(r):
        os.kill(weston.pid, signal.SIGSTOP)
        try:
            time.sleep(0.7)
            act(r)
            time.sleep(0.1)
        finally:
            os.kill(weston.pid, signal.SIGCONT)
    return stalled


program = None
try:
    # With its Wayland requests and events logged, kept with the screenshots.
    program = Program(PROGRAM, session, log_protocol=True)
    wait_for("the start window", lambda: rect("Fbegin") and rect(MAIN))
    # Weston on X moves its pointer as far as the X pointer moves, and now and
    # then starts out of step with it: in the top left corner while the X
    # pointer is in the middle of the screen, where every click would then
    # miss. In the top left corner, where both stop, they meet.
    point(0, 0)
    shot("start")
    # The start window has the keyboard, and no title bar.
    program.await_keyboard("Fbegin")
    survives("Super+Shift+M", "Fbegin", super_shift_m)
    survives("the maximize button", MAIN, maximize_button)
    main = rect(MAIN)
    click(main[0] + main[2] // 2, main[1] + TITLE // 2, repeat=2)
    check("a double-click on the main window's title leaves the program running", settle(program.running, 1), True)
    wait_for("the start window to be in front again", lambda: rect("Fbegin") == rect(windows()[0][0]))
    keys_to("Fbegin", "Return")
    wait_for("the start window to go", lambda: rect("Fbegin") is None)

    focus(MAIN)
    survives("Super+Shift+M", MAIN, super_shift_m)
    # The date field's cursor blinks: a frame waits to be shown each time.
    for attempt in range(1, 4):
        survives(f"Super+Shift+M, weston slow to answer ({attempt})", MAIN, while_weston_is_slow(super_shift_m))
    keys_to(MAIN, "Return")  # calculates
    main = rect(MAIN)
    # The first cell: its window sits under the title bar, the menu bar and 72 pixels of the window.
    click(main[0] + 3 + 348, main[1] + TITLE + 120)
    reading = wait_for("a reading", lambda: next((t for t, _ in windows() if t.startswith("Цифра 1")), None))
    # The program shows a window it brings to the front anew where it has not
    # become active soon: once it is, the window stays where it is.
    program.await_keyboard(reading)
    survives("the maximize button", reading, maximize_button)
    survives("Super+Shift+M", reading, super_shift_m)
    r = rect(reading)
    click(r[0] + r[2] // 3, r[1] + TITLE // 2, repeat=2)
    check("a double-click on the reading window's title leaves the program running", settle(program.running, 1),
          True)
    keys_to(reading, "Escape")

    # The error box: the date field left empty.
    main = rect(MAIN)
    click(main[0] + 3 + 60, main[1] + TITLE + 90)
    keys_to(MAIN, "Escape")  # a calculated grid: back to a new one first
    click(main[0] + 3 + 135, main[1] + TITLE + 126)  # Заново
    click(main[0] + 3 + 60, main[1] + TITLE + 90)
    keys_to(MAIN, "ctrl+a", "BackSpace", "Return")
    wait_for("the error box", lambda: len([t for t, _ in windows() if t == MAIN]) == 2)
    box = [i for i, (t, _) in enumerate([w for w in windows() if w[0] == MAIN])][0]
    survives("the maximize button", MAIN, maximize_button, index=box)
    survives("Super+Shift+M", MAIN, super_shift_m, index=box)
    keys_to(MAIN, "Return")
    wait_for("the error box to go", lambda: len([t for t, _ in windows() if t == MAIN]) == 1)

    focus(MAIN)
    keys_to(MAIN, "F1")
    wait_for("the help window", lambda: rect("Справка"))
    program.await_keyboard("Справка")
    survives("the maximize button", "Справка", maximize_button)
    focus(MAIN)
    keys_to(MAIN, "alt+x")
    # Under the sanitizers the leak check at the end takes seconds of a busy machine.
    settle(lambda: not program.running(), 15)
    check("Выход ends the program", program.ended(), "exit status 0")
    check("the program wrote no warning", program.errors(), [])
finally:
    if program:
        program.stop()
        shutil.copy(program.log, os.path.join(SHOTS, "weston-program.log"))
    stop(weston)
    end_children()
finish()
