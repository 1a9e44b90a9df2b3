// The curve editor pane: the curve list, the canvas area and their messages.
#include "lvlib/animation/anim_curve_editor_pane.h"

#include <algorithm>
#include <cmath>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_renderer.h"
#include "lvlib/animation/anim_editor_toolbar.h"
#include "lvlib/animation/anim_tcb_edit_pane.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/binding_manager.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/colour.h"
#include "orvane/lists/hierarchic_list.h"
#include "orvane/resources/metrics.h"

// Keeps the curve list, the canvas, the scroll bar and the animation controller in step by turning
// messages from one into calls on the others. Selecting a list row looks up its curve in rows_,
// gives it to the canvas and stores its frame and value limits in extents_, which the fit commands
// use later. A cursor move on the canvas becomes the controller's current frame, and controller
// changes come back as cursor updates, redraws or a rebuilt list. scrollPosition_ links the
// canvas's origin frame with the bar, so it has to be set before the bar is updated.
int32_t gAnimCurveEditorToolbarHeight = 20;

namespace {

// The controller's messages the pane follows.
constexpr uint32_t kControllerMessages[] = {kAnimationControllerResetMessage,
                                            kCurrentFrameChangedMessage,
                                            kStartFrameChangedMessage,
                                            kEndFrameChangedMessage,
                                            kAnimationChangedMessage,
                                            kAnimKeyInsertedMessage,
                                            kAnimKeyMovedMessage,
                                            kAnimKeyRemovedMessage,
                                            kAnimatedParamSelectedMessage,
                                            kAnimInterpolationModeChangedMessage,
                                            kAnimKeyInterpolationChangedMessage};

// Component rows' text colours.
const Orvane::OVColour kComponentTextColours[] = {
    {250, 0, 0, 255}, {0, 250, 0, 255}, {0, 0, 250, 255}};

}  // namespace

// Builds the parts in the order they depend on one another: the split pane and list first, then
// the canvas area and toolbar, and listening to the canvas once it exists. The rows come last,
// since filling them needs the list and its column.
apAnimCurveEditorPane::apAnimCurveEditorPane(std::shared_ptr<apAnimationController> controller,
                                             const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : apAnimEditorPane(std::move(controller), bounds, window) {
  SetName("curve_editor_pane");
  const int32_t toolbar = Orvane::OVMetrics::Instance()->GetMetric(1057, 20);
  // The height is kept in a global, so constructing another pane overwrites it for all of them.
  gAnimCurveEditorToolbarHeight = toolbar;
  const int32_t width = bounds.right - bounds.left;
  const int32_t height = bounds.bottom - bounds.top - toolbar;

  splitPane_ = new Orvane::OVSplitPane(Orvane::OVRect{0, 0, height, width},
                                       Orvane::kOVSplitterVertical, window, 1);
  splitPane_->SetName("curve_editor_splitter");
  splitPane_->SetContainer(this);
  splitPane_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);
  splitPane_->Bind(Orvane::kOVEdgeBottom, this, Orvane::kOVEdgeBottom);

  list_ = new Orvane::OVHierarchicList(Orvane::OVRect{0, 0, height, 120}, window, 0, 1);
  splitPane_->SetTopLeftContent(list_);
  list_->SetWidth(140);
  listColumn_ = list_->AppendColumn(Orvane::kOVListColumnText, 100);
  list_->SetColumnIsResizeable(listColumn_, 1);
  splitPane_->SetSplitterPositionRelative(0.25f, 1);
  splitPane_->resizeMode = Orvane::kOVSplitResizeFixedTopLeft;

  CreateCanvasArea();
  CreateToolbar(window);

  ListenToParts(canvas_);
  RebuildItemList();
}

apAnimCurveEditorPane::~apAnimCurveEditorPane() = default;

// Makes the canvas s pixels shorter than its area, which leaves room at the bottom for the scroll
// row given the same s. The area must exist first because the canvas takes its size from it; the
// two bindings then tie the canvas to the area's right and bottom edges.
void apAnimCurveEditorPane::CreateCanvasArea() {
  const int32_t s = Orvane::OVMetrics::Instance()->GetMetric(-9969, 10);
  canvasArea_ = MakeCanvasArea();
  const int32_t w = canvasArea_->GetWidth();
  const int32_t h = canvasArea_->GetHeight();
  std::vector<int32_t> attributes;
  canvas_ = new apAnimCurveEditorOGLCanvas(Orvane::OVRect{0, 0, h - s, w}, attributes,
                                           *GetOwningWindow(), this);
  canvas_->SetContainer(canvasArea_);
  canvas_->Bind(Orvane::kOVEdgeRight, canvasArea_, Orvane::kOVEdgeRight);
  canvas_->Bind(Orvane::kOVEdgeBottom, canvasArea_, Orvane::kOVEdgeBottom);
  AddScrollRow(*canvasArea_, *canvas_, w, h, s, 0);
}

// Sorts messages by sender first and then by id. Canvas and list messages without a case of their
// own go on to the toolbar and finally to the base class, whereas the TCB pane's and the
// controller's end in their own branch.
void apAnimCurveEditorPane::ReceiveAMessage(Orvane::OVMessenger* sender,
                                            Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (sender == canvas_) {
    switch (id) {
      case kCurveEditorRangeChangedMessage:
        // Does not read the origin again. A zoom about an anchor also moves the origin, but the
        // canvas then sends the scrolled message as well, and that case corrects the position.
        UpdateScrollBar();
        return;
      case kCurveEditorFrameCursorMovedMessage:
        if (controller_) controller_->SetCurrentFrame(canvas_->GetFrameCursor());
        return;
      case kCurveEditorViewScrolledMessage:
        // Has to come before UpdateScrollBar, which takes the bar's value from scrollPosition_.
        scrollPosition_ = canvas_->GetOriginFrame();
        UpdateScrollBar();
        return;
      case kQueryFrameRangeMessage:
        AnswerFrameRangeQuery(message);
        return;
      case kCurveEditorFitToCurveRequestMessage:
        FitToCurve();
        return;
      case kAnimationKeysEditedMessage:
        SendAMessage(kAnimationKeysEditedMessage, nullptr);
        return;
      case kCurveEditorSelectionChangedMessage:
        if (tcbPane_) tcbPane_->RefreshSelection();
        return;
      case Orvane::kOVFocusGainedMessage:
        SendAMessage(kCurveEditorFocusedMessage, nullptr);
        return;
      default:
        break;
    }
  }
  if (sender == list_) {
    switch (id) {
      case Orvane::kOVListRowsSelectedMessage:
        HandleRowsSelected();
        return;
      case Orvane::kOVListItemDoubleClickedMessage:
        HandleRowDoubleClicked();
        return;
      case Orvane::kOVFocusGainedMessage:
        SendAMessage(kCurveEditorFocusedMessage, nullptr);
        return;
      default:
        break;
    }
  }
  // tcbPane_ can be null, and without the first test a message with a null sender would be taken
  // as coming from it. The controller branch below needs its test for the same reason.
  if (tcbPane_ && sender == tcbPane_) {
    // The canvas, listening to this pane, fills the same message's set.
    if (id == kQuerySelectedAnimKeysMessage) SendAMessage(message);
    return;
  }
  if (HandleToolbarMessage(sender, message)) return;
  if (sender == scrollBar_ && id == Orvane::kOVValueChangedMessage) {
    // The bar's range starts at the start frame: value v shows origin frame start - 1 + v.
    scrollPosition_ = StartFrame() - 1 + scrollBar_->GetValue();
    // With start frame 1, bar value 5 gives origin 1 - 1 + 5 = 5. UpdateScrollBar does the
    // reverse, 5 - 1 + 1 = 5, so the two formulas must be changed together.
    canvas_->SetOriginFrame(scrollPosition_);
    canvas_->RequestRedraw();
    return;
  }
  // Nothing is stored here, because Pan sends the scrolled message and the canvas branch above
  // then updates scrollPosition_ and the bar.
  if ((sender == scrollLeft_ || sender == scrollRight_) && id == Orvane::kOVActionMessage) {
    // One pan step, as the pan keys make.
    canvas_->Pan(sender == scrollLeft_ ? 130 : 131);
    return;
  }
  if (controller_ && sender == controller_.get()) {
    switch (id) {
      case kAnimationControllerResetMessage:
        HandleControllerReset();
        return;
      case kCurrentFrameChangedMessage:
        // Uses SetFrameCursor because MoveFrameCursor announces the move, and that message would
        // come back here as another SetCurrentFrame.
        canvas_->SetFrameCursor(static_cast<float>(controller_->CurrentFrame()));
        canvas_->RequestRedraw();
        return;
      case kStartFrameChangedMessage:
      case kEndFrameChangedMessage:
        canvas_->RequestRedraw();
        return;
      case kAnimationChangedMessage:
        RebuildItemList();
        canvas_->RequestRedraw();
        return;
      case kAnimKeyInsertedMessage:
      case kAnimKeyMovedMessage:
      case kAnimKeyRemovedMessage:
        // A changed key can alter the curve's limits, so they are worked out again for the
        // selected row; otherwise the next fit would use the old ones.
        if (list_) ComputeExtentsForRow(list_->GetSelectedRow());
        canvas_->RequestRedraw();
        return;
      case kAnimInterpolationModeChangedMessage:
        UpdateInterpolationState();
        UpdateModePopup();
        UpdateTCBPane();
        canvas_->RequestRedraw();
        return;
      case kAnimKeyInterpolationChangedMessage:
        canvas_->RequestRedraw();
        if (tcbPane_) tcbPane_->UpdateFields();
        return;
      default:
        return;
    }
  }
  if (sender == LV2Core::Instance() && id == kProjectInitialisedMessage) {
    // Must run while controller_ still holds the old controller, since the assignment below may
    // release the last reference to it.
    if (controller_) StopListeningTo(controller_.get());
    // The message data points to a shared_ptr, not to the controller itself. Copying it gives this
    // pane its own share of the ownership.
    auto* next = static_cast<std::shared_ptr<apAnimationController>*>(message.GetData());
    if (!next) return;
    controller_ = *next;
    ListenToController();
    return;
  }
  OVPane::ReceiveAMessage(sender, message);
}

// The list and rows_ are emptied together because rows_ is keyed by the list's row numbers.
// Resetting the canvas also drops its curves, which refer to nodes.
void apAnimCurveEditorPane::HandleControllerReset() {
  extents_ = {0, 0, 0, 0};
  list_->DeleteAllRows();
  rows_.clear();
  canvas_->Reset();
}

// Returns null for a missing node, a parameter without animation and negative indices. The last
// matters because -1 and -2 serve as markers in curve references and must not be used as an index.
nxAnimKey* apAnimCurveEditorPane::GetFirstKey(nxBase* node, int paramIndex, int component) {
  if (!node || paramIndex < 0 || component < 0) return nullptr;
  nxAnimate* anim = node->ParamAnim(paramIndex);
  return anim ? anim->FirstKey(component) : nullptr;
}

// Row states are saved before the rows go and restored once the new ones are in place, since the
// old row numbers mean nothing afterwards. Without a controller the list just ends up empty.
void apAnimCurveEditorPane::RebuildItemList() {
  SaveRowStates();
  list_->DeleteAllRows();
  rows_.clear();
  if (controller_) AppendItemRows();
  RestoreRowStates();
}

// Components 0, 1 and 2 get red, green and blue. The table has three entries and the index is not
// checked, so callers must stay within 0 to 2.
void apAnimCurveEditorPane::DecorateComponentRow(uint32_t row, int component) {
  list_->SetCellTextColour(listColumn_, row, kComponentTextColours[component]);
}

// The component number decides what is shown. -2 adds the reference as one edited curve; 0 or more
// makes that component the edited curve and its siblings context, so component 1 of three is drawn
// with 0 and 2 behind it. For other rows the canvas stays empty.
void apAnimCurveEditorPane::HandleRowsSelected() {
  // The canvas keeps the curves it has while a rebuild selects its row again.
  if (!selectionHandled_) return;
  auto found = rows_.find(list_->GetSelectedRow());
  // Clears even when the row is not in rows_, so curves of an earlier selection never remain
  // beside the new one.
  canvas_->ClearCurves();
  if (found != rows_.end()) {
    const apAnimCurveRef ref = found->second;
    if (ref.component == -2) {
      canvas_->AddCurve(ref);
      ComputeCurveExtents(ref);
    } else if (ref.component >= 0) {
      canvas_->AddCurve(ref);
      ComputeCurveExtents(ref);
      const int count = apAnimComponentRows(ref.node, ref.paramIndex);
      for (int c = 0; c < count; ++c)
        if (c != ref.component)
          canvas_->AddContextCurve(apAnimCurveRef(ref.node, ref.paramIndex, c));
    }
    // A node row only empties the canvas; the extents stay those of the last curve.
  }
  canvas_->RequestRedraw();
  UpdateInterpolationState();
  if (found != rows_.end()) UpdateModePopup();
  UpdateTCBPane();
  SendAMessage(kCurveEditorRowsSelectedMessage, nullptr);
}

// Stores first frame, last frame, lowest value and highest value in extents_, in that order. A
// single component gives its own limits and -2 the union over the parameter's components. With no
// node, component -1 or no keys at all, the four zeros remain.
void apAnimCurveEditorPane::ComputeCurveExtents(const apAnimCurveRef& curve) {
  extents_ = {0, 0, 0, 0};
  if (!curve.node || curve.component == -1) return;
  std::vector<int> components;
  if (curve.component >= 0) {
    components.push_back(curve.component);
  } else {
    const int count = apAnimComponentRows(curve.node, curve.paramIndex);
    // The maximum makes sure component 0 is tried even when the parameter reports no component
    // rows.
    for (int c = 0; c < std::max(count, 1); ++c) components.push_back(c);
  }
  bool any = false;
  apAnimCurveRenderer renderer;
  for (int c : components) {
    double f0 = 0, f1 = 0, lo = 0, hi = 0;
    if (!GetFirstKey(curve.node, curve.paramIndex, c)) continue;
    renderer.GetCurveExtents(curve.node, curve.paramIndex, c, f0, f1, lo, hi);
    // The first curve with keys replaces the zeros instead of being merged with them. Frames 10 to
    // 20 and 15 to 30 then give 10 to 30; merging with the zeros would give 0 to 30.
    if (!any) {
      extents_ = {f0, f1, lo, hi};
      any = true;
      continue;
    }
    extents_[0] = std::min(extents_[0], f0);
    extents_[1] = std::max(extents_[1], f1);
    extents_[2] = std::min(extents_[2], lo);
    extents_[3] = std::max(extents_[3], hi);
  }
}

// Row 0 and rows without a curve reference leave the extents as they are.
void apAnimCurveEditorPane::ComputeExtentsForRow(uint32_t row) {
  if (row == 0) return;
  auto found = rows_.find(row);
  if (found != rows_.end()) ComputeCurveExtents(found->second);
}

// Sets the bar from the visible and the working frames. The working length counts one frame more
// at each end: frames 1 to 100 give 100 - 1 + 3 = 102. With 100 frames visible, the bar runs from
// 0 to 2 and the thumb is floor(100 / 102 * 2) = 1.
void apAnimCurveEditorPane::UpdateScrollBar() {
  if (!scrollBar_ || !canvas_) return;
  double a = 0, b = 0;
  canvas_->GetVisibleFrames(a, b);
  const double visible = b - a;
  const double working = EndFrame() - StartFrame() + 3;
  // When everything fits there is nothing to scroll, so the bar is zeroed and disabled; this also
  // keeps the range below from becoming negative.
  if (visible >= working) {
    scrollBar_->SetMinValue(0);
    scrollBar_->SetMaxValue(0);
    scrollBar_->SetValue(0, 0);
    scrollBar_->Disable();
    return;
  }
  // Single precision, as the bar's range has always been computed.
  const int extra = static_cast<int>(std::floor(static_cast<float>(working - visible)));
  scrollBar_->SetMinValue(0);
  scrollBar_->SetMaxValue(extra);
  // The limits are set before the value, so the value is not measured against the old range. The
  // cast drops fractions: position 3.75 with start frame 1 gives 3.
  scrollBar_->SetValue(static_cast<int>(scrollPosition_ - StartFrame() + 1), 0);
  scrollBar_->SetThumbSize(
      static_cast<int>(std::floor(static_cast<float>(visible / apAnimGuard(working) * extra))));
  scrollBar_->Enable();
}

// Mode 1 makes the two fits prepare their targets only, so StartViewTransition moves both axes in
// one transition. Zero extents count as a flat range, for which the canvas chooses a small span
// itself.
void apAnimCurveEditorPane::FitToCurve() {
  canvas_->BeginViewTransition();
  canvas_->FitFrameRange(extents_[0], extents_[1], 1);
  canvas_->FitValueRange(extents_[2], extents_[3], 1);
  canvas_->StartViewTransition();
}

// A parameter or component row fits the view to extents_, as computed when the row was selected.
// Parameter index -1 marks a node row, which opens the node's parameter view instead, provided it
// has a node.
void apAnimCurveEditorPane::HandleRowDoubleClicked() {
  auto found = rows_.find(list_->GetSelectedRow());
  if (found == rows_.end()) return;
  const apAnimCurveRef ref = found->second;
  if (ref.paramIndex != -1) {
    FitToCurve();
    return;
  }
  if (!ref.node) return;
  OpenParamViewOf(ref.node);
}

// Fits the same extents as FitToCurve, but mode 0 changes the view at once, without a transition
// to begin and start.
void apAnimCurveEditorPane::ShowRowItem() {
  canvas_->FitFrameRange(extents_[0], extents_[1], 0);
  canvas_->FitValueRange(extents_[2], extents_[3], 0);
}
