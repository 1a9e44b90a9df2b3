// OVBitmapCanvas: a pane that shows a bitmap it does not own, through a from/to transform;
// moved and sized by its owner.
#pragma once

#include <cstdint>

#include "orvane/controls/pane.h"
#include "orvane/graphics/rect.h"

namespace Orvane {

class OVBitmap;

class OVBitmapCanvas : public OVPane {
 public:
  // Both transform rectangles start as this: the whole bitmap, unscaled.
  static constexpr OVRect kDefaultTransformRect{-1, -1, -1, -1};

  // Not in a window, without platform canvas.
  OVBitmapCanvas();
  explicit OVBitmapCanvas(OVWindow& window);
  // Also asks the platform canvas to set up its native control at the bounds.
  OVBitmapCanvas(const OVRect& bounds, OVWindow& window);

  void CreateImplementation() override;

  virtual void SetBitmap(OVBitmap* bitmap) { bitmap_ = bitmap; }
  virtual OVBitmap* GetBitmap() const { return bitmap_; }
  // The drawing hook: a canvas that draws its own bitmap does it here. Every redraw request
  // runs it first, so the bitmap is up to date whenever the platform shows it.
  virtual void RedrawBitmap() {}
  // With immediately 1 the canvas is redrawn at once.
  virtual void SetBitmapTransform(const OVRect& from, const OVRect& to, uint8_t immediately);
  virtual OVRect GetBitmapFromRect() const { return from_; }
  virtual OVRect GetBitmapToRect() const { return to_; }
  virtual void SetCanvasOption(int32_t option) { option_ = option; }
  virtual int32_t GetCanvasOption() const { return option_; }
  virtual void SetCanvasFlag(uint8_t flag) { flag_ = flag; }
  virtual uint8_t GetCanvasFlag() const { return flag_; }
  // Draws the bitmap (the hook), then asks the platform to show it.
  void RequestRedraw() override;
  void RedrawImmediately() override;
  // Requests a redraw of the control.
  virtual void Flush();
  virtual void FlushImmediately() {}
  virtual void DrawFocusRect(const OVRect& rect);

 private:
  OVBitmap* bitmap_ = nullptr;  // not owned
  OVRect from_ = kDefaultTransformRect;
  OVRect to_ = kDefaultTransformRect;
  int32_t option_ = 1;
  uint8_t flag_ = 0;
};

}  // namespace Orvane
