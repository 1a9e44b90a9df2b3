// nxLightTree: set-up of its cache.
#include "nxlib/raytrace/light_tree.h"

// Replaces whatever cache the tree had. AddSample, Lookup and the file calls go straight through
// cache_, so Init must run before them.
void nxLightTree::Init(nxRenderState* state, nxIrradianceCache* primaryCache,
                       const nxVector& boxMin, const nxVector& boxSize, float quality) {
  Clear();
  renderState_ = state;
  cache_ = std::make_unique<nxIrradianceCache>();
  cache_->Init(state, boxMin, boxSize, false, true, 0.33f);
  primaryCache_ = primaryCache;
  quality_ = quality;
}
