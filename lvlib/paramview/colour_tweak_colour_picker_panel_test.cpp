// Tests of the Shifter panel: the units' steps through their buttons, lighter and darker at the
// ends, messages from strangers, SetColour sending nothing and a missing control.
#include "lvlib/paramview/colour_tweak_colour_picker_panel.h"

#include <gtest/gtest.h>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/paramview/colour_picker_test_world.h"
#include "lvlib/paramview/colour_picker_well.h"

namespace {

using namespace lvpickertest;

// Samples the top left pixel of the well's bitmap. Alpha must be 255 whatever the expected colour
// holds; its alpha is not compared.
void ExpectShown(LV2ColourPickerWell* well, const Orvane::OVColour& expected) {
  Orvane::OVColour shown;
  well->GetBitmap()->GetPixel(0, 0, shown);
  EXPECT_EQ(shown.red, expected.red);
  EXPECT_EQ(shown.green, expected.green);
  EXPECT_EQ(shown.blue, expected.blue);
  EXPECT_EQ(shown.alpha, 255);
}

using ShifterPanel = PanelTest<LV2ColourTweakColourPickerPanel, AddShifterControls>;

TEST_F(ShifterPanel, ButtonsStepTowardsAndAwayAndEveryUnitFollows) {
  ASSERT_TRUE(Build());
  ASSERT_EQ(panel.GetUnits().size(), 6u);
  EXPECT_EQ(panel.GetUnits()[5]->GetTarget(), nxFCol(1, 1, 0));
  panel.SetColour(nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(dialog.reported.empty());               // showing the panel changes nothing
  panel.GetUnits()[0]->GetTowardsButton()->Action();  // towards red
  ASSERT_EQ(dialog.reported.size(), 1u);
  // A step covers 0.075 of the way to the target: red rises by 0.075 of the missing 0.5, green and
  // blue fall by 0.075 of their 0.5.
  ExpectNear(dialog.reported[0], 0.5375f, 0.4625f, 0.4625f);
  // The cyan unit was not pressed, so it can have this base only if the panel passed the new
  // colour on.
  ExpectNear(panel.GetUnits()[3]->GetBaseColour(), 0.5375f, 0.4625f, 0.4625f);
  panel.SetColour(nxFCol(0, 0, 0));
  panel.GetUnits()[5]->GetAwayButton()->Action();  // away from yellow: clamped
  ExpectNear(dialog.reported.back(), 0, 0, 0);
  // From black the same step towards yellow gives 0.075 in red and green, which shows that the
  // clamped step away left the base at black.
  ExpectNear(panel.GetUnits()[5]->TowardsColour(), 0.075f, 0.075f, 0);
}

TEST_F(ShifterPanel, LighterOnWhiteAndDarkerOnBlackStay) {
  ASSERT_TRUE(Build());
  panel.SetColour(nxFCol(1, 1, 1));
  panel.GetLighterButton()->Action();
  // A press at the end of the range still reports. Black below differs from this white, so the
  // second check cannot pass on the first message.
  EXPECT_EQ(dialog.reported.back(), nxFCol(1, 1, 1));
  panel.SetColour(nxFCol(0, 0, 0));
  panel.GetDarkerButton()->Action();
  EXPECT_EQ(dialog.reported.back(), nxFCol(0, 0, 0));
  // Grey has room to move, which shows that the darker button works and that black stayed because
  // of the limit.
  panel.SetColour(nxFCol(0.5f, 0.5f, 0.5f));
  panel.GetDarkerButton()->Action();
  EXPECT_LT(panel.GetColour().r, 0.5f);
}

TEST_F(ShifterPanel, LighterAndDarkerMoveThreePointsOfLightnessAsTheirWellsShow) {
  ASSERT_TRUE(Build());
  EXPECT_EQ(panel.GetHeight(), 150);
  // Built on black: the lighter well already shows lightness 3.
  ExpectShown(panel.GetLighterWell(), {7, 7, 7, 255});
  ExpectShown(panel.GetDarkerWell(), {0, 0, 0, 255});
  // Grey 127 is lightness 49.8: 52.8 and 46.8 give 134 and 119; red's 50 gives 53 and 47.
  struct Case {
    nxFCol colour;
    Orvane::OVColour lighter, darker;
  };
  const Case kCases[] = {
      {nxFCol(0.5f, 0.5f, 0.5f), {134, 134, 134, 255}, {119, 119, 119, 255}},
      {nxFCol(1, 0, 0), {255, 15, 15, 255}, {239, 0, 0, 255}},
  };
  for (const Case& c : kCases) {
    // The green of the lighter result, 134 or 15, tells the two cases apart in a failure message.
    SCOPED_TRACE(c.lighter.green);
    panel.SetColour(c.colour);
    ExpectShown(panel.GetLighterWell(), c.lighter);
    ExpectShown(panel.GetDarkerWell(), c.darker);
    // The press must report what the well displayed, here scaled from 0 to 255 down to 0 to 1.
    panel.GetLighterButton()->Action();
    ExpectNear(dialog.reported.back(), c.lighter.red / 255.0f, c.lighter.green / 255.0f,
               c.lighter.blue / 255.0f);
    // The lighter press has moved the panel's colour, so the case's own colour is set again before
    // the darker step is measured.
    panel.SetColour(c.colour);
    panel.GetDarkerButton()->Action();
    ExpectNear(dialog.reported.back(), c.darker.red / 255.0f, c.darker.green / 255.0f,
               c.darker.blue / 255.0f);
    EXPECT_EQ(panel.GetColour(), dialog.reported.back());
  }
}

TEST_F(ShifterPanel, AStrangersTweakMessageChangesNothing) {
  ASSERT_TRUE(Build());
  panel.SetColour(nxFCol(0.2f, 0.2f, 0.2f));
  Orvane::OVMessenger stranger;
  // Connects the stranger to the panel first, so that the unchanged colour is not merely due to
  // the two never having been linked.
  panel.ListenTo(&stranger);
  stranger.SendAMessage(kColourTweakChangedMessage, nullptr);
  EXPECT_TRUE(dialog.reported.empty());
  EXPECT_EQ(panel.GetColour(), nxFCol(0.2f, 0.2f, 0.2f));
}

TEST_F(ShifterPanel, AMissingUnitControlRefusesThePanel) {
  // 43 is the towards button of the unit that starts at 40. It goes before Build, so the unit's
  // search for its five controls has to fail.
  delete window.GetControlByID(
      OVCreateSignature(LV2ColourTweakColourPickerPanel::kSignatureCode, 43));
  EXPECT_FALSE(Build());
}

}  // namespace
