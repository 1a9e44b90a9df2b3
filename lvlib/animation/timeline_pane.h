// apTimelinePane: the timeline strip of the animation pane. The timeline canvas with its scroll
// bar, the live-update toggle, the working-range and current-frame fields, the fit and
// transport buttons and the playback modes, all bound to the project's animation controller.
#pragma once

#include <cstdint>
#include <memory>

#include "orvane/controls/pane.h"
#include "orvane/core/system_time.h"
#include "orvane/core/timer.h"

// Declares a pane that ties a timeline canvas and its controls to one shared animation controller.
// The controller holds the frame range and the current frame; the pane keeps only view, playback
// and shown-parameter state of its own. Messages enter through ReceiveAMessage and are passed to
// the private handlers, while the playback timer drives HandlePlaybackTimer. The control pointers
// are set once in the constructor and stay the same afterwards, so the accessors can be used as
// soon as the pane is built.
class apAnimationController;
class apTimelineOGLCanvas;
class nxAnimKey;
class nxBase;
struct apAnimCurveRef;

namespace Orvane {
class OVEditText;
class OVPanelButton;
class OVScrollBar;
class OVStaticText;
class OVStepper;
}  // namespace Orvane

class apTimelinePane : public Orvane::OVPane {
 public:
  apTimelinePane(std::shared_ptr<apAnimationController> controller, const Orvane::OVRect& bounds,
                 Orvane::OVWindow& window);
  ~apTimelinePane() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // The parameter whose keys the canvas shows and keys on release.
  void SetShownParameter(const apAnimCurveRef& curve);
  nxAnimKey* GetFirstKeyOfShownParameter() const;
  nxBase* GetShownNode() const { return m_shownNode; }
  int GetShownParameter() const { return m_shownParameter; }
  int GetShownComponent() const { return m_shownComponent; }
  // No message.
  void SetLiveUpdate(const unsigned char& on);

  // Recomputes limits, value and thumb from the canvas's visible range, the working range and
  // m_scrollPosition. Call it after a change to one of these; it does not move the canvas.
  void UpdateScrollBar();
  void HandlePlaybackTimer();

  apTimelineOGLCanvas* GetCanvas() const { return m_canvas; }
  Orvane::OVScrollBar* GetScrollBar() const { return m_scrollBar; }
  Orvane::OVEditText* GetStartField() const { return m_startField; }
  Orvane::OVEditText* GetEndField() const { return m_endField; }
  Orvane::OVEditText* GetCurrentField() const { return m_currentField; }
  Orvane::OVStepper* GetStepper() const { return m_stepper; }
  Orvane::OVPanelButton* GetLiveUpdateToggle() const { return m_liveUpdateToggle; }
  Orvane::OVPanelButton* GetPlayToggle() const { return m_playToggle; }
  Orvane::OVPanelButton* GetPreviousButton() const { return m_previousButton; }
  Orvane::OVPanelButton* GetNextButton() const { return m_nextButton; }
  Orvane::OVPanelButton* GetFirstButton() const { return m_firstButton; }
  Orvane::OVPanelButton* GetLastButton() const { return m_lastButton; }
  Orvane::OVPanelButton* GetLoopToggle() const { return m_loopToggle; }
  Orvane::OVPanelButton* GetBackAndForthToggle() const { return m_backAndForthToggle; }
  Orvane::OVPanelButton* GetFrameByFrameToggle() const { return m_frameByFrameToggle; }
  Orvane::OVPanelButton* GetScrollLeftButton() const { return m_scrollLeftButton; }
  Orvane::OVPanelButton* GetScrollRightButton() const { return m_scrollRightButton; }
  Orvane::OVPanelButton* GetFitRangeButton() const { return m_fitRangeButton; }
  Orvane::OVPanelButton* GetFitKeysButton() const { return m_fitKeysButton; }
  Orvane::OVStaticText* GetRangeLabel() const { return m_rangeLabel; }
  Orvane::OVStaticText* GetCurrentLabel() const { return m_currentLabel; }
  bool IsFrameByFrame() const { return m_frameByFrame; }
  Orvane::OVTimer& GetPlaybackTimer() { return m_playbackTimer; }
  // 0 stop at the end frame, 1 loop, 2 back and forth.
  int GetPlaybackMode() const { return m_playbackMode; }
  bool IsPlayingBackwards() const { return m_playingBackwards; }
  // The view start in frames, not the bar's value, which counts from one frame before the start
  // frame.
  float GetScrollPosition() const { return m_scrollPosition; }

 private:
  void ListenToController();
  void HandleButton(Orvane::OVMessenger* sender);
  // data is read only for the key messages; the frame messages take their values from the
  // controller itself.
  void HandleControllerMessage(uint32_t id, void* data);
  void HandlePlayPressed();
  // Sets the controller's frame as the transport does.
  void TransportTo(double frame);
  double Start() const;
  double End() const;
  double Current() const;

  // May be null, and is replaced when the core announces an initialised project, so do not keep
  // the raw pointer across messages.
  std::shared_ptr<apAnimationController> m_controller;
  // The controls belong to the control tree.
  apTimelineOGLCanvas* m_canvas = nullptr;
  Orvane::OVPanelButton* m_scrollLeftButton = nullptr;
  Orvane::OVScrollBar* m_scrollBar = nullptr;
  Orvane::OVPanelButton* m_scrollRightButton = nullptr;
  Orvane::OVPanelButton* m_liveUpdateToggle = nullptr;
  Orvane::OVStaticText* m_rangeLabel = nullptr;
  Orvane::OVEditText* m_startField = nullptr;
  Orvane::OVEditText* m_endField = nullptr;
  Orvane::OVStaticText* m_currentLabel = nullptr;
  Orvane::OVEditText* m_currentField = nullptr;
  Orvane::OVStepper* m_stepper = nullptr;
  Orvane::OVPanelButton* m_fitRangeButton = nullptr;
  Orvane::OVPanelButton* m_fitKeysButton = nullptr;
  Orvane::OVPanelButton* m_playToggle = nullptr;
  Orvane::OVPanelButton* m_previousButton = nullptr;
  Orvane::OVPanelButton* m_nextButton = nullptr;
  Orvane::OVPanelButton* m_firstButton = nullptr;
  Orvane::OVPanelButton* m_lastButton = nullptr;
  Orvane::OVPanelButton* m_loopToggle = nullptr;
  Orvane::OVPanelButton* m_backAndForthToggle = nullptr;
  Orvane::OVPanelButton* m_frameByFrameToggle = nullptr;
  Orvane::OVTimer m_playbackTimer;
  // Time of the last step taken, not of the last timer message. It means something only while
  // m_playbackStarted is true.
  Orvane::OVSystemTime m_lastTick;
  int32_t m_playbackMode = 0;
  // Changed during playback only in mode 2; starting or stopping play sets it back to forwards.
  bool m_playingBackwards = false;
  bool m_frameByFrame = false;
  // False from the press of play until the first tick that is handled, which then sets m_lastTick.
  bool m_playbackStarted = false;
  // True during playback and inside TransportTo. While set, the current field follows the frame
  // even if the user is typing in it.
  bool m_transportActive = false;
  float m_scrollPosition = 0;
  // Both indices start at 0 yet select nothing while m_shownNode is null; a controller reset sets
  // them to -1.
  int32_t m_shownComponent = 0;
  int32_t m_shownParameter = 0;
  nxBase* m_shownNode = nullptr;  // not owned
};
