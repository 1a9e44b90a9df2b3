// Tests of the droplet erosion: the kernel, the slope sum, the border modes, the run on one
// and on several workers, stops, the manual switch and the first-creation values.
#include "plugins/corenodes/heightfields/heightfield_erode_v3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_test_util.h"

namespace {

// A weight falls linearly with the distance from the centre and reaches zero at radius + 1. With a
// radius of 1.5 that is 1 - d / 2.5: a distance of 1 gives 0.6, the diagonal sqrt(2) gives 0.4343,
// and (2, 2) lies at 2.83, beyond 2.5, so its weight is 0 and not negative.
TEST(ErosionKernel, DropletKernelByDistanceClass) {
  const std::unique_ptr<float[]> k = HeightfieldErodeV3::MakeKernel(5, 5, 1.5f, 1.5f, false);
  struct Case {
    int dx, dy;
    float weight;
  };
  const Case kCases[] = {{0, 0, 1.0f},         {1, 0, 0.6f}, {0, -1, 0.6f}, {1, 1, 0.4343146f},
                         {-1, 1, 0.4343146f},  {2, 0, 0.2f}, {0, -2, 0.2f}, {1, 2, 0.1055728f},
                         {-2, -1, 0.1055728f}, {2, 2, 0.0f}, {-2, 2, 0.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    // The centre of the 5 x 5 kernel is at column 2, row 2, so both offsets are shifted by 2
    // before indexing; rows follow one another with x running fastest.
    EXPECT_NEAR(k[(c.dy + 2) * 5 + c.dx + 2], c.weight, 1e-6f);
  }
}

TEST(ErosionKernel, EvenSizesCoverOneMoreNegativeOffsetAndNormaliseSumsToOne) {
  // Width 4: offsets -2 ... 1, so the centre weight sits in column 2.
  const std::unique_ptr<float[]> k = HeightfieldErodeV3::MakeKernel(4, 1, 1.0f, 1.0f, false);
  // With a radius of 1 the weight is 1 - d / 2: offset -2 gives 0, and offsets -1 and 1 give 0.5.
  // Index 3 is offset 1, the last one in an even width.
  EXPECT_FLOAT_EQ(k[2], 1.0f);
  EXPECT_FLOAT_EQ(k[0], 0.0f);
  EXPECT_FLOAT_EQ(k[1], 0.5f);
  EXPECT_FLOAT_EQ(k[3], 0.5f);
  const std::unique_ptr<float[]> n = HeightfieldErodeV3::MakeKernel(7, 5, 2.0f, 1.0f, true);
  double sum = 0.0;
  for (int i = 0; i < 35; ++i) sum += n[i];
  EXPECT_NEAR(sum, 1.0, 1e-6);
}

TEST(ErosionSlope, PlaneGivesSlopeAlongItsFallLineWithTheKernelFactor) {
  const std::unique_ptr<float[]> k = HeightfieldErodeV3::MakeKernel(5, 5, 1.5f, 1.5f, false);
  std::vector<float> d(9 * 9);
  const float sigma = 0.75f;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) d[y * 9 + x] = sigma * x;
  double sx = 0.0, sy = 0.0;
  // At (4, 4) the 5 x 5 kernel covers samples 2 to 6 in both directions, so no map edge influences
  // the sum.
  erosion::Slope(d.data(), 9, 9, k.get(), 4, 4, sx, sy);
  // Slope returns the gradient times a constant gain that depends on the kernel: 0.75 per sample
  // becomes about 0.968. A change to the kernel radius or its falloff changes this gain, and with
  // it how strongly deviation and slope noise count against the slope.
  EXPECT_NEAR(sx, 1.2909205 * sigma, 1e-6);
  EXPECT_NEAR(sy, 0.0, 1e-12);
}

TEST(ErosionSlip, ThresholdIsTheTangentOfTheAngleBelowNinetyDegrees) {
  struct Case {
    bool slip;
    double angle;
    float want;
  };
  // The threshold is a slope, not an angle: 45 degrees gives 1 and 30 degrees gives about 0.577.
  // At 90 and -90 degrees, and with slipping off, it is the fixed 100000 instead of a tangent. The
  // sign of a smaller angle is kept.
  const Case kCases[] = {{true, 45, 1.0f},
                         {true, 30, static_cast<float>(std::tan(3.141592653589793 / 6))},
                         {true, -30, static_cast<float>(-std::tan(3.141592653589793 / 6))},
                         {true, 0, 0.0f},
                         {true, 90, 100000.0f},
                         {true, -90, 100000.0f},
                         {false, 30, 100000.0f}};
  for (const Case& c : kCases) {
    EXPECT_FLOAT_EQ(erosion::SlipThreshold(c.slip, c.angle), c.want) << c.slip << " " << c.angle;
  }
}

TEST(ErosionBorder, EachModeAtTheLowEdge) {
  // A 10 x 10 map, a droplet of 20 steps at step 5, moved to x = -0.25 and then x = -1.25.
  struct Case {
    int mode;
    float px;
    int q;
    float wrappedPx;
    bool end;
  };
  const Case kCases[] = {
      {0, -0.25f, -1, -0.25f, false},  // stop: one cell out still runs
      {0, -1.25f, -2, -1.25f, true},   // more than one cell out ends
      {1, -1.25f, -2, -1.25f, false},  // continue: it could still come back
      {1, -16.5f, -17, -16.5f, true},  // too far to come back within 15 steps
      {2, -0.25f, 9, 9.75f, false},    // wrap keeps the fraction
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " px " << c.px);
    float px = c.px, py = 3.5f;
    int q = 0, p = 0;
    // BorderStep changes px and py in place when it wraps, and returns the cell through q and p.
    // The cell is the floor of the position, so -0.25 lies in cell -1 unless it wraps to 9.75 in
    // cell 9.
    EXPECT_EQ(erosion::BorderStep(c.mode, 10, 10, 20, 5, px, py, q, p), c.end);
    EXPECT_EQ(q, c.q);
    EXPECT_EQ(p, 3);
    EXPECT_FLOAT_EQ(px, c.wrappedPx);
  }
  // Both axes leave at the high edge in the same step, and each one wraps on its own with its
  // fraction kept.
  float px = 10.5f, py = 10.25f;
  int q = 0, p = 0;
  EXPECT_FALSE(erosion::BorderStep(2, 10, 10, 20, 5, px, py, q, p));
  EXPECT_EQ(q, 0);
  EXPECT_EQ(p, 0);
  EXPECT_FLOAT_EQ(px, 0.5f);
  EXPECT_FLOAT_EQ(py, 0.25f);
  // Every mode ends a droplet at its last step.
  for (int mode = 0; mode < 3; ++mode) {
    // The middle of the map is far from every edge, so only the step count, 20 of 20, can end the
    // droplet here.
    px = py = 4.5f;
    EXPECT_TRUE(erosion::BorderStep(mode, 10, 10, 20, 20, px, py, q, p));
  }
}

TEST(ErosionBorder, StopAndContinueAtTheHighEdgesAndTheLowBound) {
  // A 10 x 10 map, 20 steps, step 5: stop ends beyond cell 10, continue beyond 10 + 15 or
  // below 5 - 20 - 1.
  struct Case {
    int mode;
    float px, py;
    bool end;
  };
  // The limits apply to the floored cell. Stop still runs in cell 10 and ends in cell 11. Continue
  // has 15 steps left, so cell 25 runs and 26 ends; at the low side -15.5 is cell -16, exactly the
  // bound, and -16.5 is cell -17, past it.
  const Case kCases[] = {
      {0, 10.5f, 4.5f, false},  {0, 11.5f, 4.5f, true},  {0, 4.5f, 10.5f, false},
      {0, 4.5f, 11.5f, true},   {1, 25.5f, 4.5f, false}, {1, 26.5f, 4.5f, true},
      {1, 4.5f, 25.5f, false},  {1, 4.5f, 26.5f, true},  {1, -15.5f, 4.5f, false},
      {1, 4.5f, -15.5f, false}, {1, 4.5f, -16.5f, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.px << "," << c.py);
    float px = c.px, py = c.py;
    int q = 0, p = 0;
    EXPECT_EQ(erosion::BorderStep(c.mode, 10, 10, 20, 5, px, py, q, p), c.end);
    EXPECT_EQ(q, static_cast<int>(std::floor(c.px)));
    EXPECT_EQ(p, static_cast<int>(std::floor(c.py)));
  }
}

TEST(ErosionDirection, NoiseThenDownhillWithDeviationOrASlip) {
  // Repeats the generator's stream from the same seed, scaled to 0 ... 1, so the expected
  // directions can be worked out from the individual draws.
  auto draws = [](int n) {
    nxMersenneTwister g;
    g.sgenrand(11);
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<double>(g.genrand()) / 4294967295.0);
    return v;
  };
  const std::vector<double> u = draws(4);
  // The slope noise: first draw to y, second to x, 0.001 wide.
  const double gx = 3.0 + (u[1] - 0.5) * 0.001, gy = 4.0 + (u[0] - 0.5) * 0.001;
  const double g = std::hypot(gx, gy);
  struct Case {
    erosion::DirectionParams p;
    double wantX, wantY;  // before normalising
  };
  // The slope (3, 4) has length 5 apart from the noise, so a deviation of 0.7 that adapts to the
  // slope is about 3.5 wide, while a fixed one stays 0.7 wide.
  const double m = 0.7 * g;  // adapting to the slope
  // A slip needs both the flag and a slope above the threshold. Only the third case has both,
  // about 5 against 1, and there the downhill part drops out and the direction is purely random.
  // The fourth has the same low threshold with the flag off and still runs downhill.
  const Case kCases[] = {
      {{100000.0f, true, 0.7, true}, (u[3] - 0.5) * m - gx / g, (u[2] - 0.5) * m - gy / g},
      {{10.0f, true, 0.7, false}, (u[3] - 0.5) * 0.7 - gx / g, (u[2] - 0.5) * 0.7 - gy / g},
      {{1.0f, true, 0.7, true}, u[3] - 0.5, u[2] - 0.5},  // steeper than the threshold: a slip
      {{1.0f, false, 0.7, false}, (u[3] - 0.5) * 0.7 - gx / g, (u[2] - 0.5) * 0.7 - gy / g},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.p.slipThreshold << " " << c.p.slip << " " << c.p.adaptsToSlope);
    nxMersenneTwister r;
    r.sgenrand(11);
    double sx = 3.0, sy = 4.0, vx = 0.0, vy = 0.0;
    erosion::Direction(r, c.p, 1.0, sx, sy, vx, vy);
    // The noise is written back into sx and sy, so a caller that keeps the slope for another step
    // keeps the noise too.
    EXPECT_DOUBLE_EQ(sx, gx);
    EXPECT_DOUBLE_EQ(sy, gy);
    const double l = std::hypot(c.wantX, c.wantY);
    EXPECT_NEAR(vx, c.wantX / l, 1e-12);
    EXPECT_NEAR(vy, c.wantY / l, 1e-12);
    // Exactly four draws.
    nxMersenneTwister next;
    next.sgenrand(11);
    for (int i = 0; i < 4; ++i) next.genrand();
    // If the next number agrees with the fifth of a fresh stream, the call used four, also when it
    // slipped. A different count would shift all later draws and so change the path of every
    // following droplet.
    EXPECT_EQ(r.genrand(), next.genrand());
  }
}

class HeightfieldErodeV3Test : public erosiontest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    erode_ = Make<HeightfieldErodeV3>("hftest_erode_v3", "Erode");
    Link(erode_, "Source");
  }
  // The source is evaluated here so that its samples exist before a test reads them. The assertion
  // leaves only this helper, not the calling test, when it fails.
  void Fill(int w, int h) {
    src_->Fill(w, h, erosiontest::Hills);
    ASSERT_EQ(Operate(src_), 1);
  }
  // Works through the button, so it computes even while automatic calculation is off, which is the
  // declared default.
  std::vector<float> Run() {
    Press(erode_->calculateButton);
    return Samples(erode_);
  }
  hftest::Source* src_ = nullptr;
  HeightfieldErodeV3* erode_ = nullptr;
};

TEST_F(HeightfieldErodeV3Test, ErodesWithProgressAndTheButtonAnnouncesItself) {
  Fill(32, 24);
  const std::vector<float> eroded = Run();
  ASSERT_EQ(eroded.size(), 32u * 24u);
  EXPECT_NE(eroded, Samples(src_));
  EXPECT_TRUE(erode_->HfIsValid());
  ASSERT_FALSE(root_.progress.empty());
  EXPECT_EQ(root_.progress.front().text, "HeightfieldErode: Eroding");
  EXPECT_FLOAT_EQ(root_.progress.front().fraction, 0.0f);
  EXPECT_EQ(root_.progress.back().text, "HeightfieldErode: Eroding");
  EXPECT_FLOAT_EQ(root_.progress.back().fraction, 1.0f);
  EXPECT_NE(std::find(root_.states.begin(), root_.states.end(), "Erode: OnClick Erode Now"),
            root_.states.end());
  // Erosion takes more than it puts back: sediment is not conserved.
  double before = 0.0, after = 0.0;
  for (float v : Samples(src_)) before += v;
  for (float v : eroded) after += v;
  // With the default deposition of 0.5, a droplet that gives up an amount U of sediment raises the
  // ground by at most U / 2, so the sum of heights falls.
  EXPECT_LT(after, before);
}

// One droplet on a small tilted map, followed step by step: what each step deposits before it
// erodes, the erosion strength capped at 0.5 and falling by 1 / L along the path, and the
// deposition share growing as 1 / k with the steps left. The slope, noise and border come from
// the shared helpers, tested on their own above.
TEST_F(HeightfieldErodeV3Test, OneDropletDepositsThenErodesAlongItsPath) {
  struct Case {
    const char* what;
    double power, deposition, rate;
    bool fixGradient = false;
  };
  // The strength after j - 1 of 9 steps is 1 - (j - 1) / 9. A power of 0.8 gives 0.8, 0.711, 0.622
  // and 0.533 in steps 1 to 4, all cut to 0.5, then 0.444 in step 5. A power of 0.3 never reaches
  // the cap.
  const Case kCases[] = {
      {"capped at first, then weakening", 0.8, 0.5, 1.0},
      {"never capped", 0.3, 0.5, 1.0},
      {"deposition share 1 / k alone", 0.8, 1.0, 0.0},
      {"negative rate counts as none", 0.8, 2.0, -3.0},
      {"slope at the nearest sample", 0.8, 0.5, 1.0, true},
  };
  constexpr int W = 8, H = 6, kSteps = 9;
  // A valley across the map with bumps; wrapping at the edges keeps the droplet on it.
  const auto height = [](int i, int j) {
    return 0.4 * (i - 3.5) * (i - 3.5) + 0.3 * j + ((i * 5 + j * 3) % 4);
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    src_->Fill(W, H, height);
    ASSERT_EQ(Operate(src_), 1);
    // The droplet count is the duration times the number of samples: 48 x 1 / 48 = 1.
    Set(erode_, "duration", 1.0 / (W * H));  // one droplet
    Set(erode_, "flow_distance", erosiontest::FlowForSteps(kSteps));
    Set(erode_, "border_flow_mode", 2);
    Set(erode_, "erosion_power", c.power);
    Set(erode_, "deposition", c.deposition);
    Set(erode_, "deposition_rate", c.rate);
    Set(erode_, "diffusion", 0.5);
    SetFlag(erode_, "fix_gradient_bug", c.fixGradient);
    const std::vector<float> eroded = Run();

    // The droplet by hand.
    std::vector<float> d(static_cast<size_t>(W * H));
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i)
        d[static_cast<size_t>(j * W + i)] = static_cast<float>(height(i, j));
    const std::unique_ptr<float[]> kernel = HeightfieldErodeV3::MakeKernel(5, 5, 1.5f, 1.5f, false);
    nxMersenneTwister r;
    // The seed and the order of draws must match the node's single worker: start x, start y, path
    // length, then four draws per step. One draw more or less gives a different path.
    r.sgenrand(0);
    // Should the product reach W, the cap keeps the start in the last column, 7.
    const int x0 = static_cast<int>(std::fmin(erosion::Draw(r) * W, W - 1.0f));
    const int y0 = static_cast<int>(std::fmin(erosion::Draw(r) * H, H - 1.0f));
    // The length varies exponentially around the flow distance: a draw of 0.75 gives a factor of
    // 1, a draw of 0.65 gives exp(-1), about 0.37. The fraction is cut off.
    const int L = static_cast<int>(std::exp((erosion::Draw(r) - 0.75) * 10.0) *
                                   erosiontest::FlowForSteps(kSteps));
    ASSERT_EQ(L, kSteps);
    // Slipping is off, 0.5 is the diffusion set above, and the deviation adapts to the slope as
    // the node does by default.
    const erosion::DirectionParams dir{100000.0f, false, 0.5, true};
    struct Cell {
      int at[4];
      float w[4];
    };
    const auto bilinear = [&](const Cell& k) {
      return ((d[k.at[0]] * k.w[0] + d[k.at[1]] * k.w[1]) + d[k.at[2]] * k.w[2]) +
             d[k.at[3]] * k.w[3];
    };
    // Each sample moves towards u by its own weight: a weight of 1 sets it to u, 0.25 moves it a
    // quarter of the way. The samples are written in turn, so an index that occurs twice is
    // blended twice.
    const auto write = [&](const Cell& k, float u) {
      for (int n = 0; n < 4; ++n) d[k.at[n]] = (1 - k.w[n]) * d[k.at[n]] + k.w[n] * u;
    };
    // The droplet starts exactly on a sample, so all the weight lies on one index and the other
    // three entries repeat it with weight 0.
    Cell cur{{y0 * W + x0, y0 * W + x0, y0 * W + x0, y0 * W + x0}, {1, 0, 0, 0}};
    float px = static_cast<float>(x0), py = static_cast<float>(y0);
    int gx = x0, gy = y0;
    double sx = 0, sy = 0;
    // u is the height under the droplet, B the drop left after the last step and e the erosion
    // strength. With B and the sediment at 0, the first step can't deposit anything.
    float u = d[static_cast<size_t>(y0 * W + x0)], B = 0, sediment = 0, e = 1;
    int deposits = 0, capped = 0, uncapped = 0;
    // k counts the steps left, including this one, from L down to 1.
    for (int j = 1, k = L;; ++j, --k) {
      // The slope is measured on odd steps only. An even step reuses sx and sy, including the
      // noise Direction already added, and adds its own on top.
      if (j % 2 == 1) {
        // The fix rounds to the nearest sample, otherwise the floored cell of the last step is
        // used: at px = 2.75 the slope is taken at column 3 instead of 2.
        if (c.fixGradient) {
          gx = erosion::Clamp(static_cast<int>(px + 0.5), W);
          gy = erosion::Clamp(static_cast<int>(py + 0.5), H);
        }
        erosion::Slope(d.data(), W, H, kernel.get(), gx, gy, sx, sy);
      }
      double vx, vy;
      erosion::Direction(r, dir, 1.0, sx, sy, vx, vy);
      px = static_cast<float>(px + vx);
      py = static_cast<float>(py + vy);
      int q, p;
      // Must come before the fractions X and Y are taken, because wrapping changes px and py.
      const bool end = erosion::BorderStep(2, W, H, L, j, px, py, q, p);
      gx = erosion::Clamp(q, W);
      gy = erosion::Clamp(p, H);
      // In the last column, q = 7, the right neighbour would be index 8, outside the map, so both
      // neighbours are clamped as well.
      const int q1 = erosion::Clamp(q + 1, W), p1 = erosion::Clamp(p + 1, H);
      const float X = px - q, Y = py - p;
      const Cell next{{gy * W + gx, gy * W + q1, p1 * W + gx, p1 * W + q1},
                      {(1 - X) * (1 - Y), X * (1 - Y), (1 - X) * Y, X * Y}};
      // Deposition first, of a share 1 / k of the sediment (raised by the rate), at most the
      // drop the last step left.
      const float share = static_cast<float>(1.0 / k * (c.rate < 0 ? 1.0 : 1.0 + c.rate));
      const float U = sediment * std::min(1.0f, share);
      // Sediment is dropped only if the last step went downhill; otherwise the droplet keeps
      // carrying it.
      if (U > 0 && B > 0) {
        sediment -= U;
        // The rise is limited to B, so the cell being left can't be filled above the height the
        // droplet moved down to. The sediment still loses the whole of U, even when the rise is
        // smaller.
        u = static_cast<float>(u + std::min(static_cast<double>(B), U * c.deposition));
        write(cur, u);
        ++deposits;
      }
      // Read after the deposit, because neighbouring cells share samples and writing to the
      // current one can change the height ahead.
      float next_h = bilinear(next);
      B = u - next_h;
      // Then erosion of a part of the drop: the power weakened along the path, at most a half.
      if (B > 0) {
        // Taking at most half of the drop keeps the cell above the next height. With B = 2 and phi
        // = 0.5 the sediment gains 1, u falls by 1, and the remaining B = 1 limits the deposit of
        // the next step.
        const float phi = std::min(0.5f, static_cast<float>(c.power * e));
        (phi == 0.5f ? capped : uncapped)++;
        sediment += phi * B;
        u -= phi * B;
        write(cur, u);
        B -= phi * B;
        next_h = bilinear(next);
      }
      e = static_cast<float>(e - 1.0 / L);
      cur = next;
      u = next_h;
      // The end is tested last, so the final step still deposits and erodes.
      if (end) break;
    }
    EXPECT_GT(deposits + capped + uncapped, 2);
    // True only for a power of 0.8: in step 3 it is still 0.8 x 7 / 9 = 0.62, above the cap, so a
    // downhill move among the first three steps must count as capped.
    if (c.power * (1 - 2.0 / kSteps) > 0.5) {
      EXPECT_GT(capped, 0);
    }
    if (c.power < 0.5) {
      EXPECT_EQ(capped, 0);
    }
    ASSERT_EQ(eroded.size(), d.size());
    for (size_t n = 0; n < d.size(); ++n) EXPECT_NEAR(eroded[n], d[n], 1e-5f) << "sample " << n;
    EXPECT_NE(eroded, Samples(src_));
  }
}

TEST_F(HeightfieldErodeV3Test, RunsThatChangeNothing) {
  Fill(12, 10);
  struct Case {
    const char* what;
    double duration;
    double flow;
    bool multi;
  };
  // 120 x 0.005 < 1 droplet; a flow distance of 0 gives every droplet 0 steps; 1 x 3 droplets
  // on 4 workers leave each worker none.
  const Case kCases[] = {{"duration 0", 0.0, 100.0, false},
                         {"below one droplet", 0.005, 100.0, false},
                         {"no steps", 1.0, 0.0, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Set(erode_, "duration", c.duration);
    Set(erode_, "flow_distance", c.flow);
    Set(erode_, "result_mode", 0);
    EXPECT_EQ(Run(), Samples(src_));
    Set(erode_, "result_mode", 1);
    const std::vector<float> diff = Run();
    EXPECT_TRUE(std::all_of(diff.begin(), diff.end(), [](float v) { return v == 0.0f; }));
  }
  // Three samples at duration 1 make 3 droplets, and 3 / 4 in whole numbers is 0 per worker.
  src_->Fill(3, 1, erosiontest::Hills);
  ASSERT_EQ(Operate(src_), 1);
  nxSetFinalOverrideNumCores(true, 4);
  Set(erode_, "duration", 1.0);
  Set(erode_, "flow_distance", 100.0);
  Set(erode_, "result_mode", 0);
  SetFlag(erode_, "multi-thread", true);
  EXPECT_EQ(Run(), Samples(src_));
}

TEST_F(HeightfieldErodeV3Test, SingleWorkerIsTheSameOnAnyCoreCount) {
  Fill(40, 30);
  SetFlag(erode_, "fix_gradient_bug", true);
  nxSetFinalOverrideNumCores(true, 1);
  const std::vector<float> one = Run();
  // The last entry returns to one core after the others, which also shows that earlier runs leave
  // nothing behind in the node that alters the result.
  for (int cores : {4, 0, 1}) {
    SCOPED_TRACE(cores);
    nxSetFinalOverrideNumCores(true, cores);
    EXPECT_EQ(Run(), one);
  }
  // Each border mode is a different run.
  Set(erode_, "border_flow_mode", 0);
  const std::vector<float> stop = Run();
  Set(erode_, "border_flow_mode", 1);
  EXPECT_NE(Run(), stop);
}

TEST_F(HeightfieldErodeV3Test, SlipAtNinetyDegreesNeverSlips) {
  Fill(24, 24);
  Set(erode_, "slip_angle", 90.0);
  const std::vector<float> off = Run();
  SetFlag(erode_, "slip_at_angle", true);
  // The threshold at 90 degrees is the same 100000 as with slipping off. Exact equality also
  // relies on Direction using the same number of draws whether or not slipping is enabled.
  EXPECT_EQ(Run(), off);
  Set(erode_, "slip_angle", 5.0);
  EXPECT_NE(Run(), off);
}

TEST_F(HeightfieldErodeV3Test, DifferenceMapIsErodedMinusInputWithItsRange) {
  Fill(32, 32);
  Set(erode_, "deposition", 1.0);
  Set(erode_, "deposition_rate", 1.0);
  const std::vector<float> eroded = Run();
  root_.progress.clear();
  Set(erode_, "result_mode", 1);
  const std::vector<float> diff = Run();
  const std::vector<float> in = Samples(src_);
  ASSERT_EQ(diff.size(), in.size());
  bool lowered = false, raised = false;
  for (size_t i = 0; i < diff.size(); ++i) {
    // Exact comparison is possible because the single worker repeats the same erosion for both
    // runs; only the final subtraction differs.
    EXPECT_EQ(diff[i], eroded[i] - in[i]);
    lowered = lowered || diff[i] < 0.0f;
    raised = raised || diff[i] > 0.0f;
  }
  EXPECT_TRUE(lowered);
  EXPECT_TRUE(raised);
  // The stored range must describe the differences, not the eroded heights they replaced.
  EXPECT_FLOAT_EQ(erode_->HfMinZ(), *std::min_element(diff.begin(), diff.end()));
  EXPECT_FLOAT_EQ(erode_->HfMaxZ(), *std::max_element(diff.begin(), diff.end()));
  ASSERT_GE(root_.progress.size(), 2u);
  const size_t n = root_.progress.size();
  EXPECT_EQ(root_.progress[n - 2].text, "HeightfieldErode: Difference Map");
  EXPECT_FLOAT_EQ(root_.progress[n - 2].fraction, 0.5f);
  EXPECT_EQ(root_.progress[n - 1].text, "HeightfieldErode: Difference Map");
  EXPECT_FLOAT_EQ(root_.progress[n - 1].fraction, 1.0f);
}

TEST_F(HeightfieldErodeV3Test, DropletOffTheLowEdgeWrapsOnlyInWrapMode) {
  // One droplet of 30 steps on a plane falling towards -x, with no deviation: it runs west,
  // and only when it wraps does it reach the columns east of its start.
  const int w = 16, h = 16;
  src_->Fill(w, h, [](int i, int) { return 10.0 * i; });
  ASSERT_EQ(Operate(src_), 1);
  int x0 = 0, y0 = 0;
  erosiontest::FirstStart(w, h, x0, y0);
  // Leaves at least one column at x0 + 2 or beyond; without it the check of the eastern columns
  // would have nothing to look at.
  ASSERT_LT(x0, w - 2);
  Set(erode_, "duration", 1.0 / (w * h));
  // Each step is one cell long, so 30 steps cross the 16 columns and, when wrapping, come in again
  // from the east.
  Set(erode_, "flow_distance", erosiontest::FlowForSteps(30));
  Set(erode_, "diffusion", 0.0);
  Set(erode_, "result_mode", 1);
  auto eastChanged = [&](const std::vector<float>& diff) {
    bool changed = false;
    for (int y = 0; y < h; ++y)
      for (int x = x0 + 2; x < w; ++x) changed = changed || diff[y * w + x] != 0.0f;
    return changed;
  };
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Set(erode_, "border_flow_mode", mode);
    const std::vector<float> diff = Run();
    // Without deviation only the tiny slope noise moves the droplet sideways, so it reaches column
    // 0 still in its starting row.
    EXPECT_NE(diff[y0 * w + 0], 0.0f) << "the west edge is eroded";
    EXPECT_EQ(eastChanged(diff), mode == 2);
  }
}

// On a single sample every neighbour the kernel and the bilinear cell ask for is outside the map
// and has to fall back on sample 0.
TEST_F(HeightfieldErodeV3Test, OneSampleInputRunsNormally) {
  Fill(1, 1);
  for (int mode : {0, 1, 2}) {
    Set(erode_, "border_flow_mode", mode);
    const std::vector<float> one = Run();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(std::isfinite(one[0]));
    EXPECT_TRUE(erode_->HfIsValid());
  }
}

TEST_F(HeightfieldErodeV3Test, StopAtTheStartKeepsTheCopiedInput) {
  Fill(32, 32);
  root_.stopAt = 1;  // the report before the workers start
  EXPECT_EQ(erode_->OperateNow(), 0);
  EXPECT_TRUE(erode_->HfIsValid());
  EXPECT_EQ(Samples(erode_), Samples(src_));
}

TEST_F(HeightfieldErodeV3Test, StopDuringAMultiThreadRunLeavesAValidPartialMap) {
  Fill(256, 256);
  nxSetFinalOverrideNumCores(true, 4);
  SetFlag(erode_, "multi-thread", true);
  // 65536 samples x 10 make 655360 droplets, 163840 per worker, enough work for the watch loop to
  // report while the workers still run.
  Set(erode_, "duration", 10.0);
  Set(erode_, "result_mode", 1);
  root_.stopAt = 2;  // the first report of the watch loop
  int result = -1;
  nxtest::Capture([&] { result = erode_->OperateNow(); });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(erode_->HfIsValid());
  // No difference map after a stop: the partly eroded heights stay.
  const std::vector<float> partial = Samples(erode_);
  EXPECT_NE(partial, Samples(src_));
  // The range has to be brought up to date after a stop too, since the heights have already
  // changed.
  EXPECT_FLOAT_EQ(erode_->HfMinZ(), *std::min_element(partial.begin(), partial.end()));
  for (const hftest::Parent::Report& r : root_.progress)
    EXPECT_EQ(r.text, "HeightfieldErode: Eroding");
}

TEST_F(HeightfieldErodeV3Test, MultiThreadRunErodesOnAllWorkers) {
  Fill(64, 64);
  nxSetFinalOverrideNumCores(true, 4);
  SetFlag(erode_, "multi-thread", true);
  SetFlag(erode_, "fix_gradient_bug", true);
  // Only change, finite values and full progress are checked; equal heights from run to run are
  // promised for the single worker alone.
  const std::vector<float> eroded = Run();
  EXPECT_NE(eroded, Samples(src_));
  EXPECT_TRUE(std::all_of(eroded.begin(), eroded.end(), [](float v) { return std::isfinite(v); }));
  EXPECT_FLOAT_EQ(root_.progress.back().fraction, 1.0f);
}

TEST_F(HeightfieldErodeV3Test, ManualSwitchDecidesWhatChangesAndEvaluationsDo) {
  Fill(20, 20);
  // Off: evaluation computes nothing, and changes keep the node's last result.
  EXPECT_EQ(Operate(erode_), 1);
  // The evaluation reports success although nothing has been computed yet, so a caller can meet an
  // empty map here.
  EXPECT_EQ(erode_->Width(), 0);
  const std::vector<float> first = Run();
  Set(erode_, "erosion_power", 0.5);
  EXPECT_TRUE(erode_->HfIsValid());
  EXPECT_EQ(Operate(erode_), 1);
  EXPECT_EQ(Samples(erode_), first);
  // On: the switch itself does not invalidate, later changes do and evaluation recomputes.
  SetFlag(erode_, "auto_calculate", true);
  EXPECT_TRUE(erode_->HfIsValid());
  // With automatic calculation on, a change only marks the result as invalid; the next evaluation
  // does the work.
  Set(erode_, "erosion_power", 0.1);
  EXPECT_FALSE(erode_->HfIsValid());
  EXPECT_EQ(Operate(erode_), 1);
  EXPECT_NE(Samples(erode_), first);
}

TEST_F(HeightfieldErodeV3Test, WithoutInputEvaluationFailsAndTheButtonMakesZeros) {
  Link(erode_, "");
  SetFlag(erode_, "auto_calculate", true);
  EXPECT_EQ(Operate(erode_), 0);
  Press(erode_->calculateButton);
  // The button still leaves a valid map of four zero samples, whereas evaluation returns 0 for the
  // same state.
  EXPECT_EQ(Samples(erode_), std::vector<float>(4, 0.0f));
  EXPECT_TRUE(erode_->HfIsValid());
}

TEST_F(HeightfieldErodeV3Test, FailingInputFailsEvaluation) {
  Fill(8, 8);
  SetFlag(erode_, "auto_calculate", true);
  src_->fail = true;
  // Makes the source compute again; its earlier valid result would otherwise hide the failure
  // flag.
  src_->HfInvalidate();
  EXPECT_EQ(Operate(erode_), 0);
}

TEST_F(HeightfieldErodeV3Test, FirstCreationSetsTheNewerBehaviour) {
  // The last argument runs the first-creation step, which replaces four of the declared defaults;
  // the fixture's node is made without it.
  auto* fresh = Make<HeightfieldErodeV3>("hftest_erode_v3", "Fresh", true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->deposition, 1.0);
  EXPECT_EQ(fresh->depositionRate, 1.0);
  EXPECT_EQ(fresh->multiThread, 1);
  EXPECT_EQ(fresh->fixGradientBug, 1);
  // A node read from a file keeps the declared defaults.
  EXPECT_EQ(erode_->deposition, 0.5);
  EXPECT_EQ(erode_->depositionRate, 0.0);
  EXPECT_EQ(erode_->multiThread, 0);
  EXPECT_EQ(erode_->fixGradientBug, 0);
  EXPECT_EQ(erode_->borderFlowMode, 2);
  EXPECT_EQ(erode_->diffusion, 3.0);
}

}  // namespace
