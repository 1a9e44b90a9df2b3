// Tests of the light state: binding, falloff, held results, area grids and discs, roulette and
// soft-shadow counts, and environment lights through their light trees.
#include "nxlib/raytrace/light_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "nxlib/raytrace/light_tree.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/sphere_directions.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/render_setup.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/private_globals.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

const nxFCol kWhite(1, 1, 1);
constexpr double kPi = 3.14159265358979323846;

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

// Falloff near small sources: the smooth inverse square holds only for radii above 1e-5; below
// that, and far from any source, plain 1/d^2, capped at 1e6 inside d^2 < 9.99999997e-7.
TEST(LightState, FalloffNearSmallSources) {
  struct Case {
    double radius, d, falloff;
  };
  const auto smooth = [](double radius, double d) {
    const double x = d / radius;
    return (0.5 - 0.5 * std::exp(-2.0 / (x * x))) / (radius * radius);
  };
  const Case kCases[] = {
      {5e-6, 2.5e-6, 1e6},               // inverse radius 2e5: no smooth form, capped
      {5e-6, 0.01, 1e4},                 // the same light further away
      {0.0, 1e-4, 1e6},                  // radius 0 acts as 9.99999997e-7
      {2e-5, 1e-5, smooth(2e-5, 1e-5)},  // above 1e-5: smooth, 0.5/radius^2 near the source
      {1.0, 0.5, smooth(1.0, 0.5)},      // x = 0.5
      {1.0, 0.001, smooth(1.0, 0.001)},  // at the source: 0.5 / radius^2
      {1e-3, 20.0, 1.0 / 400.0},         // x = 20000: plain inverse square
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " d " << c.d);
    nxLight l = PointLight(nxVector(0, 0, 0), c.radius);
    nxLightState s;
    s.Init(nullptr, nullptr, 0, &l);
    const nxRenderSurfaceInfo up = Up();
    const nxFCol got = s.DirectIntensityWithoutShadows(nxVector(), &up, nxVector(), c.d);
    const double fade = 1.0 - c.d / 1e12;
    EXPECT_FLOAT_EQ(got.r, static_cast<float>(fade * c.falloff));
    EXPECT_FLOAT_EQ(got.b, 4.0f * static_cast<float>(fade * c.falloff));
  }
}

// Soft-shadow sample counts: the light's count scaled by 0.99 before rounding up, and the
// explicit estimate rounded to the nearest count.
TEST(LightState, SoftShadowCountsRoundAsSpecified) {
  nxLight soft = Sun();
  soft.softShadows = true;
  soft.softShadowAngularRadius = 0.01;
  soft.softShadowSamples = 9;
  LitState lit({soft});
  nxRenderState& rs = *lit.state;
  nxLightState& s = lit.Light(0);
  const nxRenderSurfaceInfo up = Up();
  uint64_t mark = nxRayId(rs.context->threadSlot);
  // 9 x 0.99 x 1.01 = 8.9991 rounds up to 9 (a 3 x 3 grid), not 10 (3 x 4).
  rs.shadowSampleScale = 1.01f;
  s.Intensity(nxVector(), nxVector(), &up, 0.0);
  EXPECT_EQ(lit.RaysSince(mark), 9u);
  // Explicit quality: q = sqrt(2.25 x 3) = 2.598 gives 3 samples (1 x 3), never 2.
  rs.shadowSampleScale = 1.0f;
  s.heldValid = false;
  const nxFCol c = s.DEV_IntensityOptimised(nxVector(), nxVector(), nxVector(), &up, true,
                                            nxFCol(2.25f, 0, 0), 0.0);
  EXPECT_EQ(c, nxFCol(3, 3, 3));
  EXPECT_EQ(lit.RaysSince(mark), 3u);
  // Clamped to the light's count: q = min(sqrt(300), 2) with 2 samples, against 17 unclamped.
  soft.softShadowSamples = 2;
  LitState few({soft});
  uint64_t fewMark = nxRayId(few.state->context->threadSlot);
  few.Light(0).DEV_IntensityOptimised(nxVector(), nxVector(), nxVector(), &up, true,
                                      nxFCol(100, 100, 100), 0.0);
  EXPECT_EQ(few.RaysSince(fewMark), 2u);
}

// The disc axes come from the first table candidate far enough from the direction.
TEST(LightState, DiscAxesFromTheFirstCandidateOffTheDirection) {
  const std::unique_ptr<float[]> table = nxBuildRenderRandomTable();
  const nxVector a1 = nxVector(table[1], table[2], table[3]).Normalized();
  const nxVector a2 = nxVector(table[4], table[5], table[6]).Normalized();
  // A helper axis perpendicular to a1.
  const nxVector perp = a1.Cross(nxVector(0, 0, 1)).Normalized();
  struct Case {
    double tilt;    // sine of the angle between d and a1, about
    double length;  // of d: |d x a|^2 is compared with 0.01 as it stands
    const nxVector* expected;
  };
  const Case kCases[] = {{0.2, 3.0, &a1}, {0.05, 3.0, &a1}, {0.05, 1.0, &a2}, {0.02, 3.0, &a2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.tilt << " " << c.length);
    const nxVector d = (a1 + perp * c.tilt).Normalized() * c.length;
    ASSERT_GE(d.Cross(a2).LengthSquared(), 0.01);
    nxLightState s;
    s.CalculateAreaUV(d);
    const nxVector u = d.Cross(*c.expected).Normalized();
    EXPECT_NEAR((s.areaU - u).Length(), 0.0, 1e-9);
    EXPECT_NEAR((s.areaV - u.Cross(d).Normalized()).Length(), 0.0, 1e-9);
  }
}

// Environment lights in the pre-pass: one ray with probability w, its value divided by w; w is
// 1 / the pre-pass supersampling for shallow rays and 1 / the number of lights for deeper ones.
TEST(LightState, EnvironmentPrePassRaysAreTakenWithProbabilityW) {
  nxLight sky = Sun();
  sky.isEnviroLight = true;
  sky.surfaceColour = nxFCol(0.5f, 0.5f, 0.5f);
  LitState lit({sky});
  nxRenderState& rs = *lit.state;
  lit.setup.inPrePass = true;
  nxLightState& s = lit.Light(0);
  const std::unique_ptr<float[]> table = nxBuildRenderRandomTable();
  const nxRenderSurfaceInfo up = Up();
  struct Case {
    int supersampling, lightDepth, numLights;
    double w;
  };
  const Case kCases[] = {{1, 1, 4, 1.0}, {9, 1, 4, 1.0 / 9}, {9, 2, 4, 0.25}, {1, 1, 1, 1.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.supersampling << " " << c.lightDepth << " " << c.numLights);
    lit.setup.prePassSupersampling = c.supersampling;
    rs.LightDepth = c.lightDepth;
    rs.context->numLights = c.numLights;
    int taken = 0;
    for (int i = 0; i < 64; ++i) {
      s.heldValid = false;
      const float r0 = table[(s.tableCounter + 1) % kNxRenderRandomTableSize];
      const nxFCol got = s.Intensity(nxVector(i, 0, 0), nxVector(), &up, 0.0);
      if (r0 >= c.w) {
        EXPECT_EQ(got, nxFCol());
      } else {
        ++taken;
        EXPECT_FLOAT_EQ(got.r, static_cast<float>(0.5 / c.w));
      }
    }
    EXPECT_GT(taken, 0);
  }
}

// In the final pass only every third environment light (by its index) adds a short local ray.
TEST(LightState, EveryThirdEnvironmentLightTracesALocalRay) {
  nxLight sky = Sun();
  sky.isEnviroLight = true;
  sky.enviroLocalShadowsOfSurfaces = true;
  sky.surfaceColour = nxFCol(0.5f, 0.5f, 0.5f);
  LitState lit({sky, sky, sky, sky});
  nxRenderState& rs = *lit.state;
  rs.projectionKind = 1;
  rs.rayDetailMultiplier = 1.0;
  rs.footprintScale = 0.1;
  const nxRenderSurfaceInfo up = Up();
  uint64_t mark = nxRayId(rs.context->threadSlot);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    lit.Light(i).Intensity(nxVector(), nxVector(), &up, 0.0);
    EXPECT_EQ(lit.RaysSince(mark), i % 3 == 0 ? 1u : 0u);
  }
}

// What a pre-pass ray records: the undivided visibility at P, towards a target turned off the
// light's direction by 0.375 of a sphere direction, with the GI blur radius in spots.
TEST(LightState, EnvironmentPrePassRecordsTheUndividedVisibility) {
  nxLight sky = Sun();
  sky.isEnviroLight = true;
  sky.surfaceColour = nxFCol(0.5f, 0.5f, 0.5f);
  LitState lit({sky});
  nxRenderState& rs = *lit.state;
  rs.projectionKind = 1;
  rs.rayDetailMultiplier = 1.0;
  rs.footprintScale = 0.1;
  nxBucketRender bucket;
  rs.context->bucketRender = &bucket;
  lit.setup.bucketWorkingOnBucket = [](const nxBucketRender*) { return true; };
  lit.setup.inPrePass = true;
  lit.setup.prePassSupersampling = 9;
  lit.setup.giBlurRadius = 1000;
  nxLightState& s = lit.Light(0);
  const std::unique_ptr<float[]> table = nxBuildRenderRandomTable();
  const nxRenderSurfaceInfo up = Up();
  const nxVector P(0, 0, 0);
  // Find a call whose draw takes the ray (probability 1/9).
  for (int i = 0; i < 200 && table[(s.tableCounter + 1) % kNxRenderRandomTableSize] >= 1.0f / 9;
       ++i) {
    s.heldValid = false;
    s.Intensity(nxVector(i + 1, 0, 0), nxVector(), &up, 0.0);
  }
  ASSERT_LT(table[(s.tableCounter + 1) % kNxRenderRandomTableSize], 1.0f / 9);
  const nxVector e =
      nxSphereDirectionAt(nxGetPrivateGlobals().SphereDirections(), s.directionCounter + 1);
  s.heldValid = false;
  const nxFCol got = s.Intensity(P, nxVector(), &up, 0.0);
  EXPECT_FLOAT_EQ(got.r, 0.5f * 9);
  const std::vector<nxIrradianceSample>& samples = s.LightTree()->Cache()->AllSamples();
  ASSERT_EQ(samples.size(), 1u);
  const nxIrradianceSample& r = samples[0];
  EXPECT_EQ(r.P, P);
  EXPECT_FLOAT_EQ(r.value.r, 1.0f);
  const nxVector dir = (nxVector(0, 1, 0) + e * 0.375).Normalized();
  EXPECT_NEAR(r.dir.x, dir.x, 1e-6);
  EXPECT_NEAR(r.dir.y, dir.y, 1e-6);
  EXPECT_NEAR(r.dir.z, dir.z, 1e-6);
  const double spot = rs.MicropolySpotSize(P);
  ASSERT_GT(spot, 0.0);
  EXPECT_FLOAT_EQ(r.R2, static_cast<float>(1000 * spot * 1000 * spot));
}

// Opaque to shadow rays.
class OpaqueShader : public nxSurfaceShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    if (si.RenderState()->doOo) si.Oo_surf() = nxFCol(1, 1, 1);
    return true;
  }
  bool Displace(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

// An opaque quadrilateral with the corners c0 .. c3, in a group of its own, ready for tracing.
void AddQuad(nxScene& scene, nxSurfaceShader& shader, const nxVector (&c)[4]) {
  scene.BeginGroupAffectors(kNxSceneVisible, true, true);
  scene.BeginGroup();
  scene.GetPGroup(static_cast<int32_t>(scene.NumGroups()))->scene->SetAllowsTriSubdivision(false);
  nxMaterial material;
  material.surfaceShader = &shader;
  const uint32_t mat = scene.AddMaterial(material);
  const auto point = [](const nxVector& v) {
    return nxPoint{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
  };
  const uint32_t i = scene.AddPoint(point(c[0]));
  for (int k = 1; k < 4; ++k) scene.AddPoint(point(c[k]));
  nxTri a = {}, b = {};
  a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
  b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
  a.material = b.material = mat;
  a.lastRayStamp = b.lastRayStamp = -1;
  scene.AddTri(a);
  scene.AddTri(b);
  scene.EndGroup();
  scene.EndGroupAffectors();
  scene.PrepForRender();
  scene.BuildLegacyTriAccelerator();
}

// An opaque square of side 20 in the plane z.
void AddBlocker(nxScene& scene, nxSurfaceShader& shader, double z) {
  AddQuad(scene, shader,
          {nxVector(-10, -10, z), nxVector(10, -10, z), nxVector(10, 10, z), nxVector(-10, 10, z)});
}

// The final pass's short local ray: its length m is 8 spot sizes, its weight 3 (1 - h/m)^2 for a
// hit at h inside 0.999 m^2 (h^2), held to 1, and it blends with the light tree's visibility. A
// near blocker (0.2 m, 0.05 m) weighs 1: it hides the light, it never makes the light negative.
TEST(LightState, TheLocalRayOfAnEnvironmentLightWeighsItsHitDistance) {
  const std::unique_ptr<float[]> table = nxBuildRenderRandomTable();
  for (const double fraction : {0.05, 0.2, 0.6, 0.85, 1.2}) {
    SCOPED_TRACE(fraction);
    OpaqueShader shader;
    nxScene scene;
    ASSERT_TRUE(scene.Init());
    nxLight sky = Sun();
    sky.direction = nxVector(0, 0, 1);
    sky.isEnviroLight = true;
    sky.enviroLocalShadowsOfSurfaces = true;
    sky.surfaceColour = nxFCol(0.5f, 0.5f, 0.5f);
    scene.AddLight(sky);
    nxRenderStateSetup setup;
    setup.scene = &scene;
    auto state = std::make_unique<nxRenderState>(nullptr, nullptr, &setup);
    nxRenderState& rs = *state;
    rs.projectionKind = 1;
    rs.rayDetailMultiplier = 1.0;
    rs.footprintScale = 0.1;
    const double m = 8 * 0.1;
    // The ray's direction from the three table numbers this call will read.
    rs.InitLightsForPass();
    nxLightState& s = rs.context->lightStates[0];
    const uint64_t k = s.tableCounter + 2;
    const nxVector t(table[k % kNxRenderRandomTableSize], table[(k + 1) % kNxRenderRandomTableSize],
                     table[(k + 2) % kNxRenderRandomTableSize]);
    const nxVector D = (nxVector(0, 0, m) + (t - nxVector(0.5, 0.5, 0.5)) * (m / 2)).Normalized();
    // A blocking square at the height that puts the hit at fraction x m along the ray.
    const double z = fraction * m * D.z;
    AddBlocker(scene, shader, z);
    // The tree sees the light fully: weight 100 at P, so its visibility is 1.
    nxRenderSurfaceInfo up;
    up.facingN = nxVector(0, 0, 1);
    s.LightTree()->AddSample(nxVector(), nxVector(0, 0, 100), nxVector(0, 0, 1), kWhite, 10.0, 0.0);
    const nxFCol got = s.Intensity(nxVector(), nxVector(), &up, 0.0);
    const double h = fraction * m;
    const double wL = h * h < 0.999 * m * m ? std::min(1.0, 3 * (1 - h / m) * (1 - h / m)) : 0.0;
    EXPECT_NEAR(got.r, 0.5 * (1 - wL), 1e-5);
    EXPECT_GE(got.r, 0.0f);
  }
}

// A pre-pass ray starts startOffset along the light direction: a blocker nearer than that is
// passed by.
TEST(LightState, EnvironmentPrePassRaysStartAtTheOffset) {
  for (const double offset : {0.0, 1.0}) {
    SCOPED_TRACE(offset);
    OpaqueShader shader;
    nxScene scene;
    ASSERT_TRUE(scene.Init());
    nxLight sky = Sun();
    sky.direction = nxVector(0, 0, 1);
    sky.isEnviroLight = true;
    sky.surfaceColour = nxFCol(0.5f, 0.5f, 0.5f);
    scene.AddLight(sky);
    AddBlocker(scene, shader, 0.5);
    nxRenderStateSetup setup;
    setup.scene = &scene;
    setup.inPrePass = true;
    nxRenderState rs(nullptr, nullptr, &setup);
    rs.InitLightsForPass();
    nxRenderSurfaceInfo up;
    up.facingN = nxVector(0, 0, 1);
    const nxFCol got = rs.context->lightStates[0].Intensity(nxVector(), nxVector(), &up, offset);
    EXPECT_EQ(got, offset > 0.5 ? nxFCol(0.5f, 0.5f, 0.5f) : nxFCol());
  }
}

// The angle a source fills seen from P: atan(radius / distance) for a point light, the light's
// own angular radius for a directional one.
TEST(LightState, AngularRadiusIsTheHalfAngleTheSourceFills) {
  nxLight sun = Sun();
  sun.angularRadius = 0.01;
  LitState lit(
      {PointLight(nxVector(0, 0, 1), 1.0), PointLight(nxVector(3, 0, 0), std::sqrt(3.0)), sun});
  EXPECT_NEAR(lit.Light(0).AngularRadiusInRadians(nxVector()), kPi / 4, 1e-12);
  EXPECT_NEAR(lit.Light(1).AngularRadiusInRadians(nxVector(0, 0, 0)), kPi / 6, 1e-12);
  EXPECT_EQ(lit.Light(2).AngularRadiusInRadians(nxVector(5, 6, 7)), 0.01);
}

// Area rays end on the light's disc: stratum (i, j) of the rows x columns grid maps, jittered by
// J, to u = ((r - 0.5) J + i + 0.5) / rows and v likewise, then concentrically onto the disc of
// the soft-shadow radius R in the plane (areaU, areaV). A ray from the origin to the light at
// (0, 0, 4) crosses z = 2 at half its disc offset, where an opaque region of the (areaU, areaV)
// plane blocks it.
struct DiscLight {
  DiscLight(int samples, double jitter, double u0, double v0) : lit({Light(jitter)}) {
    nxLightState& s = lit.Light(0);
    s.CalculateAreaUV(nxVector(0, 0, 1));
    U = s.areaU, V = s.areaV;
    // The blocked region: offset . areaU >= u0 and offset . areaV >= v0.
    const nxVector at = U * (u0 / 2) + V * (v0 / 2) + nxVector(0, 0, 2);
    AddQuad(lit.scene, shader, {at, at + U * 100, at + U * 100 + V * 100, at + V * 100});
    lit.state->InitLightsForPass();
    this->samples = samples;
  }
  static nxLight Light(double jitter) {
    nxLight point = PointLight(nxVector(0, 0, 4), 0.5);
    point.castShadows = point.shadowsOfSurfaces = point.softShadows = true;
    point.softShadowRadius = 1.0;
    point.areaJitter = jitter;
    return point;
  }
  nxFCol Opacity() {
    const nxRenderTerminatorFix fix;
    return lit.Light(0).TraceAreaOpacity(nxVector(), nxVector(0, 0, 4), fix, 0, 1, 0, 1, samples);
  }
  OpaqueShader shader;
  LitState lit;
  nxVector U, V;
  int samples = 1;
};

TEST(LightState, AreaRaysEndOnTheStrataOfTheLightsDisc) {
  struct Case {
    const char* what;
    int samples;
    double u0, v0;
    double expected;
  };
  // Unjittered, the strata's centres by hand: one row of two ends at -R/2 and +R/2 along areaV;
  // two by two at the four diagonals at R/2, (+-0.354, +-0.354).
  const Case kCases[] = {
      {"1 x 2 against +areaV", 2, -100, 0.1, 0.5},
      {"1 x 2 against +areaU", 2, 0.1, -100, 0.0},
      {"1 x 2 against both ends", 2, -100, -0.51, 1.0},
      {"2 x 2 against a quadrant", 4, 0.3, 0.3, 0.25},
      {"2 x 2 beyond the diagonal", 4, 0.36, 0.3, 0.0},
      {"2 x 2 against +areaV", 4, -100, 0.1, 0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    DiscLight disc(c.samples, 0.0, c.u0, c.v0);
    ASSERT_NEAR(disc.U.z, 0.0, 1e-12);
    ASSERT_NEAR(disc.V.z, 0.0, 1e-12);
    const nxFCol got = disc.Opacity();
    EXPECT_NEAR(got.r, c.expected, 1e-6);
    EXPECT_EQ(got.r, got.b);
  }
  // Fully jittered, one stratum covers the whole disc: a ray ends beyond 0.3 R along either
  // axis with the probability of that cap's share of the disc, about 0.312 (unjittered it never
  // does).
  for (const bool alongU : {false, true}) {
    SCOPED_TRACE(alongU ? "beyond 0.3 R along areaU" : "beyond 0.3 R along areaV");
    DiscLight disc(1, 1.0, alongU ? 0.3 : -100, alongU ? -100 : 0.3);
    int beyond = 0;
    for (int k = 0; k < 200; ++k) beyond += disc.Opacity().r > 0.5f;
    EXPECT_GT(beyond, 30);
    EXPECT_LT(beyond, 95);
  }
}

// Rays of a segment start at P + segment (r - 0.5): as often before P as after it, never more
// than half the segment away, each aimed at the light from where it starts.
TEST(LightState, AreaRaysOfASegmentStartAlongIt) {
  struct Case {
    const char* what;
    double x0, x1;  // a blocker at z = 0.1 over x0 <= x <= x1
    int least, most;
  };
  // A ray from (x, 0, 0) to the light crosses z = 0.1 at 0.975 x.
  const Case kCases[] = {
      {"before P", -10, -0.2, 20, 100},  // x <= -0.205: 29.5 % of 200
      {"after P", 0.2, 10, 20, 100},     // the same share
      {"beyond half the segment", 0.49, 10, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    LitState lit({DiscLight::Light(1.0)});
    OpaqueShader shader;
    AddQuad(lit.scene, shader,
            {nxVector(c.x0, -10, 0.1), nxVector(c.x1, -10, 0.1), nxVector(c.x1, 10, 0.1),
             nxVector(c.x0, 10, 0.1)});
    lit.state->InitLightsForPass();
    nxLightState& s = lit.Light(0);
    s.softShadowRadius = 1e-9;  // the rays all end at the light's centre
    const nxRenderTerminatorFix fix;
    int blocked = 0;
    for (int k = 0; k < 200; ++k)
      blocked +=
          s.TraceAreaOpacityFromRaySegment(nxVector(), nxVector(1, 0, 0), fix, 0, 1, 0, 1, 1).r >
          0.5f;
    EXPECT_GE(blocked, c.least);
    EXPECT_LE(blocked, c.most);
  }
}

}  // namespace
