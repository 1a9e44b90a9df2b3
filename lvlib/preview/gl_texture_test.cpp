// Tests of the material texture data: byte conversion, the size limit, the portable resample,
// the upload and the alpha replacement.
#include "lvlib/preview/gl_texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/preview/gl_texture_data_cache.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/base.h"

namespace {

// The pixels are given row by row, pixel (x, y) at index y * w + x. The vector must hold at least
// w * h of them, as the index is not checked.
nxF4Image Image(int w, int h, const std::vector<nxF4Col>& pixels) {
  nxF4Image image;
  image.Init(0, 0, w, h, 4, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.Pixel(x, y) = pixels[static_cast<size_t>(y * w + x)];
  return image;
}

// The length comes from the texture's present size, four bytes a pixel, so after LimitSize only
// the shrunk buffer is read.
std::vector<int> Bytes(const apGLTexture& t) {
  const size_t n = static_cast<size_t>(t.Width()) * static_cast<size_t>(t.Height()) * 4;
  return std::vector<int>(t.Data().get(), t.Data().get() + n);
}

// The global cache's entries of the node go with the fixture.
class GLTextureTest : public ::testing::Test {
 protected:
  // The cache outlives each test. Without this removal a later fixture whose node lands at the
  // same address would find old bytes under the same key. The body runs before the members are
  // destroyed, so node still exists here.
  ~GLTextureTest() override { apGLTextureDataCache::GetInstance()->RemoveNode(&node); }
  nxBase node;
  const nxString key{"0xabc Wood"};
};

TEST_F(GLTextureTest, ConvertsChannelsRoundedAndClamped) {
  const nxF4Image image = Image(2, 1, {{0.0f, 0.5f, 1.0f, 1.2f}, {-0.1f, 0.002f, 0.998f, 0.25f}});
  apGLTexture texture;
  texture.SetFromImage(&node, key, &image);
  ASSERT_EQ(texture.Width(), 2);
  ASSERT_EQ(texture.Height(), 1);
  // Each channel is scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.002 gives 0.51 and so
  // 1, 0.998 gives 254.49 and so 254. 1.2 and -0.1 are clamped to 255 and 0.
  EXPECT_EQ(Bytes(texture), (std::vector<int>{0, 128, 255, 255, 0, 1, 254, 64}));
  // Bytes the cache holds already are taken as they are.
  const nxF4Image other = Image(2, 1, {{1, 1, 1, 1}, {1, 1, 1, 1}});
  apGLTexture again;
  again.SetFromImage(&node, key, &other);
  // The other image is all white, so a fresh conversion would show as bytes of 255; the shared
  // pointer proves that none took place.
  EXPECT_EQ(again.Data(), texture.Data());
  EXPECT_EQ(Bytes(again), Bytes(texture));
}

TEST(GLTexture, LimitedSizes) {
  struct Case {
    int w, h, limitedW, limitedH;
  };
  // The longer side comes down to 256 and the other follows, cut to a whole number: 200 x 300
  // gives 200 * 256 / 300 = 170.67, so 170. A side that would fall below 2 becomes 2, as in 257 x
  // 1. Sizes within the limit, and 0 x 0, stay as they are.
  const Case cases[] = {{1024, 512, 256, 128}, {200, 300, 170, 256}, {600, 600, 256, 256},
                        {256, 256, 256, 256},  {200, 100, 200, 100}, {257, 1, 256, 2},
                        {1, 1000, 2, 256},     {0, 0, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    apGLTexture::LimitedSize(c.w, c.h, w, h);
    EXPECT_EQ(w, c.limitedW) << c.w << " x " << c.h;
    EXPECT_EQ(h, c.limitedH) << c.w << " x " << c.h;
  }
}

TEST(GLTexture, ResampleAveragesTheCoveredSourceArea) {
  // Three pixels into two: each target covers one and a half source pixels.
  const unsigned char src[12] = {0, 0, 0, 255, 90, 30, 0, 255, 180, 60, 255, 255};
  unsigned char dst[8] = {};
  apGLTexture::Resample(src, 3, 1, dst, 2, 1);
  // The first target takes pixel 0 and half of pixel 1: red (0 + 45) / 1.5 = 30. The second takes
  // the other half and pixel 2: red (45 + 180) / 1.5 = 150, blue 255 / 1.5 = 170.
  EXPECT_EQ(std::vector<int>(dst, dst + 8), (std::vector<int>{30, 10, 0, 255, 150, 50, 170, 255}));
  // Growing repeats the covered pixel.
  unsigned char up[8] = {};
  apGLTexture::Resample(src + 8, 1, 1, up, 1, 2);
  EXPECT_EQ(std::vector<int>(up, up + 8), (std::vector<int>{180, 60, 255, 255, 180, 60, 255, 255}));
}

TEST_F(GLTextureTest, ShrinksOnceThroughTheCache) {
  // 512 x 2: columns alternate red 0 and 1; the left half is green.
  std::vector<nxF4Col> pixels;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 512; ++x)
      pixels.push_back({x % 2 ? 1.0f : 0.0f, x < 256 ? 1.0f : 0.0f, 0, 1});
  const nxF4Image image = Image(512, 2, pixels);
  apGLTexture texture;
  texture.SetFromImage(&node, key, &image);
  texture.LimitSize(&node, key);
  ASSERT_EQ(texture.Width(), 256);
  // Two rows scaled by 256 / 512 would leave one; the lower limit of 2 keeps both.
  ASSERT_EQ(texture.Height(), 2);
  apGLTextureDataCache& cache = *apGLTextureDataCache::GetInstance();
  EXPECT_TRUE(cache.IsResized(&node, key));
  EXPECT_EQ(cache.GetData(&node, key), texture.Data());
  const std::vector<int> bytes = Bytes(texture);
  EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.begin() + 4),
            (std::vector<int>{128, 255, 0, 255}));
  // Target column 200 averages source columns 400 and 401: red (0 + 255) / 2 rounds to 128, and
  // green is 0 because both lie in the right half.
  EXPECT_EQ(std::vector<int>(bytes.begin() + 200 * 4, bytes.begin() + 201 * 4),
            (std::vector<int>{128, 0, 0, 255}));
  // A later build of the key finds the shrunk bytes and only takes their size.
  apGLTexture later;
  later.SetFromImage(&node, key, &image);
  // The resized flag stops a second resample. The cached buffer has 256 * 2 * 4 = 2048 bytes, half
  // of what a 512 x 2 source would need.
  later.LimitSize(&node, key);
  EXPECT_EQ(later.Width(), 256);
  EXPECT_EQ(later.Height(), 2);
  EXPECT_EQ(later.Data(), texture.Data());
}

TEST_F(GLTextureTest, UploadsRGBABytes) {
  apTestGL::Recorder gl;
  apGLTexture empty;
  EXPECT_EQ(empty.CreateGLTexture(), 0u);
  EXPECT_TRUE(apTestGL::Calls().empty());

  const nxF4Image image = Image(3, 1, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}});
  apGLTexture texture;
  texture.SetFromImage(&node, key, &image);
  apTestGL::NextTextureName() = 9;
  EXPECT_EQ(texture.CreateGLTexture(), 9u);
  // The whole list is compared, so the order counts: the pixelStorei settings have to be in place
  // before texImage2D reads the bytes, and the name has to be bound before either texture call.
  const std::vector<std::string> expected{"pixelStorei 3314 3",
                                          "pixelStorei 3317 1",
                                          "genTexture",
                                          "bindTexture 3553 9",
                                          "texParameteri 3553 10241 9729",
                                          "texImage2D 3553 0 32856 3 1 0 6408 5121"};
  EXPECT_EQ(apTestGL::Calls(), expected);
  ASSERT_EQ(apTestGL::Uploads().size(), 1u);
  EXPECT_EQ(std::vector<int>(apTestGL::Uploads()[0].begin(), apTestGL::Uploads()[0].end()),
            (std::vector<int>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0}));
  apTestGL::NextTextureName() = 0;
  EXPECT_EQ(texture.CreateGLTexture(), 0u) << "no name: nothing bound or uploaded";
  EXPECT_EQ(apTestGL::Uploads().size(), 1u);
}

TEST_F(GLTextureTest, AlphaFromASecondImageOfTheSameSizeOnce) {
  const nxF4Image image = Image(2, 1, {{1, 1, 1, 1}, {1, 1, 1, 1}});
  apGLTexture texture;
  texture.SetFromImage(&node, key, &image);
  const nxF4Image wrongSize = Image(1, 1, {{0, 0, 0, 0}});
  // An image of another size is ignored and must not mark the alpha as set, or the mask below
  // would be refused too.
  texture.SetAlphaFromImage(&node, key, &wrongSize, 1);
  EXPECT_EQ(Bytes(texture)[3], 255);
  const nxF4Image mask = Image(2, 1, {{1, 0, 0, 0.5f}, {0, 1, 0, 0}});
  texture.SetAlphaFromImage(&node, key, &mask, 0);
  // With a last argument of 0 the mask's colour counts and not its alpha: 0.2125 * 255 = 54.2 for
  // red.
  EXPECT_EQ(Bytes(texture)[3], 54) << "luminance of red";
  EXPECT_EQ(Bytes(texture)[7], 182) << "luminance of green";
  // Reading the mask's alpha of 0.5 would give 128; the alpha-set flag of the key keeps the 54.
  texture.SetAlphaFromImage(&node, key, &mask, 1);
  EXPECT_EQ(Bytes(texture)[3], 54) << "set once per key";
}

}  // namespace
