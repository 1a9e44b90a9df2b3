// The Rendering preferences page.
#include "lvlib/prefs/rendering_prefs_panel.h"

#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/static_text.h"
#include "orvane/windows/window.h"

namespace {

// Joins the page's code with a control number, which is how BuildControls finds its controls.
Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2RenderingPrefsPanel::kSignatureCode, number);
}

// The completion pop-up's values and what they store.
struct Notification {
  // The pop-up's value and the stored setting are numbered separately, so neither may be used for
  // the other without the table.
  int32_t popupValue;
  int32_t stored;
};
// Read in both directions: HandleValueChanged turns 50 into 2, and UpdateControls turns 2 back
// into 50. A new choice needs just a row here and an item with that value in the pop-up.
constexpr Notification kNotifications[] = {{1, 0}, {2, 1}, {50, 2}};

}  // namespace

LV2RenderingPrefsPanel::LV2RenderingPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

LV2RenderingPrefsPanel::~LV2RenderingPrefsPanel() {
  DeleteControls(label_, notification_, screenSaver_, promptSave_, saveOutputs_);
}

// Answers for the three check boxes only. The label's and the pop-up's numbers give null, and so
// does a box that has not been built yet.
Orvane::OVCheckBox* LV2RenderingPrefsPanel::GetBox(uint32_t number) const {
  return number == kScreenSaverBox   ? screenSaver_
         : number == kPromptSaveBox  ? promptSave_
         : number == kSaveOutputsBox ? saveOutputs_
                                     : nullptr;
}

// Stops with false at the first control that is missing. Those found before it keep their
// pointers, so the other methods must cope with a page that is half built.
bool LV2RenderingPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  // Has to come first: it brings in the controls that the lookups below search for.
  if (!EmbedDescription("RenderingPrefsPanel")) return false;
  if (!(label_ = OVGetControlAs<OVStaticText>(&window, Sig(kNotificationLabel)))) return false;
  if (!(notification_ = OVGetControlAs<OVPopupList>(&window, Sig(kNotificationPopup))))
    return false;
  OVPositionLabelAndControl(*label_, *notification_, 0);
  if (!(screenSaver_ = OVGetControlAs<OVCheckBox>(&window, Sig(kScreenSaverBox)))) return false;
  if (!(promptSave_ = OVGetControlAs<OVCheckBox>(&window, Sig(kPromptSaveBox)))) return false;
  if (!(saveOutputs_ = OVGetControlAs<OVCheckBox>(&window, Sig(kSaveOutputsBox)))) return false;
  // Stored and restored, never offered.
  promptSave_->Hide();

  // The label is left out, since it has neither help nor a value to change. The hidden box is in
  // the list and is treated like the rest.
  const std::pair<OVControl*, const char*> helped[] = {
      {notification_, "stringKeyCompletionPopup"},
      {screenSaver_, "stringKeyScreenSaverCheck"},
      {promptSave_, "stringKeyPromptSaveRenderCheck"},
      {saveOutputs_, "stringKeyAutoSaveRenderCheck"},
  };
  for (const auto& [control, key] : helped) {
    AddHelp(this, control, key);
    // One handler serves the four controls and tells them apart by the sender.
    ListenTo(
        control, kOVValueChangedMessage,
        OVMessageRouter<LV2RenderingPrefsPanel>(this, &LV2RenderingPrefsPanel::HandleValueChanged));
  }
  return true;
}

// Writes a change straight into the preferences. The second half of each test keeps a null sender
// from matching a control that was never found.
void LV2RenderingPrefsPanel::HandleValueChanged(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  LV2PreferencesData& p = *Preferences();
  if (sender == notification_ && notification_) {
    const int32_t value = notification_->GetValue();
    // A pop-up value without a row in the table leaves the stored setting as it was.
    for (const Notification& n : kNotifications)
      if (n.popupValue == value) p.rendering_completionNotification = n.stored;
  } else if (sender == screenSaver_ && screenSaver_) {
    p.rendering_preventScreenSaveSleepFlag = screenSaver_->GetValue() != 0;
  } else if (sender == promptSave_ && promptSave_) {
    p.rendering_promptSaveRenderOnWindowCloseFlag = promptSave_->GetValue() != 0;
  } else if (sender == saveOutputs_ && saveOutputs_) {
    p.rendering_saveRenderOutputsFlag = saveOutputs_->GetValue() != 0;
  }
}

// The way back, from the preferences to the controls. A stored notification without a row leaves
// the pop-up unchanged.
void LV2RenderingPrefsPanel::UpdateControls() {
  const LV2PreferencesData& p = *Preferences();
  if (notification_)
    for (const Notification& n : kNotifications)
      if (n.stored == p.rendering_completionNotification) notification_->SetValue(n.popupValue, 1);
  if (screenSaver_) screenSaver_->SetValue(p.rendering_preventScreenSaveSleepFlag, 1);
  if (promptSave_) promptSave_->SetValue(p.rendering_promptSaveRenderOnWindowCloseFlag, 1);
  if (saveOutputs_) saveOutputs_->SetValue(p.rendering_saveRenderOutputsFlag, 1);
}

// The data is set first because UpdateControls reads the controls' values from it. The hidden
// prompt box returns to true along with the visible settings.
void LV2RenderingPrefsPanel::RestoreDefaults() {
  LV2PreferencesData& p = *Preferences();
  p.rendering_completionNotification = 0;
  p.rendering_preventScreenSaveSleepFlag = false;
  p.rendering_promptSaveRenderOnWindowCloseFlag = true;
  p.rendering_saveRenderOutputsFlag = false;
  UpdateControls();
}

void LV2RenderingPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                  Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
