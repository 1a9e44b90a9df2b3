// nxLightTree: the cache of one light's stochastic environment-light visibility.
#pragma once

#include <memory>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/irradiance_cache.h"

class nxRenderState;

class nxLightTree {
 public:
  nxLightTree() = default;
  nxLightTree(const nxLightTree&) = delete;
  nxLightTree& operator=(const nxLightTree&) = delete;

  // primaryCache is the render's primary GI cache; not owned.
  void Init(nxRenderState* state, nxIrradianceCache* primaryCache, const nxVector& boxMin,
            const nxVector& boxSize, float quality);

  nxIrradianceCache* Cache() const { return cache_.get(); }
  float Quality() const { return quality_; }

 private:
  nxRenderState* renderState_ = nullptr;
  std::unique_ptr<nxIrradianceCache> cache_;
  nxIrradianceCache* primaryCache_ = nullptr;
  float quality_ = 1.0f;
};
