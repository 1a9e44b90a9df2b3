// LV2AnimationPrefsPanel: the "Animation" page of the preferences dialog, built in code: where
// the animation buttons show a parameter.
#pragma once

#include <string>

#include "lvlib/prefs/preferences_panel.h"

namespace Orvane {
class OVPopupList;
class OVStaticText;
}  // namespace Orvane

// The popup's item id and the preference hold the same number, so values pass between them without
// conversion.
class LV2AnimationPrefsPanel : public LV2PreferencesPanel {
 public:
  explicit LV2AnimationPrefsPanel(LV2PreferencesData* preferences);
  ~LV2AnimationPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Animation"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  // Null until BuildControls has run, as is the label.
  Orvane::OVPopupList* GetPopup() const { return popup_; }
  Orvane::OVStaticText* GetLabel() const { return label_; }

 protected:
  std::string HelpTable() const override { return "animationPrefs"; }

 private:
  // Runs on the popup's value-changed message and copies popup to preference, the reverse of
  // UpdateControls.
  void HandleValueChanged();

  Orvane::OVStaticText* label_ = nullptr;
  Orvane::OVPopupList* popup_ = nullptr;
};
