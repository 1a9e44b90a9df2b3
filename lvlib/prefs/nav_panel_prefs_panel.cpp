// The Navigation preferences page.
#include "lvlib/prefs/nav_panel_prefs_panel.h"

#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/edit_text_key_filter.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/static_text.h"
#include "orvane/windows/window.h"

namespace {

// Combines the page's code with a control number, so the numbers need to be unique only within
// this page.
Orvane::OVSignature Sig(uint32_t number) {
  return Orvane::OVCreateSignature(LV2NavPanelPrefsPanel::kSignatureCode, number);
}

// Stores the lookup's result even when it is null, so a failed search leaves the member null
// rather than stale.
template <class T>
bool FindInto(Orvane::OVWindow& window, uint32_t number, T*& control) {
  control = Orvane::OVGetControlAs<T>(&window, Sig(number));
  return control != nullptr;
}

}  // namespace

LV2NavPanelPrefsPanel::LV2NavPanelPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

// The list has to name each control member: a control added to the page must be added here as
// well.
LV2NavPanelPrefsPanel::~LV2NavPanelPrefsPanel() {
  DeleteControls(showPanel_, stepSize_, movement_, movementLabel_, angle_, angleLabel_,
                 mainCompass_, shaderCompass_, styleLabel_, style_);
}

// The array index is the ControlNumber, with a null at 0 because numbering starts at 1. The style
// popup is 9 and its label 10, the reverse of the order in which the two members are declared.
// Numbers from 11 up answer null.
Orvane::OVControl* LV2NavPanelPrefsPanel::GetControl(uint32_t number) const {
  Orvane::OVControl* const controls[] = {nullptr,        showPanel_, stepSize_,   movement_,
                                         movementLabel_, angle_,     angleLabel_, mainCompass_,
                                         shaderCompass_, style_,     styleLabel_};
  return number < sizeof controls / sizeof controls[0] ? controls[number] : nullptr;
}

bool LV2NavPanelPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  if (!EmbedDescription("NavPanelPrefsPanel")) return false;
  // The || chain stops at the first control not found, so later members keep their null. That is
  // why UpdateControls and the handlers test pointers before using them.
  if (!FindInto(window, kShowPanelBox, showPanel_) || !FindInto(window, kStepSizeBox, stepSize_) ||
      !FindInto(window, kMovementField, movement_) ||
      !FindInto(window, kMovementLabel, movementLabel_) || !FindInto(window, kAngleField, angle_) ||
      !FindInto(window, kAngleLabel, angleLabel_) ||
      !FindInto(window, kMainCompassBox, mainCompass_) ||
      !FindInto(window, kShaderCompassBox, shaderCompass_) ||
      !FindInto(window, kCompassStyleLabel, styleLabel_) ||
      !FindInto(window, kCompassStylePopup, style_))
    return false;
  // Needs both controls, so it comes after the lookups have succeeded.
  OVPositionLabelAndControl(*styleLabel_, *style_, 0);
  movement_->InstallStandardKeyFilter(kOVPosFloatingPointFilter);
  angle_->InstallStandardKeyFilter(kOVPosFloatingPointFilter);
  // The seven controls that the user can change; the labels are left out and get neither help nor
  // a listener. A new control needs a line here and a branch in ReceiveAMessage, or its changes
  // never reach the record.
  const std::pair<OVControl*, const char*> helped[] = {
      {showPanel_, "stringKeyShowPanelCheck"},
      {stepSize_, "stringKeyStepSizeCheck"},
      {movement_, "stringKeyMovementStepEdit"},
      {angle_, "stringKeyAngleStepEdit"},
      {mainCompass_, "stringKeyShowCompassIn3DPreviews"},
      {shaderCompass_, "stringKeyShowCompassInShaderPreviews"},
      {style_, "stringKeyDefaultCompassStyle"},
  };
  for (const auto& [control, key] : helped) {
    AddHelp(this, control, key);
    ListenTo(control);
  }
  return true;
}

void LV2NavPanelPrefsPanel::ReceiveAMessage(Orvane::OVMessenger* sender,
                                            Orvane::OVMessage& message) {
  // The test for a sender matters because members may be null: a null sender would otherwise equal
  // a null showPanel_ and be dereferenced.
  if (message.GetMessageID() == Orvane::kOVValueChangedMessage && sender) {
    LV2PreferencesData& p = *Preferences();
    if (sender == showPanel_) {
      p.navPanel_showInPreviews = showPanel_->GetValue() != 0;
    } else if (sender == mainCompass_) {
      p.navPanel_showCompassInMainView = mainCompass_->GetValue() != 0;
    } else if (sender == shaderCompass_) {
      p.navPanel_showCompassInShaderView = shaderCompass_->GetValue() != 0;
    } else if (sender == stepSize_) {
      p.navPanel_useCustomStepSize = stepSize_->GetValue() != 0;
      // Called after the record is updated, to enable or disable the step fields straight away.
      // The handler reads the box itself, not the record.
      HandleStepSizeCheck(sender, message);
    } else if (sender == movement_) {
      p.navPanel_customMovementStep = static_cast<float>(movement_->GetTextAsFloat());
    } else if (sender == angle_) {
      p.navPanel_customAngle = static_cast<float>(angle_->GetTextAsFloat());
    } else if (sender == style_) {
      HandleCompassStylePopup(sender, message);
    }
  }
  // The base class sees each message, including those handled above.
  LV2PreferencesPanel::ReceiveAMessage(sender, message);
}

// Neither argument is used, which lets UpdateControls call this without a real event. Without a
// step-size box the fields count as off.
void LV2NavPanelPrefsPanel::HandleStepSizeCheck(Orvane::OVMessenger*, Orvane::OVMessage&) {
  const bool on = stepSize_ && stepSize_->GetValue() != 0;
  for (Orvane::OVControl* control :
       std::initializer_list<Orvane::OVControl*>{movement_, movementLabel_, angle_, angleLabel_})
    SetEnabled(control, on);
}

void LV2NavPanelPrefsPanel::HandleCompassStylePopup(Orvane::OVMessenger*, Orvane::OVMessage&) {
  if (style_) Preferences()->navPanel_defaultCompassStyle = style_->GetValue();
}

// Copies the record into the controls and skips any that were not built. The two step values are
// widened to double for SetText.
void LV2NavPanelPrefsPanel::UpdateControls() {
  const LV2PreferencesData& p = *Preferences();
  if (showPanel_) showPanel_->SetValue(p.navPanel_showInPreviews, 0);
  if (stepSize_) stepSize_->SetValue(p.navPanel_useCustomStepSize, 0);
  if (mainCompass_) mainCompass_->SetValue(p.navPanel_showCompassInMainView, 0);
  if (shaderCompass_) shaderCompass_->SetValue(p.navPanel_showCompassInShaderView, 0);
  if (style_) style_->SetValue(p.navPanel_defaultCompassStyle, 0);
  if (movement_) movement_->SetText(static_cast<double>(p.navPanel_customMovementStep), 3, 0);
  if (angle_) angle_->SetText(static_cast<double>(p.navPanel_customAngle), 3, 0);
  // A placeholder message with ID 0, there just to satisfy the handler's signature. The call has
  // to follow stepSize_->SetValue, because the handler takes the new state from the box.
  Orvane::OVMessage none(0, nullptr);
  HandleStepSizeCheck(nullptr, none);
}

// Resets the seven navigation fields in the record and then shows them. These values repeat the
// navPanel_ defaults in LV2FixedPreferences, such as 0.01 for movement and 0.05 for the angle; a
// change to one place needs the same change in the other.
void LV2NavPanelPrefsPanel::RestoreDefaults() {
  LV2PreferencesData& p = *Preferences();
  p.navPanel_showInPreviews = true;
  p.navPanel_useCustomStepSize = false;
  p.navPanel_customMovementStep = 0.01f;
  p.navPanel_customAngle = 0.05f;
  p.navPanel_showCompassInMainView = true;
  p.navPanel_showCompassInShaderView = false;
  p.navPanel_defaultCompassStyle = 1;
  UpdateControls();
}

void LV2NavPanelPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                 Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
