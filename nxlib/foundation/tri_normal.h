// The geometric normal of a triangle, in the one winding every triangle of the renderer uses.
#pragma once

#include "nxlib/foundation/vector.h"

// Ng of a triangle from its corner a and the edges to its corners b and c: toC x toB,
// guarded-normalised. Scene, render and instance triangles all wind this way, as embree's hits
// do, so that Ng, the face normals and the shading normal made from them agree.
inline nxVector nxTriNormalOfEdges(const nxVector& toB, const nxVector& toC) {
  return toC.Cross(toB).Normalized();
}

// Ng of the triangle a, b, c: (c - a) x (b - a), unit length (see nxTriNormalOfEdges).
inline nxVector nxTriNormal(const nxVector& a, const nxVector& b, const nxVector& c) {
  return nxTriNormalOfEdges(b - a, c - a);
}
