// nxIrradianceCache: lighting samples stored in space and looked up by interpolation.
#pragma once

#include <mutex>

#include "nxlib/foundation/vector.h"

class nxRenderState;

// Shared by every worker of a render; insertions take the cache's mutex.
class nxIrradianceCache {
 public:
  nxIrradianceCache() = default;
  nxIrradianceCache(const nxIrradianceCache&) = delete;
  nxIrradianceCache& operator=(const nxIrradianceCache&) = delete;

  void Init(nxRenderState* state, const nxVector& boxMin, const nxVector& boxSize,
            bool narrowRadius, bool mergeSamples, float mergeFactor);

  const nxVector& BoxMin() const { return boxMin_; }
  const nxVector& BoxSize() const { return boxSize_; }
  bool NarrowRadius() const { return narrowRadius_; }
  bool MergeSamples() const { return mergeSamples_; }
  float MergeFactor() const { return mergeFactor_; }

 private:
  std::mutex mutex_;
  nxRenderState* renderState_ = nullptr;
  nxVector boxMin_;
  nxVector boxSize_;
  bool narrowRadius_ = false;
  bool mergeSamples_ = false;
  float mergeFactor_ = 0.0f;
};
