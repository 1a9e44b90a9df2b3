// Tests of the river: the bank profile against its closed form, the distance behind the start,
// short and degenerate courses, the carving's limits and a repeatable course.
#include "plugins/corenodes/heightfields/heightfield_make_river.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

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
  // On the course the altitude runs from start to end: a quarter along, 0.25 end + 0.75 start.
  const River sloped(nx2Vector(0, 0), nx2Vector(100, 0), 10.0f, 0.0f);
  EXPECT_FLOAT_EQ(sloped.Query(nx2Vector(25, 0), 0.0f, 8.0f, 100.0f), 7.5f);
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

TEST_F(HeightfieldMakeRiverTest, ParametersAndDefaults) {
  nxHeightfield plain;
  const std::vector<std::string> want = {
      "make_river",   "[27]",      "start_position", "start_altitude", "end_position",
      "end_altitude", "cut_depth", "cut_angle",      "cut_distance",   "[28]"};
  EXPECT_EQ(corenodestest::DescribeParams(*river_, plain.NumParams()), want);
  EXPECT_EQ(river_->makeRiver, 1);
  EXPECT_EQ(river_->startPosition, nx2Vector(0, 0));
  EXPECT_EQ(river_->endPosition, nx2Vector(1000, 1000));
  EXPECT_EQ(river_->startAltitude, 0.0);
  EXPECT_EQ(river_->endAltitude, 0.0);
  EXPECT_EQ(river_->cutDepth, 10.0);
  EXPECT_EQ(river_->cutAngle, 45.0);
  EXPECT_EQ(river_->cutDistance, 200.0);
  struct Range {
    const char* name;
    double min, max, focus;
  };
  const Range kRanges[] = {{"start_altitude", -1000, 1000, 1},
                           {"end_altitude", -1000, 1000, 1},
                           {"cut_depth", -1000, 1000, 1},
                           {"cut_angle", 0, 90, 1},
                           {"cut_distance", 0, 100000, 4}};
  for (const Range& r : kRanges) {
    SCOPED_TRACE(r.name);
    int index = -1;
    ASSERT_TRUE(river_->FindParam(index, r.name));
    const auto* hint = static_cast<const nxDoubleHint*>(river_->ParamHint(index));
    ASSERT_NE(hint, nullptr);
    EXPECT_DOUBLE_EQ(hint->Settings().minValue, r.min);
    EXPECT_DOUBLE_EQ(hint->Settings().maxValue, r.max);
    EXPECT_DOUBLE_EQ(hint->Settings().focusPower, r.focus);
  }
  int start = -1, end = -1, depth = -1;
  ASSERT_TRUE(river_->FindParam(start, "start_altitude"));
  ASSERT_TRUE(river_->FindParam(end, "end_altitude"));
  ASSERT_TRUE(river_->FindParam(depth, "cut_depth"));
  EXPECT_EQ(river_->ParamHint(start), river_->ParamHint(end));
  EXPECT_EQ(river_->ParamHint(start), river_->ParamHint(depth));
  for (const char* name : {"make_river", "start_position", "end_position"}) {
    int index = -1;
    ASSERT_TRUE(river_->FindParam(index, name));
    EXPECT_EQ(river_->ParamHint(index), nullptr) << name;
  }
}

TEST_F(HeightfieldMakeRiverTest, PositionsAndAltitudesByTheirScalesTheBankByTheVertical) {
  // X scale 2, Y scale 4, Z scale 5: the course runs from grid (0, 10) to (19, 10), one leaf,
  // at raw altitudes 2 to 4; a bank of 20 m is 4 grid units.
  src_->Fill(
      24, 20, [](int, int) { return 10.0; }, 2, 4, 5);
  Set(river_, "start_position", nx2Vector(0, 40));
  Set(river_, "end_position", nx2Vector(38, 40));
  Set(river_, "start_altitude", 10.0);
  Set(river_, "end_altitude", 20.0);
  Set(river_, "cut_distance", 20.0);
  ASSERT_EQ(Operate(river_), 1);
  for (int x : {0, 5, 10, 15, 19}) {
    SCOPED_TRACE(x);
    const double s = x / 19.0;
    const double altitude = s * 4 + (1 - s) * 2;
    EXPECT_NEAR(river_->Pixel(x, 10), altitude, 1e-5);
    // Two rows off the course: d = 2 / 4.
    EXPECT_NEAR(river_->Pixel(x, 12), altitude + (10 - altitude) * 0.5625, 1e-5);
    EXPECT_EQ(river_->Pixel(x, 14), 10.0f);
  }
}

TEST_F(HeightfieldMakeRiverTest, ACourseOfOneSplitFollowsTheSeededDraws) {
  // A ramp rising along x: the lowest candidate is the one nearest the start, all above the
  // estimate 5 - 30 * 0.5 * 0.01, which then sets the split altitude. 30 grid units
  // give three candidates and two leaves of about 15.
  src_->Fill(40, 21, [](int i, int) { return i + 20; });
  // A course without length above the ramp: the evaluation seeds the generator, draws
  // nothing and carves nothing.
  Set(river_, "end_position", nx2Vector(0, 0));
  Set(river_, "start_altitude", 100.0);
  Set(river_, "end_altitude", 100.0);
  ASSERT_EQ(Operate(river_), 1);
  ASSERT_EQ(Samples(river_), Samples(src_));
  River course(nx2Vector(0, 10), nx2Vector(30, 10), 5.0f, 0.0f);
  river_->FindRiverCourse(course, 1.0f);
  nxMersenneTwister g;
  g.sgenrand(0);
  nx2Vector split(15, 10);
  double lowest = 0;
  bool found = false;
  for (int k = 0; k < 3; ++k) {
    const double u = (g.genrand() / 4294967295.0 - 0.5) * 1.0;
    const double v = (g.genrand() / 4294967295.0 - 0.5) * 0.5 + 0.5;
    ASSERT_GE(v, 0.25);
    ASSERT_LE(v, 0.75);
    // The normal of a segment along +x is (0, -1).
    const nx2Vector c(30 * v, 10 - 30 * u);
    const double rx = std::floor(c.x + 0.5), ry = std::floor(c.y + 0.5);
    if (rx < 0 || rx > 39 || ry < 0 || ry > 20) continue;  // off the grid
    const double t = std::floor(c.x) + 10.0;               // the sample less cut_depth 10
    if (!found || t < lowest) {
      if (found) split = c;
      found = true;
      lowest = t;
    }
  }
  ASSERT_FALSE(course.IsLeaf());
  EXPECT_TRUE(course.firstHalf->IsLeaf());
  EXPECT_TRUE(course.secondHalf->IsLeaf());
  EXPECT_NEAR(course.firstHalf->end.x, split.x, 1e-9);
  EXPECT_NEAR(course.firstHalf->end.y, split.y, 1e-9);
  // max(min(5, 0), min(5 - 30 * 0.5 * 0.01, lowest))
  const float splitAltitude = static_cast<float>(std::max(0.0, std::min(4.85, lowest)));
  EXPECT_FLOAT_EQ(course.firstHalf->endAltitude, splitAltitude);
  EXPECT_FLOAT_EQ(course.secondHalf->startAltitude, splitAltitude);
  EXPECT_EQ(course.firstHalf->startAltitude, 5.0f);
  EXPECT_EQ(course.secondHalf->endAltitude, 0.0f);
}

TEST_F(HeightfieldMakeRiverTest, SplitAltitudesFallTowardsTheEndAndNeverBelowIt) {
  src_->Fill(120, 90, Bumpy);
  ASSERT_EQ(Operate(river_), 1);
  std::function<void(const River&, std::vector<const River*>&)> leaves =
      [&](const River& r, std::vector<const River*>& out) {
        if (r.IsLeaf()) {
          out.push_back(&r);
          return;
        }
        leaves(*r.firstHalf, out);
        leaves(*r.secondHalf, out);
      };
  // Falling: altitudes never rise along the course and stay at or above the end's.
  River falling(nx2Vector(2, 3), nx2Vector(115, 80), 30.0f, 12.0f);
  river_->FindRiverCourse(falling, 1.0f);
  std::vector<const River*> path;
  leaves(falling, path);
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(path.front()->start, falling.start);
  EXPECT_EQ(path.back()->end, falling.end);
  for (size_t k = 0; k < path.size(); ++k) {
    EXPECT_LE(path[k]->length, 20.0);
    EXPECT_LE(path[k]->endAltitude, path[k]->startAltitude) << k;
    EXPECT_GE(path[k]->endAltitude, 12.0f) << k;
    if (k > 0) {
      EXPECT_EQ(path[k]->start, path[k - 1]->end);
    }
  }
  // Rising: every split point keeps the start altitude; only the last leaf climbs.
  River rising(nx2Vector(2, 3), nx2Vector(115, 80), 5.0f, 40.0f);
  river_->FindRiverCourse(rising, 1.0f);
  path.clear();
  leaves(rising, path);
  ASSERT_GT(path.size(), 4u);
  for (size_t k = 0; k + 1 < path.size(); ++k) EXPECT_EQ(path[k]->endAltitude, 5.0f) << k;
  EXPECT_EQ(path.back()->endAltitude, 40.0f);
}

TEST_F(HeightfieldMakeRiverTest, ProgressRunsFromStartThroughEachRowToDone) {
  src_->Fill(5, 4, [](int, int) { return 1.0; });
  ASSERT_EQ(Operate(river_), 1);
  const auto& p = root_.progress;
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0].text, "HeightfieldMakeRiver: Starting");
  EXPECT_EQ(p[0].fraction, 0.0f);
  EXPECT_EQ(p[1].text, "HeightfieldMakeRiver: Finding course");
  EXPECT_EQ(p[1].fraction, 0.01f);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(p[2 + y].text, "HeightfieldMakeRiver: Carving river");
    EXPECT_EQ(p[2 + y].fraction, 0.5f + 0.125f * y);
  }
  EXPECT_EQ(p[6].text, "HeightfieldMakeRiver: Done");
  EXPECT_EQ(p[6].fraction, 1.0f);
}

TEST_F(HeightfieldMakeRiverTest, AStopWhileFindingTheCourseLeavesTheCopyUncarvedAndValid) {
  src_->Fill(10, 10, [](int, int) { return 5.0; });
  root_.stopAt = 2;
  EXPECT_EQ(Operate(river_), 0);
  EXPECT_TRUE(river_->HfIsValid());
  EXPECT_EQ(Samples(river_), Samples(src_));
  EXPECT_EQ(river_->HfMaxZ(), 5.0f);
}

TEST_F(HeightfieldMakeRiverTest, AFailingInputFailsAndLeavesTheNodeInvalid) {
  src_->Fill(10, 10, [](int, int) { return 5.0; });
  src_->fail = true;
  EXPECT_EQ(Operate(river_), 0);
  EXPECT_FALSE(river_->HfIsValid());
  EXPECT_TRUE(root_.progress.empty());
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The address space this process has mapped, in bytes.
size_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(HeightfieldMakeRiverTest, AnAllocationThatFailsLeavesTheNodeInvalidForALaterTry) {
  // In a fresh process, so that no memory freed by earlier tests can serve the copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        src_->Fill(4000, 2000, [](int, int) { return 5.0; });  // 32 MB of samples
        Set(river_, "end_position", nx2Vector(0, 0));          // one leaf: a quick carving
        rlimit old{};
        if (getrlimit(RLIMIT_AS, &old) != 0) std::_Exit(2);
        rlimit tight = old;
        tight.rlim_cur = MappedBytes() + (8u << 20);
        if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < tight.rlim_cur) std::_Exit(0);
        if (setrlimit(RLIMIT_AS, &tight) != 0) std::_Exit(2);
        const int result = Operate(river_);
        if (setrlimit(RLIMIT_AS, &old) != 0) std::_Exit(2);
        if (result != 0) std::_Exit(3);
        if (river_->HfIsValid()) std::_Exit(4);
        // With room again the next request carves the copy.
        if (Operate(river_) != 1) std::_Exit(5);
        if (river_->HfXPnts() != 4000 || river_->HfYPnts() != 2000) std::_Exit(6);
        std::_Exit(river_->Pixel(0, 0) == 0.0f ? 0 : 7);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
