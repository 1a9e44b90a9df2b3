// nxSplitPatterns: the roots and splits of one thread's subdivision, by detail values.
#include "nxlib/raytrace/split_patterns.h"

#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"

int nxSplitPatterns::TreeFor(const nxRenderState& state, const nxView* view) {
  if (!state.context || !view) return -1;
  // Without a render nothing is jittered or filtered.
  const nxRender* render = state.context->render;
  // Jittered split vertices are ordered by the ends' vertex ids, which follow the thread's
  // history: a copied child could round otherwise than a new one.
  if (render && render->MicrovertexJitter() > 0.0) return -1;
  if (!view_) view_ = view;
  if (view != view_) return -1;
  const bool filterByDepth = render && render->Subdiv().displacementFilter > 0.0 &&
                             render->Subdiv().stabiliseRayDetailInMotion;
  const int filterDepth = filterByDepth && state.LightDepth >= 2 ? 1 : 0;
  const void* target = state.context->target;
  for (size_t i = 0; i < trees_.size(); ++i) {
    const Tree& t = trees_[i];
    if (t.rayDetail == state.rayDetail && t.triVisibilityDetail == state.triVisibilityDetail &&
        t.filterDepth == filterDepth && t.target == target)
      return static_cast<int>(i);
  }
  // Passes and fills use a handful of detail values; any further ones go unreplayed.
  if (trees_.size() >= 8) return -1;
  trees_.push_back(Tree{state.rayDetail, state.triVisibilityDetail, filterDepth, target, {}});
  return static_cast<int>(trees_.size() - 1);
}

uint32_t nxSplitPatterns::FindRoot(int tree, const nxTri* sceneTri,
                                   const nxGeomGroup* group) const {
  const auto& roots = trees_[static_cast<size_t>(tree)].roots;
  const auto it = roots.find(sceneTri);
  if (it == roots.end()) return 0;
  for (const auto& entry : it->second)
    if (entry.first == group) return entry.second;
  return 0;
}

void nxSplitPatterns::SetRoot(int tree, const nxTri* sceneTri, const nxGeomGroup* group,
                              uint32_t pattern) {
  trees_[static_cast<size_t>(tree)].roots[sceneTri].emplace_back(group, pattern);
}

uint32_t nxSplitPatterns::Add(int tree, const nxRenderTri* root) {
  const int64_t bytes = static_cast<int64_t>(sizeof(Pattern) + (root ? sizeof(nxRenderTri) : 0));
  if (bytes_ + bytes > kBudgetBytes) return 0;
  bytes_ += bytes;
  if (count_ % kBlockPatterns == 0) blocks_.push_back(std::make_unique<Pattern[]>(kBlockPatterns));
  Pattern& p = blocks_.back()[count_ % kBlockPatterns];
  ++count_;
  if (root) p.tri = std::make_unique<nxRenderTri>(*root);
  p.tree = tree;
  return static_cast<uint32_t>(count_);
}
