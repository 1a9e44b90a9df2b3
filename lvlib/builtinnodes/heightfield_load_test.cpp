// Tests of the heightfield load node: terrain files, images and world files, new grids, the
// statistics and the switching between sources.
#include "lvlib/builtinnodes/heightfield_load.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/builtinnodes/gdal_test_util.h"
#include "lvlib/builtinnodes/heightfield_test_util.h"
#include "lvlib/builtinnodes/terrain.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

// Drives a HeightfieldLoad node the way a host would: a fixture creates it under a root that
// records progress, sets parameters in the name of the user or the system, evaluates the node and
// reads back grid, scale, corners and statistics. Input files are written on the spot into scratch
// folders. The file resolver and the library callback are global hooks, so they are cleared again
// after use. Several tests run all their cases on one node, so what an earlier case leaves in its
// parameters can matter to a later one.
std::string TempDir() {
  // One folder is made at the first call and shared by the whole run, so the tests use different
  // file names in it.
  static const std::string dir = lvtest::ScratchFolders::Make("heightfield_load_test");
  return dir;
}

// Serves as the host's resolver: it reports whether the file is there, and when it is not the load
// ends with the "Cannot locate file" error.
bool ResolveExisting(nxString& name) { return nxCheckFileExists(name); }

// Heights are given row by row with X running fastest. There must be no more than xp * yp of them,
// since the copy goes by the vector's length into a buffer of the grid's size.
void WriteTerrain(const std::string& path, int xp, int yp, const std::vector<float>& heights,
                  float sx, float sy, float sz) {
  TERRAIN2 t;
  Terrain_Init(&t);
  Terrain_Allocate(&t, xp, yp);
  std::copy(heights.begin(), heights.end(), t.heights);
  t.xScale = sx, t.yScale = sy, t.zScale = sz;
  ASSERT_EQ(Terrain_SaveFile(&t, t.heights, path.c_str()), 1);
  delete[] t.heights;
}

class HeightfieldLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apRegisterBuiltInClasses();
    nxCallBackLoadUserResource = ResolveExisting;
    nxtest::Capture([&] {
      // The node is created under root_, where its progress reports arrive; the fixture keeps a
      // plain pointer and does not delete it.
      node_ = dynamic_cast<HeightfieldLoad*>(nxCreateObjectLean("heightfield_load", &root_, 1));
    });
    ASSERT_NE(node_, nullptr);
    // This name leads the error text that the failure test compares.
    node_->SetName("Loader");
  }
  void TearDown() override { nxCallBackLoadUserResource = nullptr; }

  void SetFile(const std::string& path) {
    // The change is made as the user, so a grid loaded from a file before is dropped at once.
    nxtest::Capture([&] { node_->SetParam("filename", nxString(path.c_str()), nxWhoUser); });
  }
  bool Evaluate(nxtest::Output* output = nullptr) {
    int ok = 0;
    const nxtest::Output o = nxtest::Capture([&] { ok = node_->HfOperateTS(); });
    if (output) *output = o;
    return ok == 1;
  }
  template <class T>
  T Get(const char* name) {
    // Value-initialised, so a parameter that GetParam does not deliver gives zero or an empty
    // value, not an indeterminate one.
    T value{};
    node_->GetParam(name, value, nullptr);
    return value;
  }
  void SetFlag(const char* name, bool on) {
    nxtest::Capture(
        [&] { node_->SetParam(name, static_cast<unsigned char>(on ? 1 : 0), nxWhoUser, false); });
  }

  hfnodetest::ProgressRoot root_;
  HeightfieldLoad* node_ = nullptr;
};

TEST_F(HeightfieldLoadTest, TerrainFileTakesItsYScaleAsHeightScale) {
  const std::string path = TempDir() + "/dem.LVT";  // the extension test ignores case
  // The Z scale of 5 differs from the Y scale of 20, so the checks can tell which one became the
  // height scale.
  WriteTerrain(path, 3, 2, {0, 1, 2, 3, 4, 10}, 10, 20, 5);
  SetFile(path);
  ASSERT_TRUE(Evaluate());
  EXPECT_TRUE(node_->HfIsValid());
  ASSERT_EQ(node_->HfXPnts(), 3);
  ASSERT_EQ(node_->HfYPnts(), 2);
  EXPECT_EQ(node_->HfXScale(), 10);
  EXPECT_EQ(node_->HfYScale(), 20);
  EXPECT_EQ(node_->HfZScale(), 20);
  EXPECT_NEAR(node_->Pixel(1, 0), 1, 1e-3);  // file row 0 is map row 0
  EXPECT_NEAR(node_->Pixel(0, 1), 3, 1e-3);
  EXPECT_NEAR(node_->HfMaxZ(), 10, 1e-3);
  EXPECT_EQ(node_->HfMinZ(), 0);
  const nx2Vector size = Get<nx2Vector>("xy_size");
  // Two gaps of 10 m across and one gap of 20 m down both come to 20.
  EXPECT_EQ(size.x, 20);
  EXPECT_EQ(size.y, 20);
  EXPECT_EQ(std::string(Get<nxString>("height_range").Str()),
            std::string(apHeightRangeText(node_->HfMinHeight(), node_->HfMaxHeight()).Str()));
}

TEST_F(HeightfieldLoadTest, ImagesGiveRedTimes256OrTheirFloats) {
  struct Case {
    const char* name;
    apTestRaster::Type type;
    float top;
    float want;
  };
  const Case kCases[] = {
      {"8-bit", apTestRaster::kByte, 255, 256},
      {"16-bit", apTestRaster::kUInt16, 65535, 256},
      {"float", apTestRaster::kFloat32, 1234.5f, 1234.5f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // No world file is written beside these images, so the scale and the georeference are expected
    // to stay off.
    const std::string path = TempDir() + "/" + c.name + ".TIF";
    apTestRaster r;
    r.type = c.type;
    r.width = 2;
    r.height = 2;
    r.values = {0, c.top, 0, 0};
    ASSERT_TRUE(apTestWriteGeoTiff(path, r));
    SetFile(path);
    ASSERT_TRUE(Evaluate());
    EXPECT_EQ(node_->HfXPnts(), 2);
    EXPECT_EQ(node_->HfMaxZ(), c.want);
    EXPECT_EQ(node_->HfMinZ(), 0);
    EXPECT_FALSE(node_->HfIsScaleEnabled());
    EXPECT_FALSE(node_->HfIsLatLongEnabled());
  }
}

// A 101 x 101 image with its world file of 0.001-degree pixels from (10, 45).
void WriteGeographicImage(const std::string& image, const std::string& world) {
  apTestRaster r;
  r.width = 101;
  r.height = 101;
  r.type = apTestRaster::kByte;
  ASSERT_TRUE(apTestWriteGeoTiff(image, r));
  // The lines are the X pixel size, two rotation terms, the Y pixel size, then X and Y of the
  // first pixel. The Y size is negative because the rows run southwards from latitude 45.
  std::ofstream(world) << "0.001\n0\n0\n-0.001\n10\n45\n";
}

TEST_F(HeightfieldLoadTest, WorldFileBesideALowerCaseTifGivesScaleAndCorners) {
  struct Case {
    const char* name;
    std::string image, world;
    bool georeferenced;
  };
  // A folder of each run's own: the folder named like an image is made anew.
  const std::string dir = lvtest::ScratchFolders::Make("heightfield_world_file");
  // The folder name contains ".tif" as well, so a lookup that replaced the first match instead of
  // the ending would ask for "maps.tfw/dem.tif".
  ASSERT_EQ(mkdir((dir + "/maps.tif").c_str(), 0755), 0);
  const Case kCases[] = {
      {"dem.tif", dir + "/dem.tif", dir + "/dem.tfw", true},
      {"folder named with .tif", dir + "/maps.tif/dem.tif", dir + "/maps.tif/dem.tfw", true},
      {"dem.TIF has none", dir + "/upper.TIF", dir + "/upper.tfw", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteGeographicImage(c.image, c.world);
    nxtest::Capture([&] {
      // Loading a georeferenced image sets this flag to 1, so it is put back before each case;
      // otherwise the last case would inherit it and fail.
      node_->SetParam("georeference", static_cast<unsigned char>(0), nxWhoSystem, true);
      node_->SetParam("auto_georeference_from_file", static_cast<unsigned char>(1), nxWhoSystem,
                      true);
    });
    SetFile(c.image);
    ASSERT_TRUE(Evaluate());
    EXPECT_EQ(node_->HfIsScaleEnabled() != 0, c.georeferenced);
    EXPECT_EQ(node_->HfIsLatLongEnabled() != 0, c.georeferenced);
    if (!c.georeferenced) continue;
    EXPECT_NEAR(node_->HfXScale(), 78.7, 0.05);
    EXPECT_NEAR(node_->HfYScale(), 111.3, 0.05);
    EXPECT_EQ(node_->HfZScale(), 1);
    nxLatLongCorners corners;
    ASSERT_TRUE(node_->HfLatLongCorners(&corners));
    EXPECT_DOUBLE_EQ(corners.nwLat, 45);
    EXPECT_DOUBLE_EQ(corners.nwLong, 10);
    // A width of 101 points has 100 gaps, so 45 - 0.1 = 44.9 and 10 + 0.1 = 10.1. These sums carry
    // rounding and need a tolerance, while the origin is taken over as it was read.
    EXPECT_NEAR(corners.seLat, 44.9, 1e-12);
    EXPECT_NEAR(corners.seLong, 10.1, 1e-12);
    EXPECT_NEAR(corners.neLong, 10.1, 1e-12);
    EXPECT_NEAR(corners.swLat, 44.9, 1e-12);
    EXPECT_EQ(Get<unsigned char>("georeference"), 1);
  }
}

TEST_F(HeightfieldLoadTest, CornerSetByHandTurnsAutoOffAndApplies) {
  const std::string image = TempDir() + "/hand.tif";
  WriteGeographicImage(image, TempDir() + "/hand.tfw");
  SetFile(image);
  ASSERT_TRUE(Evaluate());
  // The changer matters here: the same write made by the node itself would leave the automatic
  // mode on.
  nxtest::Capture(
      [&] { node_->SetParam("NW_corner_lat_long", nx2Vector(50, 5), nxWhoUser, false); });
  EXPECT_EQ(Get<unsigned char>("auto_georeference_from_file"), 0);
  nxLatLongCorners corners;
  ASSERT_TRUE(node_->HfLatLongCorners(&corners));
  EXPECT_EQ(corners.nwLat, 50);
  EXPECT_EQ(corners.nwLong, 5);
  EXPECT_FALSE(node_->HfIsValid());
  // A reload keeps the hand-set corner: the world file no longer sets corners.
  SetFile(image);
  ASSERT_TRUE(Evaluate());
  ASSERT_TRUE(node_->HfLatLongCorners(&corners));
  EXPECT_EQ(corners.nwLat, 50);
  // Switching the georeference off is applied too.
  SetFlag("georeference", false);
  EXPECT_FALSE(node_->HfLatLongCorners(nullptr));
}

TEST_F(HeightfieldLoadTest, SourcesSwitchEachOtherOffAndNewGridIsFlat) {
  nxtest::Capture([&] {
    // 11.4 rounds to 11 points and 20.6 to 21, so 1000 m over 10 gaps and 2000 m over 20 gaps both
    // give 100 m, and the height scale is sqrt(100 * 100) = 100.
    node_->SetParam("size_in_pixels", nx2Vector(11.4, 20.6), nxWhoUser, false);
    node_->SetParam("size_in_metres", nx2Vector(1000, 2000), nxWhoUser, false);
  });
  SetFlag("new_heightfield", true);
  EXPECT_EQ(Get<unsigned char>("read_from_file"), 0);
  ASSERT_TRUE(Evaluate());
  EXPECT_EQ(node_->HfXPnts(), 11);
  EXPECT_EQ(node_->HfYPnts(), 21);
  EXPECT_EQ(node_->HfXScale(), 100);
  EXPECT_EQ(node_->HfYScale(), 100);
  EXPECT_EQ(node_->HfZScale(), 100);
  EXPECT_EQ(node_->Pixel(10, 20), 0);
  EXPECT_EQ(Get<nx2Vector>("xy_size").x, 1000);
  EXPECT_EQ(Get<nx2Vector>("xy_size").y, 2000);

  // A changed size clears the grid, and the next evaluation makes the new size.
  nxtest::Capture([&] { node_->SetParam("size_in_pixels", nx2Vector(3, 3), nxWhoUser, false); });
  EXPECT_FALSE(node_->HasPixels());
  ASSERT_TRUE(Evaluate());
  EXPECT_EQ(node_->HfXPnts(), 3);

  // Turning reading on writes 0 to "new_heightfield", and that second change is what drops the
  // flat grid.
  SetFlag("read_from_file", true);
  EXPECT_EQ(Get<unsigned char>("new_heightfield"), 0);
  EXPECT_FALSE(node_->HasPixels());
  SetFlag("read_from_file", false);
  // Both off: an empty grid that is still made valid.
  ASSERT_TRUE(Evaluate());
  EXPECT_TRUE(node_->HfIsValid());
  EXPECT_EQ(node_->HfXPnts(), 0);

  // A new grid without points is refused.
  nxtest::Capture([&] { node_->SetParam("size_in_pixels", nx2Vector(0, 5), nxWhoUser, false); });
  SetFlag("new_heightfield", true);
  EXPECT_FALSE(Evaluate());
}

TEST_F(HeightfieldLoadTest, FailuresReportOnceAndRetryAfterAChange) {
  const std::string missing = TempDir() + "/missing.lvt";
  SetFile(missing);
  nxtest::Output out;
  EXPECT_FALSE(Evaluate(&out));
  EXPECT_EQ(out.err, "ERROR: Loader : Cannot locate file " + missing + "\n");
  EXPECT_FALSE(Evaluate(&out));  // tried already: no second report
  EXPECT_EQ(out.err, "");

  const std::string broken = TempDir() + "/broken.lvt";
  // The text stops before any size is given, so the file is found but refused as a terrain, and
  // the message differs from the lookup error above.
  std::ofstream(broken) << "LUMIVALETERRAIN SIZE";
  SetFile(broken);
  EXPECT_FALSE(Evaluate(&out));
  EXPECT_EQ(out.err, "ERROR: This is not a Lumivale terrain file " + broken + "\n");
  EXPECT_FALSE(node_->HfIsValid());

  EXPECT_FALSE(Evaluate(&out));  // still invalid, not read again
  EXPECT_EQ(out.err, "");

  const std::string good = TempDir() + "/good.lvt";
  WriteTerrain(good, 2, 2, {1, 2, 3, 4}, 30, 30, 30);
  // A new name clears the tried flag, so one failed file does not block the next.
  SetFile(good);
  EXPECT_TRUE(Evaluate());
  EXPECT_EQ(node_->HfXPnts(), 2);

  // Without the host's resolver nothing is found.
  nxCallBackLoadUserResource = nullptr;
  // This file exists, so only the absent resolver can explain the lookup error.
  SetFile(broken);
  EXPECT_FALSE(Evaluate(&out));
  EXPECT_NE(out.err.find(" : Cannot locate file "), std::string::npos);
}

// Progress names the file and runs 0, 0.5, 1; a failed read ends at once, an image that cannot
// be read with the label alone. The start is printed as well.
TEST_F(HeightfieldLoadTest, ProgressNamesTheFileAndEndsAtOnceOnAFailedRead) {
  const std::string terrain = TempDir() + "/progress.lvt", image = TempDir() + "/progress.tif";
  const std::string badTerrain = TempDir() + "/bad.lvt", badImage = TempDir() + "/bad.tif";
  WriteTerrain(terrain, 2, 2, {1, 2, 3, 4}, 30, 30, 30);
  apTestRaster r;
  r.type = apTestRaster::kByte;
  ASSERT_TRUE(apTestWriteGeoTiff(image, r));
  std::ofstream(badTerrain) << "not a terrain";
  std::ofstream(badImage) << "not an image";
  using Report = hfnodetest::ProgressRoot::Report;
  const std::string label = "Loading heightfield: ";
  struct Case {
    std::string path;
    std::vector<Report> want;
  };
  const Case kCases[] = {
      {terrain, hfnodetest::ProgressRoot::Run(label + terrain, {0, 0.5f, 1}, true)},
      {image, hfnodetest::ProgressRoot::Run(label + image, {0, 0.5f, 1}, true)},
      {badTerrain, hfnodetest::ProgressRoot::Run(label + badTerrain, {0, 1}, true)},
      {badImage, {{label + badImage, 0, -1, true}, {"Loading heightfield", 1, -1, true}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    SetFile(c.path);
    // root_ collects reports across the cases. The list is emptied after SetFile, so only what the
    // evaluation itself reports is compared.
    root_.progress.clear();
    nxtest::Output out;
    // The result is not checked, as two of the four cases are meant to fail.
    Evaluate(&out);
    EXPECT_EQ(root_.progress, c.want);
    // The start is a line of the log too, for runs without a progress window.
    EXPECT_NE(out.out.find(label + c.path + "\n"), std::string::npos) << out.out;
  }
}

TEST(HeightRangeText, NamesMinMaxAndRangeInMetricUnits) {
  struct Case {
    double min, max;
    const char* text;
  };
  // Each figure picks its own unit; a flat grid has a range of zero millimetres.
  const Case kCases[] = {
      {-5, 10, "min = -5.000000 m, max = 10.000000 m, range = 15.000000 m"},
      {7, 7, "min = 7.000000 m, max = 7.000000 m, range = 0.000000 mm"},
      {0, 0, "min = 0.000000 mm, max = 0.000000 mm, range = 0.000000 mm"},
      {-0.5, 2500, "min = -500.000000 mm, max = 2.500000 km, range = 2.500500 km"},
  };
  // In the last case the range is 2500 - (-0.5) = 2500.5 m and shows as 2.500500 km, while the
  // minimum is shown in millimetres.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::string(apHeightRangeText(c.min, c.max).Str()), c.text);
  }
}

TEST_F(HeightfieldLoadTest, WorldFileScaleFollowsTheLatitudeAndCornersOnlyWithAuto) {
  struct Case {
    const char* name;
    bool autoOn;
  };
  // The order matters: the case with auto off expects the corner defaults (1, 0), which the other
  // case overwrites with (60, 10) in the same node.
  const Case kCases[] = {{"auto off", false}, {"auto on", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string image = TempDir() + "/north_" + (c.autoOn ? "on" : "off") + ".tif";
    apTestRaster r;
    r.width = 101;
    r.height = 101;
    r.type = apTestRaster::kByte;
    ASSERT_TRUE(apTestWriteGeoTiff(image, r));
    std::ofstream(image.substr(0, image.size() - 4) + ".tfw") << "0.001\n0\n0\n-0.001\n10\n60\n";
    nxtest::Capture([&] {
      node_->SetParam("auto_georeference_from_file", static_cast<unsigned char>(c.autoOn),
                      nxWhoSystem, true);
    });
    SetFile(image);
    ASSERT_TRUE(Evaluate());
    // 0.001 degrees on a 6378 km sphere, the X spacing shrunk by cos(60) = 0.5.
    EXPECT_TRUE(node_->HfIsScaleEnabled());
    EXPECT_NEAR(node_->HfXScale(), 55.65855, 1e-4);
    EXPECT_NEAR(node_->HfYScale(), 111.31710, 1e-4);
    EXPECT_EQ(Get<unsigned char>("auto_georeference_from_file"), c.autoOn ? 1 : 0);
    EXPECT_EQ(Get<unsigned char>("georeference"), c.autoOn ? 1 : 0);
    const nx2Vector nw = Get<nx2Vector>("NW_corner_lat_long");
    // The corner holds latitude in x and longitude in y, the reverse of the world file, which
    // gives the longitude 10 first.
    EXPECT_EQ(nw.x, c.autoOn ? 60 : 1);
    EXPECT_EQ(nw.y, c.autoOn ? 10 : 0);
    EXPECT_EQ(node_->HfLatLongCorners(nullptr), c.autoOn);
  }
}

TEST_F(HeightfieldLoadTest, NewGridRoundsHalfUpAndTakesTheGeometricMeanAsHeightScale) {
  nxtest::Capture([&] {
    // Halves go up: floor(10.5 + 0.5) is 11, where rounding to even would give 10.
    node_->SetParam("size_in_pixels", nx2Vector(10.5, 5.5), nxWhoUser, false);
    node_->SetParam("size_in_metres", nx2Vector(1000.7, 1500), nxWhoUser, false);
  });
  SetFlag("new_heightfield", true);
  ASSERT_TRUE(Evaluate());
  EXPECT_EQ(node_->HfXPnts(), 11);
  EXPECT_EQ(node_->HfYPnts(), 6);
  // 1000.7 / 10 = 100.07 and 1500 / 5 = 300; their geometric mean is sqrt(30021) = 173.26569.
  EXPECT_NEAR(node_->HfXScale(), 100.07, 1e-9);
  EXPECT_NEAR(node_->HfYScale(), 300, 1e-9);
  EXPECT_NEAR(node_->HfZScale(), 173.26569, 1e-5);
  EXPECT_EQ(node_->HfMinZ(), 0);
  EXPECT_EQ(node_->HfMaxZ(), 0);
  // Whole metres, truncated: 1000.7 m shows as 1000.
  EXPECT_EQ(Get<nx2Vector>("xy_size").x, 1000);
  EXPECT_EQ(Get<nx2Vector>("xy_size").y, 1500);
  EXPECT_EQ(std::string(Get<nxString>("height_range").Str()),
            "min = 0.000000 mm, max = 0.000000 mm, range = 0.000000 mm");
}

TEST_F(HeightfieldLoadTest, OnlyTheUserRenamingOrSwitchingReadingOffEmptiesALoadedGrid) {
  const std::string first = TempDir() + "/keep_a.lvt", second = TempDir() + "/keep_b.lvt";
  // The two grids differ in size, so the point count tells which file is loaded.
  WriteTerrain(first, 2, 2, {1, 2, 3, 4}, 30, 30, 30);
  WriteTerrain(second, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 30, 30, 30);
  SetFile(first);
  ASSERT_TRUE(Evaluate());
  // A name set by the system (a project being read) leaves the grid until the next evaluation.
  nxtest::Capture([&] { node_->SetParam("filename", nxString(second.c_str()), nxWhoSystem); });
  EXPECT_TRUE(node_->HasPixels());
  ASSERT_TRUE(Evaluate());
  EXPECT_EQ(node_->HfXPnts(), 3);
  SetFile(first);
  EXPECT_FALSE(node_->HasPixels());
  ASSERT_TRUE(Evaluate());
  EXPECT_EQ(node_->HfXPnts(), 2);
  // This leaves both sources off, so the loaded grid goes and the evaluation still succeeds, with
  // 0 points.
  SetFlag("read_from_file", false);
  EXPECT_FALSE(node_->HasPixels());
  ASSERT_TRUE(Evaluate());
  EXPECT_EQ(node_->HfXPnts(), 0);
}

// The callback is a plain function without state of its own, so its records go into a variable at
// namespace scope, which the test empties before use.
std::vector<std::pair<int32_t, std::string>> gLibraryItems;
bool RecordLibraryItem(int32_t& kind, nxString file, int32_t&) {
  gLibraryItems.emplace_back(kind, file.Str());
  return true;
}

TEST_F(HeightfieldLoadTest, OnlyLoadedFilesJoinTheLibrary) {
  gLibraryItems.clear();
  nxCallBackLibraryAddItem = RecordLibraryItem;
  const std::string good = TempDir() + "/library.lvt";
  WriteTerrain(good, 2, 2, {1, 2, 3, 4}, 30, 30, 30);
  // LoadFromFile returns before the library call when the lookup fails, so this file must leave no
  // record.
  SetFile(TempDir() + "/library_missing.lvt");
  EXPECT_FALSE(Evaluate());
  SetFile(good);
  EXPECT_TRUE(Evaluate());
  // The hook is removed before the assertions, since a failing ASSERT leaves the test at once and
  // would keep the hook set for later tests.
  nxCallBackLibraryAddItem = nullptr;
  ASSERT_EQ(gLibraryItems.size(), 1u);
  EXPECT_EQ(gLibraryItems[0].first, nxLibraryItemHeightfield);
  EXPECT_EQ(gLibraryItems[0].second, good);
}

}  // namespace
