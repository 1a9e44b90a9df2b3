// Tests of the bound of how far an inflation's level of detail moves triangle corners.
#include "nxlib/scene/inflation_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "nxlib/scene/scene.h"

namespace {

nxTri Tri(uint32_t a) {
  nxTri t = {};
  t.points[0] = a, t.points[1] = a + 1, t.points[2] = a + 2;
  t.lastRayStamp = -1;
  return t;
}

void AddTri(nxScene& scene, const nxVector& a, const nxVector& b, const nxVector& c) {
  uint32_t first = 0;
  for (const nxVector& v : {a, b, c}) {
    const uint32_t i =
        scene.AddPoint({static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
    if (first == 0) first = i;
  }
  scene.AddTri(Tri(first));
}

// A large and a small triangle and a sliver, sorted largest first as a population sorts them.
struct Variation {
  Variation() {
    scene.Init();
    AddTri(scene, {0, 0, 0}, {4, 0, 0}, {0, 0, 4});
    AddTri(scene, {5, 0, 0}, {5.5, 0, 0}, {5, 0.5, 0});
    AddTri(scene, {0, 1, 0}, {3, 1, 0}, {0, 1.01, 0});
    scene.SortElements(nxVector(0, 1, 0), true);
    reach.Build(scene);
  }
  // How far the walk's enlargement moves any corner, element by element as it would.
  double Moved(double h, double s, double e) const {
    double moved = 0.0;
    for (int i = 1; i <= static_cast<int>(scene.NumSortedElements()); ++i) {
      const nxTriSortElmt element = scene.GetSortedElementInfo(i);
      const double m = -element.key * s * s / h;
      if (!(m > 1e-12 && m < 1.0)) continue;
      nxVector p[3];
      scene.GetPointVecs(element.tri->points, p, 3, true);
      const nxVector c = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
      const double L = std::pow(1.0 / m, 0.5 * e);
      for (const nxVector& q : p) moved = std::max(moved, ((c + (q - c) * L) - q).Length());
    }
    return moved;
  }
  nxScene scene;
  nxInflationReach reach;
};

TEST(InflationReach, BoundsEveryEnlargementAndIsZeroWhereNothingGrows) {
  const Variation v;
  ASSERT_EQ(v.scene.NumSortedElements(), 3u);
  const struct Case {
    const char* name;
    double h, s, e;
    bool grows;
  } kCases[] = {
      {"near: every triangle covers a pixel", 1e-4, 1.0, 0.5, false},
      {"the sliver and the small one grow", 0.5, 1.0, 0.5, true},
      {"all three grow", 100.0, 1.0, 1.0, true},
      {"a large scale keeps them whole", 100.0, 100.0, 1.0, false},
      {"exponent 0.75", 100.0, 1.0, 0.75, true},
      {"an exponent above 1", 100.0, 1.0, 1.5, true},
      {"so far that nothing is emitted", 1e15, 1.0, 1.0, false},
      {"no denominator", 0.0, 1.0, 1.0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const double moved = v.Moved(c.h, c.s, c.e), reach = v.reach.Reach(c.h, c.s, c.e);
    EXPECT_EQ(moved > 0.0, c.grows);
    EXPECT_GE(reach, moved);
    if (!c.grows) {
      EXPECT_EQ(reach, 0.0);
    }
  }
  // An empty scene reaches nowhere.
  nxScene empty;
  empty.Init();
  empty.SortElements(nxVector(0, 1, 0), true);
  nxInflationReach none;
  none.Build(empty);
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.Reach(100.0, 1.0, 1.0), 0.0);
}

TEST(InflationReach, WidenedCarriesTheReachThroughTheInstanceMatrix) {
  const Variation v;
  const nxBoundingBox box(nxVector(-1, -2, -3), nxVector(1, 2, 3));
  // Scale 2 on every axis: the Frobenius norm is 2 sqrt(3).
  const float matrix[16] = {2, 0, 0, 10, 0, 2, 0, 20, 0, 0, 2, 30, 0, 0, 0, 1};
  const double reach = v.reach.Reach(100.0, 1.0, 1.0);
  ASSERT_GT(reach, 0.0);
  const nxBoundingBox wide = v.reach.Widened(box, matrix, 100.0, 1.0, 1.0);
  const double g = reach * 2.0 * std::sqrt(3.0);
  EXPECT_NEAR(wide.min.x, -1.0 - g, 1e-9);
  EXPECT_NEAR(wide.max.z, 3.0 + g, 1e-9);
  // Where nothing grows the box is the instance's own.
  const nxBoundingBox same = v.reach.Widened(box, matrix, 1e-4, 1.0, 0.5);
  EXPECT_EQ(same.min.y, -2.0);
  EXPECT_EQ(same.max.y, 2.0);
}

}  // namespace
