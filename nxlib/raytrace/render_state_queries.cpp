// nxRenderState: accelerator queries and the per-triangle and per-particle tests they call.
#include <algorithm>
#include <cmath>
#include <optional>

#include "nxlib/accel/accelerator.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/intersection.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/split_patterns.h"
#include "nxlib/raytrace/tri_split_node.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/particle_inflator.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

namespace {

// The ray now ends at the hit; id kept, derived values recomputed.
void ShortenTo(nxRay& ray, const nxVector& end) { ray.Set(ray.origin, end, ray.id); }

// A normal through the transpose of the given matrix (the inverse of the one that moves
// points), renormalised with the 1e-12 guard.
nxVector NormalThrough(const nxMatrix4x4<double>& inverse, const nxVector& n) {
  const auto& m = inverse.m;
  const nxVector r(m[0][0] * n.x + m[1][0] * n.y + m[2][0] * n.z,
                   m[0][1] * n.x + m[1][1] * n.y + m[2][1] * n.z,
                   m[0][2] * n.x + m[1][2] * n.y + m[2][2] * n.z);
  const double length = r.Length();
  return r * (length > 1e-12 ? 1.0 / length : 1e12);
}

nxVector Interpolate(const nxVector c[3], double u, double v) {
  return c[0] + (c[1] - c[0]) * u + (c[2] - c[0]) * v;
}

// The barycentric coordinates of p (on or near the plane of c) in triangle c, such that
// Interpolate(c, u, v) is p's nearest point of that plane.
void Barycentric(const nxVector c[3], const nxVector& p, double& u, double& v) {
  const nxVector e1 = c[1] - c[0], e2 = c[2] - c[0], w = p - c[0];
  const double d11 = e1.Dot(e1), d12 = e1.Dot(e2), d22 = e2.Dot(e2);
  const double w1 = w.Dot(e1), w2 = w.Dot(e2);
  const double det = d11 * d22 - d12 * d12;
  // det is the squared length of e1 x e2: a degenerate triangle keeps what was given.
  if (!(det > 1e-24)) return;
  u = (d22 * w1 - d12 * w2) / det;
  v = (d11 * w2 - d12 * w1) / det;
}

}  // namespace

bool nxRenderState::IntersectRayTriAccelerator(int kind, nxRay& ray, nxScene& scene,
                                               nxIntersection& hit, bool lowDetail) {
  nxAcceleratorClient* client = scene.GetPTriAcceleratorClient();
  nxAccelerator* accelerator = scene.GetPTriAccelerator();
  if (!client || !accelerator) return false;
  hit.rayKind = kind;
  hit.lowDetail = lowDetail ? 1 : 0;
  return accelerator->IntersectRay(*client, ray, hit, *this);
}

bool nxRenderState::IntersectRayParticleAccelerator(int kind, nxRay& ray, nxScene& scene,
                                                    nxIntersection& hit) {
  nxAcceleratorClient* client = scene.GetPParticleAcceleratorClient();
  nxAccelerator* accelerator = scene.GetPParticleAccelerator();
  if (!client || !accelerator) return false;
  hit.rayKind = kind;
  return accelerator->IntersectRay(*client, ray, hit, *this);
}

bool nxRenderState::IntersectRaySceneTri(int index, int rayKind, nxRay& ray, nxScene& scene,
                                         nxIntersection& hit, bool lowDetail) {
  nxIntersection work = hit;
  nxRenderTriPlace unpacked;
  const nxRay saved = ray;
  std::optional<nxVector> flatHit;  // a subdivided hit's point on the flat scene triangle
  const nxTri* tri = scene.GetPTri(static_cast<uint32_t>(index));
  nxSubdivCache* cache = context->subdivCache.get();
  if (scene.AllowsTriSubdivision() && cache) {
    // Displaced triangles are intersected through their split-node tree, in world space.
    nxTriSplitNode* root = cache->Find(tri, cache->TreeFor(nxSplitDetailOf(*this)));
    if (!root) root = nxCreateRootSplitNode(*cache, scene, tri, nullptr, *this);
    if (!root) return false;
    const nxTransform<double> T = scene.GetTransform();
    ray.Set(T.Point(ray.origin), T.Point(ray.End()), ray.id);
    work.pos = T.Point(work.pos);
    work.normal = NormalThrough(T.mInv, work.normal);
    // The hit is unpacked apart from the caller's until the cut-out below accepts it: the caller
    // may still name a hit it found before.
    work.hitTriStore = &unpacked;
    const bool got = nxIntersectTriSplitNode(root, ray, rayKind, work, *this, Setup().view, Setup(),
                                             lowDetail, context->subdivCacheClient.get(), -1);
    work.hitTriStore = hit.hitTriStore;
    if (got) work.triIndex = static_cast<uint32_t>(index);
    const nxTransform<double> back = T.Inverse();
    // The hit's u and v are of the leaf it struck, a piece of the scene triangle; the cut-out
    // below shades the scene triangle, where the leaf's undisplaced point lies.
    if (got && work.renderTri)
      flatHit = back.Point(Interpolate(work.renderTri->undisplacedPositions, work.u, work.v));
    ray.Set(back.Point(ray.origin), back.Point(ray.End()), ray.id);
    work.pos = back.Point(work.pos);
    work.normal = NormalThrough(T.m, work.normal);
    if (!got) return false;
  } else {
    nxVector corners[3];
    if (scene.GetPointVecs(tri->points, corners, 3, false) < 3) return false;
    nxBoundingBox box(corners[0], corners[0]);
    box.Widen(corners[1]);
    box.Widen(corners[2]);
    if (!box.IntersectRay(ray)) return false;
    if (!nxIntersectRayTri(ray, corners, work)) return false;
    work.renderTri = nullptr;
    work.triIndex = static_cast<uint32_t>(index);
  }

  // A material with a surface shader may cut the hit out by its opacity.
  nxMaterial* material = tri->material ? scene.GetPMaterial(tri->material) : nullptr;
  if (material && material->surfaceShader) {
    Oo_surf = nxFCol(1.0f, 1.0f, 1.0f);
    doCe = doCd = doCs = doCo = doAo = 0;
    doOo = 1;
    nxScene::PAndPHistory history[3];
    scene.GetHistoricPointVecs(tri->points, history, 3, false);
    nxVector current[3], past[3], tex[3];
    for (int i = 0; i < 3; ++i) current[i] = history[i].p, past[i] = history[i].pHistory;
    if (scene.GetTexVecs(tri->texVerts, tex, 3) < 3)
      for (int i = 0; i < 3; ++i) tex[i] = current[i];
    double u = work.u, v = work.v;
    if (flatHit) Barycentric(current, *flatHit, u, v);
    P = Pg = Interpolate(current, u, v);
    Ph = Interpolate(past, u, v);
    Ptg = Pt = Interpolate(tex, u, v);
    geomGroup = hit.group;
    material->SurfaceShade(*this, nullptr);
    const float largest =
        std::max({std::fabs(Oo_surf.r), std::fabs(Oo_surf.g), std::fabs(Oo_surf.b)});
    if (largest < 0.5f) {
      ray = saved;
      return false;
    }
  }
  if (nxRenderTri* made = unpacked.IfMade(); made && work.renderTri == made) {
    nxRenderTri& to = nxHitTriStoreOf(hit);
    to = *made;
    work.renderTri = &to;
  }
  hit = work;
  if ((rayKind & 1) && hit.anyHitShadow) return true;
  ShortenTo(ray, hit.pos);
  return true;
}

bool nxIntersectRayParticle(nxRenderState& state, nxParticle& particle,
                            nxParticleInflator& inflator, int kind, nxRay& ray,
                            nxIntersection& hit) {
  if (!inflator.ParticleBoundingBox(particle).IntersectRay(ray)) return false;
  nxIntersection local = hit;
  if (!inflator.IntersectRay(kind, ray, state, particle, local)) return false;
  hit = local;
  hit.particle = &particle;
  hit.instanceGroup = nullptr;
  hit.particleIndex = -1;
  if ((kind & 1) && hit.anyHitShadow) return true;
  ShortenTo(ray, hit.pos);
  return true;
}
