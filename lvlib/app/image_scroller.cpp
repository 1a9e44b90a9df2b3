// The image scroller's zoom, fitting and view question.
#include "lvlib/app/image_scroller.h"

#include <algorithm>

#include "lvlib/app/app_message_ids.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/graphics/bitmap_canvas.h"

namespace {
// Halves rounding towards minus infinity, as the centring needs for odd negative gaps too.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
}  // namespace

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

void LV2ImageScroller::UpdateCanvasSize() {
  if (!canvas_) return;
  canvas_->Resize(static_cast<int>(static_cast<float>(imageWidth_) * zoom_),
                  static_cast<int>(static_cast<float>(imageHeight_) * zoom_));
}

void LV2ImageScroller::UpdateScrollRanges() {
  if (!canvas_) return;
  const Orvane::OVRect view = GetViewRect();
  const int vw = view.right - view.left, vh = view.bottom - view.top;
  const int cw = canvas_->GetWidth(), ch = canvas_->GetHeight();
  if (horizontal_) {
    horizontalOn_ = vw < cw ? 1 : 0;
    if (horizontalOn_) {
      horizontal_->SetMaxValue(cw - vw);
      horizontal_->Enable();
    } else {
      horizontal_->Disable();
    }
  }
  if (vertical_) {
    verticalOn_ = vh < ch ? 1 : 0;
    if (verticalOn_) {
      vertical_->SetMaxValue(ch - vh);
      vertical_->Enable();
    } else {
      vertical_->Disable();
    }
  }
}

void LV2ImageScroller::UpdateScrollPositions() {
  if (!canvas_) return;
  const Orvane::OVRect view = GetViewRect();
  const int vw = view.right - view.left, vh = view.bottom - view.top;
  const int cw = canvas_->GetWidth(), ch = canvas_->GetHeight();
  int x = 0, y = 0;
  if (cw < vw) {
    x = view.left + FloorHalf(vw - cw);
  } else if (cw > vw && horizontalOn_ && horizontal_) {
    x = -horizontal_->GetValue();
  }
  // The vertical centring is measured from 0, not from the view's top.
  if (ch < vh) {
    y = FloorHalf(vh - ch);
  } else if (ch > vh && verticalOn_ && vertical_) {
    y = -vertical_->GetValue();
  }
  canvas_->MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void LV2ImageScroller::CentreOnImageRect(const Orvane::OVRect& r) {
  if (!canvas_) return;
  const Orvane::OVRect view = GetViewRect();
  const int vw = view.right - view.left, vh = view.bottom - view.top;
  if (canvas_->GetWidth() <= vw && canvas_->GetHeight() <= vh) {
    UpdateScrollPositions();
    return;
  }
  const float z = zoom_;
  const int h = static_cast<int>(static_cast<float>(r.left) * z -
                                 (static_cast<float>(vw) - (static_cast<float>(r.right) * z -
                                                            static_cast<float>(r.left) * z)) /
                                     2.0f);
  const int v = static_cast<int>(static_cast<float>(r.top) * z -
                                 (static_cast<float>(vh) - (static_cast<float>(r.bottom) * z -
                                                            static_cast<float>(r.top) * z)) /
                                     2.0f);
  if (vertical_) vertical_->SetValue(v, 1);
  if (horizontal_) horizontal_->SetValue(h, 1);
}

void LV2ImageScroller::ScrollByX(int delta) {
  if (!horizontal_ || !horizontalOn_) return;
  const int v = std::max(0, std::min(horizontal_->GetMaxValue(), horizontal_->GetValue() + delta));
  horizontal_->SetValue(v, 1);
}

void LV2ImageScroller::ScrollByY(int delta) {
  if (!vertical_ || !verticalOn_) return;
  const int v = std::max(0, std::min(vertical_->GetMaxValue(), vertical_->GetValue() + delta));
  vertical_->SetValue(v, 1);
}

void LV2ImageScroller::OnHorizontalScroll(int value) {
  if (!canvas_) return;
  const Orvane::OVRect b = canvas_->GetBounds();
  canvas_->MoveTo(static_cast<int16_t>(-value), static_cast<int16_t>(b.top));
}

void LV2ImageScroller::OnVerticalScroll(int value) {
  if (!canvas_) return;
  const Orvane::OVRect b = canvas_->GetBounds();
  canvas_->MoveTo(static_cast<int16_t>(b.left), static_cast<int16_t>(-value));
}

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

void LV2ImageScroller::ScrollToShow(const Orvane::OVPoint& p1, const Orvane::OVPoint& p2) {
  if (!canvas_) return;
  const int left = std::min(p1.x, p2.x), right = std::max(p1.x, p2.x);
  const int top = std::min(p1.y, p2.y), bottom = std::max(p1.y, p2.y);
  const int bw = right - left, bh = bottom - top;
  const float rw = bw == 0 ? kMaxZoom : static_cast<float>(canvas_->GetWidth()) / bw;
  const float rh = bh == 0 ? kMaxZoom : static_cast<float>(canvas_->GetHeight()) / bh;
  const float old = zoom_;
  Orvane::OVRect band;
  band.top = static_cast<int>(static_cast<float>(top) / old);
  band.left = static_cast<int>(static_cast<float>(left) / old);
  band.bottom = static_cast<int>(static_cast<float>(bottom) / old);
  band.right = static_cast<int>(static_cast<float>(right) / old);
  SetZoom(std::min(rw, rh));
  UpdateCanvasSize();
  UpdateScrollRanges();
  CentreOnImageRect(band);
}
