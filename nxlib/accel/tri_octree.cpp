// nxTriOctree: the triangle client operations, filing and the octree walk.
#include "nxlib/accel/tri_octree.h"

#include "nxlib/accel/item_octree.h"
#include "nxlib/accel/tri_item.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

// Serves a scene's triangles as accelerator items and walks an octree of triangle numbers to
// answer rays. Corners are read from the scene on each client call, while the tree holds just what
// was filed into it. SetBounds comes first, then filing, then rays; the walk calls back into
// IntersectItem through a small adapter.
nxTriOctree::nxTriOctree(nxScene* scene)
    : scene_(scene), root_(std::make_unique<nxLRUOctree<void*>>()) {}

// The lists are freed first, while the tree that leads to them still exists.
nxTriOctree::~nxTriOctree() {
  nxItemOctreeFreeLists(*root_);
  root_.reset();
}

void nxTriOctree::Corners(int i, nxVector p[3]) const {
  scene_->GetPointVecs(scene_->GetPTri(static_cast<uint32_t>(i + 1))->points, p, 3, false);
}

int nxTriOctree::NumItems() { return static_cast<int>(scene_->NumTris()); }

nxBoundingBox nxTriOctree::ItemBoundingBox(int i) {
  nxVector p[3];
  Corners(i, p);
  const bool allows = scene_->AllowsTriSubdivision();
  // A tolerance left at 0 keeps the box ungrown.
  double tolerance = 0.0;
  const uint32_t material = scene_->GetPTri(static_cast<uint32_t>(i + 1))->material;
  // Material 0 names no store entry and so no tolerance.
  if (allows && material != 0) tolerance = scene_->GetPMaterial(material)->displacementTolerance;
  return nxTriItemBoundingBox(p, allows, tolerance);
}

double nxTriOctree::ItemCentre(int i, int axis) {
  nxVector p[3];
  Corners(i, p);
  return nxTriItemCentre(p, axis);
}

double nxTriOctree::ItemMin(int i, int axis) {
  nxVector p[3];
  Corners(i, p);
  return nxTriItemMin(p, axis);
}

double nxTriOctree::ItemMax(int i, int axis) {
  nxVector p[3];
  Corners(i, p);
  return nxTriItemMax(p, axis);
}

// Reads rayKind and lowDetail from the hit record, so the caller sets them before the query.
bool nxTriOctree::IntersectItem(int i, nxRay& ray, nxIntersection& hit, nxRenderState& state) {
  return state.IntersectRaySceneTri(i + 1, hit.rayKind, ray, *scene_, hit, hit.lowDetail != 0);
}

void nxTriOctree::SetBounds(const nxBoundingBox& box) {
  // Init takes a corner and a size, not two corners.
  root_->Init(nullptr, box.min, box.max - box.min);
}

void nxTriOctree::InsertItemIntoOctree(nxLRUOctree<void*>* node, uint64_t n,
                                       const nxVector shape[3], int depth, int maxDepth) {
  if (!node) node = root_.get();
  // A root never given a box still needs a store to subdivide into; its children are empty.
  if (!node->BranchStore()) node->Init(nullptr, node->Corner(), node->Size());
  const nxVector corners[3] = {shape[0], shape[1], shape[2]};
  // A triangle that overlaps several nodes is filed in each, so one ray can meet it more than
  // once.
  nxItemOctreeInsert(
      *node, n, [&](const nxBoundingBox& box) { return box.IntersectTri(corners); }, depth,
      maxDepth);
}

namespace {
// What the walk needs of the triangles.
struct TriItems {
  nxTriOctree& octree;
  nxScene& scene;
  nxRenderState& state;

  bool Intersect(uint64_t n, nxRay& ray, nxIntersection& hit) {
    // The tree stores 1-based numbers: n = 1 becomes item 0, which IntersectItem turns back into
    // triangle 1.
    return octree.IntersectItem(static_cast<int>(n - 1), ray, hit, state);
  }
  // The stamp lives on the scene's triangle and outlasts the walk. A triangle already stamped with
  // the ray's id is skipped, so a new ray needs a new id.
  int64_t& Stamp(uint64_t n) { return scene.GetPTri(static_cast<uint32_t>(n))->lastRayStamp; }
  static bool Stopped(const nxIntersection& hit) { return hit.anyHitShadow != 0; }
  static void OnChildStop(nxIntersection& hit, uint64_t n) {
    hit.triIndex = static_cast<uint32_t>(n);
  }
};
}  // namespace

bool nxTriOctree::IntersectRay(nxAcceleratorClient&, nxRay& ray, nxIntersection& hit,
                               nxRenderState& state) {
  TriItems items{*this, *scene_, state};
  return nxItemOctreeWalk(*root_, true, hit.rayKind, ray, hit, items) != 0;
}
