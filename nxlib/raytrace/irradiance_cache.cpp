// nxIrradianceCache: set-up.
#include "nxlib/raytrace/irradiance_cache.h"

void nxIrradianceCache::Init(nxRenderState* state, const nxVector& boxMin, const nxVector& boxSize,
                             bool narrowRadius, bool mergeSamples, float mergeFactor) {
  std::lock_guard<std::mutex> lock(mutex_);
  renderState_ = state;
  boxMin_ = boxMin;
  boxSize_ = boxSize;
  narrowRadius_ = narrowRadius;
  mergeSamples_ = mergeSamples;
  mergeFactor_ = mergeFactor;
}
