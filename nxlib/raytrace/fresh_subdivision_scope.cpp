// nxFreshSubdivisionScope: spare subdivision caches for the rays of lazily filled values.
#include "nxlib/raytrace/fresh_subdivision_scope.h"

#include <memory>
#include <utility>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/subdiv_cache.h"

nxFreshSubdivisionScope::nxFreshSubdivisionScope(nxRenderState& state) {
  nxRenderThreadContext* context = state.context;
  if (!context || !context->subdivCache || !context->subdivCacheClient) return;
  const int depth = context->freshSubdivisionDepth;
  if (static_cast<size_t>(depth) >= context->freshSubdivision.size())
    context->freshSubdivision.resize(static_cast<size_t>(depth) + 1);
  nxRenderThreadContext::FreshSubdivision& spare =
      context->freshSubdivision[static_cast<size_t>(depth)];
  if (!spare.cache) {
    spare.cache = std::make_unique<nxSubdivCache>(context->setup->scene, kBudgetMiB, false);
    // The spare outlives the state that first opens the scope: it keeps no pointer to it.
    spare.client = std::make_unique<nxSubdivCacheClient>(spare.cache.get(), nullptr);
  } else {
    // What the spare held before is forgotten.
    spare.cache->Clear(true);
    spare.cache->Prepare();
    spare.client->Reset();
  }
  // What the thread's splits were is no history: the spare makes its nodes from it too.
  spare.cache->SharePatterns(context->subdivCache->SharedPatterns());
  std::swap(context->subdivCache, spare.cache);
  std::swap(context->subdivCacheClient, spare.client);
  ++context->freshSubdivisionDepth;
  context_ = context;
  depth_ = depth;
}

nxFreshSubdivisionScope::~nxFreshSubdivisionScope() {
  if (!context_) return;
  nxRenderThreadContext::FreshSubdivision& spare =
      context_->freshSubdivision[static_cast<size_t>(depth_)];
  std::swap(context_->subdivCache, spare.cache);
  std::swap(context_->subdivCacheClient, spare.client);
  --context_->freshSubdivisionDepth;
  // What the spare held is forgotten at the next entry: its blocks serve the caches that grow
  // meanwhile, and the pass's patterns are no longer held by it.
  spare.cache->Clear(false);
  spare.cache->SharePatterns(nullptr);
}
