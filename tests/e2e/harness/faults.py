"""The fault table that the fault tests print: state, fault, outcome and time."""

from harness import run
from harness.programs import time_exit
from harness.run import Failure, check

ROWS = []  # (state, fault, outcome, seconds or None)


def row(state, fault, outcome, seconds=None):
    ROWS.append((state, fault, outcome, seconds))


def print_table():
    print("\n%-34s %-34s %-34s %s" % ("state", "fault", "outcome", "time"))
    for state, fault, outcome, seconds in ROWS:
        figure = "%.2f s" % seconds if seconds is not None else "-"
        print("%-34s %-34s %-34s %s" % (state, fault, outcome, figure))
    print()


def outcome(code):
    return "exit code %d" % code if code >= 0 else "killed by signal %d" % -code


def end_figure(seconds, code):
    return ("ended, exit code %d" % code) if seconds is not None else "still running after 10 s"


def ends_cleanly(app, state, fault, limit):
    """The program, after `fault` in `state`, ends with exit code 0 within `limit` seconds; its
    row goes into the fault table whatever happens."""
    seconds = time_exit(app, 10 * run.TIME_SCALE)
    if seconds is None:
        row(state, fault, "still running after 10 s")
        raise Failure("%s: %s did not end the program" % (state, fault))
    code = app.proc.returncode
    row(state, fault, outcome(code), seconds)
    check(code == 0, "%s: %s after %s" % (state, outcome(code), fault))
    check(seconds <= limit * run.TIME_SCALE, "%s: ended %.2f s after %s" % (state, seconds, fault))
