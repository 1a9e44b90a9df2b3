// Tests of the erosion experiment: the undeviated first step, few droplets and evaluation on
// every request.
#include "plugins/corenodes/heightfields/heightfield_erosion_experiment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_test_util.h"

namespace {

TEST(ErosionDirection, DeviationGrowsWithTheSpreadAndIsNoneAtFirst) {
  const erosion::DirectionParams p{100000.0f, false, 50.0, false};
  auto angle = [&](double spread) {
    nxMersenneTwister r;
    r.sgenrand(3);
    double sx = 2.0, sy = 0.0, vx = 0.0, vy = 0.0;
    erosion::Direction(r, p, spread, sx, sy, vx, vy);
    EXPECT_NEAR(std::hypot(vx, vy), 1.0, 1e-12);
    return std::fabs(std::atan2(vy, -vx));
  };
  // Spread 0: downhill, off only by the slope's noise of at most 0.0005 in 2.
  EXPECT_LT(angle(0.0), 0.001);
  EXPECT_GT(angle(0.1), angle(0.0));
  EXPECT_GT(angle(3.0), angle(0.1));
}

class HeightfieldErosionExperimentTest : public erosiontest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    erode_ = Make<HeightfieldErosionExperiment>("hftest_erode_experiment", "Experiment");
    Link(erode_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldErosionExperiment* erode_ = nullptr;
};

TEST_F(HeightfieldErosionExperimentTest, ComputesOnEveryRequestAndWithoutInput) {
  EXPECT_EQ(Operate(erode_), 1);
  EXPECT_EQ(Samples(erode_), std::vector<float>(4, 0.0f));
  src_->Fill(6, 6, erosiontest::Hills);
  Operate(src_);
  Set(erode_, "duration", 1.0);  // any change invalidates
  EXPECT_FALSE(erode_->HfIsValid());
  root_.progress.clear();
  EXPECT_EQ(Operate(erode_), 1);
  const std::vector<float> eroded = Samples(erode_);
  EXPECT_NE(eroded, Samples(src_));
  // 36 droplets report one by one.
  EXPECT_EQ(root_.progress.size(), 38u);
  EXPECT_EQ(root_.progress.front().text, "HeightfieldErode: Eroding");
  for (float v : eroded) EXPECT_TRUE(std::isfinite(v));
  Set(erode_, "erosion_power", 0.25);
  EXPECT_EQ(Operate(erode_), 1);
  EXPECT_EQ(Samples(erode_), eroded);
}

TEST_F(HeightfieldErosionExperimentTest, StopKeepsTheDropletsRunSoFar) {
  src_->Fill(20, 20, erosiontest::Hills);
  Operate(src_);
  root_.stopAt = 3;
  EXPECT_EQ(Operate(erode_), 0);
  EXPECT_TRUE(erode_->HfIsValid());
  EXPECT_EQ(erode_->Width(), 20);
}

TEST_F(HeightfieldErosionExperimentTest, DropletsCrossingTheFarRowWrapWithoutActing) {
  // A plane falling towards +y: droplets run off the last row, wrap and carry on.
  src_->Fill(8, 8, [](int, int j) { return -3.0 * j; });
  Operate(src_);
  Set(erode_, "duration", 4.0);
  EXPECT_EQ(Operate(erode_), 1);
  for (float v : Samples(erode_)) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
