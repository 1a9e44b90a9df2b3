// The performance warning dialog.
#include "lvlib/app/performance_warning_dialog.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/push_button.h"
#include "orvane/core/message_ids.h"

// Warns about a high render thread count and writes the user's answer into the shared preferences.
// Setup finds the two controls by signature, so they must be in the window before it runs. A press
// of the button arrives in ReceiveAMessage and goes on to UseFourThreads, which changes the
// preferences in memory, announces them and asks for the close. Saving is left to HandleClose,
// which also stores the check box.
LV2PerformanceWarningDialog::LV2PerformanceWarningDialog(Orvane::OVCommander* commander,
                                                         const std::string& description,
                                                         const std::string& windowName)
    : OVWindow(commander, description, windowName, nullptr) {}

LV2PerformanceWarningDialog::~LV2PerformanceWarningDialog() = default;

// With the preference off, 5 threads give true and 4 give false; with it on, even 64 give false.
bool LV2PerformanceWarningDialog::ShouldShow(bool noShowPreference, int32_t coresToUse) {
  return !noShowPreference && coresToUse > kSuggestedThreads;
}

void LV2PerformanceWarningDialog::Setup() {
  button_ = Orvane::OVGetControlAs<Orvane::OVPushButton>(
      this, Orvane::OVCreateSignature(kSignatureCode, 1));
  checkBox_ = Orvane::OVGetControlAs<Orvane::OVCheckBox>(
      this, Orvane::OVCreateSignature(kSignatureCode, 2));
  if (checkBox_) {
    const bool noShow =
        LV2PreferencesManager::Instance()->GetPreferences().misc_noShowCorePerformanceWarningDialog;
    checkBox_->SetValue(noShow ? 1 : 0, 0);
  }
  if (button_) ListenTo(button_);
}

void LV2PerformanceWarningDialog::ReceiveAMessage(Orvane::OVMessenger* sender,
                                                  Orvane::OVMessage& message) {
  // Testing button_ first keeps a null sender from matching a missing button.
  if (button_ && sender == button_) {
    if (message.GetMessageID() == Orvane::kOVActionMessage) UseFourThreads();
    return;
  }
  OVWindow::ReceiveAMessage(sender, message);
}

void LV2PerformanceWarningDialog::UseFourThreads() {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  prefs.startup_overrideNumCoresDetection = true;
  prefs.startup_preferredNumCores = kSuggestedThreads;
  const unsigned int id = kPreferencesChangedMessage;
  // Sent after both fields are set, so receivers read the new values.
  LV2SendMessageToCore(this, id, nullptr);
  RequestClose();
  Hide();
}

void LV2PerformanceWarningDialog::HandleClose() {
  LV2PreferencesManager* manager = LV2PreferencesManager::Instance();
  if (checkBox_)
    manager->GetPreferences().misc_noShowCorePerformanceWarningDialog = checkBox_->GetValue() != 0;
  // Saved even without a check box, since UseFourThreads may have changed the thread settings.
  manager->SavePreferences();
  // Comes last: a closed window deletes itself, and the check box goes with it.
  OVWindow::HandleClose();
}
