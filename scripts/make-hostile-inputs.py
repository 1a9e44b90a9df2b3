#!/usr/bin/env python3
"""Writes the damaged and size-claiming input files of the hostile-input runs (tests/hostile/),
each built from its format's layout, not by the program's own writers.

  good.tif                 4 x 4 RGB bytes, four strips of one row
  strips_past_end.tif      the same with its last strip 100000 bytes past the end
  unknown_compression.tif  the same with compression 12345
  huge_claim.png           a PNG header claiming 50000 x 50000 RGBA, with an empty data chunk
  cut_channels.exr         the first 45 bytes of an OpenEXR file: cut inside its channel list
  scale_nan.lvt, scale_inf.lvt, scale_zero.lvt
                           2 x 2 terrain files whose X, Y or Z scale is NaN, infinite or 0

Usage: scripts/make-hostile-inputs.py FOLDER
"""

import os
import struct
import sys
import zlib


def tiff(compression=1, past_end=False):
    pixels = bytes((i * 5) & 255 for i in range(48))
    offsets = [8 + 12 * s + (100000 if past_end and s == 3 else 0) for s in range(4)]
    at = 8 + len(pixels)
    offsets_at, counts_at, bits_at = at, at + 16, at + 32
    directory = bits_at + 6
    entries = [(256, 3, 1, 4), (257, 3, 1, 4), (258, 3, 3, bits_at), (259, 3, 1, compression),
               (262, 3, 1, 2), (273, 4, 4, offsets_at), (277, 3, 1, 3), (278, 3, 1, 1),
               (279, 4, 4, counts_at), (284, 3, 1, 1)]
    out = b"II*\0" + struct.pack("<I", directory) + pixels
    out += b"".join(struct.pack("<I", o) for o in offsets) + struct.pack("<4I", 12, 12, 12, 12)
    out += struct.pack("<3H", 8, 8, 8) + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if kind == 3 and count == 1:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    return out + struct.pack("<I", 0)


def png_claiming(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", b"")


def exr_cut_in_channels():
    channels = b"".join(name + b"\0" + struct.pack("<iB3xii", 1, 0, 1, 1) for name in (b"B", b"G", b"R"))
    head = b"\x76\x2f\x31\x01" + struct.pack("<i", 2)
    head += b"channels\0chlist\0" + struct.pack("<i", len(channels) + 1) + channels + b"\0"
    return head[:45]


def terrain(sx, sy, sz):
    out = b"LUMIVALETERRAIN "
    out += b"SIZE" + struct.pack("<hh", 1, 0) + b"XPTS" + struct.pack("<hh", 2, 0)
    out += b"YPTS" + struct.pack("<hh", 2, 0) + b"SCAL" + struct.pack("<fff", sx, sy, sz)
    out += b"CRAD" + struct.pack("<f", 6370) + b"CRVM" + struct.pack("<hh", 0, 0)
    out += b"ALTW" + struct.pack("<hh", 100, 0) + struct.pack("<4h", 0, 1000, 2000, 3000)
    return out + b"EOF "


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "good.tif": tiff(),
        "strips_past_end.tif": tiff(past_end=True),
        "unknown_compression.tif": tiff(compression=12345),
        "huge_claim.png": png_claiming(50000, 50000),
        "cut_channels.exr": exr_cut_in_channels(),
        "scale_nan.lvt": terrain(float("nan"), 30, 30),
        "scale_inf.lvt": terrain(30, float("inf"), 30),
        "scale_zero.lvt": terrain(30, 30, 0),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
