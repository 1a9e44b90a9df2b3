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
  ASSERT_NE(texture.GetBitmap(), nullptr);
  EXPECT_EQ(texture.GetBitmap()->GetWidth(), 4u);

  // Without a bitmap there is no texture.
  texture.SetBitmap(nullptr, true);
  EXPECT_EQ(texture.GetBitmap(), nullptr);
  texture.SetupTexture();
  EXPECT_EQ(texture.GetTextureName(), 0u);
  OVResetOpenGLCalls();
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
