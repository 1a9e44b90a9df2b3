// The colour picker's "Colour Wheel" panel: hue and saturation on the wheel, brightness on a
// vertical stripe and a slider from 0 to 200.
#pragma once

#include <memory>

#include "lvlib/paramview/colour_picker_panel.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {
class OVSlider;
}
class LV2ColourPickerStripeCanvas;
class LV2ColourPickerWheelCanvas;

// The three HSB fields are the panel's state and the controls are views of it. A user's change
// goes through a handler, which updates the fields and the other controls and emits the colour.
class LV2WheelColourPickerPanel : public LV2ColourPickerPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("WHEL");
  static constexpr int32_t kPaneHeight = 230;

  LV2WheelColourPickerPanel();
  ~LV2WheelColourPickerPanel() override;

  std::string GetName() const override { return "Colour Wheel"; }
  bool Build(Orvane::OVWindow& window) override;
  void SetColour(const nxFCol& colour) override;
  // Takes 0 to 100 and updates the wheel and slider without emitting.
  void SetBrightness(float brightness);
  void RedrawBrightnessStripe();
  void EmitColour();

  void GetHSB(float& hue, float& saturation, float& brightness) const;
  // This and the next two getters return null until Build has succeeded.
  LV2ColourPickerWheelCanvas* GetWheel() const { return wheel_; }
  Orvane::OVSlider* GetSlider() const { return slider_; }
  LV2ColourPickerStripeCanvas* GetStripe() const { return stripe_; }

 private:
  void HandleSliderChanged();
  void HandleWheelChanged();
  void HandleStripeChanged();

  // The window owns the controls.
  LV2ColourPickerWheelCanvas* wheel_ = nullptr;
  Orvane::OVSlider* slider_ = nullptr;
  LV2ColourPickerStripeCanvas* stripe_ = nullptr;
  // The stripe canvas keeps a plain pointer to this bitmap, so it must be detached before the
  // bitmap goes.
  std::unique_ptr<Orvane::OVBitmap> stripeBitmap_;
  // Hue is in degrees; saturation and brightness are percentages.
  float hue_ = 0.0f;
  float saturation_ = 0.0f;
  float brightness_ = 100.0f;
};
