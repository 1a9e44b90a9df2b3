// Nearest points on segments and triangles, for the rounded bodies of the geometry shaders.
#pragma once

#include "nxlib/foundation/intersection.h"
#include "nxlib/foundation/vector.h"

// Squared distance from p to the segment a-b. t receives the parameter of the foot of the
// perpendicular on the infinite line; a degenerate segment divides by 1e-12 instead.
inline double nxDistanceSqPointFiniteLine(const nxVector& p, const nxVector& a, const nxVector& b,
                                          double& t) {
  const nxVector ab = b - a;
  double denominator = ab.LengthSquared();
  if (!(denominator > nxGuardEpsilon)) denominator = nxGuardEpsilon;
  t = (p - a).Dot(ab) / denominator;
  if (t < 0.0) return (p - a).LengthSquared();
  if (t > 1.0) return (p - b).LengthSquared();
  return (p - (a + ab * t)).LengthSquared();
}

// The point of triangle k1 k2 k3 nearest to p, given the face's outward direction n: the foot
// of the perpendicular when it falls inside, else the nearest edge point (the comparisons are
// strict, so a tie falls through to the third edge).
inline nxVector NearestPointOnTriangle(const nxVector& p, const nxVector& k1, const nxVector& k2,
                                       const nxVector& k3, const nxVector& n) {
  nxVector hit;
  if (nxIntersectLineTriSlow(p, p - n, true, k1, k2, k3, false, hit)) return hit;

  const nxVector* const starts[3] = {&k1, &k2, &k3};
  const nxVector* const ends[3] = {&k2, &k3, &k1};
  nxVector points[3];
  double distances[3];
  for (int i = 0; i < 3; ++i) {
    const nxVector& start = *starts[i];
    const nxVector& end = *ends[i];
    double t = 0.0;
    nxDistanceSqPointFiniteLine(p, start, end, t);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    points[i] = start + (end - start) * t;
    distances[i] = (p - points[i]).LengthSquared();
  }
  if (distances[0] < distances[1] && distances[0] < distances[2]) return points[0];
  if (distances[1] < distances[0] && distances[1] < distances[2]) return points[1];
  return points[2];
}
