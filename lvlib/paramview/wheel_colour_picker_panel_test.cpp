// Tests of the Colour Wheel panel and its canvas: clicks, the slider and stripe, SetColour, the
// cached wheel and a missing control.
#include "lvlib/paramview/wheel_colour_picker_panel.h"

#include <gtest/gtest.h>

#include "lvlib/paramview/colour_picker_stripe_canvas.h"
#include "lvlib/paramview/colour_picker_test_world.h"
#include "lvlib/paramview/colour_picker_wheel_canvas.h"

namespace {

using namespace lvpickertest;

using WheelPanel = PanelTest<LV2WheelColourPickerPanel, AddWheelControls>;

// The wheel is 230 across with its centre at (115, 115), so a click at (115, 0) lies on the rim,
// where saturation is 100.
TEST_F(WheelPanel, AClickOnTheWheelReportsItsHueAndSaturation) {
  ASSERT_TRUE(Build());
  EXPECT_EQ(panel.GetPane()->GetHeight(), 230);
  // Setting the brightness from code reports nothing, so the single report expected below is the
  // click's.
  panel.SetBrightness(100);
  Orvane::OVMouseEvent up;
  up.kind = Orvane::OVMouseEvent::kButtonUp;
  up.localPosition = Orvane::OVPoint(115, 0);  // straight up: hue 90
  panel.GetWheel()->HandleMouseEvent(up);
  float h = 0, s = 0, b = 0;
  panel.GetHSB(h, s, b);
  EXPECT_NEAR(h, 90, 1e-3);
  EXPECT_NEAR(s, 100, 1e-3);
  ASSERT_EQ(dialog.reported.size(), 1u);
  EXPECT_EQ(dialog.reported[0], lvpicker::FromHSB(90, 100, 100));
}

TEST_F(WheelPanel, SliderAndStripeSetTheBrightness) {
  ASSERT_TRUE(Build());
  panel.SetColour(nxFCol(1, 0, 0));
  // With 1 as the second argument the slider reports its change, as a user's drag would;
  // SetBrightness passes 0 to avoid just that. 150 of 200 is 75 percent.
  panel.GetSlider()->SetValue(150, 1);
  float h = 0, s = 0, b = 0;
  panel.GetHSB(h, s, b);
  EXPECT_FLOAT_EQ(b, 75.0f);
  ASSERT_EQ(dialog.reported.size(), 1u);
  EXPECT_EQ(dialog.reported[0], lvpicker::FromHSB(0, 100, 75));
  // The vertical stripe: a click a quarter of the way down is 0.75 too.
  Orvane::OVMouseEvent up;
  up.kind = Orvane::OVMouseEvent::kButtonUp;
  // The stripe is 200 high and brightest at the top: 1 - 50 / 200 = 0.75.
  up.localPosition = Orvane::OVPoint(8, 50);
  panel.GetStripe()->HandleMouseEvent(up);
  panel.GetHSB(h, s, b);
  EXPECT_FLOAT_EQ(b, 75.0f);
  EXPECT_EQ(panel.GetSlider()->GetValue(), 150);
  // One report for the slider and one for the stripe. The stripe's click also sets the slider, and
  // a third report would mean that this update was not silent.
  EXPECT_EQ(dialog.reported.size(), 2u);
}

TEST_F(WheelPanel, SetColourOfPureGreenSendsNothing) {
  ASSERT_TRUE(Build());
  panel.SetColour(nxFCol(0, 1, 0));
  float h = 0, s = 0, b = 0;
  panel.GetHSB(h, s, b);
  EXPECT_FLOAT_EQ(h, 120);
  EXPECT_FLOAT_EQ(s, 100);
  EXPECT_FLOAT_EQ(b, 100);
  // Full brightness is the top of the slider's 0 to 200.
  EXPECT_EQ(panel.GetSlider()->GetValue(), 200);
  panel.GetWheel()->GetHSB(h, s, b);
  EXPECT_FLOAT_EQ(h, 120);
  EXPECT_TRUE(dialog.reported.empty());
}

TEST_F(WheelPanel, ARepeatedBrightnessOnlyCopiesTheCachedWheel) {
  ASSERT_TRUE(Build());
  LV2ColourPickerWheelCanvas& wheel = *panel.GetWheel();
  const int before = wheel.GetCacheDraws();
  // Brightness 50 differs from the panel's initial 100, so the cache is drawn once; the two
  // redraws at the same brightness add nothing to the count.
  wheel.SetHSB(0, 0, 50);
  wheel.RedrawBitmap();
  wheel.RedrawBitmap();
  EXPECT_EQ(wheel.GetCacheDraws(), before + 1);
  wheel.SetHSB(0, 0, 60);
  wheel.RedrawBitmap();
  EXPECT_EQ(wheel.GetCacheDraws(), before + 2);
}

TEST_F(WheelPanel, AColourChangeAClickAndARedrawRequestEachDrawTheWheelOnce) {
  ASSERT_TRUE(Build());
  LV2ColourPickerWheelCanvas& wheel = *panel.GetWheel();
  int drawings = wheel.GetDrawings();
  const int cacheDraws = wheel.GetCacheDraws();
  wheel.SetHSB(120, 50, 40);
  // The increment inside the expectation moves the running count on, so each check asks for
  // exactly one more drawing than the last.
  EXPECT_EQ(wheel.GetDrawings(), ++drawings);
  EXPECT_EQ(wheel.GetCacheDraws(), cacheDraws + 1);  // a new brightness draws the cache anew
  Orvane::OVMouseEvent up;
  up.kind = Orvane::OVMouseEvent::kButtonUp;
  // The rim at the right. The click changes hue and saturation but leaves the brightness at 40, so
  // the cached wheel stays valid.
  up.localPosition = Orvane::OVPoint(230, 115);
  wheel.HandleMouseEvent(up);
  EXPECT_EQ(wheel.GetDrawings(), ++drawings);
  wheel.RequestRedraw();
  EXPECT_EQ(wheel.GetDrawings(), ++drawings);
  wheel.Flush();
  EXPECT_EQ(wheel.GetDrawings(), ++drawings);
  // The same brightness since: the cache was only copied.
  EXPECT_EQ(wheel.GetCacheDraws(), cacheDraws + 1);
}

TEST_F(WheelPanel, AMissingStripeRefusesThePanel) {
  // Removes the stripe's placeholder before Build, whose check of all three controls then fails
  // before anything is replaced.
  delete window.GetControlByID(OVCreateSignature(LV2WheelColourPickerPanel::kSignatureCode, 3));
  EXPECT_FALSE(Build());
}

}  // namespace
