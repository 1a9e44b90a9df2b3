// nxRenderState's pushes of render triangles onto its bucket renderer's micropolygon stack.
#include <memory>

#include "nxlib/foundation/tri_normal.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

namespace {

// Turns a caller's triangle, a scene triangle or three loose points into work for the bucket
// renderer of the state's context; without one, each push answers false. PushSceneTri and PushTri
// build a new nxRenderTri and give it to PushOrRender, which hands it to the stack or renders it
// at once. PushRenderTri has no such fallback: on true the stack owns the triangle, on false it
// remains the caller's.
nxBucketRender* BucketOf(const nxRenderState& state) {
  return state.context ? state.context->bucketRender : nullptr;
}

// A triangle the stack has no room for is rendered at once as one micropolygon instead of being
// dropped, which would leave a hole in the image.
bool PushOrRender(nxRenderState& state, nxBucketRender& bucket, std::unique_ptr<nxRenderTri> tri) {
  // The pointer is only lent until the stack accepts it. Releasing it earlier would leak the
  // triangle when the stack is full.
  if (bucket.PushRenderTri(tri.get())) {
    tri.release();  // the stack owns it now
    return true;
  }
  bucket.RenderMicropolygon(state, *tri);
  return true;
}

}  // namespace

bool nxRenderState::PushRenderTri(nxRenderTri* tri, bool displace) {
  nxBucketRender* bucket = BucketOf(*this);
  if (!bucket || !tri) return false;
  // Happens before the push, so a triangle refused by a full stack comes back already displaced.
  if (displace) tri->DisplaceVertices(*this);
  return bucket->PushRenderTri(tri);
}

bool nxRenderState::PushSceneTri(const nxTri& sceneTri, nxScene& scene, nxGeomGroup* group) {
  nxBucketRender* bucket = BucketOf(*this);
  if (!bucket) return false;
  auto tri = std::make_unique<nxRenderTri>();
  tri->material = static_cast<int32_t>(scene.GetPersistentMaterialIndex(sceneTri.material));
  tri->group = group;
  // Stores the address, not a copy: the scene triangle must outlive the pushed one's use of it.
  tri->source = &sceneTri;
  scene.GetPointVecs(sceneTri.points, tri->undisplacedPositions, 3, true);
  if (scene.GetTexVecs(sceneTri.texVerts, tri->texPositions, 3) < 3)
    for (int i = 0; i < 3; ++i) tri->texPositions[i] = tri->undisplacedPositions[i];
  const nxVector* u = tri->undisplacedPositions;
  const nxVector face = nxTriNormal(u[0], u[1], u[2]);
  const nxMaterial* material = tri->GetMaterial();
  nxVector normals[3];
  // Smooth normals need the material's consent and all three normals; otherwise the face normal
  // serves each corner.
  if (!(material && material->useSmoothNormals &&
        scene.GetNormals(sceneTri.normals, normals, 3, true) == 3))
    for (nxVector& n : normals) n = face;
  for (int i = 0; i < 3; ++i) {
    tri->displacedTexPositions[i] = tri->texPositions[i];
    tri->geometricNormals[i] = face;
    tri->smoothNormals[i] = tri->texNormals[i] = normals[i];
  }
  tri->faceNormal = face;
  tri->DisplaceVertices(*this);
  return PushOrRender(*this, *bucket, std::move(tri));
}

bool nxRenderState::PushTri(bool, const nxVector& a, const nxVector& b, const nxVector& c,
                            nxGeomGroup* group, unsigned long material) {
  nxBucketRender* bucket = BucketOf(*this);
  if (!bucket) return false;
  auto tri = std::make_unique<nxRenderTri>();
  // Taken as it is, whereas PushSceneTri first maps its material to the persistent index.
  tri->material = static_cast<int32_t>(material);
  tri->group = group;
  const nxVector p[3] = {a, b, c};
  const nxVector face = nxTriNormal(a, b, c);
  for (int i = 0; i < 3; ++i) {
    tri->positions[i] = tri->undisplacedPositions[i] = tri->positionCopies[i] = p[i];
    tri->texPositions[i] = tri->displacedTexPositions[i] = p[i];
    tri->geometricNormals[i] = tri->smoothNormals[i] = tri->texNormals[i] = face;
  }
  tri->faceNormal = face;
  return PushOrRender(*this, *bucket, std::move(tri));
}
