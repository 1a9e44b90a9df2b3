// Tests of the lighting of cloud samples with a test sun and seeded render states: opacity and
// colour of a sample, the environment refresh rule, fake darkening, the density scale of the
// layer's shadow rays, the three direct-light cases, the modulators, and the lighting caches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_gi_caches.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_box_projector.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_lighting_system.h"
#include "nxlib/voxel/voxel_scatter_model.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"
#include "plugins/corenodes/clouds/cloud_ray_test_util.h"

namespace {

using nxshadetest::ColourShader;

class LitLayer : public CloudLayerV2 {
 public:
  LitLayer() {
    OnCreate();
    SetName("Clouds");
    localSphere = 1;
    localSphereCentre = nxVector(0, 1750, 0);
    localSphereRadius = 2000.0;
    taperTopAndBase = 0;
    enviroLight = 0.0;  // no environment unless a test asks for it
    SetupShared();
  }
};

// The shared ray, which generates and shades this layer's samples.
struct Ray : cloudtest::SunRay {
  using SunRay::SunRay;
  CloudState* Generate(CloudLayerV2& layer) {
    void* data = layer.GenerateSamples(state, integrator, record);
    record = static_cast<CloudState*>(data);
    return record;
  }
  nxAtmosSample Shade(CloudLayerV2& layer, int i) {
    nxAtmosSample s;
    s.shader = &layer;
    s.shaderWord1 = reinterpret_cast<uintptr_t>(record);
    s.shaderIndex = i;
    s.position = state.Eye + nxVector(0, 1750, 0);
    layer.ShadeSample(state, s);
    return s;
  }
};

// One step of transmittance t in a fresh record holding the ray's sun.
CloudState* OneStep(Ray& ray, CloudLayerV2& layer, const nxFCol& t) {
  CloudState* cs = ray.Generate(layer);
  cs->steps.assign(1, CloudStep());
  cs->steps[0].step_transmittance = t;
  cs->steps[0].scatter_density = nxFCol(1, 1, 1) - t;
  return cs;
}

TEST(CloudLighting, ATransmittanceOfOneContributesNothing) {
  LitLayer layer;
  layer.ambient.r = layer.ambient.g = layer.ambient.b = 0.5f;
  Ray ray;
  OneStep(ray, layer, nxFCol(1, 1, 1));
  const nxAtmosSample s = ray.Shade(layer, 0);
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.opacity, nxFCol());
  EXPECT_EQ(s.direct, nxFCol());
  EXPECT_EQ(s.indirect, nxFCol());
}

TEST(CloudLighting, SunlitSampleIsLitAndAbsorbs) {
  LitLayer layer;
  Ray ray;
  OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  const unsigned char shadows = ray.state.surfaceShadowsEnabled;
  const nxAtmosSample s = ray.Shade(layer, 0);
  EXPECT_EQ(s.opacity, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(s.alpha, s.opacity);
  EXPECT_GT(s.direct.g, 0.0f);
  EXPECT_EQ(ray.state.surfaceShadowsEnabled, shadows);  // the switch is put back
  EXPECT_EQ(layer.Thread(0)->density_scale, 1.0f);
  EXPECT_EQ(layer.Thread(0)->lighting_sample, 0);
}

TEST(CloudLighting, BlackCloudColourSkipsTheLightingButStillAbsorbs) {
  LitLayer layer;
  layer.cloudColour = nxManRgb();
  layer.ambient.r = layer.ambient.g = layer.ambient.b = 1.0f;
  layer.SetupShared();
  Ray ray;
  OneStep(ray, layer, nxFCol(0.25f, 0.25f, 0.25f));
  const nxAtmosSample s = ray.Shade(layer, 0);
  EXPECT_EQ(s.direct, nxFCol());
  EXPECT_EQ(s.indirect, nxFCol());
  EXPECT_EQ(s.opacity, nxFCol(0.75f, 0.75f, 0.75f));
}

TEST(CloudLighting, WithoutEnvironmentTheAmbientIsStillAdded) {
  struct Case {
    double enviro;
    bool blackTint;
  } cases[] = {{0.0, false}, {1.0, true}};
  for (const Case& c : cases) {
    LitLayer layer;
    layer.enviroLight = c.enviro;
    if (c.blackTint) layer.enviroLightTint = nxManRgb();
    layer.ambient.r = 0.1f;
    layer.ambient.g = 0.2f;
    layer.ambient.b = 0.3f;
    layer.SetupShared();
    Ray ray(false);
    CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(cs->enviro_wanted);
    const nxAtmosSample s = ray.Shade(layer, 0);
    const nxFCol expected = layer.ambient.Rgb() * layer.Thread(0)->thread_colour * 0.5f;
    EXPECT_FLOAT_EQ(s.indirect.r, expected.r);
    EXPECT_FLOAT_EQ(s.indirect.b, expected.b);
    EXPECT_EQ(cs->enviro_last_index, -10000);  // never evaluated
  }
}

TEST(CloudLighting, EnvironmentIsEvaluatedFirstThenByIndexAndPhase) {
  LitLayer layer;
  layer.enviroLight = 1.0;
  layer.SetupShared();
  // A scattering colour apart from the cloud colour: the estimate's stand-in must not stay.
  layer.mRenderScatteringColour = nxFCol(0.3f, 0.6f, 0.9f);
  Ray ray(false);
  CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  ASSERT_TRUE(cs->enviro_wanted);
  cs->steps.assign(40, cs->steps[0]);
  cs->enviro_phase16 = 3;
  ray.Shade(layer, 2);
  EXPECT_EQ(cs->enviro_last_index, 2);  // the first sample always evaluates
  ray.Shade(layer, 5);
  EXPECT_EQ(cs->enviro_last_index, 2);
  ray.Shade(layer, 13);  // (13 + 3) mod 16 = 0
  EXPECT_EQ(cs->enviro_last_index, 13);
  ray.Shade(layer, 28);  // 15 on, (28 + 3) mod 16 = 15: kept
  EXPECT_EQ(cs->enviro_last_index, 13);
  ray.Shade(layer, 29);  // more than 15 indices on
  EXPECT_EQ(cs->enviro_last_index, 29);
  cs->enviro_phase16 = 5;
  ray.Shade(layer, 35);  // 6 on, (35 + 5) mod 16 = 8: kept
  EXPECT_EQ(cs->enviro_last_index, 29);
  ray.Shade(layer, 39);  // (39 + 5) mod 16 = 12, but 10 on: kept
  EXPECT_EQ(cs->enviro_last_index, 29);
  cs->enviro_last_index = 0;
  ray.Shade(layer, 16);  // 16 on, (16 + 5) mod 16 = 5: by distance alone
  EXPECT_EQ(cs->enviro_last_index, 16);
  // The thread colour comes back from its stand-in during the estimate.
  EXPECT_EQ(layer.Thread(0)->thread_colour, layer.mRenderCloudColour);
}

// A white environment light from straight up, the ray's only light.
void InstallSkyLight(Ray& ray, nxLight& sky) {
  sky.isEnviroLight = true;
  sky.isDirectional = true;
  sky.direction = nxVector(0, 1, 0);
  sky.atmosphereColour = nxFCol(1, 1, 1);
  std::unique_ptr<nxLightState[]> states(new nxLightState[1]);
  states[0].light = &sky;
  states[0].renderState = &ray.state;
  states[0].isDirectional = true;
  states[0].direction = sky.direction;
  ray.state.context->lightStates = std::move(states);
  ray.state.context->numLights = 1;
  ray.state.context->numEnviroAtmosphereLights = 1;
}

// In the pre-pass the environment is estimated over 16 times the step's footprint16; a bucket's
// estimate leaves a cache record whose radius is twice that extent's length.
TEST(CloudLighting, ThePrePassEnvironmentEstimateSpansSixteenFootprints) {
  LitLayer layer;
  layer.enviroLight = 1.0;
  layer.SetupShared();
  Ray ray(false);
  nxLight sky;
  InstallSkyLight(ray, sky);
  CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  ASSERT_TRUE(cs->enviro_wanted);
  cs->steps[0].footprint16 = nxVector(10, 10, 10);
  ray.setup.inPrePass = true;
  ray.setup.bucketWorkingOnBucket = [](const nxBucketRender*) { return true; };
  ray.state.context->bucketRender = reinterpret_cast<nxBucketRender*>(&ray);
  ray.Shade(layer, 0);
  ray.state.context->bucketRender = nullptr;
  ray.setup.inPrePass = false;
  const std::vector<nxIrradianceSample>& records =
      ray.state.giCaches->AforCache(ray.state)->AllSamples();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(1.0 / records[0].invR, 2.0 * 16.0 * 10.0 * std::sqrt(3.0), 1e-2);
}

// The pre-pass estimate of the environment from an environment light that traces colour rays
// through the atmosphere: along them this layer's own samples take the scattering colour in place
// of the cloud colour.
nxFCol PrePassEnvironmentThroughTheLayer(const nxFCol& scattering, const nxFCol& cloud) {
  LitLayer layer;
  layer.enviroLight = 1.0;
  layer.ambient.r = layer.ambient.g = layer.ambient.b = 1.0f;  // lights the samples met
  layer.cloudColour.r = cloud.r;
  layer.cloudColour.g = cloud.g;
  layer.cloudColour.b = cloud.b;
  layer.SetupShared();
  layer.mRenderScatteringColour = scattering;
  ColourShader density(nxFCol(1, 1, 1));  // full coverage
  layer.mDensityShaderNode = &density;
  nxScene scene;
  EXPECT_TRUE(scene.Init());
  scene.AtmosList()->Add(&layer, nxSceneGroupAffector());
  Ray ray(false);
  ray.setup.scene = &scene;
  nxLight sky;
  InstallSkyLight(ray, sky);
  sky.enviroGIMode = true;  // colour rays, through the atmosphere
  sky.enviroShadowsOfAtmosphere = true;
  CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(cs->enviro_wanted);
  ray.setup.inPrePass = true;
  ray.Shade(layer, 0);
  ray.setup.inPrePass = false;
  EXPECT_EQ(layer.Thread(0)->thread_colour, layer.mRenderCloudColour);  // put back
  return cs->enviro_term_a;
}

// The estimate is the scattering colour times one amount, whatever the cloud colour. (Within a
// hundredth: the layer's march draws from more than the state's seeded generator, so a second
// run in the same process lands a few thousandths away.)
TEST(CloudLighting, ThePrePassEnvironmentSeesThisLayerInItsScatteringColour) {
  const nxFCol blue(0.2f, 0.4f, 0.8f), red(0.8f, 0.4f, 0.2f), white(1, 1, 1);
  struct Case {
    const char* what;
    nxFCol scattering, cloud;
  };
  const Case kCases[] = {
      {"blue scattering", blue, white},
      {"red scattering", red, white},
      {"blue scattering under a grey cloud colour", blue, nxFCol(0.5f, 0.25f, 0.5f)},
  };
  float amount = 0.0f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const nxFCol estimate = PrePassEnvironmentThroughTheLayer(c.scattering, c.cloud);
    if (amount == 0.0f) amount = estimate.g / c.scattering.g;
    ASSERT_GT(amount, 0.0f);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(estimate[k], amount * c.scattering[k], 0.01f * amount) << "channel " << k;
  }
}

TEST(CloudLighting, EnvironmentWeightsFollowTheGlowOffsetAndTheInternalScattering) {
  // The forward estimate is red and the backward one green, so the red of the light is the
  // forward weight A and its green the backward weight B.
  struct Case {
    bool improved;
    float h, fake, depthModulation;  // o = depth modulation x 0.03 here
    float A, B;
    double enviro = 1.0;      // "enviro_light": both weights scale with it
    float modulation = 1.0f;  // the environment modulator's value: the same
  };
  const Case kCases[] = {
      {false, 1.5f, 1.0f, 0.0f, 2.5f, -0.5f},              // 1 + h and 1 - h, not clamped
      {false, 0.5f, 1.0f, 0.0f, 3.0f, 1.0f, 2.0},          // twice the environment light
      {false, 0.5f, 1.0f, 0.0f, 0.75f, 0.25f, 1.0, 0.5f},  // a modulator of one half
      {true, 0.0f, 1.0f, 100.0f, 1.0f, 1.0f},              // no offset: even
      {true, 1.5f, 1.0f, 0.0f, 2.0f, 0.0f},                // A = 2.5 is held at 2
      {true, 0.75f, 1.0f, 0.0f, 1.75f, 0.25f},             // A = 1.75 is not held
      {true, 1.5f, 1.0f, 1000.0f, 0.0f, 2.0f},             // o = 30: A = -0.3125 is held at 0
      {true, 0.5f, 1.0f, 200.0f / 3.0f, 1.0f, 1.0f},       // o = 2: (2 / 2 - 1) h + 1
      {true, 0.5f, 2.0f, 200.0f / 3.0f, 0.75f, 1.25f},     // o = 2: (2 / 4 - 1) h + 1
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.fake << " " << c.depthModulation);
    LitLayer layer;
    layer.enviroLight = c.enviro;
    layer.improvedLightingModel = c.improved ? 1 : 0;
    layer.fakeInternalScattering = c.fake;
    layer.SetupShared();
    layer.mAnisoEnviroGlowOffset = c.h;
    layer.mFakeInternalScattering = c.fake;
    layer.mOpticalDepthScale = 1.0f;
    layer.mSqrtEdgeSharpness = 1.0f;
    ColourShader modulator(nxFCol(c.modulation, c.modulation, c.modulation));
    if (c.modulation != 1.0f) layer.mFunctionShaders[5] = &modulator;
    Ray ray(false);
    CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(cs->enviro_wanted);
    cs->steps[0].scatter_density = nxFCol(1, 1, 1);
    cs->steps[0].depth_modulation = c.depthModulation;
    const nxVector p(0, 1750, 0), zero(0, 0, 0);
    // The caches weigh their samples by the footprint: one of 0.5 at any distance.
    ray.state.projectionKind = 1;
    ray.state.rayDetailMultiplier = 1.0;
    ray.state.footprintScale = 0.5;
    ray.state.giCaches->AforCache(ray.state)->AddSample(p, p, zero, nxFCol(1, 0, 0), 1.0, 1.0);
    ray.state.giCaches->AremCache(ray.state)->AddSample(p, p, zero, nxFCol(0, 1, 0), 1.0, 1.0);
    const nxAtmosSample s = ray.Shade(layer, 0);
    const nxFCol unit = layer.enviroLightTint.Rgb() * layer.Thread(0)->thread_colour * 0.5f;
    ASSERT_GT(unit.r, 0.0f);
    ASSERT_GT(unit.g, 0.0f);
    EXPECT_NEAR(s.indirect.r / unit.r, c.A, 1e-4f);
    EXPECT_NEAR(s.indirect.g / unit.g, c.B, 1e-4f);
  }
}

TEST(CloudLighting, InTheProgressivePreviewTheEnvironmentComesFromItsCacheEvery256Indices) {
  LitLayer layer;
  layer.enviroLight = 1.0;
  layer.SetupShared();
  layer.InitLightingVoxelCacheV2RTP();
  nxRender render;
  render.SetIsAProgressiveRenderer(true);
  Ray ray(false);
  CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  ray.state.context->render = &render;
  ray.state.context->renderContext = 2;
  cs->steps.assign(300, cs->steps[0]);
  cs->enviro_phase256 = 6;
  ray.Shade(layer, 0);
  EXPECT_EQ(cs->enviro_last_index, 0);
  ray.Shade(layer, 100);  // 100 on, (100 + 6) mod 256 is not 0: kept
  EXPECT_EQ(cs->enviro_last_index, 0);
  ray.Shade(layer, 122);  // (122 + 6) mod 256 = 128: kept
  EXPECT_EQ(cs->enviro_last_index, 0);
  ray.Shade(layer, 250);  // (250 + 6) mod 256 = 0
  EXPECT_EQ(cs->enviro_last_index, 250);
  cs->steps.assign(520, cs->steps[0]);
  ray.Shade(layer, 505);  // 255 on, (505 + 6) mod 256 = 255: kept
  EXPECT_EQ(cs->enviro_last_index, 250);
  ray.Shade(layer, 506);  // 256 on
  EXPECT_EQ(cs->enviro_last_index, 506);
  EXPECT_EQ(cs->enviro_term_a, cs->enviro_term_b);  // one estimate for both directions
  ray.state.context->render = nullptr;
}

// The preview's environment is twice the cache's background light times the tint, for either
// direction: with weights A + B = 2 the sample takes four times V x E.
TEST(CloudLighting, InTheProgressivePreviewTheEnvironmentIsTwiceTheCachedLightTimesTheTint) {
  LitLayer layer;
  layer.enviroLight = 0.5;
  layer.enviroLightTint.r = 0.5f;
  layer.ambient = nxManRgb();
  layer.SetupShared();
  layer.InitLightingVoxelCacheV2RTP();
  nxVoxelCache<nxFCol>& cache = *layer.mPreviewIndirectCache;
  const nxVoxelValueFunction<nxFCol> background = [](bool&, const nxVector&, unsigned long, void*,
                                                     void*, void*,
                                                     void*) { return nxFCol(0.2f, 0.4f, 0.6f); };
  for (int k = 0; k < cache.counts[2]; ++k)
    for (int j = 0; j < cache.counts[1]; ++j)
      for (int i = 0; i < cache.counts[0]; ++i)
        for (int n = 0; n < cache.requiredSamples; ++n) {
          nxVector at;
          cache.LookupOne(i, j, k, at, false, background, nullptr, nullptr, nullptr, nullptr);
        }
  nxRender render;
  render.SetIsAProgressiveRenderer(true);
  Ray ray(false);
  CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  ray.state.context->render = &render;
  ray.state.context->renderContext = 2;
  const nxAtmosSample s = ray.Shade(layer, 0);
  ray.state.context->render = nullptr;
  ASSERT_EQ(cs->enviro_last_index, 0);
  const nxFCol V(0.2f, 0.4f, 0.6f), E(0.25f, 0.5f, 0.5f);
  const nxFCol& colour = layer.Thread(0)->thread_colour;
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(cs->enviro_term_a[c], 2.0f * V[c] * E[c], 1e-6f);
    EXPECT_NEAR(s.indirect[c], 4.0f * V[c] * E[c] * colour[c] * 0.5f, 1e-6f);
  }
}

TEST(CloudLighting, FakeDarkeningFollowsPowerAndSharpness) {
  LitLayer layer;
  const nxVector p = layer.centre + nxVector(0, layer.radius + 1750, 0);
  EXPECT_EQ(layer.FakeDarkFactor(p, nxVector(0, -1, 0)), 1.0f);  // power 0: none
  layer.fakeDarkPower = 1.0;
  layer.fakeDarkSharpness = 1000.0;
  EXPECT_LT(layer.FakeDarkFactor(p, nxVector(0, -0.5, std::sqrt(0.75))), 1e-6f);
  EXPECT_NEAR(layer.FakeDarkFactor(p, nxVector(0, 1, 0)), 1.0f, 1e-6f);
  layer.fakeDarkSharpness = 0.0;  // the logistic at 0 is a half
  EXPECT_NEAR(layer.FakeDarkFactor(p, nxVector(0, 1, 0)), 0.5f, 0.01f);
}

// 1 / (1 + E), E the double whose high 32 bits are (int)(-1512775.3951951822 x + 1072632447).
float SchraudolphLogistic(float x) {
  const int32_t high = static_cast<int32_t>(-1512775.3951951822 * x + 1072632447.0);
  const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32;
  double e = 0.0;
  std::memcpy(&e, &bits, sizeof e);
  return static_cast<float>(1.0 / (1.0 + e));
}

TEST(CloudLighting, FakeDarkeningUsesTheFastExponentialInItsLogistic) {
  // e^-x as the double whose high word is (int)(-1512775.3951951822 x + 1072632447): at x = 0
  // 0.9710078239440918, at x = 1 0.3748300075531006, so the logistic is not exactly a half.
  LitLayer layer;
  const nxVector p = layer.centre + nxVector(0, layer.radius + 1750, 0);
  layer.fakeDarkPower = 1.0;
  struct Case {
    double sharpness;
    nxVector light;
    float expected;
  };
  const Case kCases[] = {
      {0.0, nxVector(0, 1, 0), static_cast<float>(1.0 / (1.0 + 0.9710078239440918))},
      {1.0, nxVector(0, 1, 0), static_cast<float>(1.0 / (1.0 + 0.3748300075531006))},
      {5.0, nxVector(1, 0, 0), 0.5f * static_cast<float>(1.0 / (1.0 + 0.9710078239440918))},
      // c = -0.5, x = -15: far out, where a constant off by one in the high word shows.
      {30.0, nxVector(0, -0.5, std::sqrt(0.75)), 0.25f * SchraudolphLogistic(-15.0f)},
      // x = 12 is still inside: 1 - 6e-6, not the 1 held beyond 20.
      {24.0, nxVector(0, 0.5, std::sqrt(0.75)), 0.75f * SchraudolphLogistic(12.0f)},
      // Beyond x = -20 the logistic is held at 1 / (482087424 + 1), beyond 20 at 1.
      {41.0, nxVector(0, -0.5, std::sqrt(0.75)), 0.25f * (1.0f / 482087425.0f)},
      {41.0, nxVector(0, 0.5, std::sqrt(0.75)), 0.75f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sharpness);
    layer.fakeDarkSharpness = c.sharpness;
    EXPECT_FLOAT_EQ(layer.FakeDarkFactor(p, c.light), c.expected);
  }
}

TEST(CloudLighting, ShadowRaysOfThisLayerSeeThePropagationDensity) {
  struct Case {
    double propagation;
    float expected;
  } cases[] = {{1.0, 0.00999999f}, {0.25, 0.75f}, {0.99, 1.0f - 0.99f}, {0.985, 1.0f - 0.985f}};
  for (const Case& c : cases) {
    LitLayer layer;
    layer.lightPropagation = c.propagation;
    layer.SetupShared();
    EXPECT_FLOAT_EQ(layer.ShadowRayDensityScale(), c.expected) << c.propagation;
  }
  LitLayer improved;
  improved.improvedLightingModel = 1;
  EXPECT_EQ(improved.ShadowRayDensityScale(), 1.0f);
}

TEST(CloudLighting, DirectLightLoopCases) {
  struct Case {
    bool shadowed, improved, fromSpace;
    float glow, extraGlow, expected;
  } cases[] = {
      {false, true, false, 2.0f, 3.0f, 2.0f},  // not shadowed: intensity x glow
      {true, false, false, 2.0f, 3.0f, 2.0f},  // old model: the same
      {true, true, true, 2.0f, 3.0f, 5.0f},    // view from space: glow + extra
      {true, true, false, 2.0f, 3.0f, 5.0f},   // improved: extra + glow
  };
  for (const Case& c : cases) {
    LitLayer layer;
    layer.improvedLightingModel = c.improved;
    layer.viewFromSpaceShadingModel = c.fromSpace;
    layer.SetupShared();
    Ray ray;
    CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(cs->light_count, 1);
    cs->light_shadowed[0] = c.shadowed;
    cs->light_glow[0] = c.glow;
    cs->light_glow_reciprocal[0] = 1.0f / c.glow;
    nxAtmosSample sample;
    const nxFCol shadow(0.5f, 0.5f, 0.5f);
    const nxFCol L =
        layer.DirectLightLoop(ray.state, *cs, *layer.Thread(0), 0.25f, shadow, c.extraGlow,
                              cs->steps[0], 0, nxVector(0, 1750, 0), sample);
    // A shadowed light is multiplied by the shadow function's factor.
    const float expected = c.expected * (c.shadowed ? 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(L.g, expected) << c.shadowed << c.improved << c.fromSpace;
    EXPECT_EQ(layer.Thread(0)->density_scale, 1.0f);
    EXPECT_EQ(ray.state.rayImportance, 0.25f);
  }
}

// A full-coverage density shader that records the thread's density scale on shadow rays.
class ScaleRecorder : public ColourShader {
 public:
  explicit ScaleRecorder(CloudLayerV2* layer) : ColourShader(nxFCol(1, 1, 1)), layer(layer) {}
  bool Shade(nxShadingInterface& si) override {
    if (si.RenderState()->LightDepth >= 2)
      seen.push_back(layer->Thread(si.Thread())->density_scale);
    return ColourShader::Shade(si);
  }
  CloudLayerV2* layer;
  std::vector<float> seen;
};

TEST(CloudLighting, TheSunsShadowRaysMarchThisLayerWithThePropagationScale) {
  LitLayer layer;
  layer.lightPropagation = 1.0;
  layer.SetupShared();
  ScaleRecorder density(&layer);
  nxScene scene;
  Ray ray;
  ASSERT_TRUE(ray.MarchShadowsThrough(scene, layer));
  OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  layer.mDensityShaderNode = &density;
  const nxAtmosSample lit = ray.Shade(layer, 0);
  ASSERT_FALSE(density.seen.empty());
  for (float scale : density.seen) EXPECT_FLOAT_EQ(scale, 0.00999999f);
  EXPECT_EQ(layer.Thread(0)->density_scale, 1.0f);
  // The layer's own shadow dims the sample against an unshadowed sun.
  ray.state.context->lightStates[0].shadowsFromAtmosphere = false;
  ray.state.context->lightStates[0].heldValid = false;
  const nxAtmosSample unshadowed = ray.Shade(layer, 0);
  EXPECT_LT(lit.direct.g, unshadowed.direct.g);
}

// A full-coverage density shader that records the ray importance of shadow rays.
class ImportanceRecorder : public ColourShader {
 public:
  ImportanceRecorder() : ColourShader(nxFCol(1, 1, 1)) {}
  bool Shade(nxShadingInterface& si) override {
    if (si.RenderState()->LightDepth >= 2) seen.push_back(si.RenderState()->rayImportance);
    return ColourShader::Shade(si);
  }
  std::vector<float> seen;
};

TEST(CloudLighting, ShadowRaysInheritAnImportanceThatFallsWithTheSamplesOpacity) {
  // v = w x (1 - step transmittance) x transmittance in front; the rays take sqrt(v), or 0.001
  // below 1e-6.
  struct Case {
    float w, stepTransmittance, inFront, expected;
  };
  const Case kCases[] = {{1.0f, 0.5f, 1.0f, std::sqrt(0.5f)},
                         {0.5f, 0.5f, 0.5f, std::sqrt(0.125f)},
                         {1.0f, 0.75f, 0.04f, 0.1f},
                         {1e-6f, 0.5f, 1.0f, 0.001f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.w << " " << c.stepTransmittance << " " << c.inFront);
    LitLayer layer;
    layer.SetupShared();
    ImportanceRecorder density;
    nxScene scene;
    Ray ray;
    ASSERT_TRUE(ray.MarchShadowsThrough(scene, layer));
    const float t = c.stepTransmittance;
    OneStep(ray, layer, nxFCol(t, t, t));
    layer.mDensityShaderNode = &density;
    ray.state.rayImportance = c.w;
    nxAtmosSample s = ray.Sample(layer);
    s.transmittance = nxFCol(c.inFront, c.inFront, c.inFront);
    layer.ShadeSample(ray.state, s);
    ASSERT_FALSE(density.seen.empty());
    EXPECT_NEAR(density.seen.front(), c.expected, 1e-6f);
    EXPECT_EQ(ray.state.rayImportance, c.w);  // put back after the sample
  }
}

// The lit colours of rays fanned across the layer, each ray seeded by its number, shadow rays
// marching the layer through the scene; `first` and `step` pick the rays.
// Lists are made on the main thread, as a render makes them.
std::vector<nxFCol> LitRays(nxAtmosList& list, nxScene& scene, int first, int step, int count) {
  std::vector<nxFCol> colours;
  Ray ray;
  ray.ShadowsThrough(scene);
  for (int i = first; i < count; i += step) {
    ray.state.context->rand->sgenrand(static_cast<uint64_t>(i));
    ray.state.Eye = ray.state.RootEye = nxVector(0, 0, 0);
    ray.state.P = nxVector(i * 50.0 - 1000.0, 10000, 0);
    ray.state.LightDepth = 1;
    ray.state.doCo = 1;
    ray.state.doOo = 1;
    ray.state.ResetShadeAttributesCOA();
    ray.state.Oo_atmo = nxFCol();
    list.Shade(ray.state.ShadingInterface());
    colours.push_back(ray.state.Cdirect_cloud + ray.state.Oo_atmo);
  }
  return colours;
}

TEST(CloudLighting, RaysLitOnTwoThreadsMatchOneThread) {
  LitLayer layer;
  layer.ambient.r = layer.ambient.g = layer.ambient.b = 0.1f;
  layer.SetupShared();
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  scene.AtmosList()->Add(&layer, nxSceneGroupAffector());
  constexpr int kRays = 24;
  nxAtmosList lists[3];
  for (nxAtmosList& list : lists) ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
  const std::vector<nxFCol> alone = LitRays(lists[0], scene, 0, 1, kRays);
  std::vector<nxFCol> even, odd;
  std::thread a([&] { even = LitRays(lists[1], scene, 0, 2, kRays); });
  std::thread b([&] { odd = LitRays(lists[2], scene, 1, 2, kRays); });
  a.join();
  b.join();
  ASSERT_EQ(even.size() + odd.size(), alone.size());
  bool lit = false;
  for (int i = 0; i < kRays; ++i) {
    const nxFCol& c = (i % 2 == 0 ? even : odd)[static_cast<size_t>(i / 2)];
    EXPECT_EQ(c, alone[static_cast<size_t>(i)]) << i;
    lit = lit || c.g > 0.0f;
  }
  EXPECT_TRUE(lit);
}

// Records the order in which the modulators run.
class OrderShader : public ColourShader {
 public:
  OrderShader(std::string* log, char id, nxFCol colour) : ColourShader(colour), log(log), id(id) {}
  bool Shade(nxShadingInterface& si) override {
    *log += id;
    return ColourShader::Shade(si);
  }
  std::string* log;
  char id;
};

TEST(CloudLighting, ModulatorsRunInOrderAndLeaveTheStateAsFound) {
  LitLayer layer;
  Ray ray;
  CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  const LightModulators none = layer.CallLightModulators(ray.state, *cs, nxVector(0, 1750, 0));
  EXPECT_EQ(none.shadow_factor, nxFCol(1, 1, 1));
  EXPECT_EQ(none.direct_modulation, nxFCol(1, 1, 1));
  EXPECT_EQ(none.enviro_modulation, nxFCol(1, 1, 1));
  EXPECT_EQ(none.ambient_modulation, nxFCol(1, 1, 1));

  std::string log;
  OrderShader shadow(&log, 's', nxFCol(0.25f, 0.25f, 0.25f)), direct(&log, 'd', nxFCol(2, 2, 2)),
      enviro(&log, 'e', nxFCol(3, 3, 3)), amb(&log, 'a', nxFCol(4, 4, 4));
  layer.mFunctionShaders[3] = &shadow;
  layer.mFunctionShaders[4] = &direct;
  layer.mFunctionShaders[5] = &enviro;
  layer.mFunctionShaders[6] = &amb;
  cs->enviro_wanted = true;
  const nxVector P = ray.state.P;
  const LightModulators m = layer.CallLightModulators(ray.state, *cs, nxVector(0, 1750, 0));
  EXPECT_EQ(log, "sdea");
  EXPECT_NEAR(m.shadow_factor.r, 0.75f, 1e-4f);  // 1 - grey
  EXPECT_EQ(m.direct_modulation, nxFCol(2, 2, 2));
  EXPECT_EQ(m.enviro_modulation, nxFCol(3, 3, 3));
  EXPECT_EQ(m.ambient_modulation, nxFCol(4, 4, 4));
  EXPECT_EQ(ray.state.P, P);
  // Without lights and environment only the ambient modulator runs.
  log.clear();
  cs->light_count = 0;
  cs->enviro_wanted = false;
  layer.CallLightModulators(ray.state, *cs, nxVector(0, 1750, 0));
  EXPECT_EQ(log, "a");
}

TEST(CloudLighting, DarkerUnresolvedScatteringWithNoFootprintDistanceChangesNothing) {
  nxFCol lit[2];
  for (int darker = 0; darker < 2; ++darker) {
    LitLayer layer;
    layer.darkerUnresolvedScattering = static_cast<unsigned char>(darker);
    Ray ray;
    OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    lit[darker] = ray.Shade(layer, 0).direct;
  }
  EXPECT_EQ(lit[0], lit[1]);
  EXPECT_GT(lit[0].g, 0.0f);
}

TEST(CloudLighting, DarkerUnresolvedScatteringFollowsTheRayFootprintDistance) {
  // The sample lies 1750 from the eye: F = min(1, 1750 / distance).
  struct Case {
    float distance, factor;
  };
  for (const Case c : {Case{1000.0f, 1.0f}, Case{3500.0f, 0.5f}, Case{7000.0f, 0.25f}}) {
    SCOPED_TRACE(c.distance);
    nxFCol lit[2];
    for (int darker = 0; darker < 2; ++darker) {
      LitLayer layer;
      layer.darkerUnresolvedScattering = static_cast<unsigned char>(darker);
      Ray ray;
      ray.state.lightSampleRadius = c.distance;
      OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
      lit[darker] = ray.Shade(layer, 0).direct;
    }
    ASSERT_GT(lit[0].g, 0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(lit[1][k], lit[0][k] * c.factor, 1e-5f * lit[0][k]);
  }
}

TEST(CloudLighting, IsotropicIlluminationRestoresTheScales) {
  LitLayer layer;
  Ray ray;
  CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  layer.Thread(0)->density_scale = 0.5f;
  ray.state.LightDepth = 3;
  const nxFCol L =
      layer.SampleDirectIsotropicIllumination(ray.state, *cs, nxVector(0, 1750, 0), true, false, 1);
  EXPECT_EQ(L, nxFCol(1, 1, 1));
  EXPECT_EQ(layer.Thread(0)->density_scale, 0.5f);
  EXPECT_EQ(ray.state.LightDepth, 3);
}

// ---- caches

TEST(CloudLightingCaches, PreviewCacheCoversThePlanetCube) {
  LitLayer layer;
  layer.InitLightingVoxelCacheV2RTP();
  const nxVoxelCache<nxFCol>& c = *layer.mPreviewIndirectCache;
  EXPECT_EQ(c.counts[0], 20);
  EXPECT_EQ(c.counts[1], 20);
  EXPECT_EQ(c.counts[2], 20);
  EXPECT_EQ(c.requiredSamples, 16);
  EXPECT_EQ(std::string(c.name.Str()), "Clouds.indirectLightingVoxelCacheClv2RTP");
  const double d = std::fabs(layer.radius + layer.cloudBaseAltitude + layer.cloudDepth);
  EXPECT_DOUBLE_EQ(layer.mBoxProjector->box.max.x, layer.centre.x + d);
  EXPECT_DOUBLE_EQ(layer.mBoxProjector->box.min.y, layer.centre.y - d);
}

TEST(CloudLightingCaches, V3CachesFromTheResolutionAndTheBudget) {
  LitLayer v2;
  v2.InitLightingVoxelCachesV3(4);
  EXPECT_FALSE(v2.mDirectLightingCache->HasStorage());  // only v3 layers make them

  LitLayer layer;
  layer.mV3LightingModel = 1;
  layer.voxelBufferResolution = nxVector(0.5, 7.9, 40000);
  layer.millionsOfVoxels = 0.4096;  // 100 voxels for the indirect cache
  layer.InitLightingVoxelCachesV3(4);
  const nxVoxelCache<nxFCol>& direct = *layer.mDirectLightingCache;
  EXPECT_EQ(direct.counts[0], 1);
  EXPECT_EQ(direct.counts[1], 7);
  EXPECT_EQ(direct.counts[2], 32768);
  EXPECT_EQ(std::string(direct.name.Str()), "Clouds.lightingVoxelCache");
  EXPECT_EQ(direct.requiredSamples, 1);
  const nxVoxelCache<nxFCol>& last = layer.mIndirectLightingCache->dirs[26];
  EXPECT_EQ(std::string(last.name.Str()), "Clouds.indirectLightingVoxelCache.dirs[26]");
  const long voxels = static_cast<long>(last.counts[0]) * last.counts[1] * last.counts[2];
  EXPECT_GT(voxels, 25);
  EXPECT_LE(voxels, 200);
}

// The indirect cache spends min(millions_of_voxels, 1000000) x 1e6 / 4096 voxels on the region
// box (4000 x 500 x 4000 here). Each budget sits where the counts change: 100 gives 6 x 2 x 8, a
// little less 7 x 2 x 7; 9.9976 gives 3 x 1 x 3, 10 gives 2 x 1 x 4.
TEST(CloudLightingCaches, TheIndirectCacheBudgetIsTheMillionsOfVoxelsOver4096) {
  struct Case {
    double millions;
    int counts[3];
  };
  const Case kCases[] = {{0.4096, {6, 2, 8}}, {0.04095, {3, 1, 3}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.millions);
    LitLayer layer;
    layer.mV3LightingModel = 1;
    layer.millionsOfVoxels = c.millions;
    layer.InitLightingVoxelCachesV3(4);
    for (const nxVoxelCache<nxFCol>& dir : layer.mIndirectLightingCache->dirs)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(dir.counts[k], c.counts[k]) << k;
  }
}

TEST(CloudLightingCaches, ADirectVoxelIsTheSameWhicheverThreadFillsIt) {
  LitLayer layer;
  Ray a, b;
  CloudState* ra = OneStep(a, layer, nxFCol(0.5f, 0.5f, 0.5f));
  CloudState* rb = OneStep(b, layer, nxFCol(0.5f, 0.5f, 0.5f));
  b.state.context->rand->sgenrand(99);  // another worker's generator, in another state
  b.state.context->rand->genrand();
  b.state.context->lightStates[0].tableCounter = 12345;  // and other shadow rays before
  const uint32_t next = [&] {
    nxMersenneTwister copy = *b.state.context->rand;
    return copy.genrand();
  }();
  bool va = false, vb = false;
  const nxVector p(0, 1750, 0);
  const nxFCol x = LightingFunctionForLightingVoxelCache_WithResetLightDepth(va, p, 17, &layer,
                                                                             &a.state, ra, nullptr);
  const nxFCol y = LightingFunctionForLightingVoxelCache_WithResetLightDepth(vb, p, 17, &layer,
                                                                             &b.state, rb, nullptr);
  EXPECT_TRUE(va && vb);
  EXPECT_EQ(x, y);
  EXPECT_EQ(b.state.context->rand->genrand(), next);  // the generator is put back
  EXPECT_EQ(b.state.context->lightStates[0].tableCounter, 12345u);
}

// The direct voxels the walks of one estimate filled, by how it was called.
int FilledDirectVoxels(bool force, bool prePass, bool nested) {
  LitLayer layer;
  layer.mV3LightingModel = 1;
  layer.voxelBufferResolution = nxVector(6, 3, 6);
  layer.millionsOfVoxels = 0.05;
  layer.SetupShared();
  layer.InitVoxelBuffer(true);
  layer.InitLightingVoxelCachesV3(2);
  Ray ray;
  ray.setup.inPrePass = prePass;
  CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  unsigned char* during = nxVoxelLightingSystem::DuringLookupByte(ray.state.context->threadSlot);
  *during = nested ? 1 : 0;
  for (int k = 0; k < 8; ++k) {
    layer.EstimateScatteredLightFromVoxels(force, ray.state, *cs, nxVector(0, 1750, 0),
                                           nxVector(0, 1, 0), nxFCol(0.01f, 0.01f, 0.01f), 4.0f);
  }
  EXPECT_EQ(*during, nested ? 1 : 0);  // the byte is as before
  *during = 0;
  const nxVoxelCache<nxFCol>& c = *layer.mDirectLightingCache;
  int filled = 0;
  for (int i = 0; i < c.counts[0]; ++i)
    for (int j = 0; j < c.counts[1]; ++j)
      for (int k = 0; k < c.counts[2]; ++k) filled += c.SampleCount(i, j, k) > 0 ? 1 : 0;
  return filled;
}

TEST(CloudLightingCaches, ScatterEstimatesGoCachelessInThePrePassWhenNestedAndWhenForced) {
  EXPECT_GT(FilledDirectVoxels(false, false, false), 0);
  EXPECT_EQ(FilledDirectVoxels(true, false, false), 0);
  EXPECT_EQ(FilledDirectVoxels(false, true, false), 0);
  EXPECT_EQ(FilledDirectVoxels(false, false, true), 0);
}

// A lit sample's colours are the light per unit colour times the thread colour and the opacity;
// a ray that asks for no colour, or a thread generating voxels, leaves the colours as they were.
TEST(CloudLighting, ASampleTakesTheThreadColourOnlyWhenColourIsAsked) {
  struct Case {
    const char* what;
    bool colour, generating;
    nxFCol threadColour;
  } cases[] = {
      {"white", true, false, nxFCol(1, 1, 1)},
      {"tinted", true, false, nxFCol(0.5f, 0.25f, 2.0f)},
      {"no colour asked", false, false, nxFCol(1, 1, 1)},
      {"generating voxels", true, true, nxFCol(1, 1, 1)},
  };
  nxFCol white;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LitLayer layer;
    layer.ambient.r = layer.ambient.g = layer.ambient.b = 0.25f;
    Ray ray;
    OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    for (int t = 0; t < layer.NumThreads(); ++t) {
      layer.Thread(t)->thread_colour = c.threadColour;
      layer.Thread(t)->generating_voxels = c.generating;
    }
    ray.state.doCo = c.colour;
    nxAtmosSample s = ray.Sample(layer);
    const nxFCol sentinel(7, 8, 9);
    s.direct = s.indirect = sentinel;
    layer.ShadeSample(ray.state, s);
    EXPECT_EQ(s.opacity, nxFCol(0.5f, 0.5f, 0.5f));
    if (!c.colour || c.generating) {
      EXPECT_EQ(s.direct, sentinel);
      EXPECT_EQ(s.indirect, sentinel);
      continue;
    }
    if (c.threadColour == nxFCol(1, 1, 1)) {
      white = s.direct;
      ASSERT_GT(white.g, 0.0f);
      EXPECT_FLOAT_EQ(s.indirect.g, 0.25f * 0.5f);
      continue;
    }
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_FLOAT_EQ(s.direct[ch], white[ch] * c.threadColour[ch]);
      EXPECT_FLOAT_EQ(s.indirect[ch], 0.25f * c.threadColour[ch] * 0.5f);
    }
  }
}

// A shadow function that notes whether surfaces may shadow the sample while it is lit.
class SurfaceShadowRecorder : public ColourShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    seen.push_back(si.RenderState()->surfaceShadowsEnabled);
    return ColourShader::Shade(si);
  }
  std::vector<int> seen;
};

TEST(CloudLighting, SurfacesShadowASampleOnlyWithRayTracedShadows) {
  for (const bool rayTraced : {false, true}) {
    SCOPED_TRACE(rayTraced);
    LitLayer layer;
    layer.enableRayTracedShadows = rayTraced;
    SurfaceShadowRecorder recorder;
    layer.mFunctionShaders[3] = &recorder;
    Ray ray;
    OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    ray.state.surfaceShadowsEnabled = 1;
    ray.Shade(layer, 0);
    EXPECT_EQ(recorder.seen, std::vector<int>{rayTraced ? 1 : 0});
    EXPECT_EQ(ray.state.surfaceShadowsEnabled, 1);
  }
}

// Each light's glow towards it, from the ray direction, the wider of 0.7 x the ray cone and the
// light's disc, and the glow settings; view from space divides it by the propagation factor.
TEST(CloudLighting, TheRayRecordsEachLightsGlowAndWhetherTheLayerShadowsIt) {
  struct Case {
    const char* what;
    double cone, disc;
    bool fromSpace, secondary;
  } cases[] = {
      {"the cone is wider", 0.2, 0.05, false, true},
      {"the disc is wider", 0.02, 0.05, false, true},
      {"a cone a little wider", 0.1, 0.05, false, true},
      {"view from space", 0.2, 0.05, true, true},
      {"no secondary rays", 0.2, 0.05, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LitLayer layer;
    layer.improvedLightingModel = 1;  // its glow depends on the disc
    layer.viewFromSpaceShadingModel = c.fromSpace;
    layer.enableSecondary = c.secondary;
    layer.lightPropagation = 0.5;
    layer.SetupShared();
    Ray ray;
    const nxVector dir(0.6, 0.8, 0);
    ray.light.glowInAtmosphere = true;
    ray.light.direction = dir;
    nxLightState& light = ray.state.context->lightStates[0];
    light.direction = dir;
    light.angularRadius = c.disc;
    light.shadowsFromAtmosphere = true;
    ray.state.rayConeAngle = static_cast<float>(c.cone);
    CloudState* cs = ray.Generate(layer);
    ASSERT_EQ(cs->light_count, 1);
    float glow = layer.HazeBrightness(0.8, 1, std::max(0.7 * static_cast<float>(c.cone), c.disc),
                                      static_cast<float>(layer.sunGlowAmount),
                                      static_cast<float>(layer.sunGlowPower));
    if (c.fromSpace) glow /= layer.mLightPropagationFactor;
    ASSERT_GT(glow, 0.0f);
    EXPECT_FLOAT_EQ(cs->light_glow[0], glow);
    EXPECT_FLOAT_EQ(cs->light_glow_reciprocal[0], 1.0f / glow);
    EXPECT_EQ(cs->light_shadowed[0], c.secondary);
  }
}

// A density shader that records, on shadow rays, the thread's two density scales and the light
// depth.
class ShadowRayRecorder : public ColourShader {
 public:
  explicit ShadowRayRecorder(CloudLayerV2* layer) : ColourShader(nxFCol(1, 1, 1)), layer(layer) {}
  bool Shade(nxShadingInterface& si) override {
    if (si.RenderState()->LightDepth >= 2) {
      const CloudLayerV2_Thread& th = *layer->Thread(si.Thread());
      scales.push_back(th.density_scale);
      secondary.push_back(th.secondary_density_scale);
      depths.push_back(si.RenderState()->LightDepth);
      importance.push_back(si.RenderState()->rayImportance);
    }
    return ColourShader::Shade(si);
  }
  CloudLayerV2* layer;
  std::vector<float> scales, secondary, importance;
  std::vector<int> depths;
};

// A layer in a scene of its own, whose sun's shadow rays march it.
struct ShadowScene {
  explicit ShadowScene(LitLayer& layer) : recorder(&layer) {
    EXPECT_TRUE(ray.MarchShadowsThrough(scene, layer));
  }
  nxScene scene;
  Ray ray;
  ShadowRayRecorder recorder;
};

// With the improved model, a shadowed light's shadow rays see exp(-sqrt(1 / glow) x
// "light_propagation"); with view from space first 1 / the propagation factor, then, the light's
// cache cleared, the full density.
TEST(CloudLighting, EachDirectLightCaseMarchesItsShadowRaysAtItsOwnDensityScale) {
  for (const bool fromSpace : {false, true}) {
    SCOPED_TRACE(fromSpace);
    LitLayer layer;
    layer.improvedLightingModel = 1;
    layer.viewFromSpaceShadingModel = fromSpace;
    layer.lightPropagation = 0.5;
    layer.SetupShared();
    ShadowScene s(layer);
    CloudState* cs = OneStep(s.ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(cs->light_count, 1);
    ASSERT_TRUE(cs->light_shadowed[0]);
    cs->light_glow[0] = 4.0f;
    cs->light_glow_reciprocal[0] = 0.25f;
    layer.mDensityShaderNode = &s.recorder;
    nxAtmosSample sample;
    layer.DirectLightLoop(s.ray.state, *cs, *layer.Thread(0), 1.0f, nxFCol(1, 1, 1), 0.0f,
                          cs->steps[0], 0, nxVector(0, 1750, 0), sample);
    ASSERT_FALSE(s.recorder.scales.empty());
    if (fromSpace) {
      EXPECT_FLOAT_EQ(s.recorder.scales.front(), 1.0f / layer.mLightPropagationFactor);
      EXPECT_EQ(s.recorder.scales.back(), 1.0f);
    } else {
      const float want = std::exp(-std::sqrt(0.25f) * 0.5f);
      for (float scale : s.recorder.scales) EXPECT_FLOAT_EQ(scale, want);
    }
    EXPECT_EQ(layer.Thread(0)->density_scale, 1.0f);
  }
}

// The isotropic light's shadow rays see no cloud when unshadowed (the march's gate), the
// propagation factor when propagating, else the full density; the secondary scale and the
// importance are 1 and the light depth the one asked for. The fake darkening applies.
TEST(CloudLighting, IsotropicIlluminationMarchesItsShadowRaysAsAsked) {
  struct Case {
    bool propagate, unshadowed;
    int lightDepth;
  } cases[] = {{true, false, 1}, {false, false, 1}, {true, true, 1}, {true, false, 2}};
  std::vector<int> depthAtOne;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.propagate << c.unshadowed << c.lightDepth);
    LitLayer layer;
    layer.lightPropagation = 0.5;
    layer.SetupShared();
    ShadowScene s(layer);
    CloudState* cs = OneStep(s.ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    layer.mDensityShaderNode = &s.recorder;
    layer.Thread(0)->secondary_density_scale = 0.5f;
    s.ray.state.rayImportance = 0.25f;
    const nxVector p(0, 1750, 0);
    const nxFCol L = layer.SampleDirectIsotropicIllumination(s.ray.state, *cs, p, c.propagate,
                                                             c.unshadowed, c.lightDepth);
    if (c.unshadowed) {
      EXPECT_TRUE(s.recorder.scales.empty());
      EXPECT_EQ(L, nxFCol(1, 1, 1));
      // With fake darkening the light is scaled by its factor.
      layer.fakeDarkPower = 1.0;
      const float f = layer.FakeDarkFactor(p, s.ray.state.context->lightStates[0].Dir(p));
      s.ray.state.context->lightStates[0].heldValid = false;
      const nxFCol dark =
          layer.SampleDirectIsotropicIllumination(s.ray.state, *cs, p, true, true, 1);
      EXPECT_LT(f, 1.0f);
      EXPECT_FLOAT_EQ(dark.g, f);
      continue;
    }
    ASSERT_FALSE(s.recorder.scales.empty());
    const float want = c.propagate ? layer.mLightPropagationFactor : 1.0f;
    for (float scale : s.recorder.scales) EXPECT_FLOAT_EQ(scale, want);
    for (float scale : s.recorder.secondary) EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(s.recorder.importance.front(), 1.0f);
    EXPECT_EQ(s.ray.state.rayImportance, 0.25f);
    if (c.lightDepth == 1) {
      depthAtOne = s.recorder.depths;
    } else {
      ASSERT_FALSE(depthAtOne.empty());
      EXPECT_EQ(s.recorder.depths.front(), depthAtOne.front() + 1);
    }
    EXPECT_EQ(layer.Thread(0)->secondary_density_scale, 0.5f);
  }
}

// The direct lighting cache's value callbacks light through propagating shadows, one at light
// depth 1 and the other at the render state's.
TEST(CloudLighting, TheDirectCacheCallbacksLightThroughPropagatingShadows) {
  std::vector<int> depths[2];
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    LitLayer layer;
    layer.lightPropagation = 0.5;
    layer.SetupShared();
    ShadowScene s(layer);
    CloudState* cs = OneStep(s.ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    layer.mDensityShaderNode = &s.recorder;
    s.ray.state.LightDepth = 2;
    bool valid = false;
    const auto fill = k == 0 ? LightingFunctionForLightingVoxelCache_WithResetLightDepth
                             : LightingFunctionForLightingVoxelCache_NoResetLightDepth;
    fill(valid, nxVector(0, 1750, 0), 5, &layer, &s.ray.state, cs, nullptr);
    EXPECT_TRUE(valid);
    ASSERT_FALSE(s.recorder.scales.empty());
    for (float scale : s.recorder.scales) EXPECT_FLOAT_EQ(scale, layer.mLightPropagationFactor);
    depths[k] = s.recorder.depths;
  }
  ASSERT_FALSE(depths[0].empty());
  ASSERT_FALSE(depths[1].empty());
  EXPECT_EQ(depths[1].front(), depths[0].front() + 1);
}

// The shadow function's factor is 1 - grey(Cd) held to [0, 1].
TEST(CloudLighting, TheShadowFactorIsHeldBetweenZeroAndOne) {
  struct Case {
    float value, factor;
  } cases[] = {{0.25f, 1.0f - 0.25f * 1.0001f}, {2.0f, 0.0f}, {-1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    LitLayer layer;
    Ray ray;
    CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    ColourShader shadow(nxFCol(c.value, c.value, c.value));
    layer.mFunctionShaders[3] = &shadow;
    const LightModulators m = layer.CallLightModulators(ray.state, *cs, nxVector(0, 1750, 0));
    EXPECT_FLOAT_EQ(m.shadow_factor.g, c.factor);
  }
}

// The ambient term is "ambient" times the ambient modulator.
TEST(CloudLighting, TheAmbientModulatorScalesTheAmbient) {
  LitLayer layer;
  layer.ambient.r = 0.1f;
  layer.ambient.g = 0.2f;
  layer.ambient.b = 0.3f;
  layer.SetupShared();
  ColourShader modulator(nxFCol(0.5f, 2.0f, 4.0f));
  layer.mFunctionShaders[6] = &modulator;
  Ray ray(false);
  OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  const nxAtmosSample s = ray.Shade(layer, 0);
  const nxFCol expected =
      layer.ambient.Rgb() * nxFCol(0.5f, 2.0f, 4.0f) * layer.Thread(0)->thread_colour * 0.5f;
  for (int ch = 0; ch < 3; ++ch) EXPECT_FLOAT_EQ(s.indirect[ch], expected[ch]);
}

// A shadowed light of the improved model shines with its glow plus the extra glow: 4 seen from
// space, else (1 + o)^F - 1 held to [-1, 4], o = depth modulation x optical depth scale x grey of
// the scatter density x 0.03 x sqrt(sharpness); nothing without internal scattering.
TEST(CloudLighting, AShadowedLightShinesWithTheExtraGlowOfTheInternalScattering) {
  struct Case {
    const char* what;
    double fake;  // "fake_internal_scattering"
    float F;      // the shared internal scattering exponent
    float depthModulation;
    bool fromSpace;
  } cases[] = {
      {"some scattering", 1.0, 1.0f, 10.0f, false},
      {"held at 4", 1.0, 3.0f, 100.0f, false},
      {"negative exponent", 1.0, -2.0f, 100.0f, false},
      {"seen from space", 1.0, 1.0f, 10.0f, true},
      {"no internal scattering", 0.0, 1.0f, 10.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LitLayer layer;
    layer.improvedLightingModel = 1;
    layer.viewFromSpaceShadingModel = c.fromSpace;
    layer.fakeInternalScattering = c.fake;
    layer.SetupShared();
    layer.mFakeInternalScattering = c.F;
    layer.mOpticalDepthScale = 1.0f;
    layer.mSqrtEdgeSharpness = 2.0f;
    layer.mLightPropagationFactor = 1.0f;
    Ray ray;
    CloudState* cs = OneStep(ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(cs->light_count, 1);
    cs->light_shadowed[0] = true;
    cs->light_glow[0] = 2.0f;
    cs->light_glow_reciprocal[0] = 0.5f;
    cs->steps[0].scatter_density = nxFCol(1, 1, 1);
    cs->steps[0].depth_modulation = c.depthModulation;
    const nxAtmosSample s = ray.Shade(layer, 0);
    const float o = c.depthModulation * 1.0f * (0.2125f + 0.7152f + 0.0724f) * 0.03f * 2.0f;
    float extra = c.fromSpace ? 4.0f : 0.0f;
    if (c.fake != 0.0 && !c.fromSpace)
      extra = std::min(4.0f, std::max(-1.0f, std::pow(1.0f + o, c.F) - 1.0f));
    // The light arrives unshadowed here: the layer is in no scene its shadow rays could meet.
    const float unit = layer.Thread(0)->thread_colour.g * 0.5f;
    EXPECT_NEAR(s.direct.g / unit, 2.0f + extra, 1e-4f);
  }
}

// In "2D" the shadow rays of a lit sample still march volumetrically, and the thread is left
// unforced after.
TEST(CloudLighting, ShadowRaysOfA2DLayerMarchVolumetrically) {
  LitLayer layer;
  layer.renderingMethod = 0;
  layer.SetupShared();
  ShadowScene s(layer);
  OneStep(s.ray, layer, nxFCol(0.5f, 0.5f, 0.5f));
  layer.mDensityShaderNode = &s.recorder;
  s.ray.Shade(layer, 0);
  EXPECT_GT(s.recorder.scales.size(), 1u);
  EXPECT_EQ(layer.Thread(0)->force_volumetric, 0);
  EXPECT_EQ(layer.Thread(0)->lighting_sample, 0);
}

}  // namespace
