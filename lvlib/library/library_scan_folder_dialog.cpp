// The scan-folder dialog.
#include "lvlib/library/library_scan_folder_dialog.h"

#include "lvlib/library/library_manager_folder_scanner.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/push_button.h"
#include "orvane/core/message_ids.h"

// Lets the user edit the caller's scan option bytes in place through six check boxes and two
// buttons. Setup looks up the controls, loads the boxes from the bytes and connects the buttons,
// so the handlers can run only after it. The action button writes the boxes back and marks the
// options accepted; cancel changes only the accepted byte. The option pointer is kept, so the
// array must outlive the dialog, while the title flag is copied at construction.
apLibraryScanFolderDialog::apLibraryScanFolderDialog(Orvane::OVCommander* commander,
                                                     Orvane::OVWindow* parent,
                                                     unsigned char* options,
                                                     const unsigned char* keepActionTitle)
    : Orvane::OVDialog(commander, parent, "LibraryScanFolderDialog", "Window"),
      options_(options),
      keepActionTitle_(keepActionTitle != nullptr ? *keepActionTitle : 0) {}

apLibraryScanFolderDialog::~apLibraryScanFolderDialog() = default;

void apLibraryScanFolderDialog::Setup() {
  for (uint32_t i = 0; i < 6; ++i)
    boxes_[i] = Orvane::OVGetControlAs<Orvane::OVCheckBox>(
        this, Orvane::OVCreateSignature(kSignatureCode, i + 1));
  actionButton_ = Orvane::OVGetControlAs<Orvane::OVPushButton>(
      this, Orvane::OVCreateSignature(kSignatureCode, 7));
  cancelButton_ = Orvane::OVGetControlAs<Orvane::OVPushButton>(
      this, Orvane::OVCreateSignature(kSignatureCode, 8));
  for (int i = 0; i < 6; ++i)
    if (boxes_[i] != nullptr && options_ != nullptr) boxes_[i]->SetValue(options_[i], 1);
  if (keepActionTitle_ == 0 && actionButton_ != nullptr) actionButton_->SetText("Scan Folder");
  using Router = Orvane::OVMessageRouter<apLibraryScanFolderDialog>;
  if (actionButton_ != nullptr)
    ListenTo(actionButton_, Orvane::kOVActionMessage,
             Router(this, &apLibraryScanFolderDialog::HandleAction));
  if (cancelButton_ != nullptr)
    ListenTo(cancelButton_, Orvane::kOVActionMessage,
             Router(this, &apLibraryScanFolderDialog::HandleCancel));
}

void apLibraryScanFolderDialog::HandleAction() {
  if (options_ != nullptr) {
    // A missing box leaves its byte as it was. Other values are reduced to 0 or 1, which suits the
    // scanner, since it switches an option on only for exactly 1.
    for (int i = 0; i < 6; ++i)
      if (boxes_[i] != nullptr) options_[i] = boxes_[i]->GetValue() != 0 ? 1 : 0;
    options_[kScanAccepted] = 1;
  }
  Hide();
}

void apLibraryScanFolderDialog::HandleCancel() {
  if (options_ != nullptr) options_[kScanAccepted] = 0;
  Hide();
}
