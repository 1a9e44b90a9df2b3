// LV2PreferencesDialog: edits a working copy of every preference through its list of panels;
// OK hands the copy to the preference store, saves it and announces the change, Cancel drops it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/prefs/preferences_data.h"
#include "orvane/windows/window.h"

class LV2PreferencesPanel;

namespace Orvane {
class OV1DHierarchicList;
class OVDisclosureTriangle;
class OVPane;
class OVPrimaryGroup;
class OVPushButton;
class OVStaticText;
}  // namespace Orvane

class LV2PreferencesDialog : public Orvane::OVWindow {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PREF");
  enum ControlNumber : uint32_t {
    kOkButton = 1,
    kCancelButton = 2,
    kDefaultsButton = 3,
    kPanelList = 4,
    kPlaceholder = 5,
    kTriangle = 6,
    kTriangleLabel = 7,
    kInfoGroup = 8,
    kInfoText = 9,
  };
  // The information area's height: metric 1045, default 111.
  static constexpr int32_t kInfoHeightMetric = 1045;
  static constexpr int32_t kInfoHeightDefault = 111;

  LV2PreferencesDialog(Orvane::OVCommander* commander, const std::string& description,
                       const std::string& windowName);
  ~LV2PreferencesDialog() override;

  void Setup() override;
  // Places and builds one panel, lists it and listens to it; false (the panel not taken) when it
  // could not be built. The dialog owns the panels it took.
  bool AddPanel(std::unique_ptr<LV2PreferencesPanel> panel);

  void HandleRowSelected();
  void HandleOK();
  void HandleCancel();
  void HandleDefaults();
  void HandleTriangle();
  void HandleHelpText(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

  LV2PreferencesData& WorkingCopy() { return workingCopy_; }
  const std::vector<std::unique_ptr<LV2PreferencesPanel>>& Panels() const { return panels_; }
  LV2PreferencesPanel* CurrentPanel() const { return current_; }
  Orvane::OV1DHierarchicList* GetPanelList() const { return list_; }
  Orvane::OVStaticText* GetInfoText() const { return infoText_; }
  Orvane::OVPrimaryGroup* GetInfoGroup() const { return infoGroup_; }
  Orvane::OVDisclosureTriangle* GetTriangle() const { return triangle_; }
  int16_t ExpandedHeight() const { return expandedHeight_; }
  int16_t CollapsedHeight() const { return collapsedHeight_; }

 private:
  // The selected row's index into the working copy (1 when the list gives none).
  void StoreSelectedPanelIndex();
  LV2PreferencesPanel* PanelOfRow(uint32_t row);

  LV2PreferencesData workingCopy_;
  Orvane::OV1DHierarchicList* list_ = nullptr;  // the window owns its controls
  Orvane::OVPushButton* okButton_ = nullptr;
  Orvane::OVPushButton* cancelButton_ = nullptr;
  Orvane::OVPushButton* defaultsButton_ = nullptr;
  Orvane::OVDisclosureTriangle* triangle_ = nullptr;
  Orvane::OVPrimaryGroup* infoGroup_ = nullptr;
  Orvane::OVStaticText* infoText_ = nullptr;
  std::vector<std::unique_ptr<LV2PreferencesPanel>> panels_;
  LV2PreferencesPanel* current_ = nullptr;
  int16_t expandedHeight_ = 0;
  int16_t collapsedHeight_ = 0;
};
