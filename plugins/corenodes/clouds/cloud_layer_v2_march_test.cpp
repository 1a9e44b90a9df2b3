// Tests of the cloud layer's ray march on synthetic density shaders: gate, clipping, step count,
// shadow-map shortcut, stride growth, write-out and the render state left as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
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

// Marches one ray through the layer as it is set up.
void MarchAsSetUp(MarchLayer& layer, Ray& ray) {
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
  list.Shade(ray.state.ShadingInterface());
}

// Marches one ray through the layer with the given density shader (null: full coverage).
void March(MarchLayer& layer, Ray& ray, nxShader* density) {
  layer.SetupShared();
  if (density) layer.mDensityShaderNode = density;
  MarchAsSetUp(layer, ray);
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
      // The clip squares the radius; the step itself asks for a positive one.
      {"negative local radius",
       [](MarchLayer& l) {
         l.localSphere = 1;
         l.localSphereCentre = nxVector(0, 1750, 0);
         l.localSphereRadius = -1000.0;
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
  // Every step lies outside the profile: the stride doubles up to 8, so 0, 2, 6, 14, 22, ... 62.
  EXPECT_EQ(calls[1], 10);
}

// A step optimisation past the step table is held at its size before it becomes an int: over
// 1000 steps outside the profile the stride doubles to 512, visiting 0, 2, 6, 14, ... 510.
TEST(CloudMarch, AHugeStepOptimisationLetsTheStrideDoubleToTheEndOfTheRay) {
  ColourShader modulator(nxFCol(0, 0, 0));
  MarchLayer layer;
  layer.numberOfSamples = 1000;
  layer.depthModulatorCentre = 0.5;  // every step, the first too, lands outside the profile
  layer.sampleJitter = 0.0;
  layer.stepOptimisation = 1e12;
  layer.SetupShared();
  Ray ray;
  layer.mFunctionShaders[1] = &modulator;
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
  list.Shade(ray.state.ShadingInterface());
  EXPECT_EQ(modulator.shadeCalls, 9);
  EXPECT_TRUE(layer.indices.empty());
}

TEST(CloudMarch, NegativeDensityLeapsAheadByTheStepOptimisation) {
  // Density -0.25: the stride becomes max(1, min((int)(0.25 x step_optimisation), 2m)), so the
  // march visits 0, 2, 4, ... with 8 and 0, 2, 6, 10, ... with 16.
  struct Case {
    double optimisation;
    int calls;
    float density = -0.25f;
  };
  // Any negative density leaps: -0.0625 x 32 gives the same stride 2 as -0.25 x 8.
  for (const Case c :
       {Case{0.0, 64}, Case{0.5, 64}, Case{8.0, 32}, Case{16.0, 17}, Case{32.0, 32, -0.0625f}}) {
    SCOPED_TRACE(c.optimisation);
    ColourShader density(nxFCol(c.density, c.density, c.density));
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
    ASSERT_NO_FATAL_FAILURE(MarchAsSetUp(layer, ray));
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
  bool paintOn = false;  // painting on without a given value or a solver: the value stays 1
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
      {"gamma a little above one changes nothing", with([](Shaping& s) { s.gamma = 1.25; })},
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
      {"a small paint push", with([](Shaping& s) { s.paint = 1.25; })},
      {"a slight paint push", with([](Shaping& s) { s.paint = 1.05; })},
      {"paint on with nothing painted", with([](Shaping& s) { s.paintOn = true; })},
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
    layer.enablePaint = sh.paint > 0.0 || sh.paintOn;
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
  const Case kCases[] = {{1, 1.0f, true}, {2, 1.0f, true},  {2, 0.0f, false}, {3, 0.25f, true},
                         {3, 0.6f, true}, {3, 0.75f, true}, {4, 0.5f, false}};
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
  // The colour the ray already holds, the same in every channel: gathered in the atmosphere, or
  // on a surface seen through what the atmosphere has already covered.
  struct Case {
    float atmosphere, surface, covered;
  };
  for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{8.0f, 0.0f, 0.0f}, Case{15.0f, 0.0f, 0.0f},
                       Case{40.0f, 0.0f, 0.0f}, Case{400.0f, 0.0f, 0.0f}, Case{0.0f, 40.0f, 0.0f},
                       Case{0.0f, 40.0f, 0.75f}}) {
    SCOPED_TRACE(testing::Message() << c.atmosphere << " " << c.surface << " " << c.covered);
    const float carried = c.atmosphere + c.surface * (1.0f - c.covered);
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
    ray.state.Cdirect_atmo = nxFCol(c.atmosphere, c.atmosphere, c.atmosphere);
    ray.state.directDiff = nxFCol(c.surface, c.surface, c.surface);
    ray.state.Oo_atmo = nxFCol(c.covered, c.covered, c.covered);
    March(layer, ray, &coverage);
    // One density evaluation per step marched.
    EXPECT_EQ(coverage.shadeCalls, want);
  }
}

// The record one ray's march leaves, marched through GenerateSamples alone.
// The thread settings the render's set-up resets are made by prepare, after it.
std::unique_ptr<CloudState> Record(MarchLayer& layer, Ray& ray, nxShader* density = nullptr,
                                   void (*prepare)(MarchLayer&) = nullptr) {
  layer.SetupShared();
  if (prepare) prepare(layer);
  if (density) layer.mDensityShaderNode = density;
  nxAtmosList list;
  nxAtomicIntegrator integrator(list);
  return std::unique_ptr<CloudState>(
      static_cast<CloudState*>(layer.GenerateSamples(ray.state, integrator, nullptr)));
}

// Each failing gate or clipping test ends the call before any step is laid out or any shader runs.
TEST(CloudMarch, ARejectedRayTakesNoStepAndRunsNoShader) {
  struct Case {
    const char* what;
    void (*set)(MarchLayer&, Ray&);
  } cases[] = {
      {"sharpness 0", [](MarchLayer& l, Ray&) { l.edgeSharpness = 0.0; }},
      {"density 0", [](MarchLayer& l, Ray&) { l.cloudDensity = 0.0; }},
      {"depth 0", [](MarchLayer& l, Ray&) { l.cloudDepth = 0.0; }},
      {"no samples in 2D",
       [](MarchLayer& l, Ray&) {
         l.numberOfSamples = 0;
         l.renderingMethod = 0;
       }},
      {"a ray that ends below the base",
       [](MarchLayer&, Ray& r) { r.state.P = nxVector(0, 1000, 0); }},
      {"a ray that ends before the local sphere",
       [](MarchLayer& l, Ray& r) {
         l.localSphere = 1;
         l.localSphereCentre = nxVector(0, 1750, 0);
         l.localSphereRadius = 100.0;
         r.state.P = nxVector(0, 1600, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColourShader density(nxFCol(1, 1, 1));
    MarchLayer layer;
    Ray ray;
    c.set(layer, ray);
    const std::unique_ptr<CloudState> record = Record(layer, ray, &density);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->steps.empty());
    EXPECT_EQ(density.shadeCalls, 0);
  }
}

// The local sphere clips the segment before the shell does: one unjittered step lies at a quarter
// of what is left. A crossing just after the start or just before the end clips it too.
TEST(CloudMarch, TheLocalSphereClipsTheSegmentAtBothEnds) {
  struct Case {
    double centre, radius;
    double y;  // the one step's height
    double from = 0.0, to = 10000.0;
  } cases[] = {
      {1750.0, 100.0, 1650.0 + 200.0 / 4},                   // inside the shell at both ends
      {1900.0, 300.0, 1600.0 + 400.0 / 4},                   // entry only; the shell's top ends it
      {1400.0, 400.0, 1500.0 + 300.0 / 4},                   // exit only; the base starts it
      {1750.0, 5000.0, 1500.0 + 500.0 / 4},                  // the whole shell
      {1750.0, 100.0, 1650.0 + 200.0 / 4, 0.0, 1860.0},      // the sphere's exit just before E
      {1750.0, 100.0, 1650.0 + 200.0 / 4, 1645.0, 10000.0},  // its entry just after the start
      {1750.0, 5000.0, 1500.0 + 500.0 / 4, 0.0, 2005.0},     // the shell's top just before E
      // Down from just above the top to below the base: the part under the base is the gap.
      {1750.0, 5000.0, 2000.0 - 500.0 / 4, 2001.0, 1000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centre << " " << c.from << " " << c.to);
    MarchLayer layer;
    layer.localSphere = 1;
    layer.localSphereCentre = nxVector(0, c.centre, 0);
    layer.localSphereRadius = c.radius;
    layer.localSphereFalloff = 1e-3;  // full coverage inside the sphere
    layer.numberOfSamples = 1;
    layer.sampleJitter = 0.0;
    Ray ray;
    ray.state.Eye = ray.state.RootEye = nxVector(0, c.from, 0);
    ray.state.P = nxVector(0, c.to, 0);
    March(layer, ray, nullptr);
    ASSERT_EQ(layer.positions.size(), 1u);
    EXPECT_NEAR(layer.positions[0].y, c.y, 1e-6);
  }
}

// Only a ray of light depth 2 or more that asks for opacity and not for colour is a shadow ray;
// voxel generation marches even those.
TEST(CloudMarch, OnlyOpacityRaysTakeTheShadowMapShortcut) {
  struct Case {
    const char* what;
    int lightDepth;
    bool colour, opacity, generating;
    bool shortcut;
  } cases[] = {
      {"shadow ray", 2, false, true, false, true},
      {"deeper shadow ray", 3, false, true, false, true},
      {"camera ray asking for opacity", 1, false, true, false, false},
      {"asks for colour too", 2, true, true, false, false},
      {"asks for neither", 2, false, false, false, false},
      {"while generating voxels", 2, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarchLayer layer;
    layer.use2DShadowMap = 1;
    layer.numberOfSamples = 16;
    for (int t = 0; t < layer.NumThreads(); ++t) layer.Thread(t)->generating_voxels = c.generating;
    Ray ray;
    ray.state.LightDepth = c.lightDepth;
    ray.state.doCo = c.colour;
    ray.state.doOo = c.opacity;
    March(layer, ray, nullptr);
    ASSERT_FALSE(layer.indices.empty());
    if (c.shortcut) {
      EXPECT_EQ(layer.indices, std::vector<int>{-1});
    } else {
      for (int i : layer.indices) EXPECT_GE(i, 0);
    }
  }
}

// "2D" takes one unjittered step unless the thread forces a volumetric march; voxel generation
// marches without jitter.
TEST(CloudMarch, ForcedVolumetricAndVoxelRaysFollowTheirOwnStepRules) {
  struct Case {
    const char* what;
    int method;
    bool forced, generating;
    double jitter;
    size_t steps;
    bool jittered;
  } cases[] = {
      {"2D", 0, false, false, 1.0, 1, false},
      {"2D forced volumetric", 0, true, false, 1.0, 8, true},
      {"3D", 1, false, false, 1.0, 8, true},
      {"3D while generating voxels", 1, false, true, 1.0, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarchLayer layer;
    layer.renderingMethod = c.method;
    layer.numberOfSamples = 8;
    layer.sampleJitter = c.jitter;
    Ray ray(11);
    layer.SetupShared();
    for (int t = 0; t < layer.NumThreads(); ++t) {
      layer.Thread(t)->force_volumetric = c.forced;
      layer.Thread(t)->generating_voxels = c.generating;
    }
    nxAtmosList list;
    nxAtomicIntegrator integrator(list);
    const std::unique_ptr<CloudState> record(
        static_cast<CloudState*>(layer.GenerateSamples(ray.state, integrator, nullptr)));
    ASSERT_EQ(record->steps.size(), c.steps);
    // The first step's footprint is 2(u + 1)s/n: u = 0.5 without jitter.
    const double s = 500.0 / static_cast<double>(c.steps);
    const double u = record->steps[0].footprint.x * static_cast<double>(c.steps) / (2.0 * s) - 1.0;
    if (c.jittered) {
      EXPECT_GT(std::fabs(u - 0.5), 1e-6);
    } else {
      EXPECT_NEAR(u, 0.5, 1e-9);
    }
  }
}

// A ray under the base: each step lies at s u^2 / n along the segment, s = (L - g) / n, and every
// step from the first inside the base sphere on is moved on by the gap g, the length below the
// base less 1e-6 in single precision.
TEST(CloudMarch, StepsAcrossTheBaseLieOnTheirScheduleMovedOnByTheGap) {
  MarchLayer layer;
  layer.numberOfSamples = 64;
  layer.cloudDepth = 500.0;
  layer.sampleJitter = 0.0;
  Ray ray;
  ray.state.Eye = nxVector(-200000, 1400, 0);
  ray.state.P = nxVector(200000, 1400, 0);
  const std::unique_ptr<CloudState> record = Record(layer, ray);
  ASSERT_FALSE(record->steps.empty());
  const nxVector c = layer.centre;
  ASSERT_EQ(c.x, 0.0);
  ASSERT_EQ(c.z, 0.0);
  const double dy = 1400.0 - c.y;
  const double top = layer.radius + layer.cloudBaseAltitude + layer.cloudDepth;
  const double base = layer.radius + layer.cloudBaseAltitude;
  const double xt = std::sqrt(top * top - dy * dy), xb = std::sqrt(base * base - dy * dy);
  const float g = std::sqrt(static_cast<float>(4.0 * xb * xb)) - 1e-6f;
  const double L = 2.0 * xt;
  const int n = static_cast<int>(record->steps.size());
  const double s = (L - g) / n;
  EXPECT_EQ(n, std::min(8095, static_cast<int>(63.0 * std::sqrt((L - g) / 500.0) + 1.0)));
  // The footprint records 2(u + 1)s/n for each step.
  for (int i : {0, 1, n / 2, n - 1}) {
    const double u = i + 0.5;
    EXPECT_NEAR(record->steps[static_cast<size_t>(i)].footprint.x, 2.0 * (u + 1.0) * s / n,
                1e-9 * s);
    EXPECT_NEAR(record->steps[static_cast<size_t>(i)].footprint16.y, 2.0 * (u + 16.0) * s / n,
                1e-9 * s);
  }
  // Positions: marched again through the integrator, each sample carries its index.
  MarchLayer sampled;
  sampled.numberOfSamples = 64;
  sampled.cloudDepth = 500.0;
  sampled.sampleJitter = 0.0;
  Ray again;
  again.state.Eye = ray.state.Eye;
  again.state.P = ray.state.P;
  March(sampled, again, nullptr);
  ASSERT_EQ(sampled.indices.size(), sampled.positions.size());
  bool crossed = false;
  int after = 0;
  for (size_t k = 0; k < sampled.indices.size(); ++k) {
    const double u = sampled.indices[k] + 0.5;
    double x = -xt + s * u * u / n;
    if (!crossed && std::sqrt(x * x + dy * dy) < base) crossed = true;
    if (crossed) {
      x += g;
      ++after;
    }
    EXPECT_NEAR(sampled.positions[k].x, x, 1e-6) << sampled.indices[k];
  }
  EXPECT_GT(after, 0);
}

// Inside the local sphere the coverage fades from the shader's value to the value at the radius:
// K = w0 + (K - w0) b, b = min(1, (1 - d / r) / falloff) at distance d from the centre.
TEST(CloudMarch, TheLocalFactorFadesTheCoverageTowardsTheValueAtTheRadius) {
  constexpr int n = 6;
  for (const double w0 : {0.0, 0.25}) {
    SCOPED_TRACE(w0);
    ColourShader coverage(nxFCol(0.5f, 0.5f, 0.5f));
    ValueLayer layer;
    layer.numberOfSamples = n;
    layer.stepOptimisation = 0.0;
    layer.localSphere = 1;
    layer.localSphereCentre = nxVector(0, 1750, 0);
    layer.localSphereRadius = 300.0;
    layer.localSphereFalloff = 0.5;
    layer.localSphereValueAtRadius = w0;
    Ray ray;
    March(layer, ray, &coverage);
    ASSERT_EQ(layer.steps.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      const double u = i + 0.5;
      const double y = 1500.0 + 500.0 * (u / n) * (u / n);
      const double b = std::min(1.0, (1.0 - std::fabs(y - 1750.0) / 300.0) / 0.5);
      const float want = static_cast<float>(w0 + (0.5 - w0) * b);
      EXPECT_NEAR(layer.positions[static_cast<size_t>(i)].y, y, 1e-6);
      EXPECT_NEAR(layer.steps[static_cast<size_t>(i)].scatter_density.g, want, 2e-6f);
    }
  }
}

// The per-ray draws, in order from the thread's twister: the two environment phases, then the
// jitter of the first step, u = (r / 4294967295 - 0.5) x jitter + 0.5.
TEST(CloudMarch, ThePerRayDrawsGiveThePhasesAndTheFirstStep) {
  for (const unsigned long seed : {3ul, 99ul, 2024ul}) {
    SCOPED_TRACE(seed);
    for (const double jitter : {1.0, 0.5}) {
      MarchLayer layer;
      layer.numberOfSamples = 1;
      layer.sampleJitter = jitter;
      Ray ray(seed);
      nxMersenneTwister twister;
      twister.sgenrand(seed);
      const double r1 = static_cast<uint32_t>(twister.genrand()) / 4294967295.0;
      const double r2 = static_cast<uint32_t>(twister.genrand()) / 4294967295.0;
      const double r3 = static_cast<uint32_t>(twister.genrand()) / 4294967295.0;
      const std::unique_ptr<CloudState> record = Record(layer, ray);
      EXPECT_EQ(record->enviro_phase16, static_cast<int>(std::trunc(r1 * 16.0)));
      EXPECT_EQ(record->enviro_phase256, static_cast<int>(std::trunc(r2 * 256.0)));
      const double u = (r3 - 0.5) * jitter + 0.5;
      ASSERT_EQ(record->steps.size(), 1u);
      // One step over the 500 m shell: footprint 2(u + 1) x 500.
      EXPECT_NEAR(record->steps[0].footprint.x, 2.0 * (u + 1.0) * 500.0, 1e-6);
    }
  }
}

// The environment is wanted for rays above light depth 2 only outside the pre-pass, and never
// without environment light, its tint or the cloud colour.
TEST(CloudMarch, TheRayWantsTheEnvironmentOnlyWhereItCanBeSeen) {
  struct Case {
    const char* what;
    int lightDepth;
    bool prePass;
    void (*set)(MarchLayer&);
    bool wanted;
  } cases[] = {
      {"camera ray", 1, false, nullptr, true},
      {"camera ray in the pre-pass", 1, true, nullptr, true},
      {"depth 2 in the pre-pass", 2, true, nullptr, true},
      {"depth 3", 3, false, nullptr, true},
      {"depth 3 in the pre-pass", 3, true, nullptr, false},
      {"no environment light", 1, false, [](MarchLayer& l) { l.enviroLight = 0.0; }, false},
      {"black tint", 1, false, [](MarchLayer& l) { l.enviroLightTint = nxManRgb(); }, false},
      {"black cloud colour", 1, false, [](MarchLayer& l) { l.cloudColour = nxManRgb(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarchLayer layer;
    layer.enviroLight = 1.0;
    if (c.set) c.set(layer);
    Ray ray;
    ray.state.LightDepth = c.lightDepth;
    ray.setup.inPrePass = c.prePass;
    const std::unique_ptr<CloudState> record = Record(layer, ray);
    EXPECT_EQ(record->enviro_wanted, c.wanted);
    EXPECT_EQ(record->enviro_last_index, -10000);
  }
}

// With a thread density scale below 1, a channel whose transmittance has fallen to the threshold
// P = 0.5^(j z / (z - 1)), z = 1 / scale, takes the scale into its optical depth; without
// "light_propagation_mix" P is 0.
TEST(CloudMarch, TheDensityScaleAppliesOnceTheTransmittanceFallsToThePropagationThreshold) {
  constexpr int n = 16;
  struct Case {
    float scale;
    double mix;
  } cases[] = {{0.5f, 0.5}, {0.25f, 1.0}, {0.25f, 0.125}, {0.5f, 0.0}, {1.0f, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", mix " << c.mix);
    ColourShader coverage(nxFCol(1, 1, 1));
    ValueLayer layer;
    layer.numberOfSamples = n;
    layer.cloudDensity = 0.01;
    layer.lightPropagationMix = c.mix;
    layer.SetupShared();
    float P = 0.0f;
    if (c.scale != 1.0f && c.mix > 1e-6) {
      const float z = 1.0f / c.scale;
      P = std::pow(0.5f, layer.mLightPropagationMixExponent * z / (z - 1.0f));
    }
    for (int t = 0; t < layer.NumThreads(); ++t) layer.Thread(t)->density_scale = c.scale;
    layer.mDensityShaderNode = &coverage;
    Ray ray;
    ASSERT_NO_FATAL_FAILURE(MarchAsSetUp(layer, ray));
    ASSERT_GT(layer.steps.size(), 4u);
    float T = 1.0f;
    bool scaled = false;
    for (size_t k = 0; k < layer.steps.size(); ++k) {
      SCOPED_TRACE(k);
      const int i = layer.indices[k];
      const double u = i + 0.5, s = 500.0 / n;
      float depth = layer.mDensityColour.r;
      if (T <= P) {
        depth *= c.scale;
        scaled = true;
      }
      depth *= static_cast<float>(2.0 * u / n * s);
      const float t = std::exp(-depth);
      EXPECT_NEAR(layer.steps[k].step_transmittance.r, t, 2e-6f);
      T *= t;
    }
    EXPECT_EQ(scaled, P > 0.0f) << "P " << P;
  }
}

// The altitude offset, the depth modulator and the inverted profile move the height h before the
// profile is shaped; with a base softness of 1 the density is the coverage times that height, or
// with a base wispiness of 2 (and no softness) the coverage times its square.
TEST(CloudMarch, TheFunctionShadersMoveTheHeightBeforeTheProfileIsShaped) {
  const auto grey = [](float v) { return 0.2125f * v + 0.7152f * v + 0.0724f * v; };
  struct Case {
    const char* what;
    float offset;     // the altitude offset shader's value, < 0 for none
    float modulator;  // the depth modulator's value, < 0 for none
    double centre;    // "depth_modulator_centre"
    bool invert, wisps;
  } cases[] = {
      {"plain", -1, -1, 0.5, false, false},
      {"altitude offset", 0.5f, -1, 0.5, false, false},
      {"depth modulator", -1, 2.0f, 0.5, false, false},
      {"depth modulator about another centre", -1, 2.0f, 0.2, false, false},
      {"both", 0.25f, 0.5f, 0.5, false, false},
      {"inverted profile", -1, -1, 0.5, true, false},
      {"wispiness", -1, -1, 0.5, false, true},
  };
  constexpr int n = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColourShader coverage(nxFCol(0.5f, 0.5f, 0.5f));
    ColourShader offset(nxFCol(c.offset, c.offset, c.offset));
    ColourShader modulator(nxFCol(c.modulator, c.modulator, c.modulator));
    ValueLayer layer;
    layer.numberOfSamples = n;
    layer.stepOptimisation = 0.0;
    layer.baseSoftness = c.wisps ? 0.0 : 1.0;
    layer.baseWispiness = c.wisps ? 2.0 : 0.0;
    layer.invertProfile = c.invert;
    layer.altitudeOffsetMultiplier = 100.0;
    layer.depthModulatorCentre = c.centre;
    layer.SetupShared();
    if (c.offset >= 0) layer.mFunctionShaders[0] = &offset;
    if (c.modulator >= 0) layer.mFunctionShaders[1] = &modulator;
    layer.mDensityShaderNode = &coverage;
    Ray ray;
    ASSERT_NO_FATAL_FAILURE(MarchAsSetUp(layer, ray));
    size_t k = 0;
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      const double u = i + 0.5;
      float h = static_cast<float>((u / n) * (u / n));
      if (c.offset >= 0) h -= grey(c.offset) * 100.0f / 500.0f;
      float e = 1.0f;
      if (c.modulator >= 0) {
        e = grey(c.modulator);
        h = static_cast<float>(c.centre) + (h - static_cast<float>(c.centre)) / e;
      }
      if (!(h >= 0.0f && h < 1.0f)) continue;
      if (c.invert) h = 1.0f - h;
      const float want = 0.5f * (c.wisps ? h * h : h);
      if (!(want > 0.0f)) continue;
      ASSERT_LT(k, layer.steps.size());
      EXPECT_EQ(layer.indices[k], i);
      EXPECT_NEAR(layer.steps[k].scatter_density.g, want, 2e-6f);
      EXPECT_FLOAT_EQ(layer.steps[k].depth_modulation, e);
      ++k;
    }
    EXPECT_EQ(k, layer.steps.size());
    EXPECT_GE(k, 3u);
  }
}

// The depth modulator's post callback sees the grey of its colour in all three channels, and the
// first channel of what it leaves is the modulation.
TEST(CloudMarch, TheDepthModulationIsTheFirstChannelTheCallbackLeaves) {
  ColourShader coverage(nxFCol(0.5f, 0.5f, 0.5f));
  ColourShader modulator(nxFCol(0.8f, 0.8f, 0.8f));
  ValueLayer layer;
  layer.numberOfSamples = 4;
  layer.SetupShared();
  layer.mFunctionShaders[1] = &modulator;
  layer.mPostCallbacks[1] = [](nxFCol& c, nxRenderState&, CloudLayerV2&) {
    EXPECT_FLOAT_EQ(c.r, 0.8f * (0.2125f + 0.7152f + 0.0724f));
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.r, c.b);
    c = nxFCol(1.0f, 3.0f, 3.0f);
  };
  layer.mDensityShaderNode = &coverage;
  Ray ray;
  ASSERT_NO_FATAL_FAILURE(MarchAsSetUp(layer, ray));
  ASSERT_FALSE(layer.steps.empty());
  for (const CloudStep& step : layer.steps) EXPECT_EQ(step.depth_modulation, 1.0f);
}

// The final density modulator runs after the feature scalar the wispiness set is put back.
TEST(CloudMarch, TheFinalModulatorSeesTheFeatureScalarOfTheRay) {
  ColourShader coverage(nxFCol(0.5f, 0.5f, 0.5f));
  ColourShader final(nxFCol(1, 1, 1));
  ValueLayer layer;
  layer.numberOfSamples = 4;
  layer.baseWispiness = 2.0;
  layer.SetupShared();
  layer.mFunctionShaders[2] = &final;
  layer.mDensityShaderNode = &coverage;
  Ray ray;
  ray.state.DEV_CloudFeatureScalar = 0.75;
  ASSERT_NO_FATAL_FAILURE(MarchAsSetUp(layer, ray));
  ASSERT_GT(final.shadeCalls, 0);
  ASSERT_FALSE(final.seenDev.empty());
  EXPECT_EQ(final.seenDev[0], 0.75);
  // The density shader ran with the wispiness's own value.
  ASSERT_FALSE(coverage.seenDev.empty());
  EXPECT_LT(coverage.seenDev[0], 0.75);
}

// Seen from space the optical depth is scaled by f x the propagation factor + 1e-6, f from the
// internal scattering v = (1 + grey x 0.03 x sqrt(sharpness) x e x depth scale)^F - 1: 1 above
// 4, v / 4 from 0 to 4.
TEST(CloudMarch, ViewFromSpaceScalesTheOpticalDepthByTheInternalScattering) {
  struct Case {
    float coverage;
    double fake, density, modulator;  // modulator < 0: none
  } cases[] = {
      {0.5f, 1.0, 0.01, -1.0},  {1.0f, 40.0, 0.01, -1.0},
      {0.5f, 0.0, 100.0, -1.0}, {0.5f, 4.0, 0.01, 2.0},
      {0.9f, 8.0, 0.05, -1.0},  {0.5f, 7.8, 0.01, 2.0},  // v = 3.48: still v / 4
  };
  constexpr int n = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coverage << " " << c.fake << " " << c.modulator);
    ColourShader coverage(nxFCol(c.coverage, c.coverage, c.coverage));
    ColourShader modulator(nxFCol(static_cast<float>(c.modulator), static_cast<float>(c.modulator),
                                  static_cast<float>(c.modulator)));
    ValueLayer layer;
    layer.numberOfSamples = n;
    layer.viewFromSpaceShadingModel = 1;
    layer.fakeInternalScattering = c.fake;
    layer.cloudDensity = c.density;
    layer.edgeSharpness = 2.0;
    layer.depthModulatorCentre = 0.5;
    layer.SetupShared();
    if (c.modulator > 0) layer.mFunctionShaders[1] = &modulator;
    layer.mDensityShaderNode = &coverage;
    Ray ray;
    ASSERT_NO_FATAL_FAILURE(MarchAsSetUp(layer, ray));
    ASSERT_FALSE(layer.steps.empty());
    const float grey = c.coverage * (0.2125f + 0.7152f + 0.0724f);
    const float e = c.modulator > 0 ? static_cast<float>(c.modulator) * 1.0001f : 1.0f;
    const float v =
        std::pow(1.0f + grey * 0.03f * layer.mSqrtEdgeSharpness * e * layer.mOpticalDepthScale,
                 layer.mFakeInternalScattering) -
        1.0f;
    const float f = v > 4.0f ? 1.0f : std::max(0.0f, v / 4.0f);
    for (size_t k = 0; k < layer.steps.size(); ++k) {
      SCOPED_TRACE(k);
      const double u = layer.indices[k] + 0.5, s = 500.0 / n;
      const float depth = std::min(c.coverage * 2.0f, 1.0f) * layer.mDensityColour.r *
                          (f * layer.mLightPropagationFactor + 1e-6f) *
                          static_cast<float>(2.0 * u / n * s);
      EXPECT_NEAR(layer.steps[k].step_transmittance.r, std::exp(-depth), 2e-6f);
    }
  }
}

// The final density modulator scales both the optical depth and the scatter density.
TEST(CloudMarch, TheFinalModulatorScalesTheDensityPerChannel) {
  ColourShader coverage(nxFCol(0.5f, 0.5f, 0.5f));
  ColourShader final(nxFCol(0.5f, 0.25f, 2.0f));
  ValueLayer layer;
  layer.numberOfSamples = 4;
  layer.SetupShared();
  layer.mFunctionShaders[2] = &final;
  layer.mDensityShaderNode = &coverage;
  Ray ray;
  ASSERT_NO_FATAL_FAILURE(MarchAsSetUp(layer, ray));
  ASSERT_EQ(layer.steps.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const double u = layer.indices[k] + 0.5;
    for (int ch = 0; ch < 3; ++ch) {
      const float m = final.colour[ch];
      EXPECT_FLOAT_EQ(layer.steps[k].scatter_density[ch], 0.5f * m);
      const float depth =
          0.5f * m * layer.mDensityColour[ch] * static_cast<float>(2.0 * u / 4 * 125.0);
      EXPECT_NEAR(layer.steps[k].step_transmittance[ch], std::exp(-depth), 2e-6f);
    }
  }
}

// Below the middle of the shell the density is -4: each negative step sets the stride to
// max(1, min((int)(4 x 2), 2m)), the stride then holds, and a step taken at stride m is sqrt(m)
// times as long.
TEST(CloudMarch, AStepTakenAtAStrideIsLongerByItsSquareRoot) {
  class HeightStep : public ColourShader {
   public:
    bool Shade(nxShadingInterface& si) override {
      ++shadeCalls;
      si.Cutil() = si.P().y > 1750.0 ? nxFCol(0.5f, 0.5f, 0.5f) : nxFCol(-4, -4, -4);
      return true;
    }
  } density;
  constexpr int n = 128;
  ValueLayer layer;
  layer.localSphere = 0;
  layer.numberOfSamples = n;
  layer.stepOptimisation = 2.0;
  Ray ray;
  March(layer, ray, &density);
  std::vector<int> indices;
  std::vector<float> transmittances;
  int m = 1;
  for (int i = 0; i < n; i += m) {
    const double u = i + 0.5, s = 500.0 / n;
    const double y = 1500.0 + 500.0 * (u / n) * (u / n);
    if (y <= 1750.0) {
      m = std::max(1, std::min(8, 2 * m));
      continue;
    }
    float len = static_cast<float>(2.0 * u / n * s);
    if (m != 1) len *= std::sqrt(static_cast<float>(m));
    indices.push_back(i);
    transmittances.push_back(std::exp(-0.5f * layer.mDensityColour.r * len));
  }
  ASSERT_GE(indices.size(), 2u);
  EXPECT_EQ(layer.indices, indices);
  ASSERT_EQ(layer.steps.size(), transmittances.size());
  for (size_t k = 0; k < transmittances.size(); ++k)
    EXPECT_NEAR(layer.steps[k].step_transmittance.r, transmittances[k], 2e-6f) << indices[k];
}

}  // namespace
