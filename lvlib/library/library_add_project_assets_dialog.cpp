// The add-project-assets dialog.
#include "lvlib/library/library_add_project_assets_dialog.h"

#include "lvlib/library/library_manager_folder_scanner.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/push_button.h"
#include "orvane/core/message_ids.h"

namespace {
// The option byte each box edits, boxes 1 to 4 in turn.
constexpr int kBoxOption[4] = {kScanProjects, kScanHeightfields, kScanImages, kScanObjects};
}  // namespace

// The option bytes are neither copied nor owned, so they have to outlive the dialog. Null is
// accepted: the boxes are then not set and nothing is written back.
apLibraryAddProjectAssetsDialog::apLibraryAddProjectAssetsDialog(Orvane::OVCommander* commander,
                                                                 Orvane::OVWindow* parent,
                                                                 unsigned char* options)
    : Orvane::OVDialog(commander, parent, "LibraryAddProjectAssetsDialog", "Window"),
      options_(options) {}

apLibraryAddProjectAssetsDialog::~apLibraryAddProjectAssetsDialog() = default;

void apLibraryAddProjectAssetsDialog::Setup() {
  // Control numbers start at 1, so boxes_[0] is control 1 and boxes_[3] is control 4.
  for (uint32_t i = 0; i < 4; ++i)
    boxes_[i] = Orvane::OVGetControlAs<Orvane::OVCheckBox>(
        this, Orvane::OVCreateSignature(kSignatureCode, i + 1));
  actionButton_ = Orvane::OVGetControlAs<Orvane::OVPushButton>(
      this, Orvane::OVCreateSignature(kSignatureCode, 5));
  cancelButton_ = Orvane::OVGetControlAs<Orvane::OVPushButton>(
      this, Orvane::OVCreateSignature(kSignatureCode, 6));
  // The boxes start from the caller's bytes, so an earlier choice is shown again.
  for (int i = 0; i < 4; ++i)
    if (boxes_[i] != nullptr && options_ != nullptr)
      boxes_[i]->SetValue(options_[kBoxOption[i]], 1);
  using Router = Orvane::OVMessageRouter<apLibraryAddProjectAssetsDialog>;
  if (actionButton_ != nullptr)
    ListenTo(actionButton_, Orvane::kOVActionMessage,
             Router(this, &apLibraryAddProjectAssetsDialog::HandleAction));
  if (cancelButton_ != nullptr)
    ListenTo(cancelButton_, Orvane::kOVActionMessage,
             Router(this, &apLibraryAddProjectAssetsDialog::HandleCancel));
}

// The four box options are written only here, so cancelling leaves them as the caller passed them.
void apLibraryAddProjectAssetsDialog::HandleAction() {
  if (options_ != nullptr) {
    options_[kScanClips] = 0;
    // Any non-zero box value is stored as 1, and a box that was not found as 0, whatever the byte
    // held before.
    for (int i = 0; i < 4; ++i)
      options_[kBoxOption[i]] = boxes_[i] != nullptr && boxes_[i]->GetValue() != 0 ? 1 : 0;
    options_[kScanFolderScanFlag] = 0;
    options_[kScanAccepted] = 1;
  }
  Hide();
}

void apLibraryAddProjectAssetsDialog::HandleCancel() {
  // This byte alone tells the caller that the dialog was cancelled.
  if (options_ != nullptr) options_[kScanAccepted] = 0;
  Hide();
}
