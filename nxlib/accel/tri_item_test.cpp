// Tests of the triangle item geometry.
#include "nxlib/accel/tri_item.h"

#include <gtest/gtest.h>

namespace {

// Checks the triangle helpers for box, centre and extremes on small flat triangles. Their expected
// values are exact in doubles, so boxes and extremes are compared with plain equality.
TEST(TriItem, CentreIsTheVertexMeanNotTheBoxCentre) {
  const nxVector p[3] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
  EXPECT_DOUBLE_EQ(nxTriItemCentre(p, 0), 1.0);
  // The x mean is (0 + 3 + 0) / 3 = 1, while the box runs from 0 to 3 and centres on 1.5.
  EXPECT_DOUBLE_EQ(nxTriItemBoundingBox(p, false, 0).Centre().x, 1.5);
  EXPECT_EQ(nxTriItemMin(p, 1), 0.0);
  EXPECT_EQ(nxTriItemMax(p, 1), 3.0);
}

TEST(TriItem, BoxGrowsByTheLongestEdgeOnlyForDisplaceableTriangles) {
  // Longest edge 2 (from (0,0,0) to (2,0,0)).
  const nxVector p[3] = {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}};
  const nxBoundingBox points({0, 0, 0}, {2, 1, 0});
  struct Case {
    bool allows;
    double tolerance;
    double grow;
  };
  // Growth needs both the flag and a tolerance strictly above 0; its amount is the edge length 2,
  // not the tolerance.
  const Case kCases[] = {{true, 1, 2}, {true, 0, 0}, {true, -1, 0}, {false, 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.allows << " " << c.tolerance);
    const nxBoundingBox box = nxTriItemBoundingBox(p, c.allows, c.tolerance);
    const nxVector g(c.grow, c.grow, c.grow);
    EXPECT_EQ(box, nxBoundingBox(points.min - g, points.max + g));
  }
  EXPECT_EQ(nxTriItemMin(p, 0), 0.0) << "extremes are never grown";
  EXPECT_EQ(nxTriItemMax(p, 0), 2.0);
}

TEST(TriItem, GrowthIsTheLongestOfAllThreeEdges) {
  // The same triangle with its longest edge (length 2) between each pair of points in turn.
  const nxVector a(0, 0, 0), b(2, 0, 0), c(1, 1, 0);
  // Edge a-b lies in turn between points 0 and 1, 1 and 2, then 0 and 2.
  const nxVector kOrders[3][3] = {{a, b, c}, {c, a, b}, {a, c, b}};
  for (const auto& p : kOrders) {
    const nxBoundingBox box = nxTriItemBoundingBox(p, true, 0.5);
    // The points' box (0,0,0) to (2,1,0) grows by 2 on every side, the flat z axis included.
    EXPECT_EQ(box, nxBoundingBox({-2, -2, -2}, {4, 3, 2}));
  }
}

}  // namespace
