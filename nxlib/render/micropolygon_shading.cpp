// Micropolygon shading: dicing, splitting with blended shading, the one-point shading of a
// micropolygon, its render-element record and the depth-tested write.
#include "nxlib/render/micropolygon_shading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "nxlib/foundation/tri_normal.h"
#include "nxlib/image/image_list.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/edge_vertex_cache.h"
#include "nxlib/raytrace/phase_clock.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/render_tri_store.h"
#include "nxlib/raytrace/seeded_draws.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/sample_pattern.h"
#include "nxlib/render/shaded_micropolygon_store.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

const nxFCol kWhite(1.0f, 1.0f, 1.0f);

nxVector Unit(const nxVector& v) {
  const double length = v.Length();
  return v * (length > 1e-12 ? 1.0 / length : 1e12);
}

float MaxAbs(const nxFCol& c) { return std::max({std::fabs(c.r), std::fabs(c.g), std::fabs(c.b)}); }

nxFCol Col(const nxVector& v) {
  return nxFCol(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

nxVector Weighted(const nxVector c[3], const double w[3]) {
  return c[0] * w[0] + c[1] * w[1] + c[2] * w[2];
}

// The displaced corners at shutter open and close, in view and screen space.
struct Projection {
  nxVector view0[3], screen0[3], view1[3], screen1[3];
  // A still camera's two ends are one projection, made once.
  bool still;
  Projection(const nxView& view, const nxRenderTri& tri, bool stillShutter) : still(stillShutter) {
    view.WPos2SPos_T0(tri.positions, view0, screen0, 3);
    if (still) {
      std::copy(view0, view0 + 3, view1);
      std::copy(screen0, screen0 + 3, screen1);
    } else {
      view.WPos2SPos_T1(tri.positions, view1, screen1, 3);
    }
  }
  // A still shutter's projection the triangle already holds, copied corner by corner: block
  // copies would be read back in wider pieces than they wrote, each read waiting for the stores.
  explicit Projection(const nxRenderTri& tri) : still(true) {
    for (int k = 0; k < 3; ++k) {
      view0[k] = view1[k] = tri.viewPositions[k];
      screen0[k] = screen1[k] = tri.screenPositions[k];
    }
  }
};

// The versions of nxApplyDiceDecision, nxRenderMicropolygon and nxShadeMicropolygon that take
// the triangle's projection when the caller already made it (null: they make their own).
// They take the triangle's material too, which the caller looked up already. spent: the caller
// drops the triangle afterwards, so that a split may move its shared pointers instead of counting
// them up for copies that overwrite them.
void ApplyDiceDecision(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                       const nxMaterial* material, double v, int e0, int e1,
                       const Projection* projection, bool spent);
void ProcessMicroTri(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                     bool spent);
void RenderMicropolygon(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                        const nxMaterial* material, const Projection* projection);
void ShadeMicropolygon(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                       const nxMaterial* material, bool& shaded, bool& recorded,
                       const Projection* projection);

// Offsets of the cached results whose three floats are not colour channels: the cloud
// position, then its 2D motion and depth.
constexpr int kCloudPosition = 9 * 3;
constexpr int kCloudMotionEnd = 11 * 3;

// Every result becomes result + (cached - result) w, per channel; the cloud position, motion and
// depth use the mean weight.
void BlendTowardsParent(nxRenderState& state, const nxRenderTri& tri) {
  const float* w = tri.morphWeights;
  if (w[0] == 0.0f && w[1] == 0.0f && w[2] == 0.0f) return;
  float fresh[nxRenderTri::kShadingResults];
  nxRenderTri::ReadShadingResults(state, fresh);
  const float mean = (w[0] + w[1] + w[2]) / 3.0f;
  // By triples, each channel with its weight: the weight of a channel by k % 3 was a division
  // per float.
  const float* target = tri.blendTarget->values;
  for (int k = 0; k < nxRenderTri::kShadingResults; k += 3) {
    const bool cloud = k >= kCloudPosition && k < kCloudMotionEnd;
    for (int c = 0; c < 3; ++c)
      fresh[k + c] += (target[k + c] - fresh[k + c]) * (cloud ? mean : w[c]);
  }
  nxRenderTri::WriteShadingResults(state, fresh);
}

void SurfaceShade(nxRenderState& state, const nxMaterial* material) {
  state.Ao_surf = kWhite;
  nxScene* scene = state.Scene();
  nxShader* override = scene ? scene->GetOverrideSurfaceShader() : nullptr;
  if (override) {
    state.currentMaterial = nullptr;
    override->Shade(state.ShadingInterface());
  } else if (material) {
    material->SurfaceShade(state, nullptr);
    material->AtmosShade(state);
  }
}

void SceneAtmosShade(nxRenderState& state) {
  nxScene* scene = state.Scene();
  if (scene && scene->AtmosList()) scene->AtmosList()->Shade(state.ShadingInterface());
}

// The seed of a shading point's draws, from the bits of where it is.
uint32_t PointSeed(const nxVector& p) {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  for (double c : {p.x, p.y, p.z}) {
    uint64_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    h ^= bits + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    h ^= h >> 31;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The shading of step 9: the point described to the lights, the eye moved at camera level,
// surface and atmosphere shaded by level and holdout.
void ShadePoint(const nxMicropolygonContext& mc, nxRenderState& state, const nxRenderTri& tri,
                const nxMaterial* material, const nxVector& faceN) {
  // Shaders that draw (atmosphere jitter, scattering) draw the same numbers for the same point
  // whichever worker shades it and whatever it shaded before: the frame is the same on any
  // number of threads and in every run.
  nxSeedThreadDraws(state, PointSeed(state.P));
  state.doCe = state.doCd = state.doCs = state.doCo = state.doOo = state.doAo = 1;
  state.geomGroup = tri.group;
  state.ResetShadeAttributesCOA();
  state.UpdateRayDetailStabilisation();
  state.N = Unit(state.N + state.Ni - state.Ng);

  nxVector V = Unit(state.P - state.Eye);
  if (faceN.Dot(V) > 0.0) V = -V;
  const double d = state.N.Dot(V);
  if (d > -1e-12) state.N = Unit(state.N - V * (d + 1e-12));

  nxRenderSurfaceInfo& surface = state.surface;
  surface.position = surface.displacedPosition = state.P;
  surface.normal = state.N;
  const bool turned = (state.P - state.Eye).Dot(state.N) > 0.0;
  surface.facingN = turned ? -state.N : state.N;
  surface.facingNi = turned ? -state.Ni : state.Ni;
  surface.terminatorFix.backFace = turned ? 1 : 0;
  surface.shadowBumps = 0;
  surface.bumpAngle = 0.0f;

  const nxVector eye = state.Eye;
  const bool cameraLevel = state.LightDepth == 1;
  if (cameraLevel) {
    if (mc.view->projectionMode == kProjectionOrthographic) {
      const nxVector& D = mc.view->viewDirection;
      state.Eye = state.P - D * (state.P - state.Eye).Dot(D);
    }
    if (state.eyeOffsetEnabled) state.Eye = state.P + (state.P - state.Eye) * state.eyeOffsetFactor;
  }
  if (cameraLevel) {
    if (state.surfacesOnPrimaryRays) {
      int mode = 2;
      if (tri.group) {
        mode = tri.group->AllowedVisibilityMode();
        if (tri.group->scene)
          mode = std::min<int>(mode, tri.group->scene->VisibilityModeInRasteriser());
      }
      // A holdout keeps the reset outputs: black, no alpha, opaque.
      if (mode != 1 && mc.maySurfaceShade) SurfaceShade(state, material);
    }
    if (state.atmosphereOnPrimaryRays && !mc.cameraAtmosphereSuppression && mc.mayAtmosphereShade)
      SceneAtmosShade(state);
  } else {
    if (mc.maySurfaceShade) SurfaceShade(state, material);
    if (mc.mayAtmosphereShade) SceneAtmosShade(state);
  }
  state.Eye = eye;
}

// The render elements of the image list from the state's results.
void WriteElements(const nxMicropolygonContext& mc, const nxRenderState& state, float* record,
                   const float depth[3]) {
  const unsigned long images = mc.images ? mc.images->NumImages() : 0;
  if (images == 0) return;
  const nxFCol F = state.Oo_atmo;
  const nxFCol S = kWhite - F;
  const nxFCol direct = state.directDiff + state.directSpec;
  const nxFCol indirectDiff = state.indirectDiffRefl + state.indirectDiffTrans;
  const nxFCol indirectSpec = state.indirectSpecRefl + state.indirectSpecTrans;
  const nxFCol indirect = indirectDiff + indirectSpec;
  const nxFCol surf = (state.Cemit_surf + direct + indirect) * S;
  const nxFCol atmo = state.Cdirect_atmo + state.Cindirect_atmo;
  const nxFCol cloud = state.Cdirect_cloud + state.Cindirect_cloud;
  const nxFCol surfAlpha = state.Ao_surf * S;

  nxFCol v[kNxNumRenderElementTypes];
  v[lvRgb] = surf + atmo + cloud;
  v[lvAlpha] = surfAlpha + state.Ao_atmo + state.Ao_cloud;
  v[lvSurfRgb] = surf;
  v[lvSurfAlpha] = surfAlpha;
  v[lvAtmoRgb] = atmo;
  v[lvAtmoAlpha] = state.Ao_atmo;
  v[lvCloudRgb] = cloud;
  v[lvCloudAlpha] = state.Ao_cloud;
  const float meanDepth = (depth[0] + depth[1] + depth[2]) * (1.0f / 3.0f);
  v[lvSurfDepth] = nxFCol(meanDepth, meanDepth, meanDepth);
  v[lvSurfPos] = Col(state.P);
  v[lvSurfNormal] = Col(state.N);
  nxVector vs, s0, s1;
  mc.view->WPos2SPos_T0(&state.P, &vs, &s0, 1);
  if (mc.stillShutter)
    s1 = s0;
  else
    mc.view->WPos2SPos_T1(&state.P, &vs, &s1, 1);
  v[lvSurf2dMotion] = nxFCol(static_cast<float>(s1.x - s0.x), static_cast<float>(s1.y - s0.y), 0);
  const nxBsdfComponent* lambert =
      state.bsdf ? state.bsdf->FirstLobeOfKind(kNxLobeDiffuseRefl) : nullptr;
  v[lvSurfDiffCol] = lambert ? lambert->colour1 : nxFCol();
  v[lvSurfEmit] = state.Cemit_surf * S;
  v[lvSurfDirect] = direct * S;
  v[lvSurfDirectDiff] = state.directDiff * S;
  v[lvSurfDirectSpec] = state.directSpec * S;
  v[lvSurfIndirect] = indirect * S;
  v[lvSurfIndirectDiff] = indirectDiff * S;
  v[lvSurfIndirectDiffRefl] = state.indirectDiffRefl * S;
  v[lvSurfIndirectDiffTrans] = state.indirectDiffTrans * S;
  v[lvSurfIndirectSpec] = indirectSpec * S;
  v[lvSurfIndirectSpecRefl] = state.indirectSpecRefl * S;
  v[lvSurfIndirectSpecTrans] = state.indirectSpecTrans * S;
  v[lvAtmoDirect] = state.Cdirect_atmo;
  v[lvAtmoIndirect] = state.Cindirect_atmo;
  const float cloudDepth = state.MotionDepth_cloud.b;
  v[lvCloudDepth] = nxFCol(cloudDepth, cloudDepth, cloudDepth);
  v[lvCloudPos] = state.Pos_cloud;
  v[lvCloud2dMotion] = nxFCol(state.MotionDepth_cloud.r, state.MotionDepth_cloud.g, 0.0f);
  v[lvCloudDirect] = state.Cdirect_cloud;
  v[lvCloudIndirect] = state.Cindirect_cloud;
  // Micropolygons leave the sample-rate element alone.
  for (unsigned long i = 0; i < images; ++i) {
    const int type = mc.images->Type(i);
    if (type < 0 || type >= lvSampleRate) continue;
    float* out = record + 3 * i;
    out[0] = v[type].r, out[1] = v[type].g, out[2] = v[type].b;
  }
}

void Count(const nxMicropolygonContext& mc, int counter) {
  if (mc.counters) ++mc.counters[counter];
}

// Shades the triangle's pending parent once (its own pending parent first, inside) and gives the
// triangle the parent's results to blend towards, as if the parent had been shaded at its split.
void ResolvePendingParent(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri) {
  const std::shared_ptr<nxParentShading> pending = std::move(tri.pendingParent);
  tri.pendingParent.reset();
  if (!pending->done) {
    nxMicropolygonContext parent = mc;
    parent.pattern = nullptr;
    parent.parentShading = true;
    bool recorded = false;
    nxShadeMicropolygon(parent, state, *pending->parent, pending->shaded, recorded);
    if (pending->shaded) nxRenderTri::ReadShadingResults(state, pending->results.values);
    pending->done = true;
    // The parent's own pending parent is not needed any more.
    pending->parent->pendingParent.reset();
  }
  if (!pending->shaded) return;
  // The child holds the parent's shading while it blends towards its results.
  tri.blendTarget = std::shared_ptr<const nxShadingResults>(pending, &pending->results);
  for (float& w : tri.morphWeights) w = pending->childWeight;
}

// --- The bucket renderer's hooks

bool RenderFromBucket(nxBucketRender& bucket, nxRenderState& state, nxRenderTri& tri) {
  const nxMicropolygonContext mc = nxMicropolygonContextOf(bucket);
  if (!mc.view || !mc.stack) return false;
  ProcessMicroTri(mc, state, tri, true);  // the bucket deletes the popped triangle
  return true;
}

void CallHandler(void* owner, nxRenderState& state, nxRenderTri& tri, bool beforeCulling) {
  nxRender& render = *static_cast<nxRender*>(owner);
  if (beforeCulling) {
    render.CallMicroHandlerBeforeCulling(state, tri);
  } else {
    render.CallMicroHandler(state, tri);
  }
}

}  // namespace

nxMicropolygonContext nxMicropolygonContextOf(nxBucketRender& bucket) {
  nxMicropolygonContext mc;
  mc.view = bucket.BucketView();
  mc.stillShutter = mc.view && bucket.BucketViewStill();
  mc.pattern = bucket.SamplePattern();
  nxRenderTarget* target = bucket.CurrentTarget();
  mc.images = target ? target->images : nullptr;
  mc.store = bucket.RenderTriStore();
  mc.stack = &bucket.MicropolygonStack();
  mc.bucket = &bucket;
  nxRender* render = bucket.Render();
  if (render) {
    mc.handler = CallHandler;
    mc.handlerOwner = render;
  }
  mc.counters = bucket.MicroCounters();
  mc.aa = bucket.AA();
  mc.margin = bucket.Margin();
  const nxBucketRenderSettings& settings = bucket.Settings();
  mc.triangleIdMode = settings.triangleIdMode;
  mc.cameraAtmosphereSuppression = settings.cameraAtmosphereSuppression;
  mc.jitterTable = settings.jitterTable;
  if (render) {
    mc.dice = render->DetailJitter();
    mc.maySurfaceShade = render->MayMicrosBeSurfaceShaded();
    mc.mayAtmosphereShade = render->MayMicrosBeAtmosphereShaded();
    mc.splitFlags = &render->Subdiv().splitFlags;
    if (!mc.jitterTable) mc.jitterTable = render->JitterTable();
    if (const nxRenderSubdivSettings* subdiv = render->SubdivSettings())
      mc.jitterShadingPoints = subdiv->jitter_shading_points != 0;
    // A lens spreads a micropolygon's samples past the box of its corners.
    if (mc.view && !(mc.view->dofRadius > 1e-6) && target) {
      mc.shadedRecords = render->ShadedRecords();
      mc.shadedParents = render->ShadedParents();
      mc.shadedTarget = target;
      mc.privateX0 = bucket.PrivateX0(), mc.privateY0 = bucket.PrivateY0();
      mc.privateX1 = bucket.PrivateX1(), mc.privateY1 = bucket.PrivateY1();
    }
  }
  return mc;
}

void nxProcessMicroTri(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri) {
  ProcessMicroTri(mc, state, tri, false);
}

namespace {

void ProcessMicroTri(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                     bool spent) {
  const nxPhaseClock::Scope phase(kNxPhaseDice);
  const nxView& view = *mc.view;
  tri.PrefetchEdgeRecords(state);
  const nxMaterial* material = tri.GetMaterial();
  const bool projected = tri.dicedProjection && mc.stillShutter && view.ProjectsPointsApart();
  tri.dicedProjection = false;
  const Projection pr = projected ? Projection(tri) : Projection(view, tri, mc.stillShutter);
  nxVector lo = pr.screen0[0], hi = pr.screen0[0];
  // A still shutter's close is its open: a second pass over the same corners changes nothing.
  for (const nxVector* s : {pr.screen0, pr.screen1}) {
    if (s == pr.screen1 && pr.still) break;
    for (int k = 0; k < 3; ++k) {
      lo = nxVector(std::min(lo.x, s[k].x), std::min(lo.y, s[k].y), std::min(lo.z, s[k].z));
      hi = nxVector(std::max(hi.x, s[k].x), std::max(hi.y, s[k].y), std::max(hi.z, s[k].z));
    }
  }
  const double a = view.dofRadius;
  if (a > 0.0) {
    const double f = view.focusDistance;
    const double invF = std::fabs(f) <= 1e-12 ? (f < 0.0 ? -1e12 : 1e12) : 1.0 / f;
    double zmin = std::fabs(pr.view0[0].z);
    for (const nxVector* v : {pr.view0, pr.view1})
      for (int k = 0; k < 3; ++k) zmin = std::min(zmin, std::fabs(v[k].z));
    const double invZ = zmin <= 1e-12 ? 1e12 : 1.0 / zmin;
    const double wx = std::fabs(view.focalPixelsX * a * invZ - view.focalPixelsX * a * invF);
    const double wy = std::fabs(view.focalPixelsY * a * invZ - view.focalPixelsY * a * invF);
    lo.x -= wx, hi.x += wx;
    lo.y -= wy, hi.y += wy;
  }

  // Split vertices are projected at the current time; the parent's corners are too (a
  // projection taken from the triangle is there already).
  if (!projected && pr.still) {
    std::copy(pr.view0, pr.view0 + 3, tri.viewPositions);
    std::copy(pr.screen0, pr.screen0 + 3, tri.screenPositions);
  } else if (!projected) {
    view.WPos2SPos(tri.positions, tri.viewPositions, tri.screenPositions, 3);
  }
  int edge[2] = {-1, 0};
  nxViewTriangle vt = tri.ViewTriangle();
  // What is culled here is dropped from the bucket; a lens moves the samples off the frustum.
  vt.dropsCulled = pr.still && !(a > 0.0);
  const double tolerance = material ? material->displacementTolerance : 1.0;
  const double v = view.TriVisibility(vt, lo, hi, tolerance, mc.backfaceCulling, 0.5,
                                      state.rayDetail, state.triVisibilityDetail, mc.dice,
                                      mc.splitFlags, false, edge, mc.jitterTable);
  // The corners stay where they are until the triangle is drawn: its projection serves there.
  ApplyDiceDecision(mc, state, tri, material, v, edge[0], edge[1], &pr, spent);
}

}  // namespace

void nxApplyDiceDecision(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                         double v, int e0, int e1) {
  ApplyDiceDecision(mc, state, tri, tri.GetMaterial(), v, e0, e1, nullptr, false);
}

void nxRenderMicropolygon(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri) {
  RenderMicropolygon(mc, state, tri, tri.GetMaterial(), nullptr);
}

void nxShadeMicropolygon(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                         bool& shaded, bool& recorded) {
  ShadeMicropolygon(mc, state, tri, tri.GetMaterial(), shaded, recorded, nullptr);
}

namespace {

void ApplyDiceDecision(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                       const nxMaterial* material, double v, int e0, int e1,
                       const Projection* projection, bool spent) {
  if (v < 1.0) return;
  if (v == 1.0 || e0 < 0 || e0 > 2 || e1 < 0 || e1 > 2 || e0 == e1) {
    RenderMicropolygon(mc, state, tri, material, projection);
    Count(mc, 1);
    return;
  }
  const nxView& view = *mc.view;

  const double blend = v > 2.0 ? 1.0 : v - 1.0;
  // A split vertex on a corner would give a child equal to its parent, split forever.
  if (!tri.SplitEdge(state, view, e0, e1, v - 1.0, 0.5, material)) {
    RenderMicropolygon(mc, state, tri, material, projection);
    Count(mc, 1);
    return;
  }
  // When v < 2 the children blend towards the parent's shading. The parent is shaded without the
  // occlusion query: a bucket sees only its own samples, so a parent reaching over the bucket's
  // edge could test hidden in one bucket and visible in a larger one, and its children's colours
  // would depend on where the buckets are cut. It is shaded only once a child passes its own
  // query: most parents have no visible child, and their shading (shadow rays through the
  // displaced terrain included) would be thrown away.
  // The split read the triangle's corners only. A spent triangle's own pending parent and blend
  // target go to its copy, or are dropped: the children take the new pending parent instead.
  std::shared_ptr<nxParentShading> pending;
  if (v < 2.0) {
    pending = std::make_shared<nxParentShading>();
    pending->parent =
        spent ? std::make_unique<nxRenderTri>(std::move(tri)) : std::make_unique<nxRenderTri>(tri);
    pending->childWeight = static_cast<float>(1.0 - blend);
  } else if (spent) {
    tri.pendingParent.reset();
  }
  nxEdgeVertexCache* ring = state.context ? state.context->edgeVertexCache.get() : nullptr;
  const int id = ring ? ring->NextVertexId() : 0;

  std::unique_ptr<nxRenderTri> children[2];
  bool valid[2];
  double depth[2];
  for (int k = 0; k < 2; ++k) {
    // A copy of the parent, whose corners the split keeps: made empty, the triangle would be
    // written twice over, once with zeros.
    children[k].reset(new nxRenderTri(tri));
    nxRenderTri& child = *children[k];
    child.splitProjection = false;
    // The first child replaces the second end of the split edge, the second its first end.
    valid[k] =
        nxRenderTri::SetVertexOnCopy(tri, child, state, k == 0 ? e1 : e0, id, e0, &blend, false);
    // The parent's corners carry the projection made for its decision, the split vertex the
    // one the split made with the same view.
    child.dicedProjection = projection && projection->still && view.ProjectsPointsApart();
    child.pendingParent = pending;
    depth[k] = child.screenPositions[0].z + child.screenPositions[1].z + child.screenPositions[2].z;
  }
  // The farther child goes first, so the nearer one is popped first.
  const int first = depth[0] >= depth[1] ? 0 : 1;
  for (const int k : {first, 1 - first}) {
    if (!valid[k]) continue;  // degenerate: dropped
    if (mc.stack && mc.stack->Push(children[k].get())) {
      children[k].release();
      continue;
    }
    // No room on the stack: rendered whole now rather than leaving a hole.
    nxRenderMicropolygon(mc, state, *children[k]);
    Count(mc, 1);
  }
  Count(mc, 3);
}

void RenderMicropolygon(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                        const nxMaterial* material, const Projection* projection) {
  bool shaded = false, recorded = false;
  ShadeMicropolygon(mc, state, tri, material, shaded, recorded, projection);
  if (mc.handler) mc.handler(mc.handlerOwner, state, tri, true);
  if (recorded && MaxAbs(state.Oo_surf) >= 0.5f) {
    if (mc.handler) mc.handler(mc.handlerOwner, state, tri, false);
    nxRasteriseMicropolygon(mc);
  }
}

// ShadeMicropolygon with the projection made.
void ShadeProjected(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                    const nxMaterial* material, bool& shaded, bool& recorded, const Projection& pr);

// The projection is made here only when the caller has none: an empty optional one would still
// be cleared on every call.
void ShadeMicropolygon(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                       const nxMaterial* material, bool& shaded, bool& recorded,
                       const Projection* projection) {
  if (projection) return ShadeProjected(mc, state, tri, material, shaded, recorded, *projection);
  const Projection own(*mc.view, tri, mc.stillShutter);
  ShadeProjected(mc, state, tri, material, shaded, recorded, own);
}

// Whether the micropolygon's samples, at either end of the shutter, all lie in the bucket's
// private pixels.
bool InPrivatePixels(const nxMicropolygonContext& mc, const Projection& pr) {
  // A still shutter's close is its open.
  for (const nxVector* s : {pr.screen0, pr.screen1}) {
    if (s == pr.screen1 && pr.still) break;
    for (int k = 0; k < 3; ++k)
      if (!(s[k].x >= mc.privateX0 && s[k].x < mc.privateX1 && s[k].y >= mc.privateY0 &&
            s[k].y < mc.privateY1))
        return false;
  }
  return true;
}

void ShadeProjected(const nxMicropolygonContext& mc, nxRenderState& state, nxRenderTri& tri,
                    const nxMaterial* material, bool& shaded, bool& recorded,
                    const Projection& pr) {
  shaded = recorded = false;
  const nxView& view = *mc.view;
  // The state is filled after the occlusion query: a pending parent is shaded in between.
  auto setCorners = [&state, &tri]() {
    state.Oo_surf = kWhite;
    for (int k = 0; k < 3; ++k) {
      state.triCorners[0][k] = tri.positionCopies[k];
      state.triCorners[1][k] = tri.positions[k];
      state.triCorners[2][k] = tri.viewPositions[k];
      state.triCorners[3][k] = tri.screenPositions[k];
    }
  };

  // The facing is asked only where it can cull: its normal is two roots and two divisions.
  if (mc.backfaceCulling && (!material || !material->doubleSided)) {
    const nxVector* c = pr.view0;
    const nxVector n = nxTriNormal(c[0], c[1], c[2]);
    bool facing;
    if (view.projectionMode == kProjectionOrthographic) {
      facing = n.z <= 0.0;
    } else {
      facing = n.Dot(Unit(c[0] + c[1] + c[2])) <= 0.0;
    }
    if (!facing) {
      setCorners();
      return;
    }
  }

  nxSamplePoint open[3], close[3];
  float depth[3];
  for (int k = 0; k < 3; ++k) {
    depth[k] = view.DepthValueFromViewSpace(pr.view0[k]);
    open[k] = {static_cast<float>(pr.screen0[k].x * mc.aa),
               static_cast<float>(pr.screen0[k].y * mc.aa), depth[k]};
    close[k] = {static_cast<float>(pr.screen1[k].x * mc.aa),
                static_cast<float>(pr.screen1[k].y * mc.aa),
                pr.still ? depth[k] : view.DepthValueFromViewSpace(pr.view1[k])};
  }
  if (mc.pattern) {
    mc.pattern->SetupMicropolygon(open, close);
    if (mc.pattern->Rasterise(nxSamplePattern::kOcclusionQuery, nullptr)) {
      setCorners();
      return;
    }
  }
  if (tri.pendingParent) ResolvePendingParent(mc, state, tri);
  setCorners();

  const nxVector* p = tri.positions;
  const nxVector faceN = nxTriNormalOfEdges(Unit(p[1] - p[0]), Unit(p[2] - p[0]));
  state.N = faceN;

  double w[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
  if (mc.jitterShadingPoints && mc.jitterTable) {
    auto bits = [](double d) {
      const float f = static_cast<float>(d);
      uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      return u;
    };
    const nxVector* u = tri.undisplacedPositions;
    const uint32_t h = bits(u[0].x + u[1].x + u[2].x) ^ bits(u[0].y + u[1].y + u[2].y) ^
                       bits(u[0].z + u[1].z + u[2].z);
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
      w[k] = mc.jitterTable[(h + 1u + static_cast<uint32_t>(k)) % nxView::kJitterTableSize];
      sum += w[k];
    }
    if (sum > 0.0) {
      for (double& x : w) x /= sum;
    } else {
      w[0] = w[1] = w[2] = 1.0 / 3.0;
    }
  }
  state.P = Weighted(tri.positionCopies, w);
  state.Pg = state.Ph = Weighted(tri.undisplacedPositions, w);
  state.Pt = Weighted(tri.texPositions, w);
  state.Ptg = Weighted(tri.displacedTexPositions, w);
  state.Ng = Unit(Weighted(tri.geometricNormals, w));
  state.Ni = Unit(Weighted(tri.smoothNormals, w));
  state.Nt = Unit(Weighted(tri.texNormals, w));

  const bool shades = (mc.maySurfaceShade || mc.mayAtmosphereShade) && state.micropolygonShading &&
                      !mc.triangleIdMode;
  // Near the bucket's edge a neighbour may have shaded the triangle already, or may yet: a
  // micropolygon's record and opacity, or a parent's results.
  nxShadedMicropolygonStore* kept = nullptr;
  if (shades && !InPrivatePixels(mc, pr))
    kept = mc.pattern ? mc.shadedRecords : (mc.parentShading ? mc.shadedParents : nullptr);
  const int floats = mc.pattern ? mc.pattern->RecordSize() / static_cast<int>(sizeof(float)) + 3
                                : nxRenderTri::kShadingResults;
  if (kept && !kept->Usable(floats)) kept = nullptr;
  nxShadedMicropolygonStore::Key key;
  float value[nxShadedMicropolygonStore::kMaxFloats];
  if (kept) {
    key = nxShadedMicropolygonStore::KeyOf(tri, mc.shadedTarget);
    if (kept->Find(key, floats, value)) {
      if (mc.pattern) {
        float* record = reinterpret_cast<float*>(mc.pattern->RecordTemplate());
        std::copy(value, value + floats - 3, record);
        state.Oo_surf = nxFCol(value[floats - 3], value[floats - 2], value[floats - 1]);
      } else {
        nxRenderTri::WriteShadingResults(state, value);
      }
      shaded = recorded = true;
      Count(mc, 2);
      return;
    }
  }

  if (shades) {
    const nxPhaseClock::Scope phase(kNxPhaseShade);
    ShadePoint(mc, state, tri, material, faceN);
    shaded = true;
  }
  BlendTowardsParent(state, tri);

  if (mc.pattern) {
    mc.pattern->ClearRecordTemplate();
    float* record = reinterpret_cast<float*>(mc.pattern->RecordTemplate());
    if (mc.triangleIdMode) {
      const int id = mc.store ? nxStoreRenderTri(*mc.store, tri) : 0;
      // The second triple, where the ray-traced pass reads the id back.
      const nxFCol c = nxTriangleIdColour(id);
      if (mc.pattern->RecordSize() >= 24) record[3] = c.r, record[4] = c.g, record[5] = c.b;
    } else {
      WriteElements(mc, state, record, depth);
    }
    if (kept) {
      std::copy(record, record + floats - 3, value);
      value[floats - 3] = state.Oo_surf.r, value[floats - 2] = state.Oo_surf.g;
      value[floats - 1] = state.Oo_surf.b;
      kept->Offer(key, floats, value);
    }
  } else if (kept) {
    nxRenderTri::ReadShadingResults(state, value);
    kept->Offer(key, floats, value);
  }
  recorded = true;
  Count(mc, 2);
}

}  // namespace

void nxRasteriseMicropolygon(const nxMicropolygonContext& mc) {
  if (mc.pattern) {
    int box[4] = {0, 0, -1, -1};
    mc.pattern->Rasterise(nxSamplePattern::kDepthTestedWrite, box);
    if (mc.bucket && box[2] >= box[0] && box[3] >= box[1]) {
      const int aa = std::max(1, mc.aa), m = mc.margin;
      mc.bucket->MarkDirty(box[0] / aa - m, box[1] / aa - m, box[2] / aa + m, box[3] / aa + m);
    }
  }
  Count(mc, 0);
}

nxFCol nxTriangleIdColour(int id) {
  auto byte = [id](int k) { return (static_cast<float>((id >> (8 * k)) & 255) + 0.5f) / 256.0f; };
  return nxFCol(byte(0), byte(1), byte(2));
}

void nxBucketRender::RenderMicropolygon(nxRenderState& state, nxRenderTri& tri) {
  const nxMicropolygonContext mc = nxMicropolygonContextOf(*this);
  if (mc.view) nxRenderMicropolygon(mc, state, tri);
}

void nxInstallMicropolygonShading() {
  nxBucketMicroHooksInstalled.renderMicropolygon = RenderFromBucket;
}

namespace {
// Library load: the bucket renderer's rasterised pass reaches this code through its hooks.
const bool kInstalled = (nxInstallMicropolygonShading(), true);
}  // namespace
