"""What is on the screen: screenshots, the pages that the logic draws without a window, and
their comparison."""

import os
import re
import subprocess

from harness import run
from harness.programs import check_sanitizer_output, sanitizer_environment
from harness.run import Failure, check, wait_until

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
PALETTE_RGB = {((c >> 16) & 255, (c >> 8) & 255, c & 255) for c in PALETTE}
LIGHT_CYAN = (0x55, 0xFF, 0xFF)


class Image:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels  # bytes, RGB

    @staticmethod
    def from_ppm(data):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        check(match, "not a PPM image")
        width, height = int(match.group(1)), int(match.group(2))
        return Image(width, height, data[match.end():match.end() + 3 * width * height])

    def at(self, px, py):
        i = 3 * (py * self.width + px)
        return tuple(self.pixels[i:i + 3])

    def crop(self, left, top, width, height):
        rows = [self.pixels[3 * ((top + y) * self.width + left):
                            3 * ((top + y) * self.width + left + width)] for y in range(height)]
        return Image(width, height, b"".join(rows))

    def foreign_colours(self):
        colours = {tuple(self.pixels[i:i + 3]) for i in range(0, len(self.pixels), 3)}
        return colours - PALETTE_RGB

    def is_black(self):
        return not self.pixels.strip(b"\0")

    def difference(self, other):
        """None when equal, else where they differ."""
        if (self.width, self.height) != (other.width, other.height):
            return "size %dx%d, expected %dx%d" % (self.width, self.height, other.width,
                                                    other.height)
        if self.pixels == other.pixels:
            return None
        xs, ys, count = [], [], 0
        for i in range(0, len(self.pixels), 3):
            if self.pixels[i:i + 3] != other.pixels[i:i + 3]:
                count += 1
                xs.append((i // 3) % self.width)
                ys.append((i // 3) // self.width)
        return "%d pixels differ within (%d,%d)-(%d,%d); first %s, expected %s" % (
            count, min(xs), min(ys), max(xs), max(ys), self.at(xs[0], ys[0]),
            other.at(xs[0], ys[0]))


def stretched(page, width, height):
    """The page as the program stretches it over width x height: each screen pixel shows the
    texel under its centre (no smoothing)."""
    columns = [3 * ((2 * px + 1) * page.width // (2 * width)) for px in range(width)]
    rows = []
    for py in range(height):
        line = page.pixels[3 * page.width * ((2 * py + 1) * page.height // (2 * height)):]
        rows.append(b"".join(line[c:c + 3] for c in columns))
    return Image(width, height, b"".join(rows))


def ink_mask(width, height, dark):
    """Rows of '#' (dark(px, py)) and '.', cut to the bounding box of the '#'s."""
    rows = ["".join("#" if dark(px, py) else "." for px in range(width)) for py in range(height)]
    inked = [i for i, row in enumerate(rows) if "#" in row]
    if not inked:
        return []
    left = min(row.index("#") for row in rows if "#" in row)
    right = max(row.rindex("#") for row in rows if "#" in row)
    return [row[left:right + 1] for row in rows[inked[0]:inked[-1] + 1]]


def screenshot(x):
    shot = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=x.env,
                          capture_output=True, timeout=20)
    check(shot.returncode == 0, "import failed: " + shot.stderr.decode(errors="replace"))
    return Image.from_ppm(shot.stdout)


def dumped_page(what):
    """The page that the logic draws, from the probe run without a window."""
    path = os.path.join(run.TMP, what + ".ppm")
    result = subprocess.run([os.path.join(run.BUILD, "quordel_window_probe"), "--dump-" + what,
                             path],
                            env=sanitizer_environment(
                                {k: v for k, v in os.environ.items() if k != "DISPLAY"}),
                            timeout=30 * run.TIME_SCALE, capture_output=True)
    check_sanitizer_output(result.stderr.decode(errors="replace"), "the probe's --dump-" + what)
    if result.returncode != 0:
        return None  # the logic never came to wait for a key
    with open(path, "rb") as f:
        return Image.from_ppm(f.read())


def scene_page():
    page = dumped_page("scene")
    if page is None or page.is_black():
        raise Failure("the probe scene came out black or was not drawn")
    return page


def menu_page():
    page = dumped_page("menu")
    if page is None or page.is_black():
        raise Failure("the start menu came out black or was not drawn")
    return page


def wait_for_screen(x, expected, box=None, timeout=10):
    """Waits until the screen (or a box of it) shows exactly `expected`."""
    last = [None]

    def probe():
        shot = screenshot(x)
        if box:
            shot = shot.crop(*box)
        last[0] = shot.difference(expected)
        return last[0] is None
    try:
        wait_until(probe, timeout, "the screen")
    except Failure:
        raise Failure("the screen does not show the page: " + last[0])


def geometry(x, window):
    info = x.run("xwininfo", "-id", window)
    get = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))
    return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"),
            get("Height"))
