// Tests of the MOLA map shader: tile tables, data-set selection from a picked file, the tile
// cache with its tried flags, heights from a generated tile and the masks.
#include "plugins/corenodes/terrain/mola_map_shader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "nxlib/image/image.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "tests/support/test_paths.h"

namespace {

// Radians per degree, for turning a latitude and longitude into arguments of std::sin and
// std::cos.
constexpr double kDeg = 0.017453292519943278;

// Edges are half open: a tile owns its south and west edge but not its north and east one. So
// latitude 0 falls in the northern 064 row, longitude 180 in the eastern column, and latitude 90
// or longitude 360 in no 064 tile. The index counts eastward, then northward: in the 128 set,
// latitude 10 and longitude 100 lie in the third row of four and the second column, giving 2 * 4 +
// 1 = 9. The number pairs in a name are the tile's north and west edges.
TEST(MOLAMapShader, TileFunctionsGiveIndexNameAndBounds) {
  using Fn = MOLAMapShader::TileFunction;
  struct Case {
    const char* what;
    Fn fn;
    double lat, lon;
    bool ok;
    // From here on the fields are compared only where ok is true; the rows without a tile hold
    // mere fillers.
    int index;
    const char* name;
    double south, west, north, east;
  };
  const Case kCases[] = {
      {"016 anywhere", MOLAMapShader::WhichTile016, 89.9, 359.9, true, 0, "megt90n000eb.img", -90,
       0, 90, 360},
      {"032 anywhere", MOLAMapShader::WhichTile032, -90, 0, true, 0, "megt90n000fb.img", -90, 0, 90,
       360},
      {"064 south-west", MOLAMapShader::WhichTile064, -45, 10, true, 0, "megt00n000gb.img", -90, 0,
       0, 180},
      {"064 longitude 180 is east", MOLAMapShader::WhichTile064, -1, 180, true, 1,
       "megt00n180gb.img", -90, 180, 0, 360},
      {"064 north-east", MOLAMapShader::WhichTile064, 0, 359, true, 3, "megt90n180gb.img", 0, 180,
       90, 360},
      {"064 latitude 90 has none", MOLAMapShader::WhichTile064, 90, 10, false, 0, "", 0, 0, 0, 0},
      {"064 longitude 360 has none", MOLAMapShader::WhichTile064, 10, 360, false, 0, "", 0, 0, 0,
       0},
      {"128 first", MOLAMapShader::WhichTile128, -88, 0, true, 0, "megt44s000hb.img", -88, 0, -44,
       90},
      {"128 middle", MOLAMapShader::WhichTile128, 10, 100, true, 9, "megt44n090hb.img", 0, 90, 44,
       180},
      {"128 last", MOLAMapShader::WhichTile128, 87.9, 359, true, 15, "megt88n270hb.img", 44, 270,
       88, 360},
      {"128 latitude 88 has none", MOLAMapShader::WhichTile128, 88, 0, false, 0, "", 0, 0, 0, 0},
      {"128 below -88 has none", MOLAMapShader::WhichTile128, -88.5, 0, false, 0, "", 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MOLATile tile;
    ASSERT_EQ(c.fn(c.lat, c.lon, tile), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(tile.index, c.index);
    EXPECT_STREQ(tile.name, c.name);
    // Exact comparison is sound because the bounds are whole degrees, which a double holds without
    // rounding.
    EXPECT_EQ(tile.south, c.south);
    EXPECT_EQ(tile.west, c.west);
    EXPECT_EQ(tile.north, c.north);
    EXPECT_EQ(tile.east, c.east);
  }
}

// A path longer than fifteen characters whose tile letters are recognised, in either case, sets
// the data set and loses its last sixteen characters, the length of a name such as
// megt90n000eb.img. This happens for a change by the user, direct or indirect; a change by the
// system leaves path and data set as they are.
TEST(MOLAMapShader, PickingATileFileSelectsItsDataSetAndFolder) {
  struct Case {
    const char* picked;
    nxBase* changer;
    int dataSet;
    const char* filename;
  };
  // The data set starts at 2, so in a row that expects 2 the filename is what tells a recognised
  // pick (cut to the folder) from an ignored one (kept whole). "/megt00n000gb.i" has exactly
  // fifteen characters and is kept.
  const Case kCases[] = {
      {"/data/mola/MEGT44N090HB.IMG", nxWhoUser, 3, "/data/mola/"},
      {"/data/mola/megt00n180gb.lbl", nxWhoUserIndirect, 2, "/data/mola/"},
      {"/data/mola/megt90n000eb.img", nxWhoUser, 0, "/data/mola/"},
      {"/data/mola/megt90n000fB.Lbl", nxWhoUser, 1, "/data/mola/"},
      {"/data/mola/megt90n000eb.img", nxWhoSystem, 2, "/data/mola/megt90n000eb.img"},
      {"/data/mola/other.img", nxWhoUser, 2, "/data/mola/other.img"},
      {"/megt00n000gb.i", nxWhoUser, 2, "/megt00n000gb.i"},
      // Sixteen characters are more than fifteen: the whole path is the tile name.
      {"/abcdefghieb.img", nxWhoUser, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.picked);
    nxshadetest::Tree tree;
    auto* mola = tree.Add(new MOLAMapShader, "Mola");
    nxtest::Capture([&] { mola->SetParam("image_filename", c.picked, c.changer); });
    EXPECT_EQ(mola->dataSet, c.dataSet);
    EXPECT_STREQ(mola->imageFilename.FileStringR().Str(), c.filename);
  }
}

// A new node has position_lower_left on. Switching the centre on must clear it, and this leaves
// position_center at 1, so the second step has something to clear in turn.
TEST(MOLAMapShader, AnchorSwitchesExcludeEachOther) {
  nxshadetest::Tree tree;
  auto* mola = tree.Add(new MOLAMapShader, "Mola");
  mola->SetParam("position_center", static_cast<unsigned char>(1), nxWhoSystem, false);
  EXPECT_EQ(mola->positionLowerLeft, 0);
  mola->SetParam("position_lower_left", static_cast<unsigned char>(1), nxWhoSystem, false);
  EXPECT_EQ(mola->positionCenter, 0);
}

// A whole-planet tile of the 016 data set (5760 x 2880 big-endian 16-bit samples, the top row
// first), zero but for a block at latitude 0, longitude 90.
class MOLATileFixture : public ::testing::Test {
 protected:
  // Sixteen samples per degree both ways: 5760 / 360 and 2880 / 180.
  static constexpr int kW = 5760, kH = 2880;
  // Gives each test its own folder and a node set to the 016 data set, but writes no tile: a test
  // that needs one calls WriteTile before its first lookup. The folder is set as a system change,
  // so it is stored as given, and it ends in a slash because the tile name is appended directly.
  void SetUp() override {
    std::string patternText = lvtest::TemporaryPattern("lv_mola_");
    // mkdtemp replaces the end of the pattern in place, so it needs a writable buffer that
    // outlives the call.
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    mola_ = tree_.Add(new MOLAMapShader, "Mola");
    mola_->SetParam("data_set", 0, nxWhoSystem, false);
    mola_->SetParam("image_filename", dir_.c_str(), nxWhoSystem);
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the tile has to go first. Where a test wrote none,
    // std::remove just fails and its result is ignored.
    std::remove(Tile().c_str());
    rmdir(dir_.c_str());
  }
  std::string Tile() const { return dir_ + "megt90n000eb.img"; }
  void WriteTile(int16_t value) {
    WriteTileOf([value](int x, int y) -> int16_t {
      // The block covers columns 1432 to 1447 and rows 1432 to 1447, one degree each way around
      // sample (1440, 1440). The margin keeps the neighbours used by smooth interpolation at the
      // same value, so the expected height is the plain sample.
      const bool block = y >= kH / 2 - 8 && y < kH / 2 + 8 && x >= kW / 4 - 8 && x < kW / 4 + 8;
      return block ? value : 0;
    });
  }
  // Sample (x, y), y counted from the south edge.
  template <class F>
  void WriteTileOf(F value) {
    std::vector<unsigned char> bytes(static_cast<size_t>(kW) * kH * 2, 0);
    for (int y = 0; y < kH; ++y) {
      // Turns the row order round: y = 0, the south edge, goes to file row 2879, and y = 2879 to
      // file row 0.
      const int row = kH - 1 - y;
      for (int x = 0; x < kW; ++x) {
        // Going through uint16_t gives the two's complement bits of a negative height: -1234
        // becomes 64302, written as the bytes 0xfb 0x2e, high byte first.
        const uint16_t v = static_cast<uint16_t>(value(x, y));
        const size_t at = (static_cast<size_t>(row) * kW + x) * 2;
        bytes[at] = static_cast<unsigned char>((v >> 8) & 0xff);
        bytes[at + 1] = static_cast<unsigned char>(v & 0xff);
      }
    }
    FILE* file = std::fopen(Tile().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }
  // The height added along the normal at a direction, and whether Displace succeeded.
  double Height(const nxVector& direction, bool* ok = nullptr, std::string* out = nullptr) {
    nxShadingInterface& si = state_.ShadingInterface();
    // Starting from the origin makes the final position equal to the displacement itself. The
    // state is shared by all calls within a test, so the point has to be reset each time or
    // heights would add up.
    si.P() = nxVector(0, 0, 0);
    si.N() = si.Ng() = direction;
    bool result = false;
    const nxtest::Output o = nxtest::Capture([&] { result = mola_->Displace(si); });
    if (ok) *ok = result;
    if (out) *out = o.out + o.err;
    // The projection equals the height only for a direction of unit length.
    return si.P().Dot(direction);
  }
  // The lookup's 1/65535 undone by 65536, then the grey of the sample and of the white weight.
  static double Metres(int16_t value) {
    // The three weights add up to 1.0001, not 1, and the factor enters twice: Metres(1000) is
    // about 1000.215. The tests' tolerance of 0.01 is too tight to leave it out.
    const double grey = 0.2125 + 0.7152 + 0.0724;
    return value * 65536.0 / 65535.0 * grey * grey;
  }

  nxshadetest::Tree tree_;
  MOLAMapShader* mola_ = nullptr;
  nxShadingState state_;
  std::string dir_;
  const nxVector east_{1, 0, 0};  // latitude 0, longitude 90
};

TEST_F(MOLATileFixture, NegativeElevationsDisplaceDownwardAndTilesAreCached) {
  WriteTile(-1234);
  bool ok = false;
  EXPECT_NEAR(Height(east_, &ok), Metres(-1234), 0.01);
  EXPECT_TRUE(ok);
  // Elsewhere the tile holds 0.
  EXPECT_NEAR(Height(nxVector(0, 0, -1), &ok), 0.0, 1e-9);
  EXPECT_TRUE(ok);

  // The cached tile answers until "data_set" changes.
  WriteTile(500);
  EXPECT_NEAR(Height(east_), Metres(-1234), 0.01);
  // The value is 0 already; setting it again is enough to drop the cached tile, so the next lookup
  // reads the rewritten file.
  mola_->SetParam("data_set", 0, nxWhoSystem, true);
  EXPECT_NEAR(Height(east_), Metres(500), 0.01);

  // Writing the field directly bypasses SetParam and so leaves the cache alone. A negative
  // multiplier turns the displacement round.
  mola_->heightMultiplier = -2;
  EXPECT_NEAR(Height(east_), -2 * Metres(500), 0.02);
}

// The threads share one node whose cache is still empty, so their first calls compete to load the
// same tile. Each thread has its own shading state and writes its own element of heights, which
// leaves the node as the only object they both change.
TEST_F(MOLATileFixture, ThreadsShareTheNodeAndItsFirstLoad) {
  WriteTile(-700);
  double heights[3] = {0, 0, 0};
  std::vector<std::thread> threads;
  nxtest::Capture([&] {
    for (double& h : heights) {
      threads.emplace_back([&h, this] {
        nxShadingState state;
        nxShadingInterface& si = state.ShadingInterface();
        for (int k = 0; k < 20; ++k) {
          // Reset in every round, so that the value stored after the loop is one displacement and
          // not the sum of twenty.
          si.P() = nxVector(0, 0, 0);
          si.N() = si.Ng() = east_;
          mola_->Displace(si);
        }
        h = si.P().x;
      });
    }
    // Joining inside the capture ensures that no thread is still displacing when it ends, and that
    // heights is complete before it is read below.
    for (std::thread& t : threads) t.join();
  });
  for (double h : heights) EXPECT_NEAR(h, Metres(-700), 0.01);
}

// At latitude 90 the 016 tile covers the point, but v = 180 / 180 * 2880 = 2880 is one past the
// last row, so there is no sample. Data sets 2 and 3 have no tile there at all. Both cases count
// as success with height 0.
TEST_F(MOLATileFixture, StraightUpFindsNoSampleInAnyDataSet) {
  // Every sample 100, the top row too: straight up lies on the tile's north edge, v = H.
  WriteTileOf([](int, int) { return static_cast<int16_t>(100); });
  for (int dataSet : {0, 2, 3}) {
    SCOPED_TRACE(dataSet);
    mola_->SetParam("data_set", dataSet, nxWhoSystem, true);
    bool ok = false;
    std::string out;
    EXPECT_EQ(Height(nxVector(0, 1, 0), &ok, &out), 0.0);
    EXPECT_TRUE(ok);
    // No tile file is asked for by the tiled data sets.
    if (dataSet != 0) {
      EXPECT_EQ(out, "");
    }
  }
}

// The first failure prints an error and marks the slot; later lookups fail silently, even once the
// file exists. Changing the folder away and back resets the cache, which clears the mark and
// allows a new read.
TEST_F(MOLATileFixture, AFailedTileIsNotReadAgainUntilTheCacheIsReset) {
  bool ok = true;
  std::string out;
  Height(east_, &ok, &out);
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("ERROR: "), std::string::npos);
  // Now present, but the slot is marked tried.
  WriteTile(300);
  Height(east_, &ok, &out);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "");
  mola_->SetParam("image_filename", "", nxWhoSystem);
  mola_->SetParam("image_filename", dir_.c_str(), nxWhoSystem);
  EXPECT_NEAR(Height(east_, &ok), Metres(300), 0.01);
  EXPECT_TRUE(ok);
}

TEST_F(MOLATileFixture, TheInputDisplacesFirstAndADisabledNodeKeepsOnlyThat) {
  WriteTile(1000);
  auto* input = tree_.Add(new nxshadetest::ColourShader, "Input");
  input->offset = nxVector(0, 0, 7);  // across the normal, so the two moves are told apart
  nxshadetest::Tree::LinkInput(mola_, "Input");
  // The height moves the point along x and the input along z, so z must be 7 in both rounds while
  // x returns to 0 when the node is disabled.
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    mola_->SetParam("enable", static_cast<unsigned char>(enabled), nxWhoSystem, true);
    nxShadingInterface& si = state_.ShadingInterface();
    si.P() = nxVector(0, 0, 0);
    si.N() = si.Ng() = east_;
    bool ok = false;
    nxtest::Capture([&] { ok = mola_->Displace(si); });
    EXPECT_TRUE(ok);
    EXPECT_NEAR(si.P().x, enabled ? Metres(1000) : 0.0, 0.01);
    EXPECT_EQ(si.P().y, 0.0);
    EXPECT_EQ(si.P().z, 7.0);
  }
  EXPECT_EQ(input->displaceCalls, 2);
}

// No tile is written here, so an attempt to read one would print an error and fail. Success with
// empty output shows that a zero multiplier ends the work before the cache is touched. An empty
// folder also stays silent, but reports failure.
TEST_F(MOLATileFixture, ZeroMultiplierLoadsNothing) {
  mola_->heightMultiplier = 0;
  bool ok = false;
  std::string out;
  EXPECT_EQ(Height(east_, &ok, &out), 0.0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(out, "");
  // Without a folder the tile is never read: the point is left alone at every try.
  mola_->heightMultiplier = 1;
  mola_->SetParam("image_filename", "", nxWhoSystem);
  EXPECT_EQ(Height(east_, &ok, &out), 0.0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "");
}

TEST_F(MOLATileFixture, MasksWeightTheHeight) {
  WriteTile(1000);
  auto* black = tree_.Add(new nxshadetest::ColourShader(nxFCol(0, 0, 0)), "Black");
  (void)black;
  // Choosing a mask as the user also switches blend_by_shader on, which the next line checks;
  // without that switch the mask would not count.
  nxtest::Capture([&] { mola_->SetParam("blending_shader", "Black", nxWhoUser); });
  ASSERT_EQ(mola_->blendByShader, 1);
  EXPECT_EQ(Height(east_), 0.0);
  // Inverting black gives white, the same weight as having no mask, so the full Metres value
  // returns.
  mola_->invertBlendShader = 1;
  EXPECT_NEAR(Height(east_), Metres(1000), 0.01);
  // An unresolved mask stops the shader where a tile covers the point.
  nxtest::Capture([&] { mola_->SetParam("blending_shader", "Nowhere", nxWhoSystem); });
  bool ok = true;
  Height(east_, &ok);
  EXPECT_FALSE(ok);
}

TEST_F(MOLATileFixture, EachDirectionLooksUpItsLatitudeAndLongitude) {
  // Samples that differ everywhere, so that a sample position a fraction of a pixel off shows.
  WriteTileOf([](int x, int y) { return static_cast<int16_t>(x + 2 * y - 8000); });
  nxImage tile;
  ASSERT_TRUE(tile.ReadMOLA(Tile().c_str()));
  mola_->heightMultiplier = 1.5;
  const float white = 0.2125f + 0.7152f + 0.0724f;
  struct Case {
    double lat, lon;
  };
  // Every quadrant of the arc sines: east and west of the meridian, north and south.
  for (const Case& c : {Case{10, 45}, Case{-30, 200}, Case{60, 300}, Case{-75, 10},
                        Case{0.3, 179.9}, Case{45, 90}, Case{-5, 271}}) {
    SCOPED_TRACE(testing::Message() << "latitude " << c.lat << ", longitude " << c.lon);
    const double lat = c.lat * kDeg, lon = c.lon * kDeg;
    // North is +y, longitude 0 points along -z and longitude 90 along +x, which makes latitude 0,
    // longitude 90 the fixture's east_.
    const nxVector direction(std::cos(lat) * std::sin(lon), std::sin(lat),
                             -std::cos(lat) * std::cos(lon));
    // For latitude 10, longitude 45: u = 45 / 360 * 5760 = 720 and v = 100 / 180 * 2880 = 1600,
    // counted from the south edge.
    const double u = c.lon / 360 * kW, v = (c.lat + 90) / 180 * kH;
    const nxFCol sample = tile.FColLookupSmooth(u, v, 0, 0);
    // Kept in float with the weights in this order: the result is scaled by 65536 and compared to
    // 1e-6, so a difference of one float rounding step in the grey would already fail.
    const float grey = 0.2125f * sample.r + 0.7152f * sample.g + 0.0724f * sample.b;
    EXPECT_NEAR(Height(direction), grey * 1.5 * 65536 * white, 1e-6);
  }
}

TEST_F(MOLATileFixture, AColouredMaskWeighsByItsGreyAlongTheShadingNormal) {
  WriteTile(1000);
  for (const nxFCol& m : {nxFCol(1, 0.5f, 0.25f), nxFCol(0, 0.5f, 0)}) {
    SCOPED_TRACE(testing::Message() << m.r << " " << m.g << " " << m.b);
    nxshadetest::Tree tree;
    auto* mola = tree.Add(new MOLAMapShader, "Mola");
    mola->SetParam("data_set", 0, nxWhoSystem, false);
    mola->SetParam("image_filename", dir_.c_str(), nxWhoSystem);
    tree.Add(new nxshadetest::ColourShader(m), "Mask");
    nxtest::Capture([&] { mola->SetParam("blending_shader", "Mask", nxWhoUser); });
    nxShadingInterface& si = state_.ShadingInterface();
    si.P() = nxVector(0, 0, 0);
    si.Ng() = east_;
    // The two normals differ on purpose. The geometric one selects the sample, as the block's 1000
    // is found at east_; the shading one, of unit length, gives the direction of the move, so x
    // stays 0.
    si.N() = nxVector(0, 0.6, 0.8);  // the height goes along the shading normal
    ASSERT_TRUE(mola->Displace(si));
    const float grey = 0.2125f * m.r + 0.7152f * m.g + 0.0724f * m.b;
    // Metres includes the grey of a white weight; it is divided out and the mask's grey put in its
    // place. For the mask (1, 0.5, 0.25) that is 0.2125 + 0.3576 + 0.0181 = 0.5882, a height of
    // about 588.27.
    const double h = Metres(1000) / (0.2125 + 0.7152 + 0.0724) * grey;
    EXPECT_NEAR(si.P().x, 0.0, 1e-12);
    EXPECT_NEAR(si.P().y, 0.6 * h, 0.01);
    EXPECT_NEAR(si.P().z, 0.8 * h, 0.01);
  }
}

// The colour depends on a tile covering the point, not on the height: a sample of 10 still gives
// pure white. Shade reports success even when doCd is off and it leaves Cutil alone.
TEST_F(MOLATileFixture, ShadePaintsTheCoveredAreaWhite) {
  WriteTile(10);
  nxShadingInterface& si = state_.ShadingInterface();
  si.N() = si.Ng() = east_;
  si.Cutil() = nxFCol(0.2f, 0.3f, 0.4f);
  // Without a colour request nothing is painted.
  EXPECT_TRUE(mola_->Shade(si));
  EXPECT_EQ(si.Cutil().r, 0.2f);
  si.RenderState()->doCd = 1;
  EXPECT_TRUE(mola_->Shade(si));
  EXPECT_EQ(si.Cutil().r, 1.0f);
  EXPECT_EQ(si.Cutil().g, 1.0f);
  EXPECT_EQ(si.Cutil().b, 1.0f);
}

// The table is compared as one ordered list, so adding, moving or removing a parameter, or
// changing a default, fails here. The menu's order must match the data_set values that the tile
// functions are chosen by, 0 for 016 up to 3 for 128.
TEST(MOLAMapShader, DeclaresItsParametersInTableOrderWithTheDataSetMenu) {
  MOLAMapShader m;
  EXPECT_EQ(corenodestest::ParamTable(m, "image_filename", 1),
            (std::vector<std::string>{"[27]",
                                      "image_filename=",
                                      "data_set=2",
                                      "[28]",
                                      "[14]",
                                      "[6]",
                                      "flip_E-W=0",
                                      "[0]",
                                      "[0]",
                                      "[0]",
                                      "[0]",
                                      "[4]",
                                      "flip_S-N=0",
                                      "[1]",
                                      "[1]",
                                      "[1]",
                                      "[1]",
                                      "position_center=0",
                                      "[0]",
                                      "[0]",
                                      "[0]",
                                      "[0]",
                                      "[4]",
                                      "position_lower_left=1",
                                      "[1]",
                                      "[1]",
                                      "[1]",
                                      "[1]",
                                      "position=0 0 0",
                                      "size=1 1",
                                      "[15]",
                                      "[6]",
                                      "[27]",
                                      "height_multiplier=1",
                                      "smooth_interpolation=1",
                                      "[28]",
                                      "[14]",
                                      "border_blending=0",
                                      "[15]",
                                      "blend_by_shader=0",
                                      "[4]",
                                      "[13]",
                                      "blending_shader=",
                                      "[0]",
                                      "[0]",
                                      "[0]",
                                      "[0]",
                                      "[0]",
                                      "invert_blendshader=0",
                                      "[1]",
                                      "[1]",
                                      "[1]",
                                      "[1]",
                                      "[1]"}));
  corenodestest::ExpectMenu(
      m, "data_set",
      {"MEGT016 megt90n000eb.img (32 Mb)", "MEGT032 megt90n000fb.img (128 Mb)",
       "MEGT064 megt------gb.img (512 Mb)", "MEGT128 megt------hb.img (2048 Mb)"});
  int index = 0;
  // FindParam stores the position of the named parameter in index, which ParamPtr then takes.
  ASSERT_TRUE(m.FindParam(index, "image_filename"));
  EXPECT_TRUE(static_cast<nxFile*>(m.ParamPtr(index))->IsHidden());
  ASSERT_TRUE(m.FindParam(index, "blending_shader"));
  EXPECT_FALSE(static_cast<nxFile*>(m.ParamPtr(index))->IsHidden());
}

TEST_F(MOLATileFixture, AColouredMaskBlendsTheColourAndTheBsdfPerChannel) {
  // Covered: Cutil moves towards white by the mask per channel, and the BSDF blends towards
  // a white Lambert lobe by the same weights.
  WriteTile(10);
  struct Case {
    unsigned char invert;
    nxFCol weight;
  };
  // The channels differ so that a swapped channel, or a weight reduced to grey, would show.
  // Inverting takes 1 minus each channel, as the second case lists.
  const nxFCol mask(0.5f, 0.25f, 0.0f);
  const Case kCases[] = {{0, mask}, {1, nxFCol(0.5f, 0.75f, 1.0f)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(int(c.invert));
    nxshadetest::Tree tree;
    auto* mola = tree.Add(new MOLAMapShader, "Mola");
    mola->SetParam("data_set", 0, nxWhoSystem, false);
    mola->SetParam("image_filename", dir_.c_str(), nxWhoSystem);
    tree.Add(new nxshadetest::ColourShader(mask), "Mask");
    nxtest::Capture([&] { mola->SetParam("blending_shader", "Mask", nxWhoUser); });
    mola->SetParam("invert_blendshader", c.invert, nxWhoUser, false);
    for (unsigned char doCo : {0, 1}) {
      SCOPED_TRACE(int(doCo));
      nxShadingState state;
      nxShadingInterface& si = state.ShadingInterface();
      si.N() = si.Ng() = east_;
      si.RenderState()->doCd = 1;
      si.RenderState()->doCo = 0;
      si.SetShadingToLambert(nxFCol(0.2f, 0.2f, 0.2f));
      si.RenderState()->doCo = doCo;
      si.Cutil() = nxFCol(0.2f, 0.3f, 0.4f);
      ASSERT_TRUE(mola->Shade(si));
      const nxFCol w = c.weight;
      // With the plain mask, red goes from 0.2 to 0.2 + 0.8 * 0.5 = 0.6, green from 0.3 to 0.475,
      // and blue keeps 0.4 because its weight is 0.
      EXPECT_FLOAT_EQ(si.Cutil().r, 0.2f + 0.8f * w.r);
      EXPECT_FLOAT_EQ(si.Cutil().g, 0.3f + 0.7f * w.g);
      EXPECT_FLOAT_EQ(si.Cutil().b, 0.4f + 0.6f * w.b);
      const nxBsdf& bsdf = si.Bsdf();
      // The white is mixed into the existing Lambert lobe; no second lobe is added.
      ASSERT_EQ(bsdf.lobes.size(), 1u);
      const nxFCol lobe = bsdf.lobes[0].colour1;
      if (doCo) {
        // Red becomes 0.2 * 0.5 + 0.5 = 0.6 with the plain mask. The BSDF changes only when doCo
        // is set, while Cutil above changes in both rounds.
        EXPECT_FLOAT_EQ(lobe.r, 0.2f * (1 - w.r) + w.r);
        EXPECT_FLOAT_EQ(lobe.g, 0.2f * (1 - w.g) + w.g);
        EXPECT_FLOAT_EQ(lobe.b, 0.2f * (1 - w.b) + w.b);
      } else {
        EXPECT_EQ(lobe, nxFCol(0.2f, 0.2f, 0.2f));
      }
    }
  }
}

}  // namespace
