// Tests of crop: the default region, the top-right switch, swapped corners, padding, the switch
// and a region without samples.
#include "plugins/corenodes/heightfields/heightfield_crop.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

// Runs the crop node on a 120 by 120 grid whose values encode their own column and row, so a value
// read back tells which input sample it came from. The fixture creates the source and the crop
// node and links them by the name "Source". Tests then set corners and switches, operate the node
// and look at its size, samples, return value or the progress recorded in root_. A node that fails
// or is switched off is expected to stay valid and show its input.
class HeightfieldCropTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    // The largest value is 119 + 119000 = 119119, which a float holds exactly, so the tests can
    // compare for equality. The three scales differ, so a mix-up between axes would show.
    src_->Fill(
        120, 120, [](int i, int j) { return i + 1000 * j; }, 2, 3, 4);
    crop_ = Make<HeightfieldCrop>("hftest_crop", "Crop");
    Link(crop_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldCrop* crop_ = nullptr;
};

TEST_F(HeightfieldCropTest, DefaultCornersGive100PointsOr99WithoutTheTopRight) {
  // Corners are sample positions and the top right one counts here, so 0 to 99 gives 100 columns
  // and not 99.
  ASSERT_EQ(Operate(crop_), 1);
  EXPECT_EQ(crop_->HfXPnts(), 100);
  EXPECT_EQ(crop_->HfYPnts(), 100);
  EXPECT_EQ(crop_->Pixel(99, 99), 99 + 99000.0f);
  EXPECT_EQ(crop_->HfMaxZ(), 99 + 99000.0f);
  // Scale and georeference stay the input chain's.
  EXPECT_FALSE(crop_->HfIsScaleEnabled());
  EXPECT_EQ(crop_->HfYScale(), 3.0);
  ASSERT_FALSE(root_.progress.empty());
  EXPECT_EQ(root_.progress.front().text, "Cropping heightfield");
  EXPECT_EQ(root_.progress.front().fraction, 0.0f);
  EXPECT_EQ(root_.progress.back().fraction, 1.0f);

  SetFlag(crop_, "include_top_right", false);
  ASSERT_EQ(Operate(crop_), 1);
  EXPECT_EQ(crop_->HfXPnts(), 99);
  EXPECT_EQ(crop_->HfYPnts(), 99);
}

TEST_F(HeightfieldCropTest, SwappedCornersAndRoundingGiveTheSameRegion) {
  // Only the y values are swapped. Rounded to the nearest sample the corners are 10 and 30 in x
  // and 5 and 21 in y, a half going up, which makes 21 columns and 17 rows.
  Set(crop_, "bottom_left", nx2Vector(10.4, 20.5));
  Set(crop_, "top_right", nx2Vector(29.6, 5));
  ASSERT_EQ(Operate(crop_), 1);
  const std::vector<float> swapped = Samples(crop_);
  Set(crop_, "bottom_left", nx2Vector(10, 5));
  Set(crop_, "top_right", nx2Vector(30, 21));
  ASSERT_EQ(Operate(crop_), 1);
  EXPECT_EQ(crop_->HfXPnts(), 21);
  EXPECT_EQ(crop_->HfYPnts(), 17);
  EXPECT_EQ(crop_->Pixel(0, 0), 10 + 5000.0f);
  EXPECT_EQ(Samples(crop_), swapped);
}

TEST_F(HeightfieldCropTest, PaddingFiveColumnsLeftGivesZeros) {
  SetFlag(crop_, "pad_outside_original", true);
  // Columns -5 to 9 make 15. The first five have no input sample, so input column 0 lands in
  // output column 5 with its values 1000 * j.
  Set(crop_, "bottom_left", nx2Vector(-5, 0));
  Set(crop_, "top_right", nx2Vector(9, 3));
  ASSERT_EQ(Operate(crop_), 1);
  ASSERT_EQ(crop_->HfXPnts(), 15);
  ASSERT_EQ(crop_->HfYPnts(), 4);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(crop_->Pixel(i, j), 0.0f);
    EXPECT_EQ(crop_->Pixel(5, j), 1000.0f * j);
  }
  // Without padding the same corners are cut to the input.
  SetFlag(crop_, "pad_outside_original", false);
  ASSERT_EQ(Operate(crop_), 1);
  EXPECT_EQ(crop_->HfXPnts(), 10);
  EXPECT_EQ(crop_->Pixel(0, 0), 0.0f);
}

TEST_F(HeightfieldCropTest, SwitchedOffAfterACropTheInputPassesThrough) {
  ASSERT_EQ(Operate(crop_), 1);
  ASSERT_TRUE(crop_->HasPixels());
  SetFlag(crop_, "crop", false);
  // Switching off drops the samples at once, before the node is operated again.
  EXPECT_FALSE(crop_->HasPixels());
  ASSERT_EQ(Operate(crop_), 1);
  EXPECT_TRUE(crop_->HfIsValid());
  EXPECT_EQ(crop_->HfXPnts(), 120);
  EXPECT_EQ(Samples(crop_), Samples(src_));
}

TEST_F(HeightfieldCropTest, ARegionWithoutSamplesFailsValidAndPassesTheInputThrough) {
  // The input ends at position 119, so nothing is left to copy. The operation reports failure, yet
  // the progress still has to finish at 1.
  Set(crop_, "bottom_left", nx2Vector(200, 200));
  Set(crop_, "top_right", nx2Vector(300, 300));
  EXPECT_EQ(Operate(crop_), 0);
  EXPECT_TRUE(crop_->HfIsValid());
  EXPECT_FALSE(crop_->HasPixels());
  EXPECT_EQ(crop_->HfXPnts(), 120);
  EXPECT_EQ(root_.progress.back().fraction, 1.0f);
  // A single column without the top right is empty too.
  Set(crop_, "bottom_left", nx2Vector(3, 3));
  Set(crop_, "top_right", nx2Vector(3, 8));
  // Without the top right, columns 3 to 3 leave none, although rows 3 to 7 remain.
  SetFlag(crop_, "include_top_right", false);
  EXPECT_EQ(Operate(crop_), 0);
  EXPECT_FALSE(crop_->HasPixels());
}

TEST_F(HeightfieldCropTest, WithoutInputNoSamplesAndSuccess) {
  auto* lone = Make<HeightfieldCrop>("hftest_crop", "Lone");
  // A missing input is no failure, unlike an empty region.
  EXPECT_EQ(Operate(lone), 1);
  EXPECT_FALSE(lone->HasPixels());
  EXPECT_EQ(lone->HfMaxZ(), 0.0f);
}

TEST_F(HeightfieldCropTest, AStopLeavesNoHalfCroppedGrid) {
  root_.stopAt = 3;
  // A stopped run returns 0 and must hold no samples, so that readers see the input and not a
  // partly filled grid.
  EXPECT_EQ(Operate(crop_), 0);
  EXPECT_TRUE(crop_->HfIsValid());
  EXPECT_FALSE(crop_->HasPixels());
}

TEST_F(HeightfieldCropTest, DeclaresItsParametersWithTheirDefaults) {
  // Layout hints show as bracketed numbers between the parameters, so a changed order fails as
  // well as a changed default.
  const std::vector<std::string> expected = {"crop=1",
                                             "[0]",
                                             "[27]",
                                             "bottom_left=0 0",
                                             "top_right=99 99",
                                             "[28]",
                                             "include_top_right=1",
                                             "pad_outside_original=0",
                                             "[1]"};
  EXPECT_EQ(corenodestest::ParamTable(*crop_, "crop"), expected);
}

}  // namespace
