// Tests of heightfield from shader: evaluation and the button without input, an empty link, the
// sampled heights and restored shading state, a stop, and the placement switches.
#include "plugins/corenodes/heightfields/heightfield_from_shader.h"

#include <gtest/gtest.h>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

// Tests the shader-sampling node through its two triggers, evaluation and the button, on a chain
// that each test links up as needed. The fixture makes just the node and a test shader; a source
// is added where a grid is wanted. The test shader returns x plus 1000 times y, so an expected
// sample shows both coordinates at once, and the node divides it by the Z scale. Clicks work with
// auto_generate off, whereas evaluation samples only with it on.
class HeightfieldFromShaderTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    node_ = Make<HeightfieldFromShader>("hftest_from_shader", "FromShader");
    shader_ = Make<hftest::Shader>("hftest_shader", "Shader");
  }
  void Click() {
    nxtest::Capture([&] { node_->generateButton.OnClick(); });
  }
  HeightfieldFromShader* node_ = nullptr;
  hftest::Shader* shader_ = nullptr;
};

TEST_F(HeightfieldFromShaderTest, WithoutInputEvaluationFailsButTheButtonGivesZeros) {
  Link(node_, "Shader", "shader");
  // The switch has to be on to show that evaluation fails for want of an input.
  SetFlag(node_, "auto_generate", true);
  EXPECT_EQ(Operate(node_), 0);
  EXPECT_FALSE(node_->HfIsValid());
  // Clearing the recorded states makes the first entry below the click's own.
  root_.states.clear();
  Click();
  EXPECT_TRUE(node_->HfIsValid());
  // The zero grid is 2 by 2: two points across and four samples in all.
  ASSERT_EQ(node_->HfXPnts(), 2);
  EXPECT_EQ(Samples(node_), std::vector<float>(4, 0.0f));
  // The notice comes first, before the invalidation the run makes.
  ASSERT_FALSE(root_.states.empty());
  EXPECT_EQ(root_.states.front(), "FromShader: OnClick Generate Now");
}

TEST_F(HeightfieldFromShaderTest, AnEmptyLinkChangesNothingAndSucceeds) {
  hftest::Source* src = MakeSource();
  src->Fill(2, 2, [](int, int) { return 3.0; });
  Link(node_, "Source");
  SetFlag(node_, "auto_generate", true);
  EXPECT_EQ(Operate(node_), 1);
  EXPECT_FALSE(node_->HasPixels());
  // The node holds no samples of its own, so reading it yields the source's heights of 3.
  EXPECT_EQ(Samples(node_), Samples(src));
}

TEST_F(HeightfieldFromShaderTest, SamplesTheShaderOverTheInputsGrid) {
  hftest::Source* src = MakeSource();
  // Spacings of 5 and 7 and a Z scale of 2 all differ, so swapping any two would change the
  // expected heights.
  src->Fill(
      3, 2, [](int, int) { return 0.0; }, 5, 7, 2);
  Link(node_, "Source");
  Link(node_, "Shader", "shader");
  // Off: evaluation succeeds without sampling and without validating.
  EXPECT_EQ(Operate(node_), 1);
  EXPECT_FALSE(node_->HfIsValid());
  EXPECT_EQ(shader_->calls, 0);
  SetFlag(node_, "auto_generate", true);
  ASSERT_EQ(Operate(node_), 1);
  EXPECT_TRUE(node_->HfIsValid());
  // At column 2 of row 1, the shader is asked at (10, 7) and returns 7010, which the Z scale of 2
  // turns into 3505.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(node_->Pixel(i, j), static_cast<float>((5 * i + 1000.0 * 7 * j) / 2.0));
  // Sampling leaves the node's own scale off, so the input's scale stays in force.
  EXPECT_FALSE(node_->HfIsScaleEnabled());
  EXPECT_EQ(root_.progress.back().text, "HeightfieldFromShader: Generating");
  // A change drops the samples and invalidates while auto_generate is on.
  Set(node_, "position", nx2Vector(1, 1));
  EXPECT_FALSE(node_->HfIsValid());
  EXPECT_FALSE(node_->HasPixels());
}

TEST_F(HeightfieldFromShaderTest, RowsAfterAStopHoldZero) {
  hftest::Source* src = MakeSource();
  src->Fill(2, 4, [](int, int) { return 0.0; });
  Link(node_, "Source");
  Link(node_, "Shader", "shader");
  Set(node_, "position", nx2Vector(1, 1));
  SetFlag(node_, "auto_generate", true);
  root_.stopAt = 4;  // 0, row 0, row 1, row 2: rows 0 and 1 done
  EXPECT_EQ(Operate(node_), 0);
  // The stopped run returns 0 yet counts as valid, so a further request would not start it again.
  EXPECT_TRUE(node_->HfIsValid());
  // With the grid starting at (1, 1), column 1 of row 1 lies at (2, 2), which gives 2 + 2000.
  EXPECT_FLOAT_EQ(node_->Pixel(1, 1), 2.0f + 2000.0f);
  EXPECT_EQ(node_->Pixel(0, 2), 0.0f);
  EXPECT_EQ(node_->Pixel(1, 3), 0.0f);
}

// Lower left is on by default, so switching the centre on has something to clear. The second half
// checks the opposite direction.
TEST_F(HeightfieldFromShaderTest, ThePlacementSwitchesExcludeEachOther) {
  SetFlag(node_, "position_center", true);
  EXPECT_EQ(node_->positionLowerLeft, 0);
  SetFlag(node_, "position_lower_left", true);
  EXPECT_EQ(node_->positionCenter, 0);
}

TEST_F(HeightfieldFromShaderTest, AThrowingShaderFailsWithoutLeavingThePlugIn) {
  hftest::Source* src = MakeSource();
  src->Fill(2, 2, [](int, int) { return 0.0; });
  Link(node_, "Source");
  Link(node_, "Shader", "shader");
  SetFlag(node_, "auto_generate", true);
  shader_->throws = true;
  // The call returning 0 is the point: an exception that escaped the node would fail the test
  // before the comparison.
  EXPECT_EQ(Operate(node_), 0);
}

TEST_F(HeightfieldFromShaderTest, DeclaresItsParametersWithTheirDefaults) {
  const std::vector<std::string> expected = {"[27]",
                                             "shader=",
                                             "[28]",
                                             "auto_generate=0",
                                             "[23]",
                                             "position_center=0",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[4]",
                                             "position_lower_left=1",
                                             "[24]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[27]",
                                             "position=0 0",
                                             "[28]",
                                             "button generate_button"};
  EXPECT_EQ(corenodestest::ParamTable(*node_, "shader", 1), expected);
  EXPECT_EQ(std::string(node_->generateButton.Label().Str()), "Generate Now");
}

TEST_F(HeightfieldFromShaderTest, WithAutoGenerateOffAChangeKeepsTheSamplesAndTheValidity) {
  hftest::Source* src = MakeSource();
  src->Fill(2, 2, [](int, int) { return 0.0; });
  Link(node_, "Source");
  Link(node_, "Shader", "shader");
  // The button samples although auto_generate was never switched on.
  Click();
  ASSERT_TRUE(node_->HfIsValid());
  ASSERT_TRUE(node_->HasPixels());
  const std::vector<float> before = Samples(node_);
  // The new position would give different heights if the shader were sampled again, so equal
  // samples prove that no run took place.
  Set(node_, "position", nx2Vector(3, 4));
  EXPECT_TRUE(node_->HfIsValid());
  EXPECT_TRUE(node_->HasPixels());
  EXPECT_EQ(Samples(node_), before);
}

TEST_F(HeightfieldFromShaderTest, ACentredGridIsPlacedAroundThePosition) {
  // 3 x 2 points at 5 x 7 m: half the grid is 5 m across and 3.5 m down.
  hftest::Source* src = MakeSource();
  src->Fill(
      3, 2, [](int, int) { return 0.0; }, 5, 7, 2);
  Link(node_, "Source");
  Link(node_, "Shader", "shader");
  Set(node_, "position", nx2Vector(100, 200));
  SetFlag(node_, "position_center", true);
  Click();
  ASSERT_EQ(node_->HfXPnts(), 3);
  // The grid starts at 100 - 5 = 95 and 200 - 3.5 = 196.5. Column 2 of row 1 lies at (105, 203.5),
  // so the shader returns 203605 and the sample is 101802.5.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(node_->Pixel(i, j),
                      static_cast<float>((95 + 5 * i + 1000.0 * (196.5 + 7 * j)) / 2.0));
}

}  // namespace
