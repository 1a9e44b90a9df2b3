// apCreateClipDialog: the modal dialog that describes a clip before the selected nodes are saved
// as a clip file: its category, description, tags and tips, and which incoming and outgoing
// links become the clip's input and output connections.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "lvlib/mainwindow/clip_description.h"
#include "lvlib/networkview/clip_data.h"
#include "orvane/core/commander.h"
#include "orvane/windows/dialog.h"

class nxBase;
namespace Orvane {
class OVEditText;
class OVMultilineEditText;
class OVPopupList;
class OVPushButton;
}  // namespace Orvane

class apCreateClipDialog : public Orvane::OVDialog {
 public:
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("CCDG");
  // The numbers of the controls, with the description's code.
  enum ControlNumber : uint32_t {
    kCategoryPopup = 1,
    kCategoryLabel = 2,
    kDescriptionText = 3,
    kConnectionsLabel = 4,
    kConnectionsSeparator = 5,
    kInputPopup = 6,
    kOutputPopup = 8,
    kTipsText = 10,
    kOkButton = 11,
    kCancelButton = 12,
    kTagsLabel = 13,
    kTagsText = 14,
  };
  // Identifiers of the items the dialog adds besides the connections (numbered from 1).
  static constexpr uint32_t kNoConnectionItem = 50000;
  static constexpr uint32_t kNoConnectedOutputsItem = 50001;

  apCreateClipDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                     const std::set<nxBase*>& nodes);
  ~apCreateClipDialog() override;

  // Finds the controls, proposes the category and fills both connection pop-ups.
  void Setup() override;
  // Keeps the description to fill and shows the dialog modally.
  void SetClipData(std::shared_ptr<apClipDescription> description);

  // The pop-up's value for a category name (1 for none), and the name for a value (empty).
  static int CategoryValue(const std::string& name);
  static std::string CategoryName(int value);

  const std::map<uint32_t, apClipConnection>& GetInputChoices() const { return inputChoices_; }
  const std::map<uint32_t, apClipConnection>& GetOutputChoices() const { return outputChoices_; }

  // 1 until OK is pressed; the caller reads it once the dialog returns.
  uint8_t cancelled = 1;

 private:
  void ProposeCategory();
  void FillInputPopup();
  void FillOutputPopup();
  void HandleOK();
  void HandleCancel();

  // Not owned: the window owns its controls.
  Orvane::OVPopupList* categoryPopup_ = nullptr;
  Orvane::OVMultilineEditText* descriptionText_ = nullptr;
  Orvane::OVEditText* tagsText_ = nullptr;
  Orvane::OVPopupList* inputPopup_ = nullptr;
  Orvane::OVPopupList* outputPopup_ = nullptr;
  Orvane::OVMultilineEditText* tipsText_ = nullptr;
  Orvane::OVPushButton* okButton_ = nullptr;
  Orvane::OVPushButton* cancelButton_ = nullptr;
  std::set<nxBase*> nodes_;
  apClipData clipData_;
  std::map<uint32_t, apClipConnection> inputChoices_;
  std::map<uint32_t, apClipConnection> outputChoices_;
  std::shared_ptr<apClipDescription> description_;
};
