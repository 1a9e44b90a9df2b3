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
  huge_header.exr, huge_header.webp, huge_header.j2k, huge_header.jxr
                           headers that read as valid and claim images of 768 MiB to 2 GiB
                           decoded (EXR 1048576 x 256 grey under DWAB in one chunk; WebP, JPEG
                           2000 and JPEG XR 16384 x 16384), followed by a few bytes of no image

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


def exr_huge_header(width=1048576, height=256):
    def attribute(name, kind, value):
        return name + b"\0" + kind + b"\0" + struct.pack("<i", len(value)) + value
    box = struct.pack("<4i", 0, 0, width - 1, height - 1)
    head = b"\x76\x2f\x31\x01" + struct.pack("<i", 2)
    head += attribute(b"channels", b"chlist", b"Y\0" + struct.pack("<iB3xii", 1, 0, 1, 1) + b"\0")
    head += attribute(b"compression", b"compression", bytes([9]))  # DWAB: 256 rows a chunk
    head += attribute(b"dataWindow", b"box2i", box) + attribute(b"displayWindow", b"box2i", box)
    head += attribute(b"lineOrder", b"lineOrder", bytes([0]))
    head += attribute(b"pixelAspectRatio", b"float", struct.pack("<f", 1))
    head += attribute(b"screenWindowCenter", b"v2f", struct.pack("<ff", 0, 0))
    head += attribute(b"screenWindowWidth", b"float", struct.pack("<f", 1)) + b"\0"
    chunk = len(head) + 8
    return head + struct.pack("<Q", chunk) + struct.pack("<ii", 0, 8) + bytes(8)


def webp_huge_header(side=16384):
    # Lossless, no alpha: the signature byte and the 14-bit sizes less one.
    bits = (side - 1) | (side - 1) << 14
    payload = b"\x2f" + struct.pack("<I", bits) + bytes.fromhex("071011fd0f4444ff03")
    body = b"WEBP" + b"VP8L" + struct.pack("<I", len(payload)) + payload
    return b"RIFF" + struct.pack("<I", len(body)) + body


def j2k_huge_header(side=16384):
    # One tile of three 8-bit components, five reversible decomposition levels.
    siz = struct.pack(">HIIIIIIIIH", 0, side, side, 0, 0, side, side, 0, 0, 3) + bytes([7, 1, 1]) * 3
    out = b"\xff\x4f" + b"\xff\x51" + struct.pack(">H", len(siz) + 2) + siz
    out += b"\xff\x52" + struct.pack(">H", 12) + bytes([0, 0, 0, 1, 1, 5, 4, 4, 0, 1])
    out += b"\xff\x5c" + struct.pack(">H", 19) + bytes([0x40, 0x40, 0x48, 0x48, 0x50] + [0x48, 0x48, 0x50] * 4)
    data = bytes(16)
    out += b"\xff\x90" + struct.pack(">HHIBB", 10, 0, 12 + 2 + len(data), 0, 1)
    return out + b"\xff\x93" + data + b"\xff\xd9"


def jxr_huge_header(side=16384):
    bits = []

    def put(value, count):
        bits.extend((value >> i) & 1 for i in range(count - 1, -1, -1))
    # Image header: version 1, spatial order, one overlap level, short header of 32-bit words,
    # RGB output of 8-bit samples, the size less one; then a plane header for YUV 4:4:4 with
    # every band and uniform quantisers.
    for value, count in ((1, 4), (0, 1), (1, 3), (0, 1), (0, 1), (0, 3), (0, 1), (1, 2),
                         (1, 1), (1, 1), (0, 6), (7, 4), (1, 4), (side - 1, 16), (side - 1, 16),
                         (3, 3), (1, 1), (0, 3), (1, 1), (0, 2), (4, 8), (1, 1), (0, 2), (4, 8),
                         (1, 1), (0, 2), (4, 8)):
        put(value, count)
    bits.extend([0] * (-len(bits) % 8))
    codestream = b"WMPHOTO\0" + bytes(
        int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)) + bytes(64)
    bgr24 = bytes.fromhex("24c3dd6f034efe4bb1853d77768dc90c")
    entries = 6
    guid_at = 8 + 2 + 12 * entries + 4
    image_at = guid_at + len(bgr24)
    tags = [(0xBC01, 1, 16, guid_at), (0xBC02, 4, 1, 0), (0xBC80, 4, 1, side),
            (0xBC81, 4, 1, side), (0xBCC0, 4, 1, image_at), (0xBCC1, 4, 1, len(codestream))]
    out = b"II\xbc\x01" + struct.pack("<IH", 8, entries)
    out += b"".join(struct.pack("<HHII", *tag) for tag in tags)
    return out + struct.pack("<I", 0) + bgr24 + codestream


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
        "huge_header.exr": exr_huge_header(),
        "huge_header.webp": webp_huge_header(),
        "huge_header.j2k": j2k_huge_header(),
        "huge_header.jxr": jxr_huge_header(),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
