// nxSplitPatterns: what a thread's render-time subdivision made of each displaced triangle, so
// that a flushed or fresh subdivision cache makes the same nodes again without displacing them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/edge_vertex_cache.h"
#include "nxlib/scene/render_tri.h"

class nxGeomGroup;
class nxRenderState;
class nxView;
struct nxTri;

// A root's triangle depends only on its scene triangle (displacement is a function of the
// vertex it displaces, as the edge cache already has it), and a split only on the triangle it
// splits, the view and the state's detail values: so each is worked out once per thread and
// copied after. The nodes of a cache keep the index of their pattern; a cache flush, or the fresh
// cache of a lazily filled value, finds the patterns where it left them, which changes nothing
// but the time. Owned by the subdivision caches of one thread context and used by its thread only.
class nxSplitPatterns {
 public:
  // What one thread's patterns may hold; past it, splits are worked out as if there were none.
  static constexpr int64_t kBudgetBytes = int64_t{24} << 20;

  struct Pattern {
    std::unique_ptr<nxRenderTri> tri;  // a root's triangle as set up, before the node's Setup
    int tree = -1;                     // the detail values its split was or will be made with
    uint8_t split = 0;           // 0: not known yet; 1: the triangle does not split; 2: it splits
    uint8_t vertexMade = 0;      // the split vertex was made (and counted), also when refused
    int8_t ends[2] = {-1, -1};   // the split edge's corners: child 0 replaces the second
    uint32_t child[2] = {0, 0};  // the children's patterns, 0 until a child has one
    double edgeValues[3] = {-1.0, -1.0, -1.0};  // the triangle's edge values after the test
    // The state's vertex the split leaves (P, Pg, Ph, Pt, Ptg, N, Ng, Nt, Ni) and the filtered,
    // projected vertex the children take.
    nxVector vertex[9];
    nxEdgeVertexCache::SplitVertex splitVertex;
  };

  // The tree of the state's detail values, or -1 when splits may not be replayed for it (the
  // split vertices are jittered by ids, or the view is not the one the patterns were made with).
  int TreeFor(const nxRenderState& state, const nxView* view);
  // 0 when the scene triangle of group has no root pattern in tree.
  uint32_t FindRoot(int tree, const nxTri* sceneTri, const nxGeomGroup* group) const;
  void SetRoot(int tree, const nxTri* sceneTri, const nxGeomGroup* group, uint32_t pattern);
  // A new pattern of tree, holding a copy of root when given, or 0 when the budget is spent.
  uint32_t Add(int tree, const nxRenderTri* root = nullptr);
  Pattern& At(uint32_t pattern) {
    const size_t i = pattern - 1;
    return blocks_[i / kBlockPatterns][i % kBlockPatterns];
  }
  size_t Count() const { return count_; }
  // The bytes the budget counts for what was added.
  int64_t Bytes() const { return bytes_; }

 private:
  struct Tree {
    double rayDetail, triVisibilityDetail;
    int filterDepth;     // whether the displacement filter blends at this light depth
    const void* target;  // the render target whose main view projects the roots' corners
    std::unordered_map<const nxTri*, std::vector<std::pair<const nxGeomGroup*, uint32_t>>> roots;
  };
  std::vector<Tree> trees_;
  // Patterns in blocks of kBlockPatterns, each allocated with its first: a pattern alone is
  // too small for an allocation of its own. Index + 1 is a pattern's number; references stay
  // valid.
  static constexpr size_t kBlockPatterns = 256;
  std::vector<std::unique_ptr<Pattern[]>> blocks_;
  size_t count_ = 0;
  int64_t bytes_ = 0;
  const nxView* view_ = nullptr;
};
