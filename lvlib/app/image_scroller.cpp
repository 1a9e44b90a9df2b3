// The image scroller's zoom, fitting and view question.
#include "lvlib/app/image_scroller.h"

#include <algorithm>

#include "lvlib/app/app_message_ids.h"

LV2ImageScroller::LV2ImageScroller(Orvane::OVBitmapCanvas* canvas, Orvane::OVScrollBar* vertical,
                                   Orvane::OVScrollBar* horizontal) {
  Attach(canvas, vertical, horizontal);
}

void LV2ImageScroller::Attach(Orvane::OVBitmapCanvas* canvas, Orvane::OVScrollBar* vertical,
                              Orvane::OVScrollBar* horizontal) {
  canvas_ = canvas;
  vertical_ = vertical;
  horizontal_ = horizontal;
}

Orvane::OVRect LV2ImageScroller::GetViewRect() {
  Orvane::OVRect view;
  SendAMessage(kImageScrollerMovedMessage, &view);
  return view;
}

void LV2ImageScroller::SetImageSize(int width, int height) {
  imageWidth_ = static_cast<uint32_t>(std::max(0, width));
  imageHeight_ = static_cast<uint32_t>(std::max(0, height));
}

void LV2ImageScroller::SetZoom(const float& zoom) {
  zoom_ = std::max(kMinZoom, std::min(kMaxZoom, zoom));
  SendAMessage(kImageScrollerResizedMessage, nullptr);
}

// The canvas and scroll bars have no platform controls in this build: nothing to move.
void LV2ImageScroller::UpdateCanvasSize() {}
void LV2ImageScroller::UpdateScrollPositions() {}
void LV2ImageScroller::UpdateScrollRanges() {}

void LV2ImageScroller::ZoomToFit() {
  const Orvane::OVRect view = GetViewRect();
  const float vw = static_cast<float>(view.right - view.left);
  const float vh = static_cast<float>(view.bottom - view.top);
  const float iw = static_cast<float>(imageWidth_), ih = static_cast<float>(imageHeight_);
  if ((vw < iw || vh < ih) && iw > 0 && ih > 0) {
    const float rw = vw / iw, rh = vh / ih;
    SetZoom(rw <= rh ? rw : rh);
  } else {
    SetZoom(1.0f);
  }
}

void LV2ImageScroller::ZoomByWheel(const int& steps) {
  if (steps == 0) return;
  SetZoom(zoom_ + kWheelStep * static_cast<float>(steps));
  UpdateCanvasSize();
  UpdateScrollRanges();
  UpdateScrollPositions();
}
