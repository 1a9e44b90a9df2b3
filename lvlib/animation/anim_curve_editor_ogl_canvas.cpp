// The curve editor canvas: view state, navigation, transitions and drawing.
#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/anim_curve_renderer.h"
#include "lvlib/animation/anim_zoom_scale.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/app_utilities.h"
#include "lvlib/app/core.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

using Orvane::OVGetOpenGLCalls;

// Removes trailing zeros, then a trailing point.
std::string TrimZeros(std::string text) {
  // Without a point the zeros carry value: "100" must not become "1".
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // "2.500" has become "2.5" by now, but "3.000" is "3." and still has to lose its point.
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string Fixed(double v, int decimals) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(decimals) << v;
  return out.str();
}

// Eight significant digits, with an exponent once the number needs more: 123456789 gives
// "1.2345679e+08".
std::string General8(double v) {
  std::ostringstream out;
  out << std::setprecision(8) << v;
  return out.str();
}

// Component colours of the curves: red, green, blue.
constexpr float kComponentColours[3][3] = {{0.9f, 0, 0}, {0, 0.9f, 0}, {0, 0, 0.9f}};

}  // namespace

// Heights run upwards from the bottom of the view here. The box starts 75 pixels from the right
// edge, three above the guide line, and grows by four around the text. With width 500, y 100, w
// 30, a 8 and hc 300 it spans 425 to 459 and 103 to 115.
apCurveEditorGuideBox apCurveEditorGuideLabelBox(double width, double y, double w, double a,
                                                 int hc) {
  apCurveEditorGuideBox box;
  box.x0 = width - 75;
  box.x1 = box.x0 + w + 4;
  box.y0 = y + 3;
  box.y1 = y + 3 + a + 4;
  // A box that would pass the top goes below the line instead: at y 295 in the same view it would
  // end at 310, so it spans 280 to 292.
  if (box.y1 > hc) {
    box.y1 = y - 3;
    box.y0 = y - 3 - (a + 4);
  }
  return box;
}

// The five points form a box with a tip towards the edge the cursor lies beyond, three pixels
// short of it. With w 30 the left tag spans 3 to 41; at width 500 the right one spans 459 to 497.
// The text starts two pixels inside the box and three above its bottom.
apCurveEditorCursorTag apCurveEditorFrameCursorTag(bool left, int width, int height, double w,
                                                   double a) {
  const double top = (height - 17) - 3;
  const double bottom = top - (a + 4);
  const double middle = bottom + (a + 4) / 2;
  apCurveEditorCursorTag tag;
  if (left) {
    tag.outline = {{3, middle}, {7, bottom}, {w + 11, bottom}, {w + 11, top}, {7, top}};
    tag.text = {9, bottom + 3};
  } else {
    const double x0 = width - (w + 11);
    tag.outline = {
        {x0, bottom}, {x0 + w + 4, bottom}, {x0 + w + 8, middle}, {x0 + w + 4, top}, {x0, top}};
    tag.text = {x0 + 2, bottom + 3};
  }
  return tag;
}

// The tip points down at the bottom edge or up at the top edge, in the same column as the guide's
// label. The points follow the outline in order and form a convex shape, which DrawValueGuide
// needs to fill it as one polygon.
std::vector<apCurveEditorPoint> apCurveEditorGuideArrow(bool below, int width, int hc) {
  const double x0 = width - 75;
  if (below) return {{x0 + 5, 3}, {x0 + 10, 8}, {x0 + 10, 18}, {x0, 18}, {x0, 8}};
  const double h = hc;
  return {{x0 + 5, h - 3}, {x0, h - 8}, {x0, h - 18}, {x0 + 10, h - 18}, {x0 + 10, h - 8}};
}

// The pane may be null: the canvas then listens to no pane, and the methods that use it test for
// that.
apAnimCurveEditorOGLCanvas::apAnimCurveEditorOGLCanvas(const Orvane::OVRect& bounds,
                                                       std::vector<int32_t>& attributes,
                                                       Orvane::OVWindow& window,
                                                       apAnimCurveEditorPane* pane)
    : apAnimFrameAxisCanvas(bounds, attributes, window,
                            {kCurveEditorViewScrolledMessage, kCurveEditorRangeChangedMessage,
                             kCurveEditorFrameCursorMovedMessage}),
      pane_(pane) {
  UpdateColours();
  if (pane_) ListenTo(pane_);
}

apAnimCurveEditorOGLCanvas::~apAnimCurveEditorOGLCanvas() { pane_ = nullptr; }

void apAnimCurveEditorOGLCanvas::ReceiveAMessage(Orvane::OVMessenger* sender,
                                                 Orvane::OVMessage& message) {
  // Messages from the pane end here, whether handled or not; the base class sees those of other
  // senders. The query's data must point to a std::set<int>, since the cast cannot check it.
  if (pane_ && sender == pane_) {
    if (message.GetMessageID() == kQuerySelectedAnimKeysMessage)
      HandleQuerySelectedKeys(static_cast<std::set<int>*>(message.GetData()));
    return;
  }
  apAnimFrameAxisCanvas::ReceiveAMessage(sender, message);
}

// --- Mapping

double apAnimCurveEditorOGLCanvas::YToValue(const double& y) {
  // Here y counts down from the top of the canvas, 18 rows are kept off the value area, and
  // valueOffset_ is the height in pixels of value 0 above the bottom of that area. With height
  // 318, offset 0 and 0.5 per pixel, y 100 gives (318 - 18 - 100) * 0.5 = 100.
  return (GetHeight() - 18 - y - valueOffset_) * ValuePerPixel();
}

double apAnimCurveEditorOGLCanvas::ValueToY(const double& value) {
  // The inverse of YToValue. The guard keeps a vanishing scale from dividing by zero.
  return GetHeight() - 18 - value / apAnimGuard(ValuePerPixel()) - valueOffset_;
}

void apAnimCurveEditorOGLCanvas::GetVisibleValues(double& bottom, double& top) {
  // The bottom edge is pixel 0 of the value area and the top edge its full height. Height 318,
  // offset 50 and 0.5 per pixel show -25 to 125.
  bottom = -valueOffset_ * ValuePerPixel();
  top = (GetHeight() - 18 - valueOffset_) * ValuePerPixel();
}

int apAnimCurveEditorOGLCanvas::RoundedColumn(const double& frame) const {
  // floor rounds the same way on both sides of zero: -0.7 becomes -1, where a plain cast of -0.2
  // would give 0.
  return static_cast<int>(std::floor(FrameToX(frame) + 0.5));
}

// --- Zoom and pan

void apAnimCurveEditorOGLCanvas::SetZoom(const double& frameZoom, const double& valueZoom) {
  // The two zooms run opposite ways: a larger frame zoom gives more pixels per frame, a larger
  // value zoom more value per pixel. The lower limits keep both above zero, as they end up in
  // divisors.
  frameZoom_ = std::max(frameZoom, 0.001);
  valueZoom_ = std::min(std::max(valueZoom, 1e-9), 1e64);
  SendAMessage(kCurveEditorRangeChangedMessage, nullptr);
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::StepFrameZoom(bool up) {
  SetZoom(apAnimZoomScale(frameZoom_, up ? 1 : -1, 0.01), valueZoom_);
}

void apAnimCurveEditorOGLCanvas::StepValueZoom(bool up) {
  // Stepping up shows a tenth more value per pixel, so curves look flatter. Stepping down divides
  // by the same factor, so one step each way cancels out, apart from rounding and the limits.
  SetZoom(frameZoom_, up ? valueZoom_ * 1.1 : valueZoom_ / 1.1);
}

// Keeps the given frame and value under the same pixel. Their position is taken before the zoom,
// and the drift after it is put back into the origin and the offset. If the frame slides from x 50
// to 90 at 8 pixels per frame, the origin moves by 5 frames.
void apAnimCurveEditorOGLCanvas::ZoomAbout(const double& frameZoom, const double& valueZoom,
                                           const double& frame, const double& value) {
  const double y0 = ValueToY(value);
  const double x0 = FrameToX(frame);
  SetZoom(frameZoom, valueZoom);
  const double x1 = FrameToX(frame);
  // This uses the stored zoom, not the argument, because SetZoom may have limited it.
  originFrame_ += (x1 - x0) / apAnimGuard(4.0 * frameZoom_);
  valueOffset_ += ValueToY(value) - y0;
  SendAMessage(kCurveEditorViewScrolledMessage, nullptr);
  RequestRedraw();
}

// Both directions feed one amount, so dx 60 and dy -40 give d = 100, while equal dx and dy cancel
// out. The value zoom takes -d because its scale runs the other way: 1.005 to the power -100 is
// about 0.61, which magnifies. The anchor must be set before a drag that uses it.
void apAnimCurveEditorOGLCanvas::DragZoom(const double& dx, const double& dy, bool aboutAnchor) {
  const double d = dx - dy;
  const double zx = apAnimZoomScale(frameZoom_, d, 0.005);
  const double zy = valueZoom_ * std::pow(1.005, -d);
  if (aboutAnchor)
    ZoomAbout(zx, zy, zoomAnchorFrame_, zoomAnchorValue_);
  else
    SetZoom(zx, zy);
}

void apAnimCurveEditorOGLCanvas::Pan(int code) {
  // Three pixels' worth of frames, so panning feels the same at any zoom: 0.75 frames at zoom 1.
  // The value offset is already in pixels and needs no such conversion.
  const double step = 3.0 / apAnimGuard(4.0 * frameZoom_);
  switch (code) {
    case 130:
      originFrame_ -= step;
      break;
    case 131:
      originFrame_ += step;
      break;
    case 132:
      valueOffset_ += 4;
      break;
    case 133:
      valueOffset_ -= 4;
      break;
    default:
      break;
  }
  SendAMessage(kCurveEditorViewScrolledMessage, nullptr);
  RequestRedraw();
}

// --- Centre and fit

void apAnimCurveEditorOGLCanvas::CentreOnValue(const double& value, const int& mode) {
  double bottom = 0, top = 0;
  GetVisibleValues(bottom, top);
  // The shift is the distance in pixels between the middle of the view and the value. With height
  // 318, offset 0 and 0.5 per pixel, the middle value 75 lies at y 150 and value 100 at y 100, so
  // the new offset is -50 and 100 lands at y 150.
  const double o = valueOffset_ - (ValueToY((bottom + top) / 2) - ValueToY(value));
  // Mode 2 runs a transition of its own. Mode 1 just sets this channel's ends, and the caller must
  // have begun a transition and start it afterwards. Other modes jump at once.
  if (mode == 2) {
    TransitionTo(originFrame_, o);
  } else if (mode == 1) {
    startOffset_ = valueOffset_;
    targetOffset_ = o;
  } else {
    valueOffset_ = o;
  }
  SendAMessage(kCurveEditorViewScrolledMessage, nullptr);
  RequestRedraw();
}

// Answers how many matching keys the edited curves hold. At 0 the four bounds are left untouched,
// so callers must test the result before using them.
int apAnimCurveEditorOGLCanvas::GetKeysBounds(const std::set<int>& keys, double& firstFrame,
                                              double& lastFrame, double& lowest, double& highest) {
  int found = 0;
  for (const apAnimCurveRef& curve : editedCurves_) {
    // The cast turns negative components into huge numbers, so one comparison rejects both -2 and
    // 3.
    if (!curve.node || curve.paramIndex < 0 || static_cast<unsigned>(curve.component) > 2u)
      continue;
    const nxAnimate* anim = curve.node->ParamAnim(curve.paramIndex);
    if (!anim) continue;
    for (nxAnimKey* key = anim->FirstKey(curve.component); key; key = key->Next()) {
      if (keys.count(key->GetID()) == 0) continue;
      // The first match sets all four bounds, so the caller's starting values cannot widen them.
      if (found++ == 0) {
        firstFrame = lastFrame = key->Frame();
        lowest = highest = key->Value();
        continue;
      }
      firstFrame = std::min(firstFrame, key->Frame());
      lastFrame = std::max(lastFrame, key->Frame());
      lowest = std::min(lowest, key->Value());
      highest = std::max(highest, key->Value());
    }
  }
  return found;
}

void apAnimCurveEditorOGLCanvas::CentreOnKeys(const std::set<int>& keys) {
  double f0 = 0, f1 = 0, v0 = 0, v1 = 0;
  if (GetKeysBounds(keys, f0, f1, v0, v1) == 0) return;
  // Begin comes first because it resets the value targets to the current view; the two mode 1
  // calls then set their targets, and Start moves both axes together.
  BeginViewTransition();
  CentreOnFrame((f0 + f1) / 2, 1);
  CentreOnValue((v0 + v1) / 2, 1);
  StartViewTransition();
}

void apAnimCurveEditorOGLCanvas::FitFrameRange(const double& first, const double& last,
                                               const int& mode) {
  const FrameFit fit = ComputeFrameFit(first, last);
  // A view that already shows the range is left alone.
  const double ppf = 4.0 * frameZoom_;
  // The comparison is exact, so it catches a repeated fit rather than a view that merely contains
  // the range. The left edge is expected ten pixels' worth of frames before the fit's origin.
  if (ppf != 0) {
    double a = 0, b = 0;
    GetVisibleFrames(a, b);
    if (a == fit.origin - 10.0 / apAnimGuard(ppf) && b == last + fit.margin) return;
  }
  ApplyFrameFit(fit, mode);
}

void apAnimCurveEditorOGLCanvas::FitValueRange(const double& lowest, const double& highest,
                                               const int& mode) {
  // These stand for a range of no height, such as a single key, which is treated as one unit tall.
  // Otherwise 5% is added at both ends: 0 to 100 gives d 100, c 5 and e 110.
  double d = 1, c = 0.05, e = 1.1;
  if (highest != lowest) {
    d = std::fabs(highest - lowest);
    c = 0.05 * d;
    e = d + 2 * c;
  }
  double bottom = 0, top = 0;
  GetVisibleValues(bottom, top);
  const double f = std::fabs(top - bottom);
  // The visible span grows in proportion to the zoom. If 150 units show at zoom 80 and 110 are
  // wanted, the new zoom is 110 / 150 * 80, about 58.7.
  double z = e / apAnimGuard(f) * valueZoom_;
  // Written as a negation so that a NaN also ends up at the lower limit.
  if (!(z > 1e-9)) z = 1e-9;
  if (z > 1e64) z = 1e64;
  // Value per pixel at the new zoom; ValuePerPixel() would still answer for the old one, which has
  // not been replaced yet.
  const double a = 0.00625 * z;
  const double u = (lowest - c) / apAnimGuard(a);
  // An offset of -u puts the lowest value less its margin on the bottom edge. A range under five
  // pixels tall, as when the zoom stops at its lower limit, is lifted ten pixels so that it does
  // not stick to the edge.
  const double offset = d < 5 * a ? 10 - u : -u;
  if (mode == 2) {
    TransitionTo(originFrame_, offset, frameZoom_, z);
  } else if (mode == 1) {
    startValueZoom_ = valueZoom_;
    startOffset_ = valueOffset_;
    targetValueZoom_ = z;
    targetOffset_ = offset;
  } else {
    valueZoom_ = z;
    valueOffset_ = offset;
  }
  SendAMessage(kCurveEditorViewScrolledMessage, nullptr);
  SendAMessage(kCurveEditorRangeChangedMessage, nullptr);
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::FitToSelectedKeys() {
  if (selectedKeys_.empty()) return;
  double f0 = 0, f1 = 0, v0 = 0, v1 = 0;
  // Selected ids may match no key of the edited curves, and then the view stays as it is.
  if (GetKeysBounds(selectedKeys_, f0, f1, v0, v1) == 0) return;
  BeginViewTransition();
  FitFrameRange(f0, f1, 1);
  FitValueRange(v0, v1, 1);
  StartViewTransition();
}

// --- Transitions

void apAnimCurveEditorOGLCanvas::FitToCurrentItem() {
  // The canvas does not choose the curve itself: whoever listens to this message has to call back
  // with a range.
  SendAMessage(kCurveEditorFitToCurveRequestMessage, nullptr);
}

void apAnimCurveEditorOGLCanvas::ResetToOrigin() {
  // Just the position goes back; both zooms stay.
  originFrame_ = 0;
  valueOffset_ = 0;
  RequestRedraw();
}

void apAnimCurveEditorOGLCanvas::BeginViewTransition() {
  apAnimFrameAxisCanvas::BeginViewTransition();
  // Start and target are made equal, so a channel that gets no new target holds still during the
  // transition.
  startValueZoom_ = targetValueZoom_ = valueZoom_;
  startOffset_ = targetOffset_ = valueOffset_;
}

void apAnimCurveEditorOGLCanvas::TransitionTo(const double& origin, const double& offset) {
  // Targets must be set after this call, which would otherwise overwrite them with the current
  // view.
  BeginViewTransition();
  targetOrigin_ = origin;
  targetOffset_ = offset;
  StartViewTransition();
}

void apAnimCurveEditorOGLCanvas::TransitionTo(const double& origin, const double& offset,
                                              const double& frameZoom, const double& valueZoom) {
  BeginViewTransition();
  targetOrigin_ = origin;
  targetOffset_ = offset;
  targetFrameZoom_ = frameZoom;
  targetValueZoom_ = valueZoom;
  StartViewTransition();
}

void apAnimCurveEditorOGLCanvas::StepViewTransition(double e, bool done) {
  // The base class moves the frame channels; the two value channels follow with the same progress,
  // so both axes arrive together.
  apAnimFrameAxisCanvas::StepViewTransition(e, done);
  StepTransitionChannel(valueZoom_, startValueZoom_, targetValueZoom_, e, done);
  StepTransitionChannel(valueOffset_, startOffset_, targetOffset_, e, done);
}

// --- Curves and state

void apAnimCurveEditorOGLCanvas::ClearCurves() {
  editedCurves_.clear();
  contextCurves_.clear();
  // Selected ids belong to the curves just removed.
  selectedKeys_.clear();
}

void apAnimCurveEditorOGLCanvas::AddCurve(const apAnimCurveRef& curve) {
  editedCurves_.push_back(curve);
  // Adding an edited curve drops the selection, so a caller that wants keys selected must add its
  // curves first. Context curves are drawn but not edited, and leave the selection alone.
  selectedKeys_.clear();
}

void apAnimCurveEditorOGLCanvas::AddContextCurve(const apAnimCurveRef& curve) {
  contextCurves_.push_back(curve);
}

void apAnimCurveEditorOGLCanvas::Reset() {
  valueGuideShown_ = false;
  valueGuide_ = 0;
  editedCurves_.clear();
  contextCurves_.clear();
  frameCursor_ = 1;
  // The view is set directly rather than through SetZoom, so no range or scroll message goes out.
  originFrame_ = 0;
  valueOffset_ = 0;
  frameZoom_ = 1;
  valueZoom_ = 1;
  ClearDragFlags();
  draggingKeys_ = false;
  keyPressed_ = 0;
  snap_ = true;
  scalePivot_ = 0;
  scaleFactor_ = 1;
  frameCursorPressed_ = false;
  frameCursorSelected_ = false;
  insertKeyArmed_ = false;
  nudgeUndoRecorded_ = false;
  selectedKeys_.clear();
  gridHeights_.clear();
  RequestRedraw();
}

// --- Drawing

void apAnimCurveEditorOGLCanvas::UpdateColours() {
  apAnimRGB b, k;
  apAnimNetworkViewColours(b, k);
  background_ = b;
  // Band and grid are the background moved 10% and 20% towards the connection colour, so they
  // follow the user's scheme: from 0.2 towards 0.7 they become 0.25 and 0.3. The results are
  // copies, so this must run again after a preference change.
  band_ = apAnimMix(b, k, 0.1f);
  grid_ = apAnimMix(b, k, 0.2f);
  cursor_ = {0.0f, 0.9f, 0.0f};
  highlight_ = {1.0f, 0.5f, 0.0f};
  antialias_ = LV2PreferencesManager::Instance()->GetPreferences().networkViewAAFlag;
}

void apAnimCurveEditorOGLCanvas::MapVertex(const double& frame, const double& value) {
  // ValueToY counts down from the top while the projection counts up, hence the flip. What remains
  // is value / ValuePerPixel() + valueOffset_.
  apAnimVertex(FrameToX(frame), (GetHeight() - 18) - ValueToY(value));
}

double apAnimCurveEditorOGLCanvas::GetFrameGridStep() const {
  // The number of frames four pixels cover, which sets how dense the grid may get: 10 frames at
  // zoom 0.1.
  const double d = 4.0 / apAnimGuard(4.0 * frameZoom_);
  double c = 1, b = 1;
  apAnimSplitDecade(d, c, b);
  // These thresholds and multipliers are single-precision constants; the others are exact.
  double e;
  if (b <= 0.1)
    e = 0.1;
  else if (b <= 0.16)
    e = 0.2f;
  else if (b <= 0.36f)
    e = 0.5;
  else if (b <= 0.875)
    e = 1;
  else if (b <= 0.95f)
    e = 1.1f;
  else
    e = 1.2f;
  const double step = d >= 1 ? c * e : e / c;
  // Grid lines stand on whole frames, so a finer step is raised to 1.
  return std::max(step, 1.0);
}

int apAnimCurveEditorOGLCanvas::RulerLabelInterval() const {
  // The step is at least 1, so the interval is at least 5 and cannot become a zero divisor.
  return static_cast<int>(5.0 * GetFrameGridStep());
}

double apAnimCurveEditorOGLCanvas::GetValueGridStep() const {
  // At the 0.00625 per pixel and unit of zoom that FitValueRange works with, 0.125 is twenty
  // pixels' worth of value.
  return apAnimOneTwoFiveStep(0.125 * valueZoom_);
}

std::string apAnimCurveEditorOGLCanvas::FormatGridValue(const double& value) const {
  // Ten decimals, then trimmed, hide the rounding noise of summed steps: 0.30000000000000004 reads
  // "0.3". From 1e8 on the short form applies, so 250000000 reads "2.5e+08".
  if (std::fabs(value) < 1e8) return TrimZeros(Fixed(value, 10));
  return General8(value);
}

std::string apAnimCurveEditorOGLCanvas::FormatGuideValue(const double& value) const {
  const double a = ValuePerPixel();
  if (a >= 1) return std::fabs(value) < 1e8 ? Fixed(value, 0) : General8(value);
  // The decimals follow what one pixel can tell apart, plus two to spare: 0.5 per pixel gives 0 +
  // 2 = 2, and 0.00625 gives 2 + 2 = 4.
  const int decimals = static_cast<int>(std::fabs(std::floor(std::log10(a) + 0.5))) + 2;
  return TrimZeros(Fixed(value, decimals));
}

void apAnimCurveEditorOGLCanvas::ProjectViewArea(int w, int h) {
  auto& gl = OVGetOpenGLCalls();
  // The lowest 17 rows stay outside the viewport. The projection matches its size, so one unit is
  // one pixel and heights start at 0 above those rows.
  gl.viewport(0, 17, w, h - 17);
  gl.ortho(0, w, 0, h - 17, -100, 100);
}

// Later parts cover earlier ones, so the order runs from back to front. DrawValueGrid must also
// precede DrawValueLabels, because it records the heights the labels are placed at.
void apAnimCurveEditorOGLCanvas::DrawView() {
  DrawWorkingRange();
  DrawFrameGrid();
  DrawValueGrid();
  DrawCurves();
  DrawSelectedCurveKeys();
  DrawValueGuide();
  DrawFrameCursor();
  DrawSelectionBox();
  DrawValueLabels();
}

void apAnimCurveEditorOGLCanvas::DrawWorkingRange() { apAnimFrameAxisCanvas::DrawWorkingRange(0); }

void apAnimCurveEditorOGLCanvas::DrawFrameGrid() {
  const int s = std::max(1, static_cast<int>(GetFrameGridStep()));
  const int w = GetWidth();
  const double h = GetHeight();
  double first = 0, last = 0;
  GetVisibleFrames(first, last);
  auto& gl = OVGetOpenGLCalls();
  gl.pushAttrib(Orvane::kOVGLLineBit);
  gl.color3f(grid_.r, grid_.g, grid_.b);
  // Major lines every 5 steps, then stippled minor lines on the other steps.
  for (int pass = 0; pass < 2; ++pass) {
    // Stippling is switched on before begin, since OpenGL does not accept state changes between
    // begin and end. The popAttrib below switches it off again.
    if (pass == 1) {
      gl.enable(Orvane::kOVGLLineStipple);
      gl.lineStipple(2, 0xAAAA);
    }
    gl.begin(Orvane::kOVGLLines);
    // The loop ends at the first line of the pass drawn beyond the right edge. Such a line is sure
    // to come, because s is at least 1.
    for (int i = static_cast<int>(first);; ++i) {
      const bool major = i % (5 * s) == 0;
      // With s = 2 the first pass takes frames 0, 10, 20 and the second 2, 4, 6, 8, 12. The
      // remainder test also holds for negative frames.
      if (i % s != 0 || major != (pass == 0)) continue;
      const int x = RoundedColumn(i);
      apAnimVertex(x + 0.5, 0);
      apAnimVertex(x + 0.5, h);
      if (x > w) break;
    }
    gl.end();
  }
  gl.popAttrib();
}

void apAnimCurveEditorOGLCanvas::DrawValueGrid() {
  const double t = GetValueGridStep();
  gridHeights_.clear();
  double bottom = 0, top = 0;
  GetVisibleValues(bottom, top);
  const double a = ValuePerPixel();
  const int n = static_cast<int>((top - bottom) / apAnimGuard(t) + 0.5);
  const double eps = a + 1e-12;
  double v = bottom;
  // Climbs from the bottom edge about a pixel at a time until v is within a pixel of a multiple of
  // t. The remainder can be close to 0 or close to t, so both ends are tested. From 3 with t = 5
  // and 0.25 per pixel it stops near 4.75.
  while (v < top) {
    const double r = std::fabs(std::fmod(v, t)) + 1e-12;
    if (r >= t - eps || r <= eps) break;
    // Far from zero a pixel's value can be below the number's resolution: stop rather than
    // spin without moving.
    if (v + eps == v) break;
    v += eps;
  }
  const int width = GetWidth();
  const double hc = GetHeight() - 18;
  const double base = hc - ValueToY(v);
  auto& gl = OVGetOpenGLCalls();
  gl.color3f(grid_.r, grid_.g, grid_.b);
  gl.begin(Orvane::kOVGLLines);
  for (int i = 0; i <= n; ++i) {
    const double y = base + i * t / apAnimGuard(a);
    apAnimVertex(0, y);
    apAnimVertex(width, y);
    // DrawValueLabels reads these, so the labels sit on the lines actually drawn.
    gridHeights_.push_back(y);
  }
  const double zero = hc - ValueToY(0) + 0.5;
  apAnimVertex(0, zero);
  apAnimVertex(width, zero);
  gl.end();
}

void apAnimCurveEditorOGLCanvas::DrawValueLabels() {
  if (!font_ || gridHeights_.empty()) return;
  const double a = ValuePerPixel();
  const double t = GetValueGridStep();
  // The value at the first recorded height (the inverse of the drawing height).
  const double c = (gridHeights_[0] - valueOffset_) * a;
  // The first line may lie up to about a pixel off its multiple, so the value is rounded to it:
  // 4.75 with t = 5 gives 5. Later labels add whole steps to this, which keeps the pixel error out
  // of the text.
  const double f = std::fabs(c) <= a + 1e-12 ? 0 : std::floor(c / t + 0.5) * t;
  for (size_t i = 0; i < gridHeights_.size(); ++i)
    DrawText(FormatGridValue(f + static_cast<double>(i) * t), 6, std::ceil(2 + gridHeights_[i]));
}

void apAnimCurveEditorOGLCanvas::DrawCurves() {
  auto& gl = OVGetOpenGLCalls();
  gl.pushAttrib(Orvane::kOVGLColorBufferBit | Orvane::kOVGLLineBit);
  if (antialias_) {
    gl.enable(Orvane::kOVGLBlend);
    gl.blendFunc(Orvane::kOVGLSrcAlpha, Orvane::kOVGLOneMinusSrcAlpha);
    gl.enable(Orvane::kOVGLLineSmooth);
  } else {
    gl.disable(Orvane::kOVGLBlend);
  }
  gl.matrixMode(Orvane::kOVGLProjection);
  // ortho multiplies the current matrix, so without this reset the projection set earlier would be
  // applied twice.
  gl.loadIdentity();
  gl.ortho(0, GetWidth(), 0, GetHeight() - 17, -100, 100);
  apAnimCurveRenderer renderer;
  auto draw = [&](const apAnimCurveRef& curve, int c, float alpha) {
    gl.color4f(kComponentColours[c][0], kComponentColours[c][1], kComponentColours[c][2], alpha);
    renderer.DrawCurve(curve.node, curve.paramIndex, c, this);
  };
  // Context curves go first so that the edited ones lie over them. Their quarter opacity shows
  // when blending is on, that is with antialiasing.
  for (const apAnimCurveRef& curve : contextCurves_) {
    if (!curve.node || curve.component < 0) continue;
    if (curve.component <= 2) draw(curve, curve.component, 0.25f);
  }
  for (const apAnimCurveRef& curve : editedCurves_) {
    if (!curve.node) continue;
    if (curve.component >= 0 && curve.component <= 2) {
      draw(curve, curve.component, 1.0f);
    } else if (curve.component == -2) {
      int count = 0;
      switch (curve.node->ParamType(curve.paramIndex)) {
        case kNxParamVector:
        case kNxParamFCol:
          count = 3;
          break;
        case kNxParam2Vector:
          count = 2;
          break;
        case kNxParamInt:
        case kNxParamDouble:
        case kNxParamFloat:
          count = 1;
          break;
        default:
          break;
      }
      for (int c = 0; c < count; ++c) draw(curve, c, 1.0f);
    }
  }
  gl.popAttrib();
}

void apAnimCurveEditorOGLCanvas::DrawSelectedCurveKeys() {
  if (!pane_) return;
  const apAnimCurveRef curve = pane_->GetSelectedCurve();
  // A whole parameter has no single chain of keys to show.
  if (curve.component == -2) return;
  // The pane's selected curve may not be on this canvas, and its keys would then float without a
  // line.
  if (std::find(editedCurves_.begin(), editedCurves_.end(), curve) == editedCurves_.end()) return;
  std::vector<const nxAnimKey*> selected;
  for (const nxAnimKey* key = pane_->GetFirstKey(curve); key; key = key->Next()) {
    if (selectedKeys_.count(key->GetID()))
      selected.push_back(key);
    else
      DrawKey(key->Frame(), key->Value(), false);
  }
  // Selected keys lie on top.
  for (const nxAnimKey* key : selected) DrawKey(key->Frame(), key->Value(), true);
}

void apAnimCurveEditorOGLCanvas::DrawKey(const double& frame, const double& value,
                                         bool highlighted) {
  // The column is rounded so that the diamond keeps its shape and stays centred on a whole pixel
  // as the view scrolls.
  const double x = RoundedColumn(frame);
  const double y = (GetHeight() - 18) - ValueToY(value);
  const std::vector<apCurveEditorPoint> diamond = {{x, y - 4}, {x + 4, y}, {x, y + 4}, {x - 4, y}};
  auto& gl = OVGetOpenGLCalls();
  if (highlighted)
    gl.color3f(highlight_.r, highlight_.g, highlight_.b);
  else
    gl.color3f(1, 1, 1);
  apAnimShape(Orvane::kOVGLQuads, diamond);
  gl.color3f(0, 0, 0);
  apAnimShape(Orvane::kOVGLLineLoop, diamond);
}

void apAnimCurveEditorOGLCanvas::DrawValueGuide() {
  if (!font_ || !valueGuideShown_) return;
  const int width = GetWidth();
  const int hc = GetHeight() - 18;
  double bottom = 0, top = 0;
  GetVisibleValues(bottom, top);
  auto& gl = OVGetOpenGLCalls();
  // A guide outside the view is replaced by an arrow towards it, without line or label.
  if (valueGuide_ < bottom || valueGuide_ > top) {
    gl.color3f(cursor_.r, cursor_.g, cursor_.b);
    apAnimShape(Orvane::kOVGLPolygon, apCurveEditorGuideArrow(valueGuide_ < bottom, width, hc));
    return;
  }
  const double y = hc - ValueToY(valueGuide_);
  gl.pushAttrib(Orvane::kOVGLLineBit);
  gl.lineWidth(2);
  gl.color3f(cursor_.r, cursor_.g, cursor_.b);
  apAnimShape(Orvane::kOVGLLines, {{0, y}, {static_cast<double>(width), y}});
  // The wide line ends here, before the label is drawn. The box needs the text first, because its
  // width comes from the measured advance.
  gl.popAttrib();
  const std::string text = FormatGuideValue(valueGuide_);
  const apCurveEditorGuideBox box =
      apCurveEditorGuideLabelBox(width, y, TextAdvance(text), TextAscender(), hc);
  gl.color3f(cursor_.r, cursor_.g, cursor_.b);
  apAnimShape(Orvane::kOVGLQuads,
              {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}});
  DrawText(text, box.x0 + 2, box.y0 + 3);
}

void apAnimCurveEditorOGLCanvas::DrawFrameCursor() {
  DrawFrameCursorOrTag(0, GetHeight() - 17, apCurveEditorFrameCursorTag);
}

void apAnimCurveEditorOGLCanvas::DrawSelectionBox() {
  if (!boxSelecting_ && !windowZooming_) return;
  const double hc = GetHeight() - 18;
  // The corners are kept with y counting down, so both are flipped for drawing. Box selection and
  // window zoom share them.
  apAnimDrawRubberBand(boxCorner0_.x, hc - boxCorner0_.y, boxCorner1_.x, hc - boxCorner1_.y);
}
