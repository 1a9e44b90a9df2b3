// Tests of the path tracer over an empty scene whose sky is one constant colour, so that sample
// rays can be counted (two ray ids per trace) and their contributions predicted.
#include "nxlib/raytrace/path_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/ray_id.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

// An opaque atmosphere far along every ray: escaped rays bring back `colour`. Records what the
// path tracer hands down to each sample ray.
class ConstantSky : public nxAtmosShader {
 public:
  struct Seen {
    uint32_t marker;
    float budget;
    float quality;
    float pathRoughness;
    bool inMedium;
    double mediumScale;
    const nxMaterial* mediumOwner;
  };
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void*) override {
    if (engine) {
      const nxPathTrace::ThreadData& t = engine->Thread(state.context->threadSlot);
      seen.push_back({t.budgetMarker, t.budget, state.rayQualityScale, state.pathRoughness,
                      state.ThreadSlot().medium.enabled, state.ThreadSlot().medium.scale,
                      state.ThreadSlot().mediumOwnerMaterial});
    }
    const nxVector dir = (state.P - state.Eye).Normalized();
    integrator.AddSample(this, state.Eye + dir * 1e6);
    return nullptr;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    sample.opacity = sample.alpha = nxFCol(1, 1, 1);
    sample.direct = colour;
  }
  nxFCol colour{0.5f, 0.25f, 1.0f};
  nxPathTrace::Engine* engine = nullptr;
  std::vector<Seen> seen;
};

nxBsdfComponent Lobe(int kind, float weight, float roughness = 0.0f) {
  nxBsdfComponent lobe(kind, nxFCol(weight, weight, weight));
  lobe.roughness = roughness;
  return lobe;
}

class PathTrace : public testing::Test {
 protected:
  void SetUp() override {
    scene_.Init();
    scene_.AtmosList()->Add(&sky_, nxSceneGroupAffector());
    setup_.scene = &scene_;
    state_ = std::make_unique<nxRenderState>(nullptr, nullptr, &setup_);
    state_->context->rand->sgenrand(1234);
    state_->maxRayDepth = 7;  // the render's limit with the default depth 5
    state_->Eye = nxVector(0, 0, 5);
    state_->P = nxVector(0, 0, 0);
    state_->N = nxVector(0, 0, 1);
    state_->LightDepth = 1;
    state_->RayRecursionDepth = 1;
    surface_.position = nxVector(0, 0, 0);
    surface_.facingN = surface_.facingNi = nxVector(0, 0, 1);
    sky_.engine = &engine_;
  }
  nxPathTrace::ThreadData& Thread() { return engine_.Thread(state_->context->threadSlot); }
  uint64_t Ids() const { return nxRayId(state_->context->threadSlot); }

  // Sample rays traced by one ShadeRay into a single-slot accumulator.
  int Shoot(const nxBsdfComponent& lobe, int depth, nxFCol& total,
            const nxVector& V = nxVector(0, 0, 1)) {
    sky_.seen.clear();
    const uint64_t before = Ids();
    engine_.ShadeRay({&total, 1}, *state_, surface_, V, lobe, false, depth);
    return static_cast<int>((Ids() - before) / 2);
  }

  ConstantSky sky_;  // outlives the scene's atmosphere list
  nxScene scene_;
  nxRenderStateSetup setup_;
  std::unique_ptr<nxRenderState> state_;
  nxRenderSurfaceInfo surface_;
  nxPathTrace::Engine engine_;
};

TEST_F(PathTrace, EngineDataStartsWithDefaultsPerSlotAndTheClampTable) {
  const nxPathTrace::EngineData& data = engine_.Data();
  EXPECT_EQ(data.engine, &engine_);
  ASSERT_EQ(static_cast<int>(data.threads.size()), nxMaxThreads());
  const nxPathTrace::ThreadData& t = data.threads.back();
  EXPECT_NE(t.budgetMarker, nxPathTrace::kBudgetMarker);
  for (float s : t.sampleScale) EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(t.binWeights.sum, 27.0f);
  EXPECT_EQ(t.binWeights.uniformProbability, 1.0f);
  for (float w : t.binWeights.weights) EXPECT_EQ(w, 1.0f);
  EXPECT_EQ(data.clampLimits[0], 30.0f);
  EXPECT_EQ(data.clampLimits[1], 30.0f);
  EXPECT_EQ(data.clampLimits[2], 100.0f);
  EXPECT_EQ(data.clampLimits[3], 1e9f);
  EXPECT_EQ(data.clampLimits[15], 1e9f);
  // The default settings are those of root quality 5.
  const nxPathTrace::Settings& st = engine_.GetSettings();
  EXPECT_EQ(st.rootMasterQuality, 5);
  EXPECT_EQ(st.maxRayDepth, 5);
  EXPECT_TRUE(st.skyForEscapedRays);
  EXPECT_EQ(st.firstBounceBudget, 25.0f);
  EXPECT_EQ(st.qualityScalePerBudget, 0.04f);
  EXPECT_EQ(st.firstBounceSamples, 25);
  for (int g : {st.gridSize0, st.gridSize1, st.gridSize2, st.gridSize3}) EXPECT_EQ(g, 5);
}

TEST_F(PathTrace, DepthsThatShootNothing) {
  struct Case {
    const char* name;
    int depth;
    float weight;
    const char* error;
  };
  const Case kCases[] = {
      {"depth 0", 0, 1.0f, nxPathTrace::kShadeRayDepthError},
      {"above the engine's maximum depth", 6, 1.0f, nullptr},
      {"at the state's maximum depth less one", 6, 1.0f, nullptr},
      {"zero weight at the first bounce", 1, 0.0f, nullptr},
      {"zero weight deeper", 3, 0.0f, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    state_->maxRayDepth = std::string(c.name).find("state") != std::string::npos ? 7 : 15;
    nxFCol total;
    const float quality = state_->rayQualityScale;
    testing::internal::CaptureStderr();
    const int rays = Shoot(Lobe(kNxLobeDiffuseRefl, c.weight), c.depth, total);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rays, 0);
    EXPECT_EQ(total, nxFCol());
    EXPECT_EQ(state_->rayQualityScale, quality);
    if (c.error)
      EXPECT_NE(err.find(c.error), std::string::npos);
    else
      EXPECT_EQ(err, "");
  }
  // One below the state's limit still shoots.
  state_->maxRayDepth = 7;
  nxFCol total;
  EXPECT_EQ(Shoot(Lobe(kNxLobeDiffuseRefl, 1.0f), 5, total), 1);
}

TEST_F(PathTrace, WhiteLambertAtTheFirstBounceShootsTwentyFiveRaysWithBudgetOne) {
  nxFCol total;
  EXPECT_EQ(Shoot(Lobe(kNxLobeDiffuseRefl, 1.0f), 1, total), 25);
  ASSERT_EQ(sky_.seen.size(), 25u);
  for (const ConstantSky::Seen& s : sky_.seen) {
    EXPECT_EQ(s.marker, nxPathTrace::kBudgetMarker);
    EXPECT_EQ(s.budget, 1.0f);
    EXPECT_FLOAT_EQ(s.quality, 0.04f);
    // Non-glossy lobes make the path rough.
    EXPECT_FLOAT_EQ(s.pathRoughness, 0.6f);
  }
  // Default bin weights accept every sample with f = 1: the sky times the weight, exactly.
  EXPECT_NEAR(total.r, 0.5f, 1e-5f);
  EXPECT_NEAR(total.g, 0.25f, 1e-5f);
  EXPECT_NEAR(total.b, 1.0f, 1e-5f);
}

TEST_F(PathTrace, GlossyRaysGrowWithRoughnessAndHandDownTheirBudget) {
  // Transmission, so that no direction is dropped below the surface and every ray is counted.
  struct Case {
    int kind;
    float roughness;
    int rays;
  };
  const Case kCases[] = {{kNxLobeSpecularRefl, 0.0f, 5},
                         {kNxLobeSpecularTrans, 0.0f, 5},
                         {kNxLobeSpecularTrans, 1.0f, 25}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind * 10 + static_cast<int>(c.roughness));
    nxFCol total;
    EXPECT_EQ(Shoot(Lobe(c.kind, 1.0f, c.roughness), 1, total), c.rays);
    ASSERT_FALSE(sky_.seen.empty());
    // b = B' / n: 25 / 5 or 25 / 25.
    EXPECT_FLOAT_EQ(sky_.seen[0].budget, 25.0f / static_cast<float>(c.rays));
    EXPECT_FLOAT_EQ(sky_.seen[0].quality, 0.04f * 25.0f / static_cast<float>(c.rays));
    EXPECT_FLOAT_EQ(sky_.seen[0].pathRoughness, std::max(1e-6f, 0.6f * c.roughness));
  }
}

TEST_F(PathTrace, DeeperLambertOfHalfWeightIsRouletteWithFactorTwo) {
  // No first bounce runs: the marker is clear, so the budget is 1.
  int shot = 0;
  const int calls = 400;
  for (int i = 0; i < calls; ++i) {
    nxFCol total;
    const int rays = Shoot(Lobe(kNxLobeDiffuseRefl, 0.5f), 2, total);
    ASSERT_LE(rays, 1);
    shot += rays;
    // sky x 0.5 x roulette 2 when the ray is shot, nothing otherwise.
    EXPECT_NEAR(total.b, rays ? 1.0f : 0.0f, 1e-5f);
  }
  EXPECT_GT(shot, calls * 4 / 10);
  EXPECT_LT(shot, calls * 6 / 10);
}

TEST_F(PathTrace, IsotropicLobeHasFourTimesTheWeightClampAndCap) {
  // Deep enough for neither clamp nor budget to differ: depth 3, budget 1 and a lobe that is
  // always shot (weight 0.25 x 4 = 1 for kind 0, p = 1).
  nxFCol iso, lambert;
  state_->LightDepth = 2;
  EXPECT_EQ(Shoot(Lobe(kNxLobeColour0, 0.25f), 3, iso), 1);
  EXPECT_NEAR(iso.b, 1.0f, 1e-5f);
  // The same lobe as Lambert is roulette at p = 0.25 with factor 4: the expected value agrees.
  int shot = 0;
  for (int i = 0; i < 400; ++i) {
    nxFCol t;
    shot += Shoot(Lobe(kNxLobeDiffuseRefl, 0.25f), 3, t);
    lambert += t;
  }
  EXPECT_NEAR(lambert.b / static_cast<float>(shot), 1.0f, 1e-5f);
  // At the first bounce the clamp and the cap are four times as large: with a bright sky a
  // Lambert lobe is held at 30, the isotropic one at 4 x 30 x 4 (cap of weight 4).
  sky_.colour = nxFCol(1e4f, 1e4f, 1e4f);
  state_->LightDepth = 1;
  nxFCol a, b;
  EXPECT_EQ(Shoot(Lobe(kNxLobeDiffuseRefl, 1.0f), 1, a), 25);
  EXPECT_EQ(Shoot(Lobe(kNxLobeColour0, 1.0f), 1, b), 100);
  EXPECT_NEAR(a.r, 30.0f, 1e-3f);
  EXPECT_NEAR(b.r, 480.0f, 1e-2f);
}

TEST_F(PathTrace, BinnedAccumulatorsFromTwentyEightSlots) {
  for (int length : {27, 28}) {
    SCOPED_TRACE(length);
    std::vector<nxFCol> slots(static_cast<size_t>(length));
    engine_.ShadeRay({slots.data(), length}, *state_, surface_, nxVector(0, 0, 1),
                     Lobe(kNxLobeDiffuseRefl, 1.0f), false, 1);
    EXPECT_NEAR(slots[0].b, 1.0f, 1e-5f);
    nxFCol binned;
    for (int i = 1; i < length; ++i) binned += slots[static_cast<size_t>(i)];
    // Each sample is binned eight times, unclamped.
    EXPECT_NEAR(binned.b, length == 28 ? 8.0f : 0.0f, 1e-4f);
  }
}

TEST_F(PathTrace, BinWeightsRejectAndReweightFirstBounceSamples) {
  nxPathTrace::BinWeights& bins = engine_.ThreadSampleWeights(state_->context->threadSlot);
  const nxPathTrace::BinWeights saved = bins;
  for (float& w : bins.weights) w = 0.5f;
  bins.sum = 13.5f;
  bins.uniformProbability = 0.5f;
  nxFCol total;
  const int rays = Shoot(Lobe(kNxLobeDiffuseRefl, 1.0f), 1, total);
  bins = saved;
  // About half accepted, each with f = 1 / 0.5.
  EXPECT_GT(rays, 4);
  EXPECT_LT(rays, 21);
  EXPECT_NEAR(total.b, 2.0f * static_cast<float>(rays) / 25.0f, 1e-4f);
}

TEST_F(PathTrace, SampleScalesSteerFirstBounceCounts) {
  const int slot = state_->context->threadSlot;
  struct Case {
    int kind;
    float* scale;
    float value;
    int rays;
  };
  const Case kCases[] = {
      {kNxLobeDiffuseRefl, &engine_.ThreadSampleScale1(slot), 0.2f, 5},
      {kNxLobeDiffuseTrans, &engine_.ThreadSampleScale2(slot), 0.2f, 5},
      {kNxLobeSpecularRefl, &engine_.ThreadSampleScale3(slot), 0.2f, 1},
      {kNxLobeDiffuseRefl, &engine_.ThreadSampleScale0(slot), 0.5f, 13},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    *c.scale = c.value;
    nxFCol total;
    EXPECT_EQ(Shoot(Lobe(c.kind, 1.0f, 0.0f), 1, total), c.rays);
    *c.scale = 1.0f;
  }
}

TEST_F(PathTrace, ThreadValuesAndPathRoughnessAreRestored) {
  Thread().budgetMarker = 7;
  Thread().budget = 3.0f;
  state_->rayQualityScale = 0.5f;
  state_->pathRoughness = 0.01f;
  nxThreadShadingSlot& slot = state_->ThreadSlot();
  nxBsdfComponent lobe = Lobe(kNxLobeSpecularTrans, 1.0f, 0.3f);
  lobe.refractiveIndex = 1.5f;
  lobe.medium.enabled = true;
  for (int depth : {1, 2, 4}) {
    SCOPED_TRACE(depth);
    nxFCol total;
    EXPECT_GT(Shoot(lobe, depth, total), 0);
    // The path enters the lobe's medium for the sample rays only.
    ASSERT_FALSE(sky_.seen.empty());
    EXPECT_TRUE(sky_.seen[0].inMedium);
    EXPECT_EQ(Thread().budgetMarker, 7u);
    EXPECT_EQ(Thread().budget, 3.0f);
    EXPECT_EQ(state_->rayQualityScale, 0.5f);
    EXPECT_EQ(state_->pathRoughness, 0.01f);
    EXPECT_FALSE(slot.medium.enabled);
    EXPECT_EQ(slot.mediumOwnerMaterial, nullptr);
  }
}

// A path outside any medium enters the lobe's, owned by the material being shaded; one already
// inside a medium stays in it with its owner, whatever the lobe's medium.
TEST_F(PathTrace, SampleRaysEnterTheLobesMediumOnlyFromOutsideAny) {
  nxMaterial shaded, outer;
  nxThreadShadingSlot& slot = state_->ThreadSlot();
  nxBsdfComponent lobe = Lobe(kNxLobeSpecularTrans, 1.0f, 0.3f);
  lobe.refractiveIndex = 1.5f;
  lobe.medium.enabled = true;
  lobe.medium.scale = 5.0;
  struct Case {
    const char* what;
    bool inside;  // the slot is in a medium of scale 2 owned by `outer`
    double scale;
    const nxMaterial* owner;
  };
  const Case kCases[] = {{"from outside", false, 5.0, &shaded}, {"from inside", true, 2.0, &outer}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    slot.medium = nxBsdfMedium();
    slot.medium.enabled = c.inside;
    slot.medium.scale = c.inside ? 2.0 : 1.0;
    slot.mediumOwnerMaterial = c.inside ? &outer : nullptr;
    state_->currentMaterial = &shaded;
    nxFCol total;
    EXPECT_GT(Shoot(lobe, 1, total), 0);
    ASSERT_FALSE(sky_.seen.empty());
    for (const ConstantSky::Seen& seen : sky_.seen) {
      EXPECT_TRUE(seen.inMedium);
      EXPECT_EQ(seen.mediumScale, c.scale);
      EXPECT_EQ(seen.mediumOwner, c.owner);
    }
    // Put back after the rays.
    EXPECT_EQ(slot.medium.enabled, c.inside);
    EXPECT_EQ(slot.medium.scale, c.inside ? 2.0 : 1.0);
    EXPECT_EQ(slot.mediumOwnerMaterial, c.inside ? &outer : nullptr);
  }
  slot.medium = nxBsdfMedium();
  slot.mediumOwnerMaterial = nullptr;
  state_->currentMaterial = nullptr;
}

// Records whether the rays that reach it were traced as internal rays.
class InternalRecorder : public nxSurfaceShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    internal.push_back(si.RenderState()->ThreadSlot().currentHit.internalRay);
    return true;
  }
  bool Displace(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  std::vector<int> internal;
};

// A sample ray leaving against the shaded point's normal is traced as an internal ray: a
// transmission lobe's rays below the surface are, a reflection lobe's above it are not.
TEST_F(PathTrace, RaysLeavingAgainstTheNormalAreInternal) {
  InternalRecorder shader;
  nxMaterial material;
  material.surfaceShader = &shader;
  for (const double z : {-1.0, 1.0}) {
    scene_.BeginGroupAffectors(kNxSceneVisible, true, true);
    scene_.BeginGroup();
    scene_.GetPGroup(static_cast<int32_t>(scene_.NumGroups()))
        ->scene->SetAllowsTriSubdivision(false);
    const uint32_t mat = scene_.AddMaterial(material);
    const float h = static_cast<float>(z);
    const uint32_t i = scene_.AddPoint({-100, -100, h});
    scene_.AddPoint({100, -100, h});
    scene_.AddPoint({100, 100, h});
    scene_.AddPoint({-100, 100, h});
    nxTri a = {}, b = {};
    a.points[0] = i, a.points[1] = i + 1, a.points[2] = i + 2;
    b.points[0] = i, b.points[1] = i + 2, b.points[2] = i + 3;
    a.material = b.material = mat;
    a.lastRayStamp = b.lastRayStamp = -1;
    scene_.AddTri(a);
    scene_.AddTri(b);
    scene_.EndGroup();
    scene_.EndGroupAffectors();
  }
  scene_.PrepForRender();
  scene_.BuildLegacyTriAccelerator();
  struct Case {
    int kind;
    int internal;
  };
  for (const Case& c : {Case{kNxLobeDiffuseTrans, 1}, Case{kNxLobeDiffuseRefl, 0}}) {
    SCOPED_TRACE(c.kind);
    shader.internal.clear();
    nxFCol total;
    EXPECT_EQ(Shoot(Lobe(c.kind, 1.0f), 1, total), 25);
    // A hit may be shaded more than once; the shading with the ray's own record sees the flag.
    ASSERT_GE(shader.internal.size(), 25u);
    EXPECT_EQ(std::count(shader.internal.begin(), shader.internal.end(), 1), 25 * c.internal);
  }
}

// Sky-only sample rays only ask the embree scene whether they escape; they never shade what
// they reach, so without an embree scene to ask they bring back nothing, where the same lobe's
// colour rays bring back the sky.
TEST_F(PathTrace, SkyOnlyRaysShadeNothingTheyReach) {
  const nxBsdfComponent lobe = Lobe(kNxLobeDiffuseRefl, 1.0f);
  ASSERT_EQ(setup_.embree, nullptr);
  for (const bool skyOnly : {false, true}) {
    SCOPED_TRACE(skyOnly);
    sky_.seen.clear();
    nxFCol total;
    engine_.ShadeRay({&total, 1}, *state_, surface_, nxVector(0, 0, 1), lobe, skyOnly, 1);
    EXPECT_EQ(sky_.seen.size(), skyOnly ? 0u : 25u);
    EXPECT_EQ(total.b > 0.5f, !skyOnly);
    if (skyOnly) {
      EXPECT_EQ(total, nxFCol());
    }
  }
}

TEST_F(PathTrace, TheLobesTintMultipliesWhatItsRaysBringBack) {
  nxBsdfComponent lobe = Lobe(kNxLobeDiffuseRefl, 1.0f);
  lobe.tracedTint = nxFCol(0.5f, 1.0f, 2.0f);
  nxFCol total;
  EXPECT_EQ(Shoot(lobe, 1, total), 25);
  // Sky (0.5, 0.25, 1) times the tint, after the clamp at 30.
  EXPECT_NEAR(total.r, 0.25f, 1e-5f);
  EXPECT_NEAR(total.g, 0.25f, 1e-5f);
  EXPECT_NEAR(total.b, 2.0f, 1e-5f);
}

TEST_F(PathTrace, FaintGlossyFirstBounceIsRouletteAtSixteenTimesItsBudgetShare) {
  // Weight 0.002, roughness 0: M = 5 x 0.002 = 0.01, B' = 25 x 0.002 = 0.05, so one ray with
  // p = 16 x 0.05 = 0.8, roulette factor 1.25 and child budget max(1, 0.05 / 0.8) = 1.
  int shot = 0;
  const int calls = 400;
  for (int i = 0; i < calls; ++i) {
    nxFCol total;
    const int rays = Shoot(Lobe(kNxLobeSpecularTrans, 0.002f, 0.0f), 1, total);
    ASSERT_LE(rays, 1);
    shot += rays;
    EXPECT_NEAR(total.b, rays ? 0.0025f : 0.0f, 1e-7f);
    if (rays) {
      EXPECT_EQ(sky_.seen[0].budget, 1.0f);
    }
  }
  EXPECT_GT(shot, calls * 7 / 10);
  EXPECT_LT(shot, calls * 9 / 10);
}

TEST_F(PathTrace, DeeperBouncesCapTheWeightAndSplitTheInheritedBudget) {
  // Weight 2 is capped at 1: M = 1 x 1 is not above 1, so one ray at p = 1 brings back the sky
  // once (uncapped it would be two rays of twice the weight).
  nxFCol total;
  EXPECT_EQ(Shoot(Lobe(kNxLobeDiffuseRefl, 2.0f), 2, total), 1);
  EXPECT_NEAR(total.r, 0.5f, 1e-5f);
  EXPECT_NEAR(total.b, 1.0f, 1e-5f);
  // A glossy lobe on a path with budget 16: roughness 0 shoots sqrt(16) = 4 rays, each child
  // inheriting 16 / 4; roughness 1 shoots 16 with budget 1.
  struct Case {
    float roughness;
    int rays;
    float budget;
  };
  const Case kCases[] = {{0.0f, 4, 4.0f}, {1.0f, 16, 1.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.roughness);
    Thread().budgetMarker = nxPathTrace::kBudgetMarker;
    Thread().budget = 16.0f;
    nxFCol t;
    EXPECT_EQ(Shoot(Lobe(kNxLobeSpecularTrans, 1.0f, c.roughness), 2, t), c.rays);
    ASSERT_EQ(sky_.seen.size(), static_cast<size_t>(c.rays));
    for (const ConstantSky::Seen& s : sky_.seen) {
      EXPECT_EQ(s.budget, c.budget);
      EXPECT_FLOAT_EQ(s.quality, 0.04f * c.budget);
    }
    EXPECT_EQ(Thread().budget, 16.0f);
  }
}

TEST_F(PathTrace, BinMixturesAboveOneKeepTheFullWeight) {
  // wb = 2 and up = 1: mix 1.5 accepts every sample, and f stays 1 instead of 1 / 1.5.
  nxPathTrace::BinWeights& bins = engine_.ThreadSampleWeights(state_->context->threadSlot);
  const nxPathTrace::BinWeights saved = bins;
  for (float& w : bins.weights) w = 2.0f;
  nxFCol total;
  const int rays = Shoot(Lobe(kNxLobeDiffuseRefl, 1.0f), 1, total);
  bins = saved;
  EXPECT_EQ(rays, 25);
  EXPECT_NEAR(total.b, 1.0f, 1e-5f);
}

TEST_F(PathTrace, ShadeBsdfAddsEmissionAndShadesOnlyWeightedLobes) {
  nxBsdf bsdf(nxFCol(2, 2, 2));
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseRefl, 0.0f));
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseRefl, 1.0f));
  nxFCol total;
  const uint64_t before = Ids();
  engine_.ShadeBsdf({&total, 1}, *state_, surface_, nxVector(0, 0, 1), bsdf, false, 1);
  EXPECT_EQ((Ids() - before) / 2, 25u);
  EXPECT_NEAR(total.b, 3.0f, 1e-5f);
}

// Render threads share one engine; each uses its own slot's data, state and generator.
TEST_F(PathTrace, ThreadsShadeThroughOneEngineEachInItsOwnSlot) {
  sky_.engine = nullptr;  // the recorder is not made for several threads
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<nxRenderState>> states;
  for (int i = 0; i < kThreads; ++i) {
    states.push_back(std::make_unique<nxRenderState>(*state_));
    states.back()->ForkForThread();
  }
  std::vector<nxFCol> totals(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k)
        engine_.ShadeRay({&totals[static_cast<size_t>(i)], 1}, *states[static_cast<size_t>(i)],
                         surface_, nxVector(0, 0, 1), Lobe(kNxLobeDiffuseRefl, 1.0f), false, 1);
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(totals[static_cast<size_t>(i)].b, 20.0f, 1e-3f);
    EXPECT_NE(engine_.Thread(states[static_cast<size_t>(i)]->context->threadSlot).budgetMarker,
              nxPathTrace::kBudgetMarker);
  }
}

// The surface lighting of a path-traced final pass takes its indirect light from the render's
// engine: one ShadeRay for the Lambert lobe and one for the translucency lobe.
TEST(PathTracedIndirectLight, DiffuseLobesGoThroughTheRendersEngine) {
  ConstantSky sky;  // outlives the scene's atmosphere list
  nxScene scene;
  scene.Init();
  scene.AtmosList()->Add(&sky, nxSceneGroupAffector());
  nxView view;
  view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 8, 8, 1.0, 1.0, false,
            kProjectionPerspective);
  nxRenderTarget target;
  target.view = &view;
  nxRender render;
  render.SetBucketRenderFactory([](nxRender&, int) { return nullptr; });
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  nxrendertest::Capture([&] {
    render.Init(nxRenderContext::kFinalRender, nullptr, scene, &target, 1, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
                threads, {});
  });
  nxRenderState& state = *render.RenderState();
  nxBsdf bsdf;
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseRefl, 1.0f));
  bsdf.lobes.push_back(Lobe(kNxLobeDiffuseTrans, 0.5f));
  state.context->pathTracing = true;
  state.doCo = 1;
  state.Eye = nxVector(0, 0, 5);
  state.P = state.surface.position = nxVector(0, 0, 0);
  state.N = state.surface.facingN = state.surface.facingNi = nxVector(0, 0, 1);
  state.LightDepth = state.RayRecursionDepth = 1;
  nxFCol reflected, transmitted;
  // Without an engine nothing is added (none is made on the fly).
  state.IndirectDiffReflLightingInto({&reflected, 1}, bsdf);
  EXPECT_EQ(reflected, nxFCol());
  ASSERT_NE(render.DEV_GetPathTracer(), nullptr);
  const uint64_t before = nxRayId(state.context->threadSlot);
  state.IndirectDiffReflLightingInto({&reflected, 1}, bsdf);
  EXPECT_EQ((nxRayId(state.context->threadSlot) - before) / 2, 25u);
  EXPECT_NEAR(reflected.b, 1.0f, 1e-5f);
  state.IndirectDiffTransLightingInto({&transmitted, 1}, bsdf);
  EXPECT_NEAR(transmitted.b, 0.5f, 1e-5f);
  // The standard outputs stay black in path-traced mode.
  EXPECT_EQ(state.IndirectDiffReflLighting(bsdf), nxFCol());
}

TEST(PathTraceHelpers, DirectionBinsAreTheCellsOfRoundedComponents) {
  struct Case {
    nxVector d;
    int bin;
  };
  const Case kCases[] = {
      {{1, 0, 0}, 14}, {{-1, 0, 0}, 12},    {{0, 1, 0}, 16},
      {{0, 0, -1}, 4}, {{0.6, 0.8, 0}, 17}, {{0.57735, 0.57735, 0.57735}, 26},
      {{0, 0, 0}, 13},
  };
  nxMersenneTwister rand;
  rand.sgenrand(5);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bin);
    EXPECT_EQ(nxPathTrace::DirectionBin(c.d, 0.0f, rand), c.bin);
    EXPECT_EQ(nxPathTrace::DirectionBin(nxFVector(c.d), 0.0f, rand), c.bin);
  }
  // Three draws per call, also without jitter.
  nxMersenneTwister a, b;
  a.sgenrand(9);
  b.sgenrand(9);
  nxPathTrace::DirectionBin(nxVector(1, 0, 0), 0.0f, a);
  for (int i = 0; i < 3; ++i) b.genrand();
  EXPECT_EQ(a.genrand(), b.genrand());
  // Jitter spreads an axis direction over the neighbouring cells only.
  for (int i = 0; i < 64; ++i) {
    const int bin = nxPathTrace::DirectionBin(nxFVector(0, 0, 1), 1.0f, rand);
    EXPECT_EQ(bin / 9, 2);
  }
}

TEST(PathTraceHelpers, ClampMaxComponentScalesTheLargestChannelToTheLimit) {
  struct Case {
    nxFCol v;
    float limit;
    nxFCol out;
  };
  const Case kCases[] = {
      {{60, 30, 15}, 30, {30, 15, 7.5f}},
      {{10, 20, 5}, 30, {10, 20, 5}},
      {{1, 2, 3}, 3, {1, 2, 3}},
      {{-1, -2, -3}, -2, {-2, -4, -6}},
  };
  for (const Case& c : kCases) {
    nxFCol v = c.v;
    nxPathTrace::ClampMaxComponent(v, c.limit);
    EXPECT_EQ(v, c.out);
  }
}

TEST(PathTraceHelpers, LobeDirectionsLieOnTheirSide) {
  nxMersenneTwister rand;
  rand.sgenrand(77);
  const nxVector N(0, 0, 1), V(0.6, 0, 0.8);
  for (int kind : {1, 2, 4}) {
    SCOPED_TRACE(kind);
    nxBsdfComponent lobe = Lobe(kind, 1.0f, 0.2f);
    lobe.modelIndex = kind == 4 ? 1 : -1;
    for (int i = 0; i < 200; ++i) {
      const nxVector d = nxPathTrace::SampleLobeDirection(lobe, N, V, rand);
      EXPECT_NEAR(d.Length(), 1.0, 1e-9);
      if (kind != 4) {
        EXPECT_GE(d.z, 0.0);
      }
    }
  }
  // A smooth glossy lobe reflects V about N.
  const nxVector mirror =
      nxPathTrace::SampleLobeDirection(Lobe(kNxLobeSpecularRefl, 1.0f, 0.0f), N, V, rand);
  EXPECT_NEAR(mirror.x, -0.6, 1e-9);
  EXPECT_NEAR(mirror.z, 0.8, 1e-9);
}

// The lobe directions replayed from the draws on a twin generator, as the formulas give them.
class TwinDraws {
 public:
  explicit TwinDraws(uint32_t seed) { rand_.sgenrand(seed); }
  double D() { return static_cast<double>(rand_.genrand()) / 4294967295.0; }
  void Frame(const nxVector& N, nxVector& T, nxVector& B) {
    do {
      const double q1 = D(), q2 = D(), q3 = D();
      const double l = std::sqrt(q1 * q1 + q2 * q2 + q3 * q3);
      T = N.Cross(nxVector(q3 / l, q2 / l, q1 / l));
    } while (T.LengthSquared() < 0.01);
    T = T.Normalized();
    B = T.Cross(N).Normalized();
  }

 private:
  nxMersenneTwister rand_;
};

TEST(PathTraceHelpers, LobeDirectionsFollowTheirDistributions) {
  const double kTwoPi = 6.28318530717958;
  const nxVector N = nxVector(0.3, -0.2, 0.9).Normalized();
  // A grazing view, so the view shift of rough glossy lobes matters.
  const nxVector V = nxVector(0.95, 0.1, 0.12).Normalized();
  for (uint32_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    // Isotropic: phi from a, z = 2b - 1, in world axes.
    {
      nxMersenneTwister rand;
      rand.sgenrand(seed);
      TwinDraws twin(seed);
      const double phi = kTwoPi * twin.D(), z = 2.0 * twin.D() - 1.0;
      const double rho = std::sqrt(1.0 - z * z);
      const nxVector d = nxPathTrace::SampleLobeDirection(Lobe(kNxLobeColour0, 1.0f), N, V, rand);
      EXPECT_NEAR(d.x, rho * std::cos(phi), 1e-9);
      EXPECT_NEAR(d.y, rho * std::sin(phi), 1e-9);
      EXPECT_NEAR(d.z, z, 1e-9);
    }
    // Cosine-weighted: phi from a, radius sqrt(b), then the frame.
    {
      nxMersenneTwister rand;
      rand.sgenrand(seed);
      TwinDraws twin(seed);
      const double phi = kTwoPi * twin.D(), r = std::sqrt(twin.D());
      nxVector T, B;
      twin.Frame(N, T, B);
      const nxVector want =
          T * (r * std::cos(phi)) + B * (r * std::sin(phi)) + N * std::sqrt(1.0 - r * r);
      const nxVector d =
          nxPathTrace::SampleLobeDirection(Lobe(kNxLobeDiffuseRefl, 1.0f), N, V, rand);
      EXPECT_NEAR((d - want).Length(), 0.0, 1e-9);
    }
    // Glossy reflection, Beckmann (model 1) and GGX (model 3), with the view shift.
    for (int model : {1, 3}) {
      SCOPED_TRACE(model);
      nxBsdfComponent lobe = Lobe(kNxLobeSpecularRefl, 1.0f, 0.3f);
      lobe.modelIndex = model;
      const double alpha = static_cast<double>(lobe.roughness);
      nxMersenneTwister rand;
      rand.sgenrand(seed);
      TwinDraws twin(seed);
      const double a = twin.D(), phi = kTwoPi * twin.D();
      const double tan2 = model == 1 ? -alpha * alpha * std::log(0.9999 - 0.9998 * a)
                                     : alpha * alpha * (a / (1.0 - a + 9.999999974752427e-7));
      const double cosT = 1.0 / std::sqrt(1.0 + tan2), sinT = std::sqrt(1.0 - cosT * cosT);
      nxVector T, B;
      twin.Frame(N, T, B);
      const double x = -(alpha + 0.001) / std::max(N.Dot(V), 0.001);
      const double sigma = 0.5 * alpha * (1.0 - std::exp(x));
      const nxVector h =
          (T * (sinT * std::cos(phi)) + B * (sinT * std::sin(phi)) + N * cosT + V * sigma)
              .Normalized();
      const nxVector want = (h * (2.0 * V.Dot(h)) - V).Normalized();
      const nxVector d = nxPathTrace::SampleLobeDirection(lobe, N, V, rand);
      EXPECT_NEAR((d - want).Length(), 0.0, 1e-9);
    }
  }
}

TEST(PathTraceHelpers, RefractionPastTheCriticalAngleFoldsSineSquared) {
  // k = 1 / 0.5 = 2, c = V . h = 0.6: s^2 = 0.64 x 4 = 2.56 > 1 becomes 2 - 2.56 = -0.56, so
  // t = normalise(sqrt(1.56) h - 2 (V - 0.6 h)) = normalise(-1.6, 0, sqrt(1.56)).
  nxMersenneTwister rand;
  rand.sgenrand(1);
  nxBsdfComponent lobe = Lobe(kNxLobeSpecularTrans, 1.0f, 0.0f);
  lobe.refractiveIndex = 0.5f;
  const nxVector h(0, 0, 1), V(0.8, 0, 0.6);
  const nxVector t = nxPathTrace::RefractThroughMicrofacet(nxVector(0, 0, -1), h, V, lobe, rand);
  const nxVector want = nxVector(-1.6, 0.0, std::sqrt(1.56)).Normalized();
  EXPECT_NEAR((t - want).Length(), 0.0, 1e-6);
}

TEST(PathTraceHelpers, InteriorReflectionStopsAfterFivePasses) {
  nxMersenneTwister rand;
  rand.sgenrand(3);
  const nxVector N(0, 0, -1), V(0, 0, 1);
  struct Case {
    float eta;
    bool flag;
    int passes;
  };
  // A huge index reflects totally inside (F = 1) until the fifth pass must leave; index 1 leaves
  // at once; without the flag there is no inner pass.
  const Case kCases[] = {{1000.0f, true, 5}, {1.0f, true, 1}, {1.5f, false, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.eta);
    nxBsdfComponent lobe = Lobe(kNxLobeSpecularTrans, 1.0f, 0.5f);
    lobe.refractiveIndex = c.eta;
    lobe.flag = c.flag;
    int passes = -1;
    const nxVector t = nxPathTrace::RefractThroughMicrofacet(N, N, V, lobe, rand, &passes);
    EXPECT_EQ(passes, c.passes);
    EXPECT_NEAR(t.Length(), 1.0, 1e-9);
  }
}

}  // namespace
