#!/usr/bin/env python3
"""Writes lvlib/preview/testdata/painted_shader_small.txt, the custom data a painted shader writes
for a small paint, made from the element layout alone (not by the shader's writer): three blobs
of tag 0 painted in one stroke with one brush record.

Each element is one line: the prefix (two tabs), the start tag with "version" "1" and
"numItems", the block as base64 of its byte count (unsigned 64-bit, little-endian) followed by
its zlib stream at level 9, the end tag and a newline.

Usage: scripts/make-painted-shader-fixture.py > lvlib/preview/testdata/painted_shader_small.txt
"""

import base64
import struct
import sys
import zlib

PREFIX = "\t\t"
# (tag, centre x, y, z, radius), in painting order.
BLOBS = [(0, 1.0, 2.0, 3.0, 0.5), (0, 2.0, 2.0, 3.0, 0.5), (0, 3.0, 2.0, 3.0, 0.75)]
# sharpness (falloff 0.5), flow, red, green, blue, alpha (paint mode).
RECORDS = [(2.0, 1.0, 0.25, 0.5, 0.75, 1.0)]
STROKES = [0]


def encode(block):
    return base64.b64encode(struct.pack("<Q", len(block)) + zlib.compress(block, 9)).decode()


def element(name, count, block):
    return '%s<%s version="1" numItems="%d">%s</%s>\n' % (PREFIX, name, count, encode(block), name)


blobs = b"".join(struct.pack("<Idddd", *b) for b in BLOBS)
records = b"".join(struct.pack("<6f", *r) for r in RECORDS)
strokes = b"".join(struct.pack("<I", s) for s in STROKES)
assert len(blobs) == 36 * len(BLOBS) and len(records) == 24 and len(strokes) == 4
sys.stdout.write(element("blobs", len(BLOBS), blobs))
sys.stdout.write(element("blobData", len(RECORDS), records))
sys.stdout.write(element("strokeIndices", len(STROKES), strokes))
