// Geometric tests on segments, lines and triangles, and clipping of segments and polygons.
#pragma once

#include <cstdint>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"

// Moeller-Trumbore on the ray's segment; both faces hit. Accepts 1e-12 < t <= 1 and hits exactly
// on edges and vertices. u, v and t are stored as they are computed, so a miss may leave them
// changed; the hit position is written only on a hit.
inline bool nxIntersectRayTri(const nxRay& ray, const nxVector tri[3], nxIntersection& hit) {
  const nxVector e1 = tri[1] - tri[0];
  const nxVector e2 = tri[2] - tri[0];
  const nxVector& d = ray.segment;
  const nxVector p = d.Cross(e2);
  const double det = e1.Dot(p);
  if (det > -nxGuardEpsilon && det < nxGuardEpsilon) return false;

  const nxVector s = ray.origin - tri[0];
  hit.u = s.Dot(p) / det;
  if (hit.u < 0.0 || hit.u > 1.0) return false;

  const nxVector q = s.Cross(e1);
  hit.v = d.Dot(q) / det;
  if (hit.v < 0.0 || hit.u + hit.v > 1.0) return false;

  hit.t = e2.Dot(q) / det;
  if (!(hit.t > nxGuardEpsilon && hit.t <= 1.0)) return false;

  hit.pos = ray.origin + d * hit.t;
  return true;
}

// Where the line a-b meets the plane of the triangle v0 v1 v2. The meeting point is written
// whenever the line is not parallel to the plane. Without infiniteLine only 0 <= s <= 1 counts;
// with planeOnly any meeting point counts, otherwise it must lie inside the triangle or on an
// edge (not on a vertex).
bool nxIntersectLineTriSlow(const nxVector& a, const nxVector& b, bool infiniteLine,
                            const nxVector& v0, const nxVector& v1, const nxVector& v2,
                            bool planeOnly, nxVector& point);

// Crossings of the line a-b with the double cone x^2 + y^2 = z^2 (apex at the origin, axis z).
// Returns 0, 1 or 2; the parameters are ordered (a single crossing has second = 1e30).
int nxIntersectLineCone(const nxVector& a, const nxVector& b, bool infiniteLine, double& tFirst,
                        double& tSecond, nxVector& pFirst, nxVector& pSecond);

// Clips the segment near..far (both on one ray from eye, near end first) to the distances
// [nearDist, farDist] from eye. False when nothing of it lies between them.
bool nxClipRayToNearFar(nxVector& nearEnd, nxVector& farEnd, const nxVector& eye, double nearDist,
                        double farDist);

// Keeps the part of the polygon on the positive side of plane (a, b, c, d): a.x + b.y + c.z + d.
// sides receives +1, -1 or 0 per input vertex. out must hold n + 1 vertices for a convex polygon
// and 3n/2 in general. Returns the number of output vertices.
int32_t nxClipPolygonAgainstPlane(int32_t n, const nxVector* in, const double plane[4],
                                  int8_t* sides, nxVector* out);
