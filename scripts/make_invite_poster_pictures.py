#!/usr/bin/env python3
"""Writes the invitation poster backgrounds: three drawn scenes (ink wash at
morning, indigo night, paper mountains), each in a friend and an academy
variant, as lossless WebP of 16 colours.

The writer needs nothing beyond Python: a WebP "VP8L" stream with the colour
indexing transform (two pixels per byte) and fixed eight-bit codes.

    scripts/make_invite_poster_pictures.py [output folder]
"""
import math
import struct
import sys
from pathlib import Path

W, H = 360, 450


class Bits:
    """Bits packed from the least significant end, as VP8L reads them."""

    def __init__(self):
        self.data = bytearray()
        self.value = 0
        self.count = 0

    def put(self, value, width):
        self.value |= value << self.count
        self.count += width
        while self.count >= 8:
            self.data.append(self.value & 0xFF)
            self.value >>= 8
            self.count -= 8

    def code(self, value, width):
        # Prefix codes go out from their first (most significant) bit.
        for shift in range(width - 1, -1, -1):
            self.put((value >> shift) & 1, 1)

    def bytes(self):
        out = bytearray(self.data)
        if self.count:
            out.append(self.value & 0xFF)
        return bytes(out)


CODE_LENGTH_ORDER = [17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8]


def uniform_code(bits, alphabet):
    """Every one of the 256 literals eight bits long, the rest unused."""
    bits.put(0, 1)  # a normal code
    bits.put(len(CODE_LENGTH_ORDER) - 4, 4)
    for symbol in CODE_LENGTH_ORDER:
        bits.put(1 if symbol in (0, 8) else 0, 3)  # lengths 0 and 8 get one-bit codes: "0" and "1"
    bits.put(0, 1)  # every symbol's length follows
    for symbol in range(alphabet):
        bits.code(1 if symbol < 256 else 0, 1)


def single_code(bits, symbol):
    """A code of one symbol, which takes no bits."""
    bits.put(1, 1)
    bits.put(0, 1)
    if symbol < 2:
        bits.put(0, 1)
        bits.put(symbol, 1)
    else:
        bits.put(1, 1)
        bits.put(symbol, 8)


def webp(path, palette, indexes):
    assert len(palette) <= 16
    palette = palette + [palette[-1]] * (16 - len(palette))
    bits = Bits()
    bits.put(W - 1, 14)
    bits.put(H - 1, 14)
    bits.put(0, 1)  # no alpha
    bits.put(0, 3)  # version 0
    bits.put(1, 1)  # a transform:
    bits.put(3, 2)  # colour indexing
    bits.put(len(palette) - 1, 8)
    # The colour table: an image of one row, each entry the difference to the one before.
    bits.put(0, 1)  # no colour cache
    uniform_code(bits, 280)
    for _ in range(3):
        uniform_code(bits, 256)
    single_code(bits, 0)  # distances: none used
    previous = (0, 0, 0, 0)
    for r, g, b in palette:
        argb = (255, r, g, b)
        a, dr, dg, db = ((argb[i] - previous[i]) & 0xFF for i in range(4))
        bits.code(dg, 8)
        bits.code(dr, 8)
        bits.code(db, 8)
        bits.code(a, 8)
        previous = argb
    bits.put(0, 1)  # no further transform
    # The image: two indexes in each green value, the first in the low half.
    bits.put(0, 1)  # no colour cache
    bits.put(0, 1)  # one code group
    uniform_code(bits, 280)
    single_code(bits, 0)  # red
    single_code(bits, 0)  # blue
    single_code(bits, 255)  # alpha
    single_code(bits, 0)  # distances
    for y in range(H):
        row = indexes[y]
        for x in range(0, W, 2):
            second = row[x + 1] if x + 1 < W else 0
            bits.code(row[x] | (second << 4), 8)
    stream = b"\x2f" + bits.bytes()
    chunk = b"VP8L" + struct.pack("<I", len(stream)) + stream + (b"\0" if len(stream) % 2 else b"")
    path.write_bytes(b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"WEBP" + chunk)


BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dithered(value, x, y, steps):
    """A position 0..1 across steps palette entries, ordered-dithered."""
    scaled = max(0.0, min(1.0, value)) * (steps - 1)
    base = int(scaled)
    return min(steps - 1, base + (1 if scaled - base > (BAYER[y % 4][x % 4] + 0.5) / 16 else 0))


def ridge(u, seed, scale, height):
    """A soft mountain line: a few sines, different for each seed."""
    return height + scale * (0.55 * math.sin(u * 5.1 + seed) + 0.3 * math.sin(u * 11.7 + seed * 2.3)
                             + 0.15 * math.sin(u * 23.0 + seed * 4.1))


def hall(u, v, left, width, base):
    """An academy hall seen from afar: a roof with lifted eaves over a small body."""
    centre = left + width / 2
    half = width / 2
    if abs(u - centre) > half * 1.15:
        return False
    t = abs(u - centre) / half
    roof_top = base - 0.075 - 0.02 * (1 - t)
    eave = base - 0.035 + 0.012 * t * t
    if roof_top <= v <= eave and t <= 1.15:
        return True
    return eave <= v <= base and t <= 0.72


def scene(kind, variant):
    steps = 6
    if kind == "ink_morning":
        sky = [(250, 244, 230), (246, 232, 212), (243, 220, 196), (238, 206, 184), (232, 192, 172), (226, 180, 162)]
        hills = [(168, 170, 166), (120, 124, 124), (78, 84, 88), (40, 46, 52)]
        sun = (236, 132, 96)
        accent = (34, 38, 44)
    elif kind == "indigo_night":
        sky = [(14, 20, 52), (20, 30, 70), (28, 40, 90), (40, 52, 110), (56, 64, 128), (76, 78, 140)]
        hills = [(38, 44, 92), (28, 32, 70), (18, 22, 50), (10, 12, 30)]
        sun = (244, 236, 204)
        accent = (232, 196, 120)
    else:
        sky = [(252, 240, 222), (248, 228, 204), (242, 214, 186), (232, 198, 168), (220, 182, 150), (206, 166, 134)]
        hills = [(214, 150, 98), (178, 104, 72), (96, 132, 120), (52, 86, 84)]
        sun = (250, 250, 244)
        accent = (42, 60, 62)
    palette = sky + hills + [sun, accent]
    SUN, ACCENT = steps + len(hills), steps + len(hills) + 1
    seed = {"ink_morning": 0.7, "indigo_night": 2.1, "paper_mountains": 4.4}[kind]
    rows = []
    for y in range(H):
        v = y / (H - 1)
        row = []
        for x in range(W):
            u = x / (W - 1)
            index = dithered(v / 0.8 if kind != "indigo_night" else 1 - v / 0.8, x, y, steps)
            # The sun or moon, high on the right.
            cu, cv, radius = 0.72, 0.2, 0.085
            d = math.hypot(u - cu, (v - cv) * H / W)
            if d < radius:
                index = SUN
                if kind == "indigo_night" and math.hypot(u - cu - 0.035, (v - cv + 0.012) * H / W) < radius * 0.86:
                    index = dithered(1 - v / 0.8, x, y, steps)  # the crescent's shadow
            if kind == "indigo_night" and index < steps and v < 0.55:
                star = (x * 73856093 ^ y * 19349663) % 997
                if star < 2:
                    index = SUN
            # Layered ranges, farthest first; the paper scene's layers have hard edges.
            for layer in range(len(hills)):
                top = ridge(u, seed + layer * 1.9, 0.05 + 0.012 * layer, 0.5 + 0.11 * layer)
                if kind == "ink_morning":
                    # Ink washes fade towards their feet.
                    if v > top and dithered((v - top) / 0.25, x, y, 4) < 3:
                        index = steps + layer
                    elif v > top + 0.2 and layer == len(hills) - 1:
                        index = steps + layer
                elif v > top:
                    index = steps + layer
            if variant == "community" and hall(u, v, 0.16, 0.2, ridge(0.26, seed + 1.9, 0.062, 0.61) + 0.02):
                index = ACCENT
            if variant == "friend":
                # Two birds crossing the sky.
                for bu, bv in ((0.28, 0.16), (0.36, 0.21)):
                    du, dv = u - bu, v - bv
                    if abs(du) < 0.035 and abs(dv + 0.5 * abs(du) * (1 - abs(du) / 0.035) * 1.4) < 0.0035:
                        index = ACCENT
            row.append(index)
        rows.append(row)
    return palette, rows


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets" / "images" / "invite_posters"
    out.mkdir(parents=True, exist_ok=True)
    for kind in ("ink_morning", "indigo_night", "paper_mountains"):
        for variant in ("friend", "community"):
            palette, rows = scene(kind, variant)
            webp(out / f"{variant}_{kind}.webp", palette, rows)


if __name__ == "__main__":
    main()
