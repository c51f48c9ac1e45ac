#!/usr/bin/env python3
"""The targets that the CLIPBOARD offers, asked for one by one, end to end under Xvfb.

    clipboard_targets.py TEST BUILD_DIR

On the harness (harness/__init__.py). The window probe copies the code of a typed key ("97" for "a"); the
test then asks the CLIPBOARD for each target through python3-xlib, on a window of its own, and
reads the answer's property: its type, its format and its value. Server times are read the
usual way, from the PropertyNotify of an empty append to a property of that window. A flood of
requests comes from harness.Flooder, a connection that speaks the protocol itself, and the moment
the program takes the CLIPBOARD is seen through XFixes.
"""

import sys
import threading
import time

import harness
from harness import App, Failure, Flooder, XClient, check, print_table, row, wait_clipboard
from Xlib import X, Xatom
from Xlib.ext import xfixes

TEXT = "97"  # what the probe copies for the key "a"
STATE = "probe, text copied"


def outcome_of(answer):
    if answer is None:
        return "refused"
    if answer[1] == 8:
        return "%r as %s" % (text_of(answer), answer[0])
    return "%s/%d" % answer[:2]


class Requestor(XClient):
    """A client of the display with one window, asking for the CLIPBOARD."""

    def __init__(self, x):
        super().__init__(x.display, X.PropertyChangeMask)

    def next_event(self, wanted, timeout, what):
        for event in self.events(timeout * harness.TIME_SCALE):
            if wanted(event):
                return event
        raise Failure("no %s within %s s" % (what, timeout))

    def server_time(self):
        prop = self.atom("QUORDEL_TEST_TIME")
        self.window.change_property(prop, Xatom.INTEGER, 32, [], X.PropModeAppend)
        self.display.flush()
        return self.next_event(lambda e: e.type == X.PropertyNotify and e.atom == prop, 5,
                               "PropertyNotify").time

    def convert(self, target, time_stamp=X.CurrentTime, prop_name="QUORDEL_TEST_PASTE",
                timeout=5):
        """(type name, format, value) of the answer, or None when it was refused."""
        prop = self.atom(prop_name)
        self.window.convert_selection(self.atom("CLIPBOARD"), self.atom(target), prop,
                                      time_stamp)
        self.display.flush()
        notify = self.next_event(
            lambda e: e.type == X.SelectionNotify and e.requestor.id == self.window.id, timeout,
            "answer to a request for " + target)
        if notify.property == X.NONE:
            return None
        check(notify.property == prop, "%s answered in another property" % target)
        return self.take_property(prop)

    def take_property(self, prop):
        got = self.window.get_full_property(prop, X.AnyPropertyType)
        self.window.delete_property(prop)
        self.display.flush()
        check(got is not None, "the answer's property is missing")
        return self.display.get_atom_name(got.property_type), got.format, got.value

    def close(self):
        self.display.close()


class Flood:
    """Converts the CLIPBOARD to UTF8_STRING as fast as the server takes the requests
    (harness.Flooder) on a thread of the test, from a window of its own whose answers it reads
    and drops. At most `limit` requests, so that the server holds a bounded backlog however
    slowly the program serves it."""

    def __init__(self, x, asker, seconds, limit=1000000):
        self.flooder = Flooder(x.display, asker.atom("CLIPBOARD"), asker.atom("UTF8_STRING"),
                               asker.atom("QUORDEL_FLOOD"))
        self.thread = threading.Thread(target=self.flooder.flood, args=(seconds,),
                                       kwargs={"limit": limit}, daemon=True)
        self.thread.start()

    @property
    def sent(self):
        return self.flooder.sent

    def stop(self):
        self.flooder.stop()
        self.thread.join(10)
        self.flooder.close()


def text_of(answer):
    _, form, value = answer
    return bytes(value).decode(errors="replace") if form == 8 else None


def test_clipboard_targets(x):
    """Every target that TARGETS lists, and the MIME spellings of plain text in UTF-8 in any
    case, answer with the requested type; TIMESTAMP answers the server time at which the text
    was taken; a request stamped before that time is refused."""
    app = App(x, "quordel_window_probe").start()
    asker = Requestor(x)
    try:
        before = asker.server_time()
        app.keys("a")
        wait_clipboard(x, TEXT)
        faults = []

        targets = asker.convert("TARGETS")
        check(targets and targets[:2] == ("ATOM", 32), "TARGETS answered %r" % (targets,))
        offered = {asker.display.get_atom_name(a) for a in targets[2]}
        for name in ("TARGETS", "MULTIPLE", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT",
                     "text/plain", "text/plain;charset=utf-8"):
            if name not in offered:
                faults.append("TARGETS does not list %s" % name)

        started = time.monotonic()
        stamp = asker.convert("TIMESTAMP")
        row(STATE, "request: TIMESTAMP", outcome_of(stamp), time.monotonic() - started)
        now = asker.server_time()
        if stamp is None:
            faults.append("TIMESTAMP refused")
            taken = None
        elif stamp[:2] != ("INTEGER", 32) or len(stamp[2]) != 1:
            faults.append("TIMESTAMP answered %r, expected one INTEGER of format 32" % (stamp,))
            taken = None
        else:
            taken = stamp[2][0]
            if not (taken != 0 and before <= taken <= now):
                faults.append("TIMESTAMP %d is no server time between %d (before the copy) and "
                              "%d (now)" % (taken, before, now))

        # target, the answer's type (None: refused), the request's time
        cases = [
            ("UTF8_STRING", "UTF8_STRING", X.CurrentTime),
            ("STRING", "STRING", X.CurrentTime),
            ("TEXT", "UTF8_STRING", X.CurrentTime),
            ("text/plain", "text/plain", X.CurrentTime),
            ("text/plain;charset=utf-8", "text/plain;charset=utf-8", X.CurrentTime),
            ("text/plain;charset=UTF-8", "text/plain;charset=UTF-8", X.CurrentTime),
            ("TEXT/PLAIN;Charset=Utf-8", "TEXT/PLAIN;Charset=Utf-8", X.CurrentTime),
            ('text/plain; charset="UTF-8"', 'text/plain; charset="UTF-8"', X.CurrentTime),
            ("text/plain;charset=utf-16", None, X.CurrentTime),
            ("image/png", None, X.CurrentTime),
            ("UTF8_STRING", "UTF8_STRING", now),
            ("UTF8_STRING", None, before - 1),
        ]
        if taken is not None:
            cases.append(("UTF8_STRING", "UTF8_STRING", taken))
        for target, kind, stamp_time in cases:
            when = {X.CurrentTime: "", now: " stamped now", before - 1: " stamped before the copy",
                    taken: " stamped at the take"}[stamp_time]
            started = time.monotonic()
            answer = asker.convert(target, stamp_time)
            row(STATE, "request: " + target + when, outcome_of(answer),
                time.monotonic() - started)
            if kind is None:
                if answer is not None:
                    faults.append("%s%s answered %r, expected a refusal" % (target, when, answer))
            elif answer is None:
                faults.append("%s%s refused" % (target, when))
            elif answer[0] != kind or text_of(answer) != TEXT:
                faults.append("%s%s answered %r of type %s, expected %r of type %s" % (
                    target, when, text_of(answer), answer[0], TEXT, kind))

        # MULTIPLE converts each pair as a request of its own would be.
        pairs = [("TIMESTAMP", "QUORDEL_TEST_1"), ("Text/Plain;CHARSET=utf-8", "QUORDEL_TEST_2"),
                 ("text/plain;charset=latin-1", "QUORDEL_TEST_3")]
        request = asker.atom("QUORDEL_TEST_MULTIPLE")
        asker.window.change_property(request, asker.atom("ATOM_PAIR"), 32,
                                     [asker.atom(n) for pair in pairs for n in pair])
        started = time.monotonic()
        answer = asker.convert("MULTIPLE", prop_name="QUORDEL_TEST_MULTIPLE")
        row(STATE, "MULTIPLE: TIMESTAMP, mixed case", outcome_of(answer),
            time.monotonic() - started)
        if answer is None:
            faults.append("MULTIPLE refused")
        else:
            converted = [asker.display.get_atom_name(a) if a else None for a in answer[2][1::2]]
            expected = ["QUORDEL_TEST_1", "QUORDEL_TEST_2", None]
            if converted != expected:
                faults.append("MULTIPLE converted into %r, expected %r" % (converted, expected))
            else:
                stamped = asker.take_property(asker.atom("QUORDEL_TEST_1"))
                if taken is not None and (stamped[:2] != ("INTEGER", 32) or
                                          list(stamped[2]) != [taken]):
                    faults.append("MULTIPLE's TIMESTAMP answered %r" % (stamped,))
                text = asker.take_property(asker.atom("QUORDEL_TEST_2"))
                if text[0] != "Text/Plain;CHARSET=utf-8" or text_of(text) != TEXT:
                    faults.append("MULTIPLE's mixed-case text/plain answered %r" % (text,))
        check(app.proc.poll() is None, "the program ended: %s" % app.stderr())
        check(not faults, "; ".join(faults))
    finally:
        asker.close()
        app.stop()
        print_table()


def test_take_in_flood(x):
    """A copy in the middle of a flood of requests (sent faster than they are served) takes
    the CLIPBOARD within 2 s of the key, at a server time after it (seen through XFixes, which
    tells every client who took a selection and when), where a take that waited behind the
    flood would wait for seconds; once the flood has been served, TIMESTAMP answers that same
    time."""
    app = App(x, "quordel_window_probe").start()
    asker = Requestor(x)
    flood = None
    try:
        app.keys("a")
        wait_clipboard(x, TEXT)
        check(asker.display.has_extension("XFIXES"), "the server has no XFIXES")
        asker.display.xfixes_query_version()
        asker.display.xfixes_select_selection_input(asker.window, asker.atom("CLIPBOARD"),
                                              xfixes.XFixesSetSelectionOwnerNotifyMask)
        flood = Flood(x, asker, 10)
        time.sleep(0.5)
        before = asker.server_time()
        started = time.monotonic()
        app.keys("b")
        taken = asker.next_event(
            # python-xlib registers a copy of the event's class: tell it by its name.
            lambda e: type(e).__name__ == "SetSelectionOwnerNotify" and
            e.selection_timestamp >= before, 5, "take of the CLIPBOARD after the key").\
            selection_timestamp
        seconds = time.monotonic() - started
        row("probe, flood of requests", "key: the probe copies",
            "taken at a time after the key", seconds)
        check(seconds <= 2.0 * harness.TIME_SCALE,
              "the copy took the CLIPBOARD %.2f s after the key, in the flood" % seconds)
        flood.stop()
        print("%d requests sent in the flood" % flood.sent)
        flood = None
        # The requests that the flood left in the server are served first.
        started = time.monotonic()
        stamp = asker.convert("TIMESTAMP", timeout=60)
        row("probe, after the flood", "request: TIMESTAMP", outcome_of(stamp),
            time.monotonic() - started)
        check(stamp is not None and stamp[:2] == ("INTEGER", 32) and list(stamp[2]) == [taken],
              "TIMESTAMP answered %r, expected %d" % (stamp, taken))
        check(app.proc.poll() is None, "the program ended: %s" % app.stderr())
    finally:
        if flood:
            flood.stop()
        asker.close()
        app.stop()
        print_table()


if __name__ == "__main__":
    sys.exit(harness.main())
