// Tests of the atmosphere list and the volumetric integrator with a shader that adds fixed
// samples: ordering, early stop, holdouts, overflow, clipping, depth limit and shader removal.
#include "nxlib/raytrace/atmos_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

struct FixedSample {
  double distance;  // along the ray from Eye
  float opacity;
  nxFCol direct;
  int kind = 0;
};

// Adds its samples, in the listed order, on every ray; records what it shades and frees.
class FixedAtmos : public nxAtmosShader {
 public:
  explicit FixedAtmos(std::vector<FixedSample> samples) : samples_(std::move(samples)) {}
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override {
    ++generated;
    const nxVector dir = (state.P - state.Eye).Normalized();
    for (int i = 0; i < static_cast<int>(samples_.size()); ++i) {
      nxAtmosSample* s = integrator.AddSample(this, state.Eye + dir * samples_[i].distance);
      if (!s) {
        ++refused;
        continue;
      }
      s->shaderIndex = i;
    }
    capacity = integrator.SampleCapacity();
    return data ? data : &token;
  }
  void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override {
    const FixedSample& f = samples_[static_cast<size_t>(sample.shaderIndex)];
    shaded.push_back(sample.shaderIndex);
    sawDoCo.push_back(state.doCo != 0);
    sample.opacity = nxFCol(f.opacity, f.opacity, f.opacity);
    sample.direct = state.doCo ? f.direct : nxFCol();
    sample.alpha = sample.opacity;
    sample.kind = f.kind;
  }
  void* FreeIntegrationData(nxAtomicIntegrator&, void* data) override {
    if (data == &token) ++freed;
    return nullptr;
  }

  std::vector<FixedSample> samples_;
  int token = 0;
  int generated = 0, refused = 0, freed = 0, capacity = 0;
  std::vector<int> shaded;
  std::vector<bool> sawDoCo;
};

struct Ray {
  Ray() : state(nullptr, nullptr, &setup) {
    state.Eye = state.RootEye = nxVector(0, 0, 0);
    state.P = nxVector(0, 0, 100);
    state.LightDepth = 1;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    state.ResetShadeAttributesCOA();
    state.Oo_atmo = nxFCol();
  }
  bool Shade(nxAtmosList& list) {
    const bool ok = list.Shade(state.ShadingInterface());
    EXPECT_EQ(state.Eye, nxVector(0, 0, 0));
    EXPECT_EQ(state.P, nxVector(0, 0, 100));
    return ok;
  }
  nxRenderStateSetup setup;
  nxRenderState state;
};

const nxSceneGroupAffector kVisible;

TEST(AtmosList, ARayWithoutSamplesLeavesTheOutputsAlone) {
  FixedAtmos empty({});
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&empty, kVisible));
  EXPECT_FALSE(list.Add(nullptr, kVisible));
  Ray ray;
  ray.state.Cdirect_atmo = nxFCol(0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(ray.Shade(list));
  EXPECT_EQ(empty.generated, 1);
  EXPECT_EQ(ray.state.Cdirect_atmo, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(ray.state.Oo_atmo, nxFCol());
}

TEST(AtmosList, AnOpaqueFirstSampleStopsTheLoop) {
  FixedAtmos shader({{10, 1.0f, nxFCol(1, 0, 0)}, {20, 0.5f, nxFCol(0, 1, 0)}});
  nxAtmosList list;
  list.Add(&shader, kVisible);
  Ray ray;
  ray.state.Cdirect_atmo = nxFCol(0, 0, 9);
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.shaded, std::vector<int>({0}));
  EXPECT_EQ(ray.state.Cdirect_atmo, nxFCol(1, 0, 0));
  EXPECT_EQ(ray.state.Oo_atmo, nxFCol(1, 1, 1));
  EXPECT_EQ(ray.state.Ao_atmo, nxFCol(1, 1, 1));
  // The next ray starts empty: two fresh samples, again only the first shaded.
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.shaded, std::vector<int>({0, 0}));
}

TEST(AtmosList, SamplesAreSortedOnlyWhenColourOrAlphaIsWanted) {
  const std::vector<FixedSample> descending = {{30, 0.5f, nxFCol(1, 0, 0), 1},
                                               {20, 0.5f, nxFCol(0, 1, 0), 1},
                                               {10, 0.5f, nxFCol(0, 0, 1), 1}};
  {
    FixedAtmos shader(descending);
    nxAtmosList list;
    list.Add(&shader, kVisible);
    Ray ray;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ray.Shade(list));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shader.shaded, std::vector<int>({2, 1, 0}));
    // Front to back: blue, then green behind half, red behind a quarter.
    EXPECT_EQ(ray.state.Cdirect_cloud, nxFCol(0.25f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(ray.state.Oo_atmo.r, 0.875f);
    // Depth: the opacity-weighted inverse distances, each behind the coverage before it.
    EXPECT_FLOAT_EQ(ray.state.MotionDepth_cloud.b, 0.5f / 10 + 0.25f / 20 + 0.125f / 30);
    EXPECT_FLOAT_EQ(ray.state.Pos_cloud.b, 0.5f * 10 + 0.25f * 20 + 0.125f * 30);
  }
  {
    FixedAtmos shader(descending);
    nxAtmosList list;
    list.Add(&shader, kVisible);
    Ray ray;
    ray.state.doCo = ray.state.doAo = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ray.Shade(list));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shader.shaded, std::vector<int>({0, 1, 2}));
  }
}

TEST(AtmosList, TheSampleArraysGrowWithTheLongestRayAndKeepItsSamples) {
  // Transparent samples, far to near: every one is shaded, nearest first.
  const int n = 2 * nxAtomicIntegrator::kFirstSamples + 1;
  std::vector<FixedSample> descending;
  for (int i = 0; i < n; ++i) descending.push_back({1000.0 - i, 0.0f, nxFCol()});
  FixedAtmos few({{30, 0.0f, nxFCol()}, {20, 0.0f, nxFCol()}});
  FixedAtmos many(descending);
  nxAtmosList fewList, manyList;
  fewList.Add(&few, kVisible);
  manyList.Add(&many, kVisible);
  Ray ray;
  ASSERT_TRUE(ray.Shade(fewList));
  EXPECT_EQ(few.capacity, nxAtomicIntegrator::kFirstSamples);
  ASSERT_TRUE(ray.Shade(manyList));
  EXPECT_EQ(many.capacity, 4 * nxAtomicIntegrator::kFirstSamples);
  ASSERT_EQ(many.shaded.size(), static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) EXPECT_EQ(many.shaded[static_cast<size_t>(k)], n - 1 - k);
}

TEST(AtmosList, AHoldoutOnACameraRayDarkensWithoutAdding) {
  FixedAtmos shader({{10, 0.5f, nxFCol(1, 1, 1)}});
  nxAtmosList list;
  nxSceneGroupAffector holdout;
  holdout.visibilityMode = 1;
  list.Add(&shader, holdout);
  Ray ray;
  ray.state.Cdirect_atmo = nxFCol(1, 1, 1);
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.sawDoCo, std::vector<bool>({false}));
  EXPECT_EQ(ray.state.Cdirect_atmo, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(ray.state.Ao_atmo, nxFCol());
  EXPECT_EQ(ray.state.doCo, 1);
  // On a secondary ray the same sample adds its colour.
  ray.state.LightDepth = 2;
  ray.state.Cdirect_atmo = nxFCol();
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(ray.state.Cdirect_atmo, nxFCol(1, 1, 1));
  // An invisible group adds nothing to camera rays.
  nxSceneGroupAffector invisible;
  invisible.visibilityMode = 0;
  FixedAtmos hidden({{10, 1.0f, nxFCol(1, 1, 1)}});
  nxAtmosList other;
  other.Add(&hidden, invisible);
  Ray camera;
  ASSERT_TRUE(camera.Shade(other));
  EXPECT_EQ(hidden.generated, 0);
}

TEST(AtmosList, TheSampleBeyondTheLimitIsRefusedWithOneWarningPerIntegrator) {
  std::vector<FixedSample> many(nxAtomicIntegrator::kMaxSamples + 1, {50, 0.0f, nxFCol()});
  FixedAtmos shader(many);
  nxAtmosList list;
  list.Add(&shader, kVisible);
  Ray ray;
  ray.state.doCo = ray.state.doAo = 0;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(ray.Shade(list));
  ASSERT_TRUE(ray.Shade(list));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(shader.refused, 2);
  EXPECT_EQ(out, "Warning: Volumetric Integrator exceeded the max number of samples!\n");
}

TEST(AtmosList, ClippedCameraRaysAndDeepRaysGetNoAtmosphere) {
  FixedAtmos shader({{10, 1.0f, nxFCol(1, 1, 1)}});
  nxAtmosList list;
  list.Add(&shader, kVisible);
  Ray ray;
  ray.setup.nearClip = 200;
  EXPECT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.generated, 0);
  ray.setup.nearClip = 0;
  ray.setup.farClip = 1e16;
  ray.state.RayRecursionDepth = 16;
  EXPECT_FALSE(ray.Shade(list));
  EXPECT_EQ(shader.generated, 0);
  ray.state.RayRecursionDepth = 15;
  EXPECT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.generated, 1);
}

TEST(AtmosList, ADestroyedShaderLeavesTheListWithItsDataFreed) {
  auto first = std::make_unique<FixedAtmos>(std::vector<FixedSample>{{10, 0.1f, nxFCol()}});
  FixedAtmos second({{20, 0.1f, nxFCol()}});
  nxAtmosList list;
  list.Add(first.get(), kVisible);
  list.Add(&second, kVisible);
  Ray ray;
  ASSERT_TRUE(ray.Shade(list));
  first->PreDestroy();
  EXPECT_EQ(first->freed, 1);
  first.reset();
  ASSERT_EQ(list.NumShaders(), 1);
  EXPECT_EQ(list.Shader(0), &second);
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(second.generated, 2);
  EXPECT_EQ(second.freed, 0);
}

}  // namespace
