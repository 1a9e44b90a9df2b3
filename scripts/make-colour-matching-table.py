#!/usr/bin/env python3
"""Writes nxlib/render/colour_matching_table.cpp: the CIE 1931 2-degree XYZ colour-matching
functions from 390 to 830 nm in 5 nm steps (89 rows), taken from the table that Debian's
colord-data package ships (/usr/share/colord/cmf/CIE1931-2deg-XYZ.cmf)."""
import sys

SOURCE = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/colord/cmf/CIE1931-2deg-XYZ.cmf"
OUT = sys.argv[2] if len(sys.argv) > 2 else "nxlib/render/colour_matching_table.cpp"

lines = open(SOURCE).read().splitlines()
start = float(next(l for l in lines if l.startswith("SPECTRAL_START_NM")).split()[1])
step = 5.0
begin = lines.index("BEGIN_DATA") + 1
rows = [[float(v) for v in l.split()] for l in lines[begin:begin + 3]]
first = int(round((390.0 - start) / step))
out = ["// The CIE 1931 2-degree XYZ colour-matching functions, 390 to 830 nm in 5 nm steps.",
       "// Made by scripts/make-colour-matching-table.py from colord's CIE1931-2deg-XYZ.cmf; do not edit.",
       '#include "nxlib/render/colour_matching.h"', "",
       "const nxColourMatchingRow nxColourMatchingTable[kNxColourMatchingRows] = {"]
def lit(v):
    s = "%.10g" % v
    return s + ("f" if ("." in s or "e" in s) else ".0f")


for i in range(89):
    j = first + i
    out.append("    {%.1ff, %s, %s, %s}," % (390 + 5 * i, lit(rows[0][j]), lit(rows[1][j]), lit(rows[2][j])))
out.append("};")
open(OUT, "w").write("\n".join(out) + "\n")
