// The animation pane: its editors, their split, the tool-button column and the messages that
// tie the editors to the timeline, the previews and the pane manager.
#include "lvlib/animation/animation_pane.h"

#include <string>

#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/anim_named_split_pane.h"
#include "lvlib/animation/animation_pane_manager.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/animation/timeline_pane.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/message_ids.h"
#include "orvane/resources/metrics.h"
#include "orvane/windows/window.h"

namespace {
// The button column along the right edge.
constexpr int32_t kButtonSize = 20;

// The caller passes only `top`; the left edge comes from the pane's width at the time of the call,
// so a 400-wide pane puts the button at 380. Since the pane listens to the button, its messages
// arrive in ReceiveAMessage, which tells buttons apart by comparing the returned pointer.
Orvane::OVPanelButton* NewToolButton(apAnimationPane& pane, Orvane::OVWindow& window, int32_t top,
                                     uint32_t behaviour, const char* image, const char* tooltip) {
  Orvane::OVRect bounds;
  Orvane::OVRectSetWidthHeight(bounds, top, pane.GetWidth() - kButtonSize, kButtonSize,
                               kButtonSize);
  auto* button = new Orvane::OVPanelButton(bounds, behaviour, std::string(), window, 0);
  button->SetContainer(&pane);
  button->SetImage("", image);
  button->SetImageAlignment(1, 0, 0);
  button->SetTooltip(tooltip);
  // The column follows the pane's right edge.
  button->Bind(Orvane::kOVEdgeHorizontal, &pane, Orvane::kOVEdgeRight);
  pane.ListenTo(button);
  return button;
}
}  // namespace

apAnimationPane::apAnimationPane(const Orvane::OVRect& bounds, Orvane::OVWindow* window,
                                 const char* ownWindow)
    : Orvane::OVPane(bounds, *window, 0), ownWindow_(ownWindow && *ownWindow != 0) {
  // Without a project controller_ stays empty, and the timeline and editors below are constructed
  // with that empty pointer.
  if (apProject* project = LV2Core::Instance()->GetProject())
    controller_ = project->GetAnimationController();
  const int h = Orvane::OVMetrics::Instance()->GetMetric(1055, 84);
  // The column's width is taken off before the children are laid out. With bounds 400 wide and 300
  // high and h at 84, w is 380 and below is 216, so the editors fill the area under the timeline
  // and left of the buttons.
  const int w = bounds.right - (bounds.left + kButtonSize);
  const int below = bounds.bottom - (bounds.top + h);

  Orvane::OVRect top;
  Orvane::OVRectSetWidthHeight(top, 0, 0, w, h);
  timeline_ = new apTimelinePane(controller_, top, *window);
  timeline_->SetContainer(this);
  timeline_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);

  Orvane::OVRect editors;
  Orvane::OVRectSetWidthHeight(editors, h, 0, w, below);
  // Both editors start with the same full rectangle; they share it only once they become the two
  // halves of the split pane.
  curveEditor_ = new apAnimCurveEditorPane(controller_, editors, *window);
  curveEditor_->SetContainer(this);
  dopeSheet_ = new apDopeSheetPane(controller_, editors, *window);
  dopeSheet_->SetContainer(this);
  splitPane_ = new apAnimNamedSplitPane("animation_pane_splitter", editors,
                                        Orvane::kOVSplitterHorizontal, *window);
  splitPane_->SetContainer(this);
  splitPane_->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);
  splitPane_->Bind(Orvane::kOVEdgeBottom, this, Orvane::kOVEdgeBottom);
  splitPane_->SetTopLeftContent(curveEditor_);
  splitPane_->SetBottomRightContent(dopeSheet_);

  // Has to come after both editors exist and before the SetValue below, whose handler shows and
  // hides the editors and clears dopeSheetButton_ without null checks.
  CreateToolButtons(h);
  // Its handler runs: the curve editor alone.
  curveEditorButton_->SetValue(1, 1);

  // The children and the core are listened to last, when each pointer the handlers use has been
  // set.
  ListenTo(timeline_);
  ListenTo(curveEditor_);
  ListenTo(dopeSheet_);
  ListenTo(LV2Core::Instance());
}

// Gives up only this pane's share of the controller, which lives on while the project or another
// holder keeps it.
apAnimationPane::~apAnimationPane() { controller_.reset(); }

// `h` is the timeline's height, so the editor buttons start level with the split pane. Buttons are
// 20 high but neighbours are 19 apart, overlapping by one: with h at 84 the last three sit at 84,
// 103 and 130. In a separate window closeButton_ and maximiseButton_ stay null and the timeline
// toggle moves up to 0.
void apAnimationPane::CreateToolButtons(int h) {
  Orvane::OVWindow& window = *GetOwningWindow();
  if (!ownWindow_) {
    closeButton_ = NewToolButton(*this, window, 0, 0, "close_button", "Close the Animation view.");
    maximiseButton_ = NewToolButton(*this, window, 19, 0, "maximise_button",
                                    "Maximise or restore the Animation view.");
  }
  timelineToggle_ = NewToolButton(*this, window, ownWindow_ ? 0 : 44, 1, "timelinetoggle",
                                  "Show or hide the Timeline");
  timelineToggle_->SetValue(1, 0);
  curveEditorButton_ =
      NewToolButton(*this, window, h, 2, "curve_editor_button", "Show the Curve Editor");
  dopeSheetButton_ =
      NewToolButton(*this, window, h + 19, 2, "dope_sheet_button", "Show the Dope Sheet");
  splitButton_ = NewToolButton(*this, window, h + 46, 0, "animation_split_button",
                               "Split or unsplit the panes");
}

// Only the flag changes and no collapse request goes out, so the next click on the maximise button
// sends an expand request.
void apAnimationPane::Hide() {
  maximised_ = false;
  Orvane::OVPane::Hide();
}

void apAnimationPane::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  // Null has to be turned away before the comparisons below: in a separate window closeButton_ is
  // null, so a null sender would match it and request a close.
  if (sender == nullptr) return Orvane::OVPane::ReceiveAMessage(sender, message);
  // The curve editor and dope sheet buttons act on either message, which lets a value set from
  // code switch editors as a click does. For the other four a value change is swallowed here:
  // nothing runs and the base class does not see it.
  if (id == Orvane::kOVActionMessage || id == Orvane::kOVValueChangedMessage) {
    const bool action = id == Orvane::kOVActionMessage;
    if (sender == closeButton_) return action ? HandleCloseClicked() : void();
    if (sender == maximiseButton_) return action ? HandleMaximiseClicked() : void();
    if (sender == timelineToggle_) return action ? HandleTimelineToggle() : void();
    if (sender == curveEditorButton_) return HandleCurveEditorClicked();
    if (sender == dopeSheetButton_) return HandleDopeSheetClicked();
    if (sender == splitButton_) return action ? HandleSplitClicked() : void();
  }
  if (sender == LV2Core::Instance() && id == kProjectInitialisedMessage)
    return HandleProjectInitialised(message);
  // Each message from the child the pane's table names for it; others pass on.
  const bool fromCurveEditor = sender == curveEditor_;
  const bool fromDopeSheet = sender == dopeSheet_;
  const bool fromTimeline = sender == timeline_;
  switch (id) {
    case kCurveEditorRowsSelectedMessage:
      if (fromCurveEditor) return HandleCurveEditorRowsSelected();
      break;
    case kDopeSheetRowsSelectedMessage:
      if (fromDopeSheet) return HandleDopeSheetRowsSelected();
      break;
    case kAnimationKeysEditedMessage:
      if (fromCurveEditor || fromDopeSheet) return HandleKeysEdited();
      break;
    case kCurveEditorFocusedMessage:
      if (fromCurveEditor) return HandleEditorFocused();
      break;
    case kDopeSheetFocusedMessage:
      if (fromDopeSheet) return HandleEditorFocused();
      break;
    case kTimelineFocusedMessage:
      if (fromTimeline) return HandleEditorFocused();
      break;
    case kTimelineLiveUpdateToggledMessage:
      if (fromTimeline) return HandleLiveUpdateChanged(message);
      break;
    default:
      break;
  }
  Orvane::OVPane::ReceiveAMessage(sender, message);
}

void apAnimationPane::HandleProjectInitialised(Orvane::OVMessage& message) {
  // The data points to a shared_ptr, not to the controller itself, so the assignment takes a share
  // of the new controller and drops the old one.
  if (auto* next = static_cast<std::shared_ptr<apAnimationController>*>(message.GetData()))
    controller_ = *next;
}

void apAnimationPane::HandleCurveEditorRowsSelected() {
  timeline_->SetShownParameter(curveEditor_->GetSelectedCurve());
}

void apAnimationPane::HandleDopeSheetRowsSelected() {
  timeline_->SetShownParameter(dopeSheet_->GetSelectedItem());
}

void apAnimationPane::HandleKeysEdited() {
  // liveUpdate_ starts true, so edits restart the previews until the timeline's toggle or
  // SetLiveUpdate turns it off.
  if (liveUpdate_) LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
}

void apAnimationPane::HandleEditorFocused() {
  apAnimationPaneManager::Instance()->SetActivePane(this);
}

void apAnimationPane::HandleLiveUpdateChanged(Orvane::OVMessage& message) {
  if (const auto* on = static_cast<const unsigned char*>(message.GetData())) liveUpdate_ = *on != 0;
}

void apAnimationPane::ShowCurve(const apAnimCurveRef& curve) {
  if (curveEditor_) curveEditor_->ShowCurve(curve);
  if (dopeSheet_) dopeSheet_->ShowItem(curve);
}

int apAnimationPane::GetEditorState() {
  // Tested first because splitting leaves the editor buttons as they were: split from the curve
  // editor alone, that button still reads 1, yet the state is kSplit.
  if (split_) return kSplit;
  if (curveEditorButton_->GetValue() == 1) return kCurveEditorAlone;
  if (dopeSheetButton_->GetValue() == 1) return kDopeSheetAlone;
  return kNoEditors;
}

// The single-editor states go through the button, whose handler shows one editor, hides the other
// and clears split_. kSplit leaves both buttons untouched, so a later unsplit goes back to the one
// that is on. kNoEditors and unknown values change nothing.
void apAnimationPane::SetEditorState(const int& state) {
  switch (state) {
    case kSplit:
      curveEditor_->Show();
      dopeSheet_->Show();
      split_ = true;
      return;
    case kCurveEditorAlone:
      curveEditorButton_->SetValue(1, 1);
      return;
    case kDopeSheetAlone:
      dopeSheetButton_->SetValue(1, 1);
      return;
    default:
      return;
  }
}

void apAnimationPane::SetLiveUpdate(const unsigned char& on) {
  timeline_->SetLiveUpdate(on);
  // Set directly because the timeline's toggle is changed without notification, so no message
  // would bring the value back here.
  liveUpdate_ = on != 0;
}

void apAnimationPane::HandleCloseClicked() {
  SendAMessage(kAnimationPaneToggleRequestMessage, nullptr);
}

void apAnimationPane::HandleMaximiseClicked() {
  SendAMessage(
      maximised_ ? kAnimationPaneCollapseRequestMessage : kAnimationPaneExpandRequestMessage,
      nullptr);
  // Flipped after sending, since the request is chosen by the old state; the flip does not depend
  // on how a listener responds.
  maximised_ = !maximised_;
  if (maximiseButton_)
    maximiseButton_->SetImage("", maximised_ ? "minimise_button" : "maximise_button");
}

void apAnimationPane::HandleTimelineToggle() {
  // With a timeline 84 high in a pane 300 high, the split pane spans 84 to 300 while the timeline
  // is shown and 0 to 300 while it is hidden.
  Orvane::OVRect bounds = splitPane_->GetBounds();
  if (timelineToggle_->GetValue() == 1) {
    bounds.top = timeline_->GetHeight();
    splitPane_->SetBounds(bounds);
    timeline_->Show();
  } else {
    const int height = GetHeight();
    timeline_->Hide();
    bounds.top = 0;
    bounds.bottom = height;
    splitPane_->SetBounds(bounds);
  }
}

void apAnimationPane::HandleCurveEditorClicked() {
  if (!curveEditor_->AreYouLatentlyVisible()) curveEditor_->Show();
  dopeSheet_->Hide();
  split_ = false;
  // The zero second argument keeps the other button's handler from running; that handler would
  // hide the curve editor just shown.
  dopeSheetButton_->SetValue(0, 0);
}

void apAnimationPane::HandleDopeSheetClicked() {
  if (!dopeSheet_->AreYouLatentlyVisible()) dopeSheet_->Show();
  curveEditor_->Hide();
  split_ = false;
  curveEditorButton_->SetValue(0, 0);
}

void apAnimationPane::HandleSplitClicked() {
  if (!split_) {
    if (!curveEditor_->AreYouLatentlyVisible()) curveEditor_->Show();
    if (!dopeSheet_->AreYouLatentlyVisible()) dopeSheet_->Show();
    // The buttons keep their values, and unsplitting relies on them to pick the editor that
    // remains.
    split_ = true;
    return;
  }
  split_ = false;
  // Back to whichever editor's button is on; with neither, both stay.
  if (curveEditorButton_->GetValue() == 1) {
    if (!curveEditor_->AreYouLatentlyVisible()) curveEditor_->Show();
    dopeSheet_->Hide();
  } else if (dopeSheetButton_->GetValue() == 1) {
    if (!dopeSheet_->AreYouLatentlyVisible()) dopeSheet_->Show();
    curveEditor_->Hide();
  }
}
