// The Animation preferences page.
#include "lvlib/prefs/animation_prefs_panel.h"

#include <vector>

#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/static_text.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/window.h"

namespace {
// "New animation window".
constexpr int32_t kDefaultShowsParamIn = 2;
}  // namespace

LV2AnimationPrefsPanel::LV2AnimationPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

// Both pointers are still null if BuildControls never ran.
LV2AnimationPrefsPanel::~LV2AnimationPrefsPanel() { DeleteControls(label_, popup_); }

bool LV2AnimationPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  OVMetrics* metrics = OVMetrics::Instance();
  const int32_t popupHeight = metrics->GetMetric(-9986, 10);
  const int32_t textHeight = metrics->GetMetric(-9990, 10);
  OVRect bounds;
  // Centres the label on the popup's height: with a popup of 24 and text of 16 it starts at y = 4.
  // It ends at x = 175, five short of the popup.
  OVRectSetXYWidthHeight(bounds, 0, (popupHeight - textHeight) / 2, 175, textHeight);
  label_ = new OVStaticText(bounds, "Animation buttons show params in :", window, 0);
  label_->SetContainer(GetPane());
  label_->TrackMouseEnterExit(1);
  OVRectSetXYWidthHeight(bounds, 180, 0, 180, popupHeight);
  popup_ = new OVPopupList(bounds, std::vector<OVPopupListItem>(), window, 0);
  // Ids count from 1 in the order of the texts, and the chosen id is what the preference stores:
  // 1, 2 and 3 for the three entries. Reordering the texts would change the meaning of stored
  // values and of kDefaultShowsParamIn.
  uint32_t id = 1;
  for (const char* text : {"Main window", "New animation window", "Last panel used"})
    popup_->AppendAnItem(text, id++);
  popup_->SetContainer(GetPane());
  OVPositionLabelAndControl(*label_, *popup_, 0);
  AddHelp(this, popup_, "stringKeyAnimButtonsShowParam");
  ListenTo(
      popup_, kOVValueChangedMessage,
      OVMessageRouter<LV2AnimationPrefsPanel>(this, &LV2AnimationPrefsPanel::HandleValueChanged));
  return true;
}

// Writes straight into the preferences data on each change; the page keeps no pending copy of its
// own.
void LV2AnimationPrefsPanel::HandleValueChanged() {
  if (popup_) Preferences()->animation_animButtonShowsParamIn = popup_->GetValue();
}

void LV2AnimationPrefsPanel::UpdateControls() {
  if (popup_) popup_->SetValue(Preferences()->animation_animButtonShowsParamIn, 1);
}

// The preference is set first because UpdateControls reads it back into the popup. Without a popup
// the default is still stored.
void LV2AnimationPrefsPanel::RestoreDefaults() {
  Preferences()->animation_animButtonShowsParamIn = kDefaultShowsParamIn;
  UpdateControls();
}

void LV2AnimationPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                  Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
