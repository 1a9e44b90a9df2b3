// PreviewShape: the solid markers of the object previews (cube, sphere, torus, octahedron and
// teapot) as triangles with unit normals, and their wire forms as line segments, made by our own
// code in GL's frame, sized and placed as the preview drawing expects them.
#pragma once

#include <vector>

#include "nxlib/foundation/vector.h"

struct PreviewShape {
  // Three positions per triangle, counter-clockwise seen from outside.
  std::vector<nxVector> positions;
  // One unit normal per position.
  std::vector<nxVector> normals;
  // Two ends per segment; each edge of the wire form once.
  std::vector<nxVector> lines;
};

namespace PreviewShapes {

// Axis-aligned, centred on the origin, edge length `size`.
PreviewShape Cube(double size);
// Poles on the Z axis; `slices` around it, `stacks` from pole to pole.
PreviewShape Sphere(double radius, int slices, int stacks);
// Around the Z axis: the tube's radius `innerRadius`, its centre `outerRadius` from the axis;
// `sides` around the tube, `rings` around the axis.
PreviewShape Torus(double innerRadius, double outerRadius, int sides, int rings);
// Corners on the axes at distance 1.
PreviewShape Octahedron();
// Upright along +Y with the spout along +X and the handle along -X; the body about `size` wide
// each side of the Y axis, its base at -0.75 * size.
PreviewShape Teapot(double size);

}  // namespace PreviewShapes
