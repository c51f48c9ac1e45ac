"""The run of one window test: its failures, its bounded waits, its build and the runner."""

import inspect
import os
import re
import shutil
import sys
import tempfile
import time

SKIP = 77
# Set by main() from the command line.
BUILD = ""
# Waits last this many times longer in a sanitizer build, whose programs run several times slower.
TIME_SCALE = 1
TMP = tempfile.mkdtemp(prefix="quordel-e2e-")
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The tools that almost every window test needs; a test that needs none of them says so with
# `test.tools = ()`.
TOOLS = ("xdotool", "xclip", "import", "xprop", "xwininfo", "Xvfb")


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout * TIME_SCALE
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def sanitizer_of(build):
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            match = re.search(r"^QUORDEL_SANITIZE:\w+=(.*)$", f.read(), re.M)
        return match.group(1).strip() if match else ""
    except OSError:
        return ""


def script_tests():
    """The test_* functions of the script that was run, by name without the prefix."""
    module = sys.modules["__main__"]
    return {name[5:]: fn for name, fn in vars(module).items()
            if name.startswith("test_") and inspect.isfunction(fn)}


def main(tests=None, roles=None):
    """Runs `SCRIPT TEST BUILD_DIR` (exit code 0, 1, or 77 for skipped), or one of the
    script's helper processes, `SCRIPT ROLE ARGS...`, that the tests start (harness.Child)."""
    global BUILD, TIME_SCALE
    from harness import programs  # the runner checks what the programs said at the end

    if roles and len(sys.argv) >= 2 and sys.argv[1] in roles:
        roles[sys.argv[1]](*sys.argv[2:])
        return 0
    tests = tests or script_tests()
    if len(sys.argv) != 3 or sys.argv[1] not in tests:
        print("usage: %s {%s} BUILD_DIR" % (os.path.basename(sys.argv[0]), ",".join(tests)))
        return 2
    BUILD = sys.argv[2]
    if sanitizer_of(BUILD):
        TIME_SCALE = 4
    test = tests[sys.argv[1]]
    needs_x = test.__code__.co_argcount == 1
    missing = [t for t in getattr(test, "tools", TOOLS) if shutil.which(t) is None]
    if missing:
        print("SKIP: not installed: " + " ".join(missing))
        return SKIP
    x = None
    try:
        if needs_x:
            x = programs.Xvfb()
        test(x) if needs_x else test()
        for app in programs.STARTED:
            app.stop()
            programs.check_sanitizer_output(app.stderr(), "the program")
        print("PASS " + sys.argv[1])
        return 0
    except Skip as skip:
        print("SKIP: %s" % skip)
        return SKIP
    except Failure as failure:
        print("FAIL %s: %s" % (sys.argv[1], failure))
        for app in programs.STARTED:
            report = programs.SANITIZER_REPORT.search(app.stderr())
            if report:
                print("and a sanitizer reported:\n" + app.stderr()[:4000])
                break
        return 1
    finally:
        if x:
            x.stop()
        shutil.rmtree(TMP, ignore_errors=True)
