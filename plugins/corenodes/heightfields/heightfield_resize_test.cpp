// Tests of resize: resampling (copy, Catmull-Rom doubling, sizes below one point), resizing in
// metres, the vertical rescale switch of new and stored nodes, and the undo steps.
#include "plugins/corenodes/heightfields/heightfield_resize.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

#include <cmath>

#include "nxlib/nodes/network_reader.h"
#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

// Gives each test a source linked to a resize node, sets the node's switches and sizes, evaluates,
// and compares points, heights and scale with values worked out from the source. Resampling and
// resizing are both steps of one evaluation, so a test of one usually switches the other off.
// Several tests change a parameter after an evaluation, because that is when the node drops its
// grid or goes back to the input's scale. The scale read after such a change, before the next
// evaluation, shows the undo step alone.
class HeightfieldResizeTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    // Made without the first-creation step, so the vertical rescale switch keeps its member
    // default of 1, and resizing to 10000 x 10000 metres is on until a test says otherwise.
    resize_ = Make<HeightfieldResize>("hftest_resize", "Resize");
    Link(resize_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldResize* resize_ = nullptr;
};

// Uneven along both axes and not symmetric, so swapped indices show up: (0, 2) gives 2 while (2,
// 0) gives about 3.6.
double Bumpy(int i, int j) { return std::sin(i * 1.3) * 7 + j * j * 0.5 - i * j * 0.25; }

TEST_F(HeightfieldResizeTest, ResamplingToTheSameSizeCopiesExactly) {
  src_->Fill(7, 5, Bumpy, 2, 3, 4);
  SetFlag(resize_, "re-sample_pixels", true);
  SetFlag(resize_, "re-size_in_metres", false);
  Set(resize_, "size_in_pixels", nx2Vector(7, 5));
  ASSERT_EQ(Operate(resize_), 1);
  // 6 / 6 and 4 / 4 input spacings per output spacing give s = 1, k = 1 and w = 0. Each output is
  // then its own input sample, which is why exact equality can be asked for.
  EXPECT_EQ(Samples(resize_), Samples(src_));
  EXPECT_TRUE(resize_->HfIsScaleEnabled());
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 2.0);
  EXPECT_DOUBLE_EQ(resize_->HfYScale(), 3.0);
  // Resampling writes sqrt(X * Y) as the Z scale, here sqrt(2 * 3); the source's 4 is not carried
  // over.
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), std::sqrt(6.0));
}

TEST_F(HeightfieldResizeTest, DoublingTheResolutionTakesCatmullRomHeightsTimesTwo) {
  src_->Fill(5, 5, Bumpy, 2, 8, 1);
  SetFlag(resize_, "re-sample_pixels", true);
  SetFlag(resize_, "re-size_in_metres", false);
  Set(resize_, "size_in_pixels", nx2Vector(9, 9));
  ASSERT_EQ(Operate(resize_), 1);
  ASSERT_EQ(resize_->HfXPnts(), 9);
  ASSERT_EQ(resize_->HfYPnts(), 9);
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 9; ++i) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      // 4 input spacings over 8 output spacings give s = 0.5, so k = 2 and w = 1: the nearest
      // sample has no share left and the Catmull-Rom height is doubled.
      const double cr = src_->HfZLookupCatmullRom(i * 0.5, j * 0.5, nullptr);
      EXPECT_NEAR(resize_->Pixel(i, j), 2.0 * cr, 1e-5);
    }
  }
  // The length in metres stays the same: 4 spacings of 2 are 8 metres, shared by 8 spacings. In Y,
  // 4 spacings of 8 make 32 / 8 = 4.
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 1.0);
  EXPECT_DOUBLE_EQ(resize_->HfYScale(), 4.0);
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), 0.5 * std::sqrt(2.0 * 8.0));
}

TEST_F(HeightfieldResizeTest, SizesBelowOnePointBecomeOnePoint) {
  src_->Fill(4, 4, Bumpy);
  SetFlag(resize_, "re-sample_pixels", true);
  SetFlag(resize_, "re-size_in_metres", false);
  // -3 and 0.2 round to -3 and 0, and both are raised to 1. The spacing count of 0 that follows
  // goes through the guarded divisor, so the scale becomes huge but finite.
  Set(resize_, "size_in_pixels", nx2Vector(-3, 0.2));
  ASSERT_EQ(Operate(resize_), 1);
  EXPECT_EQ(resize_->HfXPnts(), 1);
  EXPECT_EQ(resize_->HfYPnts(), 1);
  EXPECT_TRUE(std::isfinite(resize_->Pixel(0, 0)));
}

TEST_F(HeightfieldResizeTest, ResizingToTwiceTheSizeWithRescaleDoublesZ) {
  src_->Fill(11, 6, Bumpy, 10, 20, 3);
  Set(resize_, "size_in_metres", nx2Vector(200, 200));
  for (bool rescale : {true, false}) {
    SCOPED_TRACE(rescale);
    // Changing the switch after a resize first restores the input's scale, so the second pass
    // starts from Z = 3 again and not from the 6 of the first.
    SetFlag(resize_, "re-scale_vertical", rescale);
    ASSERT_EQ(Operate(resize_), 1);
    EXPECT_FALSE(resize_->HasPixels());
    // The source spans 10 x 10 and 5 x 20 metres, 100 each way. 200 / 10 = 20 and 200 / 5 = 40
    // double both scales, and Z grows by sqrt(2 * 2) = 2.
    EXPECT_DOUBLE_EQ(resize_->HfXScale(), 20.0);
    EXPECT_DOUBLE_EQ(resize_->HfYScale(), 40.0);
    EXPECT_DOUBLE_EQ(resize_->HfZScale(), rescale ? 6.0 : 3.0);
    // Resizing alone gives the node no grid, so the samples read here are those of the input
    // chain.
    EXPECT_EQ(Samples(resize_), Samples(src_));
  }
}

TEST_F(HeightfieldResizeTest, ANewNodeDoesNotRescaleHeightsOneReadFromAFileDoes) {
  // The last argument asks for the first-creation step, in which OnFirstCreate turns the switch
  // off; the fixture's node was made without it.
  auto* made = Make<HeightfieldResize>("hftest_resize", "Made", true);
  EXPECT_EQ(made->rescaleVertical, 0);
  EXPECT_EQ(resize_->rescaleVertical, 1);  // made as a file reader makes it
  nxtest::RecNode target;
  bool ok = false;
  nxtest::Capture([&] {
    // The stored node does not mention the switch, so the member default of 1 has to survive
    // reading.
    ok = nxBaseXML::ReadBuffer(
        target, "<lumivale_clip><hftest_resize name = \"Old\" /></lumivale_clip>", "lumivale_clip");
  });
  ASSERT_TRUE(ok);
  ASSERT_EQ(target.NumChildren(), 1);
  auto* old = dynamic_cast<HeightfieldResize*>(target.Child(0));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->rescaleVertical, 1);
}

TEST_F(HeightfieldResizeTest, UnresampleAndUnresizeCopyTheInputsScale) {
  src_->Fill(5, 5, Bumpy, 2, 4, 8);
  SetFlag(resize_, "re-sample_pixels", true);
  Set(resize_, "size_in_pixels", nx2Vector(9, 9));
  Set(resize_, "size_in_metres", nx2Vector(100, 100));
  ASSERT_EQ(Operate(resize_), 1);
  ASSERT_EQ(resize_->HfXPnts(), 9);
  // Resampling keeps the 8 metres of the source in X, and the resize then shares 100 metres among
  // 8 spacings.
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 12.5);

  // Switching resampling off drops the grid; the node keeps a copy of the input's scale.
  SetFlag(resize_, "re-sample_pixels", false);
  EXPECT_FALSE(resize_->HasPixels());
  EXPECT_TRUE(resize_->HfIsScaleEnabled());
  EXPECT_EQ(resize_->HfXPnts(), 5);
  // Resizing is still switched on, but dropping the grid already copies the input's scale; the new
  // size in metres is applied by the next evaluation.
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 2.0);
  EXPECT_DOUBLE_EQ(resize_->HfYScale(), 4.0);
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), 8.0);

  ASSERT_EQ(Operate(resize_), 1);
  // Without a grid of its own the node counts the source's 4 spacings: 100 / 4 = 25.
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 25.0);
  SetFlag(resize_, "re-size_in_metres", false);
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 2.0);
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), 8.0);
  ASSERT_EQ(Operate(resize_), 1);
  // With both switches off an evaluation only validates the node, so the copied scale stays as it
  // was.
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 2.0);
}

TEST_F(HeightfieldResizeTest, ADirectionWithoutASpacingKeepsAFinitePositiveScale) {
  src_->Fill(5, 5, Bumpy, 2, 4, 3);
  auto* alone = Make<HeightfieldResize>("hftest_resize", "Alone");
  struct Case {
    const char* what;
    HeightfieldResize* node;
    bool resample;
  };
  // Resampled to one point, the node's own grid has no spacing; without an input the chain
  // has none either (a size of -1).
  const Case kCases[] = {{"one point", resize_, true},
                         {"no input", alone, false},
                         {"no input, resampled", alone, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SetFlag(c.node, "re-sample_pixels", c.resample);
    SetFlag(c.node, "re-scale_vertical", true);
    Set(c.node, "size_in_pixels", nx2Vector(1, 1));
    Set(c.node, "size_in_metres", nx2Vector(100, 100));
    ASSERT_EQ(Operate(c.node), 1);
    for (double scale : {c.node->HfXScale(), c.node->HfYScale(), c.node->HfZScale()}) {
      EXPECT_TRUE(std::isfinite(scale)) << scale;
      // Positive as well as finite: dividing the 100 metres by a size of -1 would give -100, which
      // a check for finite values alone would let pass.
      EXPECT_GT(scale, 0.0);
    }
    for (float v : Samples(c.node)) EXPECT_TRUE(std::isfinite(v)) << v;
  }
}

TEST_F(HeightfieldResizeTest, AScaleChangedUpstreamReachesTheResize) {
  src_->Fill(101, 101, Bumpy, 1, 1, 1);
  Set(resize_, "size_in_metres", nx2Vector(10000, 10000));
  SetFlag(resize_, "re-scale_vertical", true);
  ASSERT_EQ(Operate(resize_), 1);
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 100.0);
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), 100.0);
  src_->Fill(101, 101, Bumpy, 1, 1, 3);
  ASSERT_EQ(Operate(resize_), 1);
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 100.0);
  // The resize has to start from the input's scale of 3, giving 3 * sqrt(100 * 100). Starting from
  // its own last result, where X and Y are already 100, would leave Z at the old 100.
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), 300.0);

  SetFlag(resize_, "re-scale_vertical", false);
  ASSERT_EQ(Operate(resize_), 1);
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), 3.0);
  src_->Fill(101, 101, Bumpy, 1, 1, 5);
  ASSERT_EQ(Operate(resize_), 1);
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 100.0);
  // Without vertical rescaling Z follows the source directly, while X and Y still come from the
  // size in metres.
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), 5.0);
}

TEST_F(HeightfieldResizeTest, BetweenOnceAndTwiceTheResolutionNearestAndCatmullRomBlend) {
  // 5 to 7 points: s = 2/3, k = 1.5, w = -log2(2/3) = 0.5849625.
  src_->Fill(5, 5, Bumpy);
  SetFlag(resize_, "re-sample_pixels", true);
  SetFlag(resize_, "re-size_in_metres", false);
  Set(resize_, "size_in_pixels", nx2Vector(7, 7));
  ASSERT_EQ(Operate(resize_), 1);
  const double w = 0.5849625, k = 1.5;
  for (int j = 0; j < 7; ++j) {
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      const double fx = i * (4.0 / 6.0), fy = j * (4.0 / 6.0);
      // No multiple of 4 / 6 in this range falls on a half, so rounding here in double picks the
      // same sample as the node does in float.
      const double nearest = src_->Pixel(static_cast<int>(std::floor(fx + 0.5)),
                                         static_cast<int>(std::floor(fy + 0.5)));
      const double cr = src_->HfZLookupCatmullRom(fx, fy, nullptr);
      EXPECT_NEAR(resize_->Pixel(i, j), (1 - w) * k * nearest + w * k * cr, 1e-4);
    }
  }
}

TEST_F(HeightfieldResizeTest, ShrinkingTakesTheNearestSampleTimesK) {
  // 9 to 5 points: s = 2, k = 0.5, w = 0.
  src_->Fill(9, 9, Bumpy);
  SetFlag(resize_, "re-sample_pixels", true);
  SetFlag(resize_, "re-size_in_metres", false);
  Set(resize_, "size_in_pixels", nx2Vector(5, 5));
  ASSERT_EQ(Operate(resize_), 1);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(resize_->Pixel(i, j), 0.5f * src_->Pixel(2 * i, 2 * j));
}

TEST_F(HeightfieldResizeTest, ANewSizeInPointsUndoesBothResampleAndResize) {
  src_->Fill(5, 5, Bumpy, 2, 4, 8);
  SetFlag(resize_, "re-sample_pixels", true);
  Set(resize_, "size_in_pixels", nx2Vector(9, 9));
  Set(resize_, "size_in_metres", nx2Vector(100, 100));
  ASSERT_EQ(Operate(resize_), 1);
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 12.5);
  Set(resize_, "size_in_pixels", nx2Vector(3, 3));
  // A new point count undoes the resample and then the resize, since the scale in metres was
  // worked out for the old count.
  EXPECT_FALSE(resize_->HasPixels());
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 2.0);
  EXPECT_DOUBLE_EQ(resize_->HfZScale(), 8.0);
  ASSERT_EQ(Operate(resize_), 1);
  EXPECT_EQ(resize_->HfXPnts(), 3);
  // 3 points leave 2 spacings, so 100 / 2 = 50.
  EXPECT_DOUBLE_EQ(resize_->HfXScale(), 50.0);
}

TEST_F(HeightfieldResizeTest, DeclaresItsParametersWithTheirDefaults) {
  const std::vector<std::string> expected = {"re-sample_pixels=0",
                                             "[4]",
                                             "[0]",
                                             "[13]",
                                             "size_in_pixels=1000 1000",
                                             "[1]",
                                             "re-size_in_metres=1",
                                             "[4]",
                                             "[0]",
                                             "[13]",
                                             "size_in_metres=10000 10000",
                                             "re-scale_vertical=1",
                                             "[1]"};
  // The order matters as well as the values: the bracketed entries stand where the constructor
  // makes its Gui calls between the parameters.
  EXPECT_EQ(corenodestest::ParamTable(*resize_, "re-sample_pixels"), expected);
}

}  // namespace
