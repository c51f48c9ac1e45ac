#!/usr/bin/env python3
"""The real window under a storm of keys and under faults, end to end under Xvfb.

    stress.py TEST BUILD_DIR

On the harness (harness/__init__.py), which reads the screen back as text, so that a test can
tell the menu, a game, the notation's two waits and the end prompt apart, and compare the
placement text on row 2 with what a paste of the clipboard gives.
"""

import collections
import os
import random
import subprocess
import sys
import threading
import time

import harness
from harness import (App, Failure, Xvfb, XClient, check, clipboard, load_font, menu_page,
                     placement_games, print_table, reach, row, scene_page, send_delete_window,
                     settled_state, show_notation, start_program, stop_process, time_exit,
                     wait_clipboard, wait_state)
from Xlib import X
from Xlib.protocol import event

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
                text = clipboard(self.x, timeout=5 * harness.TIME_SCALE)
                self.pastes.append((time.monotonic() - self.started, text))
            except subprocess.TimeoutExpired:
                self.hangs += 1

    def stop(self):
        self.stopping.set()
        self.thread.join(10 * harness.TIME_SCALE)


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
            x.run("xprop", "-id", app.window, "WM_NAME", timeout=5 * harness.TIME_SCALE)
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
                wait_clipboard(x, text)
                checked.append(text)
                checked.append(show_notation(x, app, ("Return", "Return")))
            elif state == "notation":
                wait_clipboard(x, text)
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

def fault_end(x, state, fault):
    """One state, one fault that ends the program: exit code 0, and how quickly."""
    if state == "message box":
        scene_page()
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
            send_delete_window(x, app.window)
        elif fault == "the box closed":
            send_delete_window(x, app.find_window("^Unhandled Error"))
            expected = 1  # closing the box answers No: the error's exit code
        elif fault == "Alt+F4":
            x.run("xdotool", "key", "alt+F4")
        else:
            x.run("xdotool", "key", "ctrl+Pause")
        seconds = time_exit(app, 10 * harness.TIME_SCALE)
        if seconds is None:
            row(state, fault, "still running after 10 s", None)
            raise Failure("%s, %s: the program did not end" % (state, fault))
        code = app.proc.returncode
        row(state, fault, "ended, exit code %d" % code, seconds)
        check(code == expected, "%s, %s: exit code %d" % (state, fault, code))
        check(seconds <= 2 * harness.TIME_SCALE, "%s, %s: ended after %.2f s" % (state, fault,
                                                                           seconds))
    finally:
        app.stop()


def test_fault_end(x):
    """The window closed, Ctrl+Break and Alt+F4 in every waiting state: exit code 0 within 2 s.
    In the error box, which holds the keyboard, Ctrl+Break ends the program too; closing the box
    itself answers No."""
    try:
        for state in harness.END_STATES:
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
    menu_page()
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
                seconds = time_exit(app, 10 * harness.TIME_SCALE)
                if seconds is None:
                    row(state, "X server killed", "still running after 10 s", None)
                    raise Failure("%s: the program outlived its X server" % state)
                code = app.proc.returncode
                row(state, "X server killed", harness.outcome(code), seconds)
                check(code >= 0, "%s: the program died of signal %d when the server went: %s" % (
                    state, -code, app.stderr()[-2000:]))
                check(seconds <= 5 * harness.TIME_SCALE, "%s: ended after %.2f s" % (state, seconds))
            finally:
                if app:
                    app.stop()
                x.stop()
    finally:
        print_table()


def odd_request(x, kind):
    """Asks for the clipboard in one odd way and goes away at once."""
    client = XClient(x.display)
    try:
        clipboard_atom, utf8 = client.atom("CLIPBOARD"), client.atom("UTF8_STRING")
        if kind in ("property None", "window gone", "many, window gone"):
            window = client.new_window()
            for _ in range(200 if kind.startswith("many") else 1):
                prop = X.NONE if kind == "property None" else client.atom("ODD_PROPERTY")
                window.convert_selection(clipboard_atom, utf8, prop, X.CurrentTime)
            window.destroy()
            client.sync()
        else:
            # Forged requests straight to the owner: a requestor that never existed, an atom
            # that names nothing, no target at all.
            owner = client.owner("CLIPBOARD")
            check(owner, "the program owns no clipboard")
            request = event.SelectionRequest(
                time=X.CurrentTime, owner=owner, selection=clipboard_atom,
                requestor=0x3fffff if kind == "forged, no such requestor" else owner,
                target=X.NONE if kind == "forged, no target" else client.atom("TARGETS"),
                property=0x7ffffff0 if kind == "forged, bad property atom" else X.NONE)
            client.display.send_event(owner, request)
            client.sync()
    finally:
        client.close()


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
        wait_clipboard(x, "other")
        row("notation, second wait", "another program took the clipboard", "paste: other",
            time.monotonic() - started)
        started = time.monotonic()
        second = show_notation(x, app, ("space", "Return"))  # until the paste is the new text
        row("notation, second wait", "next notation after the other program",
            "paste equals the screen", time.monotonic() - started)
        check(second != "other" and first, "texts")
        try:
            other.wait(5 * harness.TIME_SCALE)  # it ends once it has lost the selection
        except subprocess.TimeoutExpired:
            raise Failure("the other program was never told that it lost the clipboard")

        started = time.monotonic()
        refused = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "image/png"],
                                 env=x.env, capture_output=True, timeout=5 * harness.TIME_SCALE)
        check(refused.returncode != 0 and not refused.stdout,
              "image/png answered with %r" % refused.stdout[:100])
        check(clipboard(x) == second, "the paste after the refused target")
        row("notation, second wait", "paste as image/png", "refused, then served",
            time.monotonic() - started)
        targets = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"],
                                 env=x.env, capture_output=True, timeout=5 * harness.TIME_SCALE)
        check(b"UTF8_STRING" in targets.stdout, "TARGETS: %r" % targets.stdout)

        for kind in ("property None", "window gone", "many, window gone",
                     "forged, no such requestor", "forged, bad property atom",
                     "forged, no target"):
            started = time.monotonic()
            odd_request(x, kind)
            x.run("xprop", "-id", app.window, "WM_NAME", timeout=5 * harness.TIME_SCALE)
            check(app.proc.poll() is None, "the program ended after %s: %s" % (kind,
                                                                                app.stderr()))
            check(clipboard(x) == second, "the paste after a request with %s" % kind)
            row("notation, second wait", "request: " + kind, "no harm, next paste served",
                time.monotonic() - started)
        app.keys("space", "Escape")
        wait_state(x, ["menu"])
        check(clipboard(x) == second, "the paste back at the menu")
    finally:
        if other:
            stop_process(other)
        app.stop()
        print_table()


if __name__ == "__main__":
    sys.exit(harness.main())
