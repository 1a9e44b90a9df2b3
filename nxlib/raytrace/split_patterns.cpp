// nxSplitPatterns: the roots and splits of render-time subdivision, by detail values.
#include "nxlib/raytrace/split_patterns.h"

#include <algorithm>
#include <functional>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"

// Stores split patterns under a byte budget and files them by detail values, scene triangle and
// group. TreeFor picks the tree for a state's detail, FindRoot looks up a root's pattern number in
// it, and Add makes a pattern whose number SetRoot then files. Trees and blocks are published
// through atomics, while each tree's roots sit behind striped locks. Tree indices start at 0 with
// -1 for none; pattern numbers start at 1 with 0 for none.
nxSplitPatterns::nxSplitPatterns(int64_t budgetBytes) : budget_(std::max<int64_t>(0, budgetBytes)) {
  // Every pattern counts at least its own size, so the budget bounds the blocks.
  const auto most = static_cast<size_t>(budget_ / static_cast<int64_t>(sizeof(Pattern)));
  blockCount_ = most / kBlockPatterns + 1;
  blocks_ = std::make_unique<std::atomic<Pattern*>[]>(blockCount_);
  for (size_t b = 0; b < blockCount_; ++b) blocks_[b].store(nullptr, std::memory_order_relaxed);
}

nxSplitPatterns::~nxSplitPatterns() {
  for (size_t b = 0; b < blockCount_; ++b) delete[] blocks_[b].load(std::memory_order_relaxed);
}

size_t nxSplitPatterns::StripeOf(const nxTri* sceneTri) {
  // The product is taken before the shift, so its top six bits pick a stripe from 0 to 63.
  return std::hash<const nxTri*>()(sceneTri) * 0x9e3779b97f4a7c15ull >> 58;
}
static_assert(size_t{1} << (64 - 58) == 64, "the stripe hash gives kRootStripes stripes");

int nxSplitFilterDepth(const nxRenderState& state) {
  // Without a render nothing is filtered.
  const nxRender* render = state.context ? state.context->render : nullptr;
  const bool filterByDepth = render && render->Subdiv().displacementFilter > 0.0 &&
                             render->Subdiv().stabiliseRayDetailInMotion;
  return filterByDepth && state.LightDepth >= 2 ? 1 : 0;
}

int nxSplitPatterns::TreeFor(const nxRenderState& state, const nxView* view) {
  if (!state.context || !view) return -1;
  // Without a render nothing is jittered.
  const nxRender* render = state.context->render;
  // Jittered split vertices are ordered by the ends' vertex ids, which follow the thread's
  // history: a copied child could round otherwise than a new one.
  if (render && render->MicrovertexJitter() > 0.0) return -1;
  // The caller's view replaces the one in the state's detail, so trees are matched by the view
  // passed in.
  nxSplitDetail detail = nxSplitDetailOf(state);
  detail.view = view;
  const auto matches = [&](const Tree& t) { return t.detail == detail; };
  const int known = treeCount_.load(std::memory_order_acquire);
  // No lock is needed here: the acquired count covers only trees whose detail and stripes were
  // written before it was raised.
  for (int i = 0; i < known; ++i)
    if (matches(trees_[static_cast<size_t>(i)])) return i;
  std::lock_guard<std::mutex> lock(treeMutex_);
  // Another thread may have added it meanwhile.
  const int now = treeCount_.load(std::memory_order_relaxed);
  for (int i = known; i < now; ++i)
    if (matches(trees_[static_cast<size_t>(i)])) return i;
  if (now >= kMaxTrees) return -1;
  Tree& t = trees_[static_cast<size_t>(now)];
  t.detail = detail;
  t.stripes = std::make_unique<RootStripe[]>(kRootStripes);
  // Raised last, since a reader may use the new tree as soon as it sees this count.
  treeCount_.store(now + 1, std::memory_order_release);
  return now;
}

uint32_t nxSplitPatterns::FindRoot(int tree, const nxTri* sceneTri,
                                   const nxGeomGroup* group) const {
  const RootStripe& stripe = trees_[static_cast<size_t>(tree)].stripes[StripeOf(sceneTri)];
  std::lock_guard<std::mutex> lock(stripe.mutex);
  const auto it = stripe.roots.find(sceneTri);
  if (it == stripe.roots.end()) return 0;
  for (const auto& entry : it->second)
    if (entry.first == group) return entry.second;
  return 0;
}

void nxSplitPatterns::SetRoot(int tree, const nxTri* sceneTri, const nxGeomGroup* group,
                              uint32_t pattern) {
  RootStripe& stripe = trees_[static_cast<size_t>(tree)].stripes[StripeOf(sceneTri)];
  std::lock_guard<std::mutex> lock(stripe.mutex);
  auto& entries = stripe.roots[sceneTri];
  // The first pattern filed for a triangle and group stays, so threads that built the same root at
  // once find the same number afterwards.
  for (const auto& entry : entries)
    if (entry.first == group) return;
  entries.emplace_back(group, pattern);
}

uint32_t nxSplitPatterns::Add(int tree, const nxRenderTri* root) {
  const int64_t bytes = static_cast<int64_t>(sizeof(Pattern) + (root ? sizeof(nxRenderTri) : 0));
  int64_t had = bytes_.load(std::memory_order_relaxed);
  do {
    // A failed exchange reloads had, so the budget is tested again against what other threads have
    // taken meanwhile.
    if (had + bytes > budget_) return 0;
  } while (!bytes_.compare_exchange_weak(had, had + bytes, std::memory_order_relaxed));
  // The bytes are reserved first, which keeps the index within the blocks the constructor sized
  // from the budget.
  const size_t i = count_.fetch_add(1, std::memory_order_relaxed);
  const size_t b = i / kBlockPatterns;
  Pattern* block = blocks_[b].load(std::memory_order_acquire);
  if (!block) {
    std::lock_guard<std::mutex> lock(blockMutex_);
    // Another thread may have allocated the block while this one waited for the lock.
    block = blocks_[b].load(std::memory_order_relaxed);
    if (!block) {
      block = new Pattern[kBlockPatterns];
      blocks_[b].store(block, std::memory_order_release);
    }
  }
  // The index belongs to this call alone, so the pattern is written without a lock; the stripe
  // lock shared by SetRoot and FindRoot makes it visible to others.
  Pattern& p = block[i % kBlockPatterns];
  if (root) p.tri = std::make_unique<nxRenderTri>(*root);
  p.tree = tree;
  return static_cast<uint32_t>(i + 1);
}
