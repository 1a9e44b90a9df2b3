// LV2ImageScroller: the zoom and scrolling of one image shown in a canvas inside a visible area
// with two scroll bars; the owner answers its question for the visible area.
#pragma once

#include <cstdint>

#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVBitmapCanvas;
class OVScrollBar;
}  // namespace Orvane

class LV2ImageScroller : public Orvane::OVMessenger {
 public:
  static constexpr float kMinZoom = 0.1f;
  static constexpr float kMaxZoom = 12.0f;
  static constexpr float kWheelStep = 0.05f;

  LV2ImageScroller() = default;
  LV2ImageScroller(Orvane::OVBitmapCanvas* canvas, Orvane::OVScrollBar* vertical,
                   Orvane::OVScrollBar* horizontal);

  // The controls are not owned.
  virtual void Attach(Orvane::OVBitmapCanvas* canvas, Orvane::OVScrollBar* vertical,
                      Orvane::OVScrollBar* horizontal);
  // Asks the listeners (kImageScrollerMovedMessage with a zeroed rectangle) for the visible
  // area; zeros when nobody answers.
  virtual Orvane::OVRect GetViewRect();
  virtual uint32_t GetImageWidth() const { return imageWidth_; }
  virtual uint32_t GetImageHeight() const { return imageHeight_; }
  virtual void SetImageSize(int width, int height);
  virtual float GetZoom() const { return zoom_; }
  // Clamped to 0.1 .. 12; then kImageScrollerResizedMessage, also when nothing changed.
  virtual void SetZoom(const float& zoom);
  // Canvas size, positions and ranges follow the zoom; nothing without a canvas.
  virtual void UpdateCanvasSize();
  // A canvas smaller than the view is centred in it, a larger one follows its scroll bar.
  virtual void UpdateScrollPositions();
  // Scrolls so that a rectangle of image pixels sits in the middle of the view.
  virtual void CentreOnImageRect(const Orvane::OVRect& imageRect);
  // A bar scrolls only while the canvas overflows the view that way.
  virtual void UpdateScrollRanges();
  // The bar's value moved by delta within its range, with notification; only while that
  // scrolling is on.
  virtual void ScrollByX(int delta);
  virtual void ScrollByY(int delta);
  // A bar's new value: the canvas edge moves to minus it.
  virtual void OnHorizontalScroll(int value);
  virtual void OnVerticalScroll(int value);
  // The smaller ratio of view to image when the view is narrower or lower, else 1.
  virtual void ZoomToFit();
  virtual void ZoomByWheel(const int& steps);
  // Zooms so that the band dragged between two canvas points fills the view.
  virtual void ScrollToShow(const Orvane::OVPoint& p1, const Orvane::OVPoint& p2);

  bool IsHorizontalScrollingOn() const { return horizontalOn_ != 0; }
  bool IsVerticalScrollingOn() const { return verticalOn_ != 0; }

 private:
  Orvane::OVBitmapCanvas* canvas_ = nullptr;
  Orvane::OVScrollBar* vertical_ = nullptr;
  Orvane::OVScrollBar* horizontal_ = nullptr;
  uint8_t horizontalOn_ = 0;
  uint8_t verticalOn_ = 0;
  uint32_t imageWidth_ = 0;
  uint32_t imageHeight_ = 0;
  float zoom_ = 1.0f;
};
