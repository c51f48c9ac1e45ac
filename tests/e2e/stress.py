#!/usr/bin/env python3
"""The real window under a storm of keys and under faults, end to end under Xvfb.

    stress.py TEST BUILD_DIR

Uses e2e.py's machinery (an X server per test, processes started and stopped by their id,
bounded waits, exit code 77 for skipped). The screen is read back as text: each 8x16 cell of a
screenshot is matched against the program's own font (build/generated/font.psf), so a test can
tell the menu, a game, the notation's two waits and the end prompt apart, and compare the
placement text on row 2 with what a paste of the clipboard gives.
"""

import collections
import ctypes
import ctypes.util
import os
import random
import re
import select
import subprocess
import sys
import threading
import time

import e2e
from e2e import App, Failure, Skip, Xvfb, check, clipboard, screenshot, wait_until

# ---- The screen as text -----------------------------------------------------------------------

GLYPHS = {}


def load_font():
    path = os.path.join(e2e.BUILD, "generated", "font.psf")
    if not os.path.exists(path):
        raise Skip("the embedded font is not in the build")
    with open(path, "rb") as f:
        font = f.read()[4:4 + 4096]
    for code in range(32, 127):
        GLYPHS.setdefault(font[16 * code:16 * code + 16], chr(code))


def row_text(image, row):
    """Text row `row` (from 1) of a 640x480 screenshot; '?' where a cell shows no character."""
    text = []
    top = 16 * (row - 1)
    lines = [image.pixels[3 * 640 * (top + y):3 * 640 * (top + y + 1)] for y in range(16)]
    for column in range(80):
        cell = bytearray(16)
        for y, line in enumerate(lines):
            bits = 0
            for px in range(8):
                i = 3 * (8 * column + px)
                if line[i] or line[i + 1] or line[i + 2]:
                    bits |= 0x80 >> px
            cell[y] = bits
        text.append(GLYPHS.get(bytes(cell), "?"))
    return "".join(text)


# Ranks, files and piece letters of the five games, in the menu's order.
GAMES = {
    "1": (8, 8, "KQBNRP"),
    "2": (8, 8, "LSNHBC"),
    "3": (10, 9, "KAEHRCP"),
    "4": (9, 9, "KGSBNRLPHDT"),
    "5": (10, 10, "DC"),
}


def placement_games(text):
    """The games whose placement text `text` could be: the right count of ranks, each filling
    the files exactly, only the game's letters, between one and eight pieces."""
    fits = []
    for key, (ranks, files, letters) in GAMES.items():
        parts = text.split("/")
        if len(parts) != ranks:
            continue
        allowed = letters + letters.lower()
        pieces, good = 0, True
        for part in parts:
            tokens = re.findall(r"\d+|.", part)
            width = 0
            for token in tokens:
                if token.isdigit():
                    width += int(token)
                elif token in allowed:
                    width += 1
                    pieces += 1
                else:
                    good = False
            good = good and width == files
        if good and 1 <= pieces <= 8:
            fits.append(key)
    return fits


def screen_state(x):
    """(state, row 2 text) of the screen: menu, game, prompt (the notation's first wait),
    notation (its second wait, the text shown), end (end_program's wait) or unknown."""
    shot = screenshot(x)
    if shot.width != 640 or shot.height != 480:
        return "unknown", ""
    second = row_text(shot, 2)
    if "Press any key to continue" in row_text(shot, 30):
        return "end", second
    if "SPACEBAR - next pair" in second:
        return "game", second
    if "Press any key to display the" in second:
        return "prompt", second
    words = second.strip()
    if words and " " not in words and placement_games(words):
        return "notation", words
    if "Press number to select game" in row_text(shot, 23):
        return "menu", second
    return "unknown", second


def wait_state(x, states, timeout=10):
    last = [None]

    def probe():
        last[0] = screen_state(x)
        return last[0] if last[0][0] in states else None
    try:
        return wait_until(probe, timeout, "the screen")
    except Failure:
        raise Failure("the screen shows %s (row 2 %r), expected %s" % (
            last[0][0], last[0][1].strip(), "/".join(states)))


def settled_state(x, timeout=20):
    """The state once the screen stopped changing and shows a known state."""
    previous = [None]

    def probe():
        shot = screenshot(x)
        same = previous[0] is not None and shot.pixels == previous[0]
        previous[0] = shot.pixels
        if not same:
            time.sleep(0.15)
            return None
        state = screen_state(x)
        return state if state[0] != "unknown" else None
    return wait_until(probe, timeout, "the screen to settle in a known state")


def start_program(x):
    load_font()
    e2e.menu_page()
    app = App(x, "quordel")
    wait_state(x, ["menu"], 20)
    app.start()
    return app


def show_notation(x, app, first_keys=("Return",)):
    """Types `first_keys` (from a game: Enter), waits for the notation's prompt, then a key.
    Returns the placement text on row 2 once a paste gives the same text. After the notation's
    second wait the game screen still shows the text on row 2: the screen alone cannot tell the
    two apart, so a caller that left the second wait says so with ("space", "Return")."""
    if first_keys:
        app.keys(*first_keys)
    wait_state(x, ["prompt"])
    app.keys("space")
    _, text = wait_state(x, ["notation"])
    e2e.wait_clipboard(x, text)
    return text


# ---- Timing a program's end -------------------------------------------------------------------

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


# ---- The storm ----------------------------------------------------------------------------------

# Keys of the storm with their weights. Escape comes only where the test knows the screen (it
# would end the program at the menu), Pause never (it swallows the next key) and no combination
# that ends the program or changes the display.
STORM_KEYS = (
    [("1", 3), ("2", 3), ("3", 3), ("4", 3), ("5", 3), ("space", 12), ("Return", 6)] +
    [(c, 1) for c in "abcdfghijklmnopqrstuvwxyz0679"] +
    [(k, 2) for k in ("Up", "Down", "Left", "Right")] +
    [(k, 1) for k in ("F1", "F2", "F3", "F5", "F9", "F10", "F11", "F12", "Home", "End", "Prior",
                      "Next", "Insert", "Delete", "Tab", "BackSpace", "shift+a", "shift+k")])


class ClipboardReader:
    """Pastes in a loop on a thread of its own, each paste bounded in time."""

    def __init__(self, x):
        self.x = x
        self.pastes = []  # (seconds since start, text or None)
        self.hangs = 0
        self.stopping = threading.Event()
        self.started = time.monotonic()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stopping.is_set():
            try:
                result = subprocess.run(["xclip", "-selection", "clipboard", "-o"],
                                        env=self.x.env, capture_output=True,
                                        timeout=5 * e2e.TIME_SCALE)
                text = result.stdout.decode(errors="replace") if result.returncode == 0 else None
                self.pastes.append((time.monotonic() - self.started, text))
            except subprocess.TimeoutExpired:
                self.hangs += 1

    def stop(self):
        self.stopping.set()
        self.thread.join(10 * e2e.TIME_SCALE)


def test_storm(x):
    """Thousands of keys as fast as xdotool types them while pastes run in a loop: no crash, no
    hang, every paste a placement text of one of the games (none before the first copy), and at
    every pause of the storm the notation on screen equals the paste. Between rounds the test
    reads the screen, goes to a known state and types Escape where it knows where that leads
    (two per round); in the storm itself an Escape could reach the menu after dropped keys and
    end the program."""
    seed = int(os.environ.get("QUORDEL_STORM_SEED", random.randrange(1 << 30)))
    rounds = int(os.environ.get("QUORDEL_STORM_ROUNDS", 16))
    # On a slow or busy machine fewer rounds, so that the test stays within about a minute.
    budget = float(os.environ.get("QUORDEL_STORM_SECONDS", 45))
    chunk = 250
    print("seed %d (QUORDEL_STORM_SEED to repeat), %d rounds of %d keys" % (seed, rounds, chunk))
    rng = random.Random(seed)
    names = [k for k, w in STORM_KEYS for _ in range(w)]
    app = start_program(x)
    reader = ClipboardReader(x)
    started = time.monotonic()
    typed, typing, checked, escapes, states = 0, 0.0, [], 0, collections.Counter()
    try:
        app.keys(rng.choice("12345"))
        wait_state(x, ["game"])
        for round_number in range(rounds):
            if round_number >= 4 and time.monotonic() - started > budget:
                break
            keys = [rng.choice(names) for _ in range(chunk)]
            typing_started = time.monotonic()
            for i in range(0, chunk, 50):
                x.run("xdotool", "key", "--delay", "0", *keys[i:i + 50], timeout=30)
            typing += time.monotonic() - typing_started
            typed += chunk
            # The window must still answer while the logic may still be catching up.
            x.run("xprop", "-id", app.window, "WM_NAME", timeout=5 * e2e.TIME_SCALE)
            state, text = settled_state(x)
            states[state] += 1
            check(app.proc.poll() is None, "the program ended in the storm: %s" % app.stderr())
            check(state != "end", "the storm reached the end prompt without an Escape")
            # Back to a known state by known steps, checking the notation against a paste on
            # the way. A placement text on row 2 is the notation's second wait or the game
            # after it: either way it is the text copied last.
            if state == "menu":
                app.keys(rng.choice("12345"))
                wait_state(x, ["game"])
                state = "game"
            if state == "prompt":
                app.keys("space")
                _, text = wait_state(x, ["notation"])
                e2e.wait_clipboard(x, text)
                checked.append(text)
                checked.append(show_notation(x, app, ("Return", "Return")))
            elif state == "notation":
                e2e.wait_clipboard(x, text)
                checked.append(text)
                # Enter opens the prompt from the game; from the second wait it first goes back
                # to the game, which shows nothing new: then a second Enter opens it.
                app.keys("Return")
                try:
                    wait_state(x, ["prompt"], 2)
                except Failure:
                    app.keys("Return")
                    wait_state(x, ["prompt"])
                checked.append(show_notation(x, app, ()))
            else:
                checked.append(show_notation(x, app))
            # Out of the second wait with Escape, and to the menu with Escape; a game again.
            app.keys("Escape", "Escape")
            wait_state(x, ["menu"])
            app.keys(rng.choice("12345"))
            escapes += 2
            wait_state(x, ["game"])
        # The end: a last notation, then Escape to the menu, Escape, a key.
        last = show_notation(x, app)
        app.keys("space", "Escape")
        wait_state(x, ["menu"])
        app.keys("Escape")
        wait_state(x, ["end"])
        reader.stop()
        final = clipboard(x)
        app.keys("q")
        check(app.wait_exit(5) == 0, "exit code after the end prompt")
    finally:
        reader.stop()
        app.stop()
    duration = time.monotonic() - started
    check(reader.hangs == 0, "%d pastes got no answer within their time" % reader.hangs)
    check(final == last, "the last paste %r, the last notation on screen %r" % (final, last))
    first_copy = next((i for i, (_, text) in enumerate(reader.pastes) if text is not None),
                      len(reader.pastes))
    for when, text in reader.pastes[first_copy:]:
        check(text is not None, "the clipboard was lost at %.1f s" % when)
        check(placement_games(text), "paste at %.1f s is no placement text: %r" % (when, text))
    pasted = len(reader.pastes)
    print("storm: seed %d, %d keys typed (%.0f keys/s while typing), %d escapes at known screens, "
          "%.1f s; %d pastes "
          "(%d before the first copy, %d different texts), %d notations checked against the "
          "screen; the storm left the screen at %s" % (
              seed, typed, typed / max(typing, 1e-9), escapes, duration, pasted, first_copy,
              len({t for _, t in reader.pastes if t}), len(checked), dict(states)))


# ---- Faults -----------------------------------------------------------------------------------

ROWS = []  # the fault table: (state, fault, outcome, seconds)


def print_table():
    print("\n%-34s %-34s %-34s %s" % ("state", "fault", "outcome", "time"))
    for state, fault, outcome, seconds in ROWS:
        figure = "%.2f s" % seconds if seconds is not None else "-"
        print("%-34s %-34s %-34s %s" % (state, fault, outcome, figure))
    print()


def reach(x, app, state):
    """Drives the real program from its menu to a waiting state."""
    if state == "menu":
        return
    if state == "end program":
        app.keys("Escape")
        wait_state(x, ["end"])
        return
    app.keys("1")
    wait_state(x, ["game"])
    if state in ("notation, first wait", "notation, second wait"):
        app.keys("Return")
        wait_state(x, ["prompt"])
    if state == "notation, second wait":
        app.keys("space")
        wait_state(x, ["notation"])


END_STATES = ["menu", "game key loop", "notation, first wait", "notation, second wait",
              "end program"]


def fault_end(x, state, fault):
    """One state, one fault that ends the program: exit code 0, and how quickly."""
    if state == "message box":
        e2e.scene_page()
        app = App(x, "quordel_window_probe").start()
        app.keys("e")
        app.find_window("^Unhandled Error")
        time.sleep(0.3)
    else:
        app = start_program(x)
        reach(x, app, state)
        time.sleep(0.3)
    try:
        check(app.proc.poll() is None, "the program ended before the fault")
        expected = 0
        if fault == "window closed":
            e2e.send_delete_window(x, app.window)
        elif fault == "the box closed":
            e2e.send_delete_window(x, app.find_window("^Unhandled Error"))
            expected = 1  # closing the box answers No: the error's exit code
        elif fault == "Alt+F4":
            x.run("xdotool", "key", "alt+F4")
        else:
            x.run("xdotool", "key", "ctrl+Pause")
        seconds = time_exit(app, 10 * e2e.TIME_SCALE)
        if seconds is None:
            ROWS.append((state, fault, "still running after 10 s", None))
            raise Failure("%s, %s: the program did not end" % (state, fault))
        code = app.proc.returncode
        ROWS.append((state, fault, "ended, exit code %d" % code, seconds))
        check(code == expected, "%s, %s: exit code %d" % (state, fault, code))
        check(seconds <= 2 * e2e.TIME_SCALE, "%s, %s: ended after %.2f s" % (state, fault,
                                                                           seconds))
    finally:
        app.stop()


def test_fault_end(x):
    """The window closed, Ctrl+Break and Alt+F4 in every waiting state: exit code 0 within 2 s.
    In the error box, which holds the keyboard, Ctrl+Break ends the program too; closing the box
    itself answers No."""
    try:
        for state in END_STATES:
            for fault in ("window closed", "Ctrl+Break", "Alt+F4"):
                fault_end(x, state, fault)
        for fault in ("window closed", "Ctrl+Break", "the box closed"):
            fault_end(x, "message box", fault)
    finally:
        print_table()


def test_server_gone():
    """The X server goes away in several waiting states (each twice, the ending threads race):
    the program ends within a few seconds, by any exit code but not by a signal (no crash, no
    core dump)."""
    load_font()
    e2e.menu_page()
    try:
        for state in ("menu", "game key loop", "notation, first wait", "message box") * 2:
            x = Xvfb()
            app = None
            try:
                if state == "message box":
                    app = App(x, "quordel_window_probe").start()
                    app.keys("e")
                    app.find_window("^Unhandled Error")
                else:
                    app = start_program(x)
                    reach(x, app, state)
                time.sleep(0.3)
                x.proc.kill()
                x.proc.wait(5)
                seconds = time_exit(app, 10 * e2e.TIME_SCALE)
                if seconds is None:
                    ROWS.append((state, "X server killed", "still running after 10 s", None))
                    raise Failure("%s: the program outlived its X server" % state)
                code = app.proc.returncode
                outcome = ("exit code %d" % code if code >= 0 else "killed by signal %d" % -code)
                ROWS.append((state, "X server killed", outcome, seconds))
                check(code >= 0, "%s: the program died of signal %d when the server went: %s" % (
                    state, -code, app.stderr()[-2000:]))
                check(seconds <= 5 * e2e.TIME_SCALE, "%s: ended after %.2f s" % (state, seconds))
            finally:
                if app:
                    app.stop()
                x.stop()
    finally:
        print_table()


# Xlib through ctypes: a second client that asks for the selection the odd way.
class Xlib:
    def __init__(self, display_name):
        lib = ctypes.CDLL(ctypes.util.find_library("X11"))
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XCreateSimpleWindow.restype = ctypes.c_ulong
        lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        lib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XConvertSelection.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                          ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        lib.XGetSelectionOwner.restype = ctypes.c_ulong
        lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # Errors of this client (a bad atom on purpose) must not end the test.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda d, e: 0)
        lib.XSetErrorHandler(self.handler)
        self.lib = lib
        self.display = lib.XOpenDisplay(display_name.encode())
        check(self.display, "cannot open the display from the test")

    def atom(self, name):
        return self.lib.XInternAtom(self.display, name.encode(), 0)

    def window(self):
        return self.lib.XCreateSimpleWindow(self.display, self.lib.XDefaultRootWindow(
            self.display), 0, 0, 1, 1, 0, 0, 0)

    def close(self):
        self.lib.XCloseDisplay(self.display)


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                ("property", ctypes.c_ulong), ("time", ctypes.c_ulong),
                ("pad", ctypes.c_long * 20)]


def odd_request(x, kind):
    """Asks for the clipboard in one odd way and goes away at once."""
    xl = Xlib(x.display)
    try:
        clipboard_atom, utf8 = xl.atom("CLIPBOARD"), xl.atom("UTF8_STRING")
        if kind in ("property None", "window gone", "many, window gone"):
            window = xl.window()
            for _ in range(200 if kind.startswith("many") else 1):
                prop = 0 if kind == "property None" else xl.atom("ODD_PROPERTY")
                xl.lib.XConvertSelection(xl.display, clipboard_atom, utf8, prop, window, 0)
            xl.lib.XDestroyWindow(xl.display, window)
            xl.lib.XSync(xl.display, 0)
        else:
            # Forged requests straight to the owner: a requestor that never existed, an atom
            # that names nothing, no target at all.
            owner = xl.lib.XGetSelectionOwner(xl.display, clipboard_atom)
            check(owner, "the program owns no clipboard")
            request = SelectionRequest()
            request.type = 30  # SelectionRequest
            request.owner = owner
            request.selection = clipboard_atom
            request.requestor = 0x3fffff if kind == "forged, no such requestor" else owner
            request.target = 0 if kind == "forged, no target" else xl.atom("TARGETS")
            request.property = 0x7ffffff0 if kind == "forged, bad property atom" else 0
            xl.lib.XSendEvent(xl.display, owner, 0, 0, ctypes.byref(request))
            xl.lib.XSync(xl.display, 0)
    finally:
        xl.close()


def test_clipboard_faults(x):
    """Another program takes the clipboard and the next notation takes it back; requests for
    unknown targets, to bad properties and from windows that have gone are refused or ignored,
    and the program keeps serving the next paste."""
    app = start_program(x)
    other = None
    try:
        reach(x, app, "game key loop")
        first = show_notation(x, app)

        started = time.monotonic()
        other = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                 env=x.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        other.stdin.write(b"other")
        other.stdin.close()
        e2e.wait_clipboard(x, "other")
        ROWS.append(("notation, second wait", "another program took the clipboard", "paste: other",
                     time.monotonic() - started))
        started = time.monotonic()
        second = show_notation(x, app, ("space", "Return"))  # until the paste is the new text
        ROWS.append(("notation, second wait", "next notation after the other program",
                     "paste equals the screen", time.monotonic() - started))
        check(second != "other" and first, "texts")
        try:
            other.wait(5 * e2e.TIME_SCALE)  # it ends once it has lost the selection
        except subprocess.TimeoutExpired:
            raise Failure("the other program was never told that it lost the clipboard")

        started = time.monotonic()
        refused = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "image/png"],
                                 env=x.env, capture_output=True, timeout=5 * e2e.TIME_SCALE)
        check(refused.returncode != 0 and not refused.stdout,
              "image/png answered with %r" % refused.stdout[:100])
        check(clipboard(x) == second, "the paste after the refused target")
        ROWS.append(("notation, second wait", "paste as image/png", "refused, then served",
                     time.monotonic() - started))
        targets = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"],
                                 env=x.env, capture_output=True, timeout=5 * e2e.TIME_SCALE)
        check(b"UTF8_STRING" in targets.stdout, "TARGETS: %r" % targets.stdout)

        for kind in ("property None", "window gone", "many, window gone",
                     "forged, no such requestor", "forged, bad property atom",
                     "forged, no target"):
            started = time.monotonic()
            odd_request(x, kind)
            x.run("xprop", "-id", app.window, "WM_NAME", timeout=5 * e2e.TIME_SCALE)
            check(app.proc.poll() is None, "the program ended after %s: %s" % (kind,
                                                                                app.stderr()))
            check(clipboard(x) == second, "the paste after a request with %s" % kind)
            ROWS.append(("notation, second wait", "request: " + kind, "no harm, next paste served",
                         time.monotonic() - started))
        app.keys("space", "Escape")
        wait_state(x, ["menu"])
        check(clipboard(x) == second, "the paste back at the menu")
    finally:
        if other:
            e2e.stop_process(other)
        app.stop()
        print_table()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    sys.exit(e2e.main(TESTS))
