// Tests of the river: the bank profile against its closed form, the distance behind the start,
// short and degenerate courses, the carving's limits and a repeatable course.
#include "plugins/corenodes/heightfields/heightfield_make_river.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

double Bumpy(int i, int j) { return 20 + 6 * std::sin(i * 0.37) * std::cos(j * 0.23) + 0.05 * i; }

TEST(River, QueryAgainstTheClosedForm) {
  const River r(nx2Vector(0, 0), nx2Vector(100, 0), 0.0f, 0.0f);
  struct Case {
    double d;
    float want;
  };
  const Case kCases[] = {{0, 0},  {0.25, 1.9140625f}, {0.5, 5.625f}, {0.75, 8.7890625f},
                         {1, 10}, {1.5, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.d);
    // Beside the course at distance d times a bank of 8.
    EXPECT_FLOAT_EQ(r.Query(nx2Vector(50, 8 * c.d), 0.0f, 8.0f, 10.0f), c.want);
    const double t = c.d < 1 ? c.d * (2 - c.d) : 1.0;
    EXPECT_NEAR(r.Query(nx2Vector(50, -8 * c.d), 0.0f, 8.0f, 10.0f), 10 * t * t, 1e-5);
  }
  // At or below the river altitude a sample stays.
  EXPECT_EQ(r.Query(nx2Vector(50, 0), 0.0f, 8.0f, -3.0f), -3.0f);
}

TEST(River, BehindTheStartTheDistanceCountsFourTimesBeyondTheEndOnce) {
  const River r(nx2Vector(0, 0), nx2Vector(10, 0), 0.0f, 0.0f);
  // One unit behind the start: distance 4 of a bank of 8, d = 0.5.
  EXPECT_FLOAT_EQ(r.Query(nx2Vector(-1, 0), 0.0f, 8.0f, 10.0f), 5.625f);
  // One unit beyond the end: d = 1/8.
  const double t = 0.125 * (2 - 0.125);
  EXPECT_NEAR(r.Query(nx2Vector(11, 0), 0.0f, 8.0f, 10.0f), 10 * t * t, 1e-5);
  // Zero length: direction and normal zero, every point at distance 0.
  const River point(nx2Vector(3, 3), nx2Vector(3, 3), 1.0f, 1.0f);
  EXPECT_EQ(point.direction, nx2Vector(0, 0));
  EXPECT_EQ(point.Query(nx2Vector(40, -7), 0.0f, 8.0f, 10.0f), 1.0f);
}

class HeightfieldMakeRiverTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    src_ = MakeSource();
    river_ = Make<HeightfieldMakeRiver>("hftest_river", "River");
    Link(river_, "Source");
  }
  hftest::Source* src_ = nullptr;
  HeightfieldMakeRiver* river_ = nullptr;
};

TEST_F(HeightfieldMakeRiverTest, TwentyGridUnitsOrLessIsOneLeaf) {
  src_->Fill(40, 40, Bumpy);
  ASSERT_EQ(Operate(river_), 1);
  River exact(nx2Vector(0, 0), nx2Vector(12, 16), 0.0f, 0.0f);  // length 20
  river_->FindRiverCourse(exact, 1.0f);
  EXPECT_TRUE(exact.IsLeaf());
  River longer(nx2Vector(0, 0), nx2Vector(30, 30), 0.0f, 0.0f);
  river_->FindRiverCourse(longer, 1.0f);
  EXPECT_FALSE(longer.IsLeaf());
  EXPECT_GE(longer.LeafCount(), 3);
  // Every leaf is short and the halves join end to start.
  std::function<void(const River&)> check = [&](const River& r) {
    if (r.IsLeaf()) {
      EXPECT_LE(r.length, 20.0);
      return;
    }
    EXPECT_EQ(r.firstHalf->start, r.start);
    EXPECT_EQ(r.firstHalf->end, r.secondHalf->start);
    EXPECT_EQ(r.secondHalf->end, r.end);
    check(*r.firstHalf);
    check(*r.secondHalf);
  };
  check(longer);
}

TEST_F(HeightfieldMakeRiverTest, StartEqualToEndLowersEverySampleAboveItsAltitude) {
  src_->Fill(6, 5, [](int i, int j) { return i == 2 && j == 2 ? -4.0 : 5.0 + i; });
  Set(river_, "start_position", nx2Vector(300, 300));
  Set(river_, "end_position", nx2Vector(300, 300));
  Set(river_, "start_altitude", 1.0);
  Set(river_, "end_altitude", 1.0);
  ASSERT_EQ(Operate(river_), 1);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 6; ++i) EXPECT_EQ(river_->Pixel(i, j), i == 2 && j == 2 ? -4.0f : 1.0f);
}

TEST_F(HeightfieldMakeRiverTest, CarvingNeverRaisesAndTwoEvaluationsAgree) {
  src_->Fill(80, 60, Bumpy, 10, 10, 1);
  Set(river_, "start_position", nx2Vector(0, 100));
  Set(river_, "end_position", nx2Vector(790, 500));
  Set(river_, "start_altitude", 18.0);
  Set(river_, "end_altitude", 12.0);
  Set(river_, "cut_distance", 40.0);
  const nxMersenneTwister shared = nxGlobalRand;
  ASSERT_EQ(Operate(river_), 1);
  const std::vector<float> first = Samples(river_);
  const std::vector<float> in = Samples(src_);
  int carved = 0;
  for (size_t k = 0; k < in.size(); ++k) {
    EXPECT_LE(first[k], in[k]);
    carved += first[k] < in[k];
  }
  EXPECT_GT(carved, 100);
  EXPECT_EQ(root_.progress.front().text, "HeightfieldMakeRiver: Starting");
  EXPECT_EQ(root_.progress.back().text, "HeightfieldMakeRiver: Done");
  river_->HfInvalidate();
  ASSERT_EQ(Operate(river_), 1);
  EXPECT_EQ(Samples(river_), first);
  // The shared generator was neither reseeded nor drawn from.
  nxMersenneTwister copy = shared;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(nxGlobalRand.genrand(), copy.genrand());
}

TEST_F(HeightfieldMakeRiverTest, ACutDistanceOfZeroChangesOnlySamplesOnTheCourse) {
  src_->Fill(20, 11, [](int, int) { return 3.0; });
  Set(river_, "start_position", nx2Vector(0, 5));
  Set(river_, "end_position", nx2Vector(15, 5));
  Set(river_, "cut_distance", 0.0);
  ASSERT_EQ(Operate(river_), 1);
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(river_->Pixel(i, j), j == 5 && i <= 15 ? 0.0f : 3.0f) << i << "," << j;
}

TEST_F(HeightfieldMakeRiverTest, CutDepthMovesOnlyTheCourse) {
  src_->Fill(30, 30, Bumpy);
  Set(river_, "start_position", nx2Vector(2, 3));
  Set(river_, "end_position", nx2Vector(14, 15));
  Set(river_, "cut_distance", 6.0);
  ASSERT_EQ(Operate(river_), 1);
  const std::vector<float> shallow = Samples(river_);
  Set(river_, "cut_depth", 500.0);
  ASSERT_EQ(Operate(river_), 1);
  // A single leaf: no course search, so the profile alone decides.
  EXPECT_EQ(Samples(river_), shallow);
}

TEST_F(HeightfieldMakeRiverTest, AStopWhileCarvingKeepsTheRowsDoneAndTheNodeValid) {
  src_->Fill(10, 10, [](int, int) { return 5.0; });
  Set(river_, "start_position", nx2Vector(0, 0));
  Set(river_, "end_position", nx2Vector(9, 9));
  Set(river_, "cut_distance", 2.0);
  root_.stopAt = 5;  // starting, finding course, rows 0 and 1, then row 2 stops
  EXPECT_EQ(Operate(river_), 0);
  EXPECT_TRUE(river_->HfIsValid());
  EXPECT_EQ(river_->Pixel(0, 0), 0.0f);
  EXPECT_EQ(river_->Pixel(2, 2), 5.0f);
  EXPECT_EQ(root_.progress.back().text, "HeightfieldMakeRiver: Carving river");
}

}  // namespace
