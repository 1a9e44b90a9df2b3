// The curve editor canvas's mouse and key handling, key hits, selection and key edits.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <sstream>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/anim_pane_actions.h"
#include "lvlib/animation/anim_zoom_scale.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/undo/move_anim_key_undo_object.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/core/message_ids.h"
#include "orvane/core/utilities.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/undo/undo_manager.h"

namespace {

// Turns pointer and key events into view changes, selections and key edits on the curves in
// editedCurves_. MouseDown notes which key or guide was pressed, MouseMoved picks a gesture by
// setting its flag and starts tracking, and the tracked handlers then run that gesture until
// HandleTrackedMouseUp ends it. A press that never becomes a tracked drag ends in MouseUp instead,
// where it counts as a click. Key edits share an order: record the undo step, move or scale the
// keys, then call ConsolidateCurves. Pixels become frames and values through XToFrame and
// YToValue, at four pixels to a frame when frameZoom_ is 1.
bool IsComponent(int c) { return c >= 0 && c <= 2; }

// A curve whose keys can be walked: a node and a parameter.
bool HasParameter(const apAnimCurveRef& curve) { return curve.node && curve.paramIndex >= 0; }

}  // namespace

// Without a pane the mode is 0, the one in which a key drag moves keys; modes 1 to 4 scale them.
int apAnimCurveEditorOGLCanvas::ToolMode() const { return pane_ ? pane_->GetToolMode() : 0; }

// draggingKeys_ is not reset here. HandleTrackedMouseUp still has to read it to decide whether to
// consolidate, and clears it on its own afterwards.
void apAnimCurveEditorOGLCanvas::ClearDragFlags() {
  draggingFrameCursor_ = false;
  draggingValueGuide_ = false;
  panning_ = false;
  boxSelecting_ = false;
  windowZooming_ = false;
  zoomDragging_ = false;
  frameCursorPressed_ = false;
}

// --- Hits

nxAnimKey* apAnimCurveEditorOGLCanvas::FindKey(int id) {
  nxAnimKey* result = nullptr;
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!curve.node || curve.paramIndex == -1) return nullptr;
    if (nxAnimate* anim = curve.node->ParamAnim(curve.paramIndex)) {
      int c = -1;
      result = anim->FindKeyByID(id, c);
    }
  }
  return result;
}

// Returns the ID of the key under a pixel, or 0 for none, so callers treat 0 as "no key". The
// tolerance is a square of 5 pixels each way, turned into frames and values once: at frame zoom 1
// it is 5 / 4 = 1.25 frames. Within a curve the first key that fits wins, but the walk goes on
// through the other curves, so where keys overlap the later curve's key is returned.
int apAnimCurveEditorOGLCanvas::KeyAt(int x, int y) {
  // The key's half size 4, and one pixel more.
  const double r = 5;
  const double tf = r / apAnimGuard(4.0 * frameZoom_);
  const double tv = r * ValuePerPixel();
  const double g = XToFrame(x);
  const double m = YToValue(y);
  int hit = 0;
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!curve.node || curve.paramIndex == -1) continue;
    nxAnimKey* first = apAnimCurveEditorPane::GetFirstKey(curve);
    if (!first) continue;
    auto within = [&](const nxAnimKey* k) {
      return std::fabs(k->Frame() - g) <= tf && std::fabs(k->Value() - m) <= tv;
    };
    // A lone key is tested directly, without looking up the last key for the range test below.
    if (!first->Next()) {
      if (within(first)) hit = first->GetID();
      continue;
    }
    const nxAnimKey* last = nxAnimate::GetLastKey(first);
    // Skips the walk when the pointer lies outside the curve's span of frames. The tolerance is
    // added at both ends so that the outermost keys can still be hit on their outer side.
    if (g < first->Frame() - tf || g > last->Frame() + tf) continue;
    for (const nxAnimKey* k = first; k; k = k->Next())
      if (within(k)) {
        hit = k->GetID();
        break;
      }
  }
  return hit;
}

// The tag can be hit only while the frame cursor is out of view, and it sits at the side where the
// cursor went. Its width follows the frame number's text, so without a font there is nothing to
// hit. With a text width of 20 in a canvas 400 wide, the right tag spans x from 369 to 397.
bool apAnimCurveEditorOGLCanvas::IsOnFrameCursorTag(int x, int y) {
  if (!font_) return false;
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  if (frameCursor_ >= first && frameCursor_ <= last) return false;
  const double w = TextAdvance(std::to_string(static_cast<int>(frameCursor_)));
  const double h = TextAscender();
  const int width = GetWidth();
  // A cursor inside the view has already been ruled out, so being at or past the first visible
  // frame here means it lies beyond the last one, on the right.
  const bool inX =
      frameCursor_ >= first ? (x >= width - (w + 11) && x <= width - 3) : (x >= 3 && x <= w + 11);
  return inX && y >= 3 && y <= h + 7;
}

// Like the frame cursor's tag, this can be hit only while the guide is shown but out of view. The
// marker keeps a fixed place 65 to 75 pixels from the right edge, at the top when the guide is
// above the view. When it is below, the marker sits above the bottom 18 pixels: with a height of
// 218, y runs from 182 to 197.
bool apAnimCurveEditorOGLCanvas::IsOnValueGuideMarker(int x, int y) {
  if (!valueGuideShown_) return false;
  double bottom = 0, top = 0;
  GetVisibleValues(bottom, top);
  if (valueGuide_ >= bottom && valueGuide_ <= top) return false;
  const int width = GetWidth();
  if (x < width - 75 || x > width - 65) return false;
  const int hc = GetHeight() - 18;
  if (valueGuide_ < bottom) return y >= hc - 18 && y <= hc - 3;
  return y >= 3 && y <= 18;
}

// --- Mouse

void apAnimCurveEditorOGLCanvas::MouseDown(Orvane::OVMouseEvent& event) {
  const int action = MouseAction(event);
  // Flags from an earlier gesture must go before the press is judged, because MouseMoved treats
  // any of them as a drag already in progress.
  ClearDragFlags();
  const int x = event.localPosition.x, y = event.localPosition.y;
  keyPressed_ = KeyAt(x, y);
  // A press on a key leaves the selection alone, so that a drag can still move several selected
  // keys; ClickSelect changes it on release. An armed insertion or another click action also
  // leaves it untouched.
  if (action != kAnimPaneDefaultClick || keyPressed_ != 0 || insertKeyArmed_) return;
  // Two pixels either side, as frames: half a frame at frame zoom 1. The frame cursor is tested
  // before the value guide, so it wins where the two cross.
  if (std::fabs(XToFrame(x) - frameCursor_) <= 2 / apAnimGuard(4.0 * frameZoom_)) {
    draggingFrameCursor_ = true;
    frameCursorPressed_ = true;
  } else if (valueGuideShown_ && std::fabs(YToValue(y) - valueGuide_) <= 4 * ValuePerPixel()) {
    draggingValueGuide_ = true;
  }
  // Reached by a press on empty space and also by one on the frame cursor or value guide, so
  // grabbing either of them drops the selection.
  ClearSelection();
}

void apAnimCurveEditorOGLCanvas::MouseMoved(Orvane::OVMouseEvent& event) {
  const int action = MouseAction(event);
  const apCurveEditorPoint pointer{static_cast<double>(event.localPosition.x),
                                   static_cast<double>(event.localPosition.y)};
  // A gesture already chosen is not chosen again, even if the modifiers change the action midway.
  // The cursor and guide flags are set by MouseDown, so for those two the first move is what
  // starts tracking; without a move the press stays a click for MouseUp.
  if (draggingFrameCursor_ || draggingValueGuide_ || panning_ || boxSelecting_ || windowZooming_ ||
      zoomDragging_) {
    if (draggingFrameCursor_) {
      TrackPointer();
      frameCursorSelected_ = true;
    } else if (draggingValueGuide_) {
      TrackPointer();
    } else if (boxSelecting_ || windowZooming_) {
      boxCorner1_ = pointer;
      RequestRedraw();
    }
    return;
  }
  // A key drag already under way belongs to the tracker; it records its undo step once.
  if (draggingKeys_) return;
  switch (action) {
    case kAnimPaneDefaultClick:
      if (keyPressed_ != 0) {
        // The drag starts only if the pointer is over a selected key at this moment. Dragging an
        // unselected key therefore does nothing: it neither moves nor becomes selected.
        if (selectedKeys_.count(KeyAt(event.localPosition.x, event.localPosition.y)) == 0) return;
        draggingKeys_ = true;
        // With havePrevious_ false, the first tracked move only records its position. The movement
        // that follows is measured from there and not from the zero point stored below.
        havePrevious_ = false;
        previous_ = Orvane::OVPoint(0, 0);
        // The scale's pivot and the original key positions have to be taken before the first
        // tracked move, since ApplyScale works from them and skips keys that have no original.
        if (ToolMode() != 0) BeginScale();
        // Recorded once, before tracking starts, so the whole drag is one undo step however many
        // moves it takes.
        RecordKeyMoveUndo();
        TrackPointer();
        return;
      }
      // A plain drag that began on no key becomes a selection band, the same as the
      // add-to-selection drag. The two differ in the value passed to SelectKeysInBox.
      [[fallthrough]];
    case kAnimPaneAddToSelectionClick:
      if (!boxSelecting_) {
        boxSelecting_ = true;
        boxCorner0_ = boxCorner1_ = pointer;
      }
      TrackPointer();
      return;
    case kAnimPaneZoom:
      if (!zoomDragging_) {
        zoomDragging_ = true;
        havePrevious_ = false;
        previous_ = Orvane::OVPoint(0, 0);
        // The anchor is taken where the zoom drag begins and is not set again during it.
        SetZoomAnchor(XToFrame(pointer.x), YToValue(pointer.y));
      }
      TrackPointer();
      return;
    case kAnimPaneWindowedZoom:
      if (!windowZooming_) {
        windowZooming_ = true;
        boxCorner0_ = boxCorner1_ = pointer;
      }
      TrackPointer();
      return;
    case kAnimPanePan:
      if (!panning_) {
        panning_ = true;
        havePrevious_ = false;
        previous_ = Orvane::OVPoint(0, 0);
        Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(11));
      }
      TrackPointer();
      return;
    default:
      return;
  }
}

// Runs the gesture chosen by MouseDown or MouseMoved. The flags are tested in a fixed order and
// each branch returns, so one gesture at most handles an event; a null event is ignored.
void apAnimCurveEditorOGLCanvas::HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event) {
  if (!event) return;
  const int x = event->localPosition.x;
  int y = event->localPosition.y;
  const double ppf = apAnimGuard(4.0 * frameZoom_);
  if (draggingFrameCursor_) {
    const int direction = EdgeZone(x);
    if (direction != 0) {
      // While the timer runs, HandleAutoScrollTimer moves the cursor. Setting it from the pointer
      // as well would make it jump between the two. The move that starts the scroll still goes on
      // to place the cursor once.
      if (autoScrollTimer_.IsRunning()) return;
      StartAutoScroll(direction);
    } else if (autoScrollTimer_.IsRunning()) {
      // Back inside: the scroll stops and the cursor stays where the scroll left it.
      StopAutoScroll();
      return;
    }
    frameCursor_ = WholeFrame(XToFrame(x));
    SendAMessage(kCurveEditorFrameCursorMovedMessage, nullptr);
    RequestRedraw();
    return;
  }
  if (draggingValueGuide_) {
    const int hc = GetHeight() - 18;
    // The guide cannot be dragged into the bottom 18 pixels. Row 1 and anything above it scroll in
    // direction 3, and the last two rows, hc - 1 and hc, scroll in direction 4.
    y = std::min(y, hc);
    int direction = 0;
    if (y < 1) {
      y = 0;
      direction = 3;
    } else if (y == 1) {
      direction = 3;
    } else if (y > hc - 2) {
      direction = 4;
    } else if (autoScrollTimer_.IsRunning()) {
      StopAutoScroll();
    }
    if (direction != 0) StartAutoScroll(direction);
    valueGuide_ = YToValue(y);
    RequestRedraw();
    return;
  }
  if (panning_) {
    if (havePrevious_) {
      // The origin moves against the pointer so that the content follows it: 20 pixels right at
      // frame zoom 1 takes 5 frames off the origin. The value offset is kept in pixels and needs
      // no conversion.
      originFrame_ -= (x - previous_.x) / ppf;
      valueOffset_ -= (y - previous_.y);
      SendAMessage(kCurveEditorViewScrolledMessage, nullptr);
    } else {
      havePrevious_ = true;
    }
    previous_ = event->localPosition;
    RequestRedraw();
    return;
  }
  if (draggingKeys_) {
    if (!havePrevious_) {
      previous_ = event->localPosition;
      havePrevious_ = true;
      RequestRedraw();
      return;
    }
    const int mode = ToolMode();
    // Replaces a zero distance from the pivot by 0.01. Without it a pointer on the pivot would
    // make the factor 0, and as later moves multiply that factor, it would stay 0 for the rest of
    // the drag.
    auto away = [](double d) { return d == 0 ? 0.01 : d; };
    if (mode == 1 || mode == 2) {
      const double d0 = away(XToFrame(previous_.x) - scalePivot_);
      const double d1 = away(XToFrame(x) - scalePivot_);
      // The factor is updated by the ratio of the new distance to the old one. With the pivot at
      // 10 and a drag from frame 14 to 6, the distances are 4 and -4, so a factor of 1 becomes -1
      // and the keys are mirrored across the pivot.
      scaleFactor_ = scaleFactor_ / apAnimGuard(d0) * d1;
      ApplyScale();
    } else if (mode == 3 || mode == 4) {
      const double d0 = away(YToValue(previous_.y) - scalePivot_);
      const double d1 = away(YToValue(y) - scalePivot_);
      const double step = scaleFactor_ / apAnimGuard(d0);
      std::ostringstream line;
      line << "scaleStep"
           << " = " << step << ' ' << "newValueDistance"
           << " = " << d1;
      Orvane::OVPrintMessage(line.str());
      scaleFactor_ = step * d1;
      ApplyScale();
    } else {
      // Each position is rounded before the subtraction, not the difference after it. A slow drag
      // of a quarter frame per move would otherwise round to 0 each time and never move the keys.
      const double df = WholeFrame(XToFrame(x)) - WholeFrame(XToFrame(previous_.x));
      const double dv = YToValue(y) - YToValue(previous_.y);
      MoveSelectedKeys(df, dv);
    }
    previous_ = event->localPosition;
    RequestRedraw();
    return;
  }
  const apCurveEditorPoint pointer{static_cast<double>(x), static_cast<double>(y)};
  if (boxSelecting_) {
    boxCorner1_ = pointer;
    // The band is evaluated again on each move. A plain band starts from an empty selection each
    // time, so keys it has left drop out; an adding band keeps what it has touched.
    SelectKeysInBox(MouseAction(*event) == kAnimPaneAddToSelectionClick);
    RequestRedraw();
    return;
  }
  if (windowZooming_) {
    boxCorner1_ = pointer;
    RequestRedraw();
    return;
  }
  if (zoomDragging_) {
    if (havePrevious_)
      DragZoom(x - previous_.x, y - previous_.y, true);
    else
      havePrevious_ = true;
    previous_ = event->localPosition;
    RequestRedraw();
  }
}

// Finishes the tracked gesture. A null event skips the steps that need a position, but the
// consolidation and the reset of flags, originals and mouse cursor still take place, so the next
// press starts from a known state.
void apAnimCurveEditorOGLCanvas::HandleTrackedMouseUp(const Orvane::OVMouseEvent* event) {
  if (event) {
    const int x = event->localPosition.x, y = event->localPosition.y;
    if (draggingFrameCursor_) {
      EndFrameCursorDrag(x);
    } else if (draggingValueGuide_) {
      StopAutoScroll();
    } else if (windowZooming_) {
      boxCorner1_ = {static_cast<double>(x), static_cast<double>(y)};
      const int x0 = static_cast<int>(std::min(boxCorner0_.x, boxCorner1_.x));
      const int x1 = static_cast<int>(std::max(boxCorner0_.x, boxCorner1_.x));
      const int y0 = static_cast<int>(std::min(boxCorner0_.y, boxCorner1_.y));
      const int y1 = static_cast<int>(std::max(boxCorner0_.y, boxCorner1_.y));
      // Rows grow downwards, so the larger y gives the lower value. Both values are read before
      // FitFrameRange is called, while the view is still the one the box was drawn in.
      const double lowest = YToValue(y1), highest = YToValue(y0);
      FitFrameRange(XToFrame(x0), XToFrame(x1), 0);
      FitValueRange(lowest, highest, 0);
    }
  }
  // Keys are merged when the drag ends, not during it, so a key can be carried past others on its
  // way.
  if (draggingKeys_) ConsolidateCurves();
  ClearDragFlags();
  draggingKeys_ = false;
  insertKeyArmed_ = false;
  scaleOriginals_.clear();
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(1));
  RequestRedraw();
}

// Takes one scroll step per timer firing, in the direction given to StartAutoScroll: 1 and 2 go
// back and forward by one frame, 3 and 4 move the value offset by four pixels.
void apAnimCurveEditorOGLCanvas::HandleAutoScrollTimer() {
  switch (autoScrollDirection_) {
    case 1:
    case 2: {
      const double step = autoScrollDirection_ == 1 ? -1 : 1;
      originFrame_ += step;
      // Origin and cursor move by the same amount, which keeps the cursor in its column at the
      // edge of the canvas while the frames pass under it.
      frameCursor_ += step;
      SendAMessage(kCurveEditorViewScrolledMessage, nullptr);
      SendAMessage(kCurveEditorFrameCursorMovedMessage, nullptr);
      RequestRedraw();
      return;
    }
    case 3:
    case 4: {
      // The guide keeps its place on the screen while the values scroll under it.
      const double step = autoScrollDirection_ == 3 ? -4 : 4;
      valueOffset_ += step;
      valueGuide_ -= step * ValuePerPixel();
      SendAMessage(kCurveEditorViewScrolledMessage, nullptr);
      RequestRedraw();
      return;
    }
    default:
      return;
  }
}

// Ends a press that was not taken over by tracking. If the press was on the frame cursor, the
// release decides whether the cursor is selected, by the same two-pixel test, and no release
// action runs. Any other release deselects the cursor first.
void apAnimCurveEditorOGLCanvas::MouseUp(Orvane::OVMouseEvent& event) {
  const int action = MouseAction(event);
  const int x = event.localPosition.x;
  if (frameCursorPressed_) {
    frameCursorSelected_ =
        std::fabs(XToFrame(x) - frameCursor_) <= 2 / apAnimGuard(4.0 * frameZoom_);
  } else {
    frameCursorSelected_ = false;
    RunReleaseAction(action, event);
  }
  RequestRedraw();
  // Has to follow the test of frameCursorPressed_ above, and keyPressed_ has to survive until
  // RunReleaseAction is done, because ClickSelect compares the released key with it.
  ClearDragFlags();
  insertKeyArmed_ = false;
  keyPressed_ = 0;
}

void apAnimCurveEditorOGLCanvas::MouseDoubleClicked(Orvane::OVMouseEvent& event) {
  if (MouseAction(event) != kAnimPaneDefaultClick) return;
  const int x = event.localPosition.x, y = event.localPosition.y;
  if (IsOnFrameCursorTag(x, y))
    CentreOnFrame(frameCursor_, 2);
  else if (IsOnValueGuideMarker(x, y))
    CentreOnValue(valueGuide_, 2);
}

// Scales one zoom and keeps the frame and value under the pointer in place. The signs differ
// between the axes: for a positive delta, zooming in raises frameZoom_ but lowers valueZoom_. A
// delta of 2 gives 1.005 squared for frames and 1 / 1.1 squared for values.
void apAnimCurveEditorOGLCanvas::MouseWheelMoved(Orvane::OVMouseEvent& event) {
  const double delta = event.wheelDelta;
  double zx = frameZoom_, zy = valueZoom_;
  switch (MouseAction(event)) {
    case kAnimPaneZoomIn:
      zx = apAnimZoomScale(frameZoom_, delta, 0.005);
      break;
    case kAnimPaneZoomOut:
      zx = apAnimZoomScale(frameZoom_, -delta, 0.005);
      break;
    case kAnimPaneZoomYIn:
      zy = apAnimZoomScale(valueZoom_, -delta, 0.1);
      break;
    case kAnimPaneZoomYOut:
      zy = apAnimZoomScale(valueZoom_, delta, 0.1);
      break;
    default:
      return;
  }
  // With no change in either zoom, for instance from a zero delta, ZoomAbout is not called.
  if (zx == frameZoom_ && zy == valueZoom_) return;
  ZoomAbout(zx, zy, XToFrame(event.localPosition.x), YToValue(event.localPosition.y));
}

// --- Keys

bool apAnimCurveEditorOGLCanvas::KeyDown(Orvane::OVKeyEvent& event) {
  const int action =
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2AnimationPaneDomain, event);
  switch (action) {
    case kAnimPaneZoomYIn:
    case kAnimPaneZoomYOut:
      StepValueZoom(action == kAnimPaneZoomYIn);
      return true;
    case kAnimPanePanLeft:
    case kAnimPanePanRight:
    case kAnimPanePanUp:
    case kAnimPanePanDown:
      Pan(action);
      return true;
    case kAnimPaneCentreValueGuide:
      CentreValueGuide();
      return true;
    case kAnimPaneToggleValueGuide:
      valueGuideShown_ = !valueGuideShown_;
      RequestRedraw();
      return false;
    case kAnimPaneNudgeSelectedUp:
    case kAnimPaneNudgeSelectedDown:
      // While the frame cursor is selected a vertical nudge does nothing, yet the key still counts
      // as handled.
      if (!frameCursorSelected_) NudgeVertically(action == kAnimPaneNudgeSelectedUp);
      return true;
    case kAnimPaneXComponent:
    case kAnimPaneRComponent:
      SelectComponent(0);
      return false;
    case kAnimPaneYComponent:
    case kAnimPaneGComponent:
      SelectComponent(1);
      return false;
    case kAnimPaneZComponent:
    case kAnimPaneBComponent:
      SelectComponent(2);
      return false;
    case kAnimPaneCycleComponents:
      CycleComponent();
      return false;
    default:
      return RunCommonKeyAction(action);
  }
}

// Replaces the contents of the caller's set, so IDs already in it are lost. A null pointer is
// ignored.
void apAnimCurveEditorOGLCanvas::HandleQuerySelectedKeys(std::set<int>* keys) {
  if (keys) *keys = selectedKeys_;
}

// --- Value guide

void apAnimCurveEditorOGLCanvas::ShowValueGuide() {
  valueGuideShown_ = true;
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::CentreValueGuide() {
  double bottom = 0, top = 0;
  GetVisibleValues(bottom, top);
  valueGuide_ = (bottom + top) / 2;
  RequestRedraw();
}

// --- Selection

void apAnimCurveEditorOGLCanvas::ClearSelection() {
  selectedKeys_.clear();
  SendAMessage(kCurveEditorSelectionChangedMessage, nullptr);
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::SelectKey(int id, bool adding) {
  if (!adding) ClearSelection();
  selectedKeys_.insert(id);
  SendAMessage(kCurveEditorSelectionChangedMessage, nullptr);
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::DeselectKey(int id) {
  selectedKeys_.erase(id);
  SendAMessage(kCurveEditorSelectionChangedMessage, nullptr);
  RequestRedraw();
}

// A click counts only when it is released on the key it was pressed on. The add action toggles
// that key, while another action makes it the whole selection.
void apAnimCurveEditorOGLCanvas::ClickSelect(const Orvane::OVMouseEvent& event) {
  const int id = KeyAt(event.localPosition.x, event.localPosition.y);
  if (id == 0 || id != keyPressed_) return;
  if (MouseAction(event) == kAnimPaneAddToSelectionClick) {
    if (selectedKeys_.count(id))
      DeselectKey(id);
    else
      SelectKey(id, true);
    return;
  }
  SelectKey(id, false);
}

void apAnimCurveEditorOGLCanvas::SelectAllKeys() {
  ClearSelection();
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!curve.node || !IsComponent(curve.component)) continue;
    for (nxAnimKey* k = apAnimCurveEditorPane::GetFirstKey(curve); k; k = k->Next())
      selectedKeys_.insert(k->GetID());
  }
  SendAMessage(kCurveEditorSelectionChangedMessage, nullptr);
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::SelectKeysInBox(bool adding) {
  // Half-open in both directions.
  const double f0 = XToFrame(std::min(boxCorner0_.x, boxCorner1_.x));
  const double f1 = XToFrame(std::max(boxCorner0_.x, boxCorner1_.x));
  // Values grow upwards and rows downwards, so the lower bound comes from the larger y. A key on
  // the lower bound is inside and one on the upper bound is not, which leaves a band without width
  // or height empty.
  const double v0 = YToValue(std::max(boxCorner0_.y, boxCorner1_.y));
  const double v1 = YToValue(std::min(boxCorner0_.y, boxCorner1_.y));
  if (!adding) ClearSelection();
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!curve.node || curve.paramIndex == -1) continue;
    for (nxAnimKey* k = apAnimCurveEditorPane::GetFirstKey(curve); k; k = k->Next())
      if (k->Frame() >= f0 && k->Frame() < f1 && k->Value() >= v0 && k->Value() < v1)
        SelectKey(k->GetID(), true);
  }
}

// --- Key edits

void apAnimCurveEditorOGLCanvas::MoveSelectedKeys(const double& frames, const double& values) {
  if (editedCurves_.empty() || selectedKeys_.empty()) return;
  if (!std::isfinite(frames) || !std::isfinite(values)) return;
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!HasParameter(curve)) continue;
    nxAnimate* anim = curve.node->ParamAnim(curve.paramIndex);
    if (!anim) continue;
    for (int id : selectedKeys_) {
      int c = -1;
      nxAnimKey* key = anim->FindKeyByID(id, c);
      if (!key) continue;
      // With snapping on, a key between frames is rounded first and then shifted, so it lands on
      // the frame grid.
      const double f = snap_ ? WholeFrame(key->Frame()) : key->Frame();
      key->SetValue(key->Value() + values);
      // MoveKeys gets the address of the loop's own copy, so the ID stored in the set cannot be
      // altered. The value is set before this call, and the key pointer is not used after it.
      anim->MoveKeys(&id, 1, apAnimWholeFrame(f + frames));
      nxAnimationManager::Instance()->KeyMoved(curve.node, curve.paramIndex, curve.component, id);
      // Evaluated at the frame cursor and not at the key's frame, so the node keeps showing the
      // current frame.
      curve.node->UpdateParamFromAnim(curve.paramIndex, frameCursor_);
    }
  }
  RequestRedraw();
  SendAMessage(kAnimationKeysEditedMessage, nullptr);
}

// Prepares a scale by fixing the pivot, a factor of 1 and the original position of each selected
// key. Modes 1 and 2 pivot on a frame, 3 and 4 on a value. Keys at frames 12 and 15 in mode 2 give
// a pivot of 13.5.
void apAnimCurveEditorOGLCanvas::BeginScale() {
  double f0 = 0, f1 = 0, v0 = 0, v1 = 0;
  if (selectedKeys_.empty() || GetKeysBounds(selectedKeys_, f0, f1, v0, v1) == 0) return;
  scaleFactor_ = 1;
  switch (ToolMode()) {
    case 1:
      scalePivot_ = frameCursor_;
      break;
    case 2:
      scalePivot_ = (f0 + f1) / 2;
      break;
    case 3:
      scalePivot_ = valueGuide_;
      break;
    case 4:
      scalePivot_ = (v0 + v1) / 2;
      break;
    default:
      break;
  }
  scaleOriginals_.clear();
  for (int id : selectedKeys_)
    if (const nxAnimKey* key = FindKey(id)) scaleOriginals_[id] = {key->Value(), key->Frame()};
}

// Places the keys from their originals and the total factor, not from where the last move left
// them, so rounding to whole frames does not add up over a drag. With pivot 10 and factor 2, a key
// first at 15 goes to 20.
void apAnimCurveEditorOGLCanvas::ApplyScale() {
  if (editedCurves_.empty()) return;
  const apAnimCurveRef curve = editedCurves_.front();
  if (!HasParameter(curve) || curve.component == -2) return;
  nxAnimate* anim = curve.node->ParamAnim(curve.paramIndex);
  if (!anim) return;
  const int mode = ToolMode();
  for (int id : selectedKeys_) {
    auto original = scaleOriginals_.find(id);
    if (original == scaleOriginals_.end()) continue;
    int c = -1;
    nxAnimKey* key = anim->FindKeyByID(id, c);
    if (!key) continue;
    const auto [value, frame] = original->second;
    if (mode == 3 || mode == 4) {
      key->SetValue((value - scalePivot_) * scaleFactor_ + scalePivot_);
    } else if (mode == 1 || mode == 2) {
      // MoveKeys works on a copy, so that KeyMoved below is given the key's own ID.
      int target = id;
      anim->MoveKeys(&target, 1,
                     apAnimWholeFrame((frame - scalePivot_) * scaleFactor_ + scalePivot_));
      nxAnimationManager::Instance()->KeyMoved(curve.node, curve.paramIndex, curve.component, id);
    }
    curve.node->UpdateParamFromAnim(curve.paramIndex, frameCursor_);
  }
  RequestRedraw();
  SendAMessage(kAnimationKeysEditedMessage, nullptr);
}

// Axis 0 shifts frames and axis 1 shifts values. The undo step is recorded before the keys move,
// and the view is centred after consolidation, on the keys' final places.
void apAnimCurveEditorOGLCanvas::MoveSelectedKeysBy(const int& axis, double amount) {
  if (selectedKeys_.empty()) return;
  RecordKeyMoveUndo();
  if (axis == 0)
    MoveSelectedKeys(snap_ ? WholeFrame(amount) : amount, 0);
  else if (axis == 1)
    MoveSelectedKeys(0, amount);
  ConsolidateCurves();
  if (!selectedKeys_.empty()) CentreOnKeys(selectedKeys_);
}

// Moves the selection as a block: the same shift, taken from its lower bound, applies to each key,
// so spacing is kept. Keys at 10 and 20 sent to frame 30 end at 30 and 40. Nothing is recorded
// when the selection has no bounds.
void apAnimCurveEditorOGLCanvas::MoveSelectedKeysTo(const int& axis, double target) {
  double f0 = 0, f1 = 0, v0 = 0, v1 = 0;
  if (selectedKeys_.empty() || GetKeysBounds(selectedKeys_, f0, f1, v0, v1) == 0) return;
  RecordKeyMoveUndo();
  if (axis == 0)
    MoveSelectedKeys((snap_ ? WholeFrame(target) : target) - f0, 0);
  else if (axis == 1)
    MoveSelectedKeys(0, target - v0);
  ConsolidateCurves();
  CentreOnKeys(selectedKeys_);
}

// Calls no undo recorder itself, so a caller that wants an undo step has to record it first.
void apAnimCurveEditorOGLCanvas::NudgeKeys(double frames) {
  MoveSelectedKeys(frames, 0);
  ConsolidateCurves();
}

void apAnimCurveEditorOGLCanvas::NudgeVertically(bool up) {
  // The value that spans as many pixels as one frame does across.
  const double step = 4.0 * frameZoom_ * ValuePerPixel();
  // Unlike RecordKeyMoveUndo, this joins the repeated nudges of a held key into one step, and it
  // must run before the move.
  RecordNudgeUndoOnce();
  MoveSelectedKeys(0, up ? step : -step);
  ConsolidateCurves();
}

// Adds a key at a canvas position to each edited curve that is a component from 0 to 2. The
// insertion is disarmed first, so one arming gives one insertion.
void apAnimCurveEditorOGLCanvas::InsertKeyAt(const int& x, const int& y) {
  const double frame = snap_ ? WholeFrame(XToFrame(x)) : XToFrame(x);
  const double value = YToValue(y);
  insertKeyArmed_ = false;
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!curve.node || !IsComponent(curve.component)) continue;
    bool created = false;
    const nxUndoToken token = nxGetAndSetNewUndoToken(nxUndoOperation(1), created);
    // All three components carry the value, and the component argument picks the one that is
    // keyed.
    nxVector v(value, value, value);
    curve.node->SetParamKeyWithValue(curve.paramIndex, curve.component, v, frame, 1);
    // The node shows the frame the previews render.
    curve.node->UpdateParamFromAnim(curve.paramIndex, frameCursor_);
    // A token that was already open belongs to a caller further out and stays open; only one
    // created here is cleared.
    if (created) nxClearUndoToken(token);
  }
  if (!editedCurves_.empty()) LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
}

// Called once an edit is finished. Where a key was dropped on its neighbour's frame, one key is
// left. The previews are restarted even if no curve had an animation to consolidate.
void apAnimCurveEditorOGLCanvas::ConsolidateCurves() {
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!HasParameter(curve)) continue;
    if (nxAnimate* anim = curve.node->ParamAnim(curve.paramIndex)) anim->ConsolidateKeys();
  }
  LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
}

// Finds the curves that hold selected keys. The component comes from the key lookup and not from
// the edited curve, and the set removes the repeats that arise when several selected keys lie on
// one curve.
std::set<std::tuple<nxBase*, int, int>> apAnimCurveEditorOGLCanvas::CollectSelectedCurves() {
  std::set<std::tuple<nxBase*, int, int>> curves;
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!HasParameter(curve) || !IsComponent(curve.component)) continue;
    const nxAnimate* anim = curve.node->ParamAnim(curve.paramIndex);
    if (!anim) continue;
    for (int id : selectedKeys_) {
      int c = -1;
      if (anim->FindKeyByID(id, c)) curves.insert({curve.node, curve.paramIndex, c});
    }
  }
  return curves;
}

// Has to be called before the keys change, as the drag, MoveSelectedKeysBy and MoveSelectedKeysTo
// do.
void apAnimCurveEditorOGLCanvas::RecordKeyMoveUndo() {
  std::vector<apAnimCurveRef> curves;
  for (const auto& [node, param, component] : CollectSelectedCurves())
    curves.emplace_back(node, param, component);
  AddKeyMoveUndo(curves);
}

// --- Components

void apAnimCurveEditorOGLCanvas::SelectComponent(const int& component) {
  if (!pane_) return;
  const apAnimCurveRef curve = pane_->GetSelectedCurve();
  if (!curve.node || curve.paramIndex == -1) return;
  const int count = curve.node->NumParamComponents(curve.paramIndex);
  // Components count from 0, so asking for 2 on a parameter with two components beeps and leaves
  // the selected curve as it is.
  if (component >= count) {
    Orvane::OVBeep();
    return;
  }
  pane_->RevealCurve(apAnimCurveRef(curve.node, curve.paramIndex, component));
}

void apAnimCurveEditorOGLCanvas::CycleComponent() {
  if (!pane_) return;
  const apAnimCurveRef curve = pane_->GetSelectedCurve();
  if (!curve.node || curve.paramIndex == -1) return;
  const int count = apAnimComponentRows(curve.node, curve.paramIndex);
  // Also keeps the remainder below from dividing by zero.
  if (count == 0) return;
  // A component of -2 starts the cycle at 0. Otherwise the next one follows and wraps round: with
  // two rows, 1 leads to (1 + 1) % 2 = 0.
  const int next = curve.component == -2 ? 0 : (curve.component + 1) % count;
  pane_->RevealCurve(apAnimCurveRef(curve.node, curve.paramIndex, next));
}
