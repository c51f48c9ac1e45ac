#!/usr/bin/env python3
"""The CLIPBOARD at the program's end, with a clipboard manager, end to end under Xvfb.

    handover.py TEST BUILD_DIR
    handover.py --manager DISPLAY MODE     (the fake clipboard manager, run by the tests)

Uses e2e.py's and stress.py's machinery. The fake manager is a second process that talks Xlib
through ctypes: it owns CLIPBOARD_MANAGER, and when a program asks it to convert that selection
to SAVE_TARGETS it fetches the CLIPBOARD's TARGETS and then the text, either as UTF8_STRING
("plain") or through a MULTIPLE request of several targets at once ("multiple"), as managers do;
then it answers the program, owns CLIPBOARD and serves the saved text. "silent" owns
CLIPBOARD_MANAGER and never answers. It reports each step on standard output, one line each.
"""

import ctypes
import ctypes.util
import os
import select
import subprocess
import sys
import time

import e2e
import stress
from e2e import Failure, check, clipboard

# ---- The fake clipboard manager ---------------------------------------------------------------

SELECTION_CLEAR, SELECTION_REQUEST, SELECTION_NOTIFY = 29, 30, 31
XA_ATOM, XA_STRING = 4, 31


class SelectionRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong),
                ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class SelectionEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class SelectionClearEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xselectionrequest", SelectionRequestEvent),
                ("xselection", SelectionEvent), ("xselectionclear", SelectionClearEvent),
                ("pad", ctypes.c_long * 24)]


def open_xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11"))
    signatures = {
        "XOpenDisplay": (ctypes.c_void_p, [ctypes.c_char_p]),
        "XInternAtom": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]),
        "XGetAtomName": (ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_ulong]),
        "XDefaultRootWindow": (ctypes.c_ulong, [ctypes.c_void_p]),
        "XCreateSimpleWindow": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                                 ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                                 ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]),
        "XSetSelectionOwner": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                              ctypes.c_ulong]),
        "XGetSelectionOwner": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong]),
        "XConvertSelection": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                             ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]),
        "XChangeProperty": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_void_p, ctypes.c_int]),
        "XGetWindowProperty": (ctypes.c_int, [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]),
        "XSendEvent": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_long, ctypes.c_void_p]),
        "XPending": (ctypes.c_int, [ctypes.c_void_p]),
        "XNextEvent": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p]),
        "XConnectionNumber": (ctypes.c_int, [ctypes.c_void_p]),
        "XFlush": (ctypes.c_int, [ctypes.c_void_p]),
        "XFree": (ctypes.c_int, [ctypes.c_void_p]),
    }
    for name, (result, arguments) in signatures.items():
        getattr(lib, name).restype = result
        getattr(lib, name).argtypes = arguments
    return lib


class Manager:
    def __init__(self, display_name, mode):
        self.x = open_xlib()
        # A program that has gone away makes requests to its windows fail; no reason to stop.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda d, e: 0)
        self.x.XSetErrorHandler(self.handler)
        self.display = self.x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise SystemExit("cannot open " + display_name)
        self.mode = mode
        self.window = self.x.XCreateSimpleWindow(self.display,
                                                 self.x.XDefaultRootWindow(self.display),
                                                 0, 0, 1, 1, 0, 0, 0)
        self.saved = None  # the text, once saved
        self.save_request = None  # the program's SAVE_TARGETS request being worked on

    def atom(self, name):
        return self.x.XInternAtom(self.display, name.encode(), 0)

    def name(self, atom):
        if not atom:
            return "None"
        pointer = self.x.XGetAtomName(self.display, atom)
        text = ctypes.string_at(pointer).decode() if pointer else "?"
        if pointer:
            self.x.XFree(pointer)
        return text

    def say(self, *words):
        print(*words, flush=True)

    def read_property(self, prop):
        """(type, format, bytes) of a property of our window, which is then deleted."""
        kind, form = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x.XGetWindowProperty(self.display, self.window, prop, 0, 1 << 20, 1, 0,
                                           ctypes.byref(kind), ctypes.byref(form),
                                           ctypes.byref(count), ctypes.byref(after),
                                           ctypes.byref(data))
        if status != 0 or not data:
            return 0, 0, b""
        # Xlib hands format 32 out as longs.
        size = count.value * {8: 1, 16: ctypes.sizeof(ctypes.c_short),
                              32: ctypes.sizeof(ctypes.c_long)}[form.value]
        raw = ctypes.string_at(data, size)
        self.x.XFree(data)
        return kind.value, form.value, raw

    def atoms(self, raw):
        return list((ctypes.c_ulong * (len(raw) // ctypes.sizeof(ctypes.c_ulong))).from_buffer_copy(
            raw))

    def set_atoms(self, window, prop, kind, values):
        array = (ctypes.c_ulong * len(values))(*values)
        self.x.XChangeProperty(self.display, window, prop, kind, 32, 0, array, len(values))

    def notify(self, request, prop):
        event = XEvent()
        reply = event.xselection
        reply.type = SELECTION_NOTIFY
        reply.requestor = request.requestor
        reply.selection = request.selection
        reply.target = request.target
        reply.property = prop
        reply.time = request.time
        self.x.XSendEvent(self.display, request.requestor, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)

    def serve(self, request):
        """Requests for CLIPBOARD_MANAGER (SAVE_TARGETS) and, once saved, for CLIPBOARD."""
        prop = request.property or request.target
        if request.selection == self.atom("CLIPBOARD_MANAGER"):
            if request.target == self.atom("SAVE_TARGETS") and self.mode != "silent":
                self.say("asked", self.name(request.target), "into", self.name(request.property))
                self.save_request = SelectionRequestEvent.from_buffer_copy(request)
                self.x.XConvertSelection(self.display, self.atom("CLIPBOARD"),
                                         self.atom("TARGETS"), self.atom("MANAGER_TARGETS"),
                                         self.window, 0)
                self.x.XFlush(self.display)
            elif self.mode == "silent":
                self.say("ignored", self.name(request.target))
            else:
                self.notify(request, 0)
            return
        text_targets = [self.atom("UTF8_STRING"), XA_STRING]
        if self.saved is not None and request.selection == self.atom("CLIPBOARD"):
            if request.target == self.atom("TARGETS"):
                self.set_atoms(request.requestor, prop, XA_ATOM,
                               [self.atom("TARGETS")] + text_targets)
                self.notify(request, prop)
                return
            if request.target in text_targets:
                self.x.XChangeProperty(self.display, request.requestor, prop, request.target, 8, 0,
                                       self.saved, len(self.saved))
                self.notify(request, prop)
                return
        self.notify(request, 0)

    def converted(self, event):
        """A SelectionNotify for our own requests to the program."""
        target = event.target
        if target == self.atom("TARGETS"):
            if not event.property:
                return self.give_up("TARGETS refused")
            _, _, raw = self.read_property(event.property)
            offered = [self.name(a) for a in self.atoms(raw)]
            self.say("targets", " ".join(offered))
            if self.mode == "multiple":
                # Three at once, as managers save every target they were offered: two text
                # targets and one the program does not have.
                self.pairs = [("UTF8_STRING", "MANAGER_1"), ("text/plain;charset=utf-8",
                                                             "MANAGER_2"),
                              ("image/png", "MANAGER_3")]
                values = [self.atom(n) for pair in self.pairs for n in pair]
                self.set_atoms(self.window, self.atom("MANAGER_MULTIPLE"), self.atom("ATOM_PAIR"),
                               values)
                self.x.XConvertSelection(self.display, self.atom("CLIPBOARD"),
                                         self.atom("MULTIPLE"), self.atom("MANAGER_MULTIPLE"),
                                         self.window, 0)
            else:
                self.x.XConvertSelection(self.display, self.atom("CLIPBOARD"),
                                         self.atom("UTF8_STRING"), self.atom("MANAGER_TEXT"),
                                         self.window, 0)
            self.x.XFlush(self.display)
        elif target == self.atom("UTF8_STRING"):
            if not event.property:
                return self.give_up("UTF8_STRING refused")
            kind, form, raw = self.read_property(event.property)
            self.save(raw, [("UTF8_STRING", self.name(kind), form, raw)])
        elif target == self.atom("MULTIPLE"):
            if not event.property:
                return self.give_up("MULTIPLE refused")
            _, _, raw = self.read_property(event.property)
            answered = self.atoms(raw)
            results = []
            for i, (target_name, prop_name) in enumerate(self.pairs):
                answered_prop = answered[2 * i + 1] if 2 * i + 1 < len(answered) else 0
                if answered_prop:
                    kind, form, data = self.read_property(self.atom(prop_name))
                    results.append((target_name, self.name(kind), form, data))
                else:
                    results.append((target_name, "refused", 0, b""))
            self.save(results[0][3] if results[0][1] != "refused" else None, results)

    def save(self, text, results):
        for target_name, kind, form, data in results:
            self.say("got", target_name, kind, form, data.hex() or "-")
        if text is None:
            return self.give_up("no text")
        self.saved = text
        # Done: the program may go; then the text is ours to serve.
        request = self.save_request
        self.x.XChangeProperty(self.display, request.requestor, request.property,
                               self.atom("NULL"), 32, 0, None, 0)
        self.notify(request, request.property)
        self.x.XSetSelectionOwner(self.display, self.atom("CLIPBOARD"), self.window, 0)
        owner = self.x.XGetSelectionOwner(self.display, self.atom("CLIPBOARD"))
        self.say("saved", text.hex(), "owner" if owner == self.window else "not-owner")

    def give_up(self, why):
        self.say("failed", why)
        if self.save_request is not None:
            self.notify(self.save_request, 0)

    def run(self, seconds):
        self.x.XSetSelectionOwner(self.display, self.atom("CLIPBOARD_MANAGER"), self.window, 0)
        if self.x.XGetSelectionOwner(self.display, self.atom("CLIPBOARD_MANAGER")) != self.window:
            raise SystemExit("cannot own CLIPBOARD_MANAGER")
        self.say("ready")
        fd = self.x.XConnectionNumber(self.display)
        event = XEvent()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, ctypes.byref(event))
                if event.type == SELECTION_REQUEST:
                    self.serve(event.xselectionrequest)
                elif event.type == SELECTION_NOTIFY and event.xselection.requestor == self.window:
                    self.converted(event.xselection)
                elif event.type == SELECTION_CLEAR:
                    self.say("lost", self.name(event.xselectionclear.selection))
            select.select([fd], [], [], 0.1)


# ---- The tests --------------------------------------------------------------------------------

class ManagerProcess:
    def __init__(self, x, mode):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--manager", x.display, mode],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.buffer = b""
        self.wait_for("ready", 10)

    def read(self, timeout):
        """Reads what the manager said within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                return
            chunk = os.read(self.proc.stdout.fileno(), 4096)
            if not chunk:
                return
            self.buffer += chunk
            *done, self.buffer = self.buffer.split(b"\n")
            self.lines += [line.decode(errors="replace") for line in done]

    def wait_for(self, word, timeout):
        deadline = time.monotonic() + timeout * e2e.TIME_SCALE
        while time.monotonic() < deadline:
            found = [line for line in self.lines if line.split()[:1] == [word]]
            if found:
                return found[0].split()[1:]
            self.read(0.1)
        raise Failure("the manager never said %r; it said %s" % (word, self.lines))

    def stop(self):
        e2e.stop_process(self.proc)
        self.read(0.5)


def to_the_end(x, app):
    """A chess game, its notation (copied), back to the menu, the end prompt; returns the text."""
    stress.reach(x, app, "game key loop")
    text = stress.show_notation(x, app)
    app.keys("space", "Escape")
    stress.wait_state(x, ["menu"])
    app.keys("Escape")
    stress.wait_state(x, ["end"])
    e2e.wait_clipboard(x, text)
    return text


def end_by_key(app):
    """Types the key that ends the program; seconds until it ended (None: not within 10 s)."""
    started = time.monotonic()
    app.keys("q")
    if stress.time_exit(app, 10 * e2e.TIME_SCALE) is None:
        return None
    return time.monotonic() - started


def test_clipboard_handover(x):
    """The program ends while a clipboard manager runs: the manager is asked to save the
    CLIPBOARD, fetches the text (as UTF8_STRING, or through MULTIPLE with a target the program
    does not have), answers, and serves the text after the program has gone."""
    for mode in ("plain", "multiple"):
        manager = ManagerProcess(x, mode)
        app = stress.start_program(x)
        try:
            text = to_the_end(x, app)
            seconds = end_by_key(app)
            check(seconds is not None, "%s: the program did not end" % mode)
            check(app.proc.returncode == 0, "%s: exit code %d: %s" % (
                mode, app.proc.returncode, app.stderr()[-2000:]))
            asked = manager.wait_for("asked", 5)
            check(asked == ["SAVE_TARGETS", "into", asked[-1]] and asked[-1] != "None",
                  "%s: the request to the manager: %s" % (mode, asked))
            targets = manager.wait_for("targets", 5)
            check("UTF8_STRING" in targets, "%s: TARGETS %s" % (mode, targets))
            saved = manager.wait_for("saved", 5)
            check(saved == [text.encode().hex(), "owner"], "%s: the manager saved %s, "
                  "expected %r: %s" % (mode, saved, text, manager.lines))
            if mode == "multiple":
                check("MULTIPLE" in targets, "MULTIPLE is not among the targets %s" % targets)
                got = [line.split()[1:] for line in manager.lines if line.startswith("got ")]
                check(got == [["UTF8_STRING", "UTF8_STRING", "8", text.encode().hex()],
                              ["text/plain;charset=utf-8", "text/plain;charset=utf-8", "8",
                               text.encode().hex()],
                              ["image/png", "refused", "0", "-"]],
                      "the answers to MULTIPLE: %s" % got)
            # The manager answered: the program did not wait out its limit.
            check(seconds < 2 * e2e.TIME_SCALE, "%s: ended after %.2f s" % (mode, seconds))
            check(clipboard(x) == text, "%s: the paste after the end gives %r, expected %r" % (
                mode, clipboard(x), text))
            print("%s: the program ended %.2f s after the last key; the paste after it: %r" % (
                mode, seconds, text))
        finally:
            app.stop()
            manager.stop()


def test_handover_no_answer(x):
    """No clipboard manager, and one that owns CLIPBOARD_MANAGER but never answers: the program
    ends with exit code 0, at once without a manager and within the handover's 2 s limit
    (plus slack) with a silent one; the text goes with it."""
    for mode in ("none", "silent"):
        manager = ManagerProcess(x, mode) if mode != "none" else None
        app = stress.start_program(x)
        try:
            to_the_end(x, app)
            seconds = end_by_key(app)
            check(seconds is not None, "%s: the program did not end within 10 s" % mode)
            check(app.proc.returncode == 0, "%s: exit code %d" % (mode, app.proc.returncode))
            limit = (1 if mode == "none" else 3) * e2e.TIME_SCALE
            check(seconds <= limit, "%s: ended after %.2f s, over %s s" % (mode, seconds, limit))
            if manager:
                check(manager.proc.poll() is None, "the silent manager ended")
            check(clipboard(x) in (None, ""), "%s: the paste after the end gives %r" % (
                mode, clipboard(x)))
            print("manager %s: the program ended %.2f s after the last key" % (mode, seconds))
        finally:
            app.stop()
            if manager:
                manager.stop()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--manager":
        Manager(sys.argv[2], sys.argv[3]).run(120)
        sys.exit(0)
    sys.exit(e2e.main(TESTS))
