// Tests of the depth-of-field post blur: the stack's squares and the gather of one sub-pixel
// from hand-filled sample buffers and depth maps.
#include <gtest/gtest.h>

#include <cmath>

#include "nxlib/render/bucket_render.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/sample_pattern.h"

namespace {

using nxbuckettest::BucketFixture;

struct PostBlur : BucketFixture {
  nxBucketRender& SetUp(double aperture, double focus) {
    settings.postBlurDof = true;
    view.dofRadius = aperture;
    view.focusDistance = focus;
    return SetUpAlone(0);
  }
  // Every sub-pixel of the bucket's buffers: green = colour(x, y), depth d(x, y).
  template <class Colour, class Depth>
  void Fill(nxBucketRender& br, Colour colour, Depth depth) {
    nxImage& buffer = br.SampleBuffer();
    nxFloatMap& map = *br.DepthMap();
    for (int y = buffer.OriginY(); y < buffer.OriginY() + buffer.Height(); ++y)
      for (int x = buffer.OriginX(); x < buffer.OriginX() + buffer.Width(); ++x) {
        float* t = nxTripleAt(buffer, x, y, 0);
        t[0] = t[2] = 0.0f;
        t[1] = colour(x, y);
        map.Pixel(x - map.OriginX(), y - map.OriginY()) = depth(x, y);
      }
  }
  float Blurred(nxBucketRender& br, int sx, int sy) {
    return nxTripleAt(br.PostBlurBuffer(), sx, sy, 0)[1];
  }
};

TEST_F(PostBlur, InFocusSubPixelStillGathersBlurredNeighboursInFront) {
  nxBucketRender& br = SetUp(1.0, 10.0);
  ASSERT_EQ(br.Margin(), 10);
  const int sx = 4, sy = 4;
  // The sub-pixel itself sits at the focus distance (c = 0); everything else is near the
  // camera, out of focus, and other in colour.
  Fill(
      br, [&](int x, int y) { return x == sx && y == sy ? 1.0f : 0.25f; },
      [&](int x, int y) { return x == sx && y == sy ? 0.1f : 1.0f; });
  br.PostBlurSubPixel(sx, sy);
  // The neighbours in front come first and carry nearly all of the weight.
  EXPECT_GE(Blurred(br, sx, sy), 0.25f - 1e-5f);
  EXPECT_LT(Blurred(br, sx, sy), 0.4f);
  // Seen alone, the in-focus sub-pixel keeps its own sample.
  Fill(
      br, [&](int x, int y) { return x == sx && y == sy ? 1.0f : 0.25f; },
      [&](int, int) { return 0.1f; });
  br.PostBlurSubPixel(sx, sy);
  EXPECT_NEAR(Blurred(br, sx, sy), 1.0f, 1e-5f);
}

TEST_F(PostBlur, NearNeighbourCoversTheSubPixelFromItsLensPositionWithItsWeight) {
  const double A = 0.5, F = 10.0;
  // Circles of confusion scale by min(AA, 2 sqrt AA) sub-pixels per pixel: AA itself at 2, and
  // 2 sqrt 6 = 4.9 at 6. The neighbour at the same place in the next pixel lies in front of the
  // focus with a circle that reaches it from some lens positions; all else at the focus.
  struct Case {
    int aa;
    double spread, across;  // circle radius in sub-pixels across x
  };
  for (const Case& k : {Case{2, 2.0, 3.0}, Case{6, 2.0 * std::sqrt(6.0), 8.0}}) {
    SCOPED_TRACE(k.aa);
    settings.antiAliasing = k.aa;
    nxBucketRender& br = SetUp(A, F);
    ASSERT_EQ(br.AA(), k.aa);
    ASSERT_NE(br.SamplePattern(), nullptr);
    const double fx = view.focalPixelsX * k.spread, fy = view.focalPixelsY * k.spread;
    const float dFocus = static_cast<float>(1.0 / F);
    const float dNear = static_cast<float>(1.0 / F + k.across / (fx * A));
    const double D = 1.0 / dNear;
    const double c = (D - F) * A / (D * F);
    const double px = fx * c, py = fy * c;
    ASSERT_LT(px, -1.0);
    ASSERT_GT(px, -20.0);
    const double wNear = 2.0 / (1.0 + M_PI * (px / k.aa) * (py / k.aa));
    ASSERT_LT(wNear, 1.0);
    int covered = 0, uncovered = 0;
    for (int sy = 0; sy < 8; ++sy)
      for (int sx = 0; sx < 8; ++sx) {
        const int nx = sx + k.aa;
        Fill(
            br, [&](int x, int y) { return x == nx && y == sy ? 1.0f : 0.0f; },
            [&](int x, int y) { return x == nx && y == sy ? dNear : dFocus; });
        // The lens position of the sub-pixel's own sample, on the unit disk.
        const int i = br.SamplePattern()->PatternIndex(sx, sy);
        const double lx = br.SamplePattern()->LensX(i) / A, ly = br.SamplePattern()->LensY(i) / A;
        const double u = (sx - (nx - lx * px)) / px, v = (sy - (sy - ly * py)) / py;
        // Nearest first: the neighbour when it covers the sub-pixel, then the sub-pixel itself
        // with weight 2 / (1 + the sum so far).
        const bool covers = u * u + v * v <= 1.0;
        ++(covers ? covered : uncovered);
        const double expected = covers ? wNear / (wNear + 2.0 / (1.0 + wNear)) : 0.0;
        br.DirtyRows().Reset(false);
        br.PostBlurSubPixel(sx, sy);
        ASSERT_NEAR(Blurred(br, sx, sy), expected, 1e-6) << sx << "," << sy;
        // The pixel and the margin right of and below it are marked.
        const nxBucketDirtyRows::Set& dirty = br.DirtyRows().Full();
        ASSERT_TRUE(dirty.any);
        EXPECT_EQ(dirty.x0, sx / k.aa);
        EXPECT_EQ(dirty.y0, sy / k.aa);
        EXPECT_EQ(dirty.x1, sx / k.aa + 10);
        EXPECT_EQ(dirty.y1, sy / k.aa + 10);
      }
    // Both sides of the lens test occur.
    EXPECT_GT(covered, 0);
    EXPECT_GT(uncovered, 0) << covered;
  }
}

TEST_F(PostBlur, WithoutApertureEverySubPixelKeepsItsOwnSample) {
  for (double aperture : {1e-6, 0.0}) {
    SCOPED_TRACE(aperture);
    nxBucketRender& br = SetUp(aperture, 5.0);
    Fill(
        br, [](int x, int y) { return static_cast<float>(x + 100 * y); },
        [](int x, int) { return x % 2 ? 0.5f : 0.0f; });
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx) {
        br.PostBlurSubPixel(sx, sy);
        ASSERT_EQ(Blurred(br, sx, sy), static_cast<float>(sx + 100 * sy)) << sx << "," << sy;
      }
  }
}

TEST_F(PostBlur, HugeCirclesStayWithinTheMarginAndAverageTheirNeighbours) {
  nxBucketRender& br = SetUp(1e6, 1.0);
  // Green rises with x: a gather from beyond the margin (or outside the buffer) could not stay
  // within the colours of the pixels the margin reaches.
  Fill(
      br, [](int x, int) { return static_cast<float>(x); }, [](int, int) { return 0.5f; });
  const int aa = br.AA(), reach = aa * br.Margin();
  for (int sx : {0, 3, 6}) {
    br.PostBlurSubPixel(sx, 2);
    const float g = Blurred(br, sx, 2);
    ASSERT_TRUE(std::isfinite(g));
    EXPECT_GE(g, static_cast<float>(std::max(sx - reach, br.SampleBuffer().OriginX())));
    EXPECT_LE(g, static_cast<float>(sx + reach));
  }
}

TEST_F(PostBlur, StackSquaresSplitToSubPixelsAndEdgesAreChecked) {
  nxBucketRender& br = SetUp(0.0, 5.0);
  Fill(
      br, [](int x, int y) { return static_cast<float>(1 + x + 100 * y); },
      [](int, int) { return 0.5f; });
  nxBucketStack<nxSubregion>& stack = br.PostBlurStack();
  const int x0 = br.SampleBuffer().OriginX(), y0 = br.SampleBuffer().OriginY();
  const int x1 = x0 + br.SampleBuffer().Width(), y1 = y0 + br.SampleBuffer().Height();
  struct Case {
    const char* what;
    nxSubregion entry;
    int result;
    int pushed;
  };
  const Case kCases[] = {
      {"size 1 is blurred directly", {2, 2, 1, 0, 1}, 1, 0},
      {"size 2 splits into four", {2, 2, 2, 0, 1}, 1, 4},
      {"right of the window is dropped", {x1, y0, 2, 0, 1}, 1, 0},
      {"below the window is dropped", {x0, y1, 2, 0, 1}, 1, 0},
      {"left of the window fails", {x0 - 1, y0, 1, 0, 1}, 0, 0},
      {"above the window fails", {x0, y0 - 1, 1, 0, 1}, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    stack.Clear();
    br.PostBlurBuffer().Clear();
    stack.Push(c.entry);
    EXPECT_EQ(br.PostBlurSubPixelFromStack(), c.result);
    EXPECT_EQ(stack.Count(), c.pushed);
    if (c.entry.size == 1 && c.result == 1) {
      EXPECT_EQ(Blurred(br, 2, 2), 203.0f);
    }
    if (c.pushed == 4) {
      // Taken bottom-right first; four steps blur the four sub-pixels.
      EXPECT_EQ(stack.Top().x, 3);
      EXPECT_EQ(stack.Top().y, 3);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(br.PostBlurSubPixelFromStack(), 1);
      EXPECT_TRUE(stack.Empty());
      for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
          EXPECT_EQ(Blurred(br, x, y), static_cast<float>(1 + x + 100 * y));
    }
  }
  stack.Clear();
  EXPECT_EQ(br.PostBlurSubPixelFromStack(), 0) << "an empty stack";
}

}  // namespace

namespace {

// Two workers render all four buckets with the robust sampler and the post blur.
TEST_F(PostBlur, WorkersBlurTheirBucketsAfterRobustSampling) {
  settings.postBlurDof = true;
  settings.robust = true;
  view.dofRadius = 0.5;
  view.focusDistance = 5.0;
  MakeBuckets(2);
  QueueAll();
  EXPECT_EQ(RunPass(2), nxRenderPassStep::kPassEnded);
  pool.Join();
  // The emitting square fills the view at the focus distance: the blur keeps its colour.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_NEAR(rgb.Pixel(x, y).g, 0.25f, 1e-5f) << x << "," << y;
}

}  // namespace
