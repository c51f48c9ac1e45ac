#!/usr/bin/env python3
"""End-to-end tests of the real window under Xvfb (no window manager).

    e2e.py TEST BUILD_DIR

Runs build/quordel or build/quordel_window_probe (the same window around a small known logic,
see window_probe.cpp) on the harness (harness/__init__.py).
"""

import os
import re
import subprocess
import sys
import time

import harness
from harness import (App, Failure, Image, Skip, Xvfb, check, check_sanitizer_output, clipboard,
                     cpu_seconds, dialog_window, drawn_text_mask, geometry, ink_mask, menu_page,
                     preload_environment, sanitizer_environment, scene_page, screenshot,
                     send_delete_window, wait_clipboard, wait_for_screen, wait_until)


# ---- Tests ----------------------------------------------------------------------------------

def test_no_display():
    """Without a display: one line on standard error, exit code 1, no crash."""
    for env in ({"DISPLAY": ""}, {"DISPLAY": ":4093"}):
        environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        environment.update(env)
        result = subprocess.run([os.path.join(harness.BUILD, "quordel")], env=environment,
                                capture_output=True, timeout=10)
        lines = result.stderr.decode().splitlines()
        check(result.returncode == 1, "exit code %d, expected 1" % result.returncode)
        check(len(lines) == 1 and lines[0], "standard error %r, expected one line" % lines)


def test_window_properties(x):
    """The title and the icon's 32 and 16 pixel images (_NET_WM_ICON)."""
    app = App(x, "quordel_window_probe").start()
    try:
        check(x.run("xprop", "-id", app.window, "WM_NAME").strip() == 'WM_NAME(STRING) = "Quordel"',
              "title")
        icon = x.run("xprop", "-id", app.window, "_NET_WM_ICON")
        check("Icon (32 x 32)" in icon and "Icon (16 x 16)" in icon, "icon sizes: " + icon[:200])
    finally:
        app.stop()


def test_page_pixels(x):
    """The full-screen window shows the page pixel for pixel in the palette's colours."""
    page = scene_page()
    started = time.monotonic()
    app = App(x, "quordel_window_probe")
    try:
        wait_for_screen(x, page)
        print("time from start to the first frame of the page: %.2f s" % (time.monotonic() - started))
    finally:
        app.stop()


def test_menu_pixels(x):
    """The real program's start menu on screen equals the same menu drawn without a window."""
    page = menu_page()
    app = App(x, "quordel")
    try:
        started = time.monotonic()
        wait_for_screen(x, page)
        print("time from start to the menu on screen: %.2f s" % (time.monotonic() - started))
    finally:
        app.stop()


def test_display_cycle():
    """Alt+Enter: stretched, smoothed, square pixels, square and smoothed, windowed, stretched."""
    page = scene_page()
    x = Xvfb("1400x1000x24")
    app = None
    try:
        app = App(x, "quordel_window_probe").start()
        wait_until(lambda: geometry(x, app.window) == (0, 0, 1400, 1000), 5, "full screen")
        wait_until(lambda: screenshot(x).at(1399, 0) == page.at(639, 0), 5, "the stretched page")
        shot = screenshot(x)
        check(not shot.foreign_colours(), "stretched without smoothing shows only palette colours")
        check(shot.at(0, 0) == page.at(0, 0) and shot.at(1399, 0) == page.at(639, 0),
              "the page reaches every edge of the screen")

        app.keys("alt+Return")
        wait_until(lambda: screenshot(x).foreign_colours(), 5, "smoothing")

        app.keys("alt+Return")  # square pixels: twice the page, centred at (60, 20)
        half = lambda s: Image(640, 480, b"".join(
            bytes(s.at(60 + 2 * px, 20 + 2 * py)) for py in range(480) for px in range(640)))
        wait_until(lambda: half(screenshot(x)).difference(page) is None, 5, "square pixels")
        shot = screenshot(x)
        check(shot.at(30, 500) == (0, 0, 0) and shot.at(700, 10) == (0, 0, 0), "black borders")
        check(not shot.foreign_colours(), "square pixels without smoothing")

        app.keys("alt+Return")
        wait_until(lambda: screenshot(x).foreign_colours(), 5, "square pixels smoothed")
        check(screenshot(x).at(30, 500) == (0, 0, 0), "black borders when smoothed")

        app.keys("alt+Return")
        wait_until(lambda: geometry(x, app.window)[2:] == (640, 480), 5, "the window")
        left, top = geometry(x, app.window)[:2]
        wait_for_screen(x, page, (left, top, 640, 480))

        app.keys("alt+Return")
        wait_until(lambda: geometry(x, app.window) == (0, 0, 1400, 1000), 5, "full screen again")
    finally:
        if app:
            app.stop()
        x.stop()


def test_close(x):
    """Closing the window ends the program at once with 0, also while a message box waits."""
    app = App(x, "quordel_window_probe").start()
    try:
        send_delete_window(x, app.window)
        check(app.wait_exit(5) == 0, "exit code after close")
    finally:
        app.stop()
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("e")
        app.find_window("^Unhandled Error")
        send_delete_window(x, app.window)
        check(app.wait_exit(5) == 0, "exit code after close during the message box")
    finally:
        app.stop()


def test_end_keys(x):
    """Alt+F4 and Ctrl+Break end the program at once with exit code 0."""
    for keys in (["alt+F4"], ["ctrl+Pause"]):
        app = App(x, "quordel_window_probe").start()
        try:
            app.keys("a", *keys)
            check(app.wait_exit(5) == 0, "exit code after " + keys[0])
        finally:
            app.stop()


def test_message_box(x):
    """The error box: its title, Yes by key goes on, No by mouse ends the program."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("e")
        box = app.find_window("^Unhandled Error")
        title = x.run("xprop", "-id", box, "WM_NAME")
        check(re.search(r'"Unhandled Error #5 - \S+"', title), "box title: " + title)
        app.keys("y")
        wait_clipboard(x, "went on")
        wait_until(lambda: not x.run("xdotool", "search", "--name", "^Unhandled Error",
                                     check_rc=False).split(), 5, "the box to close")
        app.focus()
        app.keys("e")
        box = app.find_window("^Unhandled Error")
        left, top, width, height = geometry(x, box)
        # The No button: the right of two 80x26 buttons, 16 apart, centred, 16 from the bottom.
        no_x = left + (width - 176) // 2 + 96 + 40
        no_y = top + height - 16 - 13
        x.run("xdotool", "mousemove", str(no_x), str(no_y), "click", "1")
        code = app.wait_exit(5)
        check(code == 1, "exit code %s after No, expected the error's 1" % code)
    finally:
        app.stop()


def test_keys(x):
    """Keys with a character code, keys without one, modifiers alone, and the clipboard that
    holds the codes read so far (several copies, the last one wins, pasted while the logic
    waits)."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("a")
        wait_clipboard(x, "97")
        app.keys("b")
        wait_clipboard(x, "97,98")
        app.keys("Shift_L", "Control_L", "Alt_L", "Super_L", "Caps_Lock", "Caps_Lock",
                 "Num_Lock", "Num_Lock", "Return", "space", "1", "Up", "Down", "Left", "Right",
                 "Home", "End", "Prior", "Next", "Insert", "Delete", "F1", "F10", "F11", "F12",
                 "BackSpace", "Tab", "shift+a")
        wait_clipboard(x, "97,98,13,32,49,0:72,0:80,0:75,0:77,0:71,0:79,0:73,0:81,0:82,0:83,"
                          "0:59,0:68,0:133,0:134,8,9,65")
    finally:
        app.stop()


def test_pause(x):
    """Pause and Ctrl+Num Lock halt the logic until a key, which is swallowed."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("a")
        wait_clipboard(x, "97")
        app.keys("Pause")
        time.sleep(0.3)
        app.keys("b", "c")
        wait_clipboard(x, "97,99")
        app.keys("ctrl+Num_Lock")
        time.sleep(0.3)
        app.keys("d", "f")
        wait_clipboard(x, "97,99,102")
    finally:
        app.stop()


def test_clipboard_outlives_nothing(x):
    """With no clipboard manager the text goes with the program, and nothing hangs."""
    scene_page()
    app = App(x, "quordel_window_probe").start()
    try:
        app.keys("a")
        wait_clipboard(x, "97")
        app.keys("Escape", "space")
        code = app.wait_exit(5)
        check(code == 0, "exit code %s; stderr: %s" % (code, app.stderr()[-2000:]))
        check(clipboard(x) in (None, ""), "no owner is left behind")
    finally:
        app.stop()


def test_end_program(x):
    """Escape at the menu: "Press any key to continue" on the bottom row, then a key: exit 0."""
    page = menu_page()
    app = App(x, "quordel")
    try:
        wait_for_screen(x, page)
        app.start()
        app.keys("Escape")
        light_cyan = (0x55, 0xFF, 0xFF)
        wait_until(lambda: any(screenshot(x).at(px, 470) == light_cyan for px in range(0, 200)),
                   5, "the prompt on the bottom row")
        time.sleep(0.3)
        check(app.proc.poll() is None, "the program waits for a key")
        app.keys("space")
        code = app.wait_exit(5)
        check(code == 0, "exit code %s; stderr: %s" % (code, app.stderr()[-2000:]))
    finally:
        app.stop()


def test_notation_clipboard(x):
    """Chess, Enter, a key: the clipboard holds the placement text."""
    page = menu_page()
    headless = subprocess.run([os.path.join(harness.BUILD, "quordel_window_probe"),
                               "--headless-notation"],
                              env=sanitizer_environment(os.environ), capture_output=True,
                              timeout=60 * harness.TIME_SCALE)
    check_sanitizer_output(headless.stderr.decode(errors="replace"), "the headless notation")
    if headless.returncode != 0 or not headless.stdout:
        raise Failure("the headless run gave no placement text")
    app = App(x, "quordel")
    try:
        wait_for_screen(x, page)
        app.start()
        app.keys("1")
        time.sleep(0.5)
        app.keys("Return")
        time.sleep(0.3)
        app.keys("space")
        text = wait_until(lambda: clipboard(x), 5, "the placement text")
        check(re.fullmatch(r"([1-8KQBNRPkqbnrp]+/){7}[1-8KQBNRPkqbnrp]+", text),
              "placement text %r" % text)
        check("K" in text and "k" in text, "both kings in %r" % text)
    finally:
        app.stop()


def test_idle_cpu(x):
    """At a waiting screen the whole process (the logic waiting for a key, the event loop, the
    display's pacing, the clipboard, GL) uses at most 2% of one core over 10 s; the logic
    thread's share is reported beside the window's threads'."""
    if harness.TIME_SCALE != 1:
        raise Skip("CPU use means nothing in a sanitizer build")
    scene_page()
    try:
        page, program = menu_page(), "quordel"
    except Skip:
        page, program = scene_page(), "quordel_window_probe"
    app = App(x, program)
    try:
        wait_for_screen(x, page)
        time.sleep(1)
        pid = app.proc.pid
        before, logic_before = cpu_seconds(pid), cpu_seconds(pid, "quordel-logic")
        started = time.monotonic()
        time.sleep(10)
        elapsed = time.monotonic() - started
        whole = (cpu_seconds(pid) - before) / elapsed
        logic = (cpu_seconds(pid, "quordel-logic") - logic_before) / elapsed
        print("idle CPU of %s over %.1f s: whole process %.2f%%, logic thread %.2f%%, "
              "window's threads %.2f%% of one core" % (program, elapsed, 100 * whole,
                                                      100 * logic, 100 * (whole - logic)))
        check(whole <= 0.02, "the process uses %.2f%%, over 2%%" % (100 * whole))
    finally:
        app.stop()


def test_clock_changes(x):
    """The display keeps refreshing when the clock stands still or jumps back or ahead."""
    page = scene_page()
    library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
    if not os.path.exists(library):
        raise Skip("libfaketime is not installed")
    cases = {
        "stopped": {"FAKETIME": "2020-12-24 20:30:00"},
        "back": {"FAKETIME": "-1d", "FAKETIME_START_AFTER_SECONDS": "2"},
        "ahead": {"FAKETIME": "+1d", "FAKETIME_START_AFTER_SECONDS": "2"},
    }
    for name, env in cases.items():
        # A sanitizer build wants its runtime first; faketime comes first here on purpose.
        env = dict(env, FAKETIME_NO_CACHE="1", **preload_environment(library))
        app = App(x, "quordel_window_probe", env=env)
        try:
            wait_for_screen(x, page, timeout=15)
            app.start()
            time.sleep(2.5)
            for key in ("a", "b"):
                before = screenshot(x).crop(0, 432, 640, 16)
                app.keys(key)
                wait_until(lambda: screenshot(x).crop(0, 432, 640, 16).difference(before), 5,
                           "the page to change on screen (%s clock)" % name)
        finally:
            app.stop()


def test_glew_failure(x):
    """An OpenGL that reports no version (a shim preloaded for this test only hands GLEW a
    glGetString that knows nothing): a box titled "Quordel" with one button and GLEW's error
    text, which Enter or a click on OK dismisses; then the program ends with exit code 1."""
    shim = os.path.join(harness.BUILD, "quordel_gl_fail_shim.so")
    if not os.path.exists(shim):
        raise Skip("the shim quordel_gl_fail_shim.so is not built")
    expected = "Missing GL version"  # glewGetErrorString(GLEW_ERROR_NO_GL_VERSION)
    env = preload_environment(shim)
    for dismiss in ("Return", "click"):
        app = App(x, "quordel", env=env)
        try:
            def box():
                check(app.proc.poll() is None, "the program ended with %s before a box: %s" % (
                    app.proc.returncode, app.stderr().strip()))
                return dialog_window(x)
            window = wait_until(box, 15, "the box")
            title = x.run("xprop", "-id", window, "WM_NAME").strip()
            check(title == 'WM_NAME(STRING) = "Quordel"', "box title: " + title)
            left, top, width, height = geometry(x, window)
            # xwininfo gives the corner outside the border.
            border = int(re.search(r"Border width:\s+(\d+)",
                                   x.run("xwininfo", "-id", window)).group(1))
            left, top = left + border, top + border
            buttons_top = height - 16 - 26
            face = (0xF8, 0xF8, 0xF8)

            def drawn():
                shot = screenshot(x).crop(left, top, width, height)
                # One button: a single run of the button's face along a row inside it.
                line = [shot.at(px, buttons_top + 3) == face for px in range(width)]
                runs = sum(1 for px in range(width)
                           if line[px] and (px == 0 or not line[px - 1]))
                mask = ink_mask(width, buttons_top,
                                lambda px, py: shot.at(px, py) == (0, 0, 0))
                return (runs, mask) if runs and mask else None
            runs, mask = wait_until(drawn, 10, "the box to be drawn")
            check(runs == 1, "%d buttons" % runs)
            reference = drawn_text_mask(x, expected, width, buttons_top)
            check(mask == reference, "the box's text is not %r:\n%s\nexpected:\n%s" % (
                expected, "\n".join(mask), "\n".join(reference)))
            time.sleep(0.3)
            check(app.proc.poll() is None, "the program waits for the box")
            if dismiss == "Return":
                x.run("xdotool", "key", "Return")
            else:
                x.run("xdotool", "mousemove", str(left + width // 2),
                      str(top + buttons_top + 13), "click", "1")
            code = app.wait_exit(5)
            check(code == 1, "exit code %s after %s, expected 1" % (code, dismiss))
            check("quordel: " + expected in app.stderr(), "standard error: " + app.stderr())
        finally:
            app.stop()


test_no_display.tools = ()

if __name__ == "__main__":
    sys.exit(harness.main())
