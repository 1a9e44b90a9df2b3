// Tests of the dope sheet canvas's gestures and key edits: clicks and bands, the frame cursor's
// selection, drag and autoscroll, dragging keys and summary keys, scale drags, nudges with their
// undo steps, insertion and the pane's move and scale operations.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_pane.h"
#include "lvlib/animation/dope_sheet_test_world.h"
#include "lvlib/app/app_message_ids.h"
#include "orvane/controls/panel_button.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/graphics/point.h"

namespace {

using lvdopetest::kShift;
using Orvane::OVPoint;

// Key codes of the default bindings.
constexpr uint32_t kLeftKey = 0x10001, kRightKey = 0x10002;

class DopeEditingTest : public lvdopetest::DopeSheetWorld {
 protected:
  const std::set<int>& Selection() { return Canvas().GetSelection(); }
  static OVPoint Plus(OVPoint p, int dx, int dy = 0) { return OVPoint(p.x + dx, p.y + dy); }
  apAnimCurveRef Height() const { return {node, height, 0}; }
};

TEST_F(DopeEditingTest, ClicksSelectAddAndToggleOnlyWhereThePressWas) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Make();
  const int id10 = KeyId(height, 0, 10), id20 = KeyId(height, 0, 20);
  const OVPoint k10 = At(Height(), 10), k20 = At(Height(), 20);
  Press(k10);
  Release(k10);
  EXPECT_EQ(Selection(), std::set<int>{id10});
  Press(k20, lvdopetest::kLeft, kShift);
  Release(k20, lvdopetest::kLeft, kShift);
  EXPECT_EQ(Selection(), (std::set<int>{id10, id20}));
  Press(k10, lvdopetest::kLeft, kShift);
  Release(k10, lvdopetest::kLeft, kShift);
  EXPECT_EQ(Selection(), std::set<int>{id20});
  // Pressed on one key, released on another: nothing changes.
  Press(k10);
  Release(k20);
  EXPECT_EQ(Selection(), std::set<int>{id20});
  // Four pixels either side still hit; five do not, and the press clears at once.
  EXPECT_EQ(Canvas().KeyAt(k10.x + 4, k10.y + 4), id10);
  EXPECT_EQ(Canvas().KeyAt(k10.x - 5, k10.y), 0);
  Press(Plus(k10, 0, 6));
  EXPECT_TRUE(Selection().empty());
  Release(Plus(k10, 0, 6));
}

TEST_F(DopeEditingTest, ABandSelectsTheKeysItEncloses) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Key(height, 0, 40);
  Make();
  const OVPoint k10 = At(Height(), 10);
  Press(Plus(k10, -6, -6));
  Move(Plus(k10, -6, -6));
  TrackedMove(Plus(At(Height(), 20), 6, 6));
  EXPECT_EQ(Selection(), (std::set<int>{KeyId(height, 0, 10), KeyId(height, 0, 20)}));
  // Shrunk away from every key, the band leaves the selection alone.
  TrackedMove(Plus(k10, -4, 6));
  EXPECT_EQ(Selection().size(), 2u);
  // The band drawn from the smaller to the larger corner, flipped to y upward: white, then
  // black stippled over it.
  static std::vector<std::string> band;
  band.clear();
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.begin = [](uint32_t mode) { band.push_back("begin " + std::to_string(mode)); };
  gl.end = [] {};
  gl.vertex3f = [](float x, float y, float) {
    band.push_back("v " + std::to_string(static_cast<int>(x)) + " " +
                   std::to_string(static_cast<int>(y)));
  };
  gl.color3f = [](float r, float, float) { band.push_back(r == 1 ? "white" : "black"); };
  gl.enable = [](uint32_t) { band.push_back("on"); };
  gl.disable = [](uint32_t) { band.push_back("off"); };
  gl.lineStipple = [](int32_t factor, uint16_t pattern) {
    band.push_back("stipple " + std::to_string(factor) + " " + std::to_string(pattern));
  };
  Canvas().DrawSelectionBox();
  Orvane::OVResetOpenGLCalls();
  const int h = Canvas().GetHeight();
  const int x0 = k10.x - 6, x1 = k10.x - 4, y0 = h - (k10.y + 6), y1 = h - (k10.y - 6);
  const std::vector<std::string> loop = {"begin 2",
                                         "v " + std::to_string(x0) + " " + std::to_string(y0),
                                         "v " + std::to_string(x1) + " " + std::to_string(y0),
                                         "v " + std::to_string(x1) + " " + std::to_string(y1),
                                         "v " + std::to_string(x0) + " " + std::to_string(y1)};
  std::vector<std::string> expected = {"white"};
  expected.insert(expected.end(), loop.begin(), loop.end());
  expected.insert(expected.end(), {"black", "on", "stipple 1 43690"});
  expected.insert(expected.end(), loop.begin(), loop.end());
  expected.push_back("off");
  EXPECT_EQ(band, expected);
  TrackedRelease(Plus(k10, -4, 6));
}

TEST_F(DopeEditingTest, AClickOnTheFrameCursorSelectsItAndNudgesThenMoveIt) {
  Key(height, 0, 10);
  Make();
  Canvas().SetFrameCursor(5);
  const OVPoint cursor(Canvas().FrameToPixel(5) + 2, 30);
  Press(cursor);
  Release(cursor);
  EXPECT_TRUE(Canvas().IsFrameCursorSelected());
  listener.ids.clear();
  EXPECT_TRUE(KeyDown(kLeftKey));
  EXPECT_EQ(Canvas().GetFrameCursor(), 4);
  EXPECT_EQ(controller->CurrentFrame(), 4);
  EXPECT_EQ(Frames(height, 0), std::vector<double>{10});
  // Any other release deselects it.
  Press(OVPoint(200, 30));
  Release(OVPoint(200, 30));
  EXPECT_FALSE(Canvas().IsFrameCursorSelected());
}

TEST_F(DopeEditingTest, TheCursorDragAutoscrollsAtTheLeftEdgeUntilItComesBack) {
  Key(height, 0, 10);
  Make();
  Canvas().SetFrameCursor(5);
  const OVPoint cursor(Canvas().FrameToPixel(5), 30);
  Press(cursor);
  Move(cursor);
  TrackedMove(OVPoint(30, 30));
  EXPECT_EQ(controller->CurrentFrame(), 5);
  TrackedMove(OVPoint(1, 30));
  EXPECT_TRUE(Canvas().GetAutoScrollTimer().IsRunning());
  EXPECT_EQ(Canvas().GetAutoScrollDirection(), 1u);
  const double frame = Canvas().GetFrameCursor();
  Canvas().HandleAutoScrollTimer();
  Canvas().HandleAutoScrollTimer();
  EXPECT_EQ(Canvas().GetOriginFrame(), -2);
  EXPECT_EQ(Canvas().GetFrameCursor(), frame - 2);
  EXPECT_EQ(controller->CurrentFrame(), frame - 2);
  TrackedMove(OVPoint(50, 30));
  EXPECT_FALSE(Canvas().GetAutoScrollTimer().IsRunning());
  EXPECT_EQ(Canvas().GetAutoScrollDirection(), 0u);
  TrackedRelease(OVPoint(50, 30));
  EXPECT_EQ(Canvas().GetFrameCursor(), std::floor(Canvas().XToFrame(50) + 0.5));
}

TEST_F(DopeEditingTest, DraggingASelectedKeyMovesWholeFramesAsOneUndoStep) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Make();
  const OVPoint k10 = At(Height(), 10);
  // A drag from an unselected key moves nothing.
  Drag(k10, Plus(k10, 8));
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{10, 20}));
  Press(k10);
  Release(k10);
  const size_t steps = UndoSteps();
  listener.ids.clear();
  // 9 pixels are two frames and a quarter: two frames.
  Drag(k10, Plus(k10, 9));
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{12, 20}));
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(listener.Count(kAnimationKeysEditedMessage), 1u);
  EXPECT_EQ(node->d, node->ParamAnim(height)->GetValue(Canvas().GetFrameCursor(), 0));
}

TEST_F(DopeEditingTest, SummaryKeysDragTheComponentKeysOfListedRowsOnly) {
  Key(offset, 0, 10);
  Key(offset, 1, 10);
  Key(offset, 2, 30);
  Make();
  const apAnimCurveRef summary(node, offset, -2);
  const OVPoint s10 = At(summary, 10);
  Press(s10);
  Release(s10);
  EXPECT_EQ(Selection().size(), 3u);  // the meta key and both component keys
  Drag(s10, Plus(s10, 16));
  EXPECT_EQ(Frames(offset, 0), std::vector<double>{14});
  EXPECT_EQ(Frames(offset, 1), std::vector<double>{14});
  EXPECT_EQ(Frames(offset, 2), std::vector<double>{30});
  // Collapsed component rows register nothing: the summary key drags nothing.
  pane->GetList()->SetRowNodeCollapsedState(ListRowOf(summary), 1, 0);
  const OVPoint s14 = At(summary, 14);
  Press(s14);
  Release(s14);
  ASSERT_FALSE(Selection().empty());
  Drag(s14, Plus(s14, 16));
  EXPECT_EQ(Frames(offset, 0), std::vector<double>{14});
}

TEST_F(DopeEditingTest, AClickOnASummaryKeyWithoutAMetaKeySelectsNothing) {
  Key(offset, 0, 10);
  DropMetaKeys(offset);
  Make();
  const OVPoint s10 = At({node, offset, -2}, 10);
  EXPECT_EQ(Canvas().KeyAt(s10.x, s10.y), 0);
  Press(s10);
  Release(s10);
  EXPECT_TRUE(Selection().empty());
}

TEST_F(DopeEditingTest, ScalesPlaceKeysFromTheirOriginals) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Key(height, 0, 30);
  Make();
  Canvas().SelectRowKeys(CanvasRowOf(Height()), 119);
  ASSERT_EQ(Selection().size(), 3u);
  // Scale from the frame cursor, pivot 10, by 1.5: 10, 25, 40.
  pane->GetModeButton(1)->SetValue(1, 1);
  ASSERT_EQ(pane->keyEditMode(), 1);
  Canvas().SetFrameCursor(10);
  const size_t steps = UndoSteps();
  Canvas().ScaleSelectedKeys(1.5);
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{10, 25, 40}));
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(Canvas().GetScaleFactor(), 1);
  // A drag about the keys' centre (25): from 40 to 55 is a factor of 2, from the originals.
  pane->GetModeButton(2)->SetValue(1, 1);
  const OVPoint k40 = At(Height(), 40);
  Press(k40);
  Move(k40);
  TrackedMove(k40);
  EXPECT_EQ(Canvas().GetScalePivot(), 25);
  TrackedMove(Plus(k40, 30));
  TrackedMove(Plus(k40, 60));
  TrackedRelease(Plus(k40, 60));
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{-5, 25, 55}));
}

TEST_F(DopeEditingTest, AHeldNudgeIsOneUndoStepUntilTheKeyComesUp) {
  Key(height, 0, 10);
  Make();
  Canvas().SelectKey(KeyId(height, 0, 10), false);
  const size_t steps = UndoSteps();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(KeyDown(kRightKey));
  EXPECT_EQ(Frames(height, 0), std::vector<double>{13});
  EXPECT_EQ(UndoSteps(), steps + 1);
  KeyUp(kRightKey);
  KeyDown(kLeftKey);
  EXPECT_EQ(Frames(height, 0), std::vector<double>{12});
  EXPECT_EQ(UndoSteps(), steps + 2);
}

TEST_F(DopeEditingTest, InsertionKeysTheCurvesValueAndLeavesTheParameterAtTheCursor) {
  Key(tint, 0, 1, 0);
  Key(tint, 0, 21, 1);
  Make();
  Canvas().SetFrameCursor(21);
  const double at11 = node->ParamAnim(tint)->GetValue(11, 0);
  const size_t steps = UndoSteps();
  // On the colour's summary row only the keyed component gets a key.
  const OVPoint where = At({node, tint, -2}, 11);
  Canvas().InsertKeyAt(where.x, where.y);
  EXPECT_EQ(Frames(tint, 0), (std::vector<double>{1, 11, 21}));
  EXPECT_TRUE(Frames(tint, 1).empty());
  EXPECT_TRUE(Frames(tint, 2).empty());
  EXPECT_DOUBLE_EQ(node->ParamAnim(tint)->FirstKey(0)->Next()->Value(), at11);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_DOUBLE_EQ(node->c.r, 1);
  // On a component row, armed by the insert key, with the next click.
  const OVPoint red = At({node, tint, 0}, 15);
  Canvas().ArmInsertKey();
  Press(red);
  Release(red);
  EXPECT_EQ(Frames(tint, 0), (std::vector<double>{1, 11, 15, 21}));
  EXPECT_FALSE(Canvas().IsInsertKeyArmed());
  // A node row takes none.
  const OVPoint nodeRow = At({node, -1, -1}, 5);
  Canvas().InsertKeyAt(nodeRow.x, nodeRow.y);
  EXPECT_EQ(Frames(tint, 0).size(), 4u);
}

TEST_F(DopeEditingTest, ThePanesMovesRecordOneStepAndCentreOnTheKeys) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Make();
  Canvas().SelectKey(KeyId(height, 0, 20), false);
  const size_t steps = UndoSteps();
  Canvas().MoveSelectedKeysBy(4.6);
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{10, 25}));
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_TRUE(Canvas().GetTransitionTimer().IsRunning());
  Canvas().MoveSelectedKeysTo(-3.4);
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{-3, 10}));
  // A double click on the row's bar selects every key of the row.
  const OVPoint bar = At(Height(), 0);
  auto e = Mouse(Orvane::OVMouseEvent::kButtonDown, bar);
  Canvas().MouseDoubleClicked(e);
  EXPECT_EQ(Selection().size(), 2u);
}

// Amounts far beyond any frame an int holds saturate the keys' frames instead of converting out
// of range; a NaN moves nothing.
TEST_F(DopeEditingTest, HugeMovesAndScalesSaturateTheKeysFrames) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Key(height, 0, 30);
  Make();
  Canvas().SelectKey(KeyId(height, 0, 30), false);
  Canvas().MoveSelectedKeysBy(std::nan(""));
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{10, 20, 30}));
  Canvas().MoveSelectedKeysBy(1e10);
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{10, 20, 2147483647.0}));
  Canvas().MoveSelectedKeysTo(-1e300);
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{-2147483648.0, 10, 20}));
  // From the frame cursor at 20: 10 and 30 go out to the two ends, 20 stays.
  Canvas().MoveSelectedKeysTo(30);
  Canvas().SelectRowKeys(CanvasRowOf(Height()), 119);
  pane->GetModeButton(1)->SetValue(1, 1);
  Canvas().SetFrameCursor(20);
  Canvas().ScaleSelectedKeys(1e12);
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{-2147483648.0, 20, 2147483647.0}));
  const std::vector<double> kept = Frames(height, 0);
  Canvas().ScaleSelectedKeys(std::nan(""));
  EXPECT_EQ(Frames(height, 0), kept);
}

TEST_F(DopeEditingTest, TheKeyTableActsOnTheViewAndKeysAndReportsTheRestNotHandled) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Make();
  auto key = [&](uint32_t code, uint32_t modifiers = 0) {
    Orvane::OVKeyEvent e;
    e.keyCode = code;
    e.modifiers = modifiers;
    return Canvas().KeyDown(e);
  };
  // Zoom in and out by a step of 1.01.
  const double zoom = Canvas().GetZoom();
  EXPECT_TRUE(key(0x1000C));
  EXPECT_DOUBLE_EQ(Canvas().GetZoom(), zoom * 1.01);
  EXPECT_TRUE(key(0x1000D));
  EXPECT_NEAR(Canvas().GetZoom(), zoom, 1e-12);
  // Reset puts the origin back; centring takes the cursor to the middle.
  Canvas().SetOriginFrame(50);
  EXPECT_TRUE(key(0x10032));
  lvundotest::gNow += 1000;
  Canvas().HandleTransitionTimer();
  EXPECT_EQ(Canvas().GetOriginFrame(), 0);
  EXPECT_TRUE(key(0x10026));
  double first = 0, last = 0;
  Canvas().GetVisibleFrames(first, last);
  EXPECT_EQ(Canvas().GetFrameCursor(), std::floor((first + last) / 2 + 0.5));
  // The fits start their view changes; the current item's needs a current row.
  Select(Height());
  for (uint32_t code : {0x10029u, 0x10027u}) {
    Canvas().SetOriginFrame(50);
    EXPECT_TRUE(key(code)) << std::hex << code;
    EXPECT_TRUE(Canvas().GetTransitionTimer().IsRunning()) << std::hex << code;
    lvundotest::gNow += 1000;
    Canvas().HandleTransitionTimer();
  }
  // Insertion is armed for the next click; delete removes the selection as a deletion.
  EXPECT_TRUE(key(0x1002C));
  EXPECT_TRUE(Canvas().IsInsertKeyArmed());
  Canvas().SelectKey(KeyId(height, 0, 20), false);
  manager->ClearUndoRedo();
  EXPECT_TRUE(key(0x10008));
  EXPECT_FALSE(Canvas().IsInsertKeyArmed());
  EXPECT_EQ(Frames(height, 0), std::vector<double>{10});
  ASSERT_EQ(manager->GetNumUndoObjects(), 1u);
  EXPECT_EQ(manager->CopyUndoObjectDescription(0).rfind("Delete", 0), 0u);
  // The guide keys and the component keys mean nothing here.
  EXPECT_FALSE(key(0x10026, kShift));
  EXPECT_FALSE(key(0x10039));
  for (uint32_t code : {0x1003Bu, 0x1003Cu, 0x1003Du, 0x10024u})
    EXPECT_FALSE(key(code)) << std::hex << code;
}

TEST_F(DopeEditingTest, TheWheelZoomsAboutThePointerEachWay) {
  const struct {
    int direction;
    double zoom;
  } wheels[] = {{2, 1.005 * 1.005}, {1, 1 / (1.005 * 1.005)}};
  for (const auto& w : wheels) {
    SCOPED_TRACE(w.direction);
    Make();
    Canvas().SetZoom(1);
    Orvane::OVMouseEvent wheel = Mouse(Orvane::OVMouseEvent::kWheelMoved, OVPoint(130, 30), 0);
    wheel.wheelDirection = w.direction;
    wheel.wheelAxis = 2;
    wheel.wheelDelta = 2;
    const double frame = Canvas().XToFrame(130);
    Canvas().MouseWheelMoved(wheel);
    EXPECT_NEAR(Canvas().GetZoom(), w.zoom, 1e-12);
    EXPECT_NEAR(Canvas().XToFrame(130), frame, 1e-9);
  }
}

TEST_F(DopeEditingTest, TheNearestSelectedKeyIsMeasuredToTheDiamondsAndTiesKeepTheFirst) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Key(height, 0, 30);
  Make();
  const int k10 = KeyId(height, 0, 10), k20 = KeyId(height, 0, 20);
  EXPECT_EQ(Canvas().NearestSelectedKey(At(Height(), 10)), -1);
  Canvas().SelectKey(k10, false);
  Canvas().SelectKey(k20, true);
  const OVPoint a = At(Height(), 10), b = At(Height(), 20);
  const struct {
    OVPoint at;
    int id;
  } cases[] = {{Plus(a, -30, 40), k10},
               {Plus(b, 30, -40), k20},
               {OVPoint((a.x + b.x) / 2, a.y), std::min(k10, k20)},
               {Plus(a, (b.x - a.x) / 2 + 1, 0), k20}};
  for (const auto& c : cases) EXPECT_EQ(Canvas().NearestSelectedKey(c.at), c.id) << c.at.x;
  // An unselected key nearer still does not count.
  EXPECT_EQ(Canvas().NearestSelectedKey(At(Height(), 30)), k20);
}

}  // namespace
