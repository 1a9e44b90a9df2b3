// apTimelineOGLCanvas: the frame ruler of the timeline pane. It draws the working range, ticks,
// frame numbers, the shown parameter's keys and the frame cursor along one frame axis, and lets
// the user drag the cursor, zoom and scroll the axis and key the shown parameter.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/animation/anim_canvas_support.h"
#include "orvane/core/timer.h"
#include "orvane/graphics/opengl_canvas.h"
#include "orvane/input/mouse_tracker.h"

class apTimelinePane;

namespace Orvane {
class OVWindow;
}

class apTimelineOGLCanvas : public Orvane::OVOpenGLCanvas {
 public:
  // The pane is the owner in the control tree; it is not owned here.
  apTimelineOGLCanvas(const Orvane::OVRect& bounds, std::vector<int32_t>& attributes,
                      Orvane::OVWindow& window, apTimelinePane* pane);
  ~apTimelineOGLCanvas() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  void LostFocus() override;
  void Redraw() override;
  bool KeyDown(Orvane::OVKeyEvent& event) override;
  bool KeyUp(Orvane::OVKeyEvent&) override { return false; }
  void MouseDown(Orvane::OVMouseEvent& event) override;
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent& event) override;
  void MouseWheelMoved(Orvane::OVMouseEvent& event) override;

  // --- Frame axis
  double FrameAtPixel(double x) const;
  // Pixels from the view start, rounded half up; computed in 64 bits and clamped to the int
  // range, so a walk over the offsets always ends.
  int PixelOffsetOfFrame(double frame) const;
  void GetVisibleRange(double& first, double& last);
  double GetTickStep() const;
  // The frames the labels number (after thinning), for label widths given by advance.
  template <class Advance>
  std::vector<int> LabelFrames(const Advance& advance);
  // Where a label of the given advance width starts, centred on the exact x of its frame.
  double LabelX(int frame, double advance) const;

  // --- View
  void SetCurrentFrame(const double& frame) { m_currentFrame = frame; }
  double GetCurrentFrame() const { return m_currentFrame; }
  void SetViewStart(const double& frame) { m_viewStart = frame; }
  double GetViewStart() const { return m_viewStart; }
  double GetZoom() const { return m_zoom; }
  void Reset();
  void FitRange(const float& first, const float& last, bool withMargin);
  void PanStep(const bool& towardsLower);
  void ZoomStep(bool in);
  void ZoomByDrag(int dx);
  void ZoomAbout(double zoom, double anchor);
  void CentreOnFrameCursor();
  void StepCurrentFrame(bool forward);

  // --- Gestures
  bool HitsFrameCursor(int x) const;
  bool HitFrameTag(int x, int y);
  void HandleTrackedMouseMoved(const Orvane::OVMouseEvent* event);
  void HandleTrackedMouseUp(const Orvane::OVMouseEvent* event);
  void HandleAutoScrollTimer();
  void KeyShownParameterAt(int x, int y);
  void UpdateColours();

  Orvane::OVMouseTracker& GetMouseTracker() { return m_tracker; }
  Orvane::OVTimer& GetAutoScrollTimer() { return m_autoScrollTimer; }
  int GetAutoScrollDirection() const { return m_autoScrollDirection; }
  bool IsFrameCursorSelected() const { return m_frameCursorSelected; }
  bool WillKeyOnRelease() const { return m_keyOnRelease; }
  bool HasFont() const { return m_font != nullptr; }

  // --- Drawing
  void DrawWorkingRange();
  void DrawTicks();
  void DrawKeys();
  void DrawFrameCursor();
  void DrawFrameLabels();
  void DrawZoomBox();

 private:
  using Colour = apAnimRGB;
  void QueryWorkingRange(double& start, double& end);
  double TextAdvance(const std::string& text) const;
  double TextAscender() const;
  void SendViewScrolled();
  void SendZoomChanged();

  apTimelinePane* m_pane;  // not owned
  Colour m_clearColour, m_rangeColour, m_tickColour;
  Colour m_frameCursorColour{0.0f, 0.9f, 0.0f};
  Colour m_selectedColour{1.0f, 0.5f, 0.0f};
  FTGLFonts::FontPtr m_font;
  double m_currentFrame = 1;
  double m_viewStart = 0;
  double m_zoom = 1;
  Orvane::OVMouseTracker m_tracker;
  bool m_draggingFrameCursor = false;
  Orvane::OVTimer m_autoScrollTimer;
  int32_t m_autoScrollDirection = 0;  // 0 none, 1 towards lower frames, 2 towards higher
  bool m_panning = false;
  bool m_havePreviousX = false;
  int32_t m_previousX = 0;
  bool m_zoomDragging = false;
  double m_boxStart[2] = {0, 0}, m_boxEnd[2] = {0, 0};
  bool m_boxZooming = false;
  bool m_pressedOnFrameCursor = false;
  bool m_frameCursorSelected = false;
  bool m_keyOnRelease = false;
  double m_savedFirstFrame = 0, m_savedLastFrame = 0;
};

template <class Advance>
std::vector<int> apTimelineOGLCanvas::LabelFrames(const Advance& advance) {
  std::vector<int> frames;
  const int width = GetWidth();
  const double s = 4.0 * m_zoom;
  const int n = s >= 20 ? 1 : static_cast<int>(GetTickStep() * 5);
  // The offsets may be clamped to both ends of the int range after a zero-span fit.
  const int64_t gap =
      std::abs(static_cast<int64_t>(PixelOffsetOfFrame(n)) - PixelOffsetOfFrame(0)) - 2;
  double first = 0, last = 0;
  GetVisibleRange(first, last);
  const int i0 = static_cast<int>(first);
  int k = std::abs(i0 / n) + (i0 < 0 ? 1 : 0);
  for (int i = i0;; ++i) {
    if (i % n == 0) {
      const double a = advance(std::to_string(i));
      if (!(a >= gap && k % 2 != 0)) frames.push_back(i);
      ++k;
    }
    if (s * (i + 1.0) - s * m_viewStart > width) break;
  }
  return frames;
}
