// apLibraryAddProjectAssetsDialog: asks which kinds of a project's assets to add to the library,
// editing the caller's seven scan option bytes.
#pragma once

#include <cstdint>

#include "orvane/core/commander.h"
#include "orvane/windows/dialog.h"

namespace Orvane {
class OVCheckBox;
class OVPushButton;
}  // namespace Orvane

class apLibraryAddProjectAssetsDialog : public Orvane::OVDialog {
 public:
  // Boxes 1 to 4: projects, heightfields, images, objects; 5 is the action button, 6 cancel.
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("LIAP");

  apLibraryAddProjectAssetsDialog(Orvane::OVCommander* commander, Orvane::OVWindow* parent,
                                  unsigned char* options);
  ~apLibraryAddProjectAssetsDialog() override;

  void Setup() override;

 private:
  void HandleAction();
  void HandleCancel();

  Orvane::OVCheckBox* boxes_[4] = {};
  Orvane::OVPushButton* actionButton_ = nullptr;
  Orvane::OVPushButton* cancelButton_ = nullptr;
  unsigned char* options_;  // the caller's
};
