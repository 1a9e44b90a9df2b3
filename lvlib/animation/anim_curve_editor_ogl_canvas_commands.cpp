// The curve editor canvas's clipboard and deletion of keys and its context menu.
#include <vector>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/anim_key.h"
#include "orvane/core/commander.h"
#include "orvane/core/utilities.h"

namespace {

// The context menu's own items, after the edit items.
enum : int32_t {
  // These ids carry on from the edit items' 100 to 105 and must not overlap them:
  // RunContextMenuItem offers each id to RunEditItem first and reaches its own switch only when
  // that returns false.
  kMoveValueGuideItem = 106,
  kFitWorkingRangeItem = 107,
  kFitSelectedKeysItem = 108,
  kFitCurveItem = 109,
};

}  // namespace

void apAnimCurveEditorOGLCanvas::CopySelectedKeys() {
  if (selectedKeys_.empty() || editedCurves_.empty()) return;
  // The first edited curve's component decides for the whole selection. A whole-parameter row has
  // component -2, so it beeps and returns before the clipboard is touched.
  const int component = editedCurves_.front().component;
  if (component < 0 || component > 2) {
    // A whole parameter or a node: the clipboard holds keys of one component.
    Orvane::OVBeep();
    return;
  }
  std::vector<nxAnimKey*> keys;
  // The selection may still hold ids of deleted keys; FindKey returns null for those and they are
  // skipped.
  for (int id : selectedKeys_)
    if (nxAnimKey* key = FindKey(id)) keys.push_back(key);
  apAnimationController::CopyKeysToClipboard(keys);
}

// Splits the flat set of selected ids into one entry per edited curve and hands all entries to the
// pane in a single call, so a cut over several keys is one undo step.
void apAnimCurveEditorOGLCanvas::DeleteSelectedKeys(bool cut) {
  std::vector<apAnimKeySelection> selections;
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!curve.node || curve.paramIndex == -1) continue;
    apAnimKeySelection selection;
    for (nxAnimKey* k = apAnimCurveEditorPane::GetFirstKey(curve); k; k = k->Next())
      if (selectedKeys_.count(k->GetID())) selection.keyIds.insert(k->GetID());
    if (selection.keyIds.empty()) continue;
    selection.component = curve.component;
    selection.paramIndex = curve.paramIndex;
    selection.node = curve.node;
    selections.push_back(selection);
  }
  // The selection stays: identifiers of deleted keys are simply no longer found.
  if (!selections.empty() && pane_) pane_->DeleteKeys(selections, cut);
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::PasteKeys(bool duplicate) {
  const apAnimCurveRef target = pane_ ? pane_->GetSelectedCurve() : apAnimCurveRef();
  // Pasting works on a local copy of the cursor frame, and ids receives the keys it made.
  double frame = frameCursor_;
  std::set<int> ids;
  apAnimationController::PasteKeys(duplicate, target.node, target.paramIndex, target.component,
                                   frame, ids);
  // The old selection goes even when nothing was pasted. With new keys, the message is sent only
  // after the set is replaced, so listeners that query it get the pasted keys, and the view then
  // centres on them.
  ClearSelection();
  frameCursorSelected_ = false;
  selectedKeys_ = ids;
  if (!selectedKeys_.empty()) {
    SendAMessage(kCurveEditorSelectionChangedMessage, nullptr);
    CentreOnKeys(selectedKeys_);
  }
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::ShowContextMenu(const Orvane::OVPoint& point) {
  if (!pane_) return;
  apPopupMenu menu;
  BuildContextMenu(menu);
  RunContextMenuItem(menu.Show(this, nullptr), point);
}

void apAnimCurveEditorOGLCanvas::BuildContextMenu(apPopupMenu& menu) {
  const bool anySelected = !selectedKeys_.empty();
  // Without a pane, the default curve reference stands in for the row.
  const apAnimCurveRef curve = pane_ ? pane_->GetSelectedCurve() : apAnimCurveRef();
  // A component row, or the row of a parameter with one component.
  const bool componentCurve = curve.paramIndex != -1 && curve.component != -2;
  AddEditItems(menu, anySelected, componentCurve, componentCurve);
  menu.AddItem(kMoveValueGuideItem, "Move Value Guide Here");
  menu.AddSeparator();
  menu.AddItem(kFitWorkingRangeItem, "Fit to Working Range");
  menu.AddItem(kFitSelectedKeysItem, "Fit to Selected Keys")->SetEnabled(anySelected);
  menu.AddItem(kFitCurveItem, "Fit to Curve");
}

void apAnimCurveEditorOGLCanvas::RunContextMenuItem(int32_t item, const Orvane::OVPoint& point) {
  if (RunEditItem(item, point)) return;
  switch (item) {
    case kMoveValueGuideItem:
      valueGuideShown_ = true;
      valueGuide_ = YToValue(point.y);
      RequestRedraw();
      break;
    case kFitWorkingRangeItem:
      FitToWorkingRange();
      break;
    case kFitSelectedKeysItem:
      // The menu greys this item without a selection, but the method can also be called directly
      // with its id, so the check is repeated here.
      if (!selectedKeys_.empty()) FitToSelectedKeys();
      break;
    case kFitCurveItem:
      SendAMessage(kCurveEditorFitToCurveRequestMessage, nullptr);
      break;
    default:
      break;
  }
}
