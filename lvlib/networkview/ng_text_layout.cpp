// Lines and words of note texts, measured and drawn wrapped.
#include "lvlib/networkview/ng_text_layout.h"

#include <cmath>
#include <string>

#include "lvlib/preview/gl_text_fonts.h"
#include "orvane/core/utilities.h"
#include "orvane/graphics/opengl_calls.h"

// Lays out and draws note texts. ngTextLayout stores the text with tabs expanded, and Rebuild
// splits it into lines of words that hold character indices into that text, so text and lines must
// change together. Widths are filled in by Measure on the first Draw after a change of text or
// font. Draw then walks the lines downward, each line wraps itself into rows and returns how many
// it took, and DrawSegment outputs one row. Wrapping and height checks use unscaled pixels; scale
// is applied to positions.
void ngTextLine::AddWord(const ngTextWord& word) {
  words.push_back(word);
  width += word.width;
}

void ngTextLine::Clear() {
  width = 0.0f;
  words.clear();
}

void ngTextLayout::SetText(const nxString& value) {
  const nxString expanded = nxStringReplace(value, nxString("\t"), nxString("    "));
  // Compared after expansion, so "a\tb" and the same text with four spaces count as equal, and the
  // measured widths are kept.
  if (expanded == text) return;
  text = expanded;
  Rebuild();
  // Rebuild creates the words with width 0, so wrapping needs a new measurement.
  measured = false;
}

void ngTextLayout::Rebuild() {
  lines.clear();
  const char* chars = text.Str();
  const int n = static_cast<int>(text.Length());
  ngTextLine line;
  line.lineHeight = lineHeight;
  bool inWord = false;
  int start = 0;
  // end is the index of the word's last character, inclusive. "ab cd" gives the words 0-1, 2-2 and
  // 3-4, the middle one being the space.
  auto endWord = [&](int end) {
    if (inWord && end >= 0) line.AddWord(ngTextWord{0.0f, start, end});
    inWord = false;
  };
  for (int i = 0; i < n; ++i) {
    const char c = chars[i];
    if (c == ' ') {
      endWord(i - 1);
      line.AddWord(ngTextWord{0.0f, i, i});
    } else if (c == '\n' || c == '\r') {
      // A carriage return ending the text ends neither the line nor a word.
      if (c == '\r' && i == n - 1) continue;
      endWord(i - 1);
      // Reading i + 1 stays inside the text, because a carriage return in last place was passed
      // over above.
      if (c == '\r' && chars[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.Clear();
    } else if (!inWord) {
      start = i;
      inWord = true;
    }
  }
  endWord(n - 1);
  // The last line is added even when empty: "ab\n" gives two lines, and an empty text one line
  // without words.
  lines.push_back(line);
}

void ngTextLine::Measure(const nxString& text, FTFont* font) {
  width = 0.0f;
  if (!font || words.empty()) return;
  for (ngTextWord& word : words) {
    const std::string chars(text.Str() + word.first,
                            static_cast<size_t>(word.last - word.first + 1));
    word.width = FTGLFonts::Advance(font, chars.c_str());
    width += word.width;
  }
}

namespace {
bool IsSpaceWord(const nxString& text, const ngTextWord& word) {
  return word.first == word.last && text.Str()[word.first] == ' ';
}

bool HasText(const nxString& text, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (text.Str()[i] != ' ') return true;
  return false;
}
}  // namespace

// Fills rows greedily: a word joins the row while the remaining width is strictly greater than its
// own. With avail 50 and "aa bb cc" measuring 20, 5, 20, 5, 20, the remainder goes 30, 25, 5; the
// second space does not fit in 5, so "aa bb" is drawn, the space is dropped, and "cc" makes the
// second row.
int ngTextLine::Draw(const ngTextLayout& layout, FTGLFonts* holder, FTFont* font, float x,
                     float curY, float avail, float used, float height, float screenLeft,
                     float scale, bool& cut) const {
  cut = false;
  if (!font) return 0;
  Orvane::OVGetOpenGLCalls().rasterPos2f(x, curY);
  // An empty line takes one row without checking the height.
  if (words.empty()) return 1;
  const nxString& text = layout.GetText();
  const size_t n = words.size();
  int rows = 0;
  float remaining = avail;
  size_t w = 0;
  // a and b are the first and last character index of the row under way, both inclusive.
  int a = words[0].first;
  int b = a;
  bool pending = false;  // the row under way holds words
  bool wrapped = false;
  // A row followed by more words may end exactly at height; with lineHeight 10, used 0 and height
  // 10 it is drawn, while a last row is not.
  auto fits = [&] { return static_cast<float>(rows + 1) * lineHeight + used <= height; };
  while (true) {
    if (wrapped && !pending) {
      // A row after a wrap does not start with spaces, unless only spaces are left.
      size_t lastSpace = n;
      while (w < n && IsSpaceWord(text, words[w])) lastSpace = w++;
      if (w == n) {
        a = b = words[lastSpace].first;
        pending = true;
        break;
      }
      a = words[w].first;
    }
    if (w == n) break;
    const ngTextWord& word = words[w];
    if (remaining > word.width) {
      b = word.last;
      pending = true;
      remaining -= word.width;
      ++w;
      continue;
    }
    // A word that does not fit even an empty row is drawn whole on a row of its own, past the
    // width.
    const bool alone = !pending;
    if (alone) b = word.last;
    if (!fits()) {
      cut = true;
      return rows;
    }
    DrawSegment(layout, holder, font, x, curY, a, b, rows, screenLeft, scale);
    ++rows;
    remaining = avail;
    wrapped = true;
    pending = false;
    // The lone word has to be consumed here, or it would be tried again without end. Otherwise the
    // word that did not fit stays current and starts the next row.
    if (alone && ++w == n) return rows;
  }
  if (!pending) return rows;
  // The last row needs room strictly beyond its own line.
  if (height > static_cast<float>(rows + 1) * lineHeight + used) {
    DrawSegment(layout, holder, font, x, curY, a, b, rows, screenLeft, scale);
    return rows + 1;
  }
  cut = HasText(text, a, b);
  return rows;
}

void ngTextLine::DrawSegment(const ngTextLayout& layout, FTGLFonts* holder, FTFont* font, float x,
                             float curY, int first, int last, int rows, float screenLeft,
                             float scale) const {
  if (!font || !holder) return;
  const nxString& text = layout.GetText();
  const int length = static_cast<int>(text.Length());
  float sx = x;
  int pos = first;
  if (holder->GetKind() == 1) {
    // A bitmap whose raster position lies off the canvas is not drawn at all.
    float left = screenLeft * scale - sx;
    if (left < 0.0f) {
      // The loop is bounded by the whole text and not by the row, so the check after it has to
      // compare pos with last too.
      while (left < 0.0f && pos < length) {
        const char one[2] = {text.Str()[pos], '\0'};
        const float advance = FTGLFonts::Advance(font, one) * scale;
        left += advance;
        sx += advance;
        ++pos;
      }
      if (pos >= length || pos > last) return;
      sx = std::ceil(sx);
    }
  }
  if (pos > last) return;
  const std::string row(text.Str() + pos, static_cast<size_t>(last - pos + 1));
  holder->DrawText(font, row.c_str(), sx, curY - static_cast<float>(rows) * lineHeight * scale,
                   scale);
}

void ngTextLayout::SetFont(const std::shared_ptr<FTGLFonts>& holder, FTFont* value) {
  // Holding the shared pointer keeps the font's owner alive for as long as the layout uses the
  // font.
  fonts = holder;
  font = value;
  measured = false;
  // Rounded up to whole pixels, so a height of 11.2 becomes 12. Without a font the former height
  // stays.
  if (font) lineHeight = std::ceil(FTGLFonts::LineHeight(font));
}

void ngTextLayout::Measure() {
  if (measured) return;
  for (ngTextLine& line : lines) line.Measure(text, font);
  measured = true;
}

bool ngTextLayout::Draw(float x, float y, float width, float height, float screenLeft,
                        float scale) {
  Measure();
  if (lines.empty()) return false;
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushMatrix();
  gl.rasterPos2f(x, y);
  gl.translated(x, y, 0.0);
  float curY = y;
  float used = 0.0f;
  int rows = 0;
  bool cut = false;
  for (ngTextLine& line : lines) {
    // SetFont changes the layout's height alone; lines built earlier still carry the old one.
    line.lineHeight = lineHeight;
    rows += DrawLine(line, x, curY, width - 4, used, height, screenLeft, scale, cut);
    // Worked out from y and the total rows rather than step by step: with scale 0.5, lineHeight 12
    // and 3 rows, curY is y - 18, while used is 36 unscaled pixels.
    curY = y - scale * lineHeight * static_cast<float>(rows);
    used = static_cast<float>(rows) * lineHeight;
    // Empty lines can push used past height without a row having been refused, and that is
    // reported as cut too. Both ways out pop the matrix pushed above.
    if (cut || used > height) {
      gl.popMatrix();
      return true;
    }
  }
  gl.popMatrix();
  return false;
}

int ngTextLayout::DrawLine(ngTextLine& line, float x, float curY, float avail, float used,
                           float height, float screenLeft, float scale, bool& cut) {
  const std::shared_ptr<FTGLFonts> holder = fonts;  // alive for the call
  return line.Draw(*this, holder.get(), font, x, curY, avail, used, height, screenLeft, scale, cut);
}

void ngTextLayout::Dump() const {
  const std::string chars = text.Str();
  auto span = [&chars](int first, int last) {
    // last is inclusive, hence the + 1 in the length.
    return chars.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
  };
  Orvane::OVPrintMessage("Text layout dump begins - " + std::to_string(lines.size()) + " lines");
  for (const ngTextLine& line : lines) {
    std::string shown = "Empty";
    if (!line.words.empty()) {
      const int first = line.words.front().first;
      const int last = line.words.back().last;
      shown = first == last ? std::string() : span(first, last);
    }
    Orvane::OVPrintMessage("Line : {" + shown + "}");
    for (const ngTextWord& word : line.words)
      Orvane::OVPrintMessage("Word " + std::to_string(word.first) + ", " +
                             std::to_string(word.last) + " : {" + span(word.first, word.last) +
                             "}");
  }
  Orvane::OVPrintMessage("Text layout dump ends");
}
