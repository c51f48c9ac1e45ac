#!/usr/bin/env python3
"""The CLIPBOARD under hostile clients, end to end under Xvfb.

    clipboard_flood.py TEST BUILD_DIR
    clipboard_flood.py --flood DISPLAY SECONDS     (the flooding requestor, run by the tests)
    clipboard_flood.py --manager DISPLAY           (the flooding clipboard manager)

Uses e2e.py's and stress.py's machinery. The hostile clients talk XCB through ctypes, which
reads no more than they ask for, so that they can send as fast as the X server takes requests:
the flood converts the CLIPBOARD to UTF8_STRING in a loop and drains the answers; the manager
owns CLIPBOARD_MANAGER and, once asked to save the CLIPBOARD, floods it the same way and never
answers. Each reports on standard output, one line a step.
"""

import ctypes
import ctypes.util
import os
import re
import select
import socket
import struct
import subprocess
import sys
import threading
import time

import e2e
import stress
from e2e import Failure, check, clipboard

# ---- XCB through ctypes -------------------------------------------------------------------------

SELECTION_CLEAR, SELECTION_REQUEST, SELECTION_NOTIFY = 29, 30, 31
XA_ATOM, XA_STRING = 4, 31


class Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class GenericEvent(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8),
                ("sequence", ctypes.c_uint16), ("pad", ctypes.c_uint32 * 7),
                ("full_sequence", ctypes.c_uint32)]


class SelectionRequestEvent(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8),
                ("sequence", ctypes.c_uint16), ("time", ctypes.c_uint32),
                ("owner", ctypes.c_uint32), ("requestor", ctypes.c_uint32),
                ("selection", ctypes.c_uint32), ("target", ctypes.c_uint32),
                ("property", ctypes.c_uint32)]


class SelectionNotifyEvent(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8),
                ("sequence", ctypes.c_uint16), ("time", ctypes.c_uint32),
                ("requestor", ctypes.c_uint32), ("selection", ctypes.c_uint32),
                ("target", ctypes.c_uint32), ("property", ctypes.c_uint32),
                ("pad", ctypes.c_uint8 * 8)]


class InternAtomReply(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8),
                ("sequence", ctypes.c_uint16), ("length", ctypes.c_uint32),
                ("atom", ctypes.c_uint32)]


class OwnerReply(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8),
                ("sequence", ctypes.c_uint16), ("length", ctypes.c_uint32),
                ("owner", ctypes.c_uint32)]


class PropertyReply(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("format", ctypes.c_uint8),
                ("sequence", ctypes.c_uint16), ("length", ctypes.c_uint32),
                ("type", ctypes.c_uint32), ("bytes_after", ctypes.c_uint32),
                ("value_len", ctypes.c_uint32), ("pad", ctypes.c_uint8 * 12)]


class ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int),
                ("index", ctypes.c_int)]


def load_xcb():
    lib = ctypes.CDLL(ctypes.util.find_library("xcb"))
    libc = ctypes.CDLL(None)
    u8, u16, u32, vp = ctypes.c_uint8, ctypes.c_uint16, ctypes.c_uint32, ctypes.c_void_p
    signatures = {
        "xcb_connect": (vp, [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]),
        "xcb_connection_has_error": (ctypes.c_int, [vp]),
        "xcb_disconnect": (None, [vp]),
        "xcb_get_setup": (vp, [vp]),
        "xcb_setup_roots_iterator": (ScreenIterator, [vp]),
        "xcb_generate_id": (u32, [vp]),
        "xcb_get_file_descriptor": (ctypes.c_int, [vp]),
        "xcb_create_window": (Cookie, [vp, u8, u32, u32, ctypes.c_int16, ctypes.c_int16, u16, u16,
                                       u16, u16, u32, u32, vp]),
        "xcb_intern_atom": (Cookie, [vp, u8, u16, ctypes.c_char_p]),
        "xcb_intern_atom_reply": (ctypes.POINTER(InternAtomReply), [vp, Cookie, vp]),
        "xcb_convert_selection": (Cookie, [vp, u32, u32, u32, u32, u32]),
        "xcb_set_selection_owner": (Cookie, [vp, u32, u32, u32]),
        "xcb_get_selection_owner": (Cookie, [vp, u32]),
        "xcb_get_selection_owner_reply": (ctypes.POINTER(OwnerReply), [vp, Cookie, vp]),
        "xcb_change_property": (Cookie, [vp, u8, u32, u32, u32, u8, u32, vp]),
        "xcb_get_property": (Cookie, [vp, u8, u32, u32, u32, u32, u32]),
        "xcb_get_property_reply": (ctypes.POINTER(PropertyReply), [vp, Cookie, vp]),
        "xcb_get_property_value": (vp, [vp]),
        "xcb_poll_for_event": (ctypes.POINTER(GenericEvent), [vp]),
        "xcb_flush": (ctypes.c_int, [vp]),
        "xcb_kill_client": (Cookie, [vp, u32]),
    }
    for name, (result, arguments) in signatures.items():
        getattr(lib, name).restype = result
        getattr(lib, name).argtypes = arguments
    libc.free.argtypes = [vp]
    libc.free.restype = None
    return lib, libc


class Xcb:
    """A client of the display with one window of its own."""

    def __init__(self, display_name):
        self.lib, self.libc = load_xcb()
        self.c = self.lib.xcb_connect(display_name.encode(), None)
        if not self.c or self.lib.xcb_connection_has_error(self.c):
            raise Failure("cannot connect to %s with XCB" % display_name)
        self.root = self.lib.xcb_setup_roots_iterator(self.lib.xcb_get_setup(self.c)).data[0]
        self.window = self.lib.xcb_generate_id(self.c)
        self.lib.xcb_create_window(self.c, 0, self.window, self.root, 0, 0, 1, 1, 0, 1, 0, 0,
                                   None)
        self.atoms = {}
        self.display_name = display_name
        self.lib.xcb_flush(self.c)

    def atom(self, name):
        if name not in self.atoms:
            cookie = self.lib.xcb_intern_atom(self.c, 0, len(name), name.encode())
            reply = self.lib.xcb_intern_atom_reply(self.c, cookie, None)
            check(reply, "no atom %s" % name)
            self.atoms[name] = reply.contents.atom
            self.libc.free(reply)
        return self.atoms[name]

    def atoms_of(self, names):
        """Interns many atoms with one round trip each way."""
        cookies = [(n, self.lib.xcb_intern_atom(self.c, 0, len(n), n.encode())) for n in names
                   if n not in self.atoms]
        for name, cookie in cookies:
            reply = self.lib.xcb_intern_atom_reply(self.c, cookie, None)
            check(reply, "no atom %s" % name)
            self.atoms[name] = reply.contents.atom
            self.libc.free(reply)
        return [self.atoms[n] for n in names]

    def owner(self, selection):
        reply = self.lib.xcb_get_selection_owner_reply(
            self.c, self.lib.xcb_get_selection_owner(self.c, self.atom(selection)), None)
        owner = reply.contents.owner if reply else 0
        self.libc.free(reply)
        return owner

    def poll_event(self):
        """The next event that has arrived as (type, bytes), or None."""
        event = self.lib.xcb_poll_for_event(self.c)
        if not event:
            return None
        kind = event.contents.response_type & 0x7F
        raw = ctypes.string_at(event, 32)
        self.libc.free(event)
        return kind, raw

    def drain(self):
        """Frees every event that has arrived; returns how many SelectionNotify were among
        them."""
        notified = 0
        while True:
            event = self.lib.xcb_poll_for_event(self.c)
            if not event:
                return notified
            if event.contents.response_type & 0x7F == SELECTION_NOTIFY:
                notified += 1
            self.libc.free(event)

    def wait_event(self, kind, timeout):
        """Waits for an event of `kind`; its bytes, or None when none came in time."""
        deadline = time.monotonic() + timeout
        fd = self.lib.xcb_get_file_descriptor(self.c)
        while True:
            got = self.poll_event()
            if got and got[0] == kind:
                return got[1]
            if got:
                continue
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([fd], [], [], min(left, 0.1))

    def read_property(self, window, prop, delete=False):
        """(type, format, bytes) of the whole property, read in pieces."""
        data, offset, kind, form = b"", 0, 0, 0
        while True:
            cookie = self.lib.xcb_get_property(self.c, 1 if delete else 0, window, prop, 0,
                                               offset, 16384)
            reply = self.lib.xcb_get_property_reply(self.c, cookie, None)
            if not reply:
                return 0, 0, b""
            r = reply.contents
            kind, form = r.type, r.format
            size = r.value_len * (form // 8)
            data += ctypes.string_at(self.lib.xcb_get_property_value(reply), size)
            after = r.bytes_after
            self.libc.free(reply)
            if after == 0 or size == 0:
                return kind, form, data
            offset += size // 4

    def close(self):
        self.lib.xcb_disconnect(self.c)


def words(raw):
    return list((ctypes.c_uint32 * (len(raw) // 4)).from_buffer_copy(raw))


# ---- The hostile clients ------------------------------------------------------------------------

def raw_connection(display):
    """A second connection to the display that speaks the protocol itself: requests that need
    no answer go out as fast as the server takes them, with no library in between."""
    number = re.match(r"^[^:]*:(\d+)", display)
    check(number, "display %r" % display)
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect("/tmp/.X11-unix/X" + number.group(1))
    # Little-endian, protocol 11.0, no authorization (the tests' servers ask for none).
    sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
    header = sock.recv(8, socket.MSG_WAITALL)
    check(len(header) == 8 and header[0] == 1, "the server refused the raw connection")
    length = struct.unpack("<H", header[6:8])[0] * 4
    while length > 0:
        length -= len(sock.recv(min(length, 65536)))
    return sock


def flood(client, seconds, say):
    """Converts the CLIPBOARD to UTF8_STRING as fast as the server takes it, draining the
    answers (to the XCB client's window); says how many requests went out and how many answers
    came back."""
    sock = raw_connection(client.display_name)
    request = struct.pack("<BxHIIIII", 24, 6, client.window, client.atom("CLIPBOARD"),
                          client.atom("UTF8_STRING"), client.atom("QUORDEL_FLOOD"), 0)
    batch = 1000
    burst = request * batch
    sent = answered = 0
    started = time.monotonic()
    deadline = started + seconds
    try:
        while time.monotonic() < deadline:
            sock.sendall(burst)
            sent += batch
            answered += client.drain()
            if client.lib.xcb_connection_has_error(client.c):
                say("lost")
                return
    except OSError:
        say("lost")
        return
    finally:
        sock.close()
    say("flooded", sent, answered, "%.2f" % (time.monotonic() - started))


def run_flood(display, seconds):
    client = Xcb(display)
    print("ready", flush=True)
    flood(client, seconds, lambda *w: print(*w, flush=True))
    client.close()


def run_manager(display):
    """Owns CLIPBOARD_MANAGER; asked to save the CLIPBOARD, it floods it and never answers."""
    client = Xcb(display)
    client.lib.xcb_set_selection_owner(client.c, client.window, client.atom("CLIPBOARD_MANAGER"),
                                       0)
    client.lib.xcb_flush(client.c)
    if client.owner("CLIPBOARD_MANAGER") != client.window:
        raise SystemExit("cannot own CLIPBOARD_MANAGER")
    print("ready", flush=True)
    save_targets = client.atom("SAVE_TARGETS")
    fd = client.lib.xcb_get_file_descriptor(client.c)
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        got = client.poll_event()
        if got is None:
            select.select([fd], [], [], 0.1)
            continue
        kind, raw = got
        if kind == SELECTION_REQUEST:
            request = SelectionRequestEvent.from_buffer_copy(raw)
            if request.target == save_targets:
                print("asked", flush=True)
                flood(client, deadline - time.monotonic(), lambda *w: print(*w, flush=True))
                return


class Helper:
    """A hostile client in a process of its own, with what it said."""

    def __init__(self, x, *args):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), args[0], x.display, *args[1:]],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.wait_for("ready", 10)

    def wait_for(self, word, timeout):
        deadline = time.monotonic() + timeout * e2e.TIME_SCALE
        while True:
            found = [line for line in self.lines if line.split()[:1] == [word]]
            if found:
                return found[0].split()[1:]
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                raise Failure("the hostile client never said %r; it said %s" % (word,
                                                                                 self.lines))
            line = self.proc.stdout.readline()
            if not line:
                raise Failure("the hostile client ended; it said %s" % self.lines)
            self.lines.append(line.decode(errors="replace").strip())

    def stop(self):
        e2e.stop_process(self.proc)


# ---- Measuring the program ----------------------------------------------------------------------

def rss_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


class RssSampler:
    """The program's resident memory, sampled every 50 ms on a thread of its own."""

    def __init__(self, pid):
        self.pid = pid
        self.samples = []  # (seconds since start, MB)
        self.started = time.monotonic()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stopping.wait(0.05):
            self.samples.append((time.monotonic() - self.started, rss_mb(self.pid)))

    def peak(self, since=0.0):
        return max((mb for t, mb in self.samples if t >= since), default=0.0)

    def stop(self):
        self.stopping.set()
        self.thread.join(5)


# Resident memory allowed while flooded. A ThreadSanitizer build keeps shadow memory and
# history beside the program's own (about twice as much at rest).
RSS_LIMIT_MB = 300


def rss_limit():
    return RSS_LIMIT_MB * (2 if e2e.TIME_SCALE != 1 else 1)


def end_figure(seconds, code):
    return ("ended, exit code %d" % code) if seconds is not None else "still running after 10 s"


def copied_at_menu(x):
    """The real program at its menu, owning the CLIPBOARD with a placement text."""
    app = stress.start_program(x)
    stress.reach(x, app, "game key loop")
    text = stress.show_notation(x, app)
    app.keys("space", "Escape")
    stress.wait_state(x, ["menu"])
    return app, text


def refresh_time(x, app, key, state):
    """Seconds from typing `key` until a screenshot shows `state` (None: not within 10 s)."""
    started = time.monotonic()
    app.keys(key)
    try:
        stress.wait_state(x, [state], 10)
    except Failure:
        return None
    return time.monotonic() - started


def paste_time(x, text, limit):
    """Seconds until a paste gave `text` (None: not within `limit`)."""
    started = time.monotonic()
    while time.monotonic() - started < limit:
        try:
            result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=x.env,
                                    capture_output=True,
                                    timeout=max(0.1, limit - (time.monotonic() - started)))
        except subprocess.TimeoutExpired:
            return None
        if result.returncode == 0 and result.stdout.decode(errors="replace") == text:
            return time.monotonic() - started
        time.sleep(0.05)
    return None


# ---- The tests ----------------------------------------------------------------------------------

def test_clipboard_flood(x):
    """A client floods the CLIPBOARD with requests, for 1 s and then for 5 s: the program's
    resident memory stays below 300 MB during and 3 s after each flood, and while the 5 s flood
    runs the screen follows the keys (menu to game and back) within 1 s each time. Within 5 s
    of the floods' end a paste gives the text again. Every figure is measured before any is
    judged."""
    app, text = copied_at_menu(x)
    sampler = RssSampler(app.proc.pid)
    faults = []
    try:
        before = rss_mb(app.proc.pid)
        flooder = Helper(x, "--flood", "1")
        flood_started = time.monotonic() - sampler.started
        said = flooder.wait_for("flooded", 10)
        flooder.stop()
        time.sleep(3)
        peak = sampler.peak(flood_started)
        print("1 s flood: %s requests sent, %s answered while it ran; resident memory %.0f MB "
              "before, at most %.0f MB during and 3 s after" % (said[0], said[1], before, peak))
        stress.ROWS.append(("menu, text copied", "1 s flood of requests",
                            "resident at most %.0f MB" % peak, None))
        if peak >= rss_limit():
            faults.append("resident memory reached %.0f MB in the 1 s flood" % peak)
        check(app.proc.poll() is None, "the program ended in the flood: %s" % app.stderr())

        flooder = Helper(x, "--flood", "5")
        flood_started = time.monotonic() - sampler.started
        time.sleep(0.3)
        refreshes = []
        while time.monotonic() - sampler.started - flood_started < 4.3:
            for key, state in (("1", "game"), ("Escape", "menu")):
                seconds = refresh_time(x, app, key, state)
                if seconds is None:
                    print("in the 5 s flood: the %s was not on screen within 10 s of the key" %
                          state)
                    refreshes.append(float("inf"))
                    break
                refreshes.append(seconds)
            if refreshes[-1] == float("inf"):
                break
        said = flooder.wait_for("flooded", 15)
        flooder.stop()
        time.sleep(3)
        peak = sampler.peak(flood_started)
        print("5 s flood: %s requests sent, %s answered while it ran; resident memory at most "
              "%.0f MB during and 3 s after; the screen followed %d keys in %.2f s at most" % (
                  said[0], said[1], peak, len(refreshes), max(refreshes)))
        stress.ROWS.append(("menu and game, text copied", "5 s flood of requests",
                            "resident at most %.0f MB" % peak, None))
        stress.ROWS.append(("menu and game, 5 s flood", "keys 1 and Escape",
                            "%d screens followed" % len(refreshes) if max(refreshes) < 10 else
                            "the screen stood still", min(max(refreshes), 10)))
        if max(refreshes) > 1.0 * e2e.TIME_SCALE:
            faults.append("the screen followed a key only after %.2f s in the flood" %
                          max(refreshes))
        if peak >= rss_limit():
            faults.append("resident memory reached %.0f MB in the 5 s flood" % peak)
        # The requests that the flood left in the server are served first; a slower build (a
        # sanitizer's) serves them for longer than a paste waits, which is no fault.
        seconds = paste_time(x, text, 5)
        print("after the floods a paste gave the text %s" % (
            "in %.2f s" % seconds if seconds is not None else "not within 5 s"))
        stress.ROWS.append(("menu, after the floods", "paste", "the text" if seconds is not None
                            else "no text within 5 s", seconds))
        if seconds is None and e2e.TIME_SCALE == 1:
            faults.append("no paste gave the text within 5 s of the flood's end")
        check(not faults, "; ".join(faults))
    finally:
        sampler.stop()
        app.stop()
        stress.print_table()


def alt_f4_time(x, app, before_waiting=None):
    """Types Alt+F4; seconds until the program ended (None: not within 10 s)."""
    started = time.monotonic()
    x.run("xdotool", "key", "alt+F4")
    if before_waiting:
        before_waiting()
    if stress.time_exit(app, 10 * e2e.TIME_SCALE) is None:
        return None
    return time.monotonic() - started


def test_flood_alt_f4(x):
    """Alt+F4 in the middle of a 5 s flood of CLIPBOARD requests ends the program within 2 s,
    exit code 0."""
    app, _ = copied_at_menu(x)
    flooder = Helper(x, "--flood", "5")
    try:
        time.sleep(1.5)
        seconds = alt_f4_time(x, app)
        stress.ROWS.append(("menu, 5 s flood of requests", "Alt+F4",
                            end_figure(seconds, app.proc.returncode), seconds))
        check(seconds is not None and seconds <= 2 * e2e.TIME_SCALE,
              "the program did not end within 2 s of Alt+F4 in a flood")
        check(app.proc.returncode == 0, "exit code %d" % app.proc.returncode)
    finally:
        flooder.stop()
        app.stop()
        stress.print_table()


def test_flooding_manager(x):
    """A clipboard manager that, asked to save the CLIPBOARD, floods it with requests and never
    answers: Alt+F4 still ends the program within 3 s (the hand-over gives up at its limit),
    exit code 0."""
    manager = Helper(x, "--manager")
    app, _ = copied_at_menu(x)
    try:
        seconds = alt_f4_time(x, app, lambda: manager.wait_for("asked", 5))
        stress.ROWS.append(("menu, a flooding clipboard manager", "Alt+F4",
                            end_figure(seconds, app.proc.returncode), seconds))
        check(seconds is not None and seconds <= 3 * e2e.TIME_SCALE,
              "the program did not end within 3 s of Alt+F4")
        check(app.proc.returncode == 0, "exit code %d" % app.proc.returncode)
    finally:
        app.stop()
        manager.stop()
        stress.print_table()


def test_flood_server_gone(x):
    """Connections lost in the middle of a flood of CLIPBOARD requests. Another client kills the
    clipboard's connection (the server lives on): the program goes on without a clipboard, its
    screen follows the keys and Alt+F4 ends it, exit code 0. The X server killed, ten times:
    the program ends within 5 s, with exit code 1 and not by a signal, whichever of its
    connections notices first, and says exactly once that the display was lost."""
    faults = []
    try:
        app, _ = copied_at_menu(x)
        flooder = Helper(x, "--flood", "3")
        killer = Xcb(x.display)
        try:
            time.sleep(0.5)
            killer.lib.xcb_kill_client(killer.c, killer.owner("CLIPBOARD"))
            killer.owner("CLIPBOARD")  # a round trip: the kill is done
            seconds = refresh_time(x, app, "1", "game")
            check(seconds is not None and seconds <= 1 * e2e.TIME_SCALE,
                  "the screen did not follow a key after the clipboard's connection was killed")
            check(clipboard(x) is None, "a paste after the clipboard's connection was killed")
            app.keys("Escape")
            stress.wait_state(x, ["menu"])
            seconds = alt_f4_time(x, app)
            stress.ROWS.append(("menu, 3 s flood of requests", "clipboard's connection killed",
                                "went on; Alt+F4: " + end_figure(seconds, app.proc.returncode),
                                seconds))
            check(seconds is not None and app.proc.returncode == 0,
                  "Alt+F4 after the clipboard's connection was killed")
        finally:
            killer.close()
            flooder.stop()
            app.stop()
        for run in range(10):
            if run:
                x = e2e.Xvfb()
            app, flooder = None, None
            try:
                app, _ = copied_at_menu(x)
                flooder = Helper(x, "--flood", "5")
                time.sleep(0.5 + 0.2 * run)
                x.proc.kill()
                x.proc.wait(5)
                seconds = stress.time_exit(app, 10 * e2e.TIME_SCALE)
                code = app.proc.returncode
                said = app.stderr().count("quordel: the connection to the display was lost")
                outcome = ("still running after 10 s" if seconds is None else
                           "killed by signal %d" % -code if code < 0 else
                           "exit code %d, %d lines" % (code, said))
                stress.ROWS.append(("menu, 5 s flood of requests", "X server killed", outcome,
                                    seconds))
                if seconds is None or seconds > 5 * e2e.TIME_SCALE or code != 1 or said != 1:
                    faults.append("run %d: %s after %s s" % (run + 1, outcome, seconds))
            finally:
                if flooder:
                    flooder.stop()
                if app:
                    app.stop()
                x.stop()
        check(not faults, "; ".join(faults))
    finally:
        stress.print_table()


def ask_multiple(x, client, count, text):
    """Asks for the CLIPBOARD as MULTIPLE with `count` pairs; what was wrong with the answer
    (empty when right) and the outcome for the table."""
    kinds = ["UTF8_STRING", "STRING", "TARGETS", "image/png", "text/plain"]
    props = client.atoms_of(["QUORDEL_PAIR_%d" % i for i in range(count)])
    targets = client.atoms_of([kinds[i % len(kinds)] for i in range(count)])
    pairs = [v for i in range(count) for v in (targets[i], props[i])]
    request_prop = client.atom("QUORDEL_MULTIPLE")
    array = (ctypes.c_uint32 * len(pairs))(*pairs)
    client.lib.xcb_change_property(client.c, 0, client.window, request_prop,
                                   client.atom("ATOM_PAIR"), 32, len(pairs), array)
    client.lib.xcb_convert_selection(client.c, client.window, client.atom("CLIPBOARD"),
                                     client.atom("MULTIPLE"), request_prop, 0)
    client.lib.xcb_flush(client.c)
    raw = client.wait_event(SELECTION_NOTIFY, 10 * e2e.TIME_SCALE)
    if raw is None:
        return ["no answer within 10 s"], "no answer"
    notify = SelectionNotifyEvent.from_buffer_copy(raw)
    if notify.property == 0:
        return [], "refused whole"
    if notify.property != request_prop:
        return ["answered into another property"], "wrong property"
    _, form, data = client.read_property(client.window, request_prop, delete=True)
    answered = words(data)
    if form != 32 or len(answered) != len(pairs):
        return ["the answer lists %d atoms, the request %d" % (len(answered), len(pairs))], (
            "%d of %d pairs answered" % (len(answered) // 2, count))
    wrong = []
    for i in range(count):
        target, prop = answered[2 * i], answered[2 * i + 1]
        kind = kinds[i % len(kinds)]
        if target != targets[i]:
            wrong.append("pair %d: target changed" % i)
        elif kind == "image/png":
            if prop != 0:
                wrong.append("pair %d: image/png not refused" % i)
        elif prop != props[i]:
            wrong.append("pair %d (%s): property %d" % (i, kind, prop))
        else:
            kind_atom, _, value = client.read_property(client.window, prop, delete=True)
            if kind == "TARGETS":
                if kind_atom != XA_ATOM or client.atom("UTF8_STRING") not in words(value):
                    wrong.append("pair %d: TARGETS %r" % (i, value[:40]))
            elif value != text.encode():
                wrong.append("pair %d (%s): %r" % (i, kind, value[:40]))
    return wrong, "all answered" if not wrong else "%d pairs wrong" % len(wrong)


def test_multiple_pairs(x):
    """MULTIPLE requests of 2,000 and of 10,000 (target, property) pairs: either every pair is
    answered (the text in each text target's property, the targets in TARGETS', None for a
    target the program does not have) or the whole request is refused; never the first pairs
    only. The program serves the next paste."""
    app, text = copied_at_menu(x)
    client = Xcb(x.display)
    faults = []
    try:
        for count in (2000, 10000):
            wrong, outcome = ask_multiple(x, client, count, text)
            print("MULTIPLE of %d pairs: %s%s" % (count, outcome, (": " + "; ".join(wrong[:3]))
                                                  if wrong else ""))
            stress.ROWS.append(("menu, text copied", "MULTIPLE of %d pairs" % count, outcome,
                                None))
            if wrong:
                faults.append("%d pairs: %s" % (count, "; ".join(wrong[:5])))
        check(not faults, "MULTIPLE answered wrongly: " + " / ".join(faults))
        check(clipboard(x) == text, "the paste after MULTIPLE")
    finally:
        client.close()
        app.stop()
        stress.print_table()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--flood":
        run_flood(sys.argv[2], float(sys.argv[3]))
        sys.exit(0)
    if len(sys.argv) == 3 and sys.argv[1] == "--manager":
        run_manager(sys.argv[2])
        sys.exit(0)
    sys.exit(e2e.main(TESTS))
