// Tests of the geo-referenced image map shader: the parameter list, colour layouts and NODATA
// replacement of loaded rasters, placement on the plan and the planet, reprojection, the
// information text, corner edits, load errors and many threads.
#include "plugins/corenodes/heightfields/geog_image_map_shader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lvlib/builtinnodes/gdal_raster.h"
#include "lvlib/builtinnodes/gdal_test_util.h"
#include "nxlib/foundation/buffered_line_reader.h"
#include "nxlib/image/image_read.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/heightfield_shader.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

// Degrees times this give radians. PointAt uses it for positions, and the size tests use it to
// turn an angle on an ellipsoid into metres.
constexpr double kDeg = 0.017453292519943278;
// The radius TestPlanet starts with and the one PointAt computes with. A centre at (0, -R, 0)
// therefore puts the world origin exactly on the surface, at the apex.
constexpr double R = 6378000.0;

// The static makes one scratch folder on the first call and hands it to every later caller. Tests
// in one process share it, so each picks file names of its own.
std::string TempDir() {
  static const std::string dir = lvtest::ScratchFolders::Make("geog_image_map_test");
  return dir;
}

// Stands in for the host's resource lookup: it succeeds just when the file exists, which lets the
// load tests tell a missing file from one that cannot be read.
bool ResolveExisting(nxString& path) { return nxCheckFileExists(path); }

// The planet node until the planet's own class is at hand.
class TestPlanet : public nxBase {
 public:
  // The node answers through its parameters: a test may change "radius" with SetParam and the
  // lookup must see the new value. The defaults put latitude 0, longitude 0 at the world origin.
  TestPlanet() {
    Param(centre, "centre", nxVector(0, -R, 0));
    Param(radius, "radius", R);
    Param(apex, "lat_long_at_apex", nx2Vector(0, 0));
    DeclareTrue("is_planet");
  }
  nxVector centre{0, -R, 0};
  double radius = R;
  nx2Vector apex;
};

// Opens two doors into the shader: an image can be placed without a file, and the progress calls
// made during a load are kept for checking.
class TestGeog : public GeogImageMapShader {
 public:
  // Gives the shader an image of a known size without any load, so corners, row order and switches
  // keep their present values. The placement tests need just the dimensions, since Setup reports
  // positions in pixels.
  void Put(int w, int h) {
    image_ = std::make_unique<nxImage>();
    image_->Init(0, 0, w, h, 3, 1);
  }
  struct Report {
    std::string text;
    float fraction;
  };
  std::vector<Report> reports;
  // Records the call first and then passes it on unchanged, so the answer that decides whether the
  // work continues is still the base's. Reports pile up over several loads until a test clears the
  // list.
  bool OnChildProgress(nxBase* child, unsigned int& id, const nxString& text, float fraction,
                       float second, unsigned char canAbort) override {
    reports.push_back({text.Str(), fraction});
    return GeogImageMapShader::OnChildProgress(child, id, text, fraction, second, canAbort);
  }
};

// The point at latitude and longitude on a planet with the apex at (0, 0).
nxVector PointAt(const TestPlanet& planet, double lat, double lon) {
  // Latitude raises z and longitude turns from +y towards +x. Latitude 0, longitude 0 gives centre
  // + (0, R, 0), the origin; latitude 90 gives centre + (0, 0, R). The constant R is used rather
  // than planet.radius, so the planet must keep its default radius.
  const double p = lat * kDeg, l = lon * kDeg;
  return planet.centre +
         nxVector(R * std::cos(p) * std::sin(l), R * std::cos(p) * std::cos(l), R * std::sin(p));
}

// One band with the samples row by row. Values must hold w * h numbers by the time the raster is
// written; a caller may pass an empty list and fill it afterwards, as the tiled test does.
apTestRaster ByteRaster(int w, int h, std::vector<float> values) {
  apTestRaster r;
  r.width = w;
  r.height = h;
  r.type = apTestRaster::kByte;
  r.values = std::move(values);
  return r;
}

// Grey {5, 0, 7}, 0 being NODATA.
// A byte raster of w x h samples of 50 with north-up 30 m pixels from (east, north) in the UTM
// system epsg.
apTestRaster UtmRaster(int w, int h, double east, double north, int epsg) {
  apTestRaster r = ByteRaster(w, h, std::vector<float>(static_cast<size_t>(w) * h, 50));
  r.hasGeoTransform = true;
  // GDAL's order: x origin, x per column, x per row, y origin, y per column, y per row. The
  // negative last term makes the first row the northernmost. From (500000, 5000000), pixel corner
  // (10, 8) lies at (500300, 4999760).
  const double gt[6] = {east, 30, 0, north, 0, -30};
  std::copy(gt, gt + 6, r.geoTransform);
  r.epsg = epsg;
  return r;
}

// The NODATA sample sits between two ordinary ones, so a test sees both that it is replaced and
// that its neighbours are not touched.
apTestRaster GreyWithNoData() {
  apTestRaster grey = ByteRaster(3, 1, {5, 0, 7});
  grey.hasNoData = true;
  grey.noData = 0;
  return grey;
}

// RGB of three pixels: green NODATA 0 in pixel 1, blue NODATA 0 in pixel 2.
apTestRaster RgbWithNoData() {
  apTestRaster rgb = ByteRaster(3, 1, {10, 11, 12});
  rgb.colourInterp = 3;
  // The tags 3, 4 and 5 are GDAL's red, green and blue. The red band has no NODATA value, so
  // channel-by-channel replacement must leave 10, 11, 12 alone, and pixel 0 is valid in every
  // band.
  rgb.moreBands = {{{20, 0, 22}, 4, true, 0.0}, {{30, 31, 0}, 5, true, 0.0}};
  return rgb;
}

// The usual path of a test: set the parameters, Write a small raster, Load it through the file
// name parameter, then look at the result with Pixels for the stored bytes or At for the
// placement.
class GeogImageMapShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apTestUseSystemGeoData();
    nxCallBackLoadUserResource = ResolveExisting;
    nxCallbackRegisterGDAL = apRegisterGDAL;
    shader = tree.Add(new TestGeog, "Geog");
  }
  // The hooks are global pointers that outlive a test, so they are cleared here. One test also
  // puts lambdas of its own into the resource hook.
  void TearDown() override {
    nxCallBackLoadUserResource = nullptr;
    nxCallbackRegisterGDAL = nullptr;
  }
  // A failed write is recorded but the path is still returned, so the load that follows will
  // usually fail as well. Look at the first failure of such a test.
  std::string Write(const std::string& name, const apTestRaster& r) {
    const std::string path = TempDir() + "/" + name;
    EXPECT_TRUE(apTestWriteGeoTiff(path, r));
    return path;
  }
  // Sets the file as the user does; the output of the load is returned.
  nxtest::Output Load(const std::string& path) {
    // The load happens as the reaction to the parameter change, inside the capture. Tests compare
    // the err part with a whole string, so an additional error line would fail them too.
    return nxtest::Capture(
        [&] { shader->SetParam("image_filename", nxString(path.c_str()), nxWhoUser); });
  }
  // The stored bytes as one flat list, row by row with the channels of a pixel side by side: two
  // RGB pixels give r, g, b, r, g, b. Without an image the list is empty.
  std::vector<int> Pixels() const {
    const nxImage* image = shader->Image();
    std::vector<int> out;
    if (!image) return out;
    const size_t n = static_cast<size_t>(image->Width()) * image->Height() * image->Channels();
    for (size_t i = 0; i < n; ++i) out.push_back(image->Pixels()[i]);
    return out;
  }
  // All three positions get the same point, so the result does not depend on which of them Setup
  // reads. The interface belongs to the shared state: the next call overwrites the point, and the
  // reference must not be used for two points at once.
  nxShadingInterface& Si(const nxVector& at) {
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pg() = si.Pt() = at;
    return si;
  }
  // Setup at a point: whether it worked, the position and the weight's red.
  struct Place {
    bool ok;
    double x, y;
    float w;
  };
  Place At(const nxVector& p) {
    // The position starts at (0, 0). A case that expects (0, 0) outside the image therefore holds
    // whether Setup writes zeros or leaves the position alone.
    Place r{};
    nxFCol weight;
    r.ok = shader->Setup(Si(p), r.x, r.y, weight);
    r.w = weight.r;
    return r;
  }

  nxshadetest::Tree tree;
  TestGeog* shader = nullptr;
  nxShadingState state;
};

TEST_F(GeogImageMapShaderTest, ParameterListStartsWithTheHiddenBlock) {
  int index = -1, first = -1;
  ASSERT_TRUE(shader->FindParam(first, "projection_type"));
  EXPECT_EQ(shader->hasDispParamBug, 0);
  int previous = first;
  // Each name must have a higher index than the one before, which pins the order but allows other
  // parameters in between. The second list below checks presence alone.
  for (const char* name :
       {"projection_camera", "has_disp_param_bug", "image_filename", "load_method", "georeference",
        "position", "flip_x", "replace_NODATA_values", "xy_size", "apply_colour",
        "apply_displacement", "alpha_as_opacity", "border_blending"}) {
    ASSERT_TRUE(shader->FindParam(index, name)) << name;
    EXPECT_GT(index, previous) << name;
    previous = index;
  }
  for (const char* name :
       {"georeference", "NW_corner_lat_long", "size_from_image_button", "replace_NODATA_values",
        "update_NODATA_button", "projection_info", "apply_colour", "apply_displacement",
        "border_blending", "fit_blendshader_to_this"})
    EXPECT_TRUE(shader->FindParam(index, name)) << name;
  EXPECT_FALSE(shader->FindParam(index, "repeat_x"));
  EXPECT_FALSE(shader->FindParam(index, "image_size_info"));
  EXPECT_EQ(shader->georeference, 1);
  EXPECT_EQ(shader->reprojectOnTheFly, 0);
  EXPECT_EQ(shader->unpremultiply, 0);
  // Construction leaves reprojection off and OnFirstCreate turns it on. Tests that want a load to
  // reproject therefore call OnFirstCreate first; the others are placed by corners or on the plan.
  shader->OnFirstCreate();
  EXPECT_EQ(shader->reprojectOnTheFly, 1);
  EXPECT_EQ(shader->size.x, 500.0);
  EXPECT_EQ(shader->hasDispParamBug, 0);
}

TEST_F(GeogImageMapShaderTest, ColourLayoutsFromTheBands) {
  struct Case {
    const char* what;
    apTestRaster raster;
    int type;      // 0: refused
    int channels;  // of the image
    std::vector<int> firstPixel;
  };
  // GeoTIFF keeps its first band grey; ENVI leaves every band undefined.
  apTestRaster oneByte = ByteRaster(2, 1, {7, 9});
  // The driver decides the format, not the ".tif" in the name. ENVI is needed here to get a band
  // with an undefined colour interpretation.
  oneByte.driver = "ENVI";
  apTestRaster oneWord = oneByte;
  oneWord.type = apTestRaster::kUInt16;
  // Builds a single pixel whose band number k holds 10 * k, so the loaded pixel shows which band
  // went to which channel. With the tags blue, red, green the bands hold 10, 20, 30 and the RGB
  // pixel must read 20, 30, 10.
  const auto bands = [](int n, std::vector<int> interps) {
    apTestRaster r = ByteRaster(1, 1, {10});
    if (interps[0] == 0) r.driver = "ENVI";
    r.colourInterp = interps[0];
    for (int i = 1; i < n; ++i) {
      apTestBand b;
      b.values = {static_cast<float>(10 * (i + 1))};
      b.colourInterp = interps[static_cast<size_t>(i)];
      r.moreBands.push_back(b);
    }
    return r;
  };
  const Case kCases[] = {
      {"one byte band", oneByte, GeogImageMapShader::kColourGrey, 1, {7}},
      {"one 16-bit undefined band", oneWord, 0, 0, {}},
      {"three undefined bands",
       bands(3, {0, 0, 0}),
       GeogImageMapShader::kColourRGB,
       3,
       {10, 20, 30}},
      {"four undefined bands",
       bands(4, {0, 0, 0, 0}),
       GeogImageMapShader::kColourRGBA,
       4,
       {10, 20, 30, 40}},
      {"two undefined bands", bands(2, {0, 0}), 0, 0, {}},
      {"blue, red, green by tag",
       bands(3, {5, 3, 4}),
       GeogImageMapShader::kColourRGB,
       3,
       {20, 30, 10}},
      {"grey after a colour band is ignored",
       bands(4, {3, 1, 4, 5}),
       GeogImageMapShader::kColourRGB,
       3,
       {10, 30, 40}},
  };
  int n = 0;
  // One shader loads all the layouts in turn, so a layout must not inherit the colour type of the
  // one before: the refused 16-bit band follows a grey raster and still has to report type 0.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Load(Write("layout" + std::to_string(n++) + ".tif", c.raster));
    EXPECT_EQ(shader->GetColourType(), c.type);
    if (c.type == 0) continue;
    ASSERT_NE(shader->Image(), nullptr);
    EXPECT_EQ(shader->Image()->Channels(), c.channels);
    std::vector<int> first = Pixels();
    // Cuts the list to one pixel, as the single-band raster has two. If the image held too few
    // bytes, the resize would pad with zeros and the comparison would fail.
    first.resize(c.firstPixel.size());
    EXPECT_EQ(first, c.firstPixel);
  }
}

TEST_F(GeogImageMapShaderTest, GreyWordsClampAndPalettesIndex) {
  apTestRaster grey;
  grey.width = 4;
  grey.height = 1;
  grey.type = apTestRaster::kInt16;
  grey.colourInterp = 1;  // grey index
  // Samples are clamped to a byte and not scaled: -5 becomes 0 and 3000 becomes 255, while 100 and
  // 255 stay as they are.
  grey.values = {-5, 100, 255, 3000};
  Load(Write("grey16.tif", grey));
  EXPECT_EQ(shader->GetColourType(), GeogImageMapShader::kColourGrey);
  EXPECT_EQ(Pixels(), (std::vector<int>{0, 100, 255, 255}));

  // Sample 1 takes entry 1, (10, 2, 199), and 15 takes the last entry, (150, 16, 185). Sample 16
  // is one past the table of 16 entries and must come out black. The table's fourth value does not
  // reach the image, which has three channels.
  apTestRaster palette = ByteRaster(3, 1, {1, 15, 16});
  for (short i = 0; i < 16; ++i)
    palette.colourTable.push_back(
        {static_cast<short>(i * 10), static_cast<short>(i + 1), static_cast<short>(200 - i), 255});
  Load(Write("palette.tif", palette));
  EXPECT_EQ(shader->GetColourType(), GeogImageMapShader::kColourPalette);
  EXPECT_EQ(Pixels(), (std::vector<int>{10, 2, 199, 150, 16, 185, 0, 0, 0}));
}

TEST_F(GeogImageMapShaderTest, NODATAPixelsAreReplaced) {
  const apTestRaster grey = GreyWithNoData();
  const apTestRaster rgb = RgbWithNoData();
  struct Case {
    const char* what;
    const apTestRaster* raster;
    unsigned char replace, transparent;
    double alpha;
    int mode;
    std::vector<int> pixels;
  };
  // Mode 0 replaces just the channel whose own band has NODATA: pixel 1 becomes 11, 64, 31 and
  // keeps alpha 255. Mode 1 replaces the whole pixel once one channel has it, alpha included,
  // where 0.5 * 255 = 127.5 is stored as 127. Transparency turns the grey raster into four
  // channels and clears the NODATA pixel entirely.
  const Case kCases[] = {
      {"grey made transparent", &grey, 1, 1, 1.0, 0, {5, 5, 5, 255, 0, 0, 0, 0, 7, 7, 7, 255}},
      {"RGB with alpha 0.5, channel by channel",
       &rgb,
       1,
       0,
       0.5,
       0,
       {10, 20, 30, 255, 11, 64, 31, 255, 12, 22, 64, 255}},
      {"RGB with alpha 0.5, any channel",
       &rgb,
       1,
       0,
       0.5,
       1,
       {10, 20, 30, 255, 64, 64, 64, 127, 64, 64, 64, 127}},
      {"alpha 1 adds no channel", &rgb, 1, 0, 1.0, 0, {10, 20, 30, 11, 64, 31, 12, 22, 64}},
      {"replacement off", &grey, 0, 1, 1.0, 0, {5, 0, 7}},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    shader->SetParam("replace_NODATA_values", c.replace, nxWhoSystem, true);
    shader->SetParam("make_NODATA_transparent", c.transparent, nxWhoSystem, true);
    // Colour replacement is set to the opposite of transparency, so exactly one of the two is
    // chosen in each case.
    shader->SetParam("replace_with_colour", static_cast<unsigned char>(!c.transparent), nxWhoSystem,
                     true);
    shader->SetParam("NODATA_alpha_value", c.alpha, nxWhoSystem, true);
    shader->SetParam("replace_colour_mode", c.mode, nxWhoSystem, true);
    // Written straight to the member, which sets off no parameter reaction. It has to come before
    // Load, because the replacement is done while the file is loaded.
    shader->nodataColourValue = nxManRgb(0.25f, 0.25f, 0.25f, 100);
    Load(Write("nodata" + std::to_string(n++) + ".tif", *c.raster));
    EXPECT_EQ(Pixels(), c.pixels);
  }
}

TEST_F(GeogImageMapShaderTest, NODATAIsComparedAsEachLoaderSeesTheSample) {
  // -32768, 0, 256, 5 with NODATA -32768: the channel loader compares the converted byte (0, the
  // low bits of -32768), so the 0 sample is NODATA too; the grey loader compares whole values.
  const std::vector<float> samples = {-32768, 0, 256, 5};
  apTestRaster rgb;
  rgb.width = 4;
  rgb.type = apTestRaster::kInt16;
  rgb.values = samples;
  rgb.hasNoData = true;
  rgb.noData = -32768;
  rgb.colourInterp = 3;
  rgb.moreBands = {{samples, 4, true, -32768.0}, {samples, 5, true, -32768.0}};
  // The same samples and NODATA value as a single grey band. Here just -32768 is replaced, by 63,
  // and the real 0 survives; in the RGB raster both the first and the second pixel turn into 64.
  // The 256 sample clamps to 255 in both.
  apTestRaster grey = rgb;
  grey.colourInterp = 1;
  grey.moreBands.clear();
  shader->SetParam("replace_NODATA_values", static_cast<unsigned char>(1), nxWhoSystem, true);
  shader->nodataColourValue = nxManRgb(0.25f, 0.25f, 0.25f, 100);
  Load(Write("int16rgb.tif", rgb));
  EXPECT_EQ(Pixels(), (std::vector<int>{64, 64, 64, 64, 64, 64, 255, 255, 255, 5, 5, 5}));
  Load(Write("int16grey.tif", grey));
  EXPECT_EQ(Pixels(), (std::vector<int>{63, 0, 255, 5}));
  // The same value again does not reload; a change does, with the file's own values.
  const nxImage* before = shader->Image();
  // An unchanged image pointer stands for "no reload". Switching replacement off afterwards must
  // read the file again, since the replaced pixels no longer hold their source values: -32768 then
  // shows as its clamped 0.
  nxtest::Capture([&] {
    shader->SetParam("replace_NODATA_values", static_cast<unsigned char>(1), nxWhoUser, true);
  });
  EXPECT_EQ(shader->Image(), before);
  nxtest::Capture([&] {
    shader->SetParam("replace_NODATA_values", static_cast<unsigned char>(0), nxWhoUser, true);
  });
  EXPECT_EQ(Pixels(), (std::vector<int>{0, 0, 255, 5}));
}

TEST_F(GeogImageMapShaderTest, FloatNODATAOutsideTheIntegersInColourBands) {
  // Float bands tagged red, green and blue go through the channel loader. A NaN NODATA is no
  // integer and marks nothing (the 0 sample stays); -3.4e38 truncates to a multiple of 256, so
  // its low bits are 0, the byte its own samples convert to.
  struct Case {
    const char* what;
    double noData;
    float first;
    std::vector<int> pixels;
  };
  // In the NaN case the first sample is an ordinary 1, so an unwanted match on 0 would show in the
  // second pixel alone. In the other case the first sample is the NODATA value itself, which
  // clamps to 0, and the genuine 0 beside it is replaced with it.
  const Case kCases[] = {
      {"NaN", std::nan(""), 1.0f, {1, 1, 1, 0, 0, 0, 200, 200, 200, 5, 5, 5}},
      {"-3.4e38", -3.4e38, -3.4e38f, {64, 64, 64, 64, 64, 64, 200, 200, 200, 5, 5, 5}},
  };
  shader->SetParam("replace_NODATA_values", static_cast<unsigned char>(1), nxWhoSystem, true);
  shader->nodataColourValue = nxManRgb(0.25f, 0.25f, 0.25f, 100);
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> samples = {c.first, 0, 200, 5};
    apTestRaster rgb;
    rgb.width = 4;
    rgb.type = apTestRaster::kFloat32;
    rgb.values = samples;
    rgb.hasNoData = true;
    rgb.noData = c.noData;
    rgb.colourInterp = 3;
    // All three bands carry the NODATA value, so channel-by-channel replacement changes every
    // channel of a marked pixel.
    rgb.moreBands = {{samples, 4, true, c.noData}, {samples, 5, true, c.noData}};
    Load(Write("float_nodata" + std::to_string(n++) + ".tif", rgb));
    EXPECT_EQ(Pixels(), c.pixels);
  }
}

TEST_F(GeogImageMapShaderTest, ScalarAndGreyReplacementAndTheMismatchedBand) {
  const apTestRaster grey = GreyWithNoData();
  const apTestRaster rgb = RgbWithNoData();
  struct Case {
    const char* what;
    const apTestRaster* raster;
    unsigned char colour, scalar, transparent;
    std::vector<int> pixels;
  };
  // The grey value of the colour (1, 0.5, 0): 255 * (0.2125 + 0.7152 * 0.5) = 145.4.
  const Case kCases[] = {
      {"grey by scalar", &grey, 0, 1, 0, {5, 99, 7}},
      {"grey by colour", &grey, 1, 0, 0, {5, 145, 7}},
      {"grey with no way chosen", &grey, 0, 0, 0, {5, 0, 7}},
      {"RGB by scalar, channel by channel", &rgb, 0, 1, 0, {10, 20, 30, 11, 99, 31, 12, 22, 99}},
  };
  shader->SetParam("replace_NODATA_values", static_cast<unsigned char>(1), nxWhoSystem, true);
  shader->SetParam("NODATA_scalar_value", 99.7, nxWhoSystem, true);
  shader->nodataColourValue = nxManRgb(1.0f, 0.5f, 0.0f, 100);
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    shader->SetParam("replace_with_colour", c.colour, nxWhoSystem, true);
    shader->SetParam("replace_with_scalar", c.scalar, nxWhoSystem, true);
    shader->SetParam("make_NODATA_transparent", c.transparent, nxWhoSystem, true);
    Load(Write("scalar" + std::to_string(n++) + ".tif", *c.raster));
    EXPECT_EQ(Pixels(), c.pixels);
  }
  // A palette band without a colour table is no grey band the loader can read.
  apTestRaster palette = ByteRaster(2, 1, {1, 2});
  // Tag 2 is GDAL's palette index. Without a table the band cannot be loaded as a palette, and its
  // tag is not grey either, so the load must end with the mismatch error.
  palette.colourInterp = 2;
  EXPECT_EQ(Load(Write("palette_no_table.tif", palette)).err,
            "ERROR: Raster band colour interpretation mismatch\n");
}

TEST_F(GeogImageMapShaderTest, TiledRasterLoadsEveryBlockWithItsProgress) {
  // 300 x 300 in 256 x 256 tiles: two blocks each way, the right and bottom ones clipped.
  apTestRaster r = ByteRaster(300, 300, {});
  for (int j = 0; j < 300; ++j)
    for (int i = 0; i < 300; ++i) r.values.push_back(static_cast<float>((i + 3 * j) % 251));
  // The samples run from 0 to 250, so the replacement value 255 cannot be mistaken for a source
  // sample. Each row shifts the pattern by 3, which makes a block copied to the wrong place show
  // up.
  r.tiled = true;
  r.hasNoData = true;
  r.noData = 0;
  shader->SetParam("replace_NODATA_values", static_cast<unsigned char>(1), nxWhoSystem, true);
  shader->SetParam("replace_with_colour", static_cast<unsigned char>(0), nxWhoSystem, true);
  shader->SetParam("replace_with_scalar", static_cast<unsigned char>(1), nxWhoSystem, true);
  shader->SetParam("NODATA_scalar_value", 255.0, nxWhoSystem, true);
  const std::string path = Write("tiled.tif", r);
  // Confirms that the file really has 256 x 256 blocks. The progress numbers further down are
  // worked out from that size and would mean nothing with another layout.
  apGdalRaster raster;
  ASSERT_TRUE(raster.Open(path.c_str()));
  ASSERT_EQ(raster.Band(1).blockWidth, 256);
  ASSERT_EQ(raster.Band(1).blockHeight, 256);
  shader->reports.clear();
  Load(path);
  const std::vector<int> pixels = Pixels();
  ASSERT_EQ(pixels.size(), 300u * 300u);
  int zeros = 0;
  for (int j = 0; j < 300; ++j)
    for (int i = 0; i < 300; ++i) {
      const int v = (i + 3 * j) % 251;
      // Counts the NODATA samples so that the check after the loop can prove that replacement had
      // something to do.
      zeros += v == 0;
      ASSERT_EQ(pixels[static_cast<size_t>(j * 300 + i)], v == 0 ? 255 : v) << i << "," << j;
    }
  ASSERT_GT(zeros, 1);
  // Each stage's reports: the band's rise by at least 1/30 up to 0.99; the replacement of
  // channel 0 starts at 0; the replacement as a whole ends at 1.
  std::vector<TestGeog::Report> band, channel, whole;
  // Sorts the reports by their text, keeping the order within each stage. Reports with other texts
  // are left out.
  for (const auto& rep : shader->reports) {
    if (rep.text == "Loading image data band 1") band.push_back(rep);
    if (rep.text == "Processing NODATA channel0") channel.push_back(rep);
    if (rep.text == "Processing NODATA") whole.push_back(rep);
  }
  // The step is one row of a whole block, 1 / (2 * 2 * 256): the 600 rows read reach 0.586
  // before the closing 0.99.
  ASSERT_GT(band.size(), 10u);
  // Each of the two block columns has 256 + 44 = 300 rows, so 600 steps of 1/1024 are made, 0.586
  // in all. The last regular report may lag behind that by less than 1/30, which puts it between
  // 0.553 and 0.586.
  EXPECT_GT(band[band.size() - 2].fraction, 600.0f / 1024 - 1.0f / 30);
  EXPECT_LE(band[band.size() - 2].fraction, 600.0f / 1024 + 1e-6f);
  EXPECT_EQ(band.front().fraction, 0.0f);
  EXPECT_EQ(band.back().fraction, 0.99f);
  // The first rise and the jump to the closing 0.99 are left out. A rise of 1/30 is 34.1 steps of
  // 1/1024, so a report is due after 35 rows, a rise of about 0.0342, which lies inside both
  // limits.
  for (size_t i = 2; i + 1 < band.size(); ++i) {
    // Reported at the first row that brings the rise to 1/30.
    EXPECT_GE(band[i].fraction - band[i - 1].fraction, 1.0f / 30.0f - 1e-6f) << i;
    EXPECT_LT(band[i].fraction - band[i - 1].fraction, 1.0f / 30.0f + 1.0f / 1024) << i;
  }
  for (const auto& rep : band) EXPECT_LE(rep.fraction, 0.99f);
  ASSERT_FALSE(channel.empty());
  EXPECT_EQ(channel.front().fraction, 0.0f);
  for (const auto& rep : channel) EXPECT_LE(rep.fraction, 0.99f);
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[0].fraction, 0.0f);
  EXPECT_EQ(whole[1].fraction, 1.0f);
}

TEST_F(GeogImageMapShaderTest, ShadesTheLoadedRasterWhereSetupPlacesIt) {
  apTestRaster r = ByteRaster(2, 1, {0, 255});
  r.driver = "ENVI";
  Load(Write("shade.tif", r));
  ASSERT_NE(shader->Image(), nullptr);
  shader->georeference = 0;
  // Two pixels over a 2 x 1 area make the points at x = 0.5 and 1.5 pixel centres. With the linear
  // conversion and the smoothing off, the bytes 0 and 255 must arrive as exactly 0 and 1.
  shader->size = nx2Vector(2, 1);
  shader->convertToLinear = 0;
  shader->smoothInterpolation = 0;
  const auto colour = [&](const nxVector& at) {
    nxShadingInterface& si = Si(at);
    si.RenderState()->doCd = 1;
    // The starting colour differs from both pixel values, so 0.5 after Shade means that the shader
    // added nothing.
    si.Cutil() = nxFCol(0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(shader->Shade(si));
    return si.Cutil().r;
  };
  EXPECT_FLOAT_EQ(colour({0.5, 0, 0.5}), 0.0f);
  EXPECT_FLOAT_EQ(colour({1.5, 0, 0.5}), 1.0f);
  EXPECT_FLOAT_EQ(colour({2.5, 0, 0.5}), 0.5f);  // outside: left alone
}

TEST_F(GeogImageMapShaderTest, PlanPlacement) {
  shader->Put(10, 10);
  shader->georeference = 0;
  shader->size = nx2Vector(10, 10);
  struct Case {
    const char* what;
    unsigned char centre;
    nxVector p;
    bool inside;
    double x, y;
  };
  // On the plan, x and z give the position and the height is ignored, as the 7 in the second case
  // shows. The area takes in its low edge but not its high one. Centring adds half the size: -5
  // becomes 0 and is inside, 5 becomes 10 and is outside. A point outside still returns true; just
  // the weight is 0.
  const Case kCases[] = {
      {"corner", 0, {0, 0, 0}, true, 0, 0},
      {"inside", 0, {2.5, 7, 5}, true, 2.5, 5},
      {"right edge is outside", 0, {10, 0, 5}, false, 0, 0},
      {"negative is outside", 0, {-0.1, 0, 5}, false, 0, 0},
      {"centred", 1, {-5, 0, 4.9}, true, 0, 9.9},
      {"centred edge", 1, {5, 0, 0}, false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    shader->positionCenter = c.centre;
    const Place r = At(c.p);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.w, c.inside ? 1.0f : 0.0f);
    EXPECT_NEAR(r.x, c.x, 1e-9);
    EXPECT_NEAR(r.y, c.y, 1e-9);
  }
  // A zero size on the position is not a number: outside.
  shader->positionCenter = 0;
  // Here 0 / 0 gives NaN, for which every ordered comparison is false. A range test written as
  // "reject when below 0 or above 1" would let it through, so changes to that test must keep this
  // case.
  shader->size = nx2Vector(0, 10);
  EXPECT_EQ(At({0, 0, 5}).w, 0.0f);
  // Without an image nothing works.
  TestGeog* empty = tree.Add(new TestGeog, "Empty");
  double x, y;
  nxFCol w;
  // False means that the shader cannot work at all, unlike a point outside the image, which gives
  // true with weight 0.
  EXPECT_FALSE(empty->Setup(Si({0, 0, 0}), x, y, w));
}

TEST_F(GeogImageMapShaderTest, BorderBlendingWeights) {
  shader->Put(10, 10);
  shader->georeference = 0;
  shader->size = nx2Vector(10, 10);
  // Each pair of factors is multiplied in doubles and rounded once: at (0.3, 0.4) with 0.75
  // rounding each factor first gives 0.17123246.
  const struct {
    double border, u, v;
    float weight;
  } kCases[] = {
      {0.5, 0.25, 0.25, 0.25f},
      {0.5, 0.5, 0.5, 1.0f},
      {0.5, 0.0, 0.5, 0.0f},
      {0.5, 0.5, 0.0, 0.0f},
      {0.0, 0.0, 0.0, 1.0f},
      {-1.0, 0.1, 0.1, 1.0f},
      {0.75, 0.3, 0.4, 0.1712324470281601f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.border << " " << c.u << " " << c.v);
    shader->borderBlending = c.border;
    const Place r = At({c.u * 10, 0, c.v * 10});
    EXPECT_TRUE(r.ok);
    // Compared exactly, not within a tolerance: the last case is there to catch a change in where
    // the product is rounded.
    EXPECT_EQ(r.w, c.weight);
  }
}

TEST_F(GeogImageMapShaderTest, PlacementOnThePlanetByCorners) {
  shader->Put(10, 10);
  // The corners go NW, NE, SE, SW, latitude before longitude, and span 2 degrees each way around
  // the apex. Latitude 0.5 is then three quarters of the way from south to north, so y is 7.5:
  // without a north-first raster, y grows northwards.
  shader->SetLatLongCorners(1, -1, 1, 1, -1, 1, -1, -1);
  // No planet: no point has a latitude.
  EXPECT_EQ(At({0, 0, 0}).w, 0.0f);
  auto* planet = tree.Add(new TestPlanet, "Planet");
  const Place apex = At({0, 0, 0});
  EXPECT_EQ(apex.w, 1.0f);
  EXPECT_NEAR(apex.x, 5.0, 1e-9);
  EXPECT_NEAR(apex.y, 5.0, 1e-9);
  const Place ne = At(PointAt(*planet, 0.5, 0.5));
  EXPECT_NEAR(ne.x, 7.5, 1e-6);
  EXPECT_NEAR(ne.y, 7.5, 1e-6);
  EXPECT_EQ(At(PointAt(*planet, 2, 0)).w, 0.0f);
  // A pole has longitude 0.
  double lat = 0, lon = 5;
  PlanetPointToLatLong(FindPlanet(shader), nxVector(0, -R, R), lat, lon);
  EXPECT_NEAR(lat, 90.0, 1e-6);
  EXPECT_EQ(lon, 0.0);
  // Border blending 0.5: full weight only in the middle, none on the edges.
  shader->borderBlending = 0.5;
  EXPECT_FLOAT_EQ(At({0, 0, 0}).w, 1.0f);
  EXPECT_LT(At(PointAt(*planet, 0.5, 0.5)).w, 1.0f);
  EXPECT_EQ(At(PointAt(*planet, -1, -1)).w, 0.0f);
}

TEST_F(GeogImageMapShaderTest, FittedMaskIsEvaluatedInImageSpace) {
  // A mask whose colour is the x of the point it is evaluated at.
  class XMask : public nxFColFunction {
   public:
    nxFCol FColValue(nxShadingInterface& si) override {
      const float x = static_cast<float>(si.Pt().x);
      return nxFCol(x, x, x);
    }
  };
  tree.Add(new XMask, "Mask");
  shader->Put(10, 10);
  shader->georeference = 0;
  shader->size = nx2Vector(10, 10);
  shader->flipX = 1;
  nxtest::Capture([&] { shader->SetParam("blending_shader", nxString("Mask"), nxWhoUser); });
  ASSERT_EQ(shader->blendByShader, 1);
  // The point has u = 0.25, and that is what the mask must be given. Evaluated at the world
  // position it would return 2.5, and after the flip 0.75. The image position itself is flipped:
  // (1 - 0.25) * 10 = 7.5.
  const Place r = At({2.5, 0, 5});
  EXPECT_NEAR(r.w, 0.25f, 1e-3);  // u before the flip
  EXPECT_NEAR(r.x, 7.5, 1e-9);
}

TEST_F(GeogImageMapShaderTest, ProjectedRasterReprojectsAndSizes) {
  const double gt[6] = {500000, 30, 0, 5000000, 0, -30};  // as UtmRaster places it
  const std::string path = Write("utm.tif", UtmRaster(10, 8, gt[0], gt[3], 32631));
  // Has to come before the load: it turns reprojection on, and the rest of the test depends on the
  // load setting the transformations up with that switch.
  shader->OnFirstCreate();
  const nxtest::Output out = Load(path);
  ASSERT_NE(shader->Image(), nullptr);
  EXPECT_NE(out.out.find("UTM zone 31N"), std::string::npos);  // printed readably
  // The size is pixels times metres per pixel: 10 * 30 = 300 across and 8 * 30 = 240 down. The
  // negative row step of the geotransform is what makes the rows north first.
  EXPECT_EQ(shader->xySize.x, 300.0);
  EXPECT_EQ(shader->xySize.y, 240.0);
  EXPECT_EQ(shader->xyPoints.x, 10.0);
  EXPECT_TRUE(shader->RowsNorthFirst());
  EXPECT_EQ(shader->georeference, 1);
  EXPECT_EQ(shader->reprojectOnTheFly, 1);
  // The corners written by the load keep the switches on.
  EXPECT_EQ(shader->autoGeoreferenceFromFile, 1);
  EXPECT_NEAR(shader->nwCorner.y, 3.0, 1e-6);  // the zone's central meridian
  EXPECT_GT(shader->nwCorner.x, 44.0);
  EXPECT_LT(shader->nwCorner.x, 46.0);

  // The raster's own corners map to pixels (0, 0) and (W, H).
  apGdalRaster raster;
  ASSERT_TRUE(raster.Open(path.c_str()));
  apGdalCoordinateSystem utm(raster.ProjectionText(), false);
  auto toGeo = utm.ToGeographic();
  auto fromGeo = utm.FromGeographic();
  ASSERT_TRUE(toGeo && fromGeo);
  double inv[6];
  ASSERT_TRUE(apGdalInvGeoTransform(gt, inv));
  const double corners[2][2] = {{0, 0}, {10, 8}};
  for (const auto& c : corners) {
    double x = c[0], y = c[1];
    // The arguments are changed in place: column and row go in, longitude comes back in x and
    // latitude in y. That is why the call back to pixels below passes y before x.
    ASSERT_TRUE(GeogImageMapShader::GDALPointsToLatLong(x, y, gt, toGeo.get()));
    // The start values match neither corner, so a conversion that wrote nothing cannot pass for
    // pixel (0, 0).
    double p = -1, l = -1;
    GeogImageMapShader::LatLongToGDALPoint(y, x, inv, fromGeo.get(), p, l);
    EXPECT_NEAR(p, c[0], 1e-6);
    EXPECT_NEAR(l, c[1], 1e-6);
  }
  // Without a transformation the latitude and longitude go through the inverse itself.
  double p = 0, l = 0;
  // The "latitude" is a northing here and the "longitude" an easting: 90 m east of the origin is
  // column 90 / 30 = 3, and 60 m south is row 60 / 30 = 2.
  GeogImageMapShader::LatLongToGDALPoint(5000000 - 60, 500000 + 90, inv, nullptr, p, l);
  EXPECT_NEAR(p, 3.0, 1e-9);
  EXPECT_NEAR(l, 2.0, 1e-9);

  // A shading point over pixel (7.5, 2.5) lands there, on every thread alike.
  auto* planet = tree.Add(new TestPlanet, "Planet");
  double x = 7.5, y = 2.5;
  ASSERT_TRUE(GeogImageMapShader::GDALPointsToLatLong(x, y, gt, toGeo.get()));
  const nxVector at = PointAt(*planet, y, x);
  const Place here = At(at);
  EXPECT_EQ(here.w, 1.0f);
  EXPECT_NEAR(here.x, 7.5, 1e-4);
  EXPECT_NEAR(here.y, 2.5, 1e-4);
  // The shader keeps one reprojection for each render thread slot, so no more threads are started
  // than there are slots.
  const int threads = std::min(8, nxMaxThreads());
  // Sized before the threads start. Each worker writes its own element and the vector never moves,
  // so no lock is needed; the results are read after the joins.
  std::vector<Place> seen(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      // Its own thread slot, as a render worker's state has.
      nxShadingState own;
      nxShadingInterface& si = own.ShadingInterface();
      Place& r = seen[static_cast<size_t>(t)];
      for (int i = 0; i < 200; ++i) {
        si.P() = si.Pg() = si.Pt() = at;
        nxFCol w;
        r.ok = shader->Setup(si, r.x, r.y, w);
        r.w = w.r;
      }
    });
  }
  for (auto& w : workers) w.join();
  for (const Place& r : seen) {
    // Exact equality: every thread makes the same calculation from the same inputs, so even a
    // difference in the last bit would point to state shared between them.
    EXPECT_EQ(r.x, here.x);
    EXPECT_EQ(r.y, here.y);
  }
}

// An ESRI-style system on a sphere of its own: both printouts made while the raster is measured
// show it, and the corners are found on that sphere, not on a standard ellipsoid.
TEST_F(GeogImageMapShaderTest, EsriStyleSystemIsPrintedTwiceAndPlacedOnItsSphere) {
  apTestRaster r = ByteRaster(10, 8, std::vector<float>(80, 50));
  r.hasGeoTransform = true;
  const double gt[6] = {500000, 30, 0, 5000000, 0, -30};
  std::copy(gt, gt + 6, r.geoTransform);
  const double kSphere = 6371000.0;
  // The raster carries its system as text and not as an EPSG number. A scale factor of 1 and an
  // origin at latitude 0 keep the expected latitude below a plain division.
  r.projectionText =
      "PROJCS[\"Mine_TM_3E\",GEOGCS[\"GCS_Mine\",DATUM[\"D_Mine\","
      "SPHEROID[\"Mine_Sphere\",6371000.0,0.0]],PRIMEM[\"Greenwich\",0.0],"
      "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
      "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
      "PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\",1.0],"
      "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
  apGdalRaster raster;
  ASSERT_TRUE(raster.Open(Write("esri_sphere.tif", r).c_str()));
  GeogImageMapShader::LatLongCorners corners;
  nx2Vector pixelSize;
  bool rowsNorth = false;
  // Called directly on the opened raster, without a load, so the captured output holds just what
  // the measuring prints.
  const nxtest::Output out =
      nxtest::Capture([&] { shader->GetSizeInformation(raster, corners, pixelSize, rowsNorth); });
  const auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = out.out.find(what); at != std::string::npos; at = out.out.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("Mine_TM_3E"), 2) << out.out;
  EXPECT_EQ(count("Mine_Sphere\",6371000,0"), 2) << out.out;
  // On the central meridian a sphere's northing is R times the latitude.
  EXPECT_NEAR(corners.v[0], 5000000 / kSphere / kDeg, 1e-7);
  EXPECT_NEAR(corners.v[1], 3.0, 1e-9);
  EXPECT_EQ(pixelSize.x, 30.0);
}

TEST_F(GeogImageMapShaderTest, CornersTheProjectionCannotConvertAreSaidAndKeepTheFallback) {
  // Transverse Mercator 100000 km east of zone 32's meridian: PROJ refuses every corner.
  apGdalRaster raster;
  ASSERT_TRUE(raster.Open(Write("utm_far.tif", UtmRaster(4, 4, 1e8, 4000000, 32632)).c_str()));
  GeogImageMapShader::LatLongCorners corners;
  nx2Vector pixelSize;
  bool rowsNorth = false;
  const nxtest::Output out =
      nxtest::Capture([&] { shader->GetSizeInformation(raster, corners, pixelSize, rowsNorth); });
  EXPECT_NE(out.out.find("Warning: utm_far.tif: the coordinate system cannot convert the NW, NE, "
                         "SE, SW corner to latitude and longitude; the fallback corner is used\n"),
            std::string::npos)
      << out.out;
  // These are the south-east latitude and longitude. A new LatLongCorners starts with latitude 0
  // there, so the 1 shows that the fallback corner was really written.
  EXPECT_EQ(corners.v[4], 1.0);
  EXPECT_EQ(corners.v[5], 1.0);
}

TEST_F(GeogImageMapShaderTest, SizeFromImageAndTheGeographicPixelSize) {
  // Lumivale method: the image's size in pixels, (1, 1) without an image.
  shader->SetParam("load_method", static_cast<int>(GeogImageMapShader::kLoadLumivale), nxWhoSystem,
                   true);
  shader->SetSizeFromImage();
  EXPECT_EQ(shader->size.x, 1.0);
  EXPECT_EQ(shader->size.y, 1.0);
  shader->Put(10, 8);
  shader->SetSizeFromImage();
  EXPECT_EQ(shader->size.x, 10.0);
  EXPECT_EQ(shader->size.y, 8.0);
  shader->SetParam("load_method", static_cast<int>(GeogImageMapShader::kLoadGDAL), nxWhoSystem,
                   true);

  // GDAL: projected metres; degrees scaled by the ellipsoid's radius and the cosine of the
  // north-west latitude; nothing to measure without a geotransform.
  const double kWgs84 = 6378137.0;
  // In degrees, ten columns of 0.1 span 1 degree, about 111319 m, narrowed by cos(10°) to about
  // 109628 m; eight rows span 0.8 degrees. Shearing moves the north-east corner to latitude 9.5,
  // yet the sizes stay the same: they follow the pixel steps and the north-west latitude, not the
  // distance between corners.
  const struct {
    const char* what;
    int epsg;
    bool geoTransform;
    std::array<double, 6> gt;
    double x, y;
  } kCases[] = {
      {"UTM 30 m", 32631, true, {500000, 30, 0, 5000000, 0, -30}, 300, 240},
      {"degrees",
       4326,
       true,
       {0, 0.1, 0, 10, 0, -0.1},
       std::cos(10 * kDeg) * kDeg * kWgs84,
       0.8 * kDeg * kWgs84},
      // Sheared: the north-east corner lies lower than the north-west one.
      {"sheared degrees",
       4326,
       true,
       {0, 0.1, 0, 10, -0.05, -0.1},
       std::cos(10 * kDeg) * kDeg * kWgs84,
       0.8 * kDeg * kWgs84},
      {"no geotransform", 4326, false, {0, 1, 0, 0, 0, -1}, 0, 0},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    apTestRaster r = ByteRaster(10, 8, std::vector<float>(80, 50));
    r.hasGeoTransform = c.geoTransform;
    std::copy(c.gt.begin(), c.gt.end(), r.geoTransform);
    r.epsg = c.epsg;
    Load(Write("size" + std::to_string(n++) + ".tif", r));
    ASSERT_NE(shader->Image(), nullptr);
    // The tolerance grows with the expected size, and the added 1 keeps it above zero for the
    // raster without a geotransform.
    EXPECT_NEAR(shader->xySize.x, c.x, 1e-6 * (1 + c.x));
    EXPECT_NEAR(shader->xySize.y, c.y, 1e-6 * (1 + c.y));
    // An impossible size, so the checks below pass only if SetSizeFromImage wrote both values,
    // including the zeros of the last case.
    shader->size = nx2Vector(-1, -1);
    shader->SetSizeFromImage();
    EXPECT_NEAR(shader->size.x, c.x, 1e-6 * (1 + c.x));
    EXPECT_NEAR(shader->size.y, c.y, 1e-6 * (1 + c.y));
  }
}

TEST_F(GeogImageMapShaderTest, RowsNorthFirstAreTurnedOverWithoutReprojection) {
  apTestRaster r = ByteRaster(10, 8, std::vector<float>(80, 50));
  r.hasGeoTransform = true;
  const double gt[6] = {0, 0.1, 0, 10, 0, -0.1};
  std::copy(gt, gt + 6, r.geoTransform);
  r.epsg = 4326;
  Load(Write("north_first.tif", r));
  ASSERT_TRUE(shader->RowsNorthFirst());
  // The load comes first because it finds the row order; the plan placement set here then uses it.
  // Reprojection stays off, as OnFirstCreate was not called.
  shader->georeference = 0;
  shader->size = nx2Vector(10, 8);
  // (u, v) = (0.25, 0.25): the rows are turned over first, then the flips apply.
  const struct {
    unsigned char flipX, flipY;
    // v = 0.25 is row 2 of 8, turned over to row 6. The vertical flip turns it back to 2, and the
    // horizontal one moves x from 2.5 to 7.5.
    double x, y;
  } kCases[] = {{0, 0, 2.5, 6}, {0, 1, 2.5, 2}, {1, 0, 7.5, 6}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << int(c.flipX) << int(c.flipY));
    shader->flipX = c.flipX;
    shader->flipY = c.flipY;
    const Place p = At({2.5, 0, 2});
    EXPECT_TRUE(p.ok);
    EXPECT_NEAR(p.x, c.x, 1e-9);
    EXPECT_NEAR(p.y, c.y, 1e-9);
  }
}

TEST_F(GeogImageMapShaderTest, UserCornerEditsSwitchAutomaticsOff) {
  shader->OnFirstCreate();
  // The shader names itself as the changer, as it does when a load writes the corners: the copy
  // follows, but the automatic switches stay on. The same edit by the user turns both of them off.
  shader->SetParam("NE_corner_lat_long", nx2Vector(2, 2), shader, true);
  EXPECT_EQ(shader->autoGeoreferenceFromFile, 1);
  EXPECT_EQ(shader->CornerCopy().v[2], 2.0);
  shader->SetParam("NW_corner_lat_long", nx2Vector(3, -3), nxWhoUser, true);
  EXPECT_EQ(shader->autoGeoreferenceFromFile, 0);
  EXPECT_EQ(shader->reprojectOnTheFly, 0);
  EXPECT_EQ(shader->CornerCopy().v[0], 3.0);
}

TEST_F(GeogImageMapShaderTest, InformationText) {
  apTestRaster r = ByteRaster(3, 2, {1, 2, 3, 4, 5, 6});
  r.hasNoData = true;
  r.noData = 255;
  Load(Write("info.tif", r));
  const std::string text = shader->projectionInfo.Str();
  // The text is compared in two halves, split at the coordinate system heading, so a failure shows
  // which half differs.
  EXPECT_EQ(text.substr(0, text.find("Coordinate system:")),
            "Dataset size (pixels): 3 x 2\nNum. raster bands: 1\n\nRaster band 1\n"
            "Colour interpretation: Grey Indexed\nData type: Unsigned 8 bit integer\n"
            "NODATA value: 255\n\n");
  EXPECT_EQ(text.substr(text.find("Coordinate system:")),
            "Coordinate system:\nNo coordinate system defined");
  // The Lumivale method reads the same file through the image library.
  nxtest::Capture([&] { shader->SetParam("load_method", 1, nxWhoUser, false); });
  EXPECT_EQ(shader->projectionInfo,
            nxString("No raster or projection info for Lumivale load method"));
  // Under this method no geotransform is measured, so the size is simply the number of pixels.
  EXPECT_EQ(shader->xySize.x, shader->xyPoints.x);
  shader->HandleUpdateNODATAButton();  // nothing under this method
  EXPECT_EQ(shader->projectionInfo,
            nxString("No raster or projection info for Lumivale load method"));
}

// A 538-byte TIFF that claims a great many bands: the information text lists each of them
// (it once took minutes, copying the whole text for every line).
TEST_F(GeogImageMapShaderTest, InformationTextOfARasterClaimingManyBands) {
  Load(lvtest::SourcePath("plugins/corenodes/heightfields/testdata/many_bands.tif"));
  const std::string text = shader->projectionInfo.Str();
  const std::string counted = "Num. raster bands: ";
  const size_t at = text.find(counted);
  ASSERT_NE(at, std::string::npos) << text.substr(0, 200);
  // The number of bands is taken from the text itself and then compared with the lines counted, so
  // the test does not depend on a number written down here.
  const int bands = std::atoi(text.c_str() + at + counted.size());
  EXPECT_GT(bands, 1000);
  size_t listed = 0;
  // The leading line break and the singular "band " keep the line that gives the total out of the
  // count.
  for (size_t p = text.find("\nRaster band "); p != std::string::npos;
       p = text.find("\nRaster band ", p + 1))
    ++listed;
  EXPECT_EQ(listed, static_cast<size_t>(bands));
  EXPECT_NE(text.find("\nRaster band " + std::to_string(bands) + "\n"), std::string::npos);
}

TEST_F(GeogImageMapShaderTest, LoadErrorsKeepTheImage) {
  Load(Write("keep.tif", ByteRaster(2, 2, {1, 2, 3, 4})));
  ASSERT_NE(shader->Image(), nullptr);
  // The pointer is kept to show that none of the failed loads below replaces or drops the image
  // that was there.
  const nxImage* before = shader->Image();
  const std::string missing = TempDir() + "/missing.tif";
  EXPECT_EQ(Load(missing).err, "ERROR: Geog : Cannot locate file " + missing + "\n");
  EXPECT_EQ(shader->Image(), before);
  const std::string zip = "/vsizip/" + TempDir() + "/keep.zip/keep.tif";
  EXPECT_EQ(Load(zip).err, "ERROR: Geog : Cannot locate file " + zip + "\n");
  // This file exists, so it passes the lookup and fails one step later, when it is opened as a
  // raster. That gives a different message, without the name of the node.
  const std::string text = TempDir() + "/notes.txt";
  std::ofstream(text) << "not a raster\n";
  EXPECT_EQ(Load(text).err, "ERROR: " + text + " is not a file format that can be loaded.\n");
  EXPECT_EQ(shader->Image(), before);
  // A hook that fails is reported even when it emptied the path; one that succeeds with an
  // empty path fails quietly.
  const std::string kept = TempDir() + "/keep.tif";
  nxCallBackLoadUserResource = [](nxString& path) {
    path = nxString();
    return false;
  };
  // The message must name the path that was asked for, although the hook has emptied its own copy.
  EXPECT_EQ(Load(kept).err, "ERROR: Geog : Cannot locate file " + kept + "\n");
  nxCallBackLoadUserResource = [](nxString& path) {
    path = nxString();
    return true;
  };
  // Another file name, so that setting the parameter is a change and really starts a load; the
  // next step can then go back to the first path.
  EXPECT_EQ(Load(TempDir() + "/other.tif").err, "");
  nxCallBackLoadUserResource = nullptr;
  // Without a hook even an existing file counts as not located.
  EXPECT_EQ(Load(kept).err, "ERROR: Geog : Cannot locate file " + kept + "\n");
  EXPECT_EQ(shader->Image(), before);
}

TEST_F(GeogImageMapShaderTest, SharesThePlanetWithTheHeightfieldShader) {
  // A plain node ahead of the planet, which both lookups have to pass over.
  tree.Add(new nxBase, "Other");
  auto* planet = tree.Add(new TestPlanet, "Planet");
  // A radius unlike the default R, so equal results mean that both lookups read this node's
  // parameter and did not fall back on a built-in value.
  planet->SetParam("radius", 5.0, nxWhoSystem, true);
  auto* hf = tree.Add(new HeightfieldShader, "Hf");
  const PlanetPlacement a = FindPlanet(shader);
  const HeightfieldShader::Planet b = hf->FindPlanet();
  EXPECT_TRUE(a.found && b.found);
  EXPECT_EQ(a.radius, 5.0);
  EXPECT_EQ(b.radius, 5.0);
}

}  // namespace
