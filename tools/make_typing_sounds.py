#!/usr/bin/env python3
"""Writes the five key sounds under assets/sounds/typing: short synthesised
clicks, 16-bit PCM mono. The noise is seeded, so a rerun gives the same bytes.

    python3 tools/make_typing_sounds.py [output folder]
"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100

# name: (length s, tone Hz, tone decay s, noise decay s, noise share, peak, second strike s or None)
STYLES = {
    "typewriter": (0.070, 1900.0, 0.010, 0.006, 0.65, 0.85, 0.022),
    "mechanical": (0.055, 3200.0, 0.006, 0.004, 0.55, 0.80, 0.012),
    "soft": (0.060, 520.0, 0.014, 0.008, 0.30, 0.55, None),
    "wood": (0.065, 880.0, 0.018, 0.003, 0.25, 0.75, None),
    "retro": (0.050, 1200.0, 0.030, 0.002, 0.05, 0.50, None),
}


def strike(t, tone, tone_decay, noise_decay, noise_share, rng):
    body = math.sin(2 * math.pi * tone * t) * math.exp(-t / tone_decay)
    noise = rng.uniform(-1.0, 1.0) * math.exp(-t / noise_decay)
    return (1 - noise_share) * body + noise_share * noise


def render(name, length, tone, tone_decay, noise_decay, noise_share, peak, second):
    rng = random.Random(name)
    frames = int(RATE * length)
    samples = []
    for i in range(frames):
        t = i / RATE
        value = strike(t, tone, tone_decay, noise_decay, noise_share, rng)
        if second is not None and t >= second:
            value += 0.45 * strike(t - second, tone * 0.8, tone_decay, noise_decay, noise_share, rng)
        if name == "retro":
            value = 1.0 if value > 0 else -1.0 if value < 0 else 0.0
            value *= math.exp(-t / tone_decay)
        # A short fade at both ends keeps the click free of pops.
        fade = min(1.0, i / 32, (frames - 1 - i) / 256)
        samples.append(value * fade)
    top = max(abs(v) for v in samples) or 1.0
    return [int(round(v / top * peak * 32767)) for v in samples]


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets/sounds/typing"
    folder.mkdir(parents=True, exist_ok=True)
    for name, shape in STYLES.items():
        samples = render(name, *shape)
        with wave.open(str(folder / f"{name}.wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


if __name__ == "__main__":
    main()
