// Tests of smooth-erode: radius 0, a plane falling towards +x, no sample rising, a stop.
#include "plugins/corenodes/heightfields/heightfield_smooth_erode.h"

#include <gtest/gtest.h>

#include <vector>

#include "plugins/corenodes/heightfields/erosion_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Runs the smooth-erode operator on a generated source grid and compares its samples with the
// input or with values worked out by hand. The fixture builds a two-node chain, source then
// operator, linked by name; each operator test fills the source, sets the radius where the default
// will not do, and evaluates. The parent node root_ records progress and can order a stop.
class HeightfieldSmoothErodeTest : public erosiontest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    // The source is created before the link is made, since Link refers to it by the name "Source".
    src_ = MakeSource();
    erode_ = Make<HeightfieldSmoothErode>("hftest_smooth_erode", "SmoothErode");
    Link(erode_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldSmoothErode* erode_ = nullptr;
};

TEST_F(HeightfieldSmoothErodeTest, RadiusZeroIsTheIdentity) {
  src_->Fill(9, 7, erosiontest::Hills);
  Set(erode_, "smooth_radius", 0.0);
  EXPECT_EQ(Operate(erode_), 1);
  EXPECT_EQ(Samples(erode_), Samples(src_));
  EXPECT_EQ(root_.progress.front().text, "HeightfieldSmoothErode: Eroding");
  EXPECT_FLOAT_EQ(root_.progress.back().fraction, 1.0f);
}

TEST_F(HeightfieldSmoothErodeTest, PlaneFallingTowardsPlusXKeepsItsLastColumn) {
  const int w = 12, h = 6;
  src_->Fill(
      w, h, [](int i, int) { return -2.0 * i; }, 1.0, 1.0);
  Set(erode_, "smooth_radius", 2.0);
  EXPECT_EQ(Operate(erode_), 1);
  const std::vector<float> in = Samples(src_);
  const std::vector<float> out = Samples(erode_);
  for (int y = 0; y < h; ++y) {
    // Beyond the last column the edge height is repeated, so nothing downhill is lower and the
    // sample stays put. Column 5 has lower neighbours to its right and must sink.
    EXPECT_EQ(out[y * w + w - 1], in[y * w + w - 1]);
    EXPECT_LT(out[y * w + 5], in[y * w + 5]);
  }
}

TEST_F(HeightfieldSmoothErodeTest, RadiusOneOnAPlaneMovesHalfWayToTheNextSampleDownhill) {
  // Weights 0.5 beside the centre: the sample downhill, on the ray (S = 1), offers
  // hc + 0.5 (hc - 2 - hc); the diagonal ones (S = 0.5, weight 1 - sqrt(0.5)) offer less.
  const int w = 8, h = 5;
  src_->Fill(w, h, [](int i, int) { return -2.0 * i; });
  Set(erode_, "smooth_radius", 1.0);
  EXPECT_EQ(Operate(erode_), 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double want = -2.0 * x - (x < w - 1 ? 1.0 : 0.0);
      // The tolerance covers the slope jitter, which turns the ray slightly off the x axis and
      // leaves S just under 1.
      EXPECT_NEAR(erode_->Pixel(x, y), want, 1e-4) << x << "," << y;
    }
  }
}

TEST_F(HeightfieldSmoothErodeTest, NoSampleRises) {
  const int w = 24, h = 20;
  src_->Fill(w, h, erosiontest::Hills, 2.0, 3.0);
  // Spacings of 2 and 3 give radii of 3.5 and about 2.33 samples, so the kernel is 9 by 7 and the
  // two axes are tested with different extents.
  Set(erode_, "smooth_radius", 7.0);
  EXPECT_EQ(Operate(erode_), 1);
  const std::vector<float> in = Samples(src_);
  const std::vector<float> out = Samples(erode_);
  bool sank = false;
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_LE(out[i], in[i]);
    sank = sank || out[i] < in[i];
  }
  // Without this check an operator that merely copied its input would pass.
  EXPECT_TRUE(sank);
}

TEST_F(HeightfieldSmoothErodeTest, StopLeavesTheRowsNotReachedAsTheInput) {
  const int w = 10, h = 10;
  src_->Fill(w, h, erosiontest::Hills);
  Set(erode_, "smooth_radius", 3.0);
  root_.stopAt = 4;  // the start, rows 0 and 1, then the report before row 2
  EXPECT_EQ(Operate(erode_), 0);
  EXPECT_TRUE(erode_->HfIsValid());
  const std::vector<float> in = Samples(src_);
  const std::vector<float> out = Samples(erode_);
  // Rows 0 and 1 are compared as one block, so a single changed sample among the 20 is enough
  // here, while every later sample must match exactly.
  EXPECT_NE(std::vector<float>(out.begin(), out.begin() + 2 * w),
            std::vector<float>(in.begin(), in.begin() + 2 * w));
  EXPECT_EQ(std::vector<float>(out.begin() + 2 * w, out.end()),
            std::vector<float>(in.begin() + 2 * w, in.end()));
}

TEST_F(HeightfieldSmoothErodeTest, NearZeroScaleLimitsTheKernelToTheGrid) {
  // The radius stays at its default of 10. However large it becomes in samples, each half width
  // stops at max(6, 5) = 6, which bounds the kernel at 13 by 13.
  src_->Fill(6, 5, erosiontest::Hills, 0.0, 1e-20);
  EXPECT_EQ(Operate(erode_), 1);
  EXPECT_EQ(erode_->Width(), 6);
}

TEST_F(HeightfieldSmoothErodeTest, ParameterTable) {
  // A plain heightfield supplies the count of inherited parameters, so the listing covers only
  // what the operator adds, in the order its constructor declares it.
  nxHeightfield plain;
  const std::vector<std::string> want = {"[14]", "smooth", "[15]", "[27]", "smooth_radius", "[28]"};
  EXPECT_EQ(corenodestest::DescribeParams(*erode_, plain.NumParams()), want);
  EXPECT_EQ(erode_->smooth, 1);
  EXPECT_EQ(erode_->smoothRadius, 10.0);
  erosiontest::ExpectDoubleHints(*erode_, {{"smooth_radius", 0, 1000, 1}});
  erosiontest::ExpectNoHints(*erode_, {"smooth"});
}

}  // namespace
