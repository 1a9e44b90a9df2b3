// Tests of the curve editor canvas: the pixel mapping, zoom limits and steps, pans, centring and
// fits, animated transitions under the test clock, the working-range query, the grid-step and
// number-format rules, ruler thinning, tag and guide geometry and the drawing order.
#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/animation/anim_editor_test_world.h"
#include "lvlib/animation/anim_zoom_scale.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/prefs/preferences_manager.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/window.h"

namespace {

using Orvane::OVGetOpenGLCalls;

using Listener = lvanimtest::RangeListener;
using lvanimtest::glLog;

// Routes the canvas's GL calls into glLog, a shared list of text entries such as "v 50 0", so that
// a test can compare the exact order of drawing. Calling it again starts an empty log, and the
// tests that compare the whole log after several drawings rely on that.
void RecordGL() { lvanimtest::RecordGL(true); }

// Holds the platform, window and canvas for one test and records the messages the canvas sends.
// Most tests call Make, clear listener.ids before the step of interest and then compare the ids
// with the exact list expected, so an extra or reordered message fails as well as a lost one.
class CurveCanvasTest : public ::testing::Test {
 protected:
  // With the test clock on, time stands still until a test sets platform.now, so a transition can
  // be checked at an exact millisecond.
  CurveCanvasTest() { platform.testClock = true; }
  // The GL call table is global. Without this reset the recorder a test installed would still be
  // in place for the next one.
  ~CurveCanvasTest() override { Orvane::OVResetOpenGLCalls(); }
  // A canvas of the given size, listened to.
  apAnimCurveEditorOGLCanvas& Make(int width, int height = 218) {
    // The rectangle lists top, left, bottom, right, hence height before width.
    canvas = std::make_unique<apAnimCurveEditorOGLCanvas>(Orvane::OVRect{0, 0, height, width},
                                                          attributes, window, nullptr);
    // Listening starts once the canvas is built, so ids holds nothing from construction.
    // FitFrameRangeLeavesFivePercentEachSide relies on this when it checks its first messages
    // without clearing the list.
    listener.ListenTo(canvas.get());
    return *canvas;
  }
  // The order of these members matters: they are destroyed from the bottom up, so the listener
  // goes before the canvas it listens to, and the canvas goes while its window and the platform
  // still exist.
  Orvane::recording::RecordingPlatform platform;
  Orvane::OVWindow window{nullptr, Orvane::OVWindow::kFloatingWindowType};
  std::vector<int32_t> attributes;
  std::unique_ptr<apAnimCurveEditorOGLCanvas> canvas;
  Listener listener;
};

// The scale is multiplied by 1 + rate once per step: 2 * 1.1 * 1.1 * 1.1 = 2.662. A negative count
// divides by the same factor, so one step up and one down return to the starting value.
TEST(AnimZoomScale, CompoundsTheRatePerStep) {
  EXPECT_NEAR(apAnimZoomScale(2, 3, 0.1), 2.662, 1e-12);
  EXPECT_DOUBLE_EQ(apAnimZoomScale(apAnimZoomScale(3, 1, 0.01), -1, 0.01), 3);
}

// At zoom 1 a frame is 4 pixels wide and frame 0 stands at column 10. Column 0 is therefore frame
// -10 / 4 = -2.5, and the 400 pixels from there show 100 frames, up to 97.5. Many later tests
// build on these numbers.
TEST_F(CurveCanvasTest, ConstructionMapsFrameZeroToColumnTenAndShowsAHundredFrames) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  EXPECT_EQ(c.FrameToX(0), 10);
  EXPECT_EQ(c.FrameToX(1), 14);
  EXPECT_EQ(c.XToFrame(14), 1);
  EXPECT_EQ(c.GetFrameCursor(), 1);
  double first = 0, last = 0;
  c.GetVisibleFrames(first, last);
  EXPECT_DOUBLE_EQ(first, -2.5);
  EXPECT_DOUBLE_EQ(last, 97.5);
  // Value 0 sits on the bottom of the curve area, 18 rows above the canvas's bottom.
  EXPECT_DOUBLE_EQ(c.ValueToY(0), 200);
  // Rows count downwards from the top, and a row is worth 0.00625 at zoom 1. Row 100 is 100 rows
  // above the value 0 at row 200, which makes 0.625.
  EXPECT_DOUBLE_EQ(c.YToValue(100), 100 * 0.00625);
  EXPECT_DOUBLE_EQ(c.ValueToY(c.YToValue(37)), 37);
  double bottom = 0, top = 0;
  c.GetVisibleValues(bottom, top);
  EXPECT_DOUBLE_EQ(bottom, 0);
  EXPECT_DOUBLE_EQ(top, 200 * 0.00625);
  EXPECT_TRUE(c.GetAcceptsFocus());
  EXPECT_FALSE(c.HasFont());  // no font is found on Linux
}

// Frame zoom has a lower limit of 0.001, while 1e9 still passes unchanged. Value zoom is held
// between 1e-9 and 1e64. Zero and negative zooms end at the lower limit, which keeps the scales
// positive, and a limited zoom still sends exactly one range message.
TEST_F(CurveCanvasTest, SetZoomKeepsItsLimitsAndAnnouncesTheRange) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  struct Case {
    double zx, zy, frameZoom, valueZoom;
  };
  const Case cases[] = {
      {0.0001, 1e70, 0.001, 1e64}, {2, 0, 2, 1e-9}, {-5, -1, 0.001, 1e-9}, {1e9, 3, 1e9, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.zx);
    listener.ids.clear();
    c.SetZoom(k.zx, k.zy);
    EXPECT_EQ(c.GetFrameZoom(), k.frameZoom);
    EXPECT_EQ(c.GetValueZoom(), k.valueZoom);
    EXPECT_EQ(listener.ids, std::vector<uint32_t>{kCurveEditorRangeChangedMessage});
  }
}

TEST_F(CurveCanvasTest, ZoomStepsUndoEachOtherAndValueZoomShowsMoreUnits) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  c.SetZoom(1.7, 2);
  // A frame step changes the zoom by 1 percent and a value step by 10 percent, so 2 becomes 2.2
  // below.
  c.StepFrameZoom(true);
  EXPECT_DOUBLE_EQ(c.GetFrameZoom(), 1.7 * 1.01);
  c.StepFrameZoom(false);
  EXPECT_DOUBLE_EQ(c.GetFrameZoom(), 1.7);
  const double perPixel = c.ValuePerPixel();
  c.StepValueZoom(true);
  EXPECT_DOUBLE_EQ(c.GetValueZoom(), 2.2);
  // The value zoom works the opposite way to the frame zoom: a larger one puts more units on a
  // pixel and so makes the curve look flatter.
  EXPECT_GT(c.ValuePerPixel(), perPixel);
  c.StepValueZoom(false);
  EXPECT_DOUBLE_EQ(c.GetValueZoom(), 2);
  EXPECT_DOUBLE_EQ(c.GetFrameZoom(), 1.7);
}

// Starts from a shifted view, because an anchor calculation that ignored the origin or the offset
// would still pass at zero. The frame and value under column 200 and row 80 must stay there after
// both zooms change.
TEST_F(CurveCanvasTest, ZoomAboutKeepsTheAnchorUnderItsPixel) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  c.SetOriginFrame(3.25);
  c.SetValueOffset(12);
  const double frame = c.XToFrame(200);
  const double value = c.YToValue(80);
  listener.ids.clear();
  c.ZoomAbout(2.5, 0.3, frame, value);
  EXPECT_NEAR(c.FrameToX(frame), 200, 1e-9);
  EXPECT_NEAR(c.ValueToY(value), 80, 1e-9);
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{kCurveEditorRangeChangedMessage,
                                                 kCurveEditorViewScrolledMessage}));
  // Dragging right and up enlarges both axes together.
  c.SetZoomAnchor(frame, value);
  c.DragZoom(10, -10, true);
  // The drag distances are combined as 10 - (-10) = 20 steps of half a percent. The value zoom
  // takes the same count with a minus sign, since a smaller value zoom is what enlarges that axis.
  EXPECT_DOUBLE_EQ(c.GetFrameZoom(), 2.5 * std::pow(1.005, 20));
  EXPECT_DOUBLE_EQ(c.GetValueZoom(), 0.3 * std::pow(1.005, -20));
  EXPECT_NEAR(c.FrameToX(frame), 200, 1e-9);
}

// Three pixels are 3 / 4 = 0.75 frames at zoom 1, whereas the value offset is counted in pixel
// rows and moves by 4 whatever the zoom. A code that is not a pan, such as 7, leaves the view
// alone but still sends the scrolled message.
TEST_F(CurveCanvasTest, PansMoveThreePixelsOfFramesOrFourRows) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  struct Case {
    int code;
    double origin, offset;
  };
  const Case cases[] = {{130, -0.75, 0}, {131, 0.75, 0}, {132, 0, 4}, {133, 0, -4}, {7, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    c.SetOriginFrame(0);
    c.SetValueOffset(0);
    listener.ids.clear();
    c.Pan(k.code);
    EXPECT_DOUBLE_EQ(c.GetOriginFrame(), k.origin);
    EXPECT_DOUBLE_EQ(c.GetValueOffset(), k.offset);
    EXPECT_EQ(listener.ids, std::vector<uint32_t>{kCurveEditorViewScrolledMessage});
  }
}

TEST_F(CurveCanvasTest, FitFrameRangeLeavesFivePercentEachSide) {
  apAnimCurveEditorOGLCanvas& c = Make(420);
  // The range spans 99 frames, so the margin is 4.95 and the view runs from -3.95 to 104.95. These
  // 108.9 frames go into the 400 pixels between columns 10 and 410, which gives a zoom of 400 /
  // 108.9 / 4, about 0.918.
  c.FitFrameRange(1, 100, 0);
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), -3.95);
  EXPECT_DOUBLE_EQ(c.GetFrameZoom(), 0.918273645546373);
  EXPECT_NEAR(c.FrameToX(-3.95), 10, 1e-9);
  EXPECT_NEAR(c.FrameToX(104.95), 410, 1e-9);
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{kCurveEditorViewScrolledMessage,
                                                 kCurveEditorRangeChangedMessage}));
  // The same range again is already shown: no change and no message.
  listener.ids.clear();
  c.FitFrameRange(1, 100, 0);
  EXPECT_TRUE(listener.ids.empty());
  // A range without length gets 0.05 frames on each side, so the zoom is 400 pixels over 0.1
  // frames, and nothing is divided by zero.
  c.FitFrameRange(5, 5, 0);
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), 4.95);
  EXPECT_NEAR(c.GetFrameZoom(), 400 / 0.1 / 4, 1e-6);
}

// Halves round upwards, also below zero: 12.5 becomes 13 and -2.5 becomes -2. Rounding halves away
// from zero, as std::round does, would give -3 for the latter.
TEST_F(CurveCanvasTest, MovingTheFrameCursorRoundsItAndSaysSo) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  const struct { double to, at; } moves[] = {{12.5, 13}, {12.49, 12}, {-2.5, -2}, {-2.51, -3}};
  for (const auto& m : moves) {
    listener.ids.clear();
    c.MoveFrameCursor(m.to);
    EXPECT_EQ(c.GetFrameCursor(), m.at) << m.to;
    EXPECT_EQ(listener.ids, std::vector<uint32_t>{kCurveEditorFrameCursorMovedMessage}) << m.to;
  }
  // Centring puts it on the middle of the visible frames, rounded: -2.5 to 97.5 at construction.
  c.CentreFrameCursor();
  EXPECT_EQ(c.GetFrameCursor(), 48);
}

TEST_F(CurveCanvasTest, FitValueRangeShowsTheRangeWithMargins) {
  apAnimCurveEditorOGLCanvas& c = Make(420);
  // Five percent of 10 is 0.5, added below and above.
  c.FitValueRange(0, 10, 0);
  double bottom = 0, top = 0;
  c.GetVisibleValues(bottom, top);
  EXPECT_NEAR(bottom, -0.5, 1e-9);
  EXPECT_NEAR(top, 10.5, 1e-9);
  // A flat range spans 1.1 units from 0.05 below the value, lifted 10 pixels when that range is
  // under five pixels tall.
  c.FitValueRange(3, 3, 0);
  c.GetVisibleValues(bottom, top);
  EXPECT_NEAR(top - bottom, 1.1, 1e-9);
  EXPECT_NEAR(bottom, 2.95, 1e-9);
  // A range under five pixels at the smallest zoom starts 10 pixels above the bottom.
  c.FitValueRange(2, 2 + 1e-12, 0);
  EXPECT_EQ(c.GetValueZoom(), 1e-9);
  EXPECT_NEAR(c.YToValue(200 - 10), 2 - 0.05e-12, 1e-15);
}

// The view starts at origin 0, offset 0 and zooms 1 and 1. Halfway through the 200 ms the origin
// is 5, the offset 4 and the zooms (1 + 3) / 2 = 2 and (1 + 5) / 2 = 3.
TEST_F(CurveCanvasTest, TransitionEasesHalfwayAtHundredMillisecondsAndEndsAfterTwoHundred) {
  apAnimCurveEditorOGLCanvas& c = Make(420);
  platform.now = 5000;
  c.TransitionTo(10, 8, 3, 5);
  EXPECT_TRUE(c.IsTransitionRunning());
  EXPECT_TRUE(c.GetTransitionTimer().IsRunning());
  EXPECT_EQ(c.GetTransitionTimer().GetInterval(), 21u);
  platform.now = 5100;
  listener.ids.clear();
  // Goes through the timer itself, which shows that it is connected to the handler; the later
  // ticks call the handler directly.
  c.GetTransitionTimer().Fired();
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), 5);
  EXPECT_DOUBLE_EQ(c.GetValueOffset(), 4);
  EXPECT_DOUBLE_EQ(c.GetFrameZoom(), 2);  // linear in the zoom
  EXPECT_DOUBLE_EQ(c.GetValueZoom(), 3);
  EXPECT_EQ(listener.ids, (std::vector<uint32_t>{kCurveEditorViewScrolledMessage,
                                                 kCurveEditorRangeChangedMessage}));
  platform.now = 5200;  // not yet beyond 200 ms
  // At exactly 200 ms the target is reached but the transition still counts as running. The first
  // tick after that stops the timer and leaves the view exactly on the target values.
  c.HandleTransitionTimer();
  EXPECT_TRUE(c.IsTransitionRunning());
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), 10);
  platform.now = 5201;
  c.HandleTransitionTimer();
  EXPECT_FALSE(c.IsTransitionRunning());
  EXPECT_FALSE(c.GetTransitionTimer().IsRunning());
  EXPECT_EQ(c.GetOriginFrame(), 10);
  EXPECT_EQ(c.GetValueZoom(), 5);
}

// The canvas does not hold the working range: it asks its listeners, and the query has to go out
// before the view changes. The result equals the fit of frames 1 to 100 tested above, reached here
// through a transition that the tick at 400, 300 ms after the start, completes.
TEST_F(CurveCanvasTest, FitToWorkingRangeAsksThePaneWhichAnswersEndFirst) {
  apAnimCurveEditorOGLCanvas& c = Make(420);
  platform.now = 100;
  c.FitToWorkingRange();
  EXPECT_EQ(listener.ids.front(), static_cast<uint32_t>(kQueryFrameRangeMessage));
  platform.now = 400;
  c.HandleTransitionTimer();
  EXPECT_DOUBLE_EQ(c.GetOriginFrame(), -3.95);
  EXPECT_DOUBLE_EQ(c.GetFrameZoom(), 0.918273645546373);
}

TEST_F(CurveCanvasTest, CentreOnFrameAndValuePutThemInTheMiddle) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  c.CentreOnFrame(50, 0);
  double first = 0, last = 0;
  c.GetVisibleFrames(first, last);
  EXPECT_DOUBLE_EQ((first + last) / 2, 50);
  c.CentreOnValue(-7, 0);
  double bottom = 0, top = 0;
  c.GetVisibleValues(bottom, top);
  EXPECT_NEAR((bottom + top) / 2, -7, 1e-9);
  // Mode 1 only prepares the transition; starting it moves the view.
  c.BeginViewTransition();
  c.CentreOnFrame(0, 1);
  c.GetVisibleFrames(first, last);
  EXPECT_DOUBLE_EQ((first + last) / 2, 50);
  platform.now = 10;
  c.StartViewTransition();
  // 290 ms after the start, so this single tick lands on the end of the transition.
  platform.now = 300;
  c.HandleTransitionTimer();
  c.GetVisibleFrames(first, last);
  EXPECT_NEAR((first + last) / 2, 0, 1e-9);
}

// Every part of the state checked below is first moved off its initial value. The frame cursor
// goes back to 1, not 0, and both curve lists and the selected keys are emptied.
TEST_F(CurveCanvasTest, ResetReturnsToTheConstructionViewWithoutAMessage) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  c.SetZoom(3, 4);
  c.Pan(130);
  c.SetFrameCursor(40);
  c.SetValueGuide(2, true);
  c.AddCurve(apAnimCurveRef(nullptr, 3, 0));
  c.AddContextCurve(apAnimCurveRef(nullptr, 3, 1));
  c.GetSelectedKeys().insert(4);
  listener.ids.clear();
  c.Reset();
  EXPECT_TRUE(listener.ids.empty());
  EXPECT_EQ(c.GetFrameZoom(), 1);
  EXPECT_EQ(c.GetValueZoom(), 1);
  EXPECT_EQ(c.GetOriginFrame(), 0);
  EXPECT_EQ(c.GetFrameCursor(), 1);
  EXPECT_FALSE(c.IsValueGuideShown());
  EXPECT_TRUE(c.GetEditedCurves().empty());
  EXPECT_TRUE(c.GetContextCurves().empty());
  EXPECT_TRUE(c.GetSelectedKeys().empty());
}

TEST_F(CurveCanvasTest, GridStepsFollowTheirRules) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  struct Case {
    double zoom, step;
  };
  // With 4 pixels per frame at zoom 1, these steps come out between 4.8 and 10 pixels wide: 1.2
  // frames at zoom 1 make 4.8 pixels, 5 frames at zoom 0.5 make 10.
  const Case frames[] = {{1, 1.2f}, {0.7, 2}, {0.5, 5}, {0.25, 10}, {0.1, 12}, {2, 1}};
  for (const Case& k : frames) {
    SCOPED_TRACE(k.zoom);
    c.SetZoom(k.zoom, 1);
    EXPECT_NEAR(c.GetFrameGridStep(), k.step, 1e-6);
  }
  // At zoom 1 a step of 0.2 covers 0.2 / 0.00625 = 32 rows, the spacing that the value grid test
  // measures.
  const Case values[] = {{1, 0.2}, {4, 0.5}, {10, 2}, {100, 20}};
  for (const Case& k : values) {
    SCOPED_TRACE(k.zoom);
    c.SetZoom(1, k.zoom);
    EXPECT_NEAR(c.GetValueGridStep(), k.step, 1e-12);
  }
}

// Grid numbers drop trailing zeros and turn to exponents when large. The guide's precision follows
// the zoom: a third shows four decimals at value zoom 1, while 12.7 becomes 13 at zoom 200, where
// a pixel covers more units.
TEST_F(CurveCanvasTest, NumbersAreFormattedForGridAndGuide) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  EXPECT_EQ(c.FormatGridValue(0.2), "0.2");
  EXPECT_EQ(c.FormatGridValue(-3), "-3");
  EXPECT_EQ(c.FormatGridValue(0.25), "0.25");
  EXPECT_EQ(c.FormatGridValue(1.5e8), "1.5e+08");
  EXPECT_EQ(c.FormatGuideValue(0.25), "0.25");
  EXPECT_EQ(c.FormatGuideValue(1.0 / 3), "0.3333");
  c.SetZoom(1, 200);
  EXPECT_EQ(c.FormatGuideValue(12.7), "13");
  EXPECT_EQ(c.FormatGuideValue(2e8), "2e+08");
}

TEST_F(CurveCanvasTest, RulerNumbersEveryLabelStepAndThinsCrowdedLabels) {
  apAnimCurveEditorOGLCanvas& c = Make(110);
  // The width function is passed in, so label thinning can be tested without a font.
  auto narrow = [](const std::string&) { return 1.0; };
  // The grid step is 1.2 frames here and labels stand five steps apart, at every sixth frame or 24
  // pixels. Frame 24 falls on column 106; frame 30 would need column 130, outside the 110 pixels.
  EXPECT_EQ(c.RulerLabelFrames(narrow), (std::vector<int>{0, 6, 12, 18, 24}));
  c.SetZoom(5, 1);  // 20 pixels a frame: every frame
  EXPECT_EQ(c.RulerLabelFrames(narrow), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Labels as wide as their spacing are kept every other one.
  auto wide = [](const std::string&) { return 100.0; };
  EXPECT_EQ(c.RulerLabelFrames(wide), (std::vector<int>{0, 2, 4}));
  c.SetOriginFrame(-3);
  // Thinning counts from the first label in view, not from frame 0, so with the origin at -3 the
  // odd frames are kept.
  EXPECT_EQ(c.RulerLabelFrames(wide), (std::vector<int>{-3, -1, 1}));
}

// The box is the text size plus 4 pixels in both directions: 12 by 6 gives columns 7 to 23 and
// rows 187 to 197. The right tag's outline mirrors the left one at 400 - x, but its text still
// starts 2 pixels inside the left side of the box, at 379.
TEST(CurveCanvasGeometry, TagsAndGuideBoxesFollowTheTextSize) {
  const apCurveEditorCursorTag left = apCurveEditorFrameCursorTag(true, 400, 217, 12, 6);
  EXPECT_EQ(left.outline,
            (std::vector<apCurveEditorPoint>{{3, 192}, {7, 187}, {23, 187}, {23, 197}, {7, 197}}));
  EXPECT_EQ(left.text, (apCurveEditorPoint{9, 190}));
  const apCurveEditorCursorTag right = apCurveEditorFrameCursorTag(false, 400, 217, 12, 6);
  EXPECT_EQ(right.outline, (std::vector<apCurveEditorPoint>{
                               {377, 187}, {393, 187}, {397, 192}, {393, 197}, {377, 197}}));
  EXPECT_EQ(right.text, (apCurveEditorPoint{379, 190}));
  const apCurveEditorGuideBox above = apCurveEditorGuideLabelBox(400, 50, 20, 6, 199);
  EXPECT_EQ(above.x0, 325);
  EXPECT_EQ(above.x1, 349);
  EXPECT_EQ(above.y0, 53);
  EXPECT_EQ(above.y1, 63);
  // Below row 195 the box would end at 208, past the limit of 199, so it goes above the guide with
  // the same gap of 3 rows.
  const apCurveEditorGuideBox below = apCurveEditorGuideLabelBox(400, 195, 20, 6, 199);
  EXPECT_EQ(below.y1, 192);
  EXPECT_EQ(below.y0, 182);
  EXPECT_EQ(apCurveEditorGuideArrow(true, 400, 199).front(), (apCurveEditorPoint{330, 3}));
  EXPECT_EQ(apCurveEditorGuideArrow(false, 400, 199).front(), (apCurveEditorPoint{330, 196}));
}

TEST_F(CurveCanvasTest, EqualPreferenceColoursGiveTheBackgroundToBandAndGrid) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences belong to a singleton, so they are saved here and restored at the end to keep
  // other tests unaffected. The checks between are EXPECTs, which do not leave the test early when
  // they fail.
  const LV2PreferencesData saved = prefs;
  Orvane::OVSetColour(prefs.networkViewBackgroundColour, 51, 102, 204, 255);
  prefs.networkViewConnectionColour = prefs.networkViewBackgroundColour;
  apAnimCurveEditorOGLCanvas& c = Make(410);
  EXPECT_FLOAT_EQ(c.BandColour().r, 0.2f);
  EXPECT_FLOAT_EQ(c.GridColour().g, 0.4f);
  EXPECT_FLOAT_EQ(c.GridColour().b, 0.8f);
  // Only red differs now, 1.0 against 0.2. The band takes a tenth of that 0.8 difference, giving
  // 0.28, and the grid a fifth, giving 0.36. UpdateColours is needed because the canvas already
  // exists; above, construction picked the colours up.
  Orvane::OVSetColour(prefs.networkViewConnectionColour, 255, 102, 204, 255);
  c.UpdateColours();
  EXPECT_FLOAT_EQ(c.BackgroundColour().r, 0.2f);
  EXPECT_FLOAT_EQ(c.BandColour().r, 0.2f + 0.1f * 0.8f);
  EXPECT_FLOAT_EQ(c.GridColour().r, 0.2f + 0.2f * 0.8f);
  prefs = saved;
}

TEST_F(CurveCanvasTest, ValueGridRecordsEveryLineAndEndsFarFromZero) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  RecordGL();
  c.DrawValueGrid();  // values 0 to 1.25 with step 0.2: lines at 0, 0.2, ... (n = 6)
  ASSERT_EQ(c.GridLineHeights().size(), 7u);
  EXPECT_NEAR(c.GridLineHeights()[1] - c.GridLineHeights()[0], 32, 1e-9);
  EXPECT_NEAR(c.GridLineHeights()[0], 0, 1e-9);
  // At the smallest zoom a pixel is finer than the numbers a million units up.
  c.SetZoom(1, 1e-9);
  // Puts a value of about one million at the bottom of the view. Doubles of that size are roughly
  // 1.2e-10 apart, so adding a tiny step can leave a value unchanged; the call must still return,
  // with lines recorded.
  c.SetValueOffset(-1e6 / c.ValuePerPixel() - 0.3);
  c.DrawValueGrid();
  EXPECT_FALSE(c.GridLineHeights().empty());
}

TEST_F(CurveCanvasTest, RedrawWithoutAFontDrawsNoCursorGuideOrRulerButTheBand) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  c.SetValueGuide(0.1, true);
  RecordGL();
  platform.contextsCurrent = false;
  c.Redraw();
  EXPECT_TRUE(glLog.empty());  // no context: nothing
  platform.contextsCurrent = true;
  c.Redraw();
  ASSERT_FALSE(glLog.empty());
  // rfind with position 0 can match only at the start, so this tests that the first entry begins
  // with "clear".
  EXPECT_EQ(glLog.front().rfind("clear", 0), 0u);
  // The band of frames 1 to 100 comes first: from column 14.5 to the canvas's edge.
  const std::vector<std::string> band = {"begin 7", "v 14.5 0", "v 410.5 0", "v 410.5 218",
                                         "v 14.5 218"};
  EXPECT_TRUE(std::search(glLog.begin(), glLog.end(), band.begin(), band.end()) != glLog.end());
  EXPECT_EQ(std::count(glLog.begin(), glLog.end(), "begin 9"), 0);  // no tags or arrows
  // The buffer swap has to be the last thing a redraw does, after all drawing.
  EXPECT_EQ(platform.log.back(), "Swap");
}

// RecordGL with the line state too.
void RecordGLWithLines() {
  // The two entries replaced below write to the same glLog, so line widths and stipples appear in
  // sequence with the vertices they affect.
  RecordGL();
  Orvane::OVOpenGLCalls& gl = OVGetOpenGLCalls();
  gl.lineWidth = [](float w) { glLog.push_back("width " + std::to_string(static_cast<int>(w))); };
  gl.lineStipple = [](int32_t factor, uint16_t pattern) {
    std::ostringstream line;
    line << "stipple " << factor << " 0x" << std::hex << std::uppercase << pattern;
    glLog.push_back(line.str());
  };
}

TEST_F(CurveCanvasTest, KeysAreDiamondsOfHalfSizeFourFilledThenOutlined) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  // Drawing coordinates count rows upwards from the bottom of the 200-row curve area, while
  // ValueToY counts down from the top. Value 0.5 is 0.5 / 0.00625 = 80 rows up, and frame 10 is at
  // column 50.
  const double y = (218 - 18) - c.ValueToY(0.5);
  auto at = [](double x, double yy) {
    std::ostringstream line;
    line << "v " << x << ' ' << yy;
    return line.str();
  };
  const std::vector<std::string> diamond = {at(50, y - 4), at(54, y), at(50, y + 4), at(46, y)};
  for (bool highlighted : {false, true}) {
    RecordGL();
    c.DrawKey(10, 0.5, highlighted);
    std::vector<std::string> expected = {highlighted ? "colour 1 0.5 0" : "colour 1 1 1",
                                         "begin 7"};
    expected.insert(expected.end(), diamond.begin(), diamond.end());
    // Mode 2 is GL_LINE_LOOP, which closes the outline by itself, so the same four vertices serve
    // for the fill and the black edge. The fill comes first, or it would cover the edge.
    expected.insert(expected.end(), {"end", "colour 0 0 0", "begin 2"});
    expected.insert(expected.end(), diamond.begin(), diamond.end());
    expected.push_back("end");
    EXPECT_EQ(glLog, expected) << highlighted;
  }
}

TEST_F(CurveCanvasTest, TheFrameGridDrawsMajorsEveryFiveStepsThenStipplesTheMinors) {
  apAnimCurveEditorOGLCanvas& c = Make(410);
  RecordGLWithLines();
  c.DrawFrameGrid();
  // Majors every 5 steps first, solid; then the minor lines stippled.
  const auto stipple = std::find(glLog.begin(), glLog.end(), "stipple 2 0xAAAA");
  ASSERT_NE(stipple, glLog.end());
  // Each search stops at the stipple entry, so getting stipple back means "not found among the
  // solid lines". Frames 0 and 5, at columns 10.5 and 30.5, are majors; frame 1, at 14.5, must
  // appear only after the stipple, and frame 5 must not be drawn twice.
  EXPECT_NE(std::find(glLog.begin(), stipple, "v 10.5 0"), stipple);
  EXPECT_NE(std::find(glLog.begin(), stipple, "v 30.5 0"), stipple);
  EXPECT_EQ(std::find(glLog.begin(), stipple, "v 14.5 0"), stipple);
  EXPECT_NE(std::find(stipple, glLog.end(), "v 14.5 0"), glLog.end());
  EXPECT_EQ(std::find(stipple, glLog.end(), "v 30.5 0"), glLog.end());
}

// The cursor line the canvases draw without a font to test by: the font only decides between it
// and the off-screen tag.
class CursorLineCanvas : public apAnimCurveEditorOGLCanvas {
 public:
  using apAnimCurveEditorOGLCanvas::apAnimCurveEditorOGLCanvas;
  using apAnimCurveEditorOGLCanvas::DrawFrameCursorLine;
  // Sets the protected flag directly, so the highlight can be tested without simulating a click.
  void SelectCursor(bool selected) { frameCursorSelected_ = selected; }
};

TEST_F(CurveCanvasTest, TheCursorLineIsTwoWideOverAFourWideHighlightWhenSelected) {
  CursorLineCanvas c(Orvane::OVRect{0, 0, 218, 410}, attributes, window, nullptr);
  const std::vector<std::string> line = {"begin 1", "v 50 0", "v 50 201", "end"};
  std::vector<std::string> plain = {"width 2", "colour 0 0.9 0"};
  plain.insert(plain.end(), line.begin(), line.end());
  RecordGLWithLines();
  c.DrawFrameCursorLine(50, 0, 201);
  EXPECT_EQ(glLog, plain);
  c.SelectCursor(true);
  std::vector<std::string> selected = {"width 4", "colour 1 0.5 0"};
  selected.insert(selected.end(), line.begin(), line.end());
  // The wide orange line must come before the green one: drawn on top, it would hide it, while
  // underneath it shows as a rim.
  selected.insert(selected.end(), plain.begin(), plain.end());
  RecordGLWithLines();
  c.DrawFrameCursorLine(50, 0, 201);
  EXPECT_EQ(glLog, selected);
}

// The view shows values 0 to 1.25, so guide 10 lies above it, -10 below it and 0.5 inside. The
// cases test both sides of every edge, the marker at the opposite end, a visible guide and a
// hidden one. The lower rows mirror the upper ones in the 200-row curve area: 200 - 3 = 197 and
// 200 - 18 = 182.
TEST_F(CurveCanvasTest, TheValueGuideMarkerIsHitOnlyForAnOffScreenGuide) {
  // 410 by 218: the marker's columns 335 to 345; above the view rows 3 to 18, below 182 to 197.
  apAnimCurveEditorOGLCanvas& c = Make(410);
  const struct {
    double guide;
    bool shown;
    int x, y;
    bool on;
  } cases[] = {
      {10, true, 335, 3, true},     {10, true, 345, 18, true},    {10, true, 334, 10, false},
      {10, true, 346, 10, false},   {10, true, 340, 2, false},    {10, true, 340, 19, false},
      {10, true, 340, 190, false},  {-10, true, 340, 182, true},  {-10, true, 340, 197, true},
      {-10, true, 340, 181, false}, {-10, true, 340, 198, false}, {-10, true, 340, 10, false},
      {0.5, true, 340, 10, false},  {10, false, 340, 10, false}};
  for (const auto& k : cases) {
    c.SetValueGuide(k.guide, k.shown);
    EXPECT_EQ(c.IsOnValueGuideMarker(k.x, k.y), k.on) << k.guide << ' ' << k.x << ',' << k.y;
  }
}

}  // namespace
