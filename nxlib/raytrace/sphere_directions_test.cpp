// Tests of the sphere-direction table.
#include "nxlib/raytrace/sphere_directions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nxlib/scene/private_globals.h"

namespace {

TEST(SphereDirections, TheSameSeedGivesTheSameTableOfUnitDirections) {
  std::vector<nxVector> a, b, c;
  nxGenerateSphereDirections(a, 64, 1230);
  nxGenerateSphereDirections(b, 64, 1230);
  nxGenerateSphereDirections(c, 64, 7);
  ASSERT_EQ(a.size(), 64u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (const nxVector& d : a) EXPECT_NEAR(d.Length(), 1.0, 1e-12);
  // The second keeps away from the reverse of the first.
  EXPECT_LE(std::acos(a[0].Dot(a[1])), 3.14159265358979 - 2.25 + 1e-9);
  nxFreeSphereDirections(a);
  EXPECT_EQ(a.capacity(), 0u);
}

TEST(SphereDirections, TheLibraryTableHas1024AndLookUpsWrap) {
  const std::vector<nxVector>& table = nxGetPrivateGlobals().SphereDirections();
  ASSERT_EQ(table.size(), 1024u);
  std::vector<nxVector> fresh;
  nxGenerateSphereDirections(fresh, 1024, 1230);
  EXPECT_EQ(fresh, table);
  EXPECT_EQ(nxSphereDirectionAt(table, 1024), table[0]);
  EXPECT_EQ(nxSphereDirectionAt(table, 1024ull * 1000000007ull + 5), table[5]);
}

}  // namespace
