// nxParticleOctree: a scene's particles as an accelerator client, and an octree of particle lists
// that answers ray queries itself.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/accel/accelerator.h"
#include "nxlib/accel/lru_octree.h"

class nxScene;

// Client item i is scene particle i + 1; boxes come from the scene's particle inflator, which a
// scene holding particles must have. The scene must outlive the object. Build does nothing.
class nxParticleOctree : public nxAccelerator, public nxAcceleratorClient {
 public:
  explicit nxParticleOctree(nxScene* scene);
  ~nxParticleOctree() override;
  nxParticleOctree(const nxParticleOctree&) = delete;
  nxParticleOctree& operator=(const nxParticleOctree&) = delete;

  // --- Accelerator face
  void Build(nxAcceleratorClient&) override {}
  bool IntersectRay(nxAcceleratorClient& client, nxRay& ray, nxIntersection& hit,
                    nxRenderState& state) override;

  // --- Client face; the extremes and the centre come from ItemBoundingBox each time.
  int NumItems() override;
  nxBoundingBox ItemBoundingBox(int i) override;
  double ItemCentre(int i, int axis) override;
  double ItemMin(int i, int axis) override;
  double ItemMax(int i, int axis) override;
  bool IntersectItem(int i, nxRay& ray, nxIntersection& hit, nxRenderState& state) override;

  // Files particle n (1-based) with the box shape; as nxTriOctree::InsertItemIntoOctree.
  void InsertItemIntoOctree(nxLRUOctree<void*>* node, uint64_t n, const nxBoundingBox& shape,
                            int depth, int maxDepth);
  void SetBounds(const nxBoundingBox& box);
  const nxLRUOctree<void*>& Root() const { return *root_; }

 private:
  nxScene* scene_;  // not owned
  std::unique_ptr<nxLRUOctree<void*>> root_;
};
