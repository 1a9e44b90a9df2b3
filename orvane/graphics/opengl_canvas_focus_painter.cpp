// The focus ring.
#include "orvane/graphics/opengl_canvas_focus_painter.h"

#include "orvane/graphics/opengl_calls.h"

namespace Orvane {

// Traces a closed loop 2 units inside the edges, so a 100 by 50 rectangle gets corners (2, 2) and
// (98, 48). Line width and colour stay changed afterwards; the canvas's SwapBuffers restores them.
void OVOpenGLCanvasFocusPainter::Paint(const OVRect& rect) {
  const auto w = static_cast<float>(rect.right - rect.left);
  const auto h = static_cast<float>(rect.bottom - rect.top);
  const OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.lineWidth(2.0f);
  gl.color3f(1.0f, 1.0f, 0.0f);
  gl.begin(kOVGLLineLoop);
  gl.vertex3f(2.0f, 2.0f, 0.0f);
  gl.vertex3f(w - 2.0f, 2.0f, 0.0f);
  gl.vertex3f(w - 2.0f, h - 2.0f, 0.0f);
  gl.vertex3f(2.0f, h - 2.0f, 0.0f);
  gl.end();
}

}  // namespace Orvane
