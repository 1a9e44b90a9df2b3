// Tests of the median: the radius floor, spikes removed by all three paths, reflected borders,
// quick select and a stop.
#include "plugins/corenodes/heightfields/heightfield_median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

// Runs the median node on small generated grids whose results can be worked out by hand. The
// fixture links one source to one median node; a test fills the source, sets the radius and
// evaluates the node. Radii 2 and 3 reach the two fixed windows and 4 or more the general one,
// which is why several tests loop over radii.
class HeightfieldMedianTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    median_ = Make<HeightfieldMedian>("hftest_median", "Median");
    Link(median_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldMedian* median_ = nullptr;
};

TEST_F(HeightfieldMedianTest, ARadiusOfOneOrLessBecomesTwo) {
  for (int r : {1, 0, -4}) {
    Set(median_, "kernel_radius", r);
    EXPECT_EQ(median_->kernelRadius, 2);
  }
  Set(median_, "kernel_radius", 5);
  EXPECT_EQ(median_->kernelRadius, 5);
}

TEST_F(HeightfieldMedianTest, ASpikeOnFlatGroundDisappearsWithEveryWindow) {
  // The corner value is the harder case for the general window, which repeats edges: at radius 6
  // the corner sample itself sees -50 in 6 x 6 = 36 of 121 places, still short of the middle
  // position 60.
  src_->Fill(9, 9, [](int i, int j) {
    return i == 4 && j == 4 ? 100.0 : (i == 0 && j == 8 ? -50.0 : 2.0);
  });
  for (int r : {2, 3, 4, 6}) {
    SCOPED_TRACE(r);
    Set(median_, "kernel_radius", r);
    ASSERT_EQ(Operate(median_), 1);
    EXPECT_EQ(Samples(median_), std::vector<float>(81, 2.0f));
    EXPECT_EQ(root_.progress.back().fraction, 1.0f);
    EXPECT_EQ(root_.progress.back().text, "HeightfieldMedian: Computing");
  }
}

TEST_F(HeightfieldMedianTest, FixedWindowsReflectAtTheBorderWithoutRepeatingTheEdge) {
  // Column 0 is 10, the others 0 to 3 by column: at column 0 the 3 x 3 window reads columns
  // 1, 0, 1, so its median is 1 (an edge-repeating window would give 10).
  src_->Fill(4, 3, [](int i, int) { return i == 0 ? 10.0 : i; });
  ASSERT_EQ(Operate(median_), 1);
  EXPECT_EQ(median_->Pixel(0, 1), 1.0f);
  EXPECT_EQ(median_->Pixel(3, 1), 2.0f);  // columns 2, 3, 2
  // The 5 x 5 window at column 0 reads columns 2, 1, 0, 1, 2.
  Set(median_, "kernel_radius", 3);
  // Each window row holds 2, 1, 10, 1, 2; over five rows that is ten 1s, ten 2s and five 10s, so
  // position 12 is a 2.
  ASSERT_EQ(Operate(median_), 1);
  EXPECT_EQ(median_->Pixel(0, 1), 2.0f);
  // The general window repeats the edge: columns 0, 0, 0, 0, 1, 2, 3 at column 0.
  Set(median_, "kernel_radius", 4);
  // Four of the seven columns read 10, which makes 28 of 49 values and so the median.
  ASSERT_EQ(Operate(median_), 1);
  EXPECT_EQ(median_->Pixel(0, 1), 10.0f);
}

TEST_F(HeightfieldMedianTest, OnePointWideGridsStayInside) {
  src_->Fill(1, 4, [](int, int j) { return j * j; });
  // With a width of 1 all column indices take the single-point case of Reflect, while the rows
  // still reflect.
  for (int r : {2, 3}) {
    Set(median_, "kernel_radius", r);
    ASSERT_EQ(Operate(median_), 1);
    EXPECT_EQ(median_->HfXPnts(), 1);
  }
  EXPECT_EQ(median_->Pixel(0, 0), 1.0f);  // rows 2, 1, 0, 1, 2 -> 4, 1, 0, 1, 4
}

TEST_F(HeightfieldMedianTest, AStopFailsWithTheNodeInvalid) {
  src_->Fill(5, 5, [](int i, int j) { return i * j; });
  root_.stopAt = 3;
  EXPECT_EQ(Operate(median_), 0);
  EXPECT_FALSE(median_->HfIsValid());
  root_.stopAt = 0;
  // The stopped run returned before HfValidate, so this one computes again and can finish.
  EXPECT_EQ(Operate(median_), 1);
}

TEST(HfQuickSelectMedian, MatchesSortingOnRandomValues) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> value(-5, 5);
  // Even sizes check that the lower of the two middle values is returned. Only 11 distinct values
  // exist, so sizes from 24 up must contain duplicates.
  for (int n : {1, 2, 3, 9, 24, 49, 100}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<float> v(static_cast<size_t>(n));
      for (float& x : v) x = static_cast<float>(value(rng));
      // Copied before the call, because quick select reorders v.
      std::vector<float> sorted = v;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(HfQuickSelectMedian(v.data(), n), sorted[(n - 1) / 2]) << n;
    }
  }
}

TEST_F(HeightfieldMedianTest, DeclaresItsRadiusWithDefaultTwo) {
  const std::vector<std::string> expected = {"[27]", "kernel_radius=2", "[28]"};
  EXPECT_EQ(corenodestest::ParamTable(*median_, "kernel_radius", 1), expected);
}

TEST_F(HeightfieldMedianTest, ProgressAtTheStartBeforeEachRowAndAtTheEndOnEveryPath) {
  src_->Fill(3, 4, [](int i, int j) { return i * j; });
  for (int r : {2, 3, 4}) {
    SCOPED_TRACE(r);
    Set(median_, "kernel_radius", r);
    root_.progress.clear();
    ASSERT_EQ(Operate(median_), 1);
    std::vector<float> fractions;
    for (const auto& report : root_.progress) {
      EXPECT_EQ(report.text, "HeightfieldMedian: Computing");
      fractions.push_back(report.fraction);
    }
    // The first 0 comes from Prepare and the second from row 0; the four rows then step by a
    // quarter, and the 1 follows the last row.
    EXPECT_EQ(fractions, (std::vector<float>{0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
  }
}

}  // namespace
