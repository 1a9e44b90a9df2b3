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

TEST(SphereDirections, TheLibraryTableHoldsTheDirectionsOfSeed1230) {
  // Worked out apart from this code: candidates drawn x, y, z from the 1998-seeded generator,
  // kept inside the unit ball and away from the reverse of every earlier direction.
  struct Entry {
    uint64_t index;
    nxVector direction;
  };
  const Entry kEntries[] = {
      {0, {-0.49758669368694652, -0.79721755130538818, -0.34183571808155727}},
      {1, {0.12768859549052203, -0.78649702465947235, -0.60424999195983076}},
      {2, {-0.95763666771623579, -0.023641424029736603, -0.28700713530361915}},
      {1023, {-0.60167751937337255, 0.25268994045797233, 0.75771495740288219}},
  };
  const std::vector<nxVector>& table = nxGetPrivateGlobals().SphereDirections();
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.index);
    const nxVector d = nxSphereDirectionAt(table, e.index);
    EXPECT_NEAR(d.x, e.direction.x, 1e-12);
    EXPECT_NEAR(d.y, e.direction.y, 1e-12);
    EXPECT_NEAR(d.z, e.direction.z, 1e-12);
  }
}

}  // namespace
