// The colour picker's Colour Wheel panel.
#include "lvlib/paramview/wheel_colour_picker_panel.h"

#include <algorithm>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker_maths.h"
#include "lvlib/paramview/colour_picker_stripe_canvas.h"
#include "lvlib/paramview/colour_picker_wheel_canvas.h"
#include "orvane/controls/slider.h"
#include "orvane/core/message_ids.h"

namespace {

using Router = Orvane::OVMessageRouter<LV2WheelColourPickerPanel>;

// The ids of the controls in the window description: 1 is the wheel's placeholder, 2 the slider
// and 3 the stripe's placeholder.
Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2WheelColourPickerPanel::kSignatureCode, number);
}

}  // namespace

LV2WheelColourPickerPanel::LV2WheelColourPickerPanel() { LoadIcon("colourPickerWheelPanelIcon"); }

// The window owns the stripe canvas, which may outlive this panel, while the bitmap it draws from
// dies with the panel. Detaching it here keeps the canvas from using a freed bitmap.
LV2WheelColourPickerPanel::~LV2WheelColourPickerPanel() {
  if (stripe_) stripe_->SetBitmap(nullptr);
}

// Embeds the description, checks the controls, swaps the two placeholders for canvases, then
// connects the handlers. On false the three control pointers are still null, which the setters
// allow for.
bool LV2WheelColourPickerPanel::Build(Orvane::OVWindow& window) {
  if (!EmbedDescription(window, "ColourPickerWheelPanel", Sig(1))) return false;
  SetPaneHeight(kPaneHeight);
  Orvane::OVPane* pane = GetPane();
  // The panel needs all three; check before replacing anything.
  if (!window.GetControlByID(Sig(1)) ||
      !dynamic_cast<Orvane::OVSlider*>(window.GetControlByID(Sig(2))) ||
      !window.GetControlByID(Sig(3)))
    return false;
  wheel_ = LV2ReplacePlaceholder<LV2ColourPickerWheelCanvas>(window, Sig(1), pane);
  slider_ = LV2TakeControl<Orvane::OVSlider>(window, Sig(2), pane);
  stripe_ = LV2ReplacePlaceholder<LV2ColourPickerStripeCanvas>(window, Sig(3), pane);
  ListenTo(slider_, Orvane::kOVValueChangedMessage,
           Router(this, &LV2WheelColourPickerPanel::HandleSliderChanged));
  ListenTo(wheel_, kColourWheelChangedMessage,
           Router(this, &LV2WheelColourPickerPanel::HandleWheelChanged));
  ListenTo(stripe_, kColourStripeChangedMessage,
           Router(this, &LV2WheelColourPickerPanel::HandleStripeChanged));
  // The bitmap takes the size of the stripe. The clamp to 0 matters because a negative difference
  // would turn into a huge unsigned size.
  const Orvane::OVRect b = stripe_->GetBounds();
  stripeBitmap_ = std::make_unique<Orvane::OVBitmap>(
      static_cast<uint32_t>(std::max(0, b.right - b.left)),
      static_cast<uint32_t>(std::max(0, b.bottom - b.top)), false);
  stripe_->SetBitmap(stripeBitmap_.get());
  RedrawBrightnessStripe();
  return true;
}

void LV2WheelColourPickerPanel::GetHSB(float& hue, float& saturation, float& brightness) const {
  hue = hue_;
  saturation = saturation_;
  brightness = brightness_;
}

// For a colour that comes from outside, so nothing is emitted. Hue and saturation are stored
// before SetBrightness, which passes them on to the wheel.
void LV2WheelColourPickerPanel::SetColour(const nxFCol& colour) {
  float h = 0, s = 0, b = 0;
  lvpicker::ToHSB(colour, h, s, b);
  hue_ = h;
  saturation_ = s;
  SetBrightness(b);
  if (wheel_) wheel_->SetHSB(hue_, saturation_, brightness_);
  RedrawBrightnessStripe();
}

// The slider has two steps per percent: 75 becomes 150. The second argument 0 keeps it from
// reporting the change back. The cast drops fractions, so brightness_ stays the exact value and
// the slider only an approximation.
void LV2WheelColourPickerPanel::SetBrightness(float brightness) {
  brightness_ = brightness;
  if (wheel_) wheel_->SetHSB(hue_, saturation_, brightness_);
  if (slider_) slider_->SetValue(static_cast<int>(brightness_ * 2.0f), 0);
}

// A row's colour depends on hue, saturation and height but not on the current brightness. Does
// nothing until Build has made the canvas and bitmap.
void LV2WheelColourPickerPanel::RedrawBrightnessStripe() {
  if (!stripe_ || !stripeBitmap_) return;
  const uint32_t w = stripeBitmap_->GetWidth();
  const auto h = static_cast<int32_t>(stripeBitmap_->GetHeight());
  for (int32_t y = 0; y < h; ++y) {
    const Orvane::OVColour row = lvpicker::WheelStripeRow(hue_, saturation_, y, h);
    for (uint32_t x = 0; x < w; ++x) stripeBitmap_->SetPixel(x, static_cast<uint32_t>(y), row);
  }
  stripe_->Flush();
}

// The message carries the address of a local, so a receiver must copy the colour before it
// returns.
void LV2WheelColourPickerPanel::EmitColour() {
  nxFCol colour = lvpicker::FromHSB(hue_, saturation_, brightness_);
  SendAMessage(kColourPickerColourChangedMessage, &colour);
}

// Undoes the factor of SetBrightness: a slider at 150 gives 75. The slider itself is already in
// place and is left alone.
void LV2WheelColourPickerPanel::HandleSliderChanged() {
  brightness_ = static_cast<float>(slider_->GetValue()) / 200.0f * 100.0f;
  RedrawBrightnessStripe();
  wheel_->SetHSB(hue_, saturation_, brightness_);
  EmitColour();
}

void LV2WheelColourPickerPanel::HandleWheelChanged() {
  wheel_->GetHSB(hue_, saturation_, brightness_);
  RedrawBrightnessStripe();
  EmitColour();
}

// The stripe's value runs from 0 to 1. SetBrightness moves slider and wheel silently, so one click
// emits one colour.
void LV2WheelColourPickerPanel::HandleStripeChanged() {
  SetBrightness(100.0f * stripe_->GetValue());
  EmitColour();
}
