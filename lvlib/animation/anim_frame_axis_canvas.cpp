// The frame-axis canvas base of the animation editors: mapping, frame cursor, transitions,
// auto-scroll, edit commands and the shared drawing of band, cursor and ruler.
#include "lvlib/animation/anim_frame_axis_canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "lvlib/animation/anim_pane_actions.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/paramview/popup_menu.h"
#include "lvlib/undo/move_anim_key_undo_object.h"
#include "orvane/core/commander.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/undo/undo_manager.h"

namespace {

using Orvane::OVGetOpenGLCalls;

// The eased progress of a transition: slow at both ends, exactly 0.5 half way.
double Ease(double p) {
  // This exponent makes a quarter of the time cover a tenth of the way: at p 0.25, 0.5 to the
  // power k is 0.2, and half of that is 0.1. The second half mirrors the first, giving 0.9 at p
  // 0.75.
  const double k = 2.3219280948873626;  // log2 5
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  if (p < 0.5) return 0.5 * std::pow(2 * p, k);
  return 1 - 0.5 * std::pow(2 - 2 * p, k);
}

}  // namespace

void apAnimVertex(double x, double y) {
  OVGetOpenGLCalls().vertex3f(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

// Colour, line width and projection are taken from the current GL state, so callers set them
// before the call; nothing here changes them.
void apAnimShape(uint32_t mode, const std::vector<apCurveEditorPoint>& points) {
  auto& gl = OVGetOpenGLCalls();
  gl.begin(mode);
  for (const apCurveEditorPoint& p : points) apAnimVertex(p.x, p.y);
  gl.end();
}

apAnimFrameAxisCanvas::apAnimFrameAxisCanvas(const Orvane::OVRect& bounds,
                                             std::vector<int32_t>& attributes,
                                             Orvane::OVWindow& window, const Messages& messages)
    : OVOpenGLCanvas(bounds, attributes, window, 1), messages_(messages) {
  // May turn out null: the drawing code tests the font before it renders, and the canvas then
  // works without text.
  font_ = apAnimLoadCanvasFont();
  SetAcceptsFocus(true);
  // These four are the senders that ReceiveAMessage() tells apart; a new timer or source needs
  // both a ListenTo() here and a branch there.
  ListenTo(LV2Core::Instance());
  ListenTo(&mouseTracker_);
  ListenTo(&autoScrollTimer_);
  ListenTo(&transitionTimer_);
}

apAnimFrameAxisCanvas::~apAnimFrameAxisCanvas() {
  // The font's textures belong to this canvas's context.
  if (!MakeCurrent()) ClearCurrent();
  // Released explicitly, because members are otherwise destroyed after this body, when the choice
  // of context made above can no longer be relied on.
  font_.reset();
}

// The sender is tested along with the ID because both timers send the same fired message. Whatever
// the mouse tracker sends ends here, even an ID that is not handled, while other messages of the
// timers and the core go on to the base class.
void apAnimFrameAxisCanvas::ReceiveAMessage(Orvane::OVMessenger* sender,
                                            Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (sender == &transitionTimer_ && id == Orvane::kOVTimerFiredMessage) {
    HandleTransitionTimer();
    return;
  }
  if (sender == LV2Core::Instance() && id == kPreferencesChangedMessage) {
    // The colours are refreshed before the redraw is asked for, since drawing reads the stored
    // colours and not the preferences.
    UpdateColours();
    RequestRedraw();
    return;
  }
  if (sender == &mouseTracker_) {
    if (id == Orvane::kOVTrackedMouseMovedMessage)
      HandleTrackedMouseMoved(static_cast<const Orvane::OVMouseEvent*>(message.GetData()));
    else if (id == Orvane::kOVTrackedMouseUpMessage)
      HandleTrackedMouseUp(static_cast<const Orvane::OVMouseEvent*>(message.GetData()));
    return;
  }
  if (sender == &autoScrollTimer_ && id == Orvane::kOVTimerFiredMessage) {
    HandleAutoScrollTimer();
    return;
  }
  OVOpenGLCanvas::ReceiveAMessage(sender, message);
}

// --- Edit commands

bool apAnimFrameAxisCanvas::HandleCommand(const Orvane::OVCommand& command) {
  // A command listed here counts as handled even if there was nothing to act on; the rest are
  // offered to the base class.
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

bool apAnimFrameAxisCanvas::EnableMenuItems() {
  apAnimEnableKeyEditCommands(HasSelection());
  return OVOpenGLCanvas::EnableMenuItems();
}

void apAnimFrameAxisCanvas::CutSelectedKeys() {
  // Copying has to come first, as the selected keys are gone after the deletion. The true marks
  // the deletion as part of a cut.
  CopySelectedKeys();
  DeleteSelectedKeys(true);
}

void apAnimFrameAxisCanvas::DuplicateSelectedKeys() {
  // The paste takes its keys from the copy made just before; true tells PasteKeys() that this is a
  // duplicate and not a plain paste.
  CopySelectedKeys();
  PasteKeys(true);
}

// The caller works out the three conditions for the clicked spot. Paste also needs copied keys,
// whereas Duplicate makes its own copy and so needs a selection instead. RunEditItem() carries out
// the items added here.
void apAnimFrameAxisCanvas::AddEditItems(apPopupMenu& menu, bool anySelected, bool pasteTarget,
                                         bool insertable) {
  menu.AddItem(kCutItem, "Cut")->SetEnabled(anySelected);
  menu.AddItem(kCopyItem, "Copy")->SetEnabled(anySelected);
  menu.AddItem(kPasteItem, "Paste")
      ->SetEnabled(apAnimationController::CanPasteKeys() && pasteTarget);
  menu.AddItem(kDuplicateItem, "Duplicate")->SetEnabled(anySelected && pasteTarget);
  menu.AddSeparator();
  menu.AddItem(kInsertKeyItem, "Insert Key")->SetEnabled(insertable);
  menu.AddItem(kMoveFrameCursorItem, "Move Frame Cursor Here");
}

// Returns false for an item that is not one of these, so a caller can try its own menu items.
bool apAnimFrameAxisCanvas::RunEditItem(int32_t item, const Orvane::OVPoint& point) {
  switch (item) {
    case kCutItem:
      CutSelectedKeys();
      return true;
    case kCopyItem:
      CopySelectedKeys();
      return true;
    case kPasteItem:
      PasteKeys(false);
      return true;
    case kDuplicateItem:
      DuplicateSelectedKeys();
      return true;
    case kInsertKeyItem:
      // Armed before the call, as on the other paths that lead to InsertKeyAt() in these handlers.
      insertKeyArmed_ = true;
      InsertKeyAt(point.x, point.y);
      return true;
    case kMoveFrameCursorItem:
      MoveFrameCursor(XToFrame(point.x));
      return true;
    default:
      return false;
  }
}

bool apAnimFrameAxisCanvas::RunCommonAction(int action) {
  switch (action) {
    case kAnimPaneFitWorkingRange:
      FitToWorkingRange();
      return true;
    case kAnimPaneFitSelected:
      // Without a selection there is nothing to fit, but the action still counts as handled.
      if (HasSelection()) FitToSelectedKeys();
      return true;
    case kAnimPaneFitCurve:
      FitToCurrentItem();
      return true;
    case kAnimPaneResetToOrigin:
      ResetToOrigin();
      return true;
    case kAnimPaneDeleteKey:
      DeleteSelectedKeys(false);
      return true;
    default:
      return false;
  }
}

bool apAnimFrameAxisCanvas::RunCommonKeyAction(int action) {
  switch (action) {
    case kAnimPaneZoomIn:
    case kAnimPaneZoomOut:
      StepFrameZoom(action == kAnimPaneZoomIn);
      return true;
    case kAnimPaneCentreFrameCursor:
      CentreFrameCursor();
      return true;
    case kAnimPaneInsertKey:
      // A key press has no position to insert at, so it only arms the insertion. The next click
      // released as a select or add-to-selection action then inserts a key instead of selecting.
      insertKeyArmed_ = true;
      return true;
    case kAnimPaneNudgeSelectedLeft:
    case kAnimPaneNudgeSelectedRight:
      NudgeHorizontally(action == kAnimPaneNudgeSelectedLeft);
      return true;
    default:
      return RunCommonAction(action);
  }
}

// Selection and insertion happen on release, at the release position. Actions not handled here go
// to RunCommonAction(), whose result is dropped because no other handler follows.
void apAnimFrameAxisCanvas::RunReleaseAction(int action, const Orvane::OVMouseEvent& event) {
  const int x = event.localPosition.x, y = event.localPosition.y;
  switch (action) {
    case kAnimPaneDefaultClick:
    case kAnimPaneAddToSelectionClick:
      if (insertKeyArmed_)
        InsertKeyAt(x, y);
      else
        ClickSelect(event);
      break;
    case kAnimPaneContextClick:
      ShowContextMenu(event.localPosition);
      break;
    case kAnimPaneInsertKey:
      insertKeyArmed_ = true;
      InsertKeyAt(x, y);
      break;
    default:
      RunCommonAction(action);
      break;
  }
}

void apAnimFrameAxisCanvas::ResetToOrigin() {
  // Only the horizontal position changes, the zoom is kept; frame 0 then lies at x 10, the left
  // margin.
  originFrame_ = 0;
  RequestRedraw();
}

// --- Keys

bool apAnimFrameAxisCanvas::KeyUp(Orvane::OVKeyEvent&) {
  // The release of any key ends the run of nudges, so the next nudge records a new undo step.
  // False leaves the event unclaimed.
  nudgeUndoRecorded_ = false;
  return false;
}

void apAnimFrameAxisCanvas::LostFocus() {
  OVOpenGLCanvas::LostFocus();
  nudgeUndoRecorded_ = false;
  RequestRedraw();
}

void apAnimFrameAxisCanvas::RecordNudgeUndoOnce() {
  // A held key repeats: the sequence is one undo step until key-up or focus loss.
  if (nudgeUndoRecorded_) return;
  // Must run before the keys move, because the undo step has to hold their earlier state.
  RecordKeyMoveUndo();
  nudgeUndoRecorded_ = true;
}

// All curves go into one undo object, so a move across several curves is undone at once.
// References without a node or with a component outside 0 to 2, such as the -2 of a
// whole-parameter row, are skipped; callers therefore pass single components.
void apAnimFrameAxisCanvas::AddKeyMoveUndo(const std::vector<apAnimCurveRef>& curves) {
  if (curves.empty()) return;
  auto undo = std::make_shared<LV2MoveAnimKeyUndoObject>();
  for (const apAnimCurveRef& curve : curves)
    if (curve.node && curve.component >= 0 && curve.component <= 2)
      undo->Set(curve.node, curve.paramIndex, curve.component);
  Orvane::OVUndoManager::Instance()->AddUndo(undo);
}

void apAnimFrameAxisCanvas::NudgeHorizontally(bool left) {
  // A selected frame cursor takes the nudge in place of the keys, and no undo step is recorded for
  // it.
  if (frameCursorSelected_) {
    frameCursor_ = WholeFrame(frameCursor_ + (left ? -1 : 1));
    SendAMessage(messages_.frameCursorMoved, nullptr);
    return;
  }
  RecordNudgeUndoOnce();
  NudgeKeys(left ? -1 : 1);
}

void apAnimFrameAxisCanvas::ScaleSelectedKeys(const double& factor) {
  // An infinite or NaN factor would spread into the keys it scales, so it is dropped before an
  // undo step is recorded.
  if (!std::isfinite(factor)) return;
  const double kept = scaleFactor_;
  BeginScale();
  RecordKeyMoveUndo();
  // Lends the given factor to the scaling code through the shared member. It is set after
  // BeginScale() and put back before EndScale(), so neither of them sees it, and the factor held
  // before survives the call.
  scaleFactor_ = factor;
  ApplyScale();
  scaleFactor_ = kept;
  EndScale();
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double apAnimFrameAxisCanvas::WholeFrame(double frame) { return std::floor(frame + 0.5); }

int apAnimFrameAxisCanvas::MouseAction(const Orvane::OVMouseEvent& event) {
  return LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2AnimationPaneDomain, event);
}

// --- Mapping and the frame cursor

double apAnimFrameAxisCanvas::FrameToX(const double& frame) const {
  // Zoom 1 is 4 pixels a frame, and the origin frame sits 10 pixels in from the left edge. With
  // origin 0 and zoom 1, frame 25 lies at x 110.
  return 4.0 * frameZoom_ * (frame - originFrame_) + 10.0;
}

double apAnimFrameAxisCanvas::XToFrame(const double& x) const {
  // The inverse of FrameToX(): at origin 0 and zoom 1, x 110 gives (110 - 10) / 4, frame 25. The
  // result keeps its fraction; callers round it where they need a whole frame.
  return originFrame_ + (x - 10.0) / apAnimGuard(4.0 * frameZoom_);
}

void apAnimFrameAxisCanvas::GetVisibleFrames(double& first, double& last) {
  const double ppf = 4.0 * frameZoom_;
  if (ppf == 0) {
    first = originFrame_;
    last = 0;
    return;
  }
  // The frame at x 0, which lies left of the origin frame by the 10-pixel margin: -2.5 at origin 0
  // and zoom 1.
  first = originFrame_ - 10.0 / apAnimGuard(ppf);
  last = first + (GetWidth() - 10) / apAnimGuard(ppf);
}

void apAnimFrameAxisCanvas::MoveFrameCursor(const double& frame) {
  // Rounded before the message goes out, so a listener that reads the cursor finds a whole frame.
  frameCursor_ = WholeFrame(frame);
  SendAMessage(messages_.frameCursorMoved, nullptr);
}

// Brings the cursor to the view and not the view to the cursor: with frames 10 to 51 visible the
// middle is 30.5, and the cursor goes to 31. CentreOnFrame() is the one that scrolls.
void apAnimFrameAxisCanvas::CentreFrameCursor() {
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  MoveFrameCursor((first + last) / 2);
}

// --- Pointer tracking and the edge auto-scroll

void apAnimFrameAxisCanvas::TrackPointer() {
  // Drag moves can come repeatedly, so tracking is started only when it is not under way. From
  // then on the moves and the release arrive as tracker messages in ReceiveAMessage().
  if (!mouseTracker_.AreYouTracking()) mouseTracker_.StartTracking(this);
}

// 1 is the left edge, 2 the right and 0 neither. At width 400, x 1 gives 1, x 398 gives 0 and x
// 399 gives 2; positions beyond the canvas count as its edges.
int apAnimFrameAxisCanvas::EdgeZone(int x) { return x < 2 ? 1 : (x > GetWidth() - 2 ? 2 : 0); }

void apAnimFrameAxisCanvas::StartAutoScroll(int direction) {
  // A running timer is left to run, as starting it anew on each mouse move would keep putting off
  // its next tick. A change of edge just replaces the direction.
  if (!autoScrollTimer_.IsRunning())
    autoScrollTimer_.Start(50, Orvane::kOVTimebaseMilliseconds, false);
  autoScrollDirection_ = direction;
}

void apAnimFrameAxisCanvas::StopAutoScroll() {
  autoScrollTimer_.Stop();
  autoScrollDirection_ = 0;
}

void apAnimFrameAxisCanvas::EndFrameCursorDrag(int x) {
  // If the view was scrolling at the edge, the release merely stops it and x is not used.
  // Otherwise the cursor goes to the whole frame nearest to the pointer.
  if (autoScrollTimer_.IsRunning()) {
    StopAutoScroll();
  } else {
    frameCursor_ = WholeFrame(XToFrame(x));
    SendAMessage(messages_.frameCursorMoved, nullptr);
  }
}

// --- Centre, fit and transitions

void apAnimFrameAxisCanvas::CentreOnFrame(const double& frame, const int& mode) {
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  // Shifts the origin by the distance from the middle of the view to the frame. With 0 to 100
  // visible and origin 2.5, centring frame 80 gives 2.5 - (50 - 80), which is 32.5.
  const double o = originFrame_ - ((first + last) / 2 - frame);
  // Mode 2 glides to the new origin, mode 1 only stores start and target without starting the
  // timer, and other values jump there at once. ApplyFrameFit() uses the same modes.
  if (mode == 2) {
    // Must come before the target is set, since it resets the targets to the present view. The
    // zoom, not set here, thus stays as it is during the glide.
    BeginViewTransition();
    targetOrigin_ = o;
    StartViewTransition();
  } else if (mode == 1) {
    startOrigin_ = originFrame_;
    targetOrigin_ = o;
  } else {
    originFrame_ = o;
  }
  SendAMessage(messages_.viewScrolled, nullptr);
  RequestRedraw();
}

apAnimFrameAxisCanvas::FrameFit apAnimFrameAxisCanvas::ComputeFrameFit(const double& first,
                                                                       const double& last) {
  // Leaves 10 pixels free on each side, matching the left margin in FrameToX().
  const double usable = GetWidth() - 20;
  const double length = std::fabs(last - first);
  // A twentieth of the length is added at each end. A range of one frame or less gets a fixed
  // 0.05, so a single key still has a span to divide by.
  const double m = length > 1 ? 0.05 * length : 0.05;
  const double o = first - m;
  const double span = std::fabs(last + m - o);
  // For frames 1 to 101 at width 460 the margin is 5, the origin -4 and the span 110, so the zoom
  // is 440 / 110 / 4, which is 1. The lower limit keeps the zoom above zero on a canvas narrower
  // than its margins.
  return {o, std::max(0.001, usable / apAnimGuard(span) / 4), m};
}

void apAnimFrameAxisCanvas::ApplyFrameFit(const FrameFit& fit, const int& mode) {
  if (mode == 2) {
    BeginViewTransition();
    targetOrigin_ = fit.origin;
    targetFrameZoom_ = fit.zoom;
    StartViewTransition();
  } else if (mode == 1) {
    startOrigin_ = originFrame_;
    startFrameZoom_ = frameZoom_;
    targetOrigin_ = fit.origin;
    targetFrameZoom_ = fit.zoom;
  } else {
    originFrame_ = fit.origin;
    frameZoom_ = fit.zoom;
  }
  SendAMessage(messages_.viewScrolled, nullptr);
  // Sent in addition to the scroll message because a fit can change the zoom, and with it how many
  // frames are visible; CentreOnFrame() keeps the zoom and sends only the first.
  SendAMessage(messages_.rangeChanged, nullptr);
  RequestRedraw();
}

void apAnimFrameAxisCanvas::QueryWorkingRange(double& start, double& end) {
  apAnimQueryWorkingRange(*this, start, end);
}

void apAnimFrameAxisCanvas::FitToWorkingRange() {
  double start = 0, end = 0;
  QueryWorkingRange(start, end);
  FitFrameRange(start, end, 2);
}

void apAnimFrameAxisCanvas::BeginViewTransition() {
  // Start and target both take the present values, so a channel whose target the caller leaves
  // alone does not move. Starting from the present view also lets a new transition take over
  // smoothly from one still running.
  startFrameZoom_ = targetFrameZoom_ = frameZoom_;
  startOrigin_ = targetOrigin_ = originFrame_;
}

void apAnimFrameAxisCanvas::StartViewTransition() {
  transitionRunning_ = true;
  // Progress is measured from this moment by the clock and not by counting ticks; the timer just
  // sets how often the view is updated.
  transitionStart_ = Orvane::OVSystemTime::GetTheCurrentTime();
  transitionTimer_.Start(21, Orvane::kOVTimebaseMilliseconds, false);
}

void apAnimFrameAxisCanvas::StepTransitionChannel(double& value, double start, double target,
                                                  double e, bool done) {
  // The last step assigns the target itself, so no rounding error remains. Before that, a channel
  // with equal start and target is not written; one going from 1 to 3 stands at 2 when e is 0.5.
  if (done)
    value = target;
  else if (start != target)
    // Linear in the zoom itself, not in its logarithm.
    value = (1 - e) * start + e * target;
}

void apAnimFrameAxisCanvas::StepViewTransition(double e, bool done) {
  StepTransitionChannel(frameZoom_, startFrameZoom_, targetFrameZoom_, e, done);
  StepTransitionChannel(originFrame_, startOrigin_, targetOrigin_, e, done);
}

void apAnimFrameAxisCanvas::HandleTransitionTimer() {
  const double t = transitionStart_.DeltaTime(Orvane::OVSystemTime::GetTheCurrentTime());
  // A transition lasts 200 units of the clock's difference. At 100 the eased progress is 0.5, and
  // a late tick at 230 goes straight to the end.
  const bool done = t > 200;
  StepViewTransition(done ? 1 : Ease(t / 200), done);
  if (done) {
    // Cleared ahead of the messages below, so at the final ones the transition already counts as
    // over.
    transitionRunning_ = false;
    transitionTimer_.Stop();
  }
  SendAMessage(messages_.viewScrolled, nullptr);
  SendAMessage(messages_.rangeChanged, nullptr);
  RequestRedraw();
}

// --- Drawing

void apAnimFrameAxisCanvas::Redraw() {
  const int w = GetWidth();
  const int h = GetHeight();
  // A collapsed pane can leave the canvas without area, and there is nothing to draw then.
  if (w < 1 || h < 1) return;
  if (!MakeCurrent()) return;
  auto& gl = OVGetOpenGLCalls();
  gl.viewport(0, 0, w, h);
  gl.matrixMode(Orvane::kOVGLProjection);
  // Gives ProjectViewArea() a fresh matrix; a projection multiplied onto the previous one would
  // drift with each redraw.
  gl.loadIdentity();
  ProjectViewArea(w, h);
  gl.clearColor(background_.r, background_.g, background_.b, 1);
  gl.clear(Orvane::kOVGLColorBufferBit | Orvane::kOVGLDepthBufferBit);
  DrawView();
  // The view may have set its own viewport and projection, so the ruler sets both anew. Being
  // drawn last, it lies over the view.
  ProjectRulerArea(w, h);
  DrawFrameRuler();
  SwapBuffers();
}

void apAnimFrameAxisCanvas::ProjectRulerArea(int w, int h) {
  auto& gl = OVGetOpenGLCalls();
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.loadIdentity();
  gl.viewport(0, 0, w, h);
  // One unit is one pixel, with y counted upwards from the bottom edge, unlike the mouse
  // positions' FrameToX() counterpart in x alone.
  gl.ortho(0, w, 0, h, -100, 100);
}

double apAnimFrameAxisCanvas::TextAdvance(const std::string& text) const {
  return apAnimTextAdvance(font_.get(), text);
}

double apAnimFrameAxisCanvas::TextAscender() const { return apAnimTextAscender(font_.get()); }

void apAnimFrameAxisCanvas::DrawText(const std::string& text, double x, double y) {
  if (!font_) return;
  // Text is black whatever was drawn before, and the colour stays black afterwards, so a caller
  // that goes on drawing shapes must set its colour again.
  OVGetOpenGLCalls().color3f(0, 0, 0);
  FTGLFonts::RenderAt(font_.get(), text.c_str(), x, y);
}

void apAnimFrameAxisCanvas::DrawWorkingRange(double y0) {
  double start = 0, end = 0;
  QueryWorkingRange(start, end);
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  // A range wholly outside the view needs no band, and the clamping below would turn it into a
  // false one at the edge.
  if (start > last || end < first) return;
  // Clamped to the canvas: a start column of -40 becomes 0. The half pixel puts the edge on the
  // centre of its pixel column.
  const double x0 = std::max(FrameColumn(start), 0) + 0.5;
  const double x1 = std::min(FrameColumn(end), GetWidth()) + 0.5;
  const double h = GetHeight();
  OVGetOpenGLCalls().color3f(band_.r, band_.g, band_.b);
  apAnimShape(Orvane::kOVGLQuads, {{x0, y0}, {x1, y0}, {x1, h}, {x0, h}});
}

void apAnimFrameAxisCanvas::DrawFrameCursorLine(double x, double y0, double y1) {
  const std::vector<apCurveEditorPoint> line = {{x, y0}, {x, y1}};
  auto& gl = OVGetOpenGLCalls();
  gl.pushAttrib(Orvane::kOVGLLineBit);
  // The wider highlight goes first, and the 2-pixel cursor line covers its middle, leaving a pixel
  // of highlight on each side.
  if (frameCursorSelected_) {
    gl.lineWidth(4);
    gl.color3f(highlight_.r, highlight_.g, highlight_.b);
    apAnimShape(Orvane::kOVGLLines, line);
  }
  gl.lineWidth(2);
  gl.color3f(cursor_.r, cursor_.g, cursor_.b);
  apAnimShape(Orvane::kOVGLLines, line);
  // Restores the line width but not the colour, which is not part of the line attributes.
  gl.popAttrib();
}

void apAnimFrameAxisCanvas::DrawFrameCursorTag(const std::string& text,
                                               const apCurveEditorCursorTag& tag) {
  auto& gl = OVGetOpenGLCalls();
  gl.color3f(cursor_.r, cursor_.g, cursor_.b);
  apAnimShape(Orvane::kOVGLPolygon, tag.outline);
  if (frameCursorSelected_) {
    gl.color3f(highlight_.r, highlight_.g, highlight_.b);
    apAnimShape(Orvane::kOVGLLineLoop, tag.outline);
  }
  // Last, so that the text lies on the filled tag; DrawText() also changes the colour, which would
  // spoil an outline drawn after it.
  DrawText(text, tag.text.x, tag.text.y);
}

void apAnimFrameAxisCanvas::DrawFrameRuler() {
  if (!font_) return;
  // The measuring function is passed in so that the choice of labelled frames can take the width
  // of their texts into account.
  for (int i : RulerLabelFrames([this](const std::string& s) { return TextAdvance(s); })) {
    const std::string text = std::to_string(i);
    const double w = TextAdvance(text);
    // Centres the label on its frame to within a pixel: a text 15 wide starts 7 pixels left of the
    // frame's x, as ceil(7.5) - 1 is 7.
    DrawText(text, FrameToX(i) - (std::ceil(w / 2) - 1), 6);
  }
}
