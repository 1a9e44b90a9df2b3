// Tests of the geo-referenced heightfield load node on GeoTIFF fixtures the tests write: corners
// and spacing, band scale and offset, NODATA handling, the information texts and refused names.
#include "lvlib/builtinnodes/geog_heightfield_load.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/builtinnodes/gdal_raster.h"
#include "lvlib/builtinnodes/gdal_test_util.h"
#include "lvlib/builtinnodes/heightfield_test_util.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string TempDir() {
  static const std::string dir = lvtest::ScratchFolders::Make("geog_heightfield_test");
  return dir;
}

bool ResolveExisting(nxString& name) { return nxCheckFileExists(name); }
bool ResolveAnything(nxString&) { return true; }

// 0.001-degree pixels from longitude 10, latitude 45, in WGS 84.
apTestRaster GeographicDem(int w, int h) {
  apTestRaster r;
  r.width = w;
  r.height = h;
  r.hasGeoTransform = true;
  const double gt[6] = {10, 0.001, 0, 45, 0, -0.001};
  std::copy(gt, gt + 6, r.geoTransform);
  r.epsg = 4326;
  return r;
}

class GeogHeightfieldLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apTestUseSystemGeoData();
    apRegisterBuiltInClasses();
    nxCallBackLoadUserResource = ResolveExisting;
    nxCallbackRegisterGDAL = apRegisterGDAL;
    nxtest::Capture([&] {
      node_ = dynamic_cast<GeogHeightfieldLoad*>(
          nxCreateObjectLean("geog_heightfield_load", &root_, 1));
    });
    ASSERT_NE(node_, nullptr);
    node_->SetName("Dem");
  }
  void TearDown() override {
    nxCallBackLoadUserResource = nullptr;
    nxCallbackRegisterGDAL = nullptr;
  }

  std::string Write(const char* name, const apTestRaster& r) {
    const std::string path = TempDir() + "/" + name;
    EXPECT_TRUE(apTestWriteGeoTiff(path, r));
    return path;
  }
  bool Load(const std::string& path, nxtest::Output* output = nullptr) {
    int ok = 0;
    const nxtest::Output o = nxtest::Capture([&] {
      node_->SetParam("filename", nxString(path.c_str()), nxWhoUser);
      ok = node_->HfOperateTS();
    });
    if (output) *output = o;
    return ok == 1;
  }
  template <class T>
  T Get(const char* name) {
    T value{};
    node_->GetParam(name, value, nullptr);
    return value;
  }
  template <class T>
  void Set(const char* name, const T& value) {
    nxtest::Capture([&] { node_->SetParam(name, value, nxWhoUser, false); });
  }
  void Click(const char* button) {
    int index = 0;
    ASSERT_TRUE(node_->FindParam(index, button));
    nxtest::Capture([&] { static_cast<nxGuiPushButton*>(node_->ParamPtr(index))->OnClick(); });
  }

  hfnodetest::ProgressRoot root_;
  GeogHeightfieldLoad* node_ = nullptr;
};

TEST_F(GeogHeightfieldLoadTest, GeographicDemGetsCornersAndSpacingFromTheAxis) {
  apTestRaster r = GeographicDem(100, 50);
  r.values.assign(100 * 50, 0.0f);
  r.values[0] = 7;  // the raster's top-left sample
  ASSERT_TRUE(Load(Write("geographic.tif", r)));
  EXPECT_EQ(Get<unsigned char>("georeference"), 1);
  const nx2Vector nw = Get<nx2Vector>("NW_corner_lat_long");
  EXPECT_NEAR(nw.x, 45, 1e-9);
  EXPECT_NEAR(nw.y, 10, 1e-9);
  const nx2Vector se = Get<nx2Vector>("SE_corner_lat_long");
  EXPECT_NEAR(se.x, 44.95, 1e-9);
  EXPECT_NEAR(se.y, 10.1, 1e-9);
  nxLatLongCorners corners;
  ASSERT_TRUE(node_->HfLatLongCorners(&corners));
  EXPECT_NEAR(corners.nwLat, 45, 1e-9);
  EXPECT_NEAR(node_->HfYScale(), 111.3, 0.05);
  EXPECT_NEAR(node_->HfXScale(), 78.7, 0.05);
  EXPECT_EQ(node_->HfZScale(), 1);
  EXPECT_EQ(node_->Pixel(0, 49), 7);  // rows flipped: the top row is the grid's last
  EXPECT_EQ(Get<nx2Vector>("xy_points").x, 100);
  EXPECT_EQ(Get<nx2Vector>("xy_points").y, 50);
}

// 10 x 10 north-up 30 m pixels in UTM zone 32 from (east, 4000000).
apTestRaster Utm32Dem(double east) {
  apTestRaster r;
  r.width = 10;
  r.height = 10;
  r.hasGeoTransform = true;
  const double gt[6] = {east, 30, 0, 4000000, 0, -30};
  std::copy(gt, gt + 6, r.geoTransform);
  r.epsg = 32632;
  return r;
}

TEST_F(GeogHeightfieldLoadTest, ProjectedNorthUpDemTakesItsPixelSize) {
  ASSERT_TRUE(Load(Write("utm.tif", Utm32Dem(500000))));
  EXPECT_EQ(node_->HfXScale(), 30);
  EXPECT_EQ(node_->HfYScale(), 30);
  EXPECT_EQ(node_->HfZScale(), 1);
  const nx2Vector nw = Get<nx2Vector>("NW_corner_lat_long");
  EXPECT_NEAR(nw.y, 9.0, 1e-6);  // zone 32's central meridian, as the longitude
  EXPECT_NEAR(nw.x, 36.14, 0.01);
  EXPECT_EQ(Get<nx2Vector>("xy_size").x, 270);
}

TEST_F(GeogHeightfieldLoadTest, CornersTheProjectionCannotConvertAreSaidAndKeepTheFallback) {
  // Transverse Mercator 100000 km east of zone 32's meridian: PROJ refuses every corner.
  nxtest::Output out;
  ASSERT_TRUE(Load(Write("utm_far.tif", Utm32Dem(1e8)), &out));
  EXPECT_NE(out.out.find("Warning: utm_far.tif: the coordinate system cannot convert the NW, NE, "
                         "SE, SW corner to latitude and longitude; the fallback corner is used\n"),
            std::string::npos)
      << out.out;
  EXPECT_EQ(Get<nx2Vector>("SE_corner_lat_long"), nx2Vector(1, 1));
  // A raster inside its zone says nothing.
  ASSERT_TRUE(Load(Write("utm_near.tif", Utm32Dem(500000)), &out));
  EXPECT_EQ(out.out.find("cannot convert"), std::string::npos) << out.out;
}

TEST_F(GeogHeightfieldLoadTest, BandScaleOffsetAndNoDataBothWays) {
  apTestRaster r = GeographicDem(3, 1);
  r.values = {10, -9999, 30};
  r.scale = 0.1;
  r.offset = 100;
  r.hasNoData = true;
  r.noData = -9999;
  ASSERT_TRUE(Load(Write("nodata.tif", r)));
  EXPECT_FLOAT_EQ(node_->Pixel(0, 0), 101);
  EXPECT_FLOAT_EQ(node_->Pixel(1, 0), -9999 * 0.1 + 100);
  EXPECT_FLOAT_EQ(node_->Pixel(2, 0), 103);
  EXPECT_FLOAT_EQ(node_->MinValidHeight(), 101);  // NODATA does not count
  // Switching replacement on re-reads with NODATA_value 0, which the offset then moves.
  Set("replace_NODATA_values", static_cast<unsigned char>(1));
  EXPECT_FLOAT_EQ(node_->Pixel(1, 0), 100);
  EXPECT_TRUE(node_->HfIsScaleEnabled());  // scale and corners stay
  EXPECT_NEAR(node_->HfYScale(), 111.3, 0.05);
  // NODATA_value alone re-reads nothing; the Update button does.
  Set("NODATA_value", 5.0);
  EXPECT_FLOAT_EQ(node_->Pixel(1, 0), 100);
  Click("update_NODATA_button");
  EXPECT_FLOAT_EQ(node_->Pixel(1, 0), 100.5);
  EXPECT_NE(std::string(Get<nxString>("projection_info").Str()).find("NODATA value = -9999\n"),
            std::string::npos);
}

TEST_F(GeogHeightfieldLoadTest, NoDataReloadOfAFileGoneSinceIsAnErrorAndKeepsTheHeights) {
  apTestRaster r = GeographicDem(2, 1);
  r.values = {10, -9999};
  r.hasNoData = true;
  r.noData = -9999;
  const std::string path = Write("gone.tif", r);
  ASSERT_TRUE(Load(path));
  ASSERT_EQ(std::remove(path.c_str()), 0);
  const nxtest::Output out = nxtest::Capture([&] {
    node_->SetParam("replace_NODATA_values", static_cast<unsigned char>(1), nxWhoUser, false);
  });
  EXPECT_EQ(out.err,
            "ERROR: An error occurred while attempting to reload for NODATA values: "
            "gone.tif\n");
  EXPECT_FLOAT_EQ(node_->Pixel(0, 0), 10);
  EXPECT_FLOAT_EQ(node_->Pixel(1, 0), -9999);
}

// Progress starts at 0, follows each row read as its index over the height, and ends at 1;
// nothing offers to abort.
TEST_F(GeogHeightfieldLoadTest, ProgressFollowsTheRowsWithoutAbort) {
  apTestRaster r = GeographicDem(1, 4);
  r.values = {1, 2, 3, 4};
  const std::string path = Write("progress.tif", r);
  root_.progress.clear();
  ASSERT_TRUE(Load(path));
  EXPECT_EQ(root_.progress, hfnodetest::ProgressRoot::Run("Loading DEM data",
                                                          {0, 0, 0.25f, 0.5f, 0.75f, 1}, false));
}

TEST_F(GeogHeightfieldLoadTest, SetToMinHeightTakesTheLowestValidSample) {
  apTestRaster r = GeographicDem(4, 1);
  r.values = {900, -9999, 120, 450};
  r.hasNoData = true;
  r.noData = -9999;
  ASSERT_TRUE(Load(Write("min.tif", r)));
  Click("set_NODATA_to_min_button");
  EXPECT_EQ(Get<double>("NODATA_value"), 120);
  nxString display;
  display.SetMetric(120.0, nullptr);
  EXPECT_EQ(std::string(Get<nxString>("min_height_display").Str()), display.Str());

  r.values = {-9999, -9999, -9999, -9999};
  ASSERT_TRUE(Load(Write("all_nodata.tif", r)));
  EXPECT_EQ(node_->MinValidHeight(), FLT_MAX);
  display.SetMetric(FLT_MAX, nullptr);
  EXPECT_EQ(std::string(Get<nxString>("min_height_display").Str()), display.Str());
}

TEST_F(GeogHeightfieldLoadTest, ProjectionTextWithoutNoDataOrUnits) {
  const std::string path = Write("plain.tif", GeographicDem(2, 2));
  ASSERT_TRUE(Load(path));
  const std::string info = Get<nxString>("projection_info").Str();
  const std::string head = "Raster band 1: Units unknown\n\nCoordinate system:\n";
  ASSERT_EQ(info.rfind(head, 0), 0u) << info;
  EXPECT_EQ(info.substr(head.size()).rfind("GEOGCS[\"WGS 84\",\n", 0), 0u);

  apTestRaster withUnit = GeographicDem(2, 2);
  withUnit.unit = "metre";
  ASSERT_TRUE(Load(Write("unit.tif", withUnit)));
  EXPECT_EQ(std::string(Get<nxString>("projection_info").Str())
                .rfind("Raster band 1: Units = metre\n\nCoordinate system:\n", 0),
            0u);
}

TEST_F(GeogHeightfieldLoadTest, VirtualAndMissingNamesNeverReachGdal) {
  nxtest::Output out;
  EXPECT_FALSE(Load(TempDir() + "/missing.tif", &out));
  EXPECT_EQ(out.err, "ERROR: Dem : Cannot locate file " + TempDir() + "/missing.tif\n");
  EXPECT_EQ(std::string(Get<nxString>("projection_info").Str()), "File not found");

  // Even a host that resolves every name does not hand a "/vsi" name to GDAL.
  nxCallBackLoadUserResource = ResolveAnything;
  const std::string zip = "/vsizip/" + TempDir() + "/dem.zip/dem.tif";
  EXPECT_FALSE(Load(zip, &out));
  EXPECT_EQ(out.err, "ERROR: dem.tif is not a file format that can be loaded.\n");
  EXPECT_FALSE(node_->HfIsValid());
  int index = 0;
  ASSERT_TRUE(node_->FindParam(index, "filename"));
  const auto* hint = static_cast<nxLinkHint*>(node_->ParamHint(index));
  ASSERT_TRUE(hint && hint->GetFileValidationFunc());
  EXPECT_FALSE(hint->GetFileValidationFunc()(zip.c_str()));
  EXPECT_TRUE(hint->GetFileValidationFunc()(Write("valid.tif", GeographicDem(1, 1)).c_str()));
}

// A VRT is a local file that makes GDAL read another one: a good DEM the VRT names is never
// read through it, whatever the VRT file is called.
TEST_F(GeogHeightfieldLoadTest, RasterNamingAnotherFileIsRefused) {
  const std::string target = Write("target.tif", GeographicDem(2, 2));
  const std::string vrt =
      "<VRTDataset rasterXSize=\"2\" rasterYSize=\"2\"><VRTRasterBand dataType=\"Float32\" "
      "band=\"1\"><SimpleSource><SourceFilename relativeToVRT=\"0\">" +
      target +
      "</SourceFilename><SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>\n";
  for (const char* name : {"elsewhere.vrt", "elsewhere.tif"}) {
    SCOPED_TRACE(name);
    const std::string path = TempDir() + "/" + name;
    std::ofstream(path) << vrt;
    nxtest::Output out;
    EXPECT_FALSE(Load(path, &out));
    EXPECT_EQ(out.err,
              std::string("ERROR: ") + name + " is not a file format that can be loaded.\n");
    EXPECT_FALSE(node_->HfIsValid());
    apGdalRaster raster;
    EXPECT_FALSE(raster.Open(path.c_str()));
  }
  EXPECT_TRUE(Load(target));
}

// Rasters of formats GDAL reads from their own file (or their own label and data file) load
// like GeoTIFFs; a format this GDAL cannot write here is left out.
TEST_F(GeogHeightfieldLoadTest, RastersOfOtherFormatsGdalReadsLoad) {
  struct Case {
    const char* driver;
    const char* name;
  };
  const Case kCases[] = {
      {"HFA", "erdas.img"}, {"GS7BG", "surfer7.grd"}, {"GSBG", "surfer6.grd"},
      {"netCDF", "cdf.nc"}, {"ISIS3", "cube.cub"},    {"PDS4", "label.xml"},
  };
  std::string skipped;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.driver);
    apTestRaster r = GeographicDem(2, 2);
    r.driver = c.driver;
    r.values = {1, 2, 3, 4};
    const std::string path = TempDir() + "/" + c.name;
    bool written = false;
    nxtest::Capture([&] { written = apTestWriteGeoTiff(path, r); });
    if (!written) {
      skipped += std::string(" ") + c.driver;
      continue;
    }
    nxtest::Output out;
    EXPECT_TRUE(Load(path, &out)) << out.err;
    EXPECT_EQ(out.err.find("ERROR: "), std::string::npos) << out.err;
    ASSERT_TRUE(node_->HfIsValid());
    EXPECT_EQ(node_->Pixel(0, 1), 1);  // the raster's top row is the grid's last
    EXPECT_EQ(node_->Pixel(1, 0), 4);
  }
  if (!skipped.empty()) GTEST_SKIP() << "this GDAL cannot write" << skipped;
}

TEST_F(GeogHeightfieldLoadTest, HandSetCornerTurnsAutoOff) {
  ASSERT_TRUE(Load(Write("corner.tif", GeographicDem(2, 2))));
  Set("SW_corner_lat_long", nx2Vector(-10, -20));
  EXPECT_EQ(Get<unsigned char>("auto_georeference_from_file"), 0);
  nxLatLongCorners corners;
  ASSERT_TRUE(node_->HfLatLongCorners(&corners));
  EXPECT_EQ(corners.swLat, -10);
  EXPECT_EQ(corners.swLong, -20);
}

// The spacing of a geographic raster, from WGS 84's semi-major axis of 6378137 m.
TEST_F(GeogHeightfieldLoadTest, GeographicSpacingUsesTheEllipsoidsSemiMajorAxis) {
  struct Case {
    const char* name;
    double gt2, gt4;
    nx2Vector ne, sw;
  };
  const Case kCases[] = {
      {"north up", 0, 0, {45, 10.1}, {44.95, 10}},
      // Turned: the spacing comes from NE - NW in longitude and SW - NW in latitude.
      {"turned", 0.0005, 0.0002, {45.02, 10.1}, {44.95, 10.025}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    apTestRaster r = GeographicDem(100, 50);
    r.geoTransform[2] = c.gt2;
    r.geoTransform[4] = c.gt4;
    ASSERT_TRUE(Load(Write((std::string("spacing_") + c.name + ".tif").c_str(), r)));
    const nx2Vector ne = Get<nx2Vector>("NE_corner_lat_long");
    const nx2Vector sw = Get<nx2Vector>("SW_corner_lat_long");
    EXPECT_NEAR(ne.x, c.ne.x, 1e-9);
    EXPECT_NEAR(ne.y, c.ne.y, 1e-9);
    EXPECT_NEAR(sw.x, c.sw.x, 1e-9);
    EXPECT_NEAR(sw.y, c.sw.y, 1e-9);
    // 0.001 degrees: 111.31949 m along the meridian, times cos(45) along the parallel.
    EXPECT_NEAR(node_->HfXScale(), 78.714767, 1e-5);
    EXPECT_NEAR(node_->HfYScale(), 111.319491, 1e-5);
    // 99 x 78.71 m and 49 x 111.32 m, in whole metres.
    EXPECT_EQ(Get<nx2Vector>("xy_size").x, 7792);
    EXPECT_EQ(Get<nx2Vector>("xy_size").y, 5454);
    // The corners the node set itself leave the automatic georeference on.
    EXPECT_EQ(Get<unsigned char>("auto_georeference_from_file"), 1);
  }
}

TEST_F(GeogHeightfieldLoadTest, ProjectedRastersTakeTheirPixelSizeOnlyNorthUp) {
  apTestRaster r;
  r.width = 10;
  r.height = 10;
  r.hasGeoTransform = true;
  r.epsg = 32632;
  const double northUp[6] = {500000, 30, 0, 4000000, 0, -20};
  std::copy(northUp, northUp + 6, r.geoTransform);
  ASSERT_TRUE(Load(Write("utm_30x20.tif", r)));
  EXPECT_EQ(node_->HfXScale(), 30);
  EXPECT_EQ(node_->HfYScale(), 20);
  // A row that climbs 5 m per column is not north-up: the spacing comes from the corners,
  // which the projection's scale factor keeps just off 30 m.
  r.geoTransform[4] = 5;
  r.geoTransform[5] = -30;
  ASSERT_TRUE(Load(Write("utm_turned.tif", r)));
  EXPECT_NE(node_->HfXScale(), 30);
  EXPECT_NEAR(node_->HfXScale(), 30, 0.3);
  EXPECT_NEAR(node_->HfYScale(), 30, 0.3);
}

TEST_F(GeogHeightfieldLoadTest, WithoutAutoGeoreferenceTheCornersStayAsSet) {
  nxtest::Capture([&] {
    node_->SetParam("auto_georeference_from_file", static_cast<unsigned char>(0), nxWhoSystem,
                    true);
  });
  ASSERT_TRUE(Load(Write("manual.tif", GeographicDem(100, 50))));
  EXPECT_EQ(Get<unsigned char>("georeference"), 0);
  EXPECT_EQ(Get<nx2Vector>("NW_corner_lat_long").x, 1);
  EXPECT_EQ(Get<nx2Vector>("SE_corner_lat_long").y, 1);
  EXPECT_FALSE(node_->HfLatLongCorners(nullptr));
  EXPECT_NEAR(node_->HfYScale(), 111.319491, 1e-5);
}

TEST_F(GeogHeightfieldLoadTest, RasterWithoutGeotransformResetsAnEarlierPlacement) {
  ASSERT_TRUE(Load(Write("placed.tif", GeographicDem(4, 4))));
  ASSERT_TRUE(node_->HfLatLongCorners(nullptr));
  apTestRaster unplaced;
  unplaced.width = 4;
  unplaced.height = 4;
  ASSERT_TRUE(Load(Write("unplaced.tif", unplaced)));
  EXPECT_FALSE(node_->HfLatLongCorners(nullptr));
  EXPECT_EQ(node_->HfXScale(), 1);
  EXPECT_EQ(node_->HfYScale(), 1);
}

TEST_F(GeogHeightfieldLoadTest, NamingAFileRefreshesItsInformationBeforeAnyLoad) {
  nxtest::Capture([&] {
    node_->SetParam("filename", nxString((TempDir() + "/nowhere.tif").c_str()), nxWhoUser);
  });
  EXPECT_EQ(std::string(Get<nxString>("projection_info").Str()), "File not found");
  const std::string path = Write("named.tif", GeographicDem(2, 2));
  nxtest::Capture([&] { node_->SetParam("filename", nxString(path.c_str()), nxWhoUser); });
  EXPECT_EQ(std::string(Get<nxString>("projection_info").Str()).rfind("Raster band 1:", 0), 0u);
}

std::vector<std::string> gLibraryFiles;
bool RecordLibraryItem(int32_t&, nxString file, int32_t&) {
  gLibraryFiles.emplace_back(file.Str());
  return true;
}

// A raster cut short keeps the rows read before the cut; the load fails, names the file and
// adds nothing to the library.
TEST_F(GeogHeightfieldLoadTest, TruncatedRasterKeepsItsFirstRowsAndFails) {
  apTestRaster r = GeographicDem(64, 64);
  for (int i = 0; i < 64 * 64; ++i) r.values.push_back(static_cast<float>(i / 64 + 1));
  const std::string path = Write("cut.tif", r);
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Uncompressed: the top row is 64 floats of 1 after the directory. Forty rows are kept,
  // which cuts the second of GDAL's two 32-row strips.
  const std::string topRow(reinterpret_cast<const char*>(r.values.data()), 64 * sizeof(float));
  const size_t samples = bytes.find(topRow);
  ASSERT_NE(samples, std::string::npos);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << bytes.substr(0, samples + 40 * 64 * sizeof(float));
  gLibraryFiles.clear();
  nxCallBackLibraryAddItem = RecordLibraryItem;
  nxtest::Output out;
  EXPECT_FALSE(Load(path, &out));
  nxCallBackLibraryAddItem = nullptr;
  EXPECT_NE(out.err.find("ERROR: An error occurred while loading cut.tif\n"), std::string::npos)
      << out.err;
  EXPECT_TRUE(gLibraryFiles.empty());
  EXPECT_FALSE(node_->HfIsValid());
  ASSERT_EQ(node_->HfYPnts(), 64);
  EXPECT_EQ(node_->Pixel(0, 63), 1);   // the raster's top row
  EXPECT_EQ(node_->Pixel(0, 32), 32);  // the last row of the first strip

  // The whole file loads and joins the library.
  const std::string whole = Write("whole.tif", r);
  nxCallBackLibraryAddItem = RecordLibraryItem;
  EXPECT_TRUE(Load(whole));
  nxCallBackLibraryAddItem = nullptr;
  EXPECT_EQ(gLibraryFiles, std::vector<std::string>{whole});
}

}  // namespace
