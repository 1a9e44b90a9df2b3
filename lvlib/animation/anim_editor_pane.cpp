// The animation editors' pane base: controller, item list and rows, scroll row.
#include "lvlib/animation/anim_editor_pane.h"

#include <cmath>
#include <string>

#include "lvlib/animation/anim_editor_toolbar.h"
#include "lvlib/animation/anim_frame_axis_canvas.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/pane.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/message_ids.h"
#include "orvane/lists/hierarchic_list.h"

namespace {

// Component rows' names by parameter type.
const char* const kVectorNames[] = {"X", "Y", "Z"};
// Indexed by component in AppendItemRows. Both tables have three entries, so a parameter with more
// components would need longer ones.
const char* const kColourNames[] = {"Red", "Green", "Blue"};

}  // namespace

// A parameter with one component gives 0, not 1, because its own row already stands for that
// component. Callers use zero or nonzero to choose between component 0 and -2 for the parameter's
// row.
int apAnimComponentRows(nxBase* node, int paramIndex) {
  const int components = node->NumParamComponents(paramIndex);
  return components > 1 ? components : 0;
}

apAnimEditorPane::apAnimEditorPane(std::shared_ptr<apAnimationController> controller,
                                   const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : OVPane(bounds, window, 0), controller_(std::move(controller)) {}

apAnimEditorPane::~apAnimEditorPane() {
  rows_.clear();
  controller_.reset();
}

// Without a controller the pane falls back to frames 1 to 100 with the current frame at 1, so the
// canvas and scroll bar can still be set up.
double apAnimEditorPane::StartFrame() const { return controller_ ? controller_->StartFrame() : 1; }

double apAnimEditorPane::EndFrame() const { return controller_ ? controller_->EndFrame() : 100; }

double apAnimEditorPane::CurrentFrame() const {
  return controller_ ? controller_->CurrentFrame() : 1;
}

void apAnimEditorPane::ListenToController() {
  if (controller_) ListenTo(controller_.get());
  ListenTo(LV2Core::Instance());
}

// The scroll controls are set by AddScrollRow, so that has to run first.
void apAnimEditorPane::ListenToParts(Orvane::OVMessenger* canvas) {
  ListenTo(canvas);
  ListenTo(list_);
  ListenTo(scrollBar_);
  ListenTo(scrollLeft_);
  ListenTo(scrollRight_);
  ListenToController();
}

Orvane::OVPane* apAnimEditorPane::MakeCanvasArea() {
  Orvane::OVRect bounds;
  splitPane_->GetBottomRightContentBounds(bounds);
  auto* area = new Orvane::OVPane(bounds, *GetOwningWindow(), 0);
  splitPane_->SetBottomRightContent(area);
  return area;
}

void apAnimEditorPane::AddScrollRow(Orvane::OVPane& area, apAnimFrameAxisCanvas& canvas, int32_t w,
                                    int32_t h, int32_t s, unsigned char smallButtons) {
  // Read once, so that the scroll bar and the canvas start from the same range and cursor.
  const double start = StartFrame(), end = EndFrame();
  const double current = CurrentFrame();
  const apAnimScrollRow row =
      apAnimCreateScrollRow(area, *GetOwningWindow(), w, h, s, start, end, current, smallButtons);
  scrollLeft_ = row.left;
  scrollBar_ = row.bar;
  scrollRight_ = row.right;
  canvas.SetFrameCursor(current);
  canvas.FitFrameRange(start, end, 0);
}

// The result tells whether the sender is one of the three fit buttons, not whether a fit took
// place, so the caller can stop looking for another handler. The array must hold three entries.
bool apAnimEditorPane::HandleFitButton(Orvane::OVMessenger* sender, uint32_t id,
                                       Orvane::OVPanelButton* const* fitButtons,
                                       apAnimFrameAxisCanvas* canvas) {
  int i = 0;
  while (i < 3 && sender != fitButtons[i]) ++i;
  if (i == 3) return false;
  // Other messages from a fit button count as handled but change nothing.
  if (id != Orvane::kOVActionMessage) return true;
  if (i == 0)
    canvas->FitFrameRange(StartFrame(), EndFrame(), 2);
  else if (i == 1)
    canvas->FitToSelectedKeys();
  else
    FitToCurrentItem();
  return true;
}

// The result must be checked before the amount is used: empty text leaves it untouched, while
// "inf" writes infinity into it and still returns false.
bool apAnimEditorPane::ReadAmount(double& amount) const {
  std::string text;
  amountField_->GetText(text);
  if (text.empty()) return false;
  amount = amountField_->GetTextAsFloat();
  // Typed text the field's reader turns into NaN or infinity ("nan", "inf") moves nothing.
  return std::isfinite(amount);
}

void apAnimEditorPane::ApplyChosenInterpolation(Orvane::OVPopupList& modes,
                                                const apAnimCurveRef& item,
                                                apAnimFrameAxisCanvas* canvas) {
  const int mode = apAnimChosenInterpolation(modes);
  // Leaving here, before anything is set, means a choice that names no mode causes neither a
  // redraw nor a restart of the previews.
  if (mode == 0 || !item.node) return;
  apAnimSetRowInterpolation(item, mode, CurrentFrame());
  canvas->RequestRedraw();
  LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
}

// Keeps states by the item a row shows and not by row ID, so that RestoreRowStates can find the
// same item among newly appended rows. It has to run while rows_ still matches the list.
void apAnimEditorPane::SaveRowStates() {
  savedRows_.clear();
  const uint32_t selected = list_->GetSelectedRow();
  for (uint32_t i = 1; i <= list_->GetNumRows(); ++i) {
    const uint32_t row = list_->GetRowAtIndex(i);
    auto found = rows_.find(row);
    if (found == rows_.end()) continue;
    const bool node = list_->GetRowNodeState(row) != 0;
    // Only the selected row and rows that can collapse have anything to remember.
    if (row != selected && !node) continue;
    savedRows_.emplace(found->second,
                       SavedRow{node, list_->GetRowNodeCollapsedState(row) != 0, row == selected});
  }
}

void apAnimEditorPane::RestoreRowStates() {
  for (uint32_t i = 1; i <= list_->GetNumRows(); ++i) {
    const uint32_t row = list_->GetRowAtIndex(i);
    auto item = rows_.find(row);
    if (item == rows_.end()) continue;
    auto found = savedRows_.find(item->second);
    if (found == savedRows_.end()) continue;
    // Both the saved row and the present one must be nodes, as an item may have gained or lost its
    // children in between.
    if (found->second.node && list_->GetRowNodeState(row))
      list_->SetRowNodeCollapsedState(row, found->second.collapsed ? 1 : 0, 0);
    if (found->second.selected) {
      // Down only while SetSelectedRow runs, so that code reached from that call can tell a
      // restored selection from others; it must go up again straight after.
      selectionHandled_ = false;
      list_->SetSelectedRow(row);
      selectionHandled_ = true;
    }
  }
  // The saved states serve one restore; a second call without a new save changes nothing.
  savedRows_.clear();
}

void apAnimEditorPane::DeleteKeys(const std::vector<apAnimKeySelection>& selection,
                                  const bool& cut) {
  if (controller_) controller_->DeleteKeys(selection, cut);
}

apAnimCurveRef apAnimEditorPane::SelectedRowItem() const {
  if (!list_) return apAnimCurveRef();
  auto found = rows_.find(list_->GetSelectedRow());
  return found == rows_.end() ? apAnimCurveRef() : found->second;
}

// rows_ is keyed by row, so finding an item means scanning it. An item without a row changes
// nothing.
void apAnimEditorPane::RevealRowOf(const apAnimCurveRef& item) {
  for (const auto& [row, ref] : rows_)
    if (ref == item) {
      list_->RevealRow(row, 1);
      return;
    }
}

void apAnimEditorPane::AnswerFrameRangeQuery(Orvane::OVMessage& message) const {
  if (auto* range = static_cast<double*>(message.GetData())) {
    // The end comes first and the start second; the sender must provide room for two doubles.
    range[0] = EndFrame();
    range[1] = StartFrame();
  }
}

// Adds to the list and rows_ without clearing either, and needs a controller. The references
// encode the level: a node's row has -1, -1; a vector's row has component -2 with children 0, 1
// and 2; a scalar's row has component 0 and no children.
void apAnimEditorPane::AppendItemRows() {
  for (const auto& [node, params] : controller_->GetAnimatedParams().GetEntries()) {
    if (!node) continue;
    const uint32_t nodeRow = list_->AppendRow();
    list_->SetCellText(listColumn_, nodeRow, node->Name().Str());
    rows_[nodeRow] = apAnimCurveRef(node, -1, -1);
    for (int index : params) {
      const uint32_t paramRow = list_->AppendRowUnder(nodeRow);
      list_->SetCellText(listColumn_, paramRow, node->ParamDisplayName(index).Str());
      const int count = apAnimComponentRows(node, index);
      rows_[paramRow] = apAnimCurveRef(node, index, count ? -2 : 0);
      const char* const* names =
          node->ParamType(index) == kNxParamFCol ? kColourNames : kVectorNames;
      for (int c = 0; c < count; ++c) {
        const uint32_t row = list_->AppendRowUnder(paramRow);
        list_->SetCellText(listColumn_, row, names[c]);
        // Runs before the row is entered in rows_, so it has to work from its arguments and not
        // look the row up.
        DecorateComponentRow(row, c);
        rows_[row] = apAnimCurveRef(node, index, c);
      }
    }
  }
}

// A node's row is revealed and expanded. A parameter or component leads to the parameter's row,
// whose item is then shown.
void apAnimEditorPane::ShowItemRow(const apAnimCurveRef& item) {
  if (!item.node) return;
  if (item.component == -1 && item.paramIndex == -1) {
    for (const auto& [row, ref] : rows_)
      if (ref == item) {
        list_->RevealRow(row, 1);
        list_->SetRowNodeCollapsedState(row, 0, 1);
      }
    return;
  }
  if (item.paramIndex < 1) return;
  // Must match what AppendItemRows stored: component 2 of a vector is looked up as -2, a scalar as
  // 0.
  const apAnimCurveRef wanted(item.node, item.paramIndex,
                              apAnimComponentRows(item.node, item.paramIndex) ? -2 : 0);
  for (const auto& [row, ref] : rows_)
    if (ref == wanted) {
      list_->RevealRow(row, 1);
      // Called while rows_ is being walked, so it must not add or remove rows there.
      ShowRowItem();
    }
}

void apAnimEditorPane::OpenParamViewOf(nxBase* node) {
  if (apApplicationWindow* main = LV2Core::Instance()->GetApplicationWindow())
    main->OpenParamView(node, true, GetOwningWindow());
}
