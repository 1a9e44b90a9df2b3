// LV2StartupPrefsPanel: the "Startup" page of the preferences dialog: the project a new session
// starts from and the core count override.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"

namespace Orvane {
class OVCheckBox;
class OVEditText;
class OVPopupList;
class OVPushButton;
class OVStaticText;
}  // namespace Orvane

// Each control of the page has a number in ControlNumber, a pointer field and a getter, and a
// control added here follows the same pattern. The fields are plain pointers, so destroying the
// panel does not by itself delete a control.
class LV2StartupPrefsPanel : public LV2PreferencesPanel {
 public:
  // Computed at compile time, so it can stand wherever a constant expression is required, such as
  // a case label.
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PPSU");
  // The values are written out so that inserting or moving an entry does not renumber the others.
  // They do not follow the order of the fields: projectLabel_ is the first field, yet its number
  // is 9. No control has number 0.
  enum ControlNumber : uint32_t {
    kProjectChoice = 1,
    kFileLabel = 2,
    kFileName = 3,
    kChooseButton = 4,
    kRevealButton = 5,
    kOverrideCores = 6,
    kPreferredCores = 7,
    kCoresLabel = 8,
    kProjectLabel = 9,
  };

  // Explicit, so a preferences pointer does not turn into a panel by implicit conversion.
  explicit LV2StartupPrefsPanel(LV2PreferencesData* preferences);
  ~LV2StartupPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Startup"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  void LayoutProjectLabels();
  void HandleProjectChoice();
  void ShowCustomProjectName();
  void UpdateProjectControls();
  void ChooseCustomProject();
  void RevealCustomProject();

  // The getters hand out the stored pointer as it is, null included, and the control behind it can
  // be changed even through a const panel.
  Orvane::OVPopupList* GetProjectChoice() const { return projectChoice_; }
  Orvane::OVStaticText* GetFileLabel() const { return fileLabel_; }
  Orvane::OVStaticText* GetFileName() const { return fileName_; }
  Orvane::OVPushButton* GetChooseButton() const { return chooseButton_; }
  Orvane::OVPushButton* GetRevealButton() const { return revealButton_; }
  Orvane::OVCheckBox* GetOverrideCores() const { return overrideCores_; }
  Orvane::OVEditText* GetPreferredCores() const { return preferredCores_; }
  Orvane::OVStaticText* GetCoresLabel() const { return coresLabel_; }
  Orvane::OVStaticText* GetProjectLabel() const { return projectLabel_; }

 protected:
  std::string HelpTable() const override { return "startupPrefs"; }

 private:
  // Null initialisers give each pointer a defined value before any control is assigned to it.
  Orvane::OVStaticText* projectLabel_ = nullptr;
  Orvane::OVPopupList* projectChoice_ = nullptr;
  Orvane::OVStaticText* fileLabel_ = nullptr;
  Orvane::OVStaticText* fileName_ = nullptr;
  Orvane::OVPushButton* chooseButton_ = nullptr;
  Orvane::OVPushButton* revealButton_ = nullptr;
  Orvane::OVCheckBox* overrideCores_ = nullptr;
  Orvane::OVEditText* preferredCores_ = nullptr;
  Orvane::OVStaticText* coresLabel_ = nullptr;
};
