// ngTextLayout: the text of a note item broken into lines and words (a space is a word of its
// own), measured with a font and drawn wrapped to a width and cut to a height in pixels.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/string.h"

class FTFont;
class FTGLFonts;
class ngTextLayout;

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
  // Every word's width with the font; all 0 without one.
  void Measure(const nxString& text, FTFont* font);
  // Draws the line from curY down, wrapped to avail pixels, while rows fit below used pixels
  // within height; the rows taken. cut tells whether a row with text was left undrawn.
  int Draw(const ngTextLayout& layout, FTGLFonts* holder, FTFont* font, float x, float curY,
           float avail, float used, float height, float screenLeft, float scale, bool& cut) const;

  float width = 0.0f;
  float lineHeight = 10.0f;
  std::vector<ngTextWord> words;

 private:
  void DrawSegment(const ngTextLayout& layout, FTGLFonts* holder, FTFont* font, float x, float curY,
                   int first, int last, int rows, float screenLeft, float scale) const;
};

class ngTextLayout {
 public:
  // Tabs become four spaces; an identical text changes nothing, another is laid out again.
  void SetText(const nxString& value);
  // The font is one of the holder's slots; the words are measured again before drawing.
  void SetFont(const std::shared_ptr<FTGLFonts>& holder, FTFont* font);
  // Splits the text into lines (line feed, carriage return and line feed, or a lone carriage
  // return) and words.
  void Rebuild();
  void Measure();
  // At (x, y) in units, width, height and screenLeft (the text's left edge on the canvas) in
  // pixels, scale the units of a pixel; true when text was cut.
  bool Draw(float x, float y, float width, float height, float screenLeft, float scale);
  // The structure, one message a line.
  void Dump() const;

  const nxString& GetText() const { return text; }
  const std::vector<ngTextLine>& GetLines() const { return lines; }
  bool IsMeasured() const { return measured; }
  float GetLineHeight() const { return lineHeight; }
  FTFont* GetFont() const { return font; }

 private:
  int DrawLine(ngTextLine& line, float x, float curY, float avail, float used, float height,
               float screenLeft, float scale, bool& cut);

  nxString text;
  std::vector<ngTextLine> lines;
  std::shared_ptr<FTGLFonts> fonts;
  FTFont* font = nullptr;  // one of the holder's slots
  float lineHeight = 10.0f;
  bool measured = false;
};
