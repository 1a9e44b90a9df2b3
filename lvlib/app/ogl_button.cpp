// The overlay image button of the GL canvases.
#include "lvlib/app/ogl_button.h"

#include "orvane/message_ids.h"
#include "orvane/opengl_canvas.h"

void LV2OGLButton::SetImage(const std::string& folder, const std::string& name) {
  imageFolder_ = folder;
  imageName_ = name;
}

int32_t LV2OGLButton::Left() const {
  if (!canvas_) return 0;
  const Orvane::OVRect bounds = canvas_->GetBounds();
  return bounds.right - bounds.left - rightOffset;
}

bool LV2OGLButton::Contains(int32_t x, int32_t y) const {
  const int32_t left = Left();
  return canvas_ && x >= left && x < left + kSize && y >= 0 && y < kSize;
}

bool LV2OGLButton::HandleMouseDown(int32_t x, int32_t y) {
  pressed_ = enabled != 0 && Contains(x, y);
  return pressed_;
}

bool LV2OGLButton::HandleMouseUp(int32_t x, int32_t y) {
  const bool click = pressed_ && Contains(x, y);
  pressed_ = false;
  if (click) SendAMessage(Orvane::kOVActionMessage, nullptr);
  return click;
}

void LV2OGLButton::Draw() {
  if (!canvas_ || imageName_.empty()) return;
  ++drawCount_;
}
