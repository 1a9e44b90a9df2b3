#!/usr/bin/env python3
"""Writes far_point.lwo: a square of two triangles whose last point has one damaged word, its x
read as -3.39e38, far beyond the range of ray queries."""
import struct


def chunk(name, data):
    return name.encode() + struct.pack(">I", len(data)) + data


points = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (-3.39e38, 1, 0)]
pnts = b"".join(struct.pack(">fff", *p) for p in points)
pols = b"FACE" + struct.pack(">HHHH", 3, 0, 1, 2) + struct.pack(">HHHH", 3, 1, 3, 2)
body = b"LWO2" + chunk("PNTS", pnts) + chunk("POLS", pols)
with open("far_point.lwo", "wb") as f:
    f.write(b"FORM" + struct.pack(">I", len(body)) + body)
