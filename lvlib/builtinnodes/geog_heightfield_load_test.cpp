// Tests of the geo-referenced heightfield load node on GeoTIFF fixtures the tests write: corners
// and spacing, band scale and offset, NODATA handling, the information texts and refused names.
#include "lvlib/builtinnodes/geog_heightfield_load.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/builtinnodes/gdal_raster.h"
#include "lvlib/builtinnodes/gdal_test_util.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/param_hint.h"

namespace {

std::string TempDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/geog_heightfield_test_XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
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

  nxtest::RecNode root_;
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

TEST_F(GeogHeightfieldLoadTest, ProjectedNorthUpDemTakesItsPixelSize) {
  apTestRaster r;
  r.width = 10;
  r.height = 10;
  r.hasGeoTransform = true;
  const double gt[6] = {500000, 30, 0, 4000000, 0, -30};
  std::copy(gt, gt + 6, r.geoTransform);
  r.epsg = 32632;
  ASSERT_TRUE(Load(Write("utm.tif", r)));
  EXPECT_EQ(node_->HfXScale(), 30);
  EXPECT_EQ(node_->HfYScale(), 30);
  EXPECT_EQ(node_->HfZScale(), 1);
  const nx2Vector nw = Get<nx2Vector>("NW_corner_lat_long");
  EXPECT_NEAR(nw.y, 9.0, 1e-6);  // zone 32's central meridian, as the longitude
  EXPECT_NEAR(nw.x, 36.14, 0.01);
  EXPECT_EQ(Get<nx2Vector>("xy_size").x, 270);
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

TEST_F(GeogHeightfieldLoadTest, HandSetCornerTurnsAutoOff) {
  ASSERT_TRUE(Load(Write("corner.tif", GeographicDem(2, 2))));
  Set("SW_corner_lat_long", nx2Vector(-10, -20));
  EXPECT_EQ(Get<unsigned char>("auto_georeference_from_file"), 0);
  nxLatLongCorners corners;
  ASSERT_TRUE(node_->HfLatLongCorners(&corners));
  EXPECT_EQ(corners.swLat, -10);
  EXPECT_EQ(corners.swLong, -20);
}

}  // namespace
