// Tests of the irradiance cache and the light tree: radii, weights, look-ups, passes, merging,
// the file payload and concurrent use.
#include "nxlib/raytrace/irradiance_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/light_tree.h"
#include "nxlib/raytrace/render_state.h"

namespace {

const nxVector kBoxMin(-1e8, -1e8, -1e8);
const nxVector kBoxSize(2e8, 2e8, 2e8);

// An orthographic stand-alone state whose micro-polygon spot size is spot everywhere.
struct SpotState {
  explicit SpotState(double spot) : state(nullptr, nullptr) {
    state.projectionKind = 1;
    state.rayDetailMultiplier = 1.0;
    state.footprintScale = spot;
  }
  nxRenderState state;
};

struct TempFile {
  TempFile() : file(std::tmpfile()) {}
  ~TempFile() {
    if (file) std::fclose(file);
  }
  std::string Bytes() {
    std::fflush(file);
    const long end = std::ftell(file);
    std::rewind(file);
    std::string bytes(static_cast<size_t>(end), '\0');
    if (end > 0 && std::fread(&bytes[0], 1, bytes.size(), file) != bytes.size()) bytes.clear();
    std::rewind(file);
    return bytes;
  }
  void Write(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
  }
  FILE* file;
};

nxRenderSurfaceInfo Facing(const nxVector& n) {
  nxRenderSurfaceInfo info;
  info.facingN = n;
  return info;
}

std::string Payload(const std::vector<nxIrradianceSample>& records, uint64_t count) {
  std::string bytes(reinterpret_cast<const char*>(&count), sizeof count);
  for (const nxIrradianceSample& r : records)
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  return bytes;
}

nxIrradianceSample Record(const nxVector& P, float radius) {
  nxIrradianceSample r;
  r.P = r.T = P;
  r.R2 = radius * radius;
  r.invR = 1.0f / radius;
  r.value = nxFCol(1, 1, 1);
  r.weight = 4.0f;
  return r;
}

TEST(IrradianceCache, ASampleWithoutExtentHasTheSpotRadiusAndNoDirection) {
  SpotState s(1.0);
  nxIrradianceCache cache;
  cache.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
  const nxVector P(10, 20, 30);
  cache.AddSample(P, P, nxVector(0, 1, 0), nxFCol(0.5f, 0.25f, 1.0f), 0.5, 2.0);
  ASSERT_EQ(cache.AllSamples().size(), 1u);
  const nxIrradianceSample& r = cache.AllSamples()[0];
  EXPECT_FLOAT_EQ(r.R2, 4.0f);  // max(2 spots, 0.5)
  EXPECT_FLOAT_EQ(r.invR, 0.5f);
  EXPECT_EQ(r.dir, nxFVector(0, 0, 0));
  EXPECT_FLOAT_EQ(r.weight, 250000.0f);  // (s / R)^2 x 1e6
  // One stored copy in every leaf its influence box overlaps.
  EXPECT_GE(cache.sampleCount, 1);

  // No surface: every direction counts, and the sum is normalised above weight 1.
  float w = 0.0f;
  EXPECT_EQ(cache.Lookup(P + nxVector(1, 0, 0), P, nullptr, false, w), nxFCol(0.5f, 0.25f, 1.0f));
  EXPECT_FLOAT_EQ(w, 125000.0f);
  // A surface normal rejects the zero direction; outside the radius nothing counts.
  const nxRenderSurfaceInfo up = Facing(nxVector(0, 1, 0));
  EXPECT_EQ(cache.Lookup(P, P, &up, false, w), nxFCol());
  EXPECT_EQ(w, 0.0f);
  EXPECT_EQ(cache.Lookup(P + nxVector(2.5, 0, 0), P, nullptr, false, w), nxFCol());
}

// A sample whose value or normal is not finite would make every look-up that reaches it not
// finite, and the cache file saved with it would be refused when read: it is not added.
TEST(IrradianceCache, ASampleWhoseValueOrNormalIsNotFiniteIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct Case {
    const char* what;
    nxFCol value;
    nxVector normal;
  } kCases[] = {
      {"NaN red", nxFCol(nan, 0.5f, 0.5f), nxVector(0, 1, 0)},
      {"infinite green", nxFCol(0.5f, inf, 0.5f), nxVector(0, 1, 0)},
      {"NaN blue", nxFCol(0.5f, 0.5f, nan), nxVector(0, 1, 0)},
      {"NaN normal", nxFCol(0.5f, 0.5f, 0.5f), nxVector(0, nan, 0)},
      {"infinite normal", nxFCol(0.5f, 0.5f, 0.5f), nxVector(-inf, 0, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SpotState s(1.0);
    nxIrradianceCache cache;
    cache.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
    const nxVector P(10, 20, 30);
    cache.AddSample(P, P + nxVector(0, 1, 0), c.normal, c.value, 0.5, 2.0);
    EXPECT_TRUE(cache.AllSamples().empty());
    EXPECT_EQ(cache.sampleCount, 0);
    float w = -1.0f;
    EXPECT_EQ(cache.Lookup(P, P, nullptr, false, w), nxFCol());
    EXPECT_EQ(w, 0.0f);
  }
}

TEST(IrradianceCache, RadiusFollowsDistanceSpotsAndNarrowing) {
  struct Case {
    const char* name;
    bool narrow;
    double spot, distance, minRadius, minSpots, radius;
  };
  const Case kCases[] = {
      {"half the distance", false, 1.0, 6.0, 0.0, 0.0, 3.0},
      {"at most 40 spots", false, 0.01, 100.0, 0.0, 0.0, 0.4},
      {"at least the spots asked", false, 0.5, 1.0, 0.0, 4.0, 2.0},
      {"at least the minimum", false, 0.5, 1.0, 7.0, 4.0, 7.0},
      {"narrowed by 2/sqrt(55)", true, 1.0, 6.0, 0.0, 0.0, 3.0 * 0.26967994498529685},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SpotState s(c.spot);
    nxIrradianceCache cache;
    cache.Init(&s.state, kBoxMin, kBoxSize, c.narrow, false, 0.33f);
    cache.AddSample(nxVector(0, 0, 0), nxVector(0, c.distance, 0), nxVector(0, 1, 0),
                    nxFCol(1, 1, 1), c.minRadius, c.minSpots);
    const nxIrradianceSample& r = cache.AllSamples().at(0);
    EXPECT_NEAR(std::sqrt(r.R2), c.radius, 1e-5 * c.radius);
    EXPECT_EQ(r.dir, nxFVector(0, 1, 0));
  }
}

TEST(IrradianceCache, SparseCoverageStaysUnnormalisedAndCosineWeightingNeedsASurface) {
  SpotState s(0.001);  // weight (0.001 / 1)^2 x 1e6 = 1
  nxIrradianceCache cache;
  cache.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
  cache.AddSample(nxVector(0, 0, 0), nxVector(0, 0.1, 0), nxVector(0, 1, 0), nxFCol(1, 0.5f, 0.25f),
                  1.0, 0.0);
  float w = 0.0f;
  const nxFCol half = cache.Lookup(nxVector(0.5, 0, 0), nxVector(), nullptr, true, w);
  EXPECT_NEAR(w, 0.5f, 1e-6f);
  EXPECT_NEAR(half.r, 0.5f, 1e-6f);
  EXPECT_NEAR(half.b, 0.125f, 1e-6f);

  const nxRenderSurfaceInfo tilted = Facing(nxVector(1, 1, 0).Normalized());
  const nxFCol plain = cache.Lookup(nxVector(0, 0, 0), nxVector(), &tilted, false, w);
  EXPECT_NEAR(w, 1.0f, 1e-6f);
  EXPECT_NEAR(plain.r, 1.0f, 1e-6f);
  // (N . direction) x (N . normal) = 0.5.
  cache.Lookup(nxVector(0, 0, 0), nxVector(), &tilted, true, w);
  EXPECT_NEAR(w, 0.5f, 1e-6f);
  cache.channelScale[1] = 2.0f;
  EXPECT_NEAR(cache.Lookup(nxVector(0, 0, 0), nxVector(), &tilted, false, w).g, 1.0f, 1e-6f);
}

// The walk makes each node's box as it goes down, the insertion as it goes down too: a box made
// differently on one side would send a look-up past the leaves holding its samples. Samples of
// radii a thousand fold apart sit at a dozen depths around the root's centre, where every level
// splits, and every look-up's weight is the sum over all samples that reach it.
TEST(IrradianceCache, ALookUpReachesEverySampleWhoseRadiusCoversIt) {
  SpotState s(1.0);
  nxIrradianceCache cache;
  cache.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  auto around = [&next](double reach) {
    return nxVector((next() - 0.5) * reach, (next() - 0.5) * reach, (next() - 0.5) * reach);
  };
  for (int i = 0; i < 400; ++i) {
    const double radius = 0.01 * std::pow(1000.0, next());
    const nxVector P = around(4.0);
    cache.AddSample(P, P, nxVector(), nxFCol(1, 1, 1), radius, 0.0);
  }
  const std::vector<nxIrradianceSample>& all = cache.AllSamples();
  ASSERT_EQ(all.size(), 400u);
  int reached = 0;
  for (int j = 0; j < 300; ++j) {
    // A third of the points on the planes through the centre, where the children meet.
    nxVector P = around(4.0);
    if (j % 3 == 1) P.x = 0.0;
    if (j % 3 == 2) P.y = P.z = 0.0;
    double expected = 0.0;
    for (const nxIrradianceSample& r : all) {
      const double d = (r.P - P).Length();
      if (d * d < r.R2) expected += (1.0 - d * r.invR) * r.weight, ++reached;
    }
    float w = 0.0f;
    cache.Lookup(P, P, nullptr, false, w);
    EXPECT_NEAR(w, expected, 1e-4 * expected + 1e-3) << "at " << P.x << " " << P.y << " " << P.z;
  }
  EXPECT_GT(reached, 1000);  // the look-ups met many samples, not a few
}

TEST(IrradianceCache, PassesStopAtTheLimitAndLandInTheirBuckets) {
  SpotState s(1.0);
  nxIrradianceCache cache;
  cache.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
  cache.NextPass();
  EXPECT_EQ(cache.currentPass, 0);

  nxIrradianceCache passes;
  passes.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
  passes.passLimit = 3;
  passes.AddSample(nxVector(0, 0, 0), nxVector(0, 0, 0), nxVector(), nxFCol(1, 0, 0), 1.0, 0.0);
  const int copies = passes.sampleCount;
  passes.NextPass();
  passes.AddSample(nxVector(0, 0, 0), nxVector(0, 0, 0), nxVector(), nxFCol(0, 0, 1), 1.0, 0.0);
  passes.NextPass();
  passes.NextPass();
  EXPECT_EQ(passes.currentPass, 2);
  float w = 0.0f;
  const nxFCol both = passes.Lookup(nxVector(0, 0, 0), nxVector(), nullptr, false, w);
  EXPECT_FLOAT_EQ(both.r, 0.5f);
  EXPECT_FLOAT_EQ(both.b, 0.5f);
  EXPECT_EQ(passes.sampleCount, 2 * copies);
}

TEST(IrradianceCache, NearSamplesMergeByWeight) {
  SpotState s(1.0);
  nxIrradianceCache cache;
  cache.Init(&s.state, kBoxMin, kBoxSize, false, true, 0.33f);
  cache.AddSample(nxVector(0, 0, 0), nxVector(0, 0, 0), nxVector(), nxFCol(1, 0, 0), 1.0, 0.0);
  cache.AddSample(nxVector(0.1, 0, 0), nxVector(0.1, 0, 0), nxVector(), nxFCol(0, 0, 1), 1.0, 0.0);
  cache.AddSample(nxVector(50, 0, 0), nxVector(50, 0, 0), nxVector(), nxFCol(0, 1, 0), 1.0, 0.0);
  nxIrradianceCache unmerged;
  unmerged.Init(&s.state, kBoxMin, kBoxSize, false, true, 0.33f);
  unmerged.AddSample(nxVector(0, 0, 0), nxVector(0, 0, 0), nxVector(), nxFCol(1, 0, 0), 1.0, 0.0);
  unmerged.AddSample(nxVector(50, 0, 0), nxVector(50, 0, 0), nxVector(), nxFCol(0, 1, 0), 1.0, 0.0);
  EXPECT_EQ(cache.sampleCount, unmerged.sampleCount);
  EXPECT_EQ(cache.AllSamples().size(), 3u);
  float w = 0.0f;
  const nxFCol merged = cache.Lookup(nxVector(0.05, 0, 0), nxVector(), nullptr, false, w);
  EXPECT_FLOAT_EQ(merged.r, 0.5f);
  EXPECT_FLOAT_EQ(merged.b, 0.5f);
  // The merged sample sits between the two, with their summed weight.
  EXPECT_NEAR(w, 2.0e6f, 1.0f);
}

// Workers add samples in an order no one controls: what a look-up answers depends on the samples,
// not on the order they came in.
TEST(IrradianceCache, LookUpsDoNotDependOnTheOrderOfInsertion) {
  SpotState s(1.0);
  struct Sample {
    nxVector P;
    nxFCol value;
  };
  struct Case {
    const char* name;
    bool merge;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      // Summed in another order, 3e7 + 1 + 1 rounds differently.
      {"sum", false, {{{0, 0, 0}, {3e7f, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}}},
      // A chain: the middle sample merges into whichever end came first.
      {"merge chain",
       true,
       {{{0, 0, 0}, {1, 0, 0}}, {{0.25, 0, 0}, {0, 1, 0}}, {{0.5, 0, 0}, {0, 0, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nxFCol first;
    for (int order = 0; order < 2; ++order) {
      nxIrradianceCache cache;
      cache.Init(&s.state, kBoxMin, kBoxSize, false, c.merge, 0.33f);
      for (size_t k = 0; k < c.samples.size(); ++k) {
        const Sample& e = c.samples[order ? c.samples.size() - 1 - k : k];
        cache.AddSample(e.P, e.P, nxVector(), e.value, 1.0, 0.0);
      }
      float w = 0.0f;
      const nxFCol answer = cache.Lookup(nxVector(0.3, 0, 0), nxVector(), nullptr, false, w);
      if (order == 0)
        first = answer;
      else
        EXPECT_EQ(answer, first);
    }
  }
}

TEST(IrradianceCache, ASampleAddedAfterALookUpIsSeenByTheNext) {
  SpotState s(1.0);
  nxIrradianceCache cache;
  cache.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
  cache.AddSample(nxVector(0, 0, 0), nxVector(0, 0, 0), nxVector(), nxFCol(1, 0, 0), 1.0, 0.0);
  float w = 0.0f;
  EXPECT_EQ(cache.Lookup(nxVector(0, 0, 0), nxVector(), nullptr, false, w), nxFCol(1, 0, 0));
  cache.AddSample(nxVector(0, 0, 0), nxVector(0, 0, 0), nxVector(), nxFCol(0, 1, 0), 1.0, 0.0);
  const nxFCol both = cache.Lookup(nxVector(0, 0, 0), nxVector(), nullptr, false, w);
  EXPECT_FLOAT_EQ(both.r, 0.5f);
  EXPECT_FLOAT_EQ(both.g, 0.5f);
  cache.ClearSamples();
  EXPECT_EQ(cache.Lookup(nxVector(0, 0, 0), nxVector(), nullptr, false, w), nxFCol());
  EXPECT_EQ(cache.sampleCount, 0);
  EXPECT_EQ(cache.AllSamples().size(), 2u);
}

TEST(IrradianceCache, WriteThenReadGivesTheSameLookUps) {
  SpotState s(0.5);
  nxIrradianceCache cache;
  cache.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
  for (int i = 0; i < 40; ++i) {
    const nxVector P(i * 0.7, (i % 5) * 1.3, (i % 3) * -2.1);
    cache.AddSample(P, P + nxVector(0, 1 + i % 4, 0.5), nxVector(0, 1, 0),
                    nxFCol(0.01f * i, 0.5f, 1.0f - 0.02f * i), 0.2, 1.0);
  }
  TempFile file;
  ASSERT_TRUE(cache.WriteToFile(file.file));
  const std::string bytes = file.Bytes();
  ASSERT_EQ(bytes.size(), 8u + 40u * 104u);
  for (int i = 0; i < 40; ++i)
    for (int k = 96; k < 104; ++k) ASSERT_EQ(bytes[8 + i * 104 + k], 0) << i << " " << k;

  SpotState other(3.0);  // read records keep their own weights
  nxIrradianceCache back;
  back.Init(&other.state, kBoxMin, kBoxSize, false, false, 0.33f);
  ASSERT_TRUE(back.ReadFromFile(file.file, 1.0f));
  const nxRenderSurfaceInfo up = Facing(nxVector(0, 1, 0));
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    const nxVector P(i * 0.9, 1.0, -1.0);
    float w1 = 0.0f, w2 = 0.0f;
    const nxFCol a = cache.Lookup(P, P, &up, true, w1);
    const nxFCol b = back.Lookup(P, P, &up, true, w2);
    EXPECT_FLOAT_EQ(w1, w2);
    EXPECT_FLOAT_EQ(a.r, b.r);
    EXPECT_FLOAT_EQ(a.b, b.b);
  }
  // Filled only by reading, it saves what it read: a cache read and saved again loses nothing.
  TempFile again;
  ASSERT_TRUE(back.WriteToFile(again.file));
  EXPECT_EQ(again.Bytes(), bytes);
}

// Workers add their samples in an order no one controls: the file is the same for the same
// samples, so a farm's caches are the same file on any machine.
TEST(IrradianceCache, TheFileDoesNotDependOnTheOrderSamplesCameIn) {
  SpotState s(0.5);
  nxIrradianceCache forward, backward;
  forward.Init(&s.state, kBoxMin, kBoxSize, false, true, 0.33f);
  backward.Init(&s.state, kBoxMin, kBoxSize, false, true, 0.33f);
  const int n = 25;
  auto add = [](nxIrradianceCache& cache, int i) {
    const nxVector P(i * 0.7, (i % 5) * 1.3, (i % 3) * -2.1);
    cache.AddSample(P, P + nxVector(0, 1 + i % 4, 0.5), nxVector(0, 1, 0),
                    nxFCol(0.01f * i, 0.5f, 1.0f - 0.02f * i), 0.2, 1.0);
  };
  for (int i = 0; i < n; ++i) add(forward, i);
  for (int i = n - 1; i >= 0; --i) add(backward, i);
  TempFile a, b;
  ASSERT_TRUE(forward.WriteToFile(a.file));
  ASSERT_TRUE(backward.WriteToFile(b.file));
  const std::string bytes = a.Bytes();
  ASSERT_EQ(bytes.size(), 8u + n * 104u);
  EXPECT_EQ(b.Bytes(), bytes);
  // Read back, the records are those written, one for one.
  nxIrradianceCache back;
  back.Init(nullptr, kBoxMin, kBoxSize, false, true, 0.33f);
  ASSERT_TRUE(back.ReadFromFile(a.file, 1.0f));
  ASSERT_EQ(back.AllSamples().size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(std::memcmp(&back.AllSamples()[i], bytes.data() + 8 + i * 104, 104), 0) << i;
}

TEST(IrradianceCache, ReadBlendsWeights) {
  TempFile file;
  file.Write(Payload({Record(nxVector(0, 0, 0), 1.0f)}, 1));
  nxIrradianceCache cache;
  cache.Init(nullptr, kBoxMin, kBoxSize, false, false, 0.33f);
  ASSERT_TRUE(cache.ReadFromFile(file.file, 0.25f));
  float w = 0.0f;
  EXPECT_EQ(cache.Lookup(nxVector(0, 0, 0), nxVector(), nullptr, false, w), nxFCol(1, 1, 1));
  EXPECT_FLOAT_EQ(w, 1.0f);
}

TEST(IrradianceCache, ShortPayloadsAndRecordsThatAreNotFiniteFailTheRead) {
  const float inf = std::numeric_limits<float>::infinity();
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  nxIrradianceSample good = Record(nxVector(1, 2, 3), 2.0f);
  const auto bad = [&](auto change) {
    nxIrradianceSample r = good;
    change(r);
    return r;
  };
  const nxIrradianceSample nanP = bad([&](nxIrradianceSample& r) { r.P.y = nan; });
  const nxIrradianceSample infT =
      bad([&](nxIrradianceSample& r) { r.T.x = std::numeric_limits<double>::infinity(); });
  const nxIrradianceSample zeroR = bad([&](nxIrradianceSample& r) { r.R2 = 0.0f; });
  const nxIrradianceSample negR = bad([&](nxIrradianceSample& r) { r.R2 = -4.0f; });
  const nxIrradianceSample infR = bad([&](nxIrradianceSample& r) { r.R2 = inf; });
  const nxIrradianceSample zeroInv = bad([&](nxIrradianceSample& r) { r.invR = 0.0f; });
  // would reach a depth of over a hundred
  const nxIrradianceSample hugeInv = bad([&](nxIrradianceSample& r) { r.invR = 1e30f; });
  const nxIrradianceSample tinyInv = bad([&](nxIrradianceSample& r) { r.invR = 1e-30f; });
  const nxIrradianceSample nanValue = bad([&](nxIrradianceSample& r) { r.value.g = fnan; });
  const nxIrradianceSample infValue = bad([&](nxIrradianceSample& r) { r.value.b = -inf; });
  const nxIrradianceSample nanWeight = bad([&](nxIrradianceSample& r) { r.weight = fnan; });
  const nxIrradianceSample infWeight = bad([&](nxIrradianceSample& r) { r.weight = inf; });
  const nxIrradianceSample nanDir = bad([&](nxIrradianceSample& r) { r.dir.z = fnan; });
  const nxIrradianceSample nanNormal = bad([&](nxIrradianceSample& r) { r.normal.x = fnan; });

  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    int kept;  // records read before the end or the failure
  };
  const std::string twoRecords = Payload({good, good}, 2);
  const Case kCases[] = {
      {"nothing", "", false, 0},
      {"a short count", std::string(5, '\0'), false, 0},
      {"an empty payload", Payload({}, 0), true, 0},
      {"one good record", Payload({good}, 1), true, 1},
      {"fewer records than counted", Payload({good}, 2), false, 0},
      {"a cut record", twoRecords.substr(0, twoRecords.size() - 3), false, 0},
      {"a huge count", Payload({good}, uint64_t(1) << 60), false, 0},
      {"the largest count", Payload({good}, ~uint64_t(0)), false, 0},
      {"a NaN position", Payload({nanP}, 1), false, 0},
      {"an infinite target", Payload({infT}, 1), false, 0},
      {"a zero radius", Payload({zeroR}, 1), false, 0},
      {"a negative radius", Payload({negR}, 1), false, 0},
      {"an infinite radius", Payload({infR}, 1), false, 0},
      {"a zero inverse radius", Payload({zeroInv}, 1), false, 0},
      {"a huge inverse radius", Payload({hugeInv}, 1), true, 1},
      {"a tiny inverse radius", Payload({tinyInv}, 1), true, 1},
      {"a NaN value", Payload({nanValue}, 1), false, 0},
      {"an infinite value", Payload({infValue}, 1), false, 0},
      {"a NaN weight", Payload({nanWeight}, 1), false, 0},
      {"an infinite weight", Payload({infWeight}, 1), false, 0},
      {"a NaN direction", Payload({nanDir}, 1), false, 0},
      {"a NaN normal", Payload({nanNormal}, 1), false, 0},
      // The good record before the first bad one stays inserted, as for a short payload.
      {"bad records among good ones", Payload({good, nanValue, good, nanP, nanWeight, good}, 6),
       false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFile file;
    file.Write(c.bytes);
    nxIrradianceCache cache;
    cache.Init(nullptr, kBoxMin, kBoxSize, false, true, 0.33f);
    EXPECT_EQ(cache.ReadFromFile(file.file, 1.0f), c.ok);
    EXPECT_EQ(cache.AllSamples().size(), static_cast<size_t>(c.kept));
    // Every look-up that reaches the record's point is finite, whatever was read.
    float w = 0.0f;
    const nxFCol v = cache.Lookup(nxVector(1, 2, 3), nxVector(), nullptr, true, w);
    EXPECT_TRUE(std::isfinite(w));
    EXPECT_TRUE(std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b));
    EXPECT_EQ(w > 0.0f, c.kept > 0);
  }
}

TEST(IrradianceCache, ConcurrentAddsAndLookUpsAgree) {
  SpotState s(1.0);
  nxIrradianceCache cache;
  cache.Init(&s.state, kBoxMin, kBoxSize, false, true, 0.1f);
  std::atomic<bool> badValue{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        const nxVector P((i * 7 + t * 13) % 50 * 0.5, (i % 11) * 0.3, t * 0.2);
        if (t % 2 == 0) {
          cache.AddSample(P, P + nxVector(0, 2, 0), nxVector(0, 1, 0), nxFCol(1, 1, 1), 0.5, 1.0);
        } else {
          float w = 0.0f;
          const nxFCol c = cache.Lookup(P, P, nullptr, false, w);
          // Every sample is white, so a normalised value is white or less.
          if (!(c.r <= 1.0001f) || !(c.r >= 0.0f)) badValue = true;
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_FALSE(badValue);
  EXPECT_EQ(cache.AllSamples().size(), 900u);
  float w = 0.0f;
  EXPECT_FLOAT_EQ(cache.Lookup(nxVector(0, 0, 0), nxVector(), nullptr, false, w).g, 1.0f);
}

TEST(LightTree, ForwardsToAMergingCacheAndClearsIt) {
  SpotState s(1.0);
  nxIrradianceCache primary;
  nxLightTree tree;
  tree.Init(&s.state, &primary, kBoxMin, kBoxSize, 0.5f);
  ASSERT_NE(tree.Cache(), nullptr);
  EXPECT_TRUE(tree.Cache()->MergeSamples());
  EXPECT_FALSE(tree.Cache()->NarrowRadius());
  EXPECT_FLOAT_EQ(tree.Cache()->MergeFactor(), 0.33f);
  EXPECT_EQ(tree.PrimaryCache(), &primary);
  tree.SetPassLimit(0);
  EXPECT_EQ(tree.Cache()->passLimit, 1);
  tree.SetPassLimit(4);
  tree.NextPass();
  EXPECT_EQ(tree.Cache()->currentPass, 1);
  tree.AddSample(nxVector(0, 0, 0), nxVector(0, 1, 0), nxVector(0, 1, 0), nxFCol(0.5f, 0.5f, 0.5f),
                 0.0, 1.0);
  float w = 0.0f;
  const nxRenderSurfaceInfo down = Facing(nxVector(0, -1, 0));
  EXPECT_EQ(tree.Lookup(nxVector(0, 0, 0), nxVector(), &down, w), nxFCol());
  EXPECT_EQ(tree.Lookup(nxVector(0, 0, 0), nxVector(), nullptr, w), nxFCol(0.5f, 0.5f, 0.5f));
  tree.Clear();
  EXPECT_EQ(tree.Cache(), nullptr);
}

// The walk's child test without the division decides as the division does: around the midpoint
// a few units in the last place either way, at the 1e-12 guard, for huge, infinite, negative,
// zero and NaN sizes and offsets.
TEST(IrradianceCache, TheWalksChildTestIsTheQuotientsTest) {
  const auto byQuotient = [](double p, double min, double size) {
    if (std::fabs(size) <= 1e-12) size = size < 0 ? -1e-12 : 1e-12;
    return (p - min) / size >= 0.5;
  };
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  std::vector<double> sizes = {1.0,   3.0,    0.1,     1e-12, 1.0000000000000002e-12,
                               2e-12, 5e-324, 0.0,     -0.0,  -1e-12,
                               -2.0,  1e300,  1.5e300, 1e308, inf,
                               -inf,  nan,    1e-300,  7e6,   0.30000000000000004};
  nxMersenneTwister mt;
  mt.sgenrand(5);
  for (int i = 0; i < 200; ++i)
    sizes.push_back(
        std::ldexp(mt.genrand() * (1.0 / 4294967296.0) + 0.5, int(mt.genrand() % 90) - 45));
  const double mins[] = {0.0, -1000.25, 12345.678, 1e15};
  int checked = 0;
  for (const double size : sizes) {
    for (const double min : mins) {
      std::vector<double> points = {min, min + size, inf, -inf, nan, min - size, 1e308};
      // Points whose offset sits on, and a few ulps either side of, half the size.
      double mid = min + 0.5 * size;
      for (int k = 0; k < 12; ++k) mid = std::nextafter(mid, -inf);
      for (int k = 0; k < 25; ++k, mid = std::nextafter(mid, inf)) points.push_back(mid);
      for (int k = 0; k < 40; ++k)
        points.push_back(min + size * (0.5 + (mt.genrand() * (1.0 / 4294967296.0) - 0.5) * 1e-14));
      for (const double p : points) {
        SCOPED_TRACE(testing::Message()
                     << std::hexfloat << "p " << p << " min " << min << " size " << size);
        EXPECT_EQ(nxIrradianceUpperHalf(p, min, size), byQuotient(p, min, size));
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 50000);
}

}  // namespace

// Puts lanes in use for a scope and the form in use before back after it.
struct LanesInUse {
  explicit LanesInUse(nxIrradianceLanes lanes) : before(nxIrradianceSelectLanes(lanes)) {}
  ~LanesInUse() { nxIrradianceSelectLanes(before); }
  nxIrradianceLanes before;
};

struct LookedUp {
  nxFCol value;
  float weight = 0.0f;
};

// The packed forms this processor can run.
std::vector<nxIrradianceLanes> PackedForms() {
  std::vector<nxIrradianceLanes> forms = {nxIrradianceLanes::kSse2};
  if (__builtin_cpu_supports("avx2")) forms.push_back(nxIrradianceLanes::kAvx2);
  return forms;
}

LookedUp LookUpWith(nxIrradianceLanes lanes, nxIrradianceCache& cache, const nxVector& P,
                    const nxRenderSurfaceInfo* surface, bool cosine) {
  LanesInUse use(lanes);
  LookedUp out;
  out.value = cache.Lookup(P, P, surface, cosine, out.weight);
  return out;
}

// The packed look-ups test several samples at once and sum the ones that pass in the run's order;
// sums of values and weights of many magnitudes show any change of order or of arithmetic in their
// last bits. The crowds share their leaves, so that runs are long enough to be packed, with the
// remainders of eight and four that go one by one. At the edges: a point at exactly a crowd's
// radius (rejected), samples of no weight (summed), directions opposite or square to the surface
// (rejected), an empty cache.
TEST(IrradianceCache, PackedLookUpsGiveTheScalarLookUpsBits) {
  uint32_t seed = 777;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  auto unit = [&next]() {
    const nxVector v(next() - 0.5, next() - 0.5, next() - 0.5);
    return v * (1.0 / v.Length());
  };
  struct Case {
    const char* name;
    int crowd;  // samples at the origin's corner, radius 0.5
    bool edges;
  };
  const Case cases[] = {
      {"empty", 0, false}, {"one", 1, false},      {"seven", 7, false},
      {"eight", 8, true},  {"thirteen", 13, true}, {"sixty-one", 61, true},
  };
  const nxVector N(0.0, 0.0, 1.0);
  const nxVector slanted = nxVector(0.3, -0.5, 0.8) * (1.0 / std::sqrt(0.98));
  const nxRenderSurfaceInfo up = Facing(N), tilted = Facing(slanted);
  const nxRenderSurfaceInfo* surfaces[] = {nullptr, &up, &tilted};
  const std::vector<nxIrradianceLanes> packed = PackedForms();
  int passed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<nxIrradianceSample> records;
    for (int i = 0; i < c.crowd; ++i) {
      nxIrradianceSample r = Record(nxVector(next() * 0.01, next() * 0.01, next() * 0.01), 0.5f);
      const nxVector dir = unit();
      r.dir = nxFVector(dir);
      r.normal = nxFVector(unit());
      r.value = nxFCol(static_cast<float>(std::pow(10.0, next() * 6 - 3)),
                       static_cast<float>(next()), static_cast<float>(std::pow(10.0, next() * 4)));
      r.weight = static_cast<float>(std::pow(10.0, next() * 6 - 3));
      if (c.edges && i % 5 == 0) r.weight = 0.0f;
      if (c.edges && i % 7 == 1) r.dir = nxFVector(-N);                // opposite
      if (c.edges && i % 7 == 2) r.dir = nxFVector(1.0f, 0.0f, 0.0f);  // square to it
      if (c.edges && i % 9 == 3) r.P = nxVector();                     // the radius's corner
      records.push_back(r);
    }
    TempFile file;
    file.Write(Payload(records, records.size()));
    nxIrradianceCache cache;
    cache.Init(nullptr, kBoxMin, kBoxSize, false, false, 0.33f);
    ASSERT_TRUE(cache.ReadFromFile(file.file, 1.0f));
    std::vector<nxVector> points = {nxVector(0.5, 0.0, 0.0), nxVector(0.0, -0.5, 0.0),
                                    nxVector(3.0, 3.0, 3.0)};
    for (int j = 0; j < 40; ++j) points.push_back(unit() * (0.6 * next()));
    for (const nxVector& P : points)
      for (const nxRenderSurfaceInfo* surface : surfaces)
        for (bool cosine : {false, true}) {
          const LookedUp want = LookUpWith(nxIrradianceLanes::kScalar, cache, P, surface, cosine);
          if (want.weight > 0.0f) ++passed;
          for (nxIrradianceLanes lanes : packed) {
            const LookedUp got = LookUpWith(lanes, cache, P, surface, cosine);
            EXPECT_EQ(std::memcmp(&got.value, &want.value, sizeof want.value), 0)
                << (lanes == nxIrradianceLanes::kAvx2 ? "avx2" : "sse2") << " at " << P.x << " "
                << P.y << " " << P.z << ": " << got.value.r << " " << got.value.g << " "
                << got.value.b << " for " << want.value.r << " " << want.value.g << " "
                << want.value.b;
            EXPECT_EQ(std::memcmp(&got.weight, &want.weight, sizeof want.weight), 0)
                << got.weight << " for " << want.weight;
          }
        }
  }
  EXPECT_GT(passed, 500);  // most look-ups met samples
}

// A point at exactly a sample's radius is outside it, in every form. A file's inverse radius need
// not be the radius's, so the sample would add weight there if it were let in.
TEST(IrradianceCache, APointOnTheRadiusIsOutsideInEveryForm) {
  nxIrradianceSample record = Record(nxVector(), 0.5f);
  record.invR = 1.5f;
  std::vector<nxIrradianceSample> records(9, record);
  TempFile file;
  file.Write(Payload(records, records.size()));
  nxIrradianceCache cache;
  cache.Init(nullptr, kBoxMin, kBoxSize, false, false, 0.33f);
  ASSERT_TRUE(cache.ReadFromFile(file.file, 1.0f));
  for (nxIrradianceLanes lanes :
       {nxIrradianceLanes::kScalar, nxIrradianceLanes::kSse2, nxIrradianceLanes::kAvx2}) {
    EXPECT_EQ(LookUpWith(lanes, cache, nxVector(0.5, 0.0, 0.0), nullptr, false).weight, 0.0f);
    EXPECT_EQ(LookUpWith(lanes, cache, nxVector(0.25, 0.0, 0.0), nullptr, false).weight, 22.5f);
  }
}

// A worker's look-ups start from the walk it made last in the same cache: one that went down to
// a node without children must go on where children came since, one that turns off must take
// the new way, and a new cache, even at a freed one's address, must not take an old walk.
TEST(IrradianceCache, LookUpsFollowTheTreeAsItGrowsAndEachCacheItsOwn) {
  uint32_t seed = 4242;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  auto near = [&next](const nxVector& c, double reach) {
    return c + nxVector((next() - 0.5) * reach, (next() - 0.5) * reach, (next() - 0.5) * reach);
  };
  const nxRenderSurfaceInfo up = Facing(nxVector(0.0, 0.0, 1.0));
  const std::vector<nxIrradianceLanes> packed = PackedForms();
  int met = 0;
  for (int round = 0; round < 3; ++round) {
    SpotState s(1.0);
    auto a = std::make_unique<nxIrradianceCache>();
    auto b = std::make_unique<nxIrradianceCache>();
    a->Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
    b->Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
    const nxVector centre = near(nxVector(), 1000.0);
    nxVector P = centre;
    for (int i = 0; i < 300; ++i) {
      // Samples of radii from a hundredth to ten, so that new leaves keep appearing under the
      // walks made so far; the point wanders, now and then jumping away.
      nxIrradianceCache& cache = i % 3 == 0 ? *b : *a;
      const nxVector S = near(P, 4.0);
      cache.AddSample(S, near(S, 2.0), nxVector(0.0, 0.0, 1.0),
                      nxFCol(static_cast<float>(next()), 0.5f, static_cast<float>(next() * 100)),
                      0.01 * std::pow(1000.0, next()), 0.0);
      P = i % 17 == 0 ? near(centre, 20.0) : near(P, 0.2);
      for (nxIrradianceCache* c : {a.get(), b.get()}) {
        const LookedUp want = LookUpWith(nxIrradianceLanes::kScalar, *c, P, &up, false);
        if (want.weight > 0.0f) ++met;
        for (size_t f = 0; f < packed.size(); ++f) {
          const LookedUp got = LookUpWith(packed[(i + f) % packed.size()], *c, P, &up, false);
          ASSERT_EQ(std::memcmp(&got, &want, sizeof want), 0)
              << "round " << round << " step " << i << ": " << got.weight << " for " << want.weight;
        }
      }
    }
  }
  // More caches than a worker keeps walks for, each made and freed in turn.
  for (int c = 0; c < 300; ++c) {
    SpotState s(1.0);
    nxIrradianceCache cache;
    cache.Init(&s.state, kBoxMin, kBoxSize, false, false, 0.33f);
    const nxVector centre = near(nxVector(), 1000.0);
    for (int i = 0; i < 10; ++i)
      cache.AddSample(near(centre, 2.0), near(centre, 4.0), nxVector(0.0, 0.0, 1.0),
                      nxFCol(1.0f, static_cast<float>(next()), 0.25f),
                      0.01 * std::pow(100.0, next()), 0.0);
    for (int j = 0; j < 4; ++j) {
      const nxVector P = near(centre, 2.0);
      const LookedUp want = LookUpWith(nxIrradianceLanes::kScalar, cache, P, &up, false);
      if (want.weight > 0.0f) ++met;
      for (nxIrradianceLanes lanes : packed) {
        const LookedUp got = LookUpWith(lanes, cache, P, &up, false);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof want), 0) << "cache " << c << " point " << j;
      }
    }
  }
  EXPECT_GT(met, 1500);
}

// Where a remembered walk and a new point part matters at the bits: a point on a split plane after
// one just below it, and cells too small for the walk's plain comparison (at most 1e-12, taken as
// 1e-12 by the walk, which sends a point in the lower part of a cell of 7e-13's upper half down
// the lower half).
TEST(IrradianceCache, LookUpsOnSplitPlanesAndInTinyCellsFollowTheirOwnWay) {
  uint32_t seed = 99;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
  };
  struct Case {
    const char* name;
    double box;     // the cache's box is [-box, box) on each axis
    double reach;   // samples and points within this of the origin
    double radius;  // of the samples
    bool planes;    // every other point on a plane through the origin, after one just below it
  };
  const Case cases[] = {{"planes", 1e8, 1.0, 0.15, true},
                        {"tiny cells", 2.8e-12, 6e-13, 1e-13, false}};
  const std::vector<nxIrradianceLanes> packed = PackedForms();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<nxIrradianceSample> records;
    for (int i = 0; i < 200; ++i) {
      nxIrradianceSample r = Record(nxVector(next() * c.reach, next() * c.reach, next() * c.reach),
                                    static_cast<float>(c.radius));
      r.value = nxFCol(static_cast<float>(next() + 1.0), 1.0f, static_cast<float>(i));
      records.push_back(r);
    }
    TempFile file;
    file.Write(Payload(records, records.size()));
    nxIrradianceCache cache;
    cache.Init(nullptr, nxVector(-c.box, -c.box, -c.box), nxVector(2 * c.box, 2 * c.box, 2 * c.box),
               false, false, 0.33f);
    ASSERT_TRUE(cache.ReadFromFile(file.file, 1.0f));
    int differing = 0, met = 0;
    for (int j = 0; j < 400; ++j) {
      nxVector P(next() * c.reach, next() * c.reach, next() * c.reach);
      if (c.planes && j % 2 == 1) P[j % 3] = 0.0;
      if (c.planes && j % 2 == 0) P[(j + 1) % 3] = -std::fabs(P[(j + 1) % 3]) * 1e-3;
      const LookedUp want = LookUpWith(nxIrradianceLanes::kScalar, cache, P, nullptr, false);
      if (want.weight > 0.0f) ++met;
      // Each form in turn first, so that each meets the walk of the point before.
      for (size_t f = 0; f < packed.size(); ++f) {
        const LookedUp got = LookUpWith(packed[(j + f) % packed.size()], cache, P, nullptr, false);
        if (std::memcmp(&got, &want, sizeof want) != 0) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(met, 40);  // the look-ups met samples
  }
}
