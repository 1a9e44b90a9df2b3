// The Input Settings preferences page.
#include "lvlib/prefs/input_prefs_panel.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/windows/window.h"

namespace {
Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2InputPrefsPanel::kSignatureCode, number);
}
// "Preset 4" is the bindings' own default.
constexpr int32_t kDefaultPreset = 4;
}  // namespace

LV2InputPrefsPanel::LV2InputPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

LV2InputPrefsPanel::~LV2InputPrefsPanel() { DeleteControls(preset_, customise_, reset_); }

bool LV2InputPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  if (!EmbedDescription("InputPrefsPanel")) return false;
  auto* label = OVGetControlAs<OVStaticText>(&window, Sig(kLabel));
  if (!label || !(preset_ = OVGetControlAs<OVPopupList>(&window, Sig(kPresetPopup)))) return false;
  OVPositionLabelAndControl(*label, *preset_, 0);
  if (!(customise_ = OVGetControlAs<OVPushButton>(&window, Sig(kCustomiseButton)))) return false;
  if (!(reset_ = OVGetControlAs<OVPushButton>(&window, Sig(kResetButton)))) return false;
  AddHelp(this, preset_, "stringKeyMouseButtonPopup");
  AddHelp(this, customise_, "stringKeyCustomiseBindingsButton");
  AddHelp(this, reset_, "stringKeyResetCustomBindingsButton");
  for (OVControl* control : std::initializer_list<OVControl*>{preset_, customise_, reset_})
    ListenTo(control);
  // The hub hears the forwarding messages this panel sends.
  LV2Core::Instance()->ListenTo(this);
  return true;
}

void LV2InputPrefsPanel::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (id == Orvane::kOVValueChangedMessage && sender == preset_ && preset_) {
    HandlePresetChanged();
  } else if (id == Orvane::kOVActionMessage) {
    if (sender == customise_ && customise_) Customise();
    if (sender == reset_ && reset_) ResetCustomBindings();
  }
  LV2PreferencesPanel::ReceiveAMessage(sender, message);
}

void LV2InputPrefsPanel::Forward(uint32_t id) {
  Orvane::OVMessage inner(id, nullptr);
  SendAMessage(kRebroadcastMessage, &inner);
}

void LV2InputPrefsPanel::HandlePresetChanged() {
  if (!preset_) return;
  const int32_t value = preset_->GetValue();
  if (value >= 1 && value <= kCustomPreset) Preferences()->input_mousePreset = value;
  if (value == kCustomPreset) {
    if (reset_) reset_->Enable();
  } else {
    if (reset_) reset_->Disable();
    Forward(kInputBindingsPresetChangedMessage);
  }
  const unsigned int preset = static_cast<unsigned int>(value);
  LV2InputBindingManager::Instance()->ApplyMouseButtonPreset(preset);
  Forward(kInputBindingsSchemeChangedMessage);
}

void LV2InputPrefsPanel::Customise() {
  if (preset_) preset_->SetValue(kCustomPreset, 1);
  LV2InputBindingManager::Instance()->OpenCustomiseWindow();
}

void LV2InputPrefsPanel::ResetCustomBindings() {
  LV2InputBindingManager::Instance()->ResetCustomBindings();
  Forward(kInputBindingsChangedMessage);
}

void LV2InputPrefsPanel::UpdateControls() {
  if (!preset_) return;
  preset_->SetValue(Preferences()->input_mousePreset, 0);
  HandlePresetChanged();
}

void LV2InputPrefsPanel::RestoreDefaults() {
  Preferences()->input_mousePreset = kDefaultPreset;
  UpdateControls();
}

void LV2InputPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                              Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
