// The single-parameter curve editor's canvas: its colours, grid, zero axes and frame cursor.
#include "lvlib/animation/curve_editor_ogl_canvas.h"

#include <cmath>

#include "lvlib/animation/curve_editor.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

using Orvane::OVGetOpenGLCalls;

// A line between two points, with x and y exchanged when transposed.
void Line(bool transposed, double a0, double b0, double a1, double b1) {
  // The a values run along the line and the b values across it, so one routine draws both
  // directions: with transposed true, a0 and a1 become y.
  auto& gl = OVGetOpenGLCalls();
  gl.begin(Orvane::kOVGLLines);
  if (transposed) {
    gl.vertex3f(static_cast<float>(b0), static_cast<float>(a0), 0);
    gl.vertex3f(static_cast<float>(b1), static_cast<float>(a1), 0);
  } else {
    gl.vertex3f(static_cast<float>(a0), static_cast<float>(b0), 0);
    gl.vertex3f(static_cast<float>(a1), static_cast<float>(b1), 0);
  }
  gl.end();
}

apAnimRGB Rgb(const Orvane::OVColour& c) {
  // Dividing by a float keeps the fraction: 255 becomes 1 and 51 becomes 0.2.
  return apAnimRGB{c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f};
}

}  // namespace

std::vector<double> apCurveEditorGridLines(double b0, double b1) {
  std::vector<double> lines;
  const double step = (b1 - b0) / 10;
  // Written as a negation so that a span that is not a number is turned away as well as an empty
  // or reversed one.
  if (!(step > 0)) return lines;
  // The tenth line, at first + 10 steps, is not drawn.
  const double first = std::ceil(b0 / step) * step;
  // For 5 to 105 the step is 10 and the first line is at 10, so the lines run from 10 to 100.
  for (int i = 0; i < 10; ++i) lines.push_back(first + i * step);
  return lines;
}

apCurveEditorOGLCanvas::apCurveEditorOGLCanvas(const Orvane::OVRect& bounds,
                                               std::vector<int32_t>& attributes,
                                               Orvane::OVWindow& window, apCurveEditor* curveEditor)
    : OVOpenGLCanvas(bounds, attributes, window, 1), curveEditor_(curveEditor) {
  // The message handled below comes only when preferences change, so the first colours have to be
  // fetched here.
  UpdateColours();
  ListenTo(LV2Core::Instance());
}

apCurveEditorOGLCanvas::~apCurveEditorOGLCanvas() { curveEditor_ = nullptr; }

void apCurveEditorOGLCanvas::ReceiveAMessage(Orvane::OVMessenger* sender,
                                             Orvane::OVMessage& message) {
  if (sender == LV2Core::Instance() && message.GetMessageID() == kPreferencesChangedMessage) {
    UpdateColours();
    RequestRedraw();
    return;
  }
  OVOpenGLCanvas::ReceiveAMessage(sender, message);
}

// Replaces both colours, including any set through SetClearColour or SetLineColour, and leaves the
// redraw to the caller.
void apCurveEditorOGLCanvas::UpdateColours() {
  const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  clearColour_ = Rgb(prefs.animationCanvasBackgroundColour);
  lineColour_ = Rgb(prefs.animationCanvasForegroundColour);
}

void apCurveEditorOGLCanvas::Redraw() {
  if (!MakeCurrent()) return;
  // These stand when there is no editor, node or root: the grid is still drawn, over frames 0 to 1
  // with the cursor at 0.
  double start = 0, end = 1, current = 0;
  if (curveEditor_ && curveEditor_->Object()) {
    const nxBase* root = curveEditor_->Object()->Root();
    if (root) {
      root->GetParam("start_frame", start, nxWhoSystem);
      root->GetParam("end_frame", end, nxWhoSystem);
      current = root->GetCurrentFrame();
    }
  }
  auto& gl = OVGetOpenGLCalls();
  gl.viewport(0, 0, GetWidth(), GetHeight());
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.loadIdentity();
  // From here on x is a frame and y a value, so the drawing methods pass both without scaling
  // them.
  gl.ortho(start, end, valueMinimum_, valueMaximum_, -1, 1);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.loadIdentity();
  gl.clearColor(clearColour_.r, clearColour_.g, clearColour_.b, 1);
  gl.clear(Orvane::kOVGLColorBufferBit);
  DrawGrid(false, start, valueMinimum_, end, valueMaximum_);
  DrawGrid(true, start, valueMinimum_, end, valueMaximum_);
  DrawFrameCursor(current);
  SwapBuffers();
}

void apCurveEditorOGLCanvas::DrawGrid(bool transposed, double x0, double y0, double x1, double y1) {
  auto& gl = OVGetOpenGLCalls();
  gl.pushMatrix();
  const apAnimRGB grid = apAnimMix(clearColour_, lineColour_, 0.2f);
  gl.color3f(grid.r, grid.g, grid.b);
  // Transposed, the lines run along y (the frames' span) and are spaced over x.
  const double a0 = transposed ? y0 : x0, a1 = transposed ? y1 : x1;
  // For frames 0 to 100 the transposed call spaces its lines over x at 0, 10 and so on to 90, each
  // running from the lowest to the highest value.
  const double b0 = transposed ? x0 : y0, b1 = transposed ? x1 : y1;
  for (double b : apCurveEditorGridLines(b0, b1)) Line(transposed, a0, b, a1, b);
  gl.color3f(lineColour_.r, lineColour_.g, lineColour_.b);
  // The zero axis is drawn after the grid and in the full line colour, so it covers a grid line at
  // the same place. If zero lies outside the range shown, it falls outside the view.
  Line(transposed, a0, 0, a1, 0);
  gl.color4f(lineColour_.r, lineColour_.g, lineColour_.b, 1);
  gl.popMatrix();
}

void apCurveEditorOGLCanvas::DrawFrameCursor(double frame) {
  auto& gl = OVGetOpenGLCalls();
  gl.color3f(lineColour_.r, lineColour_.g, lineColour_.b);
  // The cursor spans the whole value range; a frame outside the project's range is clipped away.
  Line(false, frame, valueMinimum_, frame, valueMaximum_);
  gl.color4f(lineColour_.r, lineColour_.g, lineColour_.b, 1);
}
