// apLibraryScanFolderDialog: asks which kinds of library file a folder scan looks for, editing
// the caller's seven scan option bytes.
#pragma once

#include <cstdint>

#include "orvane/core/commander.h"
#include "orvane/windows/dialog.h"

namespace Orvane {
class OVCheckBox;
class OVPushButton;
}  // namespace Orvane

class apLibraryScanFolderDialog : public Orvane::OVDialog {
 public:
  // Boxes 1 to 6 edit option bytes 0 to 5; 7 is the action button, 8 cancel.
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("LISF");

  // `options` (seven bytes) stays the caller's; `keepActionTitle` is read once: 0 retitles the
  // action button "Scan Folder".
  apLibraryScanFolderDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                            unsigned char* options, const unsigned char* keepActionTitle);
  ~apLibraryScanFolderDialog() override;

  void Setup() override;

 private:
  void HandleAction();
  void HandleCancel();

  Orvane::OVCheckBox* boxes_[6] = {};
  Orvane::OVPushButton* actionButton_ = nullptr;
  Orvane::OVPushButton* cancelButton_ = nullptr;
  unsigned char* options_;
  unsigned char keepActionTitle_;
};
