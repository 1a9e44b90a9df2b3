// OVOpenGLCanvasFocusPainter: draws the focus ring over an OpenGL canvas's picture.
#pragma once

#include <cstdint>

#include "orvane/graphics/rect.h"

namespace Orvane {

class OVOpenGLCanvasFocusPainter {
 public:
  // The flag is the canvas's control flag when the painter is made; Paint does not read it.
  explicit OVOpenGLCanvasFocusPainter(uint8_t flag) : flag_(flag) {}
  virtual ~OVOpenGLCanvasFocusPainter() = default;

  // A yellow closed line 2 wide, 2 inside the rectangle's edges, at depth 0.
  virtual void Paint(const OVRect& rect);

  uint8_t GetFlag() const { return flag_; }

 private:
  uint8_t flag_;
};

}  // namespace Orvane
