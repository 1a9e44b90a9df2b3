// Populator3 at render time: the particles it adds to the scene and its particle-inflator answers
// (instancing, inflated render triangles with their level of detail, ray hits).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "nxlib/foundation/tri_normal.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/populator3.h"

namespace {

// A normal through a transform's normal matrix (the inverse transposed), normalised.
nxVector NormalThrough(const nxMatrix4x4<double>& inverse, const nxVector& n) {
  const auto& m = inverse.m;
  const nxVector out(m[0][0] * n.x + m[1][0] * n.y + m[2][0] * n.z,
                     m[0][1] * n.x + m[1][1] * n.y + m[2][1] * n.z,
                     m[0][2] * n.x + m[1][2] * n.y + m[2][2] * n.z);
  return out.Normalized();
}

nxVector PointThrough(const nxMatrix4x4<double>& m, const nxVector& p) {
  return nxTransform<double>(m, m).Point(p);
}

double GuardedSigned(double h) {
  if (std::fabs(h) > 1e-12) return h;
  return h >= 0.0 ? 1e-12 : -1e-12;
}

// The level of detail's size denominator of an instance at p: its triangles' sizes on screen are
// their sizes times the scale squared over it.
double LodDenominator(const nxRenderState& state, const nxVector& p, double factor) {
  const double spot = state.footprintScale * state.rayDetailMultiplier;
  return GuardedSigned((p - state.RootEye).LengthSquared() * (spot * spot) * factor);
}

}  // namespace

const PopulatorParticle3* Populator3::Record(const nxParticle& particle) const {
  // Records past the count belong to no population (a failed rebuild keeps the old blocks).
  return particle.instance < instanceCount_ ? ParticleData(particle.instance) : nullptr;
}

bool Populator3::Make(nxScene& scene, Context context) {
  if (context == kContextPreview) return true;
  if (context != kContextPreviewOther && !PopulateIfNecessary()) return false;

  reaches_ = nxInflationReach::Of(instanceScenes_);

  const int32_t group = scene.BeginGroup(NameAndPath());
  if (group == 0) return false;
  std::shared_ptr<nxScene> child = scene.GetPGroup(group)->scene;
  if (!child) {
    scene.EndGroup();
    return false;
  }

  child->SetAllowsTriSubdivision(false);
  const size_t variations =
      std::min(static_cast<size_t>(std::max(variationCount_, 0)), instanceScenes_.size());
  bool shadows = false, reflections = false, visible = false;
  for (size_t j = 0; j < variations; ++j) {
    const nxScene* s = instanceScenes_[j].get();
    if (!s) continue;
    shadows = shadows || s->CastsShadows();
    reflections = reflections || s->IsVisibleInReflections();
    visible = visible || s->IsVisibleOrHoldout();
  }
  child->SetCastsShadows(shadows);
  child->SetIsVisibleInReflections(reflections);
  if (variationCount_ < 1 || !visible) child->SetVisibilityMode(kNxSceneInvisible);
  if (variationCount_ != 0 && !instanceScenes_.empty() && instanceScenes_[0])
    child->SetPrimaryRenderMethod(instanceScenes_[0]->PrimaryRenderMethod());
  child->AssignParticleInflator(this);

  unsigned int progress = 0;
  double triangles = 0.0;
  int32_t inserted = 0;
  for (int32_t k = 0; k < instanceCount_; ++k) {
    if (k % 10000 == 0) {
      char text[96];
      std::snprintf(text, sizeof(text), "Populator: Inserting Instances, %d so far...", k);
      const float fraction = static_cast<float>(k) / static_cast<float>(instanceCount_);
      if (!ReportProgress(progress, text, fraction, -1.0f)) break;
    }
    const PopulatorParticle3* record = ParticleData(k);
    if (!record) break;
    nxParticle particle;
    particle.position[0] = record->matrix[3];
    particle.position[1] = record->matrix[7];
    particle.position[2] = record->matrix[11];
    particle.instance = k;
    particle.lastRayStamp = -1;
    if (scene.AddParticle(particle) == 0) break;
    ++inserted;
    const size_t v = static_cast<size_t>(record->variation);
    if (record->variation >= 0 && v < instanceScenes_.size() && instanceScenes_[v])
      triangles += instanceScenes_[v]->TotalNumTrisAtPrep();
  }

  char line[64];
  std::snprintf(line, sizeof(line), "%d objects (%.3g", inserted, triangles * 1e-9);
  nxOutMsg(nxString(line) + " billion triangles) inserted by Populator \"" + Name() + "\"");
  ReportProgress(progress, "Populator: Done", 1.0f, -1.0f);
  scene.EndGroup();
  return true;
}

nxBoundingBox Populator3::ParticleBoundingBox(nxParticle& particle) {
  return ParticleBoundingBox(static_cast<int64_t>(particle.instance));
}

nxBoundingBox Populator3::ParticleRenderBoundingBox(nxRenderState& state, nxParticle& particle) {
  const nxBoundingBox box = ParticleBoundingBox(particle);
  const PopulatorParticle3* record = Record(particle);
  const size_t v = record ? static_cast<size_t>(record->variation) : 0;
  if (!record || record->variation < 0 || v >= reaches_.size()) return box;
  return reaches_[v].Widened(box, record->matrix,
                             LodDenominator(state, ParticlePosition(*record), lodSizeFactor_),
                             record->scale, lodGrowExponent_);
}

int Populator3::NumInstanceScenes() { return uniqueVariations_ <= 0 ? 1 : uniqueVariations_; }

int Populator3::InstanceSceneIndex(const nxParticle& particle) {
  const PopulatorParticle3* record = Record(particle);
  int index = record ? record->variation : 0;
  index = std::min(index, uniqueVariations_ - 1);
  return std::max(index, 0);
}

std::shared_ptr<nxScene> Populator3::InstanceScene(unsigned long index) {
  const long last = static_cast<long>(uniqueVariations_) - 1;
  long i = std::min(static_cast<long>(std::min<unsigned long>(index, 0x7fffffffUL)), last);
  if (i < 0) i = 0;
  // After a failed population the vector is empty although the parameter is not.
  if (static_cast<size_t>(i) >= instanceScenes_.size()) return nullptr;
  return instanceScenes_[static_cast<size_t>(i)];
}

nxTransform<double> Populator3::InstanceTransform(const nxParticle& particle) {
  const PopulatorParticle3* record = Record(particle);
  return record ? ParticleTransform(*record) : nxTransform<double>();
}

bool Populator3::InflateMore(nxRenderState& state, nxParticle& particle, int& counter) {
  const PopulatorParticle3* record = Record(particle);
  const size_t v = record ? static_cast<size_t>(record->variation) : 0;
  nxScene* scene = record && record->variation >= 0 && v < instanceScenes_.size()
                       ? instanceScenes_[v].get()
                       : nullptr;
  const int elements = scene ? static_cast<int>(scene->NumSortedElements()) : 0;
  int remaining = elements - counter;
  if (remaining < 1) {
    nxWarning(nxString("Counter error in populator ") + Name());
    return false;
  }

  const nxTriSortElmt element = scene->GetSortedElementInfoReversed(remaining);
  const double s = record->scale;
  const nxVector p = ParticlePosition(*record);
  const double h = LodDenominator(state, p, lodSizeFactor_);
  const double m = -element.key * s * s / h;

  double grow = 1.0;
  if (m > 1e-12 && m < 1.0) {
    grow = 1.0 / m;
    // Drawn for the instance, not from the worker's generator: every bucket that meets the
    // instance thins it alike, whichever worker renders it.
    const double r = static_cast<double>(nxInflationDraw(particle.instance, counter));
    const double skip = std::floor(
        std::min(static_cast<double>(remaining), 0.5 + 2.0 * (r / 4294967295.0) * (grow - 1.0)));
    remaining -= static_cast<int>(skip);
    if (remaining <= 0) {
      counter = elements;
      return false;
    }
  } else if (m <= 1e-12) {
    counter = elements;
    return false;
  }

  if (element.tri) {
    nxRenderTri* tri = BuildRenderTri(*record, element.scene ? *element.scene : *scene,
                                      *element.tri, grow, state.geomGroup)
                           .release();
    // The stack owns a triangle it takes; one it refuses is ours to free.
    if (!state.PushRenderTri(tri, true)) delete tri;
  }
  remaining -= 1;
  counter = elements - remaining;
  return remaining != 0;
}

std::unique_ptr<nxRenderTri> Populator3::BuildRenderTri(const PopulatorParticle3& record,
                                                        const nxScene& owner, const nxTri& source,
                                                        double grow, nxGeomGroup* group) const {
  auto tri = std::make_unique<nxRenderTri>();
  tri->material = static_cast<int32_t>(owner.GetPersistentMaterialIndex(source.material));
  tri->group = group;
  tri->source = &source;
  nxVector V[3], T[3];
  owner.GetPointVecs(source.points, V, 3, true);
  if (owner.GetTexVecs(source.texVerts, T, 3) != 3)
    for (int i = 0; i < 3; ++i) T[i] = V[i];
  for (int i = 0; i < 3; ++i) tri->texPositions[i] = tri->displacedTexPositions[i] = T[i];
  if (grow > 1.0) {
    // The enlarged triangle stands for the area of the ones skipped after it.
    const nxVector M((V[0].x + V[1].x + V[2].x) * 0.3333333333333333,
                     (V[0].y + V[1].y + V[2].y) * 0.3333333333333333,
                     (V[0].z + V[1].z + V[2].z) * 0.3333333333333333);
    const double factor = std::pow(grow, 0.5 * lodGrowExponent_);
    for (nxVector& vertex : V) vertex = M + (vertex - M) * factor;
  }
  const nxVector face = nxTriNormal(V[0], V[1], V[2]);
  nxVector shading[3] = {face, face, face};
  const nxMaterial* material = tri->GetMaterial();
  nxVector smooth[3];
  if (material && material->useSmoothNormals &&
      owner.GetNormals(source.normals, smooth, 3, true) == 3)
    for (int i = 0; i < 3; ++i) shading[i] = smooth[i];

  const nxTransform<double> instance = ParticleTransform(record);
  const nxVector worldFace = NormalThrough(instance.mInv, face);
  for (int i = 0; i < 3; ++i) {
    tri->undisplacedPositions[i] = instance.Point(V[i]);
    tri->geometricNormals[i] = worldFace;
    tri->smoothNormals[i] = NormalThrough(instance.mInv, shading[i]);
    tri->texNormals[i] = tri->smoothNormals[i];
  }
  tri->faceNormal = worldFace;
  return tri;
}

bool Populator3::IntersectRay(int rayKind, const nxRay& ray, nxRenderState& state,
                              nxParticle& particle, nxIntersection& hit) {
  if (rayKind < 0) return false;
  const PopulatorParticle3* record = Record(particle);
  if (!record || record->variation < 0 ||
      static_cast<size_t>(record->variation) >= instanceScenes_.size())
    return false;
  nxScene* scene = instanceScenes_[static_cast<size_t>(record->variation)].get();
  if (!scene) return false;

  const nxTransform<double> T = ParticleTransform(*record);
  const uint64_t id = nxTakeRayIds(state.context->threadSlot, 1);
  const nxVector end = ray.origin + ray.segment;
  nxRay local;
  local.Set(PointThrough(T.mInv, ray.origin), PointThrough(T.mInv, end), id);
  local.invSqrLength = -1.0;

  nxIntersection work = hit;
  const int groups = static_cast<int>(scene->NumGroups());
  for (int g = 1; g <= groups; ++g) {
    nxGeomGroup* group = scene->GetPGroup(g);
    nxScene* child = group->scene.get();
    if (!child || child->AllowsTriSubdivision()) continue;
    bool wanted = false;
    if (rayKind == 0) {
      wanted = child->IsVisibleInReflections() && group->MayBeVisibleInReflections();
    } else if (rayKind == 1) {
      wanted = child->CastsShadows() && group->MayCastShadows();
    } else {
      wanted = child->IsVisibleOrHoldoutInRayTracer() && group->MayBeVisibleOrHoldout();
    }
    if (!wanted) continue;
    const nxTransform<double> childT = child->GetTransform();
    nxRay inChild;
    inChild.Set(PointThrough(childT.mInv, local.origin),
                PointThrough(childT.mInv, local.origin + local.segment), id);
    inChild.invSqrLength = -1.0;
    if (!state.IntersectRayTriAccelerator(rayKind, inChild, *child, work, false)) continue;
    work.pos = childT.Point(work.pos);
    work.normal = NormalThrough(childT.mInv, work.normal);
    hit = work;
    hit.group = group;
    hit.transform = T.m;
    hit.inverseTransform = T.mInv;
    hit.pos = T.Point(hit.pos);
    hit.normal = NormalThrough(T.mInv, hit.normal);
    return true;
  }
  return false;
}

nxFCol Populator3::InstancePreviewColour(const nxParticle& particle) {
  return displayOptions_.GetPreviewColour().ToRender();
}
