// Tests of the render's set-up values.
#include "nxlib/render/render_setup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nxlib/foundation/cores.h"
#include "nxlib/render/pixel_filter_kernel.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/render_test_util.h"
#include "nxlib/render/view.h"

using nxrendertest::Capture;
using nxrendertest::Count;

// Runs the set-up functions over tables of cases that pair inputs with exact results, and checks
// windows, filter tables and random numbers against values worked out by hand. Calls that may
// report something run inside Capture; warnings are looked for in its standard output and errors
// in its error output. A message is counted even where none is expected, so a needless warning
// fails the test as surely as a lost one.
TEST(RenderSetup, WorkerCounts) {
  struct Case {
    int minThreads, maxThreads, cores, detected, freeSlots, workers;
  };
  // The fourth row on has a maximum below the core count, then a negative range that ends at 0.
  // The last two rows let the free slots decide: 20 cuts the 37 allowed for 16 cores, and 0 leaves
  // no worker.
  const Case kCases[] = {
      {1, 65536, 8, 8, 1000, 8},     {0, 0, 8, 8, 1000, 0},  {500, 500, 16, 16, 1000, 37},
      {500, 500, 64, 64, 1000, 128}, {1, 4, 8, 8, 1000, 4},  {-5, -5, 8, 8, 1000, 0},
      {500, 500, 16, 16, 20, 20},    {1, 65536, 8, 8, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.minThreads) + ".." + std::to_string(c.maxThreads));
    EXPECT_EQ(nxRenderWorkerCount(c.minThreads, c.maxThreads, c.cores, c.detected, c.freeSlots),
              c.workers);
  }
}

TEST(RenderSetup, SubdivCacheSizesAndWarnings) {
  struct Case {
    bool override;
    int mb, slots, size;
    bool raisedWarning, perThreadWarning;
  };
  // The first row asks for 100 MB for 4 slots, is raised to 200 and still has only 50 a slot, so
  // both warnings appear. Without the override, 8 slots give 250 x 8 + 150 = 2150.
  const Case kCases[] = {
      {true, 100, 4, 200, true, true},
      {false, 0, 1, 400, false, false},
      {false, 0, 8, 2150, false, false},
      {true, 4000, 4, 4000, false, false},
      {true, 300, 4, 300, false, true},
      // An override of exactly 50 MB a slot is not raised; 100 MB a slot is not small.
      {true, 200, 4, 200, false, true},
      {true, 396, 4, 396, false, true},
      {true, 400, 4, 400, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.mb) + " MB, " + std::to_string(c.slots) + " slots");
    nxRenderSubdivSettings s;
    s.override_size_of_subdiv_cache = c.override;
    s.size_of_subdiv_cache_in_Mb = c.mb;
    int size = 0;
    const auto out = Capture([&] { size = nxRenderSubdivCacheSizeMb(s, c.slots); });
    EXPECT_EQ(size, c.size);
    // The expected text is built from the resulting size, so a warning that quotes the requested
    // size would not be counted.
    EXPECT_EQ(Count(out.out, "Warning: Size of subdiv cache has been automatically increased to " +
                                 std::to_string(c.size) + " Mb so that each thread has 50 Mb\n"),
              c.raisedWarning ? 1 : 0);
    EXPECT_EQ(Count(out.out, "Warning: Size of subdiv cache per thread is only " +
                                 std::to_string(c.size / c.slots) + " Mb (" +
                                 std::to_string(c.size) + "/" + std::to_string(c.slots) +
                                 "), which could reduce performance. You may wish to increase "
                                 "the size of the subdiv cache or reduce the number of "
                                 "threads.\n"),
              c.perThreadWarning ? 1 : 0);
  }
}

TEST(RenderSetup, PrePassDetail) {
  struct Case {
    double cacheDetail;
    bool read;
    float detail;
  };
  // The values around 100 show the jump from 100 to 0.5, and the row with read set gives 0 despite
  // a detail of 5. All results are exact as floats, so they are compared for equality.
  for (const Case& c :
       {Case{150, false, 50}, Case{-3, false, 0}, Case{2, false, 2}, Case{100, false, 100},
        Case{100.5, false, 0.5}, Case{5, true, 0}, Case{-0.5, false, 0}}) {
    SCOPED_TRACE(c.cacheDetail);
    nxRenderGISettings s;
    s.GI_cache_detail = c.cacheDetail;
    s.read_from_GI_cache_file = c.read;
    EXPECT_EQ(nxRenderPrePassDetail(s), c.detail);
  }
}

TEST(RenderSetup, RayDetailAndPrePassWindows) {
  EXPECT_EQ(nxPadRayDetailWindow({100, 50, 300, 150}, 0.25f), (nxRenderWindow{50, 25, 350, 175}));
  // Padding of -1 is held at -0.5, which leaves an empty window at the centre (200, 100).
  EXPECT_EQ(nxPadRayDetailWindow({100, 50, 300, 150}, -1.0f), (nxRenderWindow{200, 100, 200, 100}));
  // Corners are truncated toward zero, not floored: -2.5 becomes -2.
  EXPECT_EQ(nxPadRayDetailWindow({0, 0, 10, 10}, 0.25f), (nxRenderWindow{-2, -2, 13, 13}));
  // As a double, 0.1f is slightly more than 0.1, so 100 x 1.2 lands just above 120. Just below,
  // truncation would make it 119.
  EXPECT_EQ(nxPadPrePassWindow({0, 0, 100, 80}, 0.1f), (nxRenderWindow{-10, -8, 110, 88}));
  EXPECT_EQ(nxPadPrePassWindow({0, 0, 100, 80}, -2.0f), (nxRenderWindow{50, 40, 50, 40}));
}

TEST(RenderSetup, RayDetailRegions) {
  struct Case {
    int region;
    nxProjectionMode mode;
    int context;
    nxRenderWindow window;
    int measure;
    bool warns;
  };
  // The camera rows pad the whole 640 x 480 image by 160 and 120 on each side and ignore the crop
  // window. A measure of 1 is the view's default, left alone outside the 360-degree regions. The
  // last row falls back to the camera without a warning because its context is 2.
  const Case kCases[] = {
      {1, kProjectionPerspective, 1, {50, 25, 350, 175}, 1, false},
      {2, kProjectionPerspective, 1, {-160, -120, 800, 600}, 1, false},
      {0, kProjectionPerspective, 1, {640, 480, 0, 0}, 1, false},
      {3, kProjectionPerspective, 1, {0, 0, 0, 0}, 3, false},
      {3, kProjectionSpherical, 1, {0, 0, 0, 0}, 4, false},
      {4, kProjectionPerspective, 1, {0, 0, 0, 0}, 4, false},
      {3, kProjectionOrthographic, 1, {-160, -120, 800, 600}, 1, true},
      {4, kProjectionOrthographic, 2, {-160, -120, 800, 600}, 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.region) + " mode " + std::to_string(c.mode));
    nxView v;
    v.width = 640;
    v.height = 480;
    v.projectionMode = c.mode;
    v.windowX0 = 100;
    v.windowY0 = 50;
    v.windowX1 = 300;
    v.windowY1 = 150;
    const auto out = Capture([&] { nxApplyRayDetailRegion(v, c.region, 0.25f, c.context); });
    EXPECT_EQ((nxRenderWindow{v.windowX0, v.windowY0, v.windowX1, v.windowY1}), c.window);
    EXPECT_EQ(v.subdivMeasure, c.measure);
    EXPECT_EQ(Count(out.out,
                    "\"360 degree detail\" cannot be used with an orthographic camera. "
                    "The renderer will use \"Detail in camera\" instead."),
              c.warns ? 1 : 0);
  }
}

TEST(RenderSetup, FilterTables) {
  // One object is built three times, so each build must replace what the one before left.
  nxRenderFilterTables t;
  t.Build(kNxPixelFilterMitchellNetravali, 3, 2, false);
  EXPECT_EQ(t.tables[0].width, 1);
  EXPECT_EQ(t.tables[0].weights[0], 1.0f);
  // Border 1.5: 3 + 2 x ceil(4.5), 2 + 2 x 3.
  EXPECT_EQ(t.tables[1].width, 13);
  EXPECT_EQ(t.tables[1].height, 8);
  EXPECT_EQ(t.tables[2].width, 13);
  EXPECT_EQ(t.bloomTable, nullptr);
  t.Build(kNxPixelFilterTent, 2, 2, true);
  // The tent's radius of 1 leaves a border of 0.5 pixel: 2 + 2 x 1 = 4 samples. With the bloom
  // border it is 2 + 2 x 4 = 10.
  EXPECT_EQ(t.tables[1].width, 4);   // border 0.5
  EXPECT_EQ(t.tables[2].width, 10);  // bloom border 2
  // The glow puts more weight in the corner than the plain filter has there.
  EXPECT_GT(t.tables[3].At(0, 0), t.tables[2].At(0, 0));
  // Stops the test here if the table is null, since the next lines read from it.
  ASSERT_NE(t.bloomTable, nullptr);
  float sum = 0;
  for (int i = 0; i < 49; ++i) sum += t.bloomTable[i];
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  EXPECT_EQ(t.bloomTable[7 * 3 + 2], 0.0f);  // inside the ring, off centre
  EXPECT_EQ(t.bloomTable[7 * 1 + 5], 0.0f);  // offsets (2, -2): still inside the ring
  // Entry 24 is the centre, whose weight is 1 before scaling, so dividing by it undoes the
  // scaling. Offset (3, 0) has distance 3 and so the exponent 2.5.
  EXPECT_NEAR(t.bloomTable[7 * 3 + 6] / t.bloomTable[24], std::pow(0.07f, 2.5f), 1e-7f);
  // The corner's offset is 3 both ways, a distance of the square root of 18, about 4.24.
  const float corner = std::pow(0.07f, std::sqrt(18.0f) - 0.5f);
  EXPECT_NEAR(t.bloomTable[0] / t.bloomTable[24], corner, 1e-7f);
  // The box's radius is half a pixel: no border; an unknown shape has radius 2.
  t.Build(kNxPixelFilterBox, 4, 4, false);
  EXPECT_EQ(t.tables[1].width, 4);
  EXPECT_EQ(t.tables[1].height, 4);
  EXPECT_EQ(nxRenderFilterTables::Radius(17), 2.0f);
}

TEST(RenderSetup, RandomTableIsTheSameEveryTime) {
  const auto a = nxBuildRenderRandomTable();
  const auto b = nxBuildRenderRandomTable();
  for (int i = 0; i < kNxRenderRandomTableSize; ++i) {
    // ASSERT ends the test at the first difference instead of reporting up to 16384 of them.
    ASSERT_EQ(a[i], b[i]);
    ASSERT_GE(a[i], 0.0f);
    // 1 is allowed because the largest generator output is divided by itself.
    ASSERT_LE(a[i], 1.0f);
  }
  EXPECT_NE(a[0], a[1]);
  // MT19937 seeded 0 (outputs 477480905, 3667282373, ..., the last 2112854342) over 2^32 - 1.
  EXPECT_EQ(a[0], 0x1.c75c7cp-4f);
  // Hexadecimal literals give the float's exact bits, so a change in the division or the rounding
  // shows.
  EXPECT_EQ(a[1], 0x1.b52c94p-1f);
  // The last entry is right only if each number before it took exactly one output of the
  // generator.
  EXPECT_EQ(a[kNxRenderRandomTableSize - 1], 0x1.f7be66p-2f);
}

TEST(RenderSetup, GICacheFileNames) {
  struct Case {
    const char* pattern;
    double frame;
    const char* name;
  };
  // The frame's integer part: a negative frame is cut toward zero.
  const Case kCases[] = {
      {"/out/gicache_%04d.gic", 1.7, "/out/gicache_0001.gic"},
      {"/out/%s_%d_100%.gic", 12, "/out/%s_12_100%.gic"},
      {"/x_%d.gic", -1.5, "/x_-1.gic"},
      {"/x_%d.gic", -0.5, "/x_0.gic"},
  };
  // The same string is passed in for each case, so a call must replace the former name and not add
  // to it.
  nxString name;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(nxGICacheFileNameForFrame(c.pattern, c.frame, name));
    EXPECT_EQ(name, nxString(c.name));
  }
  // Longer than PATH_MAX on common systems, and without a frame pattern, so the length alone
  // causes the failure.
  std::string longName(5000, 'a');
  // Starts as true, so the false checked below must come from the call.
  bool ok = true;
  const auto out = Capture([&] { ok = nxGICacheFileNameForFrame(longName.c_str(), 1, name); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(Count(out.err, "ERROR: "), 1);
}
