// The dope sheet canvas's clipboard and deletion of keys and its context menu.
#include <map>
#include <vector>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/anim_key.h"
#include "orvane/core/commander.h"
#include "orvane/core/utilities.h"

namespace {

// The context menu's own items, after the edit items.
enum : int32_t {
  kFitWorkingRangeItem = 106,
  kFitSelectedKeysItem = 107,
  kFitCurrentItemKeysItem = 108,
};

}  // namespace

// Copies the selected keys of the pane's current row and skips those selected on other rows. With
// keys selected on components 0 and 1 of a parameter and component 0 current, component 1's keys
// stay out of the clipboard.
void apDopeSheetOGLCanvas::CopySelectedKeys() {
  if (selection_.empty()) return;
  const apAnimCurveRef current = pane_ ? pane_->GetSelectedItem() : apAnimCurveRef();
  if (current.component < 0 || current.component > 2) {
    // A summary row, a node row or no row: the clipboard holds keys of one component.
    Orvane::OVBeep();
    return;
  }
  std::vector<nxAnimKey*> keys;
  for (int id : selection_) {
    auto ref = keyRefs_.find(id);
    if (ref == keyRefs_.end() || ref->second != current) continue;
    // An identifier can outlive its key, since DeleteSelectedKeys leaves the selection as it was,
    // so a failed lookup is skipped.
    if (nxAnimKey* key = FindKey(id)) keys.push_back(key);
  }
  apAnimationController::CopyKeysToClipboard(keys);
}

// Sorts the selected identifiers into one request per curve. The map fixes the order, so a
// parameter's summary row (-2) comes before its components 0, 1 and 2. Summary identifiers are
// passed on under their own row.
std::vector<apAnimKeySelection> apDopeSheetOGLCanvas::BuildDeletionRequest() {
  std::map<apAnimCurveRef, std::set<int>> groups;
  for (int id : selection_) {
    auto ref = keyRefs_.find(id);
    if (ref != keyRefs_.end()) groups[ref->second].insert(id);
  }
  std::vector<apAnimKeySelection> selections;
  for (const auto& [ref, ids] : groups) {
    apAnimKeySelection selection;
    selection.keyIds = ids;
    selection.component = ref.component;
    selection.paramIndex = ref.paramIndex;
    selection.node = ref.node;
    selections.push_back(selection);
  }
  return selections;
}

void apDopeSheetOGLCanvas::DeleteSelectedKeys(bool cut) {
  if (selection_.empty()) return;
  const std::vector<apAnimKeySelection> selections = BuildDeletionRequest();
  // A selection made up of identifiers without a curve gives no groups, and then the pane is not
  // called.
  if (selections.empty()) return;
  // The selection stays: identifiers of deleted keys are simply no longer found.
  if (pane_) pane_->DeleteKeys(selections, cut);
  RequestRedraw();
}

// Pastes onto the pane's current row at the frame cursor, whatever is selected. Keys copied from
// frames 10 and 12 land on 30 and 32 when the cursor is on 30.
void apDopeSheetOGLCanvas::PasteKeys(bool duplicate) {
  const apAnimCurveRef target = pane_ ? pane_->GetSelectedItem() : apAnimCurveRef();
  double frame = frameCursor_;
  std::set<int> pasted;
  apAnimationController::PasteKeys(duplicate, target.node, target.paramIndex, target.component,
                                   frame, pasted);
  ClearSelection();
  frameCursorSelected_ = false;
  selection_ = pasted;
  if (!selection_.empty()) CentreOnKeys(selection_);
  RequestRedraw();
}

void apDopeSheetOGLCanvas::ShowContextMenu(const Orvane::OVPoint& point) {
  if (!pane_) return;
  apPopupMenu menu;
  BuildContextMenu(menu, point);
  RunContextMenuItem(menu.Show(this, nullptr), point);
}

void apDopeSheetOGLCanvas::BuildContextMenu(apPopupMenu& menu, const Orvane::OVPoint& point) {
  const apAnimCurveRef current = pane_ ? pane_->GetSelectedItem() : apAnimCurveRef();
  auto row = rows_.find(RowAt(point.y));
  // A node row has parameter index -1, and a point below the last row finds no entry; neither can
  // take a key.
  const bool insertable = row != rows_.end() && row->second.paramIndex != -1;
  const bool any = !selection_.empty();
  const bool onParameter = current.paramIndex != -1;
  AddEditItems(menu, any, onParameter, insertable);
  menu.AddSeparator();
  menu.AddItem(kFitWorkingRangeItem, "Fit to Working Range");
  menu.AddItem(kFitSelectedKeysItem, "Fit to Selected Keys")->SetEnabled(any);
  menu.AddItem(kFitCurrentItemKeysItem, "Fit to Current Item Keys");
}

// The edit items get the first chance at the command; the fits handled below start at 106. A
// command that matches neither changes nothing.
void apDopeSheetOGLCanvas::RunContextMenuItem(int32_t item, const Orvane::OVPoint& point) {
  if (RunEditItem(item, point)) return;
  switch (item) {
    case kFitWorkingRangeItem:
      FitToWorkingRange();
      break;
    case kFitSelectedKeysItem:
      if (!selection_.empty()) FitToSelectedKeys();
      break;
    case kFitCurrentItemKeysItem:
      FitToCurrentItemKeys();
      break;
    default:
      break;
  }
}
