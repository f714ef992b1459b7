#!/usr/bin/python3
"""Starts the program as a desktop does from its desktop entry, the entry's
Exec run in the entry's Path, presses F1 and reads what the help window
shows through the accessibility tree. Run inside an X server and D-Bus
session of its own (see package_install.sh beside this file).

Usage: desktop_launch.py DESKTOP_FILE INDEX_PAGE
INDEX_PAGE is the help index the package installed; its heading must show.
"""
import configparser
import html
import os
import re
import shlex
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import application, wait_for, window, xdotool  # noqa: E402

ENTRY, INDEX_PAGE = sys.argv[1:3]
failures = []


def check(what, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {what}" + (f": {detail}" if detail else ""), flush=True)
    if not ok:
        failures.append(what)


def texts(root):
    """The text of every accessible below `root` that has one."""
    found = []
    for acc in pyatspi.findAllDescendants(root, lambda a: a is not None):
        try:
            text = acc.queryText()
        except NotImplementedError:
            continue
        found.append(text.getText(0, text.characterCount))
    return found


parser = configparser.ConfigParser(interpolation=None)
parser.optionxform = str
parser.read(ENTRY, encoding="utf-8")
entry = parser["Desktop Entry"]
# The Exec line's field codes (%f, %u, ...) stand for files; none are given.
command = [arg for arg in shlex.split(entry["Exec"]) if not re.fullmatch(r"%[a-zA-Z]", arg)]
folder = entry.get("Path", os.environ.get("HOME", "/"))
print(f"starting {shlex.join(command)} in {folder}", flush=True)

with open(INDEX_PAGE, encoding="utf-8") as page:
    heading = re.search(r"<h1>(.*?)</h1>", page.read(), re.S).group(1)
heading = html.unescape(re.sub(r"<[^>]+>", "", heading)).strip()

env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
program = subprocess.Popen(command, cwd=folder, env=env)
try:
    start = window("Fbegin", 60.0)
    xdotool("mousemove", "--window", start, "278", "325", "click", "1")  # Хорошо
    main = window("Система Тессариона", 60.0)
    # A click on the window's background gives it the keyboard.
    xdotool("mousemove", "--window", main, "300", "60", "click", "1")
    xdotool("key", "--clearmodifiers", "F1")
    window("Справка", 60.0)
    app = wait_for("the program on the accessibility bus", application, 60.0)
    shown = wait_for("the help page's text", lambda: [t for t in texts(app) if heading in t or "не найдена" in t], 60.0)
    check(f"F1 shows the help index, headed {heading!r}", any(heading in t for t in shown),
          shown[0][:80].replace("\n", " "))
finally:
    program.terminate()
    program.wait(timeout=10)

if failures:
    print(f"0 passed, {len(failures)} failed")
    sys.exit(1)
print("1 passed, 0 failed")
