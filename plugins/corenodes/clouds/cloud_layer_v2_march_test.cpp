// Tests of the cloud layer's ray march on synthetic density shaders: gate, clipping, step count,
// shadow-map shortcut, stride growth, write-out and the render state left as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

namespace {

using nxshadetest::ColourShader;

// A layer that records the samples the integrator hands back and lets them pass unabsorbed.
class MarchLayer : public CloudLayerV2 {
 public:
  MarchLayer() {
    OnCreate();
    taperTopAndBase = 0;  // a flat profile: the density is the shader's value
    cloudDensity = 1e-6;  // thin enough that no ray stops early
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    indices.push_back(sample.shaderIndex);
    record = reinterpret_cast<CloudState*>(sample.shaderWord1);
    positions.push_back(sample.position);
  }
  // The ray record goes with the integrator, when the march's list does: its step count is kept.
  void* FreeIntegrationData(nxAtomicIntegrator& integrator, void* data) override {
    if (record) recordSteps = record->steps.size();
    record = nullptr;
    return CloudLayerV2::FreeIntegrationData(integrator, data);
  }
  std::vector<int> indices;
  std::vector<nxVector> positions;
  CloudState* record =
      nullptr;  // the ray record the samples point at, while the march's list lives
  size_t recordSteps = 0;
};

// A ray from the ground straight up through the cloud shell (base 1500 m, top 2000 m).
struct Ray {
  explicit Ray(unsigned long seed = 7) : state(nullptr, nullptr, &setup) {
    state.Eye = state.RootEye = nxVector(0, 0, 0);
    state.P = nxVector(0, 10000, 0);
    state.LightDepth = 1;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    state.ResetShadeAttributesCOA();
    state.Oo_atmo = nxFCol();
    // The state's generator starts from the process-wide one: seeded here, a ray's jitter does
    // not depend on the tests that ran before.
    if (state.context && state.context->rand) state.context->rand->sgenrand(seed);
  }
  nxRenderStateSetup setup;
  nxRenderState state;
};

// Marches one ray through the layer with the given density shader (null: full coverage).
void March(MarchLayer& layer, Ray& ray, nxShader* density) {
  layer.SetupShared();
  if (density) layer.mDensityShaderNode = density;
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
  list.Shade(ray.state.ShadingInterface());
}

TEST(CloudMarch, StepCountFollowsTheSampleSettingUpToTheCap) {
  struct Case {
    int samples;
    int method;
    size_t expected;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {8, 1, 8}, {100000, 1, 8095}, {64, 0, 1}};
  for (const Case& c : cases) {
    MarchLayer layer;
    layer.numberOfSamples = c.samples;
    layer.renderingMethod = c.method;
    layer.sampleJitter = 0.0;  // a jittered first step can be too short to absorb anything
    Ray ray;
    March(layer, ray, nullptr);
    // Steps too thin to change the transmittance in single precision add no sample.
    const size_t steps = layer.recordSteps;
    EXPECT_EQ(steps, c.expected) << c.samples << " samples, method " << c.method;
    if (c.expected <= 8) {
      EXPECT_EQ(layer.indices.size(), c.expected);
    }
    EXPECT_LE(layer.indices.size(), steps);
    for (const nxVector& p : layer.positions) {
      EXPECT_GE(p.y, 1500.0 - 1e-3);
      EXPECT_LE(p.y, 2000.0 + 1e-3);
    }
  }
}

TEST(CloudMarch, OneUnjitteredStepLiesAtAQuarterOfTheClippedSegment) {
  for (int method : {0, 1}) {
    MarchLayer layer;
    layer.renderingMethod = method;
    layer.numberOfSamples = method == 0 ? 8 : 1;
    layer.sampleJitter = 0.0;
    Ray ray;
    March(layer, ray, nullptr);
    ASSERT_EQ(layer.positions.size(), 1u) << method;
    EXPECT_NEAR(layer.positions[0].y, 1625.0, 1e-3);
    EXPECT_EQ(layer.indices[0], 0);
  }
}

TEST(CloudMarch, JitterMovesTheFirstStepFromRayToRay) {
  MarchLayer layer;
  layer.numberOfSamples = 1;
  layer.sampleJitter = 1.0;
  std::vector<double> ys;
  for (int k = 0; k < 4; ++k) {
    Ray ray(static_cast<unsigned long>(k) + 1);
    March(layer, ray, nullptr);
  }
  for (const nxVector& p : layer.positions) ys.push_back(p.y);
  ASSERT_EQ(ys.size(), 4u);
  EXPECT_FALSE(ys[0] == ys[1] && ys[1] == ys[2] && ys[2] == ys[3]);
}

TEST(CloudMarch, DegenerateSettingsGiveNoSamples) {
  struct Case {
    const char* what;
    void (*set)(MarchLayer&);
  } cases[] = {
      {"local radius 0",
       [](MarchLayer& l) {
         l.localSphere = 1;
         l.localSphereCentre = nxVector(0, 1750, 0);
         l.localSphereRadius = 0.0;
       }},
      {"outside the local sphere",
       [](MarchLayer& l) {
         l.localSphere = 1;
         l.localSphereCentre = nxVector(50000, 1750, 0);
         l.localSphereRadius = 100.0;
       }},
      {"coverage gamma 0", [](MarchLayer& l) { l.coverageGamma = 0.0; }},
      {"density 0", [](MarchLayer& l) { l.cloudDensity = 0.0; }},
      {"sharpness 0", [](MarchLayer& l) { l.edgeSharpness = 0.0; }},
      {"depth 0", [](MarchLayer& l) { l.cloudDepth = 0.0; }},
      {"primary off", [](MarchLayer& l) { l.enablePrimary = 0; }},
      {"skipped depth", [](MarchLayer& l) { l.Thread(0)->skip_recursion_depth = 1; }},
  };
  for (const Case& c : cases) {
    MarchLayer layer;
    Ray ray;
    c.set(layer);
    for (int t = 1; t < layer.NumThreads(); ++t)
      layer.Thread(t)->skip_recursion_depth = layer.Thread(0)->skip_recursion_depth;
    March(layer, ray, nullptr);
    EXPECT_TRUE(layer.indices.empty()) << c.what;
  }
}

TEST(CloudMarch, StepsThatAbsorbNothingAddNoSample) {
  ColourShader negative(nxFCol(-2, -2, -2));
  ColourShader zero(nxFCol(0, 0, 0));
  for (ColourShader* shader : {&negative, &zero}) {
    MarchLayer layer;
    layer.numberOfSamples = 32;
    layer.stepOptimisation = 8.0;
    Ray ray;
    March(layer, ray, shader);
    EXPECT_TRUE(layer.indices.empty());
    if (shader == &negative) {
      EXPECT_LT(shader->shadeCalls, 32);  // the stride leaps ahead
    } else {
      EXPECT_EQ(shader->shadeCalls, 32);
    }
  }
}

TEST(CloudMarch, HeightStepDensityOnlySamplesTheUpperHalf) {
  // A density that turns positive above the middle of the shell.
  class HeightStep : public ColourShader {
   public:
    bool Shade(nxShadingInterface& si) override {
      const float y = static_cast<float>(si.P().y);
      si.Cutil() = y > 1750.0f ? nxFCol(1, 1, 1) : nxFCol(-1, -1, -1);
      return true;
    }
  } shader;
  MarchLayer layer;
  layer.numberOfSamples = 64;
  Ray ray;
  March(layer, ray, &shader);
  ASSERT_FALSE(layer.positions.empty());
  for (const nxVector& p : layer.positions) EXPECT_GT(p.y, 1750.0 - 1e-3);
}

TEST(CloudMarch, AZeroDepthModulatorGrowsTheStride) {
  ColourShader modulator(nxFCol(0, 0, 0));
  int calls[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    MarchLayer layer;
    layer.numberOfSamples = 64;
    layer.sampleJitter = 0.0;
    layer.stepOptimisation = k == 0 ? 0.0 : 8.0;
    layer.SetupShared();
    Ray ray;
    layer.mFunctionShaders[1] = &modulator;
    nxAtmosList list;
    ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
    const int before = modulator.shadeCalls;
    list.Shade(ray.state.ShadingInterface());
    calls[k] = modulator.shadeCalls - before;
    EXPECT_TRUE(layer.indices.empty());
  }
  EXPECT_EQ(calls[0], 64);
  EXPECT_LT(calls[1], 16);
}

TEST(CloudMarch, NegativeDensityLeapsAheadByTheStepOptimisation) {
  // Density -0.25: the stride becomes max(1, min((int)(0.25 x step_optimisation), 2m)), so the
  // march visits 0, 2, 4, ... with 8 and 0, 2, 6, 10, ... with 16.
  struct Case {
    double optimisation;
    int calls;
  };
  for (const Case c : {Case{0.0, 64}, Case{0.5, 64}, Case{8.0, 32}, Case{16.0, 17}}) {
    SCOPED_TRACE(c.optimisation);
    ColourShader density(nxFCol(-0.25f, -0.25f, -0.25f));
    MarchLayer layer;
    layer.localSphere = 0;
    layer.numberOfSamples = 64;
    layer.sampleJitter = 0.0;
    layer.stepOptimisation = c.optimisation;
    Ray ray;
    const int before = density.shadeCalls;
    March(layer, ray, &density);
    EXPECT_EQ(density.shadeCalls - before, c.calls);
    EXPECT_TRUE(layer.indices.empty());
  }
}

TEST(CloudMarch, ShadowRaysUseTheShadowMapOnlyOutsideItsOwnMaking) {
  struct Case {
    bool generatingMap, lighting;
    bool shortcut;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    MarchLayer layer;
    layer.use2DShadowMap = 1;
    layer.numberOfSamples = 16;
    layer.SetupShared();
    layer.mGeneratingShadowMap = c.generatingMap;
    for (int t = 0; t < layer.NumThreads(); ++t) layer.Thread(t)->lighting_sample = c.lighting;
    Ray ray;
    ray.state.LightDepth = 2;
    ray.state.doCo = 0;
    ray.state.doOo = 1;
    nxAtmosList list;
    ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
    list.Shade(ray.state.ShadingInterface());
    if (c.shortcut) {
      ASSERT_EQ(layer.indices.size(), 1u);
      EXPECT_EQ(layer.indices[0], -1);
      EXPECT_NEAR(layer.positions[0].y, 1500.0, 1e-3);
    } else {
      EXPECT_GT(layer.indices.size(), 1u);
      for (int i : layer.indices) EXPECT_GE(i, 0);
    }
  }
}

TEST(CloudMarch, TheRenderStateComesBackAsItWas) {
  ColourShader density(nxFCol(0.5f, 0.5f, 0.5f));
  MarchLayer layer;
  layer.numberOfSamples = 16;
  layer.baseWispiness = 1.0;
  Ray ray;
  ray.state.Cutil = nxFCol(0.1f, 0.2f, 0.3f);
  ray.state.N = ray.state.Ng = ray.state.Nt = nxVector(1, 0, 0);
  ray.state.DEV_CloudFeatureScalar = 0.75;
  ray.state.Oo_surf = nxFCol(0.25f, 0.25f, 0.25f);
  March(layer, ray, &density);
  EXPECT_FALSE(layer.indices.empty());
  EXPECT_GT(density.shadeCalls, 0);
  EXPECT_EQ(ray.state.Eye, nxVector(0, 0, 0));
  EXPECT_EQ(ray.state.P, nxVector(0, 10000, 0));
  EXPECT_EQ(ray.state.N, nxVector(1, 0, 0));
  EXPECT_EQ(ray.state.Ng, nxVector(1, 0, 0));
  EXPECT_EQ(ray.state.Cutil, nxFCol(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(ray.state.Oo_surf, nxFCol(0.25f, 0.25f, 0.25f));
  EXPECT_EQ(ray.state.DEV_CloudFeatureScalar, 0.75);
  EXPECT_EQ(ray.state.doCo, 1);
  EXPECT_EQ(ray.state.doCd, 0);
}

TEST(CloudMarch, ARayCrossingBelowTheBaseJumpsTheGap) {
  // A horizontal ray at 1400 m passes through the shell, under the base, and through it again.
  MarchLayer layer;
  layer.numberOfSamples = 256;
  layer.cloudDepth = 500.0;
  Ray ray;
  ray.state.Eye = nxVector(-200000, 1400, 0);
  ray.state.P = nxVector(200000, 1400, 0);
  March(layer, ray, nullptr);
  ASSERT_FALSE(layer.positions.empty());
  const double R = layer.radius;
  int before = 0, after = 0;
  for (const nxVector& p : layer.positions) {
    (p.x < 0 ? before : after)++;
    const double alt = (p - layer.centre).Length() - R;
    EXPECT_GE(alt, 1500.0 - 1e-2);
    EXPECT_LE(alt, 2000.0 + 1e-2);
  }
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
}

// A layer of real density whose samples keep a copy of the step they came from.
class ValueLayer : public MarchLayer {
 public:
  ValueLayer() {
    cloudDensity = 0.01;
    sampleJitter = 0.0;
    renderingMethod = 1;
  }
  void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override {
    MarchLayer::ShadeSample(state, sample);
    steps.push_back(record->steps[static_cast<size_t>(sample.shaderIndex)]);
  }
  std::vector<CloudStep> steps;
};

// What a step of the unjittered vertical ray through the flat 500 m shell should write, worked
// out apart from the march: step i of n lies at u = i + 1/2, at height (u / n)^2 of the shell.
struct ExpectedStep {
  nxFCol density;  // the scatter density
  nxFCol transmittance;
};
struct Shaping {
  nxFCol coverage{0.5f, 0.5f, 0.5f};  // the density shader's colour
  double adjust = 0.0;
  double gamma = 1.0;
  bool taper = false, flatter = false;
  double softness = 0.0;
  double feature = 1.0;  // DEV_CloudFeatureScalar
  double paint = 0.0;    // > 0: painting on with this given paint value
  double sharpness = 1.0;
  double density = 0.01;
};
ExpectedStep Expect(const Shaping& c, int i, int n) {
  const double u = i + 0.5, s = 500.0 / n;
  const float h = static_cast<float>((u / n) * (u / n));
  const float softness = c.softness > 0 ? std::pow(h, static_cast<float>(c.softness)) : 1.0f;
  float taper = 1.0f;
  if (c.taper) {
    const float r = c.flatter ? std::sqrt(std::sqrt(h)) : std::sqrt(h);
    taper = 1.0f - (2.0f * r - 1.0f) * (2.0f * r - 1.0f);
  }
  ExpectedStep out;
  float K[3] = {c.coverage.r, c.coverage.g, c.coverage.b};
  for (float& k : K) k += static_cast<float>(c.adjust);
  if (c.paint > 1.0)
    for (float& k : K) k += (1.0f - k) * (1.0f - std::exp(-static_cast<float>(c.paint - 1.0)));
  const float M = std::max(K[0], std::max(K[1], K[2]));
  const float y = 1.0f / static_cast<float>(c.gamma);
  if (M > 0.0f && y > 1.0f)
    for (float& k : K) k *= M < 1.0f ? std::pow(M, y - 1.0f) : (M - 1.0f) * (y - 1.0f) + 1.0f;
  for (int ch = 0; ch < 3; ++ch) {
    float d = ((K[ch] + 1.0f) * taper - 1.0f) * softness * static_cast<float>(c.feature);
    float depth = std::min(d * static_cast<float>(c.sharpness), 1.0f);
    if (c.paint > 0.0) {
      d *= static_cast<float>(c.paint);
      depth *= static_cast<float>(c.paint);
    }
    depth *= static_cast<float>(c.density) * static_cast<float>(2.0 * u / n * s);
    out.density[ch] = d;
    out.transmittance[ch] = std::exp(-std::max(depth, 0.0f));
  }
  return out;
}

// Coverage, its adjustment, the paint push, gamma on both sides of 1, taper, the flatter base,
// softness, the feature scalar, the edge-sharpness cap and the density colour, each against the
// step records of one ray.
TEST(CloudMarch, StepsWriteTheShapedDensityAndItsTransmittance) {
  struct Case {
    const char* what;
    Shaping shaping;
  };
  const auto with = [](auto set) {
    Shaping s;
    set(s);
    return s;
  };
  const Case kCases[] = {
      {"plain coverage", Shaping()},
      {"coverage per channel", with([](Shaping& s) { s.coverage = nxFCol(0.2f, 0.6f, 0.9f); })},
      {"adjusted coverage", with([](Shaping& s) { s.adjust = 0.25; })},
      {"gamma below one", with([](Shaping& s) { s.gamma = 0.5; })},
      {"gamma over dense coverage", with([](Shaping& s) {
         s.gamma = 0.25;
         s.coverage = nxFCol(1.5f, 1.2f, 0.4f);
       })},
      // At y = 2 both sides of the M = 1 threshold give the same factor; these tell them apart.
      {"gamma over coverage just below one", with([](Shaping& s) {
         s.gamma = 0.25;
         s.coverage = nxFCol(0.9f, 0.6f, 0.3f);
       })},
      {"gamma over coverage just above one", with([](Shaping& s) {
         s.gamma = 0.25;
         s.coverage = nxFCol(1.1f, 0.7f, 0.2f);
       })},
      {"gamma a little below one", with([](Shaping& s) { s.gamma = 0.8; })},
      {"gamma above one changes nothing", with([](Shaping& s) { s.gamma = 2.0; })},
      {"taper", with([](Shaping& s) {
         s.taper = true;
         s.coverage = nxFCol(1.5f, 1.0f, 0.8f);
       })},
      {"flatter base", with([](Shaping& s) {
         s.taper = s.flatter = true;
         s.coverage = nxFCol(1.5f, 1.0f, 0.8f);
       })},
      {"softness", with([](Shaping& s) { s.softness = 0.5; })},
      {"feature scalar", with([](Shaping& s) { s.feature = 0.8; })},
      {"paint push", with([](Shaping& s) { s.paint = 2.0; })},
      {"paint below one scales only", with([](Shaping& s) { s.paint = 0.5; })},
      {"sharp edges cap the density at one", with([](Shaping& s) {
         s.sharpness = 4.0;
         s.coverage = nxFCol(0.1f, 0.3f, 0.9f);
       })},
      {"denser cloud", with([](Shaping& s) { s.density = 0.02; })},
  };
  constexpr int n = 6;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Shaping& sh = c.shaping;
    ColourShader coverage(sh.coverage);
    ValueLayer layer;
    layer.numberOfSamples = n;
    layer.stepOptimisation = 0.0;
    layer.cloudDensity = sh.density;
    layer.coverageAdjust = sh.adjust;
    layer.coverageGamma = sh.gamma;
    layer.taperTopAndBase = sh.taper;
    layer.flatterBase = sh.flatter;
    layer.baseSoftness = sh.softness;
    layer.edgeSharpness = sh.sharpness;
    layer.enablePaint = sh.paint > 0.0;
    for (int t = 0; t < layer.NumThreads(); ++t) {
      layer.Thread(t)->paint_given = sh.paint > 0.0;
      layer.Thread(t)->given_paint_value = static_cast<float>(sh.paint);
    }
    Ray ray;
    ray.state.DEV_CloudFeatureScalar = sh.feature;
    March(layer, ray, &coverage);
    // A step of negative density writes no sample; without step optimisation the stride stays 1.
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      const ExpectedStep want = Expect(sh, i, n);
      if (std::max(want.density.r, std::max(want.density.g, want.density.b)) < 0.0f) continue;
      ASSERT_LT(next, layer.steps.size());
      ASSERT_EQ(layer.indices[next], i);
      const CloudStep& got = layer.steps[next];
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(got.scatter_density[ch], want.density[ch],
                    2e-6f * (1 + std::fabs(want.density[ch])));
        EXPECT_NEAR(got.step_transmittance[ch], want.transmittance[ch], 2e-6f);
      }
      EXPECT_NEAR(layer.positions[next].y, 1500.0 + 500.0 * ((i + 0.5) / n) * ((i + 0.5) / n),
                  1e-6);
      ++next;
    }
    EXPECT_EQ(next, layer.steps.size());
    EXPECT_GE(next, 3u);
  }
}

// Secondary rays take fewer steps the deeper and the less important they are.
TEST(CloudMarch, SecondaryRaysReduceTheStepCount) {
  struct Case {
    int lightDepth;
    float importance;
    bool colour;
  };
  const Case kCases[] = {{1, 1.0f, true},  {2, 1.0f, true},  {2, 0.0f, false},
                         {3, 0.25f, true}, {3, 0.75f, true}, {4, 0.5f, false}};
  constexpr int kSamples = 50;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.lightDepth << ", importance " << c.importance
                                    << (c.colour ? ", colour" : ""));
    int want = kSamples;
    if (c.lightDepth > 1) {
      const float d = static_cast<float>(c.lightDepth), w = c.importance;
      const float k = !c.colour || (d > 2 && w < 0.5f) ? (d - 1) * (1 - w / 2) : 1 - w / 2;
      want = static_cast<int>(std::ceil(std::pow(static_cast<float>(kSamples), 1 / (k + 1))));
    }
    ValueLayer layer;
    layer.numberOfSamples = kSamples;
    Ray ray;
    ray.state.LightDepth = c.lightDepth;
    ray.state.rayImportance = c.importance;
    ray.state.doCo = c.colour;
    ray.state.doOo = 0;
    March(layer, ray, nullptr);
    EXPECT_EQ(layer.recordSteps, static_cast<size_t>(want));
  }
}

// The march stops once every channel's transmittance is at or below the floor: 0.001, or less in
// proportion when the ray already carries a bright colour.
TEST(CloudMarch, TheMarchStopsOnceTheTransmittanceReachesItsFloor) {
  constexpr int n = 64;
  Shaping dense;
  dense.coverage = nxFCol(1, 1, 1);
  dense.density = 0.06;
  // The colour the ray already holds, the same in every channel.
  for (const float carried : {0.0f, 8.0f, 40.0f, 400.0f}) {
    SCOPED_TRACE(carried);
    const float Y = 0.2125f * carried + 0.7152f * carried + 0.0724f * carried;
    const float floor = Y > 10.0f ? 10.0f / Y * 0.001f : 0.001f;
    int want = 0;
    float T = 1.0f;
    while (T > floor && want < n) T *= Expect(dense, want++, n).transmittance.r;
    ASSERT_LT(want, n);
    ColourShader coverage(dense.coverage);
    ValueLayer layer;
    layer.numberOfSamples = n;
    layer.cloudDensity = dense.density;
    Ray ray;
    ray.state.Cdirect_atmo = nxFCol(carried, carried, carried);
    March(layer, ray, &coverage);
    // One density evaluation per step marched.
    EXPECT_EQ(coverage.shadeCalls, want);
  }
}

}  // namespace
