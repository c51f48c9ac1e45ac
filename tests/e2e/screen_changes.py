#!/usr/bin/env python3
"""The window when the world around it changes, under Xvfb: the screen resized (xrandr), Alt moved
to another modifier (xmodmap), and the window unmapped and mapped again by another client.

    screen_changes.py TEST BUILD_DIR

On the harness (harness/__init__.py); each test adds its rows to the fault table of state,
fault, outcome and time.
"""

import shutil
import sys
import time

import harness
from harness import (NO_MANAGER, App, Failure, Skip, Xvfb, alt_on_mod3, check, desktop,
                     ends_cleanly, geometry, outcome, print_table, row, screenshot, stretched,
                     time_exit, wait_clipboard, wait_for_screen, wait_until)

WINDOWED = (640, 480)


def resize_screen(x, client, width, height):
    """xrandr --fb; Xvfb's RandR shrinks and grows the root within the size Xvfb started with.
    The first shrink may complain that the output no longer fits, and still resizes the root."""
    x.run("xrandr", "--fb", "%dx%d" % (width, height), check_rc=False)
    try:
        wait_until(lambda: client.root_size() == (width, height), 5,
                   "the screen to become %dx%d" % (width, height))
    except Failure:
        raise Skip("xrandr cannot resize this Xvfb's screen to %dx%d" % (width, height))


def covers_screen(x, app, page, width, height, timeout=10, typed=False):
    """Waits until the window covers exactly the width x height screen and shows the page
    stretched over all of it; once keys were `typed`, over the colour bars above the probe's
    line of key codes."""
    last = [None]

    def placed():
        last[0] = geometry(x, app.window)
        return last[0] == (0, 0, width, height)
    try:
        wait_until(placed, timeout, "the window to cover the %dx%d screen" % (width, height))
    except Failure:
        raise Failure("the window is at %r, not over the whole %dx%d screen" % (
            last[0], width, height))
    expected = stretched(page, width, height)
    box = None
    if typed:
        box = (0, 0, width, height * 400 // 480)
        expected = expected.crop(*box)
    wait_for_screen(x, expected, box, timeout=timeout)


def judged(state, fault, good, bad, step):
    """Runs `step`, adds its row (with the time it took) and passes a Failure on."""
    started = time.monotonic()
    try:
        step()
    except Failure:
        row(state, fault, bad)
        raise
    row(state, fault, good, time.monotonic() - started)


# ---- The screen resized --------------------------------------------------------------------------

def resized_and_cycled(x, client, app, page, manager):
    """Full screen at 1920x1080, then the screen shrunk and grown, then an Alt+Enter cycle."""
    app.window = app.find_window()
    state = "full screen, " + manager
    covers_screen(x, app, page, 1920, 1080, timeout=15)
    for width, height, change in ((1024, 768, "shrunk"), (1280, 1024, "grown")):
        resize_screen(x, client, width, height)
        judged(state, "screen %s to %dx%d" % (change, width, height),
               "covers the screen", "does not cover the screen",
               lambda: covers_screen(x, app, page, width, height))

    def cycle():
        app.focus()
        app.keys(*["alt+Return"] * 4)
        if manager == NO_MANAGER:
            place = ((1280 - 640) // 2, (1024 - 480) // 2) + WINDOWED
            wait_until(lambda: geometry(x, app.window) == place, 10,
                       "the window centred on the screen")
        else:
            wait_until(lambda: geometry(x, app.window)[2:] == WINDOWED, 10,
                       "the window at its windowed size")
        app.keys("alt+Return")
        covers_screen(x, app, page, 1280, 1024)
    judged(state, "Alt+Enter cycle after the resize", "covers the screen",
           "does not cover the screen", cycle)


def test_screen_resized():
    """Full screen follows the screen's size: with no window manager, under twm (which knows no
    full-screen state) and under openbox (which does), on a 1920x1080 Xvfb shrunk to 1024x768
    and grown to 1280x1024 the window covers exactly the root and shows the page stretched over
    all of it; a whole Alt+Enter cycle ends the same way, through the window at its windowed
    size (centred on the new screen when no manager places it)."""
    if shutil.which("xrandr") is None:
        raise Skip("xrandr is not installed")
    page = harness.scene_page()
    try:
        for manager in (NO_MANAGER, "twm", "openbox"):
            with desktop("1920x1080x24", manager) as (x, client):
                app = App(x, "quordel_window_probe")
                try:
                    resized_and_cycled(x, client, app, page, manager)
                finally:
                    app.stop()
    finally:
        print_table()


# ---- Alt on another modifier ---------------------------------------------------------------------

def test_alt_elsewhere():
    """With Alt_L on mod3 instead of mod1: Alt+F4 ends the program with 0 when the mapping
    changed while the program ran; in a program started so, Alt held over Enter steps the
    display state (smoothed, then windowed after three more, full screen after one more) and no
    Enter reaches the logic; and Alt+F4 in its error box closes the box, answered No: exit code 1,
    as with Alt on mod1."""
    if shutil.which("xmodmap") is None:
        raise Skip("xmodmap is not installed")
    page = harness.scene_page()
    x = Xvfb("1024x768x24")
    app = None
    try:
        app = App(x, "quordel_window_probe").start()
        covers_screen(x, app, page, 1024, 768, timeout=15)
        with alt_on_mod3(x):
            app.focus()
            app.keys("a")
            wait_clipboard(x, "97")
            app.keys("alt+F4")
            ends_cleanly(app, "Alt moved to mod3 while running", "Alt+F4", 2)
            app.stop()

            app = App(x, "quordel_window_probe").start()
            covers_screen(x, app, page, 1024, 768, timeout=15)
            app.focus()
            judged("probe started with Alt on mod3", "Alt+Enter five times",
                   "smoothed, windowed, full screen", "did not step",
                   lambda: alt_enter_steps(x, app, page))

            app.keys("e")
            box = app.find_window("^Unhandled Error")
            # With no window manager the box takes the keyboard itself once it is mapped.
            wait_until(lambda: x.run("xdotool", "getwindowfocus", check_rc=False).strip() == box,
                       5, "the box to take the keyboard")
            x.run("xdotool", "key", "alt+F4")
            seconds = time_exit(app, 5 * harness.TIME_SCALE)
            code = app.proc.returncode
            row("error box, Alt on mod3", "Alt+F4", "still running after 5 s" if seconds is None
                else outcome(code), seconds)
            check(seconds is not None, "Alt+F4 did not close the box")
            check(code == 1, "Alt+F4 in the box: %s, expected exit code 1" % outcome(code))
    finally:
        if app:
            app.stop()
        x.stop()
        print_table()


def alt_enter_steps(x, app, page):
    # Held as a person holds it: freeglut reports Alt only on mod1, so the window reads the held
    # modifiers when Enter comes.
    x.run("xdotool", "keydown", "Alt_L")
    try:
        app.keys("Return")
        wait_until(lambda: screenshot(x).foreign_colours(), 10, "smoothing")
        app.keys("Return", "Return", "Return")
        wait_until(lambda: geometry(x, app.window)[2:] == WINDOWED, 10, "the window")
    finally:
        x.run("xdotool", "keyup", "Alt_L")
    app.keys("a")
    wait_clipboard(x, "97")  # not one Enter reached the logic
    x.run("xdotool", "keydown", "Alt_L")
    try:
        app.keys("Return")
        covers_screen(x, app, page, 1024, 768, typed=True)
    finally:
        x.run("xdotool", "keyup", "Alt_L")


# ---- The window unmapped and mapped again -------------------------------------------------------

def test_remapped():
    """Under openbox the window starts full screen; another client unmaps it and maps it again,
    and openbox brings it back windowed. The program takes that from the window's _NET_WM_STATE:
    one Alt+Enter then goes where it goes from windowed, to full screen stretched (the window
    covers the screen, the manager says full screen); four more come back to the window's
    windowed size and one more to full screen. Then, at square pixels, another client has the
    manager take the window out of full screen and put it back: square pixels again."""
    page = harness.scene_page()
    with desktop("1024x768x24", "openbox") as (x, client):
        app = App(x, "quordel_window_probe")
        try:
            remapped(x, client, app, page)
        finally:
            app.stop()
            print_table()


def remapped(x, client, app, page):
    state = "full screen under openbox"
    app.window = app.find_window()
    fullscreen = lambda: "_NET_WM_STATE_FULLSCREEN" in client.atom_names(app.window,
                                                                         "_NET_WM_STATE")
    wait_until(fullscreen, 15, "openbox to say full screen")
    covers_screen(x, app, page, 1024, 768)

    client.unmap_and_map(app.window, lambda test, what: wait_until(test, 10, what))
    wait_until(lambda: client.mapped(app.window) and client.framed(app.window), 10,
               "openbox to manage the window again")
    check(not fullscreen(), "openbox kept the window full screen: nothing to test")
    app.focus()
    # The window's keys and its state reach the program's services in the order the server
    # sent them; a copied key shows that the services have come past the state.
    app.keys("a")
    wait_clipboard(x, "97")

    def alt_enter():
        app.keys("alt+Return")
        wait_until(fullscreen, 10, "openbox to say full screen")
        covers_screen(x, app, page, 1024, 768, typed=True)
    judged(state, "unmapped, mapped by other client", "Alt+Enter: full screen",
           "Alt+Enter: not full screen", alt_enter)

    def cycle():
        app.keys(*["alt+Return"] * 4)
        wait_until(lambda: not fullscreen() and geometry(x, app.window)[2:] == WINDOWED, 10,
                   "the window at its windowed size")
        alt_enter()
    judged(state, "then a whole Alt+Enter cycle", "windowed, full screen",
           "lost its way", cycle)

    def square():
        # Square pixels on 1024x768: the page once, centred on black.
        shot = screenshot(x)
        return (shot.crop(192, 144, 640, 400).difference(page.crop(0, 0, 640, 400)) is None
                and shot.at(10, 10) == (0, 0, 0))

    def out_and_back():
        app.keys("alt+Return", "alt+Return")
        wait_until(square, 10, "square pixels")
        client.ask_fullscreen(app.window, False)
        wait_until(lambda: not fullscreen(), 10, "openbox to take the window out")
        # Once the services copied a key typed after the change, a frame drawn for a later
        # key has taken the change in.
        app.keys("b")
        wait_clipboard(x, "97,98")
        left, top = geometry(x, app.window)[:2]
        log = lambda: screenshot(x).crop(left, top + 432, 640, 16)
        before = log()
        app.keys("c")
        wait_until(lambda: log().difference(before), 10, "the next key on the page")
        client.ask_fullscreen(app.window, True)
        wait_until(fullscreen, 10, "openbox to put the window back")
        wait_until(square, 10, "square pixels again")
    judged(state, "out of full screen and back", "square pixels again",
           "not square pixels", out_and_back)


# ---- The return to windowed ----------------------------------------------------------------------

def windowed_returns(x, client, app, page, rounds):
    """Goes round the five display states `rounds` times from full screen; returns the rounds
    whose return to windowed did not show the page in the window's own contents within 5 s."""
    width, height = client.root_size()
    # The logic's own full screen at the start must come before the keys, or it would undo one.
    covers_screen(x, app, page, width, height, timeout=15)
    size = lambda: geometry(x, app.window)[2:]
    dark = []
    for turn in range(rounds):
        app.keys(*["alt+Return"] * 4)
        wait_until(lambda: size() == WINDOWED, 10, "the window at its windowed size")
        def shows_page():
            image = client.window_image(app.window, *WINDOWED)
            return image is not None and image.difference(page) is None
        try:
            wait_until(shows_page, 5, "the page in the window")
        except Failure:
            dark.append(turn)
        app.keys("alt+Return")
        wait_until(lambda: size() == (width, height), 10, "the window over the whole screen")
    return dark


def test_windowed_return():
    """Alt+Enter round its five states, 40 times under openbox (whose return to windowed sends
    the old full-screen size, a synthetic 640x480 and then the real 640x480, in that order) and
    5 times each under twm and with no manager, on a 1280x1024 screen: at every return to
    windowed the window's own contents are the page."""
    page = harness.scene_page()
    try:
        for manager, rounds in (("openbox", 40), ("twm", 5), (NO_MANAGER, 5)):
            with desktop("1280x1024x24", manager) as (x, client):
                app = App(x, "quordel_window_probe").start()
                try:
                    started = time.monotonic()
                    dark = windowed_returns(x, client, app, page, rounds)
                    shown = ("the page every time" if not dark else
                             "%d of %d without the page" % (len(dark), rounds))
                    row("full screen, " + manager, "%d returns to windowed" % rounds, shown,
                        time.monotonic() - started)
                    check(not dark, "under %s, %d of %d returns to windowed did not show the "
                          "page (rounds %s)" % (manager, len(dark), rounds, dark))
                finally:
                    app.stop()
    finally:
        print_table()



if __name__ == "__main__":
    sys.exit(harness.main())
