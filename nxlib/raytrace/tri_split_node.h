// nxTriSplitNode: a node of the render-time subdivision of one displaced scene triangle, its
// bounds, the root set-up and the traversal that refines nodes as far as a ray needs.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"

class nxGeomGroup;
class nxRenderState;
class nxScene;
class nxSubdivCache;
class nxSubdivCacheClient;
class nxView;
class nxRenderTri;
struct nxCachedTri;
struct nxIntersection;
struct nxRay;
struct nxRenderStateSetup;
struct nxTri;

// One per slot of a subdivision-cache node block; never freed on its own, valid until the cache
// is flushed. Every operation runs on the thread that owns the cache.
struct nxTriSplitNode {
  // The radius a final leaf keeps, and the least margin over the flat triangle, in longest
  // edges.
  static constexpr double kLeafRadius = 0.667;

  nxVector corners[3];  // displaced corners of the render triangle, world space
  nxVector centroid;    // Centroid() of the corners, kept by Setup for the traversal
  unsigned char subdivisionTried = 0;
  unsigned char boundFinal = 0;
  unsigned char leaf = 0;
  // Of a split node whose triangle was released: 1 + r0 + 4 r1, child k having replaced
  // corner rk of it and kept the other two; 0 otherwise. What the triangle is made again from.
  unsigned char splitEdge = 0;
  // Of a final node: its surface lies within slabHalf of the plane through the centroid across
  // slabNormal (not quite unit length), so that a ray leaving a nearly flat surface meets few of
  // the nodes beside its start. Negative: no slab, the sphere alone bounds the node.
  float slabNormal[3] = {0.0f, 0.0f, 0.0f};
  float slabHalf = -1.0f;
  // The thread's pattern of this node (nxSplitPatterns), 0 for none: how it splits, when it does.
  uint32_t pattern = 0;
  double radius = -1.0;  // bounding sphere about the corners' centroid
  double longestEdge = -1.0;
  nxTriSplitNode* parent = nullptr;
  nxTriSplitNode* children[2] = {nullptr, nullptr};
  // The node's triangle in the cache's triangle blocks; null once the cache released it (a split
  // node's, see nxSubdivCache::SetReleasesSplitTriangles).
  nxCachedTri* tri = nullptr;

  nxVector Centroid() const {
    return nxVector((corners[0].x + corners[1].x + corners[2].x) / 3.0,
                    (corners[0].y + corners[1].y + corners[2].y) / 3.0,
                    (corners[0].z + corners[1].z + corners[2].z) / 3.0);
  }

  // Face normal of the displaced triangle, longest edge and the first bound: the longest edge
  // times max(0.667, the material's displacement tolerance; 1.0 without a material).
  void Setup(nxRenderState& state);
  // Tightens the bound from both children (both must exist); a bound that shrank is passed up.
  // A node whose children are both final becomes final and gets its slab.
  void RecomputeBound();
  // The slab from the final children: leaves by their corners, others by their slab and sphere.
  void ComputeSlab();
  // RecomputeBound of the parent when it is not final and has both children.
  void UpdateParentBound();
  // A node not yet final becomes a final leaf of radius 0.667 longest edges.
  void MakeLeaf();
};

// What a node's split is worked out with besides the node itself: the state's detail values,
// whether the displacement filter blends at its light depth (nxSplitFilterDepth), the render
// target whose main view projects the roots and the view the splits are tested with. A node is
// split once, for the first ray that needs it, so rays that differ in any of these meet trees of
// their own: a node that one ray's values leave whole would otherwise stop a ray whose values
// split it, and its hit would follow which of them came first.
struct nxSplitDetail {
  double rayDetail = 1.0;
  double triVisibilityDetail = 1.0;
  int filterDepth = 0;
  const void* target = nullptr;
  const nxView* view = nullptr;

  bool operator==(const nxSplitDetail& o) const {
    return rayDetail == o.rayDetail && triVisibilityDetail == o.triVisibilityDetail &&
           filterDepth == o.filterDepth && target == o.target && view == o.view;
  }
};
// The split detail of the state's rays, with the view their render set up (null without one),
// which is the view the roots are made with and the walks are given.
nxSplitDetail nxSplitDetailOf(const nxRenderState& state);

// Gives a split node whose triangle was released a triangle again from the cache, the very one
// it had: each corner as the child that kept it has it (a split copies the corners it keeps),
// and the face normal as Setup made it. False when the cache has no slot left (it is then full).
bool nxRestoreSplitTriangle(nxTriSplitNode& node, nxSubdivCache& cache);

// A candidate node's bound as a row of the scene search keeps it beside the node: the sphere
// the walk tests at the node, widened to what a later refinement may make of it (bounds only
// shrink, but a node made a leaf takes the leaf radius), so that a ray it misses is one the walk
// would turn away at the node.
struct nxSplitNodeBound {
  nxVector centre;
  double reach = 0.0;
};
nxSplitNodeBound nxCandidateBound(const nxTriSplitNode& node);

// The immediate walk's test of a node that is not a leaf: whether its sphere or, when it has one,
// its slab turns the ray away. nxSplitChildrenMiss makes it for both children of a node at
// once (neither may be a leaf), bit k of its answer saying child k misses: the same answers.
bool nxSplitNodeMisses(const nxTriSplitNode& node, nxRay& ray);
unsigned nxSplitChildrenMiss(const nxTriSplitNode& node, nxRay& ray);

// Where a hit on a cached triangle is unpacked for the record: its hitTriStore, or the thread's
// own place when it names none.
nxRenderTri& nxHitTriStoreOf(const nxIntersection& hit);

// The root node of a scene triangle: its corners in world space, displaced through the
// triangle's material. The caller, on the cache's thread, found no root for sceneTri; null
// when the cache has no slot left (the cache is then full).
nxTriSplitNode* nxCreateRootSplitNode(nxSubdivCache& cache, const nxScene& scene,
                                      const nxTri* sceneTri, nxGeomGroup* group,
                                      nxRenderState& state);

// Descends from node to the nodes fine enough for the ray (world space), refining on the way.
// Immediate mode (row < 0): intersects them and answers whether a hit was accepted (each one
// shortens the ray unless an opacity ray may stop at its first hit). Collecting mode (row 0 to
// 999 of client): appends them to the row and answers false. settings are the render's
// subdivision values as its states get them; without a view nothing is subdivided.
bool nxIntersectTriSplitNode(nxTriSplitNode* node, nxRay& ray, int rayKind, nxIntersection& hit,
                             nxRenderState& state, const nxView* view,
                             const nxRenderStateSetup& settings, bool lowDetail,
                             nxSubdivCacheClient* client, int row);
// Immediate mode over a list of trees in order, as one call of nxIntersectTriSplitNode each;
// with stopAfterHit the list ends after the first tree that answers a hit. Answers whether any
// did. With bounds (one per node, nxCandidateBound), a tree whose bound the ray misses is passed
// over without fetching its node: the same answer, without the walk's scattered reads.
// stoppedAt, when given, receives the index of the tree that ended the list (-1 when none did).
bool nxIntersectTriSplitNodes(nxTriSplitNode* const* nodes, int count, nxRay& ray, int rayKind,
                              nxIntersection& hit, nxRenderState& state, const nxView* view,
                              const nxRenderStateSetup& settings, bool lowDetail, bool stopAfterHit,
                              const nxSplitNodeBound* bounds = nullptr, int* stoppedAt = nullptr);
