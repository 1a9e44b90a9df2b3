// The voxel projector of an object's transformed local box.
#include "nxlib/voxel/voxel_projector_transformed_box.h"

namespace {

// m applied to (p, 1), divided by the resulting w unless it is exactly 1.
nxVector Apply(const nxMatrix4x4<double>& m, const nxVector& p) {
  nxVector r(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
             m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
             m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]);
  const double w = m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3];
  // An affine last row of (0, 0, 0, 1) gives exactly 1 for finite p and skips the divisions. A
  // last row of (0.1, 0, 0, 2) at x = 3 gives w = 2.3.
  if (w != 1.0) r = nxVector(r.x / w, r.y / w, r.z / w);
  return r;
}

}  // namespace

// Call this rather than assigning box alone, as the mappings read size and inverseSize. The
// matrices and scaling are left untouched and are set separately.
void nxVoxelProjector_TransformedBox::SetBox(const nxBoundingBox& box_) {
  box = box_;
  size = box.max - box.min;
  for (int a = 0; a < 3; ++a) inverseSize[a] = nxGuardedReciprocal(size[a]);
}

void nxVoxelProjector_TransformedBox::MapLocalToWorld(const nxVector& local,
                                                      nxVector& world) const {
  const nxVector b(box.min.x + local.x * size.x, box.min.y + local.y * size.y,
                   box.min.z + local.z * size.z);
  world = Apply(localToWorld, b);
}

void nxVoxelProjector_TransformedBox::MapWorldToLocal(const nxVector& world,
                                                      nxVector& local) const {
  // Undoes MapLocalToWorld in reverse order, object transform first and box second. It holds only
  // while worldToLocal is the inverse of localToWorld, which the caller keeps in step.
  const nxVector b = Apply(worldToLocal, world);
  local = nxVector((b.x - box.min.x) * inverseSize.x, (b.y - box.min.y) * inverseSize.y,
                   (b.z - box.min.z) * inverseSize.z);
}

nxVector nxVoxelProjector_TransformedBox::EstimatedScaling_WrongIfRotated(const nxVector&) const {
  // Row sums keep their sign: a quarter turn with first row (0, -1, 0) and a box of size 4 gives x
  // = -4.
  const auto& m = localToWorld.m;
  return nxVector(m[0][0] * size.x + m[0][1] * size.y + m[0][2] * size.z,
                  m[1][0] * size.x + m[1][1] * size.y + m[1][2] * size.z,
                  m[2][0] * size.x + m[2][1] * size.y + m[2][2] * size.z);
}

nxTransform<double> nxVoxelProjector_TransformedBox::GetTransformLocalToWorld() const {
  // The rightmost factor acts first: scale the unit cube, move it to box.min, then apply the
  // object's transform.
  return nxTransform<double>(localToWorld, worldToLocal) * nxTranslate(box.min) *
         nxScale(size.x, size.y, size.z);
}
