// The timeline canvas: its frame axis, fits, zooms and pans, the cursor drag with autoscroll,
// box zoom, keying on release, and drawing.
#include "lvlib/animation/timeline_ogl_canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "lvlib/animation/anim_canvas_support.h"
#include "lvlib/animation/anim_pane_actions.h"
#include "lvlib/animation/anim_zoom_scale.h"
#include "lvlib/animation/timeline_pane.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/input/cursor_manager.h"

namespace {

using Orvane::OVGetOpenGLCalls;

// Zooms that are computed are held at or above this, since four times the zoom is the divisor that
// turns pixels into frames. At the floor a frame is 0.004 pixels wide, which is 250 frames to a
// pixel.
constexpr double kMinZoom = 0.001;
// The label strip along the bottom.
constexpr int kStrip = 17;

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2, where std::round would give
// -3.
double WholeFrame(double frame) { return std::floor(frame + 0.5); }
// Rounds to single precision and widens again, so what passes through here carries a float's
// accuracy only.
double Single(double v) { return static_cast<float>(v); }

// The gestures compare bound actions and not buttons or modifier keys, so a changed binding
// reaches them all through here.
int MouseAction(const Orvane::OVMouseEvent& event) {
  return LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2AnimationPaneDomain, event);
}

// Colour, width and stipple come from the current OpenGL state, which the caller sets first.
void Line(double x0, double y0, double x1, double y1) {
  auto& gl = OVGetOpenGLCalls();
  gl.begin(Orvane::kOVGLLines);
  gl.vertex3f(static_cast<float>(x0), static_cast<float>(y0), 0);
  gl.vertex3f(static_cast<float>(x1), static_cast<float>(y1), 0);
  gl.end();
}

void Shape(uint32_t mode, const std::vector<std::pair<double, double>>& points) {
  auto& gl = OVGetOpenGLCalls();
  gl.begin(mode);
  for (const auto& [x, y] : points) gl.vertex3f(static_cast<float>(x), static_cast<float>(y), 0);
  gl.end();
}

}  // namespace

apTimelineOGLCanvas::apTimelineOGLCanvas(const Orvane::OVRect& bounds,
                                         std::vector<int32_t>& attributes, Orvane::OVWindow& window,
                                         apTimelinePane* pane)
    : OVOpenGLCanvas(bounds, attributes, window, 1), m_pane(pane) {
  UpdateColours();
  m_font = apAnimLoadCanvasFont();
  ListenTo(LV2Core::Instance());
  SetAcceptsFocus(true);
  ListenTo(&m_tracker);
  ListenTo(&m_autoScrollTimer);
  // The canvas listens to itself for its own bounds messages; the resize handling in
  // ReceiveAMessage depends on it.
  ListenTo(this);
  // Gives the first resize a range to restore. It reads the zoom and view start, so both must have
  // their values by now.
  GetVisibleRange(m_savedFirstFrame, m_savedLastFrame);
}

// If the context cannot be made current, none is left current. Texture names belong to a context,
// so freeing the font under another canvas's context could delete that one's textures.
apTimelineOGLCanvas::~apTimelineOGLCanvas() {
  // The font's textures belong to this canvas's context.
  if (!MakeCurrent()) ClearCurrent();
  m_font.reset();
}

// A resize takes two messages: the first saves the visible range, the second fits it to the new
// width. Messages handled here stop here; the rest go on to the base class.
void apTimelineOGLCanvas::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (sender == LV2Core::Instance() && id == kPreferencesChangedMessage) {
    // UpdateColours only stores the colours, so the redraw has to be asked for separately.
    UpdateColours();
    RequestRedraw();
    return;
  }
  if (sender == &m_tracker) {
    // The data may be null. Both handlers test for it, and the one for the release still ends the
    // gesture.
    const auto* event = static_cast<const Orvane::OVMouseEvent*>(message.GetData());
    if (id == Orvane::kOVTrackedMouseMovedMessage) HandleTrackedMouseMoved(event);
    if (id == Orvane::kOVTrackedMouseUpMessage) HandleTrackedMouseUp(event);
    return;
  }
  if (sender == &m_autoScrollTimer && id == Orvane::kOVTimerFiredMessage) {
    HandleAutoScrollTimer();
    return;
  }
  if (sender == this && id == Orvane::kOVBoundsChangingMessage) {
    // A canvas without room past its margin shows a single frame: keep the range it showed
    // when it last had room, or the next resize would fit that one frame.
    if (GetWidth() > 10) GetVisibleRange(m_savedFirstFrame, m_savedLastFrame);
    return;
  }
  if (sender == this && id == Orvane::kOVBoundsChangedMessage) {
    // The same frames stay visible across a resize.
    FitRange(static_cast<float>(m_savedFirstFrame), static_cast<float>(m_savedLastFrame), false);
    return;
  }
  OVOpenGLCanvas::ReceiveAMessage(sender, message);
}

// --- Frame axis

double apTimelineOGLCanvas::FrameAtPixel(double x) const {
  // The view start sits at pixel 10 and a frame is 4 pixels wide at zoom 1. With a view start of
  // 0, pixel 50 is frame (50 - 10) / 4 = 10.
  return m_viewStart + (x - 10) / (4.0 * m_zoom);
}

int apTimelineOGLCanvas::PixelOffsetOfFrame(double frame) const {
  // The result counts from pixel 10 and not from the canvas edge, so callers add 10. At zoom 1
  // with a view start of 0, frame 10 gives 40 and is drawn at 50.
  const double s = 4.0 * m_zoom;
  const double offset = std::floor(s * frame + 10 - (s * m_viewStart + 10) + 0.5);
  // Written as a negated comparison so that NaN comes in here too and gives 0. Converting a double
  // outside the range of int is undefined, so both ends are clamped before the cast.
  if (!(offset > INT_MIN)) return offset != offset ? 0 : INT_MIN;
  if (offset >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(static_cast<int64_t>(offset));
}

void apTimelineOGLCanvas::GetVisibleRange(double& first, double& last) {
  // The range runs from pixel 0 to 10 pixels short of the right edge. With a width of 410, zoom 1
  // and a view start of 0 it is -2.5 to 97.5. FitRange inverts exactly this, so change the two
  // together.
  const double s = Single(4.0 * m_zoom);
  first = m_viewStart - 10 / s;
  last = first + (GetWidth() - 10) / s;
}

double apTimelineOGLCanvas::GetTickStep() const {
  // The number of frames in 4 pixels, which is 1 / zoom. At zoom 1 and above each frame can have
  // its tick.
  const float c = static_cast<float>(4.0 / (4.0 * m_zoom));
  if (c <= 1) return 1;
  // Never less than 1: DrawTicks casts the step to int and divides by it.
  return std::max(1.0, apAnimOneTwoFiveStep(c));
}

// --- View

void apTimelineOGLCanvas::SendViewScrolled() {
  SendAMessage(kTimelineViewScrolledMessage, nullptr);
}

void apTimelineOGLCanvas::SendZoomChanged() { SendAMessage(kTimelineZoomChangedMessage, nullptr); }

void apTimelineOGLCanvas::Reset() {
  m_currentFrame = 1;
  m_viewStart = 0;
  m_zoom = 1;
  // A running timer's ticks do nothing at direction 0.
  m_autoScrollDirection = 0;
  // Ends whatever gesture was under way without placing the cursor or fitting a box.
  m_draggingFrameCursor = m_panning = m_havePreviousX = m_zoomDragging = false;
  m_boxZooming = m_pressedOnFrameCursor = m_frameCursorSelected = m_keyOnRelease = false;
  m_previousX = 0;
  // Must follow the new view start and zoom, or the next resize would bring back the range from
  // before the reset.
  GetVisibleRange(m_savedFirstFrame, m_savedLastFrame);
  RequestRedraw();
}

void apTimelineOGLCanvas::FitRange(const float& first, const float& last, bool withMargin) {
  const double avail = GetWidth() - 10;
  // No room right of the margin (or no range) fits nothing: the view would become infinite.
  if (avail <= 0 || !std::isfinite(first) || !std::isfinite(last)) return;
  // The margin is two frames on each side, whatever the zoom.
  const double f = withMargin ? first - 2.0 : first;
  const double l = withMargin ? last + 2.0 : last;
  double span = static_cast<float>(std::fabs(l - f));
  // Equal ends would otherwise divide by zero on the next line.
  if (span <= 1e-12) span = 1e-12;
  const double p = avail / span;
  // With a width of 410 and the range 0 to 100, p is 4 pixels a frame, the view start 2.5 and the
  // zoom 1; GetVisibleRange then gives back 0 to 100.
  m_viewStart = f + 10 / p;
  m_zoom = std::max(kMinZoom, p / 4);
  if (withMargin) {
    // Centres the range in the full width, since the visible range ends 10 pixels early. With a
    // width of 410 and frames 0 to 96, p is 4 and the start becomes 0 - (0.5 * (100 - 96) - 1.25)
    // = -0.75. Frame 0 is then at pixel 13 and frame 96 at 397, 13 from the right edge.
    double vf = 0, vl = 0;
    GetVisibleRange(vf, vl);
    m_viewStart = first - (0.5 * (static_cast<float>(std::fabs(vl - vf)) -
                                  static_cast<float>(std::fabs(last - first))) -
                           5 / p);
  }
  SendViewScrolled();
  SendZoomChanged();
  RequestRedraw();
}

void apTimelineOGLCanvas::PanStep(const bool& towardsLower) {
  // Three pixels' worth of frames, so a step looks the same at each zoom: 0.75 frames at zoom 1.
  const double step = std::fabs(FrameAtPixel(3) - FrameAtPixel(0));
  m_viewStart += towardsLower ? -step : step;
  SendViewScrolled();
  RequestRedraw();
}

void apTimelineOGLCanvas::ZoomStep(bool in) {
  // The view start stays, so the frame at pixel 10 keeps its place while the others move towards
  // it or away.
  m_zoom = std::max(kMinZoom, apAnimZoomScale(m_zoom, in ? 1 : -1, 0.01));
  SendZoomChanged();
  RequestRedraw();
}

void apTimelineOGLCanvas::ZoomByDrag(int dx) {
  // dx is in pixels since the last move, and its sign sets the direction as the 1 and -1 of
  // ZoomStep do. The view start stays here too.
  m_zoom = std::max(kMinZoom, apAnimZoomScale(m_zoom, dx, 0.005));
  SendZoomChanged();
  RequestRedraw();
}

void apTimelineOGLCanvas::ZoomAbout(double zoom, double anchor) {
  // The anchor's distance in pixels from the view start, taken at the old zoom; the rest of the
  // method restores it. From zoom 1 to 2 with a start of 0 and anchor 10, it is 40 before and 80
  // after, so the start moves by 40 / 8 = 5, and 8 * (10 - 5) is 40 again.
  const double before = 4.0 * m_zoom * (anchor - m_viewStart);
  m_zoom = std::max(kMinZoom, zoom);
  SendZoomChanged();
  RequestRedraw();
  // Uses the stored zoom and not the argument, because the floor may have raised it. The zoom
  // message has gone out by now, with the view start not yet moved; the scroll message follows
  // with both in place.
  const double s = 4.0 * m_zoom;
  const double after = s * (anchor - m_viewStart);
  m_viewStart += (after - before) / s;
  SendViewScrolled();
}

void apTimelineOGLCanvas::CentreOnFrameCursor() {
  double vf = 0, vl = 0;
  GetVisibleRange(vf, vl);
  // Shifts the view by the distance from its middle to the current frame: with 0 to 100 visible
  // and the cursor at 80, the start moves by 30 and 80 becomes the middle.
  m_viewStart -= vf + (vl - vf) / 2 - m_currentFrame;
  RequestRedraw();
}

void apTimelineOGLCanvas::StepCurrentFrame(bool forward) {
  m_currentFrame += forward ? 1 : -1;
  SendAMessage(kTimelineFrameCursorMovedMessage, nullptr);
}

// --- Gestures

bool apTimelineOGLCanvas::HitsFrameCursor(int x) const {
  const double frame = Single(FrameAtPixel(x));
  // Two pixels to each side, as frames: half a frame at zoom 1. The tolerance therefore feels the
  // same at each zoom.
  const double g = Single(FrameAtPixel(2) - FrameAtPixel(0));
  return m_currentFrame - g <= frame && frame <= m_currentFrame + g;
}

// The tag stands in for the cursor line when the current frame is out of view. The limits repeat
// the outline in DrawFrameCursor, with y counted from the top here and from the bottom there: its
// height from h - (asc + 7) to h - 3 is y from 3 to asc + 7. Change both together.
bool apTimelineOGLCanvas::HitFrameTag(int x, int y) {
  if (!m_font) return false;
  double first = 0, last = 0;
  GetVisibleRange(first, last);
  if (first <= m_currentFrame && m_currentFrame <= last) return false;
  const double a = TextAdvance(std::to_string(static_cast<int>(m_currentFrame)));
  const double asc = TextAscender();
  if (y < 3 || y > asc + 7) return false;
  if (m_currentFrame < first) return x >= 3 && x <= a + 11;
  const int w = GetWidth();
  return x >= w - (a + 11) && x <= w - 3;
}

void apTimelineOGLCanvas::MouseDown(Orvane::OVMouseEvent& event) {
  m_panning = m_draggingFrameCursor = m_zoomDragging = m_boxZooming = false;
  m_pressedOnFrameCursor = false;
  if (m_keyOnRelease) return;
  // A press only notes that it hit the cursor. Tracking starts with the first move, so a plain
  // click goes straight to MouseUp, which selects the cursor.
  if (HitsFrameCursor(event.localPosition.x)) m_draggingFrameCursor = m_pressedOnFrameCursor = true;
}

void apTimelineOGLCanvas::MouseMoved(Orvane::OVMouseEvent& event) {
  auto track = [this] {
    // Moves keep coming during a gesture, so the tracker is started only if it is not already
    // running.
    if (!m_tracker.AreYouTracking()) m_tracker.StartTracking(this);
  };
  const double px = event.localPosition.x, py = event.localPosition.y;
  switch (MouseAction(event)) {
    case kAnimPaneDefaultClick:
      if (m_draggingFrameCursor) {
        track();
        m_frameCursorSelected = true;
      }
      break;
    case kAnimPanePan:
    case kAnimPaneZoom: {
      // Pan and zoom begin alike, so one branch serves both through a reference to the flag of the
      // action at hand.
      bool& mode = MouseAction(event) == kAnimPanePan ? m_panning : m_zoomDragging;
      if (!mode) {
        mode = true;
        // With no previous position, the first tracked move only records where the mouse is;
        // without this the view would jump by the distance from pixel 0.
        m_havePreviousX = false;
        m_previousX = 0;
        Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(11));
        track();
      }
      break;
    }
    case kAnimPaneWindowedZoom:
      if (!m_boxZooming) {
        // The box starts at the first move with this action and not at the press. Both corners are
        // set, so it is empty until the mouse moves on.
        m_boxStart[0] = m_boxEnd[0] = px;
        m_boxStart[1] = m_boxEnd[1] = py;
        m_boxZooming = true;
        track();
      }
      break;
    default:
      break;
  }
  if (m_boxZooming) {
    m_boxEnd[0] = px;
    m_boxEnd[1] = py;
    RequestRedraw();
  }
}

void apTimelineOGLCanvas::HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event) {
  if (!event) return;
  const int x = event->localPosition.x;
  if (m_draggingFrameCursor) {
    const int w = GetWidth();
    // The outermost pixels on each side start the autoscroll; 1 is towards lower frames, 2 towards
    // higher ones.
    if (x <= 1 || x > w - 2) {
      // While the scroll runs, the timer alone moves the frame; placing it from the mouse as well
      // would make the two fight.
      if (m_autoScrollDirection != 0) return;
      m_autoScrollTimer.Start(50, Orvane::kOVTimebaseMilliseconds, false);
      m_autoScrollDirection = x <= 1 ? 1 : 2;
    } else if (m_autoScrollDirection != 0) {
      // Back inside: the scroll stops and this move leaves the frame where it was.
      m_autoScrollTimer.Stop();
      m_autoScrollDirection = 0;
      return;
    }
    m_currentFrame = WholeFrame(FrameAtPixel(x));
    SendAMessage(kTimelineFrameCursorMovedMessage, nullptr);
    return;
  }
  if (m_panning || m_zoomDragging) {
    if (m_havePreviousX) {
      if (m_panning) {
        // The content follows the mouse: 8 pixels to the right at zoom 1 takes 2 frames off the
        // view start.
        m_viewStart -= Single((x - m_previousX) / (4.0 * m_zoom));
        SendViewScrolled();
      } else {
        ZoomByDrag(x - m_previousX);
      }
    }
    // Each move is measured from the one before, not from where the drag began, so the steps add
    // up without counting any distance twice.
    m_previousX = x;
    m_havePreviousX = true;
    RequestRedraw();
    return;
  }
  if (m_boxZooming) {
    m_boxEnd[0] = x;
    m_boxEnd[1] = event->localPosition.y;
    RequestRedraw();
  }
}

void apTimelineOGLCanvas::HandleAutoScrollTimer() {
  if (m_autoScrollDirection == 0) return;
  // View and cursor move by the same one frame, so the cursor keeps its pixel at the edge while
  // the frames pass under it. The speed is one frame a tick at each zoom.
  const double step = m_autoScrollDirection == 1 ? -1 : 1;
  m_viewStart += step;
  m_currentFrame += step;
  SendViewScrolled();
  SendAMessage(kTimelineFrameCursorMovedMessage, nullptr);
}

void apTimelineOGLCanvas::HandleTrackedMouseUp(const Orvane::OVMouseEvent* event) {
  if (event) {
    const int x = event->localPosition.x;
    if (m_draggingFrameCursor) {
      // A release during the autoscroll keeps the frame the timer had reached instead of taking
      // the one under the mouse.
      if (m_autoScrollDirection != 0 || m_autoScrollTimer.IsRunning()) {
        m_autoScrollTimer.Stop();
        m_autoScrollDirection = 0;
      } else {
        m_currentFrame = WholeFrame(FrameAtPixel(x));
        SendAMessage(kTimelineFrameCursorMovedMessage, nullptr);
      }
    } else if (m_boxZooming) {
      m_boxEnd[0] = x;
      m_boxEnd[1] = event->localPosition.y;
      // Sorting the corners lets the box be dragged either way. Only its horizontal extent counts,
      // as the timeline has no vertical zoom.
      const int lo = static_cast<int>(std::min(m_boxStart[0], m_boxEnd[0]));
      const int hi = static_cast<int>(std::max(m_boxStart[0], m_boxEnd[0]));
      FitRange(static_cast<float>(FrameAtPixel(lo)), static_cast<float>(FrameAtPixel(hi)), true);
    }
  }
  // Outside the test for an event, so a release without one still ends the gesture. The flag for a
  // press on the cursor stays set, because MouseUp needs it.
  m_draggingFrameCursor = m_panning = m_zoomDragging = m_boxZooming = false;
  m_keyOnRelease = true;
  Orvane::OVCursorManager::Instance()->SetCursor(Orvane::OVCursorType(1));
}

void apTimelineOGLCanvas::MouseUp(Orvane::OVMouseEvent& event) {
  const int x = event.localPosition.x, y = event.localPosition.y;
  // A press that began on the cursor never sets a key. It leaves the cursor selected only if the
  // release is still within two pixels of it.
  if (m_pressedOnFrameCursor) {
    m_frameCursorSelected = HitsFrameCursor(x);
    RequestRedraw();
  } else {
    if (m_keyOnRelease) KeyShownParameterAt(x, y);
    if (!m_panning) {
      m_frameCursorSelected = false;
      RequestRedraw();
    }
  }
  m_draggingFrameCursor = m_panning = m_zoomDragging = m_boxZooming = false;
  m_pressedOnFrameCursor = m_keyOnRelease = false;
}

void apTimelineOGLCanvas::KeyShownParameterAt(int x, int y) {
  const double frame = WholeFrame(FrameAtPixel(x));
  // Cleared before the early returns, so a release on the strip or with nothing shown uses up the
  // request as well.
  m_keyOnRelease = false;
  // The label strip keys nothing.
  if (y > GetHeight() - kStrip) return;
  if (!m_pane || !m_pane->GetShownNode() || m_pane->GetShownParameter() == -1) return;
  const int component = m_pane->GetShownComponent() == -2 ? -1 : m_pane->GetShownComponent();
  m_pane->GetShownNode()->SetParamKey(m_pane->GetShownParameter(), component, frame, 1);
}

void apTimelineOGLCanvas::MouseDoubleClicked(Orvane::OVMouseEvent& event) {
  if (MouseAction(event) != kAnimPaneDefaultClick) return;
  // Outside the tag a double click does nothing, and there is a tag only while the current frame
  // is out of view.
  if (HitFrameTag(event.localPosition.x, event.localPosition.y)) CentreOnFrameCursor();
}

void apTimelineOGLCanvas::MouseWheelMoved(Orvane::OVMouseEvent& event) {
  const int action = MouseAction(event);
  if (action != kAnimPaneZoomIn && action != kAnimPaneZoomOut) return;
  // Read before the zoom changes, so that ZoomAbout can keep the frame under the pointer where it
  // is.
  const double anchor = FrameAtPixel(event.localPosition.x);
  // The bound action decides the direction: the same turn of the wheel counts the other way when
  // it is bound to zooming out.
  const double delta = action == kAnimPaneZoomIn ? event.wheelDelta : -event.wheelDelta;
  const double z = apAnimZoomScale(m_zoom, delta, 0.005);
  if (z != m_zoom) ZoomAbout(z, anchor);
}

bool apTimelineOGLCanvas::KeyDown(Orvane::OVKeyEvent& event) {
  // Any key press drops a pending key on release, including one that is bound to nothing here.
  m_keyOnRelease = false;
  const int action =
      LV2InputBindingManager::Instance()->ActionForKeyEvent(kLV2AnimationPaneDomain, event);
  switch (action) {
    case kAnimPaneZoomIn:
    case kAnimPaneZoomOut:
      ZoomStep(action == kAnimPaneZoomIn);
      return true;
    case kAnimPanePanLeft:
    case kAnimPanePanRight:
      PanStep(action == kAnimPanePanLeft);
      return true;
    case kAnimPaneFitWorkingRange: {
      double start = 0, end = 0;
      QueryWorkingRange(start, end);
      FitRange(static_cast<float>(start), static_cast<float>(end), true);
      return true;
    }
    // Reported as handled although the timeline does nothing with them, so they go no further.
    case kAnimPaneDeleteKey:
    case kAnimPaneInsertKey:
      return true;
    case kAnimPaneNudgeSelectedLeft:
    case kAnimPaneNudgeSelectedRight:
      // The cursor moves only while it is selected, but the key counts as handled either way.
      if (m_frameCursorSelected) StepCurrentFrame(action == kAnimPaneNudgeSelectedRight);
      return true;
    default:
      return false;
  }
}

void apTimelineOGLCanvas::LostFocus() {
  OVOpenGLCanvas::LostFocus();
  // Deselecting keeps a later nudge key from moving the cursor until it is clicked or dragged
  // again.
  m_frameCursorSelected = false;
  RequestRedraw();
}

void apTimelineOGLCanvas::QueryWorkingRange(double& start, double& end) {
  apAnimQueryWorkingRange(*this, start, end);
}

// --- Drawing

void apTimelineOGLCanvas::UpdateColours() {
  apAnimRGB bg, cn;
  apAnimNetworkViewColours(bg, cn);
  m_clearColour = bg;
  m_rangeColour = apAnimMix(bg, cn, 0.1f);
  m_tickColour = apAnimMix(bg, cn, 0.15f);
}

double apTimelineOGLCanvas::TextAdvance(const std::string& text) const {
  return apAnimTextAdvance(m_font.get(), text);
}

double apTimelineOGLCanvas::TextAscender() const { return apAnimTextAscender(m_font.get()); }

void apTimelineOGLCanvas::Redraw() {
  const int w = GetWidth(), h = GetHeight();
  // A canvas without area, or one whose context cannot be made current, draws nothing and swaps
  // nothing.
  if (w < 1 || h < 1 || !MakeCurrent()) return;
  auto& gl = OVGetOpenGLCalls();
  gl.viewport(0, 0, w, h);
  gl.matrixMode(Orvane::kOVGLProjection);
  gl.loadIdentity();
  // One unit is one pixel with y going up from the bottom, the reverse of mouse positions.
  // Anything kept in mouse coordinates must be flipped as h - y before it is drawn.
  gl.ortho(0, w, 0, h, -100, 100);
  gl.matrixMode(Orvane::kOVGLModelView);
  gl.clearColor(m_clearColour.r, m_clearColour.g, m_clearColour.b, 1);
  gl.clear(Orvane::kOVGLColorBufferBit | Orvane::kOVGLDepthBufferBit);
  // Later drawing covers earlier drawing: the range lies under the ticks, the keys and cursor over
  // both, and the zoom box on top of all.
  DrawWorkingRange();
  DrawTicks();
  DrawKeys();
  DrawFrameCursor();
  DrawFrameLabels();
  if (m_boxZooming) DrawZoomBox();
  SwapBuffers();
}

void apTimelineOGLCanvas::DrawWorkingRange() {
  double start = 0, end = 0;
  QueryWorkingRange(start, end);
  double first = 0, last = 0;
  GetVisibleRange(first, last);
  if (start > last || first > end) return;
  const int w = GetWidth(), h = GetHeight();
  double x1 = PixelOffsetOfFrame(start) + 10.0;
  // A range that begins left of the canvas is cut at its edge. The half pixel matches the shift of
  // the tick lines, so the edge of the range and a tick on the same frame line up.
  x1 = x1 > 0 ? x1 + 0.5 : 0.5;
  const double x2 = std::min(PixelOffsetOfFrame(end) + 10.0, static_cast<double>(w)) + 0.5;
  OVGetOpenGLCalls().color3f(m_rangeColour.r, m_rangeColour.g, m_rangeColour.b);
  Shape(Orvane::kOVGLQuads, {{x1, kStrip}, {x2, kStrip}, {x2, h}, {x1, h}});
}

void apTimelineOGLCanvas::DrawTicks() {
  const int minor = static_cast<int>(GetTickStep());
  // Every fifth tick is a major one: with a step of 2, solid lines fall on 0, 10 and 20 and
  // stippled ones on the even frames between.
  const int major = 5 * minor;
  const int w = GetWidth(), h = GetHeight();
  double first = 0, last = 0;
  GetVisibleRange(first, last);
  auto& gl = OVGetOpenGLCalls();
  // Saves the line state, stipple included, for popAttrib to restore, so the stipple does not
  // reach the lines drawn later. The colour is not part of it; each drawing method sets its own.
  gl.pushAttrib(Orvane::kOVGLLineBit);
  gl.color3f(m_tickColour.r, m_tickColour.g, m_tickColour.b);
  // Each walk draws its first line beyond W, then ends.
  auto walk = [&](bool solid) {
    double x = 0;
    // Starts at the first visible frame cut towards zero, so -3.25 starts at -3. x changes only
    // when a line is drawn, so frames that get none never end the loop.
    for (int64_t i = static_cast<int>(first); x <= w; ++i) {
      const bool isMajor = i % major == 0;
      if (solid ? !isMajor : (isMajor || i % minor != 0)) continue;
      x = PixelOffsetOfFrame(static_cast<double>(i)) + 10.0 + 0.5;
      Line(x, kStrip, x, h);
    }
  };
  walk(true);
  gl.enable(Orvane::kOVGLLineStipple);
  // Alternate bits, each stretched to two pixels: dashes and gaps of two.
  gl.lineStipple(2, 0xAAAA);
  walk(false);
  gl.popAttrib();
}

void apTimelineOGLCanvas::DrawKeys() {
  const nxAnimKey* key = m_pane ? m_pane->GetFirstKeyOfShownParameter() : nullptr;
  const int w = GetWidth(), h = GetHeight();
  auto& gl = OVGetOpenGLCalls();
  for (bool firstKey = true; key; key = key->Next(), firstKey = false) {
    const double x = PixelOffsetOfFrame(Single(key->Frame())) + 10.0;
    // Skipped keys still advance the loop, so a second key that is the first one in view is not
    // taken for the curve's first.
    if (x < 0 || x > w) continue;
    // The first key is green on its left, the last red on its right; the others yellow.
    if (firstKey)
      gl.color3f(0, 0.9f, 0);
    else
      gl.color3f(0.9f, 0.9f, 0);
    // Each key is two lines side by side, a pixel apart. A single key is both first and last, so
    // it shows green on the left and red on the right.
    Line(x - 0.5, h, x - 0.5, kStrip);
    if (!key->Next())
      gl.color3f(0.9f, 0, 0);
    else
      gl.color3f(0.9f, 0.9f, 0);
    Line(x + 0.5, h, x + 0.5, kStrip);
  }
}

void apTimelineOGLCanvas::DrawFrameCursor() {
  if (!m_font) return;
  const int w = GetWidth(), h = GetHeight();
  auto& gl = OVGetOpenGLCalls();
  const double x = 4.0 * m_zoom * m_currentFrame + 10 - Single(4.0 * m_viewStart) * m_zoom;
  if (x >= 0 && x <= w) {
    gl.pushAttrib(Orvane::kOVGLLineBit);
    if (m_frameCursorSelected) {
      // The wider line goes under the 2 pixel cursor, leaving one pixel of the selection colour on
      // each side.
      gl.lineWidth(4);
      gl.color3f(m_selectedColour.r, m_selectedColour.g, m_selectedColour.b);
      Line(x, kStrip, x, h);
    }
    gl.lineWidth(2);
    gl.color3f(m_frameCursorColour.r, m_frameCursorColour.g, m_frameCursorColour.b);
    Line(x, kStrip, x, h);
    gl.popAttrib();
    return;
  }
  const std::string text = std::to_string(static_cast<int>(m_currentFrame));
  const double a = TextAdvance(text), asc = TextAscender();
  // The tag hangs 3 pixels below the top edge. With a height of 200 and an ascender of 10, it
  // spans 183 to 197 with its point at 190.
  const double top = h - 3, bottom = top - (asc + 4), mid = bottom + (asc + 4) / 2, tw = a + 4;
  std::vector<std::pair<double, double>> outline;
  double textX = 9;
  if (x < 0) {
    // The point faces the side where the frame lies: its tip is 3 pixels from the left edge here,
    // and 3 from the right edge in the other case.
    outline = {{3, mid}, {7, bottom}, {tw + 7, bottom}, {tw + 7, top}, {7, top}};
  } else {
    const double l = w - (tw + 7);
    outline = {{l, bottom}, {l + tw, bottom}, {l + tw + 4, mid}, {l + tw, top}, {l, top}};
    textX = l + 2;
  }
  gl.color3f(m_frameCursorColour.r, m_frameCursorColour.g, m_frameCursorColour.b);
  Shape(Orvane::kOVGLPolygon, outline);
  if (m_frameCursorSelected) {
    gl.color3f(m_selectedColour.r, m_selectedColour.g, m_selectedColour.b);
    Shape(Orvane::kOVGLLineLoop, outline);
  }
  gl.color3f(0, 0, 0);
  FTGLFonts::RenderAt(m_font.get(), text.c_str(), textX, bottom + 3);
}

void apTimelineOGLCanvas::DrawFrameLabels() {
  if (!m_font) return;
  OVGetOpenGLCalls().color3f(0, 0, 0);
  auto advance = [this](const std::string& text) { return TextAdvance(text); };
  for (int i : LabelFrames(advance)) {
    const std::string text = std::to_string(i);
    FTGLFonts::RenderAt(m_font.get(), text.c_str(), LabelX(i, TextAdvance(text)), 6);
  }
}

double apTimelineOGLCanvas::LabelX(int frame, double advance) const {
  // About half the text's width, so the label sits centred under its tick. For an advance of 13 it
  // is 7 - 1 = 6; frame 10 at pixel 50 then has its text start at 44.
  const double half = std::ceil(advance / 2) - 1;
  return 4.0 * m_zoom * (frame - m_viewStart) + 10 - half;
}

void apTimelineOGLCanvas::DrawZoomBox() {
  const int h = GetHeight();
  // The corners are kept in mouse coordinates, with y from the top, and are flipped only here.
  apAnimDrawRubberBand(m_boxStart[0], h - m_boxStart[1], m_boxEnd[0], h - m_boxEnd[1]);
}
