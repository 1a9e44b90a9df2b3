// Populator4: how the stored instances enter a scene, as one group of particles that the node
// itself inflates.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "lvlib/population/populator4.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

namespace {

namespace text {
// Enters a population into a scene as one group with one particle per instance that is not
// deleted, and turns those particles into triangles and ray hits on request. Make fills the group
// and names the node as its inflator; the later calls receive a particle and use its instance
// field, a slot number, to find the stored record again. The record gives the transform and picks
// the variation scene that supplies the geometry. Slots and variations must therefore stay as they
// were when Make ran.
constexpr char kInserting[] = "Populator: Inserting Instances, ";
constexpr char kSoFar[] = " so far...";
constexpr char kDone[] = "Populator: Done";
constexpr char kObjects[] = " objects (";
constexpr char kInsertedBy[] = " billion triangles) inserted by Populator ";
constexpr char kCounterError[] = "Counter error in populator ";
}  // namespace text

// Counted in slots visited, deleted ones included, not in particles inserted.
constexpr int32_t kProgressEvery = 10000;

}  // namespace

// Once BeginGroup has succeeded, each way out must pass EndGroup; the loop below leaves by break
// for that reason. True does not mean that a group was added: the preview context succeeds without
// one.
bool Populator4::Make(nxScene& scene, Context context) {
  // Reached again through its own object maker: the closing link is refused and this maker
  // adds nothing to the scene of the population that asked.
  if (RefusesMakerLoop()) return true;
  Populator4RedrawLocker locker(this);
  // The cache is read while a load is pending, and a failed load fails Make before anything is
  // added to the scene.
  if (settings_.useInstanceCache && cacheLoadPending_ &&
      !LoadInstanceCache(settings_.instanceCacheFilenameToRead.FullPath()))
    return false;
  // Follows the cache load so that the modifications act on the records just read.
  ApplyInstanceModifications();
  if (context == kContextPreview) return true;
  // The test order matters: for kContextPreviewOther the population is never generated here, and
  // the instances already stored are used, even if there are none.
  if (context != kContextPreviewOther && !PopulateIfNecessary()) {
    if (placementRefused_) scene.MarkIncomplete();
    return false;
  }

  // Computed after the population step, which may build the variations. ParticleRenderBoundingBox
  // reads the result by variation index.
  reaches_ = nxInflationReach::Of(variations_);

  const int32_t group = scene.BeginGroup(NameAndPath());
  if (group == 0) return false;
  nxScene* groupScene = scene.GetPGroup(group)->scene.get();
  if (!groupScene) {
    scene.EndGroup();
    return false;
  }
  // A flag is on when at least one variation has it on. With no variations all three stay false,
  // so the group becomes invisible.
  bool shadows = false, reflections = false, visible = false;
  for (const std::shared_ptr<nxScene>& v : variations_) {
    if (!v) continue;
    shadows = shadows || v->CastsShadows();
    reflections = reflections || v->IsVisibleInReflections();
    visible = visible || v->IsVisibleOrHoldout();
  }
  groupScene->SetAllowsTriSubdivision(false);
  groupScene->SetCastsShadows(shadows);
  groupScene->SetIsVisibleInReflections(reflections);
  // Otherwise the mode is left as the group scene came: a holdout variation keeps the group from
  // being invisible but does not make it a holdout.
  if (!visible) groupScene->SetVisibilityMode(kNxSceneInvisible);
  if (!variations_.empty() && variations_[0])
    groupScene->SetPrimaryRenderMethod(variations_[0]->PrimaryRenderMethod());
  // Called while the group is open, so that the inflator belongs to this group's scene.
  scene.AssignParticleInflator(this);

  int32_t inserted = 0;
  double triangles = 0.0;
  for (int32_t m = 0; m < instanceCount_; ++m) {
    if (m % kProgressEvery == 0) {
      nxString so;
      so.SetInt(m, "%d");
      const float fraction = static_cast<float>(m) / static_cast<float>(instanceCount_);
      // A refusal ends the insertion, not Make: the particles added so far stay, the message is
      // printed and the group is closed.
      if (!ReportProgress(progressId_, nxString(text::kInserting) + so + text::kSoFar, fraction,
                          -1.0f))
        break;
    }
    const Populator4Instance* record = InstanceAtSlot(m);
    if (!record) break;
    // Deleted records keep their slots, so skipping one does not renumber the others.
    if (!deleted_.empty() && deleted_.count(record->id)) continue;
    nxParticle particle;
    // The matrix is stored row by row, which puts the translation at 3, 7 and 11.
    particle.position[0] = record->matrix[3];
    particle.position[1] = record->matrix[7];
    particle.position[2] = record->matrix[11];
    // The slot, not the count of particles inserted: with slot 0 deleted, the first particle
    // carries 1.
    particle.instance = m;
    // All bits set reads as -1 in a signed field.
    std::memset(&particle.lastRayStamp, 0xff, sizeof particle.lastRayStamp);
    if (scene.AddParticle(particle) == 0) break;
    ++inserted;
    if (!variations_.empty()) {
      const size_t v = static_cast<size_t>(InstanceSceneIndex(particle));
      if (variations_[v]) triangles += variations_[v]->TotalNumTrisAtPrep();
    }
  }

  nxString count, billions;
  count.SetInt(inserted, "%d");
  // The sum is a double scaled to billions: 1000 instances of 2,500,000 triangles print as 2.5.
  billions.SetDouble(triangles * 1e-9, "%.3g");
  nxOutMsg(count + text::kObjects + billions + text::kInsertedBy + "\"" + Name() + "\"");
  ReportProgress(progressId_, nxString(text::kDone), 1.0f, -1.0f);
  scene.EndGroup();
  return true;
}

namespace {

// A normal through the inverse transpose, normalised (1e12 for a length of 1e-12 or less).
nxVector NormalThrough(const nxMatrix4x4<double>& inverse, const nxVector& n) {
  const auto& m = inverse.m;
  // Indices run down the columns, which applies the transpose. This keeps normals perpendicular to
  // their surfaces when the scale differs between axes.
  const nxVector r(m[0][0] * n.x + m[1][0] * n.y + m[2][0] * n.z,
                   m[0][1] * n.x + m[1][1] * n.y + m[2][1] * n.z,
                   m[0][2] * n.x + m[1][2] * n.y + m[2][2] * n.z);
  const double length = r.Length();
  // A zero vector stays zero instead of causing a division by zero.
  return r * (length > 1e-12 ? 1.0 / length : 1e12);
}

// The level of detail's size denominator of an instance at this position: its triangles' sizes
// on screen are their sizes times the scale squared over it.
double LodDenominator(const nxRenderState& state, const nxVector& position, double factor) {
  // The footprint is a pixel's size at unit distance, so a size over this is about the number
  // of pixels the triangle covers.
  const double f = state.footprintScale * state.footprintScale * state.triVisibilityDetail * factor;
  const double u = (position - state.RootEye).LengthSquared() * f;
  // Keeps the later division finite while preserving the sign. With the eye on the instance, u
  // becomes 1e-12 and the triangles' sizes come out huge, so nothing is thinned.
  if (std::fabs(u) <= 1e-12) return u >= 0.0 ? 1e-12 : -1e-12;
  return u;
}

nxVector PositionOf(const nxParticle& particle) {
  return nxVector(particle.position[0], particle.position[1], particle.position[2]);
}

// Kind 0 asks for reflections, 1 for shadows and any higher kind for plain visibility; a negative
// kind passes nothing. Both the scene and its group must agree.
bool GroupPasses(int kind, const nxGeomGroup& group, const nxScene& scene) {
  if (kind < 0) return false;
  if (kind == 0) return scene.IsVisibleInReflections() && group.MayBeVisibleInReflections();
  if (kind == 1) return scene.CastsShadows() && group.MayCastShadows();
  return scene.IsVisibleOrHoldoutInRayTracer() && group.MayBeVisibleOrHoldout();
}

}  // namespace

const nxScene* Populator4::VariationSceneOf(const Populator4Instance& record) const {
  if (variations_.empty()) return nullptr;
  // An index outside the list is clamped: variation 9 with 3 scenes picks scene 2. The scene found
  // may still be null, so callers test the result.
  const size_t v = static_cast<size_t>(
      std::clamp<int32_t>(record.variation, 0, static_cast<int32_t>(variations_.size()) - 1));
  return variations_[v].get();
}

// Handles one step of an instance's walk over its sorted triangles, pushing at most one. The
// caller starts consumed at 0 and hands it back unchanged until the answer is false. Calling once
// more, or for an instance without a scene, ends in the warning.
bool Populator4::InflateMore(nxRenderState& state, nxParticle& particle, int& consumed) {
  const Populator4Instance* record = InstanceAtSlot(particle.instance);
  const nxScene* scene = record ? VariationSceneOf(*record) : nullptr;
  const int n = scene ? static_cast<int>(scene->NumSortedElements()) : 0;
  // The number of triangles left, which also serves as the reversed index, so the walk starts with
  // the largest.
  int t = n - consumed;
  if (t < 1) {
    nxWarning(nxString(text::kCounterError) + Name());
    return false;
  }
  const nxTriSortElmt element = scene->GetSortedElementInfoReversed(t);
  const double u = LodDenominator(state, PositionOf(particle), lodDistanceFactor_);
  const double scale = record->scale;
  // The key is a negated size, and areas grow with the square of the scale. Key -16 at scale 2
  // over u = 4 gives v = 16.
  const double v = -element.key * scale * scale / u;

  double k = 1.0;
  bool emit = false;
  if (v >= 1.0) {
    emit = true;
  } else if (v > 1e-12) {
    // The triangle is too small to draw one for one, so it stands for about k triangles: v = 1/16
    // gives k = 16.
    k = 1.0 / v;
    // Drawn for the instance and its step: the shading of the triangles pushed between the
    // steps reseeds the worker's generator, so it cannot carry the instance's sequence.
    const double w =
        static_cast<double>(nxInflationDraw(particle.instance, consumed)) / 4294967295.0;
    // The skip averages about k - 1. With k = 16 and w = 0.5 it is floor(15.5) = 15. The minimum
    // with t keeps t from going negative, and when everything is skipped nothing is drawn. The
    // element was fetched before the skip, so the triangle drawn is the one ahead of those
    // skipped.
    t -= static_cast<int>(std::floor(std::min<double>(t, 0.5 + 2.0 * w * (k - 1.0))));
    if (t > 0)
      emit = true;
    else
      t = 0;
  } else {
    // Too small to matter, and the triangles after it are no larger, so the walk ends here.
    t = 0;
  }

  if (emit && element.tri && element.scene) {
    std::unique_ptr<nxRenderTri> tri =
        MakeRenderTri(*record, *element.tri, *element.scene, k, state.geomGroup);
    // When the push is refused, the pointer keeps the triangle and frees it. The step counts
    // either way.
    if (state.PushRenderTri(tri.get(), true)) tri.release();  // the stack owns it now
    --t;
  } else if (emit) {
    --t;  // not a triangle: passed over so the walk cannot stall
  }
  consumed = n - t;
  return t != 0;
}

// Builds the triangle in the variation's space, enlarging it if k is above 1, and applies the
// instance's transform last.
std::unique_ptr<nxRenderTri> Populator4::MakeRenderTri(const Populator4Instance& record,
                                                       const nxTri& sceneTri, const nxScene& scene,
                                                       double k, nxGeomGroup* group) const {
  auto tri = std::make_unique<nxRenderTri>();
  tri->material = static_cast<int32_t>(scene.GetPersistentMaterialIndex(sceneTri.material));
  tri->group = group;
  // Keeps the address of the scene's triangle, which must outlive the render triangle.
  tri->source = &sceneTri;
  nxVector p[3];
  scene.GetPointVecs(sceneTri.points, p, 3, true);
  nxVector tex[3];
  // Without three texture vectors the points themselves are used, taken before the enlargement so
  // that they do not depend on k.
  if (scene.GetTexVecs(sceneTri.texVerts, tex, 3) < 3)
    for (int i = 0; i < 3; ++i) tex[i] = p[i];
  if (k > 1.0) {
    // The enlarged triangle stands for the area of the ones skipped after it.
    const nxVector c = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
    // Half the exponent because k is a ratio of areas and L one of lengths. k = 16 gives L = 2 at
    // exponent 0.5 and L = 4 at exponent 1, where the area grows by the full 16.
    const double L = std::pow(k, 0.5 * lodExponent_);
    for (nxVector& q : p) q = c + (q - c) * L;
  }
  const nxVector face = nxTriNormal(p[0], p[1], p[2]);
  nxVector normals[3];
  const nxMaterial* material = tri->GetMaterial();
  // Smooth normals need the material's consent and all three vectors; a partial answer is
  // overwritten by the face normal.
  if (!(material && material->useSmoothNormals &&
        scene.GetNormals(sceneTri.normals, normals, 3, true) == 3))
    for (nxVector& nrm : normals) nrm = face;

  const nxTransform<double> T = TransformOf(record);
  const nxVector worldFace = NormalThrough(T.mInv, face);
  for (int i = 0; i < 3; ++i) {
    tri->undisplacedPositions[i] = T.Point(p[i]);
    tri->texPositions[i] = tri->displacedTexPositions[i] = tex[i];
    tri->geometricNormals[i] = worldFace;
    tri->smoothNormals[i] = tri->texNormals[i] = NormalThrough(T.mInv, normals[i]);
  }
  tri->faceNormal = worldFace;
  return tri;
}

// Widens the instance's own box by the reach of its enlarged triangles, using the same denominator
// as InflateMore so that the box and the triangles agree.
nxBoundingBox Populator4::ParticleRenderBoundingBox(nxRenderState& state, nxParticle& particle) {
  const nxBoundingBox box = ParticleBoundingBox(particle);
  const Populator4Instance* record = InstanceAtSlot(particle.instance);
  if (!record || variations_.empty()) return box;
  const size_t v = static_cast<size_t>(InstanceSceneIndex(particle));
  // With no reach stored for this variation, the plain box is returned.
  if (v >= reaches_.size()) return box;
  return reaches_[v].Widened(box, record->matrix,
                             LodDenominator(state, PositionOf(particle), lodDistanceFactor_),
                             record->scale, lodExponent_);
}

nxTransform<double> Populator4::TransformOf(const Populator4Instance& record) {
  const float* m = record.matrix;
  return nxTransform<double>(nxMatrix4x4<double>(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
                                                 m[8], m[9], m[10], m[11], m[12], m[13], m[14],
                                                 m[15]));
}

// Tests the ray against the instance's variation in each group's own space. The caller's record is
// written on a hit alone; a miss leaves it untouched.
bool Populator4::IntersectRay(int kind, const nxRay& ray, nxRenderState& state,
                              nxParticle& particle, nxIntersection& hit) {
  const Populator4Instance* record = InstanceAtSlot(particle.instance);
  if (!record || kind < 0) return false;
  const nxScene* variation = VariationSceneOf(*record);
  if (!variation) return false;
  const nxTransform<double> instance = TransformOf(*record);
  nxIntersection copy = hit;
  const int slot = state.context ? state.context->threadSlot : 0;
  // Each call takes a new ray id from the counter of its thread slot, or of slot 0 without a
  // context.
  const uint64_t id = ++nxRayId(slot);

  const int32_t groups = static_cast<int32_t>(variation->NumGroups());
  for (int32_t g = 1; g <= groups; ++g) {
    const nxGeomGroup& group = *variation->GetPGroup(g);
    const std::shared_ptr<nxScene> groupScene = group.scene;
    if (!groupScene || groupScene->AllowsTriSubdivision()) continue;
    if (!GroupPasses(kind, group, *groupScene)) continue;
    // World space to the group scene's own space: the instance, then the group's transform.
    const nxTransform<double> toWorld = instance * groupScene->GetTransform();
    const nxTransform<double> toLocal = toWorld.Inverse();
    // Both ends are mapped, so that a hit's segment fraction is the same in both spaces.
    nxRay local(toLocal.Point(ray.origin), toLocal.Point(ray.End()), id);
    // A fresh copy for each group, so that a failed test leaves nothing behind for the next one.
    nxIntersection work = copy;
    work.pos = toLocal.Point(copy.pos);
    // Going into local space, the inverse is the world matrix itself; the way back below uses
    // mInv.
    work.normal = NormalThrough(toWorld.m, copy.normal);
    if (!state.IntersectRayTriAccelerator(kind, local, *groupScene, work, false)) continue;
    work.pos = toWorld.Point(work.pos);
    work.normal = NormalThrough(toWorld.mInv, work.normal);
    work.group = const_cast<nxGeomGroup*>(&group);
    // The instance's transform alone is recorded, without the group's.
    work.transform = instance.m;
    work.inverseTransform = instance.mInv;
    hit = work;
    return true;
  }
  return false;
}

nxFCol Populator4::ParticleDiffuseTint(nxRenderState& state, nxParticle& particle) {
  const float m = static_cast<float>(settings_.diffuseColourMultiplier);
  // Without a linked shader, or with tinting switched off, the multiplier alone is returned as a
  // grey.
  if (!diffuseTintShader_ || !settings_.tintDiffuseColour) return {m, m, m};
  const nxVector p = PositionOf(particle);
  // Evaluated at the particle's position, so the whole instance shares one tint.
  const nxFCol c = state.CallShaderCd(diffuseTintShader_, true, &p, nullptr);
  return {c.r * m, c.g * m, c.b * m};
}

nxFCol Populator4::ParticleLuminosityTint(nxRenderState& state, nxParticle& particle) {
  const float m = static_cast<float>(settings_.luminosityMultiplier);
  // Follows the diffuse tint's rule with its own shader, switch and multiplier.
  if (!luminosityTintShader_ || !settings_.tintLuminosity) return {m, m, m};
  const nxVector p = PositionOf(particle);
  const nxFCol c = state.CallShaderCd(luminosityTintShader_, true, &p, nullptr);
  return {c.r * m, c.g * m, c.b * m};
}
