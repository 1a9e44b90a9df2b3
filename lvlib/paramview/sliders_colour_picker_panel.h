// The colour picker's "Sliders" panel: three channel units in RGB, HSB or Greyscale mode, a
// number format for RGB and five grey wells; mode and format are its context token.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/paramview/colour_picker_panel.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {
class OVEditText;
class OVPopupList;
class OVSlider;
class OVStaticText;
class OVStepper;
}  // namespace Orvane
class LV2ColourPickerStripeCanvas;
class LV2ColourPickerWell;

// One channel editor: label, slider, text field, stepper and gradient stripe. Sends
// kColourPickerUnitChangedMessage (an int*) when the user changed it, and asks for the current
// colour with kColourSlidersChangedMessage.
class LV2SlidersColourPickerUnit : public Orvane::OVMessenger {
 public:
  LV2SlidersColourPickerUnit() = default;
  ~LV2SlidersColourPickerUnit() override;

  // Takes the five controls from the ids first, first + 1, ...; false when one the unit needs
  // is missing (the label may be).
  bool Attach(const Orvane::OVSignature& first, Orvane::OVPane& pane);
  void SetChannel(int32_t channel);
  void SetDisplayOption(int32_t format);
  void SetValue(int32_t value);
  void SyncControls(bool rewriteText);
  void Show();
  void Hide();
  Orvane::OVRect GetBounds() const;
  void RedrawStripe();

  int32_t GetValue() const { return value_; }
  int32_t GetChannel() const { return channel_; }
  int32_t GetFormat() const { return format_; }
  Orvane::OVStaticText* GetLabel() const { return label_; }
  Orvane::OVSlider* GetSlider() const { return slider_; }
  Orvane::OVEditText* GetTextField() const { return text_; }
  Orvane::OVStepper* GetStepper() const { return stepper_; }
  LV2ColourPickerStripeCanvas* GetStripe() const { return stripe_; }

 private:
  void WriteText();
  void Report(bool rewriteText);
  void HandleSlider();
  void HandleStepper();
  void HandleText();
  void HandleStripe();

  int32_t value_ = 0;
  int32_t channel_ = 0;
  int32_t format_ = 0;
  // The window owns the controls.
  Orvane::OVStaticText* label_ = nullptr;
  Orvane::OVSlider* slider_ = nullptr;
  Orvane::OVEditText* text_ = nullptr;
  Orvane::OVStepper* stepper_ = nullptr;
  LV2ColourPickerStripeCanvas* stripe_ = nullptr;
  std::unique_ptr<Orvane::OVBitmap> stripeBitmap_;
  bool updating_ = false;
};

class LV2SlidersColourPickerPanel : public LV2ColourPickerPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("SLDR");
  static constexpr int32_t kPaneHeight = 165;

  LV2SlidersColourPickerPanel();
  ~LV2SlidersColourPickerPanel() override;

  std::string GetName() const override { return "Sliders"; }
  bool Build(Orvane::OVWindow& window) override;
  void SetColour(const nxFCol& colour) override;
  uint32_t GetContextToken() const override;
  void SetContextToken(uint32_t token) override;

  const nxFCol& GetColour() const { return colour_; }
  uint32_t GetMode() const { return mode_; }
  const std::vector<std::unique_ptr<LV2SlidersColourPickerUnit>>& GetUnits() const {
    return units_;
  }
  const std::vector<LV2ColourPickerWell*>& GetGreyWells() const { return greyWells_; }
  Orvane::OVPopupList* GetModePopup() const { return modePopup_; }
  Orvane::OVPopupList* GetFormatPopup() const { return formatPopup_; }

 private:
  void BuildGreyWells(Orvane::OVWindow& window);
  void HandleUnitChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleColourRequest(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleModeChanged();
  void ApplyDisplayOption();
  void HandleGreyWellClicked(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void ShowUnitValues();

  nxFCol colour_;
  uint32_t mode_ = 1;
  Orvane::OVPopupList* modePopup_ = nullptr;    // owned by the window
  Orvane::OVPopupList* formatPopup_ = nullptr;  // owned by the window
  std::vector<std::unique_ptr<LV2SlidersColourPickerUnit>> units_;
  std::vector<LV2ColourPickerWell*> greyWells_;  // owned by the window
};
