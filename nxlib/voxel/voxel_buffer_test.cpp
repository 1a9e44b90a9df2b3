// Tests of voxel buffers and caches: ideal counts, sampling one voxel, the linear and smooth
// lattices with their final-only twins, caches without storage and many threads at once.
#include "nxlib/voxel/voxel_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "nxlib/voxel/voxel_box_projector.h"

namespace {

// World space is grid space: the box is the grid's counts.
struct Grid {
  Grid(int nx, int ny, int nz, int required) {
    projector.Init(nxBoundingBox(nxVector(0, 0, 0), nxVector(nx, ny, nz)));
    EXPECT_TRUE(cache.InitVoxelBuffer(&projector, nx, ny, nz, required, "test.voxelBuffer"));
  }
  nxVoxelBoxProjector projector;
  nxVoxelCache<nxFCol> cache;
};

// data1: a Feed. Hands out its samples in order (the last one repeated) and counts calls.
struct Feed {
  std::vector<float> samples{1.0f};
  bool valid = true;
  int calls = 0;
  nxVector lastPosition;
};
nxFCol FeedSample(bool& valid, const nxVector& position, unsigned long, void* data1, void*, void*,
                  void*) {
  Feed& f = *static_cast<Feed*>(data1);
  const size_t n = static_cast<size_t>(f.calls) < f.samples.size() ? f.calls : f.samples.size() - 1;
  ++f.calls;
  f.lastPosition = position;
  if (!f.valid) valid = false;
  return nxFCol(f.samples[n], f.samples[n], f.samples[n]);
}

// The voxel's index in red; data1, when given, an atomic call counter.
nxFCol IndexSample(bool&, const nxVector&, unsigned long index, void* data1, void*, void*, void*) {
  if (data1) static_cast<std::atomic<int>*>(data1)->fetch_add(1);
  return nxFCol(static_cast<float>(index), 1.0f, 0.0f);
}

nxFCol Constant5(bool&, const nxVector&, unsigned long, void*, void*, void*, void*) {
  return nxFCol(5.0f, 5.0f, 5.0f);
}

nxFCol LookOne(nxVoxelCache<nxFCol>& cache, int i, int j, int k, Feed& feed, bool force = false) {
  nxVector at = cache.CentreToWorld(i, j, k);
  return cache.LookupOne(i, j, k, at, force, FeedSample, &feed, nullptr, nullptr, nullptr);
}

void Fill(nxVoxelCache<nxFCol>& cache, int i, int j, int k, float v) {
  Feed feed;
  feed.samples = {v};
  for (int n = 0; n < cache.requiredSamples; ++n) LookOne(cache, i, j, k, feed);
}

}  // namespace

TEST(VoxelBuffer, IdealCountsFollowTheAxisOrderingAndItsTies) {
  struct Case {
    nxVector max;
    double budget;
    int x, y, z;
  };
  // Expected counts from an independent implementation of the same steps; one case per branch
  // and tie of the ordering.
  const Case kCases[] = {
      {{10, 10, 10}, 1000, 10, 10, 10},  // X = Y
      {{1, 1, 2}, 1000, 7, 8, 16},       // X = Y makes z the "smallest" axis
      {{1, 1, 0.5}, 1000, 11, 12, 7},    // X = Y
      {{2, 1, 1}, 1000, 15, 8, 8},       // X > Y, Z = Y
      {{3, 2, 1}, 1000, 15, 11, 6},      // X > Y, Z < Y
      {{3, 2, 2}, 1000, 12, 9, 9},       // X > Y, Z = Y
      {{2, 1, 3}, 1000, 11, 6, 15},      // X > Y, Z > X
      {{2, 1, 2}, 1000, 11, 7, 12},      // X > Y, Y < Z = X
      {{1, 2, 3}, 6000, 10, 20, 30},     // Y > X, Z > Y
      {{1, 2, 2}, 1000, 7, 11, 12},      // Y > X, Z = Y
      {{2, 3, 1}, 1000, 11, 15, 6},      // Y > X, Z < X
      {{2, 3, 2}, 1000, 9, 12, 9},       // Y > X, Z = X
      {{1, 1, 1}, 0.5, 1, 1, 1},         // a budget below 1 counts as 1 in the edges
      {{4, 2, 1}, -5, 1, 1, 1},
      {{1, 1, 1}, 1e30, 1, 1, 1},  // counts beyond the int range become 1
      {{5, 3, 2}, std::numeric_limits<double>::quiet_NaN(), 1, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.max.x << " " << c.max.y << " " << c.max.z << " budget " << c.budget);
    int counts[3] = {-7, -7, -7};
    testing::internal::CaptureStdout();
    nxVoxelBuffer::GetIdealSizeFromBoundingBox(counts, nxBoundingBox(nxVector(), c.max), c.budget);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(counts[0], c.x);
    EXPECT_EQ(counts[1], c.y);
    EXPECT_EQ(counts[2], c.z);
  }
}

TEST(VoxelBuffer, FlatAndNaNBoxesWarnOnceAndStillGetCounts) {
  const std::string kWarning =
      "Warning: A box with zero volume was passed to "
      "nxVoxelBuffer::GetIdealSizeFromBoundingBox()\n";
  int counts[3] = {0, 0, 0};
  testing::internal::CaptureStdout();
  nxVoxelBuffer::GetIdealSizeFromBoundingBox(
      counts, nxBoundingBox(nxVector(0, 0, 0), nxVector(1000, 0, 1000)), 1e6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kWarning);
  EXPECT_EQ(counts[0], 1000);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1000);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  testing::internal::CaptureStdout();
  nxVoxelBuffer::GetIdealSizeFromBoundingBox(
      counts, nxBoundingBox(nxVector(0, 0, 0), nxVector(0, nan, 0)), 1000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kWarning);
  for (int c : counts) EXPECT_GE(c, 1);
}

TEST(VoxelCache, InitialisationLaysOutEmptyImages) {
  Grid g(3, 4, 5, 16);
  const nxVoxelCache<nxFCol>& c = g.cache;
  EXPECT_TRUE(c.HasStorage());
  EXPECT_EQ(c.name, "test.voxelBuffer");
  EXPECT_EQ(c.requiredSamples, 16);
  EXPECT_EQ(c.countsD[1], 4.0);
  EXPECT_EQ(c.inverseCounts[2], 0.2);
  EXPECT_EQ(c.Index(2, 3, 4), 2u + 3u * (3u + 4u * 4u));
  EXPECT_EQ(c.values.SizeX(), 3);
  EXPECT_EQ(c.values.Channels(), 3);
  EXPECT_EQ(c.values.BytesPerChannel(), 4);
  EXPECT_EQ(c.flags.SizeZ(), 5);
  EXPECT_EQ(c.flags.Channels(), 1);
  EXPECT_EQ(c.flags.BytesPerChannel(), 2);
  for (int k = 0; k < 5; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.SampleCount(i, j, k), 0);
        EXPECT_EQ(c.GetValueWithLockOnMutex(i, j, k), nxFCol());
      }
  // The index is 64-bit: a grid of more than 2^32 voxels addresses its last one.
  nxVoxelBuffer big;
  big.SetLayout(&g.projector, 65536, 65536, 4);
  EXPECT_EQ(big.Index(65535, 65535, 3), 4ull * 65536 * 65536 - 1);
}

TEST(VoxelCache, LookupOneAveragesUntilFinal) {
  Grid g(2, 2, 2, 3);
  Feed feed;
  feed.samples = {3.0f, 6.0f, 9.0f, 100.0f};
  EXPECT_EQ(LookOne(g.cache, 1, 0, 1, feed).r, 3.0f);
  EXPECT_EQ(LookOne(g.cache, 1, 0, 1, feed).r, 4.5f);
  EXPECT_EQ(LookOne(g.cache, 1, 0, 1, feed).r, 6.0f);
  EXPECT_EQ(g.cache.SampleCount(1, 0, 1), 3);
  EXPECT_EQ(LookOne(g.cache, 1, 0, 1, feed).r, 6.0f);
  EXPECT_EQ(feed.calls, 3) << "a final voxel calls no callback";
  EXPECT_EQ(feed.lastPosition, nxVector(1.5, 0.5, 1.5)) << "sampled at the given position";

  // R 1: the first valid sample is final.
  Grid one(2, 2, 2, 1);
  Feed f1;
  f1.samples = {2.0f, 7.0f};
  EXPECT_EQ(LookOne(one.cache, 0, 1, 0, f1).r, 2.0f);
  EXPECT_EQ(LookOne(one.cache, 0, 1, 0, f1).r, 2.0f);
  EXPECT_EQ(f1.calls, 1);
}

TEST(VoxelCache, RequiredSamplesStayWithinTheSixteenBitCounts) {
  // 0 would make every voxel final at zero without a sample; above 65535 the 16-bit counts
  // could never reach it.
  const std::pair<int, int> kCases[] = {{0, 1}, {-5, 1}, {1, 1}, {65535, 65535}, {70000, 65535}};
  for (const auto& [asked, kept] : kCases) {
    Grid g(2, 2, 2, asked);
    EXPECT_EQ(g.cache.requiredSamples, kept) << asked;
    Feed feed;
    feed.samples = {2.0f};
    EXPECT_EQ(LookOne(g.cache, 1, 1, 1, feed).r, 2.0f) << asked;
    EXPECT_EQ(feed.calls, 1) << asked;
    EXPECT_EQ(g.cache.SampleCount(1, 1, 1), 1) << asked;
  }
}

TEST(VoxelCache, ForcedSamplesReplaceOneShareOfAFinalVoxel) {
  Grid g(2, 2, 2, 4);
  Fill(g.cache, 0, 0, 0, 8.0f);
  Feed zero;
  zero.samples = {0.0f};
  EXPECT_EQ(LookOne(g.cache, 0, 0, 0, zero, true).r, 6.0f);
  EXPECT_EQ(g.cache.SampleCount(0, 0, 0), 4);
  EXPECT_EQ(g.cache.GetValueWithLockOnMutex(0, 0, 0).r, 6.0f);

  // A forced sample that fails leaves the voxel reopened at R - 1 with its value.
  Feed failing;
  failing.valid = false;
  EXPECT_EQ(LookOne(g.cache, 0, 0, 0, failing, true), nxFCol());
  EXPECT_EQ(g.cache.SampleCount(0, 0, 0), 3);
  EXPECT_EQ(g.cache.GetValueWithLockOnMutex(0, 0, 0).r, 6.0f);
  Feed two;
  two.samples = {2.0f};
  EXPECT_EQ(LookOne(g.cache, 0, 0, 0, two).r, 5.0f) << "sampled again: 6 x 3/4 + 2/4";
}

TEST(VoxelCache, InvalidSamplesLeaveTheVoxelEmpty) {
  Grid g(2, 2, 2, 2);
  Feed failing;
  failing.samples = {4.0f};
  failing.valid = false;
  EXPECT_EQ(LookOne(g.cache, 1, 1, 1, failing), nxFCol());
  EXPECT_EQ(LookOne(g.cache, 1, 1, 1, failing), nxFCol());
  EXPECT_EQ(failing.calls, 2) << "every lookup tries again";
  EXPECT_EQ(g.cache.SampleCount(1, 1, 1), 0);
  EXPECT_EQ(g.cache.GetValueWithLockOnMutex(1, 1, 1), nxFCol());
}

TEST(VoxelCache, CallbacksMayUseTheirOwnStripe) {
  // Voxels 0 and 16 share a stripe; the callback of one looks up the other and reads itself.
  struct Nest {
    nxVoxelCache<nxFCol>* cache;
    int depth;
  };
  Grid g(32, 1, 1, 1);
  Nest nest{&g.cache, 0};
  const nxVoxelValueFunction<nxFCol> nested = [](bool&, const nxVector&, unsigned long index,
                                                 void* data1, void*, void*, void*) {
    Nest& n = *static_cast<Nest*>(data1);
    nxFCol own = n.cache->GetValueWithLockOnMutex(static_cast<int>(index), 0, 0);
    if (n.depth++ == 0) {
      nxVector at;
      own +=
          n.cache->LookupOne(16, 0, 0, at, false, IndexSample, nullptr, nullptr, nullptr, nullptr);
    }
    return own;
  };
  nxVector at;
  const nxFCol v = g.cache.LookupOne(0, 0, 0, at, false, nested, &nest, nullptr, nullptr, nullptr);
  EXPECT_EQ(v, nxFCol(16.0f, 1.0f, 0.0f));
  EXPECT_EQ(g.cache.SampleCount(16, 0, 0), 1);
}

TEST(VoxelCache, ASampleFinishedAfterTheVoxelBecameFinalIsDropped) {
  // The callback itself completes the voxel (as another thread could meanwhile), then answers 9.
  Grid g(2, 2, 2, 2);
  const nxVoxelValueFunction<nxFCol> racing = [](bool&, const nxVector&, unsigned long, void* data1,
                                                 void*, void*, void*) {
    auto& cache = *static_cast<nxVoxelCache<nxFCol>*>(data1);
    Feed four;
    four.samples = {4.0f};
    LookOne(cache, 1, 0, 0, four);
    LookOne(cache, 1, 0, 0, four);
    return nxFCol(9, 9, 9);
  };
  nxVector at;
  EXPECT_EQ(g.cache.LookupOne(1, 0, 0, at, false, racing, &g.cache, nullptr, nullptr, nullptr),
            nxFCol(4, 4, 4));
  EXPECT_EQ(g.cache.SampleCount(1, 0, 0), 2);
  EXPECT_EQ(g.cache.GetValueWithLockOnMutex(1, 0, 0), nxFCol(4, 4, 4));
}

TEST(VoxelCache, LinearLookupsWeighCornersWithoutRenormalising) {
  Grid g(4, 4, 4, 1);
  std::atomic<int> calls{0};
  // At a voxel centre the other corners weigh 0 but are generated all the same.
  const nxFCol centre = g.cache.LookupLinear(nxVector(1.5, 1.5, 1.5), 1, IndexSample, &calls,
                                             nullptr, nullptr, nullptr);
  EXPECT_EQ(centre, nxFCol(static_cast<float>(g.cache.Index(1, 1, 1)), 1.0f, 0.0f));
  EXPECT_EQ(calls.load(), 8);
  EXPECT_EQ(g.cache.SampleCount(2, 2, 2), 1);

  // Half a voxel outside the grid the skipped corners take the value to 0, rising linearly to
  // the first centre; bleeding clamps the corners to the border voxels.
  Grid c(4, 4, 4, 1);
  const struct {
    double x;
    float linear;
  } kRamp[] = {{-0.5, 0.0f}, {0.0, 2.5f}, {0.25, 3.75f}, {0.5, 5.0f}, {3.75, 3.75f}, {4.5, 0.0f}};
  for (const auto& r : kRamp) {
    SCOPED_TRACE(r.x);
    const nxVector p(r.x, 1.5, 1.5);
    EXPECT_FLOAT_EQ(c.cache.LookupLinear(p, 1, Constant5, nullptr, nullptr, nullptr, nullptr).r,
                    r.linear);
    EXPECT_FLOAT_EQ(
        c.cache.LookupLinearWithBleed(p, 1, Constant5, nullptr, nullptr, nullptr, nullptr).r, 5.0f);
  }

  // Level 2 reads every second voxel: corners 0 and 2 along each axis.
  Grid l(4, 4, 4, 1);
  const nxFCol coarse = l.cache.LookupLinear(nxVector(1.5, 0.5, 0.5), 2, IndexSample, nullptr,
                                             nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(coarse.r, 0.5f * 0.0f + 0.5f * 2.0f);
  EXPECT_EQ(l.cache.SampleCount(1, 0, 0), 0);
  EXPECT_EQ(l.cache.SampleCount(2, 2, 2), 1);
}

TEST(VoxelCache, FarAndNaNPositionsStayDefined) {
  // Positions far outside (or NaN) and the largest level: the skipping form finds no corner,
  // bleeding gives the border voxel.
  Grid g(4, 4, 4, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const nxVector& p : {nxVector(1e300, 1.5, 1.5), nxVector(nan, 1.5, 1.5),
                            nxVector(-1e300, nan, 1e300), nxVector(3e9, -3e9, 2.5)})
    for (int level : {1, 2, INT_MAX}) {
      SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z << " level " << level);
      EXPECT_EQ(g.cache.LookupLinear(p, level, Constant5, nullptr, nullptr, nullptr, nullptr),
                nxFCol());
      EXPECT_FLOAT_EQ(
          g.cache.LookupLinearWithBleed(p, level, Constant5, nullptr, nullptr, nullptr, nullptr).g,
          5.0f);
      EXPECT_EQ(g.cache.LookupSmooth(p, Constant5, nullptr, nullptr, nullptr, nullptr), nxFCol());
    }
}

TEST(VoxelCache, FloorIndexIsTheLimitedFloor) {
  // The lattice corners are floor(q) limited to +-2^31, NaN to the low end, for every q.
  constexpr double kFar = 2147483648.0;
  const auto limited = [&](double q) -> int64_t {
    const double f = std::floor(q);
    if (!(f > -kFar)) return -static_cast<int64_t>(kFar);
    if (f > kFar) return static_cast<int64_t>(kFar);
    return static_cast<int64_t>(f);
  };
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> cases = {0.0,     -0.0,   0.5,   -0.5,  1.0, -1.0, 2.9999999999999996,
                               -1e-300, 1e-300, 1e300, -1e300};
  // About the limits, and the ones no floor can take.
  for (const double q :
       {kFar - 0.5, kFar, kFar + 0.5, kFar + 1.0, -kFar + 0.5, -kFar, -kFar - 0.5, inf, -inf})
    cases.push_back(q);
  cases.insert(cases.end(),
               {-2.0000000000000004, 4503599627370495.5, std::numeric_limits<double>::quiet_NaN(),
                std::nextafter(0.0, -1.0), std::nextafter(kFar, 0.0), std::nextafter(-kFar, 0.0)});
  for (const double q : cases) {
    SCOPED_TRACE(testing::Message() << q);
    EXPECT_EQ(nx_voxel_detail::FloorIndex(q), limited(q));
  }
}

TEST(VoxelCache, BleedWithoutCallbackDropsEmptyCorners) {
  Grid g(4, 4, 4, 2);
  const nxVector p(1.75, 1.5, 1.5);
  EXPECT_EQ(g.cache.LookupLinearWithBleed(p, 1, nullptr, nullptr, nullptr, nullptr, nullptr),
            nxFCol());
  // One partial corner of weight 0.75 (x) x 1 x 1 holding 8: its share, not its value.
  Feed eight;
  eight.samples = {8.0f};
  LookOne(g.cache, 1, 1, 1, eight);
  EXPECT_EQ(g.cache.SampleCount(1, 1, 1), 1);
  EXPECT_FLOAT_EQ(
      g.cache.LookupLinearWithBleed(p, 1, nullptr, nullptr, nullptr, nullptr, nullptr).r, 6.0f);
  EXPECT_EQ(g.cache.SampleCount(2, 1, 1), 0) << "nothing generated";
}

TEST(VoxelCache, FinalOnlyLookupsNeedEveryCornerTheTwinWouldRead) {
  Grid g(4, 4, 4, 1);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        if (!(i == 2 && j == 1 && k == 1)) Fill(g.cache, i, j, k, 1.0f + i);
  const nxFCol kUntouched(-1.0f, -1.0f, -1.0f);
  nxFCol result = kUntouched;
  // Corner (2, 1, 1) has weight 0 at the centre of (1, 1, 1) but is needed.
  EXPECT_FALSE(g.cache.CanUseFinalLookupLinear(nxVector(1.5, 1.5, 1.5), result, 1));
  EXPECT_FALSE(g.cache.CanUseFinalLookupLinearWithBleed(nxVector(1.5, 1.5, 1.5), result, 1));
  EXPECT_FALSE(g.cache.CanUseFinalLookupSmooth(nxVector(0.6, 0.6, 0.6), result));
  EXPECT_EQ(result, kUntouched);
  // Corners all outside the grid are not needed.
  EXPECT_TRUE(g.cache.CanUseFinalLookupLinear(nxVector(-3, 1.5, 1.5), result, 1));
  EXPECT_EQ(result, nxFCol());
  // Once the voxel is final the twins agree with the generating lookups.
  Fill(g.cache, 2, 1, 1, 3.0f);
  for (const nxVector& p :
       {nxVector(1.5, 1.5, 1.5), nxVector(1.8, 1.2, 0.9), nxVector(-0.2, 4, 2)}) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    ASSERT_TRUE(g.cache.CanUseFinalLookupLinear(p, result, 1));
    EXPECT_EQ(result, g.cache.LookupLinear(p, 1, Constant5, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(g.cache.CanUseFinalLookupLinearWithBleed(p, result, 1));
    EXPECT_EQ(result,
              g.cache.LookupLinearWithBleed(p, 1, Constant5, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(g.cache.CanUseFinalLookupSmooth(p, result));
    EXPECT_EQ(result, g.cache.LookupSmooth(p, Constant5, nullptr, nullptr, nullptr, nullptr));
  }
}

// Each axis its own count, so a corner read with another axis's stride shows.
TEST(VoxelCache, FinalOnlyTwinsFindEveryCornerOfAnUnevenGrid) {
  Grid g(5, 3, 2, 1);
  std::atomic<int> calls{0};
  nxFCol value;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 5; ++i) {
        value = g.cache.LookupLinear(nxVector(i + 0.5, j + 0.5, k + 0.5), 1, IndexSample, &calls,
                                     nullptr, nullptr, nullptr);
        EXPECT_EQ(value.r, static_cast<float>(i + 5 * (j + 3 * k)));
      }
  const int filled = calls.load();
  EXPECT_EQ(filled, 30);
  for (const nxVector& p :
       {nxVector(4.5, 2.5, 1.5), nxVector(0.5, 2.5, 0.5), nxVector(3.7, 1.2, 1.1),
        nxVector(4.9, 0.1, 1.9), nxVector(-0.4, 3.4, 0.8)}) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    nxFCol twin;
    ASSERT_TRUE(g.cache.CanUseFinalLookupLinear(p, twin, 1));
    EXPECT_EQ(twin, g.cache.LookupLinear(p, 1, IndexSample, &calls, nullptr, nullptr, nullptr));
    ASSERT_TRUE(g.cache.CanUseFinalLookupLinearWithBleed(p, twin, 1));
    EXPECT_EQ(twin,
              g.cache.LookupLinearWithBleed(p, 1, IndexSample, &calls, nullptr, nullptr, nullptr));
  }
  // A filled cache answers its lookups without a new sample.
  EXPECT_EQ(calls.load(), filled);
}

TEST(VoxelCache, SmoothLookupKeepsAConstantAndGeneratesZeroWeightVoxels) {
  Grid g(8, 8, 8, 1);
  for (const nxVector& p :
       {nxVector(4.0, 3.3, 4.7), nxVector(2.5, 5.5, 3.5), nxVector(3.9, 4, 4)}) {
    const nxFCol v = g.cache.LookupSmooth(p, Constant5, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(v.r, 5.0f, 1e-5f);
  }
  // At a centre the voxels two away weigh 0 but are generated.
  Grid c(8, 8, 8, 1);
  c.cache.LookupSmooth(nxVector(2.5, 2.5, 2.5), Constant5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(c.cache.SampleCount(4, 4, 4), 1);
  EXPECT_EQ(c.cache.SampleCount(0, 2, 2), 0);
  // Outside voxels count as zero, nothing renormalised: at the corner voxel's centre the
  // in-grid weights per axis are 0.5 + 0.25 (+ 0 two away).
  const float edge =
      c.cache.LookupSmooth(nxVector(0.5, 0.5, 0.5), Constant5, nullptr, nullptr, nullptr, nullptr)
          .r;
  EXPECT_NEAR(edge, 5.0f * 0.75f * 0.75f * 0.75f, 1e-5f);
}

TEST(VoxelCache, SmoothKernelWeighsFourVoxelsPerAxis) {
  // Only the voxels of x index `target` give 1: the sum is that column's x weight, since the y
  // and z weights at a centre (0.25, 0.5, 0.25, 0) sum to 1. At x = 2.0 the distances to the
  // centres of voxels 0 to 3 are 1.5, 0.5, 0.5, 1.5.
  const auto column = [](bool&, const nxVector&, unsigned long index, void* data1, void*, void*,
                         void*) {
    return nxFCol(static_cast<int>(index % 8) == *static_cast<int*>(data1) ? 1.0f : 0.0f, 0, 0);
  };
  const float kWeights[] = {0.0625f, 0.4375f, 0.4375f, 0.0625f, 0.0f};
  for (int target = 0; target < 5; ++target) {
    Grid g(8, 8, 8, 1);
    const nxFCol v =
        g.cache.LookupSmooth(nxVector(2.0, 2.5, 2.5), column, &target, nullptr, nullptr, nullptr);
    EXPECT_NEAR(v.r, kWeights[target], 1e-6f) << target;
  }
}

TEST(VoxelCache, WithoutStorageLookupsAnswerZero) {
  nxVoxelBoxProjector projector;
  nxVoxelCache<nxFCol> cache;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(cache.InitVoxelBuffer(&projector, 2147483647, 2147483647, 2147483647, 1, "huge"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: nxVoxelCache: unable to allocate a grid of this size for huge\n");
  EXPECT_FALSE(cache.InitVoxelBuffer(&projector, 0, 4, 4, 1, "empty"));
  EXPECT_FALSE(cache.HasStorage());
  EXPECT_FALSE(cache.values.HasVoxels());
  Feed feed;
  EXPECT_EQ(LookOne(cache, 0, 0, 0, feed), nxFCol());
  EXPECT_EQ(feed.calls, 0);
  const nxVector p(0.5, 0.5, 0.5);
  EXPECT_EQ(cache.LookupLinear(p, 1, Constant5, nullptr, nullptr, nullptr, nullptr), nxFCol());
  EXPECT_EQ(cache.LookupSmooth(p, Constant5, nullptr, nullptr, nullptr, nullptr), nxFCol());
  nxFCol result(9, 9, 9);
  EXPECT_TRUE(cache.CanUseFinalLookupLinearWithBleed(p, result, 1));
  EXPECT_EQ(result, nxFCol());
  result = nxFCol(9, 9, 9);
  EXPECT_TRUE(cache.CanUseFinalLookupSmooth(p, result));
  EXPECT_EQ(result, nxFCol());
  // Cleanup leaves a ready cache in the same state.
  Grid g(2, 2, 2, 1);
  g.cache.Cleanup();
  EXPECT_FALSE(g.cache.HasStorage());
  EXPECT_EQ(g.cache.counts[0], 2);
  EXPECT_EQ(g.cache.LookupLinearWithBleed(nxVector(1, 1, 1), 1, Constant5, nullptr, nullptr,
                                          nullptr, nullptr),
            nxFCol());
}

TEST(VoxelCache, ManyThreadsOnOneVoxelNeverPassTheRequiredSamples) {
  Grid g(4, 4, 4, 7);
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int n = 0; n < 200; ++n) {
        nxVector at;
        const nxFCol v =
            g.cache.LookupOne(2, 1, 3, at, false, IndexSample, &calls, nullptr, nullptr, nullptr);
        EXPECT_EQ(v.g, 1.0f);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(g.cache.SampleCount(2, 1, 3), 7);
  EXPECT_GE(calls.load(), 7);
  EXPECT_EQ(g.cache.GetValueWithLockOnMutex(2, 1, 3),
            nxFCol(static_cast<float>(g.cache.Index(2, 1, 3)), 1.0f, 0.0f));
}

TEST(VoxelCache, ConcurrentFillingGivesTheSameValuesAsOneThread) {
  // Final-only readers race generating lookups; with one sample per voxel and a callback that
  // depends on the voxel only, what is read never depends on who filled it.
  Grid serial(16, 8, 8, 1);
  Grid shared(16, 8, 8, 1);
  std::vector<nxVector> points;
  for (int n = 0; n < 400; ++n)
    points.emplace_back(std::fmod(0.37 * n, 17.0) - 0.5, std::fmod(0.53 * n, 8.0),
                        std::fmod(0.71 * n, 9.0) - 0.5);
  std::vector<nxFCol> expected;
  for (const nxVector& p : points)
    expected.push_back(
        serial.cache.LookupLinear(p, 1, IndexSample, nullptr, nullptr, nullptr, nullptr));
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (size_t n = 0; n < points.size(); ++n) {
        const size_t i = (n * 7 + t * 61) % points.size();
        nxFCol v;
        if (!shared.cache.CanUseFinalLookupLinear(points[i], v, 1))
          v = shared.cache.LookupLinear(points[i], 1, IndexSample, nullptr, nullptr, nullptr,
                                        nullptr);
        if (v != expected[i]) mismatches.fetch_add(1);
        // The null-callback bleed reads partial voxels while others fill them.
        shared.cache.LookupLinearWithBleed(points[i], 1, nullptr, nullptr, nullptr, nullptr,
                                           nullptr);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(VoxelCache, FourChannelCachesHoldAlpha) {
  nxVoxelBoxProjector projector;
  projector.Init(nxBoundingBox(nxVector(), nxVector(2, 2, 2)));
  nxVoxelCache<nxF4Col> cache;
  ASSERT_TRUE(cache.InitVoxelBuffer(&projector, 2, 2, 2, 2, "cloud.voxelBuffer"));
  EXPECT_EQ(cache.values.Channels(), 4);
  const nxVoxelValueFunction<nxF4Col> rgba = [](bool&, const nxVector& p, unsigned long, void*,
                                                void*, void*, void*) {
    return nxF4Col(1.0f, 2.0f, 3.0f, static_cast<float>(p.x));
  };
  nxVector at(4, 0, 0);
  cache.LookupOne(1, 1, 1, at, false, rgba, nullptr, nullptr, nullptr, nullptr);
  at.x = 8;
  EXPECT_EQ(cache.LookupOne(1, 1, 1, at, false, rgba, nullptr, nullptr, nullptr, nullptr),
            nxF4Col(1.0f, 2.0f, 3.0f, 6.0f));
  nxF4Col result;
  EXPECT_TRUE(cache.CanUseFinalLookupLinearWithBleed(nxVector(1.5, 1.5, 1.5), result, 1));
  EXPECT_EQ(result, nxF4Col(1.0f, 2.0f, 3.0f, 6.0f));
}

// ---- image chunks ----

namespace {

std::string FileBytes(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  return bytes;
}

FILE* FileWith(const std::string& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

std::string U32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}
std::string I64(int64_t v) {
  std::string s;
  for (int i = 0; i < 8; ++i) s += static_cast<char>(static_cast<uint64_t>(v) >> (8 * i));
  return s;
}

// A chunk as the cache writes it, with its fields given; `voxelBytes` of payload follow.
std::string Chunk(const char* tag, int64_t nx, int64_t ny, int64_t nz, int64_t channels,
                  int64_t bytesPerChannel, uint32_t length, size_t voxelBytes, char fill = 0) {
  std::string s = std::string(tag, 4) + U32(length) + I64(nx) + I64(ny) + I64(nz) + I64(channels) +
                  I64(bytesPerChannel) + I64(0);
  s.append(voxelBytes, fill);
  while ((s.size() - 8) % 4 != 0) s += '\n';
  return s;
}

// Voxel n gets (n % 4) + 1 samples of n / 4.
void FillDistinct(nxVoxelCache<nxFCol>& cache) {
  for (int k = 0; k < cache.counts[2]; ++k)
    for (int j = 0; j < cache.counts[1]; ++j)
      for (int i = 0; i < cache.counts[0]; ++i) {
        const uint64_t n = cache.Index(i, j, k);
        Feed feed;
        feed.samples = {static_cast<float>(n) * 0.25f};
        for (uint64_t s = 0; s <= n % 4 && static_cast<int>(s) < cache.requiredSamples; ++s)
          LookOne(cache, i, j, k, feed);
      }
}

std::string Written(const nxVoxelCache<nxFCol>& cache) {
  FILE* f = std::tmpfile();
  EXPECT_TRUE(cache.WriteBuffersToFile(f));
  const std::string bytes = FileBytes(f);
  std::fclose(f);
  return bytes;
}

}  // namespace

TEST(VoxelCacheChunks, RoundTripByteForByteAndReinitialiseToTheFile) {
  Grid a(3, 2, 4, 4);
  FillDistinct(a.cache);
  const std::string bytes = Written(a.cache);
  ASSERT_EQ(bytes.size(), 8u + 336u + 8u + 96u);
  EXPECT_EQ(bytes.substr(0, 8), "VALU" + U32(336));
  EXPECT_EQ(bytes.substr(8, 48), I64(3) + I64(2) + I64(4) + I64(3) + I64(4) + I64(0));
  EXPECT_EQ(bytes.substr(344, 8), "FLAG" + U32(96));
  EXPECT_EQ(bytes.substr(352, 48), I64(3) + I64(2) + I64(4) + I64(1) + I64(2) + I64(0));

  Grid b(1, 1, 1, 4);
  FILE* f = FileWith(bytes);
  ASSERT_TRUE(b.cache.ReadBuffersFromFile(f, static_cast<int64_t>(bytes.size()), true, 1.0f));
  EXPECT_EQ(std::ftell(f), static_cast<long>(bytes.size()));
  std::fclose(f);
  EXPECT_EQ(b.cache.counts[0], 3);
  EXPECT_EQ(b.cache.counts[2], 4);
  EXPECT_EQ(b.cache.name, "test.voxelBuffer");
  EXPECT_EQ(b.cache.projector, &b.projector);
  EXPECT_EQ(b.cache.SampleCount(2, 1, 3), static_cast<int>(a.cache.Index(2, 1, 3) % 4) + 1);
  EXPECT_EQ(Written(b.cache), bytes);
}

TEST(VoxelCacheChunks, OddChunksArePaddedAndWalkedPast) {
  Grid a(3, 1, 1, 2);
  FillDistinct(a.cache);
  const std::string bytes = Written(a.cache);
  // FLAG: 48 + 6 bytes, padded by two newlines.
  ASSERT_EQ(bytes.size(), 8u + 84u + 8u + 54u + 2u);
  EXPECT_EQ(bytes.substr(92, 8), "FLAG" + U32(54));
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\n\n");
  // An unknown chunk is skipped by its length; IMAG reads as VALU.
  std::string withOther = "ABCD" + U32(5) + "12345\n\n\n" + bytes;
  withOther.replace(16, 4, "IMAG");
  Grid b(3, 1, 1, 2);
  FILE* f = FileWith(withOther);
  ASSERT_TRUE(b.cache.ReadBuffersFromFile(f, static_cast<int64_t>(withOther.size()), false, 1.0f));
  std::fclose(f);
  EXPECT_EQ(Written(b.cache), bytes);
  // Reading stops at `end`: the FLAG chunk after it stays unread.
  Grid c(3, 1, 1, 2);
  f = FileWith(bytes);
  ASSERT_TRUE(c.cache.ReadBuffersFromFile(f, 92, false, 1.0f));
  std::fclose(f);
  EXPECT_EQ(c.cache.SampleCount(2, 0, 0), 0);
  EXPECT_EQ(c.cache.GetValueWithLockOnMutex(2, 0, 0), a.cache.GetValueWithLockOnMutex(2, 0, 0));
}

TEST(VoxelCacheChunks, AccumulationScalesAndSaturates) {
  Grid a(2, 2, 2, 3);
  Grid file(2, 2, 2, 3);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        Feed one, four;
        one.samples = {1.0f};
        four.samples = {4.0f};
        LookOne(a.cache, i, j, k, one);
        LookOne(a.cache, i, j, k, one);
        LookOne(file.cache, i, j, k, four);
        LookOne(file.cache, i, j, k, four);
      }
  const std::string bytes = Written(file.cache);
  FILE* f = FileWith(bytes);
  ASSERT_TRUE(a.cache.ReadBuffersFromFile(f, static_cast<int64_t>(bytes.size()), true, 0.5f));
  std::fclose(f);
  EXPECT_EQ(a.cache.GetValueWithLockOnMutex(1, 0, 1).r, 3.0f);
  EXPECT_EQ(a.cache.SampleCount(1, 0, 1), 3) << "2 + 2 samples limited to 3";

  // Other counts re-initialise, and the chunk is then copied, not added.
  Grid small(1, 1, 1, 3);
  Fill(small.cache, 0, 0, 0, 7.0f);
  f = FileWith(bytes);
  ASSERT_TRUE(small.cache.ReadBuffersFromFile(f, static_cast<int64_t>(bytes.size()), true, 0.5f));
  std::fclose(f);
  EXPECT_EQ(small.cache.counts[0], 2);
  EXPECT_EQ(small.cache.GetValueWithLockOnMutex(0, 0, 0).r, 2.0f);
  EXPECT_EQ(small.cache.SampleCount(1, 1, 1), 2);

  // Counts above the required samples are limited when copied too.
  const std::string flags = Chunk("FLAG", 1, 1, 1, 1, 2, 50, 0) + std::string("\x09\x00\n\n", 4);
  Grid one(1, 1, 1, 3);
  f = FileWith(flags);
  ASSERT_TRUE(one.cache.ReadBuffersFromFile(f, static_cast<int64_t>(flags.size()), false, 1.0f));
  std::fclose(f);
  EXPECT_EQ(one.cache.SampleCount(0, 0, 0), 3);
}

TEST(VoxelCacheChunks, InconsistentChunksAreRefusedAndChangeNothing) {
  const std::string good = Chunk("VALU", 2, 2, 2, 3, 4, 48 + 96, 96);
  struct Case {
    const char* what;
    std::string bytes;
    int64_t end;  // -1: the whole input
  };
  const Case kCases[] = {
      {"voxels cut short", Chunk("VALU", 3, 3, 3, 3, 4, 48 + 324, 324).substr(0, 200), -1},
      {"length field cut", std::string("VALU\x10\x00", 6), -1},
      {"header cut", good.substr(0, 30), -1},
      {"length too short", Chunk("VALU", 3, 2, 2, 3, 4, 48 + 140, 140), -1},
      {"length too long", Chunk("VALU", 3, 2, 2, 3, 4, 48 + 148, 148), -1},
      {"nx 0", Chunk("VALU", 0, 2, 2, 3, 4, 48, 0), -1},
      {"ny negative", Chunk("VALU", 2, -2, 2, 3, 4, 48 + 96, 96), -1},
      {"nz beyond int", Chunk("VALU", 1, 1, 4294967298LL, 3, 4, 48, 0), -1},
      {"four channels", Chunk("VALU", 2, 2, 2, 4, 4, 48 + 128, 128), -1},
      {"two-byte values", Chunk("VALU", 2, 2, 2, 3, 2, 48 + 48, 48), -1},
      {"flags of three channels", Chunk("FLAG", 2, 2, 2, 3, 2, 48 + 48, 48), -1},
      {"voxel bytes overflowing", Chunk("VALU", 2147483647, 2147483647, 2147483647, 3, 4, 48, 0),
       -1},
      {"chunk beyond the end", good, 100},
      {"unknown chunk beyond the file", "ABCD" + U32(400) + "xyz", -1},
      {"good chunk then a bad one", good + Chunk("FLAG", 2, 2, 2, 1, 2, 48 + 15, 15), -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Grid g(2, 2, 2, 1);
    FillDistinct(g.cache);
    const std::string before = Written(g.cache);
    FILE* f = FileWith(c.bytes);
    const int64_t end = c.end >= 0 ? c.end : static_cast<int64_t>(c.bytes.size());
    EXPECT_FALSE(g.cache.ReadBuffersFromFile(f, end, false, 1.0f));
    std::fclose(f);
    EXPECT_TRUE(g.cache.HasStorage());
    // The good chunk before the bad one has been read.
    if (std::string(c.what) != "good chunk then a bad one") {
      EXPECT_EQ(Written(g.cache), before);
    }
  }

  // A chunk of colours is not a chunk of four-channel values.
  nxVoxelBoxProjector projector;
  nxVoxelCache<nxF4Col> rgba;
  ASSERT_TRUE(rgba.InitVoxelBuffer(&projector, 2, 2, 2, 1, "rgba"));
  FILE* f = FileWith(good);
  EXPECT_FALSE(rgba.ReadBuffersFromFile(f, static_cast<int64_t>(good.size()), false, 1.0f));
  std::fclose(f);
  EXPECT_EQ(rgba.counts[0], 2);
}

TEST(VoxelCacheChunks, FailedWritesAreReportedAndStopBeforeTheFlags) {
  Grid g(4, 4, 4, 1);
  FillDistinct(g.cache);
  // A stream that cannot be written.
  FILE* readOnly = std::fopen("/dev/null", "rb");
  ASSERT_NE(readOnly, nullptr);
  EXPECT_FALSE(g.cache.WriteBuffersToFile(readOnly));
  std::fclose(readOnly);
  // A stream that fills up inside the values: the chunk is closed with what it holds.
  char buffer[400];
  std::memset(buffer, 0, sizeof buffer);
  FILE* full = fmemopen(buffer, sizeof buffer, "w");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_FALSE(g.cache.WriteBuffersToFile(full));
  std::fclose(full);
  EXPECT_EQ(std::string(buffer, 4), "VALU");
  EXPECT_EQ(std::string(buffer, sizeof buffer).find("FLAG"), std::string::npos);
  // A cache without storage writes nothing.
  g.cache.Cleanup();
  FILE* f = std::tmpfile();
  EXPECT_FALSE(g.cache.WriteBuffersToFile(f));
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
}
