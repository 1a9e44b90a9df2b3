// The item octree of the particle and triangle accelerators: item lists filed into the leaves of
// an nxLRUOctree<void*> at a maximum depth, and the ray walk over them.
#pragma once

#include <cstdint>
#include <vector>

#include "nxlib/accel/lru_octree.h"
#include "nxlib/foundation/ray.h"

// 1-based item numbers; a valid node's value points at one list, owned through the node.
using nxItemList = std::vector<uint64_t>;

// Files item n into every node at maxDepth below node whose box the item overlaps
// (overlaps(nxBoundingBox) decides). Nodes above maxDepth are subdivided even when no child
// overlaps, so the tree must have a store (its root given a box with Init). The same number may be
// filed twice into one list.
template <typename Overlaps>
void nxItemOctreeInsert(nxLRUOctree<void*>& node, uint64_t n, const Overlaps& overlaps, int depth,
                        int maxDepth) {
  if (depth < maxDepth) {
    for (int k = 0; k < 8; ++k) {
      node.Subdivide();
      nxLRUOctree<void*>& child = *node.Branch(k);
      if (overlaps(child.BoundingBox()))
        nxItemOctreeInsert(child, n, overlaps, depth + 1, maxDepth);
    }
    return;
  }
  if (!node.IsValid()) node.SetValue(new nxItemList);
  static_cast<nxItemList*>(node.Value())->push_back(n);
}

// Frees the item lists of the subtree, children (in index order) before their parent.
inline void nxItemOctreeFreeLists(nxLRUOctree<void*>& node) {
  for (int k = 0; k < 8 && node.Branch(k); ++k) nxItemOctreeFreeLists(*node.Branch(k));
  if (node.IsValid() && node.Value()) {
    delete static_cast<nxItemList*>(node.Value());
    node.SetValue(nullptr);
    node.Invalidate();
  }
}

// The walk of the item octree; returns the number of the item hit last (the nearest, since item
// tests accept only nearer hits), or 0. An odd ray-kind code marks an opacity ray, which ends at
// the first hit that sets the stop flag. Items supplies, for the accelerator's own item kind:
//   bool Intersect(uint64_t n, nxRay&, Hit&)   the item test (client item n - 1), recording
//                                              whatever its item kind records on a hit
//   int64_t& Stamp(uint64_t n)                 the item's last-ray stamp
//   bool Stopped(const Hit&)                   the hit record's stop flag
//   void OnChildStop(Hit&, uint64_t n)         what a child's stopping hit records (may do nothing)
// Stamps are plain stores: ray identifiers must be distinct among the rays in flight.
template <typename Hit, typename Items>
uint64_t nxItemOctreeWalk(const nxLRUOctree<void*>& node, bool testBox, int code, nxRay& ray,
                          Hit& hit, Items& items) {
  if (testBox && !node.BoundingBox().IntersectRay(ray)) return 0;
  const bool opacity = (code & 1) != 0;
  // Children are walked against the record as it stood before this node's own items.
  Hit scratch = hit;
  uint64_t result = 0;
  if (node.IsValid() && node.Value()) {
    for (uint64_t n : *static_cast<const nxItemList*>(node.Value())) {
      int64_t& stamp = items.Stamp(n);
      if (static_cast<uint64_t>(stamp) == ray.id) continue;
      if (items.Intersect(n, ray, hit)) {
        result = n;
        // A stopping hit keeps its old stamp.
        if (opacity && items.Stopped(hit)) return n;
      }
      stamp = static_cast<int64_t>(ray.id);
    }
  }
  static constexpr int kChildOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};
  for (int k : kChildOrder) {
    const nxLRUOctree<void*>* child = node.Branch(k);
    if (!child) break;
    if (!child->BoundingBox().IntersectRay(ray)) continue;
    const uint64_t u = nxItemOctreeWalk(*child, false, code, ray, scratch, items);
    if (u == 0) continue;
    hit = scratch;
    result = u;
    if (items.Stopped(scratch) && opacity) {
      items.OnChildStop(hit, u);
      break;
    }
  }
  return result;
}
