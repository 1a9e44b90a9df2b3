// The curve editor pane's toolbar strip: the interpolation-mode pop-up, the fit and tool
// buttons, the amount field with its action menu, and the TCB pane.
#include <cmath>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/anim_tcb_edit_pane.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/edit_text.h"
#include "orvane/hierarchic_list.h"
#include "orvane/menu.h"
#include "orvane/menu_item.h"
#include "orvane/menu_panel_button.h"
#include "orvane/message_ids.h"
#include "orvane/metrics.h"
#include "orvane/panel_button.h"
#include "orvane/popup_list.h"
#include "orvane/popup_list_item.h"
#include "orvane/static_text.h"

namespace {

// Mode pop-up items.
constexpr uint32_t kTCBItem = 100;
constexpr uint32_t kLinearItem = 101;
constexpr uint32_t kMixedItem = 102;

struct ButtonRow {
  const char* image;
  const char* tooltip;
};
constexpr ButtonRow kFitButtons[3] = {
    {"timeline_zoom_home", "Fit to working frame range"},
    {"dope_sheet_fit_selected", "Fit to selected keys"},
    {"curve_editor_fit_selected", "Fit to curve"},
};
// By tool mode: 0 move, 1 scale from frame cursor, 2 from the keys' centre, 3 from the value
// guide, 4 from the values' centre.
constexpr ButtonRow kToolButtons[5] = {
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

void apAnimCurveEditorPane::CreateToolbar(Orvane::OVWindow& window) {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int t = gAnimCurveEditorToolbarHeight;
  const int y0 = GetHeight() - t;
  const int b = metrics->GetMetric(1058, 10);
  const int e = metrics->GetMetric(-9987, 10);
  const int l = metrics->GetMetric(-9989, 10);
  const int p = metrics->GetMetric(-9985, 10);
  auto at = [y0, t](int x, int width, int height) {
    const int y = y0 + (t - height) / 2;
    return Orvane::OVRect{y, x, y + height, x + width};
  };
  // The strip follows the pane's bottom edge.
  auto place = [this](Orvane::OVControl* control) {
    control->SetContainer(this);
    control->Bind(Orvane::kOVEdgeVertical, this, Orvane::kOVEdgeBottom);
    ListenTo(control);
  };

  modeLabel_ = new Orvane::OVStaticText(at(10, 38, l), "Mode:", window, 0);
  place(modeLabel_);
  std::vector<Orvane::OVPopupListItem> items(3);
  const std::pair<uint32_t, const char*> entries[3] = {
      {kLinearItem, "Linear"}, {kTCBItem, "TCB"}, {kMixedItem, "Mixed"}};
  for (int i = 0; i < 3; ++i) {
    items[i].SetID(entries[i].first);
    items[i].SetText(entries[i].second);
  }
  // "Mixed" shows a state; it cannot be chosen.
  items[2].SetEnabled(false);
  modePopup_ = new Orvane::OVPopupList(at(48, 73, p), items, window, 0);
  modePopup_->SetTooltip("Choose the interpolation mode for the curve");
  modePopup_->SetValueByItemID(kTCBItem, 0);
  place(modePopup_);

  // Buttons of a group overlap by a pixel; groups start 8 pixels after the previous control.
  for (int i = 0; i < 3; ++i) {
    fitButtons_[i] = new Orvane::OVPanelButton(
        at(130 + i * (b - 1), b, b), Orvane::kOVPanelButtonNormal, std::string(), window, 0);
    fitButtons_[i]->SetImage("", kFitButtons[i].image);
    fitButtons_[i]->SetTooltip(kFitButtons[i].tooltip);
    place(fitButtons_[i]);
  }
  const int toolX = 3 * b + 136;
  for (int i = 0; i < 5; ++i) {
    toolButtons_[i] = new Orvane::OVPanelButton(
        at(toolX + i * (b - 1), b, b), Orvane::kOVPanelButtonSticky, std::string(), window, 0);
    toolButtons_[i]->SetImage("", kToolButtons[i].image);
    toolButtons_[i]->SetTooltip(kToolButtons[i].tooltip);
    place(toolButtons_[i]);
  }
  toolButtons_[0]->SetValue(1, 0);

  const int amountX = 8 * b + 140;
  amountField_ = new Orvane::OVEditText(at(amountX, 40, e), "100", window, 0);
  amountField_->SetTooltip("Set amount to move keys or scale by percentage");
  amountField_->SetFontType(static_cast<Orvane::OVControlFontType>(3));
  place(amountField_);

  auto* menu = new Orvane::OVMenu();  // owned by the button
  for (const ActionRow& row : kActions) {
    Orvane::OVMenuItem item;
    item.SetItemID(row.id);
    item.SetText(row.text);
    menu->AppendAMenuItem(item);
  }
  actionButton_ =
      new Orvane::OVMenuPanelButton(at(amountX + 44, 24, b), std::string(), menu, 1, 0, window, 0);
  actionButton_->SetTooltip("Perform an action");
  actionButton_->SetImage("", "action_gear");
  place(actionButton_);

  tcbPane_ =
      new apAnimTCBEditPane(this, Orvane::OVRect{y0, amountX + 72, y0 + t, amountX + 172}, window);
  place(tcbPane_);
  tcbPane_->Hide();
}

bool apAnimCurveEditorPane::HandleToolbarMessage(Orvane::OVMessenger* sender,
                                                 Orvane::OVMessage& message) {
  if (!sender) return false;
  const uint32_t id = message.GetMessageID();
  const bool action = id == Orvane::kOVActionMessage;
  const bool changed = id == Orvane::kOVValueChangedMessage;
  for (int mode = 0; mode < 5; ++mode) {
    if (sender != toolButtons_[mode]) continue;
    if ((action || changed) && toolButtons_[mode]->GetValue() == 1) {
      SelectToolButton(toolButtons_[mode]);
      if (mode == 3) canvas_->ShowValueGuide();
      toolMode_ = mode;
    }
    return true;
  }
  if (sender == fitButtons_[0] || sender == fitButtons_[1] || sender == fitButtons_[2]) {
    if (!action) return true;
    if (sender == fitButtons_[0])
      canvas_->FitFrameRange(StartFrame(), EndFrame(), 2);
    else if (sender == fitButtons_[1])
      canvas_->FitToSelectedKeys();
    else
      FitToCurve();
    return true;
  }
  if (sender == modePopup_) {
    if (changed) HandleModeChosen();
    return true;
  }
  if (sender == actionButton_) {
    if (changed) HandleActionMenu();
    return true;
  }
  return sender == amountField_ || sender == modeLabel_;
}

void apAnimCurveEditorPane::SelectToolButton(Orvane::OVPanelButton* button) {
  for (Orvane::OVPanelButton* other : toolButtons_)
    if (other && other != button) other->SetValue(0, 0);
}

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

void apAnimCurveEditorPane::UpdateModePopup() {
  if (!modePopup_) return;
  if (GetSelectedCurve().component == -2 && GetSelectedCurve().paramIndex != -1 &&
      modePopup_->GetNumberOfItems() == 2) {
    Orvane::OVPopupListItem mixed;
    mixed.SetID(kMixedItem);
    mixed.SetText("Mixed");
    mixed.SetEnabled(false);
    modePopup_->AppendAnItem(mixed);
  }
  SetModePopupValue(interpolationState_, false);
}

void apAnimCurveEditorPane::SetModePopupValue(int state, bool notify) {
  if (gSettingModePopup || !modePopup_) return;
  gSettingModePopup = true;
  const uint32_t items[4] = {0, kTCBItem, kLinearItem, kMixedItem};
  if (state >= 1 && state <= 3) modePopup_->SetValueByItemID(items[state], notify ? 1 : 0);
  gSettingModePopup = false;
}

void apAnimCurveEditorPane::HandleModeChosen() {
  const uint32_t item = modePopup_->GetItemID(static_cast<uint32_t>(modePopup_->GetValue()));
  const nxAnimationInterpolationMode mode = item == kTCBItem      ? kNxAnimInterpolationTCB
                                            : item == kLinearItem ? kNxAnimInterpolationLinear
                                                                  : 0;
  if (mode == 0) return;
  const apAnimCurveRef curve = GetSelectedCurve();
  if (!curve.node) return;
  if (curve.paramIndex != -1) {
    bool created = false;
    const nxUndoToken token = nxGetAndSetNewUndoToken(nxUndoOperation(5), created);
    // A whole-parameter row sets every component at once.
    curve.node->SetParamComponentInterpolationMode(
        curve.paramIndex, curve.component == -2 ? -1 : curve.component, mode);
    if (created) nxClearUndoToken(token);
    curve.node->UpdateParamFromAnim(curve.paramIndex,
                                    controller_ ? controller_->CurrentFrame() : 1.0);
  }
  canvas_->RequestRedraw();
  LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
}

void apAnimCurveEditorPane::HandleActionMenu() {
  const uint32_t id = actionButton_->GetMenuValueID();
  std::string text;
  amountField_->GetText(text);
  if (text.empty()) return;
  const double amount = amountField_->GetTextAsFloat();
  // A leading number that is not finite moves nothing and scrolls nowhere.
  if (!std::isfinite(amount)) return;
  const ActionRow* row = nullptr;
  for (const ActionRow& r : kActions)
    if (r.id == id) row = &r;
  if (!row) return;
  const int kept = toolMode_;
  if (row->toolMode >= 0) toolMode_ = row->toolMode;
  switch (id) {
    case 1000:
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
