#include "lvlib/networkview/ng_text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/networkview/ng_drawing_for_tests.h"
#include "lvlib/networkview/ng_node.h"

namespace {

// Each line as its words between bars, the words as their characters.
std::vector<std::string> Shape(const ngTextLayout& layout) {
  std::vector<std::string> shape;
  const std::string text = layout.GetText().Str();
  for (const ngTextLine& line : layout.GetLines()) {
    std::string row;
    for (const ngTextWord& word : line.words)
      row += "|" + text.substr(static_cast<size_t>(word.first),
                               static_cast<size_t>(word.last - word.first + 1));
    shape.push_back(row + "|");
  }
  return shape;
}

TEST(NgTextLayout, BreaksTextIntoLinesAndWords) {
  struct Case {
    const char* text;
    std::vector<std::string> shape;
  };
  const Case kCases[] = {
      {"", {"|"}},
      {"one", {"|one|"}},
      {"a b", {"|a| |b|"}},
      {"  x", {"| | |x|"}},
      {"ab\ncd", {"|ab|", "|cd|"}},
      {"ab\r\ncd", {"|ab|", "|cd|"}},
      {"ab\rcd", {"|ab|", "|cd|"}},
      {"ab\n", {"|ab|", "|"}},
      // A closing carriage return ends nothing: the word runs to the end of the text.
      {"ab\r", {"|ab\r|"}},
      {"\n\n", {"|", "|", "|"}},
      {"a\r\nb\nc\rd", {"|a|", "|b|", "|c|", "|d|"}},
      {"a\tb", {"|a| | | | |b|"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    ngTextLayout layout;
    layout.SetText(nxString("different"));
    layout.SetText(nxString(c.text));
    EXPECT_EQ(Shape(layout), c.shape);
  }
}

TEST(NgTextLayout, TabsBecomeFourSpacesAndAnEqualTextChangesNothing) {
  ngTextLayout layout;
  layout.SetText(nxString("a\tb"));
  EXPECT_EQ(layout.GetText(), nxString("a    b"));
  EXPECT_EQ(layout.GetLines()[0].words.size(), 6u);
  EXPECT_FALSE(layout.IsMeasured());
  ngNode note;
  note.SetIsNote(true);
  note.SetNoteText(nxString("x\ty"));
  EXPECT_EQ(note.GetNoteText(), nxString("x\ty"));
  EXPECT_EQ(note.GetNoteTextLayout().GetText(), nxString("x    y"));
}

class NgTextLayoutDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts = std::make_shared<ngdrawtest::RecordingFonts>();
    font = fonts->fonts[1];
    layout.SetFont(fonts, font);
    lineHeight = layout.GetLineHeight();
    ASSERT_GT(lineHeight, 0.0f);
  }
  bool Draw(const char* text, float width, float height) {
    fonts->runs.clear();
    layout.SetText(nxString(text));
    return layout.Draw(0, 0, width, height, 100, 1);
  }

  ngdrawtest::Recorder gl;
  std::shared_ptr<ngdrawtest::RecordingFonts> fonts;
  FTFont* font = nullptr;
  ngTextLayout layout;
  float lineHeight = 0.0f;
};

TEST_F(NgTextLayoutDrawing, BitmapRowsLeftOfTheCanvasLoseTheirLeadingCharacters) {
  const float a = FTGLFonts::Advance(font, "a");
  const float b = FTGLFonts::Advance(font, "b");
  auto drawAt = [&](const char* text, float screenLeft, float scale = 1) {
    fonts->runs.clear();
    layout.SetText(nxString(text));
    layout.Draw(0, 0, 200, 100, screenLeft, scale);
  };
  // b starts half a pixel inside the canvas: only a goes, and the row starts on a whole unit.
  drawAt("abc def", -(a - 0.5f), 0.3f);
  ASSERT_EQ(fonts->Texts(), (std::vector<std::string>{"bc def"}));
  EXPECT_EQ(fonts->runs[0].x, std::ceil(a * 0.3f));
  drawAt("abc def", -(a + 0.5f));
  ASSERT_EQ(fonts->Texts(), (std::vector<std::string>{"c def"}));
  EXPECT_EQ(fonts->runs[0].x, std::ceil(a + b));
  // Half a pixel off is off.
  drawAt("abc def", -0.5f);
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"bc def"}));
  // A row wholly off the canvas draws nothing, and the next line is clipped on its own.
  drawAt("abc def", -1000);
  EXPECT_TRUE(fonts->runs.empty());
  drawAt("ab\nabcd", -(a + b + 0.5f));
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"d"}));
  // On the canvas nothing is dropped.
  drawAt("abc def", 0);
  ASSERT_EQ(fonts->Texts(), (std::vector<std::string>{"abc def"}));
  EXPECT_EQ(fonts->runs[0].x, 0);

  // Texture fonts are drawn whole wherever the row starts.
  auto texture = std::make_shared<ngdrawtest::RecordingFonts>(0);
  layout.SetFont(texture, texture->fonts[1]);
  layout.SetText(nxString("abc def"));
  layout.Draw(0, 0, 200, 100, -1000, 1);
  ASSERT_EQ(texture->Texts(), (std::vector<std::string>{"abc def"}));
  EXPECT_EQ(texture->runs[0].x, 0);
}

TEST_F(NgTextLayoutDrawing, WordsAreMeasuredWithTheFontOnce) {
  layout.SetText(nxString("ab cd"));
  EXPECT_FALSE(layout.IsMeasured());
  layout.Measure();
  EXPECT_TRUE(layout.IsMeasured());
  const ngTextLine& line = layout.GetLines()[0];
  EXPECT_FLOAT_EQ(line.words[0].width, FTGLFonts::Advance(font, "ab"));
  EXPECT_FLOAT_EQ(line.width, FTGLFonts::Advance(font, "ab") + FTGLFonts::Advance(font, " ") +
                                  FTGLFonts::Advance(font, "cd"));
  layout.SetFont(fonts, font);
  EXPECT_FALSE(layout.IsMeasured());
}

TEST_F(NgTextLayoutDrawing, ALastRowNeedsMoreThanItsLineAndIsReportedCutOtherwise) {
  // Exactly one line height: a one-line text is not drawn, and that counts as cut.
  EXPECT_TRUE(Draw("one", 200, lineHeight));
  EXPECT_TRUE(fonts->runs.empty());
  EXPECT_FALSE(Draw("one", 200, lineHeight + 1));
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"one"}));
  // A row that is not the last needs no more than its line: the first row of a wrapped line
  // is drawn and the rest is cut.
  EXPECT_TRUE(Draw("first second", 4 + FTGLFonts::Advance(font, "first") + 1, lineHeight));
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"first"}));
  // Only spaces left out is no cut.
  EXPECT_FALSE(Draw("first   ", 4 + FTGLFonts::Advance(font, "first") + 1, lineHeight + 1));
}

TEST_F(NgTextLayoutDrawing, OneCharacterAndWordsWiderThanTheWidthAreDrawn) {
  EXPECT_FALSE(Draw("x", 200, 100));
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"x"}));
  // Each word wider than the room takes a row of its own; the spaces between rows go.
  EXPECT_FALSE(Draw("a verylongword b", 10, 100));
  EXPECT_EQ(fonts->Texts(), (std::vector<std::string>{"a", "verylongword", "b"}));
  ASSERT_EQ(fonts->runs.size(), 3u);
  EXPECT_FLOAT_EQ(fonts->runs[1].y, -lineHeight);
  EXPECT_FLOAT_EQ(fonts->runs[2].y, -2 * lineHeight);
  // Lines follow each other down, an empty one taking a row.
  EXPECT_FALSE(Draw("a\n\nb", 200, 100));
  ASSERT_EQ(fonts->runs.size(), 2u);
  EXPECT_FLOAT_EQ(fonts->runs[1].y, -2 * lineHeight);
}

TEST_F(NgTextLayoutDrawing, WithoutAFontNothingIsDrawnOrCut) {
  layout.SetFont(fonts, nullptr);
  EXPECT_FALSE(Draw("some text", 200, 100));
  EXPECT_TRUE(fonts->runs.empty());
}

TEST(NgTextLayoutDump, PrintsEachLineAndWord) {
  ngTextLayout layout;
  layout.SetText(nxString("ab\nc"));
  testing::internal::CaptureStdout();
  layout.Dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Text layout dump begins - 2 lines\n"
            "Line : {ab}\n"
            "Word 0, 1 : {ab}\n"
            "Line : {}\n"
            "Word 3, 3 : {c}\n"
            "Text layout dump ends\n");
}

}  // namespace
