// Tests of the image buffer: allocation, copying, pixel decoding, lookups, fills and dithering.
#include "nxlib/image/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "nxlib/image/colour_filter.h"

namespace {

// Checks the image classes by building small images with known contents and comparing what comes
// back with values worked out by hand. The tests share no images, so they can run in any order.
// Ramp and Flat build float images whose lookups or bytes are easy to predict, and SmoothWeightOf
// turns a smooth lookup into a probe for a single kernel weight. The decoding, bilinear and kernel
// tests run tables of named cases, with SCOPED_TRACE putting the case name into a failure message.
// The dither tests convert float images to bytes and check ranges, counts or whole blocks, since a
// single dithered byte depends on the seed.
TEST(Image, InitWithZeroBytesPerPixelFailsWithItsMessage) {
  nxImage image;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(image.Init(0, 0, 10, 10, 0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: nxImage: unable to allocate pixelmap with zero bytes per pixel\n");
  EXPECT_FALSE(image.HasPixels());
  EXPECT_EQ(image.Width(), 0);
}

// The scale is set before Init, so reading 1.0 afterwards shows that Init resets it. Four channels
// of two bytes give 8 bytes per pixel, and 4 x 3 pixels give 96 bytes.
TEST(Image, InitSetsTheLayoutAndCleanupKeepsIt) {
  nxImage image;
  image.SetValueScale(3.0);
  ASSERT_TRUE(image.Init(5, 6, 4, 3, 4, 2, true));
  EXPECT_EQ(image.OriginX(), 5);
  EXPECT_EQ(image.OriginY(), 6);
  EXPECT_EQ(image.BytesPerPixel(), 8);
  EXPECT_TRUE(image.IsSigned());
  EXPECT_EQ(image.ByteCount(), 4u * 3u * 8u);
  EXPECT_EQ(image.ValueScale(), 1.0);
  // Cleanup drops the block, the size and the origin but leaves the channel layout, which the
  // short Init below depends on.
  image.Cleanup();
  EXPECT_FALSE(image.HasPixels());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.OriginX(), 0);
  EXPECT_EQ(image.Channels(), 4);
  // The short form keeps channels and bytes per channel and clears the signed flag.
  ASSERT_TRUE(image.Init(0, 0, 2, 2));
  EXPECT_EQ(image.BytesPerPixel(), 8);
  EXPECT_FALSE(image.IsSigned());
  // A float map brings its layout with its type, so the short Init already gives one 4-byte sample
  // per pixel.
  nxFloatMap map;
  ASSERT_TRUE(map.Init(0, 0, 2, 2));
  EXPECT_EQ(map.BytesPerPixel(), 4);
}

TEST(Image, AssignmentCopiesLayoutAndPixelsButNeverScaleOrOffset) {
  nxImage source;
  ASSERT_TRUE(source.Init(1, 2, 2, 1, 1, 2, true));
  const int16_t samples[2] = {-5, 7};
  std::memcpy(source.Pixels(), samples, sizeof samples);
  source.SetValueScale(4.0);
  source.SetValueOffset(2.0);

  // The target starts with a scale of 9 and the source has 4, so the 1.0 expected below proves
  // that assignment neither keeps the old scale nor takes the source's, but resets it.
  nxImage copy;
  copy.SetValueScale(9.0);
  copy = source;
  EXPECT_EQ(copy.Channels(), 1);
  EXPECT_EQ(copy.BytesPerChannel(), 2);
  EXPECT_TRUE(copy.IsSigned());
  EXPECT_EQ(copy.OriginX(), 1);
  EXPECT_EQ(copy.OriginY(), 2);
  // The copy owns a block of its own: equal bytes at a different address, so writing to one image
  // cannot change the other.
  EXPECT_NE(copy.Pixels(), source.Pixels());
  EXPECT_EQ(std::memcmp(copy.Pixels(), samples, sizeof samples), 0);
  EXPECT_EQ(copy.ValueScale(), 1.0);
  EXPECT_EQ(copy.ValueOffset(), 0.0);

  const nxImage constructed(source);
  EXPECT_EQ(std::memcmp(constructed.Pixels(), samples, sizeof samples), 0);
  EXPECT_EQ(constructed.ValueScale(), 1.0);

  // A source without a block leaves the target empty with the source's layout.
  nxImage empty(4, 4);
  // The target was signed with 2-byte pixels. Afterwards it reports 4 channels x 4 bytes = 16 and
  // unsigned, so even an empty source replaces the whole layout.
  copy = empty;
  EXPECT_FALSE(copy.HasPixels());
  EXPECT_EQ(copy.BytesPerPixel(), 16);
  EXPECT_FALSE(copy.IsSigned());
}

TEST(Image, KindAssignmentReusesTheBlockOnlyForTheSameFrame) {
  nxFImage source;
  ASSERT_TRUE(source.Init(3, 4, 2, 2));
  source.Fill(nxFCol(1.0f, 2.0f, 3.0f));
  nxFImage target;
  ASSERT_TRUE(target.Init(3, 4, 2, 2));
  target.SetValueOffset(5.0);
  // The address is taken before the assignment. With origin and size equal on both sides the block
  // stays where it is, so this pointer remains valid and sees the new pixels.
  const unsigned char* block = target.Pixels();
  target = source;
  EXPECT_EQ(target.Pixels(), block);
  EXPECT_EQ(target.Pixel(1, 1), nxFCol(1.0f, 2.0f, 3.0f));
  // The offset returns to 0 even though the block was reused, so both paths of the assignment
  // treat scale and offset alike.
  EXPECT_EQ(target.ValueOffset(), 0.0);

  // Here the frames differ: the 1 x 1 target has to take over the 3 x 2 size and the origin (7,
  // 8). Pixel takes indices relative to the origin, so (2, 1) is the last pixel.
  nxBImage bytes;
  ASSERT_TRUE(bytes.Init(0, 0, 1, 1));
  nxBImage other;
  ASSERT_TRUE(other.Init(7, 8, 3, 2));
  other.Fill(nxBCol(9, 8, 7));
  bytes = other;
  EXPECT_EQ(bytes.Width(), 3);
  EXPECT_EQ(bytes.OriginX(), 7);
  EXPECT_EQ(bytes.Pixel(2, 1), nxBCol(9, 8, 7));
  const nxBImage constructed(other);
  EXPECT_EQ(constructed.Pixel(0, 0), nxBCol(9, 8, 7));
}

// One pixel of every layout, with the colour and RGBA colour it decodes to.
TEST(Image, DecodesEveryLayout) {
  struct Case {
    const char* name;
    int channels;
    int bytesPerChannel;
    bool isSigned;
    std::vector<unsigned char> bytes;
    nxFCol rgb;
    nxF4Col rgba;
  };
  // Packs 16-bit samples into bytes in the machine's own byte order, the order in which a sample
  // lies in memory. Signed samples are given by their bit pattern: 0x8000 stands for -32768 and
  // 0xffff for -1.
  auto u16 = [](std::initializer_list<uint16_t> v) {
    std::vector<unsigned char> out(v.size() * 2);
    std::memcpy(out.data(), v.begin(), out.size());
    return out;
  };
  auto f32 = [](std::initializer_list<float> v) {
    std::vector<unsigned char> out(v.size() * 4);
    std::memcpy(out.data(), v.begin(), out.size());
    return out;
  };
  // The expected values multiply by a single-precision reciprocal rather than divide, because the
  // colours are compared with EXPECT_EQ and no tolerance, where a last-bit rounding difference
  // could matter.
  const float b = 1.0f / 255.0f;
  // Signed samples use the same 1/65535 scale as unsigned ones, so -32768 decodes to about -0.5
  // and not to -1.
  const float s = 1.0f / 65535.0f;
  // Layouts without an alpha channel decode to alpha 1. The last two cases are layouts with no
  // decoding of their own: their nonzero bytes must come out as black with alpha 1.
  const Case kCases[] = {
      {"grey byte", 1, 1, false, {51}, {51 * b, 51 * b, 51 * b}, {51 * b, 51 * b, 51 * b, 1.0f}},
      {"rgb byte", 3, 1, false, {255, 0, 102}, {1.0f, 0.0f, 102 * b}, {1.0f, 0.0f, 102 * b, 1.0f}},
      {"rgba byte",
       4,
       1,
       false,
       {0, 51, 255, 102},
       {0.0f, 51 * b, 1.0f},
       {0.0f, 51 * b, 1.0f, 102 * b}},
      {"grey unsigned 16", 1, 2, false, u16({65535}), {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"grey signed 16",
       1,
       2,
       true,
       u16({0x8000}),
       {-32768 * s, -32768 * s, -32768 * s},
       {-32768 * s, -32768 * s, -32768 * s, 1.0f}},
      {"rgb unsigned 16",
       3,
       2,
       false,
       u16({0, 32768, 65535}),
       {0.0f, 32768 * s, 1.0f},
       {0.0f, 32768 * s, 1.0f, 1.0f}},
      {"rgba signed 16",
       4,
       2,
       true,
       u16({1, 0xffff, 32767, 0x8000}),
       {s, -s, 32767 * s},
       {s, -s, 32767 * s, -32768 * s}},
      {"grey float", 1, 4, false, f32({-2.5f}), {-2.5f, -2.5f, -2.5f}, {-2.5f, -2.5f, -2.5f, 1.0f}},
      {"rgb float",
       3,
       4,
       false,
       f32({1.5f, 2.0f, 3.0f}),
       {1.5f, 2.0f, 3.0f},
       {1.5f, 2.0f, 3.0f, 1.0f}},
      {"rgba float",
       4,
       4,
       false,
       f32({1.0f, 2.0f, 3.0f, 0.5f}),
       {1.0f, 2.0f, 3.0f},
       {1.0f, 2.0f, 3.0f, 0.5f}},
      {"two channels", 2, 1, false, {200, 100}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
      {"three-byte samples",
       3,
       3,
       false,
       std::vector<unsigned char>(9, 7),
       {0.0f, 0.0f, 0.0f},
       {0.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxImage image;
    ASSERT_TRUE(image.Init(0, 0, 1, 1, c.channels, c.bytesPerChannel, c.isSigned));
    // Guards the memcpy below: a table row whose byte list does not match its layout stops the
    // test here instead of writing past the block or leaving part of it unset.
    ASSERT_EQ(image.ByteCount(), c.bytes.size());
    std::memcpy(image.Pixels(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(image.FColFromPixel(image.Pixels()), c.rgb);
    EXPECT_EQ(image.F4ColFromPixel(image.Pixels()), c.rgba);
  }
  // The single-precision constant: 65535 x (1/65535) is exactly 1, 255 x (1/255) too.
  EXPECT_NEAR(-32768.0f / 65535.0f, -0.500008f, 1e-6f);
}

// A grey float image of width 8 whose column i holds 10 i + 100 j in row j.
nxFImage Ramp(int width, int height) {
  nxFImage image;
  image.Init(0, 0, width, height);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const float v = 10.0f * i + 100.0f * j;
      // The channels differ by constants, so any blend whose weights sum to one keeps blue at red
      // + 2. That lets the tests check a second channel without a second table column.
      image.Pixel(i, j) = nxFCol(v, v + 1.0f, v + 2.0f);
    }
  }
  return image;
}

// Pixel centres lie at i + 0.5, so a lookup at x blends the columns on either side of x - 0.5. The
// ramp is linear, which makes the expected red a plain sum of a column part and a row part.
TEST(ImageBilinear, ExactAtCentresClampedOutsideAndWrappedAcrossTheSeam) {
  const nxFImage image = Ramp(8, 2);
  struct Case {
    const char* name;
    float x, y;
    bool wrapX, wrapY;
    float red;
  };
  // At (2.75, 0.75) column 3 gets a quarter, giving 0.75 x 20 + 0.25 x 30 = 22.5, and row 1 gets a
  // quarter of 100, which adds 25. At x = -0.75 wrapped, x - 0.5 is -1.25: its floor is -2 and the
  // fraction 0.75, so column 6 gets 1/4 and column 7 gets 3/4.
  const Case kCases[] = {
      {"centre of (0, 0)", 0.5f, 0.5f, false, false, 0.0f},
      {"centre of (3, 1)", 3.5f, 1.5f, false, false, 130.0f},
      {"between columns 2 and 3", 3.0f, 0.5f, false, false, 25.0f},
      {"quarter way in both axes", 2.75f, 0.75f, false, false, 22.5f + 25.0f},
      // Left of the first centre a clamped axis holds pixel 0 (floor, not truncation).
      {"left of the first centre, clamped", 0.25f, 0.5f, false, false, 0.0f},
      {"left edge, clamped", 0.0f, 0.5f, false, false, 0.0f},
      {"right of the last centre, clamped", 7.9f, 0.5f, false, false, 70.0f},
      {"below the first row, clamped", 1.5f, -3.0f, false, false, 10.0f},
      // Wrapped: x = 0.25 blends the last column (1/4) and the first (3/4).
      {"wrapped seam left", 0.25f, 0.5f, true, false, 0.25f * 70.0f},
      {"wrapped seam right", 7.75f, 0.5f, true, false, 0.75f * 70.0f},
      {"wrapped at x = 0", 0.0f, 0.5f, true, false, 35.0f},
      {"wrapped one width left", -0.75f, 0.5f, true, false, 0.25f * 60.0f + 0.75f * 70.0f},
      {"wrapped far out", 8.0f * 3 + 3.5f, 0.5f, true, false, 30.0f},
      {"wrapped rows", 0.5f, 0.0f, false, true, 50.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const nxFCol got = image.FColInterpolateBilinear(c.x, c.y, c.wrapX, c.wrapY);
    EXPECT_NEAR(got.r, c.red, 1e-4f);
    EXPECT_NEAR(got.b, c.red + 2.0f, 1e-4f);
    const nxF4Col got4 = image.F4ColInterpolateBilinear(c.x, c.y, c.wrapX, c.wrapY);
    EXPECT_NEAR(got4.r, c.red, 1e-4f);
    // The source has no alpha, so each blended pixel counts as alpha 1 and the result stays 1
    // wherever the lookup falls.
    EXPECT_NEAR(got4.a, 1.0f, 1e-6f);
  }
}

// An image that was never initialised can still be looked up. The RGBA forms return alpha 0 here,
// unlike a decoded pixel without alpha, which gets 1, so callers can tell the two apart.
TEST(ImageLookup, WithoutABlockEveryLookupIsBlack) {
  const nxImage image;
  const nxFCol black(0.0f, 0.0f, 0.0f);
  const nxF4Col clear(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(image.FColInterpolateBilinear(1.0f, 1.0f, true, false), black);
  EXPECT_EQ(image.F4ColInterpolateBilinear(1.0f, 1.0f, true, false), clear);
  EXPECT_EQ(image.FColInterpolateSmooth(1.0f, 1.0f, false, true), black);
  EXPECT_EQ(image.F4ColInterpolateSmooth(1.0f, 1.0f, false, true), clear);
  EXPECT_EQ(image.FColLookupSmooth(1.0, 1.0, 1, 1), black);
  EXPECT_EQ(image.F4ColLookupSmooth(1.0, 1.0, 0, 0), clear);
}

// The weight a smooth lookup gives one pixel: the lookup of an image that is 1 there, else 0.
float SmoothWeightOf(int spikeX, int spikeY, bool lookup, double x, double y, bool wrapX,
                     bool wrapY) {
  nxFloatMap image;
  image.Init(0, 0, 8, 8);
  // With zeros everywhere but at the spike, the weighted sum collapses to the spike's own weight.
  // When clamping or wrapping maps several taps onto the spike, the result is the sum of their
  // weights.
  image.Fill(0.0f);
  image.Pixel(spikeX, spikeY) = 1.0f;
  // The two functions place pixel centres differently, so the flag decides which convention a case
  // tests. The map is grey, so green serves as well as any channel.
  return lookup ? image.FColLookupSmooth(x, y, wrapX, wrapY).g
                : image
                      .FColInterpolateSmooth(static_cast<float>(x), static_cast<float>(y), wrapX,
                                             wrapY)
                      .g;
}

// On a pixel centre the kernel gives 1/2 to that pixel and 1/4 to its neighbours per axis, and a
// pixel's weight is the product of both axes: 1/4 at the centre, 1/8 beside it, 1/16 on the
// diagonal.
TEST(ImageSmooth, KernelWeightsAndTheTwoCentreConventions) {
  struct Case {
    const char* name;
    bool lookup;
    double x, y;
    bool wrapX, wrapY;
    int spikeX, spikeY;
    float weight;
  };
  // For the lookup at x = 3.0, columns 3 and 4 have their centres at 2.5 and 3.5 and get 7/16
  // each, columns 2 and 5 get 1/16 each, together 1. Since y = 1.5 is the centre of row 2, that
  // row contributes the factor 0.5.
  const Case kCases[] = {
      // Interpolate (centres at j + 0.5): (2.5, 0.5) centres on column 2 of row 0.
      {"interpolate centre", false, 2.5, 0.5, true, true, 2, 0, 0.25f},
      {"interpolate right neighbour", false, 2.5, 0.5, true, true, 3, 0, 0.125f},
      {"interpolate diagonal", false, 2.5, 0.5, true, true, 1, 1, 0.0625f},
      {"interpolate wrapped row above", false, 2.5, 0.5, true, true, 2, 7, 0.125f},
      {"interpolate two columns away", false, 2.5, 0.5, true, true, 4, 0, 0.0f},
      // Clamped, the row before row 0 is row 0 again: 0.5 x (0.5 + 0.25).
      {"interpolate clamped edge row", false, 2.5, 0.5, false, false, 2, 0, 0.375f},
      // Lookup (centres at j - 0.5): (2.5, 0.5) centres on column 3 of row 1.
      {"lookup centre", true, 2.5, 0.5, false, false, 3, 1, 0.25f},
      {"lookup left neighbour", true, 2.5, 0.5, false, false, 2, 1, 0.125f},
      {"lookup row below", true, 2.5, 0.5, false, false, 3, 0, 0.125f},
      {"lookup diagonal", true, 2.5, 0.5, false, false, 4, 2, 0.0625f},
      {"lookup two columns away", true, 2.5, 0.5, false, false, 5, 1, 0.0f},
      {"lookup column 2 of row 0", true, 2.5, 0.5, false, false, 2, 0, 0.0625f},
      // Half way between centres: t = 0.5 and 1.5 give 7/16 and 1/16 per axis.
      {"lookup off centre near", true, 3.0, 1.5, false, false, 3, 2, 0.4375f * 0.5f},
      {"lookup off centre far", true, 3.0, 1.5, false, false, 5, 2, 0.0625f * 0.5f},
      {"lookup wrapped left", true, -1.5, 3.5, true, false, 7, 4, 0.25f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(SmoothWeightOf(c.spikeX, c.spikeY, c.lookup, c.x, c.y, c.wrapX, c.wrapY), c.weight,
                1e-6f);
  }
}

// On a constant image a lookup returns the constant exactly when its weights sum to one. The
// positions include points outside the 5 x 4 frame on both sides, where clamping and wrapping
// choose the pixels.
TEST(ImageSmooth, WeightsSumToOneAnywhere) {
  nxF4Image image;
  ASSERT_TRUE(image.Init(0, 0, 5, 4));
  image.Fill(nxF4Col(0.5f, 1.0f, 2.0f, 0.25f));
  for (double x : {-3.3, 0.0, 0.77, 2.5, 4.99, 9.1}) {
    for (double y : {-0.2, 1.5, 3.7}) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      // The lookup wraps x and clamps y while the interpolation below does the reverse, so both
      // edge rules are tried on both axes.
      const nxF4Col a = image.F4ColLookupSmooth(x, y, 1, 0);
      const nxF4Col b =
          image.F4ColInterpolateSmooth(static_cast<float>(x), static_cast<float>(y), false, true);
      for (const nxF4Col& c : {a, b}) {
        EXPECT_NEAR(c.r, 0.5f, 1e-5f);
        EXPECT_NEAR(c.b, 2.0f, 1e-5f);
        EXPECT_NEAR(c.a, 0.25f, 1e-5f);
      }
    }
  }
}

// The right and bottom bounds are exclusive. With the origin at (10, 20), the rectangle from (11,
// 21) to (13, 22) covers columns 1 and 2 of row 1, which is two pixels.
TEST(ImageFill, RectanglesTakeAbsoluteCoordinatesAndStayInside) {
  nxBImage image;
  ASSERT_TRUE(image.Init(10, 20, 4, 3));
  image.Fill(nxBCol(1, 1, 1));
  image.FillRectangleOffset(11, 21, 13, 22, nxBCol(9, 9, 9));
  // Counting over the whole image also catches pixels written outside the rectangle, which the two
  // single checks below would miss.
  int nines = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) nines += image.Pixel(i, j) == nxBCol(9, 9, 9);
  EXPECT_EQ(nines, 2);
  EXPECT_EQ(image.Pixel(1, 1), nxBCol(9, 9, 9));
  EXPECT_EQ(image.Pixel(2, 1), nxBCol(9, 9, 9));
  // Empty rectangles change nothing; one reaching outside is cut to the image.
  image.FillRectangleOffset(12, 20, 12, 23, nxBCol(5, 5, 5));
  // The bottom bound 21 is one row below the origin, so after cutting, just row 0 is filled and
  // pixel (3, 1) keeps its first colour.
  image.FillRectangleOffset(0, 0, 1000, 21, nxBCol(7, 7, 7));
  EXPECT_EQ(image.Pixel(3, 0), nxBCol(7, 7, 7));
  EXPECT_EQ(image.Pixel(3, 1), nxBCol(1, 1, 1));

  // Absolute coordinates may be negative. From the origin (-2, -2), x from -1 to 0 is column 1 and
  // y from -2 to 0 is both rows, so column 0 keeps its zeros.
  nxFloatMap map;
  ASSERT_TRUE(map.Init(-2, -2, 2, 2));
  map.Fill(0.0f);
  map.FillRectangleOffset(-1, -2, 0, 0, 4.0f);
  EXPECT_EQ(map.Pixel(0, 0), 0.0f);
  EXPECT_EQ(map.Pixel(1, 0), 4.0f);
  EXPECT_EQ(map.Pixel(1, 1), 4.0f);
}

TEST(ImageMeanCol, AveragesAllPixelsAndIsNaNWithoutPixels) {
  nxFImage image;
  ASSERT_TRUE(image.Init(0, 0, 2, 1));
  image.Pixel(0, 0) = nxFCol(1.0f, 2.0f, 3.0f);
  image.Pixel(1, 0) = nxFCol(3.0f, 4.0f, 5.0f);
  EXPECT_EQ(image.MeanCol(), nxFCol(2.0f, 3.0f, 4.0f));
  // Init accepts an image of no pixels. Its mean is not a number, so a caller that may hold an
  // empty image has to test for that before using the colour.
  ASSERT_TRUE(image.Init(0, 0, 0, 0));
  EXPECT_TRUE(std::isnan(image.MeanCol().r));
}

// Every pixel of a w x h float image set to the colour.
nxFImage Flat(int width, int height, const nxFCol& colour) {
  nxFImage image;
  image.Init(0, 0, width, height);
  image.Fill(colour);
  return image;
}

// Red lands exactly on 255, green far above it, and blue at -63.75, which a dither of less than
// one step cannot lift to 0. None of the three may vary with the noise.
TEST(ImageDither, SaturatesAndClampsWhateverTheDither) {
  const nxFImage source = Flat(64, 16, nxFCol(1.0f, 7.5f, -0.25f));
  nxBImage bytes;
  ASSERT_TRUE(bytes.Init(0, 0, 64, 16));
  // The null pointer means that no filter runs, and the last argument is the dither seed.
  bytes.SetBytePixelsFromFloatPixels(source, nullptr, 12345);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes.Pixel(i, j), nxBCol(255, 255, 0));
}

TEST(ImageDither, EqualSeedsGiveEqualBytesAndHalfSplitsEvenly) {
  const nxFImage source = Flat(100, 100, nxFCol(0.5f, 0.5f, 0.5f));
  nxBImage a, b, c;
  // The targets get their size first, because the conversion fills the frame the target already
  // has.
  for (nxBImage* image : {&a, &b, &c}) ASSERT_TRUE(image->Init(0, 0, 100, 100));
  a.SetBytePixelsFromFloatPixels(source, nullptr, 7);
  b.SetBytePixelsFromFloatPixels(source, nullptr, 7);
  c.SetBytePixelsFromFloatPixels(source, nullptr, 8);
  EXPECT_EQ(std::memcmp(a.Pixels(), b.Pixels(), a.ByteCount()), 0);
  // Another seed has to change at least one byte. At 127.5 a byte depends on its dither alone, so
  // equal blocks would mean that the seed is ignored.
  EXPECT_NE(std::memcmp(a.Pixels(), c.Pixels(), a.ByteCount()), 0);
  // Counts bytes and not pixels: 100 x 100 x 3 = 30000 samples, of which about 15000 should round
  // up. The bounds leave 1000 either way, far more than chance would use.
  int high = 0;
  for (size_t k = 0; k < a.ByteCount(); ++k) {
    const unsigned char v = a.Pixels()[k];
    ASSERT_TRUE(v == 127 || v == 128) << int(v);
    high += v == 128;
  }
  // 0.5 x 255 = 127.5: the dither decides, about half each way.
  EXPECT_GT(high, 14000);
  EXPECT_LT(high, 16000);
}

// Just under full scale the dither still decides: 254.25 + 0..1 truncates to 254 three times in
// four and to 255 otherwise; only codes of 255 and above saturate.
TEST(ImageDither, TheTopCodeValueIsDitheredToo) {
  const float v = 254.25f / 255.0f;
  const nxFImage source = Flat(100, 100, nxFCol(v, v, v));
  nxBImage bytes;
  ASSERT_TRUE(bytes.Init(0, 0, 100, 100));
  bytes.SetBytePixelsFromFloatPixels(source, nullptr, 3);
  // Three quarters of the 30000 bytes should be 254, about 22500, and the bounds again leave 1000
  // on both sides.
  int low = 0;
  for (size_t k = 0; k < bytes.ByteCount(); ++k) {
    const unsigned char b = bytes.Pixels()[k];
    ASSERT_TRUE(b == 254 || b == 255) << int(b);
    low += b == 254;
  }
  EXPECT_GT(low, 21500);
  EXPECT_LT(low, 23500);
}

// A tile of a frame, converted on its own with its origin, gets the bytes the whole frame gets at
// those pixels: tiles rendered apart put back together make the frame's 8-bit image.
TEST(ImageDither, APartWithItsOriginGetsTheWholeFramesBytes) {
  nxFImage whole;
  ASSERT_TRUE(whole.Init(0, 0, 40, 30));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) whole.Pixel(x, y) = nxFCol(x / 40.0f, y / 30.0f, 0.5f);
  nxFImage part;
  // The part's pixel (0, 0) is the frame's pixel (12, 7). For the bytes to agree, the dither must
  // follow from seed and absolute position, not from the index within the image or from the order
  // of conversion.
  ASSERT_TRUE(part.Init(12, 7, 16, 10));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 16; ++x) part.Pixel(x, y) = whole.Pixel(12 + x, 7 + y);
  nxBImage wholeBytes, partBytes;
  ASSERT_TRUE(wholeBytes.Init(0, 0, 40, 30));
  // Source and target of the part carry the same origin. With an origin of (0, 0) the part would
  // count as the frame's top left corner and could get other noise.
  ASSERT_TRUE(partBytes.Init(12, 7, 16, 10));
  wholeBytes.SetBytePixelsFromFloatPixels(whole, nullptr, 99);
  partBytes.SetBytePixelsFromFloatPixels(part, nullptr, 99);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(partBytes.Pixel(x, y), wholeBytes.Pixel(12 + x, 7 + y)) << x << ", " << y;
}

// Rows converted on several threads, through a filter, get the bytes of one thread: thread
// counts that do and do not divide the rows, and more threads than runs of rows.
TEST(ImageDither, AnyThreadCountGivesTheSameBytes) {
  nxFImage source;
  ASSERT_TRUE(source.Init(3, -2, 130, 301));
  for (int y = 0; y < 301; ++y)
    for (int x = 0; x < 130; ++x)
      source.Pixel(x, y) = nxFCol(x / 130.0f, y / 301.0f, ((x + y) % 7) * 0.2f);
  // The same filter object serves all the runs, so the comparison also relies on it keeping no
  // state that changes its results.
  nxGammaCorrectionFColFilter gamma(2.2);
  nxBImage one;
  ASSERT_TRUE(one.Init(3, -2, 130, 301));
  // Without a thread count the conversion uses one thread, and its bytes are the reference for the
  // other runs. Blue reaches 1.2, so saturated samples are compared along with dithered ones.
  one.SetBytePixelsFromFloatPixels(source, &gamma, 5);
  for (int threads : {2, 3, 8, 64}) {
    SCOPED_TRACE(threads);
    nxBImage many;
    ASSERT_TRUE(many.Init(3, -2, 130, 301));
    many.SetBytePixelsFromFloatPixels(source, &gamma, 5, threads);
    EXPECT_EQ(std::memcmp(one.Pixels(), many.Pixels(), one.ByteCount()), 0);
  }
}

// Unfiltered, 0.25 would give 63.75 and so a byte of 63 or 64, which shows whether the filter ran.
// Blue squares to 16, beyond full scale, and must saturate at 255.
TEST(ImageDither, TheFilterRunsBeforeQuantising) {
  const nxFImage source = Flat(3, 2, nxFCol(0.25f, 0.25f, 4.0f));
  nxBImage bytes;
  ASSERT_TRUE(bytes.Init(0, 0, 3, 2));
  // Gamma 0.5 squares: 0.0625 x 255 = 15.94, so 15 or 16.
  nxGammaCorrectionFColFilter square(0.5);
  bytes.SetBytePixelsFromFloatPixels(source, &square, 1);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(bytes.Pixel(i, j).r, 15);
      EXPECT_LE(bytes.Pixel(i, j).r, 16);
      EXPECT_EQ(bytes.Pixel(i, j).b, 255);
    }
  }
}

TEST(ImageDither, ASmallerSourceIsRefused) {
  const nxFImage source = Flat(2, 2, nxFCol(1.0f, 1.0f, 1.0f));
  nxBImage bytes;
  ASSERT_TRUE(bytes.Init(0, 0, 3, 2));
  // A colour that the white source could not produce, so an untouched target can be told from a
  // converted one.
  bytes.Fill(nxBCol(1, 2, 3));
  testing::internal::CaptureStderr();
  // The source lacks the third column. The call reports an error on stderr and leaves the target
  // as it was.
  bytes.SetBytePixelsFromFloatPixels(source, nullptr, 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR: "), std::string::npos);
  EXPECT_EQ(bytes.Pixel(0, 0), nxBCol(1, 2, 3));
}

}  // namespace

namespace {

// A pixel counts once however many of its channels are infinite or no number.
TEST(ImageNonFinitePixels, CountsPixelsWithAChannelThatIsNotFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  nxFImage image;
  ASSERT_TRUE(image.Init(4, 7, 3, 2));
  // 1e30 is huge but finite and must not be counted, so a test for large values would fail here.
  image.Fill(nxFCol(0.5f, 1e30f, -2.0f));
  EXPECT_EQ(image.NonFinitePixels(), 0u);
  // Three bad channels in one pixel add one to the count. With the negative and the positive
  // infinity in two other pixels the total is 3, not 5.
  image.Pixel(0, 0) = nxFCol(nan, nan, nan);
  image.Pixel(2, 0) = nxFCol(0.0f, -inf, 0.0f);
  image.Pixel(1, 1) = nxFCol(0.0f, 0.0f, inf);
  EXPECT_EQ(image.NonFinitePixels(), 3u);
  EXPECT_EQ(nxFImage().NonFinitePixels(), 0u);
}

}  // namespace
