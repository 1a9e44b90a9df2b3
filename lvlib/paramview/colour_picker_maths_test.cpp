// Tests of the colour picker's value arithmetic: byte rule, variations and cells, checker and
// bevel, stripes, random variation, Sliders tokens and channels, the wheel, shifts and mixes.
#include "lvlib/paramview/colour_picker_maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Orvane::OVColour;
using Orvane::OVPoint;
using namespace lvpicker;

// Alpha defaults to 255, so a plain call also checks that the colour is opaque. Failures are
// reported at the lines in here, which is why the loops add a SCOPED_TRACE.
void ExpectBytes(const OVColour& c, int r, int g, int b, int a = 255) {
  EXPECT_EQ(c.red, r);
  EXPECT_EQ(c.green, g);
  EXPECT_EQ(c.blue, b);
  EXPECT_EQ(c.alpha, a);
}

TEST(ColourPickerMaths, ByteRuleClampsAndTruncates) {
  struct Case {
    float value;
    int byte;
  };
  // The middle values show truncation: 0.25 x 255 = 63.75 gives 63, and 0.999 x 255 = 254.7 gives
  // 254, where rounding would give 64 and 255.
  const Case kCases[] = {{-0.5f, 0},    {0.0f, 0},   {0.5f, 127}, {0.25f, 63},
                         {0.999f, 254}, {1.0f, 255}, {7.0f, 255}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ToByte(c.value), c.byte);
  }
  EXPECT_FLOAT_EQ(FromByte(51), 0.2f);
}

TEST(ColourPickerMaths, AChannelThatIsNoNumberIsHeldAtZero) {
  // Volatile, so that the conversion happens when the test runs.
  volatile float nan = std::nanf("");
  EXPECT_EQ(ToByte(nan), 0);
  // The neighbouring channels must keep their own bytes, so one bad channel doesn't spoil the
  // colour. The negated value below covers the other sign.
  ExpectBytes(ToBytes(nxFCol(nan, 0.5f, 1.0f)), 0, 127, 255);
  ExpectBytes(ToBytes(nxFCol(0.25f, nan, -nan)), 63, 0, 0);
}

TEST(ColourPickerMaths, VariationsOfPureRed) {
  const auto v = Variations(nxFCol(1, 0, 0));
  float h = 0, s = 0, b = 0;
  ToHSB(v[0], h, s, b);
  // Red has hue 0, so the step down has to wrap to 350. The tolerance is needed because the
  // variation has been through bytes.
  EXPECT_NEAR(h, 350.0f, 1.0f);
  ToHSB(v[1], h, s, b);
  EXPECT_NEAR(h, 10.0f, 1.0f);
  ToHSB(v[2], h, s, b);
  // At full brightness one byte step is about 0.4 percent of saturation, so a tolerance of 0.5
  // allows a single step.
  EXPECT_NEAR(s, 90.0f, 0.5f);
  EXPECT_NEAR(b, 100.0f, 0.01f);
  ToHSB(v[4], h, s, b);
  EXPECT_NEAR(b, 92.0f, 0.5f);
  EXPECT_NEAR(s, 100.0f, 0.01f);
  // Saturation and brightness are already full: no change.
  EXPECT_EQ(v[3], nxFCol(1, 0, 0));
  EXPECT_EQ(v[5], nxFCol(1, 0, 0));
}

TEST(ColourPickerMaths, VariationsOfAHalfSaturatedRoseStepEachWay) {
  // Bytes (204, 102, 112): hue 354.1 (past 350, so one step up wraps to 4.1), saturation 50,
  // brightness 80: every step has room on both sides.
  const nxFCol rose(0.8f, 0.4f, 0.44f);
  float h = 0, s = 0, b = 0;
  ToHSB(rose, h, s, b);
  // These three are asserted first because the expected colours below are built from them.
  ASSERT_NEAR(h, 354.12f, 0.01f);
  ASSERT_NEAR(s, 50.0f, 0.01f);
  ASSERT_NEAR(b, 80.0f, 0.01f);
  const auto v = Variations(rose);
  // The second entry subtracts 350 and does not add 10, because the hue is above 350. Both sides
  // go through FromHSB, so the colours can be compared exactly.
  const nxFCol expected[] = {FromHSB(h - 10, s, b), FromHSB(h - 350, s, b), FromHSB(h, s - 10, b),
                             FromHSB(h, s + 10, b), FromHSB(h, s, b - 8),   FromHSB(h, s, b + 8)};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(v[static_cast<size_t>(k)], expected[k]);
  }
}

TEST(ColourPickerMaths, CellLayoutOfSixtyByForty) {
  const auto cells = LayoutCells(60, 40);
  // Consecutive indices share a column, so each left edge appears twice, and an odd k is the lower
  // cell of its column.
  const int xs[] = {0, 0, 20, 20, 40, 40};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(cells[k].left, xs[k]);
    EXPECT_EQ(cells[k].right - cells[k].left, 19);
    EXPECT_EQ(cells[k].top, k % 2 ? 21 : 0);
    EXPECT_EQ(cells[k].bottom - cells[k].top, k % 2 ? 20 : 19);
  }
  // Neither side a multiple: no gaps.
  const auto odd = LayoutCells(61, 41);
  // 61 / 3 is 20, which is both width and step: the cells touch, and they cover columns 0 to 59.
  EXPECT_EQ(odd[2].left, 20);
  EXPECT_EQ(odd[0].right - odd[0].left, 20);
  EXPECT_EQ(odd[0].bottom, 20);
  EXPECT_EQ(odd[1].top, 20);
}

TEST(ColourPickerMaths, CheckerAndBevelPixels) {
  // One point in each quarter. Column 10 and row 10 are the first ones past the middle, so the
  // boundary itself is tested.
  ExpectBytes(CheckerPixel(0, 0, 20, 20), 165, 165, 165);
  ExpectBytes(CheckerPixel(10, 0, 20, 20), 255, 255, 255);
  ExpectBytes(CheckerPixel(0, 10, 20, 20), 255, 255, 255);
  ExpectBytes(CheckerPixel(19, 19, 20, 20), 165, 165, 165);
}

TEST(ColourPickerMaths, BevelColumnsLieOverTheInnerRows) {
  // 0 leaves the pixel alone; the outer columns are grey on rows 1 and h - 2 too.
  struct Case {
    int x, y, level;
  };
  // The corners tell the coats apart. (1, 0) is grey because the white column starts only at row
  // 1, while (0, 1) is grey because the outer column covers the white row.
  const Case kCases[] = {{5, 0, 165}, {0, 0, 165}, {1, 0, 165}, {9, 9, 165}, {5, 8, 255},
                         {5, 1, 255}, {1, 1, 255}, {8, 8, 255}, {9, 5, 165}, {0, 1, 165},
                         {9, 1, 165}, {0, 8, 165}, {9, 8, 165}, {8, 5, 255}, {5, 5, 0}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    OVColour c;
    if (k.level == 0) {
      // No colour is checked here, since BevelPixel writes none when it returns false.
      EXPECT_FALSE(BevelPixel(k.x, k.y, 10, 10, c));
      continue;
    }
    ASSERT_TRUE(BevelPixel(k.x, k.y, 10, 10, c));
    ExpectBytes(c, k.level, k.level, k.level);
  }
}

TEST(ColourPickerMaths, StripeValuesSnapAtTheEnds) {
  struct Case {
    int w, h, x, y;
    float value;
  };
  // The 10 x 100 rows are vertical and count from the bottom, so y = 25 gives 0.75 and y = 99
  // snaps to 0. The points at -4 and 300 stand for a drag beyond either end, and the 0 x 0 stripe
  // must not divide by zero.
  const Case kCases[] = {
      {100, 10, 1, 0, 0.0f},
      {100, 10, 50, 0, 0.5f},
      {100, 10, 98, 0, 1.0f},
      {100, 10, -4, 0, 0.0f},
      {100, 10, 300, 0, 1.0f},
      {10, 100, 0, 0, 1.0f},
      {10, 100, 0, 99, 0.0f},
      {10, 100, 0, 25, 0.75f},
      {0, 0, 5, 5, 0.0f},
      // The snaps end at 3 and start at w - 2.
      {100, 10, 2, 0, 0.0f},
      {100, 10, 3, 0, 0.03f},
      {100, 10, 97, 0, 0.97f},
      {10, 100, 0, 2, 1.0f},
      {10, 100, 0, 97, 0.03f},
      {10, 100, 0, 98, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.x) +
                 "," + std::to_string(c.y));
    EXPECT_NEAR(StripeValue(c.w, c.h, OVPoint(c.x, c.y)), c.value, 1e-6f);
  }
}

TEST(ColourPickerMaths, RandomVariationDrawsPerChannelRedFirst) {
  // Green gets the largest draw and red the smallest, yet both must stay put, since a full or
  // empty channel has no spread. Only blue can move.
  std::vector<int> draws = {0, 0x7fffffff, 0};
  size_t n = 0;
  const nxFCol out = RandomVariation(nxFCol(1, 0, 0.5f), [&] { return draws[n++]; });
  // Three calls are expected even though two channels ignore their draw, so the sequence of draws
  // doesn't depend on the colour.
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(out.r, 1.0f);
  EXPECT_EQ(out.g, 0.0f);
  // Blue 127 with spread (128/255)(127/255)64 = 16.0: the lowest draw gives 127 - 8 = 119.
  EXPECT_FLOAT_EQ(out.b, 119.0f / 255.0f);
  // Byte 64: spread (191/255)(64/255)64 = 12.03, so the lowest draw gives the integer part of
  // 64 - 6.02 and the middle one leaves the byte.
  EXPECT_FLOAT_EQ(RandomVariation(nxFCol(0.251f, 0, 0), [] { return 0; }).r, 57.0f / 255.0f);
  // 1 << 30 is exactly half of 2^31, so u is 0.5 and the shift is 0. The start byte is 64 because
  // 0.251 x 255 = 64.005.
  EXPECT_FLOAT_EQ(RandomVariation(nxFCol(0.251f, 0, 0), [] { return 1 << 30; }).r, 64.0f / 255.0f);
  for (int draw : {0, 1 << 30, 0x7fffffff}) {
    const nxFCol c = RandomVariation(nxFCol(1, 0, 0.5f), [&] { return draw; });
    const float blue = c.b * 255.0f;
    EXPECT_GE(blue, 119.0f - 1e-3f);
    // The largest draw stays just under 127 + 8 and is cut to 134, so 135 is a bound that isn't
    // reached. The small margin covers the division by 255 and the multiplication back.
    EXPECT_LE(blue, 135.0f + 1e-3f);
  }
}

TEST(ColourPickerMaths, SlidersTokensAndChannels) {
  // 257 is 1 + 256 and 514 is 2 + 512: the mode bit plus the format bit.
  EXPECT_EQ(SlidersToken(1, 1), 257u);
  EXPECT_EQ(SlidersToken(2, 2), 514u);
  EXPECT_EQ(SlidersToken(3, 0), 4u);
  // Neither mode 0 nor format 7 has a bit, so the token is 0 and no error is raised.
  EXPECT_EQ(SlidersToken(0, 7), 0u);
  EXPECT_EQ(SlidersTokenMode(514), 2u);
  EXPECT_EQ(SlidersTokenFormat(514), 2);
  // A token with only a format bit names no mode, and one with only a mode bit names no format.
  // Each half is read on its own.
  EXPECT_EQ(SlidersTokenMode(0x100), 0u);
  EXPECT_EQ(SlidersTokenFormat(4), 0);
  EXPECT_STREQ(SlidersChannelLabel(0), "Undefined");
  EXPECT_STREQ(SlidersChannelLabel(5), "Saturation");
  EXPECT_STREQ(SlidersChannelLabel(8), "Undefined");
  EXPECT_EQ(SlidersChannelMaximum(4), 360);
  EXPECT_EQ(SlidersChannelMaximum(6), 100);
  EXPECT_EQ(SlidersChannelMaximum(7), 255);
  std::string text;
  EXPECT_TRUE(SlidersChannelText(1, 2, 255, text));
  EXPECT_EQ(text, "1.00");
  EXPECT_TRUE(SlidersChannelText(2, 1, 127, text));
  EXPECT_EQ(text, "127");
  EXPECT_FALSE(SlidersChannelText(3, 0, 127, text));
  // Greyscale is written even with format 0, which red, green and blue refuse: 51 / 255 = 0.20.
  EXPECT_TRUE(SlidersChannelText(7, 0, 51, text));
  EXPECT_EQ(text, "0.20");
  EXPECT_EQ(SlidersValueFromText(1, 2, "0.5", 9), 127);
  // Hue ignores the fraction format, so 120 is read as a whole number and not multiplied by 255.
  EXPECT_EQ(SlidersValueFromText(4, 2, "120", 9), 120);
  // With format 0 the typed 40 is ignored and the current value 9 comes back.
  EXPECT_EQ(SlidersValueFromText(1, 0, "40", 9), 9);
  EXPECT_EQ(SlidersValueFromStripe(4, 0.5f, 9), 180);
  EXPECT_EQ(SlidersValueFromStripe(5, 0.5f, 9), 50);
  EXPECT_EQ(SlidersValueFromStripe(0, 0.5f, 9), 9);
  // The grey weights as stored (not 0.2126 and 0.0722): 0.2125 of red gives 54.
  EXPECT_EQ(ToByte(GreyOf(nxFCol(1, 0, 0))), 54);
  EXPECT_FLOAT_EQ(GreyOf(nxFCol(1, 0, 0)), 0.2125f);
  EXPECT_FLOAT_EQ(GreyOf(nxFCol(0, 1, 0)), 0.7152f);
  EXPECT_FLOAT_EQ(GreyOf(nxFCol(0, 0, 1)), 0.0724f);
  // Green is swept, 128 x 255 / 256 = 127.5 cut to 127, while red and blue keep the current
  // colour's bytes.
  ExpectBytes(SlidersStripeColumn(2, nxFCol(1, 0, 0), 128, 256), 255, 127, 0);
  ExpectBytes(SlidersStripeColumn(7, nxFCol(1, 0, 0), 128, 256), 127, 127, 127);
  // The HSB sweeps over a 256-wide stripe from red: hue x 360 / w, the other two x 100 / w.
  struct Sweep {
    int channel, x;
    float hue, saturation, brightness;
  };
  // Worked out by hand: 64 x 360 / 256 = 90, 128 x 100 / 256 = 50 and 200 x 100 / 256 = 78.125.
  // The two components not swept stay those of red.
  const Sweep kSweeps[] = {{4, 64, 90, 100, 100}, {5, 128, 0, 50, 100}, {6, 200, 0, 100, 78.125f}};
  for (const Sweep& c : kSweeps) {
    SCOPED_TRACE(c.channel);
    const OVColour expected = HSBBytes(c.hue, c.saturation, c.brightness);
    ExpectBytes(SlidersStripeColumn(c.channel, nxFCol(1, 0, 0), c.x, 256), expected.red,
                expected.green, expected.blue);
  }
}

TEST(ColourPickerMaths, WheelTableCoverage) {
  // The table holds 115 x 115 entries of three floats, nearly 160 KB, so it is static to keep it
  // off the stack.
  static WheelTable table;
  BuildWheelTable(table);
  EXPECT_FLOAT_EQ(table[114][0].coverage, 1.0f);
  // The distance is the root of 114 x 114 + 14 x 14, about 114.86, which leaves 0.14 of the fading
  // last pixel.
  EXPECT_NEAR(table[114][14].coverage, 0.14f, 0.01f);
  // This corner lies about 161 from the centre, well outside, and must read 0 and not the default
  // coverage of 1.
  EXPECT_EQ(table[114][114].coverage, 0.0f);
  EXPECT_NEAR(table[0][100].angle, 90.0f, 1e-4f);  // straight up or down
  EXPECT_EQ(table[100][0].angle, 0.0f);            // level with the centre
  EXPECT_NEAR(table[100][0].saturation, 100.0f * 100.0f / 115.0f, 1e-3f);
  // Outside the circle is transparent; the right edge's middle is hue 0 (red).
  ExpectBytes(WheelPixel(table, 0, 0, 100), 0, 0, 0, 0);
  // Column 229 and row 114 read entry [114][0], whose saturation is about 99 and not 100, so a
  // little green is allowed.
  const OVColour right = WheelPixel(table, 229, 114, 100);
  EXPECT_EQ(right.red, 255);
  EXPECT_LT(right.green, 10);
  // Straight above the centre: hue 90 (between yellow and green).
  const OVColour up = WheelPixel(table, 115, 10, 100);
  EXPECT_GT(up.green, up.red);
}

TEST(ColourPickerMaths, WheelQuadrantsTurnHueCounterClockwiseWithCoverageAsAlpha) {
  static WheelTable table;
  BuildWheelTable(table);
  // Diagonal pixels 70 from the centre sit at 45 degrees in their quadrant; the rim pixels at 114
  // across and 14 along (d = 114.86) at about 7 degrees, 0.1436 covered.
  const float diagonal = 70.0f * std::sqrt(2.0f) / 115.0f * 100.0f;
  // Taken with atan2, where the table uses acos, so the expected angle doesn't repeat the code
  // under test.
  const float rimAngle = static_cast<float>(std::atan2(14.0, 114.0) * 180.0 / M_PI);
  const float rim = std::sqrt(114.0f * 114.0f + 14.0f * 14.0f) / 115.0f * 100.0f;
  struct Case {
    int x, y;
    float hue, saturation;
    int alpha;
  };
  // The coordinates mirror in pairs: 44 and 185 are both index 70, 0 and 229 both 114, and 100 and
  // 129 both 14. The rim alpha is 0.1436 x 255 = 36.6, cut to 36. The lower right quarter is
  // measured from 359.5.
  const Case kCases[] = {
      {44, 44, 180 - 45.0f, diagonal, 255},
      {185, 44, 45.0f, diagonal, 255},
      {185, 185, 359.5f - 45.0f, diagonal, 255},
      {44, 185, 180 + 45.0f, diagonal, 255},
      {229, 100, rimAngle, rim, 36},
      {229, 129, 359.5f - rimAngle, rim, 36},
      {0, 129, 180 + rimAngle, rim, 36},
      {0, 100, 180 - rimAngle, rim, 36},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const OVColour expected = HSBBytes(c.hue, c.saturation, 100);
    ExpectBytes(WheelPixel(table, c.x, c.y, 100), expected.red, expected.green, expected.blue,
                c.alpha);
  }
}

TEST(ColourPickerMaths, WheelPointsGiveHueAndSaturation) {
  struct Case {
    int x, y;
    float hue, saturation;
  };
  // In the last two rows, (15, 165) is 100 left and 50 down, so 63.43 degrees off the vertical and
  // hue 270 - 63.43. The point (195, 145) is 80 right and 30 down, giving 270 + 69.44.
  const Case kCases[] = {{230, 115, 0, 100},
                         {115, 0, 90, 100},
                         {0, 115, 180, 100},
                         {115, 230, 270, 100},
                         {115, 115, 0, 0},
                         {400, 115, 0, 100},
                         {172, 115, 0, 57.0f / 115.0f * 100.0f},
                         // Off the axes, one point in each quarter, then two inside the wheel.
                         {230, 0, 45, 100},
                         {0, 0, 135, 100},
                         {0, 230, 225, 100},
                         {230, 230, 315, 100},
                         {15, 165, 206.565051f, 97.220347f},
                         {195, 145, 339.443955f, 74.295685f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // Both start at -1 because 0 is an expected answer, and an output left unset would otherwise
    // pass.
    float hue = -1, saturation = -1;
    WheelFromPoint(OVPoint(c.x, c.y), hue, saturation);
    EXPECT_NEAR(hue, c.hue, 1e-3f);
    EXPECT_NEAR(saturation, c.saturation, 1e-3f);
  }
  EXPECT_EQ(WheelMarkerCorner(0, 0), OVPoint(113, 113));
  // Hue 90 at full saturation is the top of the wheel, (115, 0), and the marker's corner lies 2
  // pixels up and left of it.
  EXPECT_EQ(WheelMarkerCorner(90, 100), OVPoint(113, -2));
  ExpectBytes(WheelStripeRow(0, 100, 0, 100), 255, 0, 0);
  ExpectBytes(WheelStripeRow(0, 100, 50, 100), 127, 0, 0);
}

// The shifts and mixes stay in floats and aren't cut to bytes, so they are compared with a small
// tolerance.
void ExpectNear(const nxFCol& c, float r, float g, float b) {
  EXPECT_NEAR(c.r, r, 1e-5f);
  EXPECT_NEAR(c.g, g, 1e-5f);
  EXPECT_NEAR(c.b, b, 1e-5f);
}

TEST(ColourPickerMaths, ShifterTowardsAwayAndClamping) {
  const nxFCol red(1, 0, 0), yellow(1, 1, 0);
  // From 0.5, a step of 0.075 covers that share of the remaining 0.5, which is 0.0375. The next
  // line moves the same distance the other way.
  ExpectNear(ShiftTowards(nxFCol(0.5f, 0.5f, 0.5f), red, 0.075f), 0.5375f, 0.4625f, 0.4625f);
  ExpectNear(ShiftAway(nxFCol(0.5f, 0.5f, 0.5f), red, 0.075f), 0.4625f, 0.5375f, 0.5375f);
  ExpectNear(ShiftTowards(red, red, 0.075f), 1, 0, 0);
  ExpectNear(ShiftAway(red, red, 0.075f), 1, 0, 0);
  // Without the clamp, red and green would end at -0.075.
  ExpectNear(ShiftAway(nxFCol(0, 0, 0), yellow, 0.075f), 0, 0, 0);
  ExpectNear(ShiftTowards(nxFCol(0, 0, 0), yellow, 0.075f), 0.075f, 0.075f, 0);
  EXPECT_EQ(ShiftLightness(nxFCol(1, 1, 1), 3), nxFCol(1, 1, 1));
  EXPECT_EQ(ShiftLightness(nxFCol(0, 0, 0), -3), nxFCol(0, 0, 0));
  const nxFCol darker = ShiftLightness(nxFCol(0.5f, 0.5f, 0.5f), -3);
  // Only the direction is checked, because the exact byte depends on the framework's HSL
  // conversion.
  EXPECT_LT(darker.r, 0.5f);
}

TEST(ColourPickerMaths, MixerMixLabelsAndStripe) {
  // Slider 25 takes a quarter of the second colour, and the next two lines check that the ends
  // give each colour unmixed.
  ExpectNear(Mix(nxFCol(1, 0, 0), nxFCol(0, 0, 1), 25), 0.75f, 0, 0.25f);
  ExpectNear(Mix(nxFCol(1, 0, 0), nxFCol(0, 0, 1), 0), 1, 0, 0);
  ExpectNear(Mix(nxFCol(1, 0, 0), nxFCol(0, 0, 1), 100), 0, 0, 1);
  EXPECT_EQ(PercentText(75), "75 %");
  ExpectBytes(MixerStripeColumn(1, nxFCol(0, 1, 0), 128, 256), 127, 255, 0);
  // A width of 0 must not divide by zero; it is treated as 1, and column 0 gives 0.
  ExpectBytes(MixerStripeColumn(3, nxFCol(0, 0, 0), 0, 0), 0, 0, 0);
}

}  // namespace
