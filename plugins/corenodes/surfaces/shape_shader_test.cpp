// Tests of the simple shape shader: hit tests and edge values, edge widths, profiles, colour
// mixing, displacement modes, outlines, position keys and the preview handle.
#include "plugins/corenodes/surfaces/shape_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

using corenodestest::ExpectMenu;

// Degrees to radians, for expected values worked out with std::sin and std::cos; those are
// compared within 1e-9 or 1e-12, so rounding in the last digits does not matter.
constexpr double kDeg = 0.017453292519943278;

// One shader in a node tree plus one shading state. The table tests build a new one for each case,
// so no parameter or BSDF leaks from one row into the next. tree has to stay declared before
// shape, because the initialiser of shape calls tree.Add and members are initialised in
// declaration order.
struct Fixture {
  nxshadetest::Tree tree;
  ShapeShader* shape = tree.Add(new ShapeShader, "Shape");
  nxShadingState state;

  // Goes through SetParam by name instead of writing the member, so that the values derived from
  // parameters (outline, box, edge widths) follow the change. T is deduced from the argument,
  // which is why callers cast flags to unsigned char and write 10.0 for a double.
  template <typename T>
  void Set(const char* name, const T& value) {
    // A failed ASSERT leaves only Set, not the calling test, so the streamed name is what tells
    // which parameter was refused.
    ASSERT_TRUE(shape->SetParam(name, value, nxWhoUser, true)) << name;
  }
  // A point at p (P and Pt) with an upward normal; Cutil set to under, colour and BSDF asked.
  nxShadingInterface& At(const nxVector& p, nxFCol under = nxFCol(0.2f, 0.4f, 0.6f)) {
    // This is the fixture's single shading interface: a second call to At overwrites what an
    // earlier returned reference shows.
    nxShadingInterface& si = state.ShadingInterface();
    // P and Pt are equal here, so the position key makes no difference to tests that use At.
    si.P() = si.Pt() = si.Pg() = p;
    // With N equal to Ng there is no lateral part; a test of the lateral directions has to
    // overwrite N after calling At.
    si.N() = si.Nt() = si.Ng() = nxVector(0, 1, 0);
    si.RenderState()->doCd = 1;
    si.RenderState()->doCo = 1;
    si.Cutil() = under;
    si.Bsdf().Clear();
    return si;
  }
  // Runs the hit test of the current shape on q, a point already in the shape's own frame. The
  // value is returned and the hit is passed out through inside. Starting from -1, which is no
  // valid edge value, makes a hit that leaves out unwritten fail the comparison.
  double Edge(const nxVector& q, double W, int profile, bool& inside) {
    double out = -1;
    inside = shape->HitTest(q, W, profile, out);
    return out;
  }
};

// Compares with a tolerance because the mixed colours are computed in float.
void ExpectColour(const nxFCol& a, const nxFCol& b) {
  EXPECT_NEAR(a.r, b.r, 1e-6);
  EXPECT_NEAR(a.g, b.g, 1e-6);
  EXPECT_NEAR(a.b, b.b, 1e-6);
}

TEST(ShapeShader, ParameterTableMenusHintsAndDisplayNames) {
  ShapeShader shape;
  // The whole list is compared at once, so adding, moving or renaming a parameter, or changing a
  // default, has to be matched here at the same position.
  const std::vector<std::string> want = {
      "show_b-box_in_preview=1",
      "[5]",
      "draw_shape_edges_in_preview=1",
      "[7]",
      "[27]",
      "type_of_shape=0",
      "position=0 0 0",
      "size=1000 1000",
      "rotation=0",
      "polygon_sides=5",
      "[28]",
      "[7]",
      "colour_tab=",
      "apply_colour=1",
      "apply_main_colour=1",
      "[4]",
      "[13]",
      "colour=1 1 1/100",
      "apply_edge_colour=1",
      "[4]",
      "[13]",
      "edge_colour=0 0 0/100",
      "[27]",
      "colour_edge_profile=0",
      "colour_edge_width=50",
      "colour_edge_units=0",
      "colour_position_key=0",
      "[28]",
      "[16]",
      "displacement_tab=",
      "[27]",
      "apply_displacement=0",
      "[23]",
      "displace_relative_to_surface=1",
      "displace_relative_to_shader_position=0",
      "[24]",
      "displacement_direction=1",
      "displacement_amplitude=1",
      "displacement_offset=0",
      "[28]",
      "[27]",
      "displacement_edge_profile=0",
      "displacement_edge_width=50",
      "displacement_edge_units=0",
      "displacement_position_key=0",
      "[28]",
      "[16]",
  };
  EXPECT_EQ(corenodestest::ParamTable(shape, "show_b-box_in_preview"), want);
  // The table shows both tabs with nothing after the equals sign, so their text is read through
  // ParamPtr and checked separately.
  for (const char* tab : {"colour_tab", "displacement_tab"}) {
    int index = 0;
    ASSERT_TRUE(shape.FindParam(index, tab));
    EXPECT_EQ(*static_cast<nxString*>(shape.ParamPtr(index)),
              nxString(tab[0] == 'c' ? "Colour" : "Displacement"));
  }
  // A menu entry's place is the number stored in the parameter, so the order has to match the
  // Shape and Profile enums. The displacement menu stops at Radius: Stroke is offered for the
  // colour only.
  ExpectMenu(shape, "type_of_shape", {"Square/Rectangle", "Circle/Ellipse", "Polygon"});
  ExpectMenu(shape, "colour_edge_profile", {"None", "Smooth step", "Bevel", "Radius", "Stroke"});
  ExpectMenu(shape, "displacement_edge_profile", {"None", "Smooth step", "Bevel", "Radius"});
  for (const char* units : {"colour_edge_units", "displacement_edge_units"})
    ExpectMenu(shape, units, {"Metres", "Percentage"});
  for (const char* key : {"colour_position_key", "displacement_position_key"})
    ExpectMenu(shape, key, {"Final position", "Position in terrain/texture"});
  // The places 0 to 4 are the direction numbers whose moves are worked out in
  // EachDisplacementDirectionFromTheNormals.
  ExpectMenu(
      shape, "displacement_direction",
      {"Along vertical", "Along normal", "Vertical only (requires computed normal)",
       "Lateral only (requires computed normal)", "Lateral normalized (requires computed normal)"});
  struct Range {
    const char* name;
    const char* min;
    const char* max;
  };
  // These are the ranges of the hints, not guarantees about the stored values: the preview handle
  // test leaves rotation at -30, and polygon_sides may be 2 or less, which gives no polygon at
  // all.
  for (const Range& r :
       {Range{"rotation", "0", "360"}, Range{"polygon_sides", "0", "72"},
        Range{"colour_edge_width", "0", "5000"}, Range{"displacement_edge_width", "0", "5000"}}) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(corenodestest::HintSetting(shape, r.name, "min_value"), r.min);
    EXPECT_EQ(corenodestest::HintSetting(shape, r.name, "max_value"), r.max);
  }
  struct Label {
    const char* name;
    const char* text;
  };
  // The colour and displacement parameters share the same four labels, so a label does not
  // identify a parameter; lookups have to use the full name.
  for (const Label& l :
       {Label{"colour_edge_profile", "Edge profile"}, Label{"colour_edge_width", "Edge width"},
        Label{"colour_edge_units", "Edge units"}, Label{"colour_position_key", "Position key"},
        Label{"displacement_edge_profile", "Edge profile"},
        Label{"displacement_edge_width", "Edge width"},
        Label{"displacement_edge_units", "Edge units"},
        Label{"displacement_position_key", "Position key"}}) {
    int index = 0;
    ASSERT_TRUE(shape.FindParam(index, l.name));
    EXPECT_EQ(shape.ParamDisplayName(index), nxString(l.text)) << l.name;
  }
}

TEST(ShapeShader, HitTestsIncludeTheirBoundaries) {
  struct Case {
    const char* what;
    int type;
    nx2Vector size;
    int sides;
    nxVector q;
    bool inside;
  };
  // Points are in the shape's frame. With four sides and radius 500 the corners lie on the axes
  // and the edge is |x| + |z| = 500, so (250, 250) is on it and (250.01, 250.01) is beyond. The
  // triangle has a vertex at z = 500 and its base at 500 * cos(120 deg) = -250, so -260 is
  // outside. For the 1000 by 500 diamond, x is first divided by the axis ratio 2: (240, 120)
  // becomes (120, 120), whose sum 240 is below the radius 250.
  const Case kCases[] = {
      {"square corner", 0, {1000, 500}, 5, {500, 0, 250}, true},
      {"on a square's side", 0, {1000, 500}, 5, {-500, 0, 0}, true},
      {"beyond a square's side", 0, {1000, 500}, 5, {0, 0, 250.001}, false},
      {"on the circle's rim", 1, {1000, 1000}, 5, {0, 0, -500}, true},
      {"beyond the rim", 1, {1000, 1000}, 5, {353.6, 0, 353.6}, false},
      {"on the ellipse's long rim", 1, {1000, 500}, 5, {500, 0, 0}, true},
      {"on the ellipse's short rim", 1, {1000, 500}, 5, {0, 0, 250}, true},
      {"beyond the short rim", 1, {1000, 500}, 5, {0, 0, 250.001}, false},
      {"on a diamond's edge", 2, {1000, 1000}, 4, {250, 0, 250}, true},
      {"beyond a diamond's edge", 2, {1000, 1000}, 4, {250.01, 0, 250.01}, false},
      {"diamond, third sector inside", 2, {1000, 1000}, 4, {-200, 0, -200}, true},
      {"diamond, third sector outside", 2, {1000, 1000}, 4, {-300, 0, -300}, false},
      {"pentagon centre", 2, {1000, 1000}, 5, {0, 0, 0}, true},
      {"triangle vertex", 2, {1000, 1000}, 3, {0, 0, 500}, true},
      {"triangle beyond half the size", 2, {1000, 1000}, 3, {0, 0, 500.001}, false},
      {"triangle beyond its base", 2, {1000, 1000}, 3, {0, 0, -260}, false},
      {"flattened diamond scaled like the ellipse", 2, {1000, 500}, 4, {240, 0, 120}, true},
      {"two sides never hit", 2, {1000, 1000}, 2, {0, 0, 0}, false},
      {"unknown shape never hits", 7, {1000, 1000}, 5, {0, 0, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.Set("polygon_sides", c.sides);
    f.Set("size", c.size);
    f.Set("type_of_shape", c.type);
    bool inside = false;
    // Profile 0 has no edge band, so the width of 50 must not lower the value: a hit gives exactly
    // 1, even on the border itself.
    const double out = f.Edge(c.q, 50, 0, inside);
    EXPECT_EQ(inside, c.inside);
    if (c.inside) {
      EXPECT_EQ(out, 1.0);
    }
  }
}

TEST(ShapeShader, EdgeValuesRiseAcrossTheBand) {
  struct Case {
    const char* what;
    int type;
    nx2Vector size;
    nxVector q;
    double W;
    double expected;
  };
  // The value is the depth inside the border divided by W, held at 1 past the band. Square: (250 -
  // 225) / 50 = 0.5. Ellipse: x = 475 scales to 237.5 against a radius of 250, so the depth is
  // 12.5 and 12.5 / 25 = 0.5; along the major axis the band is therefore wider in real units.
  // Diamond: (500 - 480) / sqrt(2) is 14.14, half of W = 28.28. A width of 0 has to give 1 without
  // a division by zero.
  const Case kCases[] = {
      {"square: on the side", 0, {1000, 500}, {500, 0, 0}, 50, 0.0},
      {"square: half way in", 0, {1000, 500}, {0, 0, 225}, 50, 0.5},
      {"square: past the band", 0, {1000, 500}, {0, 0, 100}, 50, 1.0},
      {"circle: half way in", 1, {1000, 1000}, {0, 0, 475}, 50, 0.5},
      {"ellipse: measured in the scaled space", 1, {1000, 500}, {475, 0, 0}, 25, 0.5},
      {"diamond: half way into the band", 2, {1000, 1000}, {240, 0, 240}, 20 * std::sqrt(2.0), 0.5},
      {"diamond: at the vertex", 2, {1000, 1000}, {0, 0, 500}, 50, 0.0},
      {"zero width: no band", 0, {1000, 1000}, {0, 0, 499}, 0, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.Set("polygon_sides", 4);
    f.Set("size", c.size);
    f.Set("type_of_shape", c.type);
    bool inside = false;
    // Bevel is the linear profile, so the result is the plain fraction of the band, not reshaped
    // by a curve.
    EXPECT_NEAR(f.Edge(c.q, c.W, ShapeShader::kBevel, inside), c.expected, 1e-9);
    EXPECT_TRUE(inside);
  }
}

TEST(ShapeShader, EdgeWidthsInMetresOrPerCentOfTheMinorHalfSize) {
  Fixture f;
  f.Set("size", nx2Vector(1000, 500));
  f.Set("colour_edge_width", 10.0);
  EXPECT_EQ(f.shape->ColourEdgeWidthInUnits(), 10.0);
  f.Set("colour_edge_units", 1);
  // 10 per cent of the minor half size: the size is 1000 by 500, so 0.1 * 250 = 25.
  EXPECT_DOUBLE_EQ(f.shape->ColourEdgeWidthInUnits(), 25.0);
  f.Set("displacement_edge_width", 10.0);
  f.Set("displacement_edge_units", 1);
  EXPECT_DOUBLE_EQ(f.shape->DisplacementEdgeWidthInUnits(), 25.0);
  // A new size changes the band too.
  f.Set("size", nx2Vector(1000, 2000));
  // The minor axis is now X, with half size 500, so the same 10 per cent gives 50. The width in
  // units is a derived value and has to be worked out again when the size changes, not only when
  // the width or its unit does.
  EXPECT_DOUBLE_EQ(f.shape->ColourEdgeWidthInUnits(), 50.0);
}

TEST(ShapeShader, ProfileFunctions) {
  struct Case {
    double x, smooth, radius;
  };
  // SmoothStep is 3x^2 - 2x^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Radius is a quarter
  // circle, sqrt(1 - (1 - x)^2). Input outside 0 to 1 is clamped, and a value within rounding of 0
  // has to give 0: unsnapped, Radius(1e-13) would be about 4.5e-7, because the curve starts
  // vertically.
  for (const Case& c :
       {Case{-1, 0, 0}, Case{1e-13, 0, 0}, Case{0.5, 0.5, std::sqrt(0.75)},
        Case{0.25, 0.15625, std::sqrt(1 - 0.5625)}, Case{0.999999999999, 1, 1}, Case{2, 1, 1}}) {
    SCOPED_TRACE(c.x);
    EXPECT_DOUBLE_EQ(ShapeShader::SmoothStep(c.x), c.smooth);
    EXPECT_DOUBLE_EQ(ShapeShader::Radius(c.x), c.radius);
  }
  EXPECT_EQ(ShapeShader::Stroke(0.4, 0.5), 0.0);
  // Equality counts as reached, so the step is already 1 at the threshold.
  EXPECT_EQ(ShapeShader::Stroke(0.5, 0.5), 1.0);
}

// A 1000 square with main colour red and edge colour blue over an underlying green, shaded
// half way into a 50 m band (edge value 0.5).
TEST(ShapeShader, ColourMixesMainEdgeAndUnderlyingColours) {
  const nxFCol red(1, 0, 0), blue(0, 0, 1), green(0, 1, 0);
  struct Case {
    const char* what;
    int profile;
    unsigned char main, edge;
    nxVector at;
    nxFCol expected;
  };
  const float s = 0.5f;  // smooth step and bevel of 0.5
  // The edge colour is weighted by one minus the profile value. For smooth step and bevel at 0.5
  // that is again 0.5; for the radius it is 1 - 0.866 = 0.134, so the main colour dominates half
  // way in.
  const float r = static_cast<float>(1.0 - std::sqrt(0.75));
  // A colour that is switched off is replaced by the underlying one in the same mix, so with the
  // edge off the band fades from red to green. Without a profile there is no band, and a point 1 m
  // from the border is pure main colour.
  const Case kCases[] = {
      {"no profile fills the shape at its border", 0, 1, 1, {499, 0, 0}, red},
      {"bevel, both colours", 2, 1, 1, {475, 0, 0}, red + (blue - red) * s},
      {"smooth step, both colours", 1, 1, 1, {475, 0, 0}, red + (blue - red) * s},
      {"radius, both colours", 3, 1, 1, {475, 0, 0}, red + (blue - red) * r},
      {"main only shows the underlying colour", 2, 1, 0, {475, 0, 0}, red + (green - red) * s},
      {"edge only over the underlying colour", 2, 0, 1, {475, 0, 0}, green + (blue - green) * s},
      {"neither leaves the colour", 2, 0, 0, {475, 0, 0}, green},
      {"on the border the edge colour shows", 2, 1, 1, {500, 0, 0}, blue},
      {"past the band the main colour", 2, 1, 1, {0, 0, 0}, red},
      {"past the band without main colour", 2, 0, 1, {0, 0, 0}, green},
      {"stroke: edge value below the width is the edge", 4, 1, 1, {475, 0, 0}, blue},
      {"outside nothing changes", 2, 1, 1, {600, 0, 0}, green},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.Set("colour", nxManRgb(1, 0, 0, 1));
    f.Set("edge_colour", nxManRgb(0, 0, 1, 1));
    f.Set("colour_edge_profile", c.profile);
    f.Set("apply_main_colour", c.main);
    f.Set("apply_edge_colour", c.edge);
    nxShadingInterface& si = f.At(c.at, green);
    // Shade returns true for points outside the shape as well; only the colour tells whether the
    // shape was hit.
    EXPECT_TRUE(f.shape->Shade(si));
    ExpectColour(si.Cutil(), c.expected);
  }
}

TEST(ShapeShader, EveryShadedPointGetsALambertOfItsColourOutsideTheShapeToo) {
  Fixture f;
  const nxFCol under(0.2f, 0.4f, 0.6f);
  nxShadingInterface& si = f.At(nxVector(5000, 0, 0), under);
  // Emission and a specular lobe are put in first to show that Shade replaces the BSDF instead of
  // adding to it: one diffuse lobe and no emission remain.
  si.Bsdf().emission = nxFCol(1, 1, 1);
  si.Bsdf().lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(1, 1, 1));
  EXPECT_TRUE(f.shape->Shade(si));
  EXPECT_EQ(si.Cutil(), under);
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().lobes[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(si.Bsdf().lobes[0].colour1, under);
  EXPECT_EQ(si.Bsdf().emission, nxFCol());
  // Inside, but without the colour request: the shape is not tested, the BSDF still set.
  f.At(nxVector(0, 0, 0), nxFCol(0, 0, 0.5f));
  // Has to follow At, which switches the request on again. si still refers to the interface that
  // At has just refilled.
  si.RenderState()->doCd = 0;
  EXPECT_TRUE(f.shape->Shade(si));
  EXPECT_EQ(si.Cutil(), nxFCol(0, 0, 0.5f));
  EXPECT_EQ(si.Bsdf().lobes[0].colour1, nxFCol(0, 0, 0.5f));
  // Switched off, nothing happens.
  f.Set("apply_colour", static_cast<unsigned char>(0));
  // The lobe from the previous Shade is still there; without clearing it, the check for an empty
  // list could not show that a switched-off shader adds nothing.
  si.Bsdf().Clear();
  EXPECT_TRUE(f.shape->Shade(si));
  EXPECT_TRUE(si.Bsdf().lobes.empty());
  EXPECT_FALSE(f.shape->HasShade());
}

TEST(ShapeShader, DisplacementByProfileDirectionAndRelativeMode) {
  struct Case {
    const char* what;
    double amplitude;
    int profile;
    unsigned char surface, shaderPosition;
    nxVector at;
    double expectedY;
  };
  // Amplitude 2 and offset 3, a 50 m band; the shader sits at height 100.
  const Case kCases[] = {
      {"inside, no profile", 2, 0, 1, 0, {0, 10, 0}, 15},
      {"half way into a bevel", 2, 2, 1, 0, {475, 10, 0}, 14},
      {"half way into a smooth step", 2, 1, 1, 0, {475, 10, 0}, 14},
      {"on the border of a bevel: offset only", 2, 2, 1, 0, {500, 10, 0}, 13},
      {"outside", 2, 0, 1, 0, {501, 10, 0}, 10},
      {"amplitude 0 moves nothing, offset included", 0, 0, 1, 0, {0, 10, 0}, 10},
      {"relative to the shader's position", 2, 0, 0, 1, {0, 10, 0}, 105},
      {"neither mode moves nothing", 2, 0, 0, 0, {0, 10, 0}, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.Set("apply_displacement", static_cast<unsigned char>(1));
    f.Set("position", nxVector(0, 100, 0));
    f.Set("displacement_amplitude", c.amplitude);
    f.Set("displacement_offset", 3.0);
    f.Set("displacement_edge_profile", c.profile);
    // Written straight to the members so that both flags stay as the case gives them: setting one
    // as a parameter can switch the other off, and one case needs both at 0.
    f.shape->displaceRelativeToSurface = c.surface;
    f.shape->displaceRelativeToShaderPosition = c.shaderPosition;
    nxShadingInterface& si = f.At(c.at);
    EXPECT_TRUE(f.shape->Displace(si));
    EXPECT_NEAR(si.P().y, c.expectedY, 1e-12);
    EXPECT_EQ(si.P().x, c.at.x);
  }
  // Displacement is off by default; Displace still returns true then but leaves the point where it
  // was.
  Fixture f;
  EXPECT_FALSE(f.shape->HasDisplacement());
  nxShadingInterface& si = f.At(nxVector(0, 10, 0));
  EXPECT_TRUE(f.shape->Displace(si));
  EXPECT_EQ(si.P().y, 10.0);
}

TEST(ShapeShader, EachDisplacementDirectionFromTheNormals) {
  struct Case {
    int direction;
    nxVector move;  // offset 3 + amplitude 2 = 5 along the direction, worked out by hand
  };
  // N = (0.6, 0.8, 0) against Ng = (0, 1, 0): N . Ng = 0.8, the lateral part (0.6, 0, 0).
  const Case kCases[] = {
      {0, {0, 5, 0}}, {1, {3, 4, 0}},  {2, {0, 4, 0}}, {3, {3, 0, 0}},
      {4, {5, 0, 0}}, {-1, {3, 4, 0}}, {5, {3, 4, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    Fixture f;
    f.Set("apply_displacement", static_cast<unsigned char>(1));
    f.Set("displacement_amplitude", 2.0);
    f.Set("displacement_offset", 3.0);
    f.Set("displacement_direction", c.direction);
    nxShadingInterface& si = f.At(nxVector(10, 20, 30));
    // Tilted after At, which sets N and Ng alike; otherwise directions 3 and 4 would have no
    // lateral part to follow.
    si.N() = nxVector(0.6, 0.8, 0);
    EXPECT_TRUE(f.shape->Displace(si));
    EXPECT_NEAR(si.P().x, 10 + c.move.x, 1e-12);
    EXPECT_NEAR(si.P().y, 20 + c.move.y, 1e-12);
    EXPECT_NEAR(si.P().z, 30 + c.move.z, 1e-12);
  }
}

TEST(ShapeShader, TheTwoRelativeModesFormARadioGroup) {
  Fixture f;
  // Relative to surface is on by default, so this first change already has something to switch
  // off; the second one checks the opposite way.
  f.Set("displace_relative_to_shader_position", static_cast<unsigned char>(1));
  EXPECT_EQ(f.shape->displaceRelativeToSurface, 0);
  f.Set("displace_relative_to_surface", static_cast<unsigned char>(1));
  EXPECT_EQ(f.shape->displaceRelativeToShaderPosition, 0);
}

TEST(ShapeShader, ATurnedShapeIsTestedInItsOwnFrameAndInPlan) {
  Fixture f;
  f.Set("size", nx2Vector(1000, 200));
  f.Set("rotation", 90.0);
  f.Set("position", nxVector(10, 50, 0));
  bool inside = false;
  // Turned by 90 degrees, the 1000 long side runs along the terrain's Z. The point is 400 from the
  // centre on that axis, within 500, and its height of -1e6 has no influence.
  f.Edge(f.shape->LocalPoint(f.At(nxVector(10, -1e6, 400)), 0), 0, 0, inside);
  EXPECT_TRUE(inside);
  // Also 400 from the centre, but across the shape, where the half size is 100. Ignoring the
  // rotation would swap the two results.
  f.Edge(f.shape->LocalPoint(f.At(nxVector(410, 0, 0)), 0), 0, 0, inside);
  EXPECT_FALSE(inside);
}

TEST(ShapeShader, OutlinesOfEachShape) {
  Fixture f;
  ASSERT_EQ(f.shape->Corners().size(), 4u);
  EXPECT_EQ(f.shape->Corners()[0], nxVector(-500, 0, 500));
  EXPECT_EQ(f.shape->BoundingBoxL(), nxBoundingBox(nxVector(-500, 0, -500), nxVector(500, 0, 500)));
  f.Set("size", nx2Vector(1000, 500));
  f.Set("type_of_shape", 1);
  ASSERT_EQ(f.shape->Corners().size(), 72u);
  EXPECT_EQ(f.shape->Corners()[0], nxVector(0, 0, 250));
  // The 72 corners are 5 degrees apart, starting on +Z and turning towards +X, so corner 18 is at
  // 90 degrees: the end of the long axis.
  EXPECT_NEAR(f.shape->Corners()[18].x, 500, 1e-9);
  EXPECT_NEAR(f.shape->Corners()[18].z, 0, 1e-9);
  EXPECT_NEAR(f.shape->BoundingBoxL().min.x, -500, 1e-9);
  EXPECT_NEAR(f.shape->BoundingBoxL().max.z, 250, 1e-9);
  f.Set("type_of_shape", 2);
  EXPECT_EQ(f.shape->Corners().size(), 5u);
  f.Set("polygon_sides", 6);
  ASSERT_EQ(f.shape->Corners().size(), 6u);
  // The size is still 1000 by 500: the corner at 60 degrees is taken on the radius 250 and its X
  // is stretched by the ratio 2, which gives 500 * sin(60 deg), about 433.
  EXPECT_NEAR(f.shape->Corners()[1].x, 500 * std::sin(60 * kDeg), 1e-9);
  f.Set("polygon_sides", 2);
  // Fewer than three sides leave no outline, and the box has to go back to its default as well
  // instead of keeping the hexagon's extent.
  EXPECT_TRUE(f.shape->Corners().empty());
  EXPECT_EQ(f.shape->BoundingBoxL(), nxBoundingBox());
  // Sides only matter to a polygon.
  f.Set("type_of_shape", 0);
  f.Set("polygon_sides", 8);
  EXPECT_EQ(f.shape->Corners().size(), 4u);
}

TEST(ShapeShader, ANewNodeLooksAtThePositionInTerrainAFileWithoutKeysAtTheFinalPosition) {
  // Both nodes below are made from their class name, so the module that provides it has to be
  // loaded first.
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase root;
  nxtest::Capture([&] {
    nxCreateObject("simple_shape_shader", &root, 1);
    // The text leaves out both position keys, so the node keeps the member default 0, while the
    // node created as new gets 1.
    ASSERT_TRUE(nxBaseXML::ReadBuffer(
        root,
        "<lumivale_clip>\n<simple_shape_shader name=\"Read\" apply_displacement=\"1\"/>\n"
        "</lumivale_clip>\n",
        "lumivale_clip"));
  });
  ASSERT_EQ(root.NumChildren(), 2);
  auto* made = dynamic_cast<ShapeShader*>(root.Child(0));
  auto* read = dynamic_cast<ShapeShader*>(root.Child(1));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(made->colourPositionKey, 1);
  EXPECT_EQ(made->displacementPositionKey, 1);
  EXPECT_EQ(read->colourPositionKey, 0);
  EXPECT_EQ(read->displacementPositionKey, 0);
  // P inside the shape, Pt outside.
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // The read node tests P, which is inside, and rises by the default amplitude 1; the new node
  // tests Pt, 2000 away and outside, and stays at 0. The positions and normals are set again in
  // each pass because Displace writes to P.
  for (ShapeShader* shape : {made, read}) {
    shape->SetParam("apply_displacement", static_cast<unsigned char>(1), nxWhoUser, true);
    si.P() = nxVector(0, 0, 0);
    si.Pt() = nxVector(2000, 0, 0);
    si.N() = si.Ng() = nxVector(0, 1, 0);
    shape->Displace(si);
    EXPECT_EQ(si.P().y, shape == read ? 1.0 : 0.0);
  }
  while (root.NumChildren() > 0) root.DestroyChild(root.NumChildren() - 1, false);
}

TEST(ShapeShader, PreviewHandleMovesAndTurnsTheShape) {
  Fixture f;
  ShapeShader& s = *f.shape;
  EXPECT_EQ(s.GetRotationAxes(), 2);
  EXPECT_EQ(s.GetScaleAxes(), 5);
  EXPECT_EQ(s.HandlePositionL(), nxVector(0, 0, 0));
  s.MoveHandlePositionT(nxVector(1, 2, 3), nxWhoUser);
  EXPECT_EQ(s.position, nxVector(1, 2, 3));
  // Only the Y part of the delta counts, so a turn about X leaves the rotation alone.
  s.MoveHandleRotationT(nxVector(9, 0, 0), nxWhoUser);
  EXPECT_EQ(s.rotation, 0.0);
  s.MoveHandleRotationT(nxVector(0, -30, 0), nxWhoUser);
  // The angle is kept as -30, not wrapped to 330.
  EXPECT_EQ(s.HandleRotation(), nxVector(0, -30, 0));
  // A positive angle turns +Z towards +X. At -30 degrees the unit Z point becomes (-0.5, 0,
  // 0.866), and the position is added after the turn: x = 0.5, z = 3.866.
  const nxVector p = s.Transform().Point(nxVector(0, 0, 1));
  EXPECT_NEAR(p.x, 1 + std::sin(-30 * kDeg), 1e-12);
  EXPECT_NEAR(p.z, 3 + std::cos(-30 * kDeg), 1e-12);
  EXPECT_TRUE(s.IsPreviewEnabled());
  f.Set("show_b-box_in_preview", static_cast<unsigned char>(0));
  EXPECT_FALSE(s.IsPreviewEnabled());
}

}  // namespace
