// Axis-aligned boxes (nxBoundingBox) and their overlap tests against rays, triangles, planes
// and other boxes.
#pragma once

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"

// Minimum corner then maximum corner. There is no empty box: gathering starts from the first
// element's box and widens it.
struct nxBoundingBox {
  nxVector min;
  nxVector max;

  constexpr nxBoundingBox() = default;
  constexpr nxBoundingBox(const nxVector& min_, const nxVector& max_) : min(min_), max(max_) {}

  void Widen(const nxVector& p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  void Widen(const nxBoundingBox& b) {
    min = {std::min(min.x, b.min.x), std::min(min.y, b.min.y), std::min(min.z, b.min.z)};
    max = {std::max(max.x, b.max.x), std::max(max.y, b.max.y), std::max(max.z, b.max.z)};
  }
  nxVector Centre() const { return (min + max) * 0.5; }
  nxVector HalfSize() const { return (max - min) * 0.5; }
  bool operator==(const nxBoundingBox& o) const { return min == o.min && max == o.max; }
  bool operator!=(const nxBoundingBox& o) const { return !(*this == o); }

  // Slab test on the ray's segment, parameter interval [0, 1]. On a hit the entry and exit
  // parameters go to the non-null pointers; touching in one point (t0 == t1) is a hit.
  bool IntersectRay(const nxRay& ray, double* tEntry = nullptr, double* tExit = nullptr) const {
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
      const double r = ray.invSegment[axis];
      const double o = ray.origin[axis];
      const double lo = min[axis], hi = max[axis];
      if (std::fabs(r) >= nxGuardHuge) {
        // Parallel to this slab: only the origin decides.
        if (o < lo || o > hi) return false;
        continue;
      }
      double tNear = (lo - o) * r;
      double tFar = (hi - o) * r;
      if (tFar < tNear) std::swap(tNear, tFar);
      t0 = std::max(t0, tNear);
      t1 = std::min(t1, tFar);
      if (t1 < t0) return false;
    }
    if (tEntry) *tEntry = t0;
    if (tExit) *tExit = t1;
    return true;
  }

  // Whether the plane normal.p + offset = 0 meets the box of this half-size centred on the
  // origin; this box's own corners are not used.
  static bool IntersectPlane(const nxVector& normal, double offset, const nxVector& halfSize) {
    nxVector nearest, farthest;
    for (int axis = 0; axis < 3; ++axis) {
      if (normal[axis] > 0.0) {
        nearest[axis] = -halfSize[axis];
        farthest[axis] = halfSize[axis];
      } else {
        nearest[axis] = halfSize[axis];
        farthest[axis] = -halfSize[axis];
      }
    }
    return normal.Dot(nearest) + offset <= 0.0 && normal.Dot(farthest) + offset >= 0.0;
  }

  // Boxes that only touch do not overlap.
  bool IntersectBoundingBox(const nxBoundingBox& o) const {
    return o.min.x < max.x && min.x < o.max.x && o.min.y < max.y && min.y < o.max.y &&
           o.min.z < max.z && min.z < o.max.z;
  }

  // Triangle-box overlap by separating axes; touching counts as overlap.
  bool IntersectTri(const nxVector tri[3]) const;
};
