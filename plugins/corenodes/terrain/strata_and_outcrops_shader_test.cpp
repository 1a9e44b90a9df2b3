// Tests of the strata and outcrops shader: parameters, the layered remap over octaves, the
// tilt, the mask and its switch, and the degree switch of new and old nodes. Expected heights
// were worked out by hand and with a short independent script of the band rule.
#include "plugins/corenodes/terrain/strata_and_outcrops_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

struct Fixture {
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input = tree.Add(new nxshadetest::ColourShader, "Input");
  nxshadetest::ColourShader* mask = tree.Add(new nxshadetest::ColourShader, "Mask");
  StrataAndOutcropsShaderV2* strata = tree.Add(
      static_cast<StrataAndOutcropsShaderV2*>(StrataAndOutcropsShaderV2_create()), "Strata");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();

  Fixture() {
    nxshadetest::Tree::LinkInput(strata, "Input");
    input->offset = nxVector();
  }
  // The height the shader gives a point that the input left at y above the surface at x.
  double Height(double y, double x = 0.0) {
    rs.Pg = nxVector(x, 0, 0);
    rs.P = nxVector(x, y, 0);
    rs.N = rs.Ng = nxVector(0, 1, 0);
    result = strata->Displace(si);
    EXPECT_EQ(rs.P.x, x);
    return rs.P.y;
  }
  void Set(const char* name, double value) { strata->SetParam(name, value, nxWhoSystem, true); }
  void Set(const char* name, int value) { strata->SetParam(name, value, nxWhoSystem, true); }
  bool result = true;
};

TEST(StrataAndOutcropsShader, DeclaresItsParametersAndTheMaskGroup) {
  Fixture f;
  int first = 0;
  ASSERT_TRUE(f.strata->FindParam(first, "hard_layer_altitude"));
  const std::vector<std::string> expected = {"[27]",
                                             "hard_layer_altitude",
                                             "hard_layer_depth",
                                             "hard_layer_steepness",
                                             "plateau_buildup",
                                             "hard_layer_spacing",
                                             "num_octaves",
                                             "[6]",
                                             "[14]",
                                             "degree_fix",
                                             "[15]",
                                             "strata_tilt_direction",
                                             "strata_tilt_angle",
                                             "[28]",
                                             "[6]",
                                             "blend_by_shader"};
  std::vector<std::string> got = corenodestest::DescribeParams(*f.strata, first - 1);
  got.resize(expected.size());
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(f.strata->FindParam(first, "fit_blendshader_to_this"));
  EXPECT_EQ(f.strata->fitBlendShaderToThis, 1);
  EXPECT_EQ(f.strata->numOctaves, 8);
  EXPECT_EQ(f.strata->degreeFix, 0);
  EXPECT_EQ(f.strata->tiltSlope, 0.0);
  EXPECT_TRUE(f.strata->HasDisplacement());
  EXPECT_FALSE(f.strata->HasShade());
}

TEST(StrataAndOutcropsShader, OneOctaveRemapsInsideTheBandOnly) {
  Fixture f;
  f.Set("num_octaves", 1);
  f.Set("hard_layer_steepness", 3.0);
  struct Case {
    double y, want;
  };
  // Depth 50, spacing 200, plateau 0.5: the band of layer 0 runs from -50 to 25. Without a
  // mask w is 1.0001 in single precision, so S = 1 + 3 w.
  const Case kCases[] = {
      {-50.0, -50.0},                 // the band's foot
      {25.0, 25.0},                   // the plateau's top
      {-43.75, -24.998124688863754},  // on the face: H 0.125 x S
      {-25.0, 5.0003000227752725},    // on the plateau part
      {30.0, 30.0},                   // between bands
      {150.0, 150.0},                 // the next layer's foot
      {-120.0, -120.0},               // below the foot
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.y);
    EXPECT_NEAR(f.Height(c.y), c.want, 1e-9);
    EXPECT_TRUE(f.result);
  }
}

TEST(StrataAndOutcropsShader, OctavesBelowOneActAsOneAndMoreOctavesRefine) {
  Fixture f;
  f.Set("hard_layer_steepness", 3.0);
  for (int octaves : {1, 0, -3}) {
    SCOPED_TRACE(octaves);
    f.Set("num_octaves", octaves);
    EXPECT_NEAR(f.Height(30.0), 30.0, 1e-12);
  }
  f.Set("num_octaves", 2);
  EXPECT_NEAR(f.Height(30.0), 45.001500248909, 1e-9);
  f.Set("num_octaves", 8);
  EXPECT_NEAR(f.Height(30.0), 45.497118876654305, 1e-9);
}

TEST(StrataAndOutcropsShader, TheAltitudeMovesTheBandsUpByItself) {
  Fixture f;
  f.Set("hard_layer_steepness", 3.0);
  // A spacing no octave's spacing divides 200 by, so that 100 up is not 100 down.
  f.Set("hard_layer_spacing", 300.0);
  f.Set("hard_layer_altitude", 100.0);
  struct Case {
    int octaves;
    double y, want;
  };
  // Each 100 above what the band rule's script gives at altitude 0 for y - 100.
  const Case kCases[] = {
      {1, 56.25, 75.00187531113625}, {1, 75.0, 105.00030002277528}, {1, 130.0, 130.0},
      {8, 130.0, 138.2500825062632}, {8, 90.0, 111.18835887989734},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.octaves << " octaves at " << c.y);
    f.Set("num_octaves", c.octaves);
    EXPECT_NEAR(f.Height(c.y), c.want, 1e-9);
  }
}

TEST(StrataAndOutcropsShader, OctavesEndWhereTheyAddNothingAFloatHolds) {
  Fixture f;
  f.Set("hard_layer_steepness", 3.0);
  f.Set("num_octaves", 60);
  const double sixty = f.Height(30.0);
  EXPECT_NEAR(sixty, 45.538762409913424, 1e-9);
  // Far past where a band's height leaves the doubles: the same height, not NaN.
  for (int octaves : {1100, 5000, 2147483647}) {
    SCOPED_TRACE(octaves);
    f.Set("num_octaves", octaves);
    EXPECT_EQ(f.Height(30.0), sixty);
  }
  // A depth so small that a hundred halvings leave 0: the point stays where it was.
  f.Set("hard_layer_depth", 1e-300);
  f.Set("num_octaves", 100);
  EXPECT_EQ(f.Height(30.0), 30.0);
}

TEST(StrataAndOutcropsShader, NoSteepnessLeavesHeightsAndNoDepthOrSpacingDoesNothing) {
  Fixture f;
  f.Set("hard_layer_steepness", 0.0);
  for (double y : {-43.75, -25.0, 10.0, 123.0}) EXPECT_NEAR(f.Height(y), y, 1e-9);
  f.Set("hard_layer_steepness", 3.0);
  f.Set("hard_layer_depth", 0.0);
  EXPECT_EQ(f.Height(-25.0), -25.0);
  f.Set("hard_layer_depth", 50.0);
  f.Set("hard_layer_spacing", -10.0);
  EXPECT_EQ(f.Height(-25.0), -25.0);
  EXPECT_TRUE(f.result);
}

TEST(StrataAndOutcropsShader, ADepthAboveTheSpacingGivesFlatTerraces) {
  Fixture f;
  f.Set("num_octaves", 1);
  f.Set("hard_layer_depth", 300.0);
  // h is the spacing, 200, and the plateau 0: above the face every point lands on the top.
  for (double y : {-90.0, -50.0, -1.0}) EXPECT_NEAR(f.Height(y), 0.0, 1e-9);
  for (double y : {110.0, 150.0}) EXPECT_NEAR(f.Height(y), 200.0, 1e-9);
}

TEST(StrataAndOutcropsShader, TheTiltIsTheArctangentOfTheAngleAndNoneWhenUpright) {
  Fixture f;
  f.Set("num_octaves", 1);
  f.strata->SetParam("degree_fix", static_cast<unsigned char>(1), nxWhoSystem, true);
  struct Case {
    double angle, slope;
  };
  const Case kCases[] = {
      {90.0, 0.0}, {-90.0, 0.0}, {120.0, 0.0}, {45.0, std::atan(45.0 * 0.017453292519943278)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.angle);
    f.Set("strata_tilt_angle", c.angle);
    EXPECT_DOUBLE_EQ(f.strata->tiltSlope, c.slope);
  }
  // Tilted towards +x (direction 90 degrees): the layers lie higher there by k x.
  f.Set("strata_tilt_angle", 45.0);
  const double k = f.strata->tiltSlope;
  EXPECT_NEAR(f.Height(-43.75 + 100.0 * k, 100.0), f.Height(-43.75) + 100.0 * k, 1e-9);
  f.Set("strata_tilt_angle", 90.0);
  EXPECT_EQ(f.Height(-43.75, 1000.0), f.Height(-43.75));
}

TEST(StrataAndOutcropsShader, NewNodesUseDegreesAndOldFilesRadians) {
  Fixture f;
  // As read from a file without the switch.
  EXPECT_TRUE(f.strata->SetParamFromString("strata_tilt_direction", nxString("1.5707963267948966"),
                                           nxWhoSystem));
  EXPECT_NEAR(f.strata->tiltDirection.x, 1.0, 1e-14);
  EXPECT_NEAR(f.strata->tiltDirection.z, 0.0, 1e-14);
  std::unique_ptr<StrataAndOutcropsShaderV2> made(
      static_cast<StrataAndOutcropsShaderV2*>(StrataAndOutcropsShaderV2_create()));
  EXPECT_TRUE(made->OnFirstCreate());
  EXPECT_EQ(made->degreeFix, 1);
  made->SetParam("strata_tilt_direction", 180.0, nxWhoSystem, true);
  EXPECT_NEAR(made->tiltDirection.x, 0.0, 1e-14);
  EXPECT_NEAR(made->tiltDirection.z, -1.0, 1e-14);
}

TEST(StrataAndOutcropsShader, TheMaskWeighsTheEffectAndBlackOrNegativeMasksLeaveThePoint) {
  Fixture f;
  f.Set("hard_layer_steepness", 3.0);
  f.strata->SetParam("blending_shader", nxString("Mask"), nullptr);
  f.strata->SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoSystem, true);
  struct Case {
    const char* what;
    nxFCol colour;
    bool invert;
    double want;
  };
  const Case kCases[] = {
      {"black", nxFCol(0, 0, 0), false, 123.0},
      {"negative", nxFCol(-1, -2, -3), false, 123.0},
      {"white inverted", nxFCol(1, 1, 1), true, 123.0},
      {"half grey", nxFCol(0.5f, 0.5f, 0.5f), false, 128.26709659439814},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    f.mask->colour = c.colour;
    f.strata->invertBlendShader = c.invert;
    EXPECT_NEAR(f.Height(123.0), c.want, 1e-9);
    EXPECT_TRUE(f.result);
  }
  // Switched on without a shader to mask by: the input's displacement and a false result.
  f.input->offset = nxVector(0, 1, 0);
  f.strata->SetParam("blending_shader", nxString(), nullptr);
  EXPECT_EQ(f.Height(-43.75), -42.75);
  EXPECT_FALSE(f.result);
}

TEST(StrataAndOutcropsShader, DisabledItKeepsOnlyTheInputsDisplacement) {
  Fixture f;
  f.input->offset = nxVector(0, 1, 0);
  f.Set("hard_layer_steepness", 3.0);
  EXPECT_NE(f.Height(-44.75), -43.75);
  f.strata->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  EXPECT_EQ(f.Height(-44.75), -43.75);
  // Shading only runs the input.
  f.rs.bsdf->Clear();
  EXPECT_TRUE(f.strata->Shade(f.si));
  EXPECT_EQ(f.input->shadeCalls, 1);
}

TEST(StrataAndOutcropsShader, TheMaskSwitchFollowsTheLinkForUserChangesOnly) {
  Fixture f;
  struct Step {
    const char* link;
    nxBase* changer;
    unsigned char want;
  };
  const Step kSteps[] = {
      {"Mask", nxWhoSystem, 0}, {"", nxWhoUser, 0},       {"Mask", nxWhoUser, 1},
      {"", nxWhoSystem, 1},     {"Mask", nxWhoSystem, 1}, {"", nxWhoUserIndirect, 0},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.link);
    f.strata->SetParam("blending_shader", nxString(step.link), step.changer);
    EXPECT_EQ(f.strata->blendByShader, step.want);
  }
}

TEST(StrataAndOutcropsShader, TheFirstVersionScalesThePlateauByTheMask) {
  StrataAndOutcropsShader first;
  first.numOctaves = 1;
  first.hardLayerSteepness = 3.0;
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.RenderState()->P = nxVector(0, -43.75, 0);
  si.RenderState()->Ng = nxVector(0, 1, 0);
  EXPECT_TRUE(first.Displace(si));
  // e = min(0.5 w, 1 - 50 / 200); I = min(1, 0.125 S); H = I + e I H / (e + 1), w = 1.0001f.
  EXPECT_NEAR(si.RenderState()->P.y, -23.956310425370685, 1e-9);
}

TEST(StrataAndOutcropsShader, EachMaskChannelWeighsByItsOwnLuminanceCoefficient) {
  Fixture f;
  f.Set("num_octaves", 1);
  f.Set("hard_layer_steepness", 3.0);
  f.strata->SetParam("blending_shader", nxString("Mask"), nullptr);
  f.strata->SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoSystem, true);
  struct Case {
    const char* what;
    nxFCol colour;
    double w;
  };
  // On the face 6.25 above the foot at -50: the height is -50 + 6.25 (1 + 3 w).
  const Case kCases[] = {{"red", nxFCol(1, 0, 0), 0.2125},
                         {"green", nxFCol(0, 1, 0), 0.7152},
                         {"blue", nxFCol(0, 0, 1), 0.0724}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    f.mask->colour = c.colour;
    EXPECT_NEAR(f.Height(-43.75), -50.0 + 6.25 * (1.0 + 3.0 * c.w), 1e-5);
    EXPECT_TRUE(f.result);
  }
}

TEST(StrataAndOutcropsShader, HintRangesOfItsParameters) {
  Fixture f;
  struct Case {
    const char* name;
    const char* low;
    const char* high;
  };
  const Case kCases[] = {
      {"hard_layer_altitude", "-1000", "1000"}, {"hard_layer_depth", "0", "1000"},
      {"hard_layer_steepness", "0", "4"},       {"hard_layer_spacing", "0", "1000"},
      {"strata_tilt_direction", "0", "360"},    {"strata_tilt_angle", "-90", "90"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(corenodestest::HintSetting(*f.strata, c.name, "min_value"), c.low);
    EXPECT_EQ(corenodestest::HintSetting(*f.strata, c.name, "max_value"), c.high);
  }
}

}  // namespace
