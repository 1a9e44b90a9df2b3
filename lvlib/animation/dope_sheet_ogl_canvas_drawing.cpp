// The dope sheet canvas's drawing: colours, working-range band, row stripes, range bars, frame
// grid, key diamonds, frame cursor and its tag, rubber band and ruler numbers.

#include <algorithm>
#include <cmath>
#include <string>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

using Orvane::OVGetOpenGLCalls;

void SetColour(const apAnimRGB& c) { OVGetOpenGLCalls().color3f(c.r, c.g, c.b); }

}  // namespace

// Builds the arrow-shaped tag that stands in for a frame cursor outside the view, with y measured
// upward from the bottom. For a height of 100, a text width of 20 and an ascender of 10, the left
// tag has its tip at (3, 90), its box from x 7 to 31 and y 83 to 97, and its text at (9, 86).
apCurveEditorCursorTag apDopeSheetFrameCursorTag(bool left, int width, int height, double w,
                                                 double a) {
  const double h = a + 4, b = w + 4;
  const double yb = height - 3 - h, yt = height - 3;
  apCurveEditorCursorTag tag;
  if (left) {
    tag.outline = {{3, yb + h / 2}, {7, yb}, {7 + b, yb}, {7 + b, yt}, {7, yt}};
    tag.text = {9, yb + 3};
  } else {
    // The mirror image of the left tag: in a width of 200 with the same text, the box runs from
    // 169 to 193 and the tip is at 197.
    const double x0 = width - (3 + b + 4);
    tag.outline = {{x0, yb}, {x0 + b, yb}, {x0 + b + 4, yb + h / 2}, {x0 + b, yt}, {x0, yt}};
    tag.text = {x0 + 2, yb + 3};
  }
  return tag;
}

// Tests the rectangle around the tag, tip included, with y measured downward from the top as
// pointer positions are. The margins must follow apDopeSheetFrameCursorTag: w + 11 is the 3 pixel
// margin, the 4 pixel tip and the text width plus 4.
bool apDopeSheetIsOnCursorTag(bool left, int width, int x, int y, double w, double a) {
  if (y < 3 || y > a + 7) return false;
  if (left) return x >= 3 && x <= w + 11;
  return x >= width - (w + 11) && x <= width - 3;
}

// The corners go round the outline, so the same list serves as a filled quad and as a line loop.
std::vector<apCurveEditorPoint> apDopeSheetKeyDiamond(double x, double y, double half) {
  return {{x, y - half}, {x + half, y}, {x, y + half}, {x - half, y}};
}

// Picks a step of 1, 2 or 5 times a power of ten that spans at least about four pixels, and never
// less than one frame. At zoom 0.3 a frame is 1.2 pixels, so four pixels span 3.33 frames; that is
// a third of 10, which rounds up to a half, and the step is 5.
float apDopeSheetFrameGridStep(double zoom) {
  const float ppf = static_cast<float>(4.0 * zoom);
  // Frames four pixels span.
  const float c = std::fabs(ppf) <= 1e-12f ? 4e12f : 4.0f / ppf;
  if (c < 1) return 1;
  // The power of ten at or above c, which keeps q at or below 1 for the choice that follows.
  const float p = std::pow(10.0f, std::ceil(std::log10(c)));
  const float q = c / p;
  const float n = q <= 0.1f ? 0.1f : q <= 0.2f ? 0.2f : q <= 0.5f ? 0.5f : 1.0f;
  return std::max(1.0f, n * p);
}

void apDopeSheetOGLCanvas::UpdateColours() {
  apAnimRGB b, l;
  apAnimNetworkViewColours(b, l);
  background_ = b;
  stripe_ = apAnimMix(b, l, 0.3f);
  band_ = apAnimMix(b, l, 0.1f);
  bar_ = apAnimMix(b, l, 0.5f);
  grid_ = apAnimMix(b, l, 0.2f);
  cursor_ = {0.0f, 0.9f, 0.0f};
  highlight_ = {1.0f, 0.5f, 0.0f};
}

// Five grid steps, the same spacing as the solid lines of DrawFrameGrid, so the two must change
// together.
int apDopeSheetOGLCanvas::RulerLabelInterval() const {
  return static_cast<int>(5 * GetFrameGridStep());
}

void apDopeSheetOGLCanvas::DrawText(const std::string& text, double x, double y) {
  if (!font_) return;
  auto& gl = OVGetOpenGLCalls();
  gl.color3f(0, 0, 0);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.pushMatrix();
  // The text position is in canvas units, so any current transform is set aside while the text is
  // drawn and restored afterwards.
  gl.loadIdentity();
  FTGLFonts::RenderAt(font_.get(), text.c_str(), x, y);
  gl.popMatrix();
}

void apDopeSheetOGLCanvas::ProjectViewArea(int w, int h) {
  auto& gl = OVGetOpenGLCalls();
  gl.viewport(0, kRulerHeight, w, h - kRulerHeight);
  // The projection has the same bounds as the viewport, so one unit is one pixel and drawing code
  // can use whole-canvas coordinates without subtracting the ruler.
  gl.ortho(0, w, kRulerHeight, h, -100, 100);
  gl.matrixMode(Orvane::kOVGLModelView);
}

// Paints from back to front: keys cover bars and grid, and the rubber band lies over everything
// else.
void apDopeSheetOGLCanvas::DrawView() {
  DrawWorkingRange();
  DrawRowStripes();
  DrawRangeBars();
  DrawFrameGrid();
  DrawKeys();
  DrawFrameCursor();
  DrawSelectionBox();
}

void apDopeSheetOGLCanvas::ProjectRulerArea(int w, int h) {
  apAnimFrameAxisCanvas::ProjectRulerArea(w, h);
  OVGetOpenGLCalls().matrixMode(Orvane::kOVGLModelView);
}

void apDopeSheetOGLCanvas::DrawWorkingRange() {
  apAnimFrameAxisCanvas::DrawWorkingRange(kRulerHeight);
}

void apDopeSheetOGLCanvas::DrawRowStripes() {
  const double h = GetHeight();
  if (h <= kRulerHeight) return;
  const double w = GetWidth();
  SetColour(stripe_);
  // Every other row only: the stop is tested on the striped rows, so the last stripe down to the
  // ruler is drawn even when the row above it ends near the ruler.
  for (int c = 0;; c += 2) {
    const double top = h - c * kRowHeight + verticalOffset_;
    // The clamp keeps stripes off the ruler and also ends the loop, since a clamped bottom always
    // meets the stop test below.
    const double bottom = std::max<double>(kRulerHeight, top - kRowHeight);
    apAnimShape(Orvane::kOVGLQuads, {{0, bottom}, {w, bottom}, {w, top}, {0, top}});
    if (bottom - kRowHeight <= kRulerHeight) break;
  }
}

// Finds the frames a row's bar spans. It returns false for a node row, for a row without keys and
// for keys that all lie on one frame, where the bar would have no length.
bool apDopeSheetOGLCanvas::RowKeyRange(unsigned int row, double& first, double& last) {
  auto found = rows_.find(row);
  if (found == rows_.end()) return false;
  const apAnimCurveRef& ref = found->second;
  if (!ref.node || ref.paramIndex == -1) return false;
  first = last = 0;
  if (ref.component != -2) {
    nxAnimKey* head = FirstKeyOfRef(ref);
    if (!head) return false;
    first = head->Frame();
    last = nxAnimate::GetLastKey(head)->Frame();
  } else {
    // From the component chains, not the summary keys.
    const nxParamType type = ref.node->ParamType(ref.paramIndex);
    const int components = type == kNxParamVector || type == kNxParamFCol ? 3 : 2;
    bool any = false;
    for (int c = 0; c < components; ++c) {
      nxAnimKey* head = apDopeSheetPane::FirstKeyOfComponent(ref.node, ref.paramIndex, c);
      if (!head) continue;
      const double f0 = head->Frame(), f1 = nxAnimate::GetLastKey(head)->Frame();
      // The first component that has keys seeds the range; starting from the zeros above would
      // stretch it to frame 0. Components keyed over 5 to 20 and 10 to 40 give 5 to 40.
      first = any ? std::min(first, f0) : f0;
      last = any ? std::max(last, f1) : f1;
      any = true;
    }
  }
  return first != last;
}

void apDopeSheetOGLCanvas::DrawRangeBars() {
  for (const auto& [row, ref] : rows_) {
    double first = 0, last = 0;
    if (RowKeyRange(row, first, last)) DrawRangeBar(row, first, last);
  }
}

void apDopeSheetOGLCanvas::DrawRangeBar(unsigned int row, const double& first, const double& last) {
  const double x0 = FrameToPixel(first), x1 = FrameToPixel(last);
  const double c = RowCentreY(row);
  SetColour(bar_);
  apAnimShape(Orvane::kOVGLQuads, {{x0, c - 3}, {x1, c - 3}, {x1, c + 3}, {x0, c + 3}});
}

void apDopeSheetOGLCanvas::DrawFrameGrid() {
  const int s = static_cast<int>(GetFrameGridStep());
  const int w = GetWidth();
  const double h = GetHeight();
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  auto& gl = OVGetOpenGLCalls();
  // Saves the line state, so that the matching pop switches the stipple of the second pass off
  // again.
  gl.pushAttrib(Orvane::kOVGLLineBit);
  SetColour(grid_);
  // Solid lines every five steps, then dotted lines on the other steps.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      gl.enable(Orvane::kOVGLLineStipple);
      gl.lineStipple(2, 0xAAAA);
    }
    gl.begin(Orvane::kOVGLLines);
    for (int64_t f = static_cast<int64_t>(first);; ++f) {
      // With a step of 5, frames 0, 25 and 50 get solid lines and 5, 10, 15 and 20 dotted ones.
      const bool solid = f % (5 * s) == 0;
      if (f % s != 0 || solid != (pass == 0)) continue;
      const double x = FrameToPixel(static_cast<double>(f)) + 0.5;
      apAnimVertex(x, kRulerHeight);
      apAnimVertex(x, h);
      // Tested after both vertices, so that the last line is a complete pair. Frames skipped above
      // never reach this test, so a pass ends at the first of its own lines beyond the right edge.
      if (x > w) break;
    }
    gl.end();
  }
  gl.popAttrib();
}

void apDopeSheetOGLCanvas::DrawKeys() {
  if (!font_ || rows_.empty()) return;
  for (const auto& [row, ref] : rows_) {
    if (!ref.node || ref.paramIndex == -1) continue;
    if (ref.component == -2) {
      auto list = summaryKeys_.find(row);
      if (list == summaryKeys_.end()) continue;
      for (const apDopeSheetSummaryKey& key : list->second)
        if (!IsKeySelected(key.id)) DrawKey(row, key.frame, false, true);
      for (const apDopeSheetSummaryKey& key : list->second)
        if (IsKeySelected(key.id)) DrawKey(row, key.frame, true, true);
      continue;
    }
    // Selected keys lie over the unselected ones of their row.
    for (const nxAnimKey* k = FirstKeyOfRef(ref); k; k = k->Next())
      if (!IsKeySelected(k->GetID())) DrawKey(row, k->Frame(), false, false);
    for (const nxAnimKey* k = FirstKeyOfRef(ref); k; k = k->Next())
      if (IsKeySelected(k->GetID())) DrawKey(row, k->Frame(), true, false);
  }
}

void apDopeSheetOGLCanvas::DrawKey(unsigned int row, const double& frame, bool selected,
                                   bool summary) {
  const double x = FrameToPixel(frame), y = RowCentreY(row);
  auto& gl = OVGetOpenGLCalls();
  // The summary test comes first, so a selected summary key keeps its yellow fill and shows its
  // selection by the smaller inner outline drawn at the end.
  if (summary)
    gl.color3f(0.9f, 0.9f, 0);
  else if (selected)
    SetColour(highlight_);
  else
    gl.color3f(1, 1, 1);
  const auto diamond = apDopeSheetKeyDiamond(x, y, 4);
  apAnimShape(Orvane::kOVGLQuads, diamond);
  gl.color3f(0, 0, 0);
  apAnimShape(Orvane::kOVGLLineLoop, diamond);
  if (selected && summary) {
    SetColour(highlight_);
    apAnimShape(Orvane::kOVGLLineLoop, apDopeSheetKeyDiamond(x, y, 3));
  }
}

void apDopeSheetOGLCanvas::DrawFrameCursor() {
  DrawFrameCursorOrTag(kRulerHeight, GetHeight(), apDopeSheetFrameCursorTag);
}

void apDopeSheetOGLCanvas::DrawSelectionBox() {
  if (!boxSelecting_ && !windowZooming_) return;
  const double h = GetHeight();
  // The box is kept in pointer coordinates, which run downward, and is flipped for drawing: in a
  // height of 200, y from 30 to 80 becomes 120 to 170.
  apAnimDrawRubberBand(std::min(boxX0_, boxX1_), h - std::max(boxY0_, boxY1_),
                       std::max(boxX0_, boxX1_), h - std::min(boxY0_, boxY1_));
}
