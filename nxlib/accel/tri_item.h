// Geometry of a scene triangle as an accelerator item: its box (grown for displacement), its
// vertex-mean centre and its extremes.
#pragma once

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/vector.h"

// The box of the three points; when the scene allows triangle subdivision and the material's
// displacement tolerance is above 0, grown on every side by the longest edge, since displacement
// may move the surface that far.
inline nxBoundingBox nxTriItemBoundingBox(const nxVector p[3], bool allowsTriSubdivision,
                                          double displacementTolerance) {
  nxBoundingBox box(p[0], p[0]);
  box.Widen(p[1]);
  box.Widen(p[2]);
  if (allowsTriSubdivision && displacementTolerance > 0.0) {
    const double longest =
        std::sqrt(std::max((p[0] - p[1]).LengthSquared(),
                           std::max((p[0] - p[2]).LengthSquared(), (p[1] - p[2]).LengthSquared())));
    const nxVector grow(longest, longest, longest);
    box.min -= grow;
    box.max += grow;
  }
  return box;
}

// The mean of the three points, not the centre of the box.
inline double nxTriItemCentre(const nxVector p[3], int axis) {
  return (p[0][axis] + p[1][axis] + p[2][axis]) * 0.3333333333333333;
}

// The points' extremes; never grown.
inline double nxTriItemMin(const nxVector p[3], int axis) {
  return std::min(p[0][axis], std::min(p[1][axis], p[2][axis]));
}
inline double nxTriItemMax(const nxVector p[3], int axis) {
  return std::max(p[0][axis], std::max(p[1][axis], p[2][axis]));
}
