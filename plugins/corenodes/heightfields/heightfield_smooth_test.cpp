// Tests of smooth: the kernel, radius 0, repeated edges against a direct sum, a stop, and
// degenerate radii.
#include "plugins/corenodes/heightfields/heightfield_smooth.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

#include <algorithm>
#include <cmath>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

// Checks the cone kernel on its own, then the whole smoothing operator in a source-to-operator
// chain. The operator tests fill the source, set a radius in metres, evaluate, and compare samples
// exactly where the arithmetic allows it. The parent root_ counts progress reports, which lets one
// test stop the work at a chosen row.
class HeightfieldSmoothTest : public hftest::Chain {
 protected:
  void SetUp() override {
    // The base SetUp registers the test classes, and nodes are created by class name, so it has to
    // run before MakeSource and Make.
    Chain::SetUp();
    src_ = MakeSource();
    smooth_ = Make<HeightfieldSmooth>("hftest_smooth", "Smooth");
    Link(smooth_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldSmooth* smooth_ = nullptr;
};

// Uneven heights that differ between neighbours and between the axes, so a shifted or transposed
// kernel shows up. For i = 2, j = 1: 27 % 11 = 5, less 0.5, gives 4.5. The values are multiples of
// 0.5 and therefore exact in float.
double Rough(int i, int j) { return ((i * 7 + j * 13) % 11) - 0.5 * j; }

TEST(HeightfieldSmoothKernel, AConeNormalisedToOne) {
  const std::vector<float> k = HeightfieldSmooth::MakeKernel(5, 3, 2.0f, 1.0f);
  ASSERT_EQ(k.size(), 15u);
  float sum = 0;
  for (float v : k) sum += v;
  EXPECT_NEAR(sum, 1.0f, 1e-6);
  // Centre 1, (dx 1) 1 - 1/3, (dx 2) 1 - 2/3, (dy 1) 1 - 1/2, before normalising.
  EXPECT_NEAR(k[1 * 5 + 3] / k[1 * 5 + 2], 2.0f / 3.0f, 1e-6);
  // Weights are stored row by row, so the centre of the 5 by 3 kernel is at 1 * 5 + 2 = 7.
  // Dividing by it cancels the normalisation and leaves the raw cone heights.
  EXPECT_NEAR(k[1 * 5 + 4] / k[1 * 5 + 2], 1.0f / 3.0f, 1e-6);
  EXPECT_NEAR(k[0 * 5 + 2] / k[1 * 5 + 2], 0.5f, 1e-6);
  EXPECT_EQ(k[0], k[4]);
  EXPECT_EQ(k[0], k[14]);
  EXPECT_EQ(HeightfieldSmooth::MakeKernel(1, 1, 0.0f, 0.0f), std::vector<float>{1.0f});
}

TEST_F(HeightfieldSmoothTest, RadiusZeroIsTheIdentityAndSoIsANegativeOne) {
  src_->Fill(6, 4, Rough, 5, 5, 1);
  for (double radius : {0.0, -20.0}) {
    SCOPED_TRACE(radius);
    Set(smooth_, "smooth_radius", radius);
    ASSERT_EQ(Operate(smooth_), 1);
    // Exact equality is possible because the kernel shrinks to one weight of 1.
    EXPECT_EQ(Samples(smooth_), Samples(src_));
  }
}

TEST_F(HeightfieldSmoothTest, EdgesRepeatAgainstADirectSum) {
  // Radius 3 m over X spacing 2 and Y spacing 3: 1.5 and 1 samples, kernel 5 x 3.
  src_->Fill(7, 5, Rough, 2, 3, 1);
  Set(smooth_, "smooth_radius", 3.0);
  ASSERT_EQ(Operate(smooth_), 1);
  const std::vector<float> k = HeightfieldSmooth::MakeKernel(5, 3, 1.5f, 1.0f);
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 7; ++i) {
      float sum = 0.0f;
      // Adds the products in kernel order, row by row in single precision. The comparison below is
      // exact, so a different order of addition on either side could fail through rounding alone.
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 5; ++b)
          sum += k[a * 5 + b] * src_->Pixel(std::min(std::max(i - 2 + b, 0), 6),
                                            std::min(std::max(j - 1 + a, 0), 4));
      EXPECT_EQ(smooth_->Pixel(i, j), sum) << i << "," << j;
    }
  }
  // A flat field stays flat up to the edges.
  src_->Fill(
      5, 5, [](int, int) { return 4.0; }, 2, 3, 1);
  ASSERT_EQ(Operate(smooth_), 1);
  // A tolerance is needed here because the normalised weights add up to 1 only within rounding.
  for (float v : Samples(smooth_)) EXPECT_NEAR(v, 4.0f, 1e-5);
  EXPECT_EQ(root_.progress.front().text, "HeightfieldSmooth: Smoothing");
}

TEST_F(HeightfieldSmoothTest, AStopKeepsTheSmoothedRowsAndTheInputElsewhere) {
  src_->Fill(6, 6, Rough, 1, 1, 1);
  Set(smooth_, "smooth_radius", 1.0);
  ASSERT_EQ(Operate(smooth_), 1);
  const std::vector<float> full = Samples(smooth_);
  // Nothing has changed since the full run, so the finished grid has to be marked stale before the
  // operator will work again.
  smooth_->HfInvalidate();
  // The stop compares the length of this list with stopAt. Reports left from the full run would
  // already have taken it past 4, and the stop would never come.
  root_.progress.clear();
  // Reports: 0 at the start, then row 0, 1, 2: the stop comes before row 2.
  root_.stopAt = 4;
  EXPECT_EQ(Operate(smooth_), 0);
  EXPECT_TRUE(smooth_->HfIsValid());
  const std::vector<float> in = Samples(src_);
  const std::vector<float> got = Samples(smooth_);
  // The first 12 samples are rows 0 and 1 of width 6.
  for (int k = 0; k < 36; ++k) EXPECT_EQ(got[k], k < 12 ? full[k] : in[k]) << k;
  // The height range has to describe the mixed grid, even though the run was stopped.
  EXPECT_EQ(smooth_->HfMinZ(), *std::min_element(got.begin(), got.end()));
  EXPECT_EQ(smooth_->HfMaxZ(), *std::max_element(got.begin(), got.end()));
}

TEST_F(HeightfieldSmoothTest, ARadiusBeyondAnyKernelFailsWithAnError) {
  src_->Fill(3, 3, Rough, 1e-9, 1e-9, 1);
  // 1000 m over a spacing of 1e-9 m is 1e12 samples. The operator must report this and leave no
  // grid behind.
  Set(smooth_, "smooth_radius", 1000.0);
  nxtest::Output out;
  EXPECT_EQ(Operate(smooth_, &out), 0);
  EXPECT_NE(out.err.find("ERROR: Smooth: the smoothing radius is too large"), std::string::npos);
  EXPECT_FALSE(smooth_->HasPixels());
}

TEST_F(HeightfieldSmoothTest, DeclaresItsParametersWithTheirDefaultsAndHint) {
  const std::vector<std::string> expected = {"[14]", "smooth=1",         "[15]",
                                             "[27]", "smooth_radius=10", "[28]"};
  EXPECT_EQ(corenodestest::ParamTable(*smooth_, "smooth", 1), expected);
  EXPECT_EQ(hftest::HintRange(*smooth_, "smooth_radius"), "0 1000");
  EXPECT_EQ(corenodestest::HintSetting(*smooth_, "smooth_radius", "focus_power"), "2");
}

}  // namespace
