// The animation editors' shared toolbar strip, scroll row and interpolation pop-up handling.
#include "lvlib/animation/anim_editor_toolbar.h"

#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/popup_list_item.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/static_text.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

// Lays out toolbar controls along a pane's bottom edge, builds the scroll row under a canvas and
// carries an interpolation choice between the pop-up and a row's keys. The strip reads its
// position and the control heights once, on construction; each Add method gets a rectangle from
// At(), makes the control with it and hands it to Place(). The pop-up is addressed by item ID, so
// the order in which its items are listed has no bearing on which mode is read or shown.
apAnimToolbarStrip::apAnimToolbarStrip(Orvane::OVPane& pane, Orvane::OVWindow& window, int height,
                                       bool listen)
    : pane_(pane), window_(window), listen_(listen), height_(height) {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  y0_ = pane.GetHeight() - height;
  button_ = metrics->GetMetric(1058, 10);
  edit_ = metrics->GetMetric(-9987, 10);
  label_ = metrics->GetMetric(-9989, 10);
  popup_ = metrics->GetMetric(-9985, 10);
}

Orvane::OVRect apAnimToolbarStrip::At(int x, int width, int height) const {
  // In a pane 500 high with a strip of 30, y0_ is 470, and a control 20 high runs from 475 to 495.
  // An odd pixel left over goes below the control.
  const int y = y0_ + (height_ - height) / 2;
  return Orvane::OVRect{y, x, y + height, x + width};
}

void apAnimToolbarStrip::Place(Orvane::OVControl* control) const {
  // The strip follows the pane's bottom edge.
  control->SetContainer(&pane_);
  control->Bind(Orvane::kOVEdgeVertical, &pane_, Orvane::kOVEdgeBottom);
  if (listen_) pane_.ListenTo(control);
}

void apAnimToolbarStrip::AddModeControls(unsigned char small, Orvane::OVStaticText*& label,
                                         Orvane::OVPopupList*& popup) const {
  label = new Orvane::OVStaticText(At(10, 38, label_), "Mode:", window_, small);
  Place(label);
  std::vector<Orvane::OVPopupListItem> items(3);
  const std::pair<uint32_t, const char*> entries[3] = {
      {kAnimLinearItem, "Linear"}, {kAnimTCBItem, "TCB"}, {kAnimMixedItem, "Mixed"}};
  for (int i = 0; i < 3; ++i) {
    items[i].SetID(entries[i].first);
    items[i].SetText(entries[i].second);
  }
  // "Mixed" shows a state; it cannot be chosen.
  items[2].SetEnabled(false);
  popup = new Orvane::OVPopupList(At(48, 73, popup_), items, window_, small);
  popup->SetTooltip("Choose the interpolation mode for the curve");
  // Set before Place(), so the pane does not yet listen to the pop-up when it gets its first
  // value.
  popup->SetValueByItemID(kAnimTCBItem, 0);
  Place(popup);
}

int apAnimToolbarStrip::AddButtonGroup(int x, uint32_t behaviour, const apAnimToolbarButton* rows,
                                       int count, Orvane::OVPanelButton** buttons) const {
  const int b = button_;
  for (int i = 0; i < count; ++i) {
    // Neighbours share a border pixel: from x 10 with 20-pixel buttons they start at 10, 29 and
    // 48. The caller's array must have room for count pointers.
    buttons[i] =
        new Orvane::OVPanelButton(At(x + i * (b - 1), b, b), behaviour, std::string(), window_, 0);
    buttons[i]->SetImage("", rows[i].image);
    buttons[i]->SetTooltip(rows[i].tooltip);
    Place(buttons[i]);
  }
  // The 1 makes up for the last button, which nothing overlaps. Three 20-pixel buttons from x 10
  // end at 68, so 76 is returned.
  return x + count * (b - 1) + 1 + 8;
}

Orvane::OVEditText* apAnimToolbarStrip::AddAmountField(int x, int width,
                                                       const char* tooltip) const {
  auto* field = new Orvane::OVEditText(At(x, width, edit_), "100", window_, 0);
  field->SetTooltip(tooltip);
  field->SetFontType(static_cast<Orvane::OVControlFontType>(3));
  Place(field);
  return field;
}

Orvane::OVMenuPanelButton* apAnimToolbarStrip::AddActionButton(
    int x, const std::vector<std::pair<uint32_t, const char*>>& items) const {
  auto* menu = new Orvane::OVMenu();  // owned by the button
  for (const auto& [id, text] : items) {
    Orvane::OVMenuItem item;
    item.SetItemID(id);
    item.SetText(text);
    menu->AppendAMenuItem(item);
  }
  auto* button =
      new Orvane::OVMenuPanelButton(At(x, 24, button_), std::string(), menu, 1, 0, window_, 0);
  button->SetTooltip("Perform an action");
  button->SetImage("", "action_gear");
  Place(button);
  return button;
}

apAnimScrollRow apAnimCreateScrollRow(Orvane::OVPane& area, Orvane::OVWindow& window, int32_t w,
                                      int32_t h, int32_t s, double start, double end,
                                      double current, unsigned char smallButtons) {
  apAnimScrollRow row;
  // With w 400, h 300 and s 15 the three parts fill y 285 to 300: the left button x 0 to 16, the
  // bar 16 to 384 and the right button 384 to 400.
  row.left = new Orvane::OVPanelButton(Orvane::OVRect{h - s, 0, h, 16}, 3, std::string(), window,
                                       smallButtons);
  row.left->SetImage("", "timeline_scroll_left");
  row.left->SetContainer(&area);
  row.left->Bind(Orvane::kOVEdgeVertical, &area, Orvane::kOVEdgeBottom);
  // The bar works in whole frames; the casts drop any fraction, so a current frame of 14.7 becomes
  // 14.
  row.bar = new Orvane::OVScrollBar(Orvane::OVRect{h - s, 16, h, w - 16}, static_cast<int>(start),
                                    static_cast<int>(end), static_cast<int>(current), window, 1);
  row.bar->SetContainer(&area);
  row.bar->Bind(Orvane::kOVEdgeRight, &area, Orvane::kOVEdgeRight);
  row.bar->Bind(Orvane::kOVEdgeVertical, &area, Orvane::kOVEdgeBottom);
  row.right = new Orvane::OVPanelButton(Orvane::OVRect{h - s, w - 16, h, w}, 3, std::string(),
                                        window, smallButtons);
  row.right->SetImage("", "timeline_scroll_right");
  row.right->SetContainer(&area);
  row.right->Bind(Orvane::kOVEdgeHorizontal, &area, Orvane::kOVEdgeRight);
  row.right->Bind(Orvane::kOVEdgeVertical, &area, Orvane::kOVEdgeBottom);
  return row;
}

void apAnimAddMixedItem(Orvane::OVPopupList& popup) {
  // Makes a second call harmless: once "Mixed" is in, the count is 3 and nothing more is added. A
  // pop-up from AddModeControls() already has its three items and is left alone too.
  if (popup.GetNumberOfItems() != 2) return;
  Orvane::OVPopupListItem mixed;
  mixed.SetID(kAnimMixedItem);
  mixed.SetText("Mixed");
  mixed.SetEnabled(false);
  popup.AppendAnItem(mixed);
}

void apAnimShowInterpolation(Orvane::OVPopupList* popup, int state, bool notify, bool& guard) {
  if (guard || !popup || state < 1 || state > 3) return;
  // Indexed by state. Slot 0 is a filler that the range check above keeps from being used.
  const uint32_t items[4] = {0, kAnimTCBItem, kAnimLinearItem, kAnimMixedItem};
  // The flag belongs to the caller and stays set during the call below, so a listener that answers
  // the change by coming back here with the same flag returns at once instead of recursing.
  guard = true;
  popup->SetValueByItemID(items[state], notify ? 1 : 0);
  guard = false;
}

int apAnimChosenInterpolation(Orvane::OVPopupList& popup) {
  // "Mixed" and unknown items both end as 0, which callers must take as no choice and not pass on
  // as a mode.
  const uint32_t item = popup.GetItemID(static_cast<uint32_t>(popup.GetValue()));
  return item == kAnimTCBItem      ? kNxAnimInterpolationTCB
         : item == kAnimLinearItem ? kNxAnimInterpolationLinear
                                   : 0;
}

void apAnimSetRowInterpolation(const apAnimCurveRef& row, int mode, double frame) {
  // A parameter index of -1 marks a node row, which has no keys of its own to set.
  if (!row.node || row.paramIndex == -1) return;
  bool created = false;
  const nxUndoToken token = nxGetAndSetNewUndoToken(nxUndoOperation(5), created);
  // A whole-parameter row sets every component under the one token.
  row.node->SetParamComponentInterpolationMode(row.paramIndex,
                                               row.component == -2 ? -1 : row.component,
                                               static_cast<nxAnimationInterpolationMode>(mode));
  // Only a token made by this call is cleared. One that was already in force stays for whoever set
  // it, so this change can be part of a larger step.
  if (created) nxClearUndoToken(token);
  // A new mode alters the values between keys, so the parameter is brought up to date from its
  // animation at the given frame.
  row.node->UpdateParamFromAnim(row.paramIndex, frame);
}
