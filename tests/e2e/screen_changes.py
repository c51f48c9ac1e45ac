#!/usr/bin/env python3
"""The window when the world around it changes, under Xvfb: the screen resized (xrandr), Alt moved
to another modifier (xmodmap), and the window unmapped and mapped again by another client.

    screen_changes.py TEST BUILD_DIR

Uses e2e.py's machinery (an X server per test, processes started and stopped by their id,
bounded waits, exit code 77 for skipped) and adds its rows to the fault table as
window_faults.py does.
"""

import os
import shutil
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.protocol import event

import e2e
import stress
from e2e import App, Failure, Skip, Xvfb, check, geometry, screenshot, wait_until
from window_faults import ends_cleanly, row, stretched

WINDOWED = (640, 480)


# ---- The X server as another client sees it ----------------------------------------------------

class Client:
    """A connection of the test's own, for what the command-line tools cannot do."""

    def __init__(self, x):
        self.display = display.Display(x.display)
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def root_size(self):
        size = self.root.get_geometry()
        return size.width, size.height

    def atoms(self, window, name):
        """The atoms' names in the window's property `name` (empty when it has none)."""
        window = self.display.create_resource_object("window", int(window))
        prop = window.get_full_property(self.display.intern_atom(name), X.AnyPropertyType)
        return [self.display.get_atom_name(atom) for atom in prop.value] if prop else []

    def has_property(self, window, name):
        window = self.display.create_resource_object("window", int(window))
        return window.get_full_property(self.display.intern_atom(name), X.AnyPropertyType) is not None

    def redirect_taken(self):
        """True when another client (a window manager) redirects the root's children."""
        return bool(self.root.get_attributes().all_event_masks & X.SubstructureRedirectMask)

    def framed(self, window):
        window = self.display.create_resource_object("window", int(window))
        return window.query_tree().parent != self.root

    def mapped(self, window):
        window = self.display.create_resource_object("window", int(window))
        return window.get_attributes().map_state == X.IsViewable

    def ask_fullscreen(self, window, on):
        """What a pager or a manager's key does: asks the manager to put the window into full
        screen or take it out."""
        atom = self.display.intern_atom
        message = event.ClientMessage(
            window=int(window), client_type=atom("_NET_WM_STATE"),
            data=(32, [1 if on else 0, atom("_NET_WM_STATE_FULLSCREEN"), 0, 2, 0]))
        self.root.send_event(message,
                             event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.display.sync()

    def unmap_and_map(self, window, wait):
        """What a pager or a session tool may do: unmap the window, and once the manager let go
        of it (`wait(unmapped)`), map it again."""
        window = self.display.create_resource_object("window", int(window))
        window.unmap()
        self.display.sync()
        wait(lambda: not self.mapped(window.id), "the window to be unmapped")
        window.map()
        self.display.sync()


def start_manager(x, name):
    """None, or the running window manager, once it manages the screen."""
    if name == "no manager":
        return None
    if shutil.which(name) is None:
        raise Skip("%s is not installed" % name)
    if name == "twm":
        # Only the core font "fixed" is sure to be there; twm's own defaults need more fonts.
        config = os.path.join(e2e.TMP, "twmrc")
        with open(config, "w") as f:
            f.writelines('%s "fixed"\n' % font for font in (
                "TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"))
        argv = ["twm", "-f", config]
    else:
        argv = ["openbox", "--sm-disable"]
    wm = subprocess.Popen(argv, env=dict(x.env, LC_ALL="C"), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    client = Client(x)
    try:
        def managing():
            check(wm.poll() is None, "%s ended at start" % name)
            if name == "openbox" and not client.has_property(client.root.id,
                                                            "_NET_SUPPORTING_WM_CHECK"):
                return False
            return client.redirect_taken()
        wait_until(managing, 10, name + " to manage the screen")
    except Failure:
        e2e.stop_process(wm)
        raise
    finally:
        client.close()
    return wm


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
    e2e.wait_for_screen(x, expected, box, timeout=timeout)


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

def test_screen_resized():
    """Full screen follows the screen's size: with no window manager, under twm (which knows no
    full-screen state) and under openbox (which does), on a 1920x1080 Xvfb shrunk to 1024x768
    and grown to 1280x1024 the window covers exactly the root and shows the page stretched over
    all of it; a whole Alt+Enter cycle ends the same way, through the window at its windowed
    size (centred on the new screen when no manager places it)."""
    if shutil.which("xrandr") is None:
        raise Skip("xrandr is not installed")
    page = e2e.scene_page()
    try:
        for manager in ("no manager", "twm", "openbox"):
            x = Xvfb("1920x1080x24")
            client = wm = app = None
            try:
                client = Client(x)
                wm = start_manager(x, manager)
                app = App(x, "quordel_window_probe")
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
                    if manager == "no manager":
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
            finally:
                if app:
                    app.stop()
                if wm:
                    e2e.stop_process(wm)
                if client:
                    client.close()
                x.stop()
    finally:
        stress.print_table()


# ---- Alt on another modifier ---------------------------------------------------------------------

def move_alt_to_mod3(x):
    x.run("xmodmap", "-e", "clear mod1", "-e", "add mod3 = Alt_L")
    table = {line.split()[0]: line for line in x.run("xmodmap", "-pm").splitlines()
             if line.startswith("mod")}
    check("Alt_L" in table.get("mod3", "") and "Alt" not in table.get("mod1", ""),
          "xmodmap did not move Alt to mod3: %r" % table)


def test_alt_elsewhere():
    """With Alt_L on mod3 instead of mod1: Alt+F4 ends the program with 0 when the mapping
    changed while the program ran; and in a program started so, Alt held over Enter steps
    the display state (smoothed, then windowed after three more, full screen after one more)
    and no Enter reaches the logic."""
    if shutil.which("xmodmap") is None:
        raise Skip("xmodmap is not installed")
    page = e2e.scene_page()
    x = Xvfb("1024x768x24")
    app = None
    try:
        app = App(x, "quordel_window_probe").start()
        covers_screen(x, app, page, 1024, 768, timeout=15)
        move_alt_to_mod3(x)
        app.focus()
        app.keys("a")
        e2e.wait_clipboard(x, "97")
        app.keys("alt+F4")
        ends_cleanly(app, "Alt moved to mod3 while running", "Alt+F4", 2)
        app.stop()

        app = App(x, "quordel_window_probe").start()
        covers_screen(x, app, page, 1024, 768, timeout=15)
        app.focus()

        def steps():
            # Held as a person holds it: freeglut reports Alt only on mod1, so the window reads
            # the held modifiers when Enter comes.
            x.run("xdotool", "keydown", "Alt_L")
            try:
                app.keys("Return")
                wait_until(lambda: screenshot(x).foreign_colours(), 10, "smoothing")
                app.keys("Return", "Return", "Return")
                wait_until(lambda: geometry(x, app.window)[2:] == WINDOWED, 10, "the window")
            finally:
                x.run("xdotool", "keyup", "Alt_L")
            app.keys("a")
            e2e.wait_clipboard(x, "97")  # not one Enter reached the logic
            x.run("xdotool", "keydown", "Alt_L")
            try:
                app.keys("Return")
                covers_screen(x, app, page, 1024, 768, typed=True)
            finally:
                x.run("xdotool", "keyup", "Alt_L")
        judged("probe started with Alt on mod3", "Alt+Enter five times",
               "smoothed, windowed, full screen", "did not step", steps)
    finally:
        if app:
            app.stop()
        x.stop()
        stress.print_table()


# ---- The window unmapped and mapped again -------------------------------------------------------

def test_remapped():
    """Under openbox the window starts full screen; another client unmaps it and maps it again,
    and openbox brings it back windowed. The program takes that from the window's _NET_WM_STATE:
    one Alt+Enter then goes where it goes from windowed, to full screen stretched (the window
    covers the screen, the manager says full screen); four more come back to the window's
    windowed size and one more to full screen. Then, at square pixels, another client has the
    manager take the window out of full screen and put it back: square pixels again."""
    page = e2e.scene_page()
    x = Xvfb("1024x768x24")
    client = wm = app = None
    state = "full screen under openbox"
    try:
        client = Client(x)
        wm = start_manager(x, "openbox")
        app = App(x, "quordel_window_probe")
        app.window = app.find_window()
        fullscreen = lambda: "_NET_WM_STATE_FULLSCREEN" in client.atoms(app.window,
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
        e2e.wait_clipboard(x, "97")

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
            app.keys("alt+Return")
            wait_until(fullscreen, 10, "openbox to say full screen")
            covers_screen(x, app, page, 1024, 768, typed=True)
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
            e2e.wait_clipboard(x, "97,98")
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
    finally:
        if app:
            app.stop()
        if wm:
            e2e.stop_process(wm)
        if client:
            client.close()
        x.stop()
        stress.print_table()


TESTS = {name[5:]: fn for name, fn in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    sys.exit(e2e.main(TESTS))
