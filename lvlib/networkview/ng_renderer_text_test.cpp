// Tests of the network renderer's texts: truncation, labels and bitmap clipping at the canvas edge.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "lvlib/networkview/ng_drawing_for_tests.h"
#include "lvlib/networkview/ng_renderer.h"

namespace {

using ngdrawtest::RecordingFonts;

// Draws through a real ngRenderer into RecordingFonts and compares the recorded runs (text, slot,
// position, scale, face size) with values computed from the same font's advances. Each test starts
// with a fresh renderer and holder from SetUp, and tests that draw in several stages clear the
// runs in between. Expected cuts are derived from measured widths rather than written as pixel
// counts, so they follow the metrics of the font in use.
class NgRendererText : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts = std::make_shared<RecordingFonts>();
    renderer.SetFonts(fonts);
    medium = fonts->fonts[1];
    // A fatal failure in SetUp keeps the test body from running, so the tests can use medium
    // without checking it.
    ASSERT_NE(medium, nullptr);
  }
  float Width(const char* text) const { return FTGLFonts::Advance(medium, text); }

  // Declared first, so it is constructed before the renderer and the fonts and destroyed after
  // them.
  ngdrawtest::Recorder gl;
  ngRenderer renderer;
  std::shared_ptr<RecordingFonts> fonts;
  FTFont* medium = nullptr;
};

TEST_F(NgRendererText, OnlyAStrictlyNarrowerTextIsDrawnWhole) {
  const float full = Width("Terrain");
  ASSERT_EQ(full, std::floor(full)) << "bitmap advances are whole pixels";
  // The width equals the whole number exact, so exact + 1 is the smallest integer room that shows
  // the text whole, and exact itself already cuts it.
  const int exact = static_cast<int>(full);
  renderer.DrawMediumTextTruncated("Terrain", exact + 1, 1, 2, 3);
  // Scale 3 does not enter the comparison: the room is held against the unscaled width.
  renderer.DrawMediumTextTruncated("Terrain", exact, 1, 2, 3);
  ASSERT_EQ(fonts->runs.size(), 2u);
  EXPECT_EQ(fonts->runs[0].text, "Terrain");
  EXPECT_EQ(fonts->runs[0].slot, 1);
  EXPECT_EQ(fonts->runs[0].x, 1);
  EXPECT_EQ(fonts->runs[0].scale, 3);
  // Cut: as many characters as fit before "...", each measured alone.
  const std::string cut = fonts->runs[1].text;
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  const std::string kept = cut.substr(0, cut.size() - 3);
  EXPECT_EQ(std::string("Terrain").compare(0, kept.size(), kept), 0);
  float total = Width("...");
  for (char c : kept) total += Width(std::string(1, c).c_str());
  EXPECT_LE(total, exact);
  // Together with the check above, this pins the cut to the longest prefix that fits: one more
  // character would pass the room.
  EXPECT_GT(total + Width(std::string(1, "Terrain"[kept.size()]).c_str()), exact);
}

TEST_F(NgRendererText, EllipsisWiderThanTheRoomAndSkipsPastTheCut) {
  size_t skip = 0;
  // A room of 1 is already exceeded by "..." plus the first character, so no character is kept,
  // yet "..." is still drawn.
  renderer.DrawTextTruncated(medium, "Surface", skip, 1, 0, 0, 1);
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"..."}));
  fonts->runs.clear();
  // Room for "..." and two characters: with two skipped only "..." is left, with three nothing.
  const int room = static_cast<int>(Width("...") + Width("S") + Width("u"));
  skip = 2;
  renderer.DrawTextTruncated(medium, "Surface", skip, room, 0, 0, 1);
  skip = 3;
  renderer.DrawTextTruncated(medium, "Surface", skip, room, 0, 0, 1);
  // Two characters fit and one of them is skipped, so 2 - 1 = 1 is left, the u.
  skip = 1;
  renderer.DrawTextTruncated(medium, "Surface", skip, room, 0, 0, 1);
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"...", "u..."}));
  // A text that fits is drawn from skip on.
  fonts->runs.clear();
  skip = 2;
  renderer.DrawTextTruncated(medium, "Surface", skip, 1000, 0, 0, 1);
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"rface"}));
}

TEST_F(NgRendererText, LabelsBelowFivePointsAreSkippedAndTheFaceTakesTheWholeSize) {
  FTFont* label = fonts->fonts[ngRenderer::kLabelFontSlot];
  renderer.DrawLabel("Height", label, false, false, 4.9f, 0, 0, 100, 20, 1, 500);
  EXPECT_TRUE(fonts->runs.empty());
  renderer.DrawLabel("Height", label, false, false, 12.7f, 0, 0, 100, 20, 1, 500);
  ASSERT_EQ(fonts->runs.size(), 1u);
  EXPECT_EQ(fonts->runs[0].faceSize, 12u);
  EXPECT_EQ(FTGLFonts::FaceSize(label), 12u);
  // Centred in the 20-pixel box on the descender.
  const float descender = std::fabs(FTGLFonts::Descender(label));
  // DrawLabel's own arithmetic with y 0 and scale 1: the centring offset, then the descender, then
  // 0.25.
  const float expected = 0.5f * (20 - (FTGLFonts::Ascender(label) + descender)) + descender + 0.25f;
  EXPECT_FLOAT_EQ(fonts->runs[0].y, expected);
}

TEST_F(NgRendererText, BitmapLabelsDropTheCharactersLeftOfTheCanvas) {
  FTFont* label = fonts->fonts[ngRenderer::kLabelFontSlot];
  FTGLFonts::SetFaceSize(label, 12);
  // The label starts 30 pixels left of the canvas.
  renderer.DrawLabel("Displacement", label, false, false, 12, -30, 0, 1000, 20, 1, 0);
  ASSERT_EQ(fonts->runs.size(), 1u);
  const std::string shown = fonts->runs[0].text;
  const size_t dropped = std::string("Displacement").size() - shown.size();
  ASSERT_GT(dropped, 0u);
  float left = -30;
  // Replays the dropping one character at a time; left ends where the first kept character starts.
  for (size_t i = 0; i < dropped; ++i) {
    EXPECT_LT(left, 0) << "only characters that start off the canvas go";
    left += FTGLFonts::Advance(label, std::string(1, "Displacement"[i]).c_str());
  }
  EXPECT_GE(left, 0);
  EXPECT_EQ(fonts->runs[0].x, std::ceil(left));

  // Texture fonts are clipped by GL: nothing is dropped.
  auto texture = std::make_shared<RecordingFonts>(0);
  renderer.SetFonts(texture);
  EXPECT_TRUE(renderer.IsTextAntialiased());
  renderer.DrawLabel("Displacement", texture->fonts[ngRenderer::kLabelFontSlot], false, false, 12,
                     -30, 0, 1000, 20, 1, 0);
  ASSERT_EQ(texture->runs.size(), 1u);
  EXPECT_EQ(texture->runs[0].text, "Displacement");
  EXPECT_EQ(texture->runs[0].x, -30);
}

TEST_F(NgRendererText, AWideCentredLabelIsCentredOnItsCutWidth) {
  FTFont* label = fonts->fonts[ngRenderer::kLabelFontSlot];
  // The text is wider than 40, so x is 100 - 40 * 0.5 * 0.5 = 90. The left edge is 300 * 0.5 + 90
  // = 240, well inside the canvas, so no leading character is lost.
  renderer.DrawLabel("A rather long input name", label, true, true, 12, 100, 0, 40, 20, 0.5f, 300);
  ASSERT_EQ(fonts->runs.size(), 1u);
  EXPECT_FLOAT_EQ(fonts->runs[0].x, 100 - 40 * 0.5f * 0.5f);
  EXPECT_EQ(fonts->runs[0].text.substr(fonts->runs[0].text.size() - 3), "...");
  // A narrow one is centred on its own width.
  fonts->runs.clear();
  renderer.DrawLabel("ab", label, true, true, 12, 100, 0, 40, 20, 0.5f, 300);
  ASSERT_EQ(fonts->runs.size(), 1u);
  // The factor 0.25 is half the width times the scale of 0.5.
  EXPECT_FLOAT_EQ(fonts->runs[0].x, 100 - FTGLFonts::Advance(label, "ab") * 0.25f);
}

TEST_F(NgRendererText, WithoutFontsNothingIsDrawnAndWidthsAreZero) {
  // The fixture keeps its own pointer to the holder, so its runs can still be checked after the
  // renderer has been given none.
  renderer.SetFonts(nullptr);
  renderer.DrawMediumText("x", 0, 0, 1);
  renderer.DrawSmallTextTruncated("x", 1, 0, 0, 1);
  renderer.DrawLabel("x", nullptr, false, false, 12, 0, 0, 10, 10, 1, 0);
  EXPECT_EQ(renderer.GetMediumTextWidth("x"), 0.0f);
  EXPECT_TRUE(fonts->runs.empty());
}

}  // namespace
