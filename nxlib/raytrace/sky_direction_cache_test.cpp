// Tests of the sky-direction cache's cells, medians and refreshes.
#include "nxlib/raytrace/sky_direction_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "nxlib/raytrace/render_state.h"

namespace {

int gTraced = 0;
float gNextGrey = 0.0f;
nxFCol Trace(nxRenderState&, const nxRay&) {
  ++gTraced;
  const float g = gNextGrey;
  gNextGrey += 1.0f;
  return nxFCol(g, g, g);
}

TEST(SkyDirectionCache, CellsOfTheCubeFaces) {
  const double h = 1.0 / std::sqrt(2.0);
  struct Case {
    nxVector direction;
    int face, x, y;
  };
  for (const Case& c :
       {Case{{0, 0, -1}, 5, 12, 12}, Case{{h, h, 0}, 0, 23, 12}, Case{{0, h, h}, 2, 12, 23},
        Case{{0, 1, 0}, 1, 12, 12}, Case{{-1, 0, 0}, 3, 12, 12}}) {
    SCOPED_TRACE(c.face);
    const nxSkyDirectionCache::Cell cell = nxSkyDirectionCache::CellOf(c.direction);
    EXPECT_EQ(cell.face, c.face);
    EXPECT_EQ(cell.x, c.x);
    EXPECT_EQ(cell.y, c.y);
  }
}

TEST(SkyDirectionCache, TheFifthSampleAnswersTheMedianAndLaterQueriesReuseIt) {
  nxRenderState state(nullptr, nullptr);
  nxSkyDirectionCache cache;
  const nxRay ray(nxVector(0, 0, 0), nxVector(0, 0, -10), 1);
  // Traced greys 4, 0, 3, 1, 2: the median is 2.
  const float greys[5] = {4, 0, 3, 1, 2};
  gTraced = 0;
  nxFCol answer;
  for (float g : greys) {
    gNextGrey = g;
    answer = cache.Lookup(state, ray, Trace);
  }
  EXPECT_EQ(gTraced, 5);
  EXPECT_EQ(answer, nxFCol(2, 2, 2));
  EXPECT_EQ(cache.Count(nxSkyDirectionCache::CellOf(ray.direction)), 5);
  // Later queries answer the median; a refresh (probability 0.001) would trace again.
  int refreshed = 0;
  for (int i = 0; i < 50; ++i) {
    const int before = gTraced;
    const nxFCol c = cache.Lookup(state, ray, Trace);
    if (gTraced != before) ++refreshed;
    if (!refreshed) {
      EXPECT_EQ(c, nxFCol(2, 2, 2));
    }
  }
  EXPECT_LE(refreshed, 5);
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
