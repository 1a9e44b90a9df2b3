// Tests of the cloud layer's density voxel buffer: grid set-up, lookups outside it, the voxel
// value's logarithm and saturation, and blocks that agree with on-demand lookups on any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_server.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

namespace {

// Shades each sample with the absorption of its step, as the lighting does for opacity rays;
// with `opaque` every sample absorbs everything.
class VoxelLayer : public CloudLayerV2 {
 public:
  explicit VoxelLayer(bool opaque = false) : opaque_(opaque) {
    OnCreate();
    localSphere = 1;
    localSphereCentre = nxVector(0, 1750, 0);
    localSphereRadius = 2000.0;
    taperTopAndBase = 0;
    numberOfSamples = 8;
    sampleJitter = 1.0;
    voxelBufferResolution = nxVector(4, 2, 4);
    SetupShared();
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    ++shaded;
    const auto* record = reinterpret_cast<CloudState*>(sample.shaderWord1);
    const nxFCol t = opaque_ ? nxFCol() : record->steps[sample.shaderIndex].step_transmittance;
    sample.opacity = nxFCol(1, 1, 1) - t;
    sample.alpha = sample.opacity;
  }

  int shaded = 0;

 private:
  bool opaque_;
};

struct Probe {
  Probe() : state(nullptr, nullptr, &setup) { state.ResetShadeAttributesCOA(); }
  // The world position of the voxel the tests probe.
  static nxVector ProbedVoxel(nxVoxelCache<nxF4Col>& cache) {
    nxVector w;
    cache.projector->MapLocalToWorld(nxVector(0.375, 0.75, 0.375), w);
    return w;
  }
  // The voxel at `w`, generated as a buffer fill generates it.
  nxF4Col GenerateVoxel(CloudLayerV2& layer, nxVoxelCache<nxF4Col>& cache, const nxVector& w) {
    layer.BeforeGenerateSampleForVoxelBuffer(state);
    const nxF4Col v = layer.GenerateSampleForVoxelBuffer(state, cache, w, 7);
    layer.AfterGenerateSampleForVoxelBuffer(state);
    return v;
  }
  nxRenderStateSetup setup;
  nxRenderState state;
};

TEST(CloudVoxelBuffer, ResolutionBelowOneGivesOneVoxel) {
  VoxelLayer layer;
  layer.voxelBufferResolution = nxVector(0, 0, 0);
  for (bool allocate : {false, true}) {
    nxVoxelCache<nxF4Col>* cache = layer.InitVoxelBuffer(allocate);
    EXPECT_EQ(cache->counts[0], 1);
    EXPECT_EQ(cache->counts[1], 1);
    EXPECT_EQ(cache->counts[2], 1);
    EXPECT_EQ(cache->HasStorage(), allocate);
  }
}

// Describing the grid with other counts than the buffer's images were made for leaves the buffer
// without storage, so that no lookup reads past the images; the same counts keep it.
TEST(CloudVoxelBuffer, DescribingAnotherGridDropsTheStorageMadeForTheOldOne) {
  VoxelLayer layer;
  nxVoxelCache<nxF4Col>& cache = *layer.InitVoxelBuffer(true);
  ASSERT_TRUE(cache.HasStorage());
  EXPECT_EQ(layer.RequestMember("voxel info"), &cache);
  EXPECT_TRUE(cache.HasStorage());
  layer.voxelBufferResolution = nxVector(40, 20, 40);
  EXPECT_EQ(layer.RequestMember("voxel info"), &cache);
  EXPECT_EQ(cache.counts[0], 40);
  EXPECT_EQ(cache.counts[1], 20);
  EXPECT_FALSE(cache.HasStorage());
  Probe probe;
  EXPECT_EQ(layer.LookupVoxelBuffer(probe.state, nxVector(0, 1750, 0), 1, false).a, 0.0f);
  // The next render's preparation makes the images again.
  layer.InitVoxelBuffer(true);
  EXPECT_TRUE(cache.HasStorage());
}

TEST(CloudVoxelBuffer, OutsideTheRegionLooksUpZero) {
  VoxelLayer layer;
  layer.InitVoxelBuffer(true);
  Probe probe;
  for (const nxVector& p : {nxVector(0, 100, 0), nxVector(5000, 1750, 0), nxVector(0, 3000, 0)}) {
    const nxF4Col v = layer.LookupVoxelBuffer(probe.state, p, 1, false);
    EXPECT_EQ(v.r, 0.0f);
    EXPECT_EQ(v.a, 0.0f);
  }
}

TEST(CloudVoxelBuffer, ASaturatedVoxelStoresTheLogarithmLimitOverItsChannel) {
  VoxelLayer layer(true);
  layer.mDensityColour = nxFCol(1.0f, 0.5f, 0.0f);
  nxVoxelCache<nxF4Col>* cache = layer.InitVoxelBuffer(true);
  Probe probe;
  const nxVector w = Probe::ProbedVoxel(*cache);
  const nxF4Col v = probe.GenerateVoxel(layer, *cache, w);
  EXPECT_NEAR(v.r, 13.815511f, 1e-4f);
  EXPECT_NEAR(v.g, 2.0f * 13.815511f, 1e-4f);
  EXPECT_NEAR(v.b, 13.815511f, 1e-4f);  // a zero channel is not divided
  EXPECT_EQ(v.a, 1.0f);
  EXPECT_EQ(layer.Thread(probe.state.ShadingInterface().Thread())->generating_voxels, 0);
}

// Records the ray importance its samples are shaded with, or throws from the first one.
class WatchingLayer : public VoxelLayer {
 public:
  explicit WatchingLayer(bool throws = false) : throws_(throws) {}
  void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override {
    if (throws_) throw std::runtime_error("shader failed");
    importance = state.rayImportance;
    VoxelLayer::ShadeSample(state, sample);
  }
  float importance = -1.0f;

 private:
  bool throws_;
};

TEST(CloudVoxelBuffer, VoxelsAndPaintProbesAreMarchedWithTheImportanceOfAFreshRay) {
  WatchingLayer layer;
  nxVoxelCache<nxF4Col>* cache = layer.InitVoxelBuffer(true);
  Probe probe;
  const nxVector w = Probe::ProbedVoxel(*cache);
  layer.BeforeGenerateSampleForVoxelBuffer(probe.state);
  probe.state.rayImportance = 0.01f;  // as an earlier shading on this state may leave it
  layer.GenerateSampleForVoxelBuffer(probe.state, *cache, w, 7);
  layer.AfterGenerateSampleForVoxelBuffer(probe.state);
  EXPECT_EQ(layer.importance, 1.0f);

  layer.importance = -1.0f;
  probe.state.rayImportance = 0.01f;
  layer.SampleRayOpacityForPaintSolve(probe.state, nxVector(0, 1500, 0), nxVector(0, 2000, 0), 1.0f,
                                      3);
  EXPECT_EQ(layer.importance, 1.0f);
}

TEST(CloudVoxelBuffer, AVoxelHoldsTheDensityThatGivesItsOpacityAcrossOneVoxel) {
  // Probed with the density scaled by 1 / (M h), the voxel stores -ln(1 - o) M / c per channel.
  struct ScaleWatcher : VoxelLayer {
    void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override {
      scale = Thread(state.ShadingInterface().Thread())->density_scale;
      VoxelLayer::ShadeSample(state, sample);
    }
    float scale = -1.0f;
  } layer;
  layer.mDensityColour = nxFCol(0.02f, 0.01f, 0.0f);
  nxVoxelCache<nxF4Col>* cache = layer.InitVoxelBuffer(true);
  EXPECT_EQ(std::string(cache->name.Str()), std::string(layer.Name().Str()) + ".voxelBuffer");
  Probe probe;
  const nxVector w = Probe::ProbedVoxel(*cache);
  const nxF4Col v = probe.GenerateVoxel(layer, *cache, w);
  const double h = cache->projector->EstimatedScaling_WrongIfRotated(w).y / cache->counts[1];
  EXPECT_NEAR(layer.scale, 1.0 / (0.02 * h), 1e-4 / (0.02 * h));
  const nxFCol o = probe.state.Oo_atmo;
  ASSERT_GT(o.r, 1e-6f);
  ASSERT_LT(o.r, 0.999f);
  EXPECT_NEAR(v.r, -std::log(1.0f - o.r), 1e-5f);
  EXPECT_NEAR(v.g, -std::log(1.0f - o.g) * 2.0f, 1e-5f);
  EXPECT_NEAR(v.b, -std::log(1.0f - o.b), 1e-5f);  // a zero channel is not divided
  EXPECT_EQ(v.a, 1.0f);
}

TEST(CloudVoxelBuffer, AFailingShaderLeavesTheThreadsScalesAsTheyWere) {
  WatchingLayer layer(true);
  nxVoxelCache<nxF4Col>* cache = layer.InitVoxelBuffer(true);
  Probe probe;
  CloudLayerV2_Thread& th = *layer.Thread(probe.state.ShadingInterface().Thread());
  th.density_scale = 0.5f;
  th.paint_given = 0;
  const nxVector w = Probe::ProbedVoxel(*cache);
  EXPECT_THROW(layer.GenerateSampleForVoxelBuffer(probe.state, *cache, w, 7), std::runtime_error);
  EXPECT_EQ(th.density_scale, 0.5f);
  EXPECT_THROW(layer.SampleRayOpacityForPaintSolve(probe.state, nxVector(0, 1500, 0),
                                                   nxVector(0, 2000, 0), 1.0f, 3),
               std::runtime_error);
  EXPECT_EQ(th.paint_given, 0);
}

TEST(CloudVoxelBuffer, BlocksAndOnDemandLookupsAgreeOnAnyThread) {
  VoxelLayer blocks, lookups;
  // Single-step marches unless forced volumetric, as a lit sample of this method forces them.
  blocks.renderingMethod = lookups.renderingMethod = 0;
  nxVoxelCache<nxF4Col>* a = blocks.InitVoxelBuffer(true);
  nxVoxelCache<nxF4Col>* b = lookups.InitVoxelBuffer(true);
  Probe first, second;
  // Different generator states on the two threads.
  for (int k = 0; k < 17; ++k) second.state.ShadingInterface().RandInt();
  // The second thread looks up from inside a lit sample of a background fill: forced volumetric,
  // a lowered density scale, and the layer skipped one level below (where the fill marches).
  CloudLayerV2_Thread& record = *lookups.Thread(second.state.ShadingInterface().Thread());
  record.lighting_sample = record.force_volumetric = record.estimating_scatter = 1;
  record.density_scale = record.secondary_density_scale = 0.25f;
  record.skip_recursion_depth = static_cast<int16_t>(second.state.RayRecursionDepth + 1);
  const CloudLayerV2_Thread dirty = record;
  ASSERT_TRUE(blocks.GenerateVoxelBufferBlock(first.state, false, 0, 0, 0));
  int filled = 0, nonZero = 0;
  for (int z = 0; z < 4; ++z) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        ASSERT_EQ(a->SampleCount(x, y, z), 1);
        nxVector w;
        b->projector->MapLocalToWorld(nxVector((x + 0.5) / 4, (y + 0.5) / 2, (z + 0.5) / 4), w);
        lookups.LookupVoxelBuffer(second.state, w, 1, false);
        if (b->SampleCount(x, y, z) == 0) continue;
        ++filled;
        const nxF4Col va = a->GetValueWithLockOnMutex(x, y, z);
        const nxF4Col vb = b->GetValueWithLockOnMutex(x, y, z);
        EXPECT_EQ(va.r, vb.r);
        EXPECT_EQ(va.a, vb.a);
        if (va.a > 0.0f) ++nonZero;
      }
    }
  }
  EXPECT_GT(filled, 0);
  EXPECT_GT(nonZero, 0);
  EXPECT_EQ(record.force_volumetric, dirty.force_volumetric);
  EXPECT_EQ(record.density_scale, dirty.density_scale);
  EXPECT_EQ(record.skip_recursion_depth, dirty.skip_recursion_depth);
  EXPECT_EQ(first.state.LightDepth, 1);
  EXPECT_EQ(first.state.doOo, 0);
}

TEST(CloudVoxelBuffer, ABlockFillsTwentyFourVoxelsAlongEachAxisInsideTheGrid) {
  struct Case {
    long x0;
    int first, end;  // the voxels filled along x, [first, end)
  };
  for (const Case c : {Case{0, 0, 24}, Case{20, 20, 26}, Case{-10, 0, 14}, Case{26, 0, 0}}) {
    SCOPED_TRACE(c.x0);
    VoxelLayer layer;
    layer.voxelBufferResolution = nxVector(26, 1, 1);
    nxVoxelCache<nxF4Col>* cache = layer.InitVoxelBuffer(true);
    Probe probe;
    ASSERT_TRUE(layer.GenerateVoxelBufferBlock(probe.state, false, c.x0, 0, 0));
    for (int x = 0; x < 26; ++x)
      EXPECT_EQ(cache->SampleCount(x, 0, 0), x >= c.first && x < c.end ? 1 : 0) << x;
  }
}

TEST(CloudVoxelBuffer, BlocksWithIndirectFillTheLightAroundOccupiedVoxels) {
  VoxelLayer layer;
  nxVoxelCache<nxF4Col>* cache = layer.InitVoxelBuffer(true);
  ASSERT_TRUE(layer.mIndirectLightingCache);
  ASSERT_TRUE(layer.mIndirectLightingCache->InitVoxelBuffer(cache->projector, 2, 2, 2, 1,
                                                            nxString("indirect")));
  Probe probe;
  const int skip = layer.Thread(probe.state.ShadingInterface().Thread())->skip_recursion_depth;
  ASSERT_TRUE(layer.GenerateVoxelBufferBlock(probe.state, true, 0, 0, 0));
  int filled = 0;
  for (int d = 0; d < nxAnisoVoxelCache<nxFCol>::kDirections; ++d) {
    const nxVoxelCache<nxFCol>& dir = layer.mIndirectLightingCache->dirs[d];
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) filled += dir.SampleCount(i, j, k) > 0;
    if (d == nxAnisoVoxelCache<nxFCol>::DirectionIndex(0, 0, 0)) {
      EXPECT_EQ(dir.SampleCount(0, 0, 0), 0);  // no centre direction
    }
  }
  EXPECT_GT(filled, 0);
  EXPECT_EQ(layer.Thread(probe.state.ShadingInterface().Thread())->skip_recursion_depth, skip);
}

TEST(CloudVoxelBuffer, PaintProbesGiveOpacityAndItsDepth) {
  VoxelLayer layer;
  Probe probe;
  probe.state.doOo = 1;
  probe.state.LightDepth = 2;
  const nxVector from(0, 1500, 0), to(0, 2000, 0);
  const float o = layer.SampleRayOpacityForPaintSolve(probe.state, from, to, 1.0f, 3);
  const float tau = layer.SampleRayTauForPaintSolve(probe.state, from, to, 1.0f, 3);
  EXPECT_GT(o, 1e-6f);
  EXPECT_NEAR(tau, -std::log(1.0f - o), 1e-5f);
  // An empty segment keeps its tiny opacity.
  EXPECT_EQ(
      layer.SampleRayTauForPaintSolve(probe.state, nxVector(0, 10, 0), nxVector(0, 20, 0), 1.0f, 3),
      0.0f);
}

TEST(CloudVoxelBuffer, TheMarchSkipsEmptyVoxelsAndSamplesFilledOnes) {
  // Straight up through the region's centre, then a ray past the region's side.
  struct Case {
    nxVector eye, end;
    bool samples;
  } cases[] = {{nxVector(0, 0, 0), nxVector(0, 10000, 0), true},
               {nxVector(5000, 0, 0), nxVector(5000, 10000, 0), false}};
  for (const Case& c : cases) {
    for (bool visualise : {false, true}) {
      VoxelLayer layer;
      layer.localSphere = 0;  // the march covers the whole shell; the grid only the region
      layer.useVoxelBuffer = 1;
      layer.visualiseVoxels = visualise;
      layer.numberOfSamples = 32;
      layer.SetupShared();
      layer.InitVoxelBuffer(true);
      Probe ray;
      ray.state.Eye = ray.state.RootEye = c.eye;
      ray.state.P = c.end;
      ray.state.doCo = 1;
      nxAtmosList list;
      ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
      list.Shade(ray.state.ShadingInterface());
      EXPECT_EQ(layer.shaded > 0, c.samples) << c.eye.x << (visualise ? " visualised" : "");
      EXPECT_EQ(ray.state.Eye, c.eye);
    }
  }
}

// Visualised voxels give a camera ray's steps the buffer's own RGB as density, with a depth
// modulation of 1 and neither the sharpness nor the final modulator applied; shadow rays are
// never visualised.
TEST(CloudVoxelBuffer, VisualisedVoxelsAreTheDensityOfCameraRaysOnly) {
  for (const bool shadowRay : {false, true}) {
    SCOPED_TRACE(shadowRay);
    VoxelLayer layer;
    layer.useVoxelBuffer = 1;
    layer.visualiseVoxels = 1;
    layer.useVoxelsForShadows = 0;
    layer.sampleJitter = 0.0;
    layer.edgeSharpness = 0.25;
    layer.SetupShared();
    layer.InitVoxelBuffer(true);
    nxshadetest::ColourShader final(nxFCol(0.5f, 0.5f, 0.5f));
    layer.mFunctionShaders[2] = &final;
    Probe ray;
    ray.state.Eye = ray.state.RootEye = nxVector(0, 0, 0);
    ray.state.P = nxVector(0, 10000, 0);
    ray.state.LightDepth = shadowRay ? 2 : 1;
    ray.state.doCo = !shadowRay;
    ray.state.doOo = shadowRay;
    nxAtmosList list;
    nxAtomicIntegrator integrator(list);
    const std::unique_ptr<CloudState> record(
        static_cast<CloudState*>(layer.GenerateSamples(ray.state, integrator, nullptr)));
    const int n = static_cast<int>(record->steps.size());
    ASSERT_GT(n, 1);
    int compared = 0, differing = 0;
    for (int i = 0; i < n; ++i) {
      const CloudStep& step = record->steps[static_cast<size_t>(i)];
      if (step.step_transmittance == nxFCol(1, 1, 1)) continue;
      const double u = i + 0.5, s = 500.0 / n;
      const nxVector p(0, 1500.0 + 500.0 * (u / n) * (u / n), 0);
      const nxF4Col voxel = layer.LookupVoxelBuffer(ray.state, p, 1, false);
      const nxFCol v(voxel.r, voxel.g, voxel.b);
      ++compared;
      if (shadowRay) {
        differing += step.scatter_density.g != v.g;
        continue;
      }
      EXPECT_EQ(step.depth_modulation, 1.0f) << i;
      const float len = 2.0f * static_cast<float>(u / n) * static_cast<float>(s);
      for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(step.scatter_density[c], v[c]) << i;
        EXPECT_NEAR(step.step_transmittance[c],
                    std::exp(-std::max(v[c] * layer.mDensityColour[c] * len, 0.0f)), 2e-6f)
            << i;
      }
    }
    EXPECT_GT(compared, 0);
    if (shadowRay) {
      EXPECT_EQ(differing, compared);
    }
  }
}

// With empty space accelerated, a step whose smooth voxel lookup is empty skips
// floor(n sqrt((u^2/n + a)/n + 1e-6) - u) indices (a the steps one voxel spans), and a filled
// step takes its density times the voxel's linear alpha; one of negative density adds nothing.
TEST(CloudVoxelBuffer, AcceleratedStepsSkipEmptyVoxelsAndWeighFilledOnesByTheirAlpha) {
  // Keeps the index and scatter density of each sample of the ray, not of the probes that fill
  // the voxels.
  class Recording : public VoxelLayer {
   public:
    void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override {
      if (!Thread(state.ShadingInterface().Thread())->generating_voxels) {
        const auto* record = reinterpret_cast<CloudState*>(sample.shaderWord1);
        indices.push_back(sample.shaderIndex);
        densities.push_back(record->steps[static_cast<size_t>(sample.shaderIndex)].scatter_density);
        steps = static_cast<int>(record->steps.size());
      }
      VoxelLayer::ShadeSample(state, sample);
    }
    std::vector<int> indices;
    std::vector<nxFCol> densities;
    int steps = 0;
  } layer;
  layer.useVoxelBuffer = 1;
  layer.useVoxelsToAccelerateEmptySpace = 1;
  layer.sampleJitter = 0.0;
  layer.numberOfSamples = 64;
  layer.voxelBufferResolution = nxVector(16, 2, 16);
  layer.SetupShared();
  layer.InitVoxelBuffer(true);
  // From near the region's rim, where the coverage fades below zero, in towards its centre.
  // Full coverage, noting where the ray (not a probe filling a voxel) asks for it.
  class Coverage : public nxshadetest::ColourShader {
   public:
    explicit Coverage(CloudLayerV2* layer) : ColourShader(nxFCol(1, 1, 1)), layer(layer) {}
    bool Shade(nxShadingInterface& si) override {
      if (!layer->Thread(si.Thread())->generating_voxels) positions.push_back(si.P());
      return ColourShader::Shade(si);
    }
    CloudLayerV2* layer;
    std::vector<nxVector> positions;
  } density(&layer);
  layer.mDensityShaderNode = &density;
  Probe ray;
  ray.state.Eye = ray.state.RootEye = nxVector(1900, 1510, 0);
  ray.state.P = nxVector(-10, 1990, 0);
  ray.state.doCo = 1;
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
  list.Shade(ray.state.ShadingInterface());
  const int n = layer.steps;
  ASSERT_GT(n, 8);
  const nxVector S = ray.state.Eye, E = ray.state.P;
  const double L = (E - S).Length();
  const nxVector dir = (E - S) * (1.0 / L);
  const double s = L / n;
  const nxVector extent = layer.VoxelExtent(S);
  double a = -1.0;
  for (int k = 0; k < 3; ++k) {
    const double component = std::fabs(dir[k] * s);
    if (component > 1e-6 && (a < 0.0 || extent[k] / component < a)) a = extent[k] / component;
  }
  ASSERT_GT(a, 0.0);
  // The localised full coverage: what the shader path gives without a density shader.
  const auto coverage = [&](const nxVector& p) {
    const double b = std::min(
        1.0, (1.0 - (p - layer.localSphereCentre).Length() / 2000.0) / layer.localSphereFalloff);
    return static_cast<float>(layer.localSphereValueAtRadius +
                              (1.0 - layer.localSphereValueAtRadius) * b);
  };
  std::vector<int> visited, shaded, skippedFrom;
  double u = 0.5;
  for (int i = 0; i < n;) {
    const nxVector p = S + dir * (s * u * u / n);
    if (layer.LookupVoxelBuffer(ray.state, p, 1, true).a < 1e-6f) {
      const double next = n * std::sqrt((u * u / n + a) / n + 1e-6);
      const double skip = std::floor(next - u);
      skippedFrom.push_back(i);
      if (skip > 0.0) {
        i += static_cast<int>(skip);
        u += skip;
      }
    } else if (layer.LookupVoxelBuffer(ray.state, p, 1, false).a >= 1e-6f) {
      shaded.push_back(i);
      if (coverage(p) > 0.0f) visited.push_back(i);
    }
    ++i;
    u += 1.0;
  }
  ASSERT_FALSE(skippedFrom.empty());
  ASSERT_GE(visited.size(), 2u);
  EXPECT_EQ(layer.indices, visited);
  // The density shader runs at the steps that are not skipped, seen at their positions.
  std::vector<int> ran;
  for (const nxVector& p : density.positions)
    ran.push_back(static_cast<int>(std::lround(std::sqrt((p - S).Length() * n / s) - 0.5)));
  EXPECT_EQ(ran, shaded);
  // The first filled step: the localised full coverage times the voxel's alpha.
  const int i = visited.front();
  const double ui = i + 0.5;
  const nxVector p = S + dir * (s * ui * ui / n);
  const float d = layer.LookupVoxelBuffer(ray.state, p, 1, false).a;
  EXPECT_NEAR(layer.densities.front().g, coverage(p) * d, 1e-5f * coverage(p) * d);
}

// Keeps every sample the march adds for the ray itself (not for a probe filling a voxel): its
// index and a copy of its step, with the ray's step count.
class StepRecorder : public VoxelLayer {
 public:
  void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override {
    if (!Thread(state.ShadingInterface().Thread())->generating_voxels) {
      const auto* record = reinterpret_cast<CloudState*>(sample.shaderWord1);
      indices.push_back(sample.shaderIndex);
      if (sample.shaderIndex >= 0) steps.push_back(record->steps[sample.shaderIndex]);
      stepCount = static_cast<int>(record->steps.size());
    }
    VoxelLayer::ShadeSample(state, sample);
  }
  std::vector<int> indices;
  std::vector<CloudStep> steps;
  int stepCount = 0;
};

// Writes every voxel of the density buffer as final, so that the march reads these values and
// probes none itself.
template <class Value>
void FillVoxels(nxVoxelCache<nxF4Col>& cache, Value value) {
  for (int k = 0; k < cache.counts[2]; ++k)
    for (int j = 0; j < cache.counts[1]; ++j)
      for (int i = 0; i < cache.counts[0]; ++i) {
        const nxF4Col v = value(i, j, k);
        const uint64_t index = cache.Index(i, j, k);
        unsigned char* p = cache.values.Voxels() + index * nxVoxelCache<nxF4Col>::kValueBytes;
        nx_voxel_detail::StoreChannel(p, v.r);
        nx_voxel_detail::StoreChannel(p + 4, v.g);
        nx_voxel_detail::StoreChannel(p + 8, v.b);
        nx_voxel_detail::StoreChannel(p + 12, v.a);
        nx_voxel_detail::StoreCount(cache.flags.Voxels() + index * 2, 1, __ATOMIC_RELEASE);
      }
}

// A ray from the ground straight up through the shell: the march runs from (0, 1500, 0) to
// (0, 2000, 0), through the middle of the region.
struct UpRay : Probe {
  explicit UpRay(bool shadowRay = false) {
    state.Eye = state.RootEye = nxVector(0, 0, 0);
    state.P = nxVector(0, 10000, 0);
    state.LightDepth = shadowRay ? 2 : 1;
    state.doCo = !shadowRay;
    state.doOo = shadowRay;
  }
  void Shade(CloudLayerV2& layer) {
    nxAtmosList list;
    ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
    list.Shade(state.ShadingInterface());
  }
  // Step i's position on a march of n unjittered steps of the vertical ray.
  static nxVector Position(int i, int n) {
    const double u = i + 0.5;
    return nxVector(0, 1500.0 + 500.0 * (u / n) * (u / n), 0);
  }
};

// The filled steps of an accelerated unjittered march of n steps of s from S along dir, for a
// skip ratio a.
std::vector<int> FilledSteps(CloudLayerV2& layer, nxRenderState& state, const nxVector& S,
                             const nxVector& dir, int n, double s, double a) {
  std::vector<int> filled;
  double u = 0.5;
  for (int i = 0; i < n;) {
    const nxVector p = S + dir * (s * u * u / n);
    if (layer.LookupVoxelBuffer(state, p, 1, true).a < 1e-6f) {
      const double skip = std::floor(n * std::sqrt((u * u / n + a) / n + 1e-6) - u);
      if (skip > 0.0) {
        i += static_cast<int>(skip);
        u += skip;
      }
    } else if (layer.LookupVoxelBuffer(state, p, 1, false).a >= 1e-6f) {
      filled.push_back(i);
    }
    ++i;
    u += 1.0;
  }
  return filled;
}

// With empty space accelerated, an empty step skips the steps of one voxel's length along the
// axis the step crosses a voxel soonest. Cloud starts past an even number of empty voxels along
// the ray, so that a skip twice as long, or one over the axis crossed last, overshoots the first
// filled step.
TEST(CloudVoxelBuffer, AnEmptyStepSkipsOneVoxelAlongTheAxisCrossedSoonest) {
  struct Case {
    const char* name;
    nxVector counts, eye, end;
    int samples;
    bool filledBelowX;  // cloud at x voxels below `first`, else at y voxels from `first`
    int first;
  } cases[] = {{"straight up, 8 voxels high, empty below the fourth", nxVector(4, 8, 4),
                nxVector(0, 0, 0), nxVector(0, 10000, 0), 64, false, 4},
               {"slanting, 40 voxels wide, empty past the 24th", nxVector(40, 2, 4),
                nxVector(1000, 1510, 0), nxVector(-1000, 1990, 0), 32, true, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepRecorder layer;
    layer.useVoxelBuffer = 1;
    layer.useVoxelsToAccelerateEmptySpace = 1;
    layer.sampleJitter = 0.0;
    layer.cloudDensity = 1e-6;  // thin enough that no ray stops early
    layer.numberOfSamples = c.samples;
    layer.voxelBufferResolution = c.counts;
    layer.SetupShared();
    FillVoxels(*layer.InitVoxelBuffer(true), [&](int i, int j, int) {
      const bool filled = c.filledBelowX ? i < c.first : j >= c.first;
      return filled ? nxF4Col(1, 1, 1, 1) : nxF4Col();
    });
    UpRay ray;
    ray.state.Eye = ray.state.RootEye = c.eye;
    ray.state.P = c.end;
    ray.Shade(layer);
    // The upward ray is clipped to the shell, (0, 1500, 0) to (0, 2000, 0); the slanting one lies
    // inside it.
    const nxVector S = c.eye.y < 1500 ? nxVector(0, 1500, 0) : c.eye;
    const nxVector E = c.end.y > 2000 ? nxVector(0, 2000, 0) : c.end;
    const double L = (E - S).Length();
    const nxVector dir = (E - S) * (1.0 / L);
    const int n = layer.stepCount;
    ASSERT_GT(n, 16);
    const double s = L / n;
    // The steps of one voxel's length along each axis the ray crosses.
    const nxVector extent = layer.VoxelExtent(S);
    std::vector<double> ratios;
    for (int a = 0; a < 3; ++a)
      if (std::fabs(dir[a]) > 1e-9) ratios.push_back(extent[a] / std::fabs(dir[a] * s));
    const double least = *std::min_element(ratios.begin(), ratios.end());
    const double most = *std::max_element(ratios.begin(), ratios.end());
    const std::vector<int> expected = FilledSteps(layer, ray.state, S, dir, n, s, least);
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(FilledSteps(layer, ray.state, S, dir, n, s, 2.0 * least).front(), expected.front());
    if (most > least) {
      ASSERT_NE(FilledSteps(layer, ray.state, S, dir, n, s, most).front(), expected.front());
    }
    EXPECT_EQ(layer.indices, expected);
  }
}

// A step of the accelerated march weighs its optical depth, as it does its scattering density, by
// the voxel's alpha: a buffer of alpha 0.25 gives every step a quarter of the depth of a buffer of
// alpha 1, with the density shaders unchanged.
TEST(CloudVoxelBuffer, AnAcceleratedStepsOpticalDepthIsWeighedByTheVoxelAlpha) {
  std::vector<CloudStep> runs[2];
  std::vector<int> indices[2];
  const float alphas[2] = {1.0f, 0.25f};
  for (int r = 0; r < 2; ++r) {
    StepRecorder layer;
    layer.useVoxelBuffer = 1;
    layer.useVoxelsToAccelerateEmptySpace = 1;
    layer.sampleJitter = 0.0;
    layer.numberOfSamples = 32;
    layer.SetupShared();
    const float alpha = alphas[r];
    FillVoxels(*layer.InitVoxelBuffer(true),
               [&](int, int, int) { return nxF4Col(1, 1, 1, alpha); });
    UpRay ray;
    ray.Shade(layer);
    runs[r] = layer.steps;
    indices[r] = layer.indices;
  }
  ASSERT_GE(indices[0].size(), 8u);
  ASSERT_EQ(indices[0], indices[1]);
  for (size_t k = 0; k < runs[0].size(); ++k) {
    SCOPED_TRACE(indices[0][k]);
    const CloudStep &full = runs[0][k], &quarter = runs[1][k];
    ASSERT_LT(full.step_transmittance.g, 0.999f);
    EXPECT_NEAR(quarter.scatter_density.g, 0.25f * full.scatter_density.g,
                1e-5f * full.scatter_density.g);
    const float depth = -std::log(full.step_transmittance.g);
    EXPECT_NEAR(-std::log(quarter.step_transmittance.g), 0.25f * depth, 1e-3f * depth);
  }
}

// A shadow ray reads its density from the voxels, unshaped, at the steps at least
// "voxel_shadow_threshold" times the largest voxel extent from the eye, and runs the shaders
// nearer; camera rays and a layer without "use_voxels_for_shadows" always run the shaders.
TEST(CloudVoxelBuffer, ShadowRaysReadTheVoxelsFromTheThresholdTimesTheLargestVoxelOn) {
  struct Case {
    const char* name;
    bool shadowRay, useForShadows;
    double threshold;
    double from;  // the distance from the eye of the first voxel step; beyond the ray for none
  } cases[] = {
      {"threshold 0: every step", true, true, 0.0, 0.0},
      {"1.8 voxels of 1000 m: from 1800 m", true, true, 1.8, 1800.0},
      {"3 voxels: beyond the ray's end at 2000 m", true, true, 3.0, 3000.0},
      {"not for shadows", true, false, 0.0, 1e30},
      {"a camera ray", false, true, 0.0, 1e30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepRecorder layer;
    layer.useVoxelBuffer = 1;
    layer.useVoxelsForShadows = c.useForShadows;
    layer.voxelShadowThreshold = c.threshold;
    layer.use2DShadowMap = 0;
    layer.sampleJitter = 0.0;
    layer.numberOfSamples = 64;
    layer.SetupShared();
    nxVoxelCache<nxF4Col>& cache = *layer.InitVoxelBuffer(true);
    // Voxels 1000 x 250 x 1000 m over the region; a coloured density no shader gives.
    ASSERT_EQ(layer.VoxelExtent(nxVector(0, 1750, 0)), nxVector(1000, 250, 1000));
    FillVoxels(cache, [](int, int, int) { return nxF4Col(0.3f, 0.2f, 0.1f, 1.0f); });
    UpRay ray(c.shadowRay);
    ray.Shade(layer);
    const int n = layer.stepCount;
    ASSERT_GE(n, 8);
    ASSERT_EQ(layer.steps.size(), static_cast<size_t>(n));  // every step absorbs
    int fromVoxels = 0;
    for (size_t k = 0; k < layer.steps.size(); ++k) {
      const int i = layer.indices[k];
      const nxVector p = UpRay::Position(i, n);
      const nxFCol d = layer.steps[k].scatter_density;
      const bool voxel = p.Length() >= c.from;
      if (voxel) {
        ++fromVoxels;
        const nxF4Col v = layer.LookupVoxelBuffer(ray.state, p, 1, false);
        EXPECT_EQ(d, nxFCol(v.r, v.g, v.b)) << i;
      } else {
        // The shaders' grey coverage.
        EXPECT_EQ(d.r, d.g) << i;
        EXPECT_EQ(d.g, d.b) << i;
      }
    }
    if (c.from > 1500.0 && c.from < 2000.0) {
      EXPECT_GT(fromVoxels, 0);
      EXPECT_LT(fromVoxels, n);
    }
  }
}

// The preview reads the voxels of a coarser lattice the more voxel sizes a step lies from the
// root eye: level 2 to the power of the whole part of log2(0.1 x distance / smallest extent),
// 1 nearer than 10 voxel sizes, never above 8. On 40 voxels across, levels 8 and 16 read
// different corners.
TEST(CloudVoxelBuffer, ThePreviewReadsLatticesUpToLevelEight) {
  struct Case {
    double voxelSizes;  // the root eye's distance to the side of the ray
    int level;
  } cases[] = {{5, 1}, {25, 2}, {60, 4}, {100, 8}, {500, 8}, {5000, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voxelSizes);
    StepRecorder layer;
    layer.useVoxelBuffer = 1;
    layer.visualiseVoxels = 1;
    layer.sampleJitter = 0.0;
    layer.numberOfSamples = 16;
    layer.voxelBufferResolution = nxVector(40, 2, 40);
    layer.SetupShared();
    nxVoxelCache<nxF4Col>& cache = *layer.InitVoxelBuffer(true);
    const nxVector extent = layer.VoxelExtent(nxVector(0, 1750, 0));
    ASSERT_EQ(extent, nxVector(100, 250, 100));
    // Values that no lattice interpolates from another's corners.
    FillVoxels(cache, [](int i, int j, int k) {
      return nxF4Col(0.01f * (1 + i * i), 0.01f * (1 + k * k), 0.01f * (1 + j), 1.0f);
    });
    UpRay ray;
    ray.state.context->renderContext = 2;
    ray.state.RootEye = nxVector(0, 1750, -c.voxelSizes * 100.0);
    ray.Shade(layer);
    const int n = layer.stepCount;
    ASSERT_GE(layer.steps.size(), 8u);
    int apart = 0;
    for (size_t k = 0; k < layer.steps.size(); ++k) {
      const nxVector p = UpRay::Position(layer.indices[k], n);
      const nxF4Col v = layer.LookupVoxelBuffer(ray.state, p, c.level, false);
      EXPECT_EQ(layer.steps[k].scatter_density, nxFCol(v.r, v.g, v.b)) << layer.indices[k];
      const nxF4Col coarser = layer.LookupVoxelBuffer(ray.state, p, 2 * c.level, false);
      apart += coarser.r != v.r;
    }
    EXPECT_EQ(apart, static_cast<int>(layer.steps.size()));
  }
}

}  // namespace

namespace {

// Cloud only north of the planet's equator plane: a point south of it and its mirror image north
// share one column of the layer's planet-limb voxels.
class NorthernDensity : public nxSurfaceShader {
 public:
  explicit NorthernDensity(double planetY) : planetY_(planetY) {}
  bool Shade(nxShadingInterface& si) override {
    const float d = si.P().y > planetY_ ? 1.0f : 0.0f;
    si.Cutil() = nxFCol(d, d, d);
    return true;
  }
  bool Displace(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

 private:
  double planetY_;
};

// The layer's whole shell, spread round the planet, over a grid of 16 x 1 x 16 voxels.
struct PlanetLayer {
  PlanetLayer() : density(layer.centre.y) {
    layer.localSphere = 0;
    layer.localSphereCentre = layer.centre;
    layer.localSphereRadius = 2e7;
    layer.useVoxelBuffer = 1;
    layer.voxelBufferResolution = nxVector(16, 1, 16);
    layer.SetupShared();
    layer.mDensityShaderNode = &density;
    layer.InitVoxelBuffer(true);
  }
  // The pole the given way up (+1 north, -1 south), in the middle of the layer.
  nxVector Pole(double way, double altitude) const {
    return layer.centre + nxVector(0, way * (layer.radius + altitude), 0);
  }
  VoxelLayer layer;
  NorthernDensity density;
};

TEST(CloudVoxelBuffer, AScatterWalkReadsTheDensityWhereItIsOverARegionTheVoxelsCannotHold) {
  PlanetLayer planet;
  EXPECT_EQ(planet.layer.mDensityVoxelsHoldRegion, 0);
  Probe probe;
  const auto density = [&](const nxVector& p) {
    bool valid = false;
    const nxFCol rho =
        DensityLookupFunctionForScatterModel(valid, p, 1, probe.state, &planet.layer, nullptr);
    EXPECT_TRUE(valid);
    return rho;
  };
  // The south pole's voxel stands at the north pole, where the cloud is.
  EXPECT_EQ(density(planet.Pole(-1, 1750)), nxFCol());
  EXPECT_GT(density(planet.Pole(1, 1750)).g, 0.0f);
  EXPECT_EQ(density(planet.Pole(1, 5000)), nxFCol());  // above the layer
  // Nothing is kept: the voxels stay empty.
  const nxVoxelCache<nxF4Col>& cache = *planet.layer.mDensityVoxelCache;
  for (int k = 0; k < 16; ++k)
    for (int i = 0; i < 16; ++i) ASSERT_EQ(cache.SampleCount(i, 0, k), 0);

  // The same walk over a small region near the top reads the voxels, filling them.
  VoxelLayer small;
  small.InitVoxelBuffer(true);
  EXPECT_EQ(small.mDensityVoxelsHoldRegion, 1);
  bool valid = false;
  DensityLookupFunctionForScatterModel(valid, nxVector(0, 1750, 0), 1, probe.state, &small,
                                       nullptr);
  EXPECT_GT(small.mDensityVoxelCache->SampleCount(1, 0, 1), 0);
}

TEST(CloudVoxelBuffer, AShadowRayMarchesALayerTheVoxelsCannotHold) {
  // A shadow ray from the ground at each pole out through the layer, every step far enough
  // from its start to take the voxels' density.
  for (const double way : {-1.0, 1.0}) {
    PlanetLayer planet;
    planet.layer.useVoxelsForShadows = 1;
    planet.layer.voxelShadowThreshold = 0.0;
    Probe ray;
    ray.state.Eye = ray.state.RootEye = planet.Pole(way, 0);
    ray.state.P = planet.Pole(way, 10000);
    ray.state.doCo = 0;
    ray.state.doOo = 1;
    ray.state.LightDepth = 2;
    nxAtmosList list;
    ASSERT_TRUE(list.Add(&planet.layer, nxSceneGroupAffector()));
    list.Shade(ray.state.ShadingInterface());
    if (way < 0)
      EXPECT_EQ(ray.state.Oo_atmo, nxFCol()) << "south";
    else
      EXPECT_GT(ray.state.Oo_atmo.g, 0.0f) << "north";
  }
}

}  // namespace

namespace {

TEST(CloudVoxelServer, WorkersSampleTheLayerAndTwoBeginsLeaveOneServer) {
  VoxelLayer layer;
  auto* info = static_cast<nxVoxelBuffer*>(layer.RequestMember("voxel info for export"));
  ASSERT_TRUE(info);
  auto* first = static_cast<nxVoxelServer*>(layer.RequestMember("begin voxel server for export"));
  ASSERT_TRUE(first);
  nxVoxelServerThread* worker = first->CreateThread();
  nxVector w;
  info->projector->MapLocalToWorld(nxVector(0.5, 0.5, 0.5), w);
  const nxF4Col v = worker->GenerateVoxelFloatRgba(w, 11);
  EXPECT_EQ(worker->GenerateVoxelFloatRgba(w, 11).r, v.r);  // the seed fixes the value
  EXPECT_EQ(worker->GenerateVoxelFloat(w, 11), std::max(v.r, std::max(v.g, v.b)));
  EXPECT_EQ(worker->GenerateVoxelFloatRgb(w, 11), nxFCol(v.r, v.g, v.b));
  EXPECT_GT(v.a, 0.0f);
  auto* second = static_cast<nxVoxelServer*>(layer.RequestMember("begin voxel server for export"));
  EXPECT_TRUE(second);
  EXPECT_EQ(layer.mVoxelServer.get(), second);
  second->CreateThread();
  EXPECT_EQ(layer.RequestMember("end voxel server"), nullptr);
  EXPECT_FALSE(layer.mVoxelServer);
  EXPECT_EQ(layer.RequestMember("end voxel server"), nullptr);
  EXPECT_EQ(layer.RequestMember("init voxel buffer"), layer.mDensityVoxelCache.get());
  EXPECT_TRUE(layer.mDensityVoxelCache->HasStorage());
  EXPECT_EQ(layer.RequestMember("voxel info"), layer.mDensityVoxelCache.get());
  // A server left at destruction goes with the layer.
  layer.RequestMember("begin voxel server for export");
  layer.mVoxelServer->CreateThread();
}

TEST(CloudVoxelServer, BeginBeforeTheGridIsDescribedSamplesTheExportGrid) {
  VoxelLayer layer;
  auto* server = static_cast<nxVoxelServer*>(layer.RequestMember("begin voxel server for export"));
  ASSERT_TRUE(server);
  const nxVoxelBuffer& info = *layer.mExportVoxelInfo;
  ASSERT_TRUE(info.projector);
  EXPECT_GT(info.counts[0] * info.counts[1] * info.counts[2], 0);
  nxVector w;
  info.projector->MapLocalToWorld(nxVector(0.5, 0.5, 0.5), w);
  const nxF4Col v = server->CreateThread()->GenerateVoxelFloatRgba(w, 11);
  // The same voxel as a server begun after the description.
  auto* described = static_cast<nxVoxelBuffer*>(layer.RequestMember("voxel info for export"));
  nxVector w2;
  described->projector->MapLocalToWorld(nxVector(0.5, 0.5, 0.5), w2);
  EXPECT_EQ(w2, w);
  auto* again = static_cast<nxVoxelServer*>(layer.RequestMember("begin voxel server for export"));
  EXPECT_EQ(again->CreateThread()->GenerateVoxelFloatRgba(w2, 11).r, v.r);
}

}  // namespace
