// Tests of the ray-triangle, line-triangle and line-cone tests and of the clipping functions.
#include "nxlib/foundation/intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Unit right triangle in the plane z = 0.
const nxVector kTri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

}  // namespace

// A vertical ray through (x, y) meets z = 0 at that very point. On this unit triangle u is the
// weight of vertex 1 and v that of vertex 2, so the expected u and v equal x and y. Edges and
// vertices count as hits here, unlike in nxIntersectLineTriSlow.
TEST(IntersectRayTri, HitsInsideOnEdgesAndVertices) {
  // The u and v of a row matter only when hit is true; the rows that miss leave them at 0.
  struct Case {
    const char* name;
    double x, y;  // where the vertical ray crosses z = 0
    bool hit;
    double u, v;
  };
  const Case kCases[] = {
      {"inside", 0.25, 0.25, true, 0.25, 0.25},     {"edge u = 0", 0.0, 0.5, true, 0.0, 0.5},
      {"edge v = 0", 0.5, 0.0, true, 0.5, 0.0},     {"edge u + v = 1", 0.5, 0.5, true, 0.5, 0.5},
      {"vertex 0", 0.0, 0.0, true, 0.0, 0.0},       {"vertex 1", 1.0, 0.0, true, 1.0, 0.0},
      {"vertex 2", 0.0, 1.0, true, 0.0, 1.0},       {"outside u < 0", -0.1, 0.5, false, 0, 0},
      {"outside u + v > 1", 0.6, 0.6, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (double dir : {1.0, -1.0}) {  // front and back face alike
      SCOPED_TRACE(dir);
      // The ends lie at z = -dir and z = dir, so the plane is crossed halfway and t is 0.5 for
      // both directions.
      const nxRay r({c.x, c.y, -dir}, {c.x, c.y, dir}, 0);
      nxIntersection hit;
      // No row meets the triangle at (9, 9, 9), so a position still holding it shows that nothing
      // was written.
      hit.pos = {9, 9, 9};
      ASSERT_EQ(nxIntersectRayTri(r, kTri, hit), c.hit);
      if (c.hit) {
        EXPECT_DOUBLE_EQ(hit.u, c.u);
        EXPECT_DOUBLE_EQ(hit.v, c.v);
        EXPECT_DOUBLE_EQ(hit.t, 0.5);
        EXPECT_EQ(hit.pos, nxVector(c.x, c.y, 0));
      } else {
        EXPECT_EQ(hit.pos, nxVector(9, 9, 9));  // the position changes only on a hit
      }
    }
  }
}

// The ray runs along z from z0 to z1, so t = -z0 / (z1 - z0), and a hit needs 1e-12 < t <= 1. For
// z0 = -1 and z1 = -0.001, t is 1 / 0.999, about 1.001, and misses. For z1 = 1e11, t is about
// 1e-11 and still hits. For z0 = 0.5 and z1 = 1, t is -1.
TEST(IntersectRayTri, AcceptsOnlyHitsAfterTheOriginUpToTheEnd) {
  struct Case {
    const char* name;
    double z0, z1;
    bool hit;
  };
  const Case kCases[] = {
      {"ends exactly on the triangle", -1.0, 0.0, true},  // t = 1
      {"stops short", -1.0, -0.001, false},               // t > 1
      {"starts on the triangle", 0.0, 1.0, false},        // t = 0
      {"starts just above t = 1e-12", -1.0, 1e11, true},
      {"t at 1e-12", -1e-12, 1.0 - 1e-12, false},
      {"t below 1e-12", -5e-13, 1.0 - 5e-13, false},
      {"behind the origin", 0.5, 1.0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const nxRay r({0.25, 0.25, c.z0}, {0.25, 0.25, c.z1}, 0);
    nxIntersection hit;
    EXPECT_EQ(nxIntersectRayTri(r, kTri, hit), c.hit);
  }
}

// The ray runs right across the triangle, yet lying in its plane counts as a miss. The 5s show
// that the parallel case returns before u, v or t is stored.
TEST(IntersectRayTri, ParallelRayMissesWithoutWriting) {
  const nxRay r({-1, 0.25, 0}, {2, 0.25, 0}, 0);  // in the triangle's plane: det = 0
  nxIntersection hit;
  hit.u = hit.v = hit.t = 5;
  EXPECT_FALSE(nxIntersectRayTri(r, kTri, hit));
  EXPECT_EQ(hit.u, 5);
  EXPECT_EQ(hit.v, 5);
  EXPECT_EQ(hit.t, 5);
}

// This is the pattern of a nearest-hit search: after a hit the ray is cut back to the hit point,
// so that triangles behind it drop out by the t <= 1 rule.
TEST(IntersectRayTri, ShortenedRayOnlyAcceptsNearerHits) {
  const nxVector farTri[3] = {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
  nxRay r({0.25, 0.25, -1}, {0.25, 0.25, 3}, 5);
  nxIntersection hit;
  ASSERT_TRUE(nxIntersectRayTri(r, kTri, hit));
  // The ray spans z = -1 to 3, so kTri is met at t = 0.25 and farTri would be at t = 0.75. With
  // the end moved to z = 0, farTri lies at t = 3 and is refused.
  r.Set(r.origin, hit.pos, r.id);
  EXPECT_FALSE(nxIntersectRayTri(r, farTri, hit));
}

// With planeOnly the triangle's outline is ignored, but a finite segment must still reach the
// plane. Without it, edges are inside and vertices are not. The infinite flag lifts the limit to
// the segment: from z = -2 to -1 the plane is met at parameter 2, which only the infinite line
// accepts.
TEST(IntersectLineTriSlow, VertexIsOutsideUnlessPlaneOnly) {
  struct Case {
    const char* name;
    nxVector a, b;
    bool infinite, planeOnly, hit;
  };
  const Case kCases[] = {
      {"inside", {0.25, 0.25, -1}, {0.25, 0.25, 1}, false, false, true},
      {"on an edge", {0.5, 0, -1}, {0.5, 0, 1}, false, false, true},
      // Two directions are opposite and their dot product rounds to just below -1.
      {"on the long edge", {0.013, 0.987, -1}, {0.013, 0.987, 1}, false, false, true},
      {"on a vertex", {0, 0, -1}, {0, 0, 1}, false, false, false},
      {"on a vertex, plane only", {0, 0, -1}, {0, 0, 1}, false, true, true},
      {"outside the triangle", {0.8, 0.8, -1}, {0.8, 0.8, 1}, false, false, false},
      {"outside, plane only", {0.8, 0.8, -1}, {0.8, 0.8, 1}, false, true, true},
      {"segment stops short", {0.25, 0.25, -2}, {0.25, 0.25, -1}, false, true, false},
      {"infinite line reaches", {0.25, 0.25, -2}, {0.25, 0.25, -1}, true, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The start value lies off the plane, so the checks below fail if a row leaves p unwritten,
    // including the rows that return false.
    nxVector p(9, 9, 9);
    EXPECT_EQ(
        nxIntersectLineTriSlow(c.a, c.b, c.infinite, kTri[0], kTri[1], kTri[2], c.planeOnly, p),
        c.hit);
    // The meeting point is written whenever the line is not parallel.
    EXPECT_NEAR(p.z, 0.0, 1e-15);
    EXPECT_NEAR(p.x, c.a.x, 1e-15);
  }
}

// Both permissive flags are set, so only the parallel direction can cause the refusal: the line
// stays at z = 1 and has no meeting point to give.
TEST(IntersectLineTriSlow, ParallelLineLeavesPointUnwritten) {
  nxVector p(9, 9, 9);
  EXPECT_FALSE(
      nxIntersectLineTriSlow({0, 0, 1}, {1, 0, 1}, true, kTri[0], kTri[1], kTri[2], true, p));
  EXPECT_EQ(p, nxVector(9, 9, 9));
}

// The cone is x^2 + y^2 = z^2, opening both ways along z. From (-2, 0, 1) to (2, 0, 1), x = -2 +
// 4t must be -1 or 1, giving t = 0.25 and 0.75. A tangent line counts as no crossing. Along a
// generator the squared terms cancel and one root is left, with t1 set to 1e30. That root must lie
// inside the segment even when infinite is true.
TEST(IntersectLineCone, CountsCrossings) {
  struct Case {
    const char* name;
    nxVector a, b;
    bool infinite;
    int count;
    double t0, t1;
  };
  const Case kCases[] = {
      // Parallel to a generator: the single root s = -0.75 lies outside (0, 1).
      {"parallel to a generator, root outside", {1, 0, 2}, {1, 1, 3}, false, 0, 0, 0},
      {"parallel root outside, infinite line", {1, 0, 2}, {1, 1, 3}, true, 0, 0, 0},
      {"parallel to a generator, root inside", {1, 0, -2}, {1, 1, -1}, false, 1, 0.75, 1e30},
      {"crosses twice", {-2, 0, 1}, {2, 0, 1}, false, 2, 0.25, 0.75},
      {"tangent", {-1, 1, 1}, {1, 1, 1}, false, 0, 0, 0},
      {"misses", {-1, 2, 1}, {1, 2, 1}, false, 0, 0, 0},
      {"both crossings after the end", {-6, 0, 1}, {-4, 0, 1}, true, 2, 2.5, 3.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    double t0 = -9, t1 = -9;
    nxVector p0, p1;
    ASSERT_EQ(nxIntersectLineCone(c.a, c.b, c.infinite, t0, t1, p0, p1), c.count);
    if (c.count > 0) {
      EXPECT_DOUBLE_EQ(t0, c.t0);
      EXPECT_DOUBLE_EQ(t1, c.t1);
      // The first point must be the one that t0 gives on the line from a to b.
      const nxVector expected = c.a + (c.b - c.a) * c.t0;
      EXPECT_NEAR(p0.x, expected.x, 1e-12);
      EXPECT_NEAR(p0.y, expected.y, 1e-12);
      EXPECT_NEAR(p0.z, expected.z, 1e-12);
      // Checks the point against the cone's own equation, apart from the parameter. In the row
      // with t0 = 0.75 the point is (1, 0.75, -1.25), on the lower half: 1 + 0.5625 = 1.5625.
      EXPECT_NEAR(p0.x * p0.x + p0.y * p0.y, p0.z * p0.z, 1e-12);
    }
  }
}

// The same line as the last row above, now as a finite segment. A count of 0 therefore does not
// mean that t0 and t1 are untouched; callers must go by the count. With x = -6 + 2t, x = -1 and x
// = 1 give 2.5 and 3.5.
TEST(IntersectLineCone, FiniteSegmentOutsideKeepsParametersButNotPoints) {
  double t0 = -9, t1 = -9;
  nxVector p0(7, 7, 7), p1(7, 7, 7);
  EXPECT_EQ(nxIntersectLineCone({-6, 0, 1}, {-4, 0, 1}, false, t0, t1, p0, p1), 0);
  EXPECT_DOUBLE_EQ(t0, 2.5);
  EXPECT_DOUBLE_EQ(t1, 3.5);
  EXPECT_EQ(p0, nxVector(7, 7, 7));
  EXPECT_EQ(p1, nxVector(7, 7, 7));
}

// Touching a limit keeps the segment, even when it shrinks to a point: 0 to 1 with near = 1 leaves
// both ends at 1. Equal near and far distances reject it, though the segment passes through that
// distance.
TEST(ClipRayToNearFar, MovesEndsOntoTheDistances) {
  struct Case {
    const char* name;
    double a, b;  // distances of the ends from the eye along +x
    double nearDist, farDist;
    bool kept;
    double a2, b2;
  };
  const Case kCases[] = {
      {"inside", 2, 3, 1, 5, true, 2, 3},
      {"clipped both ends", 0, 10, 1, 5, true, 1, 5},
      {"before near", 0, 0.5, 1, 5, false, 0, 0},
      {"beyond far", 6, 7, 1, 5, false, 0, 0},
      {"touches near", 0, 1, 1, 5, true, 1, 1},
      {"touches far", 5, 8, 1, 5, true, 5, 5},
      {"near equals far", 0, 10, 3, 3, false, 0, 0},
  };
  // An eye away from the origin makes the test fail if distances are measured from the origin
  // instead.
  const nxVector eye(1, 2, 3);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxVector a = eye + nxVector(c.a, 0, 0), b = eye + nxVector(c.b, 0, 0);
    ASSERT_EQ(nxClipRayToNearFar(a, b, eye, c.nearDist, c.farDist), c.kept);
    if (c.kept) {
      EXPECT_DOUBLE_EQ(a.x - eye.x, c.a2);
      EXPECT_DOUBLE_EQ(b.x - eye.x, c.b2);
      EXPECT_EQ(a.y, eye.y);
      EXPECT_EQ(b.z, eye.z);
    }
  }
}

namespace {

// z = 0 plane, positive side up.
const double kPlaneZ[4] = {0, 0, 1, 0};

// Runs the clipper with buffers of sufficient size. Alternating sides are the worst case, half the
// vertices kept plus one new point per edge: 4 vertices give 2 + 4 = 6, which is 4 * 3 / 2. The
// sides start at 9, which is none of the results -1, 0 and 1, so an entry left unwritten shows up.
std::vector<nxVector> Clip(const std::vector<nxVector>& in, std::vector<int8_t>* sides) {
  std::vector<nxVector> out(in.size() * 3 / 2 + 1);
  sides->assign(in.size(), 9);
  const int32_t n = nxClipPolygonAgainstPlane(static_cast<int32_t>(in.size()), in.data(), kPlaneZ,
                                              sides->data(), out.data());
  out.resize(n);
  return out;
}

}  // namespace

// The sides array describes the input vertices, not the output. The output starts with the closing
// edge, from the last vertex to the first: in "one below" its crossing (0, 0, 0) comes before the
// first kept vertex. Vertices on the plane survive if no vertex is below, but two of them with the
// third below leave nothing.
TEST(ClipPolygonAgainstPlane, KeepsThePositiveSide) {
  struct Case {
    const char* name;
    std::vector<nxVector> in;
    std::vector<int8_t> sides;
    std::vector<nxVector> out;
  };
  const Case kCases[] = {
      {"all above",
       {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
       {1, 1, 1},
       {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
      {"all below", {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}}, {-1, -1, -1}, {}},
      {"two on the plane, one below", {{0, 0, 0}, {1, 0, 0}, {0, 1, -1}}, {0, 0, -1}, {}},
      {"entirely on the plane",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
       {0, 0, 0},
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"one below",
       {{0, 0, 1}, {2, 0, 1}, {0, 0, -1}},
       {1, 1, -1},
       {{0, 0, 0}, {0, 0, 1}, {2, 0, 1}, {1, 0, 0}}},
      {"one above",
       {{0, 0, 1}, {2, 0, -1}, {0, 0, -1}},
       {1, -1, -1},
       {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}},
      {"alternating sides",
       {{0, 0, 1}, {1, 0, -1}, {1, 1, 1}, {0, 1, -1}},
       {1, -1, 1, -1},
       {{0, 0.5, 0}, {0, 0, 1}, {0.5, 0, 0}, {1, 0.5, 0}, {1, 1, 1}, {0.5, 1, 0}}},
      {"within 1e-12 counts as on the plane",
       {{0, 0, 1e-13}, {1, 0, -1e-13}, {0, 1, 1}},
       {0, 0, 1},
       {{0, 0, 1e-13}, {1, 0, -1e-13}, {0, 1, 1}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<int8_t> sides;
    const std::vector<nxVector> out = Clip(c.in, &sides);
    EXPECT_EQ(sides, c.sides);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(out.size(), c.out.size());
    for (size_t i = 0; i < out.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(out[i].x, c.out[i].x, 1e-7);
      EXPECT_NEAR(out[i].y, c.out[i].y, 1e-7);
      EXPECT_NEAR(out[i].z, c.out[i].z, 1e-7);
    }
  }
}

// The count comes back as it was given, so a negative count returns negative and callers must not
// use it as a size unchecked. The null input also shows that no vertex is read.
TEST(ClipPolygonAgainstPlane, EmptyOrNegativeCountWritesNothing) {
  int8_t sides[1] = {9};
  nxVector out[1] = {{7, 7, 7}};
  EXPECT_EQ(nxClipPolygonAgainstPlane(0, nullptr, kPlaneZ, sides, out), 0);
  EXPECT_EQ(nxClipPolygonAgainstPlane(-3, nullptr, kPlaneZ, sides, out), -3);
  EXPECT_EQ(sides[0], 9);
  EXPECT_EQ(out[0], nxVector(7, 7, 7));
}
