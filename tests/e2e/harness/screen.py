"""The real program's screen read back as text: each 8x16 cell of a screenshot is matched
against the program's own font (build/generated/font.psf), so that a test can tell the menu, a
game, the notation's two waits and the end prompt apart, and compare the placement text on row
2 with what a paste gives."""

import os
import re
import time

from harness import run
from harness.pastes import wait_clipboard
from harness.pictures import menu_page, screenshot
from harness.programs import App
from harness.run import Failure, Skip, wait_until

GLYPHS = {}


def load_font():
    path = os.path.join(run.BUILD, "generated", "font.psf")
    if not os.path.exists(path):
        raise Skip("the embedded font is not in the build")
    with open(path, "rb") as f:
        font = f.read()[4:4 + 4096]
    for code in range(32, 127):
        GLYPHS.setdefault(font[16 * code:16 * code + 16], chr(code))


def row_text(image, row):
    """Text row `row` (from 1) of a 640x480 screenshot; '?' where a cell shows no character."""
    text = []
    top = 16 * (row - 1)
    lines = [image.pixels[3 * 640 * (top + y):3 * 640 * (top + y + 1)] for y in range(16)]
    for column in range(80):
        cell = bytearray(16)
        for y, line in enumerate(lines):
            bits = 0
            for px in range(8):
                i = 3 * (8 * column + px)
                if line[i] or line[i + 1] or line[i + 2]:
                    bits |= 0x80 >> px
            cell[y] = bits
        text.append(GLYPHS.get(bytes(cell), "?"))
    return "".join(text)


# Ranks, files and piece letters of the five games, in the menu's order.
GAMES = {
    "1": (8, 8, "KQBNRP"),
    "2": (8, 8, "LSNHBC"),
    "3": (10, 9, "KAEHRCP"),
    "4": (9, 9, "KGSBNRLPHDT"),
    "5": (10, 10, "DC"),
}


def placement_games(text):
    """The games whose placement text `text` could be: the right count of ranks, each filling
    the files exactly, only the game's letters, between one and eight pieces."""
    fits = []
    for key, (ranks, files, letters) in GAMES.items():
        parts = text.split("/")
        if len(parts) != ranks:
            continue
        allowed = letters + letters.lower()
        pieces, good = 0, True
        for part in parts:
            tokens = re.findall(r"\d+|.", part)
            width = 0
            for token in tokens:
                if token.isdigit():
                    width += int(token)
                elif token in allowed:
                    width += 1
                    pieces += 1
                else:
                    good = False
            good = good and width == files
        if good and 1 <= pieces <= 8:
            fits.append(key)
    return fits


def screen_state(x, take=screenshot):
    """(state, row 2 text) of the screen: menu, game, prompt (the notation's first wait),
    notation (its second wait, the text shown), end (end_program's wait) or unknown."""
    shot = take(x)
    if shot.width != 640 or shot.height != 480:
        return "unknown", ""
    second = row_text(shot, 2)
    if "Press any key to continue" in row_text(shot, 30):
        return "end", second
    if "SPACEBAR - next pair" in second:
        return "game", second
    if "Press any key to display the" in second:
        return "prompt", second
    words = second.strip()
    if words and " " not in words and placement_games(words):
        return "notation", words
    if "Press number to select game" in row_text(shot, 23):
        return "menu", second
    return "unknown", second


def wait_state(x, states, timeout=10, take=screenshot):
    last = [None]

    def probe():
        last[0] = screen_state(x, take)
        return last[0] if last[0][0] in states else None
    try:
        return wait_until(probe, timeout, "the screen")
    except Failure:
        raise Failure("the screen shows %s (row 2 %r), expected %s" % (
            last[0][0], last[0][1].strip(), "/".join(states)))


def settled_state(x, timeout=20):
    """The state once the screen stopped changing and shows a known state."""
    previous = [None]

    def probe():
        shot = screenshot(x)
        same = previous[0] is not None and shot.pixels == previous[0]
        previous[0] = shot.pixels
        if not same:
            time.sleep(0.15)
            return None
        state = screen_state(x)
        return state if state[0] != "unknown" else None
    return wait_until(probe, timeout, "the screen to settle in a known state")


def start_program(x):
    load_font()
    menu_page()
    app = App(x, "quordel")
    wait_state(x, ["menu"], 20)
    app.start()
    return app


def show_notation(x, app, first_keys=("Return",)):
    """Types `first_keys` (from a game: Enter), waits for the notation's prompt, then a key.
    Returns the placement text on row 2 once a paste gives the same text. After the notation's
    second wait the game screen still shows the text on row 2: the screen alone cannot tell the
    two apart, so a caller that left the second wait says so with ("space", "Return")."""
    if first_keys:
        app.keys(*first_keys)
    wait_state(x, ["prompt"])
    app.keys("space")
    _, text = wait_state(x, ["notation"])
    wait_clipboard(x, text)
    return text


# The waiting states of the real program that reach() drives it to.
END_STATES = ["menu", "game key loop", "notation, first wait", "notation, second wait",
              "end program"]


def reach(x, app, state):
    """Drives the real program from its menu to a waiting state."""
    if state == "menu":
        return
    if state == "end program":
        app.keys("Escape")
        wait_state(x, ["end"])
        return
    app.keys("1")
    wait_state(x, ["game"])
    if state in ("notation, first wait", "notation, second wait"):
        app.keys("Return")
        wait_state(x, ["prompt"])
    if state == "notation, second wait":
        app.keys("space")
        wait_state(x, ["notation"])


def copy_at_menu(x, app):
    """From the menu: a chess game, its notation (copied), back to the menu; returns the text."""
    reach(x, app, "game key loop")
    text = show_notation(x, app)
    app.keys("space", "Escape")
    wait_state(x, ["menu"])
    return text


def copied_at_menu(x):
    """The real program at its menu, owning the CLIPBOARD with a placement text."""
    app = start_program(x)
    return app, copy_at_menu(x, app)


def refresh_time(x, app, key, state, client=None):
    """Seconds from typing `key` until a screenshot shows `state` (None: not within 10 s).
    With a client of the display (harness.XClient) the key is typed and the screen read by it,
    with no tool to start in between."""
    take = screenshot if client is None else lambda _: client.screenshot()
    started = time.monotonic()
    if client is None:
        app.keys(key)
    else:
        client.key(key)
    try:
        wait_state(x, [state], 10, take)
    except Failure:
        return None
    return time.monotonic() - started
