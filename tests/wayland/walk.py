"""What the Wayland walk-throughs share: checks, waiting, and the program
started as a person starts it, from a folder of its own."""
import os
import re
import subprocess
import sys
import tempfile

from checks import check, failures, settle  # noqa: F401  (the walk-throughs take these from here)


def wait_for(what, probe, timeout=10.0):
    value = settle(probe, timeout)
    if not value:
        finish(f"timed out waiting for {what}")
    return value


def inside(rect, area):
    """Whether the rectangle (x, y, width, height) lies within `area`."""
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah


class Program:
    """The program, with the Wayland requests it makes logged when asked."""

    def __init__(self, path, env, log_protocol=False):
        self.folder = tempfile.mkdtemp(prefix="tessarion-wayland-")
        self.log = os.path.join(self.folder, "wayland.log")
        extra = {"WAYLAND_DEBUG": "1"} if log_protocol else {}
        with open(self.log, "w") as log:
            self.process = subprocess.Popen([path], cwd=self.folder, stdout=subprocess.DEVNULL, stderr=log,
                                            env=dict(os.environ, **env, **extra))

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def parent_of(self, title):
        """The title of the toplevel the client made the parent of the toplevel titled `title`."""
        with open(self.log, errors="replace") as log:
            text = log.read()
        titles = dict(re.findall(r'-> xdg_toplevel@(\d+)\.set_title\("([^"]*)"\)', text))
        ids = [i for i, t in titles.items() if t == title]
        for i in ids:
            parent = re.search(rf"-> xdg_toplevel@{i}\.set_parent\(xdg_toplevel@(\d+)\)", text)
            if parent:
                return titles.get(parent.group(1))
        return None

    def errors(self):
        """What the program wrote that is not a line of the protocol log."""
        with open(self.log, errors="replace") as log:
            return [line.rstrip() for line in log if line.strip() and not re.match(r"\[\s*\d+\.\d+\]", line)]


def finish(fatal=None):
    if fatal:
        print(f"FAIL {fatal}", flush=True)
        failures.append(fatal)
    print(f"{len(failures)} failed" if failures else "all passed", flush=True)
    sys.exit(1 if failures else 0)
