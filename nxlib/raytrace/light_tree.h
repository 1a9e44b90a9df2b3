// nxLightTree: the cache of one light's stochastic environment-light visibility.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/render_surface_info.h"

class nxRenderState;

// Shared by all threads of a render; its cache locks itself.
class nxLightTree {
 public:
  nxLightTree() = default;
  ~nxLightTree() { Clear(); }
  nxLightTree(const nxLightTree&) = delete;
  nxLightTree& operator=(const nxLightTree&) = delete;

  // Destroys the cache.
  void Clear() { cache_.reset(); }
  // primaryCache is the render's primary GI cache; not owned and not read here.
  void Init(nxRenderState* state, nxIrradianceCache* primaryCache, const nxVector& boxMin,
            const nxVector& boxSize, float quality);

  void AddSample(const nxVector& P, const nxVector& T, const nxVector& normal, const nxFCol& value,
                 double minRadius, double minRadiusInSpots) {
    cache_->AddSample(P, T, normal, value, minRadius, minRadiusInSpots);
  }
  // Without cosine weighting; weight receives the total weight.
  nxFCol Lookup(const nxVector& P, const nxVector& L, const nxRenderSurfaceInfo* surfaceInfo,
                float& weight) {
    return cache_->Lookup(P, L, surfaceInfo, false, weight);
  }
  bool WriteToFile(FILE* file) const { return cache_->WriteToFile(file); }
  bool ReadFromFile(FILE* file, float blend) { return cache_->ReadFromFile(file, blend); }
  void SetPassLimit(int n) { cache_->passLimit = n < 1 ? 1 : n; }
  void NextPass() { cache_->NextPass(); }

  nxIrradianceCache* Cache() const { return cache_.get(); }
  nxIrradianceCache* PrimaryCache() const { return primaryCache_; }
  float Quality() const { return quality_; }

 private:
  nxRenderState* renderState_ = nullptr;
  std::unique_ptr<nxIrradianceCache> cache_;
  nxIrradianceCache* primaryCache_ = nullptr;
  float quality_ = 1.0f;
};
