// LV2ContentPrefsPanel: the "Asset Search Folders" page of the preferences dialog: the user
// content folders searched for a project's missing asset files.
#pragma once

#include <cstdint>
#include <string>

#include "lvlib/prefs/preferences_panel.h"

namespace Orvane {
class OV1DList;
class OVFile;
class OVPushButton;
}  // namespace Orvane

class LV2ContentPrefsPanel : public LV2PreferencesPanel {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PPUC");
  enum ControlNumber : uint32_t {
    kHeading = 1,
    kSeparator = 2,
    kFolderList = 3,
    kAddButton = 4,
    kChangeButton = 5,
    kRevealButton = 6,
  };

  explicit LV2ContentPrefsPanel(LV2PreferencesData* preferences);
  ~LV2ContentPrefsPanel() override;

  std::string GetSubtitle() const override { return std::string(); }
  std::string GetTitle() const override { return "Asset Search Folders"; }
  bool BuildControls(Orvane::OVWindow& window) override;
  void UpdateControls() override;
  void RestoreDefaults() override;
  virtual void HandleMouseEnterExit(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  void FillFolderList();
  void HandleRowsSelected();
  void HandleDoubleClick();
  void HandleKeyEvent(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void AddFolder();
  void ChangeFolder();
  void RevealFolder();
  // The working-copy index kept in the selected row; false without one.
  bool SelectedEntry(uint32_t& index) const;

  Orvane::OV1DList* GetFolderList() const { return list_; }
  Orvane::OVPushButton* GetChangeButton() const { return change_; }
  Orvane::OVPushButton* GetRevealButton() const { return reveal_; }

 protected:
  std::string HelpTable() const override { return "libraryContentsPrefs"; }

 private:
  // The folder the user chose; false when the dialog failed or was cancelled.
  bool ChooseFolder(Orvane::OVFile& folder) const;

  Orvane::OV1DList* list_ = nullptr;
  Orvane::OVPushButton* add_ = nullptr;
  Orvane::OVPushButton* change_ = nullptr;
  Orvane::OVPushButton* reveal_ = nullptr;
};
