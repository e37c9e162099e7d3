#!/usr/bin/env python3
"""Writes the built-in cover pictures: small generated textures, as PNG."""
import math
import struct
import sys
import zlib
from pathlib import Path

W, H = 240, 360


def png(path, pixel):
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            rows.extend(max(0, min(255, int(c))) for c in pixel(x / (W - 1), y / (H - 1)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def quantised(value, steps=24):
    return round(value * steps) / steps


PICTURES = {
    "dawn": lambda u, v: mix((250, 196, 140), (120, 86, 170), quantised(v)),
    "deep_sea": lambda u, v: mix((12, 40, 84), (40, 150, 170), quantised((1 - v) * 0.8 + 0.2 * math.sin(u * 6.3))),
    "bamboo": lambda u, v: mix((210, 230, 190), (70, 120, 70), 0.5 + 0.5 * math.sin(u * 40) if (u * 8) % 1 < 0.5 else 0.2),
    "ink_hills": lambda u, v: (236, 232, 220) if v < 0.55 + 0.12 * math.sin(u * 7) else mix((120, 120, 120), (40, 40, 44), quantised(v)),
    "moon_night": lambda u, v: (246, 236, 200) if (u - 0.7) ** 2 + ((v - 0.22) * 1.5) ** 2 < 0.02 else mix((18, 22, 54), (70, 50, 110), quantised(v)),
    "maple": lambda u, v: mix((180, 40, 30), (250, 170, 60), 0.5 + 0.5 * math.sin((u + v) * 12)),
    "paper_grid": lambda u, v: (200, 190, 170) if (u * 10) % 1 < 0.06 or (v * 15) % 1 < 0.04 else (244, 238, 226),
}


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, pixel in PICTURES.items():
        png(out / f"{name}.png", pixel)


if __name__ == "__main__":
    main()
