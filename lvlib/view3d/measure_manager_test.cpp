// The measuring tool: points and live point, the axis lock, the drawing, the read-out and the
// measure window's buttons and closing.
#include "lvlib/view3d/measure_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/measure_window.h"
#include "lvlib/view3d/see_view.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/push_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/event.h"
#include "orvane/core/message_ids.h"

namespace {

// Runs the measuring tool without a screen: the tests play the canvas, calling the shared manager
// with clicks, points and offsets, and then check the measurement, the drawing and the texts of
// the measure window. The fixture starts a measurement on its own pane, so a test begins with an
// open window and no points. Changes reach the window through the manager's messages, and its
// buttons and closing act back on the manager. The manager outlives the single test, so the
// destructor has to end the measurement, and it fetches the window first because stopping drops
// the manager's pointer to it.
class Measuring : public lvundotest::UndoWorld {
 protected:
  Measuring() : manager(LV2MeasureManager::Instance()) { manager->StartMeasuring(&pane); }
  ~Measuring() override {
    LV2MeasureWindow* w = manager->GetMeasureWindow(&pane);
    manager->StopMeasuring(&pane);
    delete w;  // the platform's close request is inert here
  }
  static Orvane::OVMouseEvent Click(uint32_t button) {
    Orvane::OVMouseEvent e;
    e.kind = Orvane::OVMouseEvent::kButtonDown;
    e.button = e.allButtons = button;
    return e;
  }
  LV2MeasureWindow* Window() { return manager->GetMeasureWindow(&pane); }
  // The value is set before the action is sent, as a real click would leave the button already
  // changed. valueAfter is 1 for pressed in and 0 for released.
  void PressLock(int axis, int valueAfter) {
    Orvane::OVPanelButton* b = Window()->GetLockButton(axis);
    b->SetValue(valueAfter, 0);
    b->SendAMessage(Orvane::kOVActionMessage, nullptr);
  }
  static std::string Text(Orvane::OVStaticText* t) {
    std::string text;
    if (t) t->GetText(text);
    return text;
  }

  lvtest::ScopedShippedDescriptions descriptions;
  apSeeView pane{*window};
  LV2MeasureManager* manager;
};

TEST(MeasureReadOut, GivesMetricAndImperialFiguresAndTheSlope) {
  struct Case {
    nxVector start, end;
    const char* length;
    const char* height;
    const char* slope;
  };
  // The slope is the angle between the height and the horizontal distance: 4 over 3 gives 53.13
  // degrees, 200 over 1000 gives 11.31. Depth counts as horizontal, so 3 up and 4 along z gives
  // 36.87. The metric unit goes with the size: sqrt(1000 x 1000 + 200 x 200) = 1019.8 m is shown
  // as 1.02 km. Two equal points must give a slope of 0 and not fail on the missing distance.
  const Case cases[] = {
      {{0, 0, 0},
       {3, 4, 0},
       "Length: 5.00 m  (0.00 miles)",
       "Height: 4.00 m  (13.12 feet)",
       "Slope: 53.13\xBC"},
      {{0, 0, 0},
       {1000, 200, 0},
       "Length: 1.02 km  (0.63 miles)",
       "Height: 200.00 m  (656.2 feet)",
       "Slope: 11.31\xBC"},
      // Apart along z: the length counts the depth too, the height does not.
      {{0, 0, 0},
       {0, 3, 4},
       "Length: 5.00 m  (0.00 miles)",
       "Height: 3.00 m  (9.84 feet)",
       "Slope: 36.87\xBC"},
      {{2, 1, 10},
       {2, 1, 3},
       "Length: 7.00 m  (0.00 miles)",
       "Height: 0.00 mm  (0.00 feet)",
       "Slope: 0.00\xBC"},
      {{1, 2, 3},
       {1, 2, 3},
       "Length: 0.00 mm  (0.00 miles)",
       "Height: 0.00 mm  (0.00 feet)",
       "Slope: 0.00\xBC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const LV2MeasureWindow::ReadOut r = LV2MeasureWindow::ComputeReadOut(c.start, c.end);
    EXPECT_EQ(r.length, c.length);
    EXPECT_EQ(r.height, c.height);
    EXPECT_EQ(r.slope, c.slope);
  }
  // Larger figures get fewer decimals: none for 1234.56, which rounds to 1235, one for the 656.2
  // feet above, and two for 99.994.
  EXPECT_EQ(LV2MeasureWindow::FormatImperial(1234.56), "1235");
  EXPECT_EQ(LV2MeasureWindow::FormatImperial(99.994), "99.99");
}

TEST_F(Measuring, ClicksPlacePointsAndMovesDragTheLivePoint) {
  ASSERT_TRUE(manager->IsMeasuring(&pane));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetPane(), &pane);
  // The default click places a point; other presses keep their own action.
  EXPECT_EQ(manager->ActionForMouseDown(&pane, Click(1)), kMeasureAddPointAction);
  Orvane::OVMouseEvent move;
  move.kind = Orvane::OVMouseEvent::kMoved;
  // No point is set yet, so there is no line to drag and the move means nothing.
  EXPECT_EQ(manager->ActionForMouseMove(&pane, move), 0);

  nxVector first(0, 0, 0);
  manager->AddPoint(&pane, first);
  EXPECT_EQ(Text(Window()->GetLengthText()), "Length: 0.00 mm  (0.00 miles)");
  EXPECT_EQ(Text(Window()->GetSlopeText()), "Slope: 0.00\xBC");
  // The same move event now drags the live point, because exactly one point is placed.
  EXPECT_EQ(manager->ActionForMouseMove(&pane, move), kMeasureLivePointAction);

  nxVector live(3, 4, 0), offset(3, 4, 0);
  manager->UpdateLivePoint(&pane, live, offset);
  EXPECT_EQ(Text(Window()->GetHeightText()), "Height: 4.00 m  (13.12 feet)");
  LV2MeasureManager::Drawing d = manager->ComputeDrawing(&pane);
  ASSERT_EQ(d.lineEnds.size(), 2u);
  // The negated z of 0 is -0.0, which compares equal to 0.
  EXPECT_EQ(d.lineEnds[1], nxVector(3, 4, -0.0));
  EXPECT_EQ(d.points.size(), 1u);
  EXPECT_EQ(d.lineR, 1.0f);  // yellow without a lock
  EXPECT_EQ(d.lineG, 1.0f);

  nxVector second(3, 4, 0);
  manager->AddPoint(&pane, second);
  EXPECT_EQ(manager->GetMeasurement(&pane)->points.size(), 2u);
  // The measurement is complete, so pointer moves no longer change it.
  EXPECT_EQ(manager->ActionForMouseMove(&pane, move), 0);
  // A third click starts again at its point.
  nxVector third(7, 0, -2);
  manager->AddPoint(&pane, third);
  const LV2Measurement* m = manager->GetMeasurement(&pane);
  ASSERT_EQ(m->points.size(), 1u);
  EXPECT_EQ(m->points[0], third);
  // The live point of the finished measurement must go too, or the new line would start out
  // reaching to the old place.
  EXPECT_FALSE(m->hasLivePoint);
  // The stored z of -2 reaches GL as 2.
  EXPECT_EQ(manager->ComputeDrawing(&pane).points[0], nxVector(7, 0, 2));
}

TEST_F(Measuring, TheYLockKeepsTheLivePointVerticalAndTheLineGreen) {
  nxVector first(1, 2, 3);
  manager->AddPoint(&pane, first);
  manager->SetAxisLock(&pane, 2);
  // The canvas hands the point under the pointer and its offset from the reference point.
  nxVector reference;
  manager->GetReferencePoint(&pane, reference);
  EXPECT_EQ(reference, first);
  nxVector p(6, 9, 4);
  // The offset is (5, 7, 1). The Y lock keeps only the 7, so the live point becomes (1, 2 + 7, 3)
  // = (1, 9, 3), and the caller's two variables are changed to match.
  nxVector o = p - reference;
  manager->UpdateLivePoint(&pane, p, o);
  EXPECT_EQ(p, nxVector(1, 9, 3));
  EXPECT_EQ(o, nxVector(0, 7, 0));
  const LV2MeasureManager::Drawing d = manager->ComputeDrawing(&pane);
  EXPECT_EQ(d.lineR, 0.0f);
  EXPECT_EQ(d.lineG, 1.0f);
  EXPECT_EQ(d.lineB, 0.0f);
  // The click that completes takes the locked live point, also into the caller's variable.
  nxVector clicked(6, 9, 4);
  manager->AddPoint(&pane, clicked);
  EXPECT_EQ(clicked, nxVector(1, 9, 3));
  EXPECT_EQ(manager->GetMeasurement(&pane)->points[1], nxVector(1, 9, 3));

  // A tiny offset is left alone.
  LV2Measurement one;
  one.points = {nxVector(0, 0, 0)};
  one.axisLock = 1;
  // The length 1e-7 is under the limit of 1e-6. If the X lock were applied all the same, q would
  // become (0, 0, 0).
  nxVector q(0, 1e-7, 0), tiny(0, 1e-7, 0);
  LV2MeasureManager::ApplyAxisLock(one, q, tiny);
  EXPECT_EQ(q, nxVector(0, 1e-7, 0));
}

// The line's colour names the locked axis; points are yellow, 6 pixels, the line 2 wide.
TEST_F(Measuring, TheLineTakesTheLockedAxissColourAndIsDrawnTwoWide) {
  nxVector a(0, 0, 0), b(3, 4, 0);
  manager->AddPoint(&pane, a);
  // Both points are placed before a lock is set, so changing the lock below alters only the line's
  // colour and not the points.
  manager->AddPoint(&pane, b);
  struct Case {
    int lock;
    float r, g, b;
    const char* colour;
  };
  const Case kCases[] = {{0, 1, 1, 0, "color3f 1 1 0"},
                         {1, 1, 0, 0, "color3f 1 0 0"},
                         {2, 0, 1, 0, "color3f 0 1 0"},
                         {3, 0, 0, 1, "color3f 0 0 1"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lock);
    manager->SetAxisLock(&pane, c.lock);
    const LV2MeasureManager::Drawing d = manager->ComputeDrawing(&pane);
    EXPECT_EQ(d.lineR, c.r);
    EXPECT_EQ(d.lineG, c.g);
    EXPECT_EQ(d.lineB, c.b);
    // Made anew for each row, so that the counts of 1 below hold for a single draw.
    apTestGL::Recorder recorder;
    manager->Draw(&pane);
    EXPECT_EQ(apTestGL::Recorder::Matching("pointSize 6").size(), 1u);
    EXPECT_EQ(apTestGL::Recorder::Matching("lineWidth 2").size(), 1u);
    const std::vector<std::string> colours = apTestGL::Recorder::Matching("color3f");
    // The line's colour is set first and the yellow of the points second, whatever the lock.
    EXPECT_EQ(colours, (std::vector<std::string>{c.colour, "color3f 1 1 0"}));
  }
}

TEST_F(Measuring, LockButtonsActAsARadioGroupThatMayBeAllOff) {
  nxVector first(0, 0, 0);
  manager->AddPoint(&pane, first);
  PressLock(2, 1);
  EXPECT_EQ(manager->GetMeasurement(&pane)->axisLock, 2);
  PressLock(3, 1);
  // Pressing Z released the Y button. The group does this itself, as the test only touched the Z
  // button.
  EXPECT_EQ(Window()->GetLockButton(2)->GetValue(), 0);
  EXPECT_EQ(manager->GetMeasurement(&pane)->axisLock, 3);
  // Releasing the button that is in leaves none pressed, which takes the lock off instead of
  // picking another axis.
  PressLock(3, 0);
  EXPECT_EQ(manager->GetMeasurement(&pane)->axisLock, 0);
  EXPECT_EQ(Window()->GetLockButton(1)->GetValue(), 0);
}

TEST_F(Measuring, ClearKeepsTheReadOut) {
  nxVector a(0, 0, 0), b(3, 4, 0);
  manager->AddPoint(&pane, a);
  manager->AddPoint(&pane, b);
  const std::string before = Text(Window()->GetLengthText());
  // Goes through the window's own button, so the path from the window to the manager's ClearPoints
  // is covered too.
  Window()->GetClearButton()->SendAMessage(Orvane::kOVActionMessage, nullptr);
  EXPECT_TRUE(manager->GetMeasurement(&pane)->points.empty());
  EXPECT_TRUE(manager->ComputeDrawing(&pane).lineEnds.empty());
  // Clearing sends no change message, so the text still shows the length of 5 m from before.
  EXPECT_EQ(Text(Window()->GetLengthText()), before);
  EXPECT_EQ(before, "Length: 5.00 m  (0.00 miles)");
}

TEST_F(Measuring, ClosingTheWindowOrPaintingEndsMeasuring) {
  // The test takes over the window, because closing does not delete it here and the manager
  // forgets its pointer on the way.
  std::unique_ptr<LV2MeasureWindow> closed(Window());
  closed->Closing();
  EXPECT_TRUE(closed->IsClosing());
  EXPECT_FALSE(manager->IsMeasuring(&pane));
  EXPECT_EQ(manager->GetMeasureWindow(&pane), nullptr);
  closed.reset();

  manager->StartMeasuring(&pane);
  ASSERT_TRUE(manager->IsMeasuring(&pane));
  // Fetched before the paint message, since the manager has dropped its pointer by the time that
  // call returns.
  std::unique_ptr<LV2MeasureWindow> open(Window());
  // The handler reads only the message's data, so a null sender will do.
  LV2SendMessageToCore(nullptr, kPaintToolActivatedMessage, &pane);
  EXPECT_FALSE(manager->IsMeasuring(&pane));
  // Stopping again, and operations on a pane not measuring, do nothing.
  manager->StopMeasuring(&pane);
  nxVector p(1, 1, 1);
  manager->AddPoint(&pane, p);
  // The same click would place a point on a measuring pane; here it means nothing.
  EXPECT_EQ(manager->ActionForMouseDown(&pane, Click(1)), 0);
  EXPECT_FALSE(manager->ComputeDrawing(&pane).drawn);
}

TEST_F(Measuring, APaneDestroyedWhileMeasuringIsForgottenAndItsWindowClosesSafely) {
  // On the heap, so that the test can destroy the pane in the middle of its measurement. The
  // fixture's own pane goes on measuring beside it.
  auto* dying = new apSeeView(*window);
  manager->StartMeasuring(dying);
  // The window outlives its pane, and it must be fetched now, as the entry disappears with the
  // pane.
  std::unique_ptr<LV2MeasureWindow> w(manager->GetMeasureWindow(dying));
  ASSERT_NE(w, nullptr);
  const apSeeView* address = dying;
  delete dying;
  // Compared by address only: the pane is gone.
  EXPECT_FALSE(manager->IsMeasuring(const_cast<apSeeView*>(address)));
  EXPECT_EQ(manager->GetMeasureWindow(const_cast<apSeeView*>(address)), nullptr);
  // Closing the window afterwards stops nothing and touches no freed pane.
  w->Closing();
  // Only the destroyed pane was forgotten; the fixture's measurement is untouched by the late
  // closing of the other window.
  EXPECT_TRUE(manager->IsMeasuring(&pane));
}

}  // namespace
