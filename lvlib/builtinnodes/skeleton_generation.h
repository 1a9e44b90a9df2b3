// Skeletons from a mesh's points: by contraction towards the medial axis, or from the tree of
// shortest paths over a neighbourhood graph of sample points.
#pragma once

#include <vector>

#include "nxlib/foundation/vector.h"

class nxBase;
class nxScene;
namespace nxSkeleton {
class Skeleton;
}

// Both clear the skeleton first and report progress on progressNode (may be null) under
// "Generating skeleton"; a stop asked through a report ends them without a message.
void apGenerateSkeletonByContraction(nxSkeleton::Skeleton& skeleton, nxScene& scene,
                                     nxBase* progressNode);
void apGenerateSkeletonByShortestPaths(nxSkeleton::Skeleton& skeleton, nxScene& scene,
                                       nxBase* progressNode);

namespace apSkeletonDetail {
// Schraudolph's exponential for x <= 0: 0 below -20.
float FastExp(float x);
// A point of the contraction's working set; frozen points no longer move.
struct Working {
  nxFVector p;
  bool frozen = false;
};
// One contraction step with kernel radius h: each unfrozen point moves to the weighted mean of
// the samples q, then along its direction of spread by the weighted pull of the others.
void ContractionStep(std::vector<Working>& x, const std::vector<nxFVector>& q, float h);
// Turns nearly straight runs of working points into chains of bones (at least 10 points).
void ExtractBranches(std::vector<Working>& x, nxSkeleton::Skeleton& skeleton);
// The cap on neighbourhood-graph edges.
inline constexpr long kMaxEdges = 60000000;
}  // namespace apSkeletonDetail
