// Tests of the curve editor canvas's gestures, keys and key edits: selecting by click and band,
// dragging, scaling and nudging keys with their undo steps, the frame cursor's drag and
// autoscroll, insertion and the selected-keys query.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/curve_editor_test_world.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/graphics/point.h"

namespace {

using lvcurvetest::kShift;
using Orvane::OVPoint;

// Key codes of the default bindings.
constexpr uint32_t kLeftKey = 0x10001, kRightKey = 0x10002, kUpKey = 0xFFFF;

// Drives the canvas through simulated presses, moves, releases and key presses, then checks the
// resulting keys, selection, view and undo count. A tracked drag takes a fixed order: Press, a
// Move that chooses the gesture, a first TrackedMove that sets the starting position, further
// TrackedMoves that act, and TrackedRelease. Most tests start from ShowGreen, whose fixed zooms
// and origin make pixel distances predictable: 4 pixels are one frame and 160 pixels are a value
// of 1. Fits and centring run as timed transitions, which the tests finish by advancing the test
// clock and calling the timer handler.
class CurveEditingTest : public lvcurvetest::CurveEditorWorld {
 protected:
  // The green curve (keys at 10 and 20) at both zooms 1, frame 0 at column 10.
  void ShowGreen() {
    Make();
    Select({node, tint, 1});
    Canvas().SetZoom(1, 1);
    Canvas().SetOriginFrame(0);
    Canvas().SetValueOffset(0);
  }
  static OVPoint Plus(OVPoint p, int dx, int dy) { return OVPoint(p.x + dx, p.y + dy); }
  std::set<int>& Selection() { return Canvas().GetSelectedKeys(); }
};

TEST_F(CurveEditingTest, AKeyIsSelectedByItsClickAndMovedByTheNextDrag) {
  ShowGreen();
  // The ID is looked up by frame, so it has to be taken while the key is still at frame 10.
  const int id10 = KeyId(tint, 1, 10);
  const OVPoint key = At(10, 1);
  // A drag that starts on an unselected key moves nothing and selects nothing.
  Press(key);
  // Eight pixels is outside the 5-pixel hit tolerance, and the key is not selected, so no drag can
  // begin here.
  Move(Plus(key, 8, 0));
  Release(Plus(key, 8, 0));
  EXPECT_TRUE(Selection().empty());
  // Press and release on it selects it.
  Press(key);
  Release(key);
  EXPECT_EQ(Selection(), std::set<int>{id10});
  EXPECT_EQ(Keys(tint, 1).front().first, 10);
  // Now a drag moves it: 8 pixels are two frames, 16 pixels up 0.1 in value.
  const size_t steps = UndoSteps();
  Press(key);
  Move(key);
  // This move only records the starting position; the next one is measured from it.
  TrackedMove(key);
  TrackedMove(Plus(key, 8, -16));
  TrackedRelease(Plus(key, 8, -16));
  ASSERT_EQ(Keys(tint, 1).size(), 2u);
  EXPECT_EQ(Keys(tint, 1).front().first, 12);
  EXPECT_NEAR(Keys(tint, 1).front().second, 1.1, 1e-9);
  EXPECT_EQ(UndoSteps(), steps + 1);
  // One message, because a single move changed the keys: the move that set the starting position
  // edits nothing.
  EXPECT_EQ(listener.Count(kAnimationKeysEditedMessage), 1u);
}

TEST_F(CurveEditingTest, EmptySpaceClearsAtOnceAndABandReplacesOrAddsTheSelection) {
  ShowGreen();
  const int id10 = KeyId(tint, 1, 10), id20 = KeyId(tint, 1, 20);
  Canvas().SelectKey(id10, false);
  const OVPoint corner = At(15, 2);
  Press(corner);
  // The selection is already empty after the press, before any move or release.
  EXPECT_TRUE(Selection().empty());
  Move(corner);
  // The band from (15, 2) to (25, 4) holds the key at frame 20 with value 3, but not the one at
  // frame 10 with value 1.
  TrackedMove(At(25, 4));
  EXPECT_EQ(Selection(), std::set<int>{id20});
  // The band shrinks away from the key: it is chosen afresh.
  TrackedMove(At(18, 4));
  EXPECT_TRUE(Selection().empty());
  TrackedRelease(At(18, 4));
  // The add click toggles keys on release.
  Canvas().SelectKey(id10, false);
  // With Shift held the press does not clear the selection, so the key at 10 stays while the key
  // at 20 joins it.
  Press(At(20, 3), lvcurvetest::kLeft, kShift);
  Release(At(20, 3), lvcurvetest::kLeft, kShift);
  EXPECT_EQ(Selection(), (std::set<int>{id10, id20}));
  // The same click on a key that is already selected takes it out again.
  Press(At(10, 1), lvcurvetest::kLeft, kShift);
  Release(At(10, 1), lvcurvetest::kLeft, kShift);
  EXPECT_EQ(Selection(), std::set<int>{id20});
}

TEST_F(CurveEditingTest, AClickedFrameCursorTakesTheHorizontalNudges) {
  ShowGreen();
  Canvas().SetFrameCursor(30);
  // Frame 30 is off both keys, so the press falls on the frame cursor and not on a key. It has to
  // land within two pixels, half a frame at this zoom.
  Press(At(30, 2));
  Release(At(30, 2));
  EXPECT_TRUE(Canvas().IsFrameCursorSelected());
  const int id10 = KeyId(tint, 1, 10);
  Canvas().SelectKey(id10, false);
  // A key is selected as well, but the selected frame cursor takes the nudge: it goes from 30 to
  // 29, and the controller's current frame follows.
  EXPECT_TRUE(KeyDown(kLeftKey));
  EXPECT_EQ(Canvas().GetFrameCursor(), 29);
  EXPECT_EQ(controller->CurrentFrame(), 29);
  // Nudging up does nothing while the cursor is selected, and reports the key handled.
  EXPECT_TRUE(KeyDown(kUpKey));
  EXPECT_EQ(Keys(tint, 1).front(), (std::pair<double, double>{10, 1}));
  // A release elsewhere deselects the cursor.
  Press(At(40, 2));
  Release(At(40, 2));
  EXPECT_FALSE(Canvas().IsFrameCursorSelected());
}

TEST_F(CurveEditingTest, DraggingTheCursorToTheEdgeScrollsUntilThePointerComesBack) {
  ShowGreen();
  Canvas().SetFrameCursor(5);
  const OVPoint cursor = At(5, 0);
  Press(cursor);
  Move(cursor);
  // Column 1 lies in the left edge zone, so this move starts the scroll in direction 1 and also
  // places the cursor once. With frame 0 at column 10, column 1 is frame -2.25, which rounds to
  // -2.
  TrackedMove(OVPoint(1, cursor.y));
  EXPECT_TRUE(Canvas().GetAutoScrollTimer().IsRunning());
  EXPECT_EQ(Canvas().GetAutoScrollDirection(), 1);
  const double cursorAtEdge = Canvas().GetFrameCursor();
  EXPECT_EQ(cursorAtEdge, std::floor(Canvas().XToFrame(1) + 0.5));
  listener.ids.clear();
  // One firing scrolls by one frame: the origin goes from 0 to -1 and the cursor moves back with
  // it, so it keeps its column.
  Canvas().GetAutoScrollTimer().Fired();
  EXPECT_EQ(Canvas().GetOriginFrame(), -1);
  EXPECT_EQ(Canvas().GetFrameCursor(), cursorAtEdge - 1);
  EXPECT_EQ(controller->CurrentFrame(), cursorAtEdge - 1);
  // Back inside: the scroll stops and this move leaves the cursor where it is.
  TrackedMove(OVPoint(100, cursor.y));
  EXPECT_FALSE(Canvas().GetAutoScrollTimer().IsRunning());
  EXPECT_EQ(Canvas().GetAutoScrollDirection(), 0);
  EXPECT_EQ(Canvas().GetFrameCursor(), cursorAtEdge - 1);
  // The move back inside left the cursor alone, so it is the release that brings it to the
  // pointer. With the origin now at -1, column 100 is frame 21.5, which rounds to 22.
  TrackedRelease(OVPoint(100, cursor.y));
  EXPECT_EQ(Canvas().GetFrameCursor(), std::floor(Canvas().XToFrame(100) + 0.5));
}

// Uses mode 1, in which the frame cursor at 10 is the pivot. The key at frame 1 is never selected,
// so it has to keep its place throughout.
TEST_F(CurveEditingTest, ScalingFromTheFrameCursorDoublesDistancesAndMirrorsAcrossIt) {
  Key(height, 0, 12, 1);
  Key(height, 0, 15, 2);
  Make();
  Select({node, height, 0});
  Canvas().SetZoom(1, 1);
  Canvas().SetOriginFrame(0);
  Canvas().SetFrameCursor(10);
  pane->SetToolMode(1);
  Canvas().SelectKey(KeyId(height, 0, 12), false);
  Canvas().SelectKey(KeyId(height, 0, 15), true);
  const size_t steps = UndoSteps();
  // Distances of 2 and 5 from the pivot become 4 and 10, which takes the keys from 12 and 15 to 14
  // and 20.
  Canvas().ScaleSelectedKeys(2);
  EXPECT_EQ(Keys(height, 0), (std::vector<std::pair<double, double>>{{1, 0.5}, {14, 1}, {20, 2}}));
  EXPECT_EQ(UndoSteps(), steps + 1);
  // A drag from frame 14 to frame 6 crosses the cursor: the factor is -1.
  const OVPoint key = At(14, 1);
  Press(key);
  Move(key);
  TrackedMove(key);
  // The distance goes from 4 to -4. The drag starts from fresh originals at 14 and 20, so a factor
  // of -1 puts them at 6 and 0; the key with value 2 is now the first on the curve.
  TrackedMove(At(6, 1));
  TrackedRelease(At(6, 1));
  EXPECT_EQ(Keys(height, 0), (std::vector<std::pair<double, double>>{{0, 2}, {1, 0.5}, {6, 1}}));
  // One step for the direct scale and one for the drag, each counted once.
  EXPECT_EQ(UndoSteps(), steps + 2);
}

TEST_F(CurveEditingTest, AValueScaleDragPrintsEachStep) {
  Key(height, 0, 12, 2);
  Make();
  Select({node, height, 0});
  Canvas().SetZoom(1, 1);
  Canvas().SetOriginFrame(0);
  // Mode 3 pivots on the value guide, so the guide at 0 makes a key's distance equal to its value.
  Canvas().SetValueGuide(0, true);
  pane->SetToolMode(3);
  Canvas().SelectKey(KeyId(height, 0, 12), false);
  const OVPoint key = At(12, 2);
  Press(key);
  Move(key);
  TrackedMove(key);
  // Capturing starts after the first tracked move, which only sets the starting position.
  testing::internal::CaptureStdout();
  TrackedMove(At(12, 4));
  const std::string printed = testing::internal::GetCapturedStdout();
  TrackedRelease(At(12, 4));
  // The old distance is 2, so the step is 1 / 2 = 0.5. Multiplied by the new distance of 4 it
  // gives a factor of 2, which takes the key from 2 to 4.
  EXPECT_EQ(printed, "scaleStep = 0.5 newValueDistance = 4\n");
  EXPECT_NEAR(Keys(height, 0).back().second, 4, 1e-9);
}

TEST_F(CurveEditingTest, NudgesWhileAKeyIsHeldAreOneUndoStep) {
  ShowGreen();
  Canvas().SelectKey(KeyId(tint, 1, 10), false);
  // Up by the value one frame's width spans: 4 pixels at both zooms 1.
  EXPECT_TRUE(KeyDown(kUpKey));
  // Four pixels at 1 / 160 per pixel are 0.025.
  EXPECT_NEAR(Keys(tint, 1).front().second, 1.025, 1e-12);
  // Releasing the key ends the first sequence, so the steps counted from here belong to the
  // horizontal nudges alone.
  KeyUp(kUpKey);
  const size_t steps = UndoSteps();
  EXPECT_TRUE(KeyDown(kRightKey));
  // A second press without a release in between stands for a held key: the curve's key moves
  // again, but no further undo step is added.
  EXPECT_TRUE(KeyDown(kRightKey));
  EXPECT_EQ(Keys(tint, 1).front().first, 12);
  EXPECT_EQ(UndoSteps(), steps + 1);
  KeyUp(kRightKey);
  EXPECT_TRUE(KeyDown(kRightKey));
  EXPECT_EQ(UndoSteps(), steps + 2);
  // Focus loss ends a sequence too.
  Canvas().LostFocus();
  EXPECT_TRUE(KeyDown(kLeftKey));
  EXPECT_EQ(UndoSteps(), steps + 3);
  // From 10, three nudges right and one left leave the key at 12.
  EXPECT_EQ(Keys(tint, 1).front().first, 12);
}

TEST_F(CurveEditingTest, InsertingOnAVectorComponentKeysOnlyItAndShowsTheCursorFrame) {
  Key(offset, 0, 5, 1);
  Key(offset, 1, 1, 0);
  Make();
  Select({node, offset, 1});
  Canvas().SetZoom(1, 1);
  Canvas().SetOriginFrame(0);
  Canvas().SetValueOffset(0);
  // The last check depends on this: Y has its key with value 0 at frame 1, so the node can show 0
  // only if it is evaluated at the cursor.
  ASSERT_EQ(Canvas().GetFrameCursor(), 1);
  const OVPoint at = At(20, 2);
  Canvas().InsertKeyAt(at.x, at.y);
  ASSERT_EQ(Keys(offset, 1).size(), 2u);
  EXPECT_EQ(Keys(offset, 1).back().first, 20);
  EXPECT_NEAR(Keys(offset, 1).back().second, 2, 1e-9);
  // X keeps its one key and Z stays without any, although the inserted vector carries the value in
  // all three components.
  EXPECT_EQ(Keys(offset, 0).size(), 1u);
  EXPECT_TRUE(Keys(offset, 2).empty());
  // The node holds the value at the frame cursor, not at the inserted frame.
  EXPECT_EQ(node->v.y, 0);
}

// Forty pixels are ten frames, which puts the key from frame 10 exactly on the one at 20. The two
// become one when the release consolidates the curve; which value is kept is not checked here.
TEST_F(CurveEditingTest, AKeyDroppedOnItsNeighbourLeavesOneKey) {
  ShowGreen();
  Canvas().SelectKey(KeyId(tint, 1, 10), false);
  const OVPoint key = At(10, 1);
  Press(key);
  Move(key);
  TrackedMove(key);
  TrackedMove(Plus(key, 40, 0));
  TrackedRelease(Plus(key, 40, 0));
  ASSERT_EQ(Keys(tint, 1).size(), 1u);
  EXPECT_EQ(Keys(tint, 1).front().first, 20);
}

TEST_F(CurveEditingTest, TheWheelZoomsFramesAboutThePointer) {
  ShowGreen();
  Orvane::OVMouseEvent wheel = Mouse(Orvane::OVMouseEvent::kWheelMoved, OVPoint(130, 50), 0);
  wheel.wheelDirection = 2;
  wheel.wheelAxis = 2;
  wheel.wheelDelta = 1;
  // Makes sure the wheel event resolves to the expected action first, so that a changed binding
  // fails here and not as a wrong zoom below.
  ASSERT_EQ(LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2AnimationPaneDomain, wheel),
            123);
  const double frame = Canvas().XToFrame(130);
  Canvas().MouseWheelMoved(wheel);
  EXPECT_DOUBLE_EQ(Canvas().GetFrameZoom(), 1.005);
  // The frame under column 130 must be the same before and after, which is what zooming about the
  // pointer means.
  EXPECT_NEAR(Canvas().XToFrame(130), frame, 1e-9);
}

TEST_F(CurveEditingTest, WheelsZoomFramesOrWithShiftValuesEachWay) {
  // Each row gives a wheel direction and modifiers, the action they resolve to, and both zooms
  // afterwards. A delta of 2 applies the factor twice, hence the squares. The frame zoom grows in
  // direction 2 while the value zoom shrinks in it.
  const struct {
    int direction;
    uint32_t modifiers;
    int action;
    double frameZoom, valueZoom;
  } wheels[] = {{2, 0, 123, 1.005 * 1.005, 1},
                {1, 0, 124, 1 / (1.005 * 1.005), 1},
                {2, kShift, 126, 1, 1 / (1.1 * 1.1)},
                {1, kShift, 127, 1, 1.1 * 1.1}};
  for (const auto& w : wheels) {
    SCOPED_TRACE(w.action);
    // Builds the view anew for each row, so that zooms from the row before do not carry over.
    ShowGreen();
    Orvane::OVMouseEvent wheel =
        Mouse(Orvane::OVMouseEvent::kWheelMoved, OVPoint(130, 50), 0, w.modifiers);
    wheel.wheelDirection = w.direction;
    wheel.wheelAxis = 2;
    wheel.wheelDelta = 2;
    ASSERT_EQ(
        LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2AnimationPaneDomain, wheel),
        w.action);
    const double frame = Canvas().XToFrame(130), value = Canvas().YToValue(50);
    Canvas().MouseWheelMoved(wheel);
    EXPECT_NEAR(Canvas().GetFrameZoom(), w.frameZoom, 1e-12);
    EXPECT_NEAR(Canvas().GetValueZoom(), w.valueZoom, 1e-12);
    EXPECT_NEAR(Canvas().XToFrame(130), frame, 1e-9);
    EXPECT_NEAR(Canvas().YToValue(50), value, 1e-9);
  }
}

TEST_F(CurveEditingTest, TheSelectedKeysQueryAnswersTheSelection) {
  ShowGreen();
  // Starts with an ID that is not selected, to show that the query replaces the set and does not
  // add to it.
  std::set<int> keys{7};
  pane->SendAMessage(kQuerySelectedAnimKeysMessage, &keys);
  EXPECT_TRUE(keys.empty());
  Canvas().SelectAllKeys();
  pane->SendAMessage(kQuerySelectedAnimKeysMessage, &keys);
  EXPECT_EQ(keys, (std::set<int>{KeyId(tint, 1, 10), KeyId(tint, 1, 20)}));
  // A query without a set to fill must be ignored; the check is that this call returns.
  pane->SendAMessage(kQuerySelectedAnimKeysMessage, nullptr);
}

TEST_F(CurveEditingTest, ComponentKeysRevealRowsAndBeepBeyondTheParameter) {
  Key(scale, 1, 4, 1);
  Make();
  Select({node, height, 0});
  const int beeps = platform.beeps;
  // The height parameter has a single component, so 1 is already beyond it.
  Canvas().SelectComponent(1);
  EXPECT_EQ(platform.beeps, beeps + 1);
  Select({node, scale, 1});
  // The scale parameter has components 0 and 1, which makes 2 the first one out of range.
  Canvas().SelectComponent(2);
  EXPECT_EQ(platform.beeps, beeps + 2);
  // Cycling a 2-vector's Y row reveals X; nothing beeps.
  Canvas().CycleComponent();
  EXPECT_EQ(platform.beeps, beeps + 2);
}

// Default key codes of the guide toggle and the component keys.
constexpr uint32_t kToggleGuideKey = 0x10039, kCycleKey = 0x10024;

TEST_F(CurveEditingTest, GuideToggleAndComponentKeysActButReportNotHandled) {
  Key(scale, 1, 4, 1);
  Make();
  Select({node, scale, 1});
  ASSERT_FALSE(Canvas().IsValueGuideShown());
  // The result is false although the guide does change, which the next check confirms.
  EXPECT_FALSE(KeyDown(kToggleGuideKey));
  EXPECT_TRUE(Canvas().IsValueGuideShown());
  EXPECT_FALSE(KeyDown(kToggleGuideKey));
  EXPECT_FALSE(Canvas().IsValueGuideShown());
  // X and R, Y and G, Z and B pick components 0, 1, 2: on a 2-vector only Z and B are beyond it.
  const struct {
    uint32_t code;
    bool beeps;
  } keys[] = {{0x1003B, false}, {0x1003C, false}, {0x1003D, true},   {0x10035, false},
              {0x1002A, false}, {0x10025, true},  {kCycleKey, false}};
  for (const auto& k : keys) {
    // Read again for each key, so that each row is checked for its own beep and not for the total
    // so far.
    const int beeps = platform.beeps;
    EXPECT_FALSE(KeyDown(k.code)) << std::hex << k.code;
    EXPECT_EQ(platform.beeps, beeps + (k.beeps ? 1 : 0)) << std::hex << k.code;
  }
}

TEST_F(CurveEditingTest, ADoubleClickOnTheGuidesMarkerBringsTheGuideIntoTheMiddle) {
  ShowGreen();
  const int w = Canvas().GetWidth();
  // A value of 50 is far above the visible range, so the guide is out of view and its marker
  // stands at the top right.
  Canvas().SetValueGuide(50, true);
  // Off the marker nothing moves.
  auto miss = Mouse(Orvane::OVMouseEvent::kButtonDown, OVPoint(w - 90, 10));
  Canvas().MouseDoubleClicked(miss);
  EXPECT_FALSE(Canvas().IsTransitionRunning());
  // The marker spans 65 to 75 pixels from the right edge and rows 3 to 18, so this point is inside
  // it, while the earlier one at 90 pixels missed it sideways.
  auto hit = Mouse(Orvane::OVMouseEvent::kButtonDown, OVPoint(w - 70, 10));
  Canvas().MouseDoubleClicked(hit);
  EXPECT_TRUE(Canvas().IsTransitionRunning());
  // Moves the test clock far enough for the transition to be over when the timer handler runs; the
  // middle of the view is its end state.
  lvundotest::gNow += 1000;
  Canvas().HandleTransitionTimer();
  double bottom = 0, top = 0;
  Canvas().GetVisibleValues(bottom, top);
  EXPECT_NEAR((bottom + top) / 2, 50, 1e-9);
}

TEST_F(CurveEditingTest, APanDragMovesTheContentWithThePointer) {
  ShowGreen();
  constexpr uint32_t kPanModifier = 2;
  const OVPoint at(150, 60);
  const double origin = Canvas().GetOriginFrame(), offset = Canvas().GetValueOffset();
  Press(at, lvcurvetest::kLeft, kPanModifier);
  Move(at, lvcurvetest::kLeft, kPanModifier);
  TrackedMove(at, lvcurvetest::kLeft, kPanModifier);
  // Attached after the starting position is set, so the single message counted below comes from
  // the move that pans.
  lvanimtest::Listener scrolled;
  scrolled.ListenTo(&Canvas());
  // 20 pixels right and 8 down: 5 frames at frame zoom 1, and 8 pixels of value offset.
  TrackedMove(Plus(at, 20, 8), lvcurvetest::kLeft, kPanModifier);
  EXPECT_DOUBLE_EQ(Canvas().GetOriginFrame(), origin - 5);
  EXPECT_DOUBLE_EQ(Canvas().GetValueOffset(), offset - 8);
  EXPECT_EQ(scrolled.Count(kCurveEditorViewScrolledMessage), 1u);
  TrackedRelease(Plus(at, 20, 8));
  // Panning must not leave a selection behind, as a band drag could.
  EXPECT_TRUE(Selection().empty());
}

TEST_F(CurveEditingTest, TheValueGuideFollowsItsDragAndScrollsAtTheTopAndBottom) {
  ShowGreen();
  const int hc = Canvas().GetHeight() - 18;
  Canvas().SetValueGuide(Canvas().YToValue(100), true);
  // Grabbed within four pixels, off any key.
  Press(OVPoint(300, 103));
  Move(OVPoint(300, 103));
  TrackedMove(OVPoint(300, 116));
  EXPECT_DOUBLE_EQ(Canvas().GetValueGuide(), Canvas().YToValue(116));
  EXPECT_FALSE(Canvas().GetAutoScrollTimer().IsRunning());
  const double a = Canvas().ValuePerPixel();
  const struct {
    int y, direction;
    double offsetStep, guideStep;
  } edges[] = {{0, 3, -4, 4 * a}, {hc - 1, 4, 4, -4 * a}};
  for (const auto& e : edges) {
    SCOPED_TRACE(e.direction);
    TrackedMove(OVPoint(300, e.y));
    EXPECT_TRUE(Canvas().GetAutoScrollTimer().IsRunning());
    EXPECT_EQ(Canvas().GetAutoScrollDirection(), e.direction);
    const double offset = Canvas().GetValueOffset(), guide = Canvas().GetValueGuide();
    Canvas().GetAutoScrollTimer().Fired();
    EXPECT_DOUBLE_EQ(Canvas().GetValueOffset(), offset + e.offsetStep);
    EXPECT_NEAR(Canvas().GetValueGuide(), guide + e.guideStep, 1e-12);
  }
  // Back between the edges the scroll has to stop by itself, without waiting for the release.
  TrackedMove(OVPoint(300, 100));
  EXPECT_EQ(Canvas().GetAutoScrollDirection(), 0);
  EXPECT_FALSE(Canvas().GetAutoScrollTimer().IsRunning());
  TrackedRelease(OVPoint(300, 100));
  EXPECT_TRUE(Selection().empty());
}

TEST_F(CurveEditingTest, FitsAndCentringOnSelectedKeysEndOnTheirBounds) {
  ShowGreen();
  // The green keys: 10 (value 1) and 20 (value 3).
  Canvas().SelectKey(KeyId(tint, 1, 10), false);
  Canvas().SelectKey(KeyId(tint, 1, 20), true);
  auto view = [&] {
    return std::vector<double>{Canvas().GetOriginFrame(), Canvas().GetValueOffset(),
                               Canvas().GetFrameZoom(), Canvas().GetValueZoom()};
  };
  // Puts the view in the same starting state before each fit, so that the two results can be
  // compared.
  auto from = [&](double frameZoom, double valueZoom) {
    Canvas().SetZoom(frameZoom, valueZoom);
    Canvas().SetOriginFrame(0);
    Canvas().SetValueOffset(0);
  };
  auto finish = [&] {
    lvundotest::gNow += 1000;
    Canvas().HandleTransitionTimer();
  };
  from(1, 1);
  // The two direct fits, called with 0 as the last argument, change the view at once. Their result
  // is the reference for the fit to the selected keys, which ends in the same place through a
  // transition.
  Canvas().FitFrameRange(10, 20, 0);
  Canvas().FitValueRange(1, 3, 0);
  const std::vector<double> fitted = view();
  from(1, 1);
  Canvas().FitToSelectedKeys();
  EXPECT_TRUE(Canvas().IsTransitionRunning());
  finish();
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(view()[i], fitted[i], 1e-9) << i;
  // Centring keeps both zooms and puts the keys' middle (15, 2) in the middle of the view.
  from(2, 3);
  Canvas().CentreOnKeys(Canvas().GetSelectedKeys());
  finish();
  EXPECT_EQ(Canvas().GetFrameZoom(), 2);
  EXPECT_EQ(Canvas().GetValueZoom(), 3);
  double first = 0, last = 0, bottom = 0, top = 0;
  Canvas().GetVisibleFrames(first, last);
  Canvas().GetVisibleValues(bottom, top);
  // The middle of frames 10 and 20 is 15, and of values 1 and 3 it is 2.
  EXPECT_NEAR((first + last) / 2, 15, 1e-9);
  EXPECT_NEAR((bottom + top) / 2, 2, 1e-9);
  // Without a selection the fit does nothing.
  Canvas().ClearSelection();
  const std::vector<double> kept = view();
  Canvas().FitToSelectedKeys();
  EXPECT_FALSE(Canvas().IsTransitionRunning());
  EXPECT_EQ(view(), kept);
}

}  // namespace
