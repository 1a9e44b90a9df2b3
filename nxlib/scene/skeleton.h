// nxSkeleton: joints and the bones that join them, with the nearest-bone query.
#pragma once

#include <vector>

#include "nxlib/foundation/vector.h"

namespace nxSkeleton {

// The first three values are the joint position; the other three ride along unread.
struct SkJoint {
  float v[6];
};

// 1-based joint handles.
struct SkBone {
  unsigned long joint1;
  unsigned long joint2;
};

class Skeleton {
 public:
  void Clear() {
    joints_.clear();
    bones_.clear();
  }
  // The new joint's handle.
  int AddJoint(const SkJoint& joint) {
    joints_.push_back(joint);
    return static_cast<int>(joints_.size());
  }
  // The new bone's handle.
  int AddBone(const SkBone& bone) {
    bones_.push_back(bone);
    return static_cast<int>(bones_.size());
  }
  int NumJoints() const { return static_cast<int>(joints_.size()); }
  int NumBones() const { return static_cast<int>(bones_.size()); }
  // 1-based handles; not range-checked.
  SkJoint& GetJoint(unsigned long handle) { return joints_[handle - 1]; }
  const SkJoint& GetJoint(unsigned long handle) const { return joints_[handle - 1]; }
  SkBone& GetBone(unsigned long handle) { return bones_[handle - 1]; }
  const SkBone& GetBone(unsigned long handle) const { return bones_[handle - 1]; }

  // bone 0 when there are no bones; t is the unclamped position of p's projection along the
  // bone. Ties go to the smaller handle.
  void FindNearestBone(const nxFVector& p, unsigned long& bone, float& t) const;

 private:
  std::vector<SkJoint> joints_;
  std::vector<SkBone> bones_;
};

}  // namespace nxSkeleton
