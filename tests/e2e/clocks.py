#!/usr/bin/env python3
"""The window with its clocks set far off, under Xvfb.

    clocks.py TEST BUILD_DIR

On the harness (harness/__init__.py); each test adds its rows to the fault table of state,
fault, outcome and time.
"""

import os
import subprocess
import sys
import time

import harness
from harness import (App, Failure, Skip, check, preload_environment, print_table, row, screenshot,
                     time_exit, wait_until)

LIBFAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
# How long the program's end waits for a thread that does not come before it ends without it.
END_FALLBACK = 2.0


def faked_clock(moment):
    """The environment that sets the clocks of one program (and of nothing else: the test's own
    waits keep the real clock) to `moment`, from where they run on. Both clocks move: the
    monotonic one too, whose count of nanoseconds overflows past 2262."""
    return dict(preload_environment(LIBFAKETIME), FAKETIME=moment,
                FAKETIME_DONT_FAKE_MONOTONIC="0")


def year_seen(x, env):
    """The year a program started with `env` reads off its clock."""
    result = subprocess.run(["date", "+%Y"], env=dict(x.env, **env), capture_output=True,
                            timeout=10)
    return result.stdout.decode().strip()


def runnable_seconds(pid):
    """For each thread, the time it was running or ready to run (waiting for a core). A thread
    that spins is runnable all the time, which a busy machine cannot hide the way it hides the
    spin's CPU time by giving it fewer turns."""
    seconds = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                running, waiting = f.read().split()[:2]
        except FileNotFoundError:  # a thread that has just ended
            continue
        seconds[task] = (int(running) + int(waiting)) / 1e9
    return seconds


# The moment the clocks start at, and the year the program sees then.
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
    # CPU as a share of one core (a sanitizer's runtime works beside the program); a spinning
    # thread would be runnable nearly all the time.
    cpu_limit, runnable_limit = (0.05 if harness.TIME_SCALE == 1 else 0.25), 0.9
    app = App(x, "quordel", env=env)
    state, fault = "menu", "clocks at " + name
    try:
        try:
            harness.wait_for_screen(x, page, timeout=20)
        except Failure as failure:
            row(state, fault, "menu not shown")
            return str(failure)
        app.start()
        time.sleep(1)
        pid = app.proc.pid
        cpu, runnable, started = harness.cpu_seconds(pid), runnable_seconds(pid), time.monotonic()
        time.sleep(IDLE_SECONDS)
        elapsed = time.monotonic() - started
        cpu = (harness.cpu_seconds(pid) - cpu) / elapsed
        runnable = max(seconds - runnable.get(task, seconds)
                       for task, seconds in runnable_seconds(pid).items()) / elapsed
        shown = screenshot(x)
        app.keys("1")
        try:
            wait_until(lambda: screenshot(x).difference(shown), 5, "the game screen")
            answered = "key answered"
        except Failure:
            answered = "key not answered"
        x.run("xdotool", "key", "alt+F4")
        seconds = time_exit(app, 5 * harness.TIME_SCALE)
        if seconds is None:
            end = "still running 5 s after Alt+F4"
        else:
            end = "Alt+F4: exit code %d" % app.proc.returncode
        row(state, fault, "idle %.0f%% CPU, a thread %.0f%% runnable, %s, %s" % (
            100 * cpu, 100 * runnable, answered, end), seconds)
        wrong = []
        if cpu > cpu_limit or runnable > runnable_limit:
            wrong.append("idle at %.0f%% CPU, a thread runnable %.0f%% of the time" % (
                100 * cpu, 100 * runnable))
        if answered != "key answered":
            wrong.append(answered)
        if seconds is None or app.proc.returncode != 0:
            wrong.append(end)
        elif seconds >= END_FALLBACK * harness.TIME_SCALE:
            # An end that takes the fallback's time has waited for it: some wait on the way
            # never came back by itself.
            wrong.append("Alt+F4 ended it only by the end's fallback, after %.2f s" % seconds)
        return ", ".join(wrong) or None
    finally:
        app.stop()


def test_clocks_far_off(x):
    """With both clocks of the program set far ahead (9999, where the monotonic count of
    nanoseconds has overflowed), far back (100 years), or at today's odd moments (1970, the end
    of 32-bit time, 2200), the menu rests while it waits (over 3 s, at most 5% of one core, and no
    thread runnable 90% of the time), answers a key, and Alt+F4 ends the program with exit code
    0 within 5 s, and sooner than the end's 2 s fallback."""
    if not os.path.exists(LIBFAKETIME):
        raise Skip("libfaketime is not installed")
    page = harness.menu_page()
    failures = []
    try:
        for name, moment, year in MOMENTS:
            wrong = one_moment(x, page, name, moment, year)
            if wrong:
                failures.append("%s: %s" % (name, wrong))
    finally:
        print_table()
    check(not failures, "; ".join(failures))


if __name__ == "__main__":
    sys.exit(harness.main())
