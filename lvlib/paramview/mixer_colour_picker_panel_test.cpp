// Tests of the Mixer panel: the mix and its labels, the wells' double clicks, typing into a B
// unit, a unit's stripe and SetColour while updating.
#include "lvlib/paramview/mixer_colour_picker_panel.h"

#include <gtest/gtest.h>

#include "lvlib/paramview/colour_picker_stripe_canvas.h"
#include "lvlib/paramview/colour_picker_test_world.h"
#include "lvlib/paramview/colour_picker_well.h"

namespace {

using namespace lvpickertest;

class MixerPanel : public PanelTest<LV2MixerColourPickerPanel, AddMixerControls> {
 protected:
  std::string Text(Orvane::OVControl* c) {
    std::string text;
    c->GetText(text);
    return text;
  }
  void Type(int unit, const std::string& text) {
    panel.GetUnits()[unit]->GetTextField()->SetText(text, 1);
  }
};

TEST_F(MixerPanel, MixAndPercentLabels) {
  ASSERT_TRUE(Build());
  EXPECT_FALSE(panel.AllowsRandomVariation());
  panel.SetColour(nxFCol(1, 0, 0));
  Type(5, "255");  // B blue
  panel.GetSlider()->SetValue(25, 1);
  ExpectNear(panel.GetMix(), 0.75f, 0, 0.25f);
  ExpectNear(dialog.reported.back(), 0.75f, 0, 0.25f);
  EXPECT_EQ(Text(panel.GetLeftLabel()), "75 %");
  EXPECT_EQ(Text(panel.GetRightLabel()), "25 %");
}

TEST_F(MixerPanel, DoubleClicksOnTheWells) {
  ASSERT_TRUE(Build());
  panel.SetColour(nxFCol(1, 0, 0));
  panel.GetSlider()->SetValue(60, 0);
  Orvane::OVMouseEvent twice;
  twice.kind = Orvane::OVMouseEvent::kDoubleClick;
  panel.GetWellA()->HandleMouseEvent(twice);
  EXPECT_EQ(panel.GetSlider()->GetValue(), 0);
  ExpectNear(dialog.reported.back(), 1, 0, 0);
  panel.GetWellB()->HandleMouseEvent(twice);
  EXPECT_EQ(panel.GetSlider()->GetValue(), 100);
  ExpectNear(dialog.reported.back(), 0, 0, 0);
  const size_t before = dialog.reported.size();
  panel.GetMixWell()->HandleMouseEvent(twice);
  EXPECT_EQ(dialog.reported.size(), before + 1);
}

TEST_F(MixerPanel, TypingIntoAUnitOfBKeepsTheTextAndSendsTheMix) {
  ASSERT_TRUE(Build());
  panel.GetSlider()->SetValue(100, 0);
  Type(3, "255");  // B red
  ExpectNear(panel.GetColourB(), 1, 0, 0);
  ASSERT_FALSE(dialog.reported.empty());
  ExpectNear(dialog.reported.back(), 1, 0, 0);
  EXPECT_EQ(Text(panel.GetUnits()[3]->GetTextField()), "255");
  EXPECT_EQ(panel.GetUnits()[3]->GetSlider()->GetValue(), 255);
  // A is untouched by B's units.
  ExpectNear(panel.GetColourA(), 0, 0, 0);
}

TEST_F(MixerPanel, AUnitStripeRunsTheChannelAcrossItsWidth) {
  ASSERT_TRUE(Build());
  panel.SetColour(nxFCol(0, 1, 0));
  Orvane::OVColour c;
  panel.GetUnits()[0]->GetStripeBitmap()->GetPixel(128, 0, c);
  EXPECT_EQ(c.red, 127);
  EXPECT_EQ(c.green, 255);
  EXPECT_EQ(c.alpha, 255);
}

TEST_F(MixerPanel, AClickOnAUnitStripeSetsItsByteAndTheGroupsOtherStripesFollow) {
  ASSERT_TRUE(Build());
  panel.GetSlider()->SetValue(100, 0);
  Orvane::OVMouseEvent up;
  up.kind = Orvane::OVMouseEvent::kButtonUp;
  up.localPosition = Orvane::OVPoint(128, 4);
  panel.GetUnits()[3]->GetStripe()->HandleMouseEvent(up);  // B red, half way: 0.5 x 255
  EXPECT_EQ(panel.GetUnits()[3]->GetValue(), 127);
  ExpectNear(panel.GetColourB(), 127.0f / 255.0f, 0, 0);
  ASSERT_FALSE(dialog.reported.empty());
  ExpectNear(dialog.reported.back(), 127.0f / 255.0f, 0, 0);
  // B's green and blue stripes now run over B's new red; A's are left alone.
  for (size_t unit : {4u, 5u}) {
    Orvane::OVColour c;
    panel.GetUnits()[unit]->GetStripeBitmap()->GetPixel(0, 0, c);
    EXPECT_EQ(c.red, 127) << unit;
  }
  Orvane::OVColour a;
  panel.GetUnits()[1]->GetStripeBitmap()->GetPixel(0, 0, a);
  EXPECT_EQ(a.red, 0);
}

TEST_F(MixerPanel, SetColourWhileUpdatingChangesOnlyA) {
  ASSERT_TRUE(Build());
  panel.SetColour(nxFCol(0.2f, 0.2f, 0.2f));
  // Someone answering unit 1's colour request sets the panel's colour again, mid-update.
  struct ReEnter : Orvane::OVMessenger {
    LV2MixerColourPickerPanel* panel = nullptr;
    bool done = false;
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      if (m.GetMessageID() != kColourPickerMixerClickedMessage || done) return;
      done = true;
      panel->SetColour(nxFCol(1, 1, 1));
    }
  } reEnter;
  reEnter.panel = &panel;
  reEnter.ListenTo(panel.GetUnits()[0].get());
  panel.SetColour(nxFCol(0.6f, 0.6f, 0.6f));
  ASSERT_TRUE(reEnter.done);
  // The inner call changed A and nothing else; the outer one goes on with its own bytes.
  EXPECT_EQ(panel.GetUnits()[0]->GetValue(), 153);
  EXPECT_EQ(panel.GetUnits()[1]->GetValue(), 153);
  EXPECT_TRUE(dialog.reported.empty());
}

}  // namespace
