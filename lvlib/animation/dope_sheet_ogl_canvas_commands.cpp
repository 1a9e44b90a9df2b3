// The dope sheet canvas's edit commands (cut, copy, paste, delete, duplicate, select all,
// deselect) and its context menu.
#include <map>
#include <vector>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/anim_key.h"
#include "orvane/commander.h"
#include "orvane/utilities.h"

namespace {

// The context menu's items.
enum : int32_t {
  kCutItem = 100,
  kCopyItem = 101,
  kPasteItem = 102,
  kDuplicateItem = 103,
  kInsertKeyItem = 104,
  kMoveFrameCursorItem = 105,
  kFitWorkingRangeItem = 106,
  kFitSelectedKeysItem = 107,
  kFitCurrentItemKeysItem = 108,
};

}  // namespace

bool apDopeSheetOGLCanvas::HandleCommand(const Orvane::OVCommand& command) {
  if (command.IsThisYou(Orvane::kOVCutCommand)) {
    CutSelectedKeys();
  } else if (command.IsThisYou(Orvane::kOVCopyCommand)) {
    CopySelectedKeys();
  } else if (command.IsThisYou(Orvane::kOVPasteCommand)) {
    PasteKeys(false);
  } else if (command.IsThisYou(Orvane::kOVDeleteCommand)) {
    DeleteSelectedKeys(false);
  } else if (command.IsThisYou(Orvane::kOVDuplicateCommand)) {
    DuplicateSelectedKeys();
  } else if (command.IsThisYou(Orvane::kOVSelectAllCommand)) {
    SelectAllKeys();
  } else if (command.IsThisYou(Orvane::kOVDeselectCommand)) {
    ClearSelection();
  } else {
    return OVOpenGLCanvas::HandleCommand(command);
  }
  return true;
}

bool apDopeSheetOGLCanvas::EnableMenuItems() {
  apAnimEnableKeyEditCommands(!selection_.empty());
  return OVOpenGLCanvas::EnableMenuItems();
}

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
    if (nxAnimKey* key = FindKey(id)) keys.push_back(key);
  }
  apAnimationController::CopyKeysToClipboard(keys);
}

void apDopeSheetOGLCanvas::CutSelectedKeys() {
  CopySelectedKeys();
  DeleteSelectedKeys(true);
}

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

void apDopeSheetOGLCanvas::DeleteSelectedKeys(const unsigned char& cut) {
  if (selection_.empty()) return;
  const std::vector<apAnimKeySelection> selections = BuildDeletionRequest();
  if (selections.empty()) return;
  // The selection stays: identifiers of deleted keys are simply no longer found.
  if (pane_) pane_->DeleteKeys(selections, cut != 0);
  RequestRedraw();
}

void apDopeSheetOGLCanvas::PasteKeys(const unsigned char& duplicate) {
  const apAnimCurveRef target = pane_ ? pane_->GetSelectedItem() : apAnimCurveRef();
  double frame = frameCursor_;
  std::set<int> pasted;
  apAnimationController::PasteKeys(duplicate != 0, target.node, target.paramIndex, target.component,
                                   frame, pasted);
  ClearSelection();
  frameCursorSelected_ = false;
  selection_ = pasted;
  if (!selection_.empty()) CentreOnKeys(selection_);
  RequestRedraw();
}

void apDopeSheetOGLCanvas::DuplicateSelectedKeys() {
  CopySelectedKeys();
  PasteKeys(true);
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
  const bool insertable = row != rows_.end() && row->second.paramIndex != -1;
  const bool any = !selection_.empty();
  const bool onParameter = current.paramIndex != -1;
  menu.AddItem(kCutItem, "Cut")->SetEnabled(any);
  menu.AddItem(kCopyItem, "Copy")->SetEnabled(any);
  menu.AddItem(kPasteItem, "Paste")
      ->SetEnabled(apAnimationController::CanPasteKeys() && onParameter);
  menu.AddItem(kDuplicateItem, "Duplicate")->SetEnabled(any && onParameter);
  menu.AddSeparator();
  menu.AddItem(kInsertKeyItem, "Insert Key")->SetEnabled(insertable);
  menu.AddItem(kMoveFrameCursorItem, "Move Frame Cursor Here");
  menu.AddSeparator();
  menu.AddItem(kFitWorkingRangeItem, "Fit to Working Range");
  menu.AddItem(kFitSelectedKeysItem, "Fit to Selected Keys")->SetEnabled(any);
  menu.AddItem(kFitCurrentItemKeysItem, "Fit to Current Item Keys");
}

void apDopeSheetOGLCanvas::RunContextMenuItem(int32_t item, const Orvane::OVPoint& point) {
  switch (item) {
    case kCutItem:
      CutSelectedKeys();
      break;
    case kCopyItem:
      CopySelectedKeys();
      break;
    case kPasteItem:
      PasteKeys(false);
      break;
    case kDuplicateItem:
      DuplicateSelectedKeys();
      break;
    case kInsertKeyItem:
      insertKeyArmed_ = true;
      InsertKeyAt(point.x, point.y);
      break;
    case kMoveFrameCursorItem:
      MoveFrameCursor(XToFrame(point.x));
      break;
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
