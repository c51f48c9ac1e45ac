#!/usr/bin/env python3
"""The message boxes' ends, under Xvfb with no window manager.

    message_boxes.py TEST BUILD_DIR

On the harness (harness/__init__.py); each test adds its rows to the fault table of state,
fault, outcome and time.
"""

import sys

import harness
from harness import (App, Failure, XClient, check, print_table, row, send_delete_window, time_exit,
                     wait_until)



def gl_failure_box(x):
    """The box of an OpenGL too old for the program (one OK button): the program, its box."""
    app = App(x, "quordel", env={"MESA_GL_VERSION_OVERRIDE": "1.0"})

    def box():
        check(app.proc.poll() is None, "the program ended with %s before its box: %s" % (
            app.proc.returncode, app.stderr().strip()))
        return harness.dialog_window(x)
    return app, wait_until(box, 15, "the OpenGL failure box")


def error_box(x):
    """The probe's error box, which asks whether to go on (Yes and No)."""
    app = App(x, "quordel_window_probe").start()
    app.keys("e")
    return app, app.find_window("^Unhandled Error")


def destroy(x, window):
    client = XClient(x.display)
    try:
        client.resource(window).destroy()
        client.sync()
    finally:
        client.close()


def close(x, window):
    """What a window manager sends when the user closes a window."""
    send_delete_window(x, window)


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
    harness.scene_page()
    failures = []
    try:
        for box_name, show, closed_code, breaks in BOXES:
            for end_name, end in ENDS:
                expected = 0 if breaks and end_name == "Ctrl+Break" else closed_code
                app, box = show(x)
                try:
                    end(x, box)
                    seconds = time_exit(app, 5 * harness.TIME_SCALE)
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
        print_table()
    check(not failures, "; ".join(failures))


if __name__ == "__main__":
    sys.exit(harness.main())
