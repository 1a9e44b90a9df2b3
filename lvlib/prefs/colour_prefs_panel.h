// LV2ColourPrefsPanel: the "Interface Colours" page of the preferences dialog: one named
// interface colour at a time, edited in a colour button.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"

class LV2ColourButton;

namespace Orvane {
class OVPopupList;
class OVStaticText;
}  // namespace Orvane

// The popup's value decides which entry the colour button and the info text belong to; both
// handlers work it out anew from the popup, and no index is kept here.
class LV2ColourPrefsPanel : public LV2PreferencesPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PPCL");
  // Combined with kSignatureCode to find the controls, so the numbers must agree with those in the
  // embedded "ColoursPrefsPanel" description.
  enum ControlNumber : uint32_t { kColourPopup = 1, kButtonPlaceholder = 2, kInfoText = 3 };

  explicit LV2ColourPrefsPanel(LV2PreferencesData* preferences);
  ~LV2ColourPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Interface Colours"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  // Leaves no particular item selected by itself; callers set the popup's value afterwards.
  void FillColourPopup();
  void HandleColourChosen();
  void HandleColourEdited();

  Orvane::OVPopupList* GetColourPopup() const { return popup_; }
  LV2ColourButton* GetColourButton() const { return button_; }
  Orvane::OVStaticText* GetInfoText() const { return info_; }

 protected:
  std::string HelpTable() const override { return "interfaceColourPrefs"; }

 private:
  Orvane::OVPopupList* popup_ = nullptr;
  // Made in code in place of the placeholder, unlike the popup and the info text, which are looked
  // up in the window.
  LV2ColourButton* button_ = nullptr;
  Orvane::OVStaticText* info_ = nullptr;
};
