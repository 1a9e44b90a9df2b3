// The tension, continuity and bias pane: layout, showing the selected keys, applying and
// stepping values.
#include "lvlib/animation/anim_tcb_edit_pane.h"

#include <array>
#include <cmath>
#include <string>

#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/app/app_message_ids.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/edit_text_key_filter.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/resources/metrics.h"

namespace {

// Shows and edits three numbers of the selected animation keys, each through a text field and a
// stepper. Typed text goes through ApplyField and stepper clicks through StepValue; both end in
// ChangeSelectedKeys, which writes each key and notifies the animation manager. In the other
// direction, RefreshSelection stores the key ids and UpdateFields turns them into text. Arrays are
// indexed 0 to 2, but the edit methods and editing_ count from 1, leaving 0 for no field being
// typed into.
struct Group {
  const char* label;
  const char* tooltip;
};
constexpr Group kGroups[3] = {
    {"T:", "Set Tension value for the selected key(s)"},
    {"C:", "Set Continuity value for the selected key(s)"},
    {"B:", "Set Bias value for the selected key(s)"},
};

// The order matches kGroups and the arguments of SetTCB, so one index picks the same value
// everywhere.
std::array<double, 3> TCBOf(const nxAnimKey& key) {
  return {key.Tension(), key.Continuity(), key.Bias()};
}

}  // namespace

apAnimTCBEditPane::apAnimTCBEditPane(apAnimCurveEditorPane* owner, const Orvane::OVRect& bounds,
                                     Orvane::OVWindow& window)
    : OVPane(bounds, window, 0), owner_(owner) {
  CreateControls();
}

apAnimTCBEditPane::~apAnimTCBEditPane() = default;

void apAnimTCBEditPane::CreateControls() {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int e = metrics->GetMetric(-9987, 16);
  const int l = metrics->GetMetric(-9989, 13);
  const int sw = metrics->GetMetric(1031, 15);
  const int sh = metrics->GetMetric(1032, 22);
  const int g = metrics->GetMetric(-9959, 4);
  const int g2 = metrics->GetMetric(-9962, 8);
  const int h = GetHeight();
  Orvane::OVWindow& window = *GetOwningWindow();
  // Centres a control vertically; the rectangle takes top, left, bottom, right. In a pane 30 high,
  // a 13 high label gets y = 17 / 2 = 8 and spans 8 to 21.
  auto at = [h](int x, int width, int height) {
    const int y = (h - height) / 2;
    return Orvane::OVRect{y, x, y + height, x + width};
  };
  int x = 0;
  for (int i = 0; i < 3; ++i) {
    labels_[i] = new Orvane::OVStaticText(at(x, 20, l), kGroups[i].label, window, 0);
    labels_[i]->SetFontType(static_cast<Orvane::OVControlFontType>(3));
    labels_[i]->SetFontAlignment(3);
    labels_[i]->SetContainer(this);
    const int fieldX = x + g + 20;
    fields_[i] = new Orvane::OVEditText(at(fieldX, 40, e), std::string(), window, 0);
    fields_[i]->SetTooltip(kGroups[i].tooltip);
    fields_[i]->InstallStandardKeyFilter(Orvane::kOVAllFloatingPointFilter);
    fields_[i]->SetContainer(this);
    const int stepperX = fieldX + 40;
    steppers_[i] = new Orvane::OVStepper(at(stepperX, sw, sh), -1, 1, 0, 1, window, 0);
    steppers_[i]->SetTooltip(kGroups[i].tooltip);
    steppers_[i]->SetContainer(this);
    ListenTo(fields_[i]);
    ListenTo(steppers_[i]);
    // With sw 15, g 4 and g2 8, the first field starts at 24, its stepper at 64 and the next group
    // at 64 + 15 + 4 = 83.
    x = stepperX + sw + g2 / 2;
  }
  // Takes back the gap added after the third group: with the same metrics x ends at 249, so the
  // edge is 245.
  const int last = x - g2 / 2;  // the bias stepper's right edge
  SetWidth(last + 4);
}

void apAnimTCBEditPane::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  for (int i = 0; i < 3; ++i) {
    if (sender == fields_[i] && id == Orvane::kOVValueChangedMessage) {
      // The final refresh leaves the field being typed into alone.
      editing_ = i + 1;
      ApplyField(i + 1);
      editing_ = 0;
      return;
    }
    if (sender == steppers_[i] &&
        (id == Orvane::kOVStepperIncrementMessage || id == Orvane::kOVStepperDecrementMessage)) {
      StepValue(i + 1, id != Orvane::kOVStepperDecrementMessage);
      return;
    }
  }
  OVPane::ReceiveAMessage(sender, message);
}

// Null when there is no owner, no parameter row is selected or the parameter has no animation.
nxAnimate* apAnimTCBEditPane::GetSelectedAnimation() {
  if (!owner_) return nullptr;
  const apAnimCurveRef curve = owner_->GetSelectedCurve();
  // Node rows carry -1; parameter 0 is never animated.
  if (!curve.node || curve.paramIndex < 1) return nullptr;
  return curve.node->ParamAnim(curve.paramIndex);
}

void apAnimTCBEditPane::ClearSelection() {
  selectedKeys_.clear();
  UpdateFields();
}

// Whoever answers the message fills the set through the pointer. Without an answer it stays empty,
// and the fields go blank.
void apAnimTCBEditPane::RefreshSelection() {
  std::set<int> keys;
  SendAMessage(kQuerySelectedAnimKeysMessage, &keys);
  selectedKeys_ = keys;
  UpdateFields();
}

void apAnimTCBEditPane::UpdateFields() {
  // Refreshes that arrive while ApplyField is still writing keys are dropped; it runs its own once
  // all are written.
  if (!owner_ || applying_) return;
  std::array<std::string, 3> texts;
  if (selectedKeys_.empty()) {
    for (int i = 0; i < 3; ++i) SetCue(i, std::string());
  } else {
    nxAnimate* anim = GetSelectedAnimation();
    if (!anim) return;
    if (selectedKeys_.size() > 1) {
      ShowMultipleKeys(*anim);
      return;
    }
    int c = -1;
    // A key that is no longer found leaves the texts empty, so the fields are blanked.
    if (const nxAnimKey* key = anim->FindKeyByID(*selectedKeys_.begin(), c)) {
      const std::array<double, 3> tcb = TCBOf(*key);
      for (int i = 0; i < 3; ++i) texts[i] = Orvane::OVToString<double>(tcb[i]);
    }
  }
  for (int i = 0; i < 3; ++i)
    if (editing_ != i + 1) fields_[i]->SetText(texts[i], 0);
}

// Compares every key with the one of lowest id. For tensions 0.5, 0.5 and 0.2 the field is emptied
// and cued "--"; a value shared by all is shown as text.
void apAnimTCBEditPane::ShowMultipleKeys(nxAnimate& anim) {
  auto id = selectedKeys_.begin();
  int c = -1;
  const nxAnimKey* first = anim.FindKeyByID(*id, c);
  if (!first) return;
  const std::array<double, 3> reference = TCBOf(*first);
  std::array<bool, 3> differs{false, false, false};
  for (++id; id != selectedKeys_.end(); ++id) {
    const nxAnimKey* key = anim.FindKeyByID(*id, c);
    if (!key) continue;
    const std::array<double, 3> tcb = TCBOf(*key);
    // NaN differs from everything.
    for (int i = 0; i < 3; ++i)
      if (!(tcb[i] == reference[i])) differs[i] = true;
  }
  for (int i = 0; i < 3; ++i) {
    if (editing_ == i + 1) continue;
    if (differs[i]) {
      fields_[i]->SetText(std::string(), 0);
      SetCue(i, "--");
    } else {
      fields_[i]->SetText(Orvane::OVToString<double>(reference[i]), 0);
      SetCue(i, std::string());
    }
  }
}

void apAnimTCBEditPane::SetCue(int i, const std::string& cue) {
  cues_[i] = cue;
  fields_[i]->SetCueText(cue);
}

// SetTCB takes all three values, so each key's own are read first and only the indexed one is
// replaced. Index 2 on a key with 0.1, 0.2, 0.3, stepped up, writes 0.1, 0.22, 0.3.
template <class Change>
void apAnimTCBEditPane::ChangeSelectedKeys(int index, const Change& change) {
  if (!owner_ || index < 1 || index > 3) return;
  const apAnimCurveRef curve = owner_->GetSelectedCurve();
  if (!curve.node || curve.paramIndex < 1) return;
  nxAnimate* anim = curve.node->ParamAnim(curve.paramIndex);
  if (!anim) return;
  for (int id : selectedKeys_) {
    // FindKeyByID takes c along with the id, and the notice below passes it on as the key's
    // component.
    int c = -1;
    nxAnimKey* key = anim->FindKeyByID(id, c);
    if (!key) continue;
    std::array<double, 3> tcb = TCBOf(*key);
    tcb[index - 1] = change(tcb[index - 1]);
    key->SetTCB(tcb[0], tcb[1], tcb[2]);
    nxAnimationManager::Instance()->KeyInterpolationChanged(curve.node, curve.paramIndex, c, id);
  }
}

void apAnimTCBEditPane::ApplyField(int index) {
  if (applying_ || index < 1 || index > 3) return;
  applying_ = true;
  // The leading number; an emptied field reads as 0.
  const double value = fields_[index - 1]->GetTextAsFloat();
  // Every selected key gets the same typed value; infinity and NaN are not written.
  if (std::isfinite(value)) ChangeSelectedKeys(index, [value](double) { return value; });
  // Must be cleared before the refresh, as UpdateFields returns at once while it is set.
  applying_ = false;
  UpdateFields();
}

// Steps each key from its own value, so differences survive: 0.1 and 0.5 become 0.12 and 0.52.
void apAnimTCBEditPane::StepValue(int index, bool up) {
  // The refresh arrives with the animation manager's notice, through the owner.
  ChangeSelectedKeys(index, [up](double v) { return v + (up ? 0.02 : -0.02); });
}
