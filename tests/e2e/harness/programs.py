"""The processes of a window test: its X server, the program under test and helper processes,
each started and stopped by its id."""

import os
import re
import select
import subprocess
import sys
import time

from harness import run
from harness.run import Failure, check, wait_until

# What a sanitizer writes when it finds a fault; any of these on a program's standard error fails
# the test even when the program went on (TSan without halt_on_error, UBSan with recovery).
SANITIZER_REPORT = re.compile(r"WARNING: ThreadSanitizer|ERROR: AddressSanitizer|"
                              r"ERROR: LeakSanitizer|runtime error:")
STARTED = []  # every App of the test, for the check of their standard error at the end


class Xvfb:
    def __init__(self, size="640x480x24", options=()):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp",
             "-noreset", *options],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                self.stop()
                raise Failure("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                self.stop()
                raise Failure("Xvfb ended at start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)

    def run(self, *argv, timeout=10, check_rc=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
        if check_rc and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(argv), result.stderr.decode(errors="replace")))
        return result.stdout.decode(errors="replace")

    def stop(self):
        stop_process(self.proc)


def stop_process(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(5)


class App:
    def __init__(self, x, program, *args, env=None):
        self.x = x
        self.stderr_path = os.path.join(run.TMP, "stderr-%d.txt" % time.monotonic_ns())
        environment = sanitizer_environment(x.env)
        environment.update(env or {})
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([os.path.join(run.BUILD, program), *args],
                                         env=environment, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=err)
        self.window = None
        STARTED.append(self)

    def find_window(self, pattern="^Quordel$", timeout=15):
        def search():
            check(self.proc.poll() is None, "the program ended early with %s: %s" % (
                self.proc.returncode, self.stderr().strip()))
            found = self.x.run("xdotool", "search", "--name", pattern, check_rc=False).split()
            return found[0] if found else None
        return wait_until(search, timeout, "a window named " + pattern)

    def start(self):
        self.window = self.find_window()
        self.focus()
        return self

    def focus(self):
        # The window may be found before it is mapped, when focusing it fails and the first keys
        # would go nowhere: try until the server says it has the focus.
        def focused():
            self.x.run("xdotool", "windowfocus", self.window, check_rc=False)
            return self.x.run("xdotool", "getwindowfocus", check_rc=False).strip() == self.window
        wait_until(focused, 10, "the window to take the keyboard focus")

    def keys(self, *keys):
        self.x.run("xdotool", "key", "--delay", "40", *keys)

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout * run.TIME_SCALE)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %s s" % timeout)

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self):
        stop_process(self.proc)


def sanitizer_environment(base):
    """The environment for a program of the build: under ThreadSanitizer the races that it sees
    inside libraries built without it (Mesa's renderer threads, libfaketime) are suppressed
    (tsan.supp), ours are not."""
    environment = dict(base)
    options = environment.get("TSAN_OPTIONS", "")
    if "suppressions=" not in options:
        options += " suppressions=" + os.path.join(run.HERE, "tsan.supp")
    environment["TSAN_OPTIONS"] = options.strip()
    # The GL driver is unloaded before LeakSanitizer looks, so what it keeps until the end shows
    # as leaks of an unknown module that no suppression can name. The window's programs are run
    # without the leak check; our code's leaks are the unit tests' to find under ASan.
    options = environment.get("ASAN_OPTIONS", "")
    if "detect_leaks=" not in options:
        environment["ASAN_OPTIONS"] = (options + " detect_leaks=0").strip()
    return environment


def preload_environment(library):
    """The environment that preloads `library` into the program: it comes before a sanitizer's
    runtime in the load order, which ASan would refuse."""
    return {"LD_PRELOAD": library,
            "ASAN_OPTIONS": (os.environ.get("ASAN_OPTIONS", "") +
                             " detect_leaks=0 verify_asan_link_order=0").strip()}


def check_sanitizer_output(text, who):
    match = SANITIZER_REPORT.search(text)
    if match:
        start = max(0, text.rfind("\n", 0, max(0, match.start() - 200)))
        raise Failure("a sanitizer reported a fault in %s:\n%s" % (who, text[start:start + 4000]))


def time_exit(app, limit):
    """Seconds from now until the program ended (None when it did not end within `limit`)."""
    started = time.monotonic()
    try:
        fd = os.pidfd_open(app.proc.pid)
    except (AttributeError, OSError):
        fd = None
    try:
        while time.monotonic() - started < limit:
            if fd is not None:
                select.select([fd], [], [], limit - (time.monotonic() - started))
            else:
                time.sleep(0.01)
            if app.proc.poll() is not None:
                return time.monotonic() - started
        return None
    finally:
        if fd is not None:
            os.close(fd)


def ended_within(app, limit):
    """The exit code when the program ended within `limit` seconds, else a Failure."""
    seconds = time_exit(app, limit * run.TIME_SCALE)
    if seconds is None:
        raise Failure("the program did not end within %s s" % limit)
    return app.proc.returncode, seconds


class Child:
    """A helper process of the test: the test script itself run in one of its roles
    (`SCRIPT ROLE DISPLAY ARGS...`, see run.main), which says what it does on standard output,
    one line a step, the first word naming the step. Waits for "ready" before it returns."""

    def __init__(self, x, role, *args):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.abspath(sys.modules["__main__"].__file__), role, x.display,
             *map(str, args)],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.buffer = b""
        self.wait_for("ready", 10)

    def read(self, timeout):
        """Reads what the child said within `timeout` seconds; False once it has ended."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                return True
            chunk = os.read(self.proc.stdout.fileno(), 4096)
            if not chunk:
                return False
            self.buffer += chunk
            *done, self.buffer = self.buffer.split(b"\n")
            self.lines += [line.decode(errors="replace").strip() for line in done]

    def said(self, word):
        """The words after `word` of the first line that starts with it, or None."""
        found = [line for line in self.lines if line.split()[:1] == [word]]
        return found[0].split()[1:] if found else None

    def wait_for(self, word, timeout):
        deadline = time.monotonic() + timeout * run.TIME_SCALE
        while True:
            found = self.said(word)
            if found is not None:
                return found
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("the helper never said %r; it said %s" % (word, self.lines))
            if not self.read(min(left, 0.1)) and self.said(word) is None:
                raise Failure("the helper ended without saying %r; it said %s" % (word,
                                                                                   self.lines))

    def stop(self):
        stop_process(self.proc)
        self.read(0.5)


def cpu_seconds(pid, thread=None):
    """CPU time of the process, or of its threads named `thread`."""
    paths = ["/proc/%d/stat" % pid]
    if thread:
        paths = []
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                if f.read().strip() == thread:
                    paths.append("/proc/%d/task/%s/stat" % (pid, task))
    total = 0
    for path in paths:
        with open(path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    return total / os.sysconf("SC_CLK_TCK")


def dialog_window(x):
    """The id of a window of the dialog type, or None."""
    for window in x.run("xdotool", "search", "--name", ".", check_rc=False).split():
        kind = x.run("xprop", "-id", window, "_NET_WM_WINDOW_TYPE", check_rc=False)
        if "_NET_WM_WINDOW_TYPE_DIALOG" in kind:
            return window
    return None
