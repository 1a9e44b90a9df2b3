// The colour picker's stripe canvas.
#include "lvlib/paramview/colour_picker_stripe_canvas.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker_maths.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"

// Turns mouse input on the stripe into a value and reports each new reading to listeners. A press
// of button 1 starts the tracker without setting the value; the tracker's moves and release, like
// direct mouse-up and double-click events, end in TakePoint, which stores the value before it
// sends the message.
LV2ColourPickerStripeCanvas::LV2ColourPickerStripeCanvas(const Orvane::OVRect& bounds,
                                                         Orvane::OVWindow& window)
    : OVBitmapCanvas(bounds, window) {
  DeclareMouseHandlers(kMouseDownHandler | kMouseUpHandler | kMouseMovedHandler |
                       kMouseDoubleClickedHandler);
  using Router = Orvane::OVMessageRouter<LV2ColourPickerStripeCanvas>;
  ListenTo(&tracker_, Orvane::kOVTrackedMouseMovedMessage,
           Router(this, &LV2ColourPickerStripeCanvas::HandleTrackerMoved));
  ListenTo(&tracker_, Orvane::kOVTrackedMouseUpMessage,
           Router(this, &LV2ColourPickerStripeCanvas::HandleTrackerUp));
}

LV2ColourPickerStripeCanvas::~LV2ColourPickerStripeCanvas() {
  // The tracker is a member, destroyed before the base class part that listens to it, so the link
  // is cut while both exist.
  StopListeningTo(&tracker_);
  SetBitmap(nullptr);  // the owner keeps its bitmap
}

void LV2ColourPickerStripeCanvas::SetValueFromPoint(const Orvane::OVPoint& point) {
  value_ = lvpicker::StripeValue(GetWidth(), GetHeight(), point);
}

void LV2ColourPickerStripeCanvas::TakePoint(const Orvane::OVPoint& point) {
  SetValueFromPoint(point);
  // The message carries no data: a listener reads GetValue(). It goes out even when the value is
  // unchanged.
  SendAMessage(kColourStripeChangedMessage, nullptr);
}

void LV2ColourPickerStripeCanvas::MouseDown(Orvane::OVMouseEvent& event) {
  if (event.button == 1) tracker_.StartTracking(this);
}

void LV2ColourPickerStripeCanvas::MouseDoubleClicked(Orvane::OVMouseEvent& event) {
  TakePoint(event.localPosition);
}

void LV2ColourPickerStripeCanvas::MouseUp(Orvane::OVMouseEvent& event) {
  // Unlike MouseDown, this takes the point whichever button is released.
  TakePoint(event.localPosition);
}

void LV2ColourPickerStripeCanvas::HandleTrackerMoved(Orvane::OVMessenger*,
                                                     Orvane::OVMessage& message) {
  // A message without an event changes nothing and sends nothing.
  if (auto* event = static_cast<Orvane::OVMouseEvent*>(message.GetData()))
    TakePoint(event->localPosition);
}

void LV2ColourPickerStripeCanvas::HandleTrackerUp(Orvane::OVMessenger*,
                                                  Orvane::OVMessage& message) {
  // Tracking ends even if the message has no event; otherwise the release point gives the drag's
  // final value.
  tracker_.StopTracking();
  HandleTrackerMoved(nullptr, message);
}
