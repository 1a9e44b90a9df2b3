// Tests of the heightfield shader: flat and geo-referenced placement, border fade, lookups,
// flattening, directions, fractal detail, masks, colour and the view button.
#include "plugins/corenodes/terrain/heightfield_shader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lvlib/app/command_line.h"
#include "nxlib/foundation/noise.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "orvane/testing/recording_platform.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/terrain/placed_mask_test_util.h"

namespace {

// Multiplying degrees by this gives radians, so 90 becomes about 1.5708.
constexpr double kDeg = 0.017453292519943278;

// A heightfield holding samples the test writes.
class GridHf : public nxHeightfield {
 public:
  // Calls f(i, j) with the column first and the row second, and narrows each result to float.
  // Expected values worked out in double may therefore differ from a lookup by float rounding,
  // which is why many checks use a tolerance.
  template <typename F>
  void Fill(int w, int h, F f) {
    Init(0, 0, w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Pixel(i, j) = static_cast<float>(f(i, j));
    // The range has to be found again after the samples change. Shading by height, masks mapped to
    // 0..1 and the preview box all depend on the lowest and highest sample, and would otherwise
    // work from the range of the earlier contents.
    HfFindZRange();
  }
};

// The planet that geo-referenced placement looks for.
class TestPlanet : public nxBase {
 public:
  // With the centre 1000 below the origin and a radius of 1000, the top of the sphere touches the
  // origin. The apex holds the latitude in x and the longitude in y of the place that lies at that
  // top.
  TestPlanet() {
    Param(centre, "centre", nxVector(0, -1000, 0));
    Param(radius, "radius", 1000.0);
    Param(apex, "lat_long_at_apex", nx2Vector(0, 0));
    DeclareTrue("is_planet");
  }
  nxVector centre{0, -1000, 0};
  double radius = 1000.0;
  nx2Vector apex;
};

// A tree with one field and one shader linked to it. The order of the members matters: they are
// built in the order written, so the tree exists before the two Add calls use it, and both nodes
// exist before the constructor body links them.
struct Fixture {
  nxshadetest::Tree tree;
  GridHf* field = tree.Add(new GridHf, "Field");
  HeightfieldShader* shader = tree.Add(new HeightfieldShader, "Shader");
  nxShadingState state;

  Fixture() {
    // The link is made by name, so the field must already stand in the tree as "Field". Tests that
    // clear the link restore it with the same call.
    shader->SetParam("heightfield", "Field", nxWhoSystem);
    // Plain placement: no fade, no detail, no flattening, linear lookups, lower-left anchor.
    shader->borderBlending = 0.0;
    shader->addFractalDetail = 0;
    shader->flattenSurfaceFirst = 0;
    shader->interpolationMethod = 1;
    Anchor(0, 1, 0);
  }
  // Writes the three flags straight into the shader and not through SetParam, which switches the
  // other anchors off when a user sets one. That lets a case have no anchor at all.
  void Anchor(unsigned char centre, unsigned char lowerLeft, unsigned char upperLeft) {
    shader->positionCentre = centre;
    shader->positionLowerLeft = lowerLeft;
    shader->positionUpperLeft = upperLeft;
  }
  // Puts all three positions at one point and turns both normals up, so the choice of position
  // makes no difference and the face does not count as downward until a test changes them. The
  // reference is to the fixture's single state: a second call overwrites what the first set up.
  nxShadingInterface& Si(const nxVector& at) {
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = si.Pg() = si.Pt() = at;
    si.N() = si.Ng() = nxVector(0, 1, 0);
    return si;
  }
  // The height added at a point (Y-axis displacement).
  double Height(const nxVector& at) {
    // Every call resets the positions and normals through Si, so a test that needs its own normals
    // must call Displace itself. The result is the change in y alone, and it is 0 both for a
    // weight of 0 and for a point left alone.
    nxShadingInterface& si = Si(at);
    EXPECT_TRUE(shader->Displace(si));
    return si.P().y - at.y;
  }
};

void ExpectNearBox(const nxBoundingBox& box, const nxVector& lo, const nxVector& hi) {
  EXPECT_NEAR(box.min.x, lo.x, 1e-6);
  EXPECT_NEAR(box.min.y, lo.y, 1e-6);
  EXPECT_NEAR(box.min.z, lo.z, 1e-6);
  EXPECT_NEAR(box.max.x, hi.x, 1e-6);
  EXPECT_NEAR(box.max.y, hi.y, 1e-6);
  EXPECT_NEAR(box.max.z, hi.z, 1e-6);
}

TEST(HeightfieldShader, DeclaresItsParametersAndNewNodesTakeTheirFirstValues) {
  Fixture f;
  HeightfieldShader& s = *f.shader;
  EXPECT_TRUE(s.IsTrue("is_heightfield_related"));
  EXPECT_EQ(s.locateIn, 2);
  EXPECT_EQ(s.fitBlendShaderToThis, 1);
  int index = 0;
  for (const char* name : {"show_b-box_in_preview", "view_button", "location_tab", "flip_x",
                           "position_upper_left", "interpolation_method", "fractal_flow_factor",
                           "blending_heightfield", "blend_by_shader", "invert_blendshader"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(s.FindParam(index, name));
  }
  ASSERT_TRUE(s.FindParam(index, "blending_heightfield"));
  EXPECT_STREQ(s.ParamDisplayName(index).Str(), "Mask heightfield");
  // OnFirstCreate moves a new node away from its constructed values: the position setting goes
  // from 2 to 0, the stitchable border from 0 to 1, the direction and the flattening target from 2
  // to 0. The check for 2 above must therefore run before this call.
  EXPECT_TRUE(s.OnFirstCreate());
  EXPECT_EQ(s.locateIn, 0);
  EXPECT_EQ(s.stitchableBorder, 1);
  EXPECT_EQ(s.displacementDirection, 0);
  EXPECT_EQ(s.flattenSurfaceTo, 0);
  EXPECT_EQ(s.RequestMember("preview_handler"), static_cast<void*>(s.PreviewHandler()));
  // The pointers are compared as plain addresses, and a base part need not share the address of
  // the whole object, so the field is converted to nxBase first. A name that is not known gives
  // null.
  EXPECT_EQ(s.RequestMember("heightfield"), static_cast<nxBase*>(f.field));
  EXPECT_EQ(s.RequestMember("other"), nullptr);
}

// v(i, j) = 1 + i + 10 j on 4 x 3 points, 2 m apart in X and 3 m in Y, placed at (100, 50).
TEST(HeightfieldShader, FlatPlacementByAnchorAndRotation) {
  struct Case {
    const char* what;
    unsigned char centre, lowerLeft, upperLeft;
    double rotation;
    nxVector at;
    double expected;
  };
  // A point becomes a sample by taking off the position and dividing by the spacing. For (102, 53)
  // that is (2 / 2, 3 / 3) = (1, 1), with the value 1 + 1 + 10 = 12. The centre falls on (1.5, 1),
  // giving 12.5. From the upper left, z runs down from the last row: 2 - 3 / 3 = row 1. Turned by
  // 90 degrees, 2 m towards -Z is one column and 0.3 m along X is a tenth of a row.
  const Case kCases[] = {
      {"lower left: sample (1, 1)", 0, 1, 0, 0, {102, 0, 53}, 12},
      {"lower left: the last row is outside", 0, 1, 0, 0, {102, 0, 56}, 0},
      {"lower left: sample (2, 0)", 0, 1, 0, 0, {104, 0, 50}, 3},
      {"lower left: the last column is outside", 0, 1, 0, 0, {106, 0, 50}, 0},
      {"centre: the middle at the position", 1, 0, 0, 0, {100, 0, 50}, 12.5},
      {"upper left: sample (1, 1)", 0, 0, 1, 0, {102, 0, 47}, 12},
      {"lower left turned 90 degrees: (1, 0.1)", 0, 1, 0, 90, {100.3, 0, 48}, 3},
      {"no anchor: position and rotation ignored", 0, 0, 0, 45, {2, 0, 3}, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.field->Fill(4, 3, [](int i, int j) { return 1 + i + 10 * j; });
    // The third scale stays at 1 so the heights come out as the raw sample values, while unequal X
    // and Y spacings make a mix-up of the two axes visible.
    f.field->HfSetScale(2, 3, 1);
    f.field->HfSetScaleEnabled(1);
    f.shader->position = nx2Vector(100, 50);
    f.shader->rotation = c.rotation;
    f.Anchor(c.centre, c.lowerLeft, c.upperLeft);
    EXPECT_NEAR(f.Height(c.at), c.expected, 1e-9);
  }
}

// A constant field of 1 on 11 x 11 points (X = Y = 10): the height is the weight.
TEST(HeightfieldShader, BorderFadeWithAndWithoutTheStitchableMargin) {
  struct Case {
    const char* what;
    double border;
    unsigned char stitchable;
    double x;
    double expected;
  };
  // The fade width is a fraction of the size: 0.1 of 10 is 1. Without the stitchable margin the
  // weight rises from 0 at the edge to 1 at x = 1. With it the same width is centred on the edge,
  // from -0.5 to 0.5, so the edge has 0.5 and two fields that meet there add up to 1. With no fade
  // the first column counts and the last does not, so a shared edge is not added twice.
  const Case kCases[] = {
      {"inside fade: the edge", 0.1, 0, 0.0, 0.0},
      {"inside fade: halfway", 0.1, 0, 0.5, 0.5},
      {"inside fade: a tenth in", 0.1, 0, 1.0, 1.0},
      {"inside fade: just outside", 0.1, 0, -0.01, 0.0},
      {"stitchable: the edge", 0.1, 1, 0.0, 0.5},
      {"stitchable: a twentieth outside", 0.1, 1, -0.5, 0.0},
      {"stitchable: a twentieth in", 0.1, 1, 0.5, 1.0},
      {"stitchable: the far edge", 0.1, 1, 10.0, 0.5},
      {"no fade: first column", 0.0, 1, 0.0, 1.0},
      {"no fade: last column left alone", 0.0, 1, 10.0, 0.0},
      {"no fade: before the first", 0.0, 1, -0.01, 0.0},
      {"negative fade is none", -0.5, 1, 9.99, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.field->Fill(11, 11, [](int, int) { return 1; });
    f.shader->borderBlending = c.border;
    f.shader->stitchableBorder = c.stitchable;
    // z = 5 is the middle row, far from both Y borders, so the weight comes from the X border
    // alone. Since each sample is 1, the height equals that weight.
    EXPECT_NEAR(f.Height({c.x, 0, 5}), c.expected, 1e-12);
  }
}

TEST(HeightfieldShader, InterpolationMethodsPickTheirLookups) {
  Fixture f;
  // The remainder and the product make an uneven surface. On a plane several of the methods would
  // return the same number, and a wrong choice of lookup would pass unnoticed.
  f.field->Fill(5, 5, [](int i, int j) { return (i * 7 + j * 3) % 5 + i * j; });
  // Both coordinates lie between samples, because the interpolating lookups agree with each other
  // on the samples themselves.
  const double x = 1.3, y = 2.6;
  const nxHeightfield& hf = *f.field;
  struct Case {
    int method;
    double expected;
  };
  // Method 9 matches no menu entry and falls back to the stepped lookup. The expected values come
  // from the field's own lookups at the same position, so this checks the choice of method and not
  // the formulas behind it.
  const Case kCases[] = {
      {0, hf.HfZLookupNearest(x, y)},         {1, hf.HfZLookupLinear(x, y, nullptr)},
      {2, hf.HfZLookupCubic(x, y, nullptr)},  {3, hf.HfZLookupCatmullRom(x, y, nullptr)},
      {4, hf.HfZLookupSmooth(x, y, nullptr)}, {9, hf.HfZLookupNearest(x, y)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.method);
    f.shader->interpolationMethod = c.method;
    EXPECT_DOUBLE_EQ(f.Height({x, 0, y}), c.expected);
  }
  // The methods do differ here, so each row above picks its own lookup.
  EXPECT_NE(hf.HfZLookupCubic(x, y, nullptr), hf.HfZLookupCatmullRom(x, y, nullptr));
}

TEST(HeightfieldShader, FlatteningDirectionAndZScale) {
  // The displacement is 2 * 3 = 6 in each case. Along Y it is added to the chosen base: 5 + 6 = 11
  // without flattening, 1 + 6 = 7 from Pg, 3 + 6 = 9 from Pt and 0 + 6 = 6 from Y = 0. Along Ng
  // the z goes from 1 to 7, and along N the x goes from 2 to 8.
  struct Case {
    const char* what;
    unsigned char flatten;
    int to;
    int direction;
    nxVector expected;
  };
  // P = (2, 5, 1), Pg y 1, Pt y 3; N along X, Ng along Z; the height is 2, scaled by 3.
  const Case kCases[] = {
      {"no flattening, Y axis", 0, 0, 2, {2, 11, 1}},
      {"to the undisplaced surface", 1, 0, 2, {2, 7, 1}},
      {"to the texture position", 1, 1, 2, {2, 9, 1}},
      {"to Y = 0", 1, 2, 2, {2, 6, 1}},
      {"along the geometric normal", 0, 0, 0, {2, 5, 7}},
      {"along the normal", 0, 0, 1, {8, 5, 1}},
      {"an unknown direction is the normal", 0, 0, 5, {8, 5, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.field->Fill(4, 4, [](int, int) { return 2; });
    f.field->HfSetScale(1, 1, 3);
    f.field->HfSetScaleEnabled(1);
    f.shader->flattenSurfaceFirst = c.flatten;
    f.shader->flattenSurfaceTo = c.to;
    f.shader->displacementDirection = c.direction;
    // Si makes all positions equal, so they are pulled apart after it, and Displace is called
    // directly because Height would undo the changes.
    nxShadingInterface& si = f.Si({2, 5, 1});
    si.Pg().y = 1;
    si.Pt().y = 3;
    si.N() = {1, 0, 0};
    // The geometric normal lies level, with y = 0. Such a face still moves, so the test for
    // downward faces must leave out a y of exactly zero.
    si.Ng() = {0, 0, 1};
    ASSERT_TRUE(f.shader->Displace(si));
    EXPECT_NEAR((si.P() - c.expected).Length(), 0.0, 1e-12);
  }
}

TEST(HeightfieldShader, FractalDetailMovesTheLookupAndTheFlowFormNeedsACurvedLookup) {
  // Builds a new fixture for each call, so two heights differ through the arguments alone. The
  // field curves along both axes and the point lies between samples, so a shifted lookup shows up
  // as another height.
  auto height = [](int method, double flow, double variation, unsigned char detail) {
    Fixture f;
    f.field->Fill(32, 32, [](int i, int j) { return std::sin(i * 0.4) * 5 + j * 0.3 * j; });
    f.shader->interpolationMethod = method;
    f.shader->addFractalDetail = detail;
    f.shader->fractalFlowFactor = flow;
    f.shader->fractalVariation = variation;
    return f.Height({13.37, 0, 17.81});
  };
  for (int method : {1, 3}) {
    SCOPED_TRACE(method);
    // Compares detail on with detail off at a flow factor of 0, once for the linear lookup and
    // once for a curved one.
    EXPECT_NE(height(method, 0, 1.5, 1), height(method, 0, 1.5, 0));
  }
  // Methods 0 and 1 take the plain form whatever the flow factor.
  EXPECT_EQ(height(1, 1.5, 1.5, 1), height(1, 0, 1.5, 1));
  EXPECT_EQ(height(0, 1.5, 1.5, 1), height(0, 0, 1.5, 1));
  // Method 3 is a curved lookup, so here the flow factor must change the result.
  EXPECT_NE(height(3, 1.5, 1.5, 1), height(3, 0, 1.5, 1));
  // A variation of 0 still gives a finite warp.
  EXPECT_TRUE(std::isfinite(height(3, 0, 0, 1)));
  // The warp divides by the variation, so a variation of 0 must not reach that division as it is.
  // The flow form needs this check as well as the plain one.
  EXPECT_TRUE(std::isfinite(height(3, 1.5, 0, 1)));
}

TEST(HeightfieldShader, DownwardFacesAndFlippedRows) {
  Fixture f;
  // 3 x 5 points: X = 2, Y = 4.
  f.field->Fill(3, 5, [](int i, int j) { return 10 * j + i; });
  // Displace reports success although the point stays put. Leaving a downward face alone is a
  // normal outcome, unlike a missing heightfield, which returns false.
  nxShadingInterface& si = f.Si({1, 0, 0});
  si.Ng() = {0, -1, 0};
  ASSERT_TRUE(f.shader->Displace(si));
  EXPECT_EQ(si.P(), nxVector(1, 0, 0));

  EXPECT_EQ(f.Height({1, 0, 0}), 1.0);
  f.shader->flipY = 1;
  // Row 0 is read as row 4 - 0 = 4, giving 40 + 1. Row 4 itself would lie outside an unfaded
  // field, so whether a point is inside must be decided from the position before the flip.
  EXPECT_EQ(f.Height({1, 0, 0}), 41.0);
  // Row 3 is read as row 4 - 3 = 1, so the value is 10 + 1.
  EXPECT_EQ(f.Height({1, 0, 3}), 11.0);
  f.shader->flipX = 1;
  // With both flips on, column 0.5 is read as 2 - 0.5 = 1.5 and row 0 as row 4, which gives 40 +
  // 1.5.
  EXPECT_EQ(f.Height({0.5, 0, 0}), 41.5);
}

TEST(HeightfieldShader, LinksAndMasks) {
  Fixture f;
  f.field->Fill(5, 5, [](int, int) { return 1; });
  // No heightfield: nothing can be done.
  f.shader->SetParam("heightfield", "", nxWhoSystem);
  nxShadingInterface& si = f.Si({1, 0, 1});
  // A missing heightfield makes Displace return false and leaves the point as it was, so a caller
  // can tell it from a height of 0.
  EXPECT_FALSE(f.shader->Displace(si));
  EXPECT_EQ(si.P(), nxVector(1, 0, 1));
  f.shader->SetParam("heightfield", "Field", nxWhoSystem);

  // A user linking or clearing the mask switches it; the system does not.
  GridHf* mask = f.tree.Add(new GridHf, "Mask");
  // The mask has X = 2 against the field's X = 4, with values from 0 to 2 along X, so reading it
  // at the field's own coordinates would give other numbers than those expected below.
  mask->Fill(3, 3, [](int i, int) { return i; });
  nxtest::Capture([&] { f.shader->SetParam("blending_heightfield", "Mask", nxWhoUser); });
  EXPECT_EQ(f.shader->blendByHeightfield, 1);
  // The mask's smooth value over its own size, mapped to 0..1 over its range (0 to 2).
  EXPECT_NEAR(f.Height({0, 0, 1}), 0.125, 1e-12);
  // x = 2 is half of the field's 4, which reads the mask at 1 of its 2 and gives 1 / 2 = 0.5. At x
  // = 0 the sample is 0 but the weight is 0.125, since the smooth lookup does not pass through the
  // samples.
  EXPECT_NEAR(f.Height({2, 0, 1}), 0.5, 1e-9);
  nxtest::Capture([&] { f.shader->SetParam("blending_heightfield", "", nxWhoUser); });
  EXPECT_EQ(f.shader->blendByHeightfield, 0);
  nxtest::Capture([&] { f.shader->SetParam("blending_heightfield", "Mask", nxWhoSystem); });
  EXPECT_EQ(f.shader->blendByHeightfield, 0);
  // Switched on without a resolvable mask: nothing can be done.
  f.shader->blendByHeightfield = 1;
  nxtest::Capture([&] { f.shader->SetParam("blending_heightfield", "Nowhere", nxWhoSystem); });
  // The main link still finds its field here. The request answers null all the same, because a
  // mask that is switched on and cannot be found makes the whole shader unusable.
  EXPECT_EQ(f.shader->RequestMember("heightfield"), nullptr);
  EXPECT_FALSE(f.shader->Displace(f.Si({1, 0, 1})));
}

TEST(HeightfieldShader, GeoReferencedPlacementOnThePlanet) {
  // 21 x 21 points over latitudes and longitudes -10 to 10: v = i + 100 j.
  struct Case {
    const char* what;
    double lat, lon;
    double swLong, seLong;
    double expected;
  };
  // One sample covers one degree, so the column is the longitude less the western one and the row
  // is the latitude plus 10. Latitude 7 and longitude -3 give column 7 and row 17, hence 1707.
  // Longitude 180.5 is the same meridian as -179.5, which is 0.5 columns east of -180 in row 10,
  // hence 1000.5.
  const Case kCases[] = {
      {"the apex", 0, 0, -10, 10, 1010},
      {"five degrees north", 5, 0, -10, 10, 1510},
      {"five degrees east", 0, 5, -10, 10, 1015},
      {"north-east", 7, -3, -10, 10, 1707},
      {"across the seam: longitude -179.5", 0, 180.5, -180, -160, 1000.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    auto* planet = f.tree.Add(new TestPlanet, "Planet");
    // An apex away from latitude 0 and longitude 0 makes both turns of the placement count. With
    // either turn left out, the points would land on other samples.
    planet->apex = nx2Vector(20, 30);
    f.field->Fill(21, 21, [](int i, int j) { return i + 100 * j; });
    // The corners go round from the north-west through the north-east and south-east to the
    // south-west, each as a latitude and then a longitude.
    f.field->HfSetLatLongCorners(10, c.swLong, 10, c.seLong, -10, c.seLong, -10, c.swLong);
    f.field->HfSetLatLongEnabled(1);
    // The point on the sphere by the inverse of the placement's turns about the apex.
    const double R = planet->radius;
    const double lat = c.lat * kDeg, lon = c.lon * kDeg;
    const double x2 = R * std::cos(lat) * std::sin(lon), y1 = R * std::sin(lat);
    const double z2 = -R * std::cos(lat) * std::cos(lon);
    // These follow from the apex at latitude 20 and longitude 30: b is the longitude negated and a
    // is 90 - 20 = 70 degrees. With them a point at 20, 30 comes out at (0, R, 0), the top of the
    // sphere.
    const double b = -30 * kDeg, a = 70 * kDeg;
    const double z1 = z2 * std::cos(b) + x2 * std::sin(b);
    const double rx = x2 * std::cos(b) - z2 * std::sin(b);
    const double rz = z1 * std::cos(a) + y1 * std::sin(a);
    const double ry = y1 * std::cos(a) - z1 * std::sin(a);
    const nxVector at = planet->centre + nxVector(rx, ry, rz);
    // Downward faces are displaced too on a geo-referenced field.
    nxShadingInterface& si = f.Si(at);
    si.Ng() = {0, -1, 0};
    ASSERT_TRUE(f.shader->Displace(si));
    // One degree of latitude is worth 100 in height, so a tolerance of 1e-3 in height allows an
    // error of about 1e-5 degrees in the recovered latitude.
    EXPECT_NEAR(si.P().y - at.y, c.expected, 1e-3);
  }
}

TEST(HeightfieldShader, GeoReferencedFieldWithoutAPlanetLeavesThePoint) {
  Fixture f;
  f.field->Fill(3, 3, [](int, int) { return 1; });
  f.field->HfSetLatLongCorners(10, -10, 10, 10, -10, 10, -10, -10);
  f.field->HfSetLatLongEnabled(1);
  // Height also expects Displace to succeed. A field that needs a planet and finds none is no
  // error: the point just gets no height.
  EXPECT_EQ(f.Height({0, 0, 0}), 0.0);
}

TEST(HeightfieldShader, ColourBlendsByTheWeightAndHeight) {
  Fixture f;
  f.field->Fill(11, 11, [](int i, int) { return i; });
  f.shader->applyColourAndShade = 1;
  f.shader->diffuseColour = nxManRgb(0.5f, 1.0f, 0.25f, 0);
  f.shader->shadeByLight = 0;
  // Switching the colour on is not enough for HasShade. With both ways of shading off there is
  // nothing to shade, and switching on either the light or the height form must be looked at
  // again, as the next lines do for height.
  EXPECT_FALSE(f.shader->HasShade());
  f.shader->shadeByHeight = 1;
  EXPECT_TRUE(f.shader->HasShade());
  nxShadingInterface& si = f.Si({5, 0, 5});
  // Cutil starts at white, so any part of it that survived the blend would lift the result. At x =
  // 5 of 10 the height factor is 0.5, and red comes out as 0.5 * 0.5 = 0.25.
  si.Cutil() = nxFCol(1, 1, 1);
  ASSERT_TRUE(f.shader->Shade(si));
  // Half-way up the range halves the colour; weight 1 replaces Cutil.
  EXPECT_FLOAT_EQ(si.Cutil().r, 0.25f);
  EXPECT_FLOAT_EQ(si.Cutil().g, 0.5f);
  EXPECT_FLOAT_EQ(si.Cutil().b, 0.125f);
}

TEST(HeightfieldShader, UserCreationMakesABundledLoadNodeBesideTheShader) {
  int id = -1;
  // The class list is shared by the whole program, so the load class is added just when its name
  // is not yet known. It creates a GridHf, which is enough for the shader to link to.
  if (!nxClasses.FindClassIdFromClassName(id, "heightfield_load")) {
    nxClasses.AddClass(
        "heightfield/", "heightfield_load", []() -> nxBase* { return new GridHf; },
        [](nxBase* node) { delete node; }, "Heightfield Load");
  }
  Fixture f;
  f.shader->SetParam("heightfield", "", nxWhoSystem);
  // The count taken before the call is also the index of the node that the call appends, provided
  // the new node is added last at the root.
  const int before = f.tree.Root()->NumChildren();
  nxtest::Capture([&] { EXPECT_TRUE(f.shader->OnUserCreate()); });
  ASSERT_EQ(f.tree.Root()->NumChildren(), before + 1);
  nxBase* load = f.tree.Root()->Child(before);
  // The shader must both link to the new node and bundle it with itself. Either one could fail
  // without the other, so each has its own check.
  EXPECT_EQ(f.shader->heightfield.LinkedNode(true), load);
  EXPECT_EQ(load->GetBundledWith(), static_cast<nxBase*>(f.shader));
  // A linked shader makes nothing.
  nxtest::Capture([&] { EXPECT_TRUE(f.shader->OnUserCreate()); });
  EXPECT_EQ(f.tree.Root()->NumChildren(), before + 1);

  // With dialogs on, the user picks the file among the heightfield and image formats.
  Orvane::recording::RecordingPlatform platform;
  // This setting is global. It is put back before the first ASSERT that follows, because a failed
  // ASSERT leaves the function at once and later tests would run with dialogs on.
  const int savedBoxes = apCommandLine.messageBoxesAllowed;
  apCommandLine.messageBoxesAllowed = 1;
  // The process id in the name keeps test runs that go on at the same time from sharing a file.
  const std::string path = testing::TempDir() + "ridge-" + std::to_string(getpid()) + ".lvt";
  // Opening for append creates an empty file if there is none, and the temporary stream closes it
  // again at the end of the statement.
  std::ofstream(path, std::ios::app);
  platform.dialogFiles = {path};
  Fixture g;
  g.shader->SetParam("heightfield", "", nxWhoSystem);
  nxtest::Capture([&] { EXPECT_TRUE(g.shader->OnUserCreate()); });
  apCommandLine.messageBoxesAllowed = savedBoxes;
  ASSERT_EQ(platform.log.size(), 1u);
  const std::string line = platform.log[0];
  // Searching backwards from position 0 can match at the very start alone, so this is a test for a
  // prefix. What follows these formats in the dialog line is left open.
  EXPECT_EQ(line.rfind("OpenDialog ||Lumivale Heightfield Files;Windows or OS/2 Bitmap;"
                       "TIFF or GeoTIFF;Truevision Targa;",
                       0),
            0u)
      << line;
  std::remove(path.c_str());
}

TEST(HeightfieldShader, ViewButtonWarnsWithoutData) {
  Fixture f;
  f.shader->SetParam("heightfield", "", nxWhoSystem);
  // Without a linked field OpenView prints a warning and returns, and the captured text must match
  // to the final line break.
  const nxtest::Output o = nxtest::Capture([&] { f.shader->OpenView(); });
  EXPECT_EQ(o.out, "Warning: No heightfield data!\n");
}

TEST(HeightfieldShader, PreviewBoxAndHandles) {
  Fixture f;
  f.field->Fill(4, 3, [](int i, int) { return i; });
  f.field->HfSetScale(2, 3, 1);
  f.field->HfSetScaleEnabled(1);
  f.shader->heightMultiplier = 2;
  f.Anchor(1, 0, 0);
  const nxBoundingBox box = f.shader->PreviewBoundingBoxLocal();
  // 4 columns spaced by 2 give X = 6 and 3 rows spaced by 3 give 6 along Z, so the centre anchor
  // leaves -3 to 3 both ways. Heights from 0 to 3, doubled by the multiplier, give 0 to 6.
  EXPECT_EQ(box.min, nxVector(-3, 0, -3));
  EXPECT_EQ(box.max, nxVector(3, 6, 3));
  // The shader's position is flat: its x takes the handle's X and its y takes the handle's Z. The
  // height of 5 is dropped.
  f.shader->MoveHandlePosition({1, 5, 2}, nxWhoUser);
  EXPECT_EQ(f.shader->position.x, 1);
  EXPECT_EQ(f.shader->position.y, 2);
  f.shader->MoveHandleRotation({0, 30, 0}, nxWhoUser);
  EXPECT_EQ(f.shader->rotation, 30);
  const nxVector moved = f.shader->PreviewTransform().Point(nxVector(1, 0, 0));
  // Rotation comes before the shift. A positive angle turns +X towards -Z, so at 30 degrees (1, 0,
  // 0) goes to (cos 30, -sin 30) in X and Z, and the position (1, 2) is added to that.
  EXPECT_NEAR(moved.x, 1 + std::cos(30 * kDeg), 1e-12);
  EXPECT_NEAR(moved.z, 2 - std::sin(30 * kDeg), 1e-12);
}

// A point on the test planet at a latitude and longitude, by the inverse of the placement's
// turns about the apex (latitude, longitude in degrees).
nxVector OnPlanet(const TestPlanet& planet, double latDeg, double lonDeg) {
  // With longitude 0 the point looks along -Z, and y1 is the height towards the pole. The first
  // turn, by b, acts in the X-Z plane and the second, by a, in the Y-Z plane. Swapping them gives
  // another point, since rotations about different axes do not commute.
  const double R = planet.radius, lat = latDeg * kDeg, lon = lonDeg * kDeg;
  const double x2 = R * std::cos(lat) * std::sin(lon), y1 = R * std::sin(lat);
  const double z2 = -R * std::cos(lat) * std::cos(lon);
  const double b = -planet.apex.y * kDeg, a = (90 - planet.apex.x) * kDeg;
  const double z1 = z2 * std::cos(b) + x2 * std::sin(b);
  const double rx = x2 * std::cos(b) - z2 * std::sin(b);
  const double rz = z1 * std::cos(a) + y1 * std::sin(a);
  const double ry = y1 * std::cos(a) - z1 * std::sin(a);
  return planet.centre + nxVector(rx, ry, rz);
}

TEST(HeightfieldShader, TheLocateInSettingPicksThePositionAndOnlyUpwardFacesMove) {
  struct Case {
    int locateIn;
    double expected;  // v = i + 10 j at the chosen position
  };
  // Each position carries its own sample: Pt (2, 1) gives 12, Pg (4, 3) gives 34 and P (6, 5)
  // gives 56. The setting decides where the field is read and not which point moves. P starts at y
  // = 0, so its new y is the height itself.
  for (const Case& c : {Case{0, 12}, Case{1, 34}, Case{2, 56}}) {
    SCOPED_TRACE(c.locateIn);
    Fixture f;
    f.field->Fill(8, 8, [](int i, int j) { return i + 10 * j; });
    f.shader->locateIn = c.locateIn;
    nxShadingInterface& si = f.Si({6, 0, 5});
    si.Pt() = {2, 0, 1};
    si.Pg() = {4, 0, 3};
    ASSERT_TRUE(f.shader->Displace(si));
    EXPECT_DOUBLE_EQ(si.P().y, c.expected);
  }
  // A face that tilts down at all is left alone under a flat heightfield.
  Fixture f;
  f.field->Fill(8, 8, [](int i, int j) { return i + 10 * j; });
  nxShadingInterface& si = f.Si({6, 0, 5});
  // The normal points mostly sideways with a y of about -0.3, which shows that the sign of y
  // decides and not how steep the face is.
  si.Ng() = nxVector(0.95, -0.3, 0).Normalized();
  ASSERT_TRUE(f.shader->Displace(si));
  EXPECT_EQ(si.P(), nxVector(6, 0, 5));
}

TEST(HeightfieldShader, GeoPlacementSpansTheSouthEastLongitudeAndNorthWestLatitude) {
  // Corners that are not a rectangle: the north-east corner takes no part in the mapping.
  struct Case {
    const char* what;
    double lat, lon;
    double west, east;
  };
  const Case kCases[] = {
      {"near the apex", 3, -2, -10, 10},
      // Beyond 90 degrees east the longitude is 180 minus the arc sine.
      {"far east", -4, 120, 110, 130},
      {"far west", 6, -115, -125, -105},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    auto* planet = f.tree.Add(new TestPlanet, "Planet");
    planet->apex = nx2Vector(20, 30);
    f.field->Fill(21, 21, [](int i, int j) { return i + 100 * j; });
    // The north-east corner gets latitude 14 and a longitude 7 degrees too far east. Using either
    // one in the mapping would stretch the field and change the expected sample.
    f.field->HfSetLatLongCorners(10, c.west, 14, c.east + 7, -10, c.east, -10, c.west);
    f.field->HfSetLatLongEnabled(1);
    const nxVector at = OnPlanet(*planet, c.lat, c.lon);
    // Columns run between the western longitude and that of the south-east corner, and rows
    // between latitudes -10 and 10. The far east case gives column 10 and row 6, hence 610. With
    // 14 as the top latitude, its row would be 5 instead.
    const double i = (c.lon - c.west) / (c.east - c.west) * 20, j = (c.lat + 10) / 20 * 20;
    EXPECT_NEAR(f.Height(at), i + 100 * j, 1e-3);
  }
}

TEST(HeightfieldShader, TheMaskHeightfieldIsReadOverItsOwnSizeInEachDirection) {
  Fixture f;
  // The field has X = 4 and Y = 8 and the mask X = 2 and Y = 4. None of the tall sides equals its
  // wide side, so dividing by the wrong one gives another mask row.
  f.field->Fill(5, 9, [](int, int) { return 1; });
  GridHf* mask = f.tree.Add(new GridHf, "Mask");
  // 3 wide, 5 tall: v = j, 0 to 4.
  mask->Fill(3, 5, [](int, int j) { return j; });
  f.shader->SetParam("blending_heightfield", "Mask", nxWhoSystem);
  f.shader->blendByHeightfield = 1;
  // y = 4 of Y = 8 reads the mask half-way up, at 2 of 4.
  const double want = mask->Hf01FromZ(mask->HfZLookupSmooth(1.0 / 4 * 2, 4.0 / 8 * 4, nullptr));
  EXPECT_NEAR(f.Height({1, 0, 4}), want, 1e-12);
  EXPECT_NEAR(want, 0.5, 1e-9);
}

// The fractal detail's octave loop: frequencies 32768 down to 1, each looked up at the position
// the coarser ones moved.
void RefOctaves(double u, double v, double variation, double roughness, double& du, double& dv) {
  // q is the amplitude ratio from one octave to the next finer one. A roughness of 1 gives 0.5, so
  // octave 3 has an eighth of the amplitude of octave 0. A roughness near 0 gives q = 0, and since
  // 0 to the power 0 is 1, octave 0 alone remains.
  const double q = roughness > 1e-12 ? std::pow(2.0, -1 / roughness) : 0;
  const double u0 = u, v0 = v;
  for (int k = 15; k >= 0; --k) {
    const double L = std::pow(2.0, k), a = variation * std::pow(q, k);
    // Octaves too small to matter are skipped. With a variation of 2e-12 and q = 0.5, octave 1 has
    // an amplitude of exactly 1e-12 and drops out, which leaves octave 0 alone.
    if (std::fabs(a) <= 1e-12) continue;
    // Each axis has its own offset into the noise. With a shared one, u and v would get the same
    // shift and the warp would run along the diagonal.
    const nxVector o1 = nxNoff3(k), o2 = nxNoff3(k + 5);
    const double p1[3] = {u * L + o1.x, v * L + o1.y, o1.z};
    const double p2[3] = {u * L + o2.x, v * L + o2.y, o2.z};
    // Both noise values are taken before u or v changes. Moving u first and then building p2 would
    // let one axis affect the other within the same octave.
    const double r1 = nxLerpNoise3(p1), r2 = nxLerpNoise3(p2);
    u += a * r1;
    v += a * r2;
  }
  du = u - u0;
  dv = v - v0;
}

TEST(HeightfieldShader, FractalDetailWarpsTheLookupByItsOctavesInBothForms) {
  struct Case {
    const char* what;
    int method;
    double amount, scale, variation, roughness, flow, multiplier;
    nxVector at;
    double rows = 1;  // -1: the field falls along y, so the downhill angle comes out negative
  };
  const Case kCases[] = {
      {"plain, defaults", 3, 0.5, 4, 1.5, 1, 0, 1, {13.37, 0, 17.81}},
      {"plain, linear with a flow factor", 1, 1.2, 2.5, 0.8, 0.6, 1.5, 2, {7.1, 0, 20.4}},
      {"plain, rough", 2, 0.3, 1, 1.9, 2.5, 0, 1, {22.6, 0, 4.9}},
      {"flow, uphill along y", 3, 0.5, 4, 1.5, 1, 0.8, 1, {13.37, 0, 17.81}},
      {"flow, strong", 4, 1.5, 3, 1.2, 0.7, 1.9, 3, {9.4, 0, 11.2}},
      {"flow, no variation", 3, 0.5, 4, 0, 1, 0.5, 1, {18.2, 0, 8.8}},
      {"flow, falling along y", 3, 0.7, 2, 1.5, 1, 1.1, 1, {2.3, 0, 12}, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    const double rows = c.rows;
    f.field->Fill(32, 32,
                  [rows](int i, int j) { return std::sin(i * 0.4) * 5 + rows * j * 0.3 * j; });
    f.shader->interpolationMethod = c.method;
    f.shader->addFractalDetail = 1;
    f.shader->fractalAmount = c.amount;
    f.shader->fractalScaleAdjust = c.scale;
    f.shader->fractalVariation = c.variation;
    f.shader->fractalRoughness = c.roughness;
    f.shader->fractalFlowFactor = c.flow;
    f.shader->heightMultiplier = c.multiplier;
    // Zero variation is replaced by 2e-12, because the gain divides by it. The value is just above
    // the 1e-12 cut in RefOctaves, so octave 0 still counts.
    const double s = c.scale, V = c.variation == 0 ? 2e-12 : c.variation;
    // The variation cancels out of the final shift: octave 0 moves the lookup by V * noise *
    // amount / V * s, which is amount * s * noise. What remains of it is how far one octave moves
    // the place where the next is read. With an amount of 0.5 and a scale of 4, octave 0 has a
    // factor of 2.
    const double gain = c.amount / V * s;
    double x = c.at.x, y = c.at.z;
    // Stepped and linear lookups take the plain form even with a flow factor, which the second
    // case checks with a factor of 1.5.
    if (c.flow == 0 || c.method <= 1) {
      double du, dv;
      RefOctaves(x / s, y / s, V, c.roughness, du, dv);
      x += du * gain, y += dv * gain;
    } else {
      const GridHf& hf = *f.field;
      const double h0 = hf.HfZLookupSmooth(x, y, nullptr) * c.multiplier;
      // The slope is a forward difference over one scale length and uses the smooth lookup
      // whatever method the case reads its final height with.
      const double gx = (hf.HfZLookupSmooth(x + s, y, nullptr) * c.multiplier - h0) / s;
      const double gy = (hf.HfZLookupSmooth(x, y + s, nullptr) * c.multiplier - h0) / s;
      const double G = std::sqrt(gx * gx + gy * gy);
      // A level field has no downhill direction, and the division by G below would fail.
      ASSERT_GT(G, 0.0);
      // The angle is chosen so that (sin theta, cos theta) is the downhill unit vector, -(gx, gy)
      // / G. The arc sine alone covers the half where gy is not positive; for the other half it is
      // mirrored. With gx = 0 and gy > 0 it becomes pi, which points to -y.
      double theta = std::asin(-gx / G);
      if (gy > 0) theta = M_PI - theta;
      if (c.rows < 0) {
        EXPECT_LT(theta, 0.0);
      }
      // A negative angle arises when gy is not positive and gx is positive. A full turn is added
      // before the angle is split into steps, so the steps count up from 0.
      if (theta < 0) theta += 2 * M_PI;
      // The angle is cut into steps of 1 / (2 pi) radians, about 9.1 degrees, and the warp is
      // mixed from the two nearest. For theta = pi, D is 19.74, so steps 19 and 20 get shares of
      // 0.26 and 0.74. The mix stays continuous as the angle passes from one step to the next.
      const double D = 2 * M_PI * theta, E = std::floor(D), t = D - E;
      const double thetas[2] = {E / (2 * M_PI), (E + 1) / (2 * M_PI)}, shares[2] = {1 - t, t};
      // Both directions start from the position before any warp. Since x and y gather the shifts
      // inside the loop, reading them there would make the second direction depend on the first.
      const double x0 = x, y0 = y;
      for (int i = 0; i < 2; ++i) {
        const double sn = std::sin(thetas[i]), cs = std::cos(thetas[i]);
        // p is the part of the position along the downhill direction that gets removed. What stays
        // is 1 / (1 + flow) of it, so the noise is drawn out downhill by 1 + flow: a factor of 1.5
        // keeps 0.4 and stretches the pattern 2.5 times.
        const double p = (x0 * sn + y0 * cs) * (1 - 1 / (1 + c.flow));
        double du, dv;
        RefOctaves((x0 - p * sn) / s, (y0 - p * cs) / s, V, c.roughness, du, dv);
        // The flow form also strengthens the shift by the square root of 1 + flow, about 1.34 for
        // a factor of 0.8, and each direction adds just its share.
        x += du * gain * std::sqrt(1 + c.flow) * shares[i];
        y += dv * gain * std::sqrt(1 + c.flow) * shares[i];
      }
    }
    const GridHf& hf = *f.field;
    double v = 0;
    // The warped position goes to the lookup of the case's own method. The smooth one stands under
    // default and serves method 4.
    switch (c.method) {
      case 1:
        v = hf.HfZLookupLinear(x, y, nullptr);
        break;
      case 2:
        v = hf.HfZLookupCubic(x, y, nullptr);
        break;
      case 3:
        v = hf.HfZLookupCatmullRom(x, y, nullptr);
        break;
      default:
        v = hf.HfZLookupSmooth(x, y, nullptr);
    }
    EXPECT_NEAR(f.Height(c.at), v * c.multiplier * hf.HfZScale(), 1e-9);
    // The warp moved the lookup.
    f.shader->addFractalDetail = 0;
    // Checks that the case can fail: if the warp did nothing here, the check above would pass on
    // the plain height.
    EXPECT_NE(f.Height(c.at), v * c.multiplier * hf.HfZScale());
  }
}

TEST(HeightfieldShader, ShadingByHeightDividesByAtLeastAMillionth) {
  Fixture f;
  // A range of 1e-8: the colour takes 1e-8 / 1e-6 of itself at the top.
  f.field->Fill(4, 4, [](int i, int) { return i == 3 ? 1e-8 : 0.0; });
  f.shader->applyColourAndShade = 1;
  f.shader->diffuseColour = nxManRgb(1.0f, 1.0f, 1.0f, 0);
  f.shader->shadeByLight = 0;
  f.shader->shadeByHeight = 1;
  f.shader->positionLowerLeft = 1;
  // x = 2.999 is just inside. The last column at x = 3 would count as outside, and the weight of 0
  // would hide the colour.
  nxShadingInterface& si = f.Si({2.999, 0, 1});
  // Starting from black means the red that comes out is the height factor alone. Dividing by the
  // true range of 1e-8 would bring it near 1, while the lower limit of 1e-6 keeps it at 0.01 or
  // less.
  si.Cutil() = nxFCol(0, 0, 0);
  ASSERT_TRUE(f.shader->Shade(si));
  const double top = f.field->HfZLookupSmooth(2.999, 1, nullptr);
  EXPECT_NEAR(si.Cutil().r, (top - f.field->HfMinZ()) / 1e-6, 1e-6);
  EXPECT_GT(si.Cutil().r, 0.001f);
}

TEST(HeightfieldShader, TheGeoPreviewBoxSpansTheCornersOnThePlanetAndTheHeights) {
  // Heights doubled: the high side rises by the greatest; the low side drops by the least, or
  // by its size when it is below zero, so the box holds the terrain under the corners.
  struct Case {
    int lowest;
    double below, above;
  };
  // With five heights one apart and a multiplier of 2, a lowest height of -1 has a highest of 3,
  // so the box grows by 2 below and 6 above. From 1 to 5 it is 2 and 10, and from -3 to 1 it is 6
  // and 2.
  const Case kCases[] = {{-1, 2, 6}, {1, 2, 10}, {-3, 6, 2}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.lowest);
    Fixture f;
    auto* planet = f.tree.Add(new TestPlanet, "Planet");
    planet->apex = nx2Vector(20, 30);
    const int lowest = k.lowest;
    f.field->Fill(5, 5, [lowest](int i, int) { return i + lowest; });  // five heights up by 1
    f.field->HfSetLatLongCorners(10, -12, 10, 15, -8, 15, -8, -12);
    f.field->HfSetLatLongEnabled(1);
    f.shader->heightMultiplier = 2;
    f.shader->position = nx2Vector(5, -7);
    // The limits start the wrong way round, so the first corner replaces them all.
    nxVector lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
    const double corners[4][2] = {{10, -12}, {10, 15}, {-8, 15}, {-8, -12}};
    for (const auto& c : corners) {
      // The position is part of the box itself, with its y used along Z. It has to be, because the
      // preview transform leaves points unchanged while the field is geo-referenced.
      const nxVector p = OnPlanet(*planet, c[0], c[1]) + nxVector(5, 0, -7);
      lo = nxVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = nxVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const nxBoundingBox box = f.shader->PreviewBoundingBoxLocal();
    ExpectNearBox(box, nxVector(lo.x, lo.y - k.below, lo.z), nxVector(hi.x, hi.y + k.above, hi.z));
    const nxVector handle = f.shader->PreviewHandlePositionLocal();
    EXPECT_NEAR(handle.x, (box.min.x + box.max.x) / 2, 1e-9);
    EXPECT_NEAR(handle.y, (box.min.y + box.max.y) / 2, 1e-9);
  }
}

TEST(HeightfieldShader, DeclaresItsParametersInTableOrderWithMenusHintsAndLabels) {
  // Built without a fixture, so the table shows the values from the constructor. The fixture would
  // already have changed the anchors, the border and the detail settings.
  HeightfieldShader s;
  // Order, names and first values are all held, row by row. Rows in brackets carry a number and no
  // name, and they count as well: adding, dropping or moving any entry changes the list and must
  // be matched here.
  const std::vector<std::string> kTable = {"show_b-box_in_preview=1",
                                           "[7]",
                                           "[27]",
                                           "heightfield=",
                                           "[28]",
                                           "[10]",
                                           "[12]",
                                           "button view_button",
                                           "[8]",
                                           "location_tab=",
                                           "flip_x=0",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "flip_y=0",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[23]",
                                           "position_centre=1",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "position_lower_left=0",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "position_upper_left=0",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[24]",
                                           "[27]",
                                           "position=0 0",
                                           "rotation=0",
                                           "locate_in=2",
                                           "border_blending=0.1",
                                           "[28]",
                                           "stitchable_border=0",
                                           "[16]",
                                           "colour_tab=",
                                           "apply_colour_and_shade=0",
                                           "[0]",
                                           "[27]",
                                           "diffuse_colour=1 1 1/100",
                                           "[14]",
                                           "ambient_light_colour=0 0 0/100",
                                           "[15]",
                                           "shade_by_light=1",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[0]",
                                           "[4]",
                                           "shade_by_height=0",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[1]",
                                           "[28]",
                                           "[1]",
                                           "[16]",
                                           "displacement_tab=",
                                           "[27]",
                                           "displacement_direction=2",
                                           "height_multiplier=1",
                                           "[7]",
                                           "flatten_surface_first=1",
                                           "[13]",
                                           "[4]",
                                           "flatten_surface_to=2",
                                           "[6]",
                                           "interpolation_method=3",
                                           "[28]",
                                           "[16]",
                                           "fractal_tab=",
                                           "add_fractal_detail=1",
                                           "[0]",
                                           "[27]",
                                           "fractal_amount=0.5",
                                           "fractal_scale_adjust=4",
                                           "fractal_variation=1.5",
                                           "fractal_roughness=1",
                                           "fractal_flow_factor=0",
                                           "[28]",
                                           "[1]",
                                           "[16]",
                                           "blend_by_heightfield=0",
                                           "[4]",
                                           "[13]",
                                           "blending_heightfield=",
                                           "blend_by_shader=0",
                                           "[4]",
                                           "[13]",
                                           "blending_shader=",
                                           "[0]",
                                           "fit_blendshader_to_this=1",
                                           "[5]",
                                           "invert_blendshader=0",
                                           "[1]"};
  EXPECT_EQ(corenodestest::ParamTable(s, "show_b-box_in_preview"), kTable);
  // The position in a menu is the number that is stored, so reordering the texts would change what
  // existing settings mean. For this menu 0, 1 and 2 read Pt, Pg and P.
  corenodestest::ExpectMenu(
      s, "locate_in",
      {"Texture space (warpable and transformable)", "Undisplaced space", "World space"});
  corenodestest::ExpectMenu(s, "displacement_direction",
                            {"Vertical (normal in geometry)", "Normal", "Y axis"});
  corenodestest::ExpectMenu(
      s, "flatten_surface_to",
      {"to Undisplaced Surface", "to Computed Terrain (pos. in texture)", "to Y = 0"});
  corenodestest::ExpectMenu(s, "interpolation_method",
                            {"Stepped", "Linear", "Cubic", "Catmull-Rom *", "Over Smooth"});
  struct Hint {
    const char* param;
    const char* max;
  };
  for (const Hint& h :
       {Hint{"rotation", "360"}, Hint{"fractal_amount", "2"}, Hint{"fractal_scale_adjust", "4"},
        Hint{"fractal_variation", "2"}, Hint{"fractal_flow_factor", "2"}}) {
    SCOPED_TRACE(h.param);
    EXPECT_EQ(corenodestest::HintSetting(s, h.param, "max_value"), h.max);
  }
  struct Label {
    const char* param;
    const char* text;
  };
  for (const Label& l :
       {Label{"location_tab", "Location"}, Label{"colour_tab", "Colour"},
        Label{"displacement_tab", "Displacement"}, Label{"fractal_tab", "Fractal Detail"}}) {
    SCOPED_TRACE(l.param);
    int index = 0;
    ASSERT_TRUE(s.FindParam(index, l.param));
    // ParamPtr gives an untyped pointer, so the cast is right just as long as these tab parameters
    // hold an nxString.
    EXPECT_EQ(*static_cast<nxString*>(s.ParamPtr(index)), nxString(l.text));
  }
  int index = 0;
  ASSERT_TRUE(s.FindParam(index, "blend_by_heightfield"));
  EXPECT_EQ(s.ParamDisplayName(index), nxString("Mask by heightfield"));
  ASSERT_TRUE(s.FindParam(index, "view_button"));
  void* widget = nullptr;
  ASSERT_TRUE(s.GetWidget(index, &widget, nullptr));
  EXPECT_EQ(
      static_cast<HeightfieldShader_ViewButton*>(static_cast<nxGuiPushButton*>(widget))->Label(),
      nxString("View heightfield"));
}

TEST(HeightfieldShader, OneAnchorIsOnAndTheMaskHeightfieldFollowsItsSwitch) {
  HeightfieldShader s;
  const char* anchors[3] = {"position_centre", "position_lower_left", "position_upper_left"};
  // The constructor leaves the centre anchor on, so the first pass sets a flag that is already set
  // and checks that it stays on. The next two move the choice, and the earlier anchor must go off.
  for (int on = 0; on < 3; ++on) {
    SCOPED_TRACE(anchors[on]);
    s.SetParam(anchors[on], static_cast<unsigned char>(1), nxWhoUser, false);
    EXPECT_EQ(s.positionCentre, on == 0);
    EXPECT_EQ(s.positionLowerLeft, on == 1);
    EXPECT_EQ(s.positionUpperLeft, on == 2);
  }
  int mask = 0;
  ASSERT_TRUE(s.FindParam(mask, "blending_heightfield"));
  s.SetParam("blend_by_heightfield", static_cast<unsigned char>(1), nxWhoUser, false);
  // The mask link can be used in the interface just while its switch is on, and the second half
  // checks that switching off takes it back.
  EXPECT_TRUE(s.IsParamGuiActivated(mask));
  s.SetParam("blend_by_heightfield", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(s.IsParamGuiActivated(mask));
}

using corenodestest::PlacedMask;

TEST(HeightfieldShader, AMaskShaderWeightsTheHeightAtTheUnitSquarePosition) {
  // The mask's grey goes through the three luminance weights, which add up to 1.0001, so 0.25
  // becomes 0.250025. The sum is formed in float like the weight it is compared with, since
  // EXPECT_DOUBLE_EQ leaves almost no room for rounding.
  const float fitted = 0.2125f * 0.25f + 0.7152f * 0.25f + 0.0724f * 0.25f;
  const float plain = 0.2125f * 0.5f + 0.7152f * 0.5f + 0.0724f * 0.5f;
  struct Case {
    unsigned char fit, invert;
    float mask;
  };
  const Case kCases[] = {
      {1, 0, fitted}, {1, 1, 1.0f - fitted}, {0, 0, plain}, {0, 1, 1.0f - plain}};
  const nxVector at(3.5, 0, 1.25);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "fit " << int(c.fit) << ", invert " << int(c.invert));
    Fixture f;
    f.field->Fill(5, 4, [](int, int) { return 8.0; });
    // The mask answers 0.25 when it is read at a fitted position and 0.5 when it is not. The
    // weight alone therefore shows which way the shader took.
    auto* mask = f.tree.Add(new PlacedMask(0.25f, 0.5f), "Mask");
    f.shader->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    // Linking a mask shader as the user also switches it on, as with the mask heightfield. The
    // rest of the case depends on that.
    ASSERT_EQ(f.shader->blendByShader, 1);
    f.shader->SetParam("fit_blendshader_to_this", c.fit, nxWhoUser, false);
    f.shader->SetParam("invert_blendshader", c.invert, nxWhoUser, false);
    nxHeightfield* hf = nullptr;
    double x = 0, y = 0, weight = 0;
    ASSERT_EQ(f.shader->Setup(f.Si(at), hf, x, y, weight), 1);
    EXPECT_DOUBLE_EQ(weight, c.mask);
    if (c.fit) {
      // This has to come before Height, which runs the mask a second time and adds another entry
      // to the list.
      ASSERT_EQ(mask->seen.size(), 1u);
      // The field measures 4 by 3, so (3.5, 1.25) reaches the mask as (0.875, 0, 0.4167). The two
      // checks for values above 0 make sure the position was really passed on.
      EXPECT_EQ(mask->seen[0], nxVector(x / f.field->HfXSize(), 0, y / f.field->HfYSize()));
      EXPECT_GT(mask->seen[0].x, 0.0);
      EXPECT_GT(mask->seen[0].z, 0.0);
    } else {
      EXPECT_TRUE(mask->seen.empty());
    }
    EXPECT_NEAR(f.Height(at), 8.0 * c.mask, 1e-6);
  }
  // A mask link that finds nothing leaves the shader unable to work: the point stays.
  Fixture f;
  f.field->Fill(5, 4, [](int, int) { return 8.0; });
  f.shader->blendByShader = 1;
  f.shader->SetParam("blending_shader", nxString("Nowhere"), nxWhoSystem);
  nxHeightfield* hf = nullptr;
  double x = 0, y = 0, weight = 0;
  // Setup reports 0 when the mask cannot be found, and Displace turns that into false without
  // touching the point.
  EXPECT_EQ(f.shader->Setup(f.Si(at), hf, x, y, weight), 0);
  nxShadingInterface& si = f.Si(at);
  EXPECT_FALSE(f.shader->Displace(si));
  EXPECT_EQ(si.P(), at);
}

TEST(HeightfieldShader, ThePreviewHandlerMovesInXAndZAndAGeoFieldLocksThePlacement) {
  Fixture f;
  f.field->Fill(3, 3, [](int, int) { return 1.0; });
  auto* handler = dynamic_cast<HeightfieldShader_PreviewHandler*>(f.shader->PreviewHandler());
  // The dynamic cast gives null for any other handler type, and the test must stop here before
  // using it.
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->GetRotationAxes(), 2);
  EXPECT_EQ(handler->GetScaleAxes(), 0);
  // The axes are bits, with X as 1, Y as 2 and Z as 4. Moving has 1 + 4 = 5 for X and Z, turning
  // has 2 for Y, and scaling has none. This fits the flat position and the single angle that the
  // handles write.
  EXPECT_EQ(handler->GetTranslationAxes(), 5);
  EXPECT_TRUE(handler->IsPreviewEnabled());
  f.shader->SetParam("show_b-box_in_preview", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(handler->IsPreviewEnabled());
  // The box switch goes back on before the shader is disabled, so each of the two is seen to stop
  // the preview by itself.
  f.shader->SetParam("show_b-box_in_preview", static_cast<unsigned char>(1), nxWhoUser, false);
  f.shader->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(handler->IsPreviewEnabled());

  const char* placement[4] = {"rotation", "position_centre", "position_lower_left",
                              "position_upper_left"};
  const auto enabled = [&](const char* name) {
    int index = 0;
    EXPECT_TRUE(f.shader->FindParam(index, name));
    return f.shader->IsParamGuiEnabled(index);
  };
  // Both values must differ from zero. Otherwise the transform would leave the probe in place with
  // or without a geo-referenced field.
  f.shader->position = nx2Vector(10, 20);
  f.shader->rotation = 90;
  f.field->HfSetLatLongCorners(10, -12, 10, 15, -8, 15, -8, -12);
  f.field->HfSetLatLongEnabled(1);
  const nxVector probe(1, 2, 3);
  EXPECT_EQ(f.shader->PreviewTransform().Point(probe), probe);
  for (const char* name : placement) EXPECT_FALSE(enabled(name)) << name;
  // Just the field changes here and no parameter of the shader is set, so the transform and the
  // locks have to follow the field's present state each time they are asked for.
  f.field->HfSetLatLongEnabled(0);
  EXPECT_NE(f.shader->PreviewTransform().Point(probe), probe);
  for (const char* name : placement) EXPECT_TRUE(enabled(name)) << name;
}

TEST(HeightfieldShader, TheBsdfBlendsTowardsALitOrAConstantColourByTheWeight) {
  // Weight g from a mask: the diffuse lobe keeps 1 - g of itself, and gains g of the colour
  // when shaded by light, or the colour goes to emission when not.
  const float g = 0.2125f * 0.5f + 0.7152f * 0.5f + 0.0724f * 0.5f;
  // g is about 0.5. Shaded by light, the lobe goes from 0.2 to 0.1 + 0.5 = 0.6 and nothing is
  // emitted. Without light the lobe keeps 0.1 and the emission gets 0.5.
  for (unsigned char byLight : {1, 0}) {
    SCOPED_TRACE(int(byLight));
    Fixture f;
    f.field->Fill(5, 4, [](int, int) { return 8.0; });
    f.shader->applyColourAndShade = 1;
    f.shader->shadeByLight = byLight;
    f.shader->diffuseColour = nxManRgb(1.0f, 1.0f, 1.0f, 0);
    f.tree.Add(new PlacedMask(0.25f, 0.5f), "Mask");
    f.shader->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
    f.shader->SetParam("fit_blendshader_to_this", static_cast<unsigned char>(0), nxWhoUser, false);
    nxShadingInterface& si = f.Si({3.5, 0, 1.25});
    si.SetShadingToLambert(nxFCol(0.2f, 0.2f, 0.2f));
    si.RenderState()->doCo = 1;
    ASSERT_TRUE(f.shader->Shade(si));
    const nxBsdf& bsdf = si.Bsdf();
    // The colour is mixed into the lobe that is already there, so the count stays at 1. The check
    // also has to come before the lobe is read by index.
    ASSERT_EQ(bsdf.lobes.size(), 1u);
    EXPECT_FLOAT_EQ(bsdf.lobes[0].colour1.g, byLight ? 0.2f * (1 - g) + g : 0.2f * (1 - g));
    EXPECT_FLOAT_EQ(bsdf.emission.g, byLight ? 0.0f : g);
  }
}

}  // namespace
