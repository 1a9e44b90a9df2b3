// The timeline pane: layout, the controls' handlers, following the controller, the scroll bar
// and playback.
#include "lvlib/animation/timeline_pane.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lvlib/animation/anim_key_selection.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/timeline_ogl_canvas.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/prefs/progress_manager.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/core/message_ids.h"
#include "orvane/resources/bitmap.h"
#include "orvane/resources/metrics.h"

namespace {

// Builds a fixed-height strip of controls around the canvas and keeps it in step with a shared
// animation controller. ReceiveAMessage sorts messages by sender: input from the controls goes to
// HandleButton, which acts on the controller, the canvas or the playback state, and the
// controller's change messages go to HandleControllerMessage, which refreshes the fields, stepper,
// scroll bar and canvas. Playback runs on a timer that moves only the controller's frame, so the
// display follows by that same route. m_scrollPosition holds the view start for the scroll bar and
// must be set before UpdateScrollBar reads it.
constexpr uint32_t kControllerMessages[] = {kAnimationControllerResetMessage,
                                            kCurrentFrameChangedMessage,
                                            kStartFrameChangedMessage,
                                            kEndFrameChangedMessage,
                                            kAnimKeyRemovedMessage,
                                            kAnimKeyInsertedMessage,
                                            kAnimKeyMovedMessage};

// Turns a position and size into the rectangle's own order of top, left, bottom, right: Box(42,
// 58, 104, 13) gives {58, 42, 71, 146}.
Orvane::OVRect Box(int x, int y, int width, int height) {
  return Orvane::OVRect{y, x, y + height, x + width};
}

// Rounds half up, so 2.5 gives 3 and -2.5 gives -2. The result stays a double and is not held to
// the int range.
double WholeFrame(double frame) { return std::floor(frame + 0.5); }

}  // namespace

apTimelinePane::apTimelinePane(std::shared_ptr<apAnimationController> controller,
                               const Orvane::OVRect& bounds, Orvane::OVWindow& window)
    : OVPane(bounds, window, 0), m_controller(std::move(controller)) {
  Orvane::OVMetrics* metrics = Orvane::OVMetrics::Instance();
  const int height = metrics->GetMetric(1055, 84);
  const int sb = metrics->GetMetric(-9969, 10);
  const int eh = metrics->GetMetric(-9987, 10);
  const int sh = metrics->GetMetric(-9975, 10);
  const int w = bounds.right - bounds.left;
  // The canvas takes 40 pixels and the scroll bar sb below it, so the button row starts 6 pixels
  // under the bar; with sb at 10 that is y = 56.
  const int y = sb + 46;
  auto place = [this](Orvane::OVControl* control) {
    control->SetContainer(this);
    return control;
  };
  // The scroll buttons are 16 wide and as high as the bar; the others 20 square.
  auto button = [&](int x, int top, int width, int behaviour, const char* image,
                    const char* tooltip) {
    auto* b = new Orvane::OVPanelButton(Box(x, top, width, width == 16 ? sb : 20), behaviour,
                                        std::string(), window, 0);
    b->SetImage("", image);
    if (tooltip) b->SetTooltip(tooltip);
    place(b);
    return b;
  };

  // The canvas takes the list by non-const reference, so it needs a named variable, even an empty
  // one.
  std::vector<int32_t> attributes;
  m_canvas = new apTimelineOGLCanvas(Box(0, 0, w, 40), attributes, window, this);
  place(m_canvas);
  m_canvas->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);
  m_scrollLeftButton = button(0, 40, 16, 3, "timeline_scroll_left", nullptr);
  // The bar fills what the two 16-pixel buttons leave: in a pane 600 wide it spans 16 to 584. The
  // limits given here are provisional; UpdateScrollBar replaces them below with offsets that start
  // at 0.
  m_scrollBar =
      new Orvane::OVScrollBar(Box(16, 40, w - 32, sb), apAnimWholeFrame(Start()),
                              apAnimWholeFrame(End()), apAnimWholeFrame(Current()), window, 1);
  place(m_scrollBar);
  m_scrollBar->Bind(Orvane::kOVEdgeRight, this, Orvane::kOVEdgeRight);
  m_scrollRightButton = button(w - 16, 40, 16, 3, "timeline_scroll_right", nullptr);
  m_scrollRightButton->Bind(Orvane::kOVEdgeHorizontal, this, Orvane::kOVEdgeRight);
  m_canvas->SetCurrentFrame(Current());
  // The pane does not listen to the canvas yet, so no message from this fit reaches it. That is
  // why UpdateScrollBar is called by hand further down.
  m_canvas->FitRange(static_cast<float>(Start()), static_cast<float>(End()), true);

  m_liveUpdateToggle = button(6, y, 20, Orvane::kOVPanelButtonToggles, "open_preview_window",
                              "Toggle live update for 3D Previews");
  m_liveUpdateToggle->SetValue(1, 0);
  m_rangeLabel =
      new Orvane::OVStaticText(Box(42, sb + 48, 104, 13), "Frames : Start/End", window, 0);
  place(m_rangeLabel);
  auto field = [&](int x, const char* tooltip) {
    auto* f = new Orvane::OVEditText(Box(x, y, 40, eh), std::string(), window, 0);
    f->SetTooltip(tooltip);
    place(f);
    return f;
  };
  m_startField = field(154, "Set start frame for working frame range");
  m_endField = field(200, "Set end frame for working frame range");
  m_currentLabel = new Orvane::OVStaticText(Box(256, sb + 48, 45, 13), "Current", window, 0);
  place(m_currentLabel);
  m_currentField = field(307, "Set the current frame");
  // Half the height difference is taken off the top to centre the stepper on the field beside it:
  // a stepper 22 high next to a field 16 high starts 3 pixels above it.
  m_stepper =
      new Orvane::OVStepper(Box(349, y - (sh - eh) / 2, 11, sh), apAnimWholeFrame(Start()),
                            apAnimWholeFrame(End()), apAnimWholeFrame(Current()), 0, window, 0);
  place(m_stepper);
  // The first texts are set before any handler listens.
  m_startField->SetText(apAnimWholeFrame(Start()), 1);
  m_endField->SetText(apAnimWholeFrame(End()), 1);
  m_currentField->SetText(WholeFrame(Current()), 3, 1);

  m_fitRangeButton = button(379, y, 20, Orvane::kOVPanelButtonNormal, "timeline_zoom_home",
                            "Fit to working frame range");
  // Buttons of one group stand 19 pixels apart though each is 20 wide, so neighbours share a
  // one-pixel edge: 379 to 399, then 398 to 418.
  m_fitKeysButton =
      button(398, y, 20, Orvane::kOVPanelButtonNormal, "dope_sheet_fit_current", "Fit to keys");
  m_firstButton =
      button(426, y, 20, Orvane::kOVPanelButtonNormal, "timelinefirstframe", "Jump to first frame");
  m_previousButton =
      button(445, y, 20, Orvane::kOVPanelButtonNormal, "timelineprevframe", "Go to previous frame");
  m_playToggle =
      button(464, y, 20, Orvane::kOVPanelButtonToggles, "timelineplay", "Play animation");
  // If the second image cannot be loaded, the toggle simply keeps the one it was built with.
  Orvane::OVBitmap playing;
  if (playing.LoadFromResource("", "timelineplayon", true)) m_playToggle->SetImage(playing, 1, 0);
  m_nextButton =
      button(483, y, 20, Orvane::kOVPanelButtonNormal, "timelinenextframe", "Go to next frame");
  m_lastButton =
      button(502, y, 20, Orvane::kOVPanelButtonNormal, "timelinelastframe", "Go to last frame");
  m_loopToggle = button(542, y, 20, Orvane::kOVPanelButtonToggles, "timeline_playback_loop",
                        "Toggle playback loop mode");
  m_backAndForthToggle =
      button(561, y, 20, Orvane::kOVPanelButtonToggles, "timeline_playback_back_forth",
             "Toggle playback loop back-and-forth mode");
  m_frameByFrameToggle = button(580, y, 20, Orvane::kOVPanelButtonToggles, "lock_frames_button",
                                "Toggle playback between realtime and frame-by-frame");
  m_frameByFrameToggle->SetValue(m_frameByFrame ? 1 : 0, 0);

  // Equal minimum and maximum pin the height, so a resize can change only the width, which the
  // edge bindings above follow.
  SetHeight(height);
  SetMinimumHeight(height);
  SetMaximumHeight(height);
  UpdateScrollBar();

  // Listening starts last, once every control exists, because the handlers use the canvas, fields,
  // stepper and bar without null checks. A new control must also join the list below, or
  // HandleButton will not hear from it.
  ListenTo(&m_playbackTimer);
  ListenTo(m_canvas);
  for (Orvane::OVControl* control : std::initializer_list<Orvane::OVControl*>{
           m_scrollLeftButton, m_scrollBar, m_scrollRightButton, m_liveUpdateToggle, m_startField,
           m_endField, m_currentField, m_stepper, m_fitRangeButton, m_fitKeysButton, m_playToggle,
           m_previousButton, m_nextButton, m_firstButton, m_lastButton, m_loopToggle,
           m_backAndForthToggle, m_frameByFrameToggle})
    ListenTo(control);
  ListenToController();
}

// Gives up only the pane's share in the controller; the controls are not deleted here.
apTimelinePane::~apTimelinePane() { m_controller.reset(); }

// These three ask the controller on each call and cache nothing. Without one they answer with a
// range of 1 to 100 and frame 1, so layout and fitting still have numbers to work with.
double apTimelinePane::Start() const { return m_controller ? m_controller->StartFrame() : 1; }
double apTimelinePane::End() const { return m_controller ? m_controller->EndFrame() : 100; }
double apTimelinePane::Current() const { return m_controller ? m_controller->CurrentFrame() : 1; }

// The core is listened to even without a controller, since its project message is what brings one
// later.
void apTimelinePane::ListenToController() {
  if (m_controller) ListenTo(m_controller.get());
  ListenTo(LV2Core::Instance());
}

// Copies the parts of the reference, so curve may go away after the call, but the node it points
// to must outlive its time as the shown node.
void apTimelinePane::SetShownParameter(const apAnimCurveRef& curve) {
  m_shownNode = curve.node;
  m_shownParameter = curve.paramIndex;
  m_shownComponent = curve.component;
  m_canvas->RequestRedraw();
}

// Null means nothing to show: no node, a negative index as left by a controller reset, a parameter
// without animation, or a component without a first key.
nxAnimKey* apTimelinePane::GetFirstKeyOfShownParameter() const {
  if (!m_shownNode || m_shownParameter < 0 || m_shownComponent < 0) return nullptr;
  nxAnimate* anim = m_shownNode->ParamAnim(m_shownParameter);
  return anim ? anim->FirstKey(m_shownComponent) : nullptr;
}

void apTimelinePane::SetLiveUpdate(const unsigned char& on) { m_liveUpdateToggle->SetValue(on, 0); }

// The sender is tested before the id. Messages from the timer, canvas, controller and core end
// here even when their id is not handled; only the remaining senders can reach the base class.
void apTimelinePane::ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) {
  const uint32_t id = message.GetMessageID();
  if (sender == &m_playbackTimer) {
    if (id == Orvane::kOVTimerFiredMessage) HandlePlaybackTimer();
    return;
  }
  if (sender == m_canvas) {
    switch (id) {
      case kTimelineZoomChangedMessage:
        UpdateScrollBar();
        return;
      case kTimelineFrameCursorMovedMessage:
        // The canvas is the source here, and the fields and stepper are left to the controller's
        // change message.
        if (m_controller) m_controller->SetCurrentFrame(m_canvas->GetCurrentFrame());
        return;
      case kTimelineViewScrolledMessage:
        m_scrollPosition = static_cast<float>(m_canvas->GetViewStart());
        UpdateScrollBar();
        return;
      case kQueryFrameRangeMessage:
        // The reply is written into the sender's own array of two doubles, end frame first: a
        // range of 1 to 100 is returned as 100, 1.
        if (auto* range = static_cast<double*>(message.GetData())) {
          range[0] = End();
          range[1] = Start();
        }
        return;
      case Orvane::kOVFocusGainedMessage:
        SendAMessage(kTimelineFocusedMessage, nullptr);
        return;
      default:
        return;
    }
  }
  if (m_controller && sender == m_controller.get()) {
    HandleControllerMessage(id, message.GetData());
    return;
  }
  if (sender == LV2Core::Instance()) {
    if (id != kProjectInitialisedMessage) return;
    // This has to precede the assignment below: afterwards m_controller no longer names the old
    // controller, which may already be destroyed if the pane held its last share.
    if (m_controller) StopListeningTo(m_controller.get());
    auto* next = static_cast<std::shared_ptr<apAnimationController>*>(message.GetData());
    if (!next) return;
    m_controller = *next;
    ListenToController();
    return;
  }
  if (id == Orvane::kOVActionMessage || id == Orvane::kOVValueChangedMessage) {
    HandleButton(sender);
    return;
  }
  OVPane::ReceiveAMessage(sender, message);
}

void apTimelinePane::HandleButton(Orvane::OVMessenger* sender) {
  // The view, the live-update toggle and the playback modes work without a controller; the
  // range then is the one the pane was built with.
  if (sender == m_scrollBar) {
    // The bar starts at the start frame: value v shows view start start - 1 + v.
    m_scrollPosition = static_cast<float>(Start() - 1 + m_scrollBar->GetValue());
    // This mapping is the inverse of the one in UpdateScrollBar: with start frame 10, bar value 5
    // gives view start 14 here, and 14 - 10 + 1 gives 5 there.
    m_canvas->SetViewStart(m_scrollPosition);
    m_canvas->RequestRedraw();
  } else if (sender == m_scrollLeftButton || sender == m_scrollRightButton) {
    m_canvas->PanStep(sender == m_scrollLeftButton);
  } else if (sender == m_liveUpdateToggle) {
    // The message carries the address of this local, so a receiver must read the value during the
    // call and not keep the pointer.
    unsigned char on = m_liveUpdateToggle->GetValue() != 0 ? 1 : 0;
    SendAMessage(kTimelineLiveUpdateToggledMessage, &on);
  } else if (sender == m_currentField) {
    if (m_controller)
      m_controller->SetCurrentFrame(static_cast<float>(m_currentField->GetTextAsFloat()));
  } else if (sender == m_stepper) {
    const int v = m_stepper->GetValue();
    // The field is written here as well because the controller's change message leaves it alone
    // while it has the focus.
    m_currentField->SetText(static_cast<double>(v), 3, 0);
    if (m_controller) m_controller->SetCurrentFrame(v);
  } else if (sender == m_startField) {
    // The range ends are read as whole numbers, whereas the current-frame field may hold a
    // fraction.
    if (m_controller)
      m_controller->SetStartFrame(static_cast<double>(m_startField->GetTextAsLong()));
  } else if (sender == m_endField) {
    if (m_controller) m_controller->SetEndFrame(static_cast<double>(m_endField->GetTextAsLong()));
  } else if (sender == m_fitRangeButton) {
    m_canvas->FitRange(static_cast<float>(Start()), static_cast<float>(End()), true);
  } else if (sender == m_fitKeysButton) {
    const nxAnimKey* first = GetFirstKeyOfShownParameter();
    // Without keys the view stays as it is. The fit below takes the ends of the key list as its
    // limits, so it relies on the list being in frame order; a single key gives a zero-width range
    // such as 12 to 12.
    if (!first) return;
    const nxAnimKey* last = first;
    while (last->Next()) last = last->Next();
    m_canvas->FitRange(static_cast<float>(first->Frame()), static_cast<float>(last->Frame()), true);
  } else if (sender == m_playToggle) {
    HandlePlayPressed();
  } else if (sender == m_previousButton) {
    // The working range bounds the steps; first and last jump from anywhere.
    if (Current() - 1 >= Start()) TransportTo(Current() - 1);
  } else if (sender == m_nextButton) {
    // Only the end is tested, so a cursor before the start can still step towards the range. At
    // 99.5 with the end at 100 nothing moves, since 100.5 would lie past it.
    if (Current() + 1 <= End()) TransportTo(Current() + 1);
  } else if (sender == m_firstButton) {
    TransportTo(static_cast<float>(Start()));
  } else if (sender == m_lastButton) {
    TransportTo(static_cast<float>(End()));
  } else if (sender == m_loopToggle) {
    // Loop and back-and-forth exclude each other. Pressing loop in mode 2 releases the other
    // toggle and gives mode 1; releasing loop gives mode 0.
    if (m_backAndForthToggle->GetValue() != 0) m_backAndForthToggle->SetValue(0, 0);
    m_playbackMode = m_loopToggle->GetValue() != 0 ? 1 : 0;
  } else if (sender == m_backAndForthToggle) {
    if (m_loopToggle->GetValue() != 0) m_loopToggle->SetValue(0, 0);
    m_playbackMode = m_backAndForthToggle->GetValue() != 0 ? 2 : 0;
  } else if (sender == m_frameByFrameToggle) {
    m_frameByFrame = m_frameByFrameToggle->GetValue() != 0;
  }
}

// The flag lets the frame-change handler overwrite the current field even while it has the focus.
// The old value is restored rather than cleared, because during playback the flag is already set
// and must stay so.
void apTimelinePane::TransportTo(double frame) {
  if (!m_controller) return;
  const bool was = m_transportActive;
  m_transportActive = true;
  m_controller->SetCurrentFrame(frame);
  m_transportActive = was;
}

void apTimelinePane::HandleControllerMessage(uint32_t id, void* data) {
  switch (id) {
    case kAnimationControllerResetMessage:
      m_playbackTimer.Stop();
      // The node is not owned and may not survive the reset, so the pointer is dropped and the
      // indices go to -1, which GetFirstKeyOfShownParameter reads as nothing shown.
      m_shownNode = nullptr;
      m_shownParameter = -1;
      m_shownComponent = -1;
      m_canvas->Reset();
      return;
    case kCurrentFrameChangedMessage: {
      const double c = Current();
      // The user's typing is kept, unless the transport moves the frame.
      if (!m_currentField->AreYouFocussed() || m_transportActive)
        m_currentField->SetText(WholeFrame(c), 3, 0);
      // The 0 keeps the stepper quiet. If it reported the change, frame 12.4 would come back
      // through HandleButton as 12 and overwrite the controller's fraction. The canvas gets the
      // unrounded frame.
      m_stepper->SetValue(apAnimWholeFrame(c), 0);
      m_canvas->SetCurrentFrame(c);
      m_canvas->RequestRedraw();
      return;
    }
    case kStartFrameChangedMessage:
    case kEndFrameChangedMessage: {
      const bool start = id == kStartFrameChangedMessage;
      // Held to the int range: a frame typed past it reads as the range's end.
      const int v = apAnimWholeFrame(start ? Start() : End());
      Orvane::OVEditText* field = start ? m_startField : m_endField;
      if (!field->AreYouFocussed()) field->SetText(v, 0);
      // The bar's extent and its zero point both depend on the range, so it is refitted for a
      // change at either end.
      UpdateScrollBar();
      if (start)
        m_stepper->SetMinValue(v);
      else
        m_stepper->SetMaxValue(v);
      m_canvas->RequestRedraw();
      return;
    }
    case kAnimKeyInsertedMessage:
    case kAnimKeyMovedMessage:
    case kAnimKeyRemovedMessage: {
      const auto* key = static_cast<const nxAnimNotificationData*>(data);
      // Keys of other parameters are not drawn on the canvas, so their changes need no redraw.
      if (key && key->node == m_shownNode && key->paramIndex == m_shownParameter &&
          key->component == m_shownComponent)
        m_canvas->RequestRedraw();
      return;
    }
    default:
      return;
  }
}

// The scrollable span r runs from one frame before the start to two after the end. For 1 to 100 it
// is 102; with 51 frames visible the extent is 51, so value 0 shows 0 to 51 and value 51 shows 51
// to 102.
void apTimelinePane::UpdateScrollBar() {
  double vf = 0, vl = 0;
  m_canvas->GetVisibleRange(vf, vl);
  const double v = vl - vf;
  const double r = End() + 3 - Start();
  // Everything fits, so there is nothing to scroll. An inverted range that makes r zero or
  // negative also ends here, which keeps r positive for the division below.
  if (v >= r) {
    m_scrollBar->SetMinValue(0);
    m_scrollBar->SetMaxValue(0);
    m_scrollBar->SetValue(0, 0);
    m_scrollBar->Disable();
    return;
  }
  // Whole numbers already, so the held rounding only holds them to the int range (the thumb,
  // a share of the extent, always lies inside it).
  const int extent = apAnimWholeFrame(std::floor(r - v));
  m_scrollBar->SetMinValue(0);
  m_scrollBar->SetMaxValue(extent);
  // The fraction is cut for the bar only, and silently: view start 14.7 with start frame 10 shows
  // as 5, and a report would move the canvas back to 14.
  m_scrollBar->SetValue(apAnimWholeFrame(std::trunc(m_scrollPosition - Start() + 1)), 0);
  m_scrollBar->SetThumbSize(static_cast<int>(std::floor(extent * v / r)));
  m_scrollBar->Enable();
}

// Reads the toggle after it has changed. The timer fires far more often than frames advance;
// HandlePlaybackTimer does the pacing. Each start runs forwards, and stopping leaves the cursor
// where it is.
void apTimelinePane::HandlePlayPressed() {
  if (m_playToggle->GetValue() != 0) {
    m_playingBackwards = false;
    m_playbackStarted = false;
    m_transportActive = true;
    m_playbackTimer.Start(1, Orvane::kOVTimebaseMilliseconds, false);
  } else {
    m_transportActive = false;
    m_playingBackwards = false;
    m_playbackTimer.Stop();
  }
}

// An early return leaves m_lastTick alone, so waiting time adds up: after a busy spell of 410 ms,
// realtime playback moves 10 frames at once.
void apTimelinePane::HandlePlaybackTimer() {
  // Nothing moves while the application is busy.
  if (LV2ApplicationBusy() || !m_controller) return;
  double c = Current();
  const double s = Start(), e = End();
  const Orvane::OVSystemTime now = Orvane::OVSystemTime::GetTheCurrentTime();
  if (!m_playbackStarted) {
    // The first tick steps at once.
    m_lastTick = now;
    // Dating the last tick back by 41 ms gets past the 40 ms test below and makes the first step
    // exactly one frame.
    m_lastTick.AddTime(-41, Orvane::kOVTimebaseMilliseconds);
    m_playbackStarted = true;
  }
  // Tested before the pacing, so play pressed at or past the end frame stops on the first tick
  // without moving.
  if (m_playbackMode == 0 && c >= e) {
    m_playbackTimer.Stop();
    m_playToggle->SetValue(0, 1);
    m_playingBackwards = false;
    m_transportActive = false;
    return;
  }
  const int32_t dt = m_lastTick.DeltaTime(now);
  if (dt <= 40) return;
  // Realtime: one frame per 41 ms, whole frames only.
  const int step = m_frameByFrame ? 1 : dt / 41;
  switch (m_playbackMode) {
    case 0:
      c = std::min(e, c + step);
      break;
    case 1:
      // The overshoot is not carried over: from 98 with step 5 and end 100, the loop restarts
      // exactly at the start frame.
      c += step;
      if (c > e) c = s;
      break;
    default:
      if (!m_playingBackwards) {
        c += step;
        if (c > e) {
          // Turns back from the end itself: from 100 with step 1, 101 is past the end, so the next
          // frame is 99 and the end is not shown twice.
          c = e - step;
          m_playingBackwards = true;
        }
      } else {
        c -= step;
        if (c < s) {
          c = s + step;
          m_playingBackwards = false;
        }
      }
      break;
  }
  m_controller->SetCurrentFrame(c);
  // Uses the time taken on entry, so whatever SetCurrentFrame spends on updating the display
  // counts towards the next step.
  m_lastTick = now;
}
