// Tests of the transformed-box voxel projector: round trips, scaling and its transform.
#include "nxlib/voxel/voxel_projector_transformed_box.h"

#include <gtest/gtest.h>

namespace {

// The box is 4 units long on each axis but starts at a different coordinate on each, so mixed-up
// axes change the result. Both matrices are set because the projector does not derive one from the
// other.
nxVoxelProjector_TransformedBox Projector(const nxMatrix4x4<double>& m) {
  nxVoxelProjector_TransformedBox p;
  p.SetBox(nxBoundingBox(nxVector(-1, -2, -3), nxVector(3, 2, 1)));
  p.localToWorld = m;
  p.worldToLocal = m.Inverse();
  return p;
}

TEST(VoxelProjectorTransformedBox, RoundTripsForInvertibleTransforms) {
  // In order: identity, scale with translation, a quarter turn about z with z tripled, and a shear
  // with a perspective row. In the last, w = 0.1 x + 2 stays within 1.9 to 2.3 over the box, so it
  // never reaches 0.
  const nxMatrix4x4<double> cases[] = {
      nxMatrix4x4<double>(), nxMatrix4x4<double>(2, 0, 0, 10, 0, 1, 0, -5, 0, 0, 2, 3, 0, 0, 0, 1),
      nxMatrix4x4<double>(0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0, 0, 1),
      nxMatrix4x4<double>(1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1, 0, 0, 2),  // projective
  };
  const nxVector locals[] = {nxVector(0, 0, 0), nxVector(1, 1, 1), nxVector(0.25, 0.5, 0.75)};
  for (const auto& m : cases) {
    const nxVoxelProjector_TransformedBox p = Projector(m);
    for (const nxVector& l : locals) {
      nxVector w, back;
      p.MapLocalToWorld(l, w);
      p.MapWorldToLocal(w, back);
      EXPECT_NEAR(back.x, l.x, 1e-9);
      EXPECT_NEAR(back.y, l.y, 1e-9);
      EXPECT_NEAR(back.z, l.z, 1e-9);
    }
  }
}

TEST(VoxelProjectorTransformedBox, ScalingAndTransformFollowTheBoxAndMatrix) {
  const nxVoxelProjector_TransformedBox p =
      Projector(nxMatrix4x4<double>(2, 0, 0, 10, 0, 1, 0, -5, 0, 0, 2, 3, 0, 0, 0, 1));
  EXPECT_TRUE(p.IsLinear());
  // Only the diagonal contributes here: 2 x 4, 1 x 4 and 2 x 4.
  EXPECT_EQ(p.EstimatedScaling_WrongIfRotated(nxVector()), nxVector(8, 4, 8));
  nxVector w;
  p.MapLocalToWorld(nxVector(0.5, 0.5, 0.5), w);
  // The box centre is (1, 0, -1), so x = 2 x 1 + 10, y = 0 - 5 and z = 2 x -1 + 3.
  EXPECT_EQ(w, nxVector(12, -5, 1));
  const nxTransform<double> t = p.GetTransformLocalToWorld();
  const nxMatrix4x4<double>& m = t.m;
  const nxVector viaT(m.m[0][0] * 0.5 + m.m[0][1] * 0.5 + m.m[0][2] * 0.5 + m.m[0][3],
                      m.m[1][0] * 0.5 + m.m[1][1] * 0.5 + m.m[1][2] * 0.5 + m.m[1][3],
                      m.m[2][0] * 0.5 + m.m[2][1] * 0.5 + m.m[2][2] * 0.5 + m.m[2][3]);
  EXPECT_NEAR(viaT.x, w.x, 1e-12);
  EXPECT_NEAR(viaT.y, w.y, 1e-12);
  EXPECT_NEAR(viaT.z, w.z, 1e-12);
  // ScalingIfAffine returns a stored field that SetBox does not fill.
  nxVoxelProjector_TransformedBox fresh;
  EXPECT_EQ(fresh.ScalingIfAffine(), nxVector());
}

}  // namespace
