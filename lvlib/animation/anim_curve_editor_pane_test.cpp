// Tests of the curve editor pane: the rows built from the controller's index, loading the
// selected curve with its context curves and extents, state kept across rebuilds, the scroll
// bar, the working-range answer and double clicks, and keys drawn for the selected curve.
#include "lvlib/animation/anim_curve_editor_pane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/animation_controller.h"
#include "lvlib/animation/curve_editor_test_world.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/animation_manager.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/controls/split_pane.h"
#include "orvane/core/message_ids.h"
#include "orvane/graphics/opengl_calls.h"
#include "orvane/lists/hierarchic_list.h"

namespace {

using lvundotest::P;
using Orvane::recording::RecordingPlatform;

using CurvePaneTest = lvcurvetest::CurveEditorWorld;
using lvcurvetest::Listener;

// Rows are looked up by reference: component -1 stands for the node's own row, -2 for a whole
// parameter, and 0 and up for one component. RowOf's answer 0 means that no row matches, so the
// looked-up rows are asserted before use.
TEST_F(CurvePaneTest, ListsScalarsBeforeColoursWithColouredComponentRows) {
  apAnimCurveEditorPane& p = Make();
  Orvane::OVHierarchicList& list = *p.GetList();
  const uint32_t nodeRow = RowOf({node, -1, -1});
  ASSERT_NE(nodeRow, 0u);
  std::string text;
  EXPECT_TRUE(list.GetCellText(p.GetListColumn(), nodeRow, text));
  EXPECT_EQ(text, node->Name().Str());
  // A scalar has no parent row of its own. Its single component 0 sits directly under the node and
  // has no expander, while the colour gets a -2 row with three children.
  const uint32_t heightRow = RowOf({node, height, 0});
  const uint32_t tintRow = RowOf({node, tint, -2});
  ASSERT_NE(heightRow, 0u);
  ASSERT_NE(tintRow, 0u);
  // Row ids say nothing about display order, so the order is compared through the rows' indexes in
  // the list.
  EXPECT_LT(list.GetIndexOfRow(heightRow), list.GetIndexOfRow(tintRow));
  EXPECT_EQ(list.GetRowParent(heightRow), nodeRow);
  EXPECT_EQ(list.GetRowNodeState(heightRow), 0);
  const char* names[] = {"Red", "Green", "Blue"};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const uint32_t row = RowOf({node, tint, c});
    EXPECT_EQ(list.GetRowParent(row), tintRow);
    EXPECT_TRUE(list.GetCellText(p.GetListColumn(), row, text));
    EXPECT_EQ(text, names[c]);
    Orvane::OVColour colour;
    EXPECT_TRUE(list.GetCellTextColour(p.GetListColumn(), row, colour));
    // Component c lights channel c alone: green, c = 1, has to give 0, 250, 0.
    EXPECT_EQ(colour.red, c == 0 ? 250 : 0);
    EXPECT_EQ(colour.green, c == 1 ? 250 : 0);
    EXPECT_EQ(colour.blue, c == 2 ? 250 : 0);
  }
}

TEST_F(CurvePaneTest, ThePaneAndItsSplitterCarryTheirNames) {
  apAnimCurveEditorPane& p = Make();
  EXPECT_EQ(p.GetName(), "curve_editor_pane");
  std::vector<std::string> splitters;
  for (const Orvane::OVControl* child : p.GetChildren().GetControls())
    if (child->GetKindName() == "splitpane") splitters.push_back(child->GetName());
  // Comparing the whole vector also demands that the pane has exactly one split pane among its
  // direct children.
  EXPECT_EQ(splitters, std::vector<std::string>{"curve_editor_splitter"});
}

TEST_F(CurvePaneTest, TheListKeepsAQuarterAndTheCanvasSitsOnATenPixelBar) {
  apAnimCurveEditorPane& p = Make();
  Orvane::OVSplitPane* split = nullptr;
  for (Orvane::OVControl* child : p.GetChildren().GetControls())
    if (child->GetKindName() == "splitpane") split = static_cast<Orvane::OVSplitPane*>(child);
  ASSERT_NE(split, nullptr);
  EXPECT_FLOAT_EQ(split->GetSplitterPositionRelative(), 0.25f);
  EXPECT_EQ(split->resizeMode, Orvane::kOVSplitResizeFixedTopLeft);
  // Both rectangles are in the pane's layout, with the bar starting exactly where the canvas ends,
  // so neither a gap nor an overlap passes.
  const Orvane::OVRect canvas = p.GetCanvas()->GetBounds();
  const Orvane::OVRect bar = p.GetScrollBar()->GetBounds();
  EXPECT_EQ(bar.bottom - bar.top, 10);
  EXPECT_EQ(bar.top, canvas.bottom);
}

TEST_F(CurvePaneTest, SelectingRowsLoadsCurvesContextAndExtents) {
  apAnimCurveEditorPane& p = Make();
  apAnimCurveEditorOGLCanvas& canvas = *p.GetCanvas();
  // One component is edited, and the other two of the same colour become context curves, in
  // component order.
  Select(RowOf({node, tint, 1}));
  EXPECT_EQ(canvas.GetEditedCurves(), (std::vector<apAnimCurveRef>{{node, tint, 1}}));
  EXPECT_EQ(canvas.GetContextCurves(),
            (std::vector<apAnimCurveRef>{{node, tint, 0}, {node, tint, 2}}));
  EXPECT_EQ(listener.Count(kCurveEditorRowsSelectedMessage), 1u);
  EXPECT_EQ(p.GetSelectedCurve(), (apAnimCurveRef{node, tint, 1}));
  // Entries 0 and 1 are the first and last key frames. The green component has its keys from frame
  // 10 to 20; selecting the whole colour below widens this to 5, because another component starts
  // earlier.
  EXPECT_EQ(p.GetCurveExtents()[0], 10);
  EXPECT_EQ(p.GetCurveExtents()[1], 20);
  // The whole colour: one curve, no context, extents over every component.
  Select(RowOf({node, tint, -2}));
  EXPECT_EQ(canvas.GetEditedCurves(), (std::vector<apAnimCurveRef>{{node, tint, -2}}));
  EXPECT_TRUE(canvas.GetContextCurves().empty());
  EXPECT_EQ(p.GetCurveExtents()[0], 5);
  EXPECT_EQ(p.GetCurveExtents()[1], 20);
  // Entries 2 and 3 are the lowest and highest value over the three components. The maximum is
  // tested as a lower bound only.
  EXPECT_EQ(p.GetCurveExtents()[2], -2);
  EXPECT_GE(p.GetCurveExtents()[3], 3);
  // A node row empties the canvas and keeps the extents.
  Select(RowOf({node, -1, -1}));
  EXPECT_TRUE(canvas.GetEditedCurves().empty());
  // The 5 is left from the whole colour selected before; a row without a curve measures nothing
  // and must not reset it.
  EXPECT_EQ(p.GetCurveExtents()[0], 5);
  // Nothing selected: the canvas is emptied and the selection reads as nothing.
  Select(0);
  EXPECT_EQ(p.GetSelectedCurve(), apAnimCurveRef());
  // The four calls to Select in this test each announce themselves once, including the node row
  // and the empty selection.
  EXPECT_EQ(listener.Count(kCurveEditorRowsSelectedMessage), 4u);
}

TEST_F(CurvePaneTest, RebuildKeepsSelectionAndExpandedNodesWithoutAnnouncingThem) {
  apAnimCurveEditorPane& p = Make();
  Orvane::OVHierarchicList& list = *p.GetList();
  // State 0 is expanded and 1 collapsed. The node is opened while the colour's row is left closed,
  // so the rebuild must restore two different states.
  list.SetRowNodeCollapsedState(RowOf({node, -1, -1}), 0, 0);
  Select(RowOf({node, tint, 1}));
  // Selecting the row above sent its own message. Clearing the log here makes the count below
  // cover the rebuild alone.
  listener.ids.clear();
  p.RebuildItemList();
  EXPECT_EQ(p.GetSelectedCurve(), (apAnimCurveRef{node, tint, 1}));
  // Rows are looked up again after the rebuild, because ids taken before it need not name the same
  // rows any more.
  EXPECT_EQ(list.GetRowNodeCollapsedState(RowOf({node, -1, -1})), 0);
  EXPECT_EQ(list.GetRowNodeCollapsedState(RowOf({node, tint, -2})), 1);
  EXPECT_EQ(listener.Count(kCurveEditorRowsSelectedMessage), 0u);
  EXPECT_EQ(p.GetCanvas()->GetEditedCurves(), (std::vector<apAnimCurveRef>{{node, tint, 1}}));
}

TEST_F(CurvePaneTest, ScrollBarCoversTheWorkingRangeFromItsStartFrame) {
  apAnimCurveEditorPane& p = Make();
  apAnimCurveEditorOGLCanvas& canvas = *p.GetCanvas();
  Orvane::OVScrollBar& bar = *p.GetScrollBar();
  auto* imp = static_cast<RecordingPlatform::ControlImp*>(bar.GetImplementation());
  // Frames 0 to 49 visible: the working span 102 leaves 53 to scroll, thumb 49 / 102 of it.
  const int w = canvas.GetWidth();
  // A width of 10 or less would make the zoom below zero or negative, and the origin is divided by
  // that zoom.
  ASSERT_GT(w, 10);
  // A frame is 4 * zoom pixels wide. With the zoom (w - 10) / 196 that is (w - 10) / 49 pixels, so
  // w - 10 pixels hold 49 frames. The origin frame is drawn 10 pixels in, so an origin worth 10
  // pixels of frames puts frame 0 at the left edge. The origin is worked out from the zoom that
  // the next line sets.
  canvas.SetOriginFrame(10.0 / (4 * ((w - 10) / 196.0)));
  canvas.SetZoom((w - 10) / 196.0, 1);
  double first = 0, last = 0;
  canvas.GetVisibleFrames(first, last);
  ASSERT_NEAR(first, 0, 1e-9);
  ASSERT_NEAR(last, 49, 1e-9);
  EXPECT_EQ(bar.GetMinValue(), 0);
  EXPECT_EQ(bar.GetMaxValue(), 53);
  // The thumb is measured in the bar's own units: 53 * 49 / 102 is about 25.46, kept as the whole
  // number 25.
  EXPECT_EQ(imp->thumbSize, 25);
  EXPECT_TRUE(bar.AreYouEnabled());
  // Seeing the whole span disables the bar.
  canvas.SetZoom(0.001, 1);
  EXPECT_EQ(bar.GetMaxValue(), 0);
  EXPECT_FALSE(bar.AreYouEnabled());
  // A range far from frame 0: the bar's value 21 shows origin frame 1020.
  controller->SetStartFrame(1000);
  controller->SetEndFrame(1100);
  canvas.SetZoom((w - 10) / 196.0, 1);
  // The bar counts from one frame before the start frame: 999 + 21 = 1020. The second argument 1
  // sends the change message, by which the canvas hears of it.
  bar.SetValue(21, 1);
  EXPECT_EQ(canvas.GetOriginFrame(), 1020);
  EXPECT_EQ(p.GetScrollPosition(), 1020);
  canvas.Pan(131);
  // This is the same relation the other way round, from canvas to bar. Panning can leave a
  // fractional origin, and the cast drops the fraction because the bar holds whole numbers.
  EXPECT_EQ(bar.GetValue(), static_cast<int>(canvas.GetOriginFrame() - 999));
  // The buttons at both ends of the bar step the view by three pixels of frames.
  const double origin = canvas.GetOriginFrame();
  // One pixel is 1 / (4 * zoom) frames, so three pixels are this step at the present zoom.
  const double step = 3 / (4 * canvas.GetFrameZoom());
  p.GetScrollLeftButton()->Action();
  EXPECT_DOUBLE_EQ(canvas.GetOriginFrame(), origin - step);
  // One step left and two steps right end one step to the right of where the view began, which
  // tests both directions without resetting the origin.
  p.GetScrollRightButton()->Action();
  p.GetScrollRightButton()->Action();
  EXPECT_DOUBLE_EQ(canvas.GetOriginFrame(), origin + step);
  Orvane::OVRect left = p.GetScrollLeftButton()->GetBounds();
  Orvane::OVRect right = p.GetScrollRightButton()->GetBounds();
  Orvane::OVRect barBounds = bar.GetBounds();
  // The buttons touch the bar's two ends with no gap; the right one is 16 pixels wide.
  EXPECT_EQ(left.right, barBounds.left);
  EXPECT_EQ(right.left, barBounds.right);
  EXPECT_EQ(right.right - right.left, 16);
}

TEST_F(CurvePaneTest, AnswersTheWorkingRangeEndFirstAndFollowsTheFrameCursor) {
  apAnimCurveEditorPane& p = Make();
  controller->SetStartFrame(4);
  controller->SetEndFrame(40);
  double start = 0, end = 0;
  p.GetCanvas()->QueryWorkingRange(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 40);
  // Setting the cursor and announcing it are separate steps here. The controller takes the frame
  // over when the message arrives.
  p.GetCanvas()->SetFrameCursor(12);
  p.GetCanvas()->SendAMessage(kCurveEditorFrameCursorMovedMessage, nullptr);
  EXPECT_EQ(controller->CurrentFrame(), 12);
  // The other direction needs no message from the test: the canvas follows the controller, and the
  // fraction of 7.25 must come through unrounded.
  controller->SetCurrentFrame(7.25);
  EXPECT_EQ(p.GetCanvas()->GetFrameCursor(), 7.25);
  // Key edits of the canvas are passed on.
  p.GetCanvas()->SendAMessage(kAnimationKeysEditedMessage, nullptr);
  EXPECT_EQ(listener.Count(kAnimationKeysEditedMessage), 1u);
}

TEST_F(CurvePaneTest, DoubleClicksFitCurvesAndNodeRowsNeedTheMainWindow) {
  apAnimCurveEditorPane& p = Make();
  Select(RowOf({node, tint, 1}));
  // The fake clock is set before the double click so that the transition starts at 1000; the timer
  // call at 2000 then finds it finished.
  lvundotest::gNow = 1000;
  p.GetList()->SendAMessage(Orvane::kOVListItemDoubleClickedMessage, nullptr);
  EXPECT_TRUE(p.GetCanvas()->IsTransitionRunning());
  lvundotest::gNow = 2000;
  p.GetCanvas()->HandleTransitionTimer();
  double first = 0, last = 0;
  p.GetCanvas()->GetVisibleFrames(first, last);
  // The fit leaves a margin of a twentieth of the curve's span at the end: keys from 10 to 20 give
  // 20 + 0.05 * 10 = 20.5.
  EXPECT_NEAR(last, 20.5, 1e-9);
  // A node row without a main window: nothing happens.
  windows->RemoveMainWindow(window.get());
  Select(RowOf({node, -1, -1}));
  p.GetList()->SendAMessage(Orvane::kOVListItemDoubleClickedMessage, nullptr);
  // The first transition has already ended above, so a running one here could come only from this
  // double click.
  EXPECT_FALSE(p.GetCanvas()->IsTransitionRunning());
  // The window is registered again so that the fixture is left as it was found.
  windows->AddMainWindow(window.get());
}

TEST_F(CurvePaneTest, ResetEmptiesListCanvasAndExtents) {
  apAnimCurveEditorPane& p = Make();
  Select(RowOf({node, tint, 1}));
  // A curve is loaded first, with extents starting at 10, so that each check below sees something
  // that was really emptied.
  controller->Reset();
  EXPECT_EQ(p.GetList()->GetNumRows(), 0u);
  EXPECT_TRUE(p.GetRowMap().empty());
  EXPECT_TRUE(p.GetCanvas()->GetEditedCurves().empty());
  EXPECT_EQ(p.GetCurveExtents()[0], 0);
}

TEST_F(CurvePaneTest, ShowCurveRevealsTheParameterRowAndFitsToTheStoredExtents) {
  apAnimCurveEditorPane& p = Make();
  Orvane::OVHierarchicList& list = *p.GetList();
  Select(RowOf({node, tint, -2}));  // extents 5 to 20
  const uint32_t nodeRow = RowOf({node, -1, -1});
  list.SetRowNodeCollapsedState(nodeRow, 1, 0);
  p.ShowCurve({node, tint, 2});  // a component names its parameter's row
  // Revealing a row must open its collapsed node, otherwise the row would stay hidden in the list.
  EXPECT_EQ(list.GetRowNodeCollapsedState(nodeRow), 0);
  double first = 0, last = 0;
  p.GetCanvas()->GetVisibleFrames(first, last);
  // No clock or timer is needed, as this fit happens at once. It uses the extents measured for the
  // whole colour, not for component 2: 20 + 0.05 * (20 - 5) = 20.75.
  EXPECT_NEAR(last, 20.75, 1e-9);
  list.SetRowNodeCollapsedState(nodeRow, 1, 0);
  p.ShowCurve({node, -1, -1});  // a node row is revealed and expanded
  EXPECT_EQ(list.GetRowNodeCollapsedState(nodeRow), 0);
  // A null node has no row. Nothing is checked afterwards; the call just has to return.
  p.ShowCurve({nullptr, tint, 0});
}

TEST_F(CurvePaneTest, ANewProjectsControllerReplacesTheOldOne) {
  apAnimCurveEditorPane& p = Make();
  auto next = std::make_shared<apAnimationController>(project);
  next->SetStartFrame(30);
  LV2SendMessageToCore(nullptr, kProjectInitialisedMessage, nullptr);  // ignored
  controller->SetCurrentFrame(9);
  EXPECT_NE(p.GetCanvas()->GetFrameCursor(), 9);  // no longer followed
  // The message carries the address of the shared_ptr, not of the controller, so the receiver can
  // share ownership.
  LV2SendMessageToCore(nullptr, kProjectInitialisedMessage, &next);
  next->SetCurrentFrame(44);
  EXPECT_EQ(p.GetCanvas()->GetFrameCursor(), 44);
  double start = 0, end = 0;
  p.GetCanvas()->QueryWorkingRange(start, end);
  // The start frame 30 was set before the pane met this controller, so it has to be asked for and
  // cannot come from a change notice.
  EXPECT_EQ(start, 30);
}

// It stands at namespace scope so that the recording lambdas can write to it without captures. The
// tests that use it clear it first.
std::vector<std::string> glLog;

TEST_F(CurvePaneTest, SelectedKeysAreDrawnOrangeOnTopOfUnselectedOnes) {
  apAnimCurveEditorPane& p = Make();
  Select(RowOf({node, tint, 1}));
  apAnimCurveEditorOGLCanvas& canvas = *p.GetCanvas();
  // The key's id goes straight into the canvas's selection set, leaving the component's other keys
  // unselected.
  canvas.GetSelectedKeys().insert(node->ParamAnim(tint)->FirstKey(1)->GetID());
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  glLog.clear();
  gl.begin = [](uint32_t mode) { glLog.push_back("begin " + std::to_string(mode)); };
  gl.end = [] {};
  gl.vertex3f = [](float, float, float) {};
  gl.color3f = [](float r, float g, float b) {
    std::ostringstream line;
    line << "colour " << r << ' ' << g << ' ' << b;
    glLog.push_back(line.str());
  };
  canvas.DrawSelectedCurveKeys();
  Orvane::OVResetOpenGLCalls();
  std::vector<std::string> fills;
  // Mode 7 is GL_QUADS. A colour counts as a fill when a quad batch opens directly after it, which
  // leaves out the colours of outlines. Writing i + 1 < size keeps an empty log from wrapping
  // round.
  for (size_t i = 0; i + 1 < glLog.size(); ++i)
    if (glLog[i].rfind("colour", 0) == 0 && glLog[i + 1] == "begin 7") fills.push_back(glLog[i]);
  // Later quads cover earlier ones, so white before orange is what puts the selected keys on top.
  EXPECT_EQ(fills, (std::vector<std::string>{"colour 1 1 1", "colour 1 0.5 0"}));
}

TEST_F(CurvePaneTest, CurvesTakeTheirComponentsColoursAndContextCurvesAQuarterAlpha) {
  apAnimCurveEditorPane& p = Make();
  apAnimCurveEditorOGLCanvas& canvas = *p.GetCanvas();
  canvas.ClearCurves();
  const int scale = static_cast<int>(P(lvundotest::kScale));
  const int count = static_cast<int>(P(lvundotest::kCount));
  const int label = static_cast<int>(P(lvundotest::kLabel));
  // Context: only components 0 to 2 of a node.
  for (int c : {1, -1, -2}) canvas.AddContextCurve({node, tint, c});
  // Of the four context curves offered, component 1 alone is kept, and it becomes the first entry
  // of the log in green at alpha 0.25.
  canvas.AddContextCurve({nullptr, tint, 0});
  // Edited: a component in its colour; a whole parameter by its type; component -1 nothing.
  canvas.AddCurve({node, height, 2});
  canvas.AddCurve({node, tint, -2});
  canvas.AddCurve({node, scale, -2});
  canvas.AddCurve({node, count, -2});
  canvas.AddCurve({node, label, -2});
  canvas.AddCurve({node, tint, -1});
  canvas.AddCurve({nullptr, tint, 0});
  lvanimtest::RecordGL(false);
  glLog.clear();
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.color4f = [](float r, float g, float b, float a) {
    std::ostringstream line;
    line << r << ' ' << g << ' ' << b << ' ' << a;
    glLog.push_back(line.str());
  };
  gl.begin = [](uint32_t) {};
  gl.vertex3f = [](float, float, float) {};
  canvas.DrawCurves();
  Orvane::OVResetOpenGLCalls();
  // After the context curve come blue for height's component 2, then red, green and blue for the
  // whole tint. The closing red, green, red are what scale, count and label give between them.
  EXPECT_EQ(glLog, (std::vector<std::string>{"0 0.9 0 0.25", "0 0 0.9 1", "0.9 0 0 1", "0 0.9 0 1",
                                             "0 0 0.9 1", "0.9 0 0 1", "0 0.9 0 1", "0.9 0 0 1"}));
}

TEST_F(CurvePaneTest, FocusIsAnnouncedFitRequestsFitAndKeyNoticesRemeasureTheRow) {
  apAnimCurveEditorPane& p = Make();
  apAnimCurveEditorOGLCanvas& canvas = *p.GetCanvas();
  Select(RowOf({node, tint, 1}));
  // Focus on the canvas or on the list: the editor says it has it.
  canvas.SendAMessage(Orvane::kOVFocusGainedMessage, nullptr);
  p.GetList()->SendAMessage(Orvane::kOVFocusGainedMessage, nullptr);
  EXPECT_EQ(listener.Count(kCurveEditorFocusedMessage), 2u);
  // The canvas's fit request fits the curve, as the pane's own fit does.
  auto fitted = [&](const std::function<void()>& fit) {
    canvas.SetZoom(1, 1);
    canvas.SetOriginFrame(0);
    canvas.SetValueOffset(0);
    fit();
    lvundotest::gNow += 1000;
    canvas.HandleTransitionTimer();
    return std::vector<double>{canvas.GetOriginFrame(), canvas.GetValueOffset(),
                               canvas.GetFrameZoom(), canvas.GetValueZoom()};
  };
  // The view with no fit is the baseline. Without it, two fits that both did nothing would compare
  // as equal and pass.
  const std::vector<double> unfitted = fitted([] {});
  const std::vector<double> byRequest = fitted([&] { canvas.FitToCurrentItem(); });
  EXPECT_NE(byRequest, unfitted);
  EXPECT_EQ(byRequest, fitted([&] { p.FitToCurve(); }));
  // Each key notice measures the selected row again.
  nxAnimate* anim = node->ParamAnim(tint);
  // The key is edited on the animation itself and the manager's notice is sent by hand; the
  // extents are read after the notice.
  int moved = anim->FirstKey(1)->Next()->GetID();
  anim->MoveKeys(&moved, 1, 30);
  nxAnimationManager::Instance()->KeyMoved(node, tint, 1, moved);
  EXPECT_EQ(p.GetCurveExtents()[1], 30);
  nxVector nine(9, 9, 9);
  node->SetParamKeyWithValue(tint, 1, nine, 40);
  nxAnimationManager::Instance()->KeyInserted(node, tint, 1, anim->FindKeyForFrame(1, 40)->GetID());
  EXPECT_EQ(p.GetCurveExtents()[1], 40);
  EXPECT_EQ(p.GetCurveExtents()[3], 9);
  // The id is taken while the key still exists, since after the removal it can no longer be found
  // by its frame.
  int last = anim->FindKeyForFrame(1, 40)->GetID();
  int c = -1;
  ASSERT_TRUE(anim->RemoveKeyByID(last, c));
  nxAnimationManager::Instance()->KeyRemoved(node, tint, 1, last);
  // The last frame falls back from 40 to 30, so a notice has to measure afresh; merely widening
  // the old extents would fail here.
  EXPECT_EQ(p.GetCurveExtents()[1], 30);
}

}  // namespace
