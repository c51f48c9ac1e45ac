#!/usr/bin/env python3
"""Every start and every end clean, under Xvfb.

    start_end.py TEST BUILD_DIR

On the harness (harness/__init__.py); each test adds its rows to the fault table of state,
fault, outcome and time.
"""

import glob
import os
import re
import resource
import subprocess
import sys
import time

import harness
from harness import (App, Failure, Skip, Xvfb, check, outcome, preload_environment, print_table,
                     row, time_exit)


def preload(shim):
    """The environment that preloads one of the tests' shims (built beside the program)."""
    path = os.path.join(harness.BUILD, shim)
    if not os.path.exists(path):
        raise Skip("the shim %s is not built" % shim)
    return preload_environment(path)


def sanitizer_log(env, name):
    """Sends a sanitizer's reports to files (standard error is closed or leads nowhere in these
    tests); returns the pattern of their names for check_sanitizer_log."""
    path = os.path.join(harness.TMP, name)
    usual = harness.sanitizer_environment(os.environ)  # with the suppressions of tsan.supp
    for option in ("TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
        env[option] = (env.get(option, usual.get(option, "")) + " log_path=" + path).strip()
    return path + "*"


def check_sanitizer_log(pattern):
    for path in glob.glob(pattern):
        with open(path, errors="replace") as f:
            harness.check_sanitizer_output(f.read(), "the program")


def single_line(text):
    """The one line of a failed start, or None when there is not exactly one."""
    lines = text.splitlines()
    return lines[0] if len(lines) == 1 else None


def failed_start(name, code, stderr, cause):
    """A start that failed: exit code 1 (no signal) and exactly one line, which starts with
    "quordel:" and names the cause (a regular expression). Adds its row either way."""
    line = single_line(stderr)
    good = code == 1 and line is not None and line.startswith("quordel:") and re.search(
        cause, line, re.I)
    said = line if line is not None else "%d lines: %r" % (len(stderr.splitlines()),
                                                           stderr[:160])
    row(name, "failed start", "%s, %s" % (outcome(code), said[:80]))
    return None if good else "%s: %s, standard error %r" % (name, outcome(code), stderr[:300])


# ---- Closed standard descriptors ----------------------------------------------------------------

def test_start_closed_stdio(x):
    """Started with standard error closed (and with it standard output, and standard input),
    and the GL library asked to talk (LIBGL_DEBUG=verbose): the menu comes up as drawn without
    a window, and Alt+F4 ends the program with exit code 0. (Closed, the descriptors went to the
    program's first connections to the display, and the library's text into their protocol.)"""
    page = harness.menu_page()
    program = os.path.join(harness.BUILD, "quordel")
    bad = []
    try:
        for closed in ("2>&-", "1>&- 2>&-", "0<&- 1>&- 2>&-"):
            env = {"LIBGL_DEBUG": "verbose"}
            reports = sanitizer_log(env, "closed-%d" % len(closed))
            state = "start, %s" % closed
            started = time.monotonic()
            app = App(x, "/bin/sh", "-c", 'exec "$0" ' + closed, program, env=env)
            try:
                try:
                    harness.wait_for_screen(x, page, timeout=15)
                except Failure:
                    row(state, "LIBGL_DEBUG=verbose", "no menu within 15 s")
                    bad.append(closed + ": no menu")
                    continue
                row(state, "LIBGL_DEBUG=verbose", "menu shown", time.monotonic() - started)
                app.start()
                x.run("xdotool", "key", "alt+F4")
                seconds = time_exit(app, 5 * harness.TIME_SCALE)
                if seconds is None:
                    row("menu", "Alt+F4", "still running after 5 s")
                    bad.append(closed + ": Alt+F4 did not end the program")
                    continue
                row("menu", "Alt+F4", outcome(app.proc.returncode), seconds)
                if app.proc.returncode != 0:
                    bad.append("%s: %s after Alt+F4" % (closed, outcome(app.proc.returncode)))
                check_sanitizer_log(reports)
            finally:
                app.stop()
    finally:
        print_table()
    check(not bad, "; ".join(bad))


# ---- Starts that fail ---------------------------------------------------------------------------

def run_start(x_env, preexec=None, env=None, timeout=20):
    """Runs the program to its end: exit code and standard error."""
    environment = harness.sanitizer_environment(x_env)
    environment.update(env or {})
    result = subprocess.run([os.path.join(harness.BUILD, "quordel")], env=environment,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, preexec_fn=preexec,
                            timeout=timeout * harness.TIME_SCALE)
    return result.returncode, result.stderr.decode(errors="replace")


def descriptor_limit(count):
    return lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (count, count))


def test_start_failures():
    """Starts that cannot succeed: a display without GLX, an 8-bit screen (Xvfb has no GLX
    there), too few file descriptors for freeglut's connection (ulimit -n 4) and for the
    services' connections (ulimit -n 7), and no display at all. Each ends with exit code 1 and
    says one line that starts with "quordel:" and names the cause."""
    no_display = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    cases = [
        ("no GLX", ("640x480x24", ["-extension", "GLX"]), None, r"\bGLX\b"),
        ("depth 8", ("640x480x8", []), None, r"\bGLX\b"),
        ("ulimit -n 4", ("640x480x24", []), descriptor_limit(4), r"file descriptors"),
        ("ulimit -n 7", ("640x480x24", []), descriptor_limit(7), r"file descriptors"),
        ("no display", None, None, r"display"),
    ]
    bad = []
    try:
        for name, screen, preexec, cause in cases:
            x = Xvfb(screen[0], screen[1]) if screen else None
            try:
                env = x.env if x else dict(no_display, DISPLAY=":4093")
                code, stderr = run_start(env, preexec)
                harness.check_sanitizer_output(stderr, "the program")
                problem = failed_start("start, " + name, code, stderr, cause)
                if problem:
                    bad.append(problem)
            finally:
                if x:
                    x.stop()
    finally:
        print_table()
    check(not bad, "; ".join(bad))


# ---- A standard error whose reader has gone -----------------------------------------------------

def broken_pipe_app(x, name):
    """The program with standard error a pipe whose read end is closed; its sanitizer reports go
    to files."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    env = harness.sanitizer_environment(x.env if x else {k: v for k, v in os.environ.items()
                                                     if k != "DISPLAY"})
    reports = sanitizer_log(env, name)
    if not x:
        env["DISPLAY"] = ":4093"
    try:
        proc = subprocess.Popen([os.path.join(harness.BUILD, "quordel")], env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=write_end)
    finally:
        os.close(write_end)
    return proc, reports


def test_stderr_broken_pipe():
    """Standard error is a pipe whose reader has gone: with no display, and with the X server
    killed under the menu (three times, as the threads that notice race), the program ends with
    exit code 1, never by SIGPIPE."""
    page = harness.menu_page()
    bad = []
    try:
        proc, reports = broken_pipe_app(None, "pipe-no-display")
        try:
            proc.wait(10 * harness.TIME_SCALE)
        except subprocess.TimeoutExpired:
            bad.append("no display: still running after 10 s")
        finally:
            harness.stop_process(proc)
        row("start, stderr a broken pipe", "no display", outcome(proc.returncode))
        if proc.returncode != 1:
            bad.append("no display: " + outcome(proc.returncode))
        check_sanitizer_log(reports)
        for run in range(1, 4):
            x = Xvfb()
            proc = None
            try:
                proc, reports = broken_pipe_app(x, "pipe-killed-%d" % run)
                harness.wait_for_screen(x, page, timeout=15)
                x.proc.kill()
                x.proc.wait(5)
                started = time.monotonic()
                try:
                    proc.wait(10 * harness.TIME_SCALE)
                except subprocess.TimeoutExpired:
                    row("menu, stderr a broken pipe", "X server killed", "still running")
                    bad.append("server killed: still running after 10 s")
                    continue
                row("menu, stderr a broken pipe", "X server killed", outcome(proc.returncode),
                    time.monotonic() - started)
                if proc.returncode != 1:
                    bad.append("server killed, run %d: %s" % (run, outcome(proc.returncode)))
                check_sanitizer_log(reports)
            finally:
                if proc:
                    harness.stop_process(proc)
                x.stop()
    finally:
        print_table()
    check(not bad, "; ".join(bad))


# ---- Out of memory, out of threads --------------------------------------------------------------

def test_start_out_of_memory(x):
    """The page's RGBA buffer cannot be had (a shim preloaded for this test fails exactly that
    allocation): the one line "quordel: cannot start: out of memory", exit code 1, no abort."""
    env = preload("quordel_alloc_fail_shim.so")
    try:
        code, stderr = run_start(x.env, env=env)
        harness.check_sanitizer_output(stderr, "the program")
        problem = failed_start("start, page buffer", code, stderr,
                               r"^quordel: cannot start: out of memory$")
    finally:
        print_table()
    check(not problem, problem)


def test_start_thread_fails(x):
    """The services' thread cannot start (a shim preloaded for this test refuses the first
    std::thread): one "quordel:" line that names the thread, exit code 1, and as the process
    ends, after every exit handler, none of the services' connections to the display and none
    of their pipe's ends is still open (nor freeglut's connection, which freeglut closes)."""
    report = os.path.join(harness.TMP, "descriptors.txt")
    env = dict(preload("quordel_thread_fail_shim.so"), QUORDEL_FD_REPORT=report)
    try:
        code, stderr = run_start(x.env, env=env)
        harness.check_sanitizer_output(stderr, "the program")
        problem = failed_start("start, services' thread", code, stderr, r"thread")
        check(os.path.exists(report), "the shim wrote no list of descriptors")
        with open(report) as f:
            left = [line for line in f.read().splitlines()
                    if int(line.split()[0]) > 2 and re.search(r"socket:|pipe:", line)]
        row("start, services' thread fails", "descriptors at the end",
            "%d sockets or pipes left open" % len(left))
    finally:
        print_table()
    check(not problem, problem)
    check(not left, "left open at the end: %s" % ", ".join(left))


# ---- The end while the logic still uses the services --------------------------------------------

def test_end_during_copy(x):
    """The logic is caught in a long operation that keeps handing texts to the clipboard when
    Alt+F4 comes: the program ends without it, exit code 0, within the end's 2 s wait (plus a
    moment), while the logic goes on calling the services that stop under it. In a
    ThreadSanitizer build, no thread may touch what another has torn down (the services'
    connection and wake pipe)."""
    harness.scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("h")
        harness.wait_until(lambda: harness.clipboard(x) not in (None, ""), 10,
                       "the logic to copy its texts")
        x.run("xdotool", "key", "alt+F4")
        seconds = time_exit(app, 10 * harness.TIME_SCALE)
        state = "logic copying for ever"
        if seconds is None:
            row(state, "Alt+F4", "still running after 10 s")
            raise Failure("Alt+F4 did not end the program")
        row(state, "Alt+F4", outcome(app.proc.returncode), seconds)
        check(app.proc.returncode == 0, "exit code %d after Alt+F4" % app.proc.returncode)
        check(seconds <= 3.5 * harness.TIME_SCALE, "ended %.2f s after Alt+F4" % seconds)
    finally:
        app.stop()
        print_table()


if __name__ == "__main__":
    sys.exit(harness.main())
