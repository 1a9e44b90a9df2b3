// The single-parameter curve editor window: its canvas and the component keys.
#include "lvlib/animation/curve_editor_window.h"

#include <vector>

#include "lvlib/animation/curve_editor_ogl_canvas.h"
#include "orvane/core/event.h"

// Joins a curve editor model to the canvas that draws it. The window owns the model from
// construction, but the canvas exists only after Setup, which also hands it to the model; the
// destructor takes it away again. Key events go to the base window first, and only those left
// unhandled can change the model's component and refresh the view.
apCurveEditorWindow::apCurveEditorWindow(Orvane::OVCommander* commander, Orvane::OVWindowType type,
                                         uint32_t flags, const Orvane::OVRect& bounds,
                                         const std::string& title)
    : OVWindow(commander, type, flags, bounds, title, nullptr),
      curveEditor_(std::make_unique<apCurveEditor>()) {}

apCurveEditorWindow::~apCurveEditorWindow() {
  // The canvas goes with the window's controls; the model must not point at it.
  curveEditor_->SetCanvas(nullptr);
}

void apCurveEditorWindow::Setup() {
  Orvane::OVRect content;
  GetContentBounds(content);
  const int width = content.right - content.left - 20;
  const int height = content.bottom - content.top - 20;
  std::vector<int32_t> attributes;
  // The rectangle runs top, left, bottom, right, so height comes before width: a 500 by 300
  // content gives a canvas 480 wide and 280 high.
  canvas_ = new apCurveEditorOGLCanvas(Orvane::OVRect{10, 10, 10 + height, 10 + width}, attributes,
                                       *this, curveEditor_.get());
  canvas_->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);
  canvas_->BindToOwningWindow(Orvane::kOVEdgeBottom, Orvane::kOVEdgeBottom);
  curveEditor_->SetCanvas(canvas_);
}

bool apCurveEditorWindow::HandleKeyEvent(Orvane::OVKeyEvent& event) {
  const bool handled = OVWindow::HandleKeyEvent(event);
  // Kind 1 is key-down; a key already taken by a listener leaves the component as it was.
  if (handled || event.kind != 1) return handled;
  const uint32_t keys[3] = {kXKey, kYKey, kZKey};
  for (int c = 0; c < 3; ++c) {
    if (event.keyCode != keys[c]) continue;
    curveEditor_->SetComponentIndex(c);
    curveEditor_->UpdateView();
    return true;
  }
  return handled;
}
