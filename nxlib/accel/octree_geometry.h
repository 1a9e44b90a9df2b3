// Box geometry shared by nxOctree and nxLRUOctree: containment, child selection, child corners
// and the branch-order table for ray walks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"

// Rows of child indices in visiting order, selected by nxOctreeBranchOrderRow. Each row lists the
// four children on the origin's side in x first, within each x half the two on its side in z
// first, and within those the one on its side in y first.
inline constexpr int8_t nxOctreeBranchOrder[8][8] = {
    {7, 5, 3, 1, 6, 4, 2, 0}, {3, 1, 7, 5, 2, 0, 6, 4}, {5, 7, 1, 3, 4, 6, 0, 2},
    {1, 3, 5, 7, 0, 2, 4, 6}, {6, 4, 2, 0, 7, 5, 3, 1}, {2, 0, 6, 4, 3, 1, 7, 5},
    {4, 6, 0, 2, 5, 7, 1, 3}, {0, 2, 4, 6, 1, 3, 5, 7},
};

// Strict comparisons: an origin on a centre plane, or a NaN coordinate, counts as not below.
inline int nxOctreeBranchOrderRow(const nxVector& origin, const nxVector& centre) {
  return 4 * (origin.x < centre.x) + 2 * (origin.y < centre.y) + (origin.z < centre.z);
}

// Half-open box [corner, corner + size) on every axis. Written as "not outside" so a NaN
// coordinate counts as inside; an edge of zero or less contains nothing.
inline bool nxOctreeBoxContains(const nxVector& corner, const nxVector& size, const nxVector& p) {
  return !(p.x < corner.x || p.x >= corner.x + size.x || p.y < corner.y ||
           p.y >= corner.y + size.y || p.z < corner.z || p.z >= corner.z + size.z);
}

// Upper half when (p - corner) / edge >= 0.5; edges of magnitude 1e-12 or less divide by
// +-1e-12 instead. A NaN coordinate picks the lower half.
inline bool nxOctreeUpperHalf(double p, double corner, double edge) {
  double divisor = edge;
  if (std::fabs(edge) <= nxGuardEpsilon) divisor = edge >= 0.0 ? nxGuardEpsilon : -nxGuardEpsilon;
  return (p - corner) / divisor >= 0.5;
}

// Child index: bit 0 upper half in x, bit 1 in y, bit 2 in z.
inline int nxOctreeChildIndex(const nxVector& corner, const nxVector& size, const nxVector& p) {
  return (nxOctreeUpperHalf(p.x, corner.x, size.x) ? 1 : 0) |
         (nxOctreeUpperHalf(p.y, corner.y, size.y) ? 2 : 0) |
         (nxOctreeUpperHalf(p.z, corner.z, size.z) ? 4 : 0);
}

// Corner of child k of a box with this corner and the given half size.
inline nxVector nxOctreeChildCorner(const nxVector& corner, const nxVector& half, int k) {
  return {corner.x + ((k & 1) ? half.x : 0.0), corner.y + ((k & 2) ? half.y : 0.0),
          corner.z + ((k & 4) ? half.z : 0.0)};
}

inline double nxOctreeLargestEdge(const nxVector& size) {
  return std::max(size.x, std::max(size.y, size.z));
}
