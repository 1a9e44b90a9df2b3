// nxTriOctree: a scene's triangles as an accelerator client, and an octree of triangle lists that
// answers ray queries itself.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/accel/accelerator.h"
#include "nxlib/accel/lru_octree.h"

class nxScene;

// Client item i is scene triangle i + 1. The scene must outlive the object. Build does nothing:
// the octree holds only what InsertItemIntoOctree files.
class nxTriOctree : public nxAccelerator, public nxAcceleratorClient {
 public:
  explicit nxTriOctree(nxScene* scene);
  ~nxTriOctree() override;
  nxTriOctree(const nxTriOctree&) = delete;
  nxTriOctree& operator=(const nxTriOctree&) = delete;

  // --- Accelerator face
  void Build(nxAcceleratorClient&) override {}
  // Walks the own octree for the own triangles; the client argument is not used.
  bool IntersectRay(nxAcceleratorClient& client, nxRay& ray, nxIntersection& hit,
                    nxRenderState& state) override;

  // --- Client face
  int NumItems() override;
  // The points' box, grown by the longest edge for triangles that displacement may move.
  nxBoundingBox ItemBoundingBox(int i) override;
  // The mean of the three points, not the box centre.
  double ItemCentre(int i, int axis) override;
  double ItemMin(int i, int axis) override;
  double ItemMax(int i, int axis) override;
  bool IntersectItem(int i, nxRay& ray, nxIntersection& hit, nxRenderState& state) override;

  // Files triangle n (1-based) with corners shape into the nodes at maxDepth below node that it
  // overlaps; a null node means the root. The root needs a box (SetBounds) before nodes above
  // maxDepth can be subdivided. Not while a walk runs.
  void InsertItemIntoOctree(nxLRUOctree<void*>* node, uint64_t n, const nxVector shape[3],
                            int depth, int maxDepth);
  // Gives the root its box and branch store; items filed before keep their lists.
  void SetBounds(const nxBoundingBox& box);
  const nxLRUOctree<void*>& Root() const { return *root_; }

 private:
  void Corners(int i, nxVector p[3]) const;

  nxScene* scene_;  // not owned
  std::unique_ptr<nxLRUOctree<void*>> root_;
};
