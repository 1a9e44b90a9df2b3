// The single-parameter curve editor's model.
#include "lvlib/animation/curve_editor.h"

#include "lvlib/animation/curve_editor_ogl_canvas.h"

void apCurveEditor::UpdateView() {
  if (canvas_) canvas_->Redraw();
}
