// The colour picker's wheel canvas.
#include "lvlib/paramview/colour_picker_wheel_canvas.h"

#include "lvlib/app/app_message_ids.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"

namespace {

// Draws the wheel in layers: the pixels for one brightness go into a cache bitmap, the cache is
// copied to the canvas bitmap, and the marker goes on top. Mouse-ups, double clicks and the
// tracker's moves and release all end in TakePoint, which updates hue and saturation, asks for a
// redraw and tells the listeners. Brightness changes only through SetHSB.
constexpr int32_t kWheelSize = 2 * lvpicker::kWheelRadius;

uint32_t Extent(int32_t from, int32_t to) {
  return to > from ? static_cast<uint32_t>(to - from) : 0;
}

}  // namespace

LV2ColourPickerWheelCanvas::LV2ColourPickerWheelCanvas(const Orvane::OVRect& bounds,
                                                       Orvane::OVWindow& window)
    : OVBitmapCanvas(bounds, window), table_(std::make_unique<lvpicker::WheelTable>()) {
  // The table does not depend on brightness, which WheelPixel applies for each pixel, so building
  // it once is enough.
  lvpicker::BuildWheelTable(*table_);
  const uint32_t w = Extent(bounds.left, bounds.right), h = Extent(bounds.top, bounds.bottom);
  bitmap_ = std::make_unique<Orvane::OVBitmap>(w, h, false);
  cache_ = std::make_unique<Orvane::OVBitmap>(w, h, false);
  bitmap_->FillEntireBitmap(Orvane::OVColour{0, 0, 0, 0});
  // DrawWheel writes only the kWheelSize square of the cache; with larger bounds the rest keeps
  // these zero bytes.
  cache_->FillEntireBitmap(Orvane::OVColour{0, 0, 0, 0});
  marker_ = std::make_unique<Orvane::OVBitmap>(4, 4, false);
  marker_->FillEntireBitmap(Orvane::OVColour{0, 0, 0, 255});
  // A white 2 x 2 centre in a black frame keeps the marker visible on light and dark colours
  // alike.
  for (const auto& [x, y] : {std::pair{1u, 1u}, {1u, 2u}, {2u, 2u}, {2u, 1u}})
    marker_->SetPixel(x, y, Orvane::OVColour{255, 255, 255, 255});
  // Must follow the last SetPixel on the marker.
  marker_->MakeReadOnly();
  SetBitmap(bitmap_.get());
  DeclareMouseHandlers(kMouseDownHandler | kMouseUpHandler | kMouseMovedHandler |
                       kMouseDoubleClickedHandler);
  using Router = Orvane::OVMessageRouter<LV2ColourPickerWheelCanvas>;
  ListenTo(&tracker_, Orvane::kOVTrackedMouseMovedMessage,
           Router(this, &LV2ColourPickerWheelCanvas::HandleTrackerMoved));
  ListenTo(&tracker_, Orvane::kOVTrackedMouseUpMessage,
           Router(this, &LV2ColourPickerWheelCanvas::HandleTrackerUp));
}

LV2ColourPickerWheelCanvas::~LV2ColourPickerWheelCanvas() {
  StopListeningTo(&tracker_);
  SetBitmap(nullptr);
}

void LV2ColourPickerWheelCanvas::GetHSB(float& hue, float& saturation, float& brightness) const {
  hue = hue_;
  saturation = saturation_;
  brightness = brightness_;
}

// Sends no message, so a listener may call it without hearing its own change back. The values are
// stored as given, without clamping.
void LV2ColourPickerWheelCanvas::SetHSB(float hue, float saturation, float brightness) {
  hue_ = hue;
  saturation_ = saturation;
  brightness_ = brightness;
  RequestRedraw();
}

void LV2ColourPickerWheelCanvas::SetFromPoint(const Orvane::OVPoint& point) {
  lvpicker::WheelFromPoint(point, hue_, saturation_);
}

void LV2ColourPickerWheelCanvas::RedrawBitmap() {
  // A redraw asked for before the constructor made the bitmaps draws nothing.
  if (!bitmap_ || !cache_ || !marker_) return;
  ++drawings_;
  bitmap_->FillEntireBitmap(Orvane::OVColour{0, 0, 0, 0});
  DrawWheel();
  DrawMarker();
}

void LV2ColourPickerWheelCanvas::DrawWheel() {
  Orvane::OVRect whole;
  Orvane::OVRectSetXYWidthHeight(whole, 0, 0, static_cast<int32_t>(cache_->GetWidth()),
                                 static_cast<int32_t>(cache_->GetHeight()));
  // Dragging changes hue and saturation but not brightness, so it costs a copy instead of
  // computing 230 x 230 = 52900 pixels. Exact comparison works because the last value is a plain
  // copy of brightness_.
  if (brightness_ != lastDrawnBrightness_) {
    ++cacheDraws_;
    for (int32_t y = 0; y < kWheelSize; ++y)
      for (int32_t x = 0; x < kWheelSize; ++x)
        cache_->SetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                         lvpicker::WheelPixel(*table_, x, y, brightness_));
    lastDrawnBrightness_ = brightness_;
  }
  bitmap_->BlitIn(*cache_, whole, whole);
}

// Has to run after DrawWheel, whose copy covers the whole bitmap.
void LV2ColourPickerWheelCanvas::DrawMarker() {
  const Orvane::OVPoint corner = lvpicker::WheelMarkerCorner(hue_, saturation_);
  Orvane::OVRect from, to;
  Orvane::OVRectSetXYWidthHeight(from, 0, 0, 4, 4);
  Orvane::OVRectSetXYWidthHeight(to, corner.x, corner.y, 4, 4);
  bitmap_->BlitIn(*marker_, from, to);
}

void LV2ColourPickerWheelCanvas::TakePoint(const Orvane::OVPoint& point) {
  SetFromPoint(point);
  RequestRedraw();
  // Sent last and without data: listeners call GetHSB, which by now returns the new values.
  SendAMessage(kColourWheelChangedMessage, nullptr);
}

void LV2ColourPickerWheelCanvas::MouseDown(Orvane::OVMouseEvent& event) {
  // From here the tracker reports the drag, and its messages reach the two handlers below.
  if (event.button == 1) tracker_.StartTracking(this);
}

void LV2ColourPickerWheelCanvas::MouseDoubleClicked(Orvane::OVMouseEvent& event) {
  TakePoint(event.localPosition);
}

void LV2ColourPickerWheelCanvas::MouseUp(Orvane::OVMouseEvent& event) {
  TakePoint(event.localPosition);
}

void LV2ColourPickerWheelCanvas::HandleTrackerMoved(Orvane::OVMessenger*,
                                                    Orvane::OVMessage& message) {
  if (auto* event = static_cast<Orvane::OVMouseEvent*>(message.GetData()))
    TakePoint(event->localPosition);
}

void LV2ColourPickerWheelCanvas::HandleTrackerUp(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  // Tracking ends before the release point is taken, so listeners are told of the final colour
  // after the drag is over. It ends even if the message carries no event.
  tracker_.StopTracking();
  HandleTrackerMoved(nullptr, message);
}
