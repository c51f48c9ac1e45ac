#!/usr/bin/env python3
"""Draws the program's icon and writes it as a Windows-style .ico file.

Three many-sided dice (yellow, light blue, orange-red), each marked with a chess figure, stand on
a black-and-white chequered floor. The picture is drawn once as a function of the unit square and
sampled at 16, 32, 48 and 64 pixels in 256 colours (1-bit transparency mask) and at 128 pixels in
full colour with an alpha channel. Standard library only, so the icon can be made again anywhere:

    python3 tools/make_icon.py assets/quordel.ico
"""

import math
import struct
import sys

SMALL_SIZES = (16, 32, 48, 64)
LARGE_SIZE = 128
SAMPLES = 4  # per axis, per pixel

YELLOW = (250, 210, 30)
LIGHT_BLUE = (110, 190, 255)
ORANGE_RED = (245, 80, 30)
OUTLINE = (20, 20, 20)


def polygon_contains(points, x, y):
    inside = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
    return inside


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour)


# ---- Chess figures, in coordinates of the die's front face: (0, 0) is its centre, 1 its radius.

def figure_king(u, v):
    if abs(u) < 0.07 and -0.75 < v < -0.35:  # cross, upright
        return True
    if abs(v + 0.6) < 0.07 and abs(u) < 0.2:  # cross, bar
        return True
    if (u * u) / 0.09 + ((v + 0.1) ** 2) / 0.08 < 1 and v < 0.2:  # crown
        return True
    return 0.2 <= v < 0.5 and abs(u) < 0.42 - 0.3 * (v - 0.2)  # base


def figure_rook(u, v):
    if -0.6 < v < -0.4 and abs(u) < 0.4 and not (abs(u) < 0.09 or 0.2 < abs(u) < 0.28):
        return True  # battlements
    if -0.4 <= v < 0.25 and abs(u) < 0.27:
        return True
    return 0.25 <= v < 0.5 and abs(u) < 0.42


def figure_pawn(u, v):
    if u * u + (v + 0.38) ** 2 < 0.045:  # head
        return True
    if -0.2 < v < 0.25 and abs(u) < 0.1 + 0.35 * (v + 0.2):  # body
        return True
    return 0.25 <= v < 0.5 and abs(u) < 0.42


class Die:
    def __init__(self, cx, cy, radius, colour, figure):
        self.cx, self.cy, self.r = cx, cy, radius
        self.colour = colour
        self.figure = figure
        # A twenty-sided die seen face on: a hexagon outline with a triangular front face.
        self.hexagon = [(cx + radius * math.cos(math.radians(90 + 60 * k)),
                         cy - radius * math.sin(math.radians(90 + 60 * k))) for k in range(6)]
        self.outer = [(cx + (radius + 0.02) * math.cos(math.radians(90 + 60 * k)),
                       cy - (radius + 0.02) * math.sin(math.radians(90 + 60 * k))) for k in range(6)]
        t = 0.62 * radius
        self.front = [(cx, cy - t), (cx - t * math.sqrt(3) / 2, cy + t / 2),
                      (cx + t * math.sqrt(3) / 2, cy + t / 2)]
        self.front_outer = [(cx, cy - t - 0.018), (cx - (t + 0.018) * math.sqrt(3) / 2, cy + t / 2 + 0.009),
                            (cx + (t + 0.018) * math.sqrt(3) / 2, cy + t / 2 + 0.009)]

    def colour_at(self, x, y):
        if not polygon_contains(self.outer, x, y):
            return None
        if not polygon_contains(self.hexagon, x, y):
            return OUTLINE
        if polygon_contains(self.front, x, y):
            u, v = (x - self.cx) / (0.62 * self.r), (y - self.cy) / (0.62 * self.r)
            if self.figure(u * 1.05, v * 1.05 - 0.05):
                return OUTLINE
            return shade(self.colour, 1.08)
        if polygon_contains(self.front_outer, x, y):
            return shade(self.colour, 0.55)
        # The six side facets, lit from the upper left.
        angle = math.degrees(math.atan2(self.cy - y, x - self.cx)) % 360
        facet = int(((angle - 30) % 360) // 60)
        return shade(self.colour, (0.95, 1.15, 1.0, 0.75, 0.6, 0.8)[facet])


DICE = [
    Die(0.27, 0.36, 0.21, YELLOW, figure_king),
    Die(0.73, 0.36, 0.21, LIGHT_BLUE, figure_rook),
    Die(0.5, 0.6, 0.25, ORANGE_RED, figure_pawn),
]

HORIZON = 0.3


def floor_at(x, y):
    if y < 0.55 or y > 0.97:
        return None
    depth = 0.35 / (y - HORIZON)  # 1.4 at the back edge, about 0.52 at the front
    u = (x - 0.5) * depth
    half_width = 0.5 * 0.35 / (0.97 - HORIZON)
    if abs(u) > half_width * 1.0:
        return None
    square = math.floor(u / 0.105) + math.floor(depth / 0.17)
    return (235, 235, 235) if square % 2 == 0 else (15, 15, 15)


def sample(x, y):
    """RGBA of the picture at a point of the unit square."""
    for die in reversed(DICE):  # the front die first
        colour = die.colour_at(x, y)
        if colour is not None:
            return colour + (255,)
    colour = floor_at(x, y)
    if colour is not None:
        return colour + (255,)
    return (0, 0, 0, 0)


def render(size):
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    cr, cg, cb, ca = sample((px + (sx + 0.5) / SAMPLES) / size,
                                            (py + (sy + 0.5) / SAMPLES) / size)
                    r, g, b, a = r + cr * ca, g + cg * ca, b + cb * ca, a + ca
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((r // a, g // a, b // a, a // (SAMPLES * SAMPLES)))
        pixels.append(row)
    return pixels


def palette_256():
    """A 6x6x6 colour cube, then 40 greys."""
    colours = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    colours += [(round(i * 255 / 41),) * 3 for i in range(1, 41)]
    return colours


def nearest(palette, colour, cache={}):
    if colour not in cache:
        cache[colour] = min(range(len(palette)),
                            key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))
    return cache[colour]


def mask_rows(pixels):
    size = len(pixels)
    stride = ((size + 31) // 32) * 4
    data = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        data += bits
    return bytes(data)


def bitmap_8bit(pixels):
    size = len(pixels)
    palette = palette_256()
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 8, 0, 0, 0, 0, 256, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    stride = (size + 3) // 4 * 4
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray(nearest(palette, p[:3]) if p[3] >= 128 else 0 for p in row)
        data += line + bytes(stride - size)
    return header + colours + bytes(data) + mask_rows(pixels)


def bitmap_32bit(pixels):
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    data = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    return header + bytes(data) + mask_rows(pixels)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/quordel.ico"
    images = [(size, 8, bitmap_8bit(render(size))) for size in SMALL_SIZES]
    images.append((LARGE_SIZE, 32, bitmap_32bit(render(LARGE_SIZE))))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, bits, blob in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(blob), offset)
        offset += len(blob)
        blobs += blob
    with open(out, "wb") as f:
        f.write(directory + entries + blobs)


if __name__ == "__main__":
    main()
