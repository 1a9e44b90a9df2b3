// Tests of the LWO2 micro-polygon exporter: the distance range, the store's blocks and
// capacity, the file of unshared points, the empty render, the limits and the messages.
#include "plugins/corenodes/objects/lwo_micro_exporter.h"

#include <gtest/gtest.h>

#include <string>

#include "lvlib/builtinnodes/lwo_reader.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/raytrace/rendering_interface.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/mesh_export_test_util.h"
#include "plugins/corenodes/objects/micro_distance.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

using lvotest::Bytes;
using meshtest::MicroTri;

// Drives the exporter through its render calls with hand-made triangles and compares the files it
// writes byte for byte with ones assembled independently by the test helpers. Most tests call
// RenderStart, feed Store directly and then look at the counts or at WriteLWO2's file and
// messages. Files go to a temporary folder, and error output is captured so that its exact text
// can be checked. These shared corners have nine different coordinates, so a swapped vertex or
// axis shows up in the bytes.
const std::array<nxVector, 3> kCorners = {nxVector(1, 2, 3), nxVector(4, 5, 6), nxVector(7, 8, 9)};

// One triangle given by its three vertex distances, the range it is tested against, and whether it
// should be stored.
struct DistanceCase {
  const char* name;
  double nearest, farthest;
  std::array<double, 3> distances;
  bool kept;
};
// Both limits are inclusive, so a vertex exactly at 100 or at 5 is kept. One vertex outside is
// enough to drop the whole triangle, even when the other two are inside.
const DistanceCase kDistanceCases[] = {
    {"defaults keep what lies within a million", 0, 1000000.0, {1, 500, 999999}, true},
    {"one vertex beyond far", 0, 100, {10, 10, 100.5}, false},
    {"one vertex nearer than near", 5, 100, {10, 4.5, 10}, false},
    {"a vertex on the far distance", 0, 100, {100, 10, 10}, true},
    {"a vertex on the near distance", 5, 100, {5, 10, 10}, true},
    {"all beyond far", 0, 1, {2, 3, 4}, false},
};

TEST(LWOMicroExporter, DeclaresItsDistancesAndAHiddenEmptyFileName) {
  LWOMicroExporter exporter;
  int first = -1;
  ASSERT_TRUE(exporter.FindParam(first, "nearest_distance"));
  // Listing from the first parameter's index pins the order of declaration as well as the names.
  EXPECT_EQ(corenodestest::DescribeParams(exporter, first),
            (std::vector<std::string>{"nearest_distance", "farthest_distance", "filename"}));
  // Values are compared as text, so the far distance has to print as plain digits without an
  // exponent.
  const struct {
    const char* name;
    const char* value;
  } kDefaults[] = {{"nearest_distance", "0"}, {"farthest_distance", "1000000"}, {"filename", ""}};
  for (const auto& d : kDefaults) {
    SCOPED_TRACE(d.name);
    int index = -1;
    ASSERT_TRUE(exporter.FindParam(index, d.name));
    nxString value;
    exporter.GetStringFromParam(index, value, nullptr);
    EXPECT_EQ(std::string(value.Str()), d.value);
  }
  EXPECT_TRUE(exporter.filename.IsHidden());
  EXPECT_TRUE(exporter.ShouldBeCalledBeforeCulling());
  EXPECT_TRUE(exporter.IsTrue("is_micro_handler"));
}

TEST(LWOMicroExporter, KeepsMicroPolygonsWithinTheDistanceRangeAndCountsDroppedOnesHandled) {
  nxRenderingInterface rendering;
  for (const DistanceCase& c : kDistanceCases) {
    SCOPED_TRACE(c.name);
    // The distance test is checked alone first, so a failure here can be told from one in Store.
    EXPECT_EQ(MicroWithinDistance(MicroTri(kCorners, c.distances), c.nearest, c.farthest), c.kept);
    LWOMicroExporter exporter;
    exporter.nearest_distance = c.nearest;
    exporter.farthest_distance = c.farthest;
    ASSERT_TRUE(exporter.RenderStart(rendering));
    // True for dropped triangles as well; only Count shows whether one was kept.
    EXPECT_TRUE(exporter.Store(MicroTri(kCorners, c.distances)));
    EXPECT_EQ(exporter.Count(), c.kept ? 1u : 0u);
  }
}

TEST(LWOMicroExporter, StoresOnlyBetweenRenderStartAndCleanup) {
  nxRenderingInterface rendering;
  LWOMicroExporter exporter;
  EXPECT_TRUE(exporter.ShouldBeCalledBeforeCulling());
  EXPECT_TRUE(exporter.IsTrue("is_micro_handler"));
  // Before RenderStart there is no block table, so Store refuses.
  EXPECT_FALSE(exporter.Store(MicroTri(kCorners)));
  ASSERT_TRUE(exporter.RenderStart(rendering));
  EXPECT_TRUE(exporter.Store(MicroTri(kCorners)));
  EXPECT_EQ(exporter.Count(), 1u);
  EXPECT_TRUE(exporter.RenderCleanup(rendering));
  EXPECT_EQ(exporter.Count(), 0u);
  EXPECT_EQ(exporter.NumBlocks(), 0u);
  // Cleanup released the table, so the exporter is back in its unprepared state.
  EXPECT_FALSE(exporter.Store(MicroTri(kCorners)));
  // A new render starts empty.
  ASSERT_TRUE(exporter.RenderStart(rendering));
  EXPECT_EQ(exporter.Count(), 0u);
}

TEST(LWOMicroExporter, AllocatesBlocksOfFourThousandAndNinetySixAsNeeded) {
  nxRenderingInterface rendering;
  LWOMicroExporter exporter;
  ASSERT_TRUE(exporter.RenderStart(rendering));
  EXPECT_EQ(exporter.NumBlocks(), 0u);
  // The last pass stores at count 4095, still in block 0. The next triangle, at count 4096, is the
  // first to need block 1.
  for (uint64_t i = 0; i < LWOMicroExporter::kBlockSize; ++i)
    ASSERT_TRUE(exporter.Store(MicroTri(kCorners)));
  EXPECT_EQ(exporter.NumBlocks(), 1u);
  ASSERT_TRUE(exporter.Store(MicroTri(kCorners)));
  EXPECT_EQ(exporter.NumBlocks(), 2u);
  // 4096 blocks of 4096 triangles, or 2 to the power 24.
  EXPECT_EQ(LWOMicroExporter::kCapacity, 16777216u);
}

TEST(LWOMicroExporter, AFullStoreRefusesFurtherMicroPolygonsAndKeepsTheFirst) {
  nxRenderingInterface rendering;
  LWOMicroExporter exporter;
  ASSERT_TRUE(exporter.RenderStart(rendering));
  // Has to follow RenderStart, which sets the capacity back to kCapacity.
  exporter.SetCapacityForTests(2);
  EXPECT_TRUE(exporter.Store(MicroTri(kCorners)));
  EXPECT_TRUE(exporter.Store(MicroTri({nxVector(), nxVector(1, 0, 0), nxVector(0, 1, 0)})));
  EXPECT_FALSE(exporter.Store(MicroTri(kCorners)));
  EXPECT_EQ(exporter.Count(), 2u);
  lvotest::TempDir dir;
  const std::string path = dir.Path("full.lwo");
  nxtest::Output o = nxtest::Capture([&] { EXPECT_EQ(exporter.WriteLWO2(path.c_str()), 1); });
  // The refused third triangle leaves no trace: two polygons and six points, each triangle's
  // points running from its third vertex to its first.
  EXPECT_EQ(lvotest::ReadAll(path),
            meshtest::LWO2File({{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
                               {{{0, 1, 2}}, {{3, 4, 5}}}));
}

TEST(LWOMicroExporter, TheFileHoldsThreeUnsharedPointsPerMicroPolygonThirdVertexFirst) {
  nxRenderingInterface rendering;
  LWOMicroExporter exporter;
  ASSERT_TRUE(exporter.RenderStart(rendering));
  // Two micro-polygons sharing an edge still write six points.
  ASSERT_TRUE(exporter.Store(MicroTri({nxVector(0, 0, 0), nxVector(1, 0, 0), nxVector(0, 1, 0)})));
  // Shares the edge from (1,0,0) to (0,1,0) with the first triangle; both end points appear twice
  // in the expected file.
  ASSERT_TRUE(exporter.Store(MicroTri({nxVector(1, 0, 0), nxVector(1, 1, 0), nxVector(0, 1, 0)})));
  lvotest::TempDir dir;
  const std::string path = dir.Path("micro.lwo");
  // Replaces the library callback with a counter for this test and puts the old one back on
  // leaving.
  meshtest::LibraryCalls library;
  nxtest::Output o = nxtest::Capture([&] { EXPECT_EQ(exporter.WriteLWO2(path.c_str()), 1); });
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(lvotest::ReadAll(path),
            meshtest::LWO2File({{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
                               {{{0, 1, 2}}, {{3, 4, 5}}}));
  // The host's catalogue is not asked.
  EXPECT_EQ(meshtest::LibraryCalls::calls, 0);

  // Read back with the reader's winding flipped, each triangle has its corners' order again.
  nxScene back;
  back.Init();
  nxMaterial material;
  nxtest::Capture([&] { ASSERT_TRUE(LoadLWO2(back, path.c_str(), material, true)); });
  // Checked fatally, since the lines below dereference a triangle.
  ASSERT_EQ(back.NumTris(), 2u);
  const nxTri& t = *back.GetPTri(1);
  const nxPoint* p[3] = {back.GetPPoint(t.points[0]), back.GetPPoint(t.points[1]),
                         back.GetPPoint(t.points[2])};
  // Corners (0,0,0), (1,0,0), (0,1,0) from some starting corner.
  const auto cross =
      (p[1]->x - p[0]->x) * (p[2]->y - p[0]->y) - (p[1]->y - p[0]->y) * (p[2]->x - p[0]->x);
  // Twice the signed area in the xy plane: 1 for the stored order whichever corner comes first, -1
  // if the winding were reversed.
  EXPECT_GT(cross, 0.0f);
}

TEST(LWOMicroExporter, ARenderWithoutMicroPolygonsWritesAnEmptyObjectNamedForTheFrame) {
  nxRenderingInterface rendering;
  lvotest::TempDir dir;
  LWOMicroExporter exporter;
  // The %04d pattern is filled with the frame number, so frame 0 gives mesh.0000.lwo.
  exporter.SetParam("filename", nxString(dir.Path("mesh.%04d.lwo").c_str()), nullptr);
  ASSERT_TRUE(exporter.RenderStart(rendering));
  // Goes through RenderFinish rather than WriteLWO2, so the path substitution is covered too. An
  // empty store counts as success.
  nxtest::Output o = nxtest::Capture([&] { EXPECT_TRUE(exporter.RenderFinish(rendering)); });
  EXPECT_EQ(o.err, "");
  // A node outside a project is at frame 0.
  EXPECT_EQ(lvotest::ReadAll(dir.Path("mesh.0000.lwo")), meshtest::LWO2File({}, {}));
}

TEST(LWOMicroExporter, RefusesMorePointsThanTheIndexFormNumbers) {
  // Three unshared points each: 5592405 micro-polygons fit, one more does not.
  EXPECT_TRUE(LWO2Buffer::Fits(3 * uint64_t{5592405}, 5592405));
  // 3 * 5592405 is 16777215, one below the limit of 16777216; one more triangle makes 16777218.
  EXPECT_FALSE(LWO2Buffer::Fits(3 * uint64_t{5592406}, 5592406));

  nxRenderingInterface rendering;
  LWOMicroExporter exporter;
  ASSERT_TRUE(exporter.RenderStart(rendering));
  ASSERT_TRUE(exporter.Store(MicroTri(kCorners)));
  ASSERT_TRUE(exporter.Store(MicroTri(kCorners)));
  // Two polygons pass this limit, so it is the point count alone that causes the refusal.
  exporter.SetCountLimitForTests(5);  // six points
  lvotest::TempDir dir;
  const std::string path = dir.Path("many.lwo");
  nxtest::Output o = nxtest::Capture([&] { EXPECT_EQ(exporter.WriteLWO2(path.c_str()), 0); });
  EXPECT_EQ(o.err,
            "ERROR: WriteLWO2: Too many points or polygons for an LWO2 file: " + path + "\n");
  // The limit is checked before a file is opened, so nothing may appear at the path.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(LWOMicroExporter, FailedWritesAreReportedAndKeepAnOlderFile) {
  nxRenderingInterface rendering;
  LWOMicroExporter exporter;
  ASSERT_TRUE(exporter.RenderStart(rendering));
  // 2000 triangles make 6000 points, 72000 bytes of coordinates alone, far more than the 4096-byte
  // limit set below.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(exporter.Store(MicroTri(kCorners)));
  lvotest::TempDir dir;
  // The folder is never created, so opening fails and the message ends with the system's reason.
  const std::string missing = dir.Path("missing/x.lwo");
  nxtest::Output o = nxtest::Capture([&] { EXPECT_EQ(exporter.WriteLWO2(missing.c_str()), 0); });
  EXPECT_EQ(o.err,
            "ERROR: WriteLWO2: Unable to open file: " + missing + ": No such file or directory\n");

  const Bytes old{'o', 'l', 'd'};
  const std::string kept = dir.Write("kept.lwo", old);
  {
    // Lives only in this block, so the normal limit is back before the checks that follow.
    meshtest::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    o = nxtest::Capture([&] { EXPECT_EQ(exporter.WriteLWO2(kept.c_str()), 0); });
  }
  // Unlike a failed open, a failed write is reported without a system reason after the path.
  EXPECT_EQ(o.err, "ERROR: WriteLWO2: Unable to write file: " + kept + "\n");
  EXPECT_EQ(lvotest::ReadAll(kept), old);
  // Only the old file remains: the abandoned temporary file is gone.
  EXPECT_EQ(meshtest::FilesIn(dir.Root()), 1);
}

}  // namespace
