// Tests of the cloud layer's 2D shadow map: its size, the cone blur and its border, the lookup
// beyond the square, a stop during generation and a blur without its temporary image.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface.h"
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

// Runs f with standard output and error captured; returns them.
template <class F>
std::pair<std::string, std::string> Captured(F f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  std::string out = testing::internal::GetCapturedStdout();
  return {out, testing::internal::GetCapturedStderr()};
}

struct Probe {
  // workers: the render's, whose threads measure the map with the caller from three on.
  explicit Probe(int workers = 1) : state(nullptr, nullptr, &SetupFor(setup, workers)) {
    state.ResetShadeAttributesCOA();
    state.context->rand->sgenrand(4357);
  }
  static nxRenderStateSetup& SetupFor(nxRenderStateSetup& setup, int workers) {
    setup.workerCount = workers;
    return setup;
  }
  nxRenderStateSetup setup;
  nxRenderState state;
};

// A density that varies across the map and up the column, so that the march's jittered steps
// show in the pixels. With drawsByValue it draws a number, and another when the first is below a
// half: how many a row draws then follows the numbers drawn before. With throwBeyond it throws
// past z = 1000.
class WavyDensity : public nxSurfaceShader {
 public:
  bool Shade(nxShadingInterface& si) override {
    const nxVector p = si.P();
    if (throwBeyond && p.z > 1000.0) throw std::runtime_error("density");
    if (drawsByValue && si.RandDouble() < 0.5) si.RandDouble();
    const float d = static_cast<float>(0.5 + 0.5 * std::sin(p.x / 300.0 + p.y / 40.0));
    si.Cutil() = nxFCol(d, d, d);
    return true;
  }
  bool Displace(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  bool drawsByValue = false;
  bool throwBeyond = false;
};

struct Measured {
  std::vector<float> pixels;
  nxMersenneTwister after;  // the probe's generator after the map
};

Measured MeasureMap(int workers, bool drawsByValue, bool throwBeyond = false,
                    StoppingParent* parent = nullptr, int* generatingAfter = nullptr) {
  MapLayer layer;
  if (parent) layer.Init(parent, 0);
  layer.shadowMapResolution = nx2Vector(9, 37);
  layer.numberOfSamples = 12;
  WavyDensity density;
  density.drawsByValue = drawsByValue;
  density.throwBeyond = throwBeyond;
  layer.mDensityShaderNode = &density;
  Probe probe(workers);
  std::exception_ptr thrown;
  Captured([&] {
    try {
      layer.Generate2dShadowMap(probe.state);
    } catch (...) {
      thrown = std::current_exception();
    }
  });
  if (generatingAfter) *generatingAfter = layer.mGeneratingShadowMap;
  if (thrown) std::rethrow_exception(thrown);
  Measured m;
  for (int j = 0; j < layer.mShadowMap->Height(); ++j)
    for (int i = 0; i < layer.mShadowMap->Width(); ++i)
      m.pixels.push_back(layer.mShadowMap->Pixel(i, j));
  m.after = *probe.state.context->rand;
  return m;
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

TEST(CloudShadowMap, MakingTheMapSaysSoByTheLayersName) {
  MapLayer layer;
  layer.SetName("Cumulus");
  layer.numberOfSamples = 1;
  layer.shadowMapResolution = nx2Vector(2, 2);
  layer.shadowMapBlurRadius = nx2Vector(1, 1);
  Probe probe;
  const auto printed = Captured([&] { layer.Generate2dShadowMap(probe.state); });
  EXPECT_EQ(
      printed.first,
      "Generating 2D shadow map for Cumulus..\nBlurring\nFinished generating 2D shadow map\n");
}

TEST(CloudShadowMap, TheKernelsRadiiGoAlongXThenY) {
  // Reaching one pixel across and none up: the weights lie along the middle row.
  std::unique_ptr<float[]> k(CloudLayerV2::MakeBlurKernel(3, 3, 1.0f, 0.0f));
  const float expected[9] = {0, 0, 0, 0.25f, 0.5f, 0.25f, 0, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(k[i], expected[i]) << i;
}

TEST(CloudShadowMap, AStopDuringTheBlurLeavesTheLaterRowsAsMeasured) {
  StoppingParent parent;
  parent.stopAt = 3;  // the opening report and the first row go on, the second row's stops
  MapLayer layer;
  layer.Init(&parent, 0);
  layer.mShadowMap->Init(0, 0, 4, 4);
  std::vector<float> before;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) before.push_back(layer.mShadowMap->Pixel(i, j) = (i + 2 * j) % 3);
  Captured([&] { layer.Blur2dShadowMap(1.0f, 1.0f); });
  bool firstRowBlurred = false;
  for (int i = 0; i < 4; ++i) firstRowBlurred |= layer.mShadowMap->Pixel(i, 0) != before[i];
  EXPECT_TRUE(firstRowBlurred);
  for (int j = 1; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(layer.mShadowMap->Pixel(i, j), before[static_cast<size_t>(4 * j + i)]) << i << j;
}

TEST(CloudShadowMap, APixelsWorldPointReadsItBack) {
  MapLayer layer;  // centre (0, 1750, 0), radius 2000
  Probe probe;
  constexpr int W = 8, H = 6;
  layer.mShadowMap->Init(0, 0, W, H);
  // A plane of values, which the smooth lookup keeps away from the border: a read off by a
  // pixel, or of a row for a column, shows.
  const auto value = [](int i, int j) { return 0.05f * i + 0.1f * j; };
  for (int j = 0; j < H; ++j)
    for (int i = 0; i < W; ++i) layer.mShadowMap->Pixel(i, j) = value(i, j);
  for (int j = 1; j < H - 1; ++j) {
    for (int i = 1; i < W - 1; ++i) {
      // Columns run along x and rows along z over the square of side 2r round the centre.
      const double x = (4000.0 / W) * (i + 0.5 - W / 2.0);
      const double z = (4000.0 / H) * (j + 0.5 - H / 2.0);
      const nxFCol seen = layer.Lookup2dShadowMap(probe.state, nxVector(x, 123.0, z));
      EXPECT_NEAR(seen.g, value(i, j), 1e-5) << i << " " << j;
    }
  }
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

// The render's workers measure the map with the calling thread: the pixels are those of the
// rows in order on one thread, and so are the draws left for what follows, also where a row's
// draws depend on the numbers drawn before it (the rows from the first such are measured again
// in order).
TEST(CloudShadowMap, OnMoreThreadsTheMapAndTheDrawsAfterItAreTheSame) {
  for (bool drawsByValue : {false, true}) {
    const Measured alone = MeasureMap(1, drawsByValue);
    ASSERT_EQ(alone.pixels.size(), 9u * 37u);
    EXPECT_NE(alone.pixels[4 * 9 + 4], alone.pixels[20 * 9 + 4]);
    for (int workers : {3, 8, 40}) {
      SCOPED_TRACE(testing::Message() << drawsByValue << " on " << workers);
      const Measured shared = MeasureMap(workers, drawsByValue);
      ASSERT_EQ(shared.pixels.size(), alone.pixels.size());
      for (size_t k = 0; k < alone.pixels.size(); ++k)
        ASSERT_EQ(shared.pixels[k], alone.pixels[k]) << "pixel " << k;
      EXPECT_TRUE(shared.after == alone.after);
    }
  }
}

// A stop at the threads' first report keeps no row and leaves the draws as they were; a sample
// that throws on a thread throws from the map as it does on one.
TEST(CloudShadowMap, OnMoreThreadsAStopKeepsNoHalfMeasuredRowAndAThrowReachesTheCaller) {
  StoppingParent parent;
  parent.stopAt = 2;
  const Measured stopped = MeasureMap(8, false, false, &parent);
  for (float v : stopped.pixels) ASSERT_EQ(v, 0.0f);
  nxMersenneTwister start;
  start.sgenrand(4357);
  EXPECT_TRUE(stopped.after == start);

  for (int workers : {1, 8}) {
    int generating = -1;
    EXPECT_THROW(MeasureMap(workers, false, true, nullptr, &generating), std::runtime_error);
    // The march may use the voxel buffer and the map again.
    EXPECT_EQ(generating, 0) << workers;
  }
}

}  // namespace

namespace {

TEST(CloudShadowMap, OnlyARegionAboveThePlanetsCentreInsideTheShellHasAMap) {
  struct Case {
    const char* what;
    nxVector centre;
    double radius;
    bool holds;
  } cases[] = {
      {"the layer's own 2 km at the top", nxVector(0, 1750, 0), 2000.0, true},
      {"the example's 50 km at the top", nxVector(0, 1750, 0), 5e4, true},
      {"a 50 km region on the equator", nxVector(6379750, -6378000, 0), 5e4, false},
      {"a region spread round the planet", nxVector(0, -6378000, 0), 2e7, false},
      {"the same spread from the top", nxVector(0, 1750, 0), 2e7, false},
  };
  for (const Case& c : cases) {
    MapLayer layer;
    layer.localSphereCentre = c.centre;
    layer.localSphereRadius = c.radius;
    layer.shadowMapResolution = nx2Vector(200, 200);
    EXPECT_EQ(layer.ShadowMapHoldsRegion(), c.holds) << c.what;
  }
}

TEST(CloudShadowMap, ALayerSpreadRoundThePlanetHasNoMapAndItsShadowRaysMarchIt) {
  // A shadow ray out through the layer over the north pole. The map of a region spread round the
  // planet would have measured that column through the planet's centre, where it holds no cloud.
  for (const bool spread : {false, true}) {
    SCOPED_TRACE(spread ? "spread round the planet" : "the layer's own 2 km");
    MapLayer layer;
    layer.SetName("Clouds");
    if (spread) {
      layer.localSphere = 0;
      layer.localSphereCentre = layer.centre;
      layer.localSphereRadius = 2e7;
      layer.SetupShared();
    }
    Probe probe;
    const auto printed =
        Captured([&] { ASSERT_TRUE(layer.OnAddToRender(probe.state.RenderingInterface())); });
    EXPECT_EQ(layer.mShadowMapHoldsRegion, spread ? 0 : 1);
    EXPECT_EQ(layer.mShadowMap->HasPixels(), !spread);
    EXPECT_EQ(printed.first.find("Generating 2D shadow map for ") == std::string::npos, spread);

    Probe ray;
    ray.state.Eye = ray.state.RootEye = nxVector(0, 0, 0);
    ray.state.P = nxVector(0, 10000, 0);
    ray.state.doCo = 0;
    ray.state.doOo = 1;
    ray.state.LightDepth = 2;
    nxAtmosList list;
    ASSERT_TRUE(list.Add(&layer, nxSceneGroupAffector()));
    list.Shade(ray.state.ShadingInterface());
    EXPECT_GT(ray.state.Oo_atmo.g, 0.0f);
  }
}

}  // namespace
