#!/usr/bin/env python3
"""Writes the projects of the painted shader's render tests into a folder: a 16 x 16 view from
above of a plane whose surface is a painted shader over a Lambert input, the paint one hard
stroke ("flow" 1, "brush_falloff" 0) of red blobs round the middle. Each project's custom data is
made here from the element layout, not by the shader's writer.

  painted.lvd      the elements as the shader writes them
  older.lvd        40-byte blobs, 8-byte stroke indices and a longer "blobData": renders the same
  version2.lvd     "blobs" of version "2": renders unpainted
  mismatched.lvd   "numItems" of the blobs one too many: renders unpainted
  unpainted.lvd    no paint
  red_input.lvd    no paint, the input red: the colour the paint must show

Usage: scripts/make-painted-shader-projects.py FOLDER
"""

import base64
import os
import struct
import sys
import zlib

RED = (1.0, 0.0, 0.0)
INPUT = (0.2, 0.4, 0.6)
# Three blobs of radius 4 along x, tag 0: the middle of the view is painted, the corners not.
BLOBS = [(0, -2.0, 0.0, 0.0, 4.0), (0, 0.0, 0.0, 0.0, 4.0), (0, 2.0, 0.0, 0.0, 4.0)]
RECORD = (1e12, 1.0) + RED + (1.0,)  # sharpness of falloff 0, flow, colour, alpha


def encode(block):
    return base64.b64encode(struct.pack("<Q", len(block)) + zlib.compress(block, 9)).decode()


def element(name, version, count, block):
    return '\t\t\t<%s version="%s" numItems="%d">%s</%s>\n' % (name, version, count,
                                                               encode(block), name)


def custom(older=False, blobs_version="1", extra_blob=0):
    if older:
        blobs = b"".join(struct.pack("<IIdddd", b[0], 0, *b[1:]) for b in BLOBS)
        records = struct.pack("<6f", *RECORD) + b"surplus!"
        strokes = struct.pack("<Q", 0)
    else:
        blobs = b"".join(struct.pack("<Idddd", *b) for b in BLOBS)
        records = struct.pack("<6f", *RECORD)
        strokes = struct.pack("<I", 0)
    return ("\t\t<custom>\n" + element("blobs", blobs_version, len(BLOBS) + extra_blob, blobs) +
            element("blobData", "1", 1, records) + element("strokeIndices", "1", 1, strokes) +
            "\t\t</custom>\n")


def project(paint, input_colour=INPUT):
    return """<lumivale
	name = "Project"
	current_frame = "1"
	>
	<camera
		name = "Render Camera"
		position = "0 30 0"
		rotation = "-90 0 0"
		>
	</camera>
	<sunlight
		name = "Sunlight 01"
		heading = "0"
		elevation = "60"
		>
	</sunlight>
	<lambert_shader
		name = "Input"
		diffuse_colour = "%g %g %g"
		>
	</lambert_shader>
	<painted_shader
		name = "Paint"
		input_node = "Input"
		flow = "1"
		brush_falloff = "0"
		>
%s	</painted_shader>
	<plane
		name = "Ground"
		length_a = "40"
		length_b = "40"
		surface_shader = "Paint"
		>
	</plane>
	<render
		name = "Render 1"
		image_width = "16"
		image_height = "16"
		lock_aspect_ratio = "0"
		image_aspect_ratio = "1"
		camera = "Render Camera"
		>
	</render>
</lumivale>
""" % (input_colour + (paint,))


folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
files = {
    "painted.lvd": project(custom()),
    "older.lvd": project(custom(older=True)),
    "version2.lvd": project(custom(blobs_version="2")),
    "mismatched.lvd": project(custom(extra_blob=1)),
    "unpainted.lvd": project(""),
    "red_input.lvd": project("", RED),
}
for name, text in files.items():
    with open(os.path.join(folder, name), "w") as f:
        f.write(text)
