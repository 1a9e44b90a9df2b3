// LV2ColourPickerStripeCanvas: turns a click or a drag into a value from 0 to 1 along its long
// side; its owner draws the gradient into the bitmap it lends the stripe.
#pragma once

#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/input/mouse_tracker.h"

class LV2ColourPickerStripeCanvas : public Orvane::OVBitmapCanvas {
 public:
  LV2ColourPickerStripeCanvas(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  ~LV2ColourPickerStripeCanvas() override;

  // Sets the value from a point of the control (see lvpicker::StripeValue).
  void SetValueFromPoint(const Orvane::OVPoint& point);
  float GetValue() const { return value_; }

  void MouseDown(Orvane::OVMouseEvent& event) override;
  // Both set the value from the event's point and send kColourStripeChangedMessage.
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent&) override {}

  Orvane::OVMouseTracker& GetTracker() { return tracker_; }

 private:
  void TakePoint(const Orvane::OVPoint& point);
  void HandleTrackerMoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleTrackerUp(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  Orvane::OVMouseTracker tracker_;
  float value_ = 0.0f;
};
