// Tests of adjust vertical: range mapping, multiply and add, and a zero Z scale.
#include "plugins/corenodes/heightfields/heightfield_adjust_vertical.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

// Runs the node on small grids from a source node and compares the raw samples or heights with
// values worked out by hand. SetUp links the node to the source, so a test fills the grid, sets
// parameters by name and calls Operate. Expected values mix units: parameters are in metres, while
// Pixel and Samples give raw units that must be multiplied by the Z scale.
class HeightfieldAdjustVerticalTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    adjust_ = Make<HeightfieldAdjustVertical>("hftest_adjust", "Adjust");
    Link(adjust_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldAdjustVertical* adjust_ = nullptr;
};

// The lowest sample is at (0, 0) and the highest at (2, 1), where 2 + 4 + 6 = 12. They must land
// on the two limits.
TEST_F(HeightfieldAdjustVerticalTest, RangeMappingPutsTheLowestAndHighestSamplesAtTheirHeights) {
  // Raw 2 to 12 at 5 m per unit: 10 m to 60 m.
  src_->Fill(
      3, 2, [](int i, int j) { return 2 + 2 * i + 6 * j; }, 1, 1, 5);
  SetFlag(adjust_, "set_height_range", true);
  Set(adjust_, "highest", 250.0);
  Set(adjust_, "lowest", -50.0);
  ASSERT_EQ(Operate(adjust_), 1);
  EXPECT_NEAR(adjust_->HfMinHeight(), -50.0, 1e-4);
  EXPECT_NEAR(adjust_->HfMaxHeight(), 250.0, 1e-4);
  // Linear in between: raw 6 is 40 % of the way.
  EXPECT_NEAR(adjust_->Pixel(2, 0) * 5.0, 70.0, 1e-4);
}

TEST_F(HeightfieldAdjustVerticalTest, AFlatInputDividesByTheGuardedDivisor) {
  src_->Fill(2, 2, [](int, int) { return 0.0; });
  SetFlag(adjust_, "set_height_range", true);
  Set(adjust_, "lowest", 10.0);
  ASSERT_EQ(Operate(adjust_), 1);
  // d = 100 / 1e-12, but every sample is the minimum: only lowest / z remains.
  for (float v : Samples(adjust_)) EXPECT_EQ(v, 10.0f);

  // With a minimum of 3 the product minZ * d no longer vanishes. Two huge terms cancel in single
  // precision, so the exact result is not checked, just that it is finite.
  src_->Fill(2, 2, [](int, int) { return 3.0; });
  ASSERT_EQ(Operate(adjust_), 1);
  for (float v : Samples(adjust_)) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(HeightfieldAdjustVerticalTest, MultiplyThenAddInMetres) {
  src_->Fill(
      2, 1, [](int i, int) { return i == 0 ? -1.0 : 4.0; }, 1, 1, 2);
  struct Case {
    bool multiply, add;
    float want0, want1;
  };
  // height_multiplier 3, add_height_value 10 m at 2 m per unit: 5 raw.
  const Case kCases[] = {
      {true, true, 2.0f, 17.0f},
      {true, false, -3.0f, 12.0f},
      {false, true, 4.0f, 9.0f},
      {false, false, -1.0f, 4.0f},
  };
  // Both values stay set through the loop, so a row with a flag off shows that the flag, not a
  // neutral value, disables the step.
  Set(adjust_, "height_multiplier", 3.0);
  Set(adjust_, "add_height_value", 10.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.multiply << c.add);
    SetFlag(adjust_, "multiply_height_by", c.multiply);
    SetFlag(adjust_, "add_height", c.add);
    ASSERT_EQ(Operate(adjust_), 1);
    EXPECT_EQ(adjust_->Pixel(0, 0), c.want0);
    EXPECT_EQ(adjust_->Pixel(1, 0), c.want1);
  }
}

// The added height is divided by the guard instead of by zero: 1e-6 / 1e-12 = 1e6.
TEST_F(HeightfieldAdjustVerticalTest, ZScaleZeroDividesBy1eMinus12) {
  src_->Fill(
      1, 1, [](int, int) { return 0.0; }, 1, 1, 0);
  Set(adjust_, "add_height_value", 1e-6);
  ASSERT_EQ(Operate(adjust_), 1);
  EXPECT_FLOAT_EQ(adjust_->Pixel(0, 0), 1e6f);
}

// Pins the order of parameters and Gui hints, with defaults after the equals sign and hint numbers
// in brackets. Inserting or moving a declaration in the constructor changes this list.
TEST_F(HeightfieldAdjustVerticalTest, DeclaresItsParametersWithTheirDefaultsAndHints) {
  const std::vector<std::string> expected = {"set_height_range=0",
                                             "[0]",
                                             "[27]",
                                             "highest=100",
                                             "lowest=0",
                                             "[28]",
                                             "[1]",
                                             "[6]",
                                             "multiply_height_by=1",
                                             "[4]",
                                             "[0]",
                                             "[13]",
                                             "height_multiplier=1",
                                             "[1]",
                                             "add_height=1",
                                             "[4]",
                                             "[0]",
                                             "[13]",
                                             "add_height_value=0",
                                             "[1]"};
  EXPECT_EQ(corenodestest::ParamTable(*adjust_, "set_height_range"), expected);
  EXPECT_EQ(hftest::HintRange(*adjust_, "highest"), "-1000 1000");
  EXPECT_EQ(hftest::HintRange(*adjust_, "lowest"), "-1000 1000");
  EXPECT_EQ(hftest::HintRange(*adjust_, "height_multiplier"), "-2 2");
  EXPECT_EQ(hftest::HintRange(*adjust_, "add_height_value"), "-1000 1000");
}

// Raw 2 maps to 2 * 6 - 22 = -10, doubles to -20 and ends at -18. Adding before multiplying would
// give (-10 + 2) * 2 = -16, so the test tells the orders apart. Raw 12 goes to 50, then 100, then
// 102.
TEST_F(HeightfieldAdjustVerticalTest, RangeMappingComesFirstThenTheMultiplierThenTheAddition) {
  // Raw 2 to 12 at 5 m per unit mapped to -50..250 m: d = 6, c = -22; times 2, plus 10 m (2 raw).
  src_->Fill(
      2, 1, [](int i, int) { return 2 + 10 * i; }, 1, 1, 5);
  SetFlag(adjust_, "set_height_range", true);
  Set(adjust_, "highest", 250.0);
  Set(adjust_, "lowest", -50.0);
  Set(adjust_, "height_multiplier", 2.0);
  Set(adjust_, "add_height_value", 10.0);
  ASSERT_EQ(Operate(adjust_), 1);
  EXPECT_NEAR(adjust_->Pixel(0, 0), -18.0f, 1e-4);
  EXPECT_NEAR(adjust_->Pixel(1, 0), 102.0f, 1e-4);
}

}  // namespace
