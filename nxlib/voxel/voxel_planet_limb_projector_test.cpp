// Tests of the planet-limb projector: shells of one altitude, columns beyond the shell and round
// trips.
#include "nxlib/voxel/voxel_planet_limb_projector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Planet centre (0, -1000, 0), shells from radius 1000 over 10 units, columns over
// (-100, -100)-(100, 100).
nxVoxelPlanetLimbProjector MakeLimb() {
  nxVoxelPlanetLimbProjector p;
  p.Init(nxBoundingBox(nxVector(-100, 5, -100), nxVector(100, 15, 100)), nxVector(1, 2, 3),
         nxVector(0, -1000, 0), 990.0, 1000.0);
  return p;
}

}  // namespace

TEST(VoxelPlanetLimbProjector, ShellsLieAtOneAltitudeAboveTheCentre) {
  const nxVoxelPlanetLimbProjector p = MakeLimb();
  EXPECT_FALSE(p.IsLinear());
  EXPECT_EQ(p.regionCentre, nxVector(1, 2, 3));
  EXPECT_EQ(p.planetRadius, 990.0);
  nxVector world, local;
  // Local x and z 0.5 are world x and z 0.
  p.MapLocalToWorld(nxVector(0.5, 0, 0.5), world);
  EXPECT_EQ(world, nxVector(0, 0, 0));
  p.MapLocalToWorld(nxVector(0.5, 1, 0.5), world);
  EXPECT_EQ(world, nxVector(0, 10, 0));
  p.MapWorldToLocal(nxVector(0, 10, 0), local);
  EXPECT_EQ(local, nxVector(0.5, 1, 0.5));
  // Off the axis a shell point keeps its distance from the centre.
  p.MapLocalToWorld(nxVector(0.9, 0.5, 0.2), world);
  const nxVector d = world - p.planetCentre;
  EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1005.0, 1e-9);
  EXPECT_EQ(p.EstimatedScaling_WrongIfRotated(world), nxVector(200, 10, 200));
  EXPECT_EQ(p.ScalingIfAffine(), nxVector(200, 10, 200));
}

TEST(VoxelPlanetLimbProjector, ColumnsBeyondTheShellStayFinite) {
  nxVoxelPlanetLimbProjector p;
  p.Init(nxBoundingBox(nxVector(-3000, 0, -3000), nxVector(3000, 10, 3000)), nxVector(),
         nxVector(0, -1000, 0), 1000.0, 1000.0);
  nxVector world;
  // World x 1000 lies on the shell of radius 1000, world x 3000 beyond it: both land at
  // 0.001 r above the centre (the single-precision 0.001 widened).
  for (double u : {4000.0 / 6000.0, 1.0}) {
    p.MapLocalToWorld(nxVector(u, 0, 0.5), world);
    EXPECT_FALSE(std::isnan(world.y));
    EXPECT_DOUBLE_EQ(world.y, -1000.0 + 1000.0 * static_cast<double>(0.001f)) << "u " << u;
  }
  // A shell of radius 0 divides by the guard instead of 0.
  p.Init(nxBoundingBox(nxVector(-1, 0, -1), nxVector(1, 10, 1)), nxVector(), nxVector(0, 0, 0), 0.0,
         0.0);
  p.MapLocalToWorld(nxVector(0.5, 0, 0.5), world);
  EXPECT_EQ(world, nxVector(0, 0, 0));
}

TEST(VoxelPlanetLimbProjector, NearTheRimAndOnTinyShellsTheHeightFollowsItsGuards) {
  // Centre at the origin, world x = local x: on the shell of radius 1 a column at
  // x = sqrt(1 - t) leaves t under the root. Below 1e-6 the point sits 0.001 r up.
  nxVoxelPlanetLimbProjector p;
  p.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(1, 1, 1)), nxVector(), nxVector(0, 0, 0), 1.0,
         1.0);
  struct Case {
    double t, y;
  };
  const Case kCases[] = {{5e-7, 0.001}, {2e-6, std::sqrt(2e-6)}, {0.36, 0.6}};
  nxVector world;
  for (const Case& c : kCases) {
    p.MapLocalToWorld(nxVector(std::sqrt(1.0 - c.t), 0, 0), world);
    EXPECT_NEAR(world.y, c.y, 1e-9) << "t " << c.t;
  }
  // A shell of radius 1e-7 (r^2 below 1e-12) divides the column's square distance by 1e-12:
  // a column 1e-7 out gives t = 0.99.
  p.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(1, 1, 1)), nxVector(), nxVector(0, 0, 0), 1.0,
         1e-7);
  p.MapLocalToWorld(nxVector(1e-7, 0, 0), world);
  EXPECT_NEAR(world.y, 1e-7 * std::sqrt(0.99), 1e-15);
}

TEST(VoxelPlanetLimbProjector, RoundTripsInsideTheShell) {
  const nxVoxelPlanetLimbProjector p = MakeLimb();
  for (double u : {0.0, 0.13, 0.5, 0.77, 1.0})
    for (double v : {0.0, 0.4, 1.0, 2.5})
      for (double w : {0.0, 0.6, 1.0}) {
        nxVector world, back;
        p.MapLocalToWorld(nxVector(u, v, w), world);
        p.MapWorldToLocal(world, back);
        EXPECT_NEAR(back.x, u, 1e-12);
        EXPECT_NEAR(back.y, v, 1e-9);
        EXPECT_NEAR(back.z, w, 1e-12);
      }
}

TEST(VoxelPlanetLimbProjector, TransformIsTheIdentityWhateverTheBox) {
  const nxVoxelPlanetLimbProjector p = MakeLimb();
  const nxTransform<double> t = p.GetTransformLocalToWorld();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(t.m.m[i][j], i == j ? 1.0 : 0.0);
      EXPECT_EQ(t.mInv.m[i][j], i == j ? 1.0 : 0.0);
    }
}
