// LV2OGLButton: a 16 by 16 pixel image button drawn with OpenGL over a canvas (the network
// view's maximise and close buttons). The owning canvas forwards its mouse events and calls
// Draw with its context current; a click is announced as kOVActionMessage.
#pragma once

#include <cstdint>
#include <string>

#include "ovmessenger/messenger.h"

namespace Orvane {
class OVOpenGLCanvas;
}

class LV2OGLButton : public Orvane::OVMessenger {
 public:
  static constexpr int32_t kSize = 16;

  LV2OGLButton() = default;
  explicit LV2OGLButton(Orvane::OVOpenGLCanvas* canvas) : canvas_(canvas) {}

  void SetCanvas(Orvane::OVOpenGLCanvas* canvas) { canvas_ = canvas; }
  Orvane::OVOpenGLCanvas* GetCanvas() const { return canvas_; }
  // The image from a bitmap resource of the folder; the texture follows on the next draw.
  void SetImage(const std::string& folder, const std::string& name);
  const std::string& GetImageName() const { return imageName_; }
  void SetLabel(const std::string& label) { label_ = label; }
  const std::string& GetLabel() const { return label_; }
  // The left edge lies this many pixels left of the canvas's right edge.
  int32_t rightOffset = 0;
  int32_t enabled = 1;

  // Canvas pixels, y down: true when the point lies on the button.
  bool Contains(int32_t x, int32_t y) const;
  // A press on the button, then its release: a release on it clicks.
  bool HandleMouseDown(int32_t x, int32_t y);
  bool HandleMouseUp(int32_t x, int32_t y);
  // With the canvas's context current; nothing without a canvas or an image.
  void Draw();
  int32_t GetDrawCount() const { return drawCount_; }

 private:
  int32_t Left() const;

  Orvane::OVOpenGLCanvas* canvas_ = nullptr;  // not owned
  std::string imageFolder_;
  std::string imageName_;
  std::string label_;
  bool pressed_ = false;
  int32_t drawCount_ = 0;
};
