// Tests of the erosion experiment: the undeviated first step, few droplets and evaluation on
// every request.
#include "plugins/corenodes/heightfields/heightfield_erosion_experiment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_kernel.h"
#include "plugins/corenodes/heightfields/erosion_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Checks droplet erosion at three levels: the direction function alone, the node evaluated behind
// a source, and a single droplet called directly. The fixture links the erosion node to a source
// that stays unfilled until a test fills it, after which the tests evaluate the node and compare
// samples, validity and progress. The replay test repeats the droplet's arithmetic with a second
// generator of the same seed, so it must take the same draws in the same order to match exactly.
TEST(ErosionDirection, DeviationGrowsWithTheSpreadAndIsNoneAtFirst) {
  const erosion::DirectionParams p{100000.0f, false, 50.0, false};
  // Reseeding on each call gives the three spreads identical draws, so the angles differ through
  // the spread alone.
  auto angle = [&](double spread) {
    nxMersenneTwister r;
    r.sgenrand(3);
    double sx = 2.0, sy = 0.0, vx = 0.0, vy = 0.0;
    erosion::Direction(r, p, spread, sx, sy, vx, vy);
    EXPECT_NEAR(std::hypot(vx, vy), 1.0, 1e-12);
    // The slope rises towards +x, so downhill is (-1, 0). Negating vx makes that angle 0, while a
    // step along (0, 1) would measure a quarter turn.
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
  // The source has not been filled yet, and the node still succeeds with four zero samples.
  EXPECT_EQ(Samples(erode_), std::vector<float>(4, 0.0f));
  src_->Fill(6, 6, erosiontest::Hills);
  Operate(src_);
  Set(erode_, "duration", 1.0);  // any change invalidates
  EXPECT_FALSE(erode_->HfIsValid());
  // Clearing here leaves just the second run's reports to be counted below.
  root_.progress.clear();
  EXPECT_EQ(Operate(erode_), 1);
  const std::vector<float> eroded = Samples(erode_);
  EXPECT_NE(eroded, Samples(src_));
  // 36 droplets report one by one.
  EXPECT_EQ(root_.progress.size(), 38u);
  EXPECT_EQ(root_.progress.front().text, "HeightfieldErode: Eroding");
  for (float v : eroded) EXPECT_TRUE(std::isfinite(v));
  // Setting the value it already has forces another run. Equal samples then show that a run starts
  // from the input again, not from its own last result, and repeats its random draws.
  Set(erode_, "erosion_power", 0.25);
  EXPECT_EQ(Operate(erode_), 1);
  EXPECT_EQ(Samples(erode_), eroded);
}

// A stopped run returns 0 but leaves the node valid at the input's width, so the partly eroded
// grid remains usable.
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

// One droplet replayed step by step on a column of two samples (every x wraps onto the one
// column) with a strong spread, so that some steps end on the sample they started from. The
// deposit is part of the sample at once: such a step does not erode it again.
TEST_F(HeightfieldErosionExperimentTest, OneDropletDepositsIntoItsSampleBeforeItErodes) {
  const int w = 1, h = 2, steps = 40;
  // The flow distance is chosen so that this seed's third draw yields 40 steps. The assertion on
  // the replay's own draw below confirms it.
  erode_->flowDistance = erosiontest::FlowForSteps(steps);
  erode_->diffusion = 50.0;
  erode_->erosionPower = 2.0;  // no cap: more than the drop can be taken
  erode_->deposition = 1.0;
  const std::unique_ptr<float[]> kernel = ErosionMakeKernel(5, 5, 1.5f, 1.5f, false);
  std::vector<float> got = {10.0f, 0.0f};
  nxMersenneTwister r;
  r.sgenrand(0);
  erode_->Droplet(r, got.data(), w, h, kernel.get(), 100000.0f);

  std::vector<float> d = {10.0f, 0.0f};
  nxMersenneTwister g;
  g.sgenrand(0);
  // With one column the result is 0 whatever is drawn, but the draw must still be taken to keep
  // this generator in step with the droplet's.
  const int x0 = static_cast<int>(std::fmin(erosion::Draw(g) * 1.0f, 0.0));
  const int y0 = static_cast<int>(std::fmin(erosion::Draw(g) * 2.0f, 1.0));
  // This assertion also consumes the third draw. Without it, the directions below would use
  // shifted random numbers.
  ASSERT_EQ(static_cast<int>(std::exp((erosion::Draw(g) - 0.75) * 10.0) * erode_->flowDistance),
            steps);
  const erosion::DirectionParams dir{100000.0f, false, 50.0, false};
  float px = static_cast<float>(x0), py = static_cast<float>(y0), s = 0.0f, e = 1.0f;
  int x = x0, y = y0, stays = 0;
  double sx = 0.0, sy = 0.0;
  for (int j = 0; j < steps; ++j) {
    // The replay takes slopes from its own array, which has to stay equal to the droplet's after
    // every step for the directions to agree.
    if (j % 2 == 0) erosion::Slope(d.data(), w, h, kernel.get(), x, y, sx, sy);
    double vx = 0.0, vy = 0.0;
    erosion::Direction(g, dir, j, sx, sy, vx, vy);
    px = static_cast<float>(px + vx);
    py = static_cast<float>(py + vy);
    int nx = static_cast<int>(std::floor(px + 0.5));
    int ny = static_cast<int>(std::floor(py + 0.5));
    if (nx < 0) nx += w, px += w;
    if (ny < 0) ny += h, py += h;
    if (nx >= w) nx -= w, px -= w;
    if (ny >= h) {
      py -= h;
    } else {
      // The reference makes the deposit visible in d at once. When ny equals y, the difference
      // below is therefore 0 and nothing is taken.
      float& h0 = d[static_cast<size_t>(y)];
      const float give = s / static_cast<float>(steps - j);
      if (give > 0.0f) {
        s -= give;
        h0 = static_cast<float>(h0 + give * 1.0);
      }
      // Counted before y moves on: steps that end on their own sample after depositing into it.
      stays += ny == y && give > 0.0f;
      const float diff = h0 - d[static_cast<size_t>(ny)];
      if (diff > 0.0f) {
        const float take = static_cast<float>(diff * 2.0 * e);
        s += take;
        h0 -= take;
      }
      y = ny;
    }
    e = static_cast<float>(e - 1.0 / steps);
  }
  // Without at least one such step, the comparison would not exercise the order of deposit and
  // erosion.
  ASSERT_GT(stays, 0);
  // The match is exact, so the replay has to keep the droplet's float casts and order of
  // operations.
  EXPECT_EQ(got, d);
}

TEST_F(HeightfieldErosionExperimentTest, ParameterTable) {
  // A bare heightfield supplies the number of inherited parameters, so the listing starts at the
  // node's own.
  nxHeightfield plain;
  const std::vector<std::string> want = {
      "[14]",          "erode",         "[15]",      "flow_distance", "duration",
      "erosion_power", "deposition",    "diffusion", "[0]",           "diffusion_adapts_to_slope",
      "[1]",           "slip_at_angle", "[4]",       "[13]",          "slip_angle"};
  EXPECT_EQ(corenodestest::DescribeParams(*erode_, plain.NumParams()), want);
  EXPECT_EQ(erode_->erode, 1);
  EXPECT_EQ(erode_->flowDistance, 100.0);
  EXPECT_EQ(erode_->duration, 1.0);
  EXPECT_EQ(erode_->erosionPower, 0.25);
  EXPECT_EQ(erode_->deposition, 0.5);
  EXPECT_EQ(erode_->diffusion, 0.1);
  EXPECT_EQ(erode_->diffusionAdaptsToSlope, 0);
  EXPECT_EQ(erode_->slipAtAngle, 0);
  EXPECT_EQ(erode_->slipAngle, 30.0);
  erosiontest::ExpectDoubleHints(
      *erode_, {{"flow_distance", 0, 1000, 1}, {"duration", 0, 10, 2}, {"erosion_power", 1, 0, 2}});
  erosiontest::ExpectNoHints(*erode_, {"erode", "diffusion_adapts_to_slope", "slip_at_angle"});
}

}  // namespace
