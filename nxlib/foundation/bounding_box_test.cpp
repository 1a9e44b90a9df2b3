// Tests of nxBoundingBox: widening and its ray, plane, triangle and box overlap tests.
#include "nxlib/foundation/bounding_box.h"

#include <gtest/gtest.h>

namespace {

// Serves the ray, box and triangle tests as their common target. Its corners at 0 and 1 let
// expected values be worked out by hand, and its centre lies at 0.5, off the origin, so the
// triangle test has to shift its vertices.
const nxBoundingBox kUnitBox({0, 0, 0}, {1, 1, 1});

}  // namespace

TEST(BoundingBoxWiden, GathersMinimaAndMaximaPerAxis) {
  nxBoundingBox b({1, 1, 1}, {1, 1, 1});  // starts from the first element
  b.Widen(nxVector(-1, 2, 0.5));
  // The point has already made the box (-1, 1, 0.5) to (1, 2, 1); this box then lowers y and z of
  // the minimum and raises only z of the maximum.
  b.Widen(nxBoundingBox({0, -3, 0}, {0, 0, 4}));
  EXPECT_EQ(b, nxBoundingBox({-1, -3, 0}, {1, 2, 4}));
}

TEST(BoundingBoxIntersectRay, ReportsEntryAndExitParameters) {
  struct Case {
    const char* name;
    nxVector start, end;
    bool hit;
    double t0, t1;
  };
  // Parameters are fractions of the way from start to end. "through" runs x from -1 to 3, so it
  // enters at 1/4 and leaves at 2/4. "diagonal grazing an edge" enters the x slab at 0.5 just as
  // it leaves the y slab, so both values are equal and it is a hit. "diagonal missing" leaves y at
  // about 0.44 before it enters x at about 0.67.
  const Case kCases[] = {
      {"through", {-1, 0.5, 0.5}, {3, 0.5, 0.5}, true, 0.25, 0.5},
      {"starts inside", {0.5, 0.5, 0.5}, {2.5, 0.5, 0.5}, true, 0.0, 0.25},
      {"ends inside", {-1.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, true, 0.75, 1.0},
      {"wholly inside", {0.2, 0.2, 0.2}, {0.8, 0.8, 0.8}, true, 0.0, 1.0},
      {"stops short", {-3, 0.5, 0.5}, {-1, 0.5, 0.5}, false, 0, 0},
      {"reaches the face exactly", {-1, 0.5, 0.5}, {0, 0.5, 0.5}, true, 1.0, 1.0},
      {"backwards away", {2, 0.5, 0.5}, {3, 0.5, 0.5}, false, 0, 0},
      {"in the plane of a face", {-1, 0.5, 0}, {2, 0.5, 0}, true, 1.0 / 3, 2.0 / 3},
      {"parallel outside the slab", {-1, 1.5, 0.5}, {2, 1.5, 0.5}, false, 0, 0},
      {"diagonal through a corner", {-1, -1, -1}, {1, 1, 1}, true, 0.5, 1.0},
      {"diagonal grazing an edge", {-1, 0, 1}, {1, 2, 1}, true, 0.5, 0.5},
      {"diagonal missing", {-1, 0.2, 0.5}, {0.5, 2.0, 0.5}, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const nxRay r(c.start, c.end, 0);
    // A hit yields values within [0, 1], so -7 can't be mistaken for a result.
    double t0 = -7, t1 = -7;
    EXPECT_EQ(kUnitBox.IntersectRay(r, &t0, &t1), c.hit);
    if (c.hit) {
      EXPECT_DOUBLE_EQ(t0, c.t0);
      EXPECT_DOUBLE_EQ(t1, c.t1);
    } else {
      EXPECT_EQ(t0, -7);  // nothing written on a miss
      EXPECT_EQ(t1, -7);
    }
    EXPECT_EQ(kUnitBox.IntersectRay(r), c.hit);  // the out-pointers are optional
  }
}

TEST(BoundingBoxIntersectRay, ParallelAxisOutsideMissesWhateverOtherAxesSay) {
  // y is parallel and outside; x and z alone would give a hit.
  const nxRay r({-1, 1.0000001, -1}, {2, 1.0000001, 2}, 0);
  // The parallel case compares the origin with the slab exactly, without a tolerance, so 1e-7
  // above the face is a miss while y = 1 below is a hit.
  EXPECT_FALSE(kUnitBox.IntersectRay(r));
  const nxRay onFace({-1, 1, -1}, {2, 1, 2}, 0);
  EXPECT_TRUE(kUnitBox.IntersectRay(onFace));
}

TEST(BoundingBoxIntersectBoundingBox, TouchingBoxesDoNotOverlap) {
  struct Case {
    const char* name;
    nxBoundingBox other;
    bool overlap;
  };
  // The comparisons are strict: for "shared face" the other box's minimum x of 1 is not less than
  // this box's maximum of 1. Changing them to <= would turn the first two cases into overlaps.
  const Case kCases[] = {
      {"shared face", {{1, 0, 0}, {2, 1, 1}}, false},
      {"shared edge", {{1, 1, 0}, {2, 2, 1}}, false},
      {"overlapping", {{0.5, 0.5, 0.5}, {2, 2, 2}}, true},
      {"contained", {{0.2, 0.2, 0.2}, {0.3, 0.3, 0.3}}, true},
      {"separated on z only", {{0, 0, 1.5}, {1, 1, 2}}, false},
      {"same box", kUnitBox, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kUnitBox.IntersectBoundingBox(c.other), c.overlap);
    // Overlap has to be symmetric, so each pair is also asked the other way round.
    EXPECT_EQ(c.other.IntersectBoundingBox(kUnitBox), c.overlap);
  }
}

TEST(BoundingBoxIntersectPlane, UsesHalfSizeAroundOrigin) {
  struct Case {
    nxVector normal;
    double offset;
    bool meets;
  };
  // The tested box spans -1 to 1 on each axis, not kUnitBox's 0 to 1; IntersectPlane is static and
  // takes only this half-size.
  const nxVector half(1, 1, 1);
  // For normal (1, 1, 1) the farthest corner gives 3, so offset -3 leaves exactly 0 and meets,
  // while -3.01 falls below and misses. A zero normal with zero offset gives 0 at both corners and
  // counts as meeting.
  const Case kCases[] = {
      {{1, 0, 0}, 0.0, true},    {{1, 0, 0}, -1.0, true},  // touching the face x = 1
      {{1, 0, 0}, -1.01, false}, {{-1, 0, 0}, 1.0, true},
      {{1, 1, 1}, -3.0, true},  // through the corner (1, 1, 1)
      {{1, 1, 1}, -3.01, false}, {{0, 0, 0}, 0.0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.normal.x << "," << c.normal.y << "," << c.normal.z << " " << c.offset);
    EXPECT_EQ(kUnitBox.IntersectPlane(c.normal, c.offset, half), c.meets);
  }
}

TEST(BoundingBoxIntersectTri, TouchingCountsAsOverlap) {
  struct Case {
    const char* name;
    nxVector tri[3];
    bool overlap;
  };
  // Some cases depend on one stage of the test. "beside a corner" overlaps the box on x, y and z
  // and its plane z = 0.5 cuts it, but its near edge lies on x + y = 2.2, beyond the corner's 2.
  // "plane misses diagonally" passes the edge and box axes; only its plane x + y + z = 3.1 clears
  // the far corner's sum of 3. The degenerate triangle has a zero normal, which the plane stage
  // lets through.
  const Case kCases[] = {
      {"inside", {{0.2, 0.2, 0.5}, {0.8, 0.2, 0.5}, {0.5, 0.8, 0.5}}, true},
      {"encloses the box", {{-10, -10, 0.5}, {10, -10, 0.5}, {0, 10, 0.5}}, true},
      {"lies on a face", {{0.2, 0.2, 1}, {0.8, 0.2, 1}, {0.5, 0.8, 1}}, true},
      {"touches a face at a vertex", {{0.5, 0.5, 1}, {0.5, 0.5, 2}, {0.6, 0.5, 2}}, true},
      {"above the box", {{0.2, 0.2, 1.1}, {0.8, 0.2, 1.1}, {0.5, 0.8, 1.1}}, false},
      {"beside a corner, separated by an edge axis",
       {{2.2, 0, 0.5}, {0, 2.2, 0.5}, {3, 3, 0.5}},
       false},
      {"edge touches a box edge", {{0.5, 1.5, 0.5}, {1.5, 0.5, 0.5}, {2, 2, 0.5}}, true},
      {"cuts a corner", {{0.5, 1.2, 0.5}, {1.2, 0.5, 0.5}, {2, 2, 0.5}}, true},
      {"plane misses diagonally", {{3.1, 0, 0}, {0, 3.1, 0}, {0, 0, 3.1}}, false},
      {"plane touches the far corner", {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}}, true},
      {"degenerate on an edge", {{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kUnitBox.IntersectTri(c.tri), c.overlap);
  }
}
