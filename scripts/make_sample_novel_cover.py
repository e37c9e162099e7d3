#!/usr/bin/env python3
"""Writes the built-in sample novel's cover: a night cliff with a road of lamps above the fog."""
import math
import sys
from pathlib import Path

from make_cover_pictures import mix, png, quantised

LAMPS = [(0.12 + 0.065 * i, 0.86 - 0.062 * i + 0.03 * math.sin(i * 1.7)) for i in range(12)]


def pixel(u, v):
    colour = mix((16, 24, 58), (92, 70, 128), quantised(v, 18))
    cliff = 0.62 + 0.1 * math.sin(v * 9) + 0.04 * math.sin(v * 31)
    if u > cliff:
        colour = mix((34, 30, 44), (58, 50, 66), quantised(v, 12))
    for x, y in LAMPS:
        d = (u - x) ** 2 + ((v - y) * 1.5) ** 2
        if d < 0.00018:
            return (255, 226, 150)
        if d < 0.0016:
            colour = mix(colour, (240, 180, 90), 0.55 * (1 - d / 0.0016))
    fog = max(0.0, min(1.0, (v - 0.78) / 0.22 + 0.08 * math.sin(u * 11)))
    return mix(colour, (226, 228, 236), fog * 0.85)


def main():
    out = Path(sys.argv[1])
    out.parent.mkdir(parents=True, exist_ok=True)
    png(out, pixel)


if __name__ == "__main__":
    main()
