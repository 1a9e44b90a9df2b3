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
#include "plugins/corenodes/clouds/cloud_layer_v3.h"

namespace {

class LitLayer : public CloudLayerV3 {
 public:
  LitLayer() {
    OnCreate();
    localSphereCentre = nxVector(0, 1750, 0);
    localSphereRadius = 2000.0;
    taperTopAndBase = 0;
    SetupShared();
    // The voxel scatter model needs the render's caches: these tests light samples as if an
    // estimate were already running on the thread, which leaves it out.
    for (int t = 0; t < NumThreads(); ++t) Thread(t)->estimating_scatter = 1;
  }
};

// A ray up through the shell with a seeded generator and a white sun overhead.
struct Ray {
  Ray() : state(nullptr, nullptr, &setup) {
    state.Eye = state.RootEye = nxVector(0, 0, 0);
    state.P = nxVector(0, 10000, 0);
    state.LightDepth = 1;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    state.doOo = 1;
    state.ResetShadeAttributesCOA();
    state.context->rand->sgenrand(4357);
    light.atmosphereColour = nxFCol(1, 1, 1);
    light.isDirectional = true;
    light.direction = nxVector(0, 1, 0);
    lights.reset(new nxLightState[1]);
    lights[0].light = &light;
    lights[0].renderState = &state;
    lights[0].isDirectional = true;
    lights[0].direction = light.direction;
    state.context->lightStates = std::move(lights);
    state.context->numLights = 1;
  }
  ~Ray() { delete record; }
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
    nxAtmosSample s;
    s.shader = &layer;
    s.shaderWord1 = reinterpret_cast<uintptr_t>(record);
    s.shaderIndex = 0;
    s.position = nxVector(0, 1750, 0);
    layer.ShadeSample(state, s);
    return s;
  }
  nxRenderStateSetup setup;
  nxRenderState state;
  nxAtmosList list;
  nxAtomicIntegrator integrator{list};
  CloudState* record = nullptr;
  nxLight light;
  std::unique_ptr<nxLightState[]> lights;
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
  // Without propagation both parts see the same shadows: each draw gives I h or I (h + g).
  LitLayer layer;
  layer.lightPropagation = 0.0;
  layer.SetupShared();
  for (int t = 0; t < layer.NumThreads(); ++t) layer.Thread(t)->estimating_scatter = 1;
  Ray ray;
  CloudStateV3& cs = ray.OneStep(layer, 1.0f);
  ASSERT_EQ(cs.light_count, 1);
  const int slot = ray.state.ShadingInterface().Thread();
  auto& th = static_cast<CloudLayerV3_Thread&>(*layer.Thread(slot));
  nxAtmosSample sample;
  sample.position = nxVector(0, 1750, 0);
  const float h = CloudLayerV3::GlowSplit(1.0f);
  bool flag = false;
  int taken = 0;
  const int draws = 20000;
  float I = -1.0f;
  for (int k = 0; k < draws; ++k) {
    cs.lights[0]->heldValid = false;
    const nxFCol L =
        layer.DirectLightLoop(ray.state, cs, th, flag, 1.0f, nxFCol(), false, nxFCol(1, 1, 1),
                              cs.steps[0], 0, sample.position, sample);
    if (I < 0.0f) I = L.g / h;  // the first draw of this seed is not taken
    if (L.g > I * h * 1.01f) {
      ++taken;
      EXPECT_NEAR(L.g, I * (h + 1.0f), 1e-4f * I);
    } else {
      EXPECT_NEAR(L.g, I * h, 1e-4f * I);
    }
    EXPECT_EQ(th.density_scale, 1.0f);
  }
  ASSERT_GT(I, 0.0f);
  EXPECT_NEAR(static_cast<double>(taken) / draws, 1.0 - h, 0.01);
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
  layer.SetupShared();
  for (int t = 0; t < layer.NumThreads(); ++t) layer.Thread(t)->estimating_scatter = 1;
  ShadowRecorder density(&layer);
  nxScene scene;
  ASSERT_TRUE(scene.Init());
  scene.AtmosList()->Add(&layer, nxSceneGroupAffector());
  Ray ray;
  ray.setup.scene = &scene;
  ray.light.shadowsOfAtmosphere = true;
  ray.state.context->lightStates[0].shadowsFromAtmosphere = true;
  ASSERT_EQ(ray.OneStep(layer, 1.0f).light_count, 1);
  layer.mDensityShaderNode = &density;
  ray.state.rayImportance = 0.5f;
  nxAtmosSample s;
  s.shader = &layer;
  s.shaderWord1 = reinterpret_cast<uintptr_t>(ray.record);
  s.shaderIndex = 0;
  s.position = nxVector(0, 1750, 0);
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
