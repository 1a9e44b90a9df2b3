#include "lvlib/networkview/ng_text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
