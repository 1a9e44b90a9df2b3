// Tests of the modal dialog and the message box through recording platform objects.
#include "orvane/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "orvane/event_manager.h"
#include "orvane/event_manager_imp.h"
#include "orvane/linux/lin_platform_factory.h"
#include "orvane/message_box.h"
#include "orvane/testing/recording_platform.h"

namespace Orvane {
namespace {

using Orvane::recording::RecordingPlatform;

// Checks the dialog and the message box by the order and content of the calls that reach the
// platform. Tests that create a RecordingPlatform read its log; the others run on the Linux
// platform, where no display is needed. The recording platform's onModalLoop hook stands for the
// user, since Show would otherwise have nobody to end its loop.
TEST(OVDialog, ShowRunsTheModalLoopAfterShowingAndHideEndsItBeforeHiding) {
  RecordingPlatform platform;
  OVWindow owner(nullptr, 1);
  OVDialog dialog(nullptr, &owner);
  EXPECT_EQ(dialog.GetWindowType(), OVDialog::kDialogWindowType);
  EXPECT_EQ(dialog.GetOwnerWindow(), &owner);
  // The user closes the dialog from inside its modal loop.
  platform.onModalLoop = [&](OVDialog* d) { d->Hide(); };
  dialog.Show();
  // RunModal precedes EndModal and Hide because the hook closes the dialog while Show is still
  // running.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"Show", "RunModal", "EndModal", "Hide"}));
  EXPECT_EQ(platform.modalDialog, &dialog);
}

TEST(OVDialog, WithoutADisplayShowReturnsAtOnce) {
  OVDialog dialog(nullptr, nullptr);
  dialog.Show();  // the Linux loop returns at once
  dialog.Hide();
  EXPECT_EQ(dialog.GetOwnerWindow(), nullptr);
}

TEST(OVMessageBox, HandsItsTextsToThePlatformAndAnswersItsChoice) {
  RecordingPlatform platform;
  platform.messageBoxAnswer = 2;
  OVMessageBox box(1, "Stop?", "Really?", "A", OVMessageBox::kDefaultTextForButton, "", 1, 2);
  EXPECT_EQ(box.Show(), 2);
  // The empty field between two bars is the empty third button text.
  EXPECT_EQ(platform.log,
            (std::vector<std::string>{"MessageBox 1|Stop?|Really?|A|OVDEFAULTTEXT||1|2"}));
}

TEST(OVMessageBox, OnLinuxTheCancelButtonAnswers) {
  OVMessageBox box(1, "Stop this rendering?", "", "&Continue Rendering", "&Stop", "", 1, 1);
  EXPECT_EQ(box.Show(), 0);
}

}  // namespace
}  // namespace Orvane
