// LV2ColourPickerWheelCanvas: the hue and saturation wheel of radius 115 drawn from a quadrant
// table at the current brightness, with a small marker; a click or drag picks hue and
// saturation and sends kColourWheelChangedMessage.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/paramview/colour_picker_maths.h"
#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/input/mouse_tracker.h"
#include "orvane/resources/bitmap.h"

class LV2ColourPickerWheelCanvas : public Orvane::OVBitmapCanvas {
 public:
  LV2ColourPickerWheelCanvas(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~LV2ColourPickerWheelCanvas() override;

  void GetHSB(float& hue, float& saturation, float& brightness) const;
  void SetHSB(float hue, float saturation, float brightness);
  void SetFromPoint(const Orvane::OVPoint& point);

  // The canvas's drawing hook, run by every redraw request: clears the canvas bitmap, then draws
  // the wheel and the marker.
  void RedrawBitmap() override;
  void DrawWheel();
  void DrawMarker();

  void MouseDown(Orvane::OVMouseEvent& event) override;
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent&) override {}

  const lvpicker::WheelTable& GetTable() const { return *table_; }
  // How often the cache was drawn anew (a repeated brightness only copies it).
  int GetCacheDraws() const { return cacheDraws_; }
  // How often the canvas bitmap was drawn.
  int GetDrawings() const { return drawings_; }
  Orvane::OVMouseTracker& GetTracker() { return tracker_; }

 private:
  void TakePoint(const Orvane::OVPoint& point);
  void HandleTrackerMoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleTrackerUp(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  std::unique_ptr<lvpicker::WheelTable> table_;
  std::unique_ptr<Orvane::OVBitmap> bitmap_;
  std::unique_ptr<Orvane::OVBitmap> cache_;
  std::unique_ptr<Orvane::OVBitmap> marker_;
  float hue_ = 0.0f;
  float saturation_ = 0.0f;
  float brightness_ = 100.0f;
  float lastDrawnBrightness_ = -1000.0f;  // the first drawing fills the cache
  int cacheDraws_ = 0;
  int drawings_ = 0;
  Orvane::OVMouseTracker tracker_;
};
