// Tests of bitmap textures: their names follow the context's life.
#include "orvane/graphics/bitmap_opengl_texture.h"

#include <gtest/gtest.h>

#include <vector>

#include "orvane/graphics/opengl_calls.h"
#include "orvane/graphics/opengl_context.h"
#include "orvane/linux/lin_graphics_imp.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {
namespace {

std::vector<uint32_t> deleted;

class CurrentContext : public details::OVLinOpenGLContextImp {
 public:
  bool MakeCurrentContext() override { return true; }
};

class NamingTexture : public details::OVLinBitmapOpenGLTextureImp {
 public:
  NamingTexture() : OVLinBitmapOpenGLTextureImp(nullptr) {}
  void SetupTexture(OVOpenGLContext*, OVBitmap*, uint32_t& name, bool) override { name = 7; }
};

TEST(OVBitmapOpenGLTexture, TheContextsEndDeletesTheTextureFirstAndKeepsTheBitmap) {
  deleted.clear();  // the names other tests of this file deleted
  OVGetOpenGLCalls().deleteTextures = [](int32_t count, const uint32_t* names) {
    for (int32_t i = 0; i < count; ++i) deleted.push_back(names[i]);
  };
  auto context = std::make_unique<OVOpenGLContext>();
  context->SetImplementationForTesting(new CurrentContext);
  OVBitmapOpenGLTexture texture;
  texture.SetImplementationForTesting(new NamingTexture);
  OVBitmap bitmap(4, 2, false);
  texture.Setup(context.get(), &bitmap, true, 0);
  EXPECT_EQ(texture.GetTextureName(), 7u);
  ASSERT_NE(texture.GetBitmap(), nullptr);
  EXPECT_NE(texture.GetBitmap(), &bitmap);  // an owned copy
  context.reset();
  EXPECT_EQ(deleted, (std::vector<uint32_t>{7}));
  EXPECT_EQ(texture.GetTextureName(), 0u);
  EXPECT_EQ(texture.GetOpenGLContext(), nullptr);
  // Deleting the name made the dying context current; it is not remembered past its end.
  EXPECT_EQ(OVOpenGLContext::GetLastCurrentContext(), nullptr);
  ASSERT_NE(texture.GetBitmap(), nullptr);
  EXPECT_EQ(texture.GetBitmap()->GetWidth(), 4u);

  // Without a bitmap there is no texture.
  texture.SetBitmap(nullptr, true);
  EXPECT_EQ(texture.GetBitmap(), nullptr);
  texture.SetupTexture();
  EXPECT_EQ(texture.GetTextureName(), 0u);
  OVResetOpenGLCalls();
}

// A texture named 7 in a context that can be made current, recording deleted names.
class NamedTexture : public ::testing::Test {
 protected:
  void SetUp() override {
    deleted.clear();
    OVGetOpenGLCalls().deleteTextures = [](int32_t count, const uint32_t* names) {
      for (int32_t i = 0; i < count; ++i) deleted.push_back(names[i]);
    };
    context_.SetImplementationForTesting(new CurrentContext);
    texture_.SetImplementationForTesting(new NamingTexture);
    texture_.Setup(&context_, &bitmap_, true, 0);
    ASSERT_EQ(texture_.GetTextureName(), 7u);
  }
  void TearDown() override {
    texture_.DisposeOfTexture();  // while the recording call is still in place
    OVResetOpenGLCalls();
  }

  OVOpenGLContext context_;
  OVBitmap bitmap_{4, 2, false};
  OVBitmapOpenGLTexture texture_;
};

TEST_F(NamedTexture, ItsOwnBitmapHandedBackStaysWhole) {
  texture_.SetBitmap(texture_.GetBitmap(), true);
  ASSERT_NE(texture_.GetBitmap(), nullptr);
  EXPECT_EQ(texture_.GetBitmap()->GetWidth(), 4u);
  // Borrowing its own copy would leave the pointer dangling: it stays owned.
  OVBitmap* own = texture_.GetBitmap();
  texture_.SetBitmap(own, false);
  EXPECT_EQ(texture_.GetBitmap(), own);
  EXPECT_EQ(texture_.GetBitmap()->GetHeight(), 2u);
}

TEST_F(NamedTexture, AFailedLoadLeavesNoBitmapAndNoTexture) {
  EXPECT_FALSE(texture_.LoadFromResource("nowhere", "none", 1));
  EXPECT_EQ(texture_.GetBitmap(), nullptr);
  EXPECT_EQ(texture_.GetTextureName(), 0u);
  EXPECT_EQ(deleted, (std::vector<uint32_t>{7}));
  EXPECT_EQ(texture_.GetOpenGLContext(), &context_);
}

TEST_F(NamedTexture, SettingUpWithoutABitmapDeletesTheOldTexture) {
  texture_.SetBitmap(nullptr, true);
  texture_.SetupTexture();
  EXPECT_EQ(texture_.GetTextureName(), 0u);
  EXPECT_EQ(deleted, (std::vector<uint32_t>{7}));
}

TEST(OVBitmapOpenGLTexture, OnLinuxNoTextureIsEverMade) {
  OVOpenGLContext context;
  OVBitmap bitmap(2, 2, false);
  OVBitmapOpenGLTexture texture(&context, &bitmap, false, 0);
  EXPECT_EQ(texture.GetTextureName(), 0u);
  EXPECT_EQ(texture.GetBitmap(), &bitmap);
  EXPECT_FALSE(texture.LoadFromResource("nowhere", "none", 1));
  texture.NormalisedTexCoord2f(0.5f, 0.5f);
  texture.SetupForRender();
  texture.CleanupAfterRender();
}

}  // namespace
}  // namespace Orvane
