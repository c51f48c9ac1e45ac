#!/usr/bin/env python3
"""The window with its clocks set far off, under Xvfb.

    clocks.py TEST BUILD_DIR

Uses e2e.py's machinery (an X server per test, processes started and stopped by their id,
bounded waits, exit code 77 for skipped) and adds its rows to stress.py's fault table of state,
fault, outcome and time.
"""

import os
import subprocess
import sys
import time

import e2e
import stress
from e2e import App, Failure, Skip, check, screenshot, wait_until

LIBFAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def row(state, fault, outcome, seconds=None):
    stress.ROWS.append((state, fault, outcome, seconds))


def faked_clock(moment):
    """The environment that sets the clocks of one program (and of nothing else: the test's own
    waits keep the real clock) to `moment`, from where they run on. Both clocks move: the
    monotonic one too, whose count of nanoseconds overflows past 2262."""
    return {"LD_PRELOAD": LIBFAKETIME, "FAKETIME": moment, "FAKETIME_DONT_FAKE_MONOTONIC": "0",
            # A sanitizer build wants its runtime first; faketime comes first here on purpose.
            "ASAN_OPTIONS": (os.environ.get("ASAN_OPTIONS", "") +
                             " detect_leaks=0 verify_asan_link_order=0").strip()}


def year_seen(x, env):
    """The year a program started with `env` reads off its clock."""
    result = subprocess.run(["date", "+%Y"], env=dict(x.env, **env), capture_output=True,
                            timeout=10)
    return result.stdout.decode().strip()


# The moment the clocks start at, the year the program sees, and the idle CPU allowed, as a share
# of one core: a program that spins in its waits takes most of a core.
MOMENTS = [
    ("9999-12-31 00:00", "@9999-12-31 00:00:00", "9999"),
    ("100 years back", "-100y", None),
    ("1970-01-01 00:00", "@1970-01-01 00:00:00", "1970"),
    ("2038-01-19 03:14:08", "@2038-01-19 03:14:08", "2038"),
    ("2200-01-01 00:00", "@2200-01-01 00:00:00", "2200"),
]
IDLE_SECONDS = 3


def one_moment(x, page, name, moment, year):
    """The menu comes up and rests, answers a key, and Alt+F4 ends the program with exit code
    0; returns what went wrong, or None."""
    env = faked_clock(moment)
    seen = year_seen(x, env)
    expected = year or str(int(time.strftime("%Y")) - 100)
    if seen not in (expected, str(int(expected) - 1), str(int(expected) + 1)):
        raise Failure("faketime sets the year to %r, not %s: the clock is not faked" % (
            seen, expected))
    # CPU time means little under a sanitizer, whose runtime works beside the program; a spin
    # still takes most of a core.
    limit = 0.1 if e2e.TIME_SCALE == 1 else 0.4
    app = App(x, "quordel", env=env)
    state, fault = "menu", "clocks at " + name
    try:
        try:
            e2e.wait_for_screen(x, page, timeout=20)
        except Failure as failure:
            row(state, fault, "menu not shown")
            return str(failure)
        app.start()
        time.sleep(1)
        before, started = e2e.cpu_seconds(app.proc.pid), time.monotonic()
        time.sleep(IDLE_SECONDS)
        idle = (e2e.cpu_seconds(app.proc.pid) - before) / (time.monotonic() - started)
        shown = screenshot(x)
        app.keys("1")
        try:
            wait_until(lambda: screenshot(x).difference(shown), 5, "the game screen")
            answered = "key answered"
        except Failure:
            answered = "key not answered"
        x.run("xdotool", "key", "alt+F4")
        seconds = stress.time_exit(app, 5 * e2e.TIME_SCALE)
        if seconds is None:
            end = "still running 5 s after Alt+F4"
        else:
            end = "Alt+F4: exit code %d" % app.proc.returncode
        row(state, fault, "idle %.0f%% CPU, %s, %s" % (100 * idle, answered, end), seconds)
        wrong = []
        if idle > limit:
            wrong.append("idle at %.0f%% of a core" % (100 * idle))
        if answered != "key answered":
            wrong.append(answered)
        if seconds is None or app.proc.returncode != 0:
            wrong.append(end)
        return ", ".join(wrong) or None
    finally:
        app.stop()


def test_clocks_far_off(x):
    """With both clocks of the program set far ahead (9999, where the monotonic count of
    nanoseconds has overflowed), far back (100 years), or at today's odd moments (1970, the end
    of 32-bit time, 2200), the menu rests while it waits (CPU well under a core), answers a key,
    and Alt+F4 ends the program with exit code 0 within 5 s."""
    if not os.path.exists(LIBFAKETIME):
        raise Skip("libfaketime is not installed")
    page = e2e.menu_page()
    failures = []
    try:
        for name, moment, year in MOMENTS:
            wrong = one_moment(x, page, name, moment, year)
            if wrong:
                failures.append("%s: %s" % (name, wrong))
    finally:
        stress.print_table()
    check(not failures, "; ".join(failures))


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    sys.exit(e2e.main(TESTS))
