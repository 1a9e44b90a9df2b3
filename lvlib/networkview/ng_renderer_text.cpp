// The network renderer's texts: fixed-size fonts, widths, truncation with "..." and labels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/preview/gl_text_fonts.h"

namespace {
// Draws single-line text for the network view and measures it. The fixed-size helpers take the
// font from slot 0, 1 or 2 and pass it on, and drawing ends in DrawTextWithFont, which does
// nothing without a font holder, font or string. The truncating helpers share DrawTextTruncated,
// and so does DrawLabel when asked to clip, once it has set the face size, centred the text and,
// for bitmap fonts, dropped characters left of the canvas. Widths are compared unscaled; scale
// goes into positions and the draw call.
constexpr float kMinimumLabelSize = 5.0f;
constexpr char kEllipsis[] = "...";
}  // namespace

void ngRenderer::DrawTextWithFont(FTFont* font, const char* text, float x, float y,
                                  float scale) const {
  if (fonts_ && font && text) fonts_->DrawText(font, text, x, y, scale);
}

void ngRenderer::DrawSmallText(const char* text, float x, float y, float scale) const {
  DrawTextWithFont(GetFont(0), text, x, y, scale);
}

void ngRenderer::DrawMediumText(const char* text, float x, float y, float scale) const {
  DrawTextWithFont(GetFont(1), text, x, y, scale);
}

void ngRenderer::DrawLargeText(const char* text, float x, float y, float scale) const {
  DrawTextWithFont(GetFont(2), text, x, y, scale);
}

float ngRenderer::GetTextWidth(FTFont* font, const char* text) const {
  return FTGLFonts::Advance(font, text);
}

float ngRenderer::GetSmallTextWidth(const char* text) const {
  return GetTextWidth(GetFont(0), text);
}

float ngRenderer::GetMediumTextWidth(const char* text) const {
  return GetTextWidth(GetFont(1), text);
}

float ngRenderer::GetLargeTextWidth(const char* text) const {
  return GetTextWidth(GetFont(2), text);
}

void ngRenderer::DrawSmallTextTruncated(const char* text, int maxWidth, float x, float y,
                                        float scale) const {
  // DrawTextTruncated takes skip by reference, so even a draw from the first character needs a
  // variable.
  size_t skip = 0;
  DrawTextTruncated(GetFont(0), text, skip, maxWidth, x, y, scale);
}

void ngRenderer::DrawMediumTextTruncated(const char* text, int maxWidth, float x, float y,
                                         float scale) const {
  size_t skip = 0;
  DrawTextTruncated(GetFont(1), text, skip, maxWidth, x, y, scale);
}

void ngRenderer::DrawLargeTextTruncated(const char* text, int maxWidth, float x, float y,
                                        float scale) const {
  size_t skip = 0;
  DrawTextTruncated(GetFont(2), text, skip, maxWidth, x, y, scale);
}

void ngRenderer::DrawTextTruncated(FTFont* font, const char* text, size_t& skip, int maxWidth,
                                   float x, float y, float scale) const {
  if (!fonts_ || !font || !text) return;
  const size_t length = std::strlen(text);
  if (skip > length) return;
  const float full = FTGLFonts::Advance(font, text);
  // The whole text is measured here, skipped characters included, so skipping does not make room
  // for more text on the right.
  if (static_cast<float>(maxWidth) > full) {
    DrawTextWithFont(font, text + skip, x, y, scale);
    return;
  }
  // Characters are measured alone, so kerning between them is not counted.
  float total = FTGLFonts::Advance(font, kEllipsis);
  // i counts the fitting characters from the start of text, not from skip. With room for "..." and
  // two characters, i ends at 2: skip 1 draws one character and "...", skip 2 just "...", and skip
  // 3 nothing.
  size_t i = 0;
  while (i < length) {
    const char one[2] = {text[i], '\0'};
    total += FTGLFonts::Advance(font, one);
    if (total > static_cast<float>(maxWidth)) break;
    ++i;
  }
  if (i < skip) return;
  const std::string shown = std::string(text + skip, i - skip) + kEllipsis;
  DrawTextWithFont(font, shown.c_str(), x, y, scale);
}

void ngRenderer::DrawLabel(const char* text, FTFont* font, bool centre, bool clip, float pointSize,
                           float x, float y, float maxWidth, float boxHeight, float scale,
                           float screenX) const {
  if (!fonts_ || !font || !text || pointSize < kMinimumLabelSize) return;
  const auto points = static_cast<unsigned>(static_cast<int>(pointSize));
  // The size has to be set before the measuring below, since advance, ascender and descender
  // depend on it.
  if (FTGLFonts::FaceSize(font) != points) FTGLFonts::SetFaceSize(font, points);
  // A text wider than maxWidth is centred as if it were maxWidth wide: with maxWidth 40 and scale
  // 0.5, x moves left by 10.
  if (centre) x -= std::min(FTGLFonts::Advance(font, text), maxWidth) * 0.5f * scale;
  const float ascender = FTGLFonts::Ascender(font);
  const float descender = std::fabs(FTGLFonts::Descender(font));
  // Centres ascender plus descender in the box: for a box of 20, ascender 12, descender 4 and
  // scale 1, y rises by 2 and the baseline lies 4.25 above that.
  y += 0.5f * (boxHeight * scale - (ascender + descender) * scale);
  const float baseline = y + descender * scale + 0.25f;
  size_t skip = 0;
  if (!textureFonts_) {
    // A bitmap whose raster position lies off the canvas is not drawn at all.
    float left = screenX * scale + x;
    if (left < 0.0f) {
      const size_t length = std::strlen(text);
      while (left < 0.0f && text[skip] != '\0') {
        const char one[2] = {text[skip], '\0'};
        const float advance = FTGLFonts::Advance(font, one) * scale;
        left += advance;
        x += advance;
        ++skip;
      }
      if (skip >= length) return;
      // Rounding up keeps the start from falling back to the left of the edge just reached.
      x = std::ceil(x);
    }
  }
  if (clip) {
    DrawTextTruncated(font, text, skip, static_cast<int>(maxWidth), x, baseline, scale);
  } else {
    DrawTextWithFont(font, text + skip, x, baseline, scale);
  }
}
