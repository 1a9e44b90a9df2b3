// nxParticleOctree: the particle client operations, filing and the octree walk.
#include "nxlib/accel/particle_octree.h"

#include "nxlib/accel/item_octree.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/scene.h"

nxParticleOctree::nxParticleOctree(nxScene* scene)
    : scene_(scene), root_(std::make_unique<nxLRUOctree<void*>>()) {}

nxParticleOctree::~nxParticleOctree() {
  // Node values are plain void pointers, so destroying the tree would not release the lists they
  // point to. The lists have to go first, while the nodes can still be reached.
  nxItemOctreeFreeLists(*root_);
  root_.reset();
}

int nxParticleOctree::NumItems() { return static_cast<int>(scene_->NumParticles()); }

nxBoundingBox nxParticleOctree::ItemBoundingBox(int i) {
  // Client items count from 0 and scene particles from 1, hence the shift here and in
  // IntersectItem.
  return scene_->GetParticleInflator()->ParticleBoundingBox(
      *scene_->GetPParticle(static_cast<uint32_t>(i + 1)));
}

double nxParticleOctree::ItemCentre(int i, int axis) {
  const nxBoundingBox box = ItemBoundingBox(i);
  return (box.min[axis] + box.max[axis]) * 0.5;
}

double nxParticleOctree::ItemMin(int i, int axis) { return ItemBoundingBox(i).min[axis]; }

double nxParticleOctree::ItemMax(int i, int axis) { return ItemBoundingBox(i).max[axis]; }

bool nxParticleOctree::IntersectItem(int i, nxRay& ray, nxIntersection& hit, nxRenderState& state) {
  // The ray kind is read from the hit record, so the caller must set it before the query.
  return nxIntersectRayParticle(state, *scene_->GetPParticle(static_cast<uint32_t>(i + 1)),
                                *scene_->GetParticleInflator(), hit.rayKind, ray, hit);
}

void nxParticleOctree::SetBounds(const nxBoundingBox& box) {
  // Init takes a corner and edge lengths, not two corners.
  root_->Init(nullptr, box.min, box.max - box.min);
}

void nxParticleOctree::InsertItemIntoOctree(nxLRUOctree<void*>* node, uint64_t n,
                                            const nxBoundingBox& shape, int depth, int maxDepth) {
  if (!node) node = root_.get();
  // A root never given a box still needs a store to subdivide into; its children are empty.
  if (!node->BranchStore()) node->Init(nullptr, node->Corner(), node->Size());
  // Cells are tested against the shape box alone; the inflator is not asked again while filing.
  nxItemOctreeInsert(
      *node, n, [&](const nxBoundingBox& box) { return box.IntersectBoundingBox(shape); }, depth,
      maxDepth);
}

namespace {
// What the walk needs of the particles.
struct ParticleItems {
  nxParticleOctree& octree;
  nxScene& scene;
  nxRenderState& state;

  bool Intersect(uint64_t n, nxRay& ray, nxIntersection& hit) {
    // The lists hold 1-based numbers while IntersectItem takes a 0-based item, so 1 is taken off
    // here and added back there.
    if (!octree.IntersectItem(static_cast<int>(n - 1), ray, hit, state)) return false;
    hit.particle = scene.GetPParticle(static_cast<uint32_t>(n));
    // Written after the intersection so that whatever the inflator left in these fields is
    // replaced. On a miss they are not touched here.
    hit.instanceGroup = nullptr;
    hit.particleIndex = -1;
    return true;
  }
  // Returned by reference so that the walk can update it. The stamp lives in the particle, so all
  // octrees over the same scene share it.
  int64_t& Stamp(uint64_t n) { return scene.GetPParticle(static_cast<uint32_t>(n))->lastRayStamp; }
  static bool Stopped(const nxIntersection& hit) { return hit.anyHitShadow != 0; }
  static void OnChildStop(nxIntersection&, uint64_t) {}
};
}  // namespace

bool nxParticleOctree::IntersectRay(nxAcceleratorClient&, nxRay& ray, nxIntersection& hit,
                                    nxRenderState& state) {
  // The client argument is ignored: items come from this object and its scene. The adapter holds
  // only references and lives for this one call.
  ParticleItems items{*this, *scene_, state};
  return nxItemOctreeWalk(*root_, true, hit.rayKind, ray, hit, items) != 0;
}
