// apCurveEditorOGLCanvas: the single-parameter curve editor's canvas: a frame-by-value grid over
// the project's frame range, the two zero axes and the frame cursor.
#pragma once

#include <vector>

#include "lvlib/animation/anim_canvas_support.h"
#include "orvane/graphics/opengl_canvas.h"

class apCurveEditor;

namespace Orvane {
class OVWindow;
}

// The ten grid lines spaced over [b0, b1]: from the first multiple of a tenth of the span at or
// after b0; none for an empty or reversed span.
std::vector<double> apCurveEditorGridLines(double b0, double b1);

class apCurveEditorOGLCanvas : public Orvane::OVOpenGLCanvas {
 public:
  apCurveEditorOGLCanvas(const Orvane::OVRect& bounds, std::vector<int32_t>& attributes,
                         Orvane::OVWindow& window, apCurveEditor* curveEditor);
  ~apCurveEditorOGLCanvas() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void Redraw() override;
  // No key or mouse input is used.
  bool KeyDown(Orvane::OVKeyEvent&) override { return false; }
  bool KeyUp(Orvane::OVKeyEvent&) override { return false; }
  void MouseDown(Orvane::OVMouseEvent&) override {}
  void MouseDoubleClicked(Orvane::OVMouseEvent&) override {}
  void MouseUp(Orvane::OVMouseEvent&) override {}
  void MouseMoved(Orvane::OVMouseEvent&) override {}
  void MouseWheelMoved(Orvane::OVMouseEvent&) override {}

  void UpdateColours();
  // Transposed: the lines run along y and are spaced over x.
  void DrawGrid(bool transposed, double x0, double y0, double x1, double y1);
  void DrawFrameCursor(double frame);

  const apAnimRGB& GetClearColour() const { return clearColour_; }
  void SetClearColour(const apAnimRGB& colour) { clearColour_ = colour; }
  const apAnimRGB& GetLineColour() const { return lineColour_; }
  void SetLineColour(const apAnimRGB& colour) { lineColour_ = colour; }
  void SetCurveEditor(apCurveEditor* curveEditor) { curveEditor_ = curveEditor; }

 private:
  apCurveEditor* curveEditor_;  // not owned
  double valueMinimum_ = 0;
  double valueMaximum_ = 1;
  apAnimRGB clearColour_, lineColour_;
};
