// The curve editor pane's toolbar strip: the interpolation-mode pop-up, the fit and tool
// buttons, the amount field with its action menu, and the TCB pane.
#include <cmath>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/anim_editor_toolbar.h"
#include "lvlib/animation/anim_tcb_edit_pane.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/popup_list_item.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/hierarchic_list.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// The order is that of fitButtons_, which is filled from this table.
constexpr apAnimToolbarButton kFitButtons[3] = {
    {"timeline_zoom_home", "Fit to working frame range"},
    {"dope_sheet_fit_selected", "Fit to selected keys"},
    {"curve_editor_fit_selected", "Fit to curve"},
};
// By tool mode: 0 move, 1 scale from frame cursor, 2 from the keys' centre, 3 from the value
// guide, 4 from the values' centre.
constexpr apAnimToolbarButton kToolButtons[5] = {
    {"animation_move_button", "Move keys"},
    {"animation_scale_frame_button", "Scale keys from frame cursor"},
    {"animation_scale_centre_button", "Scale keys from centre of selected keys"},
    {"animation_scale_value_button", "Scale keys from value guide"},
    {"animation_scale_value_centre_button", "Scale keys from centre of selected values"},
};

// The action menu: item id, text, the tool mode it runs in (-1 leaves it).
struct ActionRow {
  uint32_t id;
  const char* text;
  int toolMode;
};
// The ids are repeated as case labels in HandleActionMenu. A new row needs a case there too, or
// choosing it does nothing.
constexpr ActionRow kActions[10] = {
    {1000, "Move by frames", 0},          {1001, "Move to frame", 0},
    {1002, "Move by value", 0},           {1003, "Move to value", 0},
    {1004, "Scale from frame cursor", 1}, {1005, "Scale from centre of frames", 2},
    {1006, "Scale from value guide", 3},  {1007, "Scale from centre of values", 4},
    {1008, "Jump to frame", -1},          {1009, "Jump to value", -1},
};

// Kept across calls: a selection made while one is being shown is dropped.
bool gSettingModePopup = false;

}  // namespace

// Lays the strip out from left to right. Each button group returns the x at which the next part
// starts, so widening one group shifts whatever follows it.
void apAnimCurveEditorPane::CreateToolbar(Orvane::OVWindow& window) {
  const int t = gAnimCurveEditorToolbarHeight;
  // The strip hangs from the pane's bottom edge: a pane 400 high with a strip of 20 starts it at
  // 380.
  const int y0 = GetHeight() - t;
  const apAnimToolbarStrip strip(*this, window, t, true);
  strip.AddModeControls(0, modeLabel_, modePopup_);
  const int toolX =
      strip.AddButtonGroup(130, Orvane::kOVPanelButtonNormal, kFitButtons, 3, fitButtons_);
  const int amountX =
      strip.AddButtonGroup(toolX, Orvane::kOVPanelButtonSticky, kToolButtons, 5, toolButtons_);
  // Presses the button for mode 0, matching toolMode_'s initial value. The second argument 0 keeps
  // it silent.
  toolButtons_[0]->SetValue(1, 0);

  amountField_ =
      strip.AddAmountField(amountX, 40, "Set amount to move keys or scale by percentage");
  std::vector<std::pair<uint32_t, const char*>> actions;
  for (const ActionRow& row : kActions) actions.emplace_back(row.id, row.text);
  actionButton_ = strip.AddActionButton(amountX + 44, actions);

  // The rectangle reads top, left, bottom, right, which makes the pane 100 wide. The control tree
  // owns it, and it stays hidden until UpdateTCBPane finds a TCB component selected.
  tcbPane_ =
      new apAnimTCBEditPane(this, Orvane::OVRect{y0, amountX + 72, y0 + t, amountX + 172}, window);
  strip.Place(tcbPane_);
  tcbPane_->Hide();
}

// True means that the sender belongs to the toolbar, even if this particular message calls for no
// action.
bool apAnimCurveEditorPane::HandleToolbarMessage(Orvane::OVMessenger* sender,
                                                 Orvane::OVMessage& message) {
  // Controls not yet created are null pointers, so a null sender would otherwise match one of them
  // below.
  if (!sender) return false;
  const uint32_t id = message.GetMessageID();
  const bool action = id == Orvane::kOVActionMessage;
  const bool changed = id == Orvane::kOVValueChangedMessage;
  for (int mode = 0; mode < 5; ++mode) {
    if (sender != toolButtons_[mode]) continue;
    // A button that is being released also reports a change. Acting on value 1 alone keeps a
    // release from choosing its mode.
    if ((action || changed) && toolButtons_[mode]->GetValue() == 1) {
      SelectToolButton(toolButtons_[mode]);
      if (mode == 3) canvas_->ShowValueGuide();
      toolMode_ = mode;
    }
    return true;
  }
  if (HandleFitButton(sender, id, fitButtons_, canvas_)) return true;
  if (sender == modePopup_) {
    if (changed) HandleModeChosen();
    return true;
  }
  if (sender == actionButton_) {
    if (changed) HandleActionMenu();
    return true;
  }
  // Typing in the amount field does nothing by itself; the amount is read when an action is
  // chosen.
  return sender == amountField_ || sender == modeLabel_;
}

// The given button is not pressed here, merely left alone; passing null would release them all.
// Null entries are skipped, so the call also works before the buttons exist.
void apAnimCurveEditorPane::SelectToolButton(Orvane::OVPanelButton* button) {
  for (Orvane::OVPanelButton* other : toolButtons_)
    if (other && other != button) other->SetValue(0, 0);
}

// Stores the state that UpdateModePopup and UpdateTCBPane read, so it has to run before them. Row
// 0, a node row and an unknown row give 0. For a single component it also drops the pop-up's third
// item; items count from 1, so the item count is the last item's number.
void apAnimCurveEditorPane::UpdateInterpolationState() {
  const uint32_t row = list_ ? list_->GetSelectedRow() : 0;
  auto found = rows_.find(row);
  if (found == rows_.end() || found->second.component == -1) {
    interpolationState_ = 0;
    return;
  }
  const apAnimCurveRef curve = found->second;
  auto m = [&curve](int c) {
    return curve.node->GetParamComponentInterpolationMode(curve.paramIndex, c);
  };
  // A whole parameter shows a mode only if its components agree: modes 1, 1, 1 give 1, while 1, 1,
  // 2 give 3, mixed. Types other than these vectors and colours give 0.
  if (curve.component == -2) {
    switch (curve.node->ParamType(curve.paramIndex)) {
      case kNxParam2Vector:
        interpolationState_ = m(0) == m(1) ? m(0) : 3;
        return;
      case kNxParamVector:
      case kNxParamFCol:
        interpolationState_ = (m(0) == m(1) && m(0) == m(2)) ? m(0) : 3;
        return;
      default:
        interpolationState_ = 0;
        return;
    }
  }
  // A component has one mode: "Mixed" goes.
  if (modePopup_ && modePopup_->GetNumberOfItems() > 2)
    modePopup_->DeleteAnItem(modePopup_->GetNumberOfItems());
  interpolationState_ = m(curve.component);
}

// State 3 needs an item to show, so the mixed item is added before the value is set. The value is
// set silently, because showing a state must not apply it to the curve.
void apAnimCurveEditorPane::UpdateModePopup() {
  if (!modePopup_) return;
  if (GetSelectedCurve().component == -2 && GetSelectedCurve().paramIndex != -1)
    apAnimAddMixedItem(*modePopup_);
  SetModePopupValue(interpolationState_, false);
}

void apAnimCurveEditorPane::SetModePopupValue(int state, bool notify) {
  apAnimShowInterpolation(modePopup_, state, notify, gSettingModePopup);
}

void apAnimCurveEditorPane::HandleModeChosen() {
  ApplyChosenInterpolation(*modePopup_, GetSelectedCurve(), canvas_);
}

// An amount that can't be read ends the action before toolMode_ is touched. The scale actions make
// the same canvas call and differ just in the mode set here.
void apAnimCurveEditorPane::HandleActionMenu() {
  const uint32_t id = actionButton_->GetMenuValueID();
  double amount = 0;
  if (!ReadAmount(amount)) return;
  const ActionRow* row = nullptr;
  for (const ActionRow& r : kActions)
    if (r.id == id) row = &r;
  if (!row) return;
  // The borrowed mode lasts for this action. Cases must leave by break, since a return inside the
  // switch would skip the restore and leave toolMode_ out of step with the pressed button.
  const int kept = toolMode_;
  if (row->toolMode >= 0) toolMode_ = row->toolMode;
  switch (id) {
    case 1000:
      // The first argument picks the axis: 0 frames, 1 values. Moving by 0 is skipped as it
      // changes nothing, but moving to 0 is a real target and is let through.
      if (amount != 0) canvas_->MoveSelectedKeysBy(0, amount);
      break;
    case 1001:
      canvas_->MoveSelectedKeysTo(0, amount);
      break;
    case 1002:
      if (amount != 0) canvas_->MoveSelectedKeysBy(1, amount);
      break;
    case 1003:
      canvas_->MoveSelectedKeysTo(1, amount);
      break;
    case 1004:
    case 1005:
    case 1006:
    case 1007:
      // The field holds a percentage: 150 becomes the factor 1.5. Zero is refused because it would
      // collapse the selected keys onto one point.
      if (amount / 100 != 0) canvas_->ScaleSelectedKeys(amount / 100);
      break;
    case 1008:
      canvas_->CentreOnFrame(amount, 2);
      break;
    case 1009:
      canvas_->CentreOnValue(amount, 2);
      break;
    default:
      break;
  }
  toolMode_ = kept;
}

// The old selection is cleared whichever branch follows, so a hidden pane keeps no keys of the
// previous curve. It relies on interpolationState_ being up to date for the selected row.
void apAnimCurveEditorPane::UpdateTCBPane() {
  if (!tcbPane_) return;
  tcbPane_->ClearSelection();
  if (GetSelectedCurve().component >= 0 && interpolationState_ == kNxAnimInterpolationTCB) {
    tcbPane_->Show();
    tcbPane_->RefreshSelection();
  } else {
    tcbPane_->Hide();
  }
}
