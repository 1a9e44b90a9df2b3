// Tests of the light state: binding, falloff, held results, area grids and discs, roulette and
// soft-shadow counts, and environment lights through their light trees.
#include "nxlib/raytrace/light_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "nxlib/raytrace/light_tree.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

const nxFCol kWhite(1, 1, 1);

class TintShader : public nxSurfaceShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    si.Cutil() = nxFCol(0.5f, 0.25f, 2.0f);
    return true;
  }
  bool Displace(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

// A stand-alone render state over an empty scene with the given lights.
struct LitState {
  explicit LitState(std::initializer_list<nxLight> lights) {
    scene.Init();
    for (const nxLight& l : lights) scene.AddLight(l);
    setup.scene = &scene;
    state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    state->InitLightsForPass();
  }
  nxLightState& Light(int i) { return state->context->lightStates[i]; }
  // Shadow rays traced since the last call (each trace takes two ray ids).
  uint64_t RaysSince(uint64_t& mark) {
    const uint64_t now = nxRayId(state->context->threadSlot);
    const uint64_t rays = (now - mark) / 2;
    mark = now;
    return rays;
  }
  nxScene scene;
  nxRenderStateSetup setup;
  std::unique_ptr<nxRenderState> state;
};

nxLight PointLight(const nxVector& at, double radius) {
  nxLight l;
  l.surfaceColour = nxFCol(1.0f, 2.0f, 4.0f);
  l.atmosphereColour = nxFCol(0.5f, 0.5f, 0.5f);
  l.position = at;
  l.radius = radius;
  return l;
}

nxLight Sun() {
  nxLight l;
  l.surfaceColour = nxFCol(3.0f, 3.0f, 3.0f);
  l.isDirectional = true;
  l.direction = nxVector(0, 1, 0);
  l.castShadows = l.shadowsOfSurfaces = true;
  return l;
}

nxRenderSurfaceInfo Up() {
  nxRenderSurfaceInfo info;
  info.facingN = nxVector(0, 1, 0);
  return info;
}

TEST(LightState, DefaultsAndBinding) {
  nxLightState fresh;
  EXPECT_EQ(fresh.lightIndex, -1);
  EXPECT_TRUE(fresh.isDirectional);
  EXPECT_EQ(fresh.invMaxDistance, 1e-12);
  EXPECT_EQ(fresh.angularRadius, 0.017453292519943278);
  EXPECT_EQ(fresh.tableCounter, reinterpret_cast<uintptr_t>(&fresh));
  EXPECT_FALSE(fresh.IsEnviroLight());
  EXPECT_FALSE(fresh.DoGlowInAtmosphere());
  EXPECT_TRUE(fresh.Init(nullptr, nullptr, 3, nullptr));
  EXPECT_EQ(fresh.lightIndex, 3);

  nxLight near = PointLight(nxVector(0, 0, 0), 0.0);
  near.maxDistance = 0.0;
  near.softShadows = true;
  near.shadowsOfSurfaces = true;
  near.softShadowRadius = 1e-7;  // below 9.99999997e-7: hard shadows
  nxLightState s;
  s.Init(nullptr, nullptr, 0, &near);
  EXPECT_EQ(s.radius, 9.99999997e-7);
  EXPECT_EQ(s.invRadius, 1000000.0025247573);
  EXPECT_EQ(s.maxDistance, 1e-12);
  EXPECT_EQ(s.invMaxDistance, 1e12);
  EXPECT_FALSE(s.DoSoftShadows());
  EXPECT_EQ(s.areaSampleCount, 9);

  nxLight sun = Sun();
  nxLightState d;
  d.Init(nullptr, nullptr, 0, &sun);
  EXPECT_EQ(d.TracePos(nxVector(1, 2, 3)), nxVector(1, 1e8 + 2, 3));
  double dist = 0;
  d.TracePos(nxVector(), dist);
  EXPECT_EQ(dist, 1e8);
  // The disc axes of a directional light are fixed at binding, perpendicular to its direction.
  EXPECT_NEAR(d.areaU.Length(), 1.0, 1e-12);
  EXPECT_NEAR(d.areaV.Length(), 1.0, 1e-12);
  EXPECT_NEAR(d.areaU.Dot(sun.direction), 0.0, 1e-12);
  EXPECT_NEAR(d.areaV.Dot(d.areaU), 0.0, 1e-12);
}

TEST(LightState, IntensitiesMatchTheirClosedForms) {
  TintShader tint;
  nxLight point0 = PointLight(nxVector(0, 4, 0), 0.0);
  nxLight point1 = PointLight(nxVector(0, 4, 0), 1.0);
  nxLight ranged = PointLight(nxVector(0, 4, 0), 0.0);
  ranged.maxDistance = 8.0;
  nxLight beyond = ranged;
  beyond.maxDistance = 4.0;
  nxLight shaded = ranged;
  shaded.colourShader = &tint;
  nxLight black = point0;
  black.surfaceColour = nxFCol();
  nxLight sun = Sun();
  nxLight softSmall = sun;
  softSmall.softShadows = true;
  softSmall.softShadowAngularRadius = 1e-7;

  const double d = 4.0;
  const float inverseSquare = static_cast<float>(1.0 / (d * d));
  const float x = static_cast<float>(d);
  const float smooth = static_cast<float>(0.5 - 0.5 * std::exp(-2.0 / (x * x)));
  struct Case {
    const char* name;
    nxLight light;
    nxFCol surface;     // expected with surface info
    nxFCol atmosphere;  // expected without
  };
  const Case kCases[] = {
      {"point, source radius 0", point0, nxFCol(1, 2, 4) * inverseSquare,
       nxFCol(0.5f, 0.5f, 0.5f) * inverseSquare},
      {"point, smooth falloff", point1, nxFCol(1, 2, 4) * smooth,
       nxFCol(0.5f, 0.5f, 0.5f) * smooth},
      {"range fade", ranged, nxFCol(1, 2, 4) * 0.5f * inverseSquare,
       nxFCol(0.5f, 0.5f, 0.5f) * 0.5f * inverseSquare},
      {"beyond range", beyond, nxFCol(), nxFCol()},
      {"colour shader", shaded, nxFCol(0.25f, 0.25f, 4.0f), nxFCol(0.125f, 0.0625f, 0.5f)},
      {"black", black, nxFCol(), nxFCol(0.5f, 0.5f, 0.5f) * inverseSquare},
      {"directional", sun, nxFCol(3, 3, 3), nxFCol()},
      {"soft radius too small", softSmall, nxFCol(3, 3, 3), nxFCol()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LitState lit({c.light});
    nxLightState& s = lit.Light(0);
    const nxRenderSurfaceInfo up = Up();
    const nxVector P(0, 0, 0);
    double dist = 0;
    s.TracePos(P, dist);
    const nxFCol a = s.DirectIntensityWithoutShadows(P, &up, P, dist);
    const nxFCol b = s.Intensity(P, nxVector(), &up, 0.0);
    s.heldValid = false;
    const nxFCol e = s.Intensity(P, nxVector(), nullptr, 0.0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(a[k], c.surface[k]) << k;
      EXPECT_FLOAT_EQ(b[k], c.surface[k]) << k;
      EXPECT_FLOAT_EQ(e[k], c.atmosphere[k]) << k;
    }
  }
}

TEST(LightState, ABlackLightDrawsNothingAndTheHeldResultHoldsUntilCleared) {
  nxLight black = PointLight(nxVector(0, 4, 0), 0.0);
  black.surfaceColour = nxFCol();
  nxLight sun = Sun();
  LitState lit({black, sun});
  nxMersenneTwister before = *lit.state->context->rand;
  nxLightState& dark = lit.Light(0);
  const uint64_t counter = dark.tableCounter;
  const nxRenderSurfaceInfo up = Up();
  EXPECT_EQ(dark.Intensity(nxVector(), nxVector(), &up, 0.0), nxFCol());
  EXPECT_EQ(lit.state->context->rand->genrand(), before.genrand());
  EXPECT_EQ(dark.tableCounter, counter);

  nxLightState& s = lit.Light(1);
  const nxVector P(1, 0, 0), extent(0.1, 0.1, 0.1);
  const nxFCol first = s.Intensity(P, extent, &up, 0.0);
  EXPECT_EQ(first, nxFCol(3, 3, 3));
  // Same P and extent: held, whatever else differs.
  EXPECT_EQ(s.DEV_IntensityOptimised(P, nxVector(1, 1, 1), extent, nullptr, false, nxFCol(), 5.0),
            first);
  // Another extent at the same P is a new evaluation (no surface: the atmosphere colour, black).
  EXPECT_EQ(s.Intensity(P, nxVector(0.2, 0.1, 0.1), nullptr, 0.0), nxFCol());
  EXPECT_EQ(s.Intensity(P, nxVector(0.2, 0.1, 0.1), &up, 0.0), nxFCol());
  s.heldValid = false;
  EXPECT_EQ(s.Intensity(P, nxVector(0.2, 0.1, 0.1), &up, 0.0), nxFCol(3, 3, 3));
}

TEST(LightState, AreaGridsFollowTheTableAndTheRuleAbove20) {
  struct Case {
    int n, rows, columns;
  };
  const Case kCases[] = {{0, 1, 1},  {1, 1, 1},  {2, 1, 2},  {3, 1, 3},  {4, 2, 2},
                         {5, 2, 3},  {6, 2, 3},  {7, 2, 4},  {8, 2, 4},  {9, 3, 3},
                         {10, 3, 4}, {11, 3, 4}, {12, 3, 4}, {13, 3, 5}, {14, 3, 5},
                         {15, 3, 5}, {16, 4, 4}, {17, 3, 6}, {18, 3, 6}, {19, 4, 5},
                         {20, 4, 5}, {21, 5, 5}, {30, 5, 6}, {64, 8, 8}, {99, 10, 10}};
  nxLightState s;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.n);
    s.GenerateAreaSamples(c.n);
    EXPECT_EQ(s.requestedAreaSamples, c.n);
    EXPECT_EQ(s.areaRows, c.rows);
    EXPECT_EQ(s.areaColumns, c.columns);
    EXPECT_EQ(s.areaSampleCount, c.rows * c.columns);
    EXPECT_DOUBLE_EQ(s.invAreaSampleCount, 1.0 / (c.rows * c.columns));
  }
}

TEST(LightState, AreaOpacityTracesOneRayPerStratumAndNoneForANearLight) {
  nxLight point = PointLight(nxVector(0, 4, 0), 0.5);
  point.castShadows = point.shadowsOfSurfaces = point.softShadows = true;
  point.softShadowRadius = 0.5;
  LitState lit({point});
  nxLightState& s = lit.Light(0);
  uint64_t mark = nxRayId(lit.state->context->threadSlot);
  const nxRenderTerminatorFix fix;
  EXPECT_EQ(s.TraceAreaOpacity(nxVector(0, 4, 0), nxVector(0, 4 + 5e-7, 0), fix, 0, 1, 0, 1, 7),
            nxFCol());
  EXPECT_EQ(lit.RaysSince(mark), 0u);
  EXPECT_EQ(s.TraceAreaOpacity(nxVector(), nxVector(0, 4, 0), fix, 0, 1, 0, 1, 7), nxFCol());
  EXPECT_EQ(lit.RaysSince(mark), 8u);
  EXPECT_EQ(s.TraceAreaOpacityFromRaySegment(nxVector(), nxVector(1, 0, 0), fix, 0, 1, 0, 1, 13),
            nxFCol());
  EXPECT_EQ(lit.RaysSince(mark), 15u);
  EXPECT_NEAR(s.areaU.Dot(nxVector(0, 1, 0)), 0.0, 1e-12);
}

TEST(LightState, RouletteAndSoftShadowCountsFollowTheDraws) {
  nxLight soft = Sun();
  soft.softShadows = true;
  soft.softShadowAngularRadius = 0.01;
  soft.softShadowSamples = 9;
  LitState lit({soft});
  nxRenderState& rs = *lit.state;
  nxLightState& s = lit.Light(0);
  const nxRenderSurfaceInfo up = Up();
  uint64_t mark = nxRayId(rs.context->threadSlot);
  auto draws = [&](const nxMersenneTwister& from) {
    nxMersenneTwister probe = from;
    int n = 0;
    const uint64_t next = rs.context->rand->genrand();
    while (probe.genrand() != next && n < 1000) ++n;
    return n;
  };

  // Soft shadows at full weight: q = 9, one roulette draw, then 9 strata of 3 draws.
  nxMersenneTwister before = *rs.context->rand;
  EXPECT_EQ(s.Intensity(nxVector(), nxVector(), &up, 0.0), nxFCol(3, 3, 3));
  EXPECT_EQ(lit.RaysSince(mark), 9u);
  EXPECT_EQ(draws(before), 1 + 27);

  // A small weight: q = sqrt(1e-4) x 9 < 1: one draw, then one ray with no rescaling.
  rs.rayQualityScale = 1e-4f;
  s.heldValid = false;
  before = *rs.context->rand;
  EXPECT_EQ(s.Intensity(nxVector(), nxVector(), &up, 0.0), nxFCol(3, 3, 3));
  EXPECT_EQ(lit.RaysSince(mark), 1u);
  EXPECT_EQ(draws(before), 1 + 3);

  // Explicit quality: q = sqrt(0.04 x 3) survives when the draw is below it, and is rescaled.
  const float q = std::sqrt(0.12f);
  int survived = 0, dropped = 0;
  for (int i = 0; i < 40; ++i) {
    s.heldValid = false;
    nxMersenneTwister probe = *rs.context->rand;
    const float rf = static_cast<float>(probe.genrand()) * 2.3283064e-10f;
    const nxFCol c = s.DEV_IntensityOptimised(nxVector(), nxVector(), nxVector(), &up, true,
                                              nxFCol(0.04f, 0.04f, 0.04f), 0.0);
    if (q <= rf) {
      ++dropped;
      EXPECT_EQ(c, nxFCol());
      EXPECT_EQ(lit.RaysSince(mark), 0u);
    } else {
      ++survived;
      EXPECT_FLOAT_EQ(c.r, 3.0f / q);
      EXPECT_EQ(lit.RaysSince(mark), 1u);
    }
  }
  EXPECT_GT(survived, 0);
  EXPECT_GT(dropped, 0);

  // Hard shadows: one draw, one ray; no shadows at all: no ray.
  nxLight hard = Sun();
  LitState hardLit({hard});
  uint64_t hardMark = nxRayId(hardLit.state->context->threadSlot);
  hardLit.Light(0).Intensity(nxVector(), nxVector(), &up, 0.0);
  EXPECT_EQ(hardLit.RaysSince(hardMark), 1u);
  hardLit.state->shadowsEnabled = 0;
  hardLit.Light(0).heldValid = false;
  hardLit.Light(0).Intensity(nxVector(), nxVector(), &up, 0.0);
  EXPECT_EQ(hardLit.RaysSince(hardMark), 0u);
}

TEST(LightState, EnvironmentLightsFillTheirTreeInThePrePassAndReadItAfterwards) {
  nxLight sky = Sun();
  sky.isEnviroLight = true;
  sky.surfaceColour = nxFCol(0.5f, 0.5f, 0.5f);
  LitState lit({sky});
  nxRenderState& rs = *lit.state;
  rs.projectionKind = 1;
  rs.rayDetailMultiplier = 1.0;
  rs.footprintScale = 0.1;
  nxLightState& s = lit.Light(0);
  const nxRenderSurfaceInfo up = Up();
  nxLightTree* tree = s.LightTree();
  ASSERT_NE(tree, nullptr);

  // Pre-pass with w = 1: the unblocked ray is traced; it is recorded in the tree only when the
  // state's bucket renderer traces a bucket's pixels. A custom pre-pass task's rays (the clouds'
  // voxel blocks) and a state without bucket renderer light their point and record nothing, or
  // a cache would carry light the frame's own pixels never see.
  static bool onBucket = false;
  nxBucketRender bucket;
  lit.setup.bucketWorkingOnBucket = [](const nxBucketRender*) { return onBucket; };
  lit.setup.inPrePass = true;
  uint64_t mark = nxRayId(rs.context->threadSlot);
  const uint64_t directions = s.directionCounter;
  struct Case {
    nxBucketRender* renderer;
    bool onBucket;
    size_t samples;
  };
  for (const Case& c :
       {Case{nullptr, true, 0u}, Case{&bucket, false, 0u}, Case{&bucket, true, 1u}}) {
    SCOPED_TRACE(c.samples);
    rs.context->bucketRender = c.renderer;
    onBucket = c.onBucket;
    s.heldValid = false;
    EXPECT_EQ(s.Intensity(nxVector(), nxVector(), &up, 0.0), nxFCol(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(lit.RaysSince(mark), 1u);
    EXPECT_EQ(tree->Cache() ? tree->Cache()->AllSamples().size() : 0u, c.samples);
  }
  EXPECT_EQ(s.directionCounter, directions + 3);
  // From below the light is never traced.
  s.heldValid = false;
  nxRenderSurfaceInfo down;
  down.facingN = nxVector(0, -1, 0);
  EXPECT_EQ(s.Intensity(nxVector(), nxVector(), &down, 0.0), nxFCol());
  EXPECT_EQ(lit.RaysSince(mark), 0u);

  // Final pass: the cached visibility, without a local ray (the light asks for none).
  lit.setup.inPrePass = false;
  s.heldValid = false;
  const nxFCol cached = s.Intensity(nxVector(), nxVector(), &up, 0.0);
  EXPECT_FLOAT_EQ(cached.r, 0.5f);
  EXPECT_EQ(lit.RaysSince(mark), 0u);
  s.heldValid = false;
  EXPECT_EQ(s.Intensity(nxVector(1000, 0, 0), nxVector(), &up, 0.0), nxFCol());

  // QuickTraceColor weighs the environment light by the reflected direction.
  EXPECT_EQ(rs.QuickTraceColor(nxVector(), nxVector(1, 1, 0), nxVector(0, -1, 0)), nxFCol());
  const nxFCol quick = rs.QuickTraceColor(nxVector(), nxVector(0, 1, 0), nxVector(0, 1, 0));
  EXPECT_FLOAT_EQ(quick.r, 2.0f * 0.5f);
  // A normal 60 degrees from the light seen 30 degrees from it: the weight is the smaller
  // 2 cos 60 / cos 30 of the two, not 2 cos 30.
  nxRenderSurfaceInfo tilted;
  tilted.facingN = nxVector(std::sqrt(0.75), 0.5, 0);
  s.heldValid = false;
  const nxFCol I = s.Intensity(nxVector(), nxVector(), &tilted, 0.0);
  ASSERT_GT(I.r, 0.0f);
  s.heldValid = false;
  const nxFCol weighed =
      rs.QuickTraceColor(nxVector(), nxVector(0.5, std::sqrt(0.75), 0), tilted.facingN);
  EXPECT_NEAR(weighed.r, 2.0 * 0.5 / std::sqrt(0.75) * I.r, 1e-5);
}

}  // namespace
