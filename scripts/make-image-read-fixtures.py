#!/usr/bin/env python3
"""Writes the small image files that the image-reading tests load through FreeImage.

Made byte by byte from the formats' own layouts (no imaging library), so the tests compare the
reader against values chosen here:
  palette8.png  2 x 2, 8-bit palette: bottom row blue, white; top row red, green
  grey16.png    2 x 2, 16-bit grey: top row 0, 1000; bottom row 40000, 65535
  float.tif     2 x 1, one 32-bit float sample per pixel: 0.25, -2.5
  rgb565.bmp    2 x 1, 16-bit 5-6-5 bitfields: red, green
"""
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "nxlib", "image", "testdata",
                   "read")


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, depth, colour_type, rows, palette=None):
    raw = b"".join(b"\x00" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
    if palette:
        out += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    out += png_chunk(b"IDAT", zlib.compress(raw, 9))
    out += png_chunk(b"IEND", b"")
    return out


def float_tiff(values):
    data = struct.pack("<%df" % len(values), *values)
    entries = [
        (256, 3, 1, len(values)),  # width
        (257, 3, 1, 1),  # height
        (258, 3, 1, 32),  # bits per sample
        (259, 3, 1, 1),  # no compression
        (262, 3, 1, 1),  # black is zero
        (273, 4, 1, 8),  # strip offset: right after the header
        (277, 3, 1, 1),  # samples per pixel
        (278, 3, 1, 1),  # rows per strip
        (279, 4, 1, len(data)),  # strip byte count
        (339, 3, 1, 3),  # IEEE float samples
    ]
    ifd_offset = 8 + len(data)
    out = b"II" + struct.pack("<HI", 42, ifd_offset) + data
    out += struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        packed = struct.pack("<H", value) + b"\x00\x00" if kind == 3 else struct.pack("<I", value)
        out += struct.pack("<HHI", tag, kind, count) + packed
    return out + struct.pack("<I", 0)


def rgb565_bmp():
    pixels = struct.pack("<HH", 0xF800, 0x07E0)  # one row of 4 bytes: no padding
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    info = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 16, 3, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info) + len(masks)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + masks + pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {
        # PNG rows run top to bottom.
        "palette8.png": png(2, 2, 8, 3, [b"\x00\x01", b"\x02\x03"],
                            palette=[(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]),
        "grey16.png": png(2, 2, 16, 0,
                          [struct.pack(">HH", 0, 1000), struct.pack(">HH", 40000, 65535)]),
        "float.tif": float_tiff([0.25, -2.5]),
        "rgb565.bmp": rgb565_bmp(),
    }
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
