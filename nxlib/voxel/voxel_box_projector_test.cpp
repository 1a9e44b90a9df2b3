// Tests of the box projector: the linear maps both ways, flat boxes and its transform.
#include "nxlib/voxel/voxel_box_projector.h"

#include <gtest/gtest.h>

TEST(VoxelBoxProjector, MapsLocalToWorldAndBack) {
  nxVoxelBoxProjector p;
  p.Init(nxBoundingBox(nxVector(-10, 0, 5), nxVector(10, 4, 25)));
  EXPECT_TRUE(p.IsLinear());
  nxVector world, local;
  p.MapLocalToWorld(nxVector(0.5, 0.25, 1), world);
  EXPECT_EQ(world, nxVector(0, 1, 25));
  p.MapWorldToLocal(world, local);
  EXPECT_EQ(local, nxVector(0.5, 0.25, 1));
  EXPECT_EQ(p.EstimatedScaling_WrongIfRotated(nxVector(1e9, 0, 0)), nxVector(20, 4, 20));
  EXPECT_EQ(p.ScalingIfAffine(), nxVector(20, 4, 20));
  // The transform carries local p to min + size p, and its inverse back.
  const nxTransform<double> t = p.GetTransformLocalToWorld();
  EXPECT_EQ(t.Point(nxVector(0.5, 0.25, 1)), nxVector(0, 1, 25));
  EXPECT_EQ(t.Inverse().Point(nxVector(0, 1, 25)), nxVector(0.5, 0.25, 1));
}

TEST(VoxelBoxProjector, NewAndFlatBoxesHaveGuardedInverseSizes) {
  const nxVoxelBoxProjector fresh;
  EXPECT_EQ(fresh.box.min, nxVector(0, 0, 0));
  EXPECT_EQ(fresh.box.max, nxVector(0, 0, 0));
  EXPECT_EQ(fresh.size, nxVector(0, 0, 0));
  EXPECT_EQ(fresh.inverseSize, nxVector(1e12, 1e12, 1e12));

  nxVoxelBoxProjector p;
  p.Init(nxBoundingBox(nxVector(0, 2, 0), nxVector(8, 2, 8)));
  EXPECT_EQ(p.size.y, 0.0);
  EXPECT_EQ(p.inverseSize.y, 1e12);
  nxVector local, world;
  p.MapWorldToLocal(nxVector(1, 3, 1), local);
  EXPECT_EQ(local.y, 1e12);
  for (double y : {-5.0, 0.0, 0.5, 7.0}) {
    p.MapLocalToWorld(nxVector(0.5, y, 0.5), world);
    EXPECT_EQ(world.y, 2.0) << "local y " << y;
  }
  // A box inside out: a negative size gets the guarded reciprocal's negative branch only when
  // tiny; otherwise an ordinary negative inverse.
  p.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(-1e-13, -2, 1)));
  EXPECT_EQ(p.inverseSize.x, -1e12);
  EXPECT_EQ(p.inverseSize.y, -0.5);
}
