// Tests of the performance warning dialog: when it shows, its button and its closing.
#include "lvlib/app/performance_warning_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/push_button.h"
#include "orvane/core/message_ids.h"
#include "orvane/testing/message_log.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

// Builds a dialog with both controls in place but leaves Setup to each test, which can first
// change signatures or preferences.
class PerformanceWarningTest : public ::testing::Test {
 protected:
  // Copies the shared preferences before a test alters them; the destructor puts them back.
  PerformanceWarningTest() : saved(Prefs()) {
    // The destructor relies on this log to learn whether the dialog has closed.
    notices.ListenTo(dialog);
    button = new Orvane::OVPushButton(Orvane::OVRect{0, 0, 20, 100}, "Use 4 threads", *dialog, 0);
    // Codes 1 for the button and 2 for the check box are the ones Setup looks up.
    button->SetSignature(Orvane::OVCreateSignature(LV2PerformanceWarningDialog::kSignatureCode, 1));
    box = new Orvane::OVCheckBox(Orvane::OVRect{30, 0, 50, 100}, "Don't show", 0, *dialog, 0);
    box->SetSignature(Orvane::OVCreateSignature(LV2PerformanceWarningDialog::kSignatureCode, 2));
  }
  // Deletes the dialog only if no closed message was logged; otherwise it would be deleted twice.
  ~PerformanceWarningTest() override {
    // A dialog that closed deleted itself.
    if (std::find(notices.ids.begin(), notices.ids.end(), Orvane::kOVWindowClosedMessage) ==
        notices.ids.end())
      delete dialog;
    // The preferences belong to a singleton, so changes left here would reach later tests.
    Prefs() = saved;
  }
  static LV2PreferencesData& Prefs() { return LV2PreferencesManager::Instance()->GetPreferences(); }
  int Logged(const std::string& call) const {
    return static_cast<int>(std::count(platform.log.begin(), platform.log.end(), call));
  }

  // Declared first, so it is constructed before the preferences are copied and destroyed after the
  // other members.
  Orvane::testing::ScopedTestEnvironment environment;
  LV2PreferencesData saved;
  Orvane::recording::RecordingPlatform platform;
  // On the heap because closing makes the dialog delete itself.
  LV2PerformanceWarningDialog* dialog =
      new LV2PerformanceWarningDialog(nullptr, "PerformanceWarning", "Window");
  Orvane::recording::MessageLog notices;
  Orvane::OVPushButton* button = nullptr;  // owned by the dialog
  Orvane::OVCheckBox* box = nullptr;       // owned by the dialog
};

TEST_F(PerformanceWarningTest, ShowsOnlyForMoreThanFourThreadsUnlessTurnedOff) {
  EXPECT_TRUE(LV2PerformanceWarningDialog::ShouldShow(false, 5));
  // Four is the boundary: the comparison is strict, so the suggested count itself gives no
  // warning.
  EXPECT_FALSE(LV2PerformanceWarningDialog::ShouldShow(false, 4));
  EXPECT_FALSE(LV2PerformanceWarningDialog::ShouldShow(false, 1));
  EXPECT_FALSE(LV2PerformanceWarningDialog::ShouldShow(true, 64));
}

TEST_F(PerformanceWarningTest, TheButtonChoosesFourThreadsAndClosingStoresTheCheckBox) {
  // The starting values differ from what the button and the unticked box should leave, so each
  // check below proves a change.
  Prefs().misc_noShowCorePerformanceWarningDialog = true;
  Prefs().startup_overrideNumCoresDetection = false;
  Prefs().startup_preferredNumCores = 12;
  dialog->Setup();
  ASSERT_EQ(dialog->GetButton(), button);
  ASSERT_EQ(dialog->GetCheckBox(), box);
  EXPECT_EQ(box->GetValue(), 1);

  // Attached only now, so messages sent during Setup are not counted.
  Orvane::recording::MessageLog hub;
  hub.ListenTo(LV2Core::Instance());
  button->Action();
  EXPECT_TRUE(Prefs().startup_overrideNumCoresDetection);
  EXPECT_EQ(Prefs().startup_preferredNumCores, 4);
  EXPECT_EQ(std::count(hub.ids.begin(), hub.ids.end(), kPreferencesChangedMessage), 2);
  EXPECT_EQ(Logged("Hide"), 1);

  // The user unticks "don't show"; closing stores that and saves.
  box->SetValue(0, 0);
  // The button only requested the close, so the dialog is still alive; HandleClose does the real
  // closing.
  Orvane::recording::MessageLog closing;
  closing.ListenTo(dialog);
  dialog->HandleClose();
  EXPECT_FALSE(Prefs().misc_noShowCorePerformanceWarningDialog);
  EXPECT_EQ(closing.ids, std::vector<uint32_t>{Orvane::kOVWindowClosedMessage});
  // What was saved comes back.
  Prefs().startup_preferredNumCores = 9;
  // The 9 exists only in memory; loading replaces it with the 4 that HandleClose saved.
  LV2PreferencesManager::Instance()->LoadPreferences();
  EXPECT_EQ(Prefs().startup_preferredNumCores, 4);
  EXPECT_TRUE(Prefs().startup_overrideNumCoresDetection);
}

TEST_F(PerformanceWarningTest, WithoutItsControlsTheDialogStillCloses) {
  // Setup asks for codes 1 and 2, so with 7 and 8 it finds neither control and both pointers stay
  // null.
  button->SetSignature(Orvane::OVCreateSignature(LV2PerformanceWarningDialog::kSignatureCode, 7));
  box->SetSignature(Orvane::OVCreateSignature(LV2PerformanceWarningDialog::kSignatureCode, 8));
  Prefs().misc_noShowCorePerformanceWarningDialog = true;
  dialog->Setup();
  EXPECT_EQ(dialog->GetButton(), nullptr);
  // The button still exists but the dialog does not listen to it, so UseFourThreads never runs and
  // nothing is hidden.
  button->Action();
  EXPECT_EQ(Logged("Hide"), 0);
  dialog->HandleClose();
  // Without a check box HandleClose skips the write, so the value set above remains.
  EXPECT_TRUE(Prefs().misc_noShowCorePerformanceWarningDialog);
}

}  // namespace
