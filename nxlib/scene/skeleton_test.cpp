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

// Past either joint a bone measures to that joint, not to its line: each case puts the point
// nearer the line of bone 1 than to bone 2, but nearer bone 2 than to bone 1's joint.
TEST(Skeleton, NearestBoneMeasuresToTheJointBeyondEitherEnd) {
  struct Case {
    const char* name;
    nxSkeleton::SkJoint bone1[2], bone2[2];
    nxFVector p;
    unsigned long bone;
    float t;
  };
  const Case kCases[] = {
      {"before the first joint",
       {Joint(0, 0, 0), Joint(1, 0, 0)},
       {Joint(-2, 2.2f, 0), Joint(0, 2.2f, 0)},
       {-1, 1, 0},
       2,
       0.5f},
      {"beyond the second joint",
       {Joint(0, 0, 0), Joint(1, 0, 0)},
       {Joint(1, 2.2f, 0), Joint(3, 2.2f, 0)},
       {2, 1, 0},
       2,
       0.5f},
      {"between the joints",
       {Joint(0, 0, 0), Joint(4, 0, 0)},
       {Joint(1, 2.2f, 0), Joint(3, 2.2f, 0)},
       {2, 1, 0},
       1,
       0.5f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxSkeleton::Skeleton s;
    // Joints added in reverse, so that the bones name them by handle.
    const int b2 = s.AddJoint(c.bone2[1]);
    const int a2 = s.AddJoint(c.bone2[0]);
    const int b1 = s.AddJoint(c.bone1[1]);
    const int a1 = s.AddJoint(c.bone1[0]);
    s.AddBone({unsigned(a1), unsigned(b1)});
    s.AddBone({unsigned(a2), unsigned(b2)});
    unsigned long bone = 0;
    float t = 0;
    s.FindNearestBone(c.p, bone, t);
    EXPECT_EQ(bone, c.bone);
    EXPECT_FLOAT_EQ(t, c.t);
  }
}

// A bone shorter than a thousandth divides by 1e-6 rather than by its squared length.
TEST(Skeleton, ATinyBoneDividesByTheFloor) {
  nxSkeleton::Skeleton s;
  s.AddJoint(Joint(0, 0, 0));
  s.AddJoint(Joint(0.0005f, 0, 0));
  s.AddBone({1, 2});
  unsigned long bone = 0;
  float t = 0;
  s.FindNearestBone({0.001f, 0, 0}, bone, t);
  EXPECT_EQ(bone, 1u);
  EXPECT_NEAR(t, 0.5f, 1e-5f);  // 0.0005 * 0.001 / 1e-6; unfloored it would be 2
}

}  // namespace
