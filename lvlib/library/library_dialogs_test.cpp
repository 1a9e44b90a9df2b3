// Tests of the scan-folder and add-project-assets dialogs' option bytes, with their controls
// made in code and from the shipped GUI descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/library/library_add_project_assets_dialog.h"
#include "lvlib/library/library_scan_folder_dialog.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/push_button.h"
#include "orvane/testing/recording_platform.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Makes the dialog's boxes and two buttons (owned by the dialog window) with their signatures.
template <class Dialog>
void MakeControls(Dialog& dialog, uint32_t boxes, std::vector<Orvane::OVCheckBox*>& boxList,
                  Orvane::OVPushButton*& action, Orvane::OVPushButton*& cancel) {
  const Orvane::OVRect rect{0, 0, 20, 100};
  // Signature numbers start at 1: the boxes take 1 to boxes, the action button the next number and
  // the cancel button the one after. With six boxes the buttons are 7 and 8.
  for (uint32_t i = 1; i <= boxes; ++i) {
    auto* box = new Orvane::OVCheckBox(rect, "kind", 0, dialog, 1);
    box->SetSignature(Orvane::OVCreateSignature(Dialog::kSignatureCode, i));
    // The list follows the signature order, so boxList[0] is the box numbered 1.
    boxList.push_back(box);
  }
  action = new Orvane::OVPushButton(rect, "Add", dialog, 1);
  action->SetSignature(Orvane::OVCreateSignature(Dialog::kSignatureCode, boxes + 1));
  cancel = new Orvane::OVPushButton(rect, "Cancel", dialog, 1);
  cancel->SetSignature(Orvane::OVCreateSignature(Dialog::kSignatureCode, boxes + 2));
  // Setup comes last, when every control exists and carries its signature.
  dialog.Setup();
}

// Copies all seven bytes, the six options and the accepted byte at index 6, so that one comparison
// covers them together. The array passed in must hold at least seven.
Bytes Of(const unsigned char* bytes) { return Bytes(bytes, bytes + 7); }

TEST(LibraryScanFolderDialog, AcceptStoresTheBoxesAndCancelOnlyTheAcceptedByte) {
  Orvane::recording::RecordingPlatform platform;
  // The last byte starts at 9, neither 0 nor 1, so a write by either button shows. The array is
  // declared before the dialog, which writes through the pointer later, and so outlives it.
  unsigned char options[7] = {1, 1, 0, 1, 1, 0, 9};
  // A zero byte makes the dialog replace the action button's title "Add" with "Scan Folder".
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
  // Two boxes have changed by now, yet cancelling leaves the six option bytes alone and only
  // clears the accepted byte.
  cancel->Action();
  EXPECT_EQ(Of(options), (Bytes{1, 1, 0, 1, 1, 0, 0}));
  // The boxes keep their state after the cancel, so accepting on the same dialog stores both
  // changes: byte 0 becomes 0, byte 5 becomes 1 and the accepted byte 1.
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
  // This is the title MakeControls gave the button.
  EXPECT_EQ(title, "Add");
}

TEST(LibraryAddProjectAssetsDialog, BoxesMapToTheirBytesAndAcceptClearsClipsAndTheScanFlag) {
  Orvane::recording::RecordingPlatform platform;
  // Four boxes serve these seven bytes: bytes 0 and 5 have no box, and both start at 1 so that
  // clearing them on accept can be seen.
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

  // The fourth box stands for byte 3.
  boxes[3]->SetValue(1, 1);
  cancel->Action();
  EXPECT_EQ(Of(options), (Bytes{1, 0, 1, 0, 1, 1, 0}));
  action->Action();
  // Bytes 4, 1, 2 and 3 come from the boxes as 1, 0, 1 and 1, while bytes 0 and 5 are cleared
  // whatever they held.
  EXPECT_EQ(Of(options), (Bytes{0, 0, 1, 1, 1, 0, 1}));
}

// The dialogs as the program builds them, from the shipped GUI descriptions.
struct ShippedDialogs {
  // Made before the descriptions and destroyed after them, as members are destroyed in reverse
  // order.
  Orvane::recording::RecordingPlatform platform;
  lvtest::ScopedShippedDescriptions shipped;
};

template <class Dialog>
std::vector<Orvane::OVCheckBox*> BoxesOf(Dialog& dialog, uint32_t count) {
  std::vector<Orvane::OVCheckBox*> boxes;
  // Entries are pushed even when a lookup yields null, so positions still match signature numbers;
  // the callers check each one before using it.
  for (uint32_t i = 1; i <= count; ++i)
    boxes.push_back(Orvane::OVGetControlAs<Orvane::OVCheckBox>(
        &dialog, Orvane::OVCreateSignature(Dialog::kSignatureCode, i)));
  return boxes;
}

template <class Dialog>
Orvane::OVPushButton* ButtonOf(Dialog& dialog, uint32_t number) {
  return Orvane::OVGetControlAs<Orvane::OVPushButton>(
      &dialog, Orvane::OVCreateSignature(Dialog::kSignatureCode, number));
}

std::string TitleOf(Orvane::OVPushButton* button) {
  std::string title;
  button->GetText(title);
  return title;
}

TEST(LibraryScanFolderDialog, TheShippedDescriptionHoldsEveryControl) {
  ShippedDialogs world;
  // Each pass makes new options and a new dialog, so the buttons pressed in the first pass cannot
  // affect the second.
  for (unsigned char keep : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(keep));
    unsigned char options[7] = {1, 0, 1, 0, 0, 1, 9};
    apLibraryScanFolderDialog dialog(nullptr, nullptr, options, &keep);
    // Create takes the place of MakeControls here: the controls come from the description and are
    // then looked up by signature.
    dialog.Create();
    const std::vector<Orvane::OVCheckBox*> boxes = BoxesOf(dialog, 6);
    Orvane::OVPushButton* action = ButtonOf(dialog, 7);
    Orvane::OVPushButton* cancel = ButtonOf(dialog, 8);
    ASSERT_NE(action, nullptr);
    ASSERT_NE(cancel, nullptr);
    for (int i = 0; i < 6; ++i) {
      ASSERT_NE(boxes[i], nullptr) << i;
      EXPECT_EQ(boxes[i]->GetValue(), options[i]) << i;
    }
    // The kept title is the description's own, "Add Folder", not the "Add" of the controls made in
    // code.
    EXPECT_EQ(TitleOf(action), keep == 0 ? "Scan Folder" : "Add Folder");
    boxes[1]->SetValue(1, 1);
    boxes[5]->SetValue(0, 1);
    cancel->Action();
    EXPECT_EQ(Of(options), (Bytes{1, 0, 1, 0, 0, 1, 0}));
    action->Action();
    // Box 2 turned byte 1 on and box 6 turned byte 5 off; the other options are stored as they
    // were.
    EXPECT_EQ(Of(options), (Bytes{1, 1, 1, 0, 0, 0, 1}));
  }
}

TEST(LibraryAddProjectAssetsDialog, TheShippedDescriptionHoldsEveryControl) {
  ShippedDialogs world;
  // Projects on, heightfields on, images and objects off: each box shows its own byte.
  unsigned char options[7] = {1, 1, 0, 0, 1, 1, 5};
  apLibraryAddProjectAssetsDialog dialog(nullptr, nullptr, options);
  dialog.Create();
  const std::vector<Orvane::OVCheckBox*> boxes = BoxesOf(dialog, 4);
  Orvane::OVPushButton* action = ButtonOf(dialog, 5);
  Orvane::OVPushButton* cancel = ButtonOf(dialog, 6);
  ASSERT_NE(action, nullptr);
  ASSERT_NE(cancel, nullptr);
  // In box order these are bytes 4, 1, 2 and 3 of the options.
  const int shown[4] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(boxes[i], nullptr) << i;
    EXPECT_EQ(boxes[i]->GetValue(), shown[i]) << i;
  }
  boxes[1]->SetValue(0, 1);  // heightfields off
  boxes[2]->SetValue(1, 1);  // images on
  cancel->Action();
  EXPECT_EQ(Of(options), (Bytes{1, 1, 0, 0, 1, 1, 0}));
  // Byte 1 goes to 0 and byte 2 to 1 from the two changed boxes, byte 4 stays 1, and bytes 0 and 5
  // are cleared.
  action->Action();
  EXPECT_EQ(Of(options), (Bytes{0, 0, 1, 0, 1, 0, 1}));
  boxes[0]->SetValue(0, 1);  // the project itself off
  boxes[3]->SetValue(1, 1);  // objects on
  // A second accept reads the boxes afresh: byte 4 becomes 0 and byte 3 becomes 1, while the
  // earlier two changes stand.
  action->Action();
  EXPECT_EQ(Of(options), (Bytes{0, 0, 1, 1, 0, 0, 1}));
}

}  // namespace
