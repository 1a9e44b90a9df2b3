// Tests of the power fractal v3's parameters: the two modes' lists, defaults, the old names,
// the coupled scales and octave count, derived values and GUI enabling.
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

using corenodestest::ExpectMenu;

// The listing starts at the index of "seed", so parameters the node inherits ahead of it are left
// out and the expected lists hold just the fractal's own part. EXPECT_TRUE is used because the
// ASSERT macros return void and cannot compile in a function that returns a vector.
std::vector<std::string> FromSeed(const nxBase& node) {
  int seed = 0;
  EXPECT_TRUE(node.FindParam(seed, "seed"));
  return corenodestest::DescribeParams(node, seed);
}

// Compared whole and in order, so adding, removing, renaming or moving any entry of terrain mode,
// layout entries included, needs the same change here. The text after "button" or "tab" and the
// plain names are the parameter names by which FindParam and SetParam reach a parameter.
const std::vector<std::string> kTerrainParams = {"seed",
                                                 "[12]",
                                                 "[4]",
                                                 "button randomise_button",
                                                 "[8]",
                                                 "tab scale_tab",
                                                 "[27]",
                                                 "feature_scale",
                                                 "[6]",
                                                 "lead-in_scale",
                                                 "smallest_scale",
                                                 "noise_octaves",
                                                 "[28]",
                                                 "[14]",
                                                 "damp_lead-in",
                                                 "damp_lead-in_dry_mix",
                                                 "global_var_damper",
                                                 "[15]",
                                                 "[7]",
                                                 "obey_smoothing_filter",
                                                 "[6]",
                                                 "[27]",
                                                 "noise_stretch_XYZ",
                                                 "[28]",
                                                 "[16]",
                                                 "tab colour_tab",
                                                 "apply_high_colour",
                                                 "[4]",
                                                 "[13]",
                                                 "high_colour",
                                                 "apply_low_colour",
                                                 "[4]",
                                                 "[13]",
                                                 "low_colour",
                                                 "[0]",
                                                 "[6]",
                                                 "[27]",
                                                 "colour_contrast",
                                                 "colour_offset",
                                                 "colour_roughness",
                                                 "[28]",
                                                 "clamp_high_colour",
                                                 "clamp_low_colour",
                                                 "[1]",
                                                 "[16]",
                                                 "tab displacement_tab",
                                                 "apply_displacement",
                                                 "[0]",
                                                 "[4]",
                                                 "[13]",
                                                 "displacement_direction",
                                                 "[1]",
                                                 "[0]",
                                                 "[27]",
                                                 "displacement_amplitude",
                                                 "displacement_offset",
                                                 "displacement_roughness",
                                                 "displacement_spike_limit",
                                                 "[28]",
                                                 "[0]",
                                                 "continue_spike_limit",
                                                 "[1]",
                                                 "adjust_coastline",
                                                 "[0]",
                                                 "[27]",
                                                 "coastline_altitude",
                                                 "coastline_smoothing",
                                                 "[28]",
                                                 "[1]",
                                                 "[1]",
                                                 "[16]",
                                                 "tab tweak_tab",
                                                 "[27]",
                                                 "noise_flavour",
                                                 "ridge_smoothing",
                                                 "gully_smoothing",
                                                 "[6]",
                                                 "noise_variation",
                                                 "[28]",
                                                 "[0]",
                                                 "[27]",
                                                 "variation_method",
                                                 "buoyancy_from_variation",
                                                 "clumping_of_variation",
                                                 "[28]",
                                                 "[1]",
                                                 "[6]",
                                                 "better_colour_continuity",
                                                 "[5]",
                                                 "better_displacement_continuity",
                                                 "[16]",
                                                 "tab warping_tab",
                                                 "distort_by_normal",
                                                 "[4]",
                                                 "[13]",
                                                 "distortion_by_normal",
                                                 "[6]",
                                                 "[27]",
                                                 "lead-in_warp_effect",
                                                 "[28]",
                                                 "[0]",
                                                 "[27]",
                                                 "lead-in_warp_amount",
                                                 "less_warp_at_feature_scale",
                                                 "[28]",
                                                 "[5]",
                                                 "allow_vertical_warp",
                                                 "[1]",
                                                 "[16]",
                                                 "tab animation_tab",
                                                 "four-d_noise",
                                                 "four-d_noise_speed",
                                                 "[18]",
                                                 "reference_frame_number",
                                                 "[16]",
                                                 "blend_by_shader",
                                                 "[4]",
                                                 "[13]",
                                                 "blending_shader",
                                                 "[0]",
                                                 "fit_blendshader_to_this",
                                                 "[5]",
                                                 "invert_blendshader",
                                                 "[1]"};

// Cloud mode's list differs from terrain's in its names: "contrast", "coverage_adjust",
// "roughness", "clamp_high" and "clamp_low" replace the "colour_" and "clamp_..._colour" ones, and
// there is no "displacement_tab". The colour pair, the displacement group and the distortion by
// normal stand here between "[14]" and "[15]", which they do not in terrain mode. Entries common
// to both modes have to be edited in both lists.
const std::vector<std::string> kCloudParams = {"seed",
                                               "[12]",
                                               "[4]",
                                               "button randomise_button",
                                               "[8]",
                                               "tab scale_tab",
                                               "[27]",
                                               "feature_scale",
                                               "[6]",
                                               "lead-in_scale",
                                               "smallest_scale",
                                               "noise_octaves",
                                               "[28]",
                                               "[14]",
                                               "damp_lead-in",
                                               "damp_lead-in_dry_mix",
                                               "global_var_damper",
                                               "[15]",
                                               "[7]",
                                               "obey_smoothing_filter",
                                               "[6]",
                                               "[27]",
                                               "noise_stretch_XYZ",
                                               "[28]",
                                               "[16]",
                                               "tab colour_tab",
                                               "[14]",
                                               "apply_high_colour",
                                               "[4]",
                                               "[13]",
                                               "high_colour",
                                               "apply_low_colour",
                                               "[4]",
                                               "[13]",
                                               "low_colour",
                                               "[15]",
                                               "[27]",
                                               "contrast",
                                               "coverage_adjust",
                                               "roughness",
                                               "[28]",
                                               "clamp_high",
                                               "clamp_low",
                                               "[16]",
                                               "[14]",
                                               "apply_displacement",
                                               "[0]",
                                               "[4]",
                                               "[13]",
                                               "displacement_direction",
                                               "[1]",
                                               "[0]",
                                               "[27]",
                                               "displacement_amplitude",
                                               "displacement_offset",
                                               "displacement_roughness",
                                               "displacement_spike_limit",
                                               "[28]",
                                               "[0]",
                                               "continue_spike_limit",
                                               "[1]",
                                               "adjust_coastline",
                                               "[0]",
                                               "[27]",
                                               "coastline_altitude",
                                               "coastline_smoothing",
                                               "[28]",
                                               "[1]",
                                               "[1]",
                                               "[15]",
                                               "tab tweak_tab",
                                               "[27]",
                                               "noise_flavour",
                                               "ridge_smoothing",
                                               "gully_smoothing",
                                               "[6]",
                                               "noise_variation",
                                               "[28]",
                                               "[0]",
                                               "[27]",
                                               "variation_method",
                                               "buoyancy_from_variation",
                                               "clumping_of_variation",
                                               "[28]",
                                               "[1]",
                                               "[6]",
                                               "better_colour_continuity",
                                               "[5]",
                                               "better_displacement_continuity",
                                               "[16]",
                                               "tab warping_tab",
                                               "[14]",
                                               "distort_by_normal",
                                               "[4]",
                                               "[13]",
                                               "distortion_by_normal",
                                               "[6]",
                                               "[15]",
                                               "[27]",
                                               "lead-in_warp_effect",
                                               "[28]",
                                               "[0]",
                                               "[27]",
                                               "lead-in_warp_amount",
                                               "less_warp_at_feature_scale",
                                               "[28]",
                                               "[5]",
                                               "allow_vertical_warp",
                                               "[1]",
                                               "[16]",
                                               "tab animation_tab",
                                               "four-d_noise",
                                               "four-d_noise_speed",
                                               "[18]",
                                               "reference_frame_number",
                                               "[16]",
                                               "blend_by_shader",
                                               "[4]",
                                               "[13]",
                                               "blending_shader",
                                               "[0]",
                                               "fit_blendshader_to_this",
                                               "[5]",
                                               "invert_blendshader",
                                               "[1]"};

// Creates the nodes by class name, so it covers the registration as well as the declarations. The
// core nodes must be loaded first, or the names have nothing to resolve to; the ASSERT stops the
// test there.
TEST(PowerFractalShaderV3, BothClassesByNameDeclareTheirModesFullListInOrder) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  struct Case {
    const char* className;
    const std::vector<std::string>* params;
  };
  // The cases point at the two namespace-level lists rather than copying them, which is sound
  // because those vectors outlive the loop.
  for (const Case& c : {Case{"power_fractal_shader_v3", &kTerrainParams},
                        Case{"cloud_fractal_shader_v3", &kCloudParams}}) {
    SCOPED_TRACE(c.className);
    // The null check below must be an ASSERT, since the next line dereferences the node.
    nxBase* node = nxCreateObjectLean(c.className, nullptr, 0);
    ASSERT_NE(node, nullptr);
    // A non-fatal check, so that a mismatch still reaches the destroy call and the node is not
    // leaked.
    EXPECT_EQ(FromSeed(*node), *c.params);
    EXPECT_TRUE(nxDestroyObject(node));
  }
}

// Every value parameter's text but the seed, which is drawn anew for every node.
std::vector<std::string> ValueTexts(nxBase& node) {
  // Unlike FromSeed this walks from parameter 0, so the inherited parameters are part of the
  // result too.
  std::vector<std::string> out;
  for (int i = 0; i < node.NumParams(); ++i) {
    // Relies on the order of the parameter type values: types below kNxParamPushButton hold a
    // value with a text form, while those from it upward are skipped. The seed has to go because
    // two nodes draw different ones and would almost never compare equal.
    if (node.ParamType(i) >= kNxParamPushButton || node.ParamName(i) == nxString("seed")) continue;
    nxString text;
    node.GetStringFromParam(i, text, nullptr);
    // Putting the name in front of the text makes a failed comparison show which parameter
    // differs, and keeps two parameters with equal values from being mistaken for each other.
    out.push_back(std::string(node.ParamName(i).Str()) + "=" + text.Str());
  }
  return out;
}

// Calls the two factory functions directly instead of going through a class name, since one name
// covers both entries. The declared lists are compared first and then the values, as equal lists
// alone would not reveal a different default.
TEST(PowerFractalShaderV3, ColourAndDisplacementEntriesBuildIndistinguishableNodes) {
  std::unique_ptr<nxBase> colour(PowerFractalShaderV3_create_colour());
  std::unique_ptr<nxBase> displacement(PowerFractalShaderV3_create_displacement());
  EXPECT_EQ(FromSeed(*colour), FromSeed(*displacement));
  EXPECT_EQ(ValueTexts(*colour), ValueTexts(*displacement));
}

// Builds the nodes with plain constructors, so the values are those before any creation hook runs.
// The smoothing is still 0 here, for instance, whereas nodes made by nxCreateObject further down
// have 0.1.
TEST(PowerFractalShaderV3, ModesHaveTheirOwnDefaults) {
  struct Case {
    const char* name;
    std::function<PowerFractalShaderV3Base*()> make;
    double feature, leadIn, smallest;
    int octaves;
    double contrast, roughness, buoyancy;
    // Two of these columns serve two members each: clamps is the expected value of both the high
    // and the low clamp, and lessWarp that of lessWarpAtFeatureScale and allowVerticalWarp. A
    // change that splits such a pair needs a new column.
    unsigned char clamps, displacement, lessWarp;
  };
  // The columns follow the members of Case in declaration order, because the rows are aggregate
  // initialised. A member inserted in the middle shifts the numbers after it, often without a
  // compile error.
  const Case kCases[] = {
      {"terrain", [] { return new PowerFractalShaderV3; }, 1, 1000, 0.01, 19, 0.5, 5.0, 0.25, 1, 1,
       0},
      {"cloud", [] { return new CloudFractalShaderV3; }, 500, 20000, 10, 13, 1.0, 1.5, 0.5, 0, 0,
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each pass makes a node of its own, and the unique_ptr to the base class deletes it through
    // the virtual destructor.
    std::unique_ptr<PowerFractalShaderV3Base> f(c.make());
    EXPECT_EQ(f->featureScale, c.feature);
    EXPECT_EQ(f->leadInScale, c.leadIn);
    EXPECT_EQ(f->smallestScale, c.smallest);
    // The default counts agree with the rule that ties them to the scales, log(2L / smallest) /
    // log(1.92) rounded. Terrain has log(2000 / 0.01) / 0.6523 = 18.7, giving 19; cloud has
    // log(40000 / 10) / 0.6523 = 12.7, giving 13. A new default for one of the scales therefore
    // calls for a matching octave count.
    EXPECT_EQ(f->noiseOctaves, c.octaves);
    EXPECT_EQ(f->colourContrast, c.contrast);
    EXPECT_EQ(f->colourRoughness, c.roughness);
    EXPECT_EQ(f->buoyancyFromVariation, c.buoyancy);
    EXPECT_EQ(f->clampHighColour, c.clamps);
    EXPECT_EQ(f->clampLowColour, c.clamps);
    EXPECT_EQ(f->applyDisplacement, c.displacement);
    EXPECT_EQ(f->lessWarpAtFeatureScale, c.lessWarp);
    EXPECT_EQ(f->allowVerticalWarp, c.lessWarp);
    // The seed is drawn at random, so just its 16-bit range can be checked and not a value.
    EXPECT_GE(f->seed, 0);
    EXPECT_LE(f->seed, 65535);
    EXPECT_EQ(f->highColour.tag, 100);
    EXPECT_EQ(f->lowColour.tag, 100);
    EXPECT_EQ(f->variationMethod, 2);
    EXPECT_EQ(f->displacementDirection, 1);
    // The derived values are ready at construction.
    EXPECT_EQ(f->softness.ridge, PowerFractalShaderV3Base::kFloor);
    // The exact reciprocal of the floor, compared without tolerance because with a smoothing of 0
    // the pair comes from the constants.
    EXPECT_EQ(f->softness.invGully, PowerFractalShaderV3Base::kInvFloor);
    // The effective lead-in equals the parameter in both modes because twice the feature scale is
    // smaller: 2 against 1000 for terrain, 1000 against 20000 for cloud.
    EXPECT_EQ(f->leadIn, c.leadIn);
    // Gives 0.125 for terrain and 0.25 for cloud. It is non-zero because the variation method is 2
    // by default; with method 1 the offset is 0 whatever the buoyancy.
    EXPECT_EQ(f->buoyancyOffset, 0.5 * c.buoyancy);
    // In cloud mode the coverage adjustment of 0 less 0.5 gives -0.5, although no parameter has
    // been edited yet. Terrain keeps the plain default of its own "colour_offset".
    EXPECT_EQ(f->colourOffset, std::string(c.name) == "cloud" ? -0.5 : 0.0);
    // These three parameters are still declared, and so can be found by name, but are kept out of
    // saved files. The seed must be saved: it is random per node, and without it a reloaded node
    // would show a different pattern.
    EXPECT_FALSE(f->GetParamShouldBeSaved("damp_lead-in"));
    EXPECT_FALSE(f->GetParamShouldBeSaved("damp_lead-in_dry_mix"));
    EXPECT_FALSE(f->GetParamShouldBeSaved("global_var_damper"));
    EXPECT_TRUE(f->GetParamShouldBeSaved("seed"));
    // ThreadData uses the thread number as an index into the slots, so there must be one for each
    // thread the renderer can run. With fewer, the highest threads would get a null record.
    EXPECT_EQ(f->NumThreadSlots(), nxMaxThreads());
  }
}

// The texts are chosen to differ from terrain's defaults, for example 0.75 against a contrast of
// 0.5 and 0 against clamps of 1. An old name that was accepted but dropped would therefore fail
// its check.
TEST(PowerFractalShaderV3, OlderColorNamesSetTheColourParameters) {
  PowerFractalShaderV3 f;
  struct Case {
    const char* oldName;
    const char* text;
    // The checks capture the node by reference and read it when called, after the text has been
    // set.
    std::function<bool()> check;
  };
  const Case kCases[] = {
      {"color_contrast", "0.75", [&] { return f.colourContrast == 0.75; }},
      {"color_offset", "-0.25", [&] { return f.colourOffset == -0.25; }},
      {"color_roughness", "2", [&] { return f.colourRoughness == 2.0; }},
      {"apply_low_color", "1", [&] { return f.applyLowColour == 1; }},
      {"apply_high_color", "0", [&] { return f.applyHighColour == 0; }},
      {"clamp_high_color", "0", [&] { return f.clampHighColour == 0; }},
      {"clamp_low_color", "0", [&] { return f.clampLowColour == 0; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.oldName);
    // The return value shows that the old name was recognised, and the check after it that the
    // value reached the right member. One node serves all rows, which works because each row
    // touches a different parameter.
    EXPECT_TRUE(f.SetParamFromString(c.oldName, c.text, nxWhoSystem));
    EXPECT_TRUE(c.check());
  }
}

// Covers the loop between the two scales and the octave count: setting the count rewrites the
// smallest scale, and setting a scale derives the count again. The table also covers the floors
// that keep logarithms and reciprocals finite.
TEST(PowerFractalShaderV3, EditsSettleTheCoupledScalesAndDerivedValues) {
  struct Case {
    const char* name;
    std::function<void(PowerFractalShaderV3Base&)> edit;
    std::function<void(const PowerFractalShaderV3Base&)> check;
  };
  // The smallest scale that 40 octaves imply with the default lead-in, 2L / 1.92^40 with L = 1000,
  // or about 9.3e-9. That lies far below the floor of about 1e-6, which the case of 40 octaves
  // depends on.
  const double tiny = 2000.0 * std::pow(1.92, -40);
  const Case kCases[] = {
      {"50 octaves keep 40 when the lead-in resolves them",
       [](PowerFractalShaderV3Base& f) {
         // The lead-in has to be raised before the count is set. With L = 1e6, 40 octaves reach
         // down to 2e6 / 1.92^40, about 9.3e-6, which is above the floor, so the count derived
         // back from the scale stays 40.
         f.SetParam("lead-in_scale", 1e6, nxWhoUser, false);
         f.SetParam("noise_octaves", 50, nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) {
         // The request for 50 is cut to kMaxOctaves, the length of the per-octave tables, so a
         // larger count would index past their end.
         EXPECT_EQ(f.noiseOctaves, 40);
         EXPECT_NEAR(f.smallestScale, 2e6 * std::pow(1.92, -40), 1e-15);
       }},
      {"-3 octaves give 0 and a smallest scale of 2L",
       [](PowerFractalShaderV3Base& f) { f.SetParam("noise_octaves", -3, nxWhoUser, false); },
       [](const PowerFractalShaderV3Base& f) {
         // A negative count is raised to 0, and the scale follows from it as 2L / 1.92^0 = 2000,
         // exactly.
         EXPECT_EQ(f.noiseOctaves, 0);
         EXPECT_EQ(f.smallestScale, 2000.0);
       }},
      {"40 octaves below the floor settle at 33 with the small scale kept",
       [](PowerFractalShaderV3Base& f) { f.SetParam("noise_octaves", 40, nxWhoUser, false); },
       [tiny](const PowerFractalShaderV3Base& f) {
         // The count goes one way and comes back different. 40 octaves set the scale to 9.3e-9,
         // the floor stands in for that when the count is derived again, and log(2000 / 1e-6) /
         // 0.6523 = 32.8 rounds to 33.
         EXPECT_EQ(f.noiseOctaves, 33);
         // The floor is applied in the calculation and not to the parameter, so the small value
         // itself survives.
         EXPECT_NEAR(f.smallestScale, tiny, 1e-20);
       }},
      {"a smallest scale of 0 counts as the floor",
       [](PowerFractalShaderV3Base& f) { f.SetParam("smallest_scale", 0.0, nxWhoUser, false); },
       [](const PowerFractalShaderV3Base& f) {
         // The same 33 as for 40 octaves, as both end at the floor. Without it the division by 0
         // would give an infinite ratio and no usable count.
         EXPECT_EQ(f.noiseOctaves, 33);
         EXPECT_EQ(f.smallestScale, 0.0);
       }},
      {"a lead-in below twice the feature scale uses twice the feature scale",
       [](PowerFractalShaderV3Base& f) { f.SetParam("feature_scale", -800.0, nxWhoUser, false); },
       [](const PowerFractalShaderV3Base& f) {
         // The sign of the feature scale is dropped and the size doubled: 2 * 800 = 1600 exceeds
         // the lead-in parameter of 1000 and so becomes L.
         EXPECT_EQ(f.leadIn, 1600.0);
         EXPECT_EQ(f.invLeadIn, 1.0 / 1600.0);
       }},
      {"lead-in and feature scale 0 give the floor of L",
       [](PowerFractalShaderV3Base& f) {
         // Both scales must be 0 to reach the floor of L, because the larger of the lead-in and
         // twice the feature scale wins.
         f.SetParam("feature_scale", 0.0, nxWhoUser, false);
         f.SetParam("lead-in_scale", 0.0, nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) {
         // Twice kFloor: the feature scale is floored first and doubled afterwards. L is thus
         // never 0, and its reciprocal stays finite at about 500000.
         EXPECT_EQ(f.leadIn, 1.9999999949504854e-6);
         EXPECT_EQ(f.invLeadIn, 500000.00126237865);
       }},
      {"stretch components 0 and -0 have the positive guarded reciprocal",
       [](PowerFractalShaderV3Base& f) {
         // Minus 0 is included because a plain division would turn it into minus infinity, and 0
         // into plus infinity.
         f.SetParam("noise_stretch_XYZ", nxVector(0, -0.0, -4), nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) {
         // Both zeros give 1 / 1e-12 with a positive sign, while an ordinary negative component
         // keeps its sign: 1 / -4 = -0.25.
         EXPECT_EQ(f.invStretch, nxVector(1e12, 1e12, -0.25));
       }},
      {"smoothing sets the softness and its reciprocal",
       [](PowerFractalShaderV3Base& f) {
         // The two values lie on either side of the floor. 0.1875 * 0.4 = 0.075 is used as it
         // stands, whereas 0.1875 * 1e-7 = 1.9e-8 is too small and is replaced by the floor.
         f.SetParam("ridge_smoothing", 0.4, nxWhoUser, false);
         f.SetParam("gully_smoothing", 1e-7, nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) {
         EXPECT_EQ(f.softness.ridge, 0.1875 * 0.4);
         // The reciprocal must be taken from the softness after flooring, so that the kernels,
         // which read both, always see a matching pair.
         EXPECT_EQ(f.softness.invRidge, 1.0 / (0.1875 * 0.4));
         EXPECT_EQ(f.softness.gully, 9.999999974752427e-7);
         EXPECT_EQ(f.softness.invGully, 1000000.0025247573);
       }},
      {"buoyancy offset only for the multi-scale modulator",
       [](PowerFractalShaderV3Base& f) { f.SetParam("variation_method", 1, nxWhoUser, false); },
       [](const PowerFractalShaderV3Base& f) { EXPECT_EQ(f.buoyancyOffset, 0.0); }},
      {"the warp acts with an effect and a non-zero amount, NaN included",
       [](PowerFractalShaderV3Base& f) {
         // The effect has to be switched on because it is 0 by default. NaN compares unequal to 0,
         // so a test for a non-zero amount lets it through, whereas a test such as greater than 0
         // would turn the warp off.
         f.SetParam("lead-in_warp_effect", 1, nxWhoUser, false);
         f.SetParam("lead-in_warp_amount", std::nan(""), nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) { EXPECT_TRUE(f.warpActive); }},
      {"a negative lead-in scale counts by its size",
       [](PowerFractalShaderV3Base& f) { f.SetParam("lead-in_scale", -3000.0, nxWhoUser, false); },
       [](const PowerFractalShaderV3Base& f) { EXPECT_EQ(f.leadIn, 3000.0); }},
      {"a scale ratio of 1.92^10.55 rounds up to 11 octaves",
       [](PowerFractalShaderV3Base& f) {
         // With L = 1000 the ratio 2L / smallest is exactly the power named in the case. Together
         // with the next case, 10.55 to 11 and 10.45 to 10, this pins rounding to nearest, as
         // truncation would fail here and rounding up would fail there.
         f.SetParam("smallest_scale", 2000.0 * std::pow(1.92, -10.55), nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) { EXPECT_EQ(f.noiseOctaves, 11); }},
      {"a scale ratio of 1.92^10.45 rounds down to 10 octaves",
       [](PowerFractalShaderV3Base& f) {
         f.SetParam("smallest_scale", 2000.0 * std::pow(1.92, -10.45), nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) { EXPECT_EQ(f.noiseOctaves, 10); }},
      {"a spike limit of 0 or below has the floored log limit",
       [](PowerFractalShaderV3Base& f) {
         f.SetParam("displacement_spike_limit", -2.0, nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) {
         // The log limit is taken of limit * octave scale / amplitude, and a negative limit makes
         // that quotient negative at each octave. The floor replaces the whole quotient rather
         // than the limit, which is why the result, about -13.8, does not vary with the octave's
         // scale.
         for (int k = 0; k < f.noiseOctaves; ++k)
           EXPECT_EQ(f.logSpikeLimit[k], std::log(9.999999974752427e-7)) << k;
       }},
      {"a zero amplitude's log limit divides by 1e-12",
       [](PowerFractalShaderV3Base& f) {
         f.SetParam("displacement_amplitude", 0.0, nxWhoUser, false);
       },
       [](const PowerFractalShaderV3Base& f) {
         // Octave 0 has the scale 1000 / 1.92 = 520.8, and the spike limit is 1, so the result is
         // log(520.8 / 1e-12), about 33.9. The comparison allows a few units in the last place
         // because dividing by 1.92 here and multiplying by its rounded reciprocal need not agree
         // to the last bit.
         EXPECT_DOUBLE_EQ(f.logSpikeLimit[0], std::log(1000.0 / 1.92 / 1e-12));
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new fractal for each case, since the edits are coupled and a shared node would carry its
    // scales from one case into the next. The check follows the edit directly: SetParam must leave
    // the derived values up to date when it returns.
    PowerFractalShaderV3 f;
    c.edit(f);
    c.check(f);
  }
}

TEST(PowerFractalShaderV3, CloudColourOffsetFollowsCoverage) {
  CloudFractalShaderV3 f;
  f.SetParam("coverage_adjust", 0.2, nxWhoUser, false);
  // 0.2 - 0.5, compared with a small tolerance because neither 0.2 nor -0.3 has an exact binary
  // form.
  EXPECT_DOUBLE_EQ(f.colourOffset, -0.3);
  int index = 0;
  // In cloud mode the offset is a derived value with no parameter of its own, so "coverage_adjust"
  // is the one to set.
  EXPECT_FALSE(f.FindParam(index, "colour_offset"));
}

TEST(PowerFractalShaderV3, OctaveTablesFollowTheAmplitudesAndTheFeatureScale) {
  PowerFractalShaderV3 f;
  f.SetParam("variation_method", 0, nxWhoUser, false);
  f.SetParam("displacement_amplitude", 2.0, nxWhoUser, false);
  // The factor between decaying octaves is 1.92^(-1 / roughness), so 0.5 gives 1.92^-2, about
  // 0.27. A lower roughness makes the fine octaves fade faster.
  f.SetParam("displacement_roughness", 0.5, nxWhoUser, false);
  // Twice this is 200, still below the lead-in of 1000, so L and with it the scales of the octaves
  // do not move.
  f.SetParam("feature_scale", 100.0, nxWhoUser, false);
  // With method 0 the variation factor is 1. Octave scales are 1000 / 1.92^(k+1) (520.8, 271.3,
  // 141.3, 73.6): octave 3 is the first below the feature scale, so octave 4 is the first to
  // shrink by 1.92^-2.
  const double rho = std::pow(1.92, -2.0);
  EXPECT_EQ(f.displacementRoughnessFactor, rho);
  EXPECT_EQ(f.displacementAmplitudes[0], 2.0);
  EXPECT_EQ(f.displacementAmplitudes[2], 2.0);
  // Whether an octave's amplitude shrinks is decided by the scale of the octave before it. Octave
  // 3, at 73.6, is itself below 100 but follows octave 2 at 141.3, so it keeps the full 2.0.
  EXPECT_EQ(f.displacementAmplitudes[3], 2.0);
  EXPECT_DOUBLE_EQ(f.displacementAmplitudes[4], 2.0 * rho);
  // The base amplitude of the colour octaves still equals the colour contrast of 0.5 here, at an
  // octave where the displacement amplitudes have already begun to decay.
  EXPECT_EQ(f.colourBaseAmplitudes[5], 0.5);
  double scale = 1000.0;
  // Four factors for octave 3, because octave 0 already has one: its scale is L / 1.92 and not L.
  for (int k = 0; k < 4; ++k) scale *= 0.5208333333333334;
  // The spike limit of 1 times the scale of 73.6 over the amplitude of 2 is 36.8, whose logarithm
  // is about 3.6. The divisor is the octave's own amplitude from the table, which here has not
  // decayed yet.
  EXPECT_DOUBLE_EQ(f.logSpikeLimit[3], std::log(1.0 * scale / 2.0));
}

TEST(PowerFractalShaderV3, SmoothingControlsAreEnabledByFlavourAndMethod) {
  struct Case {
    int flavour;
    bool ridge, gully;
  };
  // By the order of the flavour menu: plain Perlin has neither control, billows have gullies to
  // soften, ridges have ridges, and the two mixes have both. Flavour 5, a Voronoi one, has
  // neither.
  const Case kCases[] = {{0, false, false}, {1, false, true}, {2, true, false},
                         {3, true, true},   {4, true, true},  {5, false, false}};
  PowerFractalShaderV3 f;
  int ridge = 0, gully = 0, buoyancy = 0;
  ASSERT_TRUE(f.FindParam(ridge, "ridge_smoothing"));
  ASSERT_TRUE(f.FindParam(gully, "gully_smoothing"));
  ASSERT_TRUE(f.FindParam(buoyancy, "buoyancy_from_variation"));
  // Read before any edit, so this shows that construction already sets the enabling. Buoyancy is
  // on because the default method is 2.
  EXPECT_FALSE(f.IsParamGuiEnabled(ridge));
  EXPECT_FALSE(f.IsParamGuiEnabled(gully));
  EXPECT_TRUE(f.IsParamGuiEnabled(buoyancy));
  // One node runs through all rows in turn, so controls must be switched off as well as on. From
  // flavour 1 to 2 the two swap, and from 4 to 5 both go off.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flavour);
    f.SetParam("noise_flavour", c.flavour, nxWhoUser, false);
    EXPECT_EQ(f.IsParamGuiEnabled(ridge), c.ridge);
    EXPECT_EQ(f.IsParamGuiEnabled(gully), c.gully);
  }
  f.SetParam("variation_method", 1, nxWhoUser, false);
  // Matches the derived value: with method 1 the buoyancy offset is 0, and the control would have
  // no effect.
  EXPECT_FALSE(f.IsParamGuiEnabled(buoyancy));
}

TEST(PowerFractalShaderV3, CreationSettingsDependOnHowTheNodeIsMade) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  // The nodes come from the class pool here, and the settings checked below differ from what the
  // bare constructors leave, namely 0 for both smoothings and for the clumping.
  nxBase* terrain = nxCreateObject("power_fractal_shader_v3", nullptr, 0);
  nxBase* cloud = nxCreateObject("cloud_fractal_shader_v3", nullptr, 0);
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(cloud, nullptr);
  for (nxBase* node : {terrain, cloud}) {
    // Started at 0, which is not an expected value, so a read that leaves a variable untouched
    // fails its check.
    double ridge = 0, gully = 0, clumping = 0;
    node->GetParam("ridge_smoothing", ridge, nullptr);
    node->GetParam("gully_smoothing", gully, nullptr);
    node->GetParam("clumping_of_variation", clumping, nullptr);
    EXPECT_EQ(ridge, 0.1);
    EXPECT_EQ(gully, 0.1);
    EXPECT_EQ(clumping, 0.25);
  }
  int index = 0;
  ASSERT_TRUE(cloud->FindParam(index, "lead-in_warp_effect"));
  int effect = -1;
  cloud->GetParam(index, effect, nullptr);
  // Item 1 of the warp menu, "1 Octave Perlin warp". The constructor's default is 0, so the
  // creation of a cloud fractal is what turns the warp on.
  EXPECT_EQ(effect, 1);

  // The index is looked up again because it belongs to one node's list: the two modes declare
  // different entries, so the same name can stand at different positions.
  ASSERT_TRUE(terrain->FindParam(index, "better_displacement_continuity"));
  // Neither 0 nor 1, so a failed read cannot pass for a real setting.
  unsigned char continuity = 9;
  terrain->GetParam(index, continuity, nullptr);
  EXPECT_EQ(continuity, 0);
  // The user's creation step comes after the ordinary creation and changes the same node. The two
  // reads around it show that the setting is 0 for a node made by code and turns to 1 only here.
  terrain->UserCreate(0);
  terrain->GetParam(index, continuity, nullptr);
  EXPECT_EQ(continuity, 1);
  EXPECT_TRUE(nxDestroyObject(terrain));
  EXPECT_TRUE(nxDestroyObject(cloud));
}

// Whether the "blend_by_shader" switch follows the link depends on who makes the edit, which the
// last argument of SetParam tells.
TEST(PowerFractalShaderV3, UserLinkEditsOfTheMaskToggleItsSwitch) {
  nxshadetest::Tree tree;
  tree.Add(new PowerFractalShaderV3, "Mask");
  auto* f = tree.Add(new PowerFractalShaderV3, "Fractal");
  f->SetParam("blending_shader", nxString("Mask"), nxWhoSystem);
  // A link set by the system leaves the switch alone. Otherwise restoring a link in code would
  // turn on a mask that had been switched off.
  EXPECT_EQ(f->blendByShader, 0);
  // Cleared first so that the user's edit below is a real change from empty to "Mask" and not the
  // same text again.
  f->SetParam("blending_shader", nxString(), nxWhoSystem);
  f->SetParam("blending_shader", nxString("Mask"), nxWhoUser);
  EXPECT_EQ(f->blendByShader, 1);
  // An indirect user edit counts as a user's edit too, and an emptied link switches the mask off.
  f->SetParam("blending_shader", nxString(), nxWhoUserIndirect);
  EXPECT_EQ(f->blendByShader, 0);
}

TEST(PowerFractalShaderV3, RandomiseButtonDrawsANewSixteenBitSeed) {
  PowerFractalShaderV3 f;
  int index = 0;
  ASSERT_TRUE(f.FindParam(index, "randomise_button"));
  void* widget = nullptr;
  ASSERT_TRUE(f.GetWidget(index, &widget, nullptr));
  // GetWidget hands out an untyped pointer, so it is first cast back to nxGuiPushButton and then
  // down to the concrete button. Going straight from void to the derived class would skip the
  // pointer adjustment that a base class at another offset needs.
  auto* button =
      static_cast<PowerFractalShaderV3_RandomiseButton*>(static_cast<nxGuiPushButton*>(widget));
  EXPECT_EQ(button->Label(), nxString("Random Seed"));
  // Written to the member directly and outside the range 0 to 65535, so a click that did nothing
  // would be caught. The seed from construction would already satisfy the checks below.
  f.seed = -1;
  button->OnClick();
  EXPECT_GE(f.seed, 0);
  EXPECT_LE(f.seed, 65535);
}

TEST(PowerFractalShaderV3, HasNoPresenceInThePreview) {
  PowerFractalShaderV3 terrain;
  CloudFractalShaderV3 cloud;
  for (PowerFractalShaderV3Base* f : {static_cast<PowerFractalShaderV3Base*>(&terrain),
                                      static_cast<PowerFractalShaderV3Base*>(&cloud)}) {
    // PreviewHandler returns the more general handler type; the dynamic_cast checks that the
    // object behind it really is an apPreviewHandler.
    auto* handler = dynamic_cast<apPreviewHandler*>(f->PreviewHandler());
    ASSERT_NE(handler, nullptr);
    // The node keeps one handler and hands out the same pointer each time. It stays owned by the
    // node, so callers must not delete it or use it once the node is gone.
    EXPECT_EQ(f->PreviewHandler(), f->PreviewHandler());
    EXPECT_FALSE(handler->IsPreviewEnabled());
    const nxBoundingBox box = handler->BoundingBoxL();
    // A default box has both corners at the origin, so it has no extent and adds no size to the
    // preview.
    EXPECT_EQ(box.min, nxVector(0, 0, 0));
    EXPECT_EQ(box.max, nxVector(0, 0, 0));
    EXPECT_EQ(handler->HandlePositionL(), nxVector(0, 0, 0));
    EXPECT_EQ(handler->GetRotationAxes(), 0);
    EXPECT_EQ(handler->GetScaleAxes(), 0);
    EXPECT_EQ(handler->GetTranslationAxes(), 0);
    // Remembered because the seed is random per node. The handler holds a pointer to its node, so
    // a move that wrote to the node is possible in principle; these checks show that the handle
    // moves change neither the seed nor the feature scale.
    const int seed = f->seed;
    handler->MoveHandlePositionT(nxVector(1, 2, 3), nxWhoUser);
    handler->MoveHandleRotationT(nxVector(1, 2, 3), nxWhoUser);
    EXPECT_EQ(f->seed, seed);
    EXPECT_EQ(f->featureScale, f->IsCloudMode() ? 500.0 : 1.0);
  }
}

TEST(PowerFractalShaderV3, HasDisplacementAndShadeFollowTheirSwitches) {
  struct Case {
    bool displacement, high, low, shade;
  };
  // Shading needs at least one of the two colours and does not depend on displacement. The third
  // row has displacement alone and expects no shade, and the second has the low colour alone and
  // expects shade.
  const Case kCases[] = {{true, true, false, true},
                         {false, false, true, true},
                         {true, false, false, false},
                         {false, true, true, true}};
  for (const Case& c : kCases) {
    PowerFractalShaderV3 f;
    // The cast to unsigned char matches the type in which the switches are stored, so the call
    // uses that form of SetParam and not the one for another number type.
    f.SetParam("apply_displacement", static_cast<unsigned char>(c.displacement), nxWhoUser, false);
    f.SetParam("apply_high_colour", static_cast<unsigned char>(c.high), nxWhoUser, false);
    f.SetParam("apply_low_colour", static_cast<unsigned char>(c.low), nxWhoUser, false);
    EXPECT_EQ(f.HasDisplacement(), c.displacement);
    EXPECT_EQ(f.HasShade(), c.shade);
  }
}

// The range settings of a real parameter's hint: minimum, maximum and focus power, with the
// defaults 0, 1 and 1 where a hint leaves them.
struct Range {
  const char* name;
  double min, max, focus;
};
// An ASSERT in here leaves this function but not the test that called it. A missing parameter
// therefore ends the checks of its own list while the caller carries on with the next one.
void ExpectRanges(const nxBase& node, const std::vector<Range>& ranges) {
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.name);
    int index = 0;
    ASSERT_TRUE(node.FindParam(index, r.name));
    // Fails for a parameter without a hint as well as for one whose hint is of another kind,
    // because the dynamic_cast gives null in both cases.
    const auto* hint = dynamic_cast<const nxDoubleHint*>(node.ParamHint(index));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Settings().minValue, r.min);
    EXPECT_EQ(hint->Settings().maxValue, r.max);
    EXPECT_EQ(hint->Settings().focusPower, r.focus);
  }
}

TEST(PowerFractalShaderV3, HintsAndMenusOfBothModes) {
  PowerFractalShaderV3 terrain;
  CloudFractalShaderV3 cloud;
  // The ranges are hints and not limits on the value: an earlier test sets "feature_scale" to -800
  // although the minimum here is 0. Code that reads a parameter must still cope with values
  // outside its range.
  ExpectRanges(terrain, {{"displacement_amplitude", 0, 1e6, 4},
                         {"displacement_offset", 0, 1e6, 4},
                         {"coastline_altitude", 0, 1e6, 4},
                         {"feature_scale", 0, 1e6, 4},
                         {"lead-in_scale", 0, 1e6, 4},
                         {"smallest_scale", 0, 1000, 4},
                         {"lead-in_warp_amount", 0, 2, 1},
                         {"noise_variation", 0, 4, 1},
                         {"colour_roughness", 0, 10, 1},
                         {"distortion_by_normal", 0, 10, 1},
                         {"buoyancy_from_variation", -1, 1, 1},
                         {"colour_offset", -2, 2, 1},
                         {"coastline_smoothing", 0, 100, 1}});
  // Checks the two controls that cloud mode names differently; their ranges equal those of
  // terrain's "colour_roughness" and "colour_offset".
  ExpectRanges(cloud, {{"roughness", 0, 10, 1}, {"coverage_adjust", -2, 2, 1}});
  for (const PowerFractalShaderV3Base* f : {static_cast<const PowerFractalShaderV3Base*>(&terrain),
                                            static_cast<const PowerFractalShaderV3Base*>(&cloud)}) {
    // The parameter stores the position in the menu, so the order is part of the behaviour: 2 is
    // "Perlin ridges", the flavour that enables ridge smoothing alone. A new item inserted in the
    // middle would change the meaning of stored numbers.
    ExpectMenu(*f, "noise_flavour",
               {"Perlin", "Perlin billows", "Perlin ridges", "Perlin mix 1", "Perlin mix 2",
                "Voronoi billows", "Voronoi ridges"});
    // Item 2, the multi-scale modulator, is the default in both modes and the method for which the
    // buoyancy offset is computed.
    ExpectMenu(*f, "variation_method",
               {"Clamped multifractal", "Unclamped multifractal", "Multi-scale modulator"});
    ExpectMenu(*f, "lead-in_warp_effect", {"None", "1 Octave Perlin warp"});
    // The default of 1 is "Along normal". The bracketed remarks are part of the item text and must
    // match to the letter.
    ExpectMenu(*f, "displacement_direction",
               {"Along vertical", "Along normal", "Vertical only (requires computed normal)",
                "Lateral only (requires computed normal)",
                "Lateral normalized (requires computed normal)"});
  }
}

TEST(PowerFractalShaderV3, ThreeParametersShowTheirOwnNamesInBothModes) {
  // The names on the left are the keys used for lookup, and the right-hand texts are just what the
  // user sees. A display text can change without breaking a lookup by name, but a key cannot.
  const std::pair<const char*, const char*> kShown[] = {
      {"obey_smoothing_filter", "Obey downstream smoothing filters"},
      {"four-d_noise", "4D noise"},
      {"four-d_noise_speed", "4D noise speed"},
  };
  PowerFractalShaderV3 terrain;
  CloudFractalShaderV3 cloud;
  for (const PowerFractalShaderV3Base* f : {static_cast<const PowerFractalShaderV3Base*>(&terrain),
                                            static_cast<const PowerFractalShaderV3Base*>(&cloud)}) {
    for (const auto& shown : kShown) {
      SCOPED_TRACE(shown.first);
      int index = 0;
      ASSERT_TRUE(f->FindParam(index, shown.first));
      EXPECT_EQ(f->ParamDisplayName(index), nxString(shown.second));
    }
  }
}

// Amplitudes decay after an octave whose scale lies below the feature scale, not at it.
TEST(PowerFractalShaderV3, AnOctaveAtExactlyTheFeatureScaleDoesNotDecay) {
  PowerFractalShaderV3 f;
  // Octave 1's scale, formed as the tables form it.
  const double scale = 1000.0 * 0.5208333333333334 * 0.5208333333333334;
  f.SetParam("feature_scale", scale, nxWhoUser, false);
  f.SetParam("displacement_roughness", 0.5, nxWhoUser, false);
  // Twice the feature scale is 542.5, below the lead-in of 1000, so L is unchanged. If it moved,
  // the octave scales would move as well and none of them would equal the feature scale, so the
  // test stops here.
  ASSERT_EQ(f.leadIn, 1000.0);
  const double rd = std::pow(1.92, -2.0);
  EXPECT_EQ(f.displacementAmplitudes[1], f.displacementAmplitudes[0]);
  // Octave 1 lies exactly at the feature scale, so octave 2 is not reduced. A comparison that
  // included equality would already shrink it here.
  EXPECT_EQ(f.displacementAmplitudes[2], f.displacementAmplitudes[1]);
  // Octave 2, at 141.3, is the first one really below the feature scale, so octave 3 is the first
  // to shrink, by about 0.27. Neighbouring octaves are compared rather than absolute values, so
  // the test does not depend on the factor that the default variation method may add.
  EXPECT_DOUBLE_EQ(f.displacementAmplitudes[3], f.displacementAmplitudes[2] * rd);
}

}  // namespace
