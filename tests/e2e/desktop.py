"""What the scripts that drive the program on an X display share: waiting for
a state, xdotool, the program's windows and its accessibility tree."""
import subprocess
import time

import pyatspi


def wait_for(what, probe, timeout=10.0):
    """The value of `probe` once it is true; gives up after `timeout` seconds."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise SystemExit(f"FAIL timed out waiting for {what}")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def window(title, timeout=10.0):
    """The visible X window whose title is exactly `title`."""
    found = wait_for(f"the window {title!r}",
                     lambda: xdotool("search", "--onlyvisible", "--name", f"^{title}$"), timeout)
    return found[0]


def application():
    """The program on the accessibility bus, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "tessarion":
            return app
    return None
