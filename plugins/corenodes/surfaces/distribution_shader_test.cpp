// Tests of the distribution shaders v2, v3 and v4: parameter lists, first creation, legacy
// names, the deprecation warnings, their weights and their displacement and shading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/node_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/distribution_shader_v2.h"
#include "plugins/corenodes/surfaces/distribution_shader_v3.h"
#include "plugins/corenodes/surfaces/distribution_shader_v4.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Weights are shaped in single precision around 0.5, so they are compared to a millionth.
#define EXPECT_WEIGHT(a, b) EXPECT_NEAR(a, b, 1e-6)

using layertest::FastExp;
using layertest::Smooth;

// The tests compare or search for the complete line, so the closing newline belongs to the text.
// Constructing a node prints it, whether the node is made directly or by reading a project.
const char kV3Warning[] =
    "Warning: Distribution shader v3 is a deprecated class which may not work in future versions "
    "of Lumivale.\n";
const char kV2Warning[] =
    "Warning: Distribution shader v2 is a deprecated class which may not work in future versions "
    "of Lumivale.\n";

// Lets an expected list be written as readable groups, one for each tab or run of hints, and still
// be compared as one flat list.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// For runs of the same entry: Times(3, "[0]") stands for three "[0]" in a row.
std::vector<std::string> Times(int n, const char* entry) {
  return std::vector<std::string>(static_cast<size_t>(n), entry);
}

// Finds a parameter by name, so the checks that use it don't depend on its position in the list.
// An unknown name is reported together with the name, as the index alone would say little.
int Index(const nxBase& node, const char* name) {
  int index = -1;
  EXPECT_TRUE(node.FindParam(index, name)) << name;
  return index;
}

TEST(DistributionShaderV4, DeclaresItsParametersTabsAndLayoutInOrder) {
  nxshadetest::ColourShader plain;
  DistributionShaderV4 node;
  const std::vector<std::string> want = Join({
      {"[27]", "colour", "[14]", "child_layers", "[15]", "[28]"},
      {"tab coverage_breakup_tab", "[27]", "coverage", "[28]", "[6]", "fractal_breakup", "[4]",
       "[13]", "breakup_shader", "[13]", "fractal_contrast"},
      Times(3, "[0]"),
      {"invert_breakup"},
      Times(3, "[1]"),
      {"[6]", "blend_by_shader", "[4]", "[13]", "blending_shader", "[0]", "invert_blendshader",
       "[5]", "blend_as_coverage", "[1]", "[16]"},
      {"tab altitude_tab", "[27]", "limit_maximum_altitude", "[0]", "maximum_altitude",
       "max_alt_fuzzy_zone", "[1]", "limit_minimum_altitude", "[0]", "minimum_altitude",
       "min_alt_fuzzy_zone", "[1]", "[28]", "[7]", "[27]", "altitude_key", "[4]", "[2]"},
      Times(9, "[0]"),
      {"use_Y_for_altitude", "[3]", "[28]", "[16]"},
      {"tab slope_tab", "[27]", "limit_maximum_slope", "[0]", "maximum_slope_angle",
       "max_slope_fuzzy_zone", "[1]", "limit_minimum_slope", "[0]", "minimum_slope_angle",
       "min_slope_fuzzy_zone", "[1]", "[28]", "[7]", "[27]", "slope_key", "[4]", "[2]"},
      Times(8, "[0]"),
      {"use_Y_for_slope", "[3]", "[28]", "[28]", "[16]"},
      {"tab tweaks_tab", "[27]", "fuzzy_zone_softness", "[28]", "smoother_fuzzy_zones", "[16]"},
  });
  // The plain shader's parameter count is passed along so that the description starts at the
  // distribution shader's own entries and the expected list can begin with its first group.
  EXPECT_EQ(corenodestest::DescribeParams(node, plain.NumParams()), want);
  EXPECT_EQ(node.colour.tag, 1);
  EXPECT_EQ(node.colour.Rgb(), nxFCol(1, 1, 1));
  // This is the value of a bare constructed node. A node newly created through nxCreateObject has
  // key 1 and its breakup switched off, as the creation test shows, so the two sets of starting
  // values must not be confused.
  EXPECT_EQ(node.altitudeKey, 0);
  EXPECT_EQ(node.fractalBreakup, 1);
  EXPECT_EQ(node.ParamDisplayName(Index(node, "smoother_fuzzy_zones")),
            nxString("Smoother fuzzy zones (better curve continuity)"));
  EXPECT_EQ(node.ParamDisplayName(Index(node, "blend_as_coverage")), nxString("Mask as coverage"));
  // The limits have no initial GUI states in this version; the breakup and mask ones do.
  EXPECT_TRUE(node.IsParamGuiEnabled(Index(node, "maximum_altitude")));
  EXPECT_FALSE(node.IsParamGuiEnabled(Index(node, "invert_blendshader")));
  // The switch is set through SetParam and not by writing the field, because the GUI states are
  // expected to follow the parameter change. The invert option is then disabled, and the breakup
  // link is no longer activated.
  node.SetParam("fractal_breakup", static_cast<unsigned char>(0), nxWhoSystem, false);
  EXPECT_FALSE(node.IsParamGuiEnabled(Index(node, "invert_breakup")));
  EXPECT_FALSE(node.IsParamGuiActivated(Index(node, "breakup_shader")));
}

TEST(DistributionShaderV3, DeclaresItsParametersInOrder) {
  nxshadetest::ColourShader plain;
  std::vector<std::string> got;
  // The constructor prints the deprecation warning, so the node has to be built inside the
  // capture. The list is copied out to got, since the node is gone when the capture ends.
  const nxtest::Output o = nxtest::Capture([&] {
    DistributionShaderV3 node;
    got = corenodestest::DescribeParams(node, plain.NumParams());
    // These defaults differ from those of v4, which has coverage 1, contrast 0.5, a minimum
    // altitude zone of 200 and a minimum slope zone of 10. Projects that leave the values out
    // depend on each version keeping its own.
    EXPECT_EQ(node.coverage, 0.5);
    EXPECT_EQ(node.fractalContrast, 0.25);
    EXPECT_EQ(node.limits.minAltFuzzyZone, 100.0);
    EXPECT_EQ(node.limits.minSlopeFuzzyZone, 20.0);
  });
  const std::vector<std::string> want = Join({
      {"[6]", "colour", "child_layers", "[6]"},
      {"tab coverage_breakup_tab", "[6]", "coverage", "[6]", "fractal_breakup", "[4]", "[13]",
       "breakup_shader", "[13]", "fractal_contrast"},
      Times(3, "[0]"),
      {"invert_breakup"},
      Times(3, "[1]"),
      {"[16]"},
      {"tab altitude_tab", "limit_maximum_altitude", "[0]", "maximum_altitude",
       "max_alt_fuzzy_zone", "[1]", "limit_minimum_altitude", "[0]", "minimum_altitude",
       "min_alt_fuzzy_zone", "[1]", "[6]", "use_Y_for_altitude", "[16]"},
      {"tab slope_tab", "limit_maximum_slope", "[0]", "maximum_slope_angle", "max_slope_fuzzy_zone",
       "[1]", "limit_minimum_slope", "[0]", "minimum_slope_angle", "min_slope_fuzzy_zone", "[1]",
       "[6]", "use_Y_for_slope", "[16]"},
      {"tab tweaks_tab", "fuzzy_zone_softness", "version_4", "[16]"},
  });
  EXPECT_EQ(got, want);
  // Equality with the entire output shows that one construction prints the warning exactly once
  // and prints nothing else.
  EXPECT_EQ(o.out, kV3Warning);
}

TEST(DistributionShaderV2, DeclaresItsParametersInOrder) {
  nxshadetest::ColourShader plain;
  std::vector<std::string> got;
  const nxtest::Output o = nxtest::Capture([&] {
    DistributionShaderV2 node;
    got = corenodestest::DescribeParams(node, plain.NumParams());
    EXPECT_EQ(node.diffuseColor.tag, 100);
    EXPECT_EQ(node.limits.limitMaximumSlope, 1);
    EXPECT_EQ(node.limits.maxAltFuzzyZone, 30.0);
    EXPECT_EQ(node.fuzzyZoneSoftness, 0.5);
    // V2 has no child_layers parameter, so it has no displacement of its own to announce. Its
    // diffuse_color is a real parameter name here, while v3 and v4 accept it only as an older name
    // for colour.
    EXPECT_FALSE(node.HasDisplacement());
  });
  const std::vector<std::string> want = Join({
      {"[6]", "diffuse_color", "[6]", "coverage", "fractal_breakup", "[4]", "[13]",
       "breakup_shader"},
      Times(5, "[0]"),
      {"invert_breakup"},
      Times(4, "[1]"),
      {"fractal_contrast", "[1]", "[6]"},
      {"limit_maximum_altitude", "[0]", "maximum_altitude", "max_alt_fuzzy_zone", "[1]",
       "limit_minimum_altitude", "[0]", "minimum_altitude", "min_alt_fuzzy_zone", "[1]", "[6]"},
      {"limit_maximum_slope", "[0]", "maximum_slope_angle", "max_slope_fuzzy_zone", "[1]",
       "limit_minimum_slope", "[0]", "minimum_slope_angle", "min_slope_fuzzy_zone", "[1]", "[6]"},
      {"fuzzy_zone_softness", "use_Y_for_altitude", "[0]", "[0]", "[0]", "[4]", "use_Y_for_slope",
       "[1]", "[1]", "[1]"},
  });
  EXPECT_EQ(got, want);
  EXPECT_EQ(o.out, kV2Warning);
}

// Defaults, ranges and menus the user sees, one row per value parameter in declaration order.
TEST(DistributionShaders, DefaultsRangesAndMenus) {
  nxshadetest::ColourShader plain;
  DistributionShaderV4 v4;
  // Each row holds the name and the default, followed by a colour's tag, a number's slider range
  // or a menu in braces. For example, "fractal_contrast=0.5 0..2" is a default of 0.5 with a range
  // from 0 to 2.
  EXPECT_EQ(layertest::DescribeValues(v4, plain.NumParams()),
            (std::vector<std::string>{
                "colour=1,1,1 tag 1",
                "child_layers=\"\"",
                "coverage=1",
                "fractal_breakup=1",
                "breakup_shader=\"\"",
                "fractal_contrast=0.5 0..2",
                "invert_breakup=0",
                "blend_by_shader=0",
                "blending_shader=\"\"",
                "invert_blendshader=0",
                "blend_as_coverage=1",
                "limit_maximum_altitude=0",
                "maximum_altitude=1000 -10000..10000",
                "max_alt_fuzzy_zone=200 0..1000",
                "limit_minimum_altitude=0",
                "minimum_altitude=200 -10000..10000",
                "min_alt_fuzzy_zone=200 0..1000",
                "altitude_key=0 {Final position=0|Position in terrain/texture=1}",
                "use_Y_for_altitude=0",
                "limit_maximum_slope=0",
                "maximum_slope_angle=60 0..90",
                "max_slope_fuzzy_zone=20 0..90",
                "limit_minimum_slope=0",
                "minimum_slope_angle=30 0..90",
                "min_slope_fuzzy_zone=10 0..90",
                "slope_key=0 {Final normal=0|Terrain normal=1|Planet/object normal=2}",
                "use_Y_for_slope=0",
                "fuzzy_zone_softness=1",
                "smoother_fuzzy_zones=0",
            }));
  std::vector<std::string> v3Values, v2Values;
  // Both deprecated nodes are built in one capture, whose output is dropped: the warnings have
  // their own checks.
  nxtest::Capture([&] {
    DistributionShaderV3 v3;
    v3Values = layertest::DescribeValues(v3, plain.NumParams());
    DistributionShaderV2 v2;
    v2Values = layertest::DescribeValues(v2, plain.NumParams());
  });
  // The contrast has no range in this version, and coverage starts at 0.5 instead of 1. At the
  // default softness of 1 a bare v3 node therefore has a weight of one half before breakup.
  EXPECT_EQ(v3Values, (std::vector<std::string>{
                          "colour=1,1,1 tag 1",
                          "child_layers=\"\"",
                          "coverage=0.5",
                          "fractal_breakup=1",
                          "breakup_shader=\"\"",
                          "fractal_contrast=0.25",
                          "invert_breakup=0",
                          "limit_maximum_altitude=0",
                          "maximum_altitude=1000 -10000..10000",
                          "max_alt_fuzzy_zone=100 0..1000",
                          "limit_minimum_altitude=0",
                          "minimum_altitude=100 -10000..10000",
                          "min_alt_fuzzy_zone=100 0..1000",
                          "use_Y_for_altitude=0",
                          "limit_maximum_slope=0",
                          "maximum_slope_angle=60 0..90",
                          "max_slope_fuzzy_zone=20 0..90",
                          "limit_minimum_slope=0",
                          "minimum_slope_angle=30 0..90",
                          "min_slope_fuzzy_zone=20 0..90",
                          "use_Y_for_slope=0",
                          "fuzzy_zone_softness=1",
                          "version_4=0",
                      }));
  // Alone among the three versions, v2 starts with the maximum slope limit switched on. Its
  // altitude zones of 30 and its softness of 0.5 are also narrower than those of the later
  // versions.
  EXPECT_EQ(v2Values, (std::vector<std::string>{
                          "diffuse_color=1,1,1 tag 100",
                          "coverage=1",
                          "fractal_breakup=1",
                          "breakup_shader=\"\"",
                          "invert_breakup=0",
                          "fractal_contrast=0.25",
                          "limit_maximum_altitude=0",
                          "maximum_altitude=1000 -10000..10000",
                          "max_alt_fuzzy_zone=30 0..1000",
                          "limit_minimum_altitude=0",
                          "minimum_altitude=100 -10000..10000",
                          "min_alt_fuzzy_zone=30 0..1000",
                          "limit_maximum_slope=1",
                          "maximum_slope_angle=60 0..90",
                          "max_slope_fuzzy_zone=20 0..90",
                          "limit_minimum_slope=0",
                          "minimum_slope_angle=30 0..90",
                          "min_slope_fuzzy_zone=20 0..90",
                          "fuzzy_zone_softness=0.5",
                          "use_Y_for_altitude=0",
                          "use_Y_for_slope=0",
                      }));
}

TEST(DistributionShaders, NewNodesMakeTheirBreakupWhileFileReadsDoNot) {
  // The classes are created by name below, so the module that registers them has to be loaded
  // first.
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  struct Case {
    const char* className;
    const char* fractalClass;
    const char* fractalName;
    unsigned char breakupOn;
  };
  // Every version links a new node to its own fractal, but v4 leaves the breakup switched off
  // while v3 and v2 switch it on. V2 also uses the older fractal class and a name without a
  // number.
  const Case kCases[] = {
      {"distribution_shader_v4", "power_fractal_shader_v3", "Fractal breakup 01", 0},
      {"distribution_shader_v3", "power_fractal_shader_v3", "Fractal breakup 01", 1},
      {"distribution_shader_v2", "power_fractal_shader_v2", "Fractal breakup", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.className);
    nxBase root;
    nxtest::Capture([&] {
      // The order fixes the child indices read below: the full creation adds the node and then its
      // fractal, the lean one adds a single node. Three children in total thus prove that the lean
      // creation made no fractal.
      nxCreateObject(c.className, &root, 1);
      nxCreateObjectLean(c.className, &root, 1);
    });
    ASSERT_EQ(root.NumChildren(), 3);
    nxBase* made = root.Child(0);
    nxBase* fractal = root.Child(1);
    nxBase* read = root.Child(2);
    EXPECT_EQ(fractal->RegisteredClassName(), nxString(c.fractalClass));
    EXPECT_EQ(fractal->Name(), nxString(c.fractalName));
    EXPECT_EQ(fractal->GetBundledWith(), made);
    // Starts at 9, which is neither off nor on, so a value that GetParam left untouched would fail
    // the comparison.
    unsigned char flag = 9;
    nxString link;
    ASSERT_TRUE(made->GetParam("fractal_breakup", flag, nullptr));
    EXPECT_EQ(flag, c.breakupOn);
    ASSERT_TRUE(made->GetParam("breakup_shader", link, nullptr));
    EXPECT_EQ(link, nxString(c.fractalName));
    ASSERT_TRUE(read->GetParam("fractal_breakup", flag, nullptr));
    // The lean node keeps the constructor's 1 with an empty link, in v4 too. The 0 of a new v4
    // node therefore comes from its first creation and not from its default.
    EXPECT_EQ(flag, 1);
    ASSERT_TRUE(read->GetParam("breakup_shader", link, nullptr));
    EXPECT_EQ(link, nxString());

    double variation = -1;
    ASSERT_TRUE(fractal->GetParam("noise_variation", variation, nullptr));
    // The v2 fractal spells this parameter the American way. The last character of the class name
    // selects the spelling; the pointer stays valid because it refers to a literal and not to the
    // temporary string.
    const char* clampHigh =
        std::string(c.fractalClass).back() == '2' ? "clamp_high_color" : "clamp_high_colour";
    ASSERT_TRUE(fractal->GetParam(clampHigh, flag, nullptr));
    EXPECT_EQ(flag, 0);
    // V4 also tunes the fractal it makes, with full variation and a contrast of 0.5, and sets its
    // own altitude key to the terrain position. The lean node must stay at key 0, so that a
    // project which doesn't store the key keeps using the final position.
    if (std::string(c.className) == "distribution_shader_v4") {
      EXPECT_EQ(variation, 1.0);
      double contrast = 0;
      ASSERT_TRUE(fractal->GetParam("colour_contrast", contrast, nullptr));
      EXPECT_EQ(contrast, 0.5);
      int key = -1;
      ASSERT_TRUE(made->GetParam("altitude_key", key, nullptr));
      EXPECT_EQ(key, 1);
      ASSERT_TRUE(read->GetParam("altitude_key", key, nullptr));
      EXPECT_EQ(key, 0);
    } else {
      // The older fractal class has a variation of 0.5 here and the v3 one 0, so the expected
      // value follows the fractal's class and not a value common to both.
      EXPECT_EQ(variation, std::string(c.fractalClass).back() == '2' ? 0.5 : 0.0);
    }
    while (root.NumChildren() > 0) root.DestroyChild(root.NumChildren() - 1, false);
  }
}

TEST(DistributionShaders, ReadingAProjectWarnsOncePerDeprecatedNodeAndMapsOldNames) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase root;
  // Two v3 nodes, one v2 and one v4, so the expected warnings are two, one and none. A and C use
  // the old parameter names. No node called K exists, as the test needs just the text of the link.
  const char* text =
      "<lumivale_clip>\n"
      "<distribution_shader_v3 name=\"A\" diffuse_color=\"0.25 0.5 1\" surface_layers=\"K\"/>\n"
      "<distribution_shader_v2 name=\"B\" coverage=\"0.75\"/>\n"
      "<distribution_shader_v4 name=\"C\" diffuse_color=\"1 0 0\" surface_layers=\"K\"/>\n"
      "<distribution_shader_v3 name=\"D\"/>\n"
      "</lumivale_clip>\n";
  bool ok = false;
  // The result is stored through the reference capture, because the reading has to run inside the
  // function whose output is collected.
  const nxtest::Output o =
      nxtest::Capture([&] { ok = nxBaseXML::ReadBuffer(root, text, "lumivale_clip"); });
  ASSERT_TRUE(ok);
  // Counts the occurrences of a line in the captured text. The search resumes one character after
  // the last hit, so it moves forward and ends at npos.
  auto count = [&](const char* line) {
    size_t n = 0;
    for (size_t at = o.out.find(line); at != std::string::npos; at = o.out.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(kV3Warning), 2u);
  EXPECT_EQ(count(kV2Warning), 1u);
  // Four elements give four children: reading creates no breakup fractals next to the nodes.
  ASSERT_EQ(root.NumChildren(), 4);
  auto* a = dynamic_cast<DistributionShaderV3*>(root.Child(0));
  auto* c = dynamic_cast<DistributionShaderV4*>(root.Child(2));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  // The old names must arrive in the current fields, in v3 as well as in v4: diffuse_color in
  // colour and surface_layers in childLayers.
  EXPECT_EQ(a->colour.Rgb(), nxFCol(0.25f, 0.5f, 1));
  EXPECT_EQ(a->childLayers.LinkString(), nxString("K"));
  EXPECT_EQ(c->colour.Rgb(), nxFCol(1, 0, 0));
  EXPECT_EQ(c->childLayers.LinkString(), nxString("K"));
  // The text has no altitude key, so the node keeps 0 and doesn't take on the 1 of a newly created
  // node.
  EXPECT_EQ(c->altitudeKey, 0);
  nxtest::Capture([&] {
    while (root.NumChildren() > 0) root.DestroyChild(root.NumChildren() - 1, false);
  });
}

TEST(DistributionShaderV4, UserLinksSwitchTheBreakupAndTheMask) {
  for (const char* link : {"breakup_shader", "blending_shader"}) {
    SCOPED_TRACE(link);
    nxshadetest::Tree tree;
    tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 1, 1)), "Fn");
    auto* node = tree.Add(new DistributionShaderV4, "Node");
    const char* sw = std::string(link) == "breakup_shader" ? "fractal_breakup" : "blend_by_shader";
    // Starting from off makes any switching visible. The system's link in the next line must leave
    // the switch alone: a caller that restores a link without a user's action doesn't override the
    // stored switch.
    node->SetParam(sw, static_cast<unsigned char>(0), nxWhoSystem, true);
    node->SetParam(link, nxString("Fn"), nxWhoSystem);
    unsigned char on = 9;
    ASSERT_TRUE(node->GetParam(sw, on, nullptr));
    EXPECT_EQ(on, 0);
    // The link is emptied again so that the user's link in the next line is a real change and not
    // a repeat of the same text.
    node->SetParam(link, nxString(), nxWhoSystem);
    node->SetParam(link, nxString("Fn"), nxWhoUser);
    ASSERT_TRUE(node->GetParam(sw, on, nullptr));
    EXPECT_EQ(on, 1);
    // Emptying the link on behalf of the user, even indirectly, turns the switch off again. A
    // switch left on without a link would end the weight early, as the test of the missing links
    // shows.
    node->SetParam(link, nxString(), nxWhoUserIndirect);
    ASSERT_TRUE(node->GetParam(sw, on, nullptr));
    EXPECT_EQ(on, 0);
  }
}

struct V4Fixture {
  nxshadetest::Tree tree;
  DistributionShaderV4* node = tree.Add(new DistributionShaderV4, "Node");
  nxShadingState state;
  // The breakup is on by default and has no link here, which would make ComputeWeight return early
  // with an unshaped weight. Switched off, the weight depends on coverage, limits and mask alone.
  V4Fixture() { node->fractalBreakup = 0; }
  nxFCol Weight(double height = 0, bool* answer = nullptr) {
    // No valid weight is negative, so -1 reveals a ComputeWeight that returns without writing its
    // result.
    nxFCol w(-1, -1, -1);
    const bool ok = node->ComputeWeight(layertest::Point(state, height), w);
    if (answer) *answer = ok;
    return w;
  }
};

TEST(DistributionShaderV4, ShapingIsCentredOnOneHalf) {
  struct Case {
    double coverage, softness;
    float want;
  };
  // The expected values follow Smooth((coverage - 0.5) / softness + 0.5). Coverage 1 with softness
  // 2 gives 0.5 / 2 + 0.5 = 0.75, and Smooth(0.75) = 0.84375. Softness 0 can't be divided by and
  // becomes a hard step: 0.51 gives 1, 0.49 gives 0, and 0.5 itself stays at 0.5.
  const Case kCases[] = {
      {0.5, 1, 0.5f}, {1, 1, 1},       {0.25, 1, Smooth(0.25)}, {1, 2, 0.84375f},
      {0.5, 0, 0.5f}, {0.51, 0, 1.0f}, {0.49, 0, 0.0f},         {0.01, 2, Smooth(0.255)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.coverage * 100 + c.softness);
    V4Fixture f;
    f.node->coverage = c.coverage;
    f.node->fuzzyZoneSoftness = c.softness;
    EXPECT_WEIGHT(f.Weight().r, c.want);
  }
  // A weight of 0 from the limits shapes to 0 (softness 2 would give 0.15625 otherwise).
  V4Fixture f;
  f.node->fuzzyZoneSoftness = 2;
  f.node->limits.limitMinimumAltitude = 1;
  f.node->limits.minimumAltitude = 100;
  f.node->limits.minAltFuzzyZone = 10;
  // Height 50 is five zones below the minimum of 100, which makes the weight 0 before the shaping.
  // The comparison is exact because a zero weight lets the shading skip the layer altogether.
  EXPECT_EQ(f.Weight(50), nxFCol());
}

TEST(DistributionShaderV4, EarlyExitsAndTheBreakup) {
  {
    V4Fixture f;
    f.node->coverage = 0;
    EXPECT_EQ(f.Weight(), nxFCol());
  }
  {
    // The fast term on a limit, shaped around 0.5; the smooth term there gives 0.
    V4Fixture f;
    f.node->limits.limitMaximumAltitude = 1;
    f.node->limits.maximumAltitude = 0;
    // The point lies exactly on the limit. The expected value calls FastExp(0.0) and doesn't
    // assume that it equals 1, since the fast term is compared here with what it really yields;
    // only the smooth form must reach an exact 0.
    EXPECT_WEIGHT(f.Weight().r, Smooth(1.0 - FastExp(0.0)));
    f.node->smootherFuzzyZones = 1;
    EXPECT_EQ(f.Weight(), nxFCol());
  }
  {
    // The altitude key: Pt (texture) rather than P.
    V4Fixture f;
    f.node->altitudeKey = 1;
    f.node->limits.limitMinimumAltitude = 1;
    f.node->limits.minimumAltitude = 100;
    f.node->limits.minAltFuzzyZone = 10;
    nxShadingInterface& si = layertest::Point(f.state, 0);
    // Moves P alone and leaves Pt at height 0. Key 1 therefore sees a point below the minimum of
    // 100, and key 0 sees one that is 40 zones of 10 above it.
    si.P() = nxVector(0, 500, 0);
    nxFCol w;
    f.node->ComputeWeight(si, w);
    EXPECT_EQ(w, nxFCol());
    f.node->altitudeKey = 0;
    f.node->ComputeWeight(si, w);
    EXPECT_WEIGHT(w.r, 1.0f);
  }
  {
    // Breakup with contrast 0.5 at coverage 0.5: noise -0.5, 0, 0.5.
    V4Fixture f;
    f.node->fractalBreakup = 1;
    f.node->coverage = 0.5;
    f.tree.Add(new layertest::CountingColour(nxFCol(0, 0.5f, 1)), "B");
    f.node->SetParam("breakup_shader", nxString("B"), nxWhoSystem);
    const nxFCol w = f.Weight();
    // The noise is the breakup minus 0.5, scaled by the contrast and added to the coverage for
    // each channel: -0.5 * 0.5 + 0.5 = 0.25 in red, 0.5 in green and 0.75 in blue. Smooth leaves
    // 0.5 unchanged.
    EXPECT_WEIGHT(w.r, Smooth(0.25));
    EXPECT_WEIGHT(w.g, 0.5f);
    EXPECT_WEIGHT(w.b, Smooth(0.75));
  }
  {
    // A missing breakup or mask link ends unshaped.
    V4Fixture f;
    f.node->fractalBreakup = 1;
    f.node->coverage = 0.3;
    bool answer = true;
    // Shaped, a coverage of 0.3 would be 0.216. The plain 0.3 together with the answer false shows
    // that the function stopped before the shaping but did write the weight it had so far.
    EXPECT_WEIGHT(f.Weight(0, &answer).r, 0.3f);
    EXPECT_FALSE(answer);
    f.node->fractalBreakup = 0;
    f.node->blendByShader = 1;
    EXPECT_WEIGHT(f.Weight(0, &answer).r, 0.3f);
    EXPECT_FALSE(answer);
  }
  {
    // The mask multiplies before the shaping, or after it.
    for (unsigned char asCoverage : {1, 0}) {
      V4Fixture f;
      f.node->blendByShader = 1;
      f.node->blendAsCoverage = asCoverage;
      f.node->coverage = 0.8;
      f.tree.Add(new layertest::CountingColour(nxFCol(0.5f, 0.5f, 0.5f)), "M");
      f.node->SetParam("blending_shader", nxString("M"), nxWhoSystem);
      const float m = layertest::Lum(nxFCol(0.5f, 0.5f, 0.5f));
      // The order matters because Smooth isn't linear. If m were 0.5, masking first would give
      // Smooth(0.4) = 0.352, and masking last would give Smooth(0.8) * 0.5 = 0.448.
      EXPECT_WEIGHT(f.Weight().r, asCoverage ? Smooth(0.8f * m) : Smooth(0.8f) * m);
    }
  }
}

TEST(DistributionShaderV4, KeysChooseThePointAndTheNormal) {
  // N lies flat (a vertical face), Nt and Ng stand up: only key 0 sees the 90 degree slope.
  const float flat = Smooth(1.0 - FastExp(-3.0));  // 0 degrees, three zones inside 60
  for (int key : {0, 1, 2}) {
    SCOPED_TRACE(key);
    V4Fixture f;
    f.node->slopeKey = key;
    f.node->limits.limitMaximumSlope = 1;
    nxShadingInterface& si = layertest::Point(f.state, 0);
    // Set after Point has placed the shading point, so that N alone differs from the other
    // normals. At 90 degrees it exceeds the default maximum of 60, which gives key 0 a weight of
    // 0.
    si.N() = nxVector(1, 0, 0);
    nxFCol w;
    f.node->ComputeWeight(si, w);
    EXPECT_WEIGHT(w.r, key == 0 ? 0.0f : flat);
  }
  // The altitude of P and Pt is 500, that of Pg 0: key 2 falls below a minimum of 100.
  for (int key : {0, 1, 2}) {
    SCOPED_TRACE(key);
    V4Fixture f;
    // Key 2 isn't offered in the menu of altitude_key, yet the weight honours it and reads Pg, so
    // a stored 2 has a defined meaning.
    f.node->altitudeKey = key;
    f.node->limits.useYForAltitude = 1;
    f.node->limits.limitMinimumAltitude = 1;
    f.node->limits.minimumAltitude = 100;
    f.node->limits.minAltFuzzyZone = 10;
    EXPECT_WEIGHT(f.Weight(500).r, key == 2 ? 0.0f : 1.0f);
  }
}

TEST(DistributionShaderV4, BreakupNoiseIsClampedAndSkippedAtFullWeight) {
  {
    // Values beyond 0 ... 1 act as 0 and 1.
    V4Fixture f;
    f.node->fractalBreakup = 1;
    f.node->coverage = 0.5;
    f.tree.Add(new layertest::CountingColour(nxFCol(-0.5f, 1.7f, 0.5f)), "B");
    f.node->SetParam("breakup_shader", nxString("B"), nxWhoSystem);
    const nxFCol w = f.Weight();
    // Clamped to 0 and 1, the values -0.5 and 1.7 give the same weights as the breakup of 0 and 1
    // at this contrast: Smooth(0.25) and Smooth(0.75). V2 doesn't clamp, as its own breakup test
    // shows.
    EXPECT_WEIGHT(w.r, Smooth(0.25));
    EXPECT_WEIGHT(w.g, Smooth(0.75));
    EXPECT_WEIGHT(w.b, 0.5f);
  }
  // A full weight is not frayed: softness 2 shapes 1 to 0.84375 without reading the breakup;
  // just below 0.999 the breakup is read.
  for (double coverage : {1.0, 0.998}) {
    SCOPED_TRACE(coverage);
    V4Fixture f;
    f.node->fractalBreakup = 1;
    f.node->coverage = coverage;
    f.node->fuzzyZoneSoftness = 2;
    // This colour counts its reads, so the test can tell a breakup that was skipped from one that
    // was read without changing the result.
    auto* breakup = f.tree.Add(new layertest::CountingColour(nxFCol(1, 1, 1)), "B");
    f.node->SetParam("breakup_shader", nxString("B"), nxWhoSystem);
    const float w = f.Weight().r;
    if (coverage == 1.0) {
      EXPECT_WEIGHT(w, 0.84375f);
      EXPECT_EQ(breakup->reads, 0);
    } else {
      const float c = static_cast<float>(coverage);
      // At 0.998 the white breakup adds noise of 0.5: (0.498 + 0.5) * 0.5 + 0.498 = 0.997, halved
      // by the softness and centred to 0.9985. The weight thus ends close to 1, above the 0.84375
      // of the full coverage that skips the breakup.
      EXPECT_WEIGHT(w, Smooth(((c - 0.5f + 0.5f) * 0.5f + c - 0.5f) / 2 + 0.5));
      EXPECT_EQ(breakup->reads, 1);
    }
  }
}

// A distribution node over the underlay, with an optional child layer.
template <class Node>
struct ShadeFixture {
  nxshadetest::Tree tree;
  layertest::Underlay* under = tree.Add(new layertest::Underlay, "Under");
  Node* node = nullptr;
  nxShadingState state;
  ShadeFixture() {
    // V2 and v3 print their warning on construction, so the node is made inside a capture. The
    // pointer is assigned there instead of in the member's initialiser.
    nxtest::Capture([&] { node = tree.Add(new Node, "Node"); });
    nxshadetest::Tree::LinkInput(node, "Under");
    // Leaves the weight to coverage and limits. A test of the breakup switches it on again and
    // links its own colour.
    node->fractalBreakup = 0;
  }
  nxshadetest::ColourShader* AddChild() {
    auto* child = tree.Add(new nxshadetest::ColourShader(nxFCol(0, 1, 0)), "Child");
    node->SetParam("child_layers", nxString("Child"), nxWhoSystem);
    return child;
  }
  // Places the point afresh before shading, so a second call doesn't build on the first. It
  // expects Shade to answer true; the v2 case with a missing breakup link answers false and calls
  // Shade itself.
  nxShadingInterface& Shaded() {
    nxShadingInterface& si = layertest::Point(state, 0);
    EXPECT_TRUE(node->Shade(si));
    return si;
  }
};

TEST(DistributionShaderV4, FullWeightWithChildrenReplacesTheInputsBsdf) {
  ShadeFixture<DistributionShaderV4> f;
  f.node->colour = nxManRgb(1, 0, 0, 1);
  f.AddChild();
  nxShadingInterface& si = f.Shaded();
  EXPECT_EQ(si.Cutil(), nxFCol(0, 1, 0));
  // The node first replaces the input's lobes by a Lambert one, which the child then overwrites
  // with green. At full weight the procedure returns before the saved BSDF is added back, so a
  // single lobe remains.
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().lobes[0].colour1, nxFCol(0, 1, 0));
  EXPECT_EQ(si.RenderState()->directSpec, nxFCol(0.5f, 0.5f, 0.5f));  // nothing cleared
}

TEST(DistributionShaderV4, FullWeightWithoutChildrenKeepsTheInputsLobesAtZero) {
  ShadeFixture<DistributionShaderV4> f;
  f.node->colour = nxManRgb(1, 0, 0, 1);
  nxShadingInterface& si = f.Shaded();
  EXPECT_EQ(si.Cutil(), nxFCol(1, 0, 0));
  // Without a child the input's lobes are scaled by 1 - w = 0 but not removed. The node's diffuse
  // lobe is merged into the input's diffuse lobe, so there are two lobes and not three, and the
  // specular one is black.
  ASSERT_EQ(si.Bsdf().lobes.size(), 2u);
  EXPECT_EQ(si.Bsdf().lobes[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(si.Bsdf().lobes[0].colour1, nxFCol(1, 0, 0));
  EXPECT_EQ(si.Bsdf().lobes[1].kind, kNxLobeSpecularRefl);
  EXPECT_EQ(si.Bsdf().lobes[1].colour1, nxFCol());
}

TEST(DistributionShaderV4, PartialWeightBlendsColourAndChildren) {
  {
    ShadeFixture<DistributionShaderV4> f;
    f.node->colour = nxManRgb(1, 0, 0, 1);
    f.node->coverage = 0.5;
    nxShadingInterface& si = f.Shaded();
    // Coverage 0.5 shapes to a weight of 0.5, so red over the blue underlay gives equal halves.
    // The specular lobe only loses its share, from 0.1 to 0.05, as the node adds a diffuse lobe
    // alone.
    EXPECT_EQ(si.Cutil(), nxFCol(0.5f, 0, 0.5f));
    EXPECT_EQ(si.Bsdf().lobes[0].colour1, nxFCol(0.5f, 0, 0.5f));
    EXPECT_EQ(si.Bsdf().lobes[1].colour1, nxFCol(0.05f, 0.05f, 0.05f));
  }
  {
    ShadeFixture<DistributionShaderV4> f;
    f.node->coverage = 0.5;
    f.AddChild();
    nxShadingInterface& si = f.Shaded();
    // The node's own white doesn't appear: it is the starting colour that the child replaces by
    // green. The blend is therefore between green and the saved blue of the input.
    EXPECT_EQ(si.Cutil(), nxFCol(0, 0.5f, 0.5f));
    EXPECT_EQ(si.RenderState()->directSpec, nxFCol(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(si.Bsdf().FirstLobeOfKind(kNxLobeDiffuseRefl)->colour1, nxFCol(0, 0.5f, 0.5f));
  }
}

TEST(DistributionShaderV4, DisplacesOnlyThroughItsChildLayers) {
  ShadeFixture<DistributionShaderV4> f;
  nxShadingInterface& si = layertest::Point(f.state, 0);
  ASSERT_TRUE(f.node->Displace(si));
  // Without child layers the node adds nothing, and the 1 comes from the input's displacement
  // alone.
  EXPECT_EQ(si.P(), nxVector(0, 1, 0));
  auto* child = f.AddChild();
  child->offset = nxVector(0, 2, 0);
  f.node->coverage = 0.5;
  // Placing the point again discards the first displacement; otherwise the input would move it a
  // second time and the expected 1 + 2 * W would be off by 1.
  nxShadingInterface& again = layertest::Point(f.state, 0);
  ASSERT_TRUE(f.node->Displace(again));
  const double W = layertest::Lum(nxFCol(0.5f, 0.5f, 0.5f));
  // The child moves the point by 2 from where the input left it, at 1. Blending 1 and 3 by W gives
  // 1 * (1 - W) + 3 * W = 1 + 2 * W. Pt isn't moved by the input, so its blend starts at 0.
  EXPECT_NEAR(again.P().y, 1 + 2 * W, 1e-9);
  EXPECT_NEAR(again.Pt().y, 2 * W, 1e-9);
}

TEST(DistributionShaderV4, TheBlendedNormalIsNormalised) {
  ShadeFixture<DistributionShaderV4> f;
  f.tree.Add(new layertest::TurningChild, "Child");
  f.node->SetParam("child_layers", nxString("Child"), nxWhoSystem);
  f.node->coverage = 0.5;
  nxShadingInterface& si = layertest::Point(f.state, 0);
  ASSERT_TRUE(f.node->Displace(si));
  const double W = layertest::Lum(nxFCol(0.5f, 0.5f, 0.5f));
  // The child turns the normal from +y to +x, so the plain blend is (W, 1 - W, 0). Its length is
  // only about 0.71 when W is near one half, and dividing by it makes a unit normal again.
  const double len = std::hypot(W, 1 - W);
  EXPECT_NEAR(si.N().x, W / len, 1e-9);
  EXPECT_NEAR(si.N().y, (1 - W) / len, 1e-9);
  EXPECT_NEAR(si.N().z, 0, 1e-12);
  EXPECT_NEAR(si.P().y, 1 + 2 * W, 1e-9);
}

TEST(DistributionShaderV3, BothFormsOfTheWeight) {
  struct Case {
    const char* what;
    unsigned char version4, breakup;
    double coverage;
    bool limit;  // a maximum altitude one zone above the point
    nxFCol want;
  };
  // The limit of 100 with a zone of 100 puts the point at height 0 exactly one zone inside, hence
  // the argument -1. The older form subtracts this term from the coverage, and the v4 form
  // multiplies the coverage by one minus it.
  const double e1 = FastExp(-1.0);
  const auto grey = [](double v) { return nxFCol(Smooth(v), Smooth(v), Smooth(v)); };
  // The two forms also differ in the breakup. For a breakup of 1 at coverage 0.6 the older form
  // shapes 0.125 + 0.15 + 0.5 = 0.775, and the v4 form shapes (0.5 + 0.1) * 0.25 + 0.6 = 0.75.
  const Case kCases[] = {
      {"default coverage", 0, 0, 0.5, false, nxFCol(0.5f, 0.5f, 0.5f)},
      {"additive limits", 0, 0, 0.9, true, grey(0.9 - e1)},
      {"v4 form scales", 1, 0, 0.9, true, grey(0.9 * (1 - e1))},
      // breakup 0, 0.5, 1 with contrast 0.25
      {"additive breakup", 0, 1, 0.5, false,
       nxFCol(Smooth(-0.5 * 0.25 + 0.5), 0.5f, Smooth(0.5 * 0.25 + 0.5))},
      {"v4 breakup", 1, 1, 0.6, false,
       nxFCol(Smooth((-0.5 + 0.1) * 0.25 + 0.6), Smooth(0.1 * 0.25 + 0.6),
              Smooth((0.5 + 0.1) * 0.25 + 0.6))},
      {"additive breakup and coverage", 0, 1, 0.6, false,
       nxFCol(Smooth(-0.125 + 0.1 * 1.5 + 0.5), Smooth(0.1 * 1.5 + 0.5),
              Smooth(0.125 + 0.1 * 1.5 + 0.5))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ShadeFixture<DistributionShaderV3> f;
    f.node->version4 = c.version4;
    f.node->coverage = c.coverage;
    f.node->fractalBreakup = c.breakup;
    f.tree.Add(new layertest::CountingColour(nxFCol(0, 0.5f, 1)), "B");
    f.node->SetParam("breakup_shader", nxString("B"), nxWhoSystem);
    f.node->limits.limitMaximumAltitude = c.limit;
    f.node->limits.maximumAltitude = 100;
    f.node->limits.maxAltFuzzyZone = 100;
    nxFCol w;
    ASSERT_TRUE(f.node->ComputeWeight(layertest::Point(f.state, 0), w));
    EXPECT_NEAR(w.r, c.want.r, 1e-6);
    EXPECT_NEAR(w.g, c.want.g, 1e-6);
    EXPECT_NEAR(w.b, c.want.b, 1e-6);
  }
}

TEST(DistributionShaders, AnEmptyBreakupLinkInV3AndV2ChangesNothing) {
  {
    ShadeFixture<DistributionShaderV3> f;
    f.node->fractalBreakup = 1;
    f.node->coverage = 1;
    nxShadingInterface& si = f.Shaded();
    // The underlay's blue survives although the coverage is 1, and Shade still answers true. V4
    // behaves differently: with an empty link it goes on with the unshaped weight.
    EXPECT_EQ(si.Cutil(), nxFCol(0, 0, 1));
    EXPECT_EQ(si.Bsdf().lobes[0].colour1, nxFCol(0, 0, 1));
  }
  {
    ShadeFixture<DistributionShaderV2> f;
    f.node->fractalBreakup = 1;
    nxShadingInterface& si = layertest::Point(f.state, 0);
    // Called directly and not through Shaded, because v2 answers false here. The input has been
    // shaded all the same, so its blue is in place.
    EXPECT_FALSE(f.node->Shade(si));
    EXPECT_EQ(si.Cutil(), nxFCol(0, 0, 1));
  }
}

TEST(DistributionShaderV2, TheBreakupWidensTheCoverageAndAddsUnclampedNoise) {
  struct Case {
    nxFCol breakup;
    nxFCol want;
  };
  // Contrast 0.25: noise (v - 0.5) * 0.25, the coverage term (0.6 - 0.5) * 1.5.
  const Case kCases[] = {
      {nxFCol(0, 0.5f, 1),
       nxFCol(Smooth(-0.125 + 0.15 + 0.5), Smooth(0.15 + 0.5), Smooth(0.125 + 0.15 + 0.5))},
      {nxFCol(-1, 2.5f, 0.5f),
       nxFCol(Smooth(-0.375 + 0.15 + 0.5), Smooth(0.5 + 0.15 + 0.5), Smooth(0.15 + 0.5))},
  };
  for (const Case& c : kCases) {
    ShadeFixture<DistributionShaderV2> f;
    // A black underlay below a white layer makes the resulting colour equal to the weight, so the
    // weight can be read from Cutil.
    f.under->colour = nxFCol();
    f.node->diffuseColor = nxManRgb(1, 1, 1, 1);
    f.node->fractalBreakup = 1;
    f.node->fractalContrast = 0.25;
    f.node->coverage = 0.6;
    f.node->fuzzyZoneSoftness = 1;
    // This limit is on by default in v2 and would lower the weight even on flat ground, so it is
    // switched off to leave coverage and breakup alone.
    f.node->limits.limitMaximumSlope = 0;
    f.tree.Add(new layertest::CountingColour(c.breakup), "B");
    f.node->SetParam("breakup_shader", nxString("B"), nxWhoSystem);
    const nxFCol got = f.Shaded().Cutil();
    // In the second case a breakup of -1 shapes -0.375 + 0.15 + 0.5 = 0.275, where a clamped one
    // would give 0.525. A breakup of 2.5 reaches 1.15, which Smooth holds at 1.
    EXPECT_NEAR(got.r, c.want.r, 1e-6);
    EXPECT_NEAR(got.g, c.want.g, 1e-6);
    EXPECT_NEAR(got.b, c.want.b, 1e-6);
  }
}

TEST(DistributionShaderV2, EdgesSitHalfAZoneOutward) {
  // The default maximum slope of 60 degrees with zones of 20, on a 60 degree slope: the fast
  // term of 0.5, not of 0.
  ShadeFixture<DistributionShaderV2> f;
  f.node->fuzzyZoneSoftness = 1;
  f.node->diffuseColor = nxManRgb(1, 1, 1, 1);
  nxShadingInterface& si = layertest::Point(f.state, 0);
  const double a = 60 * M_PI / 180;
  // Tilts the normal 60 degrees away from +y, which puts the slope exactly on the default maximum.
  si.N() = nxVector(std::sin(a), std::cos(a), 0);
  ASSERT_TRUE(f.node->Shade(si));
  // The edge lies half a zone further out, at 70 degrees, so the slope of 60 is (60 - 70) / 20 =
  // -0.5 zones from it. With a term of about 0.61 the shaping gets 0.39 and the weight is about
  // 0.34; without the shift it would be close to 0.
  const double term = FastExp(-0.5);
  EXPECT_NEAR(term, 0.61, 0.001);
  const float w = Smooth(static_cast<float>((-term + 1 - 0.5) * 1) + 0.5);
  // Blue has no red and white has full red, so the red channel is the weight itself.
  EXPECT_NEAR(si.Cutil().r, w, 1e-6);
  EXPECT_NEAR(si.Cutil().b, 1.0f, 1e-6);  // blue below, white over it
  // The BSDF is blended with the Lambert colour.
  EXPECT_NEAR(si.Bsdf().FirstLobeOfKind(kNxLobeDiffuseRefl)->colour1.r, w, 1e-6);
  // V2 displaces only through its input.
  nxShadingInterface& d = layertest::Point(f.state, 0);
  // HasDisplacement answers false for v2, yet Displace still has to pass the call on, or the
  // input's displacement would be lost.
  ASSERT_TRUE(f.node->Displace(d));
  EXPECT_EQ(d.P(), nxVector(0, 1, 0));
}

}  // namespace
