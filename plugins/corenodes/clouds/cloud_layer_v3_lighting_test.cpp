// Tests of the v3 lighting with a test sun and seeded render states: the glow split and its
// roulette, the softened and full-density parts, the once-per-thread scatter estimate and the
// state a lit sample leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_scatter_model_c.h"
#include "plugins/corenodes/clouds/cloud_layer_v3.h"
#include "plugins/corenodes/clouds/cloud_ray_test_util.h"

namespace {

class LitLayer : public CloudLayerV3 {
 public:
  LitLayer() {
    OnCreate();
    localSphereCentre = nxVector(0, 1750, 0);
    localSphereRadius = 2000.0;
    taperTopAndBase = 0;
    SetupAgain();
  }
  // Sets the layer up after a setting changed. The voxel scatter model needs the render's
  // caches: these tests light samples as if an estimate were already running on each thread,
  // which leaves it out.
  void SetupAgain() {
    SetupShared();
    for (int t = 0; t < NumThreads(); ++t) Thread(t)->estimating_scatter = 1;
  }
};

// The shared ray with its sun, which generates and shades this layer's samples.
struct Ray : cloudtest::SunRay {
  // A fresh record holding the sun with glow g and one step of transmittance 0.5.
  CloudStateV3& OneStep(CloudLayerV3& layer, float g) {
    record = static_cast<CloudState*>(layer.GenerateSamples(state, integrator, record));
    auto& cs = static_cast<CloudStateV3&>(*record);
    cs.steps.assign(1, CloudStep());
    cs.steps[0].step_transmittance = nxFCol(0.5f, 0.5f, 0.5f);
    cs.steps[0].scatter_density = nxFCol(0.5f, 0.5f, 0.5f);
    cs.steps[0].step_length = 10.0;
    if (cs.light_count > 0) cs.light_glow[0] = g;
    return cs;
  }
  nxAtmosSample Shade(CloudLayerV3& layer) {
    nxAtmosSample s = Sample(layer);
    layer.ShadeSample(state, s);
    return s;
  }
};

TEST(CloudLightingV3, NoGlowNoDirectLight) {
  LitLayer layer;
  Ray ray;
  ASSERT_EQ(ray.OneStep(layer, 0.0f).light_count, 1);
  const nxAtmosSample s = ray.Shade(layer);
  EXPECT_EQ(s.direct, nxFCol());
  EXPECT_EQ(s.opacity, nxFCol(0.5f, 0.5f, 0.5f));
}

TEST(CloudLightingV3, TheFullDensityPartIsTakenInAboutOneDrawInFive) {
  // Without propagation both parts see the same shadows: each draw gives I h or I (h + g), the
  // second with probability (g - h) / g, about 0.213 at g = 1 and 0.568 at g = 4.
  for (const float g : {1.0f, 4.0f}) {
    SCOPED_TRACE(g);
    LitLayer layer;
    layer.lightPropagation = 0.0;
    layer.SetupAgain();
    Ray ray;
    CloudStateV3& cs = ray.OneStep(layer, g);
    ASSERT_EQ(cs.light_count, 1);
    const int slot = ray.state.ShadingInterface().Thread();
    auto& th = static_cast<CloudLayerV3_Thread&>(*layer.Thread(slot));
    nxAtmosSample sample;
    sample.position = nxVector(0, 1750, 0);
    const float h = CloudLayerV3::GlowSplit(g);
    const float I = cs.lights[0]->Intensity(sample.position, cs.steps[0].footprint, nullptr, 0.0).g;
    ASSERT_GT(I, 0.0f);
    bool flag = false;
    int taken = 0;
    const int draws = 20000;
    for (int k = 0; k < draws; ++k) {
      cs.lights[0]->heldValid = false;
      const nxFCol L =
          layer.DirectLightLoop(ray.state, cs, th, flag, 1.0f, nxFCol(), false, nxFCol(1, 1, 1),
                                cs.steps[0], 0, sample.position, sample);
      if (L.g > I * h * 1.01f) {
        ++taken;
        EXPECT_NEAR(L.g, I * (h + g), 1e-4f * I * g);
      } else {
        EXPECT_NEAR(L.g, I * h, 1e-4f * I);
      }
      EXPECT_EQ(th.density_scale, 1.0f);
    }
    EXPECT_NEAR(static_cast<double>(taken) / draws, (g - h) / g, 0.01);
  }
}

TEST(CloudLightingV3, OptimisedLightingWeighsBothPartsByTheSplit) {
  LitLayer layer;
  layer.lightPropagation = 0.0;
  layer.SetupShared();
  Ray ray;
  ray.state.context->optimiseCloudDirectLighting = 1;
  CloudStateV3& cs = ray.OneStep(layer, 1.0f);
  const int slot = ray.state.ShadingInterface().Thread();
  auto& th = static_cast<CloudLayerV3_Thread&>(*layer.Thread(slot));
  nxAtmosSample sample;
  bool flag = false;
  const nxFCol unit =
      cs.lights[0]->Intensity(nxVector(0, 1750, 0), cs.steps[0].footprint, nullptr, 0.0);
  // Each part goes by the light's own roulette on its target: on average h + (g - h) = g.
  double sum = 0.0;
  const int draws = 20000;
  for (int k = 0; k < draws; ++k) {
    cs.lights[0]->heldValid = false;
    const nxFCol L =
        layer.DirectLightLoop(ray.state, cs, th, flag, 1.0f, nxFCol(1, 1, 1), true, nxFCol(1, 1, 1),
                              cs.steps[0], 0, nxVector(0, 1750, 0), sample);
    sum += L.g;
  }
  EXPECT_NEAR(sum / draws, unit.g, 0.02 * unit.g);
}

TEST(CloudLightingV3, DarkerUnresolvedScatteringFollowsTheRayFootprintDistance) {
  // The sample lies 1750 from the eye: b = min(1, 1750 / distance); the same seed draws alike.
  struct Case {
    float distance, factor;
  };
  for (const Case c : {Case{0.0f, 1.0f}, Case{3500.0f, 0.5f}, Case{7000.0f, 0.25f}}) {
    SCOPED_TRACE(c.distance);
    nxFCol lit[2];
    for (int darker = 0; darker < 2; ++darker) {
      LitLayer layer;
      layer.darkerUnresolvedScattering = static_cast<unsigned char>(darker);
      Ray ray;
      ray.state.lightSampleRadius = c.distance;
      ASSERT_EQ(ray.OneStep(layer, 1.0f).light_count, 1);
      lit[darker] = ray.Shade(layer).direct;
    }
    ASSERT_GT(lit[0].g, 0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(lit[1][k], lit[0][k] * c.factor, 1e-5f * lit[0][k]);
  }
}

TEST(CloudLightingV3, AZeroShadingWeightLeavesNothingForTheOptimisedDirectLight) {
  // The optimised lights aim their samples at the target colour, which the weight scales.
  for (const float weight : {0.0f, 1.0f}) {
    SCOPED_TRACE(weight);
    LitLayer layer;
    layer.darkerUnresolvedScattering = 0;
    Ray ray;
    ray.state.context->optimiseCloudDirectLighting = 1;
    ray.state.context->cloudDirectLightQuality = 1.0f;
    ray.state.shadingWeight = weight;
    float sum = 0.0f;
    for (int k = 0; k < 50; ++k) {
      ASSERT_EQ(ray.OneStep(layer, 1.0f).light_count, 1);
      sum += ray.Shade(layer).direct.g;
    }
    if (weight == 0.0f) {
      EXPECT_EQ(sum, 0.0f);
    } else {
      EXPECT_GT(sum, 0.0f);
    }
  }
}

// The optimised lights aim at Q = ((T + 0.001) x cloud_direct_light_quality x shading weight)^2 x
// alpha x 4 x thread colour. Through a clear sky a part with weight Q x h gives 0 or, when its
// roulette (probability q = sqrt(max(Q x h)) < 1) keeps it, 1/q: so each lit value names q. A
// sample hidden behind the ray's own opacity (T = 0) still aims at the 0.001.
TEST(CloudLightingV3, TheOptimisedDirectLightAimsAtTheSamplesTargetColour) {
  struct Case {
    float front, quality, weight, stepTransmittance;
  };
  const Case kCases[] = {
      {0.5f, 0.5f, 1.0f, 0.5f},
      {1.0f, 0.25f, 0.5f, 0.75f},
      {0.0f, 100.0f, 1.0f, 0.5f},
  };
  const float g = 1.0f, h = CloudLayerV3::GlowSplit(g);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.front << " " << c.quality << " " << c.weight);
    LitLayer layer;
    layer.darkerUnresolvedScattering = 0;
    layer.SetupAgain();
    nxScene scene;
    ASSERT_TRUE(scene.Init());
    Ray ray;
    ray.ShadowsThrough(scene);
    ray.state.context->optimiseCloudDirectLighting = 1;
    ray.state.context->cloudDirectLightQuality = c.quality;
    ray.state.shadingWeight = c.weight;
    const float alpha = 1.0f - c.stepTransmittance;
    const nxFCol& colour = layer.Thread(ray.state.ShadingInterface().Thread())->thread_colour;
    float most = 0.0f;
    for (int k = 0; k < 3; ++k) {
      const float t = (c.front + 0.001f) * c.quality * c.weight;
      most = std::max(most, t * t * alpha * 4.0f * colour[k]);
    }
    const float soft = h / std::sqrt(most * h), full = (g - h) / std::sqrt(most * (g - h));
    ASSERT_LT(most * h, 1.0f);  // both parts go by roulette
    int softTaken = 0, fullTaken = 0;
    for (int k = 0; k < 60; ++k) {
      CloudStateV3& cs = ray.OneStep(layer, g);
      cs.steps[0].step_transmittance = nxFCol(1, 1, 1) * c.stepTransmittance;
      cs.lights[0]->heldValid = false;
      nxAtmosSample s = ray.Sample(layer);
      s.transmittance = nxFCol(1, 1, 1) * c.front;
      layer.ShadeSample(ray.state, s);
      const float lit = s.direct.g / (colour.g * alpha);
      bool matched = false;
      for (int a = 0; a < 2 && !matched; ++a)
        for (int b = 0; b < 2 && !matched; ++b)
          if (std::fabs(lit - (a * soft + b * full)) <= 1e-4f * (soft + full)) {
            matched = true;
            softTaken += a;
            fullTaken += b;
          }
      EXPECT_TRUE(matched) << lit << " is none of 0, " << soft << ", " << full << " and their sum";
    }
    EXPECT_GT(softTaken, 0);
    EXPECT_GT(fullTaken, 0);
  }
}

// A full-coverage density shader that records, on shadow rays, their importance and the
// layer's density scale.
class ShadowRecorder : public nxshadetest::ColourShader {
 public:
  explicit ShadowRecorder(CloudLayerV2* layer) : ColourShader(nxFCol(1, 1, 1)), layer(layer) {}
  bool Shade(nxShadingInterface& si) override {
    if (si.RenderState()->LightDepth >= 2) {
      importance.push_back(si.RenderState()->rayImportance);
      scale.push_back(layer->Thread(si.Thread())->density_scale);
    }
    return ColourShader::Shade(si);
  }
  CloudLayerV2* layer;
  std::vector<float> importance, scale;
};

TEST(CloudLightingV3, ShadowRaysSeeTheSampleQualityAndTheSoftenedDensity) {
  // q = sqrt(w0 x opacity x transmittance in front) = sqrt(0.5 x 0.5 x 0.5); the softened
  // part's rays see exp(-light_propagation / 2).
  LitLayer layer;
  layer.lightPropagation = 2.0;
  layer.SetupAgain();
  ShadowRecorder density(&layer);
  nxScene scene;
  Ray ray;
  ASSERT_TRUE(ray.MarchShadowsThrough(scene, layer));
  ASSERT_EQ(ray.OneStep(layer, 1.0f).light_count, 1);
  layer.mDensityShaderNode = &density;
  ray.state.rayImportance = 0.5f;
  nxAtmosSample s = ray.Sample(layer);
  s.transmittance = nxFCol(0.5f, 0.5f, 0.5f);
  layer.ShadeSample(ray.state, s);
  ASSERT_FALSE(density.importance.empty());
  EXPECT_NEAR(density.importance.front(), std::sqrt(0.125f), 1e-6f);
  EXPECT_NEAR(density.scale.front(), std::exp(-1.0f), 1e-6f);
  EXPECT_EQ(ray.state.rayImportance, 0.5f);
  EXPECT_EQ(layer.Thread(ray.state.ShadingInterface().Thread())->density_scale, 1.0f);
}

TEST(CloudLightingV3, ALitSampleLeavesTheThreadAsItFoundIt) {
  LitLayer layer;
  layer.ambient.r = layer.ambient.g = layer.ambient.b = 0.5f;
  Ray ray;
  ray.OneStep(layer, 1.0f);
  ray.state.rayImportance = 0.75f;
  const nxAtmosSample s = ray.Shade(layer);
  const int slot = ray.state.ShadingInterface().Thread();
  const CloudLayerV2_Thread& th = *layer.Thread(slot);
  EXPECT_GT(s.direct.g, 0.0f);
  EXPECT_GT(s.indirect.g, 0.0f);  // the ambient term
  EXPECT_EQ(ray.state.rayImportance, 0.75f);
  EXPECT_EQ(th.lighting_sample, 0);
  EXPECT_EQ(th.density_scale, 1.0f);
  EXPECT_EQ(th.secondary_density_scale, 1.0f);
  // The estimate that was running when the sample was lit is still marked.
  EXPECT_EQ(th.estimating_scatter, 1);
}

// A sample's colours are the light per unit colour times the thread colour and the opacity; a
// ray that asks for no colour, or a thread generating voxels, leaves them as they were. Index -1
// answers from the 2D shadow map, which is clear here.
TEST(CloudLightingV3, ASampleTakesTheThreadColourOnlyWhenColourIsAsked) {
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
    CloudStateV3& cs = ray.OneStep(layer, 1.0f);
    cs.steps[0].step_transmittance = nxFCol(0.25f, 0.5f, 0.75f);
    const int slot = ray.state.ShadingInterface().Thread();
    layer.Thread(slot)->thread_colour = c.threadColour;
    layer.Thread(slot)->generating_voxels = c.generating;
    ray.state.doCo = c.colour;
    nxAtmosSample s = ray.Sample(layer);
    const nxFCol sentinel(7, 8, 9);
    s.direct = s.indirect = sentinel;
    layer.ShadeSample(ray.state, s);
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.opacity, nxFCol(0.75f, 0.5f, 0.25f));
    EXPECT_EQ(s.alpha, s.opacity);
    if (!c.colour || c.generating) {
      EXPECT_EQ(s.direct, sentinel);
      EXPECT_EQ(s.indirect, sentinel);
      continue;
    }
    if (c.threadColour == nxFCol(1, 1, 1)) {
      white = s.direct;
      ASSERT_GT(white.g, 0.0f);
      EXPECT_FLOAT_EQ(s.indirect.r, 0.25f * 0.75f);
      continue;
    }
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_FLOAT_EQ(s.direct[ch], white[ch] * c.threadColour[ch]);
      EXPECT_FLOAT_EQ(s.indirect[ch], 0.25f * c.threadColour[ch] * s.opacity[ch]);
    }
  }
  LitLayer layer;
  Ray ray;
  ray.OneStep(layer, 1.0f);
  nxAtmosSample s = ray.Sample(layer, -1);
  s.opacity = s.alpha = nxFCol(5, 5, 5);
  layer.ShadeSample(ray.state, s);
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.opacity, layer.Lookup2dShadowMap(ray.state, s.position));
  EXPECT_EQ(s.alpha, s.opacity);
}

// A modulator that notes the surface-shadow switch and the points it is called at.
class ModulatorRecorder : public nxshadetest::ColourShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    surfaceShadows.push_back(si.RenderState()->surfaceShadowsEnabled);
    P.push_back(si.P());
    Pt.push_back(si.Pt());
    return ColourShader::Shade(si);
  }
  std::vector<int> surfaceShadows;
  std::vector<nxVector> P, Pt;
};

// Surfaces shadow a sample only with "enable_ray_traced_shadows"; the modulators run at the
// sample with the texture point moved with the cloud.
TEST(CloudLightingV3, SurfacesShadowASampleOnlyWithRayTracedShadows) {
  for (const bool rayTraced : {false, true}) {
    SCOPED_TRACE(rayTraced);
    LitLayer layer;
    layer.enableRayTracedShadows = rayTraced;
    ModulatorRecorder recorder;
    layer.mFunctionShaders[3] = &recorder;
    Ray ray;
    ray.OneStep(layer, 1.0f);
    ray.state.surfaceShadowsEnabled = 1;
    ray.Shade(layer);
    EXPECT_EQ(recorder.surfaceShadows, std::vector<int>{rayTraced ? 1 : 0});
    EXPECT_EQ(ray.state.surfaceShadowsEnabled, 1);
    ASSERT_EQ(recorder.P.size(), 1u);
    EXPECT_EQ(recorder.P[0], nxVector(0, 1750, 0));
    EXPECT_EQ(recorder.Pt[0], nxVector(0, 1750, 0) - layer.localSphereCentre);
  }
}

TEST(CloudLightingV3, TheMarchKeepsAV3RayRecord) {
  LitLayer layer;
  Ray ray;
  ray.OneStep(layer, 1.0f);
  EXPECT_NE(dynamic_cast<CloudStateV3*>(ray.record), nullptr);
}

// A scatter model that records what the lighting asks of it and answers fixed colours.
class ScatterSpy : public nxVoxelScatterModelC {
 public:
  nxScatteredLight EstimateScatteredLightFromVoxels(
      bool cacheless, nxRenderState&, float, const nxVector& position, const nxFCol& extinction,
      float pathCount, nxScatterDensityFunction, void*, void*, nxVoxelCache<nxFCol>&,
      nxVoxelValueFunction<nxFCol>, void*, void*, void*, void*, nxScatterBackgroundFunction, void*,
      void*) override {
    ++calls;
    seenCacheless = cacheless;
    seenPosition = position;
    seenExtinction = extinction;
    seenPathCount = pathCount;
    return nxScatteredLight{nxFCol(1, 2, 3), nxFCol(4, 5, 6)};
  }
  int calls = 0;
  bool seenCacheless = false;
  nxVector seenPosition;
  nxFCol seenExtinction;
  float seenPathCount = 0.0f;
};

// The multiple-scattering estimate gets the scatter colour U and the weight max |W|: without the
// optimised voxel scattering U = scatter density x density colour and W = T j 1500 U "quality";
// with it U caps the density at 1 after "edge_sharpness" and W = T j quality alpha
// sqrt(max(1e-6, 4 x thread colour)). Its two colours come back as 4b times direct and indirect.
TEST(CloudLightingV3, TheScatterEstimateGetsTheScatterColourAndWeight) {
  struct Case {
    const char* what;
    bool optimise;
    float distance;  // the ray footprint distance: b = min(1, 1750 / distance)
    float weight;    // the shading weight
    bool holdsRegion;
    nxFCol front{0.5f, 0.25f, 1.0f};   // the transmittance in front of the sample
    nxFCol colour{0.5f, 1.0f, 0.25f};  // the thread colour
    nxFCol scatter{0.1f, 0.3f, 0.6f};  // the step's scatter density
  } cases[] = {
      {"plain", false, 0.0f, 1.0f, true},
      {"darker far", false, 3500.0f, 1.0f, true},
      {"shading weight", false, 0.0f, 0.5f, true},
      {"the densest channel half hidden", false, 0.0f, 1.0f, true, nxFCol(1.0f, 0.5f, 0.25f)},
      {"a negative channel", false, 0.0f, 1.0f, true, nxFCol(1, 1, 1), nxFCol(0.5f, 1.0f, 0.25f),
       nxFCol(0.1f, 0.3f, -0.9f)},
      {"optimised", true, 0.0f, 1.0f, true},
      {"optimised, darker", true, 7000.0f, 1.0f, true},
      {"optimised, a black channel seen", true, 0.0f, 1.0f, true, nxFCol(0.01f, 0.01f, 1.0f),
       nxFCol(0.5f, 1.0f, 0.0f)},
      {"region round the planet", false, 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LitLayer layer;
    layer.edgeSharpness = 3.0;
    layer.quality = 0.5;
    layer.ambient.r = layer.ambient.g = layer.ambient.b = 0.0f;
    layer.SetupShared();
    auto* spy = new ScatterSpy;
    layer.mScatterModel.reset(spy);
    layer.mLightingCachesHoldRegion = c.holdsRegion;
    Ray ray;
    ray.state.lightSampleRadius = c.distance;
    ray.state.shadingWeight = c.weight;
    ray.state.context->optimiseVoxelScattering = c.optimise;
    ray.state.context->voxelScatterQuality = 2.0f;
    CloudStateV3& cs = ray.OneStep(layer, 0.0f);  // no glow: no direct light
    cs.steps[0].scatter_density = c.scatter;
    const int slot = ray.state.ShadingInterface().Thread();
    CloudLayerV2_Thread& th = *layer.Thread(slot);
    th.estimating_scatter = 0;
    th.thread_colour = c.colour;
    nxAtmosSample s = ray.Sample(layer);
    s.transmittance = c.front;
    layer.ShadeSample(ray.state, s);
    ASSERT_EQ(spy->calls, 1);
    EXPECT_EQ(spy->seenCacheless, !c.holdsRegion);
    EXPECT_EQ(spy->seenPosition, s.position);
    const float b = c.distance > 0.0f ? std::min(1.0f, 1750.0f / c.distance) : 1.0f;
    const float j = c.weight * b;
    const nxFCol alpha(0.5f, 0.5f, 0.5f);
    float W = 0.0f;
    for (int ch = 0; ch < 3; ++ch) {
      const float d = cs.steps[0].scatter_density[ch];
      const float U = (c.optimise ? std::min(d * 3.0f, 1.0f) : d) * layer.mDensityColour[ch];
      EXPECT_FLOAT_EQ(spy->seenExtinction[ch], U);
      const float T = s.transmittance[ch];
      const float w = c.optimise ? T * j * 2.0f * alpha[ch] *
                                       std::sqrt(std::max(1e-6f, 4.0f * th.thread_colour[ch]))
                                 : T * j * 1500.0f * U * 0.5f;
      W = std::max(W, std::fabs(w));
    }
    EXPECT_FLOAT_EQ(spy->seenPathCount, W);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_FLOAT_EQ(s.direct[ch], 4.0f * b * (1.0f + ch) * th.thread_colour[ch] * 0.5f);
      EXPECT_FLOAT_EQ(s.indirect[ch], 4.0f * b * (4.0f + ch) * th.thread_colour[ch] * 0.5f);
    }
    EXPECT_EQ(th.estimating_scatter, 0);
  }
}

// The scatter model is set up with the layer's projector, the render's ray depth, the
// propagation factor, "light_propagation_mix" and the internal scattering.
TEST(CloudLightingV3, TheScatterModelTakesTheLayersPropagationAndScattering) {
  LitLayer layer;
  layer.SetName("Clouds");
  layer.lightPropagation = 2.0;
  layer.fakeInternalScattering = 0.5;
  layer.SetupShared();
  layer.lightPropagationMix = 0.75;  // kept for the model, whatever the editor shows
  layer.InitLightingVoxelCachesV3(3);
  const nxVoxelScatterModel& model = *layer.mScatterModel;
  EXPECT_EQ(model.m_maxRayDepth, 3);
  EXPECT_EQ(model.m_propagation, layer.mLightPropagationFactor);
  EXPECT_EQ(model.m_propagationMix, 0.75f);
  EXPECT_EQ(model.m_scattering, layer.mFakeInternalScattering);
  EXPECT_NE(model.m_projector, nullptr);
}

// "2D" lights its samples through shadow rays that still march volumetrically, and a sample
// with nothing in front of it gives its shadow rays an importance of 0.001.
TEST(CloudLightingV3, ShadowRaysMarchVolumetricallyAndKeepAnImportanceFloor) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    LitLayer layer;
    layer.renderingMethod = 0;
    layer.SetupAgain();
    ShadowRecorder density(&layer);
    nxScene scene;
    Ray ray;
    ASSERT_TRUE(ray.MarchShadowsThrough(scene, layer));
    ASSERT_EQ(ray.OneStep(layer, 0.1f).light_count, 1);
    layer.mDensityShaderNode = &density;
    nxAtmosSample s = ray.Sample(layer);
    s.transmittance = hidden ? nxFCol() : nxFCol(1, 1, 1);
    layer.ShadeSample(ray.state, s);
    ASSERT_FALSE(density.importance.empty());
    if (hidden) {
      EXPECT_EQ(density.importance.front(), 0.001f);
    }
    // More than one step per shadow ray: the first of them marched at its own scale.
    const size_t first = static_cast<size_t>(
        std::count(density.scale.begin(), density.scale.end(), density.scale.front()));
    EXPECT_GT(first, 1u);
  }
}

// The direct modulator scales the direct light and the ambient modulator the ambient colour.
TEST(CloudLightingV3, TheDirectAndAmbientModulatorsScaleTheirTerms) {
  nxFCol plain[2];
  for (int modulated = 0; modulated < 2; ++modulated) {
    LitLayer layer;
    layer.ambient.r = 0.1f;
    layer.ambient.g = 0.2f;
    layer.ambient.b = 0.3f;
    layer.SetupAgain();
    nxshadetest::ColourShader direct(nxFCol(0.5f, 2.0f, 4.0f)), ambient(nxFCol(2.0f, 0.5f, 0.25f));
    if (modulated) {
      layer.mFunctionShaders[4] = &direct;
      layer.mFunctionShaders[6] = &ambient;
    }
    Ray ray;
    ray.OneStep(layer, 1.0f);
    // The roulette draws from a generator seeded alike for both.
    ray.state.context->rand->sgenrand(99);
    const nxAtmosSample s = ray.Shade(layer);
    const nxFCol unit = layer.Thread(ray.state.ShadingInterface().Thread())->thread_colour * 0.5f;
    if (!modulated) {
      plain[0] = s.direct;
      ASSERT_GT(plain[0].g, 0.0f);
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_FLOAT_EQ(s.indirect[ch], layer.ambient.Rgb()[ch] * unit[ch]);
      continue;
    }
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_FLOAT_EQ(s.direct[ch], plain[0][ch] * direct.colour[ch]);
      EXPECT_FLOAT_EQ(s.indirect[ch], layer.ambient.Rgb()[ch] * ambient.colour[ch] * unit[ch]);
    }
  }
}

// With the optimised direct lighting the softened part's shadow rays see the softened density
// and the full-density part's the full one.
TEST(CloudLightingV3, OptimisedLightingMarchesBothPartsShadowRays) {
  LitLayer layer;
  layer.lightPropagation = 2.0;
  layer.SetupAgain();
  ShadowRecorder density(&layer);
  nxScene scene;
  Ray ray;
  ASSERT_TRUE(ray.MarchShadowsThrough(scene, layer));
  ray.state.context->optimiseCloudDirectLighting = 1;
  ray.state.context->cloudDirectLightQuality = 1000.0f;
  CloudStateV3& cs = ray.OneStep(layer, 1.0f);
  layer.mDensityShaderNode = &density;
  const int slot = ray.state.ShadingInterface().Thread();
  auto& th = static_cast<CloudLayerV3_Thread&>(*layer.Thread(slot));
  nxAtmosSample sample;
  bool flag = false;
  layer.DirectLightLoop(ray.state, cs, th, flag, 1.0f, nxFCol(1, 1, 1), true, nxFCol(1, 1, 1),
                        cs.steps[0], 0, nxVector(0, 1750, 0), sample);
  ASSERT_FALSE(density.scale.empty());
  EXPECT_NEAR(density.scale.front(), std::exp(-1.0f), 1e-6f);
  EXPECT_EQ(density.scale.back(), 1.0f);
  EXPECT_EQ(th.density_scale, 1.0f);
}

// The optimised lights start their shadow rays along the sample's step: the ray direction times
// the step length (10 here), centred on the sample. Across a sun at the side each shadow ray
// keeps the height it starts at.
TEST(CloudLightingV3, OptimisedShadowRaysStartAlongTheSamplesStep) {
  class HeightRecorder : public nxshadetest::ColourShader {
   public:
    HeightRecorder() : ColourShader(nxFCol(1, 1, 1)) {}
    bool Shade(nxShadingInterface& si) override {
      if (si.RenderState()->LightDepth >= 2) heights.push_back(si.P().y);
      return ColourShader::Shade(si);
    }
    std::vector<double> heights;
  } density;
  LitLayer layer;
  nxScene scene;
  Ray ray;
  ASSERT_TRUE(ray.MarchShadowsThrough(scene, layer));
  ray.light.direction = ray.state.context->lightStates[0].direction = nxVector(1, 0, 0);
  ray.state.context->optimiseCloudDirectLighting = 1;
  CloudStateV3& cs = ray.OneStep(layer, 1.0f);
  ASSERT_EQ(cs.ray_direction, nxVector(0, 1, 0));
  layer.mDensityShaderNode = &density;
  const int slot = ray.state.ShadingInterface().Thread();
  auto& th = static_cast<CloudLayerV3_Thread&>(*layer.Thread(slot));
  nxAtmosSample sample;
  bool flag = false;
  // A target that asks for the most shadow rays the light gives.
  layer.DirectLightLoop(ray.state, cs, th, flag, 1.0f, nxFCol(1e6f, 1e6f, 1e6f), true,
                        nxFCol(1, 1, 1), cs.steps[0], 0, nxVector(0, 1750, 0), sample);
  ASSERT_FALSE(density.heights.empty());
  const auto [low, high] = std::minmax_element(density.heights.begin(), density.heights.end());
  EXPECT_GE(*low, 1745.0);
  EXPECT_LE(*high, 1755.0);
  EXPECT_GT(*high - *low, 5.0);
}

// Without the optimisation, a draw that takes the full-density part clears the light's cached
// intensity and marches its shadow rays at the full density.
TEST(CloudLightingV3, TheRouletteMarchesTheFullDensityPartAfresh) {
  LitLayer layer;
  layer.lightPropagation = 2.0;
  layer.SetupAgain();
  ShadowRecorder density(&layer);
  nxScene scene;
  Ray ray;
  ASSERT_TRUE(ray.MarchShadowsThrough(scene, layer));
  // A glow of 20: the full-density part is taken with probability 1 - 2(1 - e^-10) / 20, 0.9.
  CloudStateV3& cs = ray.OneStep(layer, 20.0f);
  layer.mDensityShaderNode = &density;
  const int slot = ray.state.ShadingInterface().Thread();
  auto& th = static_cast<CloudLayerV3_Thread&>(*layer.Thread(slot));
  nxAtmosSample sample;
  bool flag = false;
  for (int k = 0; k < 10; ++k) {
    cs.lights[0]->heldValid = false;
    layer.DirectLightLoop(ray.state, cs, th, flag, 1.0f, nxFCol(), false, nxFCol(1, 1, 1),
                          cs.steps[0], 0, nxVector(0, 1750, 0), sample);
  }
  const auto softened = std::count_if(density.scale.begin(), density.scale.end(), [](float s) {
    return std::fabs(s - std::exp(-1.0f)) < 1e-6f;
  });
  const auto full = std::count(density.scale.begin(), density.scale.end(), 1.0f);
  EXPECT_GT(softened, 0);
  EXPECT_GT(full, 0);
  EXPECT_EQ(softened + full, static_cast<long>(density.scale.size()));
}

// Each light is darkened below the horizon and, when the layer shadows it, multiplied by the
// shadow factor; the same draws give the same roulette.
TEST(CloudLightingV3, DarkEdgesAndTheShadowFactorScaleEachLight) {
  struct Case {
    const char* what;
    bool shadowed, dark;
  } cases[] = {{"plain", false, false}, {"shadowed", true, false}, {"dark edges", false, true}};
  float plain = -1.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LitLayer layer;
    layer.lightPropagation = 0.0;
    if (c.dark) {
      layer.fakeDarkPower = 2.0;
      layer.fakeDarkSharpness = 0.5;
    }
    layer.SetupShared();
    Ray ray;
    CloudStateV3& cs = ray.OneStep(layer, 1.0f);
    cs.light_shadowed[0] = c.shadowed;
    const int slot = ray.state.ShadingInterface().Thread();
    auto& th = static_cast<CloudLayerV3_Thread&>(*layer.Thread(slot));
    nxAtmosSample sample;
    const nxVector p(0, 1750, 0);
    bool flag = false;
    ray.state.context->rand->sgenrand(5);
    const nxFCol shadow(0.5f, 0.25f, 1.0f);
    const nxFCol L = layer.DirectLightLoop(ray.state, cs, th, flag, 1.0f, nxFCol(), false, shadow,
                                           cs.steps[0], 0, p, sample);
    if (plain < 0.0f) {
      plain = L.g;
      ASSERT_GT(plain, 0.0f);
      EXPECT_EQ(L.r, L.g);
      continue;
    }
    if (c.shadowed) {
      for (int ch = 0; ch < 3; ++ch) EXPECT_FLOAT_EQ(L[ch], plain * shadow[ch]);
    } else {
      const float f = layer.FakeDarkFactor(p, cs.lights[0]->Dir(p));
      EXPECT_LT(f, 1.0f);
      EXPECT_FLOAT_EQ(L.g, plain * f);
    }
  }
}

}  // namespace

namespace {

TEST(CloudLightingV3, APreparedLayerLightsASampleWithItsScatterEstimate) {
  LitLayer layer;
  layer.SetName("Clouds");
  layer.SetParam("millions_of_voxels", 0.001, nxWhoUser, true);
  for (int t = 0; t < layer.NumThreads(); ++t) layer.Thread(t)->estimating_scatter = 0;
  Ray ray;
  ASSERT_TRUE(layer.OnAddToRender(ray.state.RenderingInterface()));
  ray.OneStep(layer, 1.0f);
  const nxAtmosSample s = ray.Shade(layer);
  EXPECT_TRUE(std::isfinite(s.direct.g));
  EXPECT_TRUE(std::isfinite(s.indirect.g));
  const int slot = ray.state.ShadingInterface().Thread();
  EXPECT_EQ(layer.Thread(slot)->estimating_scatter, 0);
}

}  // namespace

namespace {

// The grid of a region as the layer lays it: the sphere's square, as high as the layer is deep.
nxBoundingBox RegionGrid(const nxVector& c, double r, double depth) {
  return nxBoundingBox(nxVector(c.x - r, c.y, c.z - r),
                       nxVector(c.x + r, c.y + std::min(r, depth), c.z + r));
}

TEST(CloudLightingV3, LimbVoxelsHoldOnlyARegionNearTheTopOfThePlanet) {
  const nxVector planet(0, -6378000, 0);
  const double base = 6381000.0;
  struct Case {
    const char* what;
    nxVector centre;
    double radius;
    double voxelWidth;
    bool holds;
  } cases[] = {
      {"the example's 50 km region at the top", nxVector(0, 3000, 0), 5e4, 1e5 / 7, true},
      {"a 200 km region at the top", nxVector(0, 3000, 0), 2e5, 4e5 / 49, true},
      {"the same 50 km region under the planet", nxVector(0, -12759000, 0), 5e4, 1e5 / 7, false},
      {"a 50 km region on the equator", nxVector(6381000, -6378000, 0), 5e4, 1e5 / 7, false},
      {"a region spread round the planet", planet, 2e7, 4e7 / 49, false},
      {"the same spread from the top", nxVector(0, 3000, 0), 2e7, 4e7 / 49, false},
      // Inside the shell, but across an outer voxel of its grid the shell falls by 150 km, and
      // still by 12 km in voxels of 10 km.
      {"a 3000 km region at the top", nxVector(0, 3000, 0), 3e6, 6e6 / 49, false},
      {"the same in voxels of 10 km", nxVector(0, 3000, 0), 3e6, 1e4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CloudLayerV2::LimbVoxelsHoldRegion(RegionGrid(c.centre, c.radius, 1000.0), c.centre,
                                                 c.radius, planet, base,
                                                 nxVector(c.voxelWidth, 1000.0, c.voxelWidth)),
              c.holds)
        << c.what;
  }
}

// How many samples the layer's background voxels hold, over all 27 directions.
long BackgroundSamples(CloudLayerV2& layer) {
  long n = 0;
  for (int di = -1; di <= 1; ++di)
    for (int dj = -1; dj <= 1; ++dj)
      for (int dk = -1; dk <= 1; ++dk) {
        const nxVoxelCache<nxFCol>& cache = layer.mIndirectLightingCache->GetVoxelCache(di, dj, dk);
        for (int k = 0; k < cache.counts[2]; ++k)
          for (int j = 0; j < cache.counts[1]; ++j)
            for (int i = 0; i < cache.counts[0]; ++i) n += cache.SampleCount(i, j, k);
      }
  return n;
}

TEST(CloudLightingV3, ALayerSpreadRoundThePlanetGathersItsScatteredLightWhereTheSampleIs) {
  // The same sample lit by a layer over a small region reads the background from the layer's
  // voxels; spread round the planet, whose far side its voxels would mirror, it does not.
  for (const bool spread : {false, true}) {
    LitLayer layer;
    layer.SetName("Clouds");
    layer.SetParam("millions_of_voxels", 0.001, nxWhoUser, true);
    if (spread) {
      layer.localSphereCentre = layer.centre;
      layer.localSphereRadius = 2e7;
      layer.SetupShared();
    }
    for (int t = 0; t < layer.NumThreads(); ++t) layer.Thread(t)->estimating_scatter = 0;
    Ray ray;
    ASSERT_TRUE(layer.OnAddToRender(ray.state.RenderingInterface()));
    EXPECT_EQ(layer.mLightingCachesHoldRegion, spread ? 0 : 1);
    ray.OneStep(layer, 1.0f);
    const nxAtmosSample s = ray.Shade(layer);
    EXPECT_TRUE(std::isfinite(s.direct.g));
    EXPECT_TRUE(std::isfinite(s.indirect.g));
    if (spread)
      EXPECT_EQ(BackgroundSamples(layer), 0);
    else
      EXPECT_GT(BackgroundSamples(layer), 0);
  }
}

}  // namespace
