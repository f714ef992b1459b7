#!/usr/bin/python3
"""A person's walk through the program for Windows under Wine, from the
installer to the uninstaller, seen as a user sees it: files and registry
entries, window titles, screenshots, and the program's own output.

Run by walkthrough.sh, in a fresh Wine prefix (WINEPREFIX) and an X server
(DISPLAY) of its own.

Usage: walkthrough.py SETUP_EXE LINUX_PROGRAM SHOTS_DIR
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checks import check, failures, settle  # noqa: E402

SETUP, LINUX_PROGRAM, SHOTS = sys.argv[1:4]
PREFIX = os.environ["WINEPREFIX"]
DRIVE_C = os.path.join(PREFIX, "drive_c")
USER = os.path.join(DRIVE_C, "users", os.environ.get("USER", "root"))
PRODUCT = "Система Тессариона"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessarion"

# Dates whose reports the two systems' programs must print alike: the date
# field's first text, the turn of the century, a leap day, and others of
# few and of many digits; then two with a name.
DATES = ["25.05.1983", "01.01.2000", "29.02.1996", "31.12.1999", "07.07.1907", "19.11.2024", "11.11.1111"]
NAMED = [("25.05.1983", "Пётр Иванович"), ("29.02.1996", "Anna ␛ «Ёлка»")]


def wine(*args, cwd=None, check_status=True):
    """Runs a program under Wine and waits for it and all it started."""
    done = subprocess.run(["wine", *args], cwd=cwd, capture_output=True)
    subprocess.run(["wineserver", "-w"])
    if check_status and done.returncode != 0:
        print(f"wine {' '.join(args)}: status {done.returncode}\n{done.stderr.decode(errors='replace')}")
    return done


def windows_path(path):
    """The path on drive C: of a file in the prefix."""
    return "C:\\" + os.path.relpath(path, DRIVE_C).replace("/", "\\") if path != DRIVE_C else "C:\\"


def registry(root, key, value):
    """A value of the registry, or None. Read from an export, which is
    UTF-16: reg query writes Cyrillic to a pipe as question marks."""
    exported = os.path.join(DRIVE_C, "registry.reg")
    if os.path.exists(exported):
        os.remove(exported)
    subprocess.run(["wine", "reg", "export", f"{root}\\{key}", windows_path(exported), "/y"], capture_output=True)
    if not os.path.isfile(exported):
        return None
    with open(exported, "rb") as f:
        text = f.read().decode("utf-16")
    found = re.search(rf'^"{re.escape(value)}"="(.*)"\r?$', text, re.M)
    return found.group(1).replace('\\"', '"').replace("\\\\", "\\") if found else None


def xdotool(*args):
    out = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return out.stdout.split()


def window(title, timeout=30):
    """The X window with this title, once it is on screen."""
    found = settle(lambda: xdotool("search", "--onlyvisible", "--name", f"^{title}$"), timeout=timeout)
    if not found:
        raise SystemExit(f"FAIL: no window «{title}» within {timeout} s")
    return found[0]


def gone(title):
    return settle(lambda: not xdotool("search", "--onlyvisible", "--name", f"^{title}$"))


def key(name, win=None):
    xdotool("key", *(["--window", win] if win else []), "--clearmodifiers", name)


def click(win, x, y):
    xdotool("mousemove", "--window", win, str(x), str(y), "click", "1")


def shot(name):
    os.makedirs(SHOTS, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(SHOTS, f"{name}.png")])


def installed(folder):
    """The files an installation in `folder` is made of."""
    return [os.path.join(folder, f) for f in ("tessarion.exe", "tessarion.com", "uninstall.exe", "qt.conf",
                                              "Help/index.html", "Help/About.Html", "platforms/qwindows.dll",
                                              "sqldrivers/qsqlite.dll", "translations/qtbase_ru.qm")]


def file_properties(program):
    """What Explorer shows in the program's properties: its icon, and its
    name, description and version in its version information (UTF-16)."""
    version = re.search(r"tessarion-([0-9.]+)-windows", os.path.basename(SETUP)).group(1)
    resources = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", program], capture_output=True, text=True).stdout
    # An icon group (resource type 14) among the types of its resources.
    check(f"{os.path.basename(program)} has an icon",
          re.search(r"^[0-9a-f]+   Entry: ID: 0x00000e,", resources, re.M) is not None, True)
    with open(program, "rb") as f:
        data = f.read()
    for text in ("FileDescription", "ProductName", PRODUCT, "FileVersion", version):
        check(f"{os.path.basename(program)}'s version information holds {text!r}", text.encode("utf-16-le") in data,
              True)


def install(arguments, folder, start_menu, desktop, root):
    wine(SETUP, "/S", *arguments)
    check(f"installed {arguments or 'for all users'}: the program's files",
          [f for f in installed(folder) if not os.path.isfile(f)], [])
    check("Start menu entry", os.path.isfile(os.path.join(start_menu, f"{PRODUCT}.lnk")), True)
    check("desktop shortcut", os.path.isfile(os.path.join(desktop, f"{PRODUCT}.lnk")), True)
    entry = registry(root, UNINSTALL_KEY, "DisplayName") or ""
    check("listed in Apps and features", PRODUCT in entry, True)
    uninstall = registry(root, UNINSTALL_KEY, "UninstallString") or ""
    check("with its uninstaller", windows_path(os.path.join(folder, "uninstall.exe")).lower() in uninstall.lower(),
          True)


def uninstall(arguments, folder, start_menu, desktop, root):
    wine(os.path.join(folder, "uninstall.exe"), "/S", *arguments)
    # The uninstaller runs on as a copy of itself, which wineserver -w waited for.
    check("uninstalled: the program's folder is gone", os.path.exists(folder), False)
    check("uninstalled: no Start menu entry", os.path.exists(os.path.join(start_menu, f"{PRODUCT}.lnk")), False)
    check("uninstalled: no desktop shortcut", os.path.exists(os.path.join(desktop, f"{PRODUCT}.lnk")), False)
    check("uninstalled: not listed in Apps and features", registry(root, UNINSTALL_KEY, "DisplayName"), None)


def same(what, windows, linux):
    """Checks that the Windows program's output, its line ends aside, is the Linux one's."""
    windows = windows.replace(b"\r\n", b"\n")
    if not check(what, windows == linux and len(linux) > 0, True):
        print(f"  Windows: {windows[:300]!r}\n  Linux:   {linux[:300]!r}")


def reports(program):
    """The reports of the table of dates, as this program and the Linux one print them."""
    for date in DATES:
        windows = wine(program, "--report", date)
        linux = subprocess.run([LINUX_PROGRAM, "--report", date], capture_output=True)
        check(f"--report {date!r}: status", windows.returncode, linux.returncode)
        same(f"--report {date!r}: the same text as on Linux", windows.stdout, linux.stdout)
    for date, name in NAMED:
        windows = wine(program, "--report", date, "--name", name)
        linux = subprocess.run([LINUX_PROGRAM, "--report", date, "--name", name], capture_output=True)
        same(f"--report {date!r} --name {name!r}: the same text as on Linux", windows.stdout, linux.stdout)
    windows = wine(program, "--report", "1983-05-25", check_status=False)
    check("a date of another shape: status 2", windows.returncode, 2)
    # Qt's own texts are Russian, as on Linux: its translations are installed beside the program.
    windows = wine(program[:-len(".exe")] + ".com", "--colour", check_status=False)
    check("Qt's own message in Russian", "Неизвестный параметр «colour»" in windows.stderr.decode(errors="replace"),
          True)

    # In a console (Wine makes one of a terminal), the console twin writes
    # UTF-16 to it, which the console shows whatever its code page. Wine
    # draws the console on the terminal with cursor movements in place of
    # runs of spaces, and breaks lines at the console's width: the text is
    # compared without its blanks. Warnings (Wine's Qt has no fonts of
    # Windows) go to standard error, which stays off the console.
    console = program[:-len(".exe")] + ".com"
    shown = subprocess.run(["script", "-qec", f"wine '{console}' --report 25.05.1983 2>/dev/null", "/dev/null"],
                           capture_output=True, env=dict(os.environ, TERM="dumb"))
    subprocess.run(["wineserver", "-w"])
    text = re.sub(rb"\x1b\[\?[0-9;]*[hl]|\x1b\][^\x07]*\x07", b"", shown.stdout)
    text = re.sub(rb"\x1b\[[0-9;]*[A-Za-z]|\r", b" ", text)
    linux = subprocess.run([LINUX_PROGRAM, "--report", "25.05.1983"], capture_output=True).stdout
    shown_text = "".join(text.decode(errors="replace").split())
    if not check("--report in a console window: the same text as on Linux, blanks aside",
                 shown_text == "".join(linux.decode().split()) and len(linux) > 0, True):
        print(f"  console: {shown_text[:300]!r}")


def use_the_windows(program):
    """The program started from the user's folder, not its own: the start
    window, a date typed and calculated, a reading, help, a person saved."""
    process = subprocess.Popen(["wine", program], cwd=USER, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        start = window("Fbegin")
        time.sleep(0.5)
        shot("1-start-window")
        key("Return", start)
        main = window(PRODUCT)
        check("Enter put the start window away", gone("Fbegin"), True)
        time.sleep(0.5)
        shot("2-main-window")

        click(main, 84, 96)
        key("ctrl+a")
        xdotool("type", "--delay", "30", "29021996")
        click(main, 47, 132)
        time.sleep(1)
        shot("3-calculated")
        # Cell 9 is enabled, and its count read, only once the date is calculated.
        click(main, 460, 230)
        reading = window("Цифра 9 - Память")
        time.sleep(0.5)
        shot("4-reading")
        key("Escape", reading)

        key("F1", main)
        help_window = window("Справка")
        time.sleep(1)
        shot("5-help")
        key("Escape", help_window)
        check("Escape put help away", gone("Справка"), True)

        key("ctrl+s", main)
        dialog = settle(lambda: xdotool("search", "--onlyvisible", "--name", "Сохранить|Человек|Картотека"))
        check("Ctrl+S opens the person dialog", bool(dialog), True)
        if dialog:
            time.sleep(0.5)
            xdotool("type", "--delay", "30", "Petr Testov")
            shot("6-person")
            key("Return")
            time.sleep(1)
        index = os.path.join(USER, "AppData", "Roaming", "tessarion", "people.sqlite")
        check("the card index is in %APPDATA%\\tessarion", settle(lambda: os.path.isfile(index)), True)

        key("alt+F4", main)
        check("closing the main window ends the program", process.wait(timeout=30), 0)
        # Read once the program is gone: its journal is then in the file.
        if os.path.isfile(index):
            names = subprocess.run(["sqlite3", "-readonly", index, "SELECT name FROM person"], capture_output=True,
                                   text=True)
            check("the person saved is in it", "Petr Testov" in names.stdout, True)
    finally:
        if process.poll() is None:
            process.kill()


def size(win):
    """The width and height of an X window."""
    out = subprocess.run(["xdotool", "getwindowgeometry", win], capture_output=True, text=True).stdout
    width, height = out.split("Geometry:")[1].split()[0].split("x")
    return int(width), int(height)


def scaled(program):
    """The main window at 100 %, 150 % and 200 %: Qt scales it by the
    display's scale, which Windows tells each program that is aware of it."""
    sizes = {}
    for percent in (100, 150, 200):
        wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
             str(96 * percent // 100), "/f")
        process = subprocess.Popen(["wine", program], cwd=USER, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            key("Return", window("Fbegin"))
            main = window(PRODUCT)
            time.sleep(1)
            sizes[percent] = size(main)
            shot(f"7-scaled-{percent}")
            key("alt+F4", main)
            process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
        subprocess.run(["wineserver", "-w"])
    for percent in (150, 200):
        expected = tuple(round(d * percent / 100) for d in sizes[100])
        check(f"main window at {percent} %", all(abs(a - e) <= 2 for a, e in zip(sizes[percent], expected)), True)
    print(f"  main window: {sizes}")
    wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", "96", "/f")


def main():
    program_files = os.path.join(DRIVE_C, "Program Files", "Tessarion")
    all_users = (program_files, os.path.join(DRIVE_C, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs"),
                 os.path.join(DRIVE_C, "users", "Public", "Desktop"), "HKLM")
    install([], *all_users)
    file_properties(os.path.join(program_files, "tessarion.exe"))
    program = windows_path(os.path.join(program_files, "tessarion.exe"))
    reports(program)
    use_the_windows(program)
    scaled(program)
    uninstall([], *all_users)
    check("the user's card index stays", os.path.isfile(
        os.path.join(USER, "AppData", "Roaming", "tessarion", "people.sqlite")), True)

    # Without administrator rights (or when asked), for the user alone.
    per_user = (os.path.join(USER, "AppData", "Local", "Programs", "Tessarion"),
                os.path.join(USER, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs"),
                os.path.join(USER, "Desktop"), "HKCU")
    install(["/CurrentUser"], *per_user)
    uninstall(["/CurrentUser"], *per_user)

    if failures:
        print(f"{len(failures)} checks failed: {', '.join(failures)}")
        sys.exit(1)
    print("walk-through passed")


main()
