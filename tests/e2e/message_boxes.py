#!/usr/bin/env python3
"""The message boxes' ends, under Xvfb with no window manager.

    message_boxes.py TEST BUILD_DIR

Uses e2e.py's machinery (an X server per test, processes started and stopped by their id,
bounded waits, exit code 77 for skipped) and adds its rows to stress.py's fault table of state,
fault, outcome and time.
"""

import sys

from Xlib import X, display
from Xlib.protocol import event

import e2e
import stress
from e2e import App, Failure, check, wait_until


def row(state, fault, outcome, seconds=None):
    stress.ROWS.append((state, fault, outcome, seconds))


def gl_failure_box(x):
    """The box of an OpenGL too old for the program (one OK button): the program, its box."""
    app = App(x, "quordel", env={"MESA_GL_VERSION_OVERRIDE": "1.0"})

    def box():
        check(app.proc.poll() is None, "the program ended with %s before its box: %s" % (
            app.proc.returncode, app.stderr().strip()))
        return e2e.dialog_window(x)
    return app, wait_until(box, 15, "the OpenGL failure box")


def error_box(x):
    """The probe's error box, which asks whether to go on (Yes and No)."""
    app = App(x, "quordel_window_probe").start()
    app.keys("e")
    return app, app.find_window("^Unhandled Error")


def with_window(x, window, act):
    connection = display.Display(x.display)
    try:
        act(connection, connection.create_resource_object("window", int(window)))
        connection.sync()
    finally:
        connection.close()


def destroy(x, window):
    with_window(x, window, lambda connection, w: w.destroy())


def close(x, window):
    """What a window manager sends when the user closes a window."""
    def send(connection, w):
        protocols = connection.intern_atom("WM_PROTOCOLS")
        delete = connection.intern_atom("WM_DELETE_WINDOW")
        w.send_event(event.ClientMessage(window=w, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0])))
    with_window(x, window, send)


def keys(*typed):
    def type_them(x, window):
        # With no window manager the box takes the keyboard itself once it is mapped.
        wait_until(lambda: x.run("xdotool", "getwindowfocus", check_rc=False).strip() == window,
                   5, "the box to take the keyboard")
        x.run("xdotool", "key", *typed)
    return type_them


# Each box with the exit code of its close (OK ends a program whose OpenGL failed with 1; No in
# the error box ends with the error's 1), and each end with the code it must give: that of the
# closed box, but Ctrl+Break ends the program at once (0) where the box can do that.
BOXES = [("OpenGL failure box", gl_failure_box, 1, False),
         ("error box", error_box, 1, True)]
ENDS = [("destroyed by another client", destroy),
        ("closed (WM_DELETE_WINDOW)", close),
        ("Alt+F4, no window manager", keys("alt+F4")),
        ("Ctrl+Break", keys("ctrl+Pause"))]


def test_message_box_ends(x):
    """Every box ends like the window: destroyed by another client, closed through the window
    manager's protocol, Alt+F4 with no window manager: answered as its close, and the program
    ends within 5 s with that answer's exit code; Ctrl+Break ends the program (exit code 0)
    where the box may do that, and closes the box where it may not."""
    e2e.scene_page()
    failures = []
    try:
        for box_name, show, closed_code, breaks in BOXES:
            for end_name, end in ENDS:
                expected = 0 if breaks and end_name == "Ctrl+Break" else closed_code
                app, box = show(x)
                try:
                    end(x, box)
                    seconds = stress.time_exit(app, 5 * e2e.TIME_SCALE)
                    if seconds is None:
                        row(box_name, end_name, "still running after 5 s")
                        failures.append("%s, %s: still running" % (box_name, end_name))
                        continue
                    code = app.proc.returncode
                    row(box_name, end_name, "exit code %d" % code, seconds)
                    if code != expected:
                        failures.append("%s, %s: exit code %d, expected %d" % (
                            box_name, end_name, code, expected))
                except Failure as failure:
                    row(box_name, end_name, "not reached")
                    failures.append("%s, %s: %s" % (box_name, end_name, failure))
                finally:
                    app.stop()
    finally:
        stress.print_table()
    check(not failures, "; ".join(failures))


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    sys.exit(e2e.main(TESTS))
