"""What the Wayland walk-throughs share: checks, waiting, the program
started as a person starts it, from a folder of its own, and the processes
they start ended and waited for."""
import ctypes
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from checks import check, failures, settle  # noqa: F401  (the walk-throughs take these from here)

# What a program that draws nothing with GL maps only when it loads a GL
# driver all the same: EGL's implementation, a DRI driver, and the LLVM or
# gallium libraries such a driver brings.
GL_DRIVER = re.compile(r"_dri\.so|libEGL_mesa|libLLVM|libgallium")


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
        if os.environ.get("KEEP_LOADED"):
            # Preloaded ahead of the sanitizers' runtime, which is then not the first library.
            extra["LD_PRELOAD"] = os.environ["KEEP_LOADED"]
            extra["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        with open(self.log, "w") as log:
            self.process = subprocess.Popen([path], cwd=self.folder, stdout=subprocess.DEVNULL, stderr=log,
                                            env=dict(os.environ, **env, **extra))

    def running(self):
        return self.process.poll() is None

    def stop(self):
        stop(self.process)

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

    def keyboard(self):
        """The title of the window the program has taken the keyboard in: the
        one the compositor last gave it, once the program has had the answer
        to a round trip it asked for after that. Qt's Wayland platform makes a
        window active only then, and a key that comes sooner is lost: it
        matches no shortcut of the window."""
        with open(self.log, errors="replace") as log:
            text = log.read()
        roles, titles, syncs = {}, {}, set()
        focus, ready = None, False
        for line in text.splitlines():
            if m := re.search(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)", line):
                roles["xdg_surface", m[1]] = m[2]
            elif m := re.search(r"-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)", line):
                roles["xdg_toplevel", m[2]] = roles.get(("xdg_surface", m[1]))
            elif m := re.search(r'-> xdg_toplevel@(\d+)\.set_title\("([^"]*)"\)', line):
                titles[roles.get(("xdg_toplevel", m[1]))] = m[2]
            elif m := re.search(r"-> wl_surface@(\d+)\.destroy\(\)", line):
                titles.pop(m[1], None)
            elif m := re.search(r"wl_keyboard@\d+\.enter\(\d+, wl_surface@(\d+),", line):
                focus, ready = m[1], False
            elif re.search(r"wl_keyboard@\d+\.leave\(", line):
                focus = None
            elif m := re.search(r"-> wl_display@1\.sync\(new id wl_callback@(\d+)\)", line):
                syncs.add(m[1])
            elif (m := re.search(r"\] wl_callback@(\d+)\.done\(", line)) and m[1] in syncs:
                syncs.discard(m[1])
                ready = focus is not None
        return titles.get(focus) if ready else None

    def await_keyboard(self, title, timeout=10):
        """Waits until the program has taken the keyboard in the window titled
        `title`, as a person waits for a window to show it has before typing."""
        if not settle(lambda: self.keyboard() == title, timeout):
            finish(f"the program has not taken the keyboard in {title!r}: it has it in {self.keyboard()!r}")

    def gl_drivers(self):
        """The files of a GL driver the running program has mapped."""
        with open(f"/proc/{self.process.pid}/maps") as maps:
            return sorted({os.path.basename(line.split()[-1]) for line in maps if GL_DRIVER.search(line)})

    def ended(self):
        """How the program ended: "exit status 0", or how else, with its last
        words on standard error; "it runs" while it runs."""
        code = self.process.poll()
        if code is None:
            return "it runs"
        if code == 0:
            return "exit status 0"
        how = f"killed by {signal.Signals(-code).name}" if code < 0 else f"exit status {code}"
        last = self.errors()[-5:]
        return how + (": " + " / ".join(last) if last else ", nothing written")

    def errors(self):
        """What the program wrote that is not a line of the protocol log."""
        with open(self.log, errors="replace") as log:
            return [line.rstrip() for line in log if line.strip() and not re.match(r"\[\s*\d+\.\d+\]", line)]


def stop(process, timeout=10):
    """Asks the child `process` (a Popen) to end, kills it when it has not
    after `timeout` seconds, and waits for it."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def adopt_orphans():
    """Makes this process the parent of the processes its children leave
    behind, so that they too can be waited for: a compositor starts its
    XWayland from a child of its own that ends at once."""
    PR_SET_CHILD_SUBREAPER = 36
    if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def children(name=None):
    """The process ids of this process's children, those named `name` only when given."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        comm, _, rest = stat.partition(" (")[2].rpartition(") ")
        if int(rest.split()[1]) == os.getpid() and name in (None, comm):
            found.append(int(entry))
    return found


def end_children(timeout=10):
    """Ends every child left, each asked to end and killed when it has not
    after `timeout` seconds, and waits for them."""
    left = children()
    for pid in left:
        os.kill(pid, signal.SIGTERM)
    end = time.monotonic() + timeout
    for pid in left:
        while os.waitpid(pid, os.WNOHANG) == (0, 0):
            if time.monotonic() > end:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                break
            time.sleep(0.05)


def x_listeners(display):
    """The inodes of the sockets that listen for the clients of X display
    `display` (":N"), by name: the abstract one, which clients try first,
    and the one in /tmp/.X11-unix."""
    path = f"/tmp/.X11-unix/X{display.lstrip(':')}"
    found = {}
    with open("/proc/net/unix") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 8 and fields[3] == "00010000" and fields[7] in (path, "@" + path):
                found.setdefault(fields[7], set()).add(fields[6])
    return found


def screen_size(display):
    """The size of the screen of X display `display`, as "WIDTHxHEIGHT", read back from its server."""
    out = subprocess.run(["xdpyinfo", "-display", display], capture_output=True, text=True).stdout
    found = re.search(r"dimensions:\s+(\d+x\d+)", out)
    return found.group(1) if found else None


def owns_display(pid, display):
    """Whether both sockets that listen for the clients of X display `display`
    are there, and every one of them is the process `pid`'s."""
    held = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            held.add(target[len("socket:["):-1])
    listening = x_listeners(display)
    return len(listening) == 2 and all(inodes <= held for inodes in listening.values())


def finish(fatal=None):
    if fatal:
        print(f"FAIL {fatal}", flush=True)
        failures.append(fatal)
    print(f"{len(failures)} failed" if failures else "all passed", flush=True)
    sys.exit(1 if failures else 0)
