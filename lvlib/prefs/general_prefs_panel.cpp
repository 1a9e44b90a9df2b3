// The General preferences page.
#include "lvlib/prefs/general_prefs_panel.h"

#include "lvlib/prefs/preferences_data.h"
#include "orvane/controls/check_box.h"
#include "orvane/controls/pane.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/window.h"

namespace {

struct Box {
  const char* title;
  int32_t width;
  bool LV2PreferencesData::*key;
  const char* help;
};
const Box kBoxes[] = {
    {"Show special tooltips", 175, &LV2PreferencesData::general_showSpecialTooltips,
     "stringKeyShowSpecialTooltips"},
    {"Restore Node Palette windows at startup", 300,
     &LV2PreferencesData::general_saveNodeChooserWindows, "stringKeySaveNodeChooserWindows"},
    {"Show warnings in Errors and Warnings window by default", 360,
     &LV2PreferencesData::general_showWarningsInEWWindow, "stringKeyShowWarningsInEWWindow"},
};
constexpr int32_t kBoxHeight = 16;

}  // namespace

LV2GeneralPrefsPanel::LV2GeneralPrefsPanel(LV2PreferencesData* preferences)
    : LV2PreferencesPanel(preferences) {}

LV2GeneralPrefsPanel::~LV2GeneralPrefsPanel() { DeleteControls(boxes_[0], boxes_[1], boxes_[2]); }

bool LV2GeneralPrefsPanel::BuildControls(Orvane::OVWindow& window) {
  using namespace Orvane;
  const int32_t gap = OVMetrics::Instance()->GetMetric(-9963, 10);
  int32_t top = 0;
  for (int i = 0; i < 3; ++i) {
    OVRect bounds;
    OVRectSetXYWidthHeight(bounds, 0, top, kBoxes[i].width, kBoxHeight);
    boxes_[i] = new OVCheckBox(bounds, kBoxes[i].title, 1, window, 0);
    boxes_[i]->SetContainer(GetPane());
    AddHelp(this, boxes_[i], kBoxes[i].help);
    ListenTo(
        boxes_[i], kOVValueChangedMessage,
        OVMessageRouter<LV2GeneralPrefsPanel>(this, &LV2GeneralPrefsPanel::HandleValueChanged));
    top += kBoxHeight + gap;
  }
  return true;
}

void LV2GeneralPrefsPanel::HandleValueChanged(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  for (int i = 0; i < 3; ++i)
    if (sender == boxes_[i]) Preferences()->*kBoxes[i].key = boxes_[i]->GetValue() != 0;
}

void LV2GeneralPrefsPanel::UpdateControls() {
  for (int i = 0; i < 3; ++i)
    if (boxes_[i]) boxes_[i]->SetValue(Preferences()->*kBoxes[i].key ? 1 : 0, 1);
}

void LV2GeneralPrefsPanel::RestoreDefaults() {
  for (const Box& box : kBoxes) Preferences()->*box.key = true;
  UpdateControls();
}

void LV2GeneralPrefsPanel::HandleMouseEnterExit(Orvane::OVMessenger* sender,
                                                Orvane::OVMessage& message) {
  AnswerMouseEnterExit(sender, message);
}
