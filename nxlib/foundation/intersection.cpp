// Line-triangle, line-cone and clipping functions of the geometry kernels.
#include "nxlib/foundation/intersection.h"

#include <algorithm>
#include <cmath>

bool nxIntersectLineTriSlow(const nxVector& a, const nxVector& b, bool infiniteLine,
                            const nxVector& v0, const nxVector& v1, const nxVector& v2,
                            bool planeOnly, nxVector& point) {
  const nxVector n = (v1 - v0).Cross(v2 - v0).Normalized();
  const nxVector d = b - a;
  const double denom = d.Dot(n);
  if (std::fabs(denom) < nxGuardEpsilon) return false;

  const double s = -(a.Dot(n) - n.Dot(v0)) / denom;
  point = a + d * s;
  if (!infiniteLine && (s < 0.0 || s > 1.0)) return false;
  if (planeOnly) return true;

  // The angles the three edges subtend at the point add up to a full turn only inside the
  // triangle or on an edge. On a vertex one direction is zero and two angles become pi/2.
  const nxVector da = (v0 - point).Normalized();
  const nxVector db = (v1 - point).Normalized();
  const nxVector dc = (v2 - point).Normalized();
  // Clamped: on an edge two directions are opposite and their dot product can round to just
  // below -1, where acos gives NaN and the point would be lost.
  const auto angle = [](double c) { return std::acos(std::max(-1.0, std::min(1.0, c))); };
  const double alpha = angle(dc.Dot(da));
  const double beta = angle(db.Dot(da));
  const double gamma = angle(db.Dot(dc));
  return std::fabs((alpha + beta) + gamma - 6.28318530717958) <= nxGuardEpsilon;
}

int nxIntersectLineCone(const nxVector& a, const nxVector& b, bool infiniteLine, double& tFirst,
                        double& tSecond, nxVector& pFirst, nxVector& pSecond) {
  const nxVector d = b - a;
  const double qa = d.x * d.x + d.y * d.y - d.z * d.z;
  const double qb = 2.0 * (d.x * a.x + d.y * a.y - d.z * a.z);
  const double qc = a.x * a.x + a.y * a.y - a.z * a.z;
  // The single-precision 1e-6, widened.
  const double eps = static_cast<double>(1e-6f);

  double first, second;
  int count;
  if (std::fabs(qa) < eps) {
    // Parallel to a generator: one root at most, and only inside the segment.
    if (std::fabs(qb) <= eps) return 0;
    const double s = -qc / qb;
    if (!(s > 0.0 && s < 1.0)) return 0;
    first = s;
    second = 1e30;
    count = 1;
  } else {
    const double disc = qb * qb - (4.0 * qa) * qc;
    if (disc <= 0.0) return 0;  // a tangent line counts as no crossing
    const double r = std::sqrt(disc);
    const double r0 = (-qb - r) / (2.0 * qa);
    const double r1 = (r - qb) / (2.0 * qa);
    first = std::min(r0, r1);
    second = std::max(r0, r1);
    count = 2;
  }

  tFirst = first;
  tSecond = second;
  if (!infiniteLine && (first > 1.0 || second < 0.0)) return 0;
  pFirst = a + d * first;
  pSecond = a + d * second;
  return count;
}

bool nxClipRayToNearFar(nxVector& nearEnd, nxVector& farEnd, const nxVector& eye, double nearDist,
                        double farDist) {
  const double nearSq = nearDist * nearDist;
  const double farSq = farDist * farDist;
  const nxVector toFar = farEnd - eye;
  const double aSq = (nearEnd - eye).LengthSquared();
  const double bSq = toFar.LengthSquared();
  if (bSq < nearSq || aSq > farSq || nearSq >= farSq) return false;

  const nxVector dir = toFar.Normalized();
  if (aSq < nearSq) nearEnd = eye + dir * nearDist;
  if (bSq > farSq) farEnd = eye + dir * farDist;
  return true;
}

namespace {

double PlaneDistance(const double plane[4], const nxVector& p) {
  return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

// Where the edge from the negative vertex g to the positive vertex h crosses the plane.
nxVector PlaneCrossing(const double plane[4], const nxVector& g, const nxVector& h) {
  const nxVector gh = g - h;
  const double denom = plane[0] * gh.x + plane[1] * gh.y + plane[2] * gh.z;
  // The fraction is rounded to single precision, as the clipped polygons always were.
  const double f = static_cast<float>(PlaneDistance(plane, g) / denom);
  return g - gh * f;
}

}  // namespace

int32_t nxClipPolygonAgainstPlane(int32_t n, const nxVector* in, const double plane[4],
                                  int8_t* sides, nxVector* out) {
  if (n <= 0) return n;

  int32_t positive = 0, negative = 0;
  for (int32_t i = 0; i < n; ++i) {
    // The side is decided on the distance rounded to single precision.
    const float dist = static_cast<float>(PlaneDistance(plane, in[i]));
    if (dist > nxGuardEpsilon) {
      sides[i] = 1;
      ++positive;
    } else if (dist < -nxGuardEpsilon) {
      sides[i] = -1;
      ++negative;
    } else {
      sides[i] = 0;
    }
  }
  if (negative == 0) {
    std::copy(in, in + n, out);
    return n;
  }
  if (positive == 0) return 0;

  int32_t count = 0;
  for (int32_t i = 0, prev = n - 1; i < n; prev = i++) {
    if (sides[i] < 0) {
      if (sides[prev] > 0) out[count++] = PlaneCrossing(plane, in[i], in[prev]);
    } else {
      if (sides[i] > 0 && sides[prev] < 0) out[count++] = PlaneCrossing(plane, in[prev], in[i]);
      out[count++] = in[i];
    }
  }
  return count;
}
