#!/usr/bin/env python3
"""The CLIPBOARD at the program's end, with a clipboard manager, end to end under Xvfb.

    handover.py TEST BUILD_DIR
    handover.py --manager DISPLAY MODE     (the fake clipboard manager, run by the tests)

On the harness (harness/__init__.py). The fake manager is a process of its own with a client
of the display: it owns CLIPBOARD_MANAGER, and when a program asks it to convert that selection
to SAVE_TARGETS it fetches the CLIPBOARD's TARGETS and then the text, either as UTF8_STRING
("plain") or through a MULTIPLE request of several targets at once ("multiple"), as managers do;
then it answers the program, owns CLIPBOARD and serves the saved text. "silent" owns
CLIPBOARD_MANAGER and never answers. It reports each step on standard output, one line each.
"""

import sys
import time

import harness
from harness import (Child, XClient, check, clipboard, copy_at_menu, start_program, time_exit,
                     wait_clipboard, wait_state)
from Xlib import X, Xatom

# ---- The fake clipboard manager ---------------------------------------------------------------


class Manager:
    def __init__(self, display_name, mode):
        self.x = XClient(display_name)
        self.mode = mode
        self.saved = None  # the text, once saved
        self.save_request = None  # the program's SAVE_TARGETS request being worked on
        self.pairs = []

    def say(self, *words):
        print(*words, flush=True)

    def answer(self, request, prop):
        self.x.notify(request.requestor, request.selection, request.target, prop, request.time)

    def serve(self, request):
        """Requests for CLIPBOARD_MANAGER (SAVE_TARGETS) and, once saved, for CLIPBOARD."""
        x = self.x
        prop = request.property or request.target
        if request.selection == x.atom("CLIPBOARD_MANAGER"):
            if request.target == x.atom("SAVE_TARGETS") and self.mode != "silent":
                self.say("asked", x.name(request.target), "into", x.name(request.property))
                self.save_request = request
                x.convert("CLIPBOARD", "TARGETS", x.atom("MANAGER_TARGETS"))
            elif self.mode == "silent":
                self.say("ignored", x.name(request.target))
            else:
                self.answer(request, X.NONE)
            return
        text_targets = [x.atom("UTF8_STRING"), Xatom.STRING]
        if self.saved is not None and request.selection == x.atom("CLIPBOARD"):
            if request.target == x.atom("TARGETS"):
                x.set_property(request.requestor, prop, Xatom.ATOM, 32,
                               [x.atom("TARGETS")] + text_targets)
                self.answer(request, prop)
                return
            if request.target in text_targets:
                x.set_property(request.requestor, prop, request.target, 8, self.saved)
                self.answer(request, prop)
                return
        self.answer(request, X.NONE)

    def converted(self, event):
        """A SelectionNotify for our own requests to the program."""
        x = self.x
        target = event.target
        if target == x.atom("TARGETS"):
            if not event.property:
                return self.give_up("TARGETS refused")
            _, _, offered = x.read_property(event.property)
            self.say("targets", " ".join(x.name(a) for a in offered))
            if self.mode == "multiple":
                # Three at once, as managers save every target they were offered: two text
                # targets and one the program does not have.
                self.pairs = [("UTF8_STRING", "MANAGER_1"), ("text/plain;charset=utf-8",
                                                             "MANAGER_2"),
                              ("image/png", "MANAGER_3")]
                x.set_property(x.window, x.atom("MANAGER_MULTIPLE"), x.atom("ATOM_PAIR"), 32,
                               [x.atom(n) for pair in self.pairs for n in pair])
                x.convert("CLIPBOARD", "MULTIPLE", x.atom("MANAGER_MULTIPLE"))
            else:
                x.convert("CLIPBOARD", "UTF8_STRING", x.atom("MANAGER_TEXT"))
        elif target == x.atom("UTF8_STRING"):
            if not event.property:
                return self.give_up("UTF8_STRING refused")
            kind, form, raw = x.read_property(event.property)
            self.save(raw, [("UTF8_STRING", x.name(kind), form, raw)])
        elif target == x.atom("MULTIPLE"):
            if not event.property:
                return self.give_up("MULTIPLE refused")
            _, _, answered = x.read_property(event.property)
            results = []
            for i, (target_name, prop_name) in enumerate(self.pairs):
                answered_prop = answered[2 * i + 1] if 2 * i + 1 < len(answered) else 0
                if answered_prop:
                    kind, form, data = x.read_property(x.atom(prop_name))
                    results.append((target_name, x.name(kind), form, data))
                else:
                    results.append((target_name, "refused", 0, b""))
            self.save(results[0][3] if results[0][1] != "refused" else None, results)

    def save(self, text, results):
        for target_name, kind, form, data in results:
            self.say("got", target_name, kind, form, bytes(data).hex() or "-")
        if text is None:
            return self.give_up("no text")
        self.saved = text
        # Done: the program may go; then the text is ours to serve.
        request = self.save_request
        self.x.set_property(request.requestor, request.property, self.x.atom("NULL"), 32, [])
        self.answer(request, request.property)
        self.say("saved", bytes(text).hex(), "owner" if self.x.own("CLIPBOARD") else "not-owner")

    def give_up(self, why):
        self.say("failed", why)
        if self.save_request is not None:
            self.answer(self.save_request, X.NONE)

    def run(self, seconds):
        if not self.x.own("CLIPBOARD_MANAGER"):
            raise SystemExit("cannot own CLIPBOARD_MANAGER")
        self.say("ready")
        for event in self.x.events(seconds):
            if event.type == X.SelectionRequest:
                self.serve(event)
            elif event.type == X.SelectionNotify and event.requestor == self.x.window:
                self.converted(event)
            elif event.type == X.SelectionClear:
                self.say("lost", self.x.name(event.atom))


def manager(display_name, mode):
    Manager(display_name, mode).run(120)


# ---- The tests --------------------------------------------------------------------------------

def to_the_end(x, app):
    """A chess game, its notation (copied), back to the menu, the end prompt; returns the text."""
    text = copy_at_menu(x, app)
    app.keys("Escape")
    wait_state(x, ["end"])
    wait_clipboard(x, text)
    return text


def end_by_key(app):
    """Types the key that ends the program; seconds until it ended (None: not within 10 s)."""
    started = time.monotonic()
    app.keys("q")
    if time_exit(app, 10 * harness.TIME_SCALE) is None:
        return None
    return time.monotonic() - started


def test_clipboard_handover(x):
    """The program ends while a clipboard manager runs: the manager is asked to save the
    CLIPBOARD, fetches the text (as UTF8_STRING, or through MULTIPLE with a target the program
    does not have), answers, and serves the text after the program has gone."""
    for mode in ("plain", "multiple"):
        manager = Child(x, "--manager", mode)
        app = start_program(x)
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
            check(seconds < 2 * harness.TIME_SCALE, "%s: ended after %.2f s" % (mode, seconds))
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
        manager = Child(x, "--manager", mode) if mode != "none" else None
        app = start_program(x)
        try:
            to_the_end(x, app)
            seconds = end_by_key(app)
            check(seconds is not None, "%s: the program did not end within 10 s" % mode)
            check(app.proc.returncode == 0, "%s: exit code %d" % (mode, app.proc.returncode))
            limit = (1 if mode == "none" else 3) * harness.TIME_SCALE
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


if __name__ == "__main__":
    sys.exit(harness.main(roles={"--manager": manager}))
