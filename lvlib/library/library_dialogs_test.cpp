// Tests of the scan-folder and add-project-assets dialogs' option bytes, with their controls
// made in code where the GUI description would make them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/library/library_add_project_assets_dialog.h"
#include "lvlib/library/library_scan_folder_dialog.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/push_button.h"
#include "orvane/testing/recording_platform.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Makes the dialog's boxes and two buttons (owned by the dialog window) with their signatures.
template <class Dialog>
void MakeControls(Dialog& dialog, uint32_t boxes, std::vector<Orvane::OVCheckBox*>& boxList,
                  Orvane::OVPushButton*& action, Orvane::OVPushButton*& cancel) {
  const Orvane::OVRect rect{0, 0, 20, 100};
  for (uint32_t i = 1; i <= boxes; ++i) {
    auto* box = new Orvane::OVCheckBox(rect, "kind", 0, dialog, 1);
    box->SetSignature(Orvane::OVCreateSignature(Dialog::kSignatureCode, i));
    boxList.push_back(box);
  }
  action = new Orvane::OVPushButton(rect, "Add", dialog, 1);
  action->SetSignature(Orvane::OVCreateSignature(Dialog::kSignatureCode, boxes + 1));
  cancel = new Orvane::OVPushButton(rect, "Cancel", dialog, 1);
  cancel->SetSignature(Orvane::OVCreateSignature(Dialog::kSignatureCode, boxes + 2));
  dialog.Setup();
}

Bytes Of(const unsigned char* bytes) { return Bytes(bytes, bytes + 7); }

TEST(LibraryScanFolderDialog, AcceptStoresTheBoxesAndCancelOnlyTheAcceptedByte) {
  Orvane::recording::RecordingPlatform platform;
  unsigned char options[7] = {1, 1, 0, 1, 1, 0, 9};
  const unsigned char retitle = 0;
  apLibraryScanFolderDialog dialog(nullptr, nullptr, options, &retitle);
  std::vector<Orvane::OVCheckBox*> boxes;
  Orvane::OVPushButton *action = nullptr, *cancel = nullptr;
  MakeControls(dialog, 6, boxes, action, cancel);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(boxes[i]->GetValue(), options[i]) << i;
  std::string title;
  action->GetText(title);
  EXPECT_EQ(title, "Scan Folder");

  boxes[0]->SetValue(0, 1);
  boxes[5]->SetValue(1, 1);
  cancel->Action();
  EXPECT_EQ(Of(options), (Bytes{1, 1, 0, 1, 1, 0, 0}));
  action->Action();
  EXPECT_EQ(Of(options), (Bytes{0, 1, 0, 1, 1, 1, 1}));
}

TEST(LibraryScanFolderDialog, ANonZeroByteKeepsTheDescribedActionTitle) {
  Orvane::recording::RecordingPlatform platform;
  unsigned char options[7] = {1, 1, 0, 1, 1, 0, 0};
  const unsigned char keep = 1;
  apLibraryScanFolderDialog dialog(nullptr, nullptr, options, &keep);
  std::vector<Orvane::OVCheckBox*> boxes;
  Orvane::OVPushButton *action = nullptr, *cancel = nullptr;
  MakeControls(dialog, 6, boxes, action, cancel);
  std::string title;
  action->GetText(title);
  EXPECT_EQ(title, "Add");
}

TEST(LibraryAddProjectAssetsDialog, BoxesMapToTheirBytesAndAcceptClearsClipsAndTheScanFlag) {
  Orvane::recording::RecordingPlatform platform;
  unsigned char options[7] = {1, 0, 1, 0, 1, 1, 5};
  apLibraryAddProjectAssetsDialog dialog(nullptr, nullptr, options);
  std::vector<Orvane::OVCheckBox*> boxes;
  Orvane::OVPushButton *action = nullptr, *cancel = nullptr;
  MakeControls(dialog, 4, boxes, action, cancel);
  // Boxes 1 to 4 show bytes 4, 1, 2 and 3.
  EXPECT_EQ(boxes[0]->GetValue(), 1);
  EXPECT_EQ(boxes[1]->GetValue(), 0);
  EXPECT_EQ(boxes[2]->GetValue(), 1);
  EXPECT_EQ(boxes[3]->GetValue(), 0);

  boxes[3]->SetValue(1, 1);
  cancel->Action();
  EXPECT_EQ(Of(options), (Bytes{1, 0, 1, 0, 1, 1, 0}));
  action->Action();
  EXPECT_EQ(Of(options), (Bytes{0, 0, 1, 1, 1, 0, 1}));
}

}  // namespace
