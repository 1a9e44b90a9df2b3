// The dope sheet canvas's mouse and key handling, hit tests, selection by pointer and the key
// edits in time (moves, scales, nudges, insertion) with their undo steps.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_pane_actions.h"
#include "lvlib/animation/anim_zoom_scale.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/undo/anim_key_undo_object.h"
#include "lvlib/undo/move_anim_key_undo_object.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/undo/undo_manager.h"

// --- Hits

int apDopeSheetOGLCanvas::KeyAt(int x, int y) {
  const unsigned int r = RowAt(y);
  auto found = rows_.find(r);
  if (found == rows_.end() || found->second.component == -1) return 0;
  const apAnimCurveRef& ref = found->second;
  // Four pixels, the half width of a drawn diamond, expressed in frames. At half a frame per pixel
  // this is 2, so a key on 30 is hit from 28 to 32.
  const double u = 4 * FramesPerPixel();
  const int c = static_cast<int>(static_cast<int>(RowTop(r)) + 9.5);
  const double t = XToFrame(x);
  if (y < c - 4 || y > c + 4) return 0;
  auto hits = [u, t](double f) { return f - u <= t && t <= f + u; };
  if (ref.component == -2) {
    auto list = summaryKeys_.find(r);
    if (list == summaryKeys_.end()) return 0;
    for (const apDopeSheetSummaryKey& key : list->second)
      if (hits(key.frame)) return key.id;
    return 0;
  }
  nxAnimKey* first = FirstKeyOfRef(ref);
  if (!first) return 0;
  if (!first->Next()) return hits(first->Frame()) ? first->GetID() : 0;
  const nxAnimKey* last = nxAnimate::GetLastKey(first);
  // Relies on the chain being in frame order: a pointer outside its two ends cannot hit a key
  // between them, so the walk is spared.
  if (t < first->Frame() - u || t > last->Frame() + u) return 0;
  // The first hit in chain order, not the nearest.
  for (const nxAnimKey* k = first; k; k = k->Next())
    if (hits(k->Frame())) return k->GetID();
  return 0;
}

// Returns the row whose bar lies under the pointer, or 0 for none. For a row top of 40 the bar
// answers from y 45 to 54, and sideways from the first key to the last.
unsigned int apDopeSheetOGLCanvas::RangeBarAt(int x, int y) {
  const unsigned int r = RowAt(y);
  auto found = rows_.find(r);
  if (found == rows_.end() || !found->second.node || found->second.paramIndex == -1) return 0;
  nxAnimKey* first = FirstKeyOfRef(found->second);
  if (!first) return 0;
  const double top = RowTop(r);
  if (y < static_cast<int>(top + 5) || y > static_cast<int>(static_cast<int>(top + 19) - 5))
    return 0;
  if (x < FrameToPixel(first->Frame()) || x > FrameToPixel(nxAnimate::GetLastKey(first)->Frame()))
    return 0;
  return r;
}

bool apDopeSheetOGLCanvas::IsOnFrameCursorTag(int x, int y) {
  if (!font_) return false;
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  // The tag stands in for a cursor outside the view; while the cursor itself is visible there is
  // nothing to hit.
  if (frameCursor_ >= first && frameCursor_ <= last) return false;
  const double w = TextAdvance(std::to_string(static_cast<int>(frameCursor_)));
  return apDopeSheetIsOnCursorTag(frameCursor_ < first, GetWidth(), x, y, w, TextAscender());
}

// Compares squared distances, which order the keys as real distances would. Identifiers without a
// row or a frame are passed over, and -1 means none was left. On a tie the smaller identifier
// wins, since the set is walked in rising order.
int apDopeSheetOGLCanvas::NearestSelectedKey(const Orvane::OVPoint& point) {
  int best = -1;
  double distance = DBL_MAX;
  for (int id : selection_) {
    double f = 0;
    auto row = keyRows_.find(id);
    if (row == keyRows_.end() || !GetKeyFrame(id, f)) continue;
    const double dx = point.x - FrameToPixel(f);
    const double dy = point.y - (RowTop(row->second) + 10);
    const double d = dx * dx + dy * dy;
    if (d < distance) {
      distance = d;
      best = id;
    }
  }
  return best;
}

// A key counts by its centre, with the edges of the box included, so a diamond that the box merely
// touches is not taken.
bool apDopeSheetOGLCanvas::IsKeyInBox(unsigned int row, double x0, double x1, double y0, double y1,
                                      const double& frame) {
  const double c = (row == 0 ? 0 : RowTop(row)) + 10;
  const int x = FrameToPixel(frame);
  return y0 <= c && c <= y1 && x0 <= x && x <= x1;
}

// --- Selection by pointer

void apDopeSheetOGLCanvas::ClickSelect(const Orvane::OVMouseEvent& event) {
  const int x = event.localPosition.x, y = event.localPosition.y;
  const int id = KeyAt(x, y);
  if (id == 0 || id != keyPressed_) return;
  const bool add = MouseAction(event) == kAnimPaneAddToSelectionClick;
  const bool toggleOff = add && selection_.count(id) != 0;
  auto ref = keyRefs_.find(id);
  if (ref != keyRefs_.end() && ref->second.component != -1) {
    // A summary key stands for component keys, so it has its own pair of calls: selecting one over
    // keys of components 0 and 1 puts three identifiers in the selection.
    if (ref->second.component == -2) {
      if (toggleOff)
        DeselectSummaryKey(RowAt(y), id);
      else
        SelectSummaryKey(RowAt(y), id, add);
    } else if (toggleOff) {
      DeselectKey(id);
    } else {
      SelectKey(id, add);
    }
  }
  RevealRow(RowAt(y));
}

void apDopeSheetOGLCanvas::SetBox(double x0, double y0, double x1, double y1) {
  boxX0_ = x0;
  boxY0_ = y0;
  boxX1_ = x1;
  boxY1_ = y1;
}

// Runs on each tracked move of a box drag, so the selection follows the box while it is drawn. The
// corners may come in any order.
void apDopeSheetOGLCanvas::SelectKeysInBox(bool add) {
  const double x0 = std::min(boxX0_, boxX1_), x1 = std::max(boxX0_, boxX1_);
  const float y0 = static_cast<float>(std::min(boxY0_, boxY1_));
  const float y1 = static_cast<float>(std::max(boxY0_, boxY1_));
  const unsigned int r0 = RowAt(static_cast<int>(y0)), r1 = RowAt(static_cast<int>(y1));
  const double f0 = XToFrame(x0), f1 = XToFrame(x1);
  bool first = true;
  for (unsigned int r = r0; r <= r1; ++r) {
    auto found = rows_.find(r);
    if (found == rows_.end()) continue;
    const apAnimCurveRef ref = found->second;
    nxAnimKey* head = FirstKeyOfRef(ref);
    if (!head) continue;
    // A row whose keys all lie before or after the box is skipped without a walk: for a box over
    // frames 20 to 40, a chain from 50 to 90 is passed over. This too needs the chain in frame
    // order.
    if (head->Next() && (head->Frame() > f1 || nxAnimate::GetLastKey(head)->Frame() < f0)) continue;
    for (nxAnimKey* k = head; k; k = k->Next()) {
      if (!IsKeyInBox(r, x0, x1, y0, y1, k->Frame())) continue;
      // Without adding, the old selection goes once, at the first key caught in any row; the flag
      // is shared by the rows, so keys from later rows join those already taken.
      if (first && !add) ClearSelection();
      first = false;
      if (ref.component == -1) continue;
      if (ref.component == -2)
        SelectSummaryKey(r, k->GetID(), true);
      else
        SelectKey(k->GetID(), true);
    }
  }
}

// --- Mouse

void apDopeSheetOGLCanvas::MouseDown(Orvane::OVMouseEvent& event) {
  const int action = MouseAction(event);
  const int x = event.localPosition.x, y = event.localPosition.y;
  panning_ = draggingFrameCursor_ = zoomDragging_ = boxSelecting_ = windowZooming_ =
      frameCursorPressed_ = false;
  keyPressed_ = KeyAt(x, y);
  // A press on a key must leave the selection alone, since the selected keys may be about to be
  // dragged. While an insertion is armed the press is not a selecting one either.
  if (action != kAnimPaneDefaultClick || keyPressed_ != 0 || insertKeyArmed_) return;
  // The frame cursor can be grabbed within two pixels on either side of its line.
  if (std::fabs(XToFrame(x) - frameCursor_) <= 2 * FramesPerPixel()) {
    draggingFrameCursor_ = true;
    frameCursorPressed_ = true;
  }
  ClearSelection();
  RequestRedraw();
}

// Turns the first move after a press into one drag mode according to the bound action, then hands
// the pointer to tracking. HandleTrackedMouseMoved does the work of the drag and
// HandleTrackedMouseUp ends it.
void apDopeSheetOGLCanvas::MouseMoved(Orvane::OVMouseEvent& event) {
  const int action = MouseAction(event);
  const int x = event.localPosition.x, y = event.localPosition.y;
  // Once a mode is running it stays until release, even if the modifiers that chose it change.
  if (draggingFrameCursor_ || panning_ || boxSelecting_ || draggingKeys_ || zoomDragging_ ||
      windowZooming_) {
    if (draggingFrameCursor_) {
      TrackPointer();
      // Drawn highlighted while dragged.
      frameCursorSelected_ = true;
    } else if (windowZooming_) {
      boxX1_ = x;
      boxY1_ = y;
      RequestRedraw();
    }
    return;
  }
  switch (action) {
    case kAnimPaneDefaultClick:
      if (keyPressed_ != 0) {
        // Only a selected key drags; the next move checks again.
        if (selection_.empty() || selection_.count(KeyAt(x, y)) == 0) return;
        draggingKeys_ = true;
        // The first tracked move then just stores its column. Without this the drag would begin
        // with a jump measured from column 0.
        dragPrimed_ = false;
        lastColumn_ = 0;
        Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(6));
        if (KeyToolMode() != 0) BeginScale();
        // Must come before tracking starts moving keys, so that the undo step holds the frames
        // from before the drag. The whole drag is recorded here once.
        RecordKeyMoveUndo();
        TrackPointer();
        return;
      }
      // A plain drag that did not begin on a key draws a selection box, just as an adding drag
      // does.
      [[fallthrough]];
    case kAnimPaneAddToSelectionClick:
      if (!boxSelecting_) {
        boxSelecting_ = true;
        // Forgets the pressed key, so that ClickSelect cannot take the release of a box drag for a
        // click on it.
        keyPressed_ = 0;
        SetBox(x, y, x, y);
      }
      TrackPointer();
      return;
    case kAnimPanePan:
      if (!panning_) {
        panning_ = true;
        dragPrimed_ = false;
        lastColumn_ = 0;
        Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(11));
      }
      TrackPointer();
      return;
    case kAnimPaneZoom:
      if (!zoomDragging_) {
        zoomDragging_ = true;
        dragPrimed_ = false;
        lastColumn_ = 0;
      }
      TrackPointer();
      return;
    case kAnimPaneWindowedZoom:
      if (!windowZooming_) {
        windowZooming_ = true;
        SetBox(x, y, x, y);
      }
      TrackPointer();
      return;
    default:
      return;
  }
}

// Carries out the running drag one move at a time. The frame cursor is dealt with first and
// returns; the other modes work from the difference to the last column, or from the box corners.
void apDopeSheetOGLCanvas::HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event) {
  if (!event) return;
  const int x = event->localPosition.x, y = event->localPosition.y;
  const int zone = EdgeZone(x);
  if (zone == 0) {
    if (autoScrollTimer_.IsRunning()) StopAutoScroll();
    if (draggingFrameCursor_) {
      frameCursor_ = WholeFrame(XToFrame(x));
      SendAMessage(kDopeSheetFrameCursorMovedMessage, nullptr);
      return;
    }
  } else if (draggingFrameCursor_) {
    // Unlike the curve editor's cursor, this one follows the pointer while the view scrolls.
    if (!autoScrollTimer_.IsRunning()) StartAutoScroll(zone);
    frameCursor_ = WholeFrame(XToFrame(x));
    SendAMessage(kDopeSheetFrameCursorMovedMessage, nullptr);
    return;
  }
  if (panning_) {
    if (dragPrimed_) {
      // Dragging right shows earlier frames: at zoom 0.5 a frame is 2 pixels wide, so 10 pixels to
      // the right take 5 frames off the origin.
      originFrame_ -= (x - lastColumn_) / apAnimGuard(4.0 * frameZoom_);
      SendAMessage(kDopeSheetViewScrolledMessage, nullptr);
    } else {
      dragPrimed_ = true;
    }
    lastColumn_ = x;
    RequestRedraw();
  } else if (draggingKeys_ && KeyToolMode() != 0) {
    if (dragPrimed_) {
      // A pointer exactly on the pivot counts as 0.01 frames away. A distance of 0 would make the
      // factor 0, and as later moves multiply it, the scale could never recover.
      auto away = [](double d) { return d == 0 ? 0.01 : d; };
      const double f0 = away(XToFrame(lastColumn_) - scalePivot_);
      const double f1 = away(XToFrame(x) - scalePivot_);
      // The factor grows by the ratio of the distances to the pivot: with the pivot on 10, going
      // from frame 20 to frame 30 doubles it. Over a drag the ratios multiply up to the total
      // change.
      scaleFactor_ = scaleFactor_ * f1 / apAnimGuard(f0);
      ApplyScale();
    } else {
      dragPrimed_ = true;
    }
    lastColumn_ = x;
    RequestRedraw();
  } else if (draggingKeys_) {
    // Both ends are rounded before subtracting, so small moves add up without loss: passing frames
    // 10.2, 10.4 and 10.8 gives steps of 0 and then 1.
    if (dragPrimed_)
      MoveSelectedKeys(WholeFrame(XToFrame(x)) - WholeFrame(XToFrame(lastColumn_)));
    else
      dragPrimed_ = true;
    lastColumn_ = x;
    RequestRedraw();
  } else if (boxSelecting_) {
    boxX1_ = x;
    boxY1_ = y;
    SelectKeysInBox(MouseAction(*event) == kAnimPaneAddToSelectionClick);
    RequestRedraw();
  } else if (windowZooming_) {
    boxX1_ = x;
    boxY1_ = y;
    RequestRedraw();
  } else if (zoomDragging_) {
    if (dragPrimed_)
      DragZoom(x - lastColumn_);
    else
      dragPrimed_ = true;
    lastColumn_ = x;
    RequestRedraw();
  }
}

// Ends a tracked drag. The event may be null; the position is then unknown, but the keys are still
// consolidated and the modes reset.
void apDopeSheetOGLCanvas::HandleTrackedMouseUp(const Orvane::OVMouseEvent* event) {
  if (event) {
    const int x = event->localPosition.x, y = event->localPosition.y;
    if (draggingFrameCursor_) {
      EndFrameCursorDrag(x);
    } else if (windowZooming_) {
      boxX1_ = x;
      boxY1_ = y;
      // The ends are put in order, so the box may be drawn leftward as well as rightward.
      FitFrameRange(XToFrame(static_cast<int>(std::min<double>(x, boxX0_))),
                    XToFrame(static_cast<int>(std::max<double>(x, boxX0_))), 0);
    }
    if (boxSelecting_) {
      const int n = NearestSelectedKey(event->localPosition);
      // NearestSelectedKey returns identifiers that have a row, so this lookup does not add an
      // entry to the map.
      if (n != -1) RevealRow(keyRows_[n]);
    }
  }
  // Left until release: moves during the drag just announce the edit, while consolidation also
  // rebuilds the summary keys and restarts the previews.
  if (draggingKeys_) ConsolidateSelectedCurves();
  draggingFrameCursor_ = panning_ = draggingKeys_ = zoomDragging_ = boxSelecting_ =
      insertKeyArmed_ = windowZooming_ = false;
  scaleOriginals_.clear();
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(1));
  RequestRedraw();
}

// Handles a release outside tracking, in effect a click. One that began on the frame cursor
// selects the cursor if it is still within two pixels; any other runs its bound action and
// deselects the cursor.
void apDopeSheetOGLCanvas::MouseUp(Orvane::OVMouseEvent& event) {
  const int action = MouseAction(event);
  const int x = event.localPosition.x;
  if (frameCursorPressed_) {
    frameCursorSelected_ = std::fabs(XToFrame(x) - frameCursor_) <= 2 * FramesPerPixel();
  } else {
    RunReleaseAction(action, event);
    frameCursorSelected_ = false;
  }
  RequestRedraw();
  draggingFrameCursor_ = boxSelecting_ = panning_ = zoomDragging_ = windowZooming_ =
      frameCursorPressed_ = insertKeyArmed_ = false;
  // Cleared last, because ClickSelect compares the key under the release with it.
  keyPressed_ = 0;
}

// A double click on a key does nothing here. On a range bar it selects the row's keys, and a plain
// one on the off-screen cursor's tag brings the frame cursor into view.
void apDopeSheetOGLCanvas::MouseDoubleClicked(Orvane::OVMouseEvent& event) {
  const int action = MouseAction(event);
  if (action != kAnimPaneDefaultClick && action != kAnimPaneAddToSelectionClick) return;
  const int x = event.localPosition.x, y = event.localPosition.y;
  if (KeyAt(x, y) != 0) return;
  const unsigned int r = RangeBarAt(x, y);
  if (r != 0)
    SelectRowKeys(r, action);
  else if (action == kAnimPaneDefaultClick && IsOnFrameCursorTag(x, y))
    CentreOnFrame(frameCursor_, 2);
}

void apDopeSheetOGLCanvas::MouseWheelMoved(Orvane::OVMouseEvent& event) {
  const double delta = event.wheelDelta;
  double z = frameZoom_;
  switch (MouseAction(event)) {
    case kAnimPaneZoomIn:
      z = apAnimZoomScale(frameZoom_, delta, 0.005);
      break;
    case kAnimPaneZoomOut:
      z = apAnimZoomScale(frameZoom_, -delta, 0.005);
      break;
    default:
      return;
  }
  // The frame under the pointer is the centre of the zoom. An unchanged zoom, for instance one
  // already at a limit, leaves the view alone.
  if (z != frameZoom_) ZoomAbout(z, XToFrame(event.localPosition.x));
}

// --- Keys

bool apDopeSheetOGLCanvas::KeyDown(Orvane::OVKeyEvent& event) {
  // Any key press calls off an armed insertion, whether or not it is bound to an action.
  insertKeyArmed_ = false;
  const int action =
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2AnimationPaneDomain, event);
  switch (action) {
    case kAnimPanePanLeft:
    case kAnimPanePanRight:
      Pan(action == kAnimPanePanLeft);
      return true;
    default:
      return RunCommonKeyAction(action);
  }
}

// --- Key edits

void apDopeSheetOGLCanvas::NotifyKeysEdited() {
  SendAMessage(kAnimationKeysEditedMessage, nullptr);
}

// Sorts the selection by curve and then by current frame, so that keys sharing both can be moved
// in one call. Identifiers without a curve or a frame drop out.
std::map<apAnimCurveRef, std::map<double, std::vector<int>>>
apDopeSheetOGLCanvas::GroupSelectedKeysByFrame() {
  std::map<apAnimCurveRef, std::map<double, std::vector<int>>> groups;
  for (int id : selection_) {
    auto ref = keyRefs_.find(id);
    double f = 0;
    if (ref == keyRefs_.end() || !GetKeyFrame(id, f)) continue;
    // The entry is made before the summary check, so a summary key leaves an empty list behind.
    // Users of the groups must allow for that before reading a first identifier.
    std::vector<int>& ids = groups[ref->second][f];
    // Summary keys move only through the component keys they stand for.
    if (ref->second.component != -2) ids.push_back(id);
  }
  return groups;
}

// Moves the selected keys by an amount in frames, without recording undo or consolidating; callers
// arrange both around it. A zero or non-finite amount does nothing and sends no message.
void apDopeSheetOGLCanvas::MoveSelectedKeys(const double& frames) {
  if (frames == 0 || !std::isfinite(frames)) return;
  // The groups are a copy made before the first move, so changing key frames inside the loop
  // neither upsets the walk nor moves a key twice.
  for (const auto& [ref, byFrame] : GroupSelectedKeysByFrame()) {
    nxAnimate* anim = ref.node ? ref.node->ParamAnim(ref.paramIndex) : nullptr;
    if (!anim) continue;
    for (const auto& [frame, ids] : byFrame) {
      if (ids.empty()) continue;
      // Truncated toward zero, as the render library takes whole frames; saturated, as a
      // typed amount may lie beyond any frame an int holds.
      const int target = apAnimWholeFrame(std::trunc(WholeFrame(frame) + frames));
      anim->MoveKeys(ids.data(), static_cast<int>(ids.size()), target);
      nxAnimationManager::Instance()->KeyMoved(ref.node, ref.paramIndex, ref.component,
                                               ids.front());
      ref.node->UpdateParamFromAnim(ref.paramIndex, frameCursor_);
    }
  }
  NotifyKeysEdited();
}

// Gives the lowest and highest frame among the selected keys. If none of them can be found both
// stay 0, which a caller cannot tell from a single key on frame 0.
void apDopeSheetOGLCanvas::GetSelectedKeysFrameRange(double& first, double& last) {
  bool any = false;
  first = last = 0;
  for (int id : selection_) {
    double f = 0;
    if (!GetKeyFrame(id, f)) continue;
    first = any ? std::min(first, f) : f;
    last = any ? std::max(last, f) : f;
    any = true;
  }
}

void apDopeSheetOGLCanvas::BeginScale() {
  scaleFactor_ = 1;
  // Tool mode 1 scales about the frame cursor; the other modes use the middle of the selection, so
  // keys from 10 to 30 scale about 20.
  if (KeyToolMode() != 1 && !selection_.empty()) {
    double first = 0, last = 0;
    GetSelectedKeysFrameRange(first, last);
    scalePivot_ = (first + last) / 2;
  } else {
    scalePivot_ = frameCursor_;
  }
  scaleOriginals_.clear();
  // Notes the frame of each selected key before the drag, which ApplyScale works from until the
  // release clears the map.
  for (int id : selection_) {
    double f = 0;
    scaleOriginals_[id] = GetKeyFrame(id, f) ? f : 0;
  }
}

// Places the selected keys anew from their noted frames and the current factor, and may be called
// again and again during a drag. Keys that were not selected when the scale began are skipped.
void apDopeSheetOGLCanvas::ApplyScale() {
  for (const auto& [ref, byFrame] : GroupSelectedKeysByFrame()) {
    nxAnimate* anim = ref.node ? ref.node->ParamAnim(ref.paramIndex) : nullptr;
    if (!anim) continue;
    for (const auto& [frame, ids] : byFrame) {
      for (int id : ids) {
        auto original = scaleOriginals_.find(id);
        if (original == scaleOriginals_.end()) continue;
        // From the originals, so a drag does not accumulate rounding.
        const int target =
            apAnimWholeFrame((original->second - scalePivot_) * scaleFactor_ + scalePivot_);
        // Moved singly, not as a group: a small factor can bring keys from different frames onto
        // the same one, and they must part again when the factor grows.
        anim->MoveKeys(&id, 1, target);
        nxAnimationManager::Instance()->KeyMoved(ref.node, ref.paramIndex, ref.component, id);
        ref.node->UpdateParamFromAnim(ref.paramIndex, frameCursor_);
      }
    }
  }
  NotifyKeysEdited();
}

std::set<apAnimCurveRef> apDopeSheetOGLCanvas::CollectSelectedCurves() {
  std::set<apAnimCurveRef> curves;
  for (int id : selection_) {
    auto ref = keyRefs_.find(id);
    if (ref != keyRefs_.end()) curves.insert(ref->second);
  }
  return curves;
}

// Has to run before the first move of an edit. The set holds a curve once, however many of its
// keys are selected.
void apDopeSheetOGLCanvas::RecordKeyMoveUndo() {
  const std::set<apAnimCurveRef> curves = CollectSelectedCurves();
  AddKeyMoveUndo({curves.begin(), curves.end()});
}

// Finishes an edit of key times. Curves are reduced to their parameters first, so a parameter with
// keys selected in three components is consolidated once, and its summary keys are rebuilt after
// that.
void apDopeSheetOGLCanvas::ConsolidateSelectedCurves() {
  std::set<std::pair<nxBase*, int>> params;
  for (const apAnimCurveRef& ref : CollectSelectedCurves())
    params.insert({ref.node, ref.paramIndex});
  if (params.empty()) return;
  for (const auto& [node, param] : params) {
    if (!node) continue;
    if (nxAnimate* anim = node->ParamAnim(param)) anim->ConsolidateKeys();
    RebuildSummaryKeys(apAnimCurveRef(node, param, -2));
  }
  LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
}

void apDopeSheetOGLCanvas::NudgeKeys(double frames) {
  MoveSelectedKeys(frames);
  ConsolidateSelectedCurves();
}

// Inserts a key at the whole frame nearest the pointer. A parameter that already has a curve gets
// keys at the curve's own value with one undo object; one without animation gets its first key
// under an undo token.
void apDopeSheetOGLCanvas::InsertKeyAt(const int& x, const int& y) {
  insertKeyArmed_ = false;
  const double f = WholeFrame(XToFrame(x));
  const unsigned int r = RowAt(y);
  auto found = rows_.find(r);
  if (found != rows_.end() && found->second.node && found->second.paramIndex != -1) {
    nxBase* node = found->second.node;
    const int param = found->second.paramIndex;
    // A summary row stands for all of its components, which the code below expresses as -1.
    const int c = found->second.component == -2 ? -1 : found->second.component;
    if (nxAnimate* anim = node->ParamAnim(param)) {
      auto undo = std::make_shared<LV2AddAnimKeyUndoObject>();
      bool recorded = false;
      auto key = [&](int component) {
        // The first component sets up the undo object with node, parameter and frame; further ones
        // are added to it. Recording comes before the key is set, so the undo object sees the
        // curve as it was.
        if (!recorded)
          undo->Set(node, param, component, f);
        else
          undo->RecordKey(component);
        recorded = true;
        // The curve's own value: inserting changes nothing rendered.
        const double v = anim->GetValue(f, component);
        // The value fills all three slots, so the right number is there whichever component is
        // being keyed.
        nxVector value(v, v, v);
        node->SetParamKeyWithValue(param, component, value, f, 1);
      };
      if (c >= 0) {
        key(c);
      } else {
        // Only components that already have keys get one.
        for (int component = 0; component < 3; ++component)
          if (anim->NumKeys(component) >= 1) key(component);
      }
      // Evaluated at the frame cursor, as moves are, so the node shows the frame the previews
      // render.
      node->UpdateParamFromAnim(param, frameCursor_);
      // When no component had keys nothing was recorded, and no empty step is put on the undo
      // stack.
      if (recorded) Orvane::OVUndoManager::Instance()->AddUndo(undo);
    } else {
      bool created = false;
      const nxUndoToken token = nxGetAndSetNewUndoToken(nxUndoOperation(1), created);
      node->SetParamKey(param, c, f, 1);
      node->UpdateParamFromAnim(param, frameCursor_);
      // Clears the token only if this call created it; one already open belongs to an enclosing
      // operation, which still needs it.
      if (created) nxClearUndoToken(token);
    }
  }
  LV2SendMessageToCore(this, kRestartPreviewsMessage, nullptr);
}

// Moves the selection by a typed amount as one undoable edit. The order matters: undo is recorded
// from the old frames, the keys move, the curves are consolidated, and then the view centres on
// the result.
void apDopeSheetOGLCanvas::MoveSelectedKeysBy(double frames) {
  if (selection_.empty()) return;
  const double d = WholeFrame(frames);
  RecordKeyMoveUndo();
  MoveSelectedKeys(d);
  ConsolidateSelectedCurves();
  if (!selection_.empty()) CentreOnKeys(selection_);
}

// Puts the earliest selected key on the given frame and keeps the spacing of the rest: keys on 10
// and 30 sent to 50 move by 40, to 50 and 70.
void apDopeSheetOGLCanvas::MoveSelectedKeysTo(double frame) {
  if (selection_.empty()) return;
  double first = 0, last = 0;
  GetSelectedKeysFrameRange(first, last);
  MoveSelectedKeysBy(WholeFrame(frame) - first);
}
