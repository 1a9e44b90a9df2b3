// Tests of curve vertical: the identity, the band and its edges, the narrow band and the
// curve's direction.
#include "plugins/corenodes/heightfields/heightfield_curve_vertical.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

#include <cmath>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

// Feeds small one-off grids through the curve node and compares the results with values worked out
// by hand or from the closed formula. The fixture links the node to an unfilled source, and a test
// fills that source before it operates the node. Unless a test switches on the band limits, the
// band is the filled grid's own range, so grids running from 0 to 1 make the normalised height
// equal to the sample.
class HeightfieldCurveVerticalTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    curve_ = Make<HeightfieldCurveVertical>("hftest_curve", "Curve");
    Link(curve_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldCurveVertical* curve_ = nullptr;
};

TEST_F(HeightfieldCurveVerticalTest, ZeroGlaciationAndStretchIsTheIdentity) {
  src_->Fill(11, 3, [](int i, int j) { return 0.37 * i - 1.3 * j; });
  // Both curves use exponent 1 at these settings, so each must return its input apart from float
  // rounding.
  for (bool alternative : {false, true}) {
    SCOPED_TRACE(alternative);
    SetFlag(curve_, "alternative_curve", alternative);
    ASSERT_EQ(Operate(curve_), 1);
    const std::vector<float> in = Samples(src_);
    const std::vector<float> out = Samples(curve_);
    ASSERT_EQ(in.size(), out.size());
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], in[i], 2e-6);
  }
}

TEST_F(HeightfieldCurveVerticalTest, OutsideTheBandExactAndTheBandEdgesFixed) {
  src_->Fill(
      21, 1, [](int i, int) { return i * 0.5 + 0.123; }, 1, 1, 2);
  SetFlag(curve_, "bottom_of_curve", true);
  SetFlag(curve_, "top_of_curve", true);
  // Raw band 2.623 .. 6.623 (heights 5.246 m .. 13.246 m).
  Set(curve_, "bottom_of_curve_alt", (2.5 + 0.123) * 2);
  // The limits are set in metres, hence the factor 2 for the vertical scale. They fall exactly on
  // samples 5 and 13, which tests that the band includes its edges.
  Set(curve_, "top_of_curve_alt", (6.5 + 0.123) * 2);
  Set(curve_, "glaciation", 1.5);
  Set(curve_, "stretch", 0.7);
  ASSERT_EQ(Operate(curve_), 1);
  // The same division and cast to float as in the node, so the edges can be compared without a
  // tolerance.
  const float low = static_cast<float>((2.5 + 0.123) * 2 / 2);
  const float high = static_cast<float>((6.5 + 0.123) * 2 / 2);
  for (int i = 0; i < 21; ++i) {
    SCOPED_TRACE(i);
    const float in = src_->Pixel(i, 0);
    const float out = curve_->Pixel(i, 0);
    // Samples outside must come back bit for bit, while those inside may move but must not leave
    // the band.
    if (in < low || in > high) {
      EXPECT_EQ(out, in);
    } else {
      EXPECT_GE(out, low);
      EXPECT_LE(out, high);
    }
  }
  // A NaN is unequal to itself, so this comparison fails for one.
  EXPECT_EQ(curve_->Pixel(5, 0), curve_->Pixel(5, 0));  // inside: a number
  EXPECT_FLOAT_EQ(curve_->Pixel(5, 0), low);            // 2.623 is the bottom edge
  EXPECT_NEAR(curve_->Pixel(13, 0), high, 1e-5);        // 6.623 is the top edge
  // Positive glaciation pushes the middle of the band down.
  EXPECT_LT(curve_->Pixel(9, 0), src_->Pixel(9, 0));
}

TEST_F(HeightfieldCurveVerticalTest, GlaciationAgainstTheClosedForm) {
  src_->Fill(5, 1, [](int i, int) { return i * 0.25; });
  Set(curve_, "glaciation", 0.5);
  SetFlag(curve_, "alternative_curve", true);
  ASSERT_EQ(Operate(curve_), 1);
  // Band 0 .. 1: t = 1 - (1 - s)^(e^-0.5), stretch 0 leaves t.
  for (int i = 0; i < 5; ++i) {
    const double s = i * 0.25;
    // At i = 2, s is 0.5 and the expected value is 1 - 0.5^0.607, about 0.343.
    EXPECT_NEAR(curve_->Pixel(i, 0), 1.0 - std::pow(1.0 - s, std::exp(-0.5)), 1e-6);
  }
}

TEST_F(HeightfieldCurveVerticalTest, ABandNarrowerThan1eMinus6UsesAReciprocalOf1e6) {
  // The band 0 .. 5e-7 inside a range of -1 .. 1.
  src_->Fill(3, 1, [](int i, int) { return i == 0 ? -1.0 : i == 1 ? 2.5e-7 : 1.0; });
  SetFlag(curve_, "bottom_of_curve", true);
  SetFlag(curve_, "top_of_curve", true);
  Set(curve_, "bottom_of_curve_alt", 0.0);
  Set(curve_, "top_of_curve_alt", 5e-7);
  Set(curve_, "glaciation", 1.0);
  ASSERT_EQ(Operate(curve_), 1);
  const float span = 5e-7f;
  // s = 2.5e-7 * 1e6 = 0.25 (not 0.5, as 1 / span would give).
  const double t = std::pow(0.25, std::exp(1.0));
  const double want = span * (1.0 + (2.0 * t - 1.0)) / 2.0;
  EXPECT_NEAR(curve_->Pixel(1, 0), want, 1e-12);
  EXPECT_EQ(curve_->Pixel(0, 0), -1.0f);
  EXPECT_EQ(curve_->Pixel(2, 0), 1.0f);
}

TEST_F(HeightfieldCurveVerticalTest, DeclaresItsParametersWithTheirDefaultsAndHints) {
  const std::vector<std::string> expected = {"[27]",
                                             "glaciation=0",
                                             "[0]",
                                             "alternative_curve=0",
                                             "[1]",
                                             "[6]",
                                             "stretch=0",
                                             "[28]",
                                             "[6]",
                                             "top_of_curve=0",
                                             "[4]",
                                             "[13]",
                                             "top_of_curve_alt=1000",
                                             "bottom_of_curve=0",
                                             "[4]",
                                             "[13]",
                                             "bottom_of_curve_alt=0"};
  // The last argument makes the table start one entry before "glaciation", which takes in the
  // layout hint declared ahead of it.
  EXPECT_EQ(corenodestest::ParamTable(*curve_, "glaciation", 1), expected);
  EXPECT_EQ(hftest::HintRange(*curve_, "glaciation"), "-2 2");
  EXPECT_EQ(hftest::HintRange(*curve_, "stretch"), "-2 2");
  EXPECT_EQ(hftest::HintRange(*curve_, "top_of_curve_alt"), "-1000 1000");
  EXPECT_EQ(hftest::HintRange(*curve_, "bottom_of_curve_alt"), "-1000 1000");
}

TEST_F(HeightfieldCurveVerticalTest, StretchRaisesTheDistanceFromTheMiddleToTheEPowerOfStretch) {
  // Band 0 .. 1, glaciation 0: t = s, and the output is (1 -+ (1 - |2s - 1|)^(e^stretch)) / 2
  // on either side of the middle.
  src_->Fill(4, 1, [](int i, int) { return i == 0 ? 0.0 : i == 1 ? 0.25 : i == 2 ? 0.75 : 1.0; });
  struct Case {
    double stretch, quarter, threeQuarters;
  };
  // An exponent of 2 turns the half distance 0.5 into 0.25, so 0.25 moves out to 0.125. The
  // negative stretch has exponent 0.5 and draws it in to about 0.354. The upper half mirrors the
  // lower.
  const Case kCases[] = {{0.7, 0.1238140801591045, 0.8761859198408954},
                         {std::log(2.0), 0.125, 0.875},
                         {-std::log(2.0), 0.5 * std::sqrt(0.5), 1.0 - 0.5 * std::sqrt(0.5)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stretch);
    Set(curve_, "stretch", c.stretch);
    ASSERT_EQ(Operate(curve_), 1);
    EXPECT_NEAR(curve_->Pixel(1, 0), c.quarter, 1e-6);
    EXPECT_NEAR(curve_->Pixel(2, 0), c.threeQuarters, 1e-6);
    // The ends are exact: there 1 - a is 0, and 0 to any positive power stays 0.
    EXPECT_EQ(curve_->Pixel(0, 0), 0.0f);
    EXPECT_EQ(curve_->Pixel(3, 0), 1.0f);
  }
}

TEST_F(HeightfieldCurveVerticalTest, TheNormalCurveRaisesSToTheEPowerOfGlaciation) {
  src_->Fill(3, 1, [](int i, int) { return i * 0.5; });
  Set(curve_, "glaciation", 0.5);
  ASSERT_EQ(Operate(curve_), 1);
  // About 0.319, lower than the 0.343 that the alternative curve gives for the same s and
  // glaciation.
  EXPECT_NEAR(curve_->Pixel(1, 0), std::pow(0.5, std::exp(0.5)), 1e-6);
}

}  // namespace
