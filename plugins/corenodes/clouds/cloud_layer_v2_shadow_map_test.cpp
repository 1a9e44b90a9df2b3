// Tests of the cloud layer's 2D shadow map: its size, the cone blur and its border, the lookup
// beyond the square, a stop during generation and a blur without its temporary image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

namespace {

// A layer over the local sphere at the shell's middle; `failCopy` makes the blur's copy fail.
class MapLayer : public CloudLayerV2 {
 public:
  MapLayer() {
    OnCreate();
    localSphere = 1;
    localSphereCentre = nxVector(0, 1750, 0);
    localSphereRadius = 2000.0;
    taperTopAndBase = 0;
    use2DShadowMap = 1;
    shadowMapResolution = nx2Vector(4, 4);
    shadowMapBlurRadius = nx2Vector(0, 0);
    SetupShared();
  }
  bool failCopy = false;
  // Sets the map to one row of values.
  void SetRow(const std::vector<float>& row) {
    mShadowMap->Init(0, 0, static_cast<int>(row.size()), 1);
    for (size_t i = 0; i < row.size(); ++i) mShadowMap->Pixel(static_cast<int>(i), 0) = row[i];
  }
  std::vector<float> Row() const {
    std::vector<float> row;
    for (int i = 0; i < mShadowMap->Width(); ++i) row.push_back(mShadowMap->Pixel(i, 0));
    return row;
  }

 protected:
  bool MakeShadowMapTemporary(nxFloatMap& copy) const override {
    return !failCopy && CloudLayerV2::MakeShadowMapTemporary(copy);
  }
};

// Answers "stop" from its `stopAt`-th progress report on (0: never).
class StoppingParent : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString&, float, float,
                       unsigned char) override {
    return stopAt == 0 || ++calls < stopAt;
  }
  int stopAt = 0;
  int calls = 0;
};

struct Probe {
  Probe() : state(nullptr, nullptr, &setup) {
    state.ResetShadeAttributesCOA();
    state.context->rand->sgenrand(4357);
  }
  nxRenderStateSetup setup;
  nxRenderState state;
};

// Runs f with standard output and error captured; returns them.
template <class F>
std::pair<std::string, std::string> Captured(F f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  std::string out = testing::internal::GetCapturedStdout();
  return {out, testing::internal::GetCapturedStderr()};
}

TEST(CloudShadowMap, ResolutionIsFlooredAndClampedToOneTo32768) {
  struct Case {
    nx2Vector resolution;
    int w, h;
  } cases[] = {{nx2Vector(0, 0), 1, 1}, {nx2Vector(40000, 1), 32768, 1}, {nx2Vector(3.9, 2), 3, 2}};
  for (const Case& c : cases) {
    MapLayer layer;
    layer.numberOfSamples = 1;
    layer.shadowMapResolution = c.resolution;
    Probe probe;
    const nxVector eye = probe.state.Eye;
    const auto printed = Captured([&] { layer.Generate2dShadowMap(probe.state); });
    EXPECT_EQ(layer.mShadowMap->Width(), c.w);
    EXPECT_EQ(layer.mShadowMap->Height(), c.h);
    EXPECT_EQ(layer.mGeneratingShadowMap, 0);
    EXPECT_EQ(probe.state.Eye, eye);  // the map is measured on a copy
    EXPECT_NE(printed.first.find("Generating 2D shadow map for "), std::string::npos);
    EXPECT_NE(printed.first.find("Finished generating 2D shadow map"), std::string::npos);
  }
}

TEST(CloudShadowMap, PixelsHoldTheGreyOfTheVerticalOpacity) {
  MapLayer layer;
  layer.sampleJitter = 0.0;  // the same steps for the map and the probe below
  Probe probe;
  Captured([&] { layer.Generate2dShadowMap(probe.state); });
  // Pixel (1, 1) stands for world (-500, 1750, -500), inside the local sphere.
  Probe again;  // an opacity probe, as the map's
  again.state.doCo = 0;
  again.state.doOo = 1;
  again.state.LightDepth = 2;
  layer.mGeneratingShadowMap = 1;  // else the probe would take the map's own shortcut
  const nxFCol o = layer.GenerateSampleFor2dShadowMap(again.state, nxVector(-500, 1750, -500));
  layer.mGeneratingShadowMap = 0;
  EXPECT_GT(o.g, 0.0f);
  EXPECT_NEAR(layer.mShadowMap->Pixel(1, 1), 0.2125f * o.r + 0.7152f * o.g + 0.0724f * o.b, 1e-5f);
  EXPECT_EQ(again.state.RayRecursionDepth, 1);
  // Beyond the local sphere the column holds no cloud.
  EXPECT_LT(layer.mShadowMap->Pixel(0, 0), layer.mShadowMap->Pixel(1, 1));
}

TEST(CloudShadowMap, WithoutSecondaryRaysTheMapIsNeverBuilt) {
  MapLayer layer;
  layer.enableSecondary = 0;
  layer.SetRow({1, 1});
  Probe probe;
  const auto printed = Captured([&] { layer.Generate2dShadowMap(probe.state); });
  EXPECT_FALSE(layer.mShadowMap->HasPixels());
  EXPECT_EQ(printed.first, "");
  EXPECT_EQ(layer.Lookup2dShadowMap(probe.state, nxVector()), nxFCol());
}

TEST(CloudShadowMap, ConeKernelIsNormalised) {
  std::unique_ptr<float[]> k(CloudLayerV2::MakeBlurKernel(3, 1, 0.5f, 0.0f));
  EXPECT_FLOAT_EQ(k[0], 0.2f);
  EXPECT_FLOAT_EQ(k[1], 0.6f);
  EXPECT_FLOAT_EQ(k[2], 0.2f);
  std::unique_ptr<float[]> square(CloudLayerV2::MakeBlurKernel(5, 3, 2.0f, 1.0f));
  float sum = 0.0f;
  for (int i = 0; i < 15; ++i) sum += square[i];
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  EXPECT_GT(square[7], square[6]);  // the centre weighs most
}

TEST(CloudShadowMap, BlurRepeatsTheBorderAndSkipsZeroOrNegativeRadii) {
  struct Case {
    float rx, ry;
    std::vector<float> expected;
  } cases[] = {{0.0f, 0.0f, {1, 0, 0, 0}},
               {-1.0f, 2.0f, {1, 0, 0, 0}},
               {2.0f, -0.5f, {1, 0, 0, 0}},
               {0.5f, 0.0f, {0.8f, 0.2f, 0, 0}}};
  for (const Case& c : cases) {
    MapLayer layer;
    layer.SetRow({1, 0, 0, 0});
    Captured([&] { layer.Blur2dShadowMap(c.rx, c.ry); });
    const std::vector<float> row = layer.Row();
    ASSERT_EQ(row.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(row[i], c.expected[i]) << c.rx << " " << i;
  }
}

TEST(CloudShadowMap, BlurWithoutItsTemporaryImageReportsAndKeepsTheMap) {
  MapLayer layer;
  layer.failCopy = true;
  layer.SetRow({1, 0, 0});
  const auto printed = Captured([&] { layer.Blur2dShadowMap(0.5f, 0.0f); });
  EXPECT_EQ(printed.second,
            "ERROR: CloudLayerV2::Blur2dShadowMap was unable to create allocate temporary "
            "buffer\n");
  EXPECT_EQ(layer.Row(), (std::vector<float>{1, 0, 0}));
}

TEST(CloudShadowMap, LookupBeyondTheSquareTakesTheBorder) {
  MapLayer layer;
  Probe probe;
  EXPECT_EQ(layer.Lookup2dShadowMap(probe.state, nxVector(0, 0, 0)), nxFCol());  // no map yet
  layer.SetRow({0.25f, 0.75f});
  EXPECT_FLOAT_EQ(layer.Lookup2dShadowMap(probe.state, nxVector(1e6, 0, 0)).g, 0.75f);
  EXPECT_FLOAT_EQ(layer.Lookup2dShadowMap(probe.state, nxVector(-1e6, 0, 1e6)).r, 0.25f);
  // A shadow-map sample (index -1) takes the lookup as both opacities.
  nxAtmosSample sample;
  sample.position = nxVector(1e6, 0, 0);
  sample.shaderIndex = -1;
  layer.ShadeSample(probe.state, sample);
  EXPECT_EQ(sample.kind, 1);
  EXPECT_FLOAT_EQ(sample.opacity.g, 0.75f);
  EXPECT_EQ(sample.alpha, sample.opacity);
}

TEST(CloudShadowMap, AStopWarnsLeavesLaterRowsClearAndSkipsTheBlur) {
  StoppingParent parent;
  parent.stopAt = 3;  // the opening report and the first row go on, the second row's stops
  MapLayer layer;
  layer.Init(&parent, 0);
  layer.shadowMapBlurRadius = nx2Vector(1, 1);
  Probe probe;
  const auto printed = Captured([&] { layer.Generate2dShadowMap(probe.state); });
  EXPECT_NE(printed.first.find("Warning: Aborted generating 2D shadow map"), std::string::npos);
  EXPECT_EQ(printed.first.find("Blurring"), std::string::npos);
  EXPECT_EQ(printed.first.find("Finished generating"), std::string::npos);
  ASSERT_TRUE(layer.mShadowMap->HasPixels());
  float first = 0.0f;
  for (int i = 0; i < 4; ++i) first += layer.mShadowMap->Pixel(i, 1);
  EXPECT_GT(first, 0.0f);  // the row asked about when the stop came is still finished
  for (int j = 2; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(layer.mShadowMap->Pixel(i, j), 0.0f) << i << " " << j;
  }
  EXPECT_EQ(layer.mGeneratingShadowMap, 0);
}

}  // namespace
