// Tests of the timeline canvas and pane: the frame axis, tick steps, fits and zoom limits, the
// cursor drag with autoscroll, keying after a drag, nudges, the pane's layout, scroll bar,
// playback modes and steps, and the fields following the controller.
#include "lvlib/animation/timeline_pane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "lvlib/animation/curve_editor_test_world.h"
#include "lvlib/animation/timeline_ogl_canvas.h"
#include "lvlib/app/core.h"
#include "lvlib/bindings/input_action.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/prefs/progress_manager.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/static_text.h"
#include "orvane/controls/stepper.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/testing/recording_platform.h"

namespace {

using Orvane::OVPoint;
using Orvane::recording::RecordingPlatform;

// TheAxis and fit tests swap in a begin entry that raises this;
// FitsPlaceTheRangeEdgeToEdgeOrCentred sets it to 0 before drawing, so the count covers a single
// DrawTicks.
int gLines = 0;  // lines begun through the GL call table

// Adds a timeline pane and a listener to the curve editor's test world, which supplies the
// controller, window, node, parameters and key helpers. The pane does not exist until a test calls
// MakeTimeline or builds one itself, so the helpers below must not run before that.
class TimelineTest : public lvcurvetest::CurveEditorWorld {
 protected:
  // Tests replace entries of the process-wide GL call table. Without the reset, the next test
  // would draw through this one's stubs.
  ~TimelineTest() override { Orvane::OVResetOpenGLCalls(); }
  // Replaces a pane made earlier in the same test: the new one is built first, then the old one is
  // destroyed by the assignment, so references taken from the old pane or its canvas dangle from
  // here on.
  apTimelinePane& MakeTimeline(int width = 600) {
    // The rectangle runs top, left, bottom, right, so the pane is 84 high and the given width
    // across.
    timeline =
        std::make_unique<apTimelinePane>(controller, Orvane::OVRect{0, 0, 84, width}, *window);
    timelineListener.ListenTo(timeline.get());
    return *timeline;
  }
  apTimelineOGLCanvas& TimelineCanvas() { return *timeline->GetCanvas(); }
  // Canvas view at zoom 1 from view start 0.
  void ZoomOne() {
    // ZoomAbout holds a frame in place rather than the view start, so the start is set again
    // afterwards to be exactly 0, whatever the zoom left behind.
    TimelineCanvas().SetViewStart(0);
    TimelineCanvas().ZoomAbout(1, 0);
    TimelineCanvas().SetViewStart(0);
  }
  // The axis mapping used throughout: 4 pixels a frame at zoom 1, after a left margin of 10. At
  // zoom 1 from start 0, frame 30 falls on pixel 4 x 30 + 10 = 130. The rounding can miss the
  // exact position of a fractional frame by half a pixel.
  OVPoint AtFrame(double frame, int y = 10) {
    return OVPoint(
        static_cast<int>(std::lround(
            4 * TimelineCanvas().GetZoom() * (frame - TimelineCanvas().GetViewStart()) + 10)),
        y);
  }
  // Sets the fake clock, in milliseconds, and calls the timer's handler directly, so playback is
  // tested without waiting. Calls must pass rising times, as the steps come from the difference
  // between them.
  void Tick(int64_t at) {
    lvundotest::gNow = at;
    timeline->HandlePlaybackTimer();
  }
  // Reads the top coordinate of the control's bounds, which is 56 for the controls of the lower
  // row.
  int Bottom(Orvane::OVControl* c) { return c->GetBounds().top; }

  // The listener is declared after the pane and so is destroyed before it, and both go before the
  // world's window and controller, which belong to the base class.
  std::unique_ptr<apTimelinePane> timeline;
  lvcurvetest::Listener timelineListener;
};

TEST_F(TimelineTest, TheAxisShowsItsRangeAndStepsItsTicks) {
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ASSERT_EQ(canvas.GetWidth(), 500);
  ZoomOne();
  double first = 0, last = 0;
  canvas.GetVisibleRange(first, last);
  // Pixel 0 lies 10 pixels left of the view start, which is 10 / 4 = 2.5 frames. The range ends at
  // pixel 490, ten short of the width: (490 - 10) / 4 = 120.
  EXPECT_DOUBLE_EQ(first, -2.5);
  EXPECT_DOUBLE_EQ(last, 120);
  // The pixel offset leaves the margin out, hence the 10 added here and in the tests below.
  EXPECT_EQ(canvas.PixelOffsetOfFrame(1) + 10, 14);
  // Steps grow through 1, 2 and 5 so that ticks do not crowd. At zoom 0.3 a frame takes 1.2
  // pixels: two frames would leave 2.4 between ticks, five leave 6. At 0.01 a frame takes 0.04
  // pixels, and 100 frames make 4.
  const std::pair<double, double> kCases[] = {{1, 1}, {0.5, 2}, {0.3, 5}, {0.01, 100}, {4, 1}};
  for (const auto& [zoom, step] : kCases) {
    SCOPED_TRACE(zoom);
    canvas.ZoomAbout(zoom, 0);
    EXPECT_EQ(canvas.GetTickStep(), step);
  }
  // Labels: every frame from 20 pixels a frame, every fifth at zoom 1.
  auto narrow = [](const std::string&) { return 1.0; };
  // Zoom 5 gives 4 x 5 = 20 pixels a frame, and at zoom 1 five frames take the same 20. The
  // measuring function reports labels one pixel wide, so the text's width does not force a larger
  // step.
  canvas.ZoomAbout(5, 0);
  canvas.SetViewStart(0);
  std::vector<int> labels = canvas.LabelFrames(narrow);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels[1] - labels[0], 1);
  ZoomOne();
  labels = canvas.LabelFrames(narrow);
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels[1] - labels[0], 5);
  // Zooming out stops at 0.001.
  for (int i = 0; i < 1200; ++i) canvas.ZoomStep(false);
  // Each step out divides by 1.01, so about 695 steps take zoom 1 down to 0.001 and the 1200 above
  // run well past it. The exact comparison shows a clamp, not a value that merely came close.
  EXPECT_EQ(canvas.GetZoom(), 0.001);
}

TEST_F(TimelineTest, FitsPlaceTheRangeEdgeToEdgeOrCentred) {
  MakeTimeline(510);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  canvas.FitRange(0, 100, false);
  // The 510 pixels less the margin leave 500 for 100 frames: 500 / 100 / 4 = 1.25.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 1.25);
  // At 5 pixels a frame, a start of 2 moves frame 0 left by 10 pixels, which cancels the margin
  // and puts it on pixel 0. Frame 100 then falls on 5 x 98 + 10 = 500.
  EXPECT_DOUBLE_EQ(canvas.GetViewStart(), 2);
  EXPECT_EQ(canvas.PixelOffsetOfFrame(0) + 10, 0);
  EXPECT_EQ(canvas.PixelOffsetOfFrame(100) + 10, 500);
  // With the margin the range sits about the middle.
  canvas.FitRange(10, 30, true);
  // Two frames are added on each side, so 24 frames share 500 pixels, about 20.83 each. The middle
  // frame 20 sits at 510 / 2 = 255, which puts frame 10 near 46.7 and frame 30 near 463.3.
  const double x10 = 4 * canvas.GetZoom() * (10 - canvas.GetViewStart()) + 10;
  const double x30 = 4 * canvas.GetZoom() * (30 - canvas.GetViewStart()) + 10;
  EXPECT_NEAR((x10 + x30) / 2, 255, 1e-3);
  // A zero-span fit reaches a huge zoom, and the tick walk still ends at the edge.
  canvas.FitRange(5, 5, false);
  EXPECT_GT(canvas.GetZoom(), 1e12);
  gLines = 0;
  // The stubs below let DrawTicks run without a GL context; apart from begin, which counts, they
  // do nothing.
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.begin = [](uint32_t) { ++gLines; };
  gl.end = [] {};
  gl.vertex3f = [](float, float, float) {};
  gl.color3f = [](float, float, float) {};
  gl.pushAttrib = [](uint32_t) {};
  gl.popAttrib = [] {};
  gl.enable = [](uint32_t) {};
  gl.lineStipple = [](int32_t, uint16_t) {};
  canvas.DrawTicks();
  // One frame is now trillions of pixels wide, so a walk that ends at the canvas edge can begin
  // very few lines.
  EXPECT_LT(gLines, 10);
}

TEST_F(TimelineTest, ACanvasWithoutRoomPastItsMarginKeepsItsViewForTheNextResize) {
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ZoomOne();
  double first = 0, last = 0;
  // Kept to compare with the range shown after the canvas has been narrow and wide again.
  canvas.GetVisibleRange(first, last);
  // At width 10 nothing is left right of the margin: the resize's fit and the fit button
  // leave the view as it was.
  canvas.SetBoundsWidthHeight(0, 0, 10, 40);
  canvas.FitRange(1, 100, true);
  canvas.FitRange(1, 100, false);
  // Exact comparison, as the view must not be touched at all. Width 10 less the margin leaves 0
  // pixels, and a fit over them would come out as zoom 0.
  EXPECT_EQ(canvas.GetViewStart(), 0);
  EXPECT_EQ(canvas.GetZoom(), 1);
  // Wide again, the frames shown before come back, and the tick walk ends at the edge.
  canvas.SetBoundsWidthHeight(0, 0, 500, 40);
  // Asserted rather than expected: with an infinite or undefined start or zoom the test must end
  // here, before DrawTicks walks the axis with it.
  ASSERT_TRUE(std::isfinite(canvas.GetViewStart()));
  ASSERT_TRUE(std::isfinite(canvas.GetZoom()));
  double first2 = 0, last2 = 0;
  canvas.GetVisibleRange(first2, last2);
  EXPECT_NEAR(first2, first, 1e-3);
  EXPECT_NEAR(last2, last, 1e-3);
  lvanimtest::RecordGL(false);
  canvas.DrawTicks();
  // Counts finished primitives through the log's "end" entries; the bound is the canvas width in
  // pixels.
  EXPECT_LT(std::count(lvanimtest::glLog.begin(), lvanimtest::glLog.end(), "end"), 500);
}

TEST_F(TimelineTest, LabelsStartAtTheExactXOfTheirFrameAndAZeroSpanFitLabelsOneFrame) {
  MakeTimeline(510);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  // The start is set first and the zoom is then taken about that same frame 0.3, which sits at the
  // margin, so the start stays 0.3.
  canvas.SetViewStart(0.3);
  canvas.ZoomAbout(1.1, 0.3);
  // x of frame 5 = 4.4 x 4.7 + 10 = 30.68, not its rounded pixel 31; half of 6 is 2.
  EXPECT_NEAR(canvas.LabelX(5, 6), 28.68, 1e-9);
  // A label 7 wide moves left by 3, one 6 wide by 2, as above: 30.68 - 3 = 27.68.
  EXPECT_NEAR(canvas.LabelX(5, 7), 27.68, 1e-9);
  // The label gap spans both ends of the int range here (taken in 64 bits).
  canvas.FitRange(0.5, 0.5, false);
  // Frames 0 and 1 lie so far off either side of 0.5 that their pixel offsets stop at the ends of
  // int. Their distance is 4294967295, which a 32-bit int cannot hold.
  ASSERT_EQ(canvas.PixelOffsetOfFrame(1), INT_MAX);
  ASSERT_EQ(canvas.PixelOffsetOfFrame(0), INT_MIN);
  auto narrow = [](const std::string&) { return 1.0; };
  EXPECT_EQ(canvas.LabelFrames(narrow), std::vector<int>{0});
}

TEST_F(TimelineTest, StepsDragsAndTheWheelZoomAtTheirRatesAndTheWheelKeepsThePointersFrame) {
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ZoomOne();
  canvas.ZoomStep(true);
  // One step multiplies the zoom by 1.01, and the step out divides by the same factor, so the pair
  // returns to 1.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 1.01);
  EXPECT_EQ(canvas.GetViewStart(), 0);  // the frame at the margin stays
  canvas.ZoomStep(false);
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 1);
  canvas.ZoomByDrag(10);
  // Dragging zooms by a factor of 1.005 for each pixel, compounded: ten pixels give about 1.051.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), std::pow(1.005, 10));
  ZoomOne();
  using W = lvcurvetest::CurveEditorWorld;
  // At zoom 1 the pointer's pixel 210 is frame (210 - 10) / 4 = 50, the frame both wheel turns
  // must leave in place.
  Orvane::OVMouseEvent wheel = W::Mouse(Orvane::OVMouseEvent::kWheelMoved, OVPoint(210, 20), 0);
  wheel.wheelDirection = 2;
  wheel.wheelAxis = 2;
  wheel.wheelDelta = 2;
  canvas.MouseWheelMoved(wheel);
  // A delta of 2 applies the factor 1.005 twice. To keep frame 50 under pixel 210 the view start
  // moves from 0 to about 0.496.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 1.005 * 1.005);
  EXPECT_NEAR(canvas.FrameAtPixel(210), 50, 1e-9);
  wheel.wheelDirection = 1;  // zoom out: the delta is negated
  canvas.MouseWheelMoved(wheel);
  // A tolerance is needed because the two turns multiply by rounded factors that need not cancel
  // to exactly 1.
  EXPECT_NEAR(canvas.GetZoom(), 1, 1e-12);
  EXPECT_NEAR(canvas.FrameAtPixel(210), 50, 1e-9);
}

TEST_F(TimelineTest, PansStepThreePixelsAndDragByThePointer) {
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ZoomOne();
  canvas.PanStep(false);
  // Three pixels at 4 pixels a frame are 0.75 frames; false moves the view to later frames, true
  // back to earlier ones.
  EXPECT_DOUBLE_EQ(canvas.GetViewStart(), 0.75);
  canvas.PanStep(true);
  EXPECT_DOUBLE_EQ(canvas.GetViewStart(), 0);
  // A pan drag (button 1 with modifier 2) moves the view with the pointer.
  using W = lvcurvetest::CurveEditorWorld;
  auto press = W::Mouse(Orvane::OVMouseEvent::kButtonDown, OVPoint(100, 10), 1, 2);
  canvas.MouseDown(press);
  auto move = W::Mouse(Orvane::OVMouseEvent::kMoved, OVPoint(100, 10), 1, 2);
  // The press and the first move go to the canvas, the moves after that and the release to its
  // mouse tracker. That first move repeats the press point, so the drag starts from no distance.
  canvas.MouseMoved(move);
  canvas.GetMouseTracker().MouseMoved(move);
  auto to = W::Mouse(Orvane::OVMouseEvent::kMoved, OVPoint(140, 10), 1, 2);
  canvas.GetMouseTracker().MouseMoved(to);
  // The pointer went 40 pixels right, which is 10 frames, so the start falls by 10. Frame 22.5,
  // under pixel 100 at the press, is now under pixel 140.
  EXPECT_DOUBLE_EQ(canvas.GetViewStart(), -10);
  auto up = W::Mouse(Orvane::OVMouseEvent::kButtonUp, OVPoint(140, 10), 1, 2);
  canvas.GetMouseTracker().MouseUp(up);
}

TEST_F(TimelineTest, AMarginFitOfOneFrameSpansFourAndFitsReportTheViewThenTheZoom) {
  MakeTimeline(510);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  lvanimtest::Listener canvasListener;
  canvasListener.ListenTo(&canvas);
  canvas.FitRange(20, 20, true);
  // A span of 0 plus two frames on each side is 4 frames over 500 pixels, so the zoom is 31.25
  // instead of growing without bound.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 500.0 / 4 / 4);
  EXPECT_NEAR(4 * canvas.GetZoom() * (20 - canvas.GetViewStart()) + 10, 255, 1e-3);
  // The vectors are compared whole, so the order of the two messages counts, as does there being
  // no further one.
  EXPECT_EQ(canvasListener.ids,
            (std::vector<uint32_t>{kTimelineViewScrolledMessage, kTimelineZoomChangedMessage}));
}

TEST_F(TimelineTest, CentringOnTheFrameCursorPutsItMidViewWithoutAMessage) {
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ZoomOne();
  // Set on the canvas alone, well outside the view, so that centring has a distance to cover.
  canvas.SetCurrentFrame(300);
  // Attached after ZoomOne, so the messages of that set-up do not reach it and the list starts
  // empty.
  lvanimtest::Listener canvasListener;
  canvasListener.ListenTo(&canvas);
  canvas.CentreOnFrameCursor();
  // The visible range -2.5 to 120 moves by its middle's distance to frame 300.
  EXPECT_DOUBLE_EQ(canvas.GetViewStart(), 241.25);
  EXPECT_TRUE(canvasListener.ids.empty());
  // No font here, so no tag to double click: nothing moves.
  using W = lvcurvetest::CurveEditorWorld;
  auto twice = W::Mouse(Orvane::OVMouseEvent::kButtonDown, OVPoint(495, 5));
  canvas.SetCurrentFrame(900);
  canvas.MouseDoubleClicked(twice);
  EXPECT_DOUBLE_EQ(canvas.GetViewStart(), 241.25);
}

TEST_F(TimelineTest, KeysReportTheActionsTheyHandle) {
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  struct Case {
    uint32_t code, modifiers;
    bool handled;
  };
  // Two codes occur twice: with modifier 1 they pan, without it they nudge. The result says
  // whether the key belongs to the canvas, not whether it changed anything, as the delete and
  // insert rows show.
  const Case kCases[] = {
      {0x1000C, 0, true},   // zoom in
      {0x1000D, 0, true},   // zoom out
      {0x10001, 1, true},   // pan left
      {0x10002, 1, true},   // pan right
      {0x10029, 0, true},   // fit the working range
      {0x10008, 0, true},   // delete key: nothing, but handled
      {0x1002C, 0, true},   // insert key: likewise
      {0x10001, 0, true},   // nudge left
      {0x10002, 0, true},   // nudge right
      {0x10039, 0, false},  // another action of the domain
      {0x10027, 0, false},  // fit curve: not the timeline's
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    Orvane::OVKeyEvent key;
    key.keyCode = c.code;
    key.modifiers = c.modifiers;
    EXPECT_EQ(canvas.KeyDown(key), c.handled);
  }
  // The fit key fits the working range 1 to 100 with its margin.
  ZoomOne();
  Orvane::OVKeyEvent fit;
  fit.keyCode = 0x10029;
  canvas.KeyDown(fit);
  // The range 1 to 100 spans 99 frames, 103 with two more on each side, over 500 - 10 = 490
  // pixels: a zoom of about 1.189.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 490.0 / 103 / 4);
}

TEST_F(TimelineTest, LosingTheFocusDeselectsTheFrameCursor) {
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  using W = lvcurvetest::CurveEditorWorld;
  // The press must land on the cursor to select it, so the point is worked out from the frame the
  // canvas holds. Press and release share it, which makes this a click and not a drag.
  const OVPoint at = AtFrame(canvas.GetCurrentFrame());
  auto down = W::Mouse(Orvane::OVMouseEvent::kButtonDown, at);
  canvas.MouseDown(down);
  auto up = W::Mouse(Orvane::OVMouseEvent::kButtonUp, at);
  canvas.MouseUp(up);
  ASSERT_TRUE(canvas.IsFrameCursorSelected());
  canvas.LostFocus();
  EXPECT_FALSE(canvas.IsFrameCursorSelected());
}

// The colours a drawing call set, in order.
std::vector<std::string> Colours() {
  // Reads the recorded log, so a test calls RecordGL before the drawing whose colours it wants.
  // Searching backwards from position 0 can match at the front of a line alone, which leaves
  // vertex and other entries out.
  std::vector<std::string> colours;
  for (const std::string& line : lvanimtest::glLog)
    if (line.rfind("colour", 0) == 0) colours.push_back(line);
  return colours;
}

TEST_F(TimelineTest, KeyMarksAreGreenLeftOfTheFirstRedRightOfTheLastAndYellowBetween) {
  // Keys component 1 of the offset at frame 10, the component shown below. Being the sole key it
  // is both first and last, so its mark is green on the left and red on the right.
  Key(offset, 1, 10, 1);
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ZoomOne();
  timeline->SetShownParameter({node, offset, 1});
  lvanimtest::RecordGL(true);
  canvas.DrawKeys();
  EXPECT_EQ(Colours(), (std::vector<std::string>{"colour 0 0.9 0", "colour 0.9 0 0"}));
  // The third entry, after the colour and the start of the primitive, is the first vertex, half a
  // pixel left of the key's x: 4 x 10 + 10 - 0.5 = 49.5.
  EXPECT_EQ(lvanimtest::glLog[2], "v 49.5 40");  // frame 10 at x 50: its left line
  Key(offset, 1, 20, 1);
  Key(offset, 1, 30, 1);
  Key(offset, 1, 400, 1);  // beyond the right edge: not drawn, yet the last key
  Key(offset, 1, -10, 1);  // left of pixel 0: not drawn, yet the first key
  lvanimtest::RecordGL(true);
  canvas.DrawKeys();
  // Three marks of two colours each, for frames 10, 20 and 30. Frame 400 falls on pixel 1610 and
  // frame -10 on pixel -30, so neither is drawn, yet they take the green and red ends away from
  // the visible keys.
  const std::vector<std::string> kYellows(6, "colour 0.9 0.9 0");
  EXPECT_EQ(Colours(), kYellows);
}

TEST_F(TimelineTest, TheBandAndTicksMixTheNetworkViewsColoursAndTheBandIsClippedToTheView) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences are shared by the whole process, so the two colours are kept here and put back
  // at the end; later tests would otherwise draw with these.
  const Orvane::OVColour savedBackground = prefs.networkViewBackgroundColour;
  const Orvane::OVColour savedConnection = prefs.networkViewConnectionColour;
  // Blue and magenta differ in red alone, so the red of a mixed colour reads directly as the share
  // of the connection colour.
  Orvane::OVSetColour(prefs.networkViewBackgroundColour, 0, 0, 255, 255);
  Orvane::OVSetColour(prefs.networkViewConnectionColour, 255, 0, 255, 255);
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ZoomOne();
  lvanimtest::RecordGL(true);
  canvas.DrawTicks();
  // The ticks take 15 per cent of the connection colour over the background; the band below takes
  // 10 per cent.
  EXPECT_EQ(Colours().front(), "colour 0.15 0 1");
  struct Case {
    double viewStart;
    std::vector<std::string> quad;  // working range 1 to 100
  };
  // The x values are the frame's pixel plus a half, after clipping to 0 and the width of 500. From
  // start 0, frames 1 and 100 fall on 14 and 410. From 20, frame 1 falls on -66 and is clipped to
  // 0. From -50, frame 100 falls on 610 and is clipped to 500.
  const Case kCases[] = {
      {0, {"v 14.5 17", "v 410.5 17", "v 410.5 40", "v 14.5 40"}},
      {20, {"v 0.5 17", "v 330.5 17", "v 330.5 40", "v 0.5 40"}},       // start left of pixel 0
      {-50, {"v 214.5 17", "v 500.5 17", "v 500.5 40", "v 214.5 40"}},  // end beyond W
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.viewStart);
    canvas.SetViewStart(c.viewStart);
    lvanimtest::RecordGL(true);
    canvas.DrawWorkingRange();
    // Seven entries: the colour, the start of the quad, four vertices and the end. The slice below
    // depends on this count, so a mismatch ends the test first.
    ASSERT_EQ(lvanimtest::glLog.size(), 7u);
    EXPECT_EQ(lvanimtest::glLog[0], "colour 0.1 0 1");
    EXPECT_EQ(std::vector<std::string>(lvanimtest::glLog.begin() + 2, lvanimtest::glLog.end() - 1),
              c.quad);
  }
  // A change of preferences recolours.
  Orvane::OVSetColour(prefs.networkViewBackgroundColour, 255, 0, 255, 255);
  // The canvas is told of the change by this message. With the background now equal to the
  // connection colour, mixing them in any proportion gives the same magenta.
  LV2Core::Instance()->SendAMessage(kPreferencesChangedMessage, nullptr);
  lvanimtest::RecordGL(true);
  canvas.DrawTicks();
  EXPECT_EQ(Colours().front(), "colour 1 0 1");
  prefs.networkViewBackgroundColour = savedBackground;
  prefs.networkViewConnectionColour = savedConnection;
}

TEST_F(TimelineTest, ABoxZoomFitsTheFramesBetweenItsSidesWithTheMargin) {
  // The box zoom has no default binding: left button with modifier 4 here.
  LV2InputBindingManager* bindings = LV2InputBindingManager::Instance();
  // Added to the shared binding manager, so it is removed again once the drag is over; otherwise
  // it would still hold in later tests.
  bindings->AddBinding(kLV2AnimationPaneDomain, LV2InputActionForKeyName("animPaneWindowedZoomKey"),
                       1, 4, Orvane::OVKeyCode(0), false);
  MakeTimeline(510);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ZoomOne();
  using W = lvcurvetest::CurveEditorWorld;
  // The box is dragged from right to left, from pixel 210 to 110, which are frames 50 and 25, so
  // the fit has to order its sides. The change in height from 10 to 30 has no part in the result.
  auto press = W::Mouse(Orvane::OVMouseEvent::kButtonDown, OVPoint(210, 10), 1, 4);
  canvas.MouseDown(press);
  auto move = W::Mouse(Orvane::OVMouseEvent::kMoved, OVPoint(210, 10), 1, 4);
  canvas.MouseMoved(move);
  auto to = W::Mouse(Orvane::OVMouseEvent::kMoved, OVPoint(110, 30), 1, 4);
  canvas.GetMouseTracker().MouseMoved(to);
  auto up = W::Mouse(Orvane::OVMouseEvent::kButtonUp, OVPoint(110, 30), 1, 4);
  canvas.GetMouseTracker().MouseUp(up);
  bindings->RemoveBinding(kLV2AnimationPaneDomain, 1, 4, Orvane::OVKeyCode(0));
  // Frames 25 to 50, two more on each side, about the middle.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 500.0 / 29 / 4);
  const double x25 = 4 * canvas.GetZoom() * (25 - canvas.GetViewStart()) + 10;
  const double x50 = 4 * canvas.GetZoom() * (50 - canvas.GetViewStart()) + 10;
  EXPECT_NEAR((x25 + x50) / 2, 255, 1e-3);
  // A finished box drag also arms the next release to key, as the cursor drag in the next test
  // does.
  EXPECT_TRUE(canvas.WillKeyOnRelease());
}

TEST_F(TimelineTest, TheCursorDragScrollsAtTheEdgeAndAReleaseAfterADragKeys) {
  Key(offset, 1, 2, 1);
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  ZoomOne();
  canvas.SetCurrentFrame(5);
  using W = lvcurvetest::CurveEditorWorld;
  // Frame 5 is at pixel 30, where the cursor was just put, so the press takes hold of the cursor.
  auto down = W::Mouse(Orvane::OVMouseEvent::kButtonDown, AtFrame(5));
  canvas.MouseDown(down);
  auto move = W::Mouse(Orvane::OVMouseEvent::kMoved, AtFrame(5));
  canvas.MouseMoved(move);
  EXPECT_TRUE(canvas.IsFrameCursorSelected());
  auto edge = W::Mouse(Orvane::OVMouseEvent::kMoved, OVPoint(1, 10));
  canvas.GetMouseTracker().MouseMoved(edge);
  EXPECT_EQ(canvas.GetAutoScrollDirection(), 1);
  // Kept as the base for what follows, so the checks do not depend on the frame the move to pixel
  // 1 gave.
  const double atEdge = canvas.GetCurrentFrame();
  // Fires the timer by hand for one autoscroll step. View, cursor and controller must go back
  // together by one frame, or the cursor would drift away from the pointer.
  canvas.GetAutoScrollTimer().Fired();
  EXPECT_EQ(canvas.GetViewStart(), -1);
  EXPECT_EQ(canvas.GetCurrentFrame(), atEdge - 1);
  EXPECT_EQ(controller->CurrentFrame(), atEdge - 1);
  auto inside = W::Mouse(Orvane::OVMouseEvent::kMoved, OVPoint(200, 10));
  canvas.GetMouseTracker().MouseMoved(inside);
  EXPECT_EQ(canvas.GetAutoScrollDirection(), 0);
  // Back inside, the move stops the scrolling but leaves the cursor's frame alone; the release
  // below is what sets it again.
  EXPECT_EQ(canvas.GetCurrentFrame(), atEdge - 1);
  auto up = W::Mouse(Orvane::OVMouseEvent::kButtonUp, OVPoint(200, 10));
  canvas.GetMouseTracker().MouseUp(up);
  // The view start is -1 after the scroll, so pixel 200 is frame -1 + 190 / 4 = 46.5, and the half
  // rounds up to 47.
  EXPECT_EQ(canvas.GetCurrentFrame(), std::floor(canvas.FrameAtPixel(200) + 0.5));
  // After a drag the next press hits nothing, and its release keys the shown parameter at the
  // nearest frame, unless it falls in the label strip.
  timeline->SetShownParameter({node, offset, 1});
  ASSERT_TRUE(canvas.WillKeyOnRelease());
  // The strip lies along the bottom of the canvas: five pixels above the lower edge is inside it,
  // five below the upper edge is not.
  const int h = canvas.GetHeight();
  auto press = W::Mouse(Orvane::OVMouseEvent::kButtonDown, AtFrame(30, h - 5));
  canvas.MouseDown(press);
  auto inStrip = W::Mouse(Orvane::OVMouseEvent::kButtonUp, AtFrame(30, h - 5));
  canvas.MouseUp(inStrip);
  EXPECT_EQ(Keys(offset, 1).size(), 1u);
  // The release in the strip adds no key yet still uses up the pending one, so a press and release
  // after it would not key either.
  EXPECT_FALSE(canvas.WillKeyOnRelease());
  // Ending the drag through the tracker once more arms the keying again for the second press.
  canvas.GetMouseTracker().MouseUp(up);
  canvas.MouseDown(press);
  auto above = W::Mouse(Orvane::OVMouseEvent::kButtonUp, AtFrame(30, 5));
  canvas.MouseUp(above);
  ASSERT_EQ(Keys(offset, 1).size(), 2u);
  EXPECT_EQ(Keys(offset, 1).back().first, 30);
  // The new key goes to the shown component 1 and not to its neighbour 0 of the same parameter.
  EXPECT_TRUE(Keys(offset, 0).empty());
}

TEST_F(TimelineTest, NudgesMoveOnlyASelectedCursor) {
  MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  Orvane::OVKeyEvent left;
  left.keyCode = 0x10001;
  const double frame = canvas.GetCurrentFrame();
  // The key is reported as handled even though nothing is selected and the frame stays.
  EXPECT_TRUE(canvas.KeyDown(left));
  EXPECT_EQ(canvas.GetCurrentFrame(), frame);
  using W = lvcurvetest::CurveEditorWorld;
  const OVPoint at(
      static_cast<int>(std::lround(4 * canvas.GetZoom() * (frame - canvas.GetViewStart()) + 10)),
      10);
  // A press and release at the cursor's own pixel selects it without dragging, after which the
  // same key moves the canvas and the controller alike.
  auto down = W::Mouse(Orvane::OVMouseEvent::kButtonDown, at);
  canvas.MouseDown(down);
  auto up = W::Mouse(Orvane::OVMouseEvent::kButtonUp, at);
  canvas.MouseUp(up);
  ASSERT_TRUE(canvas.IsFrameCursorSelected());
  EXPECT_TRUE(canvas.KeyDown(left));
  EXPECT_EQ(canvas.GetCurrentFrame(), frame - 1);
  EXPECT_EQ(controller->CurrentFrame(), frame - 1);
}

TEST_F(TimelineTest, TheDefaultMetricsLayTheRowsOut) {
  apTimelinePane& pane = MakeTimeline();
  EXPECT_EQ(pane.GetHeight(), 84);
  EXPECT_EQ(Bottom(pane.GetStartField()), 56);
  EXPECT_EQ(Bottom(pane.GetStepper()), 56);
  EXPECT_EQ(Bottom(pane.GetPlayToggle()), 56);
  EXPECT_EQ(pane.GetPlayToggle()->GetBounds().left, 464);
  EXPECT_EQ(pane.GetLiveUpdateToggle()->GetValue(), 1);
  std::string text;
  pane.GetEndField()->GetText(text);
  EXPECT_EQ(text, "100");
}

TEST_F(TimelineTest, TheScrollBarCoversTheWorkingRangeFromItsStart) {
  apTimelinePane& pane = MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  Orvane::OVScrollBar& bar = *pane.GetScrollBar();
  // The recording platform's own control, which shows what was passed to the native scroll bar,
  // such as the thumb size.
  auto* imp = static_cast<RecordingPlatform::ControlImp*>(bar.GetImplementation());
  // 50 frames visible of the span 102: 52 to scroll, thumb 25.
  canvas.ZoomAbout(490.0 / 200, 0);
  // At 490 / 200 a frame takes 9.8 pixels, so the 490 pixels right of the margin show 50 frames,
  // and 102 - 50 = 52.
  EXPECT_EQ(bar.GetMaxValue(), 52);
  EXPECT_EQ(imp->thumbSize, 25);
  EXPECT_TRUE(bar.AreYouEnabled());
  canvas.ZoomAbout(490.0 / 440, 0);
  // Now 110 frames are in view, more than the span, so there is nothing to scroll and the bar is
  // disabled.
  EXPECT_EQ(bar.GetMaxValue(), 0);
  EXPECT_FALSE(bar.AreYouEnabled());
  // A range far from frame 0: the bar's value 21 shows view start 1020.
  controller->SetStartFrame(1000);
  controller->SetEndFrame(1100);
  canvas.ZoomAbout(490.0 / 200, 0);
  bar.SetValue(21, 1);
  // The bar counts from one frame before the start: 999 + 21 = 1020.
  EXPECT_EQ(canvas.GetViewStart(), 1020);
  canvas.PanStep(false);
  // Three pixels are about 0.31 frames here, so the position becomes fractional and the bar drops
  // the fraction.
  EXPECT_EQ(bar.GetValue(), static_cast<int>(pane.GetScrollPosition() - 999));
}

TEST_F(TimelineTest, LoopAndBackAndForthExcludeEachOther) {
  apTimelinePane& pane = MakeTimeline();
  // The value is set with 0, which leaves the toggle's action to the call below; together they
  // stand for a click. Fields further down pass 1 instead, and the pane acts at once.
  pane.GetLoopToggle()->SetValue(1, 0);
  pane.GetLoopToggle()->Action();
  EXPECT_EQ(pane.GetPlaybackMode(), 1);
  pane.GetBackAndForthToggle()->SetValue(1, 0);
  pane.GetBackAndForthToggle()->Action();
  // Turning back-and-forth on clears the loop toggle, so the mode is 2. Turning it off again gives
  // 0 and does not bring the loop back.
  EXPECT_EQ(pane.GetLoopToggle()->GetValue(), 0);
  EXPECT_EQ(pane.GetPlaybackMode(), 2);
  pane.GetBackAndForthToggle()->SetValue(0, 0);
  pane.GetBackAndForthToggle()->Action();
  EXPECT_EQ(pane.GetPlaybackMode(), 0);
}

TEST_F(TimelineTest, PlaybackStepsByElapsedTimeAndStopsAtTheEnd) {
  apTimelinePane& pane = MakeTimeline();
  controller->SetCurrentFrame(95);
  pane.GetPlayToggle()->SetValue(1, 0);
  pane.GetPlayToggle()->Action();
  ASSERT_TRUE(pane.GetPlaybackTimer().IsRunning());
  // Nothing moves while the application is busy.
  {
    LV2ProgressManager progress;
    int id = 0;
    progress.ReportProgress(id, "Working", true, false, 0.1f, 0.1f);
    ASSERT_GT(LV2ProgressBusyCount(), 0);
    Tick(1999000);
    EXPECT_EQ(controller->CurrentFrame(), 95);
    // Reporting full progress ends the busy state; otherwise it would still hold playback back in
    // the checks below.
    progress.ReportProgress(id, "Working", true, false, 1.0f, 1.0f);
  }
  {
    // A node removal, a render start or a preview pass being prepared holds it too.
    apUpdateSuppressGuard sceneBusy;
    Tick(1999500);
    EXPECT_EQ(controller->CurrentFrame(), 95);
  }
  // The first tick steps one frame at once, then every 100 ms two frames, clamped at the end.
  Tick(2000000);
  EXPECT_EQ(controller->CurrentFrame(), 96);
  Tick(2000100);
  // Steps are whole frames of 41 ms, so 100 ms give two and the rest is dropped.
  EXPECT_EQ(controller->CurrentFrame(), 98);
  Tick(2000120);  // too soon
  EXPECT_EQ(controller->CurrentFrame(), 98);
  Tick(2000200);
  // The tick that came too soon did not move the time base: 100 ms have passed since 2000100,
  // giving two frames. Counted from 2000120 they would be 80 ms and one frame.
  EXPECT_EQ(controller->CurrentFrame(), 100);
  Tick(2000300);
  // At the end with neither loop mode on, playback stops itself and releases the play toggle.
  EXPECT_FALSE(pane.GetPlaybackTimer().IsRunning());
  EXPECT_EQ(pane.GetPlayToggle()->GetValue(), 0);
  // Loop: past the end the frame goes to the start.
  pane.GetLoopToggle()->SetValue(1, 0);
  pane.GetLoopToggle()->Action();
  controller->SetCurrentFrame(99.5);
  pane.GetPlayToggle()->SetValue(1, 0);
  pane.GetPlayToggle()->Action();
  Tick(3000000);
  // One frame on from 99.5 is 100.5, past the end at 100, so the frame goes to the start, 1, and
  // the overshoot is not carried over.
  EXPECT_EQ(controller->CurrentFrame(), 1);
  // Back and forth: past the end it turns, past the start it turns again.
  pane.GetBackAndForthToggle()->SetValue(1, 0);
  pane.GetBackAndForthToggle()->Action();
  controller->SetCurrentFrame(99);
  Tick(3000082);
  // 82 ms are two frames, and 99 + 2 passes the end, so the direction turns and the frame lands on
  // 98.
  EXPECT_EQ(controller->CurrentFrame(), 98);
  EXPECT_TRUE(pane.IsPlayingBackwards());
  controller->SetCurrentFrame(2);
  Tick(3000164);
  // Two frames back from 2 pass the start at 1, so playback turns forwards and lands on 3.
  EXPECT_EQ(controller->CurrentFrame(), 3);
  EXPECT_FALSE(pane.IsPlayingBackwards());
}

TEST_F(TimelineTest, TransportStepsStayInTheRangeAndTypingIsKeptWhileFocused) {
  apTimelinePane& pane = MakeTimeline();
  controller->SetCurrentFrame(1.5);
  pane.GetPreviousButton()->Action();
  // One frame back would be 0.5, before the start at 1. The step is refused as a whole, not
  // clamped to the start.
  EXPECT_EQ(controller->CurrentFrame(), 1.5);
  pane.GetNextButton()->Action();
  // A step adds a whole frame and keeps the fraction.
  EXPECT_EQ(controller->CurrentFrame(), 2.5);
  pane.GetLastButton()->Action();
  EXPECT_EQ(controller->CurrentFrame(), 100);
  // The user types while the frame changes elsewhere: the text stays.
  auto* field =
      static_cast<RecordingPlatform::ControlImp*>(pane.GetCurrentField()->GetImplementation());
  // The focus is set on the recorded control, since there is no real window to give it.
  field->focussed = true;
  pane.GetCurrentField()->SetText("42", 0);
  controller->SetCurrentFrame(7);
  std::string text;
  pane.GetCurrentField()->GetText(text);
  EXPECT_EQ(text, "42");
  // The stepper is not being typed into, so it follows the controller at once while the field next
  // to it waits.
  EXPECT_EQ(pane.GetStepper()->GetValue(), 7);
  // The transport moves the field all the same.
  pane.GetFirstButton()->Action();
  pane.GetCurrentField()->GetText(text);
  EXPECT_EQ(text, "1.000");
}

TEST_F(TimelineTest, WithoutAControllerTheViewAndModeControlsStillAct) {
  timeline = std::make_unique<apTimelinePane>(nullptr, Orvane::OVRect{0, 0, 84, 500}, *window);
  timelineListener.ListenTo(timeline.get());
  apTimelinePane& pane = *timeline;
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  pane.GetLoopToggle()->SetValue(1, 0);
  pane.GetLoopToggle()->Action();
  EXPECT_EQ(pane.GetPlaybackMode(), 1);
  pane.GetFrameByFrameToggle()->SetValue(1, 0);
  pane.GetFrameByFrameToggle()->Action();
  EXPECT_TRUE(pane.IsFrameByFrame());
  pane.GetLiveUpdateToggle()->SetValue(0, 0);
  pane.GetLiveUpdateToggle()->Action();
  EXPECT_EQ(timelineListener.Count(kTimelineLiveUpdateToggledMessage), 1u);
  const double start = canvas.GetViewStart();
  pane.GetScrollRightButton()->Action();
  EXPECT_GT(canvas.GetViewStart(), start);
  // The transport and the fields have nothing to set.
  pane.GetNextButton()->Action();
  pane.GetCurrentField()->SetText("7", 1);
  // Without a controller the transport and the typed 7 change nothing, so the canvas stays at
  // frame 1, the one it starts with.
  EXPECT_EQ(canvas.GetCurrentFrame(), 1);
}

TEST_F(TimelineTest, TheControlsSitWhereTheLayoutPutsThemWithTheirTooltips) {
  apTimelinePane& pane = MakeTimeline(600);
  struct Case {
    Orvane::OVControl* control;
    int x, y, width, height;
    const char* tooltip;
  };
  // Neighbouring buttons are 20 wide but 19 apart, so they share one pixel column: 379 and 398, or
  // 542, 561 and 580, the last ending at the pane's width of 600. The scroll bar takes what its
  // two 16-pixel buttons leave, 600 - 32 = 568.
  const Case kCases[] = {
      {pane.GetCanvas(), 0, 0, 600, 40, ""},
      {pane.GetScrollLeftButton(), 0, 40, 16, 10, ""},
      {pane.GetScrollBar(), 16, 40, 568, 10, ""},
      {pane.GetScrollRightButton(), 584, 40, 16, 10, ""},
      {pane.GetLiveUpdateToggle(), 6, 56, 20, 20, "Toggle live update for 3D Previews"},
      {pane.GetRangeLabel(), 42, 58, 104, 13, ""},
      {pane.GetStartField(), 154, 56, 40, 10, "Set start frame for working frame range"},
      {pane.GetEndField(), 200, 56, 40, 10, "Set end frame for working frame range"},
      {pane.GetCurrentLabel(), 256, 58, 45, 13, ""},
      {pane.GetCurrentField(), 307, 56, 40, 10, "Set the current frame"},
      {pane.GetStepper(), 349, 56, 11, 10, ""},
      {pane.GetFitRangeButton(), 379, 56, 20, 20, "Fit to working frame range"},
      {pane.GetFitKeysButton(), 398, 56, 20, 20, "Fit to keys"},
      {pane.GetFirstButton(), 426, 56, 20, 20, "Jump to first frame"},
      {pane.GetPreviousButton(), 445, 56, 20, 20, "Go to previous frame"},
      {pane.GetPlayToggle(), 464, 56, 20, 20, "Play animation"},
      {pane.GetNextButton(), 483, 56, 20, 20, "Go to next frame"},
      {pane.GetLastButton(), 502, 56, 20, 20, "Go to last frame"},
      {pane.GetLoopToggle(), 542, 56, 20, 20, "Toggle playback loop mode"},
      {pane.GetBackAndForthToggle(), 561, 56, 20, 20, "Toggle playback loop back-and-forth mode"},
      {pane.GetFrameByFrameToggle(), 580, 56, 20, 20,
       "Toggle playback between realtime and frame-by-frame"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    const Orvane::OVRect b = c.control->GetBounds();
    EXPECT_EQ(b.left, c.x);
    EXPECT_EQ(b.top, c.y);
    EXPECT_EQ(b.right - b.left, c.width);
    EXPECT_EQ(b.bottom - b.top, c.height);
    EXPECT_EQ(static_cast<RecordingPlatform::ControlImp*>(c.control->GetImplementation())->tooltip,
              c.tooltip);
  }
}

// Records the byte of the live-update message.
class LiveUpdateListener : public Orvane::OVMessenger {
 public:
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // The check comes before the cast, because the data of other messages need not be a byte. The
    // byte is copied at once, so the listener does not hold on to the sender's pointer.
    if (message.GetMessageID() == kTimelineLiveUpdateToggledMessage)
      bytes.push_back(*static_cast<unsigned char*>(message.GetData()));
  }
  std::vector<int> bytes;
};

TEST_F(TimelineTest, TheFieldsStepperAndButtonsDriveTheControllerAndTheCanvas) {
  apTimelinePane& pane = MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  pane.GetCurrentField()->SetText("7.6", 1);
  // 7.6 has no exact binary form, so the comparison is with its value as a float; the double 7.6
  // would differ.
  EXPECT_EQ(controller->CurrentFrame(), static_cast<float>(7.6));
  // The stepper writes the field itself, even while the field has the focus.
  auto* currentImp =
      static_cast<RecordingPlatform::ControlImp*>(pane.GetCurrentField()->GetImplementation());
  // A change coming from the controller would leave a focused field alone, so this shows that the
  // stepper takes another path.
  currentImp->focussed = true;
  pane.GetStepper()->SetValue(12, 1);
  EXPECT_EQ(controller->CurrentFrame(), 12);
  std::string text;
  pane.GetCurrentField()->GetText(text);
  EXPECT_EQ(text, "12.000");
  currentImp->focussed = false;
  pane.GetStartField()->SetText("5", 1);
  pane.GetEndField()->SetText("90", 1);
  EXPECT_EQ(controller->StartFrame(), 5);
  EXPECT_EQ(controller->EndFrame(), 90);
  EXPECT_EQ(pane.GetStepper()->GetMinValue(), 5);
  EXPECT_EQ(pane.GetStepper()->GetMaxValue(), 90);
  // A focused start field keeps what the user types; the stepper follows all the same.
  static_cast<RecordingPlatform::ControlImp*>(pane.GetStartField()->GetImplementation())->focussed =
      true;
  controller->SetStartFrame(3);
  pane.GetStartField()->GetText(text);
  EXPECT_EQ(text, "5");
  EXPECT_EQ(pane.GetStepper()->GetMinValue(), 3);
  pane.GetEndField()->GetText(text);
  EXPECT_EQ(text, "90");
  // The fit buttons: the working range 3 to 90, then the shown keys 10 to 30, with margins.
  pane.GetFitRangeButton()->Action();
  // From 3 to 90 are 87 frames, 91 with the margin, over 490 pixels: a zoom of about 1.346.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 490.0 / 91 / 4);
  const double zoom = canvas.GetZoom();
  timeline->SetShownParameter({node, offset, 1});
  pane.GetFitKeysButton()->Action();  // no keys: nothing
  EXPECT_EQ(canvas.GetZoom(), zoom);
  Key(offset, 1, 10, 1);
  Key(offset, 1, 20, 1);
  Key(offset, 1, 30, 1);
  pane.GetFitKeysButton()->Action();
  // From 10 to 30 are 20 frames, 24 with the margin: a zoom of about 5.104.
  EXPECT_DOUBLE_EQ(canvas.GetZoom(), 490.0 / 24 / 4);
  // The live-update toggle reports its value; the canvas's focus is passed on.
  LiveUpdateListener live;
  live.ListenTo(&pane);
  pane.GetLiveUpdateToggle()->SetValue(0, 0);
  pane.GetLiveUpdateToggle()->Action();
  pane.GetLiveUpdateToggle()->SetValue(1, 0);
  pane.GetLiveUpdateToggle()->Action();
  EXPECT_EQ(live.bytes, (std::vector<int>{0, 1}));
  // Sent by the canvas itself; the pane hears it and sends out its own message, which the
  // fixture's listener counts.
  canvas.SendAMessage(Orvane::kOVFocusGainedMessage, nullptr);
  EXPECT_EQ(timelineListener.Count(kTimelineFocusedMessage), 1u);
}

TEST_F(TimelineTest, FramesTypedPastTheIntRangeReadAsItsEnds) {
  struct Case {
    const char* start;  // typed into the start field, then the end field
    const char* end;
    const char* current;  // typed into the current field last
    std::string startText, endText;
    int stepperMin, stepperMax, stepperValue;
    int barMax;
    bool barAtEnd;  // else the bar's value is that of the view's start, a few hundred at most
  };
  // Typed numbers stop at the ends of int, and so does the bar's length: -200 to 2147483647 spans
  // 2147483847, more than an int holds, so the bar stops at INT_MAX. In the last row the end lies
  // below the start, and the negative length becomes 0.
  const Case kCases[] = {
      {"0", "3000000000", "12", "0", "2147483647", 0, INT_MAX, 12, INT_MAX, false},
      {"0", "99999999999999999999", "3000000000", "0", "2147483647", 0, INT_MAX, INT_MAX, INT_MAX,
       false},
      // The view, near frame 0, lies further past the start than an int reaches.
      {"-3000000000", "100", "-2500000000", "-2147483648", "100", INT_MIN, 100, INT_MIN, INT_MAX,
       true},
      // Both ends in the range, the span past it.
      {"-200", "2147483647", "7", "-200", "2147483647", -200, INT_MAX, 7, INT_MAX, false},
      // An end far below the start: nothing to scroll.
      {"0", "-3000000000", "0", "0", "-2147483648", 0, INT_MIN, 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end + " at " + c.current);
    // Each pane starts over the frames 0 to 100, about 100 of them in view.
    controller->SetStartFrame(0);
    // The controller outlives the panes, so without this the next pane would open over the
    // previous row's extreme range and its view would lie elsewhere.
    controller->SetEndFrame(100);
    // The previous row's pane is destroyed in this call, so the reference is taken afresh on each
    // pass.
    apTimelinePane& pane = MakeTimeline(500);
    pane.GetStartField()->SetText(std::string(c.start), 1);
    pane.GetEndField()->SetText(std::string(c.end), 1);
    pane.GetCurrentField()->SetText(std::string(c.current), 1);
    std::string text;
    pane.GetStartField()->GetText(text);
    EXPECT_EQ(text, c.startText);
    pane.GetEndField()->GetText(text);
    EXPECT_EQ(text, c.endText);
    EXPECT_EQ(pane.GetStepper()->GetMinValue(), c.stepperMin);
    EXPECT_EQ(pane.GetStepper()->GetMaxValue(), c.stepperMax);
    EXPECT_EQ(pane.GetStepper()->GetValue(), c.stepperValue);
    EXPECT_EQ(pane.GetScrollBar()->GetMaxValue(), c.barMax);
    const int value = pane.GetScrollBar()->GetValue();
    if (c.barAtEnd) {
      // The view near frame 0 is over 2147483648 frames past the start, so the value is held at
      // the bar's maximum.
      EXPECT_EQ(value, c.barMax);
    } else {
      EXPECT_GE(value, 0);
      EXPECT_LE(value, 300);
    }
  }
  // A pane made over such a range reads the same.
  controller->SetStartFrame(-3e9);
  controller->SetEndFrame(3e9);
  controller->SetCurrentFrame(2.5e9);
  // Here the pane reads the range while it is being built, not through typed text or a message,
  // and must clamp it in the same way.
  apTimelinePane& made = MakeTimeline(500);
  std::string text;
  made.GetStartField()->GetText(text);
  EXPECT_EQ(text, "-2147483648");
  made.GetEndField()->GetText(text);
  EXPECT_EQ(text, "2147483647");
  EXPECT_EQ(made.GetStepper()->GetMinValue(), INT_MIN);
  EXPECT_EQ(made.GetStepper()->GetMaxValue(), INT_MAX);
  EXPECT_EQ(made.GetStepper()->GetValue(), INT_MAX);
}

TEST_F(TimelineTest, TheCurrentFieldAndStepperShowTheNearestWholeFrameHalvesRoundingUp) {
  apTimelinePane& pane = MakeTimeline();
  // Makes room for the negative frames below, which would lie before the default start of 1.
  controller->SetStartFrame(-10);
  // The rounding is the floor of the frame plus a half: -2.5 gives -2, and -2.6 gives the floor of
  // -2.1, which is -3. Rounding halves away from zero would turn -2.5 into -3.
  const struct {
    double frame;
    const char* text;
    int stepper;
  } kCases[] = {{7.4, "7.000", 7},
                {7.5, "8.000", 8},
                {7.6, "8.000", 8},
                {-2.5, "-2.000", -2},
                {-2.6, "-3.000", -3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.frame);
    controller->SetCurrentFrame(c.frame);
    std::string text;
    pane.GetCurrentField()->GetText(text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(pane.GetStepper()->GetValue(), c.stepper);
  }
}

TEST_F(TimelineTest, AResetStopsPlaybackAndForgetsTheShownParameterButLeavesThePlayToggle) {
  apTimelinePane& pane = MakeTimeline(500);
  apTimelineOGLCanvas& canvas = TimelineCanvas();
  timeline->SetShownParameter({node, offset, 1});
  // Moves the zoom, so the values checked after the reset are not simply left over.
  canvas.ZoomStep(true);
  pane.GetPlayToggle()->SetValue(1, 0);
  pane.GetPlayToggle()->Action();
  controller->Reset();
  EXPECT_FALSE(pane.GetPlaybackTimer().IsRunning());
  // Playback has stopped although the toggle still reads as pressed, so its value alone does not
  // tell whether the timer runs.
  EXPECT_EQ(pane.GetPlayToggle()->GetValue(), 1);
  EXPECT_EQ(pane.GetShownNode(), nullptr);
  EXPECT_EQ(pane.GetShownParameter(), -1);
  EXPECT_EQ(pane.GetShownComponent(), -1);
  EXPECT_EQ(canvas.GetZoom(), 1);
  EXPECT_EQ(canvas.GetViewStart(), 0);
}

TEST_F(TimelineTest, AKeyOnAnotherComponentOfTheShownParameterDoesNotRedraw) {
  MakeTimeline(500);
  timeline->SetShownParameter({node, offset, 1});
  auto* imp = static_cast<RecordingPlatform::ControlImp*>(TimelineCanvas().GetImplementation());
  // The recorded control counts redraw requests; the difference is what matters, as building the
  // pane already caused some.
  const int before = imp->redraws;
  Key(offset, 0, 10, 1);
  EXPECT_EQ(imp->redraws, before);
  Key(offset, 1, 10, 1);
  EXPECT_GT(imp->redraws, before);
}

TEST_F(TimelineTest, FrameByFramePlaybackStepsOneFrameAtMostEvery41Ms) {
  apTimelinePane& pane = MakeTimeline();
  pane.GetFrameByFrameToggle()->SetValue(1, 0);
  pane.GetFrameByFrameToggle()->Action();
  controller->SetCurrentFrame(10);
  pane.GetPlayToggle()->SetValue(1, 0);
  pane.GetPlayToggle()->Action();
  Tick(5000000);
  EXPECT_EQ(controller->CurrentFrame(), 11);
  // In this mode 500 ms count as one frame, where realtime playback would have skipped ahead by
  // the time passed.
  Tick(5000500);  // long after: still one frame
  EXPECT_EQ(controller->CurrentFrame(), 12);
  Tick(5000540);  // 40 ms: too soon
  EXPECT_EQ(controller->CurrentFrame(), 12);
  Tick(5000541);
  // 41 ms after the step at 5000500. The refused tick at 5000540 did not restart the interval, or
  // just 1 ms would have passed.
  EXPECT_EQ(controller->CurrentFrame(), 13);
}

TEST_F(TimelineTest, TheProjectsNewControllerTakesOverAndNoDataLeavesThePaneUnbound) {
  apTimelinePane& pane = MakeTimeline(500);
  auto next = std::make_shared<apAnimationController>(project);
  // The message carries a pointer to the shared pointer, not to the controller itself. The test
  // keeps its own reference, so this controller stays alive to the end.
  LV2Core::Instance()->SendAMessage(kProjectInitialisedMessage, &next);
  next->SetCurrentFrame(33);
  std::string text;
  pane.GetCurrentField()->GetText(text);
  EXPECT_EQ(text, "33.000");
  controller->SetCurrentFrame(44);  // the old controller is no longer heard
  pane.GetCurrentField()->GetText(text);
  EXPECT_EQ(text, "33.000");
  LV2Core::Instance()->SendAMessage(kProjectInitialisedMessage, nullptr);
  // The controller still lives and changes, so an unchanged field shows that the pane has let go
  // of it; the last text remains rather than being cleared.
  next->SetCurrentFrame(55);
  pane.GetCurrentField()->GetText(text);
  EXPECT_EQ(text, "33.000");
}

}  // namespace
