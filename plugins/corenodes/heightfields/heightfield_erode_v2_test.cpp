// Tests of the older droplet erosion: its first-creation values, the wrap at every edge, the
// deposition share, few droplets and the manual switch it shares with the newer one.
#include "plugins/corenodes/heightfields/heightfield_erode_v2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_kernel.h"
#include "plugins/corenodes/heightfields/erosion_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Checks the droplet erosion both through the node and by calling Droplet directly. The fixture
// links one erosion node to one source, and Run presses the button and returns the node's samples.
// The direct tests seed their own generator, so they can predict the start sample and the number
// of steps. The others fill the source and operate it first, because the erosion reads its heights
// from there.
class HeightfieldErodeV2Test : public erosiontest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    erode_ = Make<HeightfieldErodeV2>("hftest_erode_v2", "Erode");
    Link(erode_, "Source");
  }
  std::vector<float> Run() {
    Press(erode_->calculateButton);
    return Samples(erode_);
  }
  hftest::Source* src_ = nullptr;
  HeightfieldErodeV2* erode_ = nullptr;
};

TEST_F(HeightfieldErodeV2Test, FirstCreationAndStoredDefaults) {
  // The extra argument asks for first creation, so OnFirstCreate runs; the fixture's node was made
  // without it and shows the constructor values.
  auto* fresh = Make<HeightfieldErodeV2>("hftest_erode_v2", "Fresh", true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->deposition, 1.0);
  EXPECT_EQ(fresh->depositionRate, 10.0);
  EXPECT_EQ(erode_->deposition, 0.5);
  EXPECT_EQ(erode_->depositionRate, 0.0);
  EXPECT_EQ(erode_->diffusion, 5.0);
  EXPECT_EQ(erode_->slipAtAngle, 1);
}

TEST_F(HeightfieldErodeV2Test, DropletCrossingAnEdgeComesBackFromTheOppositeOne) {
  // A plane falling towards -x and no deviation: the droplet runs west from its start, wraps
  // and carries on eroding the columns east of where it began, on the same row.
  const int w = 16, h = 8;
  std::vector<float> d(w * h);
  // Each column is 10 higher than the one to its west and rows are level, so downhill has no part
  // along y.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d[y * w + x] = 10.0f * x;
  const std::vector<float> before = d;
  // 40 steps against 16 columns leave enough length to pass the west edge from any start column.
  Set(erode_, "flow_distance", erosiontest::FlowForSteps(40));
  Set(erode_, "diffusion", 0.0);
  SetFlag(erode_, "slip_at_angle", false);
  nxMersenneTwister r;
  r.sgenrand(0);
  // Repeats the droplet's first two draws by hand. The divisor is the largest 32-bit value, so a
  // draw can be exactly 1, and the limit to w - 1 keeps that case on the map.
  const double a = static_cast<double>(r.genrand()) / 4294967295.0;
  const double b = static_cast<double>(r.genrand()) / 4294967295.0;
  const int x0 = static_cast<int>(std::min(a * w, w - 1.0));
  const int y0 = static_cast<int>(std::min(b * h, h - 1.0));
  // The check for eroded columns needs one beyond x0 + 1: with w = 16 the start may be at most
  // column 13, which leaves column 15.
  ASSERT_LT(x0, w - 2);
  // Seeded again because the two draws above advanced the generator; the droplet has to see them
  // as its own first draws.
  r.sgenrand(0);
  const std::unique_ptr<float[]> k = ErosionMakeKernel(5, 5, 1.5f, 1.5f, false);
  erode_->Droplet(r, d.data(), w, h, k.get(), 100000.0f);
  bool east = false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // An exact comparison works here, as samples the droplet leaves alone are never written.
      if (d[y * w + x] == before[y * w + x]) continue;
      EXPECT_EQ(y, y0) << "only whole samples of the droplet's row change";
      // A droplet running west gets this far east only by wrapping. From x0 = 5, columns 7 to 15
      // count.
      if (x > x0 + 1) east = true;
    }
  }
  EXPECT_TRUE(east);
}

// One droplet replayed step by step: the deposition share f = rho / (B - rho) limited to
// 0 ... 1, the deposit limited by the drop, the erosion capped at half the drop and the
// strength falling by 1 / L.
TEST_F(HeightfieldErodeV2Test, OneDropletFollowsTheDepositionAndErosionRules) {
  // 30 steps on a map of 6 x 4 make the droplet cross edges and revisit samples it has already
  // changed.
  const int w = 6, h = 4, steps = 30;
  // Rises by 3 per column with bumps of 0 to 1.5 on top: x = 2, y = 1 gives 6 + 0.5 * 3 = 7.5. All
  // values are multiples of a half, which float holds exactly.
  auto field = [&] {
    std::vector<float> d(w * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) d[y * w + x] = 3.0f * x + 0.5f * ((x * 7 + y * 5) % 4);
    return d;
  };
  struct Case {
    double deposition, rate, power;
  };
  // Power 10 keeps the erosion at its cap of one half until the last step, where the strength of
  // 1/30 gives about 0.33. Deposition 0 drops sediment without raising a sample, rate 0 leaves
  // only the even share, and rate 300 gives a large rho.
  for (const Case& c : {Case{10, 5, 10}, Case{0, 5, 10}, Case{1, 0, 0.2}, Case{2, 300, 0.3}}) {
    SCOPED_TRACE(testing::Message() << c.deposition << " " << c.rate << " " << c.power);
    erode_->flowDistance = erosiontest::FlowForSteps(steps);
    erode_->deposition = c.deposition;
    erode_->depositionRate = c.rate;
    erode_->erosionPower = c.power;
    erode_->diffusion = 0.5;
    erode_->diffusionAdaptsToSlope = 0;
    erode_->slipAtAngle = 0;
    const std::unique_ptr<float[]> k = ErosionMakeKernel(5, 5, 1.5f, 1.5f, false);
    std::vector<float> got = field();
    nxMersenneTwister r;
    r.sgenrand(0);
    erode_->Droplet(r, got.data(), w, h, k.get(), 100000.0f);

    std::vector<float> d = field();
    nxMersenneTwister g;
    // Same seed as the node's generator. The replay must draw in the same order as Droplet, or
    // every later direction differs.
    g.sgenrand(0);
    const int x0 = static_cast<int>(std::min(erosion::Draw(g) * w, w - 1.0));
    const int y0 = static_cast<int>(std::min(erosion::Draw(g) * h, h - 1.0));
    // This check also consumes the third draw, so removing it would shift all the draws that
    // follow.
    ASSERT_EQ(static_cast<int>(std::exp((erosion::Draw(g) - 0.75) * 10.0) * erode_->flowDistance),
              steps);
    const float rho = static_cast<float>(c.rate / erode_->flowDistance);
    const erosion::DirectionParams dir{100000.0f, false, 0.5, false};
    float px = static_cast<float>(x0), py = static_cast<float>(y0);
    float B = 0.0f, s = 0.0f, e = 1.0f;
    int x = x0, y = y0;
    double sx = 0.0, sy = 0.0;
    for (int j = 0; j < steps; ++j) {
      if (j % 2 == 0) erosion::Slope(d.data(), w, h, k.get(), x, y, sx, sy);
      double vx = 0.0, vy = 0.0;
      erosion::Direction(g, dir, 1.0, sx, sy, vx, vy);
      px += static_cast<float>(vx);
      py += static_cast<float>(vy);
      int nx = static_cast<int>(std::floor(px + 0.5)), ny = static_cast<int>(std::floor(py + 0.5));
      if (nx < 0) nx += w, px += w;
      if (ny < 0) ny += h, py += h;
      if (nx >= w) nx -= w, px -= w;
      if (ny >= h) ny -= h, py -= h;
      // A reference into the replayed heights: changes to h0 land at once, and the drop below sees
      // them even when both positions are the same sample.
      float& h0 = d[static_cast<size_t>(y) * w + x];
      const float q = s / static_cast<float>(steps - j);
      // The argument order matters: std::max(0.0f, x) returns its first argument when x is not a
      // number, so 0 / 0 becomes 0 as it does in Droplet.
      const float f = std::min(1.0f, std::max(0.0f, rho / (B - rho)));
      const float U = q + (s - q) * f;
      if (U > 0.0f && B > 0.0f) {
        s -= U;
        h0 = static_cast<float>(h0 + std::min<double>(B, U * c.deposition));
      }
      B = h0 - d[static_cast<size_t>(ny) * w + nx];
      if (B > 0.0f) {
        const float delta = std::min(0.5f, static_cast<float>(c.power * e)) * B;
        s += delta;
        h0 -= delta;
        B -= delta;
      }
      x = nx;
      y = ny;
      e -= 1.0f / steps;
    }
    // Compared bit for bit, so the replay has to keep Droplet's mix of float and double and its
    // order of operations.
    EXPECT_EQ(got, d);
    // Guards against a droplet that changes nothing, for which the comparison above would pass
    // without testing any rule.
    EXPECT_NE(d, field());
  }
}

TEST_F(HeightfieldErodeV2Test, ZeroDepositionRateStillPutsSedimentBack) {
  src_->Fill(48, 48, erosiontest::Hills);
  ASSERT_EQ(Operate(src_), 1);
  // The difference output shows the direction of change by its sign: above 0 means a sample ended
  // higher than it began.
  Set(erode_, "result_mode", 1);
  Set(erode_, "deposition", 0.0);
  const std::vector<float> none = Run();
  Set(erode_, "deposition", 1.0);
  const std::vector<float> some = Run();
  // With rate 0 each step puts back s / (L - j); only deposition raises a sample.
  EXPECT_TRUE(std::none_of(none.begin(), none.end(), [](float v) { return v > 0.0f; }));
  EXPECT_TRUE(std::any_of(some.begin(), some.end(), [](float v) { return v > 0.0f; }));
}

TEST_F(HeightfieldErodeV2Test, FewerThanAHundredDropletsReportEachDroplet) {
  src_->Fill(5, 5, erosiontest::Hills);
  ASSERT_EQ(Operate(src_), 1);
  const std::vector<float> eroded = Run();
  // 25 droplets: the start, one report per droplet, the end.
  ASSERT_EQ(root_.progress.size(), 27u);
  // Index 0 is the start report, so index 2 belongs to the second droplet and shows the one
  // already finished.
  EXPECT_FLOAT_EQ(root_.progress[2].fraction, 1.0f / 25.0f);
  EXPECT_EQ(root_.progress.back().text, "HeightfieldErode: Eroding");
  EXPECT_NE(std::find(root_.states.begin(), root_.states.end(), "Erode: OnClick Erode Now"),
            root_.states.end());
  // Reproducible, and a stop keeps the droplets run so far.
  EXPECT_EQ(Run(), eroded);
  root_.progress.clear();
  root_.stopAt = 5;
  // A stop is reported as 0, yet the node still holds a valid heightfield.
  EXPECT_EQ(erode_->OperateNow(), 0);
  EXPECT_TRUE(erode_->HfIsValid());
}

TEST_F(HeightfieldErodeV2Test, EvaluationFollowsTheManualSwitch) {
  Link(erode_, "");
  EXPECT_EQ(Operate(erode_), 0) << "no input";
  Link(erode_, "Source");
  src_->Fill(10, 10, erosiontest::Hills);
  Operate(src_);
  EXPECT_EQ(Operate(erode_), 1);
  // With the switch off, evaluation succeeds without eroding; nothing was calculated before, so
  // the map is still empty.
  EXPECT_EQ(erode_->Width(), 0);
  SetFlag(erode_, "auto_calculate", true);
  Set(erode_, "duration", 2.0);
  EXPECT_EQ(Operate(erode_), 1);
  EXPECT_EQ(erode_->Width(), 10);
  EXPECT_NE(Samples(erode_), Samples(src_));
}

TEST_F(HeightfieldErodeV2Test, ParameterTable) {
  // Supplies the number of inherited parameters, so that only those added by the erosion node are
  // described.
  nxHeightfield plain;
  // Bracketed numbers are the Gui calls in the order the constructor makes them: [14] and [15]
  // enclose the hidden erode, and [6] is a separator. Moving a call there changes this list.
  const std::vector<std::string> want = {"[14]",
                                         "erode",
                                         "[15]",
                                         "[6]",
                                         "result_mode",
                                         "flow_distance",
                                         "duration",
                                         "erosion_power",
                                         "deposition",
                                         "deposition_rate",
                                         "diffusion",
                                         "[0]",
                                         "diffusion_adapts_to_slope",
                                         "[1]",
                                         "slip_at_angle",
                                         "[4]",
                                         "[13]",
                                         "slip_angle",
                                         "[6]",
                                         "auto_calculate",
                                         "[10]",
                                         "[4]",
                                         "button calculate_button",
                                         "[8]"};
  EXPECT_EQ(corenodestest::DescribeParams(*erode_, plain.NumParams()), want);
  EXPECT_EQ(erode_->erode, 1);
  EXPECT_EQ(erode_->resultMode, 0);
  EXPECT_EQ(erode_->flowDistance, 100.0);
  EXPECT_EQ(erode_->duration, 1.0);
  EXPECT_EQ(erode_->erosionPower, 0.25);
  EXPECT_EQ(erode_->diffusionAdaptsToSlope, 1);
  EXPECT_EQ(erode_->slipAngle, 45.0);
  EXPECT_EQ(erode_->autoCalculate, 0);
  // The values read back differ from those passed in: the equal ends 0, 0 of erosion_power come
  // back as 1, 0, and a last value of 0 comes back as 1.
  erosiontest::ExpectDoubleHints(*erode_, {{"flow_distance", 0, 1000, 1},
                                           {"duration", 0, 10, 2},
                                           {"erosion_power", 1, 0, 2},
                                           {"deposition_rate", 0, 100, 2},
                                           {"diffusion", 0, 10, 2},
                                           {"slip_angle", 0, 90, 1}});
  erosiontest::ExpectNoHints(
      *erode_, {"erode", "diffusion_adapts_to_slope", "slip_at_angle", "auto_calculate"});
  int index = -1;
  ASSERT_TRUE(erode_->FindParam(index, "result_mode"));
  const auto* menu = dynamic_cast<const nxIntHint*>(erode_->ParamHint(index));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->NumMenuItems(), 2);
  EXPECT_EQ(menu->MenuItemTextFromIndex(0), nxString("Eroded Heightfield"));
  EXPECT_EQ(menu->MenuItemTextFromIndex(1), nxString("Difference (Erosion Field)"));
  EXPECT_EQ(erode_->calculateButton.Label(), nxString("Erode Now"));
}

}  // namespace
