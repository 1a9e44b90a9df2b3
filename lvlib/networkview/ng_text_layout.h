// ngTextLayout: the text of a note item broken into lines and words; a space is a word of its
// own. Measuring and drawing with a font join it with the network drawing.
#pragma once

#include <vector>

#include "nxlib/foundation/string.h"

struct ngTextWord {
  float width = 0.0f;  // pixels at the font's size
  int first = 0;       // character indices, last inclusive
  int last = 0;
};

class ngTextLine {
 public:
  // Appends the word and adds its width.
  void AddWord(const ngTextWord& word);
  void Clear();

  float width = 0.0f;
  float lineHeight = 10.0f;
  std::vector<ngTextWord> words;
};

class ngTextLayout {
 public:
  // Tabs become four spaces; an identical text changes nothing, another is laid out again.
  void SetText(const nxString& value);
  // Splits the text into lines (line feed, carriage return and line feed, or a lone carriage
  // return) and words.
  void Rebuild();

  const nxString& GetText() const { return text; }
  const std::vector<ngTextLine>& GetLines() const { return lines; }
  bool IsMeasured() const { return measured; }

 private:
  nxString text;
  std::vector<ngTextLine> lines;
  float lineHeight = 10.0f;
  bool measured = false;
};
