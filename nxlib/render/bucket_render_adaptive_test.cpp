// Tests of robust adaptive sampling: the estimators, the squares and cells a bucket samples, and
// the path tracer's per-cell overrides seen from inside the cell's camera samples.
#include "nxlib/render/robust_sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "nxlib/raytrace/path_trace.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/render_developer_controls.h"

namespace {

using nxbuckettest::BucketFixture;

nxImage Grid(int w, int h, std::vector<float> greens) {
  nxImage image;
  image.Init(0, 0, w, h, 3, 4);
  image.Clear();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) nxTripleAt(image, x, y, 0)[1] = greens[y * w + x];
  return image;
}

TEST(RobustEstimators, ToneCurveBalanceAndLobeScales) {
  const nxFCol t = nxAdaptiveToneCurve(nxFCol(0.0f, 0.6f, -1e9f));
  EXPECT_NEAR(t.r, std::pow(1e-6f, 0.6f), 1e-9f);
  EXPECT_NEAR(t.g, std::pow(0.8f, 0.6f), 1e-6f);
  EXPECT_NEAR(t.b, std::pow(1.6f, 0.6f), 1e-4f);
  EXPECT_EQ(nxAdaptiveBalance(0.0f), 0.0f);
  EXPECT_EQ(nxAdaptiveBalance(0.5f), 0.875f);
  EXPECT_EQ(nxAdaptiveBalance(1.0f), 1.0f);

  struct Case {
    const char* what;
    float dr, dt, sr, st, other;
    float scales[4];
  };
  const Case kCases[] = {
      {"no indirect noise", 0, 0, 0, 0, 5, {0.1f, 0.1f, 0.1f, 0.1f}},
      {"all of it diffuse reflection", 1, 0, 0, 0, 0, {1.0f, 0.1f, 0.1f, 0.1f}},
      {"diffuse and glossy reflection alike", 1, 0, 1, 0, 0, {0.8875f, 0.1f, 0.8875f, 0.1f}},
      {"hidden by other noise", 1, 0, 0, 0, 4.9375f, {0.28f, 0.1f, 0.1f, 0.1f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    float scales[4];
    nxAdaptiveLobeScales(c.dr, c.dt, c.sr, c.st, c.other, scales);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(scales[i], c.scales[i], 1e-5f) << i;
  }
}

TEST(RobustEstimators, NoiseAndBrightnessOfAGrid) {
  const nxImage flat = Grid(3, 3, {2, 2, 2, 2, 2, 2, 2, 2, 2});
  const nxImage checker = Grid(3, 3, {0, 1, 0, 1, 0, 1, 0, 1, 0});
  const nxFCol w(1, 1, 1);
  EXPECT_EQ(nxEstimateRegionNoise(0, 0, 2, 2, 1, flat, 0, w, false), 0.0f);
  EXPECT_EQ(nxEstimateRegionNoise(0, 0, 2, 2, 1, flat, 0, w, true), 0.0f);
  // Every neighbour pair differs by 1: g = 1, and without the curve 400 x 0.001 g.
  EXPECT_NEAR(nxEstimateRegionNoise(0, 0, 2, 2, 1, checker, 0, w, false), 0.4f, 1e-5f);
  // The channels count 0.7 red, 1 green and 0.5 blue.
  for (int channel : {0, 2}) {
    nxImage one;
    one.Init(0, 0, 3, 3, 3, 4);
    one.Clear();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        nxTripleAt(one, x, y, 0)[channel] = static_cast<float>((x + y) % 2);
    EXPECT_NEAR(nxEstimateRegionNoise(0, 0, 2, 2, 1, one, 0, w, false),
                (channel == 0 ? 0.7f : 0.5f) * 0.4f, 1e-5f);
  }
  // Through the curve: 400 (curve(m + 0.001 g) - curve(m)) in green, m = 4/9 and g = 1.
  auto curve = [](double a) { return std::pow(1.6 * a / (a + 0.6), 0.6); };
  EXPECT_NEAR(nxEstimateRegionNoise(0, 0, 2, 2, 1, checker, 0, w, true),
              400.0 * (curve(4.0 / 9.0 + 0.001) - curve(4.0 / 9.0)), 1e-3);
  // Step 2 sees only the corners, which agree.
  EXPECT_EQ(nxEstimateRegionNoise(0, 0, 2, 2, 2, checker, 0, w, false), 0.0f);
  // The tone curve weighs the same noise less on a bright mean.
  const nxImage bright = Grid(3, 3, {10, 11, 10, 11, 10, 11, 10, 11, 10});
  EXPECT_LT(nxEstimateRegionNoise(0, 0, 2, 2, 1, bright, 0, w, true),
            nxEstimateRegionNoise(0, 0, 2, 2, 1, checker, 0, w, true));
  EXPECT_NEAR(nxEstimateRegionBrightness(0, 0, 2, 2, 1, flat, 0, w, false), 2.0f, 1e-6f);
  EXPECT_NEAR(nxEstimateRegionBrightness(0, 0, 2, 2, 1, flat, 0, nxFCol(3, 3, 3), false), 6.0f,
              1e-5f);
  // A single point has no pairs.
  EXPECT_EQ(nxEstimateRegionNoise(1, 1, 1, 1, 1, checker, 0, w, false), 0.0f);
}

// Shades like the fixture's emitter and records the path tracer's overrides of its thread.
class RecordingShader : public nxbuckettest::EmitShader {
 public:
  RecordingShader() : EmitShader(nxFCol(0.5f, 0.25f, 1.0f)) {}
  bool Shade(nxShadingInterface& si) override {
    nxRenderState& s = *si.RenderState();
    if (engine && si.doCo()) {
      const nxPathTrace::ThreadData& t = engine->Thread(s.context->threadSlot);
      scales.push_back({t.sampleScale[1], t.sampleScale[3]});
      binSums.push_back(t.binWeights.sum);
      bins.push_back(t.binWeights);
      scale0.push_back(t.sampleScale[0]);
      if (throwAfter >= 0 && static_cast<int>(scales.size()) > throwAfter)
        throw std::runtime_error("shader failure");
    }
    return EmitShader::Shade(si);
  }
  nxPathTrace::Engine* engine = nullptr;
  std::vector<std::pair<float, float>> scales;  // diffuse reflection, glossy reflection
  std::vector<float> binSums;
  std::vector<nxPathTrace::BinWeights> bins;
  std::vector<float> scale0;
  int throwAfter = -1;
};

struct Robust : BucketFixture {
  RecordingShader recorder;

  void SetUp() override {
    BucketFixture::SetUp();
    // The fixture's square lives in a group of its own, with its materials.
    for (int g = 1; g <= static_cast<int>(scene.NumGroups()); ++g) {
      nxScene* group = scene.GetPGroup(g)->scene.get();
      for (uint32_t i = 1; group && i <= group->NumMaterials(); ++i)
        group->GetPMaterial(i)->surfaceShader = &recorder;
    }
    for (uint32_t i = 1; i <= scene.NumMaterials(); ++i)
      scene.GetPMaterial(i)->surfaceShader = &recorder;
    settings.robust = true;
    settings.antiAliasing = 8;
    settings.firstSamplingLevel = 1;  // spacing 4
  }
  // Sub-pixels whose sample record was written, in the bucket's window.
  std::set<std::pair<int, int>> Written(nxBucketRender& br) {
    std::set<std::pair<int, int>> out;
    nxImage& r = br.SampleRecordBuffer();
    for (int y = r.OriginY(); y < r.OriginY() + r.Height(); ++y)
      for (int x = r.OriginX(); x < r.OriginX() + r.Width(); ++x)
        if (nxTripleAt(r, x, y, 0)[1] != 0.0f) out.insert({x, y});
    return out;
  }
  int Run(nxBucketRender& br, const nxSubregion& square) {
    br.SubregionStack().Clear();
    br.RefinedSquares().clear();
    br.SubregionStack().Push(square);
    recorder.calls = 0;
    return br.RenderAdaptive(*br.State());
  }
};

TEST_F(Robust, MaxSamplesLevelSamplesAsTheStandardSampler) {
  settings.firstSamplingLevel = 3;
  settings.antiAliasing = 2;
  std::vector<unsigned char> buffers[2];
  int calls[2];
  for (int robust = 0; robust < 2; ++robust) {
    settings.robust = robust == 1;
    nxBucketRender& br = SetUpAlone(0);
    recorder.calls = 0;
    while (!br.SubregionStack().Empty()) ASSERT_EQ(br.RenderSubregionFromStack(), 1);
    calls[robust] = recorder.calls;
    const nxImage& b = br.SampleBuffer();
    buffers[robust].assign(b.Pixels(), b.Pixels() + b.ByteCount());
  }
  EXPECT_EQ(calls[0], 64);
  EXPECT_EQ(calls[1], calls[0]);
  EXPECT_EQ(buffers[1], buffers[0]);
}

TEST_F(Robust, FirstSquareSamplesEveryFourthSubPixelInCellsOfEight) {
  nxBucketRender& br = SetUpAlone(0);
  // The bucket's 32 sub-pixels and a pad of 4 pixels towards its neighbour.
  ASSERT_EQ(br.SampleBuffer().Width(), 64);
  // R = 32 = 8 s: sampled, not split; it covers the area from its corner less 24.
  EXPECT_EQ(Run(br, {24, 24, 32, 0, 1}), 1);
  std::set<std::pair<int, int>> expected;
  for (int y = 0; y < 32; y += 4)
    for (int x = 0; x < 32; x += 4) expected.insert({x, y});
  EXPECT_EQ(Written(br), expected);
  EXPECT_EQ(recorder.calls, 64);
  // Four refined quarters follow, after every square of this size.
  nxBucketStack<nxSubregion>& stack = br.SubregionStack();
  EXPECT_TRUE(stack.Empty());
  ASSERT_EQ(br.RefinedSquares().size(), 4u);
  EXPECT_EQ(br.RefinedSquares().back().x, 40);
  EXPECT_EQ(br.RefinedSquares().back().size, 16);
  EXPECT_EQ(br.RefinedSquares().back().flag, 0);
  // A square larger than 8 s splits first, unsampled.
  EXPECT_EQ(Run(br, {0, 0, 64, 0, 1}), 1);
  EXPECT_EQ(recorder.calls, 0);
  EXPECT_EQ(stack.Count(), 4);
  EXPECT_EQ(stack.Top().flag, 1);
}

TEST_F(Robust, SquareOfEightSamplesAllItsSubPixelsAndStops) {
  nxBucketRender& br = SetUpAlone(0);
  EXPECT_EQ(Run(br, {0, 0, 8, 0, 1}), 1);
  EXPECT_EQ(recorder.calls, 64);
  EXPECT_EQ(Written(br).size(), 64u);
  EXPECT_TRUE(br.SubregionStack().Empty());
}

TEST_F(Robust, RefinedCellsAreSampledByNoiseAgainstTheThreshold) {
  struct Case {
    double threshold;
    int calls;
    unsigned char level;
  };
  // Threshold 0: every cell of a refined square takes its centre and two midpoints. A quiet
  // image and a positive threshold: every cell is filled, nothing traced.
  const Case kCases[] = {{0.0, 48, 0}, {0.075, 0, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.threshold);
    settings.pixelNoiseThreshold = c.threshold;
    nxBucketRender& br = SetUpAlone(0);
    EXPECT_EQ(Run(br, {8, 8, 16, 0, 0}), 1);
    EXPECT_EQ(recorder.calls, c.calls);
    ASSERT_EQ(br.RefinedSquares().size(), 4u);
    EXPECT_EQ(br.RefinedSquares().back().level, c.level);
  }
  // Outside the window on the left fails.
  nxBucketRender& br = SetUpAlone(0);
  EXPECT_EQ(Run(br, {-1, 0, 8, 0, 1}), 0);
}

TEST_F(Robust, ACellIsSampledWhenItsNoiseBeatsTheJitteredThreshold) {
  // Uneven greens, so that every cell's neighbourhood has its own noise.
  auto fill = [](nxBucketRender& br) {
    nxImage& b = br.SampleBuffer();
    for (int y = b.OriginY(); y < b.OriginY() + b.Height(); ++y)
      for (int x = b.OriginX(); x < b.OriginX() + b.Width(); ++x)
        nxTripleAt(b, x, y, 0)[1] = static_cast<float>((x * 37 + y * 91) % 23) / 23.0f;
  };
  nxBucketRender& first = SetUpAlone(0);
  fill(first);
  const nxView& bv = *first.BucketView();
  const int aa = 8, wx0 = aa * bv.windowX0, wy0 = aa * bv.windowY0;
  const int wx1 = aa * bv.windowX1, wy1 = aa * bv.windowY1;
  // A refined square of 16 at (8, 8): it samples from (0, 0), cells of 4.
  const int R = 16, U = 4, X0 = 0, Y0 = 0;
  struct Cell {
    int cx, cy;
    float noise;
  };
  std::vector<Cell> cells;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const int X = X0 + i * U, Y = Y0 + j * U;
      const float noise = nxEstimateRegionNoise(
          std::max(X - 4 * U, wx0), std::max(Y - 4 * U, wy0), std::min(X + 5 * U, wx1 - 1),
          std::min(Y + 5 * U, wy1 - 1), U, first.SampleBuffer(), 0, nxFCol(1, 1, 1), true);
      cells.push_back({X + R / 8, Y + R / 8, noise});
    }
  // Just inside the jitter's reach either way: t = noise e^-0.36 samples that cell for any draw,
  // t = noise e^0.36 fills it for any draw; every other cell is checked where its side is sure.
  for (const Cell& at : cells) {
    for (double s : {-0.36, 0.36}) {
      const double t = at.noise * std::exp(s);
      SCOPED_TRACE(testing::Message() << at.cx << "," << at.cy << " e^" << s);
      settings.pixelNoiseThreshold = t * R / aa;  // t = (AA / R) x threshold
      nxBucketRender& br = SetUpAlone(0);
      fill(br);
      ASSERT_EQ(Run(br, {8, 8, R, 0, 0}), 1);
      const std::set<std::pair<int, int>> written = Written(br);
      for (const Cell& c : cells) {
        const bool sampled = written.count({c.cx, c.cy}) == 1;
        if (c.noise > t * std::exp(0.35)) {
          EXPECT_TRUE(sampled) << c.cx << "," << c.cy;
        }
        if (c.noise <= t * std::exp(-0.35)) {
          EXPECT_FALSE(sampled) << c.cx << "," << c.cy;
        }
      }
    }
  }
}

TEST_F(Robust, ACellsNoiseWindowReachesFourCellsBackAndFiveOn) {
  // A flat image with one bright grid point: only the cells whose window holds it are noisy.
  struct Case {
    nxSubregion square;
    int px, py;
  };
  const Case cases[] = {
      {{8, 8, 16, 0, 0}, 24, 0}, {{8, 8, 16, 0, 0}, 0, 24}, {{24, 24, 16, 0, 0}, 4, 4}};
  settings.pixelNoiseThreshold = 2e-5;  // t = 1e-5
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    nxBucketRender& br = SetUpAlone(0);
    nxImage& b = br.SampleBuffer();
    for (int y = b.OriginY(); y < b.OriginY() + b.Height(); ++y)
      for (int x = b.OriginX(); x < b.OriginX() + b.Width(); ++x)
        nxTripleAt(b, x, y, 0)[1] = x == c.px && y == c.py ? 1.0f : 0.5f;
    ASSERT_EQ(Run(br, c.square), 1);
    const std::set<std::pair<int, int>> written = Written(br);
    const int R = c.square.size, U = R / 4;
    const int X0 = c.square.x - R + 8, Y0 = c.square.y - R + 8;
    int sampled = 0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        const int X = X0 + i * U, Y = Y0 + j * U;
        const bool inside =
            X - 4 * U <= c.px && c.px <= X + 5 * U && Y - 4 * U <= c.py && c.py <= Y + 5 * U;
        EXPECT_EQ(written.count({X + R / 8, Y + R / 8}), inside ? 1u : 0u) << X << "," << Y;
        sampled += inside;
      }
    EXPECT_GT(sampled, 0);
    EXPECT_LT(sampled, 16);
  }
}

struct RobustPathTraced : Robust {
  std::vector<nxFImage> planes = std::vector<nxFImage>(9);
  std::unique_ptr<nxFImageList> list;
  nxPathTrace::Engine* engine = nullptr;

  void SetUp() override {
    Robust::SetUp();
    static constexpr nxRenderElementType kTypes[9] = {lvRgb,
                                                      lvSurfIndirectDiffRefl,
                                                      lvSurfIndirectDiffTrans,
                                                      lvAtmoRgb,
                                                      lvSurfIndirectSpecRefl,
                                                      lvSurfIndirectSpecTrans,
                                                      lvCloudRgb,
                                                      lvSurfEmit,
                                                      lvSurfDirect};
    list = std::make_unique<nxFImageList>();
    for (int i = 0; i < 9; ++i) {
      planes[static_cast<size_t>(i)].Init(0, 0, 8, 8);
      list->AddImage(&planes[static_cast<size_t>(i)], kTypes[i], 1.0, true, false);
    }
    target.images = list.get();
    engine = render.DEV_GetPathTracer();
    recorder.engine = engine;
    state->context->pathTracing = true;
    settings.pixelNoiseThreshold = 0.0;
  }
  // Diffuse-reflection noise in slot 1 (a checker of the cells' spacing) and nothing elsewhere.
  void NoisyDiffuse(nxBucketRender& br) {
    // Camera rays of the first run left their depths, which would end the new rays there.
    br.DepthMap()->Fill(0.0f);
    nxImage& b = br.SampleBuffer();
    for (int y = b.OriginY(); y < b.OriginY() + b.Height(); ++y)
      for (int x = b.OriginX(); x < b.OriginX() + b.Width(); ++x) {
        float* t = nxTripleAt(b, x, y, 0);
        std::fill(t, t + 27, 0.0f);
        t[3 + 1] = ((x / 4 + y / 4) % 2) ? 1.0f : 0.0f;
      }
  }
};

TEST_F(RobustPathTraced, RefinedCellsSteerTheLobeScalesAndRestoreThem) {
  nxBucketRender& br = SetUpAlone(0);
  const int slot = br.State()->context->threadSlot;
  engine->ThreadSampleScale1(slot) = 0.7f;
  engine->ThreadSampleScale3(slot) = 0.6f;
  // No indirect noise at all: every lobe scale 0.1.
  EXPECT_EQ(Run(br, {8, 8, 16, 0, 0}), 1);
  ASSERT_EQ(recorder.scales.size(), 48u);
  for (const auto& s : recorder.scales) {
    EXPECT_NEAR(s.first, 0.1f, 1e-6f);
    EXPECT_NEAR(s.second, 0.1f, 1e-6f);
  }
  // Overrides off: the bins stay at their defaults.
  for (float sum : recorder.binSums) EXPECT_EQ(sum, 27.0f);
  EXPECT_EQ(engine->ThreadSampleScale1(slot), 0.7f);
  EXPECT_EQ(engine->ThreadSampleScale3(slot), 0.6f);

  // Only diffuse reflection is noisy: it gets the full scale, glossy reflection the floor.
  recorder.scales.clear();
  NoisyDiffuse(br);
  EXPECT_EQ(Run(br, {8, 8, 16, 0, 0}), 1);
  ASSERT_FALSE(recorder.scales.empty());
  EXPECT_NEAR(recorder.scales[0].first, 1.0f, 1e-5f);
  EXPECT_NEAR(recorder.scales[0].second, 0.1f, 1e-6f);

  // A fresh square leaves the scales at 1 for its samples.
  recorder.scales.clear();
  br.DepthMap()->Fill(0.0f);
  EXPECT_EQ(Run(br, {8, 8, 16, 0, 1}), 1);
  ASSERT_FALSE(recorder.scales.empty());
  for (const auto& s : recorder.scales) EXPECT_EQ(s.first, 1.0f);
  EXPECT_EQ(engine->ThreadSampleScale1(slot), 0.7f);
}

TEST_F(RobustPathTraced, OverridesAreRestoredWhenACellFails) {
  nxBucketRender& br = SetUpAlone(0);
  const int slot = br.State()->context->threadSlot;
  recorder.throwAfter = 2;
  EXPECT_THROW(Run(br, {8, 8, 16, 0, 0}), std::runtime_error);
  EXPECT_EQ(recorder.scales.size(), 3u);
  EXPECT_EQ(engine->ThreadSampleScale1(slot), 1.0f);
  EXPECT_EQ(engine->ThreadSampleScale3(slot), 1.0f);
}

// With the developer overrides asking for binned sampling, each cell weighs the direction bins by
// half their noise and half their brightness against the noisiest and brightest bin, leaves the
// uniform share at their sum / 27 and lifts scale 0 to 1; with elemental sampling off, the lobe
// scales keep the values they had.
TEST_F(RobustPathTraced, BinnedCellsWeighTheBinsByNoiseAndBrightness) {
  nxRenderDeveloperControls dev;
  dev.override_pt_settings = 1;
  dev._pt_binnedAdaptive = 1;
  dev._pt_elementalAdaptive = 0;
  nxRender::ThreadingParams threads;
  threads.minThreads = threads.maxThreads = 0;
  render.Init(nxRenderContext::kFinalRender, state.get(), scene, &target, 1, &view, nullptr,
              nullptr, nullptr, &dev, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, {},
              threads, {});
  engine = render.DEV_GetPathTracer();
  recorder.engine = engine;
  state->context->pathTracing = true;
  for (int b = 0; b < nxPathTrace::kDirectionBins; ++b)
    list->AddImage(nullptr, static_cast<nxRenderElementType>(32 + b), 1.0, false, false);
  const int binSlot = 9;
  // Bin 0 a checker (the noisiest) of the given height, bin 1 flat and bright (the brightest),
  // the others black.
  auto fill = [&](nxBucketRender& br, float height) {
    br.DepthMap()->Fill(0.0f);
    nxImage& buf = br.SampleBuffer();
    for (int y = buf.OriginY(); y < buf.OriginY() + buf.Height(); ++y)
      for (int x = buf.OriginX(); x < buf.OriginX() + buf.Width(); ++x) {
        float* t = nxTripleAt(buf, x, y, 0);
        std::fill(t, t + 3 * (binSlot + nxPathTrace::kDirectionBins), 0.0f);
        t[3 * binSlot + 1] = ((x / 4 + y / 4) % 2) ? height : 0.0f;
        std::fill(t + 3 * (binSlot + 1), t + 3 * (binSlot + 2), 3.0f);
      }
  };
  // The first cell sampled, at (0, 0) with cells of 4, reads this window.
  auto estimates = [&](nxBucketRender& br, int triple, float& noise, float& brightness) {
    const nxView& bv = *br.BucketView();
    const int aa = 8, U = 4;
    const int nx0 = std::max(-4 * U, aa * bv.windowX0), ny0 = std::max(-4 * U, aa * bv.windowY0);
    const int nx1 = std::min(5 * U, aa * bv.windowX1 - 1),
              ny1 = std::min(5 * U, aa * bv.windowY1 - 1);
    const nxFCol w(1, 1, 1);
    noise = nxEstimateRegionNoise(nx0, ny0, nx1, ny1, U, br.SampleBuffer(), triple, w, false);
    brightness =
        nxEstimateRegionBrightness(nx0, ny0, nx1, ny1, U, br.SampleBuffer(), triple, w, false);
  };
  // A checker so faint that the noisiest bin's noise is within 1e-6 of 0: its share is taken
  // against 1e6 instead of the reciprocal.
  float faint = 1e-3f;
  {
    nxBucketRender& br = SetUpAlone(0);
    float n0 = 1.0f, m0 = 0.0f;
    for (; faint > 1e-12f; faint /= 4.0f) {
      fill(br, faint);
      estimates(br, binSlot, n0, m0);
      if (n0 <= 1e-6f) break;
    }
    ASSERT_GT(n0, 0.0f);
    ASSERT_LE(n0, 1e-6f);
  }
  for (const float height : {1.0f, faint}) {
    SCOPED_TRACE(height);
    nxBucketRender& br = SetUpAlone(0);
    const int slot = br.State()->context->threadSlot;
    engine->ThreadSampleScale0(slot) = 0.3f;
    engine->ThreadSampleScale1(slot) = 0.7f;
    fill(br, height);
    float n0 = 0, m0 = 0, n1 = 0, m1 = 0;
    estimates(br, binSlot, n0, m0);
    estimates(br, binSlot + 1, n1, m1);
    ASSERT_GT(n0, 0.0f);
    ASSERT_EQ(n1, 0.0f);
    ASSERT_GT(m1, m0);
    recorder.bins.clear(), recorder.scale0.clear(), recorder.scales.clear();

    EXPECT_EQ(Run(br, {8, 8, 16, 0, 0}), 1);
    ASSERT_FALSE(recorder.bins.empty());
    const nxPathTrace::BinWeights& got = recorder.bins[0];
    const float noiseShare = n0 <= 1e-6f ? 0.5f * n0 * 1e6f : 0.5f;
    const float w0 = noiseShare + 0.5f * m0 / m1, w1 = 0.5f;
    EXPECT_NEAR(got.weights[0], w0, 1e-5f);
    EXPECT_NEAR(got.weights[1], w1, 1e-5f);
    for (int b = 2; b < nxPathTrace::kDirectionBins; ++b) EXPECT_EQ(got.weights[b], 0.0f) << b;
    EXPECT_NEAR(got.sum, w0 + w1, 1e-5f);
    EXPECT_NEAR(got.uniformProbability, (w0 + w1) / 27.0f, 1e-6f);
    EXPECT_EQ(recorder.scale0[0], 1.0f);
    EXPECT_EQ(recorder.scales[0].first, 0.7f);
    // Put back after the square.
    EXPECT_EQ(engine->ThreadSampleScale0(slot), 0.3f);
    EXPECT_EQ(engine->ThreadSampleWeights(slot).sum, 27.0f);
  }
}

}  // namespace
