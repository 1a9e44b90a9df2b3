// Tests of the Sliders panel: no token, tokens and modes, HSB and Greyscale values, typed
// fractions, the grey wells and a missing control.
#include "lvlib/paramview/sliders_colour_picker_panel.h"

#include <gtest/gtest.h>

#include "lvlib/paramview/colour_picker_stripe_canvas.h"
#include "lvlib/paramview/colour_picker_test_world.h"
#include "lvlib/paramview/colour_picker_well.h"

namespace {

using namespace lvpickertest;

// Runs the Sliders panel against a test window and dialog, building it inside the test body so
// that a stored token or a deleted control can be prepared first. The tests act as the user would,
// through popups, sliders, text fields, stripes and wells, then read back unit values, field texts
// and the colours collected in dialog.reported. The shared panel manager keeps tokens between
// panels, so it is reset before the base set-up and again on tear-down; without that, one test's
// token could select the mode in another.
class SlidersPanel : public PanelTest<LV2SlidersColourPickerPanel, AddSlidersControls> {
 protected:
  void SetUp() override {
    ResetManager();
    PanelTest::SetUp();
  }
  void TearDown() override { ResetManager(); }
  std::string Text(int unit) {
    std::string text;
    panel.GetUnits()[unit]->GetTextField()->GetText(text);
    return text;
  }
};

// Build alone leaves the units on channel 0 with the label "Undefined", although the panel's own
// mode already reads 1. Tests that need real channels therefore choose a mode through the popup
// after building.
TEST_F(SlidersPanel, WithoutAStoredTokenNoModeIsApplied) {
  ASSERT_TRUE(Build());
  EXPECT_EQ(panel.GetPane()->GetHeight(), 165);
  ASSERT_EQ(panel.GetUnits().size(), 3u);
  for (const auto& unit : panel.GetUnits()) {
    EXPECT_EQ(unit->GetChannel(), 0);
    std::string label;
    unit->GetLabel()->GetText(label);
    EXPECT_EQ(label, "Undefined");
  }
  EXPECT_EQ(panel.GetContextToken() & 0xffu, 1u);  // mode 1 at least
}

// The token packs the mode in its low byte and the format above it: 514 = 2 * 256 + 2, so mode 2
// with format 2. It has to be stored before Build, which picks it up.
TEST_F(SlidersPanel, Token514SelectsHSBAndFractions) {
  LV2ColourPickerManager::Instance().SetPanelContextToken("Sliders", 514);
  ASSERT_TRUE(Build());
  EXPECT_EQ(panel.GetMode(), 2u);
  EXPECT_EQ(panel.GetUnits()[0]->GetChannel(), 4);
  EXPECT_EQ(panel.GetUnits()[0]->GetSlider()->GetMaxValue(), 360);
  EXPECT_EQ(panel.GetContextToken(), 514u);
}

TEST_F(SlidersPanel, HSBValuesAndMovingTheHueSlider) {
  ASSERT_TRUE(Build());
  panel.GetModePopup()->SetValue(2, 1);
  // Pure red is hue 0 with full saturation and brightness, hence 0, 100 and 100 in the three
  // units.
  panel.SetColour(nxFCol(1, 0, 0));
  EXPECT_EQ(panel.GetUnits()[0]->GetValue(), 0);
  EXPECT_EQ(panel.GetUnits()[1]->GetValue(), 100);
  EXPECT_EQ(panel.GetUnits()[2]->GetValue(), 100);
  EXPECT_TRUE(dialog.reported.empty());  // SetColour sends nothing
  // Hue 120 at full saturation and brightness is pure green. A slider move counts as a user's
  // change, so exactly one colour reaches the dialog.
  panel.GetUnits()[0]->GetSlider()->SetValue(120, 1);
  ASSERT_EQ(dialog.reported.size(), 1u);
  EXPECT_EQ(dialog.reported[0], nxFCol(0, 1, 0));
  EXPECT_EQ(Text(0), "120");
}

TEST_F(SlidersPanel, GreyscaleTakesTheGreyWithoutTellingTheDialog) {
  ASSERT_TRUE(Build());
  panel.SetColour(nxFCol(1, 0, 0));
  panel.GetModePopup()->SetValue(3, 1);
  // Switching to Greyscale replaces the panel's colour by its luminance. Red carries the weight
  // 0.2125, so (1, 0, 0) becomes that grey in all channels; as a byte it is 0.2125 * 255 = 54.19,
  // cut to 54.
  EXPECT_FLOAT_EQ(panel.GetColour().r, 0.2125f);
  EXPECT_FLOAT_EQ(panel.GetColour().b, 0.2125f);
  EXPECT_EQ(panel.GetUnits()[0]->GetValue(), 54);
  EXPECT_EQ(panel.GetUnits()[0]->GetChannel(), 7);
  EXPECT_EQ(Text(0), "0.21");
  EXPECT_TRUE(dialog.reported.empty());
  // Greyscale needs one unit only: the second one is hidden, the grey wells appear and the RGB
  // number format goes away.
  EXPECT_FALSE(panel.GetUnits()[1]->GetSlider()->AreYouLatentlyVisible());
  EXPECT_TRUE(panel.GetGreyWells()[0]->AreYouLatentlyVisible());
  EXPECT_FALSE(panel.GetFormatPopup()->AreYouLatentlyVisible());
  // The third grey well's click sends middle grey.
  ASSERT_EQ(panel.GetGreyWells().size(), 5u);
  Orvane::OVMouseEvent up;
  up.kind = Orvane::OVMouseEvent::kButtonUp;
  panel.GetGreyWells()[2]->HandleMouseEvent(up);
  ASSERT_EQ(dialog.reported.size(), 1u);
  EXPECT_EQ(dialog.reported[0], nxFCol(0.5f, 0.5f, 0.5f));
}

TEST_F(SlidersPanel, TypedFractionsAndTheStripe) {
  ASSERT_TRUE(Build());
  panel.GetModePopup()->SetValue(1, 1);
  panel.GetFormatPopup()->SetValue(2, 1);
  panel.SetColour(nxFCol(0, 0, 0));
  Orvane::OVEditText* red = panel.GetUnits()[0]->GetTextField();
  // 0.5 * 255 = 127.5 is cut to 127, so the reported red is 127/255 and not exactly 0.5. The field
  // is not rewritten to "0.50" while it is the source of the change.
  red->SetText(std::string("0.5"), 1);
  EXPECT_EQ(panel.GetUnits()[0]->GetValue(), 127);
  EXPECT_EQ(Text(0), "0.5");  // what was typed stays
  ASSERT_FALSE(dialog.reported.empty());
  EXPECT_FLOAT_EQ(dialog.reported.back().r, 127.0f / 255.0f);
  // A click in the middle of the green stripe.
  Orvane::OVMouseEvent up;
  up.kind = Orvane::OVMouseEvent::kButtonUp;
  // Halfway along the 256 wide stripe also gives 127. Here the text field is not the source, so it
  // is rewritten with two decimals: 127/255 = 0.498 shows as "0.50".
  up.localPosition = Orvane::OVPoint(128, 4);
  panel.GetUnits()[1]->GetStripe()->HandleMouseEvent(up);
  EXPECT_EQ(panel.GetUnits()[1]->GetValue(), 127);
  EXPECT_EQ(Text(1), "0.50");
}

TEST_F(SlidersPanel, GreyWellsSitUnderTheFirstStripe) {
  ASSERT_TRUE(Build());
  // First stripe at x 50, y 30, 256 wide, 8 high: y 44, x0 44, stride (256 - 48) / 4 + 12 = 64.
  const auto& wells = panel.GetGreyWells();
  // The later wells follow x0 + i * stride, 44 + 64 = 108 and 44 + 4 * 64 = 300, while the first
  // sits 2 to the right of x0.
  EXPECT_EQ(wells[0]->GetBounds().left, 46);
  EXPECT_EQ(wells[1]->GetBounds().left, 108);
  EXPECT_EQ(wells[4]->GetBounds().left, 300);
  EXPECT_EQ(wells[0]->GetBounds().top, 44);
  EXPECT_EQ(wells[0]->GetWidth(), 12);
  // They show the greys 0, 0.25, 0.5, 0.75 and 1 in bytes.
  const int shown[] = {0, 63, 127, 191, 255};
  for (size_t i = 0; i < 5; ++i) {
    Orvane::OVColour c;
    wells[i]->GetBitmap()->GetPixel(0, 0, c);
    EXPECT_EQ(c.red, shown[i]) << i;
    EXPECT_EQ(c.blue, shown[i]) << i;
  }
}

TEST_F(SlidersPanel, AMissingPopupRefusesThePanel) {
  // Deleted before Build, so that the lookup of control number 2 finds nothing.
  delete window.GetControlByID(OVCreateSignature(LV2SlidersColourPickerPanel::kSignatureCode, 2));
  EXPECT_FALSE(Build());
}

}  // namespace
