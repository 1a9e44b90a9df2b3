// The measuring tool's manager: measurements per pane, their points, axis lock and drawing.
#include "lvlib/view3d/measure_manager.h"

#include <cmath>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/view3d/measure_window.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/graphics/point.h"
#include "orvane/input/cursor_manager.h"
#include "orvane/windows/window.h"

namespace {

// GL_POINT_SMOOTH: the library's own number, passed through the call table.
constexpr uint32_t kGLPointSmooth = 0x0B10;

}  // namespace

// Activating the paint tool ends a pane's measurement, and the core passes that message on. This
// is the one place that starts listening for it, so a manager built while there is no core never
// hears of the paint tool.
LV2MeasureManager::LV2MeasureManager() {
  cursor_.CreateFromResource("", "measure_cursor", Orvane::OVPoint(8, 8));
  if (LV2Core* core = LV2Core::Instance())
    ListenTo(core, kPaintToolActivatedMessage,
             Orvane::OVMessageRouter<LV2MeasureManager>(
                 this, &LV2MeasureManager::HandlePaintToolActivated));
}

LV2MeasureManager::~LV2MeasureManager() = default;

// Gives null for a null pane and for one that is not measuring, which is how the other methods
// turn into no-ops. The pointer leads into the map: it survives entries added for other panes, but
// not the erase in Forget.
LV2Measurement* LV2MeasureManager::Find(apSeeView* pane) {
  auto it = measurements_.find(pane);
  return pane && it != measurements_.end() ? &it->second : nullptr;
}

const LV2Measurement* LV2MeasureManager::Find(apSeeView* pane) const {
  auto it = measurements_.find(pane);
  return pane && it != measurements_.end() ? &it->second : nullptr;
}

LV2MeasureWindow* LV2MeasureManager::GetMeasureWindow(apSeeView* pane) const {
  auto it = windows_.find(pane);
  return it == windows_.end() ? nullptr : it->second;
}

void LV2MeasureManager::RedrawPane(apSeeView* pane) {
  if (pane) pane->RequestRedraw();
}

void LV2MeasureManager::StartMeasuring(apSeeView* pane) {
  if (!pane) return;
  // Restarting ends the old measurement first, so that its window is told to close. Otherwise the
  // new window would simply replace it in windows_ and the old one would stay open.
  if (Find(pane)) StopMeasuring(pane);
  // The entry comes before the message and the window, so that whoever reacts to either already
  // finds the pane measuring.
  measurements_[pane] = LV2Measurement();
  ListenTo(
      pane, Orvane::kOVControlDestroyedMessage,
      Orvane::OVMessageRouter<LV2MeasureManager>(this, &LV2MeasureManager::HandlePaneDestroyed));
  LV2SendMessageToCore(this, kMeasureToolActivatedMessage, pane);
  OpenMeasureWindow(pane);
}

void LV2MeasureManager::OpenMeasureWindow(apSeeView* pane) {
  Orvane::OVWindow* owner = pane->GetOwningWindow();
  auto* window = new LV2MeasureWindow(owner, owner);
  // Recorded before Create, so GetMeasureWindow already answers while the window is being set up.
  windows_[pane] = window;
  window->Create();
  window->MoveTo(100, 100, true);
  window->SetPane(pane);
  window->Show();
  // Gives the front place and the keyboard back to the preview, since the user goes on working in
  // the canvas and not in the new window.
  if (owner) owner->BringToFront();
  if (apSeeViewGLWidget* canvas = pane->GetCanvas()) canvas->SetKeyboardFocus();
}

void LV2MeasureManager::StopMeasuring(apSeeView* pane) {
  // A second stop ends here, so it sends no further removal message and asks for no redraw.
  if (!Find(pane)) return;
  Forget(pane);
  RedrawPane(pane);
}

void LV2MeasureManager::Forget(apSeeView* pane) {
  // The window closes on this message and may call back here; the measurement must still be
  // there for the window's read of its pane, so such a call sends the notice once more, which
  // nothing minds.
  LV2SendMessageToCore(this, kMeasureRemovedMessage, pane);
  // Erasing by key does nothing when the key is absent, which matters when a nested call from the
  // closing window has already removed both entries.
  measurements_.erase(pane);
  windows_.erase(pane);
  StopListeningTo(pane);
}

void LV2MeasureManager::HandlePaneDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage&) {
  // The message comes from the control's destructor, when the sender is no longer a 3D
  // preview: find it by address, and leave the dying pane undrawn.
  for (auto& entry : measurements_) {
    apSeeView* pane = entry.first;
    // Compares by converting the stored pointer up to the base class. Casting the sender down
    // would not be valid at this stage of its destruction.
    if (static_cast<Orvane::OVMessenger*>(pane) != sender) continue;
    // Forget erases the entry the loop is standing on, so the pointer was copied out beforehand
    // and the loop must be left at once.
    Forget(pane);
    return;
  }
}

void LV2MeasureManager::HandlePaintToolActivated(Orvane::OVMessenger*, Orvane::OVMessage& message) {
  // The message's data is the pane that is now being painted. A null or a pane that is not
  // measuring is ignored by StopMeasuring.
  StopMeasuring(static_cast<apSeeView*>(message.GetData()));
}

int LV2MeasureManager::ActionForMouseMove(apSeeView* pane, const Orvane::OVMouseEvent& event) {
  const LV2Measurement* m = Find(pane);
  if (!m) return 0;
  if (cursor_.GetCursorType() == Orvane::OVCursorType(2))
    if (Orvane::OVCursorManager* cursors = Orvane::OVCursorManager::Instance())
      cursors->SetCursor(cursor_);
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  const int bound = bindings ? bindings->ActionForMouseEvent(kLV2PreviewDomain, event) : 0;
  // A bound action goes first, so moving the view still works between the first and second click.
  // The live point follows the pointer only when nothing is bound and exactly one point is set.
  if (bound != 0) return bound;
  return m->points.size() == 1 ? kMeasureLivePointAction : 0;
}

int LV2MeasureManager::ActionForMouseDown(apSeeView* pane, const Orvane::OVMouseEvent& event) {
  if (!Find(pane)) return 0;
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  const int bound = bindings ? bindings->ActionForMouseEvent(kLV2PreviewDomain, event) : 0;
  // Only the default click is turned into placing a point. Other presses keep their bound action,
  // and 0 means there is nothing to do.
  return bound == kAction3DPreviewDefaultClick ? kMeasureAddPointAction : bound;
}

void LV2MeasureManager::SendChange(apSeeView* pane, const nxVector& end, const nxVector& start) {
  // Lives on this stack frame, so a listener must copy what it needs before it returns.
  LV2MeasurementChange change;
  change.end = end;
  change.start = start;
  change.pane = pane;
  SendAMessage(kMeasurementChangedMessage, &change);
}

void LV2MeasureManager::AddPoint(apSeeView* pane, nxVector& point) {
  LV2Measurement* m = Find(pane);
  if (!m) return;
  if (m->points.size() == 1) {
    // With a lock, the clicked position may lie off the axis. The live point was already put on
    // it, so the measurement ends exactly where the line was last shown.
    if (m->axisLock != 0 && m->hasLivePoint) point = m->livePoint;
    m->points.push_back(point);
    // A copy, because a listener may clear the points or stop the measurement. For that reason m
    // is not used after the messages either.
    const nxVector start = m->points.front();
    SendChange(pane, point, start);
    LV2SendMessageToCore(this, kMeasureCompletedMessage, pane);
  } else {
    // A complete measurement starts over at the clicked point.
    if (m->points.size() == 2) {
      m->points.clear();
      m->hasLivePoint = false;
    }
    m->points.push_back(point);
    // Start and end are the same point, which sets the read-out back to zero.
    SendChange(pane, point, point);
    LV2SendMessageToCore(this, kMeasurePointAddedMessage, pane);
  }
  RedrawPane(pane);
}

void LV2MeasureManager::GetReferencePoint(apSeeView* pane, nxVector& out) const {
  const LV2Measurement* m = Find(pane);
  if (!m) return;
  if (m->hasLivePoint)
    out = m->livePoint;
  else if (!m->points.empty())
    out = m->points.front();
}

void LV2MeasureManager::ApplyAxisLock(const LV2Measurement& m, nxVector& point, nxVector& offset) {
  if (m.points.size() != 1 || m.axisLock < 1 || m.axisLock > 3) return;
  // Written as a negated comparison so that an offset that is not a number is turned away along
  // with the tiny ones.
  if (!(offset.Length() > static_cast<double>(1e-6f))) return;
  // offset is measured from the same reference that GetReferencePoint gives. With lock 2, a live
  // point (1, 9, 3) and an offset (2, -1, 5), the offset becomes (0, -1, 0) and the point (1, 8,
  // 3), still on the vertical through the first point.
  const nxVector base = m.hasLivePoint ? m.livePoint : m.points.front();
  offset = nxVector(m.axisLock == 1 ? offset.x : 0.0, m.axisLock == 2 ? offset.y : 0.0,
                    m.axisLock == 3 ? offset.z : 0.0);
  point = base + offset;
}

void LV2MeasureManager::UpdateLivePoint(apSeeView* pane, nxVector& point, nxVector& offset) {
  LV2Measurement* m = Find(pane);
  if (!m) return;
  // Must run before the live point is overwritten, since the old one is the base. The caller's
  // point and offset are changed too.
  ApplyAxisLock(*m, point, offset);
  m->hasLivePoint = true;
  m->livePoint = point;
  if (!m->points.empty()) {
    const nxVector start = m->points.front();
    SendChange(pane, point, start);
  }
}

void LV2MeasureManager::SetAxisLock(apSeeView* pane, int lock) {
  LV2Measurement* m = Find(pane);
  if (!m) return;
  m->axisLock = lock;
  // Puts the live point back on the first point, so that the locked axis runs through it. Without
  // this, a live point dragged freely beforehand would become the base and shift the axis
  // sideways.
  if (lock != 0 && m->points.size() == 1) m->livePoint = m->points.front();
}

void LV2MeasureManager::ClearPoints(apSeeView* pane) {
  LV2Measurement* m = Find(pane);
  if (!m) return;
  // The axis lock stays, and no change message is sent, so the measure window keeps its last
  // figures.
  m->hasLivePoint = false;
  m->points.clear();
  RedrawPane(pane);
}

LV2MeasureManager::Drawing LV2MeasureManager::ComputeDrawing(apSeeView* pane) const {
  Drawing d;
  const LV2Measurement* m = Find(pane);
  if (!m) return d;
  d.drawn = true;
  const float colours[4][3] = {{1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // A lock outside 0 to 3 would index past the table, so it is drawn in the unlocked yellow.
  const int c = m->axisLock >= 0 && m->axisLock <= 3 ? m->axisLock : 0;
  d.lineR = colours[c][0];
  d.lineG = colours[c][1];
  d.lineB = colours[c][2];
  // Single precision, as GL gets the positions.
  auto gl = [](const nxVector& v) {
    return nxVector(static_cast<float>(v.x), static_cast<float>(v.y), -static_cast<float>(v.z));
  };
  if (m->points.size() == 1) {
    // The line follows the live point, but only the placed point gets a dot.
    if (m->hasLivePoint) d.lineEnds = {gl(m->points[0]), gl(m->livePoint)};
    d.points = {gl(m->points[0])};
  } else if (m->points.size() == 2) {
    d.lineEnds = {gl(m->points[0]), gl(m->points[1])};
    d.points = {gl(m->points[0]), gl(m->points[1])};
  }
  return d;
}

void LV2MeasureManager::Draw(apSeeView* pane) {
  const Drawing d = ComputeDrawing(pane);
  // Leaves before pushAttrib, so pushes and pops stay balanced. The saved bits cover all that is
  // changed below: smoothing, point size, line width and colour.
  if (!d.drawn) return;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushAttrib(Orvane::kOVGLEnableBit | Orvane::kOVGLLineBit | Orvane::kOVGLPointBit |
                Orvane::kOVGLCurrentBit);
  gl.enable(kGLPointSmooth);
  gl.pointSize(6.0f);
  gl.lineWidth(2.0f);
  if (d.lineEnds.size() == 2) {
    gl.color3f(d.lineR, d.lineG, d.lineB);
    gl.begin(Orvane::kOVGLLines);
    for (const nxVector& v : d.lineEnds)
      gl.vertex3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
    gl.end();
  }
  if (!d.points.empty()) {
    gl.color3f(1.0f, 1.0f, 0.0f);
    gl.begin(Orvane::kOVGLPoints);
    for (const nxVector& v : d.points)
      gl.vertex3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
    gl.end();
  }
  gl.popAttrib();
}
