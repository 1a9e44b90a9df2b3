// Tests of the curve editor's toolbar: the default layout, the interpolation-mode pop-up with
// its "Mixed" entry, the tool buttons and the action menu's amounts.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lvlib/animation/anim_curve_editor_ogl_canvas.h"
#include "lvlib/animation/anim_curve_editor_pane.h"
#include "lvlib/animation/anim_tcb_edit_pane.h"
#include "lvlib/animation/curve_editor_test_world.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/popup_list.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

// Works the curve editor's toolbar the way a user would, setting a control's value or text with
// notification on, and checks what reaches the pane, the canvas and the node's keys. Tests that
// need extra keys add them before Make(), which builds the pane; Select() then picks a row, and
// key selection and the frame cursor follow on the canvas. Actions pass through RunAction, which
// fills the amount field and then picks a menu item. The results are read back from the node, so a
// test sees the finished edit and not the message that asked for it.
class CurveToolbarTest : public lvcurvetest::CurveEditorWorld {
 protected:
  // Turns the pop-up's position into an item ID, because positions shift when "Mixed" is added or
  // removed. The IDs stay fixed: 100 is TCB, 101 Linear and 102 Mixed.
  uint32_t PopupItem() {
    Orvane::OVPopupList& popup = *pane->GetModePopup();
    return popup.GetItemID(static_cast<uint32_t>(popup.GetValue()));
  }
  // Keys at 12 and 15 of the scalar, both selected, with the frame cursor at 10.
  void SelectTwelveAndFifteen() {
    Key(height, 0, 12, 1);
    Key(height, 0, 15, 2);
    Make();
    Select({node, height, 0});
    // The cursor stands left of both keys and is the pivot for "Scale from frame cursor", so the
    // distances to scale are 2 and 5 frames.
    Canvas().SetFrameCursor(10);
    Canvas().SelectKey(KeyId(height, 0, 12), false);
    Canvas().SelectKey(KeyId(height, 0, 15), true);
  }
  // The text has to be in the field before the item is picked, since the action takes its amount
  // from there. The amount is a string so that empty and non-numeric input can be tried too.
  void RunAction(const std::string& amount, uint32_t item) {
    pane->GetAmountField()->SetText(amount, 0);
    pane->GetActionButton()->SetMenuValueByID(item, 1);
  }
  // Includes the scalar's own key at frame 1, which the tests never select here unless they say
  // so, and lists the frames in ascending order.
  std::vector<double> HeightFrames() {
    std::vector<double> frames;
    for (const auto& [f, v] : Keys(height, 0)) frames.push_back(f);
    return frames;
  }
};

TEST_F(CurveToolbarTest, DefaultMetricsPlaceTheControls) {
  Make();
  // The toolbar is the strip at the bottom of the pane, so its top is the pane's height less the
  // toolbar's.
  const int y0 = pane->GetHeight() - gAnimCurveEditorToolbarHeight;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pane->GetFitButton(i)->GetBounds().left, 130 + 9 * i);
  for (int mode = 0; mode < 5; ++mode) {
    const Orvane::OVRect r = pane->GetToolButton(mode)->GetBounds();
    // Buttons are 10 wide but only 9 apart, so neighbours share a one-pixel edge: the first spans
    // 166 to 176 and the second starts at 175.
    EXPECT_EQ(r.left, 166 + 9 * mode);
    EXPECT_EQ(r.top, y0 + 5);
    EXPECT_EQ(r.right - r.left, 10);
  }
  EXPECT_EQ(pane->GetAmountField()->GetBounds().left, 220);
  EXPECT_EQ(pane->GetActionButton()->GetBounds().left, 264);
  EXPECT_EQ(pane->GetTCBPane()->GetBounds().left, 292);
  EXPECT_EQ(pane->GetTCBPane()->GetBounds().top, y0);
  std::string amount;
  pane->GetAmountField()->GetText(amount);
  EXPECT_EQ(amount, "100");
  EXPECT_EQ(pane->GetToolButton(0)->GetValue(), 1);
  EXPECT_EQ(pane->GetToolMode(), 0);
  // With no row selected yet the list still holds "Mixed", giving three items, while TCB is the
  // one shown.
  EXPECT_EQ(pane->GetModePopup()->GetNumberOfItems(), 3u);
  EXPECT_EQ(PopupItem(), 100u);
}

TEST_F(CurveToolbarTest, ControlsCarryTheirTooltipsBehavioursAndMenuTexts) {
  using Imp = Orvane::recording::RecordingPlatform::ControlImp;
  // The cast is unchecked and holds only because the controls are created on the recording
  // platform, whose implementation keeps the tooltip and font for reading.
  auto imp = [](Orvane::OVControl* c) { return static_cast<Imp*>(c->GetImplementation()); };
  Make();
  const char* fits[] = {"Fit to working frame range", "Fit to selected keys", "Fit to curve"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(imp(pane->GetFitButton(i))->tooltip, fits[i]) << i;
    EXPECT_EQ(pane->GetFitButton(i)->GetBehaviour(), Orvane::kOVPanelButtonNormal) << i;
  }
  const char* tools[] = {"Move keys", "Scale keys from frame cursor",
                         "Scale keys from centre of selected keys", "Scale keys from value guide",
                         "Scale keys from centre of selected values"};
  for (int mode = 0; mode < 5; ++mode) {
    EXPECT_EQ(imp(pane->GetToolButton(mode))->tooltip, tools[mode]) << mode;
    // Tool buttons are sticky because the pressed one shows the current mode; the fit buttons
    // above act once and spring back.
    EXPECT_EQ(pane->GetToolButton(mode)->GetBehaviour(), Orvane::kOVPanelButtonSticky) << mode;
  }
  EXPECT_EQ(imp(pane->GetModePopup())->tooltip, "Choose the interpolation mode for the curve");
  EXPECT_EQ(imp(pane->GetAmountField())->tooltip, "Set amount to move keys or scale by percentage");
  EXPECT_EQ(imp(pane->GetAmountField())->fontType, 3u);
  EXPECT_EQ(imp(pane->GetActionButton())->tooltip, "Perform an action");
  const char* actions[] = {"Move by frames",          "Move to frame",
                           "Move by value",           "Move to value",
                           "Scale from frame cursor", "Scale from centre of frames",
                           "Scale from value guide",  "Scale from centre of values",
                           "Jump to frame",           "Jump to value"};
  Orvane::OVMenu* menu = pane->GetActionButton()->GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->CountMenuItems(), 10u);
  for (uint32_t i = 0; i < 10; ++i) {
    Orvane::OVMenuItem item;
    // Item IDs run from 1000 to 1009 in the order of the texts, and the action tests below pick
    // items by these same IDs.
    ASSERT_TRUE(menu->CopyMenuItem(1000 + i, item)) << i;
    EXPECT_EQ(item.GetText(), actions[i]) << i;
  }
}

TEST_F(CurveToolbarTest, AVectorOfMixedModesShowsMixedUntilOneModeIsChosen) {
  // Each component is keyed with its own index as value, so evaluating the parameter later gives X
  // 0 and Z 2.
  for (int c = 0; c < 3; ++c) Key(offset, c, 5, c);
  // X and Y become linear while Z keeps TCB, which makes the whole parameter mixed.
  node->SetParamComponentInterpolationMode(offset, 0, kNxAnimInterpolationLinear);
  node->SetParamComponentInterpolationMode(offset, 1, kNxAnimInterpolationLinear);
  Make();
  Orvane::OVPopupList& popup = *pane->GetModePopup();
  // Component -2 stands for the whole parameter of several components, and 0 to 2 for a single
  // one.
  Select({node, offset, -2});
  EXPECT_EQ(pane->GetInterpolationState(), 3);
  EXPECT_EQ(PopupItem(), 102u);
  // A component has one mode: "Mixed" goes, and comes back for the whole parameter.
  Select({node, offset, 0});
  EXPECT_EQ(popup.GetNumberOfItems(), 2u);
  EXPECT_EQ(PopupItem(), 101u);
  Select({node, offset, 2});
  EXPECT_EQ(PopupItem(), 100u);
  // A node row leaves the pop-up as it was.
  Select({node, -1, -1});
  EXPECT_EQ(PopupItem(), 100u);
  Select({node, offset, -2});
  EXPECT_EQ(popup.GetNumberOfItems(), 3u);
  EXPECT_EQ(PopupItem(), 102u);
  // "Linear" there sets every component at once, evaluates the parameter at the current frame
  // again and restarts the previews; "Mixed" cannot be chosen and does nothing.
  lvanimtest::Listener core;
  core.ListenTo(LV2Core::Instance());
  popup.SetValueByItemID(102, 1);
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 0u);
  // A marker no key holds: the 99s can only vanish if choosing the mode evaluates the parameter
  // again.
  node->v = nxVector(99, 99, 99);
  popup.SetValueByItemID(101, 1);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(node->GetParamComponentInterpolationMode(offset, c), kNxAnimInterpolationLinear);
  EXPECT_EQ(pane->GetInterpolationState(), 2);
  EXPECT_EQ(PopupItem(), 101u);
  // One message for the whole choice, although three components were set.
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 1u);
  EXPECT_EQ(node->v.x, 0);
  EXPECT_EQ(node->v.z, 2);
  // "TCB" on the Y row changes only Y.
  Select({node, offset, 1});
  popup.SetValueByItemID(100, 1);
  // The count runs on from the earlier choice, so 2 means one more restart.
  EXPECT_EQ(core.Count(kRestartPreviewsMessage), 2u);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(offset, 0), kNxAnimInterpolationLinear);
  EXPECT_EQ(node->GetParamComponentInterpolationMode(offset, 1), kNxAnimInterpolationTCB);
}

TEST_F(CurveToolbarTest, ToolButtonsChooseTheModeAndTheValueGuideToolShowsTheGuide) {
  Make();
  pane->GetToolButton(3)->SetValue(1, 1);
  EXPECT_EQ(pane->GetToolMode(), 3);
  EXPECT_TRUE(Canvas().IsValueGuideShown());
  // Pressing one tool has to release the other four, so that a single mode shows as chosen.
  for (int mode : {0, 1, 2, 4}) EXPECT_EQ(pane->GetToolButton(mode)->GetValue(), 0) << mode;
  // Releasing the pressed button leaves its mode.
  pane->GetToolButton(3)->SetValue(0, 1);
  EXPECT_EQ(pane->GetToolMode(), 3);
}

TEST_F(CurveToolbarTest, TheActionMenuScalesAndMovesByTheAmountInItsOwnMode) {
  SelectTwelveAndFifteen();
  // 150 percent about the cursor at 10 takes 12 to 10 + 2 * 1.5 = 13 and 15 to 10 + 5 * 1.5 =
  // 17.5, which lands on whole frame 18.
  RunAction("150", 1004);
  EXPECT_EQ(HeightFrames(), (std::vector<double>{1, 13, 18}));
  // The menu item scaled, yet the tool picked by the buttons is still the first one.
  EXPECT_EQ(pane->GetToolMode(), 0);
  // Amount 0: moving by it and scaling by it do nothing; moving to it moves the lowest frame.
  for (uint32_t item : {1000u, 1004u, 1005u, 1006u, 1007u}) {
    RunAction("0", item);
    EXPECT_EQ(HeightFrames(), (std::vector<double>{1, 13, 18})) << item;
  }
  // The lowest selected key goes from 13 to 0 and the other shifts by the same -13, from 18 to 5.
  // The unselected key at 1 stays and now lies between them.
  RunAction("0", 1001);
  EXPECT_EQ(HeightFrames(), (std::vector<double>{0, 1, 5}));
  // An empty field or a number that is not finite runs nothing.
  const size_t steps = UndoSteps();
  RunAction("", 1000);
  RunAction("inf", 1000);
  RunAction("nan", 1001);
  // Refused amounts must not leave an empty undo step behind, which the frames alone would not
  // show.
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(HeightFrames(), (std::vector<double>{0, 1, 5}));
}

TEST_F(CurveToolbarTest, ValueMovesAndJumpsRunTheirCanvasOperations) {
  SelectTwelveAndFifteen();
  auto values = [&] {
    std::vector<double> v;
    for (const auto& [f, value] : Keys(height, 0)) v.push_back(value);
    return v;
  };
  // The key at 1 keeps its value 0.5; the selected ones move by 3, then their lowest goes to -1.
  RunAction("3", 1002);
  // The selected keys start at 1 and 2. Moving by 3 gives 4 and 5; moving to -1 then shifts both
  // by -5, giving -1 and 0.
  EXPECT_EQ(values(), (std::vector<double>{0.5, 4, 5}));
  RunAction("-1", 1003);
  EXPECT_EQ(values(), (std::vector<double>{0.5, -1, 0}));
  EXPECT_EQ(HeightFrames(), (std::vector<double>{1, 12, 15}));
  // The jumps centre the view on the amount as a frame or as a value, animated.
  const struct {
    uint32_t item;
    double frame, value;
  } jumps[] = {{1008, 250, 0}, {1009, 0, 250}};
  // A nonzero frame or value in the table marks the axis that the jump must move; the other axis
  // has to stay where it was.
  for (const auto& j : jumps) {
    Canvas().SetZoom(1, 1);
    Canvas().SetOriginFrame(0);
    Canvas().ResetToOrigin();
    // Time is a variable here. Stepping it on and running the timer ends any transition left from
    // resetting the view, so the numbers read next are at rest.
    lvundotest::gNow += 1000;
    Canvas().HandleTransitionTimer();
    const double frame = Canvas().GetOriginFrame(), offset = Canvas().GetValueOffset();
    RunAction("250", j.item);
    EXPECT_TRUE(Canvas().IsTransitionRunning()) << j.item;
    lvundotest::gNow += 1000;
    Canvas().HandleTransitionTimer();
    EXPECT_EQ(Canvas().GetOriginFrame() != frame, j.frame != 0) << j.item;
    EXPECT_EQ(Canvas().GetValueOffset() != offset, j.value != 0) << j.item;
  }
}

TEST_F(CurveToolbarTest, TheFitButtonsFitTheWorkingRangeTheSelectedKeysAndTheCurve) {
  SelectTwelveAndFifteen();
  Canvas().SelectKey(KeyId(height, 0, 15), false);
  // Starts each fit from the same view and runs its transition to the end, so that two fits can be
  // compared by exact origin, offset and zooms.
  auto fitted = [&](const std::function<void()>& fit) {
    Canvas().SetZoom(1, 1);
    Canvas().SetOriginFrame(0);
    Canvas().SetValueOffset(0);
    fit();
    lvundotest::gNow += 1000;
    Canvas().HandleTransitionTimer();
    return std::vector<double>{Canvas().GetOriginFrame(), Canvas().GetValueOffset(),
                               Canvas().GetFrameZoom(), Canvas().GetValueZoom()};
  };
  const std::function<void()> fits[] = {[&] { Canvas().FitToWorkingRange(); },
                                        [&] { Canvas().FitToSelectedKeys(); },
                                        [&] { pane->FitToCurve(); }};
  std::set<std::vector<double>> views;
  for (int i = 0; i < 3; ++i) {
    const std::vector<double> byButton =
        fitted([&] { pane->GetFitButton(i)->SendAMessage(Orvane::kOVActionMessage, nullptr); });
    EXPECT_EQ(byButton, fitted(fits[i])) << i;
    views.insert(byButton);
  }
  // Matching its direct call is not enough, as the three fits could agree by chance; three
  // different views show that each button has its own.
  EXPECT_EQ(views.size(), 3u);
}

// Amounts far beyond any frame an int holds saturate the keys' frames instead of converting out
// of range.
TEST_F(CurveToolbarTest, HugeMovesAndScalesSaturateTheKeysFrames) {
  // The scalar's one key, so that no curve runs between the far ends.
  Make();
  Select({node, height, 0});
  // Only the scale by -1e12 below uses the cursor, as its pivot.
  Canvas().SetFrameCursor(10);
  Canvas().SelectKey(KeyId(height, 0, 1), false);
  RunAction("1e300", 1000);
  EXPECT_EQ(HeightFrames(), (std::vector<double>{2147483647.0}));
  RunAction("-1e300", 1000);
  EXPECT_EQ(HeightFrames(), (std::vector<double>{-2147483648.0}));
  // -1e12 percent is a factor of -1e10. The key sits about 2.1e9 frames left of the cursor, so it
  // is thrown to about 2.1e19 on the right and stops at int's largest value.
  RunAction("-1e12", 1004);
  EXPECT_EQ(HeightFrames(), (std::vector<double>{2147483647.0}));
  RunAction("1e300", 1001);
  EXPECT_EQ(HeightFrames(), (std::vector<double>{2147483647.0}));
  RunAction("-1e300", 1001);
  EXPECT_EQ(HeightFrames(), (std::vector<double>{-2147483648.0}));
}

}  // namespace
