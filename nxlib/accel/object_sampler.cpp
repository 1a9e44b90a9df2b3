// nxObjectSampler and nxMultiObjectSampler: building, ray queries group by group and the drop.
#include "nxlib/accel/object_sampler.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/tri_normal.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "nxlib/scene/shader.h"

namespace {

// Reaches 1e16 to both sides of the point, so geometry at any distance on either side is found.
constexpr double kDropReach = 1e16;
constexpr char kPopulatorPrefix[] = "populator";

// Takes the full 4 x 4 product and divides by w only when it is not exactly 1, so an affine matrix
// adds no rounding from a division.
nxVector PointBy(const nxMatrix4x4<double>& m, const nxVector& p) {
  const auto& a = m.m;
  nxVector r(a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + a[0][3],
             a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + a[1][3],
             a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + a[2][3]);
  const double w = a[3][0] * p.x + a[3][1] * p.y + a[3][2] * p.z + a[3][3];
  return w == 1.0 ? r : r / w;
}

// By the transpose of m's upper 3 x 3, normalised with the 1e-12 guard.
nxVector NormalByTranspose(const nxMatrix4x4<double>& m, const nxVector& n) {
  const auto& a = m.m;
  return nxVector(a[0][0] * n.x + a[1][0] * n.y + a[2][0] * n.z,
                  a[0][1] * n.x + a[1][1] * n.y + a[2][1] * n.z,
                  a[0][2] * n.x + a[1][2] * n.y + a[2][2] * n.z)
      .Normalized();
}

// The corner weights are 1 - u - w, u and w: u = 0.25 and w = 0.5 give 0.25, 0.25 and 0.5.
// Interpolated normals come out unnormalised.
nxVector AtUV(const nxVector v[3], double u, double w) {
  return v[0] + (v[1] - v[0]) * u + (v[2] - v[0]) * w;
}

// The part of the line P + s N inside the box, as [sMin, sMax]; false when it misses.
bool ClipLine(const nxVector& P, const nxVector& N, const nxBoundingBox& box, double& sMin,
              double& sMax) {
  sMin = -kDropReach, sMax = kDropReach;
  for (int k = 0; k < 3; ++k) {
    // A line parallel to this pair of faces is never divided by its near-zero component: it misses
    // if P lies outside them, and otherwise this axis sets no limit.
    if (std::fabs(N[k]) <= 1e-300) {
      if (P[k] < box.min[k] || P[k] > box.max[k]) return false;
      continue;
    }
    double a = (box.min[k] - P[k]) / N[k], b = (box.max[k] - P[k]) / N[k];
    // A negative component meets the max face first: P = 3, N = -1 and faces 0 and 1 give a = 3, b
    // = 2, swapped to the range 2 to 3.
    if (a > b) std::swap(a, b);
    sMin = std::max(sMin, a);
    sMax = std::min(sMax, b);
  }
  return sMin <= sMax;
}

}  // namespace

// With a null maker scene_ stays null, which is what Bounds and IntersectRay test. The geometry
// has to be made before the scene is prepared and its accelerator built, and later changes to the
// maker are not picked up.
nxObjectSampler::nxObjectSampler(nxSceneMaker* maker) : maker_(maker) {
  if (!maker_) return;
  scene_ = std::make_unique<nxScene>();
  scene_->Init();
  maker_->Make(*scene_, nxSceneMaker::kContextObjectSampler);
  scene_->PrepForRender();
  scene_->BuildLegacyTriAccelerator();
}

// Defined here because the header only declares nxScene, and unique_ptr needs the complete type to
// delete it.
nxObjectSampler::~nxObjectSampler() = default;

bool nxObjectSampler::Bounds(nxBoundingBox& box) const {
  if (!scene_) return false;
  box = scene_->BoundingBoxR();
  return true;
}

bool nxObjectSampler::IntersectRay(nxRenderState& state, nxRay& ray, nxIntersection& hit) const {
  if (!maker_ || !scene_) return false;
  // A hit position at the ray's end gives the record a definite point to carry through the group
  // transforms before anything is hit.
  hit.pos = ray.End();
  bool found = false;
  for (uint32_t g = 1; g <= scene_->NumGroups(); ++g) {
    nxGeomGroup* group = scene_->GetPGroup(static_cast<int32_t>(g));
    nxScene* child = group->scene.get();
    if (!child) continue;
    const nxTransform<double> t = child->GetTransform();
    const nxMatrix4x4<double>& F = t.m;
    const nxMatrix4x4<double>& I = t.mInv;
    // A hit pulls the ray's end in to the hit point, so a later group can only win by being
    // nearer. Both points are computed before Set overwrites the ray.
    ray.Set(PointBy(I, ray.origin), PointBy(I, ray.End()), ray.id);
    hit.pos = PointBy(I, hit.pos);
    // Normals go by the inverse transpose of the point matrix. Points enter the group by I, so
    // normals enter by the transpose of F, and the way back swaps the two.
    hit.normal = NormalByTranspose(F, hit.normal);
    const bool h = state.IntersectRayTriAccelerator(0, ray, *child, hit, false);
    // Done on a miss as well, since the next group and the caller expect the ray and hit in the
    // sampler's space.
    ray.Set(PointBy(F, ray.origin), PointBy(F, ray.End()), ray.id);
    hit.pos = PointBy(F, hit.pos);
    hit.normal = NormalByTranspose(I, hit.normal);
    if (!h) continue;
    found = true;
    hit.group = group;
    if (hit.anyHitShadow) break;
  }
  return found;
}

bool nxObjectSampler::Drop(nxRenderState& state, const nxBoundingBox& bounds, Mode mode) const {
  const nxVector P = state.P, N = state.N;
  const nxVector O = P + N * kDropReach;
  // Doubles at 1e16 are 2 apart: the segment is clipped to the geometry's box, grown a little,
  // so that metre-sized surfaces are met where they are.
  nxBoundingBox box = bounds;
  // The constant term keeps some room around a box of no size; a unit cube gets about 0.0027.
  const double margin = (box.max - box.min).Length() * 1e-3 + 1e-3;
  box.min -= nxVector(margin, margin, margin);
  box.max += nxVector(margin, margin, margin);
  double sMin = 0.0, sMax = 0.0;
  if (!ClipLine(P, N, box, sMin, sMax)) return false;
  nxRay ray;
  // Starts at the far end along N and runs against N, so the face on the side N points to is met
  // first. For a box from z = 0 to 1, P.z = 3 and N = +z, the ray runs from just above 1 to just
  // below 0.
  ray.Set(P + N * sMax, P + N * sMin, 0);
  nxIntersection hit;
  if (!IntersectRay(state, ray, hit)) return false;

  // The state is first written here, after the last return of false. These values stand alone if
  // the triangle cannot be looked up; triangle indices start at 1, so NumTris itself is valid.
  state.P = state.Pg = hit.pos;
  state.N = state.Ng = hit.normal;
  state.Eye = O;
  if (!hit.group || !hit.group->scene || hit.triIndex == 0) return true;
  nxScene& S = *hit.group->scene;
  if (hit.triIndex > S.NumTris()) return true;
  const nxTri& T = *S.GetPTri(hit.triIndex);
  const nxMaterial* M = T.material != 0 ? S.GetPMaterial(T.material) : nullptr;

  nxScene::PAndPHistory ph[3];
  S.GetHistoricPointVecs(T.points, ph, 3, true);
  nxVector p[3], h[3], tex[3], n[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = PointBy(hit.transform, ph[k].p);
    h[k] = PointBy(hit.transform, ph[k].pHistory);
  }
  // Without three texture vertices the corner positions stand in, already moved to the sampler's
  // space.
  if (S.GetTexVecs(T.texVerts, tex, 3) != 3) std::copy(p, p + 3, tex);
  const nxVector Nf = nxTriNormal(p[0], p[1], p[2]);
  if (M && M->useSmoothNormals && S.GetNormals(T.normals, n, 3, true) == 3) {
    for (nxVector& v : n) v = NormalByTranspose(hit.inverseTransform, v);
  } else {
    // With Ni equal to the face normal, the bend of N further down adds nothing unless a displacer
    // changes one of the normals.
    n[0] = n[1] = n[2] = Nf;
  }
  state.Ph = AtUV(h, hit.u, hit.v);
  state.P = state.Pg = AtUV(p, hit.u, hit.v);
  state.Ptg = state.Pt = AtUV(tex, hit.u, hit.v);
  state.Ni = state.Nt = AtUV(n, hit.u, hit.v);
  state.Ng = state.N = Nf;
  if (mode == Mode::kGeometryOnly) {
    if (M) M->GeometryDisplace(state);
    return true;
  }
  if (M) {
    M->GeometryDisplace(state);
    M->SurfaceDisplace(state);
  }
  // Adds the difference between smooth and face normal to N, read after the displacers have run.
  // If they leave the normals alone, N equals Ng and the sum is simply Ni, normalised.
  state.N = (state.N + (state.Ni - state.Ng)).Normalized();
  // The normal faces the side the point was dropped from.
  if (mode == Mode::kFull && M && M->doubleSided && (state.P - state.Eye).Dot(Nf) > 0.0)
    state.N = -state.N;
  return true;
}

bool nxObjectSampler::Displace(nxRenderState& state) const {
  nxBoundingBox box;
  if (!maker_ || !Bounds(box)) return false;
  return Drop(state, box, Mode::kFull);
}

bool nxObjectSampler::DisplaceToGeometry(nxRenderState& state) const {
  nxBoundingBox box;
  if (!maker_ || !Bounds(box)) return false;
  return Drop(state, box, Mode::kGeometryOnly);
}

bool nxObjectSampler::DisplaceWithBackup(nxRenderState& state) const {
  nxRenderState backup(state);
  const bool result = Displace(state);
  // Only these two fields move into the saved copy, which then replaces the state. After a miss
  // they still hold their old values, so the state ends unchanged.
  backup.P = state.P;
  backup.N = state.N;
  state = backup;
  return result;
}

// --- Several objects

nxMultiObjectSampler::nxMultiObjectSampler(nxBase* root, nxShader* shader)
    : nxObjectSampler(nullptr), root_(root), shader_(shader) {
  // The base was given a null maker, so its own Bounds fails and the inherited DisplaceToGeometry
  // returns false here, whatever samplers are found.
  if (!root_ || !shader_) return;
  // The walk begins after root, so root itself is never taken. Tree order becomes the order in
  // which the samplers are asked.
  for (nxBase* node = root_->NextInTree(); node; node = node->NextInTree()) {
    auto* maker = dynamic_cast<nxSceneMaker*>(node);
    int index = 0;
    if (!maker || !node->FindParam(index, "surface_shader")) continue;
    nxShaderLink link;
    if (!node->GetParam(index, link, nullptr)) continue;
    if (link.LinkedNode(true) != static_cast<nxBase*>(shader_)) continue;
    // The case-sensitive match leaves out "populator_x" but keeps "Populator_x".
    if (node->RegisteredClassName().BeginsWith(kPopulatorPrefix, true)) continue;
    samplers_.push_back(std::make_unique<nxObjectSampler>(maker));
  }
}

nxMultiObjectSampler::~nxMultiObjectSampler() = default;

bool nxMultiObjectSampler::IntersectRay(nxRenderState& state, nxRay& ray,
                                        nxIntersection& hit) const {
  bool found = false;
  for (const auto& sampler : samplers_) {
    if (!sampler->IntersectRay(state, ray, hit)) continue;
    // With quads at z = 0 and then z = 1 and a ray coming down from z = 5, a set flag returns the
    // hit at 0. With it cleared the search goes on along the shortened ray and ends at 1.
    if (hit.anyHitShadow) return true;
    found = true;
  }
  return found;
}

bool nxMultiObjectSampler::Displace(nxRenderState& state) const {
  nxBoundingBox box;
  bool any = false;
  for (const auto& sampler : samplers_) {
    nxBoundingBox b;
    if (!sampler->Bounds(b)) continue;
    if (any) {
      box.Widen(b);
    } else {
      // The first box is copied, not merged, so the default box never enters the union.
      box = b;
      any = true;
    }
  }
  if (!any) return false;
  // Drop calls the virtual IntersectRay, so this one search covers all the samplers, within their
  // joined bounds.
  return Drop(state, box, Mode::kFullNoFlip);
}
