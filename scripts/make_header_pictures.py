#!/usr/bin/env python3
"""Writes the six built-in academy header pictures: small generated scenes,
as lossless WebP (every channel stored at eight bits, so no encoder is needed)."""
import math
import struct
import sys
from pathlib import Path

W, H = 256, 96


class Bits:
    def __init__(self):
        self.data = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, width):
        # VP8L packs from the least significant bit.
        for i in range(width):
            self.acc |= ((value >> i) & 1) << self.count
            self.count += 1
            if self.count == 8:
                self.data.append(self.acc)
                self.acc = 0
                self.count = 0

    def code(self, value, width):
        # Prefix codes are read one bit at a time, first bit first.
        for i in reversed(range(width)):
            self.put((value >> i) & 1, 1)

    def finish(self):
        if self.count:
            self.data.append(self.acc)
        return bytes(self.data)


def flat_code(bits, alphabet):
    # A normal prefix code: the first 256 symbols 8 bits long, the rest unused.
    # Its code-length code holds two lengths, 0 and 8, one bit each.
    order = [17, 18, 0, 1, 2, 3, 4, 5, 16, 6, 7, 8]
    bits.put(0, 1)
    bits.put(len(order) - 4, 4)
    for symbol in order:
        bits.put(1 if symbol in (0, 8) else 0, 3)
    bits.put(0, 1)  # every symbol is listed
    for symbol in range(alphabet):
        bits.code(1 if symbol < 256 else 0, 1)  # length 8 is code "1", length 0 code "0"


def single_code(bits, symbol):
    bits.put(1, 1)  # simple code
    bits.put(0, 1)  # one symbol
    if symbol < 2:
        bits.put(0, 1)
        bits.put(symbol, 1)
    else:
        bits.put(1, 1)
        bits.put(symbol, 8)


def webp(path, pixel):
    bits = Bits()
    bits.put(0x2F, 8)
    bits.put(W - 1, 14)
    bits.put(H - 1, 14)
    bits.put(0, 1)  # no alpha
    bits.put(0, 3)  # version
    bits.put(0, 1)  # no transform
    bits.put(0, 1)  # no colour cache
    bits.put(0, 1)  # one group of prefix codes
    flat_code(bits, 256 + 24)  # green with the length prefixes
    flat_code(bits, 256)  # red
    flat_code(bits, 256)  # blue
    single_code(bits, 255)  # alpha
    single_code(bits, 0)  # distance
    for y in range(H):
        for x in range(W):
            r, g, b = (max(0, min(255, int(c))) for c in pixel(x / (W - 1), y / (H - 1)))
            bits.code(g, 8)
            bits.code(r, 8)
            bits.code(b, 8)
    data = bits.finish()
    chunk = b"VP8L" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    path.write_bytes(b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"WEBP" + chunk)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def hills(u, v):
    ridge = 0.55 + 0.12 * math.sin(u * 7.0) + 0.05 * math.sin(u * 23.0)
    if v > ridge:
        return mix((70, 96, 86), (30, 44, 40), (v - ridge) * 3)
    return mix((250, 210, 160), (120, 150, 200), v / ridge)


def sea(u, v):
    wave = 0.5 + 0.5 * math.sin(u * 30 + math.sin(v * 9) * 2)
    return mix(mix((14, 50, 96), (40, 150, 170), 1 - v), (210, 236, 240), 0.18 * wave * v)


def night(u, v):
    if (u - 0.78) ** 2 + ((v - 0.3) * 0.38) ** 2 < 0.004:
        return (246, 236, 200)
    star = 255 if (int(u * 977) * 31 + int(v * 331) * 17) % 173 == 0 else 0
    base = mix((16, 20, 52), (72, 52, 112), v)
    return mix(base, (255, 255, 255), star / 255 * 0.8)


def maple(u, v):
    return mix((150, 34, 28), (248, 168, 64), 0.5 + 0.5 * math.sin((u * 3 + v) * 5))


def paper(u, v):
    if (u * 24) % 1 < 0.05 or (v * 9) % 1 < 0.06:
        return (196, 184, 162)
    return mix((246, 240, 228), (226, 214, 192), v)


def dusk(u, v):
    sun = math.hypot(u - 0.3, (v - 0.75) * 0.4)
    return mix(mix((252, 176, 110), (90, 60, 140), v * 0.9 + u * 0.1), (255, 236, 180), max(0, 0.2 - sun) * 5)


PICTURES = [hills, sea, night, maple, paper, dusk]


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("assets/images/built_in_cover_images")
    out.mkdir(parents=True, exist_ok=True)
    for number, pixel in enumerate(PICTURES, start=1):
        webp(out / f"m_cover_image_{number}.webp", pixel)


if __name__ == "__main__":
    main()
