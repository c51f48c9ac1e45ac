#!/usr/bin/env python3
"""The CLIPBOARD under hostile clients, end to end under Xvfb.

    clipboard_flood.py TEST BUILD_DIR
    clipboard_flood.py --flood DISPLAY SECONDS LIMIT   (the flooding requestor, run by the tests)
    clipboard_flood.py --manager DISPLAY               (the flooding clipboard manager)

On the harness (harness/__init__.py). The hostile clients are processes of their own that flood
with harness.Flooder, which sends as fast as the X server takes requests: the flood converts the
CLIPBOARD to UTF8_STRING in a loop and counts the answers; the manager owns CLIPBOARD_MANAGER
and, once asked to save the CLIPBOARD, floods it the same way and never answers. Each reports on
standard output, one line a step.
"""

import sys
import threading
import time

import harness
from harness import (Child, Flooder, XClient, check, clipboard, copied_at_menu,
                     end_figure, paste_time, print_table, refresh_time, row, time_exit,
                     wait_state)
from Xlib import X, Xatom

# ---- The hostile clients ------------------------------------------------------------------------


def flood_clipboard(x, display_name, seconds):
    """Floods the CLIPBOARD for `seconds` from a connection of its own and says how many
    requests went out and how many answers came back while it flooded; returns the flooder, or
    None when the connection was lost."""
    flooder = Flooder(display_name, x.atom("CLIPBOARD"), x.atom("UTF8_STRING"),
                      x.atom("QUORDEL_FLOOD"))
    started = time.monotonic()
    if not flooder.flood(seconds):
        print("lost", flush=True)
        return None
    print("flooded", flooder.sent, flooder.answered, "%.2f" % (time.monotonic() - started),
          flush=True)
    return flooder


def flood(display_name, seconds, limit):
    """The flooding requestor. After the flood its connection stays open until every request
    has been answered (or `limit` seconds have passed): until then the owner's answers to it
    are still on their way, and a client that the server gave the same window id once this one
    had gone would receive them as answers of its own."""
    x = XClient(display_name)
    print("ready", flush=True)
    flooder = flood_clipboard(x, display_name, float(seconds))
    if flooder:
        started = time.monotonic()
        flooder.wait_answers(float(limit))
        # The moment of the last answer on the monotonic clock, which every process shares.
        print("served", flooder.answered, flooder.sent, "%.2f" % (time.monotonic() - started),
              "%.3f" % time.monotonic(), flush=True)
        flooder.close()
    x.close()


def manager(display_name):
    """Owns CLIPBOARD_MANAGER; asked to save the CLIPBOARD, it floods it and never answers."""
    x = XClient(display_name)
    if not x.own("CLIPBOARD_MANAGER"):
        raise SystemExit("cannot own CLIPBOARD_MANAGER")
    print("ready", flush=True)
    deadline = time.monotonic() + 120
    for event in x.events(120):
        if event.type == X.SelectionRequest and event.target == x.atom("SAVE_TARGETS"):
            print("asked", flush=True)
            flood_clipboard(x, display_name, deadline - time.monotonic())
            return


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
# history beside the program's own (about twice as much at rest); so does AddressSanitizer, which
# also keeps freed blocks in its quarantine (256 MB by default) to catch a use after free, and a
# flood frees a block for every request served.
RSS_LIMIT_MB = 300
ASAN_QUARANTINE_MB = 256


def rss_limit():
    sanitizer = harness.sanitizer_of(harness.BUILD)
    if not sanitizer:
        return RSS_LIMIT_MB
    return 2 * RSS_LIMIT_MB + (ASAN_QUARANTINE_MB if sanitizer == "address" else 0)


def alt_f4_time(x, app, before_waiting=None):
    """Types Alt+F4; seconds until the program ended (None: not within 10 s)."""
    started = time.monotonic()
    x.run("xdotool", "key", "alt+F4")
    if before_waiting:
        before_waiting()
    if time_exit(app, 10 * harness.TIME_SCALE) is None:
        return None
    return time.monotonic() - started


def ends_by_alt_f4(x, app, state, limit, before_waiting=None):
    """Alt+F4 in `state` ends the program within `limit` seconds with exit code 0; its row goes
    into the fault table whatever happens."""
    seconds = alt_f4_time(x, app, before_waiting)
    row(state, "Alt+F4", end_figure(seconds, app.proc.returncode), seconds)
    check(seconds is not None and seconds <= limit * harness.TIME_SCALE,
          "%s: the program did not end within %d s of Alt+F4" % (state, limit))
    check(app.proc.returncode == 0, "exit code %d" % app.proc.returncode)


# ---- The tests ----------------------------------------------------------------------------------

# How long the program may take, once a flood has ended, to answer the requests that the flood
# left in the server (5 s of flood leave millions); longer in a sanitizer's build, but short
# enough that both floods of test_clipboard_flood fit in its time limit.
BACKLOG_LIMIT = 60


def backlog_limit():
    return min(BACKLOG_LIMIT * harness.TIME_SCALE, 70)


def served_after(flooder, seconds, what, faults):
    """Waits for the flooder of `seconds` to say that it flooded and that every request it sent
    was answered; (sent, answered while it flooded, seconds from its end until the last
    answer, the time.monotonic() of the last answer). A backlog not served within
    backlog_limit() is a fault."""
    sent, answered, _ = flooder.wait_for("flooded", seconds + 10)
    served, _, after, last_answer = flooder.wait_for("served",
                                                      backlog_limit() / harness.TIME_SCALE + 10)
    after = float(after)
    if int(served) < int(sent):
        faults.append("%s: %d of %s requests were still unanswered %.0f s after it" % (
            what, int(sent) - int(served), sent, after))
    row("menu, after the " + what, "its backlog of requests",
        "%s of %s answered" % (served, sent), after)
    return sent, answered, after, float(last_answer)


def test_clipboard_flood(x):
    """A client floods the CLIPBOARD with requests, for 1 s and then for 5 s: the program's
    resident memory stays below 300 MB during each flood and until 3 s after the program has
    answered every request of it, and while the 5 s flood runs the screen follows the keys (menu
    to game and back) without waiting for the flood: each time within 1 s, or else while the
    flood's requests are still being answered, as on a machine too busy to show anything within
    1 s, where a key that waited for the flood would show only after its last answer. The
    program answers every request of a flood within backlog_limit() of its end; then a paste
    gives the text within 1 s. Every figure is measured before any is judged."""
    app, text = copied_at_menu(x)
    sampler = RssSampler(app.proc.pid)
    # Types the keys and reads the screen in the flood: a tool started for each would time the
    # machine's load as much as the program.
    client = XClient(x.display)
    faults = []
    limit = backlog_limit()
    try:
        before = rss_mb(app.proc.pid)
        flooder = Child(x, "--flood", 1, limit)
        flood_started = time.monotonic() - sampler.started
        sent, answered, after, _ = served_after(flooder, 1, "1 s flood", faults)
        flooder.stop()
        time.sleep(3)
        peak = sampler.peak(flood_started)
        print("1 s flood: %s requests sent, %s answered while it ran, the last %.2f s after "
              "it; resident memory %.0f MB before, at most %.0f MB during and 3 s after" % (
                  sent, answered, after, before, peak))
        row("menu, text copied", "1 s flood of requests", "resident at most %.0f MB" % peak)
        if peak >= rss_limit():
            faults.append("resident memory reached %.0f MB in the 1 s flood" % peak)
        check(app.proc.poll() is None, "the program ended in the flood: %s" % app.stderr())

        flooder = Child(x, "--flood", 5, limit)
        flood_started = time.monotonic() - sampler.started
        time.sleep(0.3)
        refreshes, shown_at = [], []
        while time.monotonic() - sampler.started - flood_started < 4.3:
            for key, state in (("1", "game"), ("Escape", "menu")):
                seconds = refresh_time(x, app, key, state, client)
                if seconds is None:
                    print("in the 5 s flood: the %s was not on screen within 10 s of the key" %
                          state)
                    refreshes.append(float("inf"))
                    break
                refreshes.append(seconds)
                shown_at.append(time.monotonic())
            if refreshes[-1] == float("inf"):
                break
        sent, answered, after, last_answer = served_after(flooder, 5, "5 s flood", faults)
        flooder.stop()
        time.sleep(3)
        peak = sampler.peak(flood_started)
        print("5 s flood: %s requests sent, %s answered while it ran, the last %.2f s after it; "
              "resident memory at most %.0f MB during and 3 s after; the screen followed %d keys "
              "in %.2f s at most" % (sent, answered, after, peak, len(refreshes),
                                     max(refreshes)))
        row("menu and game, text copied", "5 s flood of requests",
            "resident at most %.0f MB" % peak)
        row("menu and game, 5 s flood", "keys 1 and Escape",
            "%d screens followed" % len(refreshes) if max(refreshes) < 10 else
            "the screen stood still", min(max(refreshes), 10))
        held_up = [seconds for seconds, at in zip(refreshes, shown_at + [float("inf")])
                   if seconds > 1.0 * harness.TIME_SCALE and at >= last_answer]
        if held_up:
            faults.append("the screen followed a key only after %.2f s, once the flood had been "
                          "answered" % max(held_up))
        if peak >= rss_limit():
            faults.append("resident memory reached %.0f MB in the 5 s flood" % peak)
        seconds = paste_time(x, text, 1 * harness.TIME_SCALE)
        print("after the floods a paste gave the text %s" % (
            "in %.2f s" % seconds if seconds is not None else "not within 1 s"))
        row("menu, after the floods", "paste", "the text" if seconds is not None
            else "no text within 1 s", seconds)
        if seconds is None:
            faults.append("no paste gave the text within 1 s once the floods were answered")
        check(not faults, "; ".join(faults))
    finally:
        client.close()
        sampler.stop()
        app.stop()
        print_table()


def test_flood_alt_f4(x):
    """Alt+F4 in the middle of a 5 s flood of CLIPBOARD requests ends the program within 2 s,
    exit code 0."""
    app, _ = copied_at_menu(x)
    flooder = Child(x, "--flood", 5, backlog_limit())
    try:
        time.sleep(1.5)
        ends_by_alt_f4(x, app, "menu, 5 s flood of requests", 2)
    finally:
        flooder.stop()
        app.stop()
        print_table()


def test_flooding_manager(x):
    """A clipboard manager that, asked to save the CLIPBOARD, floods it with requests and never
    answers: Alt+F4 still ends the program within 3 s (the hand-over gives up at its limit),
    exit code 0."""
    manager = Child(x, "--manager")
    app, _ = copied_at_menu(x)
    try:
        ends_by_alt_f4(x, app, "menu, a flooding clipboard manager", 3,
                       lambda: manager.wait_for("asked", 5))
    finally:
        app.stop()
        manager.stop()
        print_table()


def test_flood_server_gone(x):
    """Connections lost in the middle of a flood of CLIPBOARD requests. Another client kills the
    clipboard's connection (the server lives on): the program goes on without a clipboard, its
    screen follows the keys and Alt+F4 ends it, exit code 0. The X server killed, ten times:
    the program ends within 5 s, with exit code 1 and not by a signal, whichever of its
    connections notices first, and says exactly once that the display was lost."""
    faults = []
    try:
        app, _ = copied_at_menu(x)
        flooder = Child(x, "--flood", 3, backlog_limit())
        killer = XClient(x.display)
        try:
            time.sleep(0.5)
            killer.resource(killer.owner("CLIPBOARD")).kill_client()
            killer.owner("CLIPBOARD")  # a round trip: the kill is done
            seconds = refresh_time(x, app, "1", "game", killer)
            check(seconds is not None and seconds <= 1 * harness.TIME_SCALE,
                  "the screen did not follow a key after the clipboard's connection was killed")
            check(clipboard(x) is None, "a paste after the clipboard's connection was killed")
            app.keys("Escape")
            wait_state(x, ["menu"])
            seconds = alt_f4_time(x, app)
            row("menu, 3 s flood of requests", "clipboard's connection killed",
                "went on; Alt+F4: " + end_figure(seconds, app.proc.returncode),
                seconds)
            check(seconds is not None and app.proc.returncode == 0,
                  "Alt+F4 after the clipboard's connection was killed")
        finally:
            killer.close()
            flooder.stop()
            app.stop()
        for run in range(10):
            if run:
                x = harness.Xvfb()
            app, flooder = None, None
            try:
                app, _ = copied_at_menu(x)
                flooder = Child(x, "--flood", 5, backlog_limit())
                time.sleep(0.5 + 0.2 * run)
                x.proc.kill()
                x.proc.wait(5)
                seconds = time_exit(app, 10 * harness.TIME_SCALE)
                code = app.proc.returncode
                said = app.stderr().count("quordel: the connection to the display was lost")
                outcome = ("still running after 10 s" if seconds is None else
                           "killed by signal %d" % -code if code < 0 else
                           "exit code %d, %d lines" % (code, said))
                row("menu, 5 s flood of requests", "X server killed", outcome,
                    seconds)
                if seconds is None or seconds > 5 * harness.TIME_SCALE or code != 1 or said != 1:
                    faults.append("run %d: %s after %s s" % (run + 1, outcome, seconds))
            finally:
                if flooder:
                    flooder.stop()
                if app:
                    app.stop()
                x.stop()
        check(not faults, "; ".join(faults))
    finally:
        print_table()


def ask_multiple(client, count, text):
    """Asks for the CLIPBOARD as MULTIPLE with `count` pairs; what was wrong with the answer
    (empty when right) and the outcome for the table."""
    kinds = ["UTF8_STRING", "STRING", "TARGETS", "image/png", "text/plain"]
    props = client.atoms(["QUORDEL_PAIR_%d" % i for i in range(count)])
    targets = client.atoms([kinds[i % len(kinds)] for i in range(count)])
    pairs = [v for i in range(count) for v in (targets[i], props[i])]
    request_prop = client.atom("QUORDEL_MULTIPLE")
    client.set_property(client.window, request_prop, client.atom("ATOM_PAIR"), 32, pairs)
    client.convert("CLIPBOARD", "MULTIPLE", request_prop)
    notify = client.wait_event(X.SelectionNotify, 10 * harness.TIME_SCALE)
    if notify is None:
        return ["no answer within 10 s"], "no answer"
    if notify.property == X.NONE:
        return [], "refused whole"
    if notify.property != request_prop:
        return ["answered into another property"], "wrong property"
    _, form, answered = client.read_property(request_prop)
    if form != 32 or len(answered) != len(pairs):
        return ["the answer lists %d atoms, the request %d" % (len(answered), len(pairs))], (
            "%d of %d pairs answered" % (len(answered) // 2, count))
    wrong, converted = [], []
    for i in range(count):
        target, prop = answered[2 * i], answered[2 * i + 1]
        kind = kinds[i % len(kinds)]
        if target != targets[i]:
            wrong.append((i, "pair %d: target changed" % i))
        elif kind == "image/png":
            if prop != X.NONE:
                wrong.append((i, "pair %d: image/png not refused" % i))
        elif prop != props[i]:
            wrong.append((i, "pair %d (%s): property %d" % (i, kind, prop)))
        else:
            converted.append((i, kind))
    values = client.read_properties([props[i] for i, _ in converted])
    for (i, kind), (kind_atom, _, value) in zip(converted, values):
        if kind == "TARGETS":
            if kind_atom != Xatom.ATOM or client.atom("UTF8_STRING") not in value:
                wrong.append((i, "pair %d: TARGETS %r" % (i, value[:40])))
        elif value != text.encode():
            wrong.append((i, "pair %d (%s): %r" % (i, kind, value[:40])))
    wrong = [what for _, what in sorted(wrong)]
    return wrong, "all answered" if not wrong else "%d pairs wrong" % len(wrong)


def test_multiple_pairs(x):
    """MULTIPLE requests of 2,000 and of 10,000 (target, property) pairs: either every pair is
    answered (the text in each text target's property, the targets in TARGETS', None for a
    target the program does not have) or the whole request is refused; never the first pairs
    only. The program serves the next paste."""
    app, text = copied_at_menu(x)
    client = XClient(x.display)
    faults = []
    try:
        for count in (2000, 10000):
            wrong, outcome = ask_multiple(client, count, text)
            print("MULTIPLE of %d pairs: %s%s" % (count, outcome, (": " + "; ".join(wrong[:3]))
                                                  if wrong else ""))
            row("menu, text copied", "MULTIPLE of %d pairs" % count, outcome,
                None)
            if wrong:
                faults.append("%d pairs: %s" % (count, "; ".join(wrong[:5])))
        check(not faults, "MULTIPLE answered wrongly: " + " / ".join(faults))
        check(clipboard(x) == text, "the paste after MULTIPLE")
    finally:
        client.close()
        app.stop()
        print_table()


if __name__ == "__main__":
    sys.exit(harness.main(roles={"--flood": flood, "--manager": manager}))
