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
  // What the thread's splits were is no history: the spare makes its nodes from it too.
  const std::shared_ptr<nxSplitPatterns>& patterns = context->subdivCache->SharedPatterns();
  if (!spare.cache) {
    spare.cache = std::make_unique<nxSubdivCache>(context->setup->scene, kBudgetMiB, false);
    // The spare outlives the state that first opens the scope: it keeps no pointer to it.
    spare.client = std::make_unique<nxSubdivCacheClient>(spare.cache.get(), nullptr);
  } else if (!spare.cache->Follows(patterns)) {
    // Nodes made for another pass (another render, its own patterns) are forgotten.
    spare.cache->Clear(true);
    spare.cache->Prepare();
    spare.client->Reset();
  }
  spare.cache->SharePatterns(patterns);
  std::swap(context->subdivCache, spare.cache);
  std::swap(context->subdivCacheClient, spare.client);
  // The first trace inside is the outermost of the spare: it holds the draws it began with, so
  // that its retry after the spare filled is the trace an emptier spare would have made.
  std::swap(context->retryDraws, spare.outerDraws);
  spare.outerDrawsHeld = context->retryDrawsHeld;
  context->retryDrawsHeld = false;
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
  std::swap(context_->retryDraws, spare.outerDraws);
  context_->retryDrawsHeld = spare.outerDrawsHeld;
  --context_->freshSubdivisionDepth;
  // The spare keeps what its rays split for the scope's next entry: what a ray meets does not
  // follow the rays before it (nodes are split by the detail their trees are kept for).
}
