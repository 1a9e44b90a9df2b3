#!/usr/bin/env python3
"""Makes the BMP and SGI RGB golden files of the image-writer tests.

The bytes are built here from the two formats' header tables, independently of the writers, so
that the tests compare the writers against the formats rather than against themselves. Run once
from the repository root; the output is committed and the tests never rewrite it.

Test image of width w and height h: pixel (x, y), row 0 first, has
red = 10 (x + 1) + 100 y, green = 50 + x + 10 y, blue = 255 - 20 x - 60 y.
"""

import os
import struct

OUT = os.path.join("nxlib", "image", "testdata")
SIZES = [(1, 1), (2, 1), (3, 2)]


def pixel(x, y):
    return (10 * (x + 1) + 100 * y, 50 + x + 10 * y, 255 - 20 * x - 60 * y)


def fill(header, table, order):
    for offset, fmt, value in table:
        packed = value if isinstance(value, bytes) else struct.pack(order + fmt, value)
        header[offset:offset + len(packed)] = packed


def bmp(w, h):
    row_size = (3 * w + 3) // 4 * 4
    header = bytearray(54)
    # (offset, field format, value): every field little-endian.
    fill(header, [
        (0, "2s", b"BM"),
        (2, "I", 54 + row_size * h),  # file size
        (6, "I", 0),
        (10, "I", 54),  # offset of the pixels
        (14, "I", 40),  # size of the information header
        (18, "i", w),
        (22, "i", h),  # positive: rows bottom-up
        (26, "H", 1),  # planes
        (28, "H", 24),  # bits per pixel
        (30, "I", 0),  # no compression
        (34, "I", 0),  # image size left 0
        (38, "I", 2835),  # pixels per metre, 72 dpi
        (42, "I", 2835),
        (46, "I", 0),  # colours used
        (50, "I", 0),  # important colours
    ], "<")
    body = bytearray()
    for y in range(h):
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        body += row + bytes(row_size - len(row))
    return bytes(header + body)


def sgi(w, h):
    header = bytearray(512)
    # (offset, field format, value): multi-byte fields big-endian; the rest stays zero.
    fill(header, [
        (0, "H", 474),  # magic
        (2, "B", 0),  # verbatim
        (3, "B", 1),  # bytes per channel
        (4, "H", 3),  # dimension
        (6, "H", w),
        (8, "H", h),
        (10, "H", 3),  # channels
        (12, "I", 0),  # minimum pixel value
        (16, "I", 255),  # maximum pixel value
        (20, "4s", b"\xff\xff\xff\xff"),
        (24, "80s", bytes(80)),  # image name
        (104, "I", 0),  # normal colour map
    ], ">")
    body = bytearray()
    for channel in range(3):
        for y in range(h):
            body += bytes(pixel(x, y)[channel] for x in range(w))
    return bytes(header + body)


def main():
    os.makedirs(OUT, exist_ok=True)
    for w, h in SIZES:
        for ext, make in (("bmp", bmp), ("sgi", sgi)):
            path = os.path.join(OUT, "rgb_%dx%d.%s" % (w, h, ext))
            with open(path, "wb") as f:
                f.write(make(w, h))
            print(path)


if __name__ == "__main__":
    main()
