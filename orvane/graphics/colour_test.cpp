// Tests of colour-space conversions and alpha blending.
#include "orvane/graphics/colour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace Orvane {
namespace {

OVColour C(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  OVColour c;
  OVSetColour(c, r, g, b, a);
  return c;
}

TEST(OVColour, PureRedHasHueZeroFullSaturationHalfLightness) {
  float h, s, l;
  OVColourToHSL(C(255, 0, 0), h, s, l);
  EXPECT_FLOAT_EQ(h, 0.0f);
  EXPECT_FLOAT_EQ(s, 100.0f);
  EXPECT_FLOAT_EQ(l, 50.0f);
  // The third output now receives brightness. For pure red this is the maximum channel, 100, where
  // lightness was the mean of maximum and minimum, 50.
  OVColourToHSB(C(255, 0, 0), h, s, l);
  EXPECT_FLOAT_EQ(h, 0.0f);
  EXPECT_FLOAT_EQ(s, 100.0f);
  EXPECT_FLOAT_EQ(l, 100.0f);
}

// Red is the maximum and blue exceeds green, so the raw hue is about -30.1 degrees. HSL reports it
// as it is, while HSB adds 360 and reports about 329.9.
TEST(OVColour, HslHueIsNotWrappedButHsbHueIs) {
  float h, s, l;
  OVColourToHSL(C(255, 0, 128), h, s, l);
  EXPECT_LT(h, 0.0f);
  OVColourToHSB(C(255, 0, 128), h, s, l);
  EXPECT_GT(h, 300.0f);
  EXPECT_LT(h, 360.0f);
}

TEST(OVColour, RoundTripsStayWithinOneUnit) {
  // Between them the samples have red, green and blue as the maximum channel, a grey that takes
  // the zero-saturation branch, and a very dark colour where one unit is a large relative error.
  const OVColour kColours[] = {C(255, 128, 128), C(10, 200, 30), C(0, 0, 255),
                               C(77, 77, 77),    C(250, 240, 5), C(1, 2, 3)};
  for (const OVColour& c : kColours) {
    SCOPED_TRACE(testing::Message() << int(c.red) << "," << int(c.green) << "," << int(c.blue));
    float h, s, v;
    // The alpha of 9 differs from the 255 that the sample colours carry, so a conversion that
    // wrote alpha would show up.
    OVColour back = C(0, 0, 0, 9);
    OVColourToHSL(c, h, s, v);
    OVHSLToOVColour(h, s, v, back);
    // The conversion back truncates, so a float just under a whole number loses one unit. The
    // bytes are promoted to int before subtraction, so a negative difference is handled by abs.
    EXPECT_LE(std::abs(back.red - c.red), 1);
    EXPECT_LE(std::abs(back.green - c.green), 1);
    EXPECT_LE(std::abs(back.blue - c.blue), 1);
    EXPECT_EQ(back.alpha, 9);  // alpha unchanged
    OVColourToHSB(c, h, s, v);
    OVHSBToOVColour(h, s, v, back);
    EXPECT_LE(std::abs(back.red - c.red), 1);
    EXPECT_LE(std::abs(back.green - c.green), 1);
    EXPECT_LE(std::abs(back.blue - c.blue), 1);
    EXPECT_EQ(back.alpha, 9);
  }
}

TEST(OVColour, HsbHue360RepeatsHueZeroAndNegativeHueChangesNothing) {
  OVColour at0 = C(1, 1, 1), at360 = C(1, 1, 1), negative = C(1, 2, 3);
  OVHSBToOVColour(0.0f, 50.0f, 80.0f, at0);
  OVHSBToOVColour(360.0f, 50.0f, 80.0f, at360);
  EXPECT_EQ(at0.red, at360.red);
  EXPECT_EQ(at0.green, at360.green);
  EXPECT_EQ(at0.blue, at360.blue);
  // -30 / 60 is -0.5, below sector 0, so the function returns before writing. The three distinct
  // starting values would reveal any channel that was overwritten.
  OVHSBToOVColour(-30.0f, 50.0f, 80.0f, negative);
  EXPECT_EQ(negative.red, 1);
  EXPECT_EQ(negative.green, 2);
  EXPECT_EQ(negative.blue, 3);
}

TEST(OVColour, GreyHasNoHueOrSaturation) {
  float h, s, l;
  OVColourToHSL(C(128, 128, 128), h, s, l);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 0.0f);
  OVColour grey;
  // With saturation 0 the hue of 123 is ignored, and half of 255 is 127.5, which truncates to 127
  // rather than rounding to 128.
  OVHSLToOVColour(123.0f, 0.0f, 50.0f, grey);
  EXPECT_EQ(grey.red, 127);
  EXPECT_EQ(grey.green, 127);
  EXPECT_EQ(grey.blue, 127);
  // Black takes the path that avoids dividing by a maximum of zero.
  OVColourToHSB(C(0, 0, 0), h, s, l);
  EXPECT_EQ(l, 0.0f);
}

TEST(OVColour, ValuesOutsideTheRangesClampEachChannelToAByte) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The hsb flag selects the conversion, and with it whether value is read as brightness or as
  // lightness.
  struct Case {
    const char* what;
    bool hsb;
    float hue, saturation, value;
    OVColour expected;
  };
  // The extremes can exceed the unit range before clamping. HSL saturation 200 at lightness 50
  // gives q = 1.5 and p = -0.5, so at hue 30 red clamps to 255, green is 0.5 and truncates to 127,
  // and blue clamps to 0. HSB saturation 200 at hue 90 gives p below 0 and q of 0, leaving only
  // green at 127.
  const Case kCases[] = {
      {"HSL grey above 100", false, 0.0f, 0.0f, 150.0f, C(255, 255, 255, 77)},
      {"HSL grey below 0", false, 0.0f, 0.0f, -20.0f, C(0, 0, 0, 77)},
      {"HSL grey NaN", false, 0.0f, 0.0f, nan, C(0, 0, 0, 77)},
      {"HSL lightness 200", false, 30.0f, 100.0f, 200.0f, C(255, 255, 255, 77)},
      {"HSL lightness -100", false, 30.0f, 100.0f, -100.0f, C(0, 0, 0, 77)},
      {"HSL saturation 200", false, 30.0f, 200.0f, 50.0f, C(255, 127, 0, 77)},
      {"HSL lightness NaN", false, 30.0f, 100.0f, nan, C(0, 0, 0, 77)},
      {"HSB grey above 100", true, 0.0f, 0.0f, 150.0f, C(255, 255, 255, 77)},
      {"HSB grey below 0", true, 0.0f, 0.0f, -50.0f, C(0, 0, 0, 77)},
      {"HSB brightness 200", true, 0.0f, 100.0f, 200.0f, C(255, 0, 0, 77)},
      {"HSB saturation 200", true, 90.0f, 200.0f, 50.0f, C(0, 127, 0, 77)},
      {"HSB brightness NaN", true, 0.0f, 50.0f, nan, C(0, 0, 0, 77)},
      // Hues outside sectors 0 to 6 leave the colour as it was.
      {"HSB hue NaN", true, nan, 50.0f, 50.0f, C(9, 8, 7, 77)},
      {"HSB hue 420", true, 420.0f, 50.0f, 50.0f, C(9, 8, 7, 77)},
      {"HSB hue 1e30", true, 1e30f, 50.0f, 50.0f, C(9, 8, 7, 77)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The starting channels double as the expected result for the rejected hues, and alpha 77 must
    // survive in every case.
    OVColour out = C(9, 8, 7, 77);
    if (c.hsb)
      OVHSBToOVColour(c.hue, c.saturation, c.value, out);
    else
      OVHSLToOVColour(c.hue, c.saturation, c.value, out);
    EXPECT_EQ(out.red, c.expected.red);
    EXPECT_EQ(out.green, c.expected.green);
    EXPECT_EQ(out.blue, c.expected.blue);
    EXPECT_EQ(out.alpha, c.expected.alpha);
  }
}

TEST(OVColour, AlphaBlendMixesChannelsAndKeepsExtremesUnchanged) {
  const OVColour fg = C(200, 100, 0, 7), bg = C(0, 100, 255, 3);
  const OVColour full = OVAlphaBlend(fg, bg, 255);
  EXPECT_EQ(full.red, 200);
  EXPECT_EQ(full.alpha, 7);  // the foreground's own alpha
  const OVColour none = OVAlphaBlend(fg, bg, 0);
  EXPECT_EQ(none.blue, 255);
  EXPECT_EQ(none.alpha, 3);
  // At 128 the background weighs 127. Green is 100 in both inputs and must stay 100 after
  // truncation; the alphas 7 and 3 are replaced by 255.
  const OVColour half = OVAlphaBlend(fg, bg, 128);
  EXPECT_EQ(half.red, (128 * 200) / 255);
  EXPECT_EQ(half.green, 100);
  EXPECT_EQ(half.blue, (127 * 255) / 255);
  EXPECT_EQ(half.alpha, 255);
}

}  // namespace
}  // namespace Orvane
