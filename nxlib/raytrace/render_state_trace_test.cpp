// Tests of the ray-trace core: kinds, the depth limit, ids, the hit search through accelerators,
// hit shading with its elements, atmosphere segments and the state backup.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/accel/embree_scene.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/fresh_subdivision_scope.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/scoped_state_backup.h"
#include "nxlib/raytrace/subdiv_cache.h"
#include "nxlib/render/render_ray_elements.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

// Emits a fixed colour, optionally with a diffuse lobe; records what it saw.
class EmitShader : public nxSurfaceShader {
 public:
  explicit EmitShader(nxFCol c) : colour(c) {}
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface& si) override {
    // Opacity cut-outs in the hit search ask for Oo alone; only full shadings count.
    if (si.doCo()) ++calls;
    nxRenderState& s = *si.RenderState();
    seenOffsetMode = s.offsetMode;
    seenLightDepth = s.LightDepth;
    seenN = s.N;
    seenNi = s.Ni;
    seenFacingNi = s.surface.facingNi;
    seenBackFace = s.surface.terminatorFix.backFace;
    seenEye = s.Eye;
    seenInverseFootprint = s.ThreadSlot().currentHit.inverseFootprint;
    seenRayDetailStabilisation = s.rayDetailStabilisation;
    seenInternalRay = s.ThreadSlot().currentHit.internalRay;
    seenStartMaterial = s.ThreadSlot().currentHit.startMaterial;
    seenFix = s.surface.terminatorFix;
    seenShadowBumps = s.surface.shadowBumps;
    seenBumpAngle = s.surface.bumpAngle;
    seenMaterial = s.currentMaterial;
    if (writeCloudOutputs) s.MotionDepth_cloud = nxFCol(1, 2, 3);
    if (s.doOo) si.Oo_surf() = opacity;
    if (si.doCo() && recordDraws && s.context->rand) {
      draws.push_back(s.context->rand->genrand());
      draws.push_back(s.context->lightStates ? s.context->lightStates[0].tableCounter++ : 0);
    }
    if (si.doCo() && fillSubdivCache > 0) {
      // The first shading fills the thread's subdivision cache; with one left, the next makes
      // it empty again.
      nxSubdivCache& cache = *s.context->subdivCache;
      if (calls == 1)
        cache.TakeTriangle();
      else if (fillSubdivCache == 1)
        cache.Clear(false), cache.Prepare();
    }
    if (!s.bsdf) return true;
    si.Bsdf().emission = colour;
    if (diffuse) si.Bsdf().lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0.5f, 0.25f, 0.125f));
    return true;
  }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  nxFCol colour;
  nxFCol opacity{1, 1, 1};
  bool diffuse = false;
  int fillSubdivCache = 0;  // 1: on the first shading only, 2: on every shading
  bool recordDraws = false;
  std::vector<uint64_t> draws;  // per full shading: a draw and the first light's table counter
  int calls = 0;
  int seenOffsetMode = -1;
  int seenLightDepth = -1;
  nxVector seenN, seenNi, seenFacingNi, seenEye;
  int seenBackFace = -1;
  double seenInverseFootprint = 0.0;
  double seenRayDetailStabilisation = 0.0;
  int seenInternalRay = -1;
  const void* seenStartMaterial = nullptr;
  nxRenderTerminatorFix seenFix;
  int seenShadowBumps = -1;
  float seenBumpAngle = -1.0f;
  const nxMaterial* seenMaterial = nullptr;
  bool writeCloudOutputs = false;  // as a cloud would, with no atmosphere after it
};

// Half-opaque samples on every segment: an atmosphere one at 0.3 of the way, a cloud one at 0.6.
class HazeAndCloud : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void*) override {
    for (int kind = 0; kind < 2; ++kind)
      if (nxAtmosSample* s =
              integrator.AddSample(this, state.Eye + (state.P - state.Eye) * (0.3 + 0.3 * kind)))
        s->shaderIndex = kind;
    return nullptr;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    sample.kind = sample.shaderIndex;
    sample.opacity = sample.alpha = nxFCol(0.5f, 0.5f, 0.5f);
    sample.direct = sample.kind ? nxFCol(0.0f, 0.0f, 0.4f) : nxFCol(0.0f, 0.2f, 0.0f);
  }
  void* FreeIntegrationData(nxAtomicIntegrator&, void*) override { return nullptr; }
};

nxPoint Point(const nxVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// A square in the plane z of two triangles with the given material and vertex normal; answers
// its first point's index.
uint32_t AddSquare(nxScene& scene, double z, uint32_t material, uint32_t normal = 0) {
  const uint32_t i = scene.AddPoint(Point({-10, -10, z}));
  scene.AddPoint(Point({10, -10, z}));
  scene.AddPoint(Point({10, 10, z}));
  scene.AddPoint(Point({-10, 10, z}));
  nxTri a = {}, b = {};
  a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
  b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
  a.material = b.material = material;
  for (int k = 0; k < 3; ++k) a.normals[k] = b.normals[k] = normal;
  a.lastRayStamp = b.lastRayStamp = -1;
  scene.AddTri(a);
  scene.AddTri(b);
  return i;
}

// The caller's micropolygon behind a ray from the origin down -z, in the plane z = -3 and facing
// +z, with the material of the persistent store given and its smooth normal.
nxRenderTri MicropolygonBehindTheStart(int32_t material, const nxVector& smooth = {0, 0, 1}) {
  nxRenderTri tri;
  tri.material = material;
  const nxVector corners[3] = {{-1, -1, -3}, {1, -1, -3}, {0, 1, -3}};
  for (int i = 0; i < 3; ++i) {
    tri.positions[i] = tri.undisplacedPositions[i] = tri.texPositions[i] = corners[i];
    tri.displacedTexPositions[i] = corners[i];
    tri.geometricNormals[i] = tri.texNormals[i] = nxVector(0, 0, 1);
    tri.smoothNormals[i] = smooth;
  }
  tri.faceNormal = nxVector(0, 0, 1);
  return tri;
}

// A material of the persistent store, as render triangles name theirs.
int32_t StoredMaterial(const nxMaterial& material) {
  return static_cast<int32_t>(
      nxGetPrivateGlobals().AddPersistentMaterial(nxPersistentMaterial(material, -1)));
}

struct GroupSpec {
  double z;
  nxSceneVisibilityMode mode;
  bool reflections;
  bool shadows;
  EmitShader* shader;
  int method = 0;  // the group scene's primary render method
};

// A render scene of groups, each a square with its own material, prepared with accelerators.
struct TraceFixture : testing::Test {
  EmitShader near{nxFCol(1, 0, 0)};
  EmitShader far{nxFCol(0, 1, 0)};
  nxScene scene;
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
  nxRenderTerminatorFix fix;

  void Build(std::initializer_list<GroupSpec> groups) {
    ASSERT_TRUE(scene.Init());
    for (const GroupSpec& g : groups) {
      scene.BeginGroupAffectors(g.mode, g.reflections, g.shadows);
      scene.BeginGroup();
      // Flat geometry: displaced scenes are only found through the subdivided-surface search.
      nxScene& groupScene = *scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene;
      groupScene.SetAllowsTriSubdivision(false);
      groupScene.SetPrimaryRenderMethod(static_cast<nxSceneRenderMethod::Method>(g.method));
      nxMaterial material;
      material.surfaceShader = g.shader;
      material.smoothPolygonsAtTerminator = smoothTerminator;
      material.shadowBumpsAtTerminator = shadowBumpsAtTerminator;
      const uint32_t m = scene.AddMaterial(material);
      const uint32_t normal = withNormals ? scene.AddNormal(vertexNormal) : 0;
      firstPoint = AddSquare(scene, g.z, m, normal);
      scene.EndGroup();
      scene.EndGroupAffectors();
    }
    scene.PrepForRender();
    scene.BuildLegacyTriAccelerator();
    setup.scene = &scene;
    if (withEmbree) {
      embree.Rebuild(scene);
      ASSERT_NE(embree.Scene(), nullptr);
      setup.embree = &embree;
    }
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
  }
  bool withEmbree = false;
  bool smoothTerminator = false, shadowBumpsAtTerminator = false, withNormals = false;
  nxNormal vertexNormal{0, 0, -1};  // at every corner, with withNormals
  uint32_t firstPoint = 0;          // of the last group's square
  nxEmbreeRenderData embree;
  nxFCol Colour(const nxVector& to, nxIntersection& hit, nxRenderRayElements* e = nullptr,
                unsigned char atmosOnBg = 0) {
    return state->TraceColor({0, 0, 0}, to, fix, 0, 1, 1, 1, hit, 0, atmosOnBg, nullptr, e);
  }
  nxFCol Opacity(const nxVector& to, nxIntersection& hit) {
    return state->TraceOpacity({0, 0, 0}, to, fix, 0, 1, 0, 1, hit, 0, 0, nullptr);
  }
};

TEST_F(TraceFixture, ColourRaysShadeTheNearestHitAndLeaveTheStateAsItWas) {
  Build({{8, kNxSceneVisible, true, true, &far}, {4, kNxSceneVisible, true, true, &near}});
  state->P = nxVector(3, 3, 3);
  state->Cutil = nxFCol(0.5f, 0.5f, 0.5f);
  const nxRenderState before(*state);
  const int count = state->ThreadSlot().bsdfStack.Count();
  nxIntersection hit;
  const uint64_t ids = nxRayId(state->context->threadSlot);
  EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(1, 0, 0));
  EXPECT_EQ(nxRayId(state->context->threadSlot), ids + 2);
  EXPECT_NEAR(hit.pos.z, 4.0, 1e-6);
  EXPECT_EQ(hit.transmittance, nxFCol());
  EXPECT_EQ(near.seenLightDepth, 2);
  EXPECT_EQ(far.calls, 0);
  EXPECT_EQ(state->P, before.P);
  EXPECT_EQ(state->Cutil, before.Cutil);
  EXPECT_EQ(state->LightDepth, before.LightDepth);
  EXPECT_EQ(state->RayRecursionDepth, before.RayRecursionDepth);
  EXPECT_EQ(state->offsetMode, before.offsetMode);
  EXPECT_EQ(state->ThreadSlot().bsdfStack.Count(), count);
  // The shading normal faces the ray's start: the square's winding is towards +z.
  EXPECT_LT(hit.normal.z, 0.0);
}

TEST_F(TraceFixture, KindsFollowLightDepthAndGroupVisibility) {
  // Visible, not visible in reflections, casts no shadows.
  Build({{5, kNxSceneVisible, false, false, &near}});
  struct Case {
    const char* name;
    int lightDepth;
    bool opacity;
    nxFCol expected;
  };
  for (const Case& c : {Case{"shadow ray passes", 1, true, nxFCol(0, 0, 0)},
                        Case{"primary opacity hits", 0, true, nxFCol(1, 1, 1)},
                        Case{"reflection misses", 1, false, nxFCol(0, 0, 0)},
                        Case{"camera ray hits", 0, false, nxFCol(1, 0, 0)}}) {
    SCOPED_TRACE(c.name);
    state->LightDepth = state->RayRecursionDepth = c.lightDepth;
    nxIntersection hit;
    const nxFCol r = c.opacity ? Opacity({0, 0, 20}, hit) : Colour({0, 0, 20}, hit);
    EXPECT_EQ(r, c.expected);
  }
}

TEST_F(TraceFixture, AtTheDepthLimitNothingIsTraced) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  state->LightDepth = state->maxRayDepth;
  const uint64_t ids = nxRayId(state->context->threadSlot);
  nxIntersection hit;
  nxRenderRayElements e;
  e[kLvSurfRgb] = nxFCol(3, 3, 3);
  EXPECT_EQ(state->TraceColor({0, 0, 0}, {0, 0, 20}, fix, 0, 1, 1, 1, hit, 0, 0, nullptr, &e),
            nxFCol());
  EXPECT_EQ(hit.pos, nxVector(0, 0, 20));
  EXPECT_EQ(hit.normal, nxVector(0, 0, -1));  // from the end back to the start
  EXPECT_EQ(hit.transmittance, nxFCol());
  EXPECT_EQ(e[kLvSurfRgb], nxFCol());
  EXPECT_EQ(e.surfaceOpacity, nxFCol(1, 1, 1));
  EXPECT_EQ(e.atmosphereOpacity, nxFCol(1, 1, 1));
  EXPECT_EQ(Opacity({0, 0, 20}, hit), nxFCol(1, 1, 1));
  EXPECT_EQ(nxRayId(state->context->threadSlot), ids);
  EXPECT_EQ(near.calls, 0);
  // The atmosphere segment stops there too: opaque, its elements cleared.
  nxFCol opacity;
  EXPECT_EQ(state->AtmosColor({0, 0, 0}, {0, 0, 20}, &opacity, &e), nxFCol());
  EXPECT_EQ(opacity, nxFCol(1, 1, 1));
  EXPECT_EQ(e.atmosphereOpacity, nxFCol(1, 1, 1));
  EXPECT_EQ(e[kLvSurfRgb], nxFCol());
}

TEST_F(TraceFixture, ShadowRaysStopAtTheFirstHitOnlyWithAnyHitShadow) {
  near.opacity = far.opacity = nxFCol(1, 1, 1);
  Build({{8, kNxSceneVisible, true, true, &far}, {4, kNxSceneVisible, true, true, &near}});
  nxIntersection any;
  EXPECT_EQ(Opacity({0, 0, 20}, any), nxFCol(1, 1, 1));
  EXPECT_NEAR(any.pos.z, 8.0, 1e-6);  // the first group visited
  nxIntersection nearest;
  nearest.anyHitShadow = 0;
  EXPECT_EQ(Opacity({0, 0, 20}, nearest), nxFCol(1, 1, 1));
  EXPECT_NEAR(nearest.pos.z, 4.0, 1e-6);
  // Without a subdivision-cache client nothing is remembered: the first group again.
  nxIntersection again;
  Opacity({0, 0, 20}, again);
  EXPECT_NEAR(again.pos.z, 8.0, 1e-6);

  // With one, the group last hit by this ray code is visited first from then on.
  state->context->CreateSubdivCache(nullptr, *state);
  ASSERT_NE(state->context->subdivCacheClient, nullptr);
  nxIntersection remembered;
  remembered.anyHitShadow = 0;
  Opacity({0, 0, 20}, remembered);
  EXPECT_NEAR(remembered.pos.z, 4.0, 1e-6);
  nxIntersection first;
  Opacity({0, 0, 20}, first);
  EXPECT_NEAR(first.pos.z, 4.0, 1e-6);
  // A ray one level deeper has a code of its own: nothing is remembered for it yet.
  state->RayRecursionDepth += 1;
  nxIntersection other;
  Opacity({0, 0, 20}, other);
  EXPECT_NEAR(other.pos.z, 8.0, 1e-6);
}

TEST_F(TraceFixture, OpacityCutOutLetsShadowRaysThrough) {
  near.opacity = nxFCol(0.4f, 0.2f, 0.1f);
  Build({{4, kNxSceneVisible, true, true, &near}});
  nxIntersection hit;
  EXPECT_EQ(Opacity({0, 0, 20}, hit), nxFCol());
  near.opacity = nxFCol(0.5f, 0.0f, 0.0f);
  EXPECT_EQ(Opacity({0, 0, 20}, hit), nxFCol(1, 1, 1));
}

TEST_F(TraceFixture, HoldoutCameraRaysGiveOnlyTheAtmosphere) {
  Build({{5, kNxSceneHoldout, true, true, &near}});
  state->LightDepth = state->RayRecursionDepth = 0;
  nxIntersection hit;
  EXPECT_EQ(Colour({0, 0, 20}, hit, nullptr, 1), nxFCol());
  EXPECT_EQ(near.calls, 0);
  EXPECT_EQ(hit.transmittance, nxFCol());
}

TEST_F(TraceFixture, CameraRaysSkipSurfacesWhenTheyAreSwitchedOff) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  state->surfacesOnPrimaryRays = 0;
  nxIntersection reflected;
  EXPECT_EQ(Colour({0, 0, 20}, reflected), nxFCol(1, 0, 0));
  EXPECT_EQ(near.calls, 1);
  state->LightDepth = state->RayRecursionDepth = 0;
  nxIntersection camera;
  EXPECT_EQ(Colour({0, 0, 20}, camera, nullptr, 1), nxFCol());
  EXPECT_EQ(near.calls, 1);
}

TEST_F(TraceFixture, AGroupsOverrideShaderShadesItsHitsInsteadOfTheMaterial) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  EmitShader override{nxFCol(0, 0, 1)};
  scene.GetPGroup(1)->scene->AssignOverrideSurfaceShader(&override);
  nxIntersection hit;
  Colour({0, 0, 20}, hit);
  EXPECT_EQ(near.calls, 0);
  EXPECT_EQ(override.calls, 1);
  EXPECT_EQ(override.seenMaterial, nullptr);
  scene.GetPGroup(1)->scene->AssignOverrideSurfaceShader(nullptr);
  Colour({0, 0, 20}, hit);
  EXPECT_EQ(near.calls, 1);
  EXPECT_NE(near.seenMaterial, nullptr);
}

TEST_F(TraceFixture, TheTerminatorRecordOfASceneTriangleOutsideThePrePass) {
  smoothTerminator = shadowBumpsAtTerminator = withNormals = true;
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxIntersection hit;
  // Below the square's diagonal: its first triangle.
  Colour({1, -5, 20}, hit);
  const nxRenderTerminatorFix& f = near.seenFix;
  EXPECT_EQ(f.hasVertexNormals, 1);
  EXPECT_EQ(f.pointIndices[0], static_cast<int32_t>(firstPoint));
  EXPECT_EQ(f.pointIndices[1], static_cast<int32_t>(firstPoint + 1));
  EXPECT_EQ(f.pointIndices[2], static_cast<int32_t>(firstPoint + 2));
  // Wound as every render triangle is, (c - a) x (b - a).
  EXPECT_FLOAT_EQ(f.faceNormal[0], 0.0f);
  EXPECT_FLOAT_EQ(f.faceNormal[1], 0.0f);
  EXPECT_FLOAT_EQ(f.faceNormal[2], -1.0f);
  // A flat triangle's shading normal is its own: no bump angle.
  EXPECT_EQ(near.seenShadowBumps, 1);
  EXPECT_FLOAT_EQ(near.seenBumpAngle, 0.0f);
  setup.inPrePass = true;
  Colour({1, -5, 20}, hit);
  EXPECT_EQ(near.seenFix.hasVertexNormals, 0);
  EXPECT_EQ(near.seenFix.pointIndices[0], 0);
  EXPECT_EQ(near.seenFix.faceNormal[2], 0.0f);
}

TEST_F(TraceFixture, DepthAndScreenMotionElementsOfAHitAndOfItsClouds) {
  nxView view, moved;
  view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 200, 100, 1, 1, false,
            kProjectionPerspective);
  moved.Init(nxVector(1, 0, 0), nxRotation(0, 0, 0, 4), 200, 100, 1, 1, false,
             kProjectionPerspective);
  view.SetT1(moved);
  setup.view = &view;
  near.writeCloudOutputs = true;
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxIntersection hit;
  nxRenderRayElements e;
  Colour({0, 0, 20}, hit, &e);
  const nxVector P(0, 0, 5);
  const float depth = view.DepthValueFromViewSpace(view.ViewSpaceFromWorldSpace(P));
  EXPECT_EQ(e[kLvSurfDepth], nxFCol(depth, depth, depth));
  nxVector vs, open, close;
  view.WPos2SPos_T0(&P, &vs, &open, 1);
  view.WPos2SPos_T1(&P, &vs, &close, 1);
  ASSERT_GT(std::fabs(close.x - open.x), 1.0);
  EXPECT_NEAR(e[kLvSurf2dMotion].r, close.x - open.x, 1e-3);
  EXPECT_NEAR(e[kLvSurf2dMotion].g, close.y - open.y, 1e-3);
  EXPECT_EQ(e[kLvSurf2dMotion].b, 0.0f);
  // The cloud outputs hold screen motion in x and y, depth in z.
  EXPECT_EQ(e[kLvCloudDepth], nxFCol(3, 3, 3));
  EXPECT_EQ(e[kLvCloud2dMotion], nxFCol(1, 2, 0));
}

// A path inside a medium that hits the material owning it leaves the medium; a ray the medium
// scattered (its sender holds a colour lobe) is shaded by the exit material there.
TEST_F(TraceFixture, HittingTheMediumsOwnerLeavesTheMedium) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxMaterial* owner = scene.GetPGroup(1)->scene->GetPMaterial(1);
  ASSERT_NE(owner, nullptr);
  ASSERT_EQ(owner->surfaceShader, &near);
  EmitShader exit{nxFCol(0, 1, 1)};
  nxThreadShadingSlot& slot = state->ThreadSlot();
  slot.exitMaterial.surfaceShader = &exit;
  nxBsdfMedium medium;
  medium.enabled = true;
  medium.meanFreePath = nxFCol(1e6f, 1e6f, 1e6f);
  struct Case {
    bool scattered;
    int nearCalls, exitCalls;
  };
  for (const Case& c : {Case{false, 1, 0}, Case{true, 1, 1}}) {
    SCOPED_TRACE(c.scattered);
    slot.medium = medium;
    slot.mediumOwnerMaterial = owner;
    state->bsdf->lobes.clear();
    if (c.scattered) state->bsdf->lobes.emplace_back(kNxLobeColour0, nxFCol(1, 1, 1));
    nxIntersection hit;
    state->TraceColor({0, 0, 0}, {0, 0, 20}, fix, 0, 1, 1, 1, hit, 0, 0, &medium, nullptr);
    EXPECT_FALSE(slot.medium.enabled);
    EXPECT_EQ(slot.mediumOwnerMaterial, nullptr);
    EXPECT_EQ(near.calls, c.nearCalls);
    EXPECT_EQ(exit.calls, c.exitCalls);
  }
  state->bsdf->lobes.clear();
}

TEST_F(TraceFixture, ElementsOfAHit) {
  near.diffuse = false;
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxIntersection hit;
  nxRenderRayElements e;
  Colour({0, 0, 20}, hit, &e);
  EXPECT_EQ(e[kLvSurfRgb], nxFCol(1, 0, 0));
  EXPECT_EQ(e[kLvSurfEmit], nxFCol(1, 0, 0));
  EXPECT_EQ(e[kLvSurfAlpha], nxFCol(1, 1, 1));
  EXPECT_EQ(e[kLvAlpha], nxFCol(1, 1, 1));
  EXPECT_EQ(e[kLvSurfDiffCol], nxFCol());
  EXPECT_NEAR(e[kLvSurfPos].b, 5.0f, 1e-5f);
  EXPECT_LT(e[kLvSurfNormal].b, 0.0f);  // facing the eye
  EXPECT_EQ(e.surfaceOpacity, nxFCol(1, 1, 1));
  EXPECT_EQ(e.atmosphereOpacity, nxFCol());
  near.diffuse = true;
  Colour({0, 0, 20}, hit, &e);
  EXPECT_EQ(e[kLvSurfDiffCol], nxFCol(0.5f, 0.25f, 0.125f));
}

TEST_F(TraceFixture, TheAtmosphereInFrontOfAHitDimsItAndJoinsItsElements) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  static HazeAndCloud haze;  // outlives the scene whose list holds it
  ASSERT_TRUE(scene.AtmosList()->Add(&haze, nxSceneGroupAffector()));
  nxIntersection hit;
  nxRenderRayElements e;
  const nxFCol c = Colour({0, 0, 20}, hit, &e);
  const nxFCol Oa = e.atmosphereOpacity;
  ASSERT_GT(Oa.r, 0.0f);
  ASSERT_LT(Oa.r, 1.0f);
  ASSERT_GT(e[kLvAtmoAlpha].r, 0.0f);
  ASSERT_GT(e[kLvCloudAlpha].r, 0.0f);
  ASSERT_GT(e[kLvAtmoRgb].g, 0.0f);
  ASSERT_GT(e[kLvCloudRgb].b, 0.0f);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const float S = 1.0f - Oa[k];
    const float emit = k == 0 ? 1.0f : 0.0f;
    // The surface is opaque, so nothing passes whatever the atmosphere's share.
    EXPECT_NEAR(hit.transmittance[k], 1.0f - (S * 1.0f + Oa[k]), 1e-6f);
    EXPECT_NEAR(e[kLvSurfRgb][k], S * emit, 1e-6f);
    EXPECT_NEAR(e[kLvSurfAlpha][k], S, 1e-6f);
    EXPECT_NEAR(e[kLvAlpha][k], S + e[kLvAtmoAlpha][k] + e[kLvCloudAlpha][k], 1e-6f);
    EXPECT_NEAR(c[k], S * emit + e[kLvAtmoRgb][k] + e[kLvCloudRgb][k], 1e-6f);
  }
  // The caller's micropolygon behind the start leaves the search's transmittance at 1: only
  // the shading's opacities take it to 0.
  nxRenderTri tri = MicropolygonBehindTheStart(StoredMaterial(nxMaterial()));
  nxIntersection own;
  state->TraceRay(0, {0, 0, 0}, {0, 0, -20}, fix, 0, 1, 1, 1, own, 0, 0, nullptr, &e, &tri);
  ASSERT_GT(e.atmosphereOpacity.r, 0.0f);
  EXPECT_NEAR(own.transmittance.r, 0.0f, 1e-6f);
}

// A hit lets through what its opacities leave: (1 - Oo_atmo) (1 - Oo_surf) per channel, where
// Oo_surf is what the material's atmosphere shader leaves; the surface shader's own opacity only
// decides the cut-out in the search. The caller's micropolygon behind the start is met without
// the search, so the transmittance reaches the shading at 1.
TEST_F(TraceFixture, AHitThatIsNotOpaqueLetsThroughWhatItsOpacitiesLeave) {
  static HazeAndCloud haze;  // outlives the scenes whose lists hold it
  struct Case {
    const char* what;
    bool glass, hazy;
    nxFCol through;  // without haze
  };
  const Case kCases[] = {
      {"a surface shader's opacity alone", false, false, {}},
      {"the atmosphere shader's opacity", true, false, {0.75f, 0.5f, 0.0f}},
      {"the same behind haze", true, true, {0.75f, 0.5f, 0.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Build({{5, kNxSceneVisible, true, true, &near}});
    if (c.hazy) {
      ASSERT_TRUE(scene.AtmosList()->Add(&haze, nxSceneGroupAffector()));
    }
    EmitShader surface{nxFCol(1, 0, 0)}, glass{nxFCol()};
    surface.opacity = nxFCol(0.6f, 0.8f, 0.9f);
    glass.opacity = nxFCol(0.25f, 0.5f, 1.0f);
    nxMaterial material;
    material.surfaceShader = &surface;
    if (c.glass) material.atmosShader = &glass;
    nxRenderTri tri = MicropolygonBehindTheStart(StoredMaterial(material));
    nxIntersection own;
    nxRenderRayElements e;
    state->TraceRay(0, {0, 0, 0}, {0, 0, -20}, fix, 0, 1, 1, 1, own, 0, 0, nullptr, &e, &tri);
    ASSERT_EQ(surface.calls, 1);
    const nxFCol Oa = e.atmosphereOpacity;
    if (c.hazy) {
      ASSERT_GT(Oa.r, 0.0f);
    }
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(own.transmittance[k], (1.0f - Oa[k]) * c.through[k], 1e-6f);
    }
  }
}

TEST_F(TraceFixture, AHitFromBehindTurnsBothFacingNormalsToTheEye) {
  for (bool& b : setup.bumpMap) b = false;
  Build({{5, kNxSceneVisible, true, true, &near}});
  struct Case {
    const char* name;
    nxVector from, to;
    double facing;  // z of both facing normals
    int backFace;
  };
  // The square's normals point to -z, towards the origin.
  const Case kCases[] = {{"from in front", {0, 0, 0}, {0, 0, 20}, -1.0, 0},
                         {"from behind", {0, 0, 20}, {0, 0, 0}, 1.0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxIntersection hit;
    nxRenderRayElements e;
    state->TraceColor(c.from, c.to, fix, 0, 1, 1, 1, hit, 0, 0, nullptr, &e);
    EXPECT_NEAR(near.seenFacingNi.z, c.facing, 1e-9);
    EXPECT_NEAR(e[kLvSurfNormal].b, c.facing, 1e-6);
    EXPECT_EQ(near.seenBackFace, c.backFace);
  }
}

// Counts the displacements it is asked for.
class CountingDisplacer : public nxShader {
 public:
  bool Displace(nxShadingInterface&) override {
    ++calls;
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  int calls = 0;
};

TEST_F(TraceFixture, EachRayDepthAndDetailHasItsOwnBumpSwitch) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  CountingDisplacer displacer;
  nxScene& groupScene = *scene.GetPGroup(1)->scene;
  groupScene.GetPMaterial(groupScene.GetPTri(1)->material)->surfaceDisplacer = &displacer;
  // Switches in the order primary, secondary, tertiary, deeper, each high then low detail;
  // the row is chosen by LightDepth during the trace (one more than before it).
  struct Depth {
    int before;
    int row;
  };
  const Depth kDepths[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}};
  for (int on = 0; on < 8; ++on) {
    for (bool& b : setup.bumpMap) b = false;
    setup.bumpMap[on] = true;
    for (const Depth& d : kDepths) {
      for (unsigned char low = 0; low < 2; ++low) {
        SCOPED_TRACE(testing::Message()
                     << "switch " << on << " depth " << d.before << " low " << int(low));
        state->LightDepth = state->RayRecursionDepth = d.before;
        displacer.calls = 0;
        nxIntersection hit;
        state->TraceColor({0, 0, 0}, {0, 0, 20}, fix, 0, 1, 1, 1, hit, low, 0, nullptr, nullptr);
        // Three samples around the hit, each displaced once.
        EXPECT_EQ(displacer.calls, on == d.row * 2 + low ? 3 : 0);
      }
    }
  }
}

// Displaces P along z by slope times its x: the bumped surface leans by atan(slope) about y.
class SlopeDisplacer : public nxShader {
 public:
  explicit SlopeDisplacer(double s) : slope(s) {}
  bool Displace(nxShadingInterface& si) override {
    si.P() = si.P() + nxVector(0, 0, slope * si.P().x);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  double slope;
};

// The lights' bump angle is the angle between the bumped normal (with the vertex normal's
// deviation carried on) and the vertex normal, before the shading normal is bent to the eye.
TEST_F(TraceFixture, TheBumpAngleLiesBetweenTheBumpedAndTheVertexNormal) {
  const double kPi = std::acos(-1.0);
  const float half = static_cast<float>(std::sqrt(0.5)), s30 = 0.5f;
  const float c30 = static_cast<float>(std::sqrt(0.75));
  struct Case {
    const char* what;
    double slope;
    nxNormal vertexNormal;
    double hitX;  // on the square at z = 5; past x = 5 the bumped normal faces away from the eye
    double angle;
  };
  const Case kCases[] = {
      {"bumped by 45 degrees", 1.0, {0, 0, -1}, 1.0, kPi / 4},
      {"bumped by 45 degrees, facing away", 1.0, {0, 0, -1}, 8.0, kPi / 4},
      {"a vertex normal 30 degrees off, no bump", 0.0, {s30, 0, -c30}, 1.0, 0.0},
      {"a vertex normal 45 degrees off, bumped back by 45", -1.0, {half, 0, -half}, 1.0, kPi / 4},
  };
  shadowBumpsAtTerminator = withNormals = true;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    vertexNormal = c.vertexNormal;
    Build({{5, kNxSceneVisible, true, true, &near}});
    SlopeDisplacer displacer(c.slope);
    nxScene& groupScene = *scene.GetPGroup(1)->scene;
    groupScene.GetPMaterial(groupScene.GetPTri(1)->material)->surfaceDisplacer = &displacer;
    nxIntersection hit;
    Colour({4 * c.hitX, -4, 20}, hit);
    ASSERT_EQ(near.seenShadowBumps, 1);
    EXPECT_NEAR(near.seenBumpAngle, c.angle, 1e-3);
  }
}

TEST_F(TraceFixture, WithoutBumpsTheShadingNormalIsTheInterpolatedNormal) {
  for (bool& b : setup.bumpMap) b = false;
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxIntersection hit;
  Colour({1, 1, 20}, hit);
  EXPECT_NEAR(near.seenN.x, near.seenNi.x, 1e-9);
  EXPECT_NEAR(near.seenN.z, -1.0, 1e-9);  // bent towards the eye
}

TEST_F(TraceFixture, AMissIsBlackAndGivenTheRenderTriangleIsShadedOnItsPlane) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxIntersection hit;
  EXPECT_EQ(Colour({0, 0, -20}, hit), nxFCol());
  EXPECT_EQ(hit.transmittance, nxFCol(1, 1, 1));
  EXPECT_EQ(hit.pos, nxVector(0, 0, -20));

  // A micropolygon behind the start: its plane is met by the ray's line.
  nxMaterial material;
  material.surfaceShader = &far;
  nxRenderTri tri = MicropolygonBehindTheStart(StoredMaterial(material));
  nxIntersection own;
  const nxFCol c = state->TraceRay(0, {0, 0, 0}, {0, 0, -20}, fix, 0, 1, 1, 1, own, 0, 0, nullptr,
                                   nullptr, &tri);
  EXPECT_EQ(c, nxFCol(0, 1, 0));
  EXPECT_EQ(far.seenOffsetMode, 1);
  EXPECT_EQ(state->offsetMode, 0);
}

TEST_F(TraceFixture, AShadingNormalFacingAwayIsBentPerpendicularToTheView) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxMaterial material;
  material.surfaceShader = &far;
  const int32_t m = StoredMaterial(material);
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    nxVector smooth;
    nxVector expected;
  };
  const Case kCases[] = {{"towards the viewer stays", {0, 0, 1}, {0, 0, 1}},
                         {"tilted towards the viewer stays", {h, 0, h}, {h, 0, h}},
                         {"facing away becomes perpendicular", {h, 0, -h}, {1, 0, 0}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The caller's micropolygon behind the start, met on its plane at (0, 0, -3).
    nxRenderTri tri = MicropolygonBehindTheStart(m, c.smooth);
    nxIntersection own;
    state->TraceRay(0, {0, 0, 0}, {0, 0, -20}, fix, 0, 1, 1, 1, own, 0, 0, nullptr, nullptr, &tri);
    EXPECT_NEAR(far.seenN.x, c.expected.x, 1e-9);
    EXPECT_NEAR(far.seenN.y, c.expected.y, 1e-9);
    EXPECT_NEAR(far.seenN.z, c.expected.z, 1e-9);
  }
}

TEST_F(TraceFixture, StatesWithoutASubdivisionCacheStillTrace) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  ASSERT_EQ(state->context->subdivCache, nullptr);
  nxIntersection hit;
  EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(1, 0, 0));
  // After a failed block allocation the trace goes on without subdivided surfaces.
  setup.subdivCacheMiB = 1;
  state->context->CreateSubdivCache(nullptr, *state);
  state->context->subdivCache->SetBlockLimitForTests(0);
  nxTri tri{};
  testing::internal::CaptureStderr();
  EXPECT_THROW(
      state->context->subdivCache->AllocateBlock(nxSubdivRootRecord{0, nullptr, &tri}, nullptr),
      std::bad_alloc);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(state->context->subdivCache->AllocationFailed());
  EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(1, 0, 0));
}

// Which group a ray meets by kind and group switches, through embree and through the accelerators:
// red is the near group, green the far one.
TEST_F(TraceFixture, GroupsHitByKindWithAndWithoutEmbree) {
  struct Case {
    const char* name;
    bool embree;
    int lightDepth;
    bool opacity;
    nxFCol expected;
  };
  const Case kCases[] = {
      // Camera rays query mask 0x80000: only groups forced to be ray traced.
      {"embree camera ray skips other methods", true, 0, false, nxFCol(0, 1, 0)},
      {"accelerator camera ray takes the nearest", false, 0, false, nxFCol(1, 0, 0)},
      {"embree reflection ray takes the nearest", true, 1, false, nxFCol(1, 0, 0)},
      {"accelerator reflection ray", false, 1, false, nxFCol(1, 0, 0)},
      // Only the far group casts shadows.
      {"embree shadow ray", true, 1, true, nxFCol(1, 1, 1)},
      {"accelerator shadow ray", false, 1, true, nxFCol(1, 1, 1)},
  };
  withEmbree = true;
  Build({{4, kNxSceneVisible, true, false, &near, 0}, {8, kNxSceneVisible, true, true, &far, 2}});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    setup.embree = c.embree ? &embree : nullptr;
    state->LightDepth = state->RayRecursionDepth = c.lightDepth;
    nxIntersection hit;
    hit.anyHitShadow = 0;
    const nxFCol r = c.opacity ? Opacity({0, 0, 20}, hit) : Colour({0, 0, 20}, hit);
    EXPECT_EQ(r, c.expected);
    if (c.opacity) {
      EXPECT_NEAR(hit.pos.z, 8.0, 1e-5);
    }
  }
}

TEST_F(TraceFixture, EmbreeShadowPrePassAccumulatesPartialTransparency) {
  withEmbree = true;
  Build({{4, kNxSceneVisible, true, true, &near}, {8, kNxSceneVisible, true, true, &far}});
  struct Case {
    const char* name;
    nxFCol nearOpacity, farOpacity;
    nxFCol expected;
    uint64_t ids;  // ray ids used: a nested trace behind the partial hit takes its own two
  };
  const Case kCases[] = {
      {"half transparent, then clear", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 4},
      {"half transparent, then half",
       {0.5f, 0.5f, 0.5f},
       {0.5f, 0.5f, 0.5f},
       {0.75f, 0.75f, 0.75f},
       6},
      {"opaque first hit", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    near.opacity = c.nearOpacity;
    far.opacity = c.farOpacity;
    near.calls = far.calls = 0;
    const uint64_t ids = nxRayId(state->context->threadSlot);
    nxIntersection hit;  // anyHitShadow on: the pre-pass runs
    const nxFCol o = Opacity({0, 0, 20}, hit);
    EXPECT_NEAR(o.r, c.expected.r, 1e-5);
    EXPECT_NEAR(o.b, c.expected.b, 1e-5);
    EXPECT_EQ(nxRayId(state->context->threadSlot) - ids, c.ids);
    EXPECT_EQ(near.calls + far.calls, 0);  // opacity only, never a full shading
  }
}

TEST_F(TraceFixture, EmbreeRayQueryAnswersAndLeavesTheState) {
  withEmbree = true;
  Build({{5, kNxSceneVisible, true, true, &near}});
  state->ThreadSlot().currentHit.triIndex = 42;
  const nxRenderState before(*state);
  const nxBsdf* bsdf = state->bsdf;
  const int count = state->ThreadSlot().bsdfStack.Count();
  struct Case {
    bool hitTestOnly;
    nxVector to;
    bool hit;
  };
  for (const Case& c : {Case{true, {0, 0, 20}, true}, Case{true, {0, 0, -20}, false},
                        Case{false, {0, 0, 20}, true}, Case{false, {0, 0, -20}, false}}) {
    SCOPED_TRACE(c.hitTestOnly);
    SCOPED_TRACE(c.to.z);
    nxIntersection out;
    EXPECT_EQ(state->EmbreeRayQuery(c.hitTestOnly, nxRay({0, 0, 0}, c.to, 1), fix, out, 0), c.hit);
    if (c.hit && !c.hitTestOnly) {
      EXPECT_NEAR(out.pos.z, 5.0, 1e-5);
    }
    EXPECT_EQ(state->LightDepth, before.LightDepth);
    EXPECT_EQ(state->RayRecursionDepth, before.RayRecursionDepth);
    EXPECT_EQ(state->bsdf, bsdf);
    EXPECT_EQ(state->ThreadSlot().bsdfStack.Count(), count);
    EXPECT_EQ(state->ThreadSlot().currentHit.triIndex, 42u);
  }
  // The slot outlives the test.
  state->ThreadSlot().currentHit = nxIntersection();
}

// The preview's and the path tracer's queries stop at any surface that is not wholly
// transparent: a partial transmission is never carried on by them.
TEST_F(TraceFixture, EmbreeRayQueryPassesOnlyWhollyTransparentSurfaces) {
  withEmbree = true;
  Build({{4, kNxSceneVisible, true, true, &near}});
  struct Case {
    const char* name;
    nxFCol opacity;
    bool hit;
  };
  const Case kCases[] = {
      {"transparency 0.6", {0.4f, 0.4f, 0.4f}, true},
      {"transparency 0.5", {0.5f, 0.5f, 0.5f}, true},
      {"one channel not quite clear", {0, 0, 0.01f}, true},
      {"opaque", {1, 1, 1}, true},
      {"wholly transparent", {0, 0, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    near.opacity = c.opacity;
    for (bool hitTestOnly : {true, false}) {
      SCOPED_TRACE(hitTestOnly ? "shadow query" : "visibility query");
      nxIntersection out;
      EXPECT_EQ(state->EmbreeRayQuery(hitTestOnly, nxRay({0, 0, 0}, {0, 0, 20}, 1), fix, out, 0),
                c.hit);
      if (c.hit && !hitTestOnly) {
        EXPECT_NEAR(out.pos.z, 4.0, 1e-5);
        EXPECT_EQ(out.transmittance, nxFCol(1, 1, 1) - c.opacity);
      }
    }
  }
  state->ThreadSlot().currentHit = nxIntersection();
}

// The single queries choose their group mask by query and bounce: a shadow query adds the
// shadow casters, a bounce of at most 1 the camera groups, and a visibility query past the first
// bounce sees the groups seen in reflections.
TEST_F(TraceFixture, EmbreeRayQueryMasksByQueryAndBounce) {
  withEmbree = true;
  EmitShader shadowsOnly{nxFCol(0, 0, 1)};
  EmitShader reflectionsOnly{nxFCol(1, 1, 0)};
  Build({{4, kNxSceneVisible, false, false, &near},
         {8, kNxSceneInvisible, false, true, &shadowsOnly},
         {12, kNxSceneInvisible, true, false, &reflectionsOnly}});
  struct Case {
    const char* name;
    bool hitTestOnly;
    int bounce;
    double toZ;
    bool hit;
    double hitZ;  // of a visibility query's hit
  };
  const Case kCases[] = {
      {"visibility, first bounce: camera groups", false, 1, 20, true, 4},
      {"visibility, later bounce: reflection groups", false, 2, 20, true, 12},
      {"shadow, first bounce: camera groups too", true, 0, 6, true, 0},
      {"shadow, later bounce: casters alone", true, 2, 6, false, 0},
      {"shadow, later bounce: the caster", true, 2, 20, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxIntersection out;
    EXPECT_EQ(state->EmbreeRayQuery(c.hitTestOnly, nxRay({0, 0, 0}, {0, 0, c.toZ}, 1), fix, out,
                                    c.bounce),
              c.hit);
    if (c.hit && !c.hitTestOnly) {
      EXPECT_NEAR(out.pos.z, c.hitZ, 1e-5);
    }
  }
  state->ThreadSlot().currentHit = nxIntersection();
}

// The main query passes a surface whose mean transmission reaches one half, and stops at one
// below it.
TEST_F(TraceFixture, EmbreeMainQueryPassesHalfTransparentSurfaces) {
  withEmbree = true;
  Build({{4, kNxSceneVisible, true, true, &near}, {8, kNxSceneVisible, true, true, &far}});
  struct Case {
    float opacity;
    double hitZ;
  };
  for (const Case& c : {Case{0.4f, 8}, Case{0.5f, 8}, Case{0.6f, 4}}) {
    SCOPED_TRACE(c.opacity);
    near.opacity = nxFCol(c.opacity, c.opacity, c.opacity);
    nxIntersection hit;
    Colour({0, 0, 20}, hit);
    EXPECT_NEAR(hit.pos.z, c.hitZ, 1e-5);
  }
}

// Primary opacity rays see shadow casters and camera groups; camera rays that trace every
// primary ray see every camera group, forced displacement too.
TEST_F(TraceFixture, EmbreePrimaryQueriesMaskByKind) {
  withEmbree = true;
  Build({{4, kNxSceneVisible, false, false, &near, 1}, {8, kNxSceneVisible, true, true, &far, 2}});
  state->LightDepth = state->RayRecursionDepth = 0;
  nxIntersection hit;
  hit.anyHitShadow = 0;
  Opacity({0, 0, 20}, hit);
  EXPECT_NEAR(hit.pos.z, 4.0, 1e-5);
  setup.tracesAllPrimaryRays = 1;
  EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(1, 0, 0));
  setup.tracesAllPrimaryRays = 0;
  EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(0, 1, 0));
}

// A kind without a mask of its own queries its number in the high half: kind 4 sees the groups
// that are not forced to displace.
TEST_F(TraceFixture, EmbreeQueryOfAnotherKindMasksByItsNumber) {
  withEmbree = true;
  Build({{4, kNxSceneVisible, false, false, &near, 0}, {8, kNxSceneVisible, true, true, &far, 1}});
  nxIntersection hit;
  EXPECT_EQ(state->TraceRay(4, {0, 0, 0}, {0, 0, 20}, fix, 0, 1, 1, 1, hit, 0, 0, nullptr, nullptr,
                            nullptr),
            nxFCol(1, 0, 0));
  EXPECT_NEAR(hit.pos.z, 4.0, 1e-5);
}

// The transparent-shadow pre-pass sees shadow casters alone.
TEST_F(TraceFixture, EmbreeShadowPrePassSkipsGroupsThatCastNoShadows) {
  withEmbree = true;
  Build({{4, kNxSceneVisible, true, false, &near}});
  near.opacity = nxFCol(0.5f, 0.5f, 0.5f);
  nxIntersection hit;  // anyHitShadow on: the pre-pass runs
  EXPECT_EQ(Opacity({0, 0, 20}, hit), nxFCol(0, 0, 0));
}

TEST(RayTrace, RayCodesSaturate) {
  EXPECT_EQ(nxRenderState::RayCode(3, 1, true), 147);
  EXPECT_EQ(nxRenderState::RayCode(20, 1, true), 15 + 16 + 128);
  EXPECT_EQ(nxRenderState::RayCode(0, 2, false), 32);
  EXPECT_EQ(nxRenderState::RayCode(-1, 9, false), 7 * 16);
}

TEST(RayTrace, RayIdsStartInRangesOfTheirOwn) {
  // Slots the tests never use keep their starting values.
  const int last = nxMaxThreads() - 1;
  EXPECT_EQ(nxRayId(last), nxFirstRayId(last));
}

TEST_F(TraceFixture, RaysStartOffsetByTheCameraDistanceWithTheFootprintOfTheirMode) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  struct Case {
    const char* name;
    nxVector rootEye;
    int projectionKind;
    int offsetMode;
    double footprintScale;
    bool stabilise;
    double stabilisation;
    double startZ;  // of ray A: from + u 1e-6 c
    double inverseFootprint;
  };
  const Case kCases[] = {
      {"camera 1000 away", {0, 0, -1000}, 0, 0, 0.0, false, 0.0, 1e-3, 1e3},
      {"at the camera: distance 0.001", {0, 0, 0}, 0, 0, 0.0, false, 0.0, 1e-9, 1e9},
      {"orthographic: distance 1", {0, 0, -1000}, 1, 0, 0.0, false, 0.0, 1e-6, 1e6},
      {"micropolygon: distance x footprint scale",
       {0, 0, -1000},
       0,
       1,
       0.01,
       false,
       2.5,
       1e-3,
       1.0 / 10.0},
      {"micropolygon in motion: 1.4 x stabilisation",
       {0, 0, -1000},
       0,
       1,
       0.01,
       true,
       2.5,
       1e-3,
       1.0 / 3.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    state->RootEye = c.rootEye;
    state->projectionKind = c.projectionKind;
    state->offsetMode = c.offsetMode;
    state->footprintScale = c.footprintScale;
    state->rayDetailStabilisation = c.stabilisation;
    setup.stabiliseRayDetailInMotion = c.stabilise;
    nxIntersection hit;
    EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(1, 0, 0));
    EXPECT_NEAR(near.seenEye.z, c.startZ, c.startZ * 1e-9);
    EXPECT_EQ(near.seenEye.x, 0.0);
    EXPECT_NEAR(near.seenInverseFootprint, c.inverseFootprint, c.inverseFootprint * 1e-9);
    EXPECT_NEAR(hit.pos.z, 5.0, 1e-6);
  }
}

TEST_F(TraceFixture, LowDetailRaysAddTheDistanceToTheirHitToTheStabilisation) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  state->rayDetailStabilisation = 1.0;
  for (unsigned char lowDetail : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(lowDetail));
    nxIntersection hit;
    state->TraceColor({0, 0, 0}, {0, 0, 20}, fix, 0, 1, 1, 1, hit, lowDetail, 0, nullptr, nullptr);
    EXPECT_NEAR(near.seenRayDetailStabilisation, lowDetail ? 6.0 : 1.0, 1e-6);
    EXPECT_EQ(state->rayDetailStabilisation, 1.0);  // restored by the backup
  }
}

TEST_F(TraceFixture, TriangleAcceleratorQueriesRecordTheKindAndDetailOfTheRay) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxScene& groupScene = *scene.GetPGroup(1)->scene;
  for (const bool lowDetail : {true, false}) {
    SCOPED_TRACE(lowDetail);
    nxRay ray({0, 0, 0}, {0, 0, 20}, 7);
    nxIntersection hit;
    hit.lowDetail = lowDetail ? 0 : 1;
    ASSERT_TRUE(state->IntersectRayTriAccelerator(3, ray, groupScene, hit, lowDetail));
    EXPECT_EQ(hit.rayKind, 3);
    EXPECT_EQ(hit.lowDetail, lowDetail ? 1 : 0);
    EXPECT_NEAR(hit.pos.z, 5.0, 1e-6);
  }
}

TEST_F(TraceFixture, ATraceThatFillsTheSubdivisionCacheIsMadeOnceMore) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  state->context->CreateSubdivCache(nullptr, *state);  // of size 0: one triangle fills it
  struct Case {
    const char* name;
    int fill;
    double recordZ;  // of the caller's record afterwards
  };
  const Case kCases[] = {
      {"full once: the retry's record", 1, 5.0},
      {"full twice: the retry's colour, the caller's record", 2, -3.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    state->context->subdivCache->Clear(false);
    state->context->subdivCache->Prepare();
    near.calls = 0;
    near.fillSubdivCache = c.fill;
    nxIntersection hit;
    hit.pos = nxVector(0, 0, -3);
    EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(1, 0, 0));
    EXPECT_EQ(near.calls, 2);
    EXPECT_NEAR(hit.pos.z, c.recordZ, 1e-6);
  }
}

// The retry of a trace that filled the cache draws what its first attempt drew: the sample is the
// one a cache with room would have given. A trace inside another is not retried from an empty
// cache, so it keeps its draws going; so does one made while an outer trace holds the mark,
// before that one opened its use of the cache.
TEST_F(TraceFixture, ATraceMadeOnceMoreDrawsWhatItsFirstAttemptDrew) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  state->context->CreateSubdivCache(nullptr, *state);  // of size 0: one triangle fills it
  state->context->numLights = 1;
  state->context->lightStates = std::make_unique<nxLightState[]>(1);
  near.fillSubdivCache = 1;
  near.recordDraws = true;
  for (const int nesting : {0, 1, 2}) {
    SCOPED_TRACE(nesting);
    const bool nested = nesting > 0;
    nxSubdivCache& cache = *state->context->subdivCache;
    cache.Clear(false);
    cache.Prepare();
    state->context->rand->sgenrand(77);
    state->context->lightStates[0].tableCounter = 40;
    near.calls = 0;
    near.draws.clear();
    if (nesting == 1) cache.BeginUse();
    state->context->retryDrawsHeld = nesting == 2;
    nxIntersection hit;
    EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(1, 0, 0));
    if (nesting == 1) cache.EndUse();
    EXPECT_EQ(state->context->retryDrawsHeld, nesting == 2) << "the holder gives the mark back";
    state->context->retryDrawsHeld = false;
    ASSERT_EQ(near.calls, 2);
    ASSERT_EQ(near.draws.size(), 4u);
    nxMersenneTwister fresh;
    fresh.sgenrand(77);
    const uint64_t first = fresh.genrand();
    EXPECT_EQ(near.draws[0], first);
    EXPECT_EQ(near.draws[1], 40u);
    EXPECT_EQ(near.draws[2], nested ? fresh.genrand() : first);
    EXPECT_EQ(near.draws[3], nested ? 41u : 40u);
  }
}

// A lazily filled value's trace inside an outer trace that holds the mark is the outermost of
// the fresh scope's spare: when it fills the spare it is made once more with the draws it began
// with, and the outer trace's mark comes back untouched at the scope's end.
TEST_F(TraceFixture, ATraceInAFreshSubdivisionScopeIsMadeOnceMoreWithItsOwnDraws) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  state->context->CreateSubdivCache(nullptr, *state);
  state->context->numLights = 1;
  state->context->lightStates = std::make_unique<nxLightState[]>(1);
  // The scope's spare, of size 0 so that one triangle fills it, following the thread's patterns
  // so that the scope keeps it.
  nxRenderThreadContext& context = *state->context;
  context.freshSubdivision.resize(1);
  nxRenderThreadContext::FreshSubdivision& spare = context.freshSubdivision[0];
  spare.cache = std::make_unique<nxSubdivCache>(&scene, 0, false);
  spare.client = std::make_unique<nxSubdivCacheClient>(spare.cache.get(), nullptr);
  spare.cache->SharePatterns(context.subdivCache->SharedPatterns());
  near.fillSubdivCache = 1;
  near.recordDraws = true;
  // The outer trace's mark, at other draws than the scope's trace begins with.
  state->context->rand->sgenrand(5);
  state->context->lightStates[0].tableCounter = 7;
  context.retryDraws.Take(*state);
  context.retryDrawsHeld = true;
  state->context->rand->sgenrand(77);
  state->context->lightStates[0].tableCounter = 40;
  nxSubdivCache* const spareCache = spare.cache.get();
  {
    const nxFreshSubdivisionScope scope(*state);
    ASSERT_EQ(context.subdivCache.get(), spareCache) << "the scope keeps its spare";
    nxIntersection hit;
    EXPECT_EQ(Colour({0, 0, 20}, hit), nxFCol(1, 0, 0));
  }
  EXPECT_TRUE(context.retryDrawsHeld) << "the outer trace holds its mark again";
  ASSERT_EQ(near.calls, 2) << "the scope's trace was made once more";
  ASSERT_EQ(near.draws.size(), 4u);
  nxMersenneTwister fresh;
  fresh.sgenrand(77);
  const uint64_t first = fresh.genrand();
  EXPECT_EQ(near.draws[0], first);
  EXPECT_EQ(near.draws[1], 40u);
  EXPECT_EQ(near.draws[2], first);
  EXPECT_EQ(near.draws[3], 40u);
  // The outer trace's retry would start from its own draws.
  context.retryDraws.Restore(*state);
  nxMersenneTwister outer;
  outer.sgenrand(5);
  EXPECT_EQ(state->context->rand->genrand(), outer.genrand());
  EXPECT_EQ(state->context->lightStates[0].tableCounter, 7u);
  context.retryDrawsHeld = false;
}

TEST_F(TraceFixture, InternalRaysRememberTheirStartMaterialOnMicropolygons) {
  Build({{5, kNxSceneVisible, true, true, &near}});
  nxMaterial inside;
  state->currentMaterial = &inside;
  struct Case {
    unsigned char internalRay;
    int offsetMode;
    const void* startMaterial;
  };
  const Case kCases[] = {{0, 0, nullptr}, {1, 0, nullptr}, {0, 1, nullptr}, {1, 1, &inside}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << int(c.internalRay) << c.offsetMode);
    state->offsetMode = c.offsetMode;
    nxIntersection hit;
    state->TraceColor({0, 0, 0}, {0, 0, 20}, fix, c.internalRay, 1, 1, 1, hit, 0, 0, nullptr,
                      nullptr);
    EXPECT_EQ(near.seenInternalRay, c.internalRay);
    EXPECT_EQ(near.seenStartMaterial, c.startMaterial);
    EXPECT_EQ(hit.internalRay, 0);  // the caller's record keeps its own
  }
}

TEST(RayTrace, ACollapsedSegmentIsTracedWithoutFailing) {
  nxRenderState state(nullptr, nullptr);
  nxIntersection hit;
  nxRenderTerminatorFix fix;
  EXPECT_EQ(state.TraceColor({1, 1, 1}, {1, 1, 1}, fix, 0, 1, 1, 1, hit, 0, 0, nullptr, nullptr),
            nxFCol());
  EXPECT_EQ(hit.pos, nxVector(1, 1, 1));
}

TEST(StateBackup, RecursionDepthsOutsideTheTableAreReported) {
  struct Case {
    int depth;
    int index;
    const char* message;
  };
  for (const Case& c :
       {Case{20, 15, "ERROR: nxScopedStateBackup: state->RayRecursionDepth() exceeded limit"},
        Case{-1, 0, "ERROR: nxScopedStateBackup: state->RayRecursionDepth() < 0"},
        Case{7, 7, nullptr}}) {
    SCOPED_TRACE(c.depth);
    nxRenderState state(nullptr, nullptr);
    state.RayRecursionDepth = c.depth;
    testing::internal::CaptureStderr();
    {
      nxScopedStateBackup backup(state);
      EXPECT_EQ(backup.RecursionIndex(), c.index);
      state.P = nxVector(1, 2, 3);
      state.ThreadSlot().currentHit.triIndex = 99;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.message) {
      EXPECT_NE(err.find(c.message), std::string::npos);
    } else {
      EXPECT_EQ(err, "");
    }
    EXPECT_EQ(state.P, nxVector());
    EXPECT_EQ(state.ThreadSlot().currentHit.triIndex, 0u);
  }
}

// A trace shades its hit on the same state while the caller still walks that state's lobes
// (path-traced lobes): the caller's lobes must keep their storage and values throughout.
TEST(StateBackup, TheGuardedCallShadesIntoACopyAndLeavesTheCallersLobesInPlace) {
  nxRenderState state(nullptr, nullptr);
  const int count = state.ThreadSlot().bsdfStack.Count();
  nxBsdf* own = state.bsdf;
  own->lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(1, 0, 0));
  own->lobes.shrink_to_fit();
  const nxBsdfComponent* walked = own->lobes.data();
  {
    nxScopedStateBackup guard(state);
    ASSERT_TRUE(guard.Valid());
    ASSERT_NE(state.bsdf, nullptr);
    ASSERT_EQ(state.bsdf->lobes.size(), 1u);  // the shader sees what was there
    state.bsdf->Clear();
    for (int i = 0; i < 16; ++i)
      state.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, nxFCol(0, 1, 0));
    EXPECT_EQ(own->lobes.data(), walked);
    ASSERT_EQ(own->lobes.size(), 1u);
    EXPECT_EQ(walked->weightColour, nxFCol(1, 0, 0));
  }
  EXPECT_EQ(state.bsdf, own);
  EXPECT_EQ(own->lobes.data(), walked);
  ASSERT_EQ(own->lobes.size(), 1u);
  EXPECT_EQ(own->lobes[0].kind, kNxLobeSpecularRefl);
  EXPECT_EQ(state.ThreadSlot().bsdfStack.Count(), count);
}

TEST(AtmosSegments, LimitsAndTheEscapedGradient) {
  nxRenderState state(nullptr, nullptr);
  state.LightDepth = state.maxRayDepth;
  EXPECT_EQ(state.AtmosOpacity({0, 0, 0}, {0, 0, 1}), nxFCol(1, 1, 1));
  nxFCol opacity;
  EXPECT_EQ(state.AtmosColor({0, 0, 0}, {0, 0, 1}, &opacity, nullptr), nxFCol());
  EXPECT_EQ(opacity, nxFCol(1, 1, 1));
  state.LightDepth = 0;
  state.atmosphereOnPrimaryRays = 0;
  EXPECT_EQ(state.AtmosColor({0, 0, 0}, {0, 0, 1}, &opacity, nullptr), nxFCol());
  EXPECT_EQ(opacity, nxFCol());

  const nxFCol up = state.EscapedRayColour(nxRay({0, 0, 0}, {0, 1, 0}, 1), false, false);
  EXPECT_NEAR(up.r, 0.143f, 1e-3f);
  EXPECT_NEAR(up.g, 0.295f, 1e-3f);
  EXPECT_NEAR(up.b, 0.489f, 1e-3f);
  // Without a sky cache the sky colour is computed, not red.
  state.LightDepth = 1;
  state.atmosphereOnPrimaryRays = 1;
  EXPECT_EQ(state.SkyDirectionColour(nxRay({0, 0, 0}, {0, 1, 0}, 1)), nxFCol());
  EXPECT_EQ(state.LightDepth, 1);
  EXPECT_EQ(state.atmosphereOnPrimaryRays, 1);
}

// One atmosphere sample of a fixed opacity and light; it also writes surface-lighting outputs and
// a surface opacity, and records the state the segment set up.
class SegmentAtmos : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override {
    seen = std::make_unique<nxRenderState>(state);
    state.directDiff = nxFCol(0.2f, 0.4f, 0.6f);
    state.Cemit_surf = nxFCol(0.1f, 0.0f, 0.0f);
    state.Oo_surf = nxFCol(0.2f, 0.4f, 0.6f);
    integrator.AddSample(this, (state.Eye + state.P) * 0.5);
    return data;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    sample.opacity = sample.alpha = nxFCol(0.5f, 0.5f, 0.5f);
    sample.direct = nxFCol(0.05f, 0.1f, 0.2f);
    sample.kind = kind;
  }
  int kind = 0;
  std::unique_ptr<nxRenderState> seen;
};

TEST(AtmosSegments, SurfaceLightBehindTheAtmosphereAndItsOwnLight) {
  // The shader outlives the scene, whose atmosphere list lets go of it when destroyed.
  SegmentAtmos atmos;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  ASSERT_TRUE(scene.AtmosList()->Add(&atmos, nxSceneGroupAffector()));
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRenderState state(nullptr, nullptr, &setup);
  state.LightDepth = state.RayRecursionDepth = 1;
  // Atmosphere (kind 0) and cloud (kind 1) light both count: with A = 0.5, S = (0.3, 0.4, 0.6)
  // and L = (0.05, 0.1, 0.2), colour (1 - A) S + L, opacity (1 - A) Oo_surf + A.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    atmos.kind = kind;
    nxFCol opacity;
    const nxFCol colour = state.AtmosColor({0, 0, 0}, {0, 0, 10}, &opacity, nullptr);
    EXPECT_NEAR(colour.r, 0.2f, 1e-6f);
    EXPECT_NEAR(colour.g, 0.3f, 1e-6f);
    EXPECT_NEAR(colour.b, 0.5f, 1e-6f);
    EXPECT_NEAR(opacity.r, 0.6f, 1e-6f);
    EXPECT_NEAR(opacity.g, 0.7f, 1e-6f);
    EXPECT_NEAR(opacity.b, 0.8f, 1e-6f);
    ASSERT_TRUE(atmos.seen);
    const nxRenderState& s = *atmos.seen;
    EXPECT_EQ(s.LightDepth, 2);
    EXPECT_EQ(s.RayRecursionDepth, 2);
    EXPECT_EQ(s.Eye, nxVector(0, 0, 0));
    EXPECT_EQ(s.P, nxVector(0, 0, 10));
    EXPECT_EQ(s.Pg, nxVector(0, 0, 10));
    EXPECT_EQ(s.N, nxVector(0, 0, -1));
    EXPECT_EQ(s.Ng, nxVector(0, 0, -1));
    EXPECT_EQ(s.Oo_surf, nxFCol());
    EXPECT_EQ(s.doCe + s.doCd + s.doCs + s.doCo + s.doAo + s.doOo, 6);
    // The segment's elements: its light and alpha under the atmosphere's or the cloud's names.
    nxRenderRayElements e;
    state.AtmosColor({0, 0, 0}, {0, 0, 10}, &opacity, &e);
    const nxFCol L(0.05f, 0.1f, 0.2f), half(0.5f, 0.5f, 0.5f);
    const nxFCol atmo = kind == 0 ? L : nxFCol(), cloud = kind == 1 ? L : nxFCol();
    EXPECT_EQ(e[kLvAlpha], half);
    EXPECT_EQ(e[kLvAtmoRgb], atmo);
    EXPECT_EQ(e[kLvAtmoDirect], atmo);
    EXPECT_EQ(e[kLvAtmoAlpha], kind == 0 ? half : nxFCol());
    EXPECT_EQ(e[kLvCloudRgb], cloud);
    EXPECT_EQ(e[kLvCloudDirect], cloud);
    EXPECT_EQ(e[kLvCloudAlpha], kind == 1 ? half : nxFCol());
    EXPECT_EQ(e.atmosphereOpacity, half);
    const float depth = e[kLvCloudDepth].b;
    EXPECT_EQ(depth > 0.0f, kind == 1);
    EXPECT_EQ(e[kLvCloudDepth], nxFCol(depth, depth, depth));
  }
  const nxFCol O = state.AtmosOpacity({0, 0, 0}, {0, 0, 10});
  EXPECT_NEAR(O.g, 0.7f, 1e-6f);
  const nxRenderState& s = *atmos.seen;
  EXPECT_EQ(s.doOo, 1);
  EXPECT_EQ(s.doCe + s.doCd + s.doCs + s.doCo + s.doAo, 0);
  EXPECT_EQ(state.LightDepth, 1);
  EXPECT_EQ(state.Eye, nxVector());
}

TEST(AtmosSegments, AFullBsdfStackShadesNothingAsAtTheDepthLimit) {
  // The shader outlives the scene, whose atmosphere list lets go of it when destroyed.
  SegmentAtmos atmos;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  ASSERT_TRUE(scene.AtmosList()->Add(&atmos, nxSceneGroupAffector()));
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRenderState state(nullptr, nullptr, &setup);
  state.LightDepth = state.RayRecursionDepth = 1;
  nxStack<nxBsdf>& stack = state.ThreadSlot().bsdfStack;
  std::vector<std::unique_ptr<nxRenderState>> copies;
  while (stack.CanPush()) copies.push_back(std::make_unique<nxRenderState>(state));
  testing::internal::CaptureStderr();
  nxFCol opacity(0.25f, 0.25f, 0.25f);
  nxRenderRayElements e;
  e[kLvAtmoRgb] = nxFCol(3, 3, 3);
  EXPECT_EQ(state.AtmosColor({0, 0, 0}, {0, 0, 10}, &opacity, &e), nxFCol());
  EXPECT_EQ(state.AtmosOpacity({0, 0, 0}, {0, 0, 10}), nxFCol(1, 1, 1));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(opacity, nxFCol(1, 1, 1));
  EXPECT_EQ(e.atmosphereOpacity, nxFCol(1, 1, 1));
  EXPECT_EQ(e[kLvAtmoRgb], nxFCol());
  EXPECT_FALSE(atmos.seen);
}

TEST(AtmosSegments, AnEscapedPrimaryRayShadesTheAtmosphereAsACameraRay) {
  // The shader outlives the scene, whose atmosphere list lets go of it when destroyed.
  SegmentAtmos atmos;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  ASSERT_TRUE(scene.AtmosList()->Add(&atmos, nxSceneGroupAffector()));
  nxRenderStateSetup setup;
  setup.scene = &scene;
  nxRenderState state(nullptr, nullptr, &setup);
  state.LightDepth = state.RayRecursionDepth = 1;
  state.atmosphereOnPrimaryRays = 0;
  state.surfaceShadowsEnabled = 1;
  const nxRay ray({0, 0, 0}, {0, 0, 10}, 1);
  struct Case {
    bool asPrimary;
    bool skyForEscapedRays;
    int lightDepth;  // seen by the atmosphere
    int shadows;
  };
  const Case kCases[] = {{false, false, 2, 1}, {true, true, 1, 1}, {true, false, 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.asPrimary << c.skyForEscapedRays);
    setup.pathTracerSkyForEscapedRays = c.skyForEscapedRays;
    atmos.seen.reset();
    const nxFCol colour = state.EscapedRayColour(ray, true, c.asPrimary);
    EXPECT_NEAR(colour.b, 0.5f, 1e-6f);
    ASSERT_TRUE(atmos.seen);
    EXPECT_EQ(atmos.seen->LightDepth, c.lightDepth);
    EXPECT_EQ(atmos.seen->RayRecursionDepth, c.lightDepth);
    EXPECT_EQ(atmos.seen->surfaceShadowsEnabled, c.shadows);
    EXPECT_EQ(state.LightDepth, 1);
    EXPECT_EQ(state.RayRecursionDepth, 1);
    EXPECT_EQ(state.atmosphereOnPrimaryRays, 0);
    EXPECT_EQ(state.surfaceShadowsEnabled, 1);
  }
}

TEST(EmbreeQueries, WithoutAnEmbreeSceneNothingIsHitAndTheStateStays) {
  nxRenderState state(nullptr, nullptr);
  nxIntersection out;
  const nxRenderState before(state);
  EXPECT_FALSE(
      state.EmbreeRayQuery(true, nxRay({0, 0, 0}, {0, 0, 1}, 1), nxRenderTerminatorFix(), out, 0));
  EXPECT_EQ(state.LightDepth, before.LightDepth);
  EXPECT_EQ(state.RayRecursionDepth, before.RayRecursionDepth);
  EXPECT_EQ(state.QuickTraceColor({0, 0, 0}, {0, 0, 1}, {0, 1, 0}), nxFCol());
}

// Lifts a square towards the camera: its surface is only found by the subdivided-surface search.
class LiftToward : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    si.P() = si.P() + nxVector(0, 0, -0.5);
    return true;
  }
  bool Shade(nxShadingInterface& si) override {
    if (si.RenderState()->bsdf && si.doCo()) si.Bsdf().emission = nxFCol(0, 0, 1);
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
};

// In offset mode the search ray starts half a footprint behind `from`, so a micropolygon's own
// displaced surface just behind its start is still found; otherwise it is not.
TEST(OffsetRays, TheSubdividedSearchStartsHalfAFootprintBehind) {
  LiftToward lift;
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  scene.BeginGroupAffectors(kNxSceneVisible, true, true);
  scene.BeginGroup();
  scene.GetPGroup(1)->scene->SetAllowsTriSubdivision(true);
  nxMaterial material;
  material.geometryDisplacer = &lift;
  material.surfaceShader = &lift;
  AddSquare(scene, 0.0, scene.AddMaterial(material));
  scene.EndGroup();
  scene.EndGroupAffectors();
  scene.PrepForRender();
  scene.BuildLegacyTriAccelerator();
  nxView view;
  view.Init({0, 0, -10}, nxRotation(0, 0, 0, 4), 100, 100, 1.0, 1.0, false, kProjectionPerspective);
  nxRenderStateSetup setup;
  setup.scene = &scene;
  setup.view = &view;
  setup.subdivCacheMiB = 64;
  nxRenderState state(nullptr, nullptr, &setup);
  state.context->CreateSubdivCache(nullptr, state);
  if (!state.context->edgeVertexCache) state.context->CreateEdgeVertexCache();
  state.RootEye = view.position;
  // c = 9.55 from the eye; a footprint of 0.02 c puts ray B's start 0.0955 behind, at -0.5455.
  state.footprintScale = 0.02;
  const nxVector from(0, 0, -0.45), to(0, 0, 10);
  nxRenderTerminatorFix fix;
  struct Case {
    int offsetMode;
    bool found;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.offsetMode);
    state.offsetMode = c.offsetMode;
    nxIntersection hit;
    const nxFCol colour = state.TraceColor(from, to, fix, 0, 1, 0, 1, hit, 0, 0, nullptr, nullptr);
    EXPECT_EQ(colour, c.found ? nxFCol(0, 0, 1) : nxFCol());
    if (c.found) {
      EXPECT_NEAR(hit.pos.z, -0.5, 1e-9);
    }
  }
}

}  // namespace
