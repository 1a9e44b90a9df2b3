// LV2OGLExposureSlider: the exposure slider drawn with OpenGL at the left edge of a 3D
// preview: plus and minus steps of 1/4 EV with auto-repeat, a thumb dragged over +-16 EV, and
// a button that shows or hides the scale.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "lvlib/app/ogl_overlay_drawing.h"
#include "orvane/core/timer.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"
#include "orvane/input/mouse_tracker.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVBitmapOpenGLTexture;
class OVMouseEvent;
}  // namespace Orvane
class apSeeViewGLWidget;

enum LV2ExposureSliderPart : int32_t {
  kLV2ExposureSliderNone = 0,
  kLV2ExposureSliderPlus = 1,
  kLV2ExposureSliderMinus = 2,
  kLV2ExposureSliderClose = 3,
  kLV2ExposureSliderShow = 4,
  kLV2ExposureSliderThumb = 5,
};

class LV2OGLExposureSlider : public Orvane::OVMessenger {
 public:
  // The scale covers this many EV either side of 0.
  static constexpr float kRangeEV = 16.0f;
  static constexpr uint32_t kDelayMilliseconds = 300;
  static constexpr uint32_t kRepeatMilliseconds = 100;

  // The textures, in the order of kTextureNames.
  enum Texture {
    kShowTexture,
    kShowPressedTexture,
    kThumbTexture,
    kTopEndTexture,
    kBottomEndTexture,
    kPlusTexture,
    kPlusPressedTexture,
    kMinusTexture,
    kMinusPressedTexture,
    kCloseTexture,
    kClosePressedTexture,
    kTextureCount,
  };
  static const std::array<const char*, kTextureCount> kTextureNames;

  explicit LV2OGLExposureSlider(apSeeViewGLWidget* canvas);
  ~LV2OGLExposureSlider() override;
  LV2OGLExposureSlider(const LV2OGLExposureSlider&) = delete;
  LV2OGLExposureSlider& operator=(const LV2OGLExposureSlider&) = delete;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // Each answers whether the point lies over the slider (the canvas then skips its own
  // handling).
  virtual bool HandleMouseDown(const Orvane::OVMouseEvent& event);
  virtual bool HandleMouseUp(const Orvane::OVMouseEvent& event);
  virtual bool HandleMouseHover(const Orvane::OVMouseEvent& event);
  virtual bool HandleMouseAway(const Orvane::OVMouseEvent& event);
  virtual bool IsExpanded() const { return expanded_ != 0; }

  // What Draw issues: canvas coordinates, y downwards; empty without a canvas or on an empty one.
  LV2OGLDrawList ComputeDrawing() const;
  void Draw();

  // The scale on a canvas of the given height: pixels per EV, and the y of 0 EV.
  static float ScaleUnit(int32_t height);
  static float ScaleCentre(int32_t height);
  // log2 of the canvas's exposure factor.
  float GetExposureEV() const;
  // The part under the point and its rectangle.
  LV2ExposureSliderPart HitTestPart(const Orvane::OVPoint& point, Orvane::OVRect& rect) const;
  bool IsOverSlider(const Orvane::OVPoint& point) const;
  // Hides the scale, and a shown tooltip.
  void Collapse();
  // A part's tooltip; the thumb's names the current value.
  std::string TooltipText(LV2ExposureSliderPart part) const;

  LV2ExposureSliderPart GetPressedPart() const { return pressedPart_; }
  LV2ExposureSliderPart GetTrackedPart() const { return trackedPart_; }
  LV2ExposureSliderPart GetTooltipPart() const { return tooltipPart_; }
  Orvane::OVTimer& GetDelayTimer() { return delayTimer_; }
  Orvane::OVTimer& GetRepeatTimer() { return repeatTimer_; }
  Orvane::OVMouseTracker& GetMouseTracker() { return tracker_; }
  Orvane::OVBitmapOpenGLTexture* GetTexture(Texture which) const { return textures_[which].get(); }

 private:
  int32_t CanvasHeight() const;
  Orvane::OVRect ThumbRect() const;
  float ClampedEV() const;
  void HandleTrackedMouseMove(const Orvane::OVMouseEvent& event);
  void HandleTimerFired(Orvane::OVMessenger* timer);
  void HideShownTooltip();
  void RedrawCanvas();
  void DrawScale(LV2OGLDrawList& list, float grey, float alpha) const;

  apSeeViewGLWidget* canvas_ = nullptr;  // not owned
  Orvane::OVMouseTracker tracker_;
  Orvane::OVTimer delayTimer_;
  Orvane::OVTimer repeatTimer_;
  std::array<std::unique_ptr<Orvane::OVBitmapOpenGLTexture>, kTextureCount> textures_;
  LV2ExposureSliderPart pressedPart_ = kLV2ExposureSliderNone;
  LV2ExposureSliderPart trackedPart_ = kLV2ExposureSliderNone;
  unsigned char expanded_ = 0;
  LV2ExposureSliderPart tooltipPart_ = kLV2ExposureSliderNone;
  int32_t dragCentre_ = 0;
  int32_t dragOffset_ = 0;
};
