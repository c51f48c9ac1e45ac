#!/usr/bin/env python3
"""End-to-end tests of the real window under Xvfb (no window manager).

    e2e.py TEST BUILD_DIR

Each test starts its own X server (Xvfb picks a free display number), runs build/quordel or
build/quordel_window_probe (the same window around a small known logic, see window_probe.cpp)
in it, types with xdotool, reads the clipboard with xclip and takes screenshots with ImageMagick's import. Every
process is started and stopped by its id and every wait is bounded. Exit code 77 means skipped.
"""

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
PALETTE_RGB = {((c >> 16) & 255, (c >> 8) & 255, c & 255) for c in PALETTE}
BUILD = ""
TMP = tempfile.mkdtemp(prefix="quordel-e2e-")
# Waits last this many times longer in a sanitizer build, whose programs run several times slower.
TIME_SCALE = 1
HERE = os.path.dirname(os.path.abspath(__file__))
# What a sanitizer writes when it finds a fault; any of these on a program's standard error fails
# the test even when the program went on (TSan without halt_on_error, UBSan with recovery).
SANITIZER_REPORT = re.compile(r"WARNING: ThreadSanitizer|ERROR: AddressSanitizer|"
                              r"ERROR: LeakSanitizer|runtime error:")
STARTED = []  # every App of the test, for the check of their standard error at the end


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout * TIME_SCALE
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


# ---- Processes ------------------------------------------------------------------------------

class Xvfb:
    def __init__(self, size="640x480x24", options=()):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", "-noreset",
             *options],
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
        self.stderr_path = os.path.join(TMP, "stderr-%d.txt" % time.monotonic_ns())
        environment = sanitizer_environment(x.env)
        environment.update(env or {})
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([os.path.join(BUILD, program), *args], env=environment,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=err)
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
            return self.proc.wait(timeout * TIME_SCALE)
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
        options += " suppressions=" + os.path.join(HERE, "tsan.supp")
    environment["TSAN_OPTIONS"] = options.strip()
    # The GL driver is unloaded before LeakSanitizer looks, so what it keeps until the end shows
    # as leaks of an unknown module that no suppression can name. The window's programs are run
    # without the leak check; our code's leaks are the unit tests' to find under ASan.
    options = environment.get("ASAN_OPTIONS", "")
    if "detect_leaks=" not in options:
        environment["ASAN_OPTIONS"] = (options + " detect_leaks=0").strip()
    return environment


def check_sanitizer_output(text, who):
    match = SANITIZER_REPORT.search(text)
    if match:
        start = max(0, text.rfind("\n", 0, max(0, match.start() - 200)))
        raise Failure("a sanitizer reported a fault in %s:\n%s" % (who, text[start:start + 4000]))


def clipboard(x):
    result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=x.env,
                            capture_output=True, timeout=5)
    return result.stdout.decode(errors="replace") if result.returncode == 0 else None


def wait_clipboard(x, expected, timeout=5):
    last = [None]

    def probe():
        last[0] = clipboard(x)
        return last[0] == expected
    try:
        wait_until(probe, timeout, "the clipboard")
    except Failure:
        raise Failure("clipboard holds %r, expected %r" % (last[0], expected))


def send_delete_window(x, window):
    """What a window manager sends when the user closes a window."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 24)]
    display = xlib.XOpenDisplay(x.display.encode())
    check(display, "cannot open the display from the test")
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.data[1] = 0  # CurrentTime
    xlib.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)


# ---- Pictures -------------------------------------------------------------------------------

class Image:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels  # bytes, RGB

    @staticmethod
    def from_ppm(data):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        check(match, "not a PPM image")
        width, height = int(match.group(1)), int(match.group(2))
        return Image(width, height, data[match.end():match.end() + 3 * width * height])

    def at(self, px, py):
        i = 3 * (py * self.width + px)
        return tuple(self.pixels[i:i + 3])

    def crop(self, left, top, width, height):
        rows = [self.pixels[3 * ((top + y) * self.width + left):
                            3 * ((top + y) * self.width + left + width)] for y in range(height)]
        return Image(width, height, b"".join(rows))

    def foreign_colours(self):
        colours = {tuple(self.pixels[i:i + 3]) for i in range(0, len(self.pixels), 3)}
        return colours - PALETTE_RGB

    def is_black(self):
        return not self.pixels.strip(b"\0")

    def difference(self, other):
        """None when equal, else where they differ."""
        if (self.width, self.height) != (other.width, other.height):
            return "size %dx%d, expected %dx%d" % (self.width, self.height, other.width,
                                                    other.height)
        if self.pixels == other.pixels:
            return None
        xs, ys, count = [], [], 0
        for i in range(0, len(self.pixels), 3):
            if self.pixels[i:i + 3] != other.pixels[i:i + 3]:
                count += 1
                xs.append((i // 3) % self.width)
                ys.append((i // 3) // self.width)
        return "%d pixels differ within (%d,%d)-(%d,%d); first %s, expected %s" % (
            count, min(xs), min(ys), max(xs), max(ys), self.at(xs[0], ys[0]),
            other.at(xs[0], ys[0]))


def screenshot(x):
    shot = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=x.env,
                          capture_output=True, timeout=20)
    check(shot.returncode == 0, "import failed: " + shot.stderr.decode(errors="replace"))
    return Image.from_ppm(shot.stdout)


def dumped_page(what):
    """The page that the logic draws, from the probe run without a window."""
    path = os.path.join(TMP, what + ".ppm")
    result = subprocess.run([os.path.join(BUILD, "quordel_window_probe"), "--dump-" + what, path],
                            env=sanitizer_environment(
                                {k: v for k, v in os.environ.items() if k != "DISPLAY"}),
                            timeout=30 * TIME_SCALE, capture_output=True)
    check_sanitizer_output(result.stderr.decode(errors="replace"), "the probe's --dump-" + what)
    if result.returncode != 0:
        return None  # the logic never came to wait for a key
    with open(path, "rb") as f:
        return Image.from_ppm(f.read())


def scene_page():
    page = dumped_page("scene")
    if page is None or page.is_black():
        raise Failure("the probe scene came out black or was not drawn")
    return page


def menu_page():
    page = dumped_page("menu")
    if page is None or page.is_black():
        raise Failure("the start menu came out black or was not drawn")
    return page


def wait_for_screen(x, expected, box=None, timeout=10):
    """Waits until the screen (or a box of it) shows exactly `expected`."""
    last = [None]

    def probe():
        shot = screenshot(x)
        if box:
            shot = shot.crop(*box)
        last[0] = shot.difference(expected)
        return last[0] is None
    try:
        wait_until(probe, timeout, "the screen")
    except Failure:
        raise Failure("the screen does not show the page: " + last[0])


def geometry(x, window):
    info = x.run("xwininfo", "-id", window)
    get = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"),
            get("Height"))


# ---- Tests ----------------------------------------------------------------------------------

def test_no_display():
    """Without a display: one line on standard error, exit code 1, no crash."""
    for env in ({"DISPLAY": ""}, {"DISPLAY": ":4093"}):
        environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        environment.update(env)
        result = subprocess.run([os.path.join(BUILD, "quordel")], env=environment,
                                capture_output=True, timeout=10)
        lines = result.stderr.decode().splitlines()
        check(result.returncode == 1, "exit code %d, expected 1" % result.returncode)
        check(len(lines) == 1 and lines[0], "standard error %r, expected one line" % lines)


def test_window_properties(x):
    """The title and the icon's 32 and 16 pixel images (_NET_WM_ICON)."""
    app = App(x, "quordel_window_probe").start()
    try:
        check(x.run("xprop", "-id", app.window, "WM_NAME").strip() == 'WM_NAME(STRING) = "Quordel"',
              "title")
        icon = x.run("xprop", "-id", app.window, "_NET_WM_ICON")
        check("Icon (32 x 32)" in icon and "Icon (16 x 16)" in icon, "icon sizes: " + icon[:200])
    finally:
        app.stop()


def test_page_pixels(x):
    """The full-screen window shows the page pixel for pixel in the palette's colours."""
    page = scene_page()
    started = time.monotonic()
    app = App(x, "quordel_window_probe")
    try:
        wait_for_screen(x, page)
        print("time from start to the first frame of the page: %.2f s" % (time.monotonic() - started))
    finally:
        app.stop()


def test_menu_pixels(x):
    """The real program's start menu on screen equals the same menu drawn without a window."""
    page = menu_page()
    app = App(x, "quordel")
    try:
        started = time.monotonic()
        wait_for_screen(x, page)
        print("time from start to the menu on screen: %.2f s" % (time.monotonic() - started))
    finally:
        app.stop()


def test_display_cycle():
    """Alt+Enter: stretched, smoothed, square pixels, square and smoothed, windowed, stretched."""
    page = scene_page()
    x = Xvfb("1400x1000x24")
    app = None
    try:
        app = App(x, "quordel_window_probe").start()
        wait_until(lambda: geometry(x, app.window) == (0, 0, 1400, 1000), 5, "full screen")
        wait_until(lambda: screenshot(x).at(1399, 0) == page.at(639, 0), 5, "the stretched page")
        shot = screenshot(x)
        check(not shot.foreign_colours(), "stretched without smoothing shows only palette colours")
        check(shot.at(0, 0) == page.at(0, 0) and shot.at(1399, 0) == page.at(639, 0),
              "the page reaches every edge of the screen")

        app.keys("alt+Return")
        wait_until(lambda: screenshot(x).foreign_colours(), 5, "smoothing")

        app.keys("alt+Return")  # square pixels: twice the page, centred at (60, 20)
        half = lambda s: Image(640, 480, b"".join(
            bytes(s.at(60 + 2 * px, 20 + 2 * py)) for py in range(480) for px in range(640)))
        wait_until(lambda: half(screenshot(x)).difference(page) is None, 5, "square pixels")
        shot = screenshot(x)
        check(shot.at(30, 500) == (0, 0, 0) and shot.at(700, 10) == (0, 0, 0), "black borders")
        check(not shot.foreign_colours(), "square pixels without smoothing")

        app.keys("alt+Return")
        wait_until(lambda: screenshot(x).foreign_colours(), 5, "square pixels smoothed")
        check(screenshot(x).at(30, 500) == (0, 0, 0), "black borders when smoothed")

        app.keys("alt+Return")
        wait_until(lambda: geometry(x, app.window)[2:] == (640, 480), 5, "the window")
        left, top = geometry(x, app.window)[:2]
        wait_for_screen(x, page, (left, top, 640, 480))

        app.keys("alt+Return")
        wait_until(lambda: geometry(x, app.window) == (0, 0, 1400, 1000), 5, "full screen again")
    finally:
        if app:
            app.stop()
        x.stop()


def test_close(x):
    """Closing the window ends the program at once with 0, also while a message box waits."""
    app = App(x, "quordel_window_probe").start()
    try:
        send_delete_window(x, app.window)
        check(app.wait_exit(5) == 0, "exit code after close")
    finally:
        app.stop()
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("e")
        app.find_window("^Unhandled Error")
        send_delete_window(x, app.window)
        check(app.wait_exit(5) == 0, "exit code after close during the message box")
    finally:
        app.stop()


def test_end_keys(x):
    """Alt+F4 and Ctrl+Break end the program at once with exit code 0."""
    for keys in (["alt+F4"], ["ctrl+Pause"]):
        app = App(x, "quordel_window_probe").start()
        try:
            app.keys("a", *keys)
            check(app.wait_exit(5) == 0, "exit code after " + keys[0])
        finally:
            app.stop()


def test_message_box(x):
    """The error box: its title, Yes by key goes on, No by mouse ends the program."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("e")
        box = app.find_window("^Unhandled Error")
        title = x.run("xprop", "-id", box, "WM_NAME")
        check(re.search(r'"Unhandled Error #5 - \S+"', title), "box title: " + title)
        app.keys("y")
        wait_clipboard(x, "went on")
        wait_until(lambda: not x.run("xdotool", "search", "--name", "^Unhandled Error",
                                     check_rc=False).split(), 5, "the box to close")
        app.focus()
        app.keys("e")
        box = app.find_window("^Unhandled Error")
        left, top, width, height = geometry(x, box)
        # The No button: the right of two 80x26 buttons, 16 apart, centred, 16 from the bottom.
        no_x = left + (width - 176) // 2 + 96 + 40
        no_y = top + height - 16 - 13
        x.run("xdotool", "mousemove", str(no_x), str(no_y), "click", "1")
        code = app.wait_exit(5)
        check(code == 1, "exit code %s after No, expected the error's 1" % code)
    finally:
        app.stop()


def test_keys(x):
    """Keys with a character code, keys without one, modifiers alone, and the clipboard that
    holds the codes read so far (several copies, the last one wins, pasted while the logic
    waits)."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("a")
        wait_clipboard(x, "97")
        app.keys("b")
        wait_clipboard(x, "97,98")
        app.keys("Shift_L", "Control_L", "Alt_L", "Super_L", "Caps_Lock", "Caps_Lock",
                 "Num_Lock", "Num_Lock", "Return", "space", "1", "Up", "Down", "Left", "Right",
                 "Home", "End", "Prior", "Next", "Insert", "Delete", "F1", "F10", "F11", "F12",
                 "BackSpace", "Tab", "shift+a")
        wait_clipboard(x, "97,98,13,32,49,0:72,0:80,0:75,0:77,0:71,0:79,0:73,0:81,0:82,0:83,"
                          "0:59,0:68,0:133,0:134,8,9,65")
    finally:
        app.stop()


def test_pause(x):
    """Pause and Ctrl+Num Lock halt the logic until a key, which is swallowed."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("a")
        wait_clipboard(x, "97")
        app.keys("Pause")
        time.sleep(0.3)
        app.keys("b", "c")
        wait_clipboard(x, "97,99")
        app.keys("ctrl+Num_Lock")
        time.sleep(0.3)
        app.keys("d", "f")
        wait_clipboard(x, "97,99,102")
    finally:
        app.stop()


def test_clipboard_outlives_nothing(x):
    """With no clipboard manager the text goes with the program, and nothing hangs."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("a")
        wait_clipboard(x, "97")
        app.keys("Escape", "space")
        code = app.wait_exit(5)
        check(code == 0, "exit code %s; stderr: %s" % (code, app.stderr()[-2000:]))
        check(clipboard(x) in (None, ""), "no owner is left behind")
    finally:
        app.stop()


def test_end_program(x):
    """Escape at the menu: "Press any key to continue" on the bottom row, then a key: exit 0."""
    page = menu_page()
    app = App(x, "quordel")
    try:
        wait_for_screen(x, page)
        app.start()
        app.keys("Escape")
        light_cyan = (0x55, 0xFF, 0xFF)
        wait_until(lambda: any(screenshot(x).at(px, 470) == light_cyan for px in range(0, 200)),
                   5, "the prompt on the bottom row")
        time.sleep(0.3)
        check(app.proc.poll() is None, "the program waits for a key")
        app.keys("space")
        code = app.wait_exit(5)
        check(code == 0, "exit code %s; stderr: %s" % (code, app.stderr()[-2000:]))
    finally:
        app.stop()


def test_notation_clipboard(x):
    """Chess, Enter, a key: the clipboard holds the placement text."""
    page = menu_page()
    headless = subprocess.run([os.path.join(BUILD, "quordel_window_probe"), "--headless-notation"],
                              env=sanitizer_environment(os.environ), capture_output=True,
                              timeout=60 * TIME_SCALE)
    check_sanitizer_output(headless.stderr.decode(errors="replace"), "the headless notation")
    if headless.returncode != 0 or not headless.stdout:
        raise Failure("the headless run gave no placement text")
    app = App(x, "quordel")
    try:
        wait_for_screen(x, page)
        app.start()
        app.keys("1")
        time.sleep(0.5)
        app.keys("Return")
        time.sleep(0.3)
        app.keys("space")
        text = wait_until(lambda: clipboard(x), 5, "the placement text")
        check(re.fullmatch(r"([1-8KQBNRPkqbnrp]+/){7}[1-8KQBNRPkqbnrp]+", text),
              "placement text %r" % text)
        check("K" in text and "k" in text, "both kings in %r" % text)
    finally:
        app.stop()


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


def test_idle_cpu(x):
    """At a waiting screen the whole process (the logic waiting for a key, the event loop, the
    display's pacing, the clipboard, GL) uses at most 2% of one core over 10 s; the logic
    thread's share is reported beside the window's threads'."""
    if TIME_SCALE != 1:
        raise Skip("CPU use means nothing in a sanitizer build")
    scene_page()
    try:
        page, program = menu_page(), "quordel"
    except Skip:
        page, program = scene_page(), "quordel_window_probe"
    app = App(x, program)
    try:
        wait_for_screen(x, page)
        time.sleep(1)
        pid = app.proc.pid
        before, logic_before = cpu_seconds(pid), cpu_seconds(pid, "quordel-logic")
        started = time.monotonic()
        time.sleep(10)
        elapsed = time.monotonic() - started
        whole = (cpu_seconds(pid) - before) / elapsed
        logic = (cpu_seconds(pid, "quordel-logic") - logic_before) / elapsed
        print("idle CPU of %s over %.1f s: whole process %.2f%%, logic thread %.2f%%, "
              "window's threads %.2f%% of one core" % (program, elapsed, 100 * whole,
                                                      100 * logic, 100 * (whole - logic)))
        check(whole <= 0.02, "the process uses %.2f%%, over 2%%" % (100 * whole))
    finally:
        app.stop()


def test_clock_changes(x):
    """The display keeps refreshing when the clock stands still or jumps back or ahead."""
    page = scene_page()
    library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
    if not os.path.exists(library):
        raise Skip("libfaketime is not installed")
    cases = {
        "stopped": {"FAKETIME": "2020-12-24 20:30:00"},
        "back": {"FAKETIME": "-1d", "FAKETIME_START_AFTER_SECONDS": "2"},
        "ahead": {"FAKETIME": "+1d", "FAKETIME_START_AFTER_SECONDS": "2"},
    }
    for name, env in cases.items():
        # A sanitizer build wants its runtime first; faketime comes first here on purpose.
        env = dict(env, LD_PRELOAD=library, FAKETIME_NO_CACHE="1",
                   ASAN_OPTIONS=(os.environ.get("ASAN_OPTIONS", "") +
                                 " detect_leaks=0 verify_asan_link_order=0").strip())
        app = App(x, "quordel_window_probe", env=env)
        try:
            wait_for_screen(x, page, timeout=15)
            app.start()
            time.sleep(2.5)
            for key in ("a", "b"):
                before = screenshot(x).crop(0, 432, 640, 16)
                app.keys(key)
                wait_until(lambda: screenshot(x).crop(0, 432, 640, 16).difference(before), 5,
                           "the page to change on screen (%s clock)" % name)
        finally:
            app.stop()


def ink_mask(width, height, dark):
    """Rows of '#' (dark(px, py)) and '.', cut to the bounding box of the '#'s."""
    rows = ["".join("#" if dark(px, py) else "." for px in range(width)) for py in range(height)]
    inked = [i for i, row in enumerate(rows) if "#" in row]
    if not inked:
        return []
    left = min(row.index("#") for row in rows if "#" in row)
    right = max(row.rindex("#") for row in rows if "#" in row)
    return [row[left:right + 1] for row in rows[inked[0]:inked[-1] + 1]]


def drawn_text_mask(x, text, width, height):
    """What the X server draws for `text` in the core font "fixed", as ink_mask gives it: the
    message box draws its lines with that font, so the same server draws the same pixels."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCreatePixmap.restype = ctypes.c_ulong
    xlib.XCreatePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint,
                                   ctypes.c_uint]
    xlib.XCreateGC.restype = ctypes.c_void_p
    xlib.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
    class XCharStruct(ctypes.Structure):
        _fields_ = [(name, ctypes.c_short) for name in
                    ("lbearing", "rbearing", "width", "ascent", "descent", "attributes")]

    class XFontStruct(ctypes.Structure):
        _fields_ = [("ext_data", ctypes.c_void_p), ("fid", ctypes.c_ulong)] + [
            (name, ctypes.c_uint) for name in
            ("direction", "min_char_or_byte2", "max_char_or_byte2", "min_byte1", "max_byte1",
             "all_chars_exist", "default_char", "n_properties")] + [
            ("properties", ctypes.c_void_p), ("min_bounds", XCharStruct),
            ("max_bounds", XCharStruct), ("per_char", ctypes.c_void_p), ("ascent", ctypes.c_int),
            ("descent", ctypes.c_int)]

    xlib.XLoadQueryFont.restype = ctypes.POINTER(XFontStruct)
    xlib.XLoadQueryFont.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    xlib.XSetFont.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
    xlib.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p,
                                    ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
    xlib.XDrawString.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetImage.restype = ctypes.c_void_p
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class XImage(ctypes.Structure):  # its first fields
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    display = xlib.XOpenDisplay(x.display.encode())
    check(display, "cannot open the display from the test")
    try:
        root = xlib.XDefaultRootWindow(display)
        pixmap = xlib.XCreatePixmap(display, root, width, height, xlib.XDefaultDepth(display, 0))
        gc = xlib.XCreateGC(display, pixmap, 0, None)
        font = xlib.XLoadQueryFont(display, b"fixed")
        check(font, "no core font \"fixed\"")
        ascent, line_height = font.contents.ascent, font.contents.ascent + font.contents.descent
        xlib.XSetFont(display, gc, font.contents.fid)
        xlib.XSetForeground(display, gc, 0xFFFFFF)
        xlib.XFillRectangle(display, pixmap, gc, 0, 0, width, height)
        xlib.XSetForeground(display, gc, 0)
        for i, line in enumerate(text.split("\n")):
            data = line.encode("latin-1")
            xlib.XDrawString(display, pixmap, gc, 16, 16 + i * line_height + ascent, data,
                             len(data))
        image = ctypes.cast(xlib.XGetImage(display, pixmap, 0, 0, width, height, 0xFFFFFFFF, 2),
                            ctypes.POINTER(XImage)).contents
        check(image.bits_per_pixel == 32, "a screen of %d bits a pixel" % image.bits_per_pixel)
        row = image.bytes_per_line
        pixels = bytes(image.data[:row * height])
        return ink_mask(width, height, lambda px, py: not any(
            pixels[py * row + 4 * px:py * row + 4 * px + 3]))
    finally:
        xlib.XCloseDisplay(display)


def dialog_window(x):
    """The id of a window of the dialog type, or None."""
    for window in x.run("xdotool", "search", "--name", ".", check_rc=False).split():
        kind = x.run("xprop", "-id", window, "_NET_WM_WINDOW_TYPE", check_rc=False)
        if "_NET_WM_WINDOW_TYPE_DIALOG" in kind:
            return window
    return None


def test_glew_failure(x):
    """An OpenGL that reports no version (a shim preloaded for this test only hands GLEW a
    glGetString that knows nothing): a box titled "Quordel" with one button and GLEW's error
    text, which Enter or a click on OK dismisses; then the program ends with exit code 1."""
    shim = os.path.join(BUILD, "quordel_gl_fail_shim.so")
    if not os.path.exists(shim):
        raise Skip("the shim quordel_gl_fail_shim.so is not built")
    expected = "Missing GL version"  # glewGetErrorString(GLEW_ERROR_NO_GL_VERSION)
    # The shim comes before a sanitizer's runtime in the load order, which ASan would refuse.
    env = {"LD_PRELOAD": shim,
           "ASAN_OPTIONS": (os.environ.get("ASAN_OPTIONS", "") +
                            " detect_leaks=0 verify_asan_link_order=0").strip()}
    for dismiss in ("Return", "click"):
        app = App(x, "quordel", env=env)
        try:
            def box():
                check(app.proc.poll() is None, "the program ended with %s before a box: %s" % (
                    app.proc.returncode, app.stderr().strip()))
                return dialog_window(x)
            window = wait_until(box, 15, "the box")
            title = x.run("xprop", "-id", window, "WM_NAME").strip()
            check(title == 'WM_NAME(STRING) = "Quordel"', "box title: " + title)
            left, top, width, height = geometry(x, window)
            # xwininfo gives the corner outside the border.
            border = int(re.search(r"Border width:\s+(\d+)",
                                   x.run("xwininfo", "-id", window)).group(1))
            left, top = left + border, top + border
            buttons_top = height - 16 - 26
            face = (0xF8, 0xF8, 0xF8)

            def drawn():
                shot = screenshot(x).crop(left, top, width, height)
                # One button: a single run of the button's face along a row inside it.
                line = [shot.at(px, buttons_top + 3) == face for px in range(width)]
                runs = sum(1 for px in range(width)
                           if line[px] and (px == 0 or not line[px - 1]))
                mask = ink_mask(width, buttons_top,
                                lambda px, py: shot.at(px, py) == (0, 0, 0))
                return (runs, mask) if runs and mask else None
            runs, mask = wait_until(drawn, 10, "the box to be drawn")
            check(runs == 1, "%d buttons" % runs)
            reference = drawn_text_mask(x, expected, width, buttons_top)
            check(mask == reference, "the box's text is not %r:\n%s\nexpected:\n%s" % (
                expected, "\n".join(mask), "\n".join(reference)))
            time.sleep(0.3)
            check(app.proc.poll() is None, "the program waits for the box")
            if dismiss == "Return":
                x.run("xdotool", "key", "Return")
            else:
                x.run("xdotool", "mousemove", str(left + width // 2),
                      str(top + buttons_top + 13), "click", "1")
            code = app.wait_exit(5)
            check(code == 1, "exit code %s after %s, expected 1" % (code, dismiss))
            check("quordel: " + expected in app.stderr(), "standard error: " + app.stderr())
        finally:
            app.stop()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}


def sanitizer_of(build):
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            match = re.search(r"^QUORDEL_SANITIZE:\w+=(.*)$", f.read(), re.M)
        return match.group(1).strip() if match else ""
    except OSError:
        return ""


def main(tests=None):
    global BUILD, TIME_SCALE
    tests = tests or TESTS
    if len(sys.argv) != 3 or sys.argv[1] not in tests:
        print("usage: %s {%s} BUILD_DIR" % (os.path.basename(sys.argv[0]), ",".join(tests)))
        return 2
    BUILD = sys.argv[2]
    if sanitizer_of(BUILD):
        TIME_SCALE = 4
    test = tests[sys.argv[1]]
    needs_x = test.__code__.co_argcount == 1
    tools = ["xdotool", "xclip", "import", "xprop", "xwininfo", "Xvfb"]
    if test is not test_no_display:
        missing = [t for t in tools if shutil.which(t) is None]
        if missing:
            print("SKIP: not installed: " + " ".join(missing))
            return SKIP
    x = None
    try:
        if needs_x:
            x = Xvfb()
        test(x) if needs_x else test()
        for app in STARTED:
            app.stop()
            check_sanitizer_output(app.stderr(), "the program")
        print("PASS " + sys.argv[1])
        return 0
    except Skip as skip:
        print("SKIP: %s" % skip)
        return SKIP
    except Failure as failure:
        print("FAIL %s: %s" % (sys.argv[1], failure))
        for app in STARTED:
            report = SANITIZER_REPORT.search(app.stderr())
            if report:
                print("and a sanitizer reported:\n" + app.stderr()[:4000])
                break
        return 1
    finally:
        if x:
            x.stop()
        shutil.rmtree(TMP, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
