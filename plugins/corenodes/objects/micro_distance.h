// The camera distance range both micro-polygon exporters keep.
#pragma once

#include <algorithm>

#include "nxlib/scene/render_tri.h"

// False when a vertex lies beyond farthest or nearer than nearest, by squared camera-space
// lengths: the micro-polygon is dropped whole.
inline bool MicroWithinDistance(const nxRenderTri& tri, double nearest, double farthest) {
  const double d0 = tri.viewPositions[0].LengthSquared();
  const double d1 = tri.viewPositions[1].LengthSquared();
  const double d2 = tri.viewPositions[2].LengthSquared();
  if (std::max({d0, d1, d2}) > farthest * farthest) return false;
  return !(nearest * nearest > std::min({d0, d1, d2}));
}
