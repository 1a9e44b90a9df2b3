// Tests of the atmosphere list and the volumetric integrator with a shader that adds fixed
// samples: ordering, early stop, holdouts, overflow, clipping, depth limit and shader removal.
#include "nxlib/raytrace/atmos_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/atmos_shader.h"
#include "nxlib/scene/shading_interface.h"

namespace {

// The tests build this as an aggregate, so three values are enough and kind stays 0. A fourth
// value of 1 sends the sample to the cloud outputs instead of the atmosphere ones.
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
  // Hands back the data it was given, or token's address when there was none. The pointer the
  // integrator keeps can therefore be recognised later in FreeIntegrationData.
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void* data) override {
    ++generated;
    // The direction has unit length, so a listed distance is a world distance: with Eye at the
    // origin and P at (0, 0, 100), 10 gives the position (0, 0, 10).
    const nxVector dir = (state.P - state.Eye).Normalized();
    for (int i = 0; i < static_cast<int>(samples_.size()); ++i) {
      nxAtmosSample* s = integrator.AddSample(this, state.Eye + dir * samples_[i].distance);
      // AddSample returns null once the integrator is full. The loop carries on, so refused counts
      // every sample over the limit and not just the first.
      if (!s) {
        ++refused;
        continue;
      }
      // Sorting can change the order of shading, so the sample carries its place in samples_ for
      // ShadeSample to find its entry again.
      s->shaderIndex = i;
    }
    // Read after the last AddSample, when any growth this ray caused has already happened.
    capacity = integrator.SampleCapacity();
    return data ? data : &token;
  }
  // Logs the order of the calls, which is how the tests observe both the sorting and the early
  // stop.
  void ShadeSample(nxRenderState& state, nxAtmosSample& sample) override {
    const FixedSample& f = samples_[static_cast<size_t>(sample.shaderIndex)];
    shaded.push_back(sample.shaderIndex);
    // The flag is recorded as it stands during this call. It can differ from the value the test
    // set, because a holdout is shaded with colour output switched off.
    sawDoCo.push_back(state.doCo != 0);
    sample.opacity = nxFCol(f.opacity, f.opacity, f.opacity);
    // With colour off the sample brings opacity alone, so it can darken what lies behind it but
    // adds no light.
    sample.direct = state.doCo ? f.direct : nxFCol();
    sample.alpha = sample.opacity;
    sample.kind = f.kind;
  }
  // Counts only calls that carry this shader's own token, so a call with null or other data does
  // not show up in freed.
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

// A ray from the origin to 100 units along +z, set up as a camera ray. Tests change single fields
// before shading, and results stay in state, so a second Shade on the same Ray starts from the
// outputs of the first.
struct Ray {
  Ray() : state(nullptr, nullptr, &setup) {
    state.Eye = state.RootEye = nxVector(0, 0, 0);
    state.P = nxVector(0, 0, 100);
    state.LightDepth = 1;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    state.ResetShadeAttributesCOA();
    // Oo_atmo is the opacity covered before the list is shaded. It weakens the surface colours in
    // the early-stop test and is built upon by the samples, so the expected numbers need it to
    // start at zero.
    state.Oo_atmo = nxFCol();
  }
  // Besides returning the list's result, this checks after every ray that Eye and P have the
  // values they had before, including for rays that are clipped or refused.
  bool Shade(nxAtmosList& list) {
    const bool ok = list.Shade(state.ShadingInterface());
    EXPECT_EQ(state.Eye, nxVector(0, 0, 0));
    EXPECT_EQ(state.P, nxVector(0, 0, 100));
    return ok;
  }
  // Must stay declared before state: members are constructed in declaration order, and state is
  // given this object's address.
  nxRenderStateSetup setup;
  nxRenderState state;
};

// A default affector. The tests rely on it letting camera rays sample the shader in full colour,
// not as a holdout.
const nxSceneGroupAffector kVisible;

TEST(AtmosList, ARayWithoutSamplesLeavesTheOutputsAlone) {
  FixedAtmos empty({});
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&empty, kVisible));
  EXPECT_FALSE(list.Add(nullptr, kVisible));
  Ray ray;
  // A value other than zero, so that clearing or attenuating the output would be noticed.
  ray.state.Cdirect_atmo = nxFCol(0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(ray.Shade(list));
  // The shader was still asked for samples; it is the empty result that leaves the outputs as they
  // were.
  EXPECT_EQ(empty.generated, 1);
  EXPECT_EQ(ray.state.Cdirect_atmo, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(ray.state.Oo_atmo, nxFCol());
}

TEST(AtmosList, AnOpaqueFirstSampleStopsTheLoop) {
  FixedAtmos shader({{10, 1.0f, nxFCol(1, 0, 0)}, {20, 0.5f, nxFCol(0, 1, 0)}});
  nxAtmosList list;
  list.Add(&shader, kVisible);
  Ray ray;
  // The blue 9 lies behind the atmosphere. The first sample has opacity 1 and lets 1 - 1 = 0 of it
  // through, which leaves pure red.
  ray.state.Cdirect_atmo = nxFCol(0, 0, 9);
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.shaded, std::vector<int>({0}));
  EXPECT_EQ(ray.state.Cdirect_atmo, nxFCol(1, 0, 0));
  EXPECT_EQ(ray.state.Oo_atmo, nxFCol(1, 1, 1));
  EXPECT_EQ(ray.state.Ao_atmo, nxFCol(1, 1, 1));
  // The next ray starts empty: two fresh samples, again only the first shaded.
  ASSERT_TRUE(ray.Shade(list));
  // The log is never cleared, so the second ray appends its own 0. Oo_atmo is already 1 from the
  // first ray, yet that does not keep the second from shading its first sample.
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
    // Samples that arrive out of order are sorted without printing a warning.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shader.shaded, std::vector<int>({2, 1, 0}));
    // Front to back: blue, then green behind half, red behind a quarter.
    EXPECT_EQ(ray.state.Cdirect_cloud, nxFCol(0.25f, 0.5f, 1.0f));
    // Three samples of opacity 0.5 let 0.5 * 0.5 * 0.5 = 0.125 through, so the opacity is 0.875.
    EXPECT_FLOAT_EQ(ray.state.Oo_atmo.r, 0.875f);
    // Depth: the opacity-weighted inverse distances, each behind the coverage before it.
    EXPECT_FLOAT_EQ(ray.state.MotionDepth_cloud.b, 0.5f / 10 + 0.25f / 20 + 0.125f / 30);
    // The blue channel holds z. The weights 0.5, 0.25 and 0.125 give 5 + 5 + 3.75 = 13.75.
    EXPECT_FLOAT_EQ(ray.state.Pos_cloud.b, 0.5f * 10 + 0.25f * 20 + 0.125f * 30);
  }
  {
    FixedAtmos shader(descending);
    nxAtmosList list;
    list.Add(&shader, kVisible);
    Ray ray;
    // Both flags have to be off: with either colour or alpha wanted the samples would be sorted.
    // Here they are shaded as they were added, far to near.
    ray.state.doCo = ray.state.doAo = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ray.Shade(list));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(shader.shaded, std::vector<int>({0, 1, 2}));
  }
}

TEST(AtmosList, SamplesAtEqualDistancesAreShadedInTheSortsOrder) {
  // Rising distances stay in their order; equal ones, alone or among rising ones, take the
  // order the (unstable) sort gives them.
  const std::vector<std::vector<double>> cases = {
      {1, 2, 3, 4, 5, 6, 7}, {5, 5, 5, 5, 5, 5, 5}, {1, 2, 3, 3, 3, 3, 3, 3, 3, 4}};
  for (const std::vector<double>& distances : cases) {
    SCOPED_TRACE(distances.size());
    std::vector<FixedSample> samples;
    std::vector<nxTaggedSortElmt> keys;
    for (double d : distances) {
      // The tag is the sample's index and the key its distance. An unstable sort repeats its
      // result only for the same keys in the same starting order, so the keys are listed just as
      // the shader adds its samples.
      keys.push_back({static_cast<int32_t>(samples.size()), d});
      // An opacity of 0.1 keeps the early stop away: after the longest case of ten samples 0.9^10,
      // about 0.35, still gets through.
      samples.push_back({d, 0.1f, nxFCol(1, 1, 1)});
    }
    nxFastQSort<nxTaggedSortElmt>().Sort(keys.data(), static_cast<int>(keys.size()));
    std::vector<int> expected;
    for (const nxTaggedSortElmt& k : keys) expected.push_back(k.tag);
    FixedAtmos shader(samples);
    nxAtmosList list;
    list.Add(&shader, kVisible);
    Ray ray;
    ASSERT_TRUE(ray.Shade(list));
    EXPECT_EQ(shader.shaded, expected);
  }
  // The fixture has teeth: the sort moves equal keys.
  std::vector<nxTaggedSortElmt> equal;
  for (int i = 0; i < 7; ++i) equal.push_back({i, 5.0});
  nxFastQSort<nxTaggedSortElmt>().Sort(equal.data(), 7);
  EXPECT_NE(equal[1].tag, 1);
}

TEST(AtmosList, TheSampleArraysGrowWithTheLongestRayAndKeepItsSamples) {
  // Transparent samples, far to near: every one is shaded, nearest first.
  const int n = 2 * nxAtomicIntegrator::kFirstSamples + 1;
  std::vector<FixedSample> descending;
  for (int i = 0; i < n; ++i) descending.push_back({1000.0 - i, 0.0f, nxFCol()});
  FixedAtmos few({{30, 0.0f, nxFCol()}, {20, 0.0f, nxFCol()}});
  FixedAtmos many(descending);
  // Two lists, so that the short and the long ray use different integrators and neither capacity
  // influences the other.
  nxAtmosList fewList, manyList;
  fewList.Add(&few, kVisible);
  manyList.Add(&many, kVisible);
  Ray ray;
  ASSERT_TRUE(ray.Shade(fewList));
  EXPECT_EQ(few.capacity, nxAtomicIntegrator::kFirstSamples);
  ASSERT_TRUE(ray.Shade(manyList));
  EXPECT_EQ(many.capacity, 4 * nxAtomicIntegrator::kFirstSamples);
  ASSERT_EQ(many.shaded.size(), static_cast<size_t>(n));
  // The last sample added is the nearest, so index 512 at distance 488 comes first and index 0 at
  // distance 1000 last. A sample lost or mixed up while the arrays grew would break this sequence.
  for (int k = 0; k < n; ++k) EXPECT_EQ(many.shaded[static_cast<size_t>(k)], n - 1 - k);
}

TEST(AtmosList, AHoldoutOnACameraRayDarkensWithoutAdding) {
  FixedAtmos shader({{10, 0.5f, nxFCol(1, 1, 1)}});
  nxAtmosList list;
  nxSceneGroupAffector holdout;
  // AddSample marks a sample as a holdout when the mode in force is not 2, so mode 1 samples the
  // ray but yields holdouts on camera rays.
  holdout.visibilityMode = 1;
  list.Add(&shader, holdout);
  Ray ray;
  ray.state.Cdirect_atmo = nxFCol(1, 1, 1);
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.sawDoCo, std::vector<bool>({false}));
  // The light behind is scaled by 1 - 0.5, and the sample's own white is left out.
  EXPECT_EQ(ray.state.Cdirect_atmo, nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(ray.state.Ao_atmo, nxFCol());
  // Colour output is turned off only while the holdout is shaded and must be back on afterwards,
  // or later shading of this ray would lose its colour.
  EXPECT_EQ(ray.state.doCo, 1);
  // On a secondary ray the same sample adds its colour.
  ray.state.LightDepth = 2;
  // Starting from black, the result is the sample's colour alone. It arrives as a full 1 and not
  // 0.5, so direct is not multiplied by the sample's own opacity.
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
  // One sample too many, all at one point. Their opacity of 0 rules out an early stop.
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
  // Each of the two rays has one sample refused, but both use the same thread slot and depth,
  // hence one integrator, which warns once.
  EXPECT_EQ(shader.refused, 2);
  EXPECT_EQ(out, "Warning: Volumetric Integrator exceeded the max number of samples!\n");
}

TEST(AtmosList, ClippedCameraRaysAndDeepRaysGetNoAtmosphere) {
  FixedAtmos shader({{10, 1.0f, nxFCol(1, 1, 1)}});
  nxAtmosList list;
  list.Add(&shader, kVisible);
  Ray ray;
  // The near plane at 200 lies beyond P at 100, so nothing of the segment is left. That still
  // counts as success: Shade returns true without asking the shader for samples.
  ray.setup.nearClip = 200;
  EXPECT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.generated, 0);
  ray.setup.nearClip = 0;
  ray.setup.farClip = 1e16;
  // Depths index a table of kDepths = 16 entries, so 15 is the last valid one and 16 makes Shade
  // return false.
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
  // The ray has to come before the removal: it is what leaves first's token in an integrator, so
  // that there is something to free.
  ASSERT_TRUE(ray.Shade(list));
  // PreDestroy tells the list while the object is still whole, so FreeIntegrationData reaches
  // FixedAtmos and the freed counter can be read before reset.
  first->PreDestroy();
  EXPECT_EQ(first->freed, 1);
  first.reset();
  // The remaining shader moves down to index 0. Its integration data has to stay with it, which
  // the second ray and the zero freed count below check.
  ASSERT_EQ(list.NumShaders(), 1);
  EXPECT_EQ(list.Shader(0), &second);
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(second.generated, 2);
  EXPECT_EQ(second.freed, 0);
}

// Eight samples of opacity 0.75: the transmittance after k of them is 0.25^k, so the count shaded
// shows the early-stop threshold: 5 for 0.001, 6 for 0.001 * 10 / B with B in (10.24, 40.96),
// 7 for B in (40.96, 163.84); B up to 10 keeps 0.001.
TEST(AtmosList, TheEarlyStopShrinksWithTheLuminanceGatheredSoFar) {
  std::vector<FixedSample> samples;
  // The samples are black, so the luminance comes only from the colours a case sets beforehand.
  for (int i = 1; i <= 8; ++i) samples.push_back({10.0 * i, 0.75f, nxFCol()});
  nxFCol nxRenderState::*const surfaces[] = {
      &nxRenderState::indirectDiffRefl, &nxRenderState::indirectDiffTrans,
      &nxRenderState::indirectSpecRefl, &nxRenderState::indirectSpecTrans,
      &nxRenderState::Cemit_surf,       &nxRenderState::directDiff,
      &nxRenderState::directSpec};
  struct Case {
    const char* what;
    nxFCol nxRenderState::*field;
    nxFCol value;
    float opacityBefore;
    size_t shaded;
  };
  // The channel weights 0.2125, 0.7152 and 0.0724 add up to 1.0001, so a grey of w has luminance
  // 40.5 and one of w2 has 41.5. The two sit on either side of the 40.96 limit: 0.01 / 40.5 =
  // 0.000247 is above 0.25^6 = 0.000244 and stops after 6 samples, while 0.01 / 41.5 = 0.000241 is
  // below it and needs a seventh.
  const float w = 40.5f / 1.0001f, w2 = 41.5f / 1.0001f;
  std::vector<Case> cases = {
      {"nothing gathered", &nxRenderState::Cdirect_atmo, nxFCol(), 0.0f, 5},
      {"red atmosphere, B 40.5", &nxRenderState::Cdirect_atmo, nxFCol(40.5f / 0.2125f, 0, 0), 0, 6},
      {"red atmosphere, B 41.5", &nxRenderState::Cdirect_atmo, nxFCol(41.5f / 0.2125f, 0, 0), 0, 7},
      {"green indirect, B 40.5", &nxRenderState::Cindirect_atmo, nxFCol(0, 40.5f / 0.7152f, 0), 0,
       6},
      {"green indirect, B 41.5", &nxRenderState::Cindirect_atmo, nxFCol(0, 41.5f / 0.7152f, 0), 0,
       7},
      {"blue cloud, B 40.5", &nxRenderState::Cdirect_cloud, nxFCol(0, 0, 40.5f / 0.0724f), 0, 6},
      {"blue cloud, B 41.5", &nxRenderState::Cdirect_cloud, nxFCol(0, 0, 41.5f / 0.0724f), 0, 7},
      {"cloud indirect, B 41.5", &nxRenderState::Cindirect_cloud, nxFCol(w2, w2, w2), 0, 7},
      {"white atmosphere, B 15", &nxRenderState::Cdirect_atmo,
       nxFCol(15 / 1.0001f, 15 / 1.0001f, 15 / 1.0001f), 0, 6},
      {"B of 10 keeps 0.001", &nxRenderState::Cdirect_atmo, nxFCol(9.99f, 9.99f, 9.99f), 0, 5},
  };
  // Surface colours count behind what the atmosphere already covers: 81 behind 0.5 is 40.5.
  for (nxFCol nxRenderState::*field : surfaces)
    cases.push_back({"surface colour behind half", field, nxFCol(2 * w, 2 * w, 2 * w), 0.5f, 6});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixedAtmos shader(samples);
    nxAtmosList list;
    list.Add(&shader, kVisible);
    Ray ray;
    ray.state.*c.field = c.value;
    // For the surface cases this is what tells the counts apart: if the coverage of 0.5 were
    // ignored, the luminance would be 81 and 7 samples would be shaded, not 6.
    ray.state.Oo_atmo = nxFCol(c.opacityBefore, c.opacityBefore, c.opacityBefore);
    ASSERT_TRUE(ray.Shade(list));
    EXPECT_EQ(shader.shaded.size(), c.shaded);
  }
  // Without colour output the threshold stays 0.001 however bright the ray.
  FixedAtmos shader(samples);
  nxAtmosList list;
  list.Add(&shader, kVisible);
  Ray ray;
  ray.state.doCo = 0;
  ray.state.doAo = 1;
  // If this brightness counted, the threshold would drop to about 0.00001. As 0.25^8 is about
  // 0.000015, all eight samples would then be shaded.
  ray.state.Cdirect_atmo = nxFCol(1000, 1000, 1000);
  ASSERT_TRUE(ray.Shade(list));
  EXPECT_EQ(shader.shaded.size(), 5u);
}

// Camera rays follow the group's visibility mode; other rays its reflection and shadow switches.
TEST(AtmosList, WhichRaysAGroupsShaderSamples) {
  struct Case {
    int lightDepth;
    int mode;
    bool reflections, shadows;
    int generated;
  };
  // At light depth 1 only the mode decides, even with both switches off. At depths 2 and 3 the
  // mode is ignored and either switch is enough; only both off excludes the shader. Depth 0 with
  // mode 0 is sampled too, so it does not follow the mode as depth 1 does.
  const Case cases[] = {
      {1, 0, true, true, 0},  {1, 1, false, false, 1}, {1, 2, false, false, 1},
      {2, 0, true, false, 1}, {2, 2, false, true, 1},  {2, 2, false, false, 0},
      {3, 1, true, false, 1}, {0, 0, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.lightDepth << " mode " << c.mode << " refl "
                                    << c.reflections << " shadows " << c.shadows);
    FixedAtmos shader({{10, 0.5f, nxFCol(1, 1, 1)}});
    nxAtmosList list;
    nxSceneGroupAffector affector;
    affector.visibilityMode = c.mode;
    affector.visibleInReflections = c.reflections;
    affector.castsShadows = c.shadows;
    list.Add(&shader, affector);
    Ray ray;
    ray.state.LightDepth = c.lightDepth;
    ASSERT_TRUE(ray.Shade(list));
    EXPECT_EQ(shader.generated, c.generated);
  }
}

// One cloud sample with a different opacity per channel, over outputs that already hold light.
class TintedCloud : public nxAtmosShader {
 public:
  // Keeps no data between rays and so returns null.
  void* GenerateSamples(nxRenderState& state, nxAtomicIntegrator& integrator, void*) override {
    integrator.AddSample(this, state.Eye + nxVector(0, 0, 10));
    return nullptr;
  }
  void ShadeSample(nxRenderState&, nxAtmosSample& sample) override {
    sample.opacity = sample.alpha = nxFCol(0.5f, 0.25f, 0.75f);
    sample.direct = nxFCol(1, 1, 1);
    sample.kind = 1;
  }
};

TEST(AtmosList, OutputsKeepWhatLayBehindAttenuated) {
  TintedCloud shader;
  nxAtmosList list;
  list.Add(&shader, kVisible);
  Ray ray;
  ray.state.Cdirect_cloud = nxFCol(1, 1, 1);
  ray.state.Pos_cloud = nxFCol(8, 8, 8);
  ray.state.MotionDepth_cloud = nxFCol(4, 4, 4);
  ray.state.Oo_atmo = nxFCol(0.5f, 0.5f, 0.5f);
  // The ray begins with half its opacity already covered. The expected colours show that this does
  // not weaken the sample: its direct light is added in full.
  ASSERT_TRUE(ray.Shade(list));
  // T = (0.5, 0.75, 0.25): colours behind are attenuated per channel.
  EXPECT_EQ(ray.state.Cdirect_cloud, nxFCol(1.5f, 1.75f, 1.25f));
  EXPECT_EQ(ray.state.Ao_cloud, nxFCol(0.5f, 0.25f, 0.75f));
  // Position and depth behind are attenuated by the least transmittance, 0.25; the sample adds
  // its position and inverse depth weighted by its greatest opacity, 0.75.
  EXPECT_EQ(ray.state.Pos_cloud, nxFCol(2, 2, 2 + 7.5f));
  // The old 4 is scaled by 0.25. No render or target is set here, so the cloud adds no screen
  // motion to red, only 1/10 * 0.75 = 0.075 to blue.
  EXPECT_FLOAT_EQ(ray.state.MotionDepth_cloud.r, 1.0f);
  EXPECT_FLOAT_EQ(ray.state.MotionDepth_cloud.b, 1.0f + 0.075f);
  // What was still open, 0.5, is multiplied by T per channel: 1 - 0.5 * 0.5 = 0.75, 1 - 0.5 * 0.75
  // = 0.625 and 1 - 0.5 * 0.25 = 0.875.
  EXPECT_EQ(ray.state.Oo_atmo, nxFCol(0.75f, 0.625f, 0.875f));
}

TEST(AtmosList, PrimaryRaysOfBothLightDepthsAreClipped) {
  // Depth 0 is clipped like depth 1, although its group visibility is decided differently. From
  // depth 2 on, the near plane at 200 has no effect and the shader is sampled.
  for (int depth : {0, 1, 2}) {
    SCOPED_TRACE(depth);
    FixedAtmos shader({{10, 1.0f, nxFCol(1, 1, 1)}});
    nxAtmosList list;
    list.Add(&shader, kVisible);
    Ray ray;
    ray.state.LightDepth = depth;
    ray.setup.nearClip = 200;
    EXPECT_TRUE(ray.Shade(list));
    EXPECT_EQ(shader.generated, depth == 2 ? 1 : 0);
  }
}

// A cloud's screen motion: its sample's opacity W times the move of its position on the screen
// from shutter open to close, for camera rays of a final pass whose target keeps lvCloud2dMotion.
TEST(AtmosList, CloudsMoveOnTheScreenOnlyForCameraRaysOfAFinalPassThatKeepTheirMotion) {
  nxView view, moved;
  view.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 4), 200, 100, 1, 1, false,
            kProjectionPerspective);
  moved.Init(nxVector(1, 0.5, 0), nxRotation(0, 0, 0, 4), 200, 100, 1, 1, false,
             kProjectionPerspective);
  // The second view stands for shutter close: the camera shifts by (1, 0.5, 0) while the sample
  // stays put, so all motion on the screen comes from the camera.
  view.SetT1(moved);
  const nxVector at(0, 0, 10);
  nxVector viewSpace, open, close;
  view.WPos2SPos_T0(&at, &viewSpace, &open, 1);
  view.WPos2SPos_T1(&at, &viewSpace, &close, 1);
  // The shift has to show on both axes, or the checks of red and green below could not tell motion
  // from none.
  ASSERT_NE(close.x, open.x);
  ASSERT_NE(close.y, open.y);

  struct Case {
    const char* what;
    bool render, motionImage, prePass;
    int lightDepth;
    bool moves;
  };
  // The first row meets all the conditions, and every other row breaks just one of them, so a
  // failure points at the condition that is not honoured.
  const Case kCases[] = {
      {"a camera ray of the final pass", true, true, false, 1, true},
      {"in the pre pass", true, true, true, 1, false},
      {"a ray one bounce deep", true, true, false, 2, false},
      {"a target without cloud motion", true, false, false, 1, false},
      {"a state without render", false, true, false, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxRender render;
    nxFImage image;
    nxFImageList images;
    // The list always holds one image, so the case without motion tests the kind of image and not
    // an empty list.
    images.AddImage(&image, c.motionImage ? lvCloud2dMotion : lvCloudDepth, 1.0, false, false);
    nxRenderTarget target;
    target.view = &view;
    target.images = &images;
    FixedAtmos shader({{10, 0.5f, nxFCol(1, 1, 1), 1}});
    nxAtmosList list;
    list.Add(&shader, kVisible);
    Ray ray;
    ray.setup.inPrePass = c.prePass;
    ray.state.LightDepth = c.lightDepth;
    ray.state.context->render = c.render ? &render : nullptr;
    ray.state.context->target = &target;
    ASSERT_TRUE(ray.Shade(list));
    // The context points at locals of this iteration. They are detached once the ray is shaded, so
    // the ray is torn down without them.
    ray.state.context->render = nullptr;
    ray.state.context->target = nullptr;
    ASSERT_EQ(shader.shaded.size(), 1u);
    const nxFCol& m = ray.state.MotionDepth_cloud;
    // Red and green carry the motion, weighted by the sample's opacity of 0.5. The tolerance
    // allows for the outputs being floats while the positions are computed separately here.
    EXPECT_NEAR(m.r, c.moves ? 0.5 * (close.x - open.x) : 0.0, 1e-5);
    EXPECT_NEAR(m.g, c.moves ? 0.5 * (close.y - open.y) : 0.0, 1e-5);
    // Blue holds the weighted inverse depth, 0.05, in every case: the conditions govern the motion
    // only.
    EXPECT_FLOAT_EQ(m.b, 0.5f / 10);
  }
}

}  // namespace
