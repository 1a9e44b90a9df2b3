// The dope sheet canvas: rows, registered keys, summary keys, selection, the frame mapping and
// the view operations with their animated transitions.
#include "lvlib/animation/dope_sheet_ogl_canvas.h"

#include <algorithm>
#include <cmath>

#include "lvlib/animation/anim_zoom_scale.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/message_ids.h"

// Holds the dope sheet's rows, the register of key identifiers they show, the selection and the
// view's zoom and origin. SetRows numbers the list's lines from 1 and fills the register; FindKey
// uses it to get from an identifier back to a key in the node's curves, and centring and fitting
// rely on that lookup. A summary row has its own list, in which one identifier stands for the
// component keys on a frame. Changes of zoom and origin send messages, while transitions only set
// targets for the base class to move towards.
apDopeSheetOGLCanvas::apDopeSheetOGLCanvas(const Orvane::OVRect& bounds,
                                           std::vector<int32_t>& attributes,
                                           Orvane::OVWindow& window, apDopeSheetPane* pane)
    : apAnimFrameAxisCanvas(bounds, attributes, window,
                            {kDopeSheetViewScrolledMessage, kDopeSheetRangeChangedMessage,
                             kDopeSheetFrameCursorMovedMessage}),
      pane_(pane) {
  UpdateColours();
}

apDopeSheetOGLCanvas::~apDopeSheetOGLCanvas() { pane_ = nullptr; }

int apDopeSheetOGLCanvas::KeyToolMode() const { return pane_ ? pane_->keyEditMode() : 0; }

nxAnimKey* apDopeSheetOGLCanvas::FirstKeyOfRef(const apAnimCurveRef& ref) const {
  return apDopeSheetPane::FirstKeyOfItem(ref);
}

// --- Rows and keys

void apDopeSheetOGLCanvas::Register(int id, const apAnimCurveRef& ref, unsigned int row) {
  // An identifier already present keeps its first entry.
  keyRefs_.emplace(id, ref);
  keyRows_.emplace(id, row);
}

void apDopeSheetOGLCanvas::SetRows(const std::vector<apAnimCurveRef>& refs) {
  rows_.clear();
  summaryKeys_.clear();
  keyRefs_.clear();
  keyRows_.clear();
  unsigned int row = 0;
  for (const apAnimCurveRef& ref : refs) {
    // Counted before the test, so a line without a parameter still takes a number and the rows
    // stay in step with the list.
    ++row;
    if (ref.paramIndex != -1 && ref.node) {
      if (ref.component == -2) {
        BuildSummaryKeys(row, ref.node, ref.paramIndex);
      } else {
        for (nxAnimKey* k = FirstKeyOfRef(ref); k; k = k->Next()) Register(k->GetID(), ref, row);
      }
    }
    rows_[row] = ref;
  }
}

void apDopeSheetOGLCanvas::BuildSummaryKeys(unsigned int row, nxBase* node, int paramIndex) {
  // A summary row merges the component rows the list shows under it.
  const int components = apAnimComponentRows(node, paramIndex);
  nxAnimate* anim = node->ParamAnim(paramIndex);
  if (components == 0 || !anim) return;
  std::vector<apDopeSheetSummaryKey> list;
  for (int c = 0; c < components; ++c)
    if (nxAnimKey* first = anim->FirstKey(c))
      CollectSummaryKeys(list, row, node, paramIndex, first);
  // A row with nothing to merge gets no entry at all; the summary selection methods and
  // RebuildSummaryKeys take a missing entry as nothing to do.
  if (!list.empty()) summaryKeys_[row] = std::move(list);
}

// Called once per component, and merges into the same list. With keys at 10 and 20 in component 0
// and one at 10 in component 1, the first call adds two summary keys and the second only adds its
// identifier to the one at 10. Frames must be exactly equal to merge.
void apDopeSheetOGLCanvas::CollectSummaryKeys(std::vector<apDopeSheetSummaryKey>& list,
                                              unsigned int row, nxBase* node, int paramIndex,
                                              nxAnimKey* first) {
  nxAnimate* anim = node->ParamAnim(paramIndex);
  for (nxAnimKey* k = first; k; k = k->Next()) {
    const double f = k->Frame();
    auto same = std::find_if(list.begin(), list.end(),
                             [f](const apDopeSheetSummaryKey& s) { return s.frame == f; });
    if (same != list.end()) {
      same->keyIds.insert(k->GetID());
      continue;
    }
    const nxAnimMetaKey* meta = anim->FindMetaKeyForFrame(static_cast<int>(f));
    apDopeSheetSummaryKey key;
    key.id = meta ? meta->GetID() : 0;
    key.frame = f;
    key.keyIds.insert(k->GetID());
    AddSummaryKey(list, row, node, paramIndex, key);
  }
}

void apDopeSheetOGLCanvas::AddSummaryKey(std::vector<apDopeSheetSummaryKey>& list, unsigned int row,
                                         nxBase* node, int paramIndex,
                                         const apDopeSheetSummaryKey& key) {
  // Inserting before the first later frame keeps the list ascending: 15 goes between 10 and 20,
  // and 30 goes to the end.
  auto later = std::find_if(list.begin(), list.end(),
                            [&key](const apDopeSheetSummaryKey& s) { return s.frame > key.frame; });
  list.insert(later, key);
  Register(key.id, apAnimCurveRef(node, paramIndex, -2), row);
}

void apDopeSheetOGLCanvas::RebuildSummaryKeys(const apAnimCurveRef& ref) {
  for (const auto& [row, r] : rows_) {
    // The component of the given reference is not compared, so a reference to any component of the
    // parameter finds its summary row.
    if (r.node != ref.node || r.paramIndex != ref.paramIndex || r.component != -2) continue;
    // A row without a list is left without one; the old list's identifiers stay registered.
    auto found = summaryKeys_.find(row);
    if (found != summaryKeys_.end()) {
      // Erased first because BuildSummaryKeys stores nothing when no keys are left, and the old
      // list would otherwise stay.
      summaryKeys_.erase(found);
      BuildSummaryKeys(row, r.node, r.paramIndex);
    }
    break;
  }
  RequestRedraw();
}

// Returns rows, selection, drag states and view to their starting values, with zoom 1, origin 0
// and the frame cursor at 1. The pane and the colours are kept, and no view message is sent, only
// a redraw requested.
void apDopeSheetOGLCanvas::Reset() {
  autoScrollDirection_ = 0;
  draggingFrameCursor_ = false;
  frameCursor_ = 1;
  panning_ = false;
  dragPrimed_ = false;
  originFrame_ = 0;
  lastColumn_ = 0;
  keyPressed_ = 0;
  verticalOffset_ = 0;
  draggingKeys_ = false;
  frameZoom_ = 1;
  zoomDragging_ = false;
  boxSelecting_ = false;
  windowZooming_ = false;
  frameCursorPressed_ = false;
  frameCursorSelected_ = false;
  insertKeyArmed_ = false;
  nudgeUndoRecorded_ = false;
  rows_.clear();
  selection_.clear();
  scaleOriginals_.clear();
  summaryKeys_.clear();
  keyRefs_.clear();
  keyRows_.clear();
  RequestRedraw();
}

// Looks the key up afresh on each call, as no key pointers are stored. Component -2 searches the
// parameter's meta keys, other negative components have no keys, and 0 upwards searches that
// component's chain. Callers must expect null.
nxAnimKey* apDopeSheetOGLCanvas::FindKey(const int& id) {
  auto found = keyRefs_.find(id);
  if (found == keyRefs_.end()) return nullptr;
  const apAnimCurveRef& ref = found->second;
  if (!ref.node || ref.paramIndex == -1) return nullptr;
  nxAnimate* anim = ref.node->ParamAnim(ref.paramIndex);
  if (!anim) return nullptr;
  if (ref.component == -2) return anim->FindMetaKeyByID(id);
  if (ref.component < 0) return nullptr;
  return nxAnimate::FindKeyByID(anim->FirstKey(ref.component), id);
}

// When the key is not found, the frame argument is left as it was.
bool apDopeSheetOGLCanvas::GetKeyFrame(const int& id, double& frame) {
  const nxAnimKey* key = FindKey(id);
  if (!key) return false;
  frame = key->Frame();
  return true;
}

// --- Selection

void apDopeSheetOGLCanvas::ClearSelection() {
  if (selection_.empty()) return;
  selection_.clear();
  RequestRedraw();
}

void apDopeSheetOGLCanvas::SelectKey(const int& id, bool add) {
  if (!add) ClearSelection();
  // The insert reports whether the identifier was new, so selecting a selected key again asks for
  // no redraw.
  if (selection_.insert(id).second) RequestRedraw();
}

void apDopeSheetOGLCanvas::DeselectKey(const int& id) {
  if (selection_.erase(id) != 0) RequestRedraw();
}

void apDopeSheetOGLCanvas::SelectSummaryKey(unsigned int row, const int& id, bool add) {
  auto found = summaryKeys_.find(row);
  if (found == summaryKeys_.end()) return;
  // Only this first call may replace the selection. The component keys below are added with true,
  // since passing add on would make each one clear those before it.
  SelectKey(id, add);
  for (const apDopeSheetSummaryKey& key : found->second)
    if (key.id == id)
      for (int k : key.keyIds) SelectKey(k, true);
}

// Drops the component keys under the summary key as well, even those that were selected on their
// own.
void apDopeSheetOGLCanvas::DeselectSummaryKey(unsigned int row, const int& id) {
  auto found = summaryKeys_.find(row);
  if (found == summaryKeys_.end()) return;
  DeselectKey(id);
  for (const apDopeSheetSummaryKey& key : found->second)
    if (key.id == id)
      for (int k : key.keyIds) DeselectKey(k);
}

// Rows start at 1, so 0 means no row and changes nothing. A replacing action clears once before
// the loop, which then only adds, so the keys of the row end up selected together.
void apDopeSheetOGLCanvas::SelectRowKeys(unsigned int row, int action) {
  if (row == 0) return;
  auto found = rows_.find(row);
  if (found != rows_.end()) {
    if (action == 119) ClearSelection();
    const apAnimCurveRef ref = found->second;
    for (nxAnimKey* k = FirstKeyOfRef(ref); k; k = k->Next()) {
      if (ref.component == -2)
        SelectSummaryKey(row, k->GetID(), true);
      else
        SelectKey(k->GetID(), true);
    }
    RequestRedraw();
  }
  RevealRow(row);
}

void apDopeSheetOGLCanvas::SelectAllKeys() {
  ClearSelection();
  for (const auto& [row, ref] : rows_) {
    if (!ref.node || ref.paramIndex == -1) continue;
    // Going through the summary key also selects the component keys it stands for, whether or not
    // their own rows are listed.
    if (ref.component == -2) {
      nxAnimate* anim = ref.node->ParamAnim(ref.paramIndex);
      if (!anim) continue;
      for (nxAnimKey* k = anim->FirstMetaKey(); k; k = k->Next())
        SelectSummaryKey(row, k->GetID(), true);
    } else {
      for (nxAnimKey* k = FirstKeyOfRef(ref); k; k = k->Next()) SelectKey(k->GetID(), true);
    }
  }
}

void apDopeSheetOGLCanvas::RevealRow(unsigned int row) {
  auto found = rows_.find(row);
  if (found == rows_.end() || !pane_) return;
  pane_->RevealItemRow(found->second);
}

// --- Rows and columns

double apDopeSheetOGLCanvas::FramesPerPixel() const { return 1.0 / apAnimGuard(4.0 * frameZoom_); }

int apDopeSheetOGLCanvas::FrameToPixel(const double& frame) const {
  // Four pixels per frame at zoom 1, rounded to the nearest, after a 10-pixel margin. At zoom 2
  // with origin 3, frame 5 falls in column 8 * 2 + 10 = 26.
  const double x = std::floor(4.0 * frameZoom_ * (frame - originFrame_) + 0.5) + 10.0;
  // Far off the view a column is only ever compared or drawn past the edge.
  return static_cast<int>(std::clamp(x, -2147483648.0, 2147483647.0));
}

double apDopeSheetOGLCanvas::RowTop(unsigned int row) const {
  // The row becomes a double before 1 is taken off, as unsigned 0 would wrap. Row 3 with an offset
  // of 10 has its top at 2 * 19 - 10 = 28.
  return (static_cast<double>(row) - 1) * kRowHeight - verticalOffset_;
}

unsigned int apDopeSheetOGLCanvas::RowAt(int y) {
  // Points above the view or in the ruler strip count as row 1, so the result is never 0 and need
  // not be the row under the pointer.
  if (y < 0 || y >= GetHeight() - kRulerHeight) return 1;
  // The inverse of RowTop: y 28 with an offset of 10 gives 38 / 19 = 2, plus 1, row 3.
  return static_cast<unsigned int>(std::floor((y + verticalOffset_) / kRowHeight) + 1);
}

double apDopeSheetOGLCanvas::RowCentreY(unsigned int row) {
  // Turns the downward row position into an upward one: in a canvas 200 high, a row whose top is
  // at 28 has its centre line at 200 - 28 - 10 = 162.
  return GetHeight() - (row == 0 ? 0 : RowTop(row)) - 10;
}

// --- Zoom, pan and centre

void apDopeSheetOGLCanvas::SetZoom(const double& zoom) {
  // Stepping, dragging and ZoomAbout all pass through here, so this floor keeps their zoom above
  // zero and the pixel scale usable as a divisor.
  frameZoom_ = std::max(zoom, 0.001);
  SendAMessage(kDopeSheetRangeChangedMessage, nullptr);
  RequestRedraw();
}

void apDopeSheetOGLCanvas::StepZoom(const unsigned char& up) {
  SetZoom(apAnimZoomScale(frameZoom_, up ? 1 : -1, 0.01));
}

void apDopeSheetOGLCanvas::DragZoom(int dx) { SetZoom(apAnimZoomScale(frameZoom_, dx, 0.005)); }

void apDopeSheetOGLCanvas::ZoomAbout(const double& zoom, const double& frame) {
  const double x0 = FrameToX(frame);
  SetZoom(zoom);
  const double x1 = FrameToX(frame);
  // Shifts the origin so that the frame returns to its old column. On FrameToPixel's scale, frame
  // 10 at origin 0 goes from column 50 to 90 when the zoom goes from 1 to 2; 40 / 8 = 5 becomes
  // the origin, and the column is 50 again. The member is used because SetZoom may have raised the
  // requested zoom.
  originFrame_ += (x1 - x0) / apAnimGuard(4.0 * frameZoom_);
  SendAMessage(kDopeSheetViewScrolledMessage, nullptr);
}

void apDopeSheetOGLCanvas::Pan(const unsigned char& left) {
  // The width of three pixels in frames, so a pan looks the same at any zoom; at zoom 1 it is 0.75
  // of a frame.
  const double step = std::fabs(XToFrame(3) - XToFrame(0));
  originFrame_ += left ? -step : step;
  SendAMessage(kDopeSheetViewScrolledMessage, nullptr);
  RequestRedraw();
}

void apDopeSheetOGLCanvas::CentreOnKeys(const std::set<int>& ids) {
  bool any = false;
  double lo = 0, hi = 0;
  for (int id : ids) {
    double f = 0;
    // An identifier that no longer leads to a key is skipped, as is a component key known only
    // through its summary key.
    if (!GetKeyFrame(id, f)) continue;
    lo = any ? std::min(lo, f) : f;
    hi = any ? std::max(hi, f) : f;
    any = true;
  }
  // The middle of the extremes, not the average: keys at 10, 12 and 40 centre on 25. With no key
  // found the view stays put.
  if (any) CentreOnFrame((lo + hi) / 2, 2);
}

// --- Fits

void apDopeSheetOGLCanvas::FitFrameRange(const double& first, const double& last, const int& mode) {
  ApplyFrameFit(ComputeFrameFit(first, last), mode);
}

void apDopeSheetOGLCanvas::FitToSelectedKeys() {
  bool any = false;
  double lo = 0, hi = 0;
  for (int id : selection_) {
    double f = 0;
    if (!GetKeyFrame(id, f)) continue;
    lo = any ? std::min(lo, f) : f;
    hi = any ? std::max(hi, f) : f;
    any = true;
  }
  if (any) FitFrameRange(lo, hi, 2);
}

void apDopeSheetOGLCanvas::FitToCurrentItemKeys() {
  if (!pane_) return;
  nxAnimKey* first = apDopeSheetPane::FirstKeyOfItem(pane_->GetSelectedItem());
  if (!first) return;
  // Takes the two ends of the chain as the range, which relies on its keys being in frame order.
  FitFrameRange(first->Frame(), nxAnimate::GetLastKey(first)->Frame(), 2);
}

// --- Transitions

void apDopeSheetOGLCanvas::StopViewTransition() { transitionTimer_.Stop(); }

void apDopeSheetOGLCanvas::TransitionOriginTo(const double& origin) {
  BeginViewTransition();
  // Only the origin's target is set here; the zoom's stays as BeginViewTransition leaves it. The
  // target must be in place before the start call.
  targetOrigin_ = origin;
  StartViewTransition();
}

void apDopeSheetOGLCanvas::TransitionZoomTo(const double& zoom) {
  BeginViewTransition();
  targetFrameZoom_ = zoom;
  StartViewTransition();
}

void apDopeSheetOGLCanvas::TransitionTo(const double& origin, const double& zoom) {
  BeginViewTransition();
  targetOrigin_ = origin;
  targetFrameZoom_ = zoom;
  StartViewTransition();
}

void apDopeSheetOGLCanvas::HandleAutoScrollTimer() {
  if (autoScrollDirection_ != 1 && autoScrollDirection_ != 2) return;
  const double step = autoScrollDirection_ == 1 ? -1 : 1;
  originFrame_ += step;
  SendAMessage(kDopeSheetViewScrolledMessage, nullptr);
  if (draggingFrameCursor_) {
    // The cursor moves by the same one frame as the origin, so it keeps its column while the
    // frames scroll beneath it: at zoom 1, frame 20 at origin 0 and frame 21 at origin 1 are both
    // in column 90.
    frameCursor_ += step;
    SendAMessage(kDopeSheetFrameCursorMovedMessage, nullptr);
  }
}
