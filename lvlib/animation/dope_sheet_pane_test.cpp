// Tests of the dope sheet pane: its rows and items, row states kept across rebuilds, the canvas's
// tracks, the scroll bar, the interpolation pop-up, the key-edit modes and their keys, the action
// menu, double clicks and the messages it answers and relays.
#include "lvlib/animation/dope_sheet_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lvlib/animation/anim_pane_actions.h"
#include "lvlib/animation/dope_sheet_ogl_canvas.h"
#include "lvlib/animation/dope_sheet_test_world.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/paramview/param_view.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/animation_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/controls/popup_list_item.h"
#include "orvane/controls/scroll_bar.h"
#include "orvane/lists/hierarchic_list.h"
#include "orvane/testing/recording_platform.h"

namespace {

using Orvane::recording::RecordingPlatform;

// Each test keys parameters of one node, builds the pane with Make, then works it through its own
// controls, list, canvas and messages and checks the keys, rows, view or notices that result.
// Select, Choose and RunAction stand for the user's selecting, choosing a mode and running an
// action. Rows are looked up by item and never by a fixed number, because the list may also show
// nodes of other tests. Animated view changes end only when a test advances lvundotest::gNow and
// calls HandleTransitionTimer itself.
class DopePaneTest : public lvdopetest::DopeSheetWorld {
 protected:
  // The pop-up's value is a position in the list, so it is turned into an item identifier first;
  // positions alone would not do, as "Mixed" comes and goes with the selected row.
  std::string ShownMode() {
    Orvane::OVPopupList* list = pane->GetModeList();
    const uint32_t id = list->GetItemID(static_cast<uint32_t>(list->GetValue()));
    return id == 100 ? "TCB" : id == 101 ? "Linear" : id == 102 ? "Mixed" : "?";
  }
  // The 1 sends the notice that makes the pane apply the mode to the selected row, so a row has to
  // be selected before this is called.
  void Choose(uint32_t item) { pane->GetModeList()->SetValueByItemID(item, 1); }
  // The amount goes in first and without a notice: the action reads the field at the moment the
  // menu value is set.
  void RunAction(uint32_t id, const std::string& amount) {
    pane->GetAmountField()->SetText(amount, 0);
    pane->GetActionButton()->SetMenuValueByID(id, 1);
  }
};

// One node row, one for the scalar, four for the colour and three for the two-vector make nine.
// Components without a key get rows too: tint is keyed only on component 0 and scale only on
// component 1.
TEST_F(DopePaneTest, ColoursGiveFourRowsTwoVectorsThreeAndScalarsOne) {
  Key(height, 0, 1);
  Key(tint, 0, 1);
  Key(scale, 1, 1);
  Make();
  const std::vector<apAnimCurveRef> expected = {
      {node, -1, -1},  {node, height, 0}, {node, tint, -2}, {node, tint, 0}, {node, tint, 1},
      {node, tint, 2}, {node, scale, -2}, {node, scale, 0}, {node, scale, 1}};
  EXPECT_EQ(OwnItems(), expected);
  EXPECT_EQ(pane->GetKindName(), "dope_sheet_pane");
  Orvane::OVHierarchicList* list = pane->GetList();
  std::string green, y;
  list->GetCellText(pane->GetListColumn(), ListRowOf({node, tint, 1}), green);
  list->GetCellText(pane->GetListColumn(), ListRowOf({node, scale, 1}), y);
  EXPECT_EQ(green, "Green");
  EXPECT_EQ(y, "Y");
  // Every visible row is a track of the canvas, parents first.
  EXPECT_EQ(OwnTracks(), expected.size());
  // Rows of other nodes may come before this one's, so the colour is found relative to the node's
  // row: the node at first, height at first + 1, tint at first + 2.
  const unsigned int first = CanvasRowOf({node, -1, -1});
  EXPECT_EQ(Canvas().GetRows().at(first + 2), apAnimCurveRef(node, tint, -2));
  // Collapsing the colour drops its component tracks.
  list->SetRowNodeCollapsedState(ListRowOf({node, tint, -2}), 1, 0);
  // The collapsed colour keeps its own track and loses three, which leaves six of the nine.
  EXPECT_EQ(OwnTracks(), expected.size() - 3);
}

TEST_F(DopePaneTest, RebuildsKeepTheSelectionAndCollapsedStatesByItem) {
  Key(height, 0, 1);
  Key(tint, 0, 1);
  Make();
  pane->GetList()->SetRowNodeCollapsedState(ListRowOf({node, tint, -2}), 1, 0);
  Select({node, tint, -2});
  // What the selecting above recorded is dropped, so the zero count at the end covers only the new
  // key and the rebuild.
  listener.ids.clear();
  Key(offset, 2, 4);  // a new parameter comes between: every row id changes
  pane->RebuildList();
  EXPECT_EQ(pane->GetSelectedItem(), apAnimCurveRef(node, tint, -2));
  EXPECT_EQ(pane->GetList()->GetRowNodeCollapsedState(ListRowOf({node, tint, -2})), 1);
  EXPECT_EQ(pane->GetList()->GetRowNodeCollapsedState(ListRowOf({node, -1, -1})), 0);
  // Restoring the selection is no selection of the user's.
  EXPECT_EQ(listener.Count(kDopeSheetRowsSelectedMessage), 0u);
}

TEST_F(DopePaneTest, TheScrollBarValueCountsFromTheStartFrame) {
  Key(height, 0, 1);
  Make();
  apDopeSheetOGLCanvas& canvas = Canvas();
  Orvane::OVScrollBar& bar = *pane->GetScrollBar();
  auto* imp = static_cast<RecordingPlatform::ControlImp*>(bar.GetImplementation());
  const int w = canvas.GetWidth();
  // The zoom below is computed from w - 10 and has to be positive. Taking it from the canvas's
  // real width keeps the expected bar numbers independent of the pane's layout.
  ASSERT_GT(w, 10);
  // A visible span of 50 frames over the range 1 to 100: 0 to 52, thumb 25.
  canvas.SetZoom((w - 10) / 200.0);
  EXPECT_EQ(bar.GetMinValue(), 0);
  EXPECT_EQ(bar.GetMaxValue(), 52);
  EXPECT_EQ(imp->thumbSize, 25);
  EXPECT_TRUE(bar.AreYouEnabled());
  // So small a zoom shows far more than the 100 frames of the range. Nothing is left to scroll, so
  // the bar drops to 0 and is disabled.
  canvas.SetZoom(0.001);
  EXPECT_EQ(bar.GetMaxValue(), 0);
  EXPECT_EQ(bar.GetValue(), 0);
  EXPECT_FALSE(bar.AreYouEnabled());
  // The range 1000 to 1100: value 21 shows view start 1020, and back.
  controller->SetStartFrame(1000);
  controller->SetEndFrame(1100);
  canvas.SetZoom((w - 10) / 200.0);
  // The view start is start frame + value - 1, here 1000 + 21 - 1 = 1020.
  bar.SetValue(21, 1);
  EXPECT_EQ(canvas.GetOriginFrame(), 1020);
  // Panning by nothing leaves the view where it is but has the pane work out the bar from the
  // canvas again, so the conversion is checked in the other direction.
  canvas.Pan(0);
  EXPECT_EQ(pane->GetScrollPosition(), static_cast<float>(canvas.GetOriginFrame()));
  EXPECT_EQ(bar.GetValue(), 21);
}

// A choice on a -2 row reaches every component of the parameter, while a choice on a component row
// reaches that component alone. The list is refilled with each selection: two items for a
// component, three for the whole colour.
TEST_F(DopePaneTest, InterpolationModesFollowTheRowAndMixedCannotBeChosen) {
  Key(tint, 0, 1);
  Key(tint, 1, 1);
  Key(tint, 2, 1);
  Make();
  Select({node, tint, -2});
  Choose(101);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(node->GetParamComponentInterpolationMode(tint, c), kNxAnimInterpolationLinear);
  Select({node, tint, 1});
  Choose(100);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(tint, 0), kNxAnimInterpolationLinear);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(tint, 1), kNxAnimInterpolationTCB);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(tint, 2), kNxAnimInterpolationLinear);
  // A component row has no "Mixed"; the colour as a whole shows it.
  EXPECT_EQ(pane->GetModeList()->GetNumberOfItems(), 2u);
  // Components 0 and 2 are linear and component 1 is TCB by now, so no single mode describes the
  // colour.
  Select({node, tint, -2});
  EXPECT_EQ(pane->GetModeList()->GetNumberOfItems(), 3u);
  EXPECT_EQ(ShownMode(), "Mixed");
  Select({node, tint, 2});
  EXPECT_EQ(pane->GetModeList()->GetNumberOfItems(), 2u);
  EXPECT_EQ(ShownMode(), "Linear");
}

TEST_F(DopePaneTest, TheActionMenuScalesAndMovesWithoutChangingTheMode) {
  Key(height, 0, 10);
  Key(height, 0, 30);
  Make();
  // The cursor is put on the first of the two keys, so scaling about it must leave that key at 10
  // and bring the other to 10 + (30 - 10) * 50% = 20.
  Canvas().SelectRowKeys(CanvasRowOf({node, height, 0}), 119);
  Canvas().SetFrameCursor(10);
  RunAction(1002, "50");
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{10, 20}));
  EXPECT_EQ(pane->keyEditMode(), 0);
  EXPECT_EQ(pane->GetModeButton(0)->GetValue(), 1);
  const size_t steps = UndoSteps();
  // A move by zero must not leave an empty step on the undo stack, which the unchanged frames
  // alone would not show.
  RunAction(1000, "0");
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{10, 20}));
  EXPECT_EQ(UndoSteps(), steps);
  // Keys stay on whole frames: with -2.6 the keys at 10 and 20 end up three frames earlier, at 7
  // and 17.
  RunAction(1000, "-2.6");
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{7, 17}));
  // This action takes a target frame and not a distance: the first key goes to 40 and the second
  // keeps its 10 frames behind it, at 50.
  RunAction(1001, "40");
  EXPECT_EQ(Frames(height, 0), (std::vector<double>{40, 50}));
  // An empty field does nothing, nor does one the field reads as not finite.
  const size_t before = UndoSteps();
  // Each of the four texts is tried with each of the four actions. The undo count is compared once
  // after all sixteen runs, so a step recorded by any of them would show.
  for (const char* text : {"", "nan", "inf", "-inf"})
    for (uint32_t item : {1000u, 1001u, 1002u, 1003u}) {
      RunAction(item, text);
      EXPECT_EQ(Frames(height, 0), (std::vector<double>{40, 50})) << text << " " << item;
    }
  EXPECT_EQ(UndoSteps(), before);
}

// The same key code selects mode 1 without Shift and mode 2 with it. One event object is reused
// throughout, so the modifiers have to be cleared before the move key is tried.
TEST_F(DopePaneTest, ModeButtonsAndKeysAreExclusive) {
  Key(height, 0, 10);
  Make();
  EXPECT_EQ(pane->keyEditMode(), 0);
  Orvane::OVKeyEvent key;
  key.keyCode = 0x10036;  // scale from the frame cursor
  EXPECT_TRUE(pane->KeyDown(key));
  EXPECT_EQ(pane->keyEditMode(), 1);
  EXPECT_EQ(pane->GetModeButton(0)->GetValue(), 0);
  key.modifiers = lvdopetest::kShift;  // scale from the centre
  EXPECT_TRUE(pane->KeyDown(key));
  EXPECT_EQ(pane->keyEditMode(), 2);
  EXPECT_EQ(pane->GetModeButton(1)->GetValue(), 0);
  key.keyCode = 0x10030;
  key.modifiers = 0;
  EXPECT_TRUE(pane->KeyDown(key));
  EXPECT_EQ(pane->keyEditMode(), 0);
  key.keyCode = 'q';
  // False tells the caller that the pane did not take the key.
  EXPECT_FALSE(pane->KeyDown(key));
  // A button the user releases changes nothing.
  pane->GetModeButton(0)->SetValue(0, 1);
  EXPECT_EQ(pane->keyEditMode(), 0);
}

// Messages are sent from the canvas and the list as if these controls had raised them, and the
// listener on the pane counts what is passed on.
TEST_F(DopePaneTest, MessagesAreAnsweredAndRelayed) {
  Key(height, 0, 10);
  Key(height, 0, 20);
  Make();
  controller->SetStartFrame(5);
  controller->SetEndFrame(60);
  double range[2] = {0, 0};
  Canvas().SendAMessage(kQueryFrameRangeMessage, range);
  // The answer holds the end frame first and the start frame second.
  EXPECT_EQ(range[0], 60);
  EXPECT_EQ(range[1], 5);
  listener.ids.clear();
  Canvas().SendAMessage(kAnimationKeysEditedMessage, nullptr);
  Canvas().SendAMessage(Orvane::kOVFocusGainedMessage, nullptr);
  pane->GetList()->SendAMessage(Orvane::kOVFocusGainedMessage, nullptr);
  EXPECT_EQ(listener.Count(kAnimationKeysEditedMessage), 1u);
  // Focus in the canvas and focus in the list are both reported as the same pane message, hence
  // two.
  EXPECT_EQ(listener.Count(kDopeSheetFocusedMessage), 2u);
  // The controller's frame reaches the canvas, the canvas's cursor the controller.
  controller->SetCurrentFrame(42);
  EXPECT_EQ(Canvas().GetFrameCursor(), 42);
  Canvas().MoveFrameCursor(12.6);
  // The controller receives whole frames, so 12.6 arrives as 13.
  EXPECT_EQ(controller->CurrentFrame(), 13);
  // The list scrolls the tracks.
  Orvane::OVPoint scrolled(0, 19);
  pane->GetList()->SendAMessage(Orvane::kOVListScrolledMessage, &scrolled);
  EXPECT_EQ(Canvas().GetVerticalOffset(), 19);
  // A reset empties list and tracks.
  controller->Reset();
  EXPECT_EQ(pane->GetList()->GetNumRows(), 0u);
  EXPECT_TRUE(Canvas().GetRows().empty());
  EXPECT_EQ(pane->GetScrollPosition(), 0);
}

TEST_F(DopePaneTest, DoubleClicksFitAnItemOrOpenItsNodesParameters) {
  Key(height, 0, 10);
  Key(height, 0, 30);
  Key(tint, 1, 5);
  Make();
  Select({node, height, 0});
  pane->GetList()->SendAMessage(Orvane::kOVListItemDoubleClickedMessage, nullptr);
  // The fit is animated. The clock is moved past its end so that one timer call brings the view to
  // its final place, one frame before the first key.
  lvundotest::gNow += 500;
  Canvas().HandleTransitionTimer();
  EXPECT_DOUBLE_EQ(Canvas().GetOriginFrame(), 10 - 1);
  // A component row without keys does nothing.
  Select({node, tint, 0});
  // Only component 1 of tint has a key. With nothing to fit, no transition may start.
  pane->GetList()->SendAMessage(Orvane::kOVListItemDoubleClickedMessage, nullptr);
  EXPECT_FALSE(Canvas().GetTransitionTimer().IsRunning());
  // The node's row opens its parameter view.
  const uint32_t floating = windows->GetNumFloatingWindows();
  Select({node, -1, -1});
  pane->GetList()->SendAMessage(Orvane::kOVListItemDoubleClickedMessage, nullptr);
  apParamView* view = window->GetNodeParamView(node);
  ASSERT_NE(view, nullptr);
  // The floating view's window is left to nobody else: it closes here.
  view->GetOwningWindow()->HandleClose();
  EXPECT_EQ(windows->GetNumFloatingWindows(), floating);
  // Showing a node reveals and expands its row.
  pane->GetList()->SetRowNodeCollapsedState(ListRowOf({node, -1, -1}), 1, 0);
  pane->ShowItem({node, -1, -1});
  EXPECT_EQ(pane->GetList()->GetRowNodeCollapsedState(ListRowOf({node, -1, -1})), 0);
}

TEST_F(DopePaneTest, ANewProjectsControllerIsFollowedAndANullOneEndsListening) {
  Key(height, 0, 10);
  Make();
  auto next = std::make_shared<apAnimationController>(project);
  // The message's data is the address of the shared pointer, not of the controller. Once it is
  // handled, frame changes of the earlier controller no longer reach the canvas, so the cursor
  // stays at 33.
  LV2Core::Instance()->SendAMessage(kProjectInitialisedMessage, &next);
  next->SetCurrentFrame(33);
  EXPECT_EQ(Canvas().GetFrameCursor(), 33);
  controller->SetCurrentFrame(44);
  EXPECT_EQ(Canvas().GetFrameCursor(), 33);
  LV2Core::Instance()->SendAMessage(kProjectInitialisedMessage, nullptr);
  next->SetCurrentFrame(55);
  EXPECT_EQ(Canvas().GetFrameCursor(), 33);
}

// A summary row shows one key for each frame at which some component has a key, so two keys at
// frame 10 give one entry and moving one of them to 20 gives two.
TEST_F(DopePaneTest, AMovedKeyRebuildsItsParametersSummaryRow) {
  Key(offset, 0, 10);
  Key(offset, 1, 10);
  Make();
  const unsigned int row = CanvasRowOf({node, offset, -2});
  auto frames = [&] {
    std::vector<double> f;
    for (const apDopeSheetSummaryKey& k : Canvas().GetSummaryKeys().at(row)) f.push_back(k.frame);
    return f;
  };
  ASSERT_EQ(frames(), std::vector<double>{10});
  nxAnimate* anim = node->ParamAnim(offset);
  int moved = KeyId(offset, 1, 10);
  anim->MoveKeys(&moved, 1, 20);
  EXPECT_EQ(frames(), std::vector<double>{10});  // until the notice
  // Moving keys in the animation does not touch the canvas by itself; the summary is built again
  // when the manager announces the move.
  nxAnimationManager::Instance()->KeyMoved(node, offset, 1, moved);
  EXPECT_EQ(frames(), (std::vector<double>{10, 20}));
}

TEST_F(DopePaneTest, FittingToTheCurrentItemsKeysFitsTheirFramesAnimated) {
  Key(height, 0, 10);
  Key(height, 0, 30);
  Make();
  auto view = [&] { return std::make_pair(Canvas().GetOriginFrame(), Canvas().GetZoom()); };
  // The unanimated fit supplies the expected view at once. The view is then set to something else,
  // so the animated fit has to travel back to it.
  Canvas().FitFrameRange(10, 30, 0);
  const auto expected = view();
  // A node row has no keys: nothing moves.
  Canvas().SetZoom(1);
  Canvas().SetOriginFrame(0);
  const auto start = view();
  Select({node, -1, -1});
  Canvas().FitToCurrentItemKeys();
  EXPECT_FALSE(Canvas().GetTransitionTimer().IsRunning());
  EXPECT_EQ(view(), start);
  Select({node, height, 0});
  Canvas().FitToCurrentItemKeys();
  EXPECT_TRUE(Canvas().GetTransitionTimer().IsRunning());
  lvundotest::gNow += 1000;
  Canvas().HandleTransitionTimer();
  EXPECT_DOUBLE_EQ(view().first, expected.first);
  EXPECT_DOUBLE_EQ(view().second, expected.second);
}

TEST_F(DopePaneTest, TheToolbarLiesAlongTheBottomWithItsTooltips) {
  Make();
  // Default metrics: strip 20 high (1057) at the bottom of the 300-high pane, buttons 10.
  EXPECT_EQ(gDopeSheetToolbarHeight, 20);
  // The strip begins at 280 and the 10-high controls are centred in its 20, which gives 285.
  const int y = 300 - 20 + (20 - 10) / 2;
  struct Case {
    Orvane::OVControl* control;
    int x, width;
    const char* tooltip;
  };
  // Buttons of one group are 10 wide but only 9 apart, so neighbours overlap by one pixel, as at
  // 130, 139 and 148.
  const Case kCases[] = {
      {pane->GetModeList(), 48, 73, "Choose the interpolation mode for the curve"},
      {pane->GetFitButton(0), 130, 10, "Fit to working frame range"},
      {pane->GetFitButton(1), 139, 10, "Fit to selected keys"},
      {pane->GetFitButton(2), 148, 10, "Fit to current item keys"},
      {pane->GetModeButton(0), 166, 10, "Move keys"},
      {pane->GetModeButton(1), 175, 10, "Scale keys from frame cursor"},
      {pane->GetModeButton(2), 184, 10, "Scale keys from centre of selected keys"},
      {pane->GetAmountField(), 202, 32, "Set amount to move frames or scale by percentage"},
      {pane->GetActionButton(), 238, 24, "Perform an action"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tooltip);
    const Orvane::OVRect b = c.control->GetBounds();
    EXPECT_EQ(b.left, c.x);
    EXPECT_EQ(b.right - b.left, c.width);
    EXPECT_EQ(b.top, y);
    EXPECT_EQ(b.bottom - b.top, 10);
    EXPECT_EQ(static_cast<RecordingPlatform::ControlImp*>(c.control->GetImplementation())->tooltip,
              c.tooltip);
  }
  // "Mixed" is there from the start, but disabled.
  Orvane::OVPopupListItem mixed;
  ASSERT_EQ(pane->GetModeList()->GetNumberOfItems(), 3u);
  // Positions in the pop-up count from one, so 3 is the last item.
  pane->GetModeList()->CopyItemAtIndex(3, mixed);
  EXPECT_EQ(mixed.GetID(), 102u);
  EXPECT_FALSE(mixed.IsEnabled());
}

// Counts the undo tokens of kind 5 the interpolation choice asks for, and their clearing.
int gModeTokens = 0, gClearedTokens = 0;

TEST_F(DopePaneTest, ChoosingAModeOnAColourIsOneUndoTokenAndRestartsThePreviews) {
  Key(tint, 0, 1);
  Key(tint, 1, 1);
  Key(tint, 2, 1);
  Make();
  lvanimtest::Listener core;
  core.ListenTo(LV2Core::Instance());
  gModeTokens = gClearedTokens = 0;
  auto* savedGet = nxUndoGetAndSetNewUndoToken;
  auto* savedClear = nxUndoClearUndoToken;
  // The undo functions are replaceable function pointers, and lambdas without captures convert to
  // them, which is why the counters are globals. Reporting the token as created lets the caller go
  // on as with a new one.
  nxUndoGetAndSetNewUndoToken = [](nxUndoToken& token, const nxUndoOperation& op, bool& created) {
    if (op.kind == 5) ++gModeTokens;
    token = nxUndoToken(op);
    created = true;
  };
  nxUndoClearUndoToken = [](const nxUndoToken& token) {
    if (token.kind == 5) ++gClearedTokens;
    return true;
  };
  Select({node, tint, -2});
  Choose(101);
  // The real functions go back before anything is checked, so the later choices in this test and
  // the tests after it do not run on the counting ones.
  nxUndoGetAndSetNewUndoToken = savedGet;
  nxUndoClearUndoToken = savedClear;
  // Three components change under a single token, which is cleared once, and the previews restart
  // once and not once per component.
  EXPECT_EQ(gModeTokens, 1);
  EXPECT_EQ(gClearedTokens, 1);
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 1u);
  // "Mixed" changes nothing, and restarts nothing.
  Select({node, tint, 1});
  Choose(100);
  Select({node, tint, -2});
  ASSERT_EQ(ShownMode(), "Mixed");
  Choose(102);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(tint, 0), kNxAnimInterpolationLinear);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(tint, 1), kNxAnimInterpolationTCB);
  // The second restart comes from choosing TCB for component 1; choosing "Mixed" adds none.
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 2u);
  // The node's row changes no mode, yet the previews restart.
  Select({node, -1, -1});
  Choose(101);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(tint, 1), kNxAnimInterpolationTCB);
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 3u);
}

// Making one component linear leaves the two unlike, and making the other linear too brings them
// together again.
TEST_F(DopePaneTest, ATwoVectorShowsMixedOnlyWhenItsTwoComponentsDiffer) {
  Key(scale, 0, 1);
  Key(scale, 1, 1);
  Make();
  Select({node, scale, 1});
  Choose(101);
  Select({node, scale, -2});
  EXPECT_EQ(ShownMode(), "Mixed");
  Select({node, scale, 0});
  Choose(101);
  Select({node, scale, -2});
  EXPECT_EQ(ShownMode(), "Linear");
}

// No single component spans the expected range: the earliest key, 2, belongs to component 1 and
// the latest, 40, to component 0.
TEST_F(DopePaneTest, AWholeParameterFitsFromItsEarliestToItsLatestKey) {
  Key(tint, 0, 5);
  Key(tint, 0, 40);
  Key(tint, 1, 2);
  Key(tint, 1, 20);
  Key(tint, 2, 30);
  Make();
  Canvas().FitFrameRange(2, 40, 0);
  const double zoom = Canvas().GetZoom(), origin = Canvas().GetOriginFrame();
  Canvas().FitFrameRange(50, 60, 0);
  // Shown by the animation pane: the row is revealed and the selected row fitted.
  Select({node, tint, -2});
  // The item passed is component 1 while the whole colour is selected. Fitting the passed item
  // would show 2 to 20; the expected view is that of 2 to 40.
  pane->ShowItem({node, tint, 1});
  ASSERT_TRUE(Canvas().GetTransitionTimer().IsRunning());
  lvundotest::gNow += 500;
  Canvas().HandleTransitionTimer();
  EXPECT_DOUBLE_EQ(Canvas().GetOriginFrame(), origin);
  EXPECT_DOUBLE_EQ(Canvas().GetZoom(), zoom);
}

}  // namespace
