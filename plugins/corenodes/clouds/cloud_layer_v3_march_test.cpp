// Tests of the v3 layer's march against the v2 march on the same synthetic densities: the
// secondary gate, no stride growth, the step count by the density scale, the callbacks and the
// preview's voxel level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "plugins/corenodes/clouds/cloud_layer_v3.h"

namespace {

using nxshadetest::ColourShader;

// A layer of either version that records the samples and lets them pass unabsorbed, over a flat
// profile, without the localised region.
template <class Base>
class Recording : public Base {
 public:
  Recording() {
    this->OnCreate();
    this->taperTopAndBase = 0;
    this->cloudDensity = 1e-6;
    this->localSphere = 0;
    this->moveTexturesWithCloud = 0;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    indices.push_back(sample.shaderIndex);
  }
  std::vector<int> indices;
};
using V2 = Recording<CloudLayerV2>;
using V3 = Recording<CloudLayerV3>;

// A ray from the ground straight up through the shell (base 1500 m, top 2000 m).
struct Ray {
  explicit Ray(int lightDepth = 1) : state(nullptr, nullptr, &setup) {
    state.Eye = state.RootEye = nxVector(0, 0, 0);
    state.P = nxVector(0, 10000, 0);
    state.LightDepth = lightDepth;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    state.ResetShadeAttributesCOA();
    state.Oo_atmo = nxFCol();
  }
  nxRenderStateSetup setup;
  nxRenderState state;
};

template <class L>
void March(L& layer, Ray& ray, nxShader* density, float densityScale = 1.0f) {
  layer.SetupShared();
  for (int t = 0; t < layer.NumThreads(); ++t) layer.Thread(t)->density_scale = densityScale;
  if (density) layer.mDensityShaderNode = density;
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
  list.Shade(ray.state.ShadingInterface());
}

TEST(CloudMarchV3, SecondaryRaysNeedEnableSecondaryAlsoWhileGeneratingVoxels) {
  for (bool generating : {false, true}) {
    V2 v2;
    V3 v3;
    v2.enableSecondary = v3.enableSecondary = 0;
    for (int t = 0; t < v2.NumThreads(); ++t) v2.Thread(t)->generating_voxels = generating;
    for (int t = 0; t < v3.NumThreads(); ++t) v3.Thread(t)->generating_voxels = generating;
    Ray a(2), b(2);
    March(v2, a, nullptr);
    March(v3, b, nullptr);
    EXPECT_EQ(v2.indices.empty(), !generating) << generating;
    EXPECT_TRUE(v3.indices.empty()) << generating;
  }
}

TEST(CloudMarchV3, NegativeDensityNeverGrowsTheStride) {
  // Negative below the middle of the shell, positive above.
  class HeightStep : public ColourShader {
   public:
    bool Shade(nxShadingInterface& si) override {
      ++shadeCalls;
      si.Cutil() = si.P().y > 1750.0 ? nxFCol(1, 1, 1) : nxFCol(-4, -4, -4);
      return true;
    }
  };
  HeightStep s2, s3;
  V2 v2;
  V3 v3;
  v2.numberOfSamples = v3.numberOfSamples = 32;
  v2.stepOptimisation = v3.stepOptimisation = 8.0;
  Ray a, b;
  March(v2, a, &s2);
  March(v3, b, &s3);
  EXPECT_EQ(s3.shadeCalls, 32);
  EXPECT_LT(s2.shadeCalls, 32);
  ASSERT_FALSE(v3.indices.empty());
  for (size_t k = 1; k < v3.indices.size(); ++k) EXPECT_EQ(v3.indices[k], v3.indices[k - 1] + 1);
}

TEST(CloudMarchV3, ALoweredDensityScaleTakesFewerSteps) {
  ColourShader full(nxFCol(1, 1, 1));
  int calls[2] = {0, 0};
  const float scales[2] = {1.0f, 0.25f};
  for (int k = 0; k < 2; ++k) {
    V3 layer;
    layer.numberOfSamples = 33;
    Ray ray;
    const int before = full.shadeCalls;
    March(layer, ray, &full, scales[k]);
    calls[k] = full.shadeCalls - before;
  }
  EXPECT_EQ(calls[0], 33);
  // (33 - 1) x sqrt(0.25) + 1.
  EXPECT_EQ(calls[1], 17);
}

TEST(CloudMarchV3, TheDensityShaderRunsBetweenItsCallbacksAndTheMaskIsKept) {
  static int pre = 0, post = 0;
  pre = post = 0;
  ColourShader density(nxFCol(1, 1, 1));
  ColourShader mask(nxFCol(0.5f, 0.5f, 0.5f));
  V3 layer;
  layer.numberOfSamples = 8;
  layer.SetupShared();
  layer.mDensityPreCallback = [](nxRenderState&, CloudLayerV2&) { ++pre; };
  layer.mDensityPostCallback = [](nxFCol& c, nxRenderState&, CloudLayerV2&) {
    ++post;
    c = nxFCol(0, 0, 0);  // the post callback decides the density
  };
  layer.mMaskShader = &mask;
  Ray ray;
  layer.mDensityShaderNode = &density;
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
  list.Shade(ray.state.ShadingInterface());
  EXPECT_EQ(pre, 8);
  EXPECT_EQ(post, 8);
  EXPECT_EQ(mask.shadeCalls, 8);
  EXPECT_TRUE(layer.indices.empty());
  // The grey of the mask's colour in all three channels.
  const float grey = 0.5f * (0.2125f + 0.7152f + 0.0724f);
  bool masked = false;
  for (int t = 0; t < layer.NumThreads(); ++t) {
    if (layer.Thread(t)->mask_value.r == 1.0f) continue;
    masked = true;
    EXPECT_EQ(layer.Thread(t)->mask_value, nxFCol(grey, grey, grey));
  }
  EXPECT_TRUE(masked);
}

// The level of the voxel lattice a march looked up, read from the voxels it generated on the
// 4 x 2 x 4 grid around the region's centre: level 1 reads (1, 0, 1), level 2 the even voxels
// up to (2, 0, 2), level 4 only (0, 0, 0); 0 when none was generated.
int LatticeLevel(const nxVoxelCache<nxF4Col>& cache) {
  if (cache.SampleCount(1, 0, 1) > 0) return 1;
  if (cache.SampleCount(2, 0, 2) > 0) return 2;
  return cache.SampleCount(0, 0, 0) > 0 ? 4 : 0;
}

template <class L>
int PreviewLevelAt(double voxelSizes) {
  L layer;
  layer.localSphere = 1;
  layer.localSphereCentre = nxVector(0, 1750, 0);
  layer.localSphereRadius = 2000.0;
  layer.useVoxelBuffer = 1;
  layer.visualiseVoxels = 1;
  layer.voxelBufferResolution = nxVector(4, 2, 4);
  layer.numberOfSamples = 8;
  layer.SetupShared();
  const nxVoxelCache<nxF4Col>& cache = *layer.InitVoxelBuffer(true);
  const nxVector mid(0, 1750, 0);
  const nxVector extent = layer.VoxelExtent(mid);
  const double v = std::min(extent.x, std::min(extent.y, extent.z));
  // A short ray about the region's centre, seen from a root eye far off to the side, so that
  // every step lies at the same number of voxel sizes from it.
  Ray ray;
  ray.state.context->renderContext = 2;
  ray.state.Eye = mid - nxVector(0, 10, 0);
  ray.state.P = mid + nxVector(0, 10, 0);
  ray.state.RootEye = mid - nxVector(0, 0, voxelSizes * v);
  nxAtmosList list;
  EXPECT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
  list.Shade(ray.state.ShadingInterface());
  return LatticeLevel(cache);
}

TEST(CloudMarchV3, ThePreviewReadsCoarserVoxelsFromHalfTheDistanceOfV2) {
  // Just past 20 and 40 voxel sizes, where v3's levels step from 1 to 2 and v2's from 2 to 4.
  EXPECT_EQ(PreviewLevelAt<V3>(20.5), 1);
  EXPECT_EQ(PreviewLevelAt<V3>(40.5), 2);
  EXPECT_EQ(PreviewLevelAt<V2>(20.5), 2);
  EXPECT_EQ(PreviewLevelAt<V2>(40.5), 4);
  // Nearer than the first step, both read the finest lattice.
  EXPECT_EQ(PreviewLevelAt<V3>(5.0), 1);
  EXPECT_EQ(PreviewLevelAt<V2>(5.0), 1);
}

// A v3 step takes the thread's density scale into its optical depth when its transmittance is
// at most the thread's secondary density scale, the propagation threshold.
TEST(CloudMarchV3, TheSecondaryDensityScaleIsThePropagationThreshold) {
  float first[2] = {0.0f, 0.0f};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ColourShader full(nxFCol(1, 1, 1));
    V3 layer;
    layer.numberOfSamples = 8;
    layer.cloudDensity = 0.01;
    layer.sampleJitter = 0.0;
    layer.SetupShared();
    for (int t = 0; t < layer.NumThreads(); ++t) {
      layer.Thread(t)->density_scale = 0.5f;
      layer.Thread(t)->secondary_density_scale = k == 0 ? 1.0f : 0.0f;
    }
    layer.mDensityShaderNode = &full;
    Ray ray;
    nxAtmosList list;
    nxAtomicIntegrator integrator(list);
    const std::unique_ptr<CloudState> record(
        static_cast<CloudState*>(layer.GenerateSamples(ray.state, integrator, nullptr)));
    ASSERT_FALSE(record->steps.empty());
    first[k] = record->steps[0].step_transmittance.r;
    // (8 - 1) x sqrt(0.5) + 1, truncated.
    EXPECT_EQ(record->steps.size(), 5u);
    const double n = 5.0, s = 500.0 / n, u = 0.5;
    const float depth =
        layer.mDensityColour.r * (k == 0 ? 0.5f : 1.0f) * static_cast<float>(2.0 * u / n * s);
    EXPECT_NEAR(first[k], std::exp(-depth), 2e-6f);
  }
  EXPECT_GT(first[0], first[1]);
}

// A density shader that notes the points it is called at.
class PointRecorder : public ColourShader {
 public:
  PointRecorder() : ColourShader(nxFCol(1, 1, 1)) {}
  bool Shade(nxShadingInterface& si) override {
    P.push_back(si.P());
    Pt.push_back(si.Pt());
    return ColourShader::Shade(si);
  }
  std::vector<nxVector> P, Pt;
};

// With the textures moved with the cloud the texture point is the step less the sphere's centre:
// v2 shades its density there, v3 at the step with that texture point.
TEST(CloudMarchV3, TexturesMoveWithTheCloudInBothVersions) {
  for (const bool v3 : {false, true}) {
    SCOPED_TRACE(v3);
    PointRecorder density;
    V2 two;
    V3 three;
    CloudLayerV2& layer = v3 ? static_cast<CloudLayerV2&>(three) : two;
    layer.localSphere = 1;
    layer.localSphereCentre = nxVector(30, 1750, 40);
    layer.localSphereRadius = 50000.0;
    layer.moveTexturesWithCloud = 1;
    layer.numberOfSamples = 1;
    layer.sampleJitter = 0.0;
    Ray ray;
    if (v3)
      March(three, ray, &density);
    else
      March(two, ray, &density);
    ASSERT_EQ(density.Pt.size(), 1u);
    const nxVector step(0, 1625, 0);
    EXPECT_EQ(density.Pt[0], step - layer.localSphereCentre);
    EXPECT_EQ(density.P[0], v3 ? step : step - layer.localSphereCentre);
  }
}

TEST(CloudMarchV3, SampleJitterStaysWhileGeneratingVoxels) {
  // A v2 layer generating voxels starts at u = 0.5, a v3 layer where the jitter puts it.
  constexpr int n = 8;
  const double unjittered = 1500.0 + 500.0 * (0.5 / n) * (0.5 / n);
  PointRecorder d2, d3;
  V2 v2;
  V3 v3;
  v2.numberOfSamples = v3.numberOfSamples = n;
  v2.sampleJitter = v3.sampleJitter = 1.0;
  for (int t = 0; t < v2.NumThreads(); ++t) v2.Thread(t)->generating_voxels = 1;
  for (int t = 0; t < v3.NumThreads(); ++t) v3.Thread(t)->generating_voxels = 1;
  Ray a, b;
  a.state.context->rand->sgenrand(4357);
  b.state.context->rand->sgenrand(4357);
  March(v2, a, &d2);
  March(v3, b, &d3);
  ASSERT_FALSE(d2.P.empty());
  ASSERT_FALSE(d3.P.empty());
  EXPECT_NEAR(d2.P[0].y, unjittered, 1e-6);
  EXPECT_GT(std::fabs(d3.P[0].y - unjittered), 1e-3);
}

}  // namespace
