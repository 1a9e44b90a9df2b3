// Tests of the surface layer: its parameter list, first creation against a file read, change
// handling, legacy names, displacement and shading over an input.
#include "plugins/corenodes/surfaces/surface_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/node_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/surface_layer_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// The layout entries as the list shows them.
std::vector<std::string> Times(int n, const char* entry) {
  // The count must not be negative: the cast to size_t would turn -1 into an enormous vector size.
  return std::vector<std::string>(static_cast<size_t>(n), entry);
}
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  // Groups are flattened in the order given and leave no boundary behind, so the grouping in
  // ExpectedParams is for the reader. Moving an entry from the end of one group to the start of
  // the next changes nothing in the comparison.
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The whole declared list after the shader's own parameters.
std::vector<std::string> ExpectedParams() {
  // The result is compared as a vector, so position counts as much as content: one entry inserted
  // in the middle shifts what follows it and the whole comparison fails. The Times() runs stand
  // for repeated layout entries, so their counts must change along with the declared layout.
  return Join({
      {"tab colour_tab", "apply_colour", "[4]", "[13]", "diffuse_colour", "colour_function", "[6]",
       "enable_test_colour", "[4]", "[13]", "test_colour", "[16]"},
      {"tab luminosity_tab", "luminous", "[4]", "[13]", "luminosity_multiplier", "luminosity_tint",
       "luminosity_function", "[16]"},
      {"tab displacement_tab", "[27]", "displacement_direction", "displacement_multiplier",
       "displacement_function", "displacement_offset", "[28]", "[16]"},
      {"tab smoothing_tab", "smoothing_effect", "[4]", "[13]", "smoothing_amount", "[16]", "[14]",
       "[6]", "child_layers", "[6]", "[15]", "[22]"},
      {"tab coverage_breakup_tab", "[27]", "coverage", "[28]", "[6]", "fractal_breakup", "[4]",
       "[13]", "breakup_shader", "[13]", "fractal_contrast"},
      Times(4, "[0]"),
      {"invert_breakup"},
      Times(4, "[0]"),
      {"[4]", "only_breakup_colour"},
      Times(8, "[1]"),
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
      {"use_Y_for_slope", "[3]", "[28]", "[16]"},
      {"tab effects_tab",
       "intersect_underlying",
       "[4]",
       "[13]",
       "intersection_mode",
       "[0]",
       "[27]",
       "intersection_zone",
       "[14]",
       "[6]",
       "smoothing_scale",
       "[15]",
       "intersection_shift",
       "min_intersection_shift",
       "[28]",
       "[1]",
       "[6]",
       "fuzzy_zone_softness",
       "smoother_fuzzy_zones_for_shading",
       "[5]",
       "smoother_fuzzy_zones_for_displacement",
       "[16]"},
  });
}

int Index(const nxBase& node, const char* name) {
  int index = -1;
  // Non-fatal on purpose: gtest's ASSERT macros return without a value, so they cannot be used in
  // a function that returns int. After a failed lookup the caller carries on with whatever index
  // holds, which is -1 unless FindParam wrote to it.
  EXPECT_TRUE(node.FindParam(index, name)) << name;
  return index;
}

TEST(SurfaceLayer, DeclaresItsParametersTabsAndLayoutInOrder) {
  // A bare shader supplies the number of parameters that the layer has before its own begin.
  // Taking the count from an object keeps the expected list valid when the base shader gains or
  // loses a parameter.
  nxshadetest::ColourShader plain;
  SurfaceLayer layer;
  EXPECT_EQ(corenodestest::DescribeParams(layer, plain.NumParams()), ExpectedParams());
  struct Label {
    const char* name;
    const char* text;
  };
  // These labels differ from the names used for lookup: "blend_by_shader" is shown as "Mask by
  // shader". A label can be reworded without touching saved projects or SetParam calls, while the
  // name cannot.
  for (const Label& l :
       {Label{"blend_by_shader", "Mask by shader"}, Label{"blending_shader", "Mask shader"},
        Label{"invert_blendshader", "Invert mask"}, Label{"blend_as_coverage", "Mask as coverage"},
        Label{"use_Y_for_altitude", "Use Y"}, Label{"use_Y_for_slope", "Use Y"},
        Label{"smoother_fuzzy_zones_for_shading", "Better colour/shade continuity"},
        Label{"smoother_fuzzy_zones_for_displacement", "Better displacement continuity"}}) {
    EXPECT_EQ(layer.ParamDisplayName(Index(layer, l.name)), nxString(l.text)) << l.name;
  }
  EXPECT_EQ(layer.diffuseColour.tag, 100);
  EXPECT_EQ(layer.diffuseColour.r, 0.5f);
  EXPECT_EQ(layer.testColour.Rgb(), nxFCol(1, 0, 1));
  EXPECT_EQ(layer.minIntersectionShift, -2.0);
  EXPECT_EQ(layer.altitudeKey, 1);
  EXPECT_EQ(layer.fractalBreakup, 1);
  EXPECT_EQ(layer.blendAsCoverage, 1);
  EXPECT_EQ(layer.limits.minSlopeFuzzyZone, 10.0);
  EXPECT_TRUE(layer.HasDisplacement());
  EXPECT_TRUE(layer.HasShade());
}

// Defaults, ranges and menus the user sees, one row per value parameter in declaration order.
TEST(SurfaceLayer, DefaultsRangesAndMenus) {
  nxshadetest::ColourShader plain;
  SurfaceLayer layer;
  // A row reads name=default, then the range as low..high, then an optional focus value, or the
  // menu in braces as label=value. For example, "luminosity_multiplier=1 0..10 focus 2" is a
  // default of 1 in the range 0 to 10. The menu of displacement_direction spans three adjacent
  // literals without commas, which the compiler joins into one row; a comma between them would
  // make extra rows.
  const std::vector<std::string> want = {
      "apply_colour=1",
      "diffuse_colour=0.5,0.5,0.5 tag 100",
      "colour_function=\"\"",
      "enable_test_colour=0",
      "test_colour=1,0,1 tag 100",
      "luminous=0",
      "luminosity_multiplier=1 0..10 focus 2",
      "luminosity_tint=1,1,1 tag 100",
      "luminosity_function=\"\"",
      "displacement_direction=1 {Along vertical=0|Along normal=1|Vertical only (requires computed "
      "normal)=2|Lateral only (requires computed normal)=3|Lateral normalized (requires computed "
      "normal)=4}",
      "displacement_multiplier=1 0..10 focus 2",
      "displacement_function=\"\"",
      "displacement_offset=0 0..10 focus 2",
      "smoothing_effect=0",
      "smoothing_amount=1 -1..1",
      "child_layers=\"\"",
      "coverage=1",
      "fractal_breakup=1",
      "breakup_shader=\"\"",
      "fractal_contrast=0.5 0..2",
      "invert_breakup=0",
      "only_breakup_colour=0",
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
      "altitude_key=1 {Final position=0|Position in terrain/texture=1}",
      "use_Y_for_altitude=0",
      "limit_maximum_slope=0",
      "maximum_slope_angle=60 0..90",
      "max_slope_fuzzy_zone=20 0..90",
      "limit_minimum_slope=0",
      "minimum_slope_angle=30 0..90",
      "min_slope_fuzzy_zone=10 0..90",
      "slope_key=0 {Final normal=0|Terrain normal=1|Planet/object normal=2}",
      "use_Y_for_slope=0",
      "intersect_underlying=0",
      "intersection_mode=0 {Favour depressions=0|Favour rises=1|Displacement intersection=2}",
      "intersection_zone=2 0..10 focus 2",
      "smoothing_scale=0 0..100 focus 2",
      "intersection_shift=2 -8..8",
      "min_intersection_shift=-2 -8..8",
      "fuzzy_zone_softness=1",
      "smoother_fuzzy_zones_for_shading=0",
      "smoother_fuzzy_zones_for_displacement=0",
  };
  EXPECT_EQ(layertest::DescribeValues(layer, plain.NumParams()), want);
}

TEST(SurfaceLayer, SwitchesStartAndKeepTheirControlsEnabled) {
  SurfaceLayer layer;
  struct State {
    const char* name;
    // What a freshly built layer must show before any SetParam call. apply_colour defaults to 1,
    // so diffuse_colour starts enabled; enable_test_colour defaults to 0, so test_colour starts
    // disabled.
    bool enabled;
  };
  // The initial states follow the switches' defaults; only_breakup_colour has none.
  for (const State& s : {State{"diffuse_colour", true}, State{"colour_function", true},
                         State{"test_colour", false}, State{"luminosity_multiplier", false},
                         State{"luminosity_function", false}, State{"smoothing_amount", false},
                         State{"fractal_contrast", true}, State{"invert_breakup", true},
                         State{"invert_blendshader", false}, State{"blend_as_coverage", false},
                         State{"maximum_altitude", false}, State{"min_slope_fuzzy_zone", false}}) {
    EXPECT_EQ(layer.IsParamGuiEnabled(Index(layer, s.name)), s.enabled) << s.name;
  }
  struct Action {
    const char* source;
    const char* target;
    // Enabled and activated are two separate GUI states. In the table below, the rows that
    // activate are those whose target is a link to a function or shader (colour_function,
    // luminosity_function, breakup_shader, blending_shader); plain values and switches are enabled
    // instead.
    bool activates;  // else enables
  };
  for (const Action& a : {Action{"apply_colour", "diffuse_colour", false},
                          Action{"apply_colour", "colour_function", true},
                          Action{"luminous", "luminosity_tint", false},
                          Action{"luminous", "luminosity_function", true},
                          Action{"smoothing_effect", "smoothing_amount", false},
                          Action{"fractal_breakup", "breakup_shader", true},
                          Action{"fractal_breakup", "only_breakup_colour", false},
                          Action{"blend_by_shader", "blending_shader", true},
                          Action{"blend_by_shader", "blend_as_coverage", false},
                          Action{"limit_minimum_altitude", "min_alt_fuzzy_zone", false},
                          Action{"limit_maximum_slope", "maximum_slope_angle", false}}) {
    SCOPED_TRACE(std::string(a.source) + " " + a.target);
    const int target = Index(layer, a.target);
    // On comes first and off second, so both directions are covered whatever the default is. For
    // apply_colour, already 1, the first pass confirms the state and the second proves that the
    // control follows the switch. The loop variable is unsigned char so that SetParam receives the
    // type the switches are stored in, not int.
    for (unsigned char on : {1, 0}) {
      layer.SetParam(a.source, on, nxWhoSystem, true);
      if (a.activates) {
        EXPECT_EQ(layer.IsParamGuiActivated(target), on == 1);
      } else {
        EXPECT_EQ(layer.IsParamGuiEnabled(target), on == 1);
      }
    }
  }
}

TEST(SurfaceLayer, ANewLayerMakesItsBreakupSiblingWhileAFileReadDoesNot) {
  // Nodes are created by class name below, so the core node classes have to be loaded first.
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase root;
  const nxtest::Output o = nxtest::Capture([&] {
    nxBase* made = nxCreateObject("surface_layer", &root, 1);
    ASSERT_NE(made, nullptr);
    // The lean call stands for what a file read does: it adds the layer and nothing else. A read
    // that also made a sibling would duplicate the fractal that the file itself may contain.
    nxBase* read = nxCreateObjectLean("surface_layer", &root, 1);
    ASSERT_NE(read, nullptr);
  });
  // Three children are the made layer, its fractal and the read layer, in that order. The check is
  // fatal because the indexes below rely on it.
  ASSERT_EQ(root.NumChildren(), 3);
  auto* made = dynamic_cast<SurfaceLayer*>(root.Child(0));
  nxBase* fractal = root.Child(1);
  auto* read = dynamic_cast<SurfaceLayer*>(root.Child(2));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(fractal->RegisteredClassName(), nxString("power_fractal_shader_v3"));
  EXPECT_EQ(fractal->Name(), nxString("Fractal breakup 01"));
  // The pair is tied in both directions: the fractal records the layer it is bundled with, and the
  // layer's breakup_shader holds the fractal's name, which resolves back to the same node.
  EXPECT_EQ(fractal->GetBundledWith(), made);
  EXPECT_EQ(made->breakupShader.LinkString(), nxString("Fractal breakup 01"));
  EXPECT_EQ(made->breakupShader.LinkedNode(true), fractal);
  EXPECT_EQ(made->fractalBreakup, 1);
  EXPECT_EQ(made->onlyBreakupColour, 1);

  // The starting values lie outside the wanted ones, so a first GetParam that reported success
  // without writing would be caught. Neighbouring rows of the Real table also want different
  // numbers (0.5, 1, 0, 1), so a later value left over from the row before would fail too.
  double real = -1;
  unsigned char flag = 9;
  int integer = -1;
  struct Real {
    const char* name;
    double want;
  };
  for (const Real& r : {Real{"colour_contrast", 0.5}, Real{"noise_variation", 1.0},
                        Real{"buoyancy_from_variation", 0.0}, Real{"lead-in_warp_amount", 1.0}}) {
    ASSERT_TRUE(fractal->GetParam(r.name, real, nullptr));
    EXPECT_EQ(real, r.want) << r.name;
  }
  struct Flag {
    const char* name;
    unsigned char want;
  };
  for (const Flag& f : {Flag{"clamp_high_colour", 0}, Flag{"clamp_low_colour", 0},
                        Flag{"apply_displacement", 0}, Flag{"distort_by_normal", 1}}) {
    ASSERT_TRUE(fractal->GetParam(f.name, flag, nullptr));
    EXPECT_EQ(flag, f.want) << f.name;
  }
  ASSERT_TRUE(fractal->GetParam("lead-in_warp_effect", integer, nullptr));
  EXPECT_EQ(integer, 1);

  // Read from a file: the declared defaults, no link.
  EXPECT_EQ(read->onlyBreakupColour, 0);
  // The breakup switch is on in both layers, so it does not tell a made layer from a read one. The
  // difference lies in only_breakup_colour (1 against 0) and in the link.
  EXPECT_EQ(read->fractalBreakup, 1);
  EXPECT_EQ(read->breakupShader.LinkString(), nxString());

  // A second new layer takes the next free number.
  nxtest::Capture([&] { nxCreateObject("surface_layer", &root, 1); });
  // One more layer adds two children, 3 + 2 = 5, with the layer at index 3 and its fractal at
  // index 4. The fractal becomes 02 because 01 is taken; the layer created lean used up no number.
  ASSERT_EQ(root.NumChildren(), 5);
  EXPECT_EQ(root.Child(4)->Name(), nxString("Fractal breakup 02"));
  while (root.NumChildren() > 0) root.DestroyChild(root.NumChildren() - 1, false);
}

TEST(SurfaceLayer, WithoutAParentFirstCreationAnswersFalse) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  SurfaceLayer layer;
  EXPECT_FALSE(layer.OnFirstCreate());
  // A false answer does not mean that the layer is untouched: only_breakup_colour has already been
  // moved from its default of 0 to 1. What is missing is the sibling and therefore the link.
  EXPECT_EQ(layer.onlyBreakupColour, 1);
  EXPECT_EQ(layer.breakupShader.LinkString(), nxString());
}

TEST(SurfaceLayer, SmoothingAmountAboveOneIsStoredAsOne) {
  struct Case {
    double set, want;
  };
  // The upper end is held at 1, so 3 becomes 1, while -1 is the lower end of the declared range
  // and passes unchanged. Both the field and GetParam are read, because the limited value must be
  // what the parameter reports and not just what the member holds.
  for (const Case& c : {Case{3, 1}, Case{-1, -1}, Case{0.25, 0.25}}) {
    SurfaceLayer layer;
    layer.SetParam("smoothing_amount", c.set, nxWhoUser, false);
    EXPECT_EQ(layer.smoothingAmount, c.want) << c.set;
    double stored = 0;
    ASSERT_TRUE(layer.GetParam("smoothing_amount", stored, nullptr));
    EXPECT_EQ(stored, c.want);
  }
}

TEST(SurfaceLayer, TheSmoothingAdviceComesOnceAndOnlyForTheUser) {
  struct Case {
    const char* what;
    nxBase* changer;
    bool advised;
  };
  const std::string advice =
      "This feature works best with \"Smoothing effect\". Smoothing effect will now be enabled.\n";
  // An indirect user change gets no advice and leaves smoothing off, just like a file read. This
  // is stricter than the link handling in UserLinksSwitchTheirFeaturesOnAndOff, where an indirect
  // user change counts as the user's.
  for (const Case& c : {Case{"user", nxWhoUser, true}, Case{"file", nxWhoSystem, false},
                        Case{"indirect", nxWhoUserIndirect, false}}) {
    SCOPED_TRACE(c.what);
    SurfaceLayer layer;
    const nxtest::Output o = nxtest::Capture([&] {
      layer.SetParam("intersect_underlying", static_cast<unsigned char>(1), c.changer, false);
      layer.SetParam("intersection_mode", 2, c.changer, false);
      // Leaving mode 2 and coming back gives the advice a second chance to appear. The output is
      // compared as a whole with a single copy of the text, so a repeat would fail.
      layer.SetParam("intersection_mode", 1, c.changer, false);
      layer.SetParam("intersection_mode", 2, c.changer, false);
    });
    EXPECT_EQ(o.out, c.advised ? advice : std::string());
    EXPECT_EQ(layer.smoothingEffect, c.advised ? 1 : 0);
  }
}

TEST(SurfaceLayer, UserLinksSwitchTheirFeaturesOnAndOff) {
  struct Pair {
    const char* link;
    const char* sw;
  };
  for (const Pair& p :
       {Pair{"colour_function", "apply_colour"}, Pair{"luminosity_function", "luminous"},
        Pair{"breakup_shader", "fractal_breakup"}, Pair{"blending_shader", "blend_by_shader"}}) {
    // The two user changers must flip the switch and the system changer must not. Otherwise
    // loading a project that stores a link together with a switched-off feature would turn that
    // feature back on.
    for (nxBase* changer : {nxWhoUser, nxWhoUserIndirect, nxWhoSystem}) {
      SCOPED_TRACE(std::string(p.link) + (changer == nxWhoSystem ? " system" : " user"));
      nxshadetest::Tree tree;
      tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 1, 1)), "Fn");
      auto* layer = tree.Add(new SurfaceLayer, "Layer");
      // The switch is first forced to the opposite of what linking should produce. For a user,
      // setting the link then takes it from 0 to 1; for the system it must stay 0.
      layer->SetParam(p.sw, static_cast<unsigned char>(0), nxWhoSystem, true);
      layer->SetParam(p.link, nxString("Fn"), changer);
      unsigned char on = 9;
      ASSERT_TRUE(layer->GetParam(p.sw, on, nullptr));
      EXPECT_EQ(on, changer == nxWhoSystem ? 0 : 1);
      // Forced on again, so that clearing the link has something to change in the system case too:
      // a user's empty link takes the switch from 1 to 0, while the system's leaves it at 1.
      layer->SetParam(p.sw, static_cast<unsigned char>(1), nxWhoSystem, true);
      layer->SetParam(p.link, nxString(), changer);
      ASSERT_TRUE(layer->GetParam(p.sw, on, nullptr));
      EXPECT_EQ(on, changer == nxWhoSystem ? 1 : 0);
    }
  }
}

TEST(SurfaceLayer, ReadsTheLegacyNamesOfOlderProjects) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase root;
  const char* text =
      "<lumivale_clip>\n"
      "<surface_layer name=\"Old\" surface_layers=\"Kids\" displacement=\"3.5\""
      " apply_colour=\"0\"/>\n"
      "</lumivale_clip>\n";
  bool ok = false;
  nxtest::Capture([&] { ok = nxBaseXML::ReadBuffer(root, text, "lumivale_clip"); });
  ASSERT_TRUE(ok);
  ASSERT_EQ(root.NumChildren(), 1);
  auto* layer = dynamic_cast<SurfaceLayer*>(root.Child(0));
  ASSERT_NE(layer, nullptr);
  // The old attribute surface_layers lands in child_layers, and displacement lands in
  // displacement_offset. apply_colour is a current name in the same element, and its 0 differs
  // from the default of 1, so old and new names are shown to work side by side.
  EXPECT_EQ(layer->childLayers.LinkString(), nxString("Kids"));
  EXPECT_EQ(layer->displacementOffset, 3.5);
  EXPECT_EQ(layer->applyColour, 0);
  // Read, not made: no breakup sibling and the declared defaults.
  EXPECT_EQ(layer->onlyBreakupColour, 0);
  // Names are compared whole.
  nxtest::Capture([&] { layer->SetParamFromString("Displacement", nxString("7"), nxWhoSystem); });
  // The capital D matches neither the legacy name nor a current one, so the value stays at 3.5
  // instead of becoming 7.
  EXPECT_EQ(layer->displacementOffset, 3.5);
  root.DestroyChild(0, false);
}

// A layer over an underlay shading blue with a specular lobe, both in one tree.
struct ShadeFixture {
  // The tree has to stay the first member: members are initialised in declaration order, and the
  // initialisers of under and layer already call tree.Add.
  nxshadetest::Tree tree;
  layertest::Underlay* under = tree.Add(new layertest::Underlay, "Under");
  SurfaceLayer* layer = tree.Add(new SurfaceLayer, "Layer");
  nxShadingState state;
  ShadeFixture() {
    nxshadetest::Tree::LinkInput(layer, "Under");
    // Breakup is on by default, so it is switched off here to leave the weight to coverage, which
    // defaults to 1. Tests that need breakup turn it back on. These are plain field writes, which
    // bypass SetParam and with it the reactions to a change.
    layer->fractalBreakup = 0;
    layer->diffuseColour = nxManRgb(1, 0, 0, 1);
  }
  nxShadingInterface& Shaded() {
    // Repeated calls work on the same state, so a test that shades twice must check the first
    // result before asking for the second.
    nxShadingInterface& si = layertest::Point(state, 0);
    EXPECT_TRUE(layer->Shade(si));
    return si;
  }
};

TEST(SurfaceLayer, NothingSwitchedOnLeavesTheInputsShading) {
  ShadeFixture f;
  // With the colour off, nothing in the fixture gives the layer a surface of its own: luminosity,
  // test colour and child layers are off or empty by default. Coverage is still 1, so full weight
  // alone must not wipe out the input's blue, its two lobes or its specular.
  f.layer->applyColour = 0;
  nxShadingInterface& si = f.Shaded();
  EXPECT_EQ(si.Cutil(), nxFCol(0, 0, 1));
  EXPECT_EQ(si.Bsdf().lobes.size(), 2u);
  EXPECT_EQ(si.RenderState()->directSpec, nxFCol(0.5f, 0.5f, 0.5f));
}

TEST(SurfaceLayer, FullWeightLeavesOneLambertLobeAndNoSpecular) {
  ShadeFixture f;
  nxShadingInterface& si = f.Shaded();
  // Fatal, because lobes[0] is read next. At weight 1 the input's share is 1 - 1 = 0, so its lobes
  // must be gone altogether and not merely scaled to black.
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().lobes[0].kind, kNxLobeDiffuseRefl);
  EXPECT_EQ(si.Bsdf().lobes[0].colour1, nxFCol(1, 0, 0));
  EXPECT_EQ(si.Cutil(), nxFCol(1, 0, 0));
  EXPECT_EQ(si.RenderState()->directSpec, nxFCol());
  // What the layer does not write stays the input's.
  EXPECT_EQ(si.Ao_surf(), nxFCol(0.25f, 0.25f, 0.25f));
}

TEST(SurfaceLayer, PartialWeightBlendsTheInputBack) {
  ShadeFixture f;
  f.layer->coverage = 0.5;  // 0.5 after shaping
  nxShadingInterface& si = f.Shaded();
  // Red at 0.5 plus the underlay's blue at 0.5 gives (0.5, 0, 0.5). The layer's own directSpec is
  // 0, so 0.5 * 0.5 leaves 0.25. Ao_surf stays at 0.25 and is not halved, because the layer's side
  // still carries the input's value and blending equal values changes nothing.
  EXPECT_EQ(si.Cutil(), nxFCol(0.5f, 0, 0.5f));
  EXPECT_EQ(si.RenderState()->directSpec, nxFCol(0.25f, 0.25f, 0.25f));
  EXPECT_EQ(si.Ao_surf(), nxFCol(0.25f, 0.25f, 0.25f));
  // Lobes are looked up by kind because a partial blend keeps lobes from both sides. The diffuse
  // one holds the layer's red and the input's blue together in a single lobe.
  const nxBsdfComponent* lambert = si.Bsdf().FirstLobeOfKind(kNxLobeDiffuseRefl);
  ASSERT_NE(lambert, nullptr);
  EXPECT_EQ(lambert->colour1, nxFCol(0.5f, 0, 0.5f));
  const nxBsdfComponent* specular = si.Bsdf().FirstLobeOfKind(kNxLobeSpecularRefl);
  ASSERT_NE(specular, nullptr);
  EXPECT_EQ(specular->colour1, nxFCol(0.05f, 0.05f, 0.05f));
}

TEST(SurfaceLayer, TestColourAndLuminosityMakeTheOwnSurface) {
  ShadeFixture f;
  // apply_colour is still on with red as the diffuse colour, so the green result shows that the
  // test colour takes precedence.
  f.layer->enableTestColour = 1;
  f.layer->testColour = nxManRgb(0, 1, 0, 1);
  f.layer->luminous = 1;
  f.layer->luminosityMultiplier = 2;
  f.layer->luminosityTint = nxManRgb(1, 0.5f, 0, 1);
  f.tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Glow");
  f.layer->SetParam("luminosity_function", nxString("Glow"), nxWhoSystem);
  nxShadingInterface& si = f.Shaded();
  EXPECT_EQ(si.Cutil(), nxFCol(0, 1, 0));
  // Tint times multiplier times function: (1, 0.5, 0) * 2 * 0.5 = (1, 0.5, 0).
  EXPECT_EQ(si.Bsdf().emission, nxFCol(1, 0.5f, 0));
  // Luminous alone adds to what the input left.
  f.layer->enableTestColour = 0;
  f.layer->applyColour = 0;
  nxShadingInterface& lit = f.Shaded();
  EXPECT_EQ(lit.Cutil(), nxFCol(0, 0, 1));
  EXPECT_EQ(lit.Bsdf().lobes.size(), 2u);
  EXPECT_EQ(lit.Bsdf().emission, nxFCol(1, 0.5f, 0));
}

TEST(SurfaceLayer, ChildLayersShadeOverTheOwnSurfaceBeforeTheBlend) {
  for (double coverage : {1.0, 0.5}) {
    SCOPED_TRACE(coverage);
    ShadeFixture f;
    auto* child = f.tree.Add(new nxshadetest::ColourShader(nxFCol(0, 1, 0)), "Child");
    f.layer->SetParam("child_layers", nxString("Child"), nxWhoSystem);
    f.layer->coverage = coverage;
    nxShadingInterface& si = f.Shaded();
    EXPECT_EQ(child->shadeCalls, 1);
    // The fixture's red appears in neither result, since the child has covered it before the input
    // is mixed in. At 0.5 the mix is half green and half blue. Were the child run after the blend,
    // it would give pure green at both coverages.
    EXPECT_EQ(si.Cutil(), coverage == 1.0 ? nxFCol(0, 1, 0) : nxFCol(0, 0.5f, 0.5f));
  }
  // Child layers alone make the layer act even with everything else off.
  ShadeFixture f;
  f.tree.Add(new nxshadetest::ColourShader(nxFCol(0, 1, 0)), "Child");
  f.layer->SetParam("child_layers", nxString("Child"), nxWhoSystem);
  f.layer->applyColour = 0;
  EXPECT_EQ(f.Shaded().Cutil(), nxFCol(0, 1, 0));
}

// Writes 1 into every per-point colour output of the render state.
class FillsEveryOutput : public nxshadetest::ColourShader {
 public:
  // The fields set here must match the outputs table of the next test, whose expected values
  // assume that the layer's side is 1 in each of them.
  bool Shade(nxShadingInterface& si) override {
    nxRenderState& s = *si.RenderState();
    for (nxFCol* x :
         {&s.Cutil, &s.Cemit_surf, &s.directDiff, &s.directSpec, &s.Ao_surf, &s.Oo_surf,
          &s.Cdirect_atmo, &s.Cindirect_atmo, &s.Ao_atmo, &s.Pos_cloud, &s.MotionDepth_cloud,
          &s.Cdirect_cloud, &s.Cindirect_cloud, &s.Ao_cloud, &s.Oo_atmo, &s.indirectDiffRefl,
          &s.indirectDiffTrans, &s.indirectSpecRefl, &s.indirectSpecTrans})
      *x = nxFCol(1, 1, 1);
    return true;
  }
};

TEST(SurfaceLayer, TheBlendCoversTheFifteenOutputsOfTheSurfaceBlendSet) {
  ShadeFixture f;
  f.tree.Add(new FillsEveryOutput, "Child");
  f.layer->SetParam("child_layers", nxString("Child"), nxWhoSystem);
  f.layer->coverage = 0.5;
  f.layer->applyColour = 0;
  // Shaded() cannot be used here, because the outputs have to be cleared after the point is set up
  // and before the layer shades.
  nxShadingInterface& si = layertest::Point(f.state, 0);
  nxRenderState& s = *si.RenderState();
  struct Output {
    const char* name;
    nxFCol* value;
    // True when the input is mixed back by the weight; false when the layer's value is kept whole
    // even at partial weight. Ao_cloud is blended although the other four cloud outputs are not.
    bool blended;
  };
  const Output outputs[] = {
      {"Cutil", &s.Cutil, true},
      {"Cemit_surf", &s.Cemit_surf, true},
      {"directDiff", &s.directDiff, true},
      {"indirectDiffRefl", &s.indirectDiffRefl, true},
      {"indirectDiffTrans", &s.indirectDiffTrans, true},
      {"directSpec", &s.directSpec, true},
      {"indirectSpecRefl", &s.indirectSpecRefl, true},
      {"indirectSpecTrans", &s.indirectSpecTrans, true},
      {"Ao_surf", &s.Ao_surf, true},
      {"Oo_surf", &s.Oo_surf, true},
      {"Cdirect_atmo", &s.Cdirect_atmo, true},
      {"Cindirect_atmo", &s.Cindirect_atmo, true},
      {"Ao_atmo", &s.Ao_atmo, true},
      {"Pos_cloud", &s.Pos_cloud, false},
      {"MotionDepth_cloud", &s.MotionDepth_cloud, false},
      {"Cdirect_cloud", &s.Cdirect_cloud, false},
      {"Cindirect_cloud", &s.Cindirect_cloud, false},
      {"Ao_cloud", &s.Ao_cloud, true},
      {"Oo_atmo", &s.Oo_atmo, true},
  };
  // The underlay leaves Cutil blue, Ao_surf 0.25 and directSpec 0.5; everything else is 0.
  for (const Output& o : outputs) *o.value = nxFCol();
  ASSERT_TRUE(f.layer->Shade(si));
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.name);
    nxFCol below;
    if (o.value == &s.Cutil) below = nxFCol(0, 0, 1);
    if (o.value == &s.Ao_surf) below = nxFCol(0.25f, 0.25f, 0.25f);
    if (o.value == &s.directSpec) below = nxFCol(0.5f, 0.5f, 0.5f);
    // At weight 0.5 a blended output is half the input plus 0.5: Ao_surf gives 0.125 + 0.5 =
    // 0.625, directSpec 0.25 + 0.5 = 0.75, and outputs that were 0 give 0.5. An unblended output
    // stays at 1, so the two kinds cannot be confused.
    const nxFCol want = o.blended ? below * 0.5f + nxFCol(0.5f, 0.5f, 0.5f) : nxFCol(1, 1, 1);
    EXPECT_EQ(*o.value, want);
  }
}

TEST(SurfaceLayer, DisabledLayersLeaveTheInputAlone) {
  ShadeFixture f;
  f.layer->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  // An offset that would move the point visibly if the disabled layer still took part. A disabled
  // layer must still run its input, so the underlay's lift of 1 remains.
  f.layer->displacementOffset = 5;
  nxShadingInterface& si = f.Shaded();
  EXPECT_EQ(si.Cutil(), nxFCol(0, 0, 1));
  ASSERT_TRUE(f.layer->Displace(si));
  EXPECT_EQ(si.P(), nxVector(0, 1, 0));  // the underlay's lift only
}

TEST(SurfaceLayer, DisplacementDirectionsSmoothingAndFunction) {
  // n has unit length (0.36 + 0.64 = 1) and leans away from ng, so the directions give different
  // results. Its part along ng is (0, 0.8, 0) and the remainder is (0.6, 0, 0), which normalises
  // to (1, 0, 0). An unknown direction such as 9 falls back to the normal.
  const nxVector n(0.6, 0.8, 0), ng(0, 1, 0);
  struct Case {
    const char* what;
    int direction;
    unsigned char smoothing;
    bool function;
    nxVector move;  // per unit of amount
  };
  const Case kCases[] = {
      {"vertical", 0, 0, false, ng},
      {"normal", 1, 0, false, n},
      {"vertical only", 2, 0, false, nxVector(0, 0.8, 0)},
      {"lateral only", 3, 0, false, nxVector(0.6, 0, 0)},
      {"lateral normalised", 4, 0, false, nxVector(1, 0, 0)},
      {"unknown", 9, 0, false, n},
      {"smoothing", 1, 1, false, n},
      {"function", 1, 0, true, n},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxshadetest::Tree tree;
    auto* layer = tree.Add(new SurfaceLayer, "Layer");
    tree.Add(new nxshadetest::FloatFunction(2.0f), "Amount");
    layer->fractalBreakup = 0;
    layer->displacementDirection = c.direction;
    layer->displacementOffset = 1;
    layer->displacementMultiplier = 3;
    layer->smoothingEffect = c.smoothing;
    layer->smoothingAmount = 0.25;
    if (c.function) layer->SetParam("displacement_function", nxString("Amount"), nxWhoSystem);
    nxShadingState state;
    nxShadingInterface& si = layertest::Point(state, 0, ng);
    si.P() = nxVector(0, 4, 0);  // the texture position Pt stays at 0
    si.N() = n;
    ASSERT_TRUE(layer->Displace(si));
    // The amount is offset plus function times multiplier, 1 + 2 * 3 = 7. Without a linked
    // function the multiplier has no effect and the offset of 1 is left.
    const double amount = c.function ? 1 + 2 * 3 : 1;
    // Displacement uses the luminance of the weight colour as one scalar. The expected point
    // therefore keeps a share of 1 - W of the start instead of assuming that a white weight comes
    // out as exactly 1.
    const double W = layertest::Lum(nxFCol(1, 1, 1));
    const nxVector start(0, 4, 0);
    // Smoothing pulls P towards Pt by the smoothing amount before the displacement is added: 4 *
    // 0.75 = 3, and moving by n then gives (0.6, 3.8, 0). The function case starts from the full 4
    // and gives (4.2, 9.6, 0).
    const nxVector own = (c.smoothing ? start * 0.75 : start) + c.move * amount;
    const nxVector want = start * (1 - W) + own * W;
    EXPECT_NEAR(si.P().x, want.x, 1e-9);
    EXPECT_NEAR(si.P().y, want.y, 1e-9);
    EXPECT_NEAR(si.P().z, want.z, 1e-9);
  }
}

TEST(SurfaceLayer, ZeroWeightKeepsTheInputsDisplacement) {
  ShadeFixture f;
  // Unlike a disabled layer, this one is active and weighted to nothing: its offset of 5 must
  // vanish while the underlay's lift of 1 stays.
  f.layer->coverage = 0;
  f.layer->displacementOffset = 5;
  nxShadingInterface& si = layertest::Point(f.state, 0);
  ASSERT_TRUE(f.layer->Displace(si));
  EXPECT_EQ(si.P(), nxVector(0, 1, 0));
}

TEST(SurfaceLayer, TheDisplacementWeightSkipsTheBreakupWhenItIsOnlyForColour) {
  ShadeFixture f;
  auto* breakup = f.tree.Add(new layertest::CountingColour(nxFCol(0, 0, 0)), "Breakup");
  f.layer->SetParam("breakup_shader", nxString("Breakup"), nxWhoSystem);
  f.layer->fractalBreakup = 1;
  f.layer->onlyBreakupColour = 1;
  f.layer->coverage = 0.5;
  nxShadingInterface& si = layertest::Point(f.state, 0);
  ASSERT_TRUE(f.layer->Displace(si));
  // The count runs on through the whole test: 0 after displacing with breakup restricted to
  // colour, 1 after shading, and 2 once displacement is allowed to use it.
  EXPECT_EQ(breakup->reads, 0);
  // Shading still frays the colour.
  ASSERT_TRUE(f.layer->Shade(layertest::Point(f.state, 0)));
  EXPECT_EQ(breakup->reads, 1);
  f.layer->onlyBreakupColour = 0;
  ASSERT_TRUE(f.layer->Displace(layertest::Point(f.state, 0)));
  EXPECT_EQ(breakup->reads, 2);
}

TEST(SurfaceLayer, PartialWeightBlendsTheChildLayersDisplacementBack) {
  // A mask of luminance 0.2125 applied after the shaping gives that weight in every channel.
  ShadeFixture f;
  f.tree.Add(new layertest::TurningChild, "Child");
  f.layer->SetParam("child_layers", nxString("Child"), nxWhoSystem);
  f.tree.Add(new layertest::CountingColour(nxFCol(1, 0, 0)), "Mask");
  f.layer->SetParam("blending_shader", nxString("Mask"), nxWhoSystem);
  // Set by hand, because a link made by the system changer does not switch its feature on.
  f.layer->blendByShader = 1;
  f.layer->blendAsCoverage = 0;
  nxShadingInterface& si = layertest::Point(f.state, 0);
  ASSERT_TRUE(f.layer->Displace(si));
  // The red mask has luminance 0.2125, which becomes a grey weight, and displacement takes the
  // luminance of that grey. With blend_as_coverage off the mask skips the shaping, which would
  // otherwise alter the number.
  const double W = layertest::Lum(nxFCol(0.2125f, 0.2125f, 0.2125f));
  EXPECT_NEAR(si.Pt().y, 2 * W, 1e-7);
  // The underlay lifts P by 1 in full and the child moves it by 2, of which the share W survives.
  // Pt shows the child's move alone.
  EXPECT_NEAR(si.P().y, 1 + 2 * W, 1e-7);
  // The child turns the normal from (0, 1, 0) to (1, 0, 0). The mix (W, 1 - W, 0) is shorter than
  // 1 and must be normalised again: with W about 0.2125 its length is about 0.816, giving roughly
  // (0.26, 0.97, 0).
  const double len = std::hypot(W, 1 - W);
  EXPECT_NEAR(si.N().x, W / len, 1e-7);
  EXPECT_NEAR(si.N().y, (1 - W) / len, 1e-7);
  EXPECT_NEAR(si.N().z, 0, 1e-12);
}

TEST(SurfaceLayer, LuminosityIsMadeOnlyForColourOrEmission) {
  struct Case {
    unsigned char doCo, doCe;
    nxFCol emission;
  };
  // Tint (0.5, 0.25, 1) times multiplier 2, with no function linked. The blue value of 2 also
  // shows that emission is not limited to 1.
  const nxFCol lit(1, 0.5f, 2);
  for (const Case& c : {Case{0, 0, nxFCol()}, Case{0, 1, lit}, Case{1, 0, lit}}) {
    SCOPED_TRACE(c.doCo * 10 + c.doCe);
    ShadeFixture f;
    f.layer->applyColour = 0;
    f.layer->luminous = 1;
    f.layer->luminosityTint = nxManRgb(0.5f, 0.25f, 1, 1);
    f.layer->luminosityMultiplier = 2;
    nxShadingInterface& si = layertest::Point(f.state, 0);
    // Either request is enough to make the luminosity; with both off the emission stays at zero.
    // The flags are set after Point and before Shade so that the layer sees them.
    si.RenderState()->doCo = c.doCo;
    si.RenderState()->doCe = c.doCe;
    ASSERT_TRUE(f.layer->Shade(si));
    EXPECT_EQ(si.Bsdf().emission, c.emission);
  }
}

TEST(SurfaceLayer, ShadingAndDisplacementEachUseTheirOwnSmootherSwitch) {
  // On a maximum altitude: the smooth term gives weight 0, the fast one a sliver.
  const float sliver = layertest::Smooth(1.0 - layertest::FastExp(0.0));
  for (bool smoothShading : {true, false}) {
    SCOPED_TRACE(smoothShading);
    ShadeFixture f;
    f.layer->limits.limitMaximumAltitude = 1;
    f.layer->limits.maximumAltitude = 0;
    f.layer->limits.useYForAltitude = 1;
    f.layer->displacementOffset = 1;
    f.layer->smootherFuzzyZonesForShading = smoothShading;
    // The two switches are set opposite to each other in both passes, so a layer that read one
    // switch for both jobs would fail.
    f.layer->smootherFuzzyZonesForDisplacement = !smoothShading;
    nxShadingInterface& si = layertest::Point(f.state, 0);
    ASSERT_TRUE(f.layer->Shade(si));
    // The layer is red over a blue input, so the red channel is the shading weight itself.
    EXPECT_NEAR(si.Cutil().r, smoothShading ? 0.0f : sliver, 1e-6);
    nxShadingInterface& d = layertest::Point(f.state, 0);
    ASSERT_TRUE(f.layer->Displace(d));
    // Displacement has the reverse setting: when shading is smooth it uses the fast term and gets
    // the sliver, otherwise its weight is 0. The result is the underlay's 1 plus the offset of 1
    // scaled by that weight.
    const double W = smoothShading ? layertest::Lum(nxFCol(sliver, sliver, sliver)) : 0.0;
    EXPECT_NEAR(d.P().y, 1 + W, 1e-7);
  }
}

TEST(SurfaceLayer, ManagedColoursReachTheShadingInRenderSpace) {
  layertest::ScopedShaderParamsTransform transform;
  const nxManRgb managed(1, 0.5f, 0, 100);
  // All three channels differ from the managed colour, so a colour that reached the shading
  // unconverted would be noticed. The blocks below check the diffuse colour, test colour and
  // luminosity tint separately, each with a fresh fixture.
  const nxFCol render(0, 0.25f, 1);
  {
    ShadeFixture f;
    f.layer->diffuseColour = managed;
    EXPECT_EQ(f.Shaded().Cutil(), render);
  }
  {
    ShadeFixture f;
    f.layer->enableTestColour = 1;
    f.layer->testColour = managed;
    EXPECT_EQ(f.Shaded().Cutil(), render);
  }
  {
    ShadeFixture f;
    f.layer->luminous = 1;
    f.layer->luminosityTint = managed;
    EXPECT_EQ(f.Shaded().Bsdf().emission, render);
  }
}

TEST(SurfaceLayer, IntersectingLayersDisplaceFromTheUndisplacedGeometry) {
  ShadeFixture f;
  f.layer->intersectUnderlying = 1;
  f.layer->intersectionMode = 2;
  f.layer->displacementOffset = 0.5;
  nxShadingInterface& si = layertest::Point(f.state, 0);
  // P is moved far from the undisplaced position on purpose. Starting from it, the underlay's lift
  // and the offset would end above 9, so the upper bound below proves that the layer began from
  // the undisplaced geometry instead.
  si.P() = nxVector(0, 9, 0);
  ASSERT_TRUE(f.layer->Displace(si));
  EXPECT_EQ(f.under->displaceCalls, 1);
  // The layer lies above the underlay: full weight, and P ends above the underlay's 1.
  EXPECT_GT(si.P().y, 1.5);
  EXPECT_LT(si.P().y, 9.0);
  // Shading re-runs the underlay and leaves the point where it was.
  const nxVector before = si.P();
  ASSERT_TRUE(f.layer->Shade(si));
  EXPECT_EQ(f.under->displaceCalls, 2);
  EXPECT_EQ(si.P(), before);
}

}  // namespace
