#!/usr/bin/env python3
"""The window under hostile clients, an old window manager and scarce resources, under Xvfb.

    window_faults.py TEST BUILD_DIR

On the harness (harness/__init__.py); each test adds its rows to the fault table of state,
fault, outcome and time.
"""

import os
import socket
import subprocess
import sys
import time

import harness
from harness import (LIGHT_CYAN, LOST, App, Failure, Skip, Xvfb, check, ended_within,
                     ends_cleanly, menu_page, outcome, preload_environment, print_table, row,
                     scene_page, screenshot, start_manager, start_program, stop_process, stretched,
                     time_exit, wait_for_screen, wait_until)


# ---- Another client destroys the window ---------------------------------------------------------

def test_window_destroyed(x):
    """Another client destroys the window (xdotool windowclose), at the menu and while the error
    box waits: the program ends as a closed window does, within 2 s, exit code 0."""
    try:
        for state in ("menu", "message box"):
            if state == "menu":
                app = start_program(x)
            else:
                scene_page()
                app = App(x, "quordel_window_probe").start()
                app.keys("e")
                app.find_window("^Unhandled Error")
            try:
                time.sleep(0.3)
                x.run("xdotool", "windowclose", app.window)
                ends_cleanly(app, state, "window destroyed", 2)
            finally:
                app.stop()
    finally:
        print_table()


# ---- A window manager without the full-screen state ---------------------------------------------

def test_twm():
    """Under twm, which knows no _NET_WM_STATE_FULLSCREEN, full screen still covers the whole
    1024x768 screen: the menu stretched over all of it, no title bar, and row 30 ("Press any
    key to continue" at the end) on the screen's bottom rows."""
    page = menu_page()
    x = Xvfb("1024x768x24")
    wm = None
    app = None
    try:
        # twm frames every window mapped once it manages the screen.
        wm = start_manager(x, "twm")
        app = App(x, "quordel")
        started = time.monotonic()
        expected = stretched(page, 1024, 768)
        try:
            wait_for_screen(x, expected, timeout=15)
            row("menu under twm", "full screen", "covers the screen",
                time.monotonic() - started)
        except Failure:
            row("menu under twm", "full screen", "does not cover the screen")
            raise
        app.start()
        app.keys("Escape")
        bottom = lambda: screenshot(x).crop(0, 742, 1024, 26)
        try:
            wait_until(lambda: any(bottom().at(px, 12) == LIGHT_CYAN for px in range(320)), 5,
                       "row 30 on the bottom of the screen")
            row("end program under twm", "full screen", "row 30 shown")
        except Failure:
            row("end program under twm", "full screen", "row 30 not shown")
            raise
        app.keys("space")
        code, _ = ended_within(app, 5)
        check(code == 0, "exit code %d after the end prompt" % code)
    finally:
        if app:
            app.stop()
        if wm:
            stop_process(wm)
        x.stop()
        print_table()


# ---- Too little address space -------------------------------------------------------------------

def start_limited(x, limit, env):
    """The program under `ulimit -v limit` (KiB)."""
    command = "ulimit -v %d && exec %s" % (limit, os.path.join(harness.BUILD, "quordel"))
    path = os.path.join(harness.TMP, "stderr-%d-%d.txt" % (limit, time.monotonic_ns()))
    with open(path, "wb") as err:
        proc = subprocess.Popen(["bash", "-c", command], env=dict(x.env, **env),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
    return proc, path


def said_why(path, code):
    """What the program wrote on stderr, and whether it is one "quordel:" line (beside only Mesa's
    own "libGL error:" lines) with exit code 1."""
    with open(path, "rb") as f:
        lines = f.read().decode(errors="replace").splitlines()
    ours = [line for line in lines if line.startswith("quordel:")]
    others = [line for line in lines if not line.startswith(("quordel:", "libGL error:"))]
    said = ours[0] if len(ours) == 1 else "%d quordel: lines" % len(ours)
    if others:
        said += "; also %r" % others[0][:80]
    return said, code == 1 and len(ours) == 1 and not others


def one_limit(x, limit, env):
    """One run: either the program says why it cannot start (exit 1, exactly one "quordel:"
    line, beside it only Mesa's own "libGL error:" lines) or it comes up and Alt+F4 ends it
    within 3 s, with 0 or, when memory ran out on the way, as a failed start does. Never a
    signal."""
    proc, path = start_limited(x, limit, env)
    try:
        window = None
        deadline = time.monotonic() + 15 * harness.TIME_SCALE
        while proc.poll() is None and time.monotonic() < deadline and not window:
            found = x.run("xdotool", "search", "--pid", str(proc.pid), check_rc=False).split()
            found = found or x.run("xdotool", "search", "--name", "^Quordel$",
                                   check_rc=False).split()
            window = found[0] if found else None
            time.sleep(0.1)
        if window and proc.poll() is None:
            time.sleep(1)  # up to its first frame, or stuck before it
            x.run("xdotool", "windowfocus", window, check_rc=False)
            started = time.monotonic()
            x.run("xdotool", "key", "alt+F4", check_rc=False)
            try:
                proc.wait(3 * harness.TIME_SCALE)
            except subprocess.TimeoutExpired:
                return "came up, still running 3 s after Alt+F4", False
            code = proc.returncode
            seconds = time.monotonic() - started
            if code == 0:
                return "came up, Alt+F4: %s after %.2f s" % (outcome(code), seconds), True
            # Close to the limit, an allocation of Xlib's may still fail on the way out; that
            # too must be said in one line and end with 1.
            said, good = said_why(path, code)
            return "came up, Alt+F4 after %.2f s: %s, %s" % (seconds, outcome(code), said), good
        try:
            proc.wait(15 * harness.TIME_SCALE)
        except subprocess.TimeoutExpired:
            return "neither came up nor ended", False
        said, good = said_why(path, proc.returncode)
        return "%s, %s" % (outcome(proc.returncode), said), good
    finally:
        stop_process(proc)


def test_address_space():
    """Under `ulimit -v` the program either starts or says why it cannot (a thread, the OpenGL
    context or the page's texture): exit code 1 and one line that starts with "quordel:", never
    an abort. Mesa's rasterizer threads follow the number of cores, and Mesa crashes on its own
    under some limits while it creates its context (a crash of Mesa's, not ours); with
    LP_NUM_THREADS=0 it makes none, so that each limit means the same on any machine. The limits
    step through the driver that cannot be loaded, our threads that cannot start, and a program
    that comes up."""
    if harness.sanitizer_of(harness.BUILD):
        raise Skip("a sanitizer's runtime needs far more address space than any limit here")
    env = {"LP_NUM_THREADS": "0"}
    failures, refused = [], 0
    x = Xvfb()
    try:
        for limit in range(180000, 340001, 20000):
            text, good = one_limit(x, limit, env)
            row("start, ulimit -v %d" % limit, "address space", text)
            if not good:
                failures.append("%d: %s" % (limit, text))
            if text.startswith("exit code 1,"):
                refused += 1
        # The limit of the report, with Mesa's own number of threads: shown, not checked, since
        # Mesa may crash on its own there.
        text, _ = one_limit(x, 450000, {})
        row("start, ulimit -v 450000, Mesa's threads", "address space", text + " (not checked)")
    finally:
        x.stop()
        print_table()
    check(not failures, "under an address-space limit: " + "; ".join(failures))
    check(refused, "no limit made the start fail; the test no longer tests it")


# ---- The driver stuck in a frame ----------------------------------------------------------------

def test_driver_stuck(x):
    """The GL driver never comes back from the first frame (as llvmpipe does when the address
    space let it start only some of its threads; a shim preloaded for this test stands in for
    it): Alt+F4 and Ctrl+Break still end the program, exit code 0, within 3 s."""
    shim = os.path.join(harness.BUILD, "quordel_gl_stuck_shim.so")
    if not os.path.exists(shim):
        raise Skip("the shim quordel_gl_stuck_shim.so is not built")
    env = preload_environment(shim)
    try:
        for keys in ("alt+F4", "ctrl+Pause"):
            app = App(x, "quordel", env=env)
            try:
                app.start()
                time.sleep(0.5)
                check(app.proc.poll() is None, "the program ended before the keys")
                app.keys(keys)
                ends_cleanly(app, "driver stuck in the first frame", keys, 3)
            finally:
                app.stop()
    finally:
        print_table()


# ---- The X server killed ------------------------------------------------------------------------

def test_server_killed():
    """The X server killed under a running program, 120 times (twelve servers at a time, so that
    the threads that notice race for the processors): each time exactly one line, "quordel: the
    connection to the display was lost", and exit code 1."""
    menu_page()
    runs, batch = 120, 12
    bad = []
    for first in range(0, runs, batch):
        servers, apps = [], []
        try:
            for _ in range(batch):
                x = Xvfb()
                servers.append(x)
                apps.append(App(x, "quordel"))
            for app in apps:
                app.window = app.find_window(timeout=30)
            time.sleep(0.5)
            for x in servers:
                x.proc.kill()
            for number, (x, app) in enumerate(zip(servers, apps), first + 1):
                x.proc.wait(5)
                seconds = time_exit(app, 10 * harness.TIME_SCALE)
                if seconds is None:
                    bad.append("run %d: still running after 10 s" % number)
                    continue
                lines = [line for line in app.stderr().splitlines()
                         if not harness.SANITIZER_REPORT.search(line)]
                if lines != [LOST] or app.proc.returncode != 1:
                    bad.append("run %d: %s, standard error %r" % (
                        number, outcome(app.proc.returncode), app.stderr()[:200]))
        finally:
            for app in apps:
                app.stop()
            for x in servers:
                x.stop()
    row("menu, %d runs" % runs, "X server killed",
        "%d of %d said it once and ended with 1" % (runs - len(bad), runs))
    print_table()
    check(not bad, "%d of %d runs: %s" % (len(bad), runs, "; ".join(bad[:5])))


# ---- What ties the window to the program --------------------------------------------------------

def test_window_identity(x):
    """WM_CLASS ("quordel", "Quordel"), _NET_WM_PID and WM_CLIENT_MACHINE on the window, and
    `xdotool search --pid` finds it."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        prop = lambda name: x.run("xprop", "-id", app.window, name).strip()
        # freeglut maps the window as it creates it, so the properties land a moment after the
        # window shows; wait for them as a window manager's later look would.
        wait_until(lambda: "not found" not in prop("WM_CLASS"), 2, "WM_CLASS on the window")
        check(prop("WM_CLASS") == 'WM_CLASS(STRING) = "quordel", "Quordel"',
              "WM_CLASS: " + prop("WM_CLASS"))
        check(prop("_NET_WM_PID") == "_NET_WM_PID(CARDINAL) = %d" % app.proc.pid,
              "_NET_WM_PID: " + prop("_NET_WM_PID"))
        check(prop("WM_CLIENT_MACHINE") == 'WM_CLIENT_MACHINE(STRING) = "%s"' %
              socket.gethostname(), "WM_CLIENT_MACHINE: " + prop("WM_CLIENT_MACHINE"))
        found = x.run("xdotool", "search", "--pid", str(app.proc.pid), check_rc=False).split()
        check(found == [app.window], "xdotool search --pid found %r, expected %r" % (
            found, [app.window]))
    finally:
        app.stop()


if __name__ == "__main__":
    sys.exit(harness.main())
