// LV2GeneralPrefsPanel: the "General" page of the preferences dialog, three check boxes built in
// code.
#pragma once

#include <string>

#include "lvlib/prefs/preferences_panel.h"

namespace Orvane {
class OVCheckBox;
}

class LV2GeneralPrefsPanel : public LV2PreferencesPanel {
 public:
  explicit LV2GeneralPrefsPanel(LV2PreferencesData* preferences);
  ~LV2GeneralPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "General"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  Orvane::OVCheckBox* GetBox(int index) const { return boxes_[index]; }

 protected:
  std::string HelpTable() const override { return "generalPrefs"; }

 private:
  void HandleValueChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  Orvane::OVCheckBox* boxes_[3] = {nullptr, nullptr, nullptr};
};
