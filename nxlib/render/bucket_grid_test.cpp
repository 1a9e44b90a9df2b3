// Tests of the bucket grid and the bucket queue order.
#include "nxlib/render/bucket_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/render/view.h"

TEST(BucketGrid, TheCasesOfTheGrid) {
  nxRenderBucketControls fixed;
  fixed.allow_auto_reduction = 0;
  nxRenderBucketControls reducing;
  struct Case {
    const char* name;
    int context, workers, aa, w, h;
    const nxRenderBucketControls* controls;
    int across, down, width, height;
    bool floatImages = true;
  };
  const Case kCases[] = {
      {"no reduction", 1, 8, 3, 1920, 1080, &fixed, 8, 5, 240, 216},
      {"reduction, 8 workers", 1, 8, 3, 1920, 1080, &reducing, 11, 6, 175, 180},
      {"reduction, 1 worker", 1, 1, 3, 1920, 1080, &reducing, 8, 5, 240, 216},
      // 33 buckets of 114 x 122 reach 8 + 64 x 114 x 122 / 40000 = 30.25; 30 of 125 x 122 did
      // not reach 32.4.
      {"reduction, 8 workers, a wide strip", 1, 8, 1, 1247, 365, &reducing, 11, 3, 114, 122},
      {"preview, 4 workers", 2, 4, 1, 800, 600, nullptr, 2, 2, 400, 300},
      {"preview, 3 workers", 2, 3, 1, 800, 600, nullptr, 2, 1, 400, 600},
      {"preview, 2 workers", 2, 2, 1, 800, 600, nullptr, 2, 1, 400, 600},
      {"preview, no workers", 2, 0, 1, 800, 600, nullptr, 1, 1, 800, 600},
      {"1000 samples per side", 1, 1, 4, 1920, 1080, nullptr, 8, 5, 240, 216},
      {"tiny window, many workers", 1, 16, 1, 2, 2, nullptr, 2, 2, 1, 1},
      {"empty image", 1, 8, 1, 0, 0, &fixed, 1, 1, 0, 0},
      // The preview starts from the controls' bucket size: 256 x 256 takes rows to 800 x 200,
      // and a column would make 6 buckets for 4 workers.
      {"preview with bucket controls, 4 workers", 2, 4, 1, 800, 600, &reducing, 1, 3, 800, 200},
      // Only float images limit the samples per bucket side.
      {"no float images", 1, 1, 4, 1920, 1080, nullptr, 1, 1, 1920, 1080, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxRenderBucketGridInput in;
    in.renderContext = c.context;
    in.workers = c.workers;
    in.antiAliasingX = in.antiAliasingY = c.aa;
    in.imageWidth = in.windowWidth = c.w;
    in.imageHeight = in.windowHeight = c.h;
    in.controls = c.controls;
    in.hasFloatImages = c.floatImages;
    const nxRenderBucketGrid g = nxComputeBucketGrid(in);
    EXPECT_EQ(g.across, c.across);
    EXPECT_EQ(g.down, c.down);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
  }
}

TEST(BucketGrid, PrintsTwoLinesOutsideThePreview) {
  nxRenderBucketGrid g;
  g.across = 8;
  g.down = 5;
  g.width = 240;
  g.height = 216;
  auto out = nxrendertest::Capture([&] { nxPrintBucketGrid(g, 1, 8); });
  EXPECT_EQ(out.out,
            "Number of buckets:   8 x 5 between 8 threads\nLargest bucket size: 240 x 216\n");
  out = nxrendertest::Capture([&] { nxPrintBucketGrid(g, 2, 8); });
  EXPECT_EQ(out.out, "");
  g.across = g.down = 1;
  out = nxrendertest::Capture([&] { nxPrintBucketGrid(g, 1, 8); });
  EXPECT_EQ(out.out, "");
}

// Every bucket once, at its pixel origin offset by the window's, on grids of every shape.
TEST(BucketGrid, QueueOrderHoldsEveryBucketOnceAtItsOrigin) {
  const int kShapes[][2] = {{1, 1}, {3, 2}, {4, 4}, {16, 9}, {9, 16}, {5, 1}, {1, 7}, {40, 23}};
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape[0] << " x " << shape[1]);
    nxRenderBucketGrid g;
    g.across = shape[0];
    g.down = shape[1];
    g.width = 10;
    g.height = 20;
    const std::vector<nxBucketOrigin> order = nxBucketQueueOrder(g, 100, 50);
    ASSERT_EQ(static_cast<int>(order.size()), g.NumBuckets());
    std::vector<int> seen(static_cast<size_t>(g.NumBuckets()), 0);
    for (const nxBucketOrigin& o : order) {
      ASSERT_GE(o.index, 0);
      ASSERT_LT(o.index, g.NumBuckets());
      ++seen[static_cast<size_t>(o.index)];
      EXPECT_EQ(o.x, 100 + (o.index % g.across) * 10);
      EXPECT_EQ(o.y, 50 + (o.index / g.across) * 20);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), g.NumBuckets());
  }
}

namespace {

// Edges between buckets that fall in different ones of n equal runs of the order.
int EdgesBetweenRuns(const nxRenderBucketGrid& g, const std::vector<int>& order, int runs) {
  std::vector<int> run(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    run[static_cast<size_t>(order[i])] =
        static_cast<int>(i * static_cast<size_t>(runs) / order.size());
  int edges = 0;
  for (int y = 0; y < g.down; ++y)
    for (int x = 0; x < g.across; ++x) {
      const int i = y * g.across + x;
      if (x + 1 < g.across && run[static_cast<size_t>(i)] != run[static_cast<size_t>(i + 1)])
        ++edges;
      if (y + 1 < g.down && run[static_cast<size_t>(i)] != run[static_cast<size_t>(i + g.across)])
        ++edges;
    }
  return edges;
}

}  // namespace

// The order follows a curve through neighbouring buckets, so that a run of it is a compact patch
// of the frame: on a square of a power of two each bucket is a neighbour of the one before, and
// on the frames' wide grids eight runs of it border each other along fewer edges than eight runs
// of rows do.
TEST(BucketGrid, RunsOfTheQueueOrderAreCompactPatches) {
  for (int side : {2, 4, 8}) {
    nxRenderBucketGrid g;
    g.across = g.down = side;
    const std::vector<nxBucketOrigin> order = nxBucketQueueOrder(g, 0, 0);
    for (size_t i = 1; i < order.size(); ++i) {
      const int a = order[i - 1].index, b = order[i].index;
      EXPECT_EQ(std::abs(a % side - b % side) + std::abs(a / side - b / side), 1)
          << side << " x " << side << ", step " << i;
    }
  }
  // Most edges: with the curve's first half across the shorter side, the 40 x 23 grid's runs
  // would share 195.
  const int kWide[][3] = {{8, 5, 32}, {16, 9, 66}, {40, 23, 165}};
  for (const auto& shape : kWide) {
    SCOPED_TRACE(testing::Message() << shape[0] << " x " << shape[1]);
    nxRenderBucketGrid g;
    g.across = shape[0];
    g.down = shape[1];
    std::vector<int> curve, rows;
    for (const nxBucketOrigin& o : nxBucketQueueOrder(g, 0, 0)) curve.push_back(o.index);
    for (int i = 0; i < g.NumBuckets(); ++i) rows.push_back(i);
    EXPECT_LT(EdgesBetweenRuns(g, curve, 8), EdgesBetweenRuns(g, rows, 8));
    EXPECT_LE(EdgesBetweenRuns(g, curve, 8), shape[2]);
  }
}

TEST(BucketGrid, SortKeyFavoursTheBucketFacingTheDirection) {
  nxView v;
  v.Init(nxVector(0, 0, 0), nxRotation(0, 0, 0, 10), 200, 100, 1.0, 1.0, false,
         kProjectionPerspective);
  nxRenderBucketGrid g;
  g.across = 2;
  g.down = 1;
  g.width = 100;
  g.height = 100;
  const nxVector forward = v.WorldSpaceFromViewSpace(nxVector(0, 0, 1)) - v.position;
  // Both buckets lie symmetrically about the centre: equal keys; a direction to one side
  // favours that side.
  EXPECT_NEAR(nxBucketSortKey(v, g, 0, 0, forward), nxBucketSortKey(v, g, 100, 0, forward), 1e-6);
  nxVector origin, target;
  v.ViewRayFromScreenPos(origin, target, 50, 50, 1e6);
  const nxVector left = (v.WorldSpaceFromViewSpace(target) - v.position).Normalized();
  EXPECT_NEAR(nxBucketSortKey(v, g, 0, 0, left), 0.0, 1e-6);
  EXPECT_GT(nxBucketSortKey(v, g, 100, 0, left), 0.01f);
}
