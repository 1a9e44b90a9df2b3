// Tests of dirty-pixel collection and the conversion of processed images.
#include "nxlib/render/dirty_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/render/bucket_render_test_util.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/render_tasks.h"

namespace {

// A bucket renderer with a dirty rectangle and nothing else.
class DirtyBucket : public nxRenderTaskTaker {
 public:
  DirtyBucket(nxRenderTarget* target, int x0, int y0, int x1, int y1, bool dirty)
      : target_(target), rect_{x0, y0, x1, y1}, dirty_(dirty) {}
  bool HoldsTask() const override { return false; }
  const nxRenderTask& HeldTask() const override { return task_; }
  void HoldTask(const nxRenderTask&) override {}
  void DropTask() override {}
  bool InitBucket() override { return true; }
  // Reading the flag doesn't clear it, so a test can ask afterwards whether a fetch has consumed
  // the rectangle.
  bool HasDirtyPixels() const override { return dirty_; }
  void Abort() override {}
  void RunWorker() override {}
  void Step() override {}
  nxRenderTarget* CurrentTarget() const override { return target_; }
  // Hands the rectangle out once: the first call on a dirty bucket clears the flag and counts
  // itself, later ones return false and leave the outputs as they were.
  bool GetDirtyPixels(int* x0, int* y0, int* x1, int* y1) override {
    if (!dirty_) return false;
    *x0 = rect_[0], *y0 = rect_[1], *x1 = rect_[2], *y1 = rect_[3];
    dirty_ = false;
    ++fetches;
    return true;
  }
  // Drops the rectangle without counting a fetch, so `fetches` tells only of successful
  // GetDirtyPixels calls.
  void ResetDirtyPixels() override { dirty_ = false; }
  int fetches = 0;

 private:
  nxRenderTarget* target_;
  // In the order x0, y0, x1, y1, with both corners inclusive: 0 to 63 and 64 to 127 are
  // neighbours.
  int rect_[4];
  bool dirty_;
  nxRenderTask task_;
};

// Starts at 7, a value no test here expects in a corner, so an expected 0 or -1 must have been
// written by the call.
struct Rect {
  int x0 = 7, y0 = 7, x1 = 7, y1 = 7;
};

}  // namespace

TEST(DirtyPixels, UnionOfTheBucketsOnTheTarget) {
  nxRenderTarget target, other;
  DirtyBucket a(&target, 0, 0, 63, 63, true);
  DirtyBucket b(&target, 64, 0, 127, 63, true);
  DirtyBucket c(&other, 500, 500, 600, 600, true);
  // Not dirty: if its rectangle were counted all the same, the union would reach to 901.
  DirtyBucket clean(&target, 900, 900, 901, 901, false);
  nxRenderTaskQueue queue;
  queue.SetTakers({&a, &c, &clean, &b});
  nxMersenneTwister rand;
  // Set beforehand so that the 0 expected below shows that the fetch cleared it.
  target.updateNeeded = 1;
  Rect r;
  // The corners combine as min(0, 64) = 0 and max(63, 127) = 127; c is dirty too but belongs to
  // the other target.
  EXPECT_TRUE(nxGetDirtyPixels(queue, target, rand, &r.x0, &r.y0, &r.x1, &r.y1));
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 127);
  EXPECT_EQ(r.y1, 63);
  EXPECT_EQ(target.updateNeeded, 0);
  // A fetch would have used up c's rectangle, which its own target still needs.
  EXPECT_EQ(c.fetches, 0);
  // Nothing dirty any more; null out-parameters are skipped.
  EXPECT_FALSE(nxGetDirtyPixels(queue, target, rand, &r.x0, nullptr, &r.x1, &r.y1));
  // An empty result is written out as (0, 0, -1, -1) and replaces the 127 and 63 left by the first
  // call.
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.x1, -1);
  EXPECT_EQ(r.y1, -1);
}

TEST(DirtyPixels, NoBucketRendererOnTheTarget) {
  nxRenderTarget target;
  nxRenderTaskQueue queue;
  nxMersenneTwister rand;
  Rect r;
  // With no takers in the queue the call still writes the empty rectangle over the 7s.
  EXPECT_FALSE(nxGetDirtyPixels(queue, target, rand, &r.x0, &r.y0, &r.x1, &r.y1));
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, -1);
  EXPECT_EQ(r.y1, -1);
}

TEST(DirtyPixels, ProcessedPixelsOnceAfterThePostEffects) {
  nxFImage rgb, alpha;
  // Origin (2, 3), 4 wide and 2 high, so the inclusive rectangle expected below ends at 2 + 4 - 1
  // = 5 and 3 + 2 - 1 = 4.
  rgb.Init(2, 3, 4, 2);
  // One channel for each case: full, negative, and 0.5 x 255 = 127.5, which a dither below 1 takes
  // to 127 or 128.
  rgb.Fill(nxFCol(1.0f, -2.0f, 0.5f));
  alpha.Init(2, 3, 4, 2);
  alpha.Fill(nxFCol(0.0f, 0.0f, 0.0f));
  nxFImageList images(&rgb, &alpha, 1.0, 1.0, true, true, false, false);
  nxBImage bytes;
  bytes.Init(2, 3, 4, 2);
  // A 9 left in any channel checked below would show that the conversion had not written it.
  bytes.Fill(nxBCol(9, 9, 9));
  nxBImageList byteImages(&bytes);
  nxRenderTarget target;
  target.images = &images;
  target.byteImages = &byteImages;
  target.processedPixelsDirty = true;
  target.updateNeeded = 1;
  // Its rectangle (0, 0, 1, 1) must not widen the result, which is the image's own; its flag must
  // still be cleared, or the second fetch would report it.
  DirtyBucket stale(&target, 0, 0, 1, 1, true);
  nxRenderTaskQueue queue;
  queue.SetTakers({&stale});
  nxMersenneTwister rand;
  rand.sgenrand(0);
  Rect r;
  EXPECT_TRUE(nxGetDirtyPixels(queue, target, rand, &r.x0, &r.y0, &r.x1, &r.y1));
  EXPECT_EQ(r.x0, 2);
  EXPECT_EQ(r.y0, 3);
  EXPECT_EQ(r.x1, 5);
  EXPECT_EQ(r.y1, 4);
  // Pixel counts from the image's corner, not from its origin: (3, 1) is the last pixel of the 4 x
  // 2 image.
  EXPECT_EQ(bytes.Pixel(3, 1).r, 255);
  EXPECT_EQ(bytes.Pixel(3, 1).g, 0);
  const int half = bytes.Pixel(0, 0).b;
  EXPECT_TRUE(half == 127 || half == 128) << half;
  EXPECT_FALSE(target.processedPixelsDirty);
  EXPECT_EQ(target.updateNeeded, 0);
  EXPECT_FALSE(stale.HasDirtyPixels());
  EXPECT_FALSE(nxGetDirtyPixels(queue, target, rand, &r.x0, &r.y0, &r.x1, &r.y1));
}

TEST(DirtyPixels, ProcessedWithoutImagesResets) {
  nxRenderTarget target;
  target.processedPixelsDirty = true;
  nxRenderTaskQueue queue;
  nxMersenneTwister rand;
  Rect r;
  // No images were given to the target, so there is nothing to convert, yet the flag must go down
  // or each later fetch would take this path again.
  EXPECT_FALSE(nxGetDirtyPixels(queue, target, rand, &r.x0, &r.y0, &r.x1, &r.y1));
  EXPECT_EQ(r.x1, -1);
  EXPECT_FALSE(target.processedPixelsDirty);
}

// A frame of several bands and more rows than one thread takes, converted with the render's
// eight workers: the bytes of one row-by-row pass, and the generator left where that pass
// leaves it.
TEST(DirtyPixels, ProcessedPixelsOnManyThreadsAreThoseOfOneRowByRowPass) {
  // An origin off zero, negative in y, checks that the conversion doesn't mix frame coordinates
  // with pixel indices.
  const int width = 1100, height = 700, ox = 5, oy = -3;
  nxFImage rgb;
  rgb.Init(ox, oy, width, height);
  // The third channel runs from -4 to 8, so both clamps are exercised along with the values
  // between them.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgb.Pixel(x, y) = nxFCol(x / float(width), y / float(height), ((x * 7 + y * 3) % 13) - 4.0f);
  nxFImageList images(&rgb, 1.0, true, false);
  nxBImage bytes;
  bytes.Init(ox, oy, width, height);
  nxGammaCorrectionFColFilter gamma(2.2);
  nxBImageList byteImages(&bytes, &gamma);
  nxRenderTarget target;
  target.images = &images;
  target.byteImages = &byteImages;
  target.processedPixelsDirty = true;
  // Each bucket is allocated separately, so the raw pointers in takers stay valid while this
  // vector grows.
  std::vector<std::unique_ptr<DirtyBucket>> workers;
  std::vector<nxRenderTaskTaker*> takers;
  for (int i = 0; i < 8; ++i) {
    workers.push_back(std::make_unique<DirtyBucket>(&target, 0, 0, 1, 1, false));
    takers.push_back(workers.back().get());
  }
  nxRenderTaskQueue queue;
  queue.SetTakers(takers);
  // Two generators with one seed: the fetch draws from rand, and the loop below replays the same
  // sequence from expected.
  nxMersenneTwister rand, expected;
  rand.sgenrand(17);
  expected.sgenrand(17);
  Rect r;
  ASSERT_TRUE(nxGetDirtyPixels(queue, target, rand, &r.x0, &r.y0, &r.x1, &r.y1));
  // The draw is scaled to 0 up to but not including 1, added to the channel x 255, cut to an
  // integer and clamped. For c = 0.5 and u = 2147483648 that is 0.5 + 127.5 = 128.
  const auto dithered = [](float c, uint64_t u) {
    const int i = static_cast<int>(double(u) * (1.0 / 4294967296.0) + double(c) * 255.0);
    return std::min(255, std::max(0, i));
  };
  // Mismatches are counted and checked once, since an expectation per pixel could print 770000
  // failures.
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const nxFCol in = rgb.Pixel(x, y);
      // Negative channels become 0 before the filter, not after it, so the filter never receives a
      // negative value.
      const nxFCol c =
          gamma(nxFCol(std::max(0.0f, in.r), std::max(0.0f, in.g), std::max(0.0f, in.b)));
      const nxBCol& out = bytes.Pixel(x, y);
      // Three statements fix the order of the draws as red, green, blue; as arguments of a single
      // call they could be evaluated in any order.
      const int er = dithered(c.r, expected.genrand());
      const int eg = dithered(c.g, expected.genrand());
      const int eb = dithered(c.b, expected.genrand());
      wrong += out.r != er || out.g != eg || out.b != eb;
    }
  EXPECT_EQ(wrong, 0);
  // Equal next draws show that the fetch left its generator where 3 draws for each of the 770000
  // pixels leave it.
  EXPECT_EQ(rand.genrand(), expected.genrand());
}

// A channel far above 1 is white and a non-finite one black or white as its sign says, however
// large: the conversion clamps before it takes the integer part.
TEST(DirtyPixels, ProcessedPixelsFarAboveOneAreWhite) {
  nxFImage rgb;
  rgb.Init(0, 0, 3, 1);
  const float inf = std::numeric_limits<float>::infinity();
  rgb.Pixel(0, 0) = nxFCol(1e10f, 3e38f, 2.0f);
  rgb.Pixel(1, 0) = nxFCol(inf, std::nanf(""), -inf);
  // Just past the int range: 1e7 x 255 = 2.55e9 and 8.5e6 x 255 = 2.1675e9, both above 2147483647,
  // where a cast without a prior clamp is undefined.
  rgb.Pixel(2, 0) = nxFCol(1e7f, 8.5e6f, 0.0f);
  nxFImageList images(&rgb, 1.0, true, false);
  nxBImage bytes;
  bytes.Init(0, 0, 3, 1);
  nxBImageList byteImages(&bytes);
  nxRenderTarget target;
  target.images = &images;
  target.byteImages = &byteImages;
  target.processedPixelsDirty = true;
  // Left without takers: processed images are converted even when no bucket renderer is there.
  nxRenderTaskQueue queue;
  nxMersenneTwister rand;
  rand.sgenrand(3);
  // All four corners may be null at once; the assertion stops the test here because the bytes mean
  // nothing if no conversion ran.
  ASSERT_TRUE(nxGetDirtyPixels(queue, target, rand, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(bytes.Pixel(0, 0).r, 255);
  EXPECT_EQ(bytes.Pixel(0, 0).g, 255);
  EXPECT_EQ(bytes.Pixel(0, 0).b, 255);
  EXPECT_EQ(bytes.Pixel(1, 0).r, 255);
  EXPECT_EQ(bytes.Pixel(1, 0).g, 0);
  EXPECT_EQ(bytes.Pixel(1, 0).b, 0);
  EXPECT_EQ(bytes.Pixel(2, 0).r, 255);
  EXPECT_EQ(bytes.Pixel(2, 0).g, 255);
  // 0 plus a dither below 1 is cut back to 0, so black stays black.
  EXPECT_EQ(bytes.Pixel(2, 0).b, 0);
}

// The union takes the least corner and the greatest one whatever order the bucket renderers
// report in.
TEST(DirtyPixels, UnionInAnyOrder) {
  nxRenderTarget target;
  // No single rectangle holds the answer: this one gives y0 = 10 and x1 = 127, b gives x0 = 0 and
  // y1 = 70, and c lies inside the union.
  DirtyBucket a(&target, 64, 10, 127, 63, true);
  DirtyBucket b(&target, 0, 20, 63, 70, true);
  DirtyBucket c(&target, 30, 15, 40, 18, true);
  nxRenderTaskQueue queue;
  queue.SetTakers({&a, &b, &c});
  nxMersenneTwister rand;
  Rect r;
  EXPECT_TRUE(nxGetDirtyPixels(queue, target, rand, &r.x0, &r.y0, &r.x1, &r.y1));
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 10);
  EXPECT_EQ(r.x1, 127);
  EXPECT_EQ(r.y1, 70);
}

// Each float image goes into the byte image of its index through that image's own filter,
// negative channels taken as 0; float images beyond the byte images are left alone.
TEST(DirtyPixels, ProcessedImagesEachThroughTheirOwnFilter) {
  nxFImage rgb, alpha, extra;
  for (nxFImage* im : {&rgb, &alpha, &extra}) im->Init(0, 0, 2, 1);
  rgb.Fill(nxFCol(0.25f, -1.0f, 1.0f));
  alpha.Fill(nxFCol(0.5f, 0.5f, 0.5f));
  extra.Fill(nxFCol(1, 1, 1));
  nxFImageList images(&rgb, &alpha, 1.0, 1.0, true, true, false, false);
  // Index 2, for which the byte list below has no image.
  images.AddImage(&extra, lvSurfDepth, 1.0, false, false);
  nxBImage colour, mask;
  colour.Init(0, 0, 2, 1);
  mask.Init(0, 0, 2, 1);
  nxGammaCorrectionFColFilter gamma(2.0);
  // The colour image has no filter and the mask has gamma, so swapping the filters would move both
  // results out of their ranges.
  nxBImageList byteImages(&colour, &mask, nullptr, &gamma);
  nxRenderTarget target;
  target.images = &images;
  target.byteImages = &byteImages;
  target.processedPixelsDirty = true;
  nxRenderTaskQueue queue;
  nxMersenneTwister rand;
  rand.sgenrand(5);
  ASSERT_TRUE(nxGetDirtyPixels(queue, target, rand, nullptr, nullptr, nullptr, nullptr));
  for (int x = 0; x < 2; ++x) {
    // 0.25 x 255 = 63.75 and 0.5^(1/2) x 255 = 180.3, each plus a dither below 1.
    EXPECT_GE(colour.Pixel(x, 0).r, 63);
    EXPECT_LE(colour.Pixel(x, 0).r, 64);
    EXPECT_EQ(colour.Pixel(x, 0).g, 0);
    // 1.0 x 255 plus a dither below 1 stays under 256 and is cut to 255.
    EXPECT_EQ(colour.Pixel(x, 0).b, 255);
    EXPECT_GE(mask.Pixel(x, 0).g, 180);
    EXPECT_LE(mask.Pixel(x, 0).g, 181);
  }
}

namespace {

using nxbuckettest::BucketFixture;

// The pre pass shows only its colour: a fetch converts the lvRgb image alone and leaves the other
// display images as they were; the final pass converts every image.
TEST_F(BucketFixture, APrePassFetchConvertsOnlyTheColourImage) {
  for (bool prePass : {true, false}) {
    SCOPED_TRACE(prePass ? "pre pass" : "final pass");
    nxFImage alpha;
    alpha.Init(0, 0, 8, 8);
    alpha.Fill(nxFCol(0.5f, 0.5f, 0.5f));
    images->AddImage(&alpha, lvAlpha, 1.0, true, false);
    nxBImage alphaBytes;
    alphaBytes.Init(0, 0, 8, 8);
    // 7 marks a byte that no conversion has written; the count below looks for it.
    alphaBytes.Fill(nxBCol{7, 7, 7});
    byteImages = std::make_unique<nxBImageList>(&bytes, &alphaBytes, nullptr, nullptr);
    // Assigning the new list destroyed the old one, so the target's raw pointer has to be set
    // again.
    target.byteImages = byteImages.get();
    // Cleared on each turn, so that blue left by the pre pass can't count as converted in the
    // final pass.
    bytes.Fill(nxBCol{0, 0, 0});
    settings.inPrePass = prePass;
    settings.prePassBlockWidth = settings.prePassBlockHeight = 2.0;
    MakeBuckets(1);
    QueueAll();
    EXPECT_EQ(RunPass(1), nxRenderPassStep::kPassEnded);
    pool.Join();
    nxGetDirtyPixels(queue, target, callback.rand, nullptr, nullptr, nullptr, nullptr);
    int converted = 0, untouched = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        converted += bytes.Pixel(x, y).b != 0 ? 1 : 0;
        untouched += alphaBytes.Pixel(x, y).r == 7 ? 1 : 0;
      }
    EXPECT_GT(converted, 0) << "the colour image was not converted";
    // 64 is all of the 8 x 8 mask; after the final pass not one marker may remain.
    EXPECT_EQ(untouched, prePass ? 64 : 0);
    // The lists refer to alpha and alphaBytes, which end with this turn of the loop, so both are
    // rebuilt without them and the target is pointed at the new lists.
    images = std::make_unique<nxFImageList>(&rgb, 1.0, true, false);
    target.images = images.get();
    byteImages = std::make_unique<nxBImageList>(&bytes);
    target.byteImages = byteImages.get();
  }
}

}  // namespace
