#!/usr/bin/python3
"""The installed program driven by the keyboard alone, heard as a screen
reader hears it: the accessibility tree, and the focus events the program
sends on the accessibility bus at each step. Run inside its own X server
with a window manager, and its own D-Bus session (see run.sh beside this
file).

Usage: accessibility.py PROGRAM PAGES_DIR SHOTS_DIR
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

from desktop import application, wait_for, window, xdotool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checks import check, failures  # noqa: E402

PROGRAM, PAGES_DIR, SHOTS = sys.argv[1:4]

# What took the keyboard, in turn: (role, name, description).
heard = []


def on_focus(event):
    if event.detail1:
        source = event.source
        try:
            heard.append((source.getRoleName(), source.name, source.description))
        except GLib.GError:
            pass  # gone before it could be asked, as a closed dialog's button


def press(*keys):
    xdotool("key", "--clearmodifiers", *keys)


def next_focus(timeout=5.0):
    """What takes the keyboard next, as the bus says: (role, name, description)."""
    end = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while not heard and time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)
    return heard.pop(0) if heard else None


def focus_after(*keys):
    """What has the keyboard once `keys` are pressed: the last focus event they
    bring, the ones before it dropped."""
    while next_focus(0.2):
        pass
    press(*keys)
    last = next_focus()
    while last:
        following = next_focus(0.5)
        if not following:
            break
        last = following
    return last


def descendants(root, role):
    return pyatspi.findAllDescendants(root, lambda a: a is not None and a.getRole() == role)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
saved = tempfile.mkdtemp(prefix="tessarion-a11y-")
# A card index of its own with many people, so that a save is followed by a
# long reading of the list.
environment = dict(os.environ, XDG_DATA_HOME=os.path.join(saved, "data"))
PEOPLE = 300000
table = os.path.join(saved, "people.csv")
with open(table, "w", encoding="utf-8") as out:
    out.write("Имя,Дата рождения,Заметка\n")
    out.writelines(f"Человек {i:06d},{1 + i % 28:02d}.{1 + i % 12:02d}.{1930 + i % 90},\n" for i in range(PEOPLE))
subprocess.run([PROGRAM, "--import-people", table], env=environment, check=True, stdout=subprocess.DEVNULL)
process = subprocess.Popen([PROGRAM], cwd=saved, env=dict(environment, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
try:
    window("Fbegin")
    wait_for("the start window to have the keyboard", lambda: xdotool("getactivewindow"))
    press("Return")
    main = window("Система Тессариона")
    app = wait_for("the program on the accessibility bus", application)
    frame = wait_for("the main window on the bus",
                     lambda: [f for f in app if f is not None and f.name == "Система Тессариона"])[0]

    # The grid: the paper textures are not there, the controls are named.
    check("pictures in the main window", len(descendants(frame, pyatspi.ROLE_IMAGE)), 0)

    # A calculation from the date field, by Enter: the keyboard goes to the
    # destiny number, which says the whole calculation.
    xdotool("windowactivate", "--sync", main)
    press("ctrl+a")
    xdotool("type", "--delay", "30", "25051983")
    check("Enter in the date field", focus_after("Return"), (
        "text", "Число судьбы: 336",
        "25.05.1983. Число судьбы: 336. Число рождения: 2911. Цифры по строкам: 1 — три, 4 — нет, 7 — нет; "
        "2 — две, 5 — две, 8 — одна; 3 — три, 6 — одна, 9 — две."))
    check("Tab", focus_after("Tab"), ("text", "Число рождения: 2911", ""))
    check("Tab", focus_after("Tab"), ("push button", "Цифра 1: три, Лидерские качества", ""))
    for _ in range(9):
        last = focus_after("Tab")
    check("Tab to the first column", last, ("push button", "Столбец 1, Самооценка: 8", "Цифры 1, 2 и 3"))

    # Заново: the keyboard goes back to the date field.
    focus = None
    for _ in range(16):
        focus = focus_after("shift+Tab")
        if focus and focus[1] == "Заново":
            break
    check("Shift+Tab back to Заново", focus[:2] if focus else None, ("push button", "Заново"))
    check("Space on Заново", focus_after("space"), ("text", "Дата рождения", ""))
    check("Enter again", (focus_after("Return") or ())[:2], ("text", "Число судьбы: 336"))

    # Help: each link is heard as it takes the keyboard, with where it leads;
    # following one takes the keyboard to its place.
    press("F1")
    help_window = window("Справка")
    page = wait_for("the help page", lambda: [t for t in descendants(app, pyatspi.ROLE_TEXT) if t.name == "Справка"])[0]
    text = text_of(page)
    check("help's text has no document marks", [c for c in "\ufdd0\ufdd1\ufffc" if c in text], [])
    check("help's first table in rows", "1\t4\t7\n2\t5\t8\n3\t6\t9" in text, True)
    xdotool("windowactivate", "--sync", help_window)
    check("Tab in help", focus_after("Tab"), ("link", "О программе", "About.Html"))
    check("Tab in help", focus_after("Tab"), ("link", "Как пользоваться программой", "Как пользоваться программой"))
    check("Tab in help", focus_after("Tab"), ("link", "Поле даты", "Поле даты"))
    check("Enter on the link", (focus_after("Return") or ())[:2], ("text", "Справка"))
    check("Tab after the link's place", focus_after("Tab"), ("link", "К содержанию", "Система Тессариона — справка"))
    press("Escape")
    wait_for("the help window to close", lambda: not xdotool("search", "--onlyvisible", "--name", "^Справка$"))

    # The report: its preview is named, Enter presses a button, a save is
    # said and heard, Escape closes the window.
    xdotool("windowactivate", "--sync", main)
    press("ctrl+r")
    report = window("Отчёт: 25.05.1983")
    previews = [t for t in descendants(app, pyatspi.ROLE_TEXT) if t.name == "Отчёт: 25.05.1983"]
    check("the report's preview", len(previews), 1)
    check("the report's grid in rows", "111\t\t\n22\t55\t8\n333\t6\t99" in text_of(previews[0]), True)
    focus = None
    for _ in range(6):
        focus = focus_after("Tab")
        if focus and focus[1] == "Сохранить как PDF…":
            break
    check("Tab to Сохранить как PDF…", focus[:2] if focus else None, ("push button", "Сохранить как PDF…"))
    press("Return")
    dialog = window("Сохранить отчёт как PDF")
    target = os.path.join(saved, "report.pdf")
    press("ctrl+a")
    xdotool("type", "--delay", "10", target)
    check("the save said", focus_after("Return"), ("label", "Отчёт сохранён: report.pdf", target))
    check("the report saved", os.path.isfile(target), True)
    press("Escape")
    check("Escape closed the report window",
          bool(wait_for("the report window to close",
                        lambda: not xdotool("search", "--onlyvisible", "--name", "^Отчёт: 25.05.1983$"))), True)

    # The card index: a person added and saved, and Insert pressed while
    # the list is read anew opens the next one; the search field, where the
    # keyboard is, is all that is heard meanwhile.
    xdotool("windowactivate", "--sync", main)
    press("ctrl+k")
    cards = window("Картотека")
    wait_for("the card index to have the keyboard", lambda: xdotool("getactivewindow") == [cards])
    check("Insert in the card index", (focus_after("Insert") or ())[:2], ("text", "Имя"))
    window("Новый человек")
    xdotool("type", "--delay", "20", "Анна Каренина")
    press("Tab")
    xdotool("type", "--delay", "20", "01011990")
    check("the person saved", (focus_after("Return") or ())[:2], ("text", "Поиск в картотеке"))
    time.sleep(0.3)
    press("Insert")
    check("Insert just after the save",
          bool(wait_for("the next person's dialog", lambda: xdotool("search", "--onlyvisible", "--name",
                                                                    "^Новый человек$"))), True)
    while next_focus(0.5):
        pass
    press("Escape")
    wait_for("the dialog to close",
             lambda: not xdotool("search", "--onlyvisible", "--name", "^Новый человек$"))
    check("heard after the dialog", (next_focus() or ())[:2], ("text", "Поиск в картотеке"))
finally:
    if process.poll() is None:
        process.terminate()
        process.wait(timeout=10)

if failures:
    print(f"0 passed, {len(failures)} failed")
    sys.exit(1)
print("1 passed, 0 failed")
