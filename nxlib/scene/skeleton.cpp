// The skeleton's nearest-bone query.
#include "nxlib/scene/skeleton.h"

#include <algorithm>

namespace nxSkeleton {

namespace {
// Finds the bone nearest a point by projecting the point on each bone's line in turn, measuring to
// the segment between its joints and keeping the smallest squared distance.
nxFVector JointPosition(const SkJoint& j) { return {j.v[0], j.v[1], j.v[2]}; }
float LengthSquared(const nxFVector& v) { return v.Dot(v); }
}  // namespace

void Skeleton::FindNearestBone(const nxFVector& p, unsigned long& bone, float& t) const {
  bone = 0;
  t = 0.0f;
  float best = 0.0f;
  for (size_t i = 0; i < bones_.size(); ++i) {
    const nxFVector a = JointPosition(GetJoint(bones_[i].joint1));
    const nxFVector b = JointPosition(GetJoint(bones_[i].joint2));
    const nxFVector d = b - a;
    // The floor keeps a bone whose joints coincide from dividing by zero.
    const float s = d.Dot(p - a) / std::max(LengthSquared(d), 1e-6f);
    float dist;
    if (s < 0.0f) {
      dist = LengthSquared(p - a);
    } else if (s > 1.0f) {
      dist = LengthSquared(p - b);
    } else {
      dist = LengthSquared(p - (a + d * s));
    }
    // bone == 0 means nothing is chosen yet, so best needs no starting maximum; the strict
    // comparison keeps the earlier bone on a tie.
    if (bone == 0 || dist < best) {
      bone = static_cast<unsigned long>(i + 1);
      t = s;
      best = dist;
    }
  }
}

}  // namespace nxSkeleton
