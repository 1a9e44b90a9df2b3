// Tests of the font holders: no font file, fixed sizes, an unreadable file, both kinds.
#include "lvlib/preview/gl_text_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lvlib/preview/recorded_gl_for_tests.h"

namespace {

const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void RecordRasterPositions() {
  Orvane::OVGetOpenGLCalls().rasterPos2f = [](float x, float y) {
    apTestGL::Record("rasterPos2f", x, y);
  };
}

TEST(GLTextFonts, WithoutAFontFileNothingIsLoadedOrDrawn) {
  apTestGL::Recorder gl;
  RecordRasterPositions();
  testing::internal::CaptureStdout();
  const std::unique_ptr<FTGLFonts> holders[] = {std::make_unique<FTGLTextureFonts>(),
                                                std::make_unique<FTGLBitmapFonts>()};
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(holders[0]->GetKind(), 0);
  EXPECT_EQ(holders[1]->GetKind(), 1);
  for (const auto& holder : holders) {
    for (int slot = 0; slot < FTGLFonts::kSlotCount; ++slot) {
      EXPECT_EQ(holder->fonts[slot], nullptr) << slot;
      holder->DrawText(holder->fonts[slot], "text", 1, 2, 2);
    }
    EXPECT_EQ(FTGLFonts::Advance(holder->fonts[0], "text"), 0.0f);
  }
  EXPECT_TRUE(apTestGL::Calls().empty());
}

TEST(GLTextFonts, TheFontFileFillsEverySlotWithTheFixedSizesFirst) {
  testing::internal::CaptureStdout();
  FTGLBitmapFonts fonts{nxString(kFontPath)};
  ASSERT_EQ(testing::internal::GetCapturedStdout(), "") << "fonts-dejavu-core is needed";
  for (int slot = 0; slot < FTGLFonts::kSlotCount; ++slot)
    ASSERT_NE(fonts.fonts[slot], nullptr) << slot;
  EXPECT_EQ(FTGLFonts::FaceSize(fonts.fonts[0]), 10u);
  EXPECT_EQ(FTGLFonts::FaceSize(fonts.fonts[1]), 12u);
  EXPECT_EQ(FTGLFonts::FaceSize(fonts.fonts[2]), 18u);
  // Larger faces measure wider.
  const float small = FTGLFonts::Advance(fonts.fonts[0], "Network");
  EXPECT_GT(small, 0.0f);
  // A 10 point em is 10 pixels; the word is about 4.2 em wide in this face.
  EXPECT_NEAR(small, 42.0f, 2.0f);
  EXPECT_GT(FTGLFonts::Advance(fonts.fonts[2], "Network"), small);
}

TEST(GLTextFonts, AnUnreadableFileIsReportedOnceAndTheSlotsStayFilled) {
  testing::internal::CaptureStdout();
  FTGLBitmapFonts fonts{nxString("/nonexistent/font.ttf")};
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Font Error!\n");
  for (int slot = 0; slot < FTGLFonts::kSlotCount; ++slot)
    EXPECT_NE(fonts.fonts[slot], nullptr) << slot;
  // Such fonts have no face: they measure nothing and take no size.
  EXPECT_EQ(FTGLFonts::Advance(fonts.fonts[1], "x"), 0.0f);
  EXPECT_EQ(FTGLFonts::FaceSize(fonts.fonts[0]), 0u);
}

TEST(GLTextFonts, AFontOfItsOwnIsSizedOrNullWhenItsFileCannotBeRead) {
  EXPECT_EQ(FTGLFonts::LoadTextureFont(nxString("/nonexistent/font.ttf"), 8), nullptr);
  const FTGLFonts::FontPtr font = FTGLFonts::LoadTextureFont(nxString(kFontPath), 8);
  ASSERT_NE(font, nullptr) << "fonts-dejavu-core is needed";
  EXPECT_EQ(FTGLFonts::FaceSize(font.get()), 8u);
  // The face's own metrics show it was read. Measuring text would make the glyphs' textures,
  // which FTGL sizes from the GL context's texture limit: without a context (as here) it asserts
  // that no glyph fits.
  EXPECT_GT(FTGLFonts::LineHeight(font.get()), 0.0f);
  EXPECT_GT(FTGLFonts::Ascender(font.get()), 0.0f);
}

TEST(GLTextFonts, TextureTextIsScaledInModelSpaceAndBitmapTextSitsAtTheRasterPosition) {
  FTGLTextureFonts texture{nxString(kFontPath)};
  FTGLBitmapFonts bitmap{nxString(kFontPath)};
  apTestGL::Recorder gl;
  RecordRasterPositions();
  // An empty text makes no glyphs, so nothing needs a GL context.
  texture.DrawText(texture.fonts[1], "", 3, 4, 2);
  EXPECT_EQ(apTestGL::Calls(), (std::vector<std::string>{"pushMatrix", "translated 3 4 0",
                                                         "scaled 2 2 1", "popMatrix"}));
  apTestGL::Calls().clear();
  bitmap.DrawText(bitmap.fonts[1], "", 3, 4, 2);
  EXPECT_EQ(apTestGL::Calls(), (std::vector<std::string>{"rasterPos2f 3 4"}));
}

}  // namespace
