// nxSplitPatterns: what render-time subdivision made of each displaced triangle, so that a
// flushed or fresh subdivision cache makes the same nodes again without displacing them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/edge_vertex_cache.h"
#include "nxlib/raytrace/tri_split_node.h"
#include "nxlib/scene/render_tri.h"

class nxGeomGroup;
class nxRenderState;
class nxView;
struct nxTri;

// A root's triangle depends only on its scene triangle (displacement is a function of the
// vertex it displaces, as the edge cache already has it), and a split only on the triangle it
// splits, the view and the state's detail values: so each is worked out once and copied after,
// by whichever thread meets it next. The nodes of a cache keep the number of their pattern; a
// cache flush, the fresh cache of a lazily filled value or another worker's cache finds the
// patterns where they were left, which changes nothing but the time.
//
// Shared by the subdivision caches of a pass's workers (or owned by one thread's caches). A
// pattern is written once: its number and root copy before the number is handed to anyone,
// its split by the one thread that claims it, published by the release store of `split`;
// readers act on a split only after its acquire load. Trees are added under `treeMutex_` and
// published by the count; the roots of a tree are kept under one of its stripes' locks.
// 1 when a split made for the state's ray blends its vertex otherwise than one made for a camera
// ray (the displacement filter of a render that stabilises ray detail in motion is off from
// light depth 2), else 0. Nodes are split once, for the first ray that reaches them, so rays of
// the two depths keep trees of their own.
int nxSplitFilterDepth(const nxRenderState& state);

class nxSplitPatterns {
 public:
  // What one worker's patterns may hold; past it, splits are worked out as if there were none.
  // Small: the distinct splits of a frame are far more than any budget holds, and the memory
  // serves better in the subdivision caches (on the example at 960 x 540, 24 MiB a worker
  // replayed no measurable time back, 1 MiB and 8 MiB alike, and cost 30 to 70 MB of peak).
  static constexpr int64_t kBudgetBytes = int64_t{1} << 20;
  // What the patterns of a pass hold at least, for however few workers. A lazily filled value's
  // rays start from an empty subdivision cache and split the surface again from its roots, but
  // for what the patterns replay; the cloud's lighting voxels alone need about this much, at any
  // frame size. The example at 240 x 135 on 1 worker took 36 % less CPU than with 1 MiB (8 MiB:
  // 2 %), at 480 x 270 on 8 workers 7 to 11 % less than with 8 MiB, at 960 x 540 on 8 the same.
  static constexpr int64_t kLeastBudgetBytes = int64_t{32} << 20;

  // What `split` holds.
  static constexpr uint8_t kUnknown = 0;  // not known yet
  static constexpr uint8_t kWhole = 1;    // the triangle does not split
  static constexpr uint8_t kSplit = 2;    // it splits
  static constexpr uint8_t kClaimed = 3;  // a thread is writing it down

  struct Pattern {
    std::unique_ptr<nxRenderTri> tri;  // a root's triangle as set up, before the node's Setup
    int tree = -1;                     // the detail values its split was or will be made with
    std::atomic<uint8_t> split{kUnknown};
    uint8_t vertexMade = 0;      // the split vertex was made (and counted), also when refused
    int8_t ends[2] = {-1, -1};   // the split edge's corners: child 0 replaces the second
    uint32_t child[2] = {0, 0};  // the children's patterns, 0 until a child has one
    double edgeValues[3] = {-1.0, -1.0, -1.0};  // the triangle's edge values after the test
    // The state's vertex the split leaves (P, Pg, Ph, Pt, Ptg, N, Ng, Nt, Ni) and the filtered,
    // projected vertex the children take.
    nxVector vertex[9];
    nxEdgeVertexCache::SplitVertex splitVertex;

    // The split as far as it is known: kWhole or kSplit once written down, else kUnknown.
    uint8_t Known() const {
      const uint8_t s = split.load(std::memory_order_acquire);
      return s == kWhole || s == kSplit ? s : kUnknown;
    }
    // True for the one caller that may write the split down; it ends with Publish or Release.
    bool Claim() {
      uint8_t expected = kUnknown;
      return split.compare_exchange_strong(expected, kClaimed, std::memory_order_acquire,
                                           std::memory_order_relaxed);
    }
    void Publish(uint8_t known) { split.store(known, std::memory_order_release); }
    // A claim given up: another caller may write the split down.
    void Release() { split.store(kUnknown, std::memory_order_release); }
  };

  // budgetBytes: what the patterns may hold together (kBudgetBytes for each worker sharing them,
  // and at least kLeastBudgetBytes).
  explicit nxSplitPatterns(int64_t budgetBytes = kBudgetBytes);
  ~nxSplitPatterns();
  nxSplitPatterns(const nxSplitPatterns&) = delete;
  nxSplitPatterns& operator=(const nxSplitPatterns&) = delete;

  // The tree of the state's detail values, or -1 when splits may not be replayed for it (the
  // split vertices are jittered by ids, or there are already kMaxTrees other trees).
  int TreeFor(const nxRenderState& state, const nxView* view);
  // 0 when the scene triangle of group has no root pattern in tree.
  uint32_t FindRoot(int tree, const nxTri* sceneTri, const nxGeomGroup* group) const;
  // Keeps pattern as the root of the scene triangle of group, unless it has one already.
  void SetRoot(int tree, const nxTri* sceneTri, const nxGeomGroup* group, uint32_t pattern);
  // A new pattern of tree, holding a copy of root when given, or 0 when the budget is spent.
  uint32_t Add(int tree, const nxRenderTri* root = nullptr);
  Pattern& At(uint32_t pattern) {
    const size_t i = pattern - 1;
    return blocks_[i / kBlockPatterns].load(std::memory_order_acquire)[i % kBlockPatterns];
  }
  size_t Count() const { return count_.load(std::memory_order_relaxed); }
  // The bytes the budget counts for what was added.
  int64_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }
  int64_t Budget() const { return budget_; }

 private:
  // Passes and fills use a handful of detail values; any further ones go unreplayed.
  static constexpr int kMaxTrees = 8;
  static constexpr size_t kRootStripes = 64;
  using Roots =
      std::unordered_map<const nxTri*, std::vector<std::pair<const nxGeomGroup*, uint32_t>>>;
  struct RootStripe {
    mutable std::mutex mutex;
    Roots roots;
  };
  struct Tree {
    nxSplitDetail detail;  // with the view the splits were tested with
    std::unique_ptr<RootStripe[]> stripes;
  };
  static size_t StripeOf(const nxTri* sceneTri);

  const int64_t budget_;
  std::array<Tree, kMaxTrees> trees_;
  std::atomic<int> treeCount_{0};
  std::mutex treeMutex_;
  // Patterns in blocks of kBlockPatterns, each allocated with its first: a pattern alone is
  // too small for an allocation of its own. Number - 1 is a pattern's index; references stay
  // valid. The block table is sized for the budget, so it never moves.
  static constexpr size_t kBlockPatterns = 256;
  std::unique_ptr<std::atomic<Pattern*>[]> blocks_;
  size_t blockCount_ = 0;
  std::mutex blockMutex_;
  std::atomic<size_t> count_{0};
  std::atomic<int64_t> bytes_{0};
};
