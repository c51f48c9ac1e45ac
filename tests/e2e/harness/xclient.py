"""A client of the test's X server on python3-xlib, beside the program: it asks for and serves
selections, sends what a window manager sends and draws as the server draws."""

import contextlib
import select
import time

from Xlib import XK, X, display, error
from Xlib.ext import xtest
from Xlib.protocol import event, request

from harness.pictures import Image, ink_mask
from harness.run import Failure, check

# This client's requests name no time of their own: the server takes the current one.
CURRENT_TIME = X.CurrentTime


def ident(window):
    """The id of a window that python3-xlib hands out as an object or as a number."""
    return getattr(window, "id", window)


class XClient:
    """One connection with a 1x1 window of its own. Errors that come back (a window that has
    gone, an atom that names nothing, both often on purpose) never end the test: the test
    judges the program, not this client."""

    def __init__(self, display_name, event_mask=0):
        try:
            self.display = display.Display(display_name)
        except (error.DisplayError, OSError) as e:
            raise Failure("cannot open the display %s from the test: %s" % (display_name, e))
        self.display.set_error_handler(lambda *_: None)
        self.root = self.display.screen().root
        self.window = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly,
                                              X.CopyFromParent, event_mask=event_mask)
        self.display.flush()

    def close(self):
        self.display.close()

    def sync(self):
        self.display.sync()

    def atom(self, name):
        return self.display.get_atom(name)

    def atoms(self, names):
        """Interns many atoms in one pipelined exchange."""
        asked = [request.InternAtom(display=self.display.display, defer=True, name=name,
                                    only_if_exists=False) for name in names]
        for r in asked:
            r.reply()
        return [r.atom for r in asked]

    def name(self, atom):
        return self.display.get_atom_name(atom) if atom else "None"

    def resource(self, window):
        return self.display.create_resource_object("window", int(ident(window)))

    def new_window(self):
        return self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)

    def owner(self, selection):
        """The window id that owns `selection` (0 for none)."""
        owner = self.display.get_selection_owner(self.atom(selection))
        return owner.id if owner else 0

    def own(self, selection):
        """Takes `selection` for this client's window; whether the server gave it."""
        self.window.set_selection_owner(self.atom(selection), CURRENT_TIME)
        return self.owner(selection) == self.window.id

    def read_property(self, prop, window=None, delete=True):
        """(type, format, value) of a property (of this client's window unless named): bytes for
        format 8, a list of numbers for 16 and 32; (0, 0, b"") when there is none."""
        got = (window or self.window).get_property(prop, X.AnyPropertyType, 0, 1 << 26, delete)
        if got is None or not got.format:
            return 0, 0, b""
        value = got.value if got.format == 8 else list(got.value)
        return got.property_type, got.format, value

    def read_properties(self, props, window=None, delete=True):
        """read_property of many properties in one pipelined exchange."""
        window = window or self.window
        asked = [request.GetProperty(display=self.display.display, defer=True, delete=delete,
                                     window=window, property=prop, type=X.AnyPropertyType,
                                     long_offset=0, long_length=1 << 26) for prop in props]
        results = []
        for r in asked:
            try:
                r.reply()
            except error.XError:
                results.append((0, 0, b""))
                continue
            form, value = r.value
            if not r.property_type or not form:
                results.append((0, 0, b""))
            else:
                results.append((r.property_type, form, value if form == 8 else list(value)))
        return results

    def set_property(self, window, prop, kind, form, value):
        self.resource(window).change_property(prop, kind, form, value)

    def convert(self, selection, target, prop, window=None):
        """Asks the owner of `selection` to convert it (answered by a SelectionNotify)."""
        (window or self.window).convert_selection(self.atom(selection), self.atom(target)
                                                  if isinstance(target, str) else target,
                                                  prop, CURRENT_TIME)
        self.display.flush()

    def notify(self, requestor, selection, target, prop, when=CURRENT_TIME):
        """The SelectionNotify that answers a request."""
        answer = event.SelectionNotify(time=when, requestor=ident(requestor),
                                       selection=selection, target=target, property=prop)
        self.display.send_event(ident(requestor), answer)
        self.display.flush()

    def events(self, timeout):
        """The events that arrive within `timeout` seconds, as they come; stops early when the
        caller breaks off."""
        deadline = time.monotonic() + timeout
        while True:
            while self.display.pending_events():
                yield self.display.next_event()
            left = deadline - time.monotonic()
            if left <= 0:
                return
            select.select([self.display], [], [], min(left, 0.1))
            # pending_events() reads what has arrived.

    def key(self, name):
        """Types a key (an X keysym name) through XTEST, as xdotool does, but with no process
        to start: what a test times is then the program's answer, not the start of a tool."""
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        check(code, "no key for %r" % name)
        for kind in (X.KeyPress, X.KeyRelease):
            xtest.fake_input(self.display, kind, code)
        self.display.sync()

    def screenshot(self):
        """The whole screen, as harness.screenshot gives it, read by this client."""
        screen = self.display.screen()
        return self.image(self.root, screen.width_in_pixels, screen.height_in_pixels)

    def window_image(self, window, width, height):
        """The window's own contents, not the screen's at its place: what a compositor or a
        manager's preview takes. None while the window is not viewable at that size."""
        try:
            return self.image(self.resource(window), width, height)
        except error.XError:
            return None

    def image(self, drawable, width, height):
        data = drawable.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
        check(len(data) == 4 * width * height, "a screen of other than four bytes a pixel")
        pixels = bytearray(3 * width * height)
        for colour in range(3):  # blue, green, red and a pad byte in each pixel
            pixels[colour::3] = data[2 - colour::4]
        return Image(width, height, bytes(pixels))

    def wait_event(self, kind, timeout):
        """The next event of `kind` within `timeout` seconds, or None."""
        for got in self.events(timeout):
            if got.type == kind:
                return got
        return None


    # ---- What a window manager and the screen do, as another client sees it

    def root_size(self):
        size = self.root.get_geometry()
        return size.width, size.height

    def atom_names(self, window, name):
        """The names of the atoms in the window's property `name` (empty when it has none)."""
        prop = self.resource(window).get_full_property(self.atom(name), X.AnyPropertyType)
        return [self.name(atom) for atom in prop.value] if prop else []

    def has_property(self, window, name):
        return self.resource(window).get_full_property(self.atom(name),
                                                       X.AnyPropertyType) is not None

    def redirect_taken(self):
        """True when another client (a window manager) redirects the root's children."""
        return bool(self.root.get_attributes().all_event_masks & X.SubstructureRedirectMask)

    def framed(self, window):
        return self.resource(window).query_tree().parent != self.root

    def mapped(self, window):
        return self.resource(window).get_attributes().map_state == X.IsViewable

    def ask_fullscreen(self, window, on):
        """What a pager or a manager's key does: asks the manager to put the window into full
        screen or take it out."""
        message = event.ClientMessage(
            window=int(ident(window)), client_type=self.atom("_NET_WM_STATE"),
            data=(32, [1 if on else 0, self.atom("_NET_WM_STATE_FULLSCREEN"), 0, 2, 0]))
        self.root.send_event(message,
                             event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.sync()

    def unmap_and_map(self, window, wait):
        """What a pager or a session tool may do: unmap the window, and once the manager let go
        of it (`wait(unmapped, what)`), map it again."""
        window = self.resource(window)
        window.unmap()
        self.sync()
        wait(lambda: not self.mapped(window.id), "the window to be unmapped")
        window.map()
        self.sync()


@contextlib.contextmanager
def alt_on_mod3(x):
    """Alt_L on mod3 instead of mod1 (xmodmap) while the block runs; then the server's modifier
    mapping as it was."""
    client = XClient(x.display)
    before = client.display.get_modifier_mapping()
    try:
        x.run("xmodmap", "-e", "clear mod1", "-e", "add mod3 = Alt_L")
        table = {line.split()[0]: line for line in x.run("xmodmap", "-pm").splitlines()
                 if line.startswith("mod")}
        check("Alt_L" in table.get("mod3", "") and "Alt" not in table.get("mod1", ""),
              "xmodmap did not move Alt to mod3: %r" % table)
        yield
    finally:
        client.display.set_modifier_mapping(before)
        client.close()


def send_delete_window(x, window):
    """What a window manager sends when the user closes a window."""
    client = XClient(x.display)
    try:
        message = event.ClientMessage(
            window=int(window), client_type=client.atom("WM_PROTOCOLS"),
            data=(32, [client.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        client.display.send_event(int(window), message)
        client.sync()
    finally:
        client.close()


def drawn_text(x, text, width, height):
    """What the X server draws for `text` in the core font "fixed", black on white from (16, 16)
    a line under the other, as rows of bytes of four per pixel."""
    client = XClient(x.display)
    try:
        screen = client.display.screen()
        pixmap = client.root.create_pixmap(width, height, screen.root_depth)
        try:
            font = client.display.open_font("fixed")
        except error.XError:
            font = None
        check(font, "no core font \"fixed\"")
        info = font.query()
        line_height = info.font_ascent + info.font_descent
        gc = pixmap.create_gc(font=font, foreground=0xFFFFFF)
        pixmap.fill_rectangle(gc, 0, 0, width, height)
        gc.change(foreground=0)
        for i, line in enumerate(text.split("\n")):
            pixmap.poly_text(gc, 16, 16 + i * line_height + info.font_ascent,
                             [line.encode("latin-1")])
        image = pixmap.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        check(len(image.data) == 4 * width * height,
              "a screen of %d bytes a pixel" % (len(image.data) // (width * height)))
        return image.data
    finally:
        client.close()


def drawn_text_mask(x, text, width, height):
    """What the X server draws for `text` in the core font "fixed", as ink_mask gives it: the
    message box draws its lines with that font, so the same server draws the same pixels."""
    pixels = drawn_text(x, text, width, height)
    row = 4 * width
    return ink_mask(width, height, lambda px, py: not any(
        pixels[py * row + 4 * px:py * row + 4 * px + 3]))
