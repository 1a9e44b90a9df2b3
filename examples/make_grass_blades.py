#!/usr/bin/env python3
"""Writes grass_blades.png, the opacity image of the example's grass cards: blades of grass,
white on black, rooted along the bottom edge, as an 8-bit grey PNG.

    python3 examples/make_grass_blades.py [OUTPUT]

The blades come from a seeded generator and the file from zlib alone, so the same bytes come
out on every machine; run it again after changing the numbers below and commit its output."""

import math
import random
import struct
import sys
import zlib
from pathlib import Path

SIZE = 256  # pixels a side; the cards are small in the frame
BLADES = 64
SEED = 4711
SUBROWS = 4  # vertical samples a pixel; a row's coverage across is exact


def blade_coverage(cover, rng):
    """Adds one blade: a tapering strip rising from the bottom edge, leaning and bending."""
    root = rng.uniform(0.12, 0.88) * SIZE
    height = rng.uniform(0.45, 0.97) * SIZE
    base_half_width = rng.uniform(2.0, 4.5)
    lean = rng.uniform(-0.35, 0.35)  # sideways run per unit of height at the root
    bend = rng.uniform(-0.45, 0.45)  # further run at the tip, growing with height squared
    for sub in range(SIZE * SUBROWS):
        y = (sub + 0.5) / SUBROWS  # from the top of the image
        t = (SIZE - y) / height  # 0 at the root, 1 at the tip
        if t < 0.0 or t > 1.0:
            continue
        centre = root + (lean * t + bend * t * t) * height
        half = base_half_width * (1.0 - t) ** 0.7
        left, right = centre - half, centre + half
        row = int(y) * SIZE
        for x in range(max(0, int(math.floor(left))), min(SIZE, int(math.ceil(right)))):
            inside = min(right, x + 1.0) - max(left, float(x))
            if inside > 0.0:
                cover[row + x] += inside / SUBROWS


def png_grey(width, height, values):
    def chunk(kind, data):
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)

    raw = b"".join(b"\0" + bytes(values[y * width:(y + 1) * width]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)  # 8-bit grey
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("grass_blades.png")
    rng = random.Random(SEED)
    cover = [0.0] * (SIZE * SIZE)
    for _ in range(BLADES):
        blade_coverage(cover, rng)
    values = [min(255, int(round(min(1.0, c) * 255.0))) for c in cover]
    out.write_bytes(png_grey(SIZE, SIZE, values))


if __name__ == "__main__":
    main()
