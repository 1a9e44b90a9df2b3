// Tests of the sky-direction cache's cells, medians and refreshes.
#include "nxlib/raytrace/sky_direction_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state.h"

namespace {

int gTraced = 0;

TEST(SkyDirectionCache, CellsOfTheCubeFaces) {
  const double h = 1.0 / std::sqrt(2.0);
  struct Case {
    nxVector direction;
    int face, x, y;
  };
  for (const Case& c :
       {Case{{0, 0, -1}, 5, 12, 12}, Case{{h, h, 0}, 0, 23, 12}, Case{{0, h, h}, 2, 12, 23},
        Case{{0, 1, 0}, 1, 12, 12}, Case{{-1, 0, 0}, 3, 12, 12},
        // Off the centre, cell = floor((0.5 a / c + 0.5) 24) of the face's two other
        // components in their order: 0.5 -> 18, 0.25 -> 15, -0.25 -> 9, -0.5 -> 6.
        Case{{0.5, -0.25, -1}, 5, 18, 9}, Case{{0.25, 1, -0.5}, 1, 6, 15},
        Case{{-1, 0.5, 0.25}, 3, 18, 15}}) {
    SCOPED_TRACE(c.face);
    const nxSkyDirectionCache::Cell cell = nxSkyDirectionCache::CellOf(c.direction);
    EXPECT_EQ(cell.face, c.face);
    EXPECT_EQ(cell.x, c.x);
    EXPECT_EQ(cell.y, c.y);
  }
}

TEST(SkyDirectionCache, TheFirstQueryTracesFiveSamplesAndAnswersTheirMedian) {
  nxRenderState state(nullptr, nullptr);
  nxSkyDirectionCache cache;
  const nxRay ray(nxVector(0, 0, 0), nxVector(0, 0, -10), 1);
  // Traced greys 4, 0, 3, 1, 2: the median is 2, not the last sample.
  gTraced = 0;
  auto trace = [](nxRenderState&, const nxRay&) {
    static constexpr float kGreys[5] = {4, 0, 3, 1, 2};
    const float g = kGreys[gTraced++ % 5];
    return nxFCol(g, g, g);
  };
  EXPECT_EQ(cache.Lookup(state, ray, trace), nxFCol(2, 2, 2));
  EXPECT_EQ(gTraced, 5);
  EXPECT_EQ(cache.Count(nxSkyDirectionCache::CellOf(ray.direction)), 5);
  // Later queries answer the median; a refresh (probability 0.001) traces the same five again.
  int refreshed = 0;
  for (int i = 0; i < 50; ++i) {
    const int before = gTraced;
    EXPECT_EQ(cache.Lookup(state, ray, trace), nxFCol(2, 2, 2));
    if (gTraced != before) ++refreshed;
  }
  EXPECT_LE(refreshed, 5);
}

// The median is the middle sample by luminance 0.2125 R + 0.7152 G + 0.0724 B, not by any one
// channel: here the order by luminance is blue, red, green + blue, green, white.
TEST(SkyDirectionCache, TheMedianIsTheMiddleSampleByLuminance) {
  nxRenderState state(nullptr, nullptr);
  nxSkyDirectionCache cache;
  const nxRay ray(nxVector(0, 0, 0), nxVector(0, 0, -10), 1);
  gTraced = 0;
  auto trace = [](nxRenderState&, const nxRay&) {
    static const nxFCol kSamples[5] = {nxFCol(0, 1, 0), nxFCol(1, 1, 1), nxFCol(0, 0, 1),
                                       nxFCol(0, 0.4f, 0.5f), nxFCol(1, 0, 0)};
    return kSamples[gTraced++ % 5];
  };
  // Luminances 0.7152, 1, 0.0724, 0.32228, 0.2125: the middle one is (0, 0.4, 0.5).
  EXPECT_EQ(cache.Lookup(state, ray, trace), nxFCol(0, 0.4f, 0.5f));
}

// Each query draws one number from the thread's generator and empties its cell when the number
// times 2^-32 is below 0.001; the emptied cell is traced again.
TEST(SkyDirectionCache, ACellIsRefreshedWhenItsDrawIsBelowOneInAThousand) {
  constexpr unsigned long kSeed = 4711;
  constexpr int kQueries = 20000;
  nxMersenneTwister twin;
  twin.sgenrand(kSeed);
  int expected = 0;
  for (int i = 0; i < kQueries; ++i) {
    const float r = static_cast<float>(twin.genrand()) * 2.3283064e-10f;
    if (i > 0 && r < 0.001f) ++expected;  // the first query fills the cell anyway
  }
  ASSERT_GT(expected, 5);

  nxRenderState state(nullptr, nullptr);
  state.context->rand->sgenrand(kSeed);
  nxSkyDirectionCache cache;
  const nxRay ray(nxVector(0, 0, 0), nxVector(0.2, -0.1, -10), 1);
  gTraced = 0;
  auto trace = [](nxRenderState&, const nxRay&) {
    ++gTraced;
    return nxFCol(1, 1, 1);
  };
  for (int i = 0; i < kQueries; ++i) cache.Lookup(state, ray, trace);
  EXPECT_EQ(gTraced, 5 * (1 + expected));
}

// What a cell answers is the cell's alone: not which query came first, from where, at which depth,
// or what the querying ray's generator would have drawn.
TEST(SkyDirectionCache, AnswersDoNotDependOnWhichQueryFilledTheCell) {
  auto trace = [](nxRenderState& state, const nxRay& r) {
    const float draw = static_cast<float>(state.context->rand->genrand()) * 2.3283064e-10f;
    return nxFCol(static_cast<float>(r.direction.x + 0.01 * r.origin.y),
                  static_cast<float>(r.direction.y) + 0.1f * static_cast<float>(state.LightDepth),
                  draw);
  };
  std::vector<nxRay> queries;
  for (int i = 0; i < 40; ++i) {
    const double a = 0.013 * i;
    queries.emplace_back(nxVector(0, 0.5 * i, 0),
                         nxVector(std::cos(a), 0.2 + 0.001 * i, std::sin(a)), 1);
  }
  auto answers = [&](bool reversed, int depth, unsigned long seed) {
    nxRenderState state(nullptr, nullptr);
    state.LightDepth = depth;
    state.context->rand->sgenrand(seed);
    nxSkyDirectionCache cache;
    std::vector<nxFCol> out(queries.size());
    for (size_t k = 0; k < queries.size(); ++k) {
      const size_t i = reversed ? queries.size() - 1 - k : k;
      out[i] = cache.Lookup(state, queries[i], trace);
      EXPECT_EQ(state.LightDepth, depth);
    }
    return out;
  };
  const std::vector<nxFCol> forward = answers(false, 1, 7), backward = answers(true, 4, 99);
  for (size_t i = 0; i < queries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(forward[i], backward[i]);
  }
}

TEST(SkyDirectionCache, ConcurrentLookupsShareTheCells) {
  nxSkyDirectionCache cache;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      nxRenderState state(nullptr, nullptr);
      for (int i = 0; i < 200; ++i) {
        const double a = 0.05 * (i + t);
        const nxRay ray(nxVector(0, 0, 0), nxVector(std::cos(a), 0.3, std::sin(a)), 1);
        cache.Lookup(state, ray, [](nxRenderState&, const nxRay& r) {
          return nxFCol(static_cast<float>(r.direction.x), 0.0f, 0.0f);
        });
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_GT(cache.Count(nxSkyDirectionCache::CellOf(nxVector(1, 0.3, 0).Normalized())), 0);
}

}  // namespace
