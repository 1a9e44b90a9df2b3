// Tests of the skeleton's nearest-bone query.
#include "nxlib/scene/skeleton.h"

#include <gtest/gtest.h>

namespace {

nxSkeleton::SkJoint Joint(float x, float y, float z) { return {{x, y, z, 0, 0, 0}}; }

TEST(Skeleton, NearestBoneTiesGoToSmallerHandleAndTIsUnclamped) {
  nxSkeleton::Skeleton s;
  unsigned long bone = 9;
  float t = 9;
  s.FindNearestBone({0, 0, 0}, bone, t);
  EXPECT_EQ(bone, 0u);
  EXPECT_EQ(t, 0.0f);

  const int a = s.AddJoint(Joint(0, 0, 0));
  const int b = s.AddJoint(Joint(1, 0, 0));
  const int c = s.AddJoint(Joint(0, 2, 0));
  const int d = s.AddJoint(Joint(1, 2, 0));
  EXPECT_EQ(s.AddBone({unsigned(a), unsigned(b)}), 1);
  EXPECT_EQ(s.AddBone({unsigned(c), unsigned(d)}), 2);

  s.FindNearestBone({0.5f, 1, 0}, bone, t);  // equally far from both
  EXPECT_EQ(bone, 1u);
  EXPECT_FLOAT_EQ(t, 0.5f);

  s.FindNearestBone({3, 2.1f, 0}, bone, t);  // beyond the second joint of bone 2
  EXPECT_EQ(bone, 2u);
  EXPECT_FLOAT_EQ(t, 3.0f);
}

TEST(Skeleton, CoincidentJointsMeasureToTheJoint) {
  nxSkeleton::Skeleton s;
  s.AddJoint(Joint(1, 1, 1));
  s.AddJoint(Joint(1, 1, 1));
  s.AddBone({1, 2});
  unsigned long bone = 0;
  float t = 0;
  s.FindNearestBone({1, 1, 1}, bone, t);
  EXPECT_EQ(bone, 1u);
  EXPECT_EQ(t, 0.0f);
  s.Clear();
  EXPECT_EQ(s.NumJoints() + s.NumBones(), 0);
}

}  // namespace
