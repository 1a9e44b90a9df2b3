// LV2InputPrefsPanel: the "Input Settings" page of the preferences dialog: the mouse-button
// preset of the input bindings, applied at once, and the custom bindings.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"

namespace Orvane {
class OVPopupList;
class OVPushButton;
}  // namespace Orvane

class LV2InputPrefsPanel : public LV2PreferencesPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PPIN");
  enum ControlNumber : uint32_t {
    kPresetPopup = 1,
    kCustomiseButton = 2,
    kResetButton = 3,
    kLabel = 4
  };
  // The pop-up's value of the custom bindings; 1 to 4 are the built-in presets.
  static constexpr int32_t kCustomPreset = 5;

  explicit LV2InputPrefsPanel(LV2PreferencesData* preferences);
  ~LV2InputPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Input Settings"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // Stores and applies the pop-up's preset and tells the hub.
  void HandlePresetChanged();
  void Customise();
  void ResetCustomBindings();

  Orvane::OVPopupList* GetPresetPopup() const { return preset_; }
  Orvane::OVPushButton* GetResetButton() const { return reset_; }

 protected:
  std::string HelpTable() const override { return "inputPrefs"; }

 private:
  // kRebroadcastMessage around an inner message without data, from this panel.
  void Forward(uint32_t id);

  Orvane::OVPopupList* preset_ = nullptr;
  Orvane::OVPushButton* customise_ = nullptr;
  Orvane::OVPushButton* reset_ = nullptr;
};
