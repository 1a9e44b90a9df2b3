// Tests of the bounding-interval hierarchy: structure of the build and queries against brute force.
#include "nxlib/accel/bih.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "nxlib/accel/test_tri_client.h"
#include "nxlib/foundation/intersection.h"

namespace {

// A small triangle around (x, y, z), facing z.
nxTestTri TriAt(double x, double y, double z, double r = 0.1) {
  return {{{x - r, y - r, z}, {x + r, y - r, z}, {x, y + r, z}}};
}

int Depth(const nxBIHNode& node) {
  if (node.IsLeaf()) return 0;
  return 1 + std::max(Depth(node.children[0]), Depth(node.children[1]));
}

// Every leaf range lies inside [0, n) and each position is used exactly once.
void CollectLeafPositions(const nxBIHNode& node, std::vector<int>& uses) {
  if (node.IsLeaf()) {
    EXPECT_LE(node.last - node.first + 1, 3) << "a leaf of more than three items above depth 0";
    for (int k = node.first; k <= node.last; ++k) ++uses.at(k);
    return;
  }
  CollectLeafPositions(node.children[0], uses);
  CollectLeafPositions(node.children[1], uses);
}

struct BruteHit {
  bool hit = false;
  nxVector pos;
};

BruteHit NearestByBruteForce(const std::vector<nxTestTri>& tris, const nxRay& ray) {
  BruteHit best;
  double bestT = 2.0;
  for (const nxTestTri& tri : tris) {
    nxIntersection hit;
    if (nxIntersectRayTri(ray, tri.p, hit) && hit.t < bestT) {
      bestT = hit.t;
      best.hit = true;
      best.pos = hit.pos;
    }
  }
  return best;
}

TEST(BIH, FreshHierarchyIsAnEmptyLeafWithZeroBounds) {
  nxBIH bih;
  EXPECT_EQ(bih.Bounds(), nxBoundingBox({0, 0, 0}, {0, 0, 0}));
  EXPECT_TRUE(bih.Root().IsLeaf());
  EXPECT_EQ(bih.Root().first, -1);
  EXPECT_EQ(bih.Root().last, -2);
  EXPECT_EQ(bih.Order(), nullptr);
}

TEST(BIH, EmptyClientBuildsAnEmptyHierarchyThatNeverHits) {
  nxTestTriClient client({});
  nxBIH bih;
  bih.Build(client);
  EXPECT_EQ(bih.Bounds(), nxBoundingBox({0, 0, 0}, {-1, -1, -1}));
  EXPECT_TRUE(bih.Root().IsLeaf());
  EXPECT_EQ(bih.Order(), nullptr);
  // A diagonal segment passes the slab test of the inverted box; the empty root still misses.
  nxRay ray({-5, -5, -5}, {5, 5, 5}, 1);
  nxIntersection hit;
  EXPECT_FALSE(bih.IntersectRay(client, ray, hit, nxTestRenderState()));
  EXPECT_EQ(client.tests, 0);
  EXPECT_EQ(ray.End(), nxVector(5, 5, 5));
}

TEST(BIH, UpToThreeItemsMakeOneLeafAndFourSplit) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    std::vector<nxTestTri> tris;
    for (int i = 0; i < n; ++i) tris.push_back(TriAt(i, 0, 0));
    nxTestTriClient client(tris);
    nxBIH bih;
    bih.Build(client);
    if (n <= 3) {
      ASSERT_TRUE(bih.Root().IsLeaf());
      EXPECT_EQ(bih.Root().first, 0);
      EXPECT_EQ(bih.Root().last, n - 1);
    } else {
      EXPECT_FALSE(bih.Root().IsLeaf());
      EXPECT_EQ(bih.Root().axis, 0u);
    }
  }
}

TEST(BIH, PlanesCarryTheSinglePrecisionMargin) {
  nxTestTriClient client({TriAt(0, 0, 0), TriAt(1, 0, 0), TriAt(3, 0, 0), TriAt(4, 0, 0)});
  nxBIH bih;
  bih.Build(client);
  const nxBIHNode& root = bih.Root();
  ASSERT_FALSE(root.IsLeaf());
  EXPECT_EQ(nxBIHMargin, 9.999999974752427e-7);
  EXPECT_EQ(root.axis, 0u);
  EXPECT_EQ(root.leftMax, 1.1 + nxBIHMargin);
  EXPECT_EQ(root.rightMin, 2.9 - nxBIHMargin);
  EXPECT_TRUE(root.children[0].IsLeaf());
  EXPECT_EQ(root.children[0].last - root.children[0].first, 1);
}

TEST(BIH, CentresAllOnOneSideLeaveAnEmptyChild) {
  struct Case {
    const char* name;
    std::vector<nxTestTri> tris;
    bool leftEmpty;
  };
  // A long triangle fixes the box to x in [0, 10]; its centre and the small ones sit on one side.
  const Case kCases[] = {
      {"all left",
       {{{{0, 0, 0}, {10, 0, 0}, {0, 1, 0}}}, TriAt(1, 0, 0), TriAt(2, 0, 0), TriAt(3, 0, 0)},
       false},
      {"all right",
       {{{{0, 0, 0}, {10, 0, 0}, {10, 1, 0}}}, TriAt(7, 0, 0), TriAt(8, 0, 0), TriAt(9, 0, 0)},
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxTestTriClient client(c.tris);
    nxBIH bih;
    bih.Build(client);
    const nxBIHNode& root = bih.Root();
    ASSERT_FALSE(root.IsLeaf());
    ASSERT_EQ(root.axis, 0u);
    if (c.leftEmpty) {
      EXPECT_EQ(root.leftMax, -1e12);
      EXPECT_EQ(root.rightMin, 0.0 - nxBIHMargin);
      EXPECT_TRUE(root.children[0].IsLeaf());
      EXPECT_EQ(root.children[0].first, -1);
    } else {
      EXPECT_EQ(root.rightMin, 1e12);
      EXPECT_EQ(root.leftMax, 10.0 + nxBIHMargin);
      EXPECT_TRUE(root.children[1].IsLeaf());
      EXPECT_EQ(root.children[1].last, -2);
    }
    // The items remain findable through the one-sided split.
    for (const nxTestTri& tri : c.tris) {
      const nxVector centre = (tri.p[0] + tri.p[1] + tri.p[2]) * (1.0 / 3.0);
      nxRay ray(centre + nxVector(0, 0, 1), centre - nxVector(0, 0, 1), 3);
      nxIntersection hit;
      EXPECT_TRUE(bih.IntersectRay(client, ray, hit, nxTestRenderState()));
    }
  }
}

TEST(BIH, LongestAxisTiesKeepTheEarlierAxis) {
  struct Case {
    const char* name;
    nxVector extent;
    uint32_t axis;
  };
  const Case kCases[] = {
      {"x equals y", {4, 4, 1}, 0},
      {"y equals z above x", {1, 4, 4}, 1},
      {"all equal", {4, 4, 4}, 0},
      {"z longest", {1, 2, 4}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Four small triangles at opposite corners of the box span it exactly.
    const nxVector e = c.extent;
    std::vector<nxTestTri> tris = {
        {{{0, 0, 0}, {0.1, 0, 0}, {0, 0.1, 0.1}}},
        {{{0, 0, 0}, {0, 0.1, 0}, {0.1, 0, 0.1}}},
        {{e, e - nxVector(0.1, 0, 0), e - nxVector(0, 0.1, 0.1)}},
        {{e, e - nxVector(0, 0.1, 0), e - nxVector(0.1, 0, 0.1)}},
    };
    nxTestTriClient client(tris);
    nxBIH bih;
    bih.Build(client);
    ASSERT_FALSE(bih.Root().IsLeaf());
    EXPECT_EQ(bih.Root().axis, c.axis);
  }
}

TEST(BIH, CoincidentItemsSplitUntilTheDepthRunsOut) {
  std::vector<nxTestTri> tris(10, TriAt(0.3, 0.6, 0.2));
  nxTestTriClient client(tris);
  nxBIH bih;
  bih.Build(client);
  EXPECT_EQ(Depth(bih.Root()), 29);  // no path splits more often
  nxRay ray({0.3, 0.6, 1}, {0.3, 0.6, -1}, 1);
  nxIntersection hit;
  EXPECT_TRUE(bih.IntersectRay(client, ray, hit, nxTestRenderState()));
  EXPECT_NEAR(hit.pos.z, 0.2, 1e-12);
}

TEST(BIH, NearerOfTwoItemsInOneLeafWinsWhateverTheirOrder) {
  for (bool farFirst : {true, false}) {
    SCOPED_TRACE(farFirst);
    std::vector<nxTestTri> tris = {TriAt(0, 0, 1, 1), TriAt(0, 0, 2, 1)};
    if (!farFirst) std::swap(tris[0], tris[1]);
    nxTestTriClient client(tris);
    nxBIH bih;
    bih.Build(client);
    nxRay ray({0, 0, 5}, {0, 0, -5}, 9);
    nxIntersection hit;
    ASSERT_TRUE(bih.IntersectRay(client, ray, hit, nxTestRenderState()));
    EXPECT_NEAR(hit.pos.z, 2.0, 1e-12);
    EXPECT_NEAR(ray.End().z, 2.0, 1e-12);
    EXPECT_EQ(ray.id, 9u);
    EXPECT_EQ(ray.invSqrLength, -1.0);
  }
}

// The clipped interval is widened by (t1 - t0) * 0.0001 + 1e-6 for rounding, but never beyond
// the segment itself: here the pad is 1.01e-4 and each item lies 5e-5 outside the segment.
TEST(BIH, ThePadNeverReachesBehindTheOriginOrPastTheEnd) {
  nxTestTriClient client({TriAt(0, 0, 0), TriAt(0, 0, 2), TriAt(0, 0, 10)});
  nxBIH bih;
  bih.Build(client);
  struct Case {
    const char* what;
    double z0, length;
    bool hit;
  };
  const Case kCases[] = {
      {"item just behind an origin inside the bounds", 2.0 - 5e-5, 1.0, false},
      {"item just past an end inside the bounds", 1.0 + 5e-5, 1.0, false},
      {"the same end 1e-4 further reaches it", 1.0 + 5e-5, 1.0 + 1e-4, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxRay ray({0, 0, c.z0}, {0, 0, c.z0 - c.length}, 1);  // down onto the items' faces
    nxIntersection hit;
    EXPECT_EQ(bih.IntersectRay(client, ray, hit, nxTestRenderState()), c.hit);
  }
}

// A client whose boxes sit a little off its items along z, as boxes rounded to single precision
// may: the widened interval still reaches an item within the pad.
class ShiftedBoxClient : public nxTestTriClient {
 public:
  ShiftedBoxClient(std::vector<nxTestTri> tris, double shift)
      : nxTestTriClient(std::move(tris)), shift_(shift) {}
  nxBoundingBox ItemBoundingBox(int i) override {
    nxBoundingBox box = nxTestTriClient::ItemBoundingBox(i);
    box.min.z += shift_;
    box.max.z += shift_;
    return box;
  }

 private:
  double shift_;
};

// The pad is 1e-4 of the clipped interval plus 1e-6 of the segment: here 5.1e-4 in z past the
// far face of the bounds (an interval of 0.5 of a segment 10 long), 1.02e-3 before their near
// face (0.5 of 20), and 1e-5 around bounds without depth (no interval, a segment 10 long).
TEST(BIH, ThePadReachesATenThousandthOfTheClippedIntervalPastTheBounds) {
  struct Case {
    const char* what;
    double from, to;  // the segment runs down z at x = y = 0
    double farItemZ;  // a second item, off the segment, that stretches the bounds
    double shift;     // the boxes' offset from the items along z
    bool hit;
  };
  const Case kCases[] = {
      {"4.95e-4 past the far face", 5, -5, 10, 4.95e-4, true},
      {"5.25e-4 past the far face", 5, -5, 10, 5.25e-4, false},
      {"0.99e-3 before the near face", 5, -15, -10, -0.99e-3, true},
      {"1.05e-3 before the near face", 5, -15, -10, -1.05e-3, false},
      {"0.9e-5 off flat bounds", 5, -5, 0, 0.9e-5, true},
      {"1.1e-5 off flat bounds", 5, -5, 0, 1.1e-5, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ShiftedBoxClient client({TriAt(0, 0, 0), TriAt(5, 0, c.farItemZ)}, c.shift);
    nxBIH bih;
    bih.Build(client);
    ASSERT_TRUE(bih.Root().IsLeaf());
    nxRay ray({0, 0, c.from}, {0, 0, c.to}, 1);
    nxIntersection hit;
    ASSERT_EQ(bih.IntersectRay(client, ray, hit, nxTestRenderState()), c.hit);
    if (c.hit) {
      EXPECT_NEAR(hit.pos.z, 0.0, 1e-12);
    }
  }
}

// A segment that runs along a split plane, or moves less than 1e-6 across it, visits the left
// child when it lies below leftMax and the right child when it lies above rightMin.
TEST(BIH, ASegmentAlongTheSplitPlaneFindsTheItemsOfEitherChild) {
  // Upright triangles across x = 0, 1, 3, 4 at y = 0 .. 3, 0.1 wide at z = 0: the root splits
  // on x with leftMax 1.1 + margin and rightMin 2.9 - margin.
  std::vector<nxTestTri> tris;
  const double xs[] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) {
    const double x = xs[i], y = i;
    tris.push_back({{{x - 0.1, y, -1}, {x + 0.1, y, -1}, {x, y, 1}}});
  }
  nxTestTriClient client(tris);
  nxBIH bih;
  bih.Build(client);
  ASSERT_FALSE(bih.Root().IsLeaf());
  ASSERT_EQ(bih.Root().axis, 0u);
  struct Case {
    double x, dx;  // the segment's start and its run across the plane
    double hitY;
  };
  const Case kCases[] = {
      {1, 0, 1}, {1, 5e-7, 1}, {1, -5e-7, 1},  // the left child's item
      {3, 0, 2}, {3, 5e-7, 2}, {3, -5e-7, 2},  // the right child's item
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " dx " << c.dx);
    nxRay ray({c.x, -5, 0}, {c.x + c.dx, 5, 0}, 1);
    nxIntersection hit;
    ASSERT_TRUE(bih.IntersectRay(client, ray, hit, nxTestRenderState()));
    EXPECT_NEAR(hit.pos.x, c.x, 1e-6);
    EXPECT_NEAR(hit.pos.y, c.hitY, 1e-9);
  }
}

TEST(BIH, SegmentSetterKeepsXOnTiesOfYAndZ) {
  nxRay ray;
  nxBIHSetSegment(ray, {1, 1, 1}, {1, 3, 3}, 4);
  EXPECT_EQ(ray.dominantAxis, 0);
  EXPECT_EQ(ray.segment, nxVector(0, 2, 2));
  EXPECT_EQ(ray.id, 4u);
  nxBIHSetSegment(ray, {0, 0, 0}, {1, -3, 2}, 0);
  EXPECT_EQ(ray.dominantAxis, 1);
  EXPECT_EQ(ray.scaledSegment[0], -1.0 / 3.0);
  EXPECT_EQ(ray.scaledSegment[1], 1.0);
}

// Random triangles and segments (some of them axis-parallel, so parallel-plane cases occur at
// every split axis); the BIH reports the brute-force nearest hit and shortens the ray to it.
TEST(BIH, MatchesBruteForceOnRandomTrianglesAndSegments) {
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 3; ++trial) {
    const int count = trial == 0 ? 50 : 1500;
    std::vector<nxTestTri> tris;
    for (int i = 0; i < count; ++i) {
      const nxVector c(unit(gen) * 10, unit(gen) * 10, unit(gen) * 10);
      const double r = 0.2 + unit(gen) * (trial == 2 ? 3.0 : 0.6);
      tris.push_back({{c + nxVector(unit(gen) - 0.5, unit(gen) - 0.5, unit(gen) - 0.5) * r,
                       c + nxVector(unit(gen) - 0.5, unit(gen) - 0.5, unit(gen) - 0.5) * r,
                       c + nxVector(unit(gen) - 0.5, unit(gen) - 0.5, unit(gen) - 0.5) * r}});
    }
    nxTestTriClient client(tris);
    nxBIH bih;
    bih.Build(client);
    std::vector<int> uses(static_cast<size_t>(count), 0);
    CollectLeafPositions(bih.Root(), uses);
    for (int u : uses) ASSERT_EQ(u, 1);

    int hits = 0;
    for (int s = 0; s < 600; ++s) {
      nxVector a(unit(gen) * 14 - 2, unit(gen) * 14 - 2, unit(gen) * 14 - 2);
      nxVector b(unit(gen) * 14 - 2, unit(gen) * 14 - 2, unit(gen) * 14 - 2);
      // Every third segment runs parallel to one or two axes.
      if (s % 3 == 1) b[s % 2] = a[s % 2];
      if (s % 6 == 2) b.x = a.x, b.z = a.z;
      SCOPED_TRACE(testing::Message() << "trial " << trial << " segment " << s);
      nxRay ray(a, b, s + 1);
      const BruteHit expected = NearestByBruteForce(tris, ray);
      nxIntersection hit;
      const bool found = bih.IntersectRay(client, ray, hit, nxTestRenderState());
      ASSERT_EQ(found, expected.hit);
      if (!found) {
        EXPECT_EQ(ray.segment, b - a);
        continue;
      }
      ++hits;
      EXPECT_NEAR((hit.pos - expected.pos).Length(), 0.0, 1e-9);
      EXPECT_NEAR((ray.End() - expected.pos).Length(), 0.0, 1e-9);
      EXPECT_EQ(ray.origin, a);
      // The shortened ray finds nothing farther away.
      const double firstDistance = (hit.pos - a).Length();
      nxIntersection again;
      if (bih.IntersectRay(client, ray, again, nxTestRenderState())) {
        EXPECT_LE((again.pos - a).Length(), firstDistance + 1e-9);
      }
    }
    EXPECT_GT(hits, trial == 0 ? 0 : 50) << "too few hits to show anything";
  }
}

TEST(BIH, QueriesTestFarFewerItemsThanBruteForce) {
  std::vector<nxTestTri> tris;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) tris.push_back(TriAt(i, j, 0, 0.4));
  nxTestTriClient client(tris);
  nxBIH bih;
  bih.Build(client);
  nxRay ray({10, 10, 5}, {10.2, 10.1, -5}, 1);
  nxIntersection hit;
  ASSERT_TRUE(bih.IntersectRay(client, ray, hit, nxTestRenderState()));
  EXPECT_LT(client.tests, 20);
}

}  // namespace
