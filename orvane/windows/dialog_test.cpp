// Tests of the modal dialog through recording platform objects.
#include "orvane/windows/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "orvane/core/event_manager.h"
#include "orvane/core/event_manager_imp.h"
#include "orvane/core/message_ids.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window_manager.h"

namespace Orvane {
namespace {

using Orvane::recording::RecordingPlatform;

// Runs dialogs against a recording platform whose log shows the order of showing, looping, closing
// and deletion. Dialogs that only show and hide live on the stack, while those that are closed or
// destroyed come from new, because they delete themselves. A message log listens to these, and the
// window manager's list shows whether they are gone.
TEST(OVDialog, ShowRunsTheModalLoopAfterShowingAndHideEndsItBeforeHiding) {
  RecordingPlatform platform;
  OVWindow owner(nullptr, 1);
  OVDialog dialog(nullptr, &owner, 0, OVRect{0, 0, 10, 10}, "Dialog");
  EXPECT_EQ(dialog.GetWindowType(), OVDialog::kDialogWindowType);
  EXPECT_EQ(dialog.GetParentWindow(), &owner);
  EXPECT_EQ(dialog.GetOwnerWindow(), &owner);
  // The user closes the dialog from inside its modal loop.
  platform.onModalLoop = [&](OVDialog* d) { d->Hide(); };
  dialog.Show();
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Show", "RunModal", "EndModal", "Hide"}));
  EXPECT_EQ(platform.modalDialog, &dialog);
}

TEST(OVDialog, WithoutADisplayShowReturnsAtOnce) {
  OVDialog dialog;
  // Neither call needs a recording platform.
  dialog.Show();  // the Linux loop returns at once
  dialog.Hide();
  EXPECT_EQ(dialog.GetOwnerWindow(), nullptr);
  EXPECT_EQ(dialog.GetWindowType(), 0);
}

// A dialog that notes its Closing and deletion, and may refuse to close.
class Noted : public OVDialog {
 public:
  // Holds the log by reference, so the log must outlive the dialog: the destructor still writes to
  // it.
  Noted(std::vector<std::string>& log, OVWindowType type)
      : OVDialog(nullptr, nullptr, type, 8, OVRect{0, 0, 10, 10}, "Noted"), log_(log) {}
  ~Noted() override { log_.push_back("deleted"); }
  void Closing() override { log_.push_back("Closing"); }
  bool CanYouClose() override { return canClose; }
  bool canClose = true;

 private:
  std::vector<std::string>& log_;
};

// Compares addresses only and never reads through the pointer, so it can be asked about a dialog
// that has been deleted.
bool Listed(const OVWindow* window) {
  OVWindowManager* manager = OVWindowManager::Instance();
  for (uint32_t i = 0; i < manager->GetNumWindows(); ++i)
    if (manager->GetWindow(i) == window) return true;
  return false;
}

TEST(OVDialog, HandleCloseEndsTheModalLoopBeforeTheWindowGoes) {
  RecordingPlatform platform;
  platform.windowCallsLogged = true;
  auto* dialog = new Noted(platform.log, 5);
  dialog->Create();
  recording::MessageLog messages;
  messages.ListenTo(dialog);
  // Drops what Create logged, so the comparisons below see the closing alone.
  platform.log.clear();
  // A refused close must leave no trace: no Closing, no end of the loop, no deletion.
  dialog->canClose = false;
  dialog->HandleClose();
  EXPECT_TRUE(platform.log.empty());
  dialog->canClose = true;
  dialog->HandleClose();
  // The loop ends while the window still exists, the native window goes already marked as closing,
  // and the deletion comes last.
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{"Closing", "EndModal", "DestroyNative closing", "deleted"}));
  // One message for the whole close, none from the refused attempt.
  EXPECT_EQ(messages.ids, (std::vector<uint32_t>{kOVWindowClosedMessage}));
  EXPECT_FALSE(Listed(dialog));
}

TEST(OVDialog, HandleDestroyOnlyTellsAndGoesAndItsDestructorLeavesTheManager) {
  RecordingPlatform platform;
  auto* dialog = new Noted(platform.log, 3);
  dialog->Create();
  EXPECT_TRUE(Listed(dialog));
  recording::MessageLog messages;
  messages.ListenTo(dialog);
  platform.log.clear();
  // Skips the steps of HandleClose, so neither Closing nor EndModal is logged.
  dialog->HandleDestroy();
  EXPECT_EQ(platform.log, (std::vector<std::string>{"deleted"}));
  EXPECT_EQ(messages.ids, (std::vector<uint32_t>{kOVWindowClosedMessage}));
  // HandleDestroy itself does not touch the window manager; the destructor it triggers takes the
  // dialog off the list.
  EXPECT_FALSE(Listed(dialog));
}

TEST(OVDialog, TheDescriptionConstructorKeepsTheNamesUntilCreateReadsTheType) {
  OVWindow owner(nullptr, 1);
  OVDialog dialog(nullptr, &owner, "SomeDialog", "Window");
  EXPECT_TRUE(dialog.IsBuiltFromDescription());
  EXPECT_EQ(dialog.GetDescriptionFile(), "SomeDialog");
  EXPECT_EQ(dialog.GetWindowName(), "Window");
  // The type stays 0 because the description has not been read yet; Create is not called here.
  EXPECT_EQ(dialog.GetWindowType(), 0);
  EXPECT_EQ(dialog.GetOwnerWindow(), &owner);
  EXPECT_EQ(dialog.GetParentWindow(), &owner);
}

}  // namespace
}  // namespace Orvane
