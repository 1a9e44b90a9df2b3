// Tests of the cloud layer node: its parameter list per switch, old names, first creation, the
// change rules, shared render values and the preview handle.
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/builtinnodes/scene_maker.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/light.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "plugins/corenodes/planet/sky_paint_base.h"
#include "plugins/corenodes/planet/sky_paint_solve.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Finds "input_node" by name and lists the parameters from six places after it, so the entries the
// shader base declares stay out of the comparison. The loop runs on after a match, so a later one
// with the same name would win. Without a match the list starts at index 6.
std::vector<std::string> FromSeed(const nxBase& node) {
  int first = 0;
  for (int i = 0; i < node.NumParams(); ++i) {
    if (node.ParamName(i) == nxString("input_node")) first = i;
  }
  // The shader base ends with its hidden preview-patch run after "input_node".
  return corenodestest::DescribeParams(node, first + 6);
}

// A cloud layer whose switches a test sets, as the later cloud classes do in their constructors.
// It counts the layer-changed messages it sends.
class SwitchedLayer : public CloudLayerV2 {
 public:
  // The flip is an exclusive or, so one fixture serves switches of either default: it turns one
  // that starts at 1 off and one that starts at 0 on. It runs after the base constructor, so it
  // can affect only what the layer decides later, such as the list declared in OnCreate. A null
  // pointer leaves the switches as they are.
  explicit SwitchedLayer(unsigned char CloudLayerV2::*flip = nullptr) {
    if (flip) this->*flip ^= 1;
  }
  // Counts first and then forwards, so the layer still reacts to its own messages. The
  // using-declaration after it keeps the base's other overloads visible, which this override would
  // otherwise hide.
  void SendAMessage(uint32_t id, void* data) override {
    if (id == kNxCloudLayerChangedMessage) ++changedMessages;
    CloudLayerV2::SendAMessage(id, data);
  }
  using CloudLayerV2::SendAMessage;
  // Grows from construction on, so messages sent during setup are in it too. A test that counts a
  // single action sets it back to 0 first, as the drag test does.
  int changedMessages = 0;
};

// A painted sky that holds no viewpoints.
class EmptyPaint : public SkyPaintBase {
 public:
  nxFCol LookupViewpoint(const nxShadingInterface&, int, const nxVector&) override {
    return nxFCol(0, 0, 0);
  }
  // Returns a reference into this object, so the result must not be used after the sky is
  // destroyed.
  const std::vector<std::pair<nxVector, bool>>& GetListOfViewpoints() override { return list; }
  std::vector<std::pair<nxVector, bool>> list;
};

// The layer as the module's class makes it.
struct Layer {
  // A constructor cannot hold a fatal assertion, so a failed module load is only recorded and the
  // test body goes on. The node may then be null, which is why the first test asserts it before
  // using it.
  Layer() {
    EXPECT_TRUE(corenodestest::LoadCoreNodes());
    node = static_cast<CloudLayerV2*>(nxCreateObject("cloud_layer_v2", nullptr, 0));
  }
  // Runs on each way out of a test, including the early return of a failed ASSERT, so the node
  // does not outlive its test.
  ~Layer() { nxDestroyObject(node); }
  CloudLayerV2* operator->() const { return node; }
  CloudLayerV2* node;
};

// Constructed and declared like the class pool does, with a switch flipped.
struct Switched {
  // Calls OnCreate but not OnFirstCreate, so the layer keeps its declared defaults: the improved
  // lighting model is 0 and there is no density fractal. Tests of the old model rely on this. The
  // node is a plain member without a parent, so links by name to siblings need the group setups
  // used further down.
  explicit Switched(unsigned char CloudLayerV2::*flip) : node(flip) { node.OnCreate(); }
  SwitchedLayer node;
};

// The list in declaration order, written out from the layer's table.
const std::vector<std::string> kV2Params = {
    "[14]", "seed", "[15]", "enable_primary", "enable_secondary", "move_textures_with_cloud",
    "[14]", "centre", "radius", "[15]", "[6]",
    // Main
    "tab basic_tab", "[27]", "cloud_altitude", "[18]", "cloud_base_altitude", "cloud_depth", "[28]",
    "local_sphere", "[0]", "[27]", "local_sphere_centre", "local_sphere_radius",
    "local_sphere_falloff", "local_sphere_value_at_radius", "[28]", "[1]", "[6]", "[27]",
    "density_shader", "edge_sharpness", "cloud_density", "coverage_adjust", "[28]", "[16]",
    // Colour
    "tab colour_tab", "[27]", "cloud_colour", "colour_info_0", "[6]", "scattering_colour", "[28]",
    "[16]",
    // Lighting
    "tab lighting_tab", "[27]", "sun_glow_amount", "sun_glow_power", "[6]", "light_propagation",
    "light_propagation_mix", "fake_internal_scattering", "view_from_space_shading_model", "[6]",
    "enviro_light", "enviro_light_tint", "darker_unresolved_scattering", "anisotropic_enviro_light",
    "[28]", "[16]",
    // Functions
    "tab functions_tab", "[27]", "altitude_offset_function", "altitude_offset_multiplier", "[6]",
    "depth_modulator", "depth_modulator_centre", "[6]", "final_density_modulator", "[6]",
    "direct_light_modulator", "enviro_light_modulator", "ambient_light_modulator", "[6]",
    "shadow_function", "[28]", "[16]",
    // Tweaks
    "tab tweak_tab", "[27]", "ambient", "fake_dark_power", "fake_dark_sharpness", "[28]",
    "improved_lighting_model", "[6]", "[27]", "taper_top_and_base", "[5]", "flatter_base",
    "base_wispiness", "base_softness", "invert_profile", "[6]", "coverage_gamma", "[28]", "[16]",
    // Quality
    "tab quality_tab", "[27]", "rendering_method", "quality", "[14]", "number_of_samples", "[15]",
    "sample_jitter", "step_optimisation", "[28]", "[6]", "enable_ray_traced_shadows",
    "ray_traced_shadows_warning_0", "ray_traced_shadows_warning_1", "[16]",
    // Optimisation
    "tab optimisation_tab", "[27]", "use_2D_shadow_map", "[17]", "shadow_map_resolution",
    "shadow_map_blur_radius", "[6]", "use_voxel_buffer", "[17]", "millions_of_voxels", "[17]",
    "voxel_buffer_resolution", "[0]", "use_voxels_to_accelerate_empty_space", "[5]",
    "visualise_voxels", "use_voxels_for_shadows", "[0]", "voxel_shadow_threshold", "[1]", "[1]",
    "[28]", "[6]", "set_export_resolution", "[27]", "millions_of_voxels_for_export", "[28]",
    "set_export_bounds", "[4]", "[13]", "[2]", "[0]", "export_bounds", "[3]", "[10]",
    "button analyze_export_bounds_button", "[8]", "[4]", "[12]",
    "button reset_export_bounds_button", "[8]", "[16]",
    // Bottom
    "enable_paint", "[4]", "[13]", "paint"};

// kV2Params with the entries from `at` (the first match) replaced by `with`, count of them.
std::vector<std::string> Edited(std::vector<std::string> list, const std::vector<std::string>& at,
                                const std::vector<std::string>& with) {
  // The bound is written as an addition because the sizes are unsigned: list.size() - at.size()
  // would wrap to a huge number if the run were longer than the list.
  for (size_t i = 0; i + at.size() <= list.size(); ++i) {
    if (std::equal(at.begin(), at.end(), list.begin() + static_cast<long>(i))) {
      // The positions are worked out again from i for the insert, because erase invalidates the
      // iterators behind it. An empty replacement simply removes the run.
      list.erase(list.begin() + static_cast<long>(i),
                 list.begin() + static_cast<long>(i + at.size()));
      list.insert(list.begin() + static_cast<long>(i), with.begin(), with.end());
      return list;
    }
  }
  // A run that is not found fails the test but returns the list unchanged, so the comparison that
  // follows still prints its difference.
  ADD_FAILURE() << "no run starting with " << at.front();
  return list;
}

// Pins names and order of the whole list as the registered class builds it, unlike the switch
// tests, which construct the layer themselves. The null check is fatal because everything after it
// dereferences the node.
TEST(CloudLayerV2, DeclaresItsFullListInOrder) {
  Layer layer;
  ASSERT_NE(layer.node, nullptr);
  EXPECT_EQ(FromSeed(*layer.node), kV2Params);
  EXPECT_TRUE(layer->IsTrue("is_atmosphere_related"));
  EXPECT_TRUE(layer->IsTrue("has_voxel_server"));
  EXPECT_TRUE(layer->IsTrue("is_shader"));
}

// Each case flips one switch and describes the effect as replacements in kV2Params. An entry moved
// by mistake therefore shows up even when it lies outside the part the switch should touch.
TEST(CloudLayerV2, EachSwitchChangesItsOwnPartOfTheList) {
  using L = std::vector<std::string>;
  struct Case {
    unsigned char CloudLayerV2::*flip;
    const char* label;
    std::vector<std::pair<L, L>> edits;
  };
  // Edited replaces the first match, so each run carries enough neighbours to be found at the
  // right place. A lone "[16]" would hit the end of the main tab, so the merged-tabs case searches
  // for "[16]" followed by "tab tweak_tab". The labels name the state after the flip: "visible
  // seed" flips mHideSeed off.
  const Case kCases[] = {
      {&CloudLayerV2::mHideSeed,
       "visible seed",
       {{{"[14]", "seed", "[15]", "enable_primary", "enable_secondary"},
         {"enable_primary", "[5]", "[27]", "seed", "[28]", "enable_secondary", "[5]",
          "button randomise_button"}}}},
      {&CloudLayerV2::mHideCloudAltitude,
       "hidden altitude",
       {{{"[27]", "cloud_altitude", "[18]"}, {"[27]", "[14]", "cloud_altitude", "[15]", "[18]"}}}},
      {&CloudLayerV2::mHideShapeTweaks,
       "hidden shape tweaks",
       {{{"local_sphere_falloff", "local_sphere_value_at_radius"},
         {"[14]", "local_sphere_falloff", "local_sphere_value_at_radius", "[15]"}},
        {{"coverage_adjust"}, {"[14]", "coverage_adjust", "[15]"}},
        {{"improved_lighting_model", "[6]"}, {"improved_lighting_model", "[14]", "[6]"}},
        {{"coverage_gamma", "[28]"}, {"coverage_gamma", "[28]", "[15]"}}}},
      {&CloudLayerV2::mHideDensityFunctions,
       "hidden density functions",
       {{{"density_shader"}, {"[14]", "density_shader", "[15]"}},
        {{"[27]", "altitude_offset_function"}, {"[27]", "[14]", "altitude_offset_function"}},
        {{"final_density_modulator", "[6]"}, {"final_density_modulator", "[6]", "[15]"}}}},
      {&CloudLayerV2::mBaseAltitudeIsPrimary,
       "base primary",
       {{{"[27]", "cloud_altitude", "[18]"}, {"[27]", "[18]", "cloud_altitude"}}}},
      {&CloudLayerV2::mDeclareScatteringColour,
       "no scattering colour",
       {{{"[6]", "scattering_colour"}, {}}}},
      {&CloudLayerV2::mMergeFunctionsAndTweaksTabs,
       "merged tabs",
       {{{"[16]", "tab tweak_tab"}, {"[6]"}}, {{"tab functions_tab"}, {"tab tweaks_tab"}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // A fresh copy for each case, so edits of one switch do not carry over. Within a case they
    // apply in order, each to the result of the one before.
    L expected = kV2Params;
    for (const auto& e : c.edits) expected = Edited(expected, e.first, e.second);
    Switched layer(c.flip);
    EXPECT_EQ(FromSeed(layer.node), expected);
  }
}

// The three altitudes agree with each other: 1750 is the middle of the layer, and half the depth
// of 500 below it gives the base of 1500. Changing one of these defaults alone would break the
// relation that the altitude rules keep.
TEST(CloudLayerV2, DefaultsLabelsAndEditorStates) {
  Layer layer;
  CloudLayerV2& n = *layer.node;
  EXPECT_EQ(n.seed, 0);
  EXPECT_DOUBLE_EQ(n.cloudAltitude, 1750);
  EXPECT_DOUBLE_EQ(n.cloudBaseAltitude, 1500);
  EXPECT_DOUBLE_EQ(n.cloudDepth, 500);
  // With the planet's default radius of 6378000 this centre puts the surface at y = 0 above it, so
  // near the origin a height y is also an altitude.
  EXPECT_EQ(n.centre, nxVector(0, -6378000, 0));
  EXPECT_EQ(n.numberOfSamples, 8);
  EXPECT_EQ(n.voxelBufferResolution, nxVector(100, 20, 100));
  EXPECT_FLOAT_EQ(n.cloudColour.r, 0.25f);
  EXPECT_FLOAT_EQ(n.enviroLightTint.g, 1.0f);
  // The percentage is 400 times the largest channel, so the default 0.25 gives 100.
  EXPECT_EQ(n.colourInfo0, nxString("Max albedo = 100%"));
  EXPECT_EQ(n.rayTracedShadowsWarning1,
            nxString("cast visible shadows on clouds, or to hide lightsource glows behind "
                     "surfaces."));
  // Looks a parameter up by name, so the checks do not depend on its position. A missing name is
  // reported and gives index 0, so the check using it may then fail as well.
  const auto at = [&n](const char* name) {
    int i = 0;
    EXPECT_TRUE(n.FindParam(i, name)) << name;
    return i;
  };
  const struct {
    const char* name;
    const char* label;
  } kLabels[] = {{"local_sphere", "Localise"},
                 {"local_sphere_value_at_radius", "Value at radius (-1..0)"},
                 {"view_from_space_shading_model", "\"View from space\" shading model"},
                 {"enable_ray_traced_shadows", "Receive shadows from surfaces"},
                 {"voxel_shadow_threshold", "Transition dist. (voxels)"},
                 {"paint", "Paint (BETA)"}};
  for (const auto& l : kLabels)
    EXPECT_EQ(std::string(n.ParamDisplayName(at(l.name)).Str()), l.label);
  for (const char* off :
       {"shadow_map_resolution", "millions_of_voxels", "voxel_shadow_threshold",
        "voxel_buffer_resolution", "analyze_export_bounds_button", "reset_export_bounds_button",
        "cloud_base_altitude", "millions_of_voxels_for_export"})
    EXPECT_FALSE(n.IsParamGuiEnabled(at(off))) << off;
  // By default the altitude is the value to edit and the base follows from it, so the altitude is
  // enabled while the base is greyed out.
  EXPECT_TRUE(n.IsParamGuiEnabled(at("cloud_altitude")));
  EXPECT_FALSE(n.IsParamGuiActivated(at("paint")));
  EXPECT_FALSE(n.IsParamGuiActivated(at("export_bounds")));
  // These can be rebuilt on load: the base comes from the altitude and depth, the albedo text from
  // the cloud colour, and the two warnings are fixed texts.
  for (const char* unsaved : {"cloud_base_altitude", "colour_info_0",
                              "ray_traced_shadows_warning_0", "ray_traced_shadows_warning_1"})
    EXPECT_FALSE(n.GetParamShouldBeSaved(unsaved)) << unsaved;
  EXPECT_TRUE(n.GetParamShouldBeSaved("cloud_altitude"));
  // Switching the voxel buffer on enables its settings.
  n.SetParam("use_voxel_buffer", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_TRUE(n.IsParamGuiEnabled(at("millions_of_voxels")));
  EXPECT_TRUE(n.IsParamGuiEnabled(at("voxel_shadow_threshold")));

  Switched primary(&CloudLayerV2::mBaseAltitudeIsPrimary);
  // With the base as primary the roles swap. The altitude is now the derived value and is left out
  // of the file, while the base must be saved or its position would be lost.
  EXPECT_FALSE(primary.node.GetParamShouldBeSaved("cloud_altitude"));
  EXPECT_TRUE(primary.node.GetParamShouldBeSaved("cloud_base_altitude"));
  Switched seeded(&CloudLayerV2::mHideSeed);
  // With this switch off the seed is not the fixed 0 of the plain layer. Just the range is
  // checked, because the value itself is not known beforehand.
  EXPECT_GE(seeded.node.seed, 0);
  EXPECT_LE(seeded.node.seed, 65535);
}

TEST(CloudLayerV2, OneThreadRecordPerSlotInItsInitialState) {
  EXPECT_EQ(nxMaxThreadsFor(8), 76);
  Layer layer;
  ASSERT_EQ(layer->NumThreads(), nxMaxThreads());
  // Takes the last valid slot, nxMaxThreads() - 1, so an array that is too short or only partly
  // initialised shows up.
  const CloudLayerV2_Thread& t = *layer->Thread(nxMaxThreads() - 1);
  EXPECT_EQ(t.skip_recursion_depth, -1);
  // A multiplier of 1 leaves the density as it is. SetupShared puts this value back before a
  // render, which a later test checks.
  EXPECT_EQ(t.density_scale, 1.0f);
  EXPECT_EQ(t.paint_value, 1.0f);
  EXPECT_EQ(t.mask_value.g, 1.0f);
  EXPECT_EQ(t.generating_voxels, 0);
  // One slot for each of the seven shader links on the functions tab. The slots are addressed by
  // position: 1 holds the depth modulator and 2 the final density modulator, in the order of the
  // list. The callback arrays have the same length.
  EXPECT_EQ(layer->mFunctionShaders.size(), 7u);
  EXPECT_EQ(layer->mPreCallbacks.size(), 7u);
  EXPECT_EQ(layer->mPostCallbacks.size(), 7u);
  EXPECT_EQ(layer->mPaintSolver, nullptr);
}

// The texts a project file holds for a value, as the framework writes them.
nxString TextOf(CloudLayerV2& n, const char* name) {
  int i = 0;
  EXPECT_TRUE(n.FindParam(i, name));
  nxString text;
  // Lets the framework write the text, so the test that loads old names does not depend on how
  // numbers and colours are formatted.
  EXPECT_TRUE(n.GetStringFromParam(i, text, nxWhoSystem));
  return text;
}

// Records the errors-and-warnings contexts the layer opens.
std::vector<std::pair<const nxBase*, std::string>> gContexts;
// The hook takes a plain function, which cannot capture anything, so the calls are kept in a
// global that tests clear themselves. A null text is stored as an empty string, because a
// std::string cannot be built from a null pointer. The node pointers are kept for comparison only
// and are not owned.
int RecordContext(const nxBase* node, const nxString* text) {
  gContexts.emplace_back(node, text ? text->Str() : "");
  return 7;
}

// Writes the values of one layer as text and loads them into a second one under the old names.
// Each value differs from its default, so a name that is silently ignored fails the comparison.
// Softness 0.5 and wispiness 0.75 differ from each other too, so swapped names would be noticed.
TEST(CloudLayerV2, OldNamesLoadIntoTheirCurrentParameters) {
  Switched source(nullptr), layer(nullptr);
  CloudLayerV2& s = source.node;
  s.cloudColour = nxManRgb(0.5f, 0.25f, 0.125f, kNxColourTagShaderParam);
  s.centre = nxVector(1, 2, 3);
  s.moveTexturesWithCloud = 1;
  s.baseSoftness = 0.5;
  s.baseWispiness = 0.75;
  CloudLayerV2& n = layer.node;
  const struct {
    const char* stored;
    const char* current;
  } kRenamed[] = {{"cloud_color", "cloud_colour"},
                  {"center", "centre"},
                  {"local_texture_offset", "move_textures_with_cloud"},
                  {"softer_base", "base_softness"},
                  {"wispy_base", "base_wispiness"}};
  for (const auto& r : kRenamed) {
    SCOPED_TRACE(r.stored);
    EXPECT_TRUE(n.SetParamFromString(r.stored, TextOf(s, r.current), nxWhoSystem));
    EXPECT_EQ(TextOf(n, r.current), TextOf(s, r.current));
  }
  // The result is false because no parameter takes the value. The name is still kept in
  // mLegacyPaintShaderName, so a caller must not read false as "nothing was stored".
  EXPECT_FALSE(n.SetParamFromString("paint_shader", nxString("/Sky/Solver"), nxWhoSystem));
  EXPECT_EQ(n.mLegacyPaintShaderName, nxString("/Sky/Solver"));
}

// A retired setting at 0 had no effect, so dropping it goes unremarked. Any other value tested
// here gives a warning, as the picture may change. Both return false, so the return value does not
// tell the two apart.
TEST(CloudLayerV2, RetiredNamesAreSilentAtZeroAndWarnOtherwise) {
  Switched layer(nullptr);
  layer.node.SetName("Clouds");
  gContexts.clear();
  nxCallBackSetupErrorsWarningsContext = RecordContext;
  const struct {
    const char* name;
    const char* value;
    const char* warning;
  } kCases[] = {{"acceleration_cache", "0", nullptr},
                {"ray_fuzziness", "0", nullptr},
                {"acceleration_cache", "1",
                 "Warning: Cloud layer 'acceleration cache' is no longer available.\n"},
                {"ray_fuzziness", "0.5", "Warning: Ray fuzziness is no longer supported.\n"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    gContexts.clear();
    // Captures the output of each case separately and compares it as a whole, so an extra line
    // fails as surely as a missing one.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(layer.node.SetParamFromString(c.name, nxString(c.value), nxWhoSystem));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.warning ? c.warning : "");
    if (c.warning) {
      // The warning opens exactly one context, which carries the layer and the retired name, so a
      // message can be traced to its node. A silent case must open none, or an empty entry would
      // be left behind.
      ASSERT_EQ(gContexts.size(), 1u);
      EXPECT_EQ(gContexts[0].first, &layer.node);
      EXPECT_EQ(gContexts[0].second, c.name);
    } else {
      EXPECT_TRUE(gContexts.empty());
    }
  }
  // The hook is global and would otherwise go on recording for the tests that run after this one.
  nxCallBackSetupErrorsWarningsContext = nullptr;
}

// nxCreateObject runs the first-creation step and nxCreateObjectLean does not, which is how a new
// layer differs from one read from a project. Mixing them up would give loaded layers a second
// fractal and change their lighting.
TEST(CloudLayerV2, FirstCreationInAGroupMakesANumberedBundledDensityFractal) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase* group = nxCreateObjectLean("cloud_layer_v2", nullptr, 0);  // any node holds children
  ASSERT_NE(group, nullptr);
  // Both layers stay in the same group, so the name "Density fractal 01" is taken when the second
  // one is made and its fractal must become 02.
  for (const char* number : {"01", "02"}) {
    SCOPED_TRACE(number);
    auto* layer = static_cast<CloudLayerV2*>(nxCreateObject("cloud_layer_v2", group, 1));
    ASSERT_NE(layer, nullptr);
    const nxString name = nxString("Density fractal ") + nxString(number);
    nxBase* fractal = group->Child(name);
    ASSERT_NE(fractal, nullptr);
    EXPECT_EQ(std::string(fractal->RegisteredClassName().Str()), "cloud_fractal_shader_v3");
    // Ties the fractal to the layer that made it. The next two checks cover the link both ways: as
    // the name stored in the parameter and as the node it resolves to.
    EXPECT_EQ(fractal->GetBundledWith(), layer);
    EXPECT_EQ(layer->densityShader.LinkString(), name);
    EXPECT_EQ(layer->mDensityShaderNode, fractal);
    EXPECT_EQ(layer->improvedLightingModel, 1);
    EXPECT_EQ(layer->darkerUnresolvedScattering, 1);
  }
  // A loaded layer keeps the declared defaults.
  auto* loaded = static_cast<CloudLayerV2*>(nxCreateObjectLean("cloud_layer_v2", group, 1));
  EXPECT_EQ(loaded->improvedLightingModel, 0);
  EXPECT_EQ(loaded->darkerUnresolvedScattering, 0);
  EXPECT_EQ(loaded->densityShader.LinkString().Length(), 0u);
  // A layer that makes no fractal leaves the link empty.
  Switched plain(&CloudLayerV2::mCreateDensityFractal);
  // Called by hand because Switched stops after OnCreate. The switch suppresses the fractal alone:
  // the improved lighting model is still turned on.
  plain.node.OnFirstCreate();
  EXPECT_EQ(plain.node.densityShader.LinkString().Length(), 0u);
  EXPECT_EQ(plain.node.improvedLightingModel, 1);
  nxDestroyObject(group);
}

// A marker, not an object. The tables are built before the layer exists, so the loops compare
// against this value and pass the layer's own address instead. It must never be dereferenced or
// handed to SetParam.
nxBase* const kNode = reinterpret_cast<nxBase*>(1);  // stands for "the layer itself"

// The base is the altitude minus half the depth, whoever makes the change. With a depth of 1000
// the base is 1750 - 500 = 1250, and an altitude of 3000 then gives 2500. With the base as primary
// the altitude moves instead: 1500 + 500 = 2000, then 500 + 500 = 1000.
TEST(CloudLayerV2, AltitudeRulesKeepBothAltitudesConsistentForEveryChanger) {
  for (nxBase* who : {nxWhoUser, nxWhoUserIndirect, nxWhoSystem, kNode}) {
    Switched v2(nullptr);
    nxBase* changer = who == kNode ? &v2.node : who;
    v2.node.SetParam("cloud_depth", 1000.0, changer, true);
    EXPECT_DOUBLE_EQ(v2.node.cloudBaseAltitude, 1250);
    EXPECT_DOUBLE_EQ(v2.node.cloudAltitude, 1750);
    // The depth and the base it moved are each announced once.
    EXPECT_EQ(v2.node.changedMessages, 2);
    v2.node.SetParam("cloud_altitude", 3000.0, changer, true);
    EXPECT_DOUBLE_EQ(v2.node.cloudBaseAltitude, 2500);

    Switched primary(&CloudLayerV2::mBaseAltitudeIsPrimary);
    changer = who == kNode ? &primary.node : who;
    primary.node.SetParam("cloud_depth", 1000.0, changer, true);
    EXPECT_DOUBLE_EQ(primary.node.cloudBaseAltitude, 1500);
    EXPECT_DOUBLE_EQ(primary.node.cloudAltitude, 2000);
    primary.node.SetParam("cloud_base_altitude", 500.0, changer, true);
    EXPECT_DOUBLE_EQ(primary.node.cloudAltitude, 1000);
    // The guard is asked through the class and not through a layer, so it is shared. It must be
    // clear again after nested updates, or changes made later to other layers would meet a guard
    // that is still set.
    EXPECT_FALSE(CloudLayerV2::UpdateGuardSet());
  }
}

// The declared quality 0.25 and count 8 do not match exactly. The formula gives 0.25 * (6 + 12 *
// sqrt(500 * 0.01)) = 8.21, rounded up to 9. A direct or indirect user edit therefore yields 9,
// while the system and the layer itself leave the stored 8, so loading a project does not change
// its count.
TEST(CloudLayerV2, QualityAndSampleCountFollowEachOtherForUserEditsOnly) {
  const struct {
    nxBase* who;
    int samples;
  } kCases[] = {{nxWhoUser, 9}, {nxWhoUserIndirect, 9}, {nxWhoSystem, 8}, {kNode, 8}};
  for (const auto& c : kCases) {
    Switched layer(nullptr);
    CloudLayerV2& n = layer.node;
    n.SetParam("quality", 0.25, c.who == kNode ? &n : c.who, true);
    EXPECT_EQ(n.numberOfSamples, c.samples);
    // Setting the count back derives the quality for any changer.
    n.SetParam("number_of_samples", 9, c.who == kNode ? &n : c.who, true);
    EXPECT_NEAR(n.quality, 9.0 / (6.0 + 12.0 * std::sqrt(5.0)), 1e-12);
    // 9 / 32.83 = 0.2741, the quality that stands for exactly 9 samples.
    EXPECT_NEAR(n.quality, 0.2741, 1e-4);
    // The quality just derived must not set the count in turn. Rounding up a product a hair above
    // 9 would give 10.
    EXPECT_EQ(n.numberOfSamples, 9);
  }
}

TEST(CloudLayerV2, VoxelResolutionSetsTheBudgetWhichRecomputesTheResolution) {
  for (nxBase* who : {nxWhoUser, nxWhoSystem}) {
    Switched layer(nullptr);
    CloudLayerV2& n = layer.node;
    n.SetParam("voxel_buffer_resolution", nxVector(100, 20, 100), who, true);
    EXPECT_DOUBLE_EQ(n.millionsOfVoxels, 0.2);
    // The localised region: 20000 wide in x and z, the depth of 500 in y.
    int counts[3] = {0, 0, 0};
    nxVoxelBuffer::GetIdealSizeFromBoundingBox(
        counts, nxBoundingBox(nxVector(-10000, -250, -10000), nxVector(10000, 250, 10000)),
        200000.0);
    EXPECT_EQ(n.voxelBufferResolution, nxVector(counts[0], counts[1], counts[2]));
    // Shows that the resolution really was recomputed and does not merely match because the typed
    // value was kept.
    EXPECT_NE(n.voxelBufferResolution, nxVector(100, 20, 100));
    // Counts in the thousands multiply beyond an int.
    n.SetParam("voxel_buffer_resolution", nxVector(2000.7, 2000, 1000), who, true);
    // The components are cut to whole numbers first, so 2000.7 counts as 2000, and 2000 * 2000 *
    // 1000 is 4000 million. An int ends at about 2147 million, so the product has to be formed in
    // a wider type.
    EXPECT_DOUBLE_EQ(n.millionsOfVoxels, 4000.0);
  }
}

// Here an indirect user edit counts as no user edit, unlike in the quality rule. Only the direct
// one replaces the propagation values, so a load keeps what the project stored.
TEST(CloudLayerV2, ImprovedModelResetsPropagationForTheUserOnly) {
  for (nxBase* who : {nxWhoUser, nxWhoUserIndirect, nxWhoSystem}) {
    Switched layer(nullptr);
    CloudLayerV2& n = layer.node;
    // Neither value is one that the switch sets, so a value left alone can be told from one that
    // was reset.
    n.lightPropagation = 3.0;
    n.lightPropagationMix = 0.5;
    n.SetParam("improved_lighting_model", static_cast<unsigned char>(0), who, true);
    EXPECT_DOUBLE_EQ(n.lightPropagation, who == nxWhoUser ? 0.875 : 3.0);
    EXPECT_DOUBLE_EQ(n.lightPropagationMix, who == nxWhoUser ? 0.125 : 0.5);
    n.SetParam("improved_lighting_model", static_cast<unsigned char>(1), who, true);
    EXPECT_DOUBLE_EQ(n.lightPropagation, who == nxWhoUser ? 2.0 : 3.0);
  }
}

// Each row calls the change handler without altering the value, then checks which caches it marks
// and by how much the change count grows. The voxel display and usage switches mark no cache,
// since they change how the buffer is used and not what it holds. "enable" marks all three and yet
// is not counted.
TEST(CloudLayerV2, ChangesCountAndDirtyTheCachesTheyAffect) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  const struct {
    const char* name;
    bool shadow, voxels, lighting;
    int counted;
  } kCases[] = {
      {"enable", true, true, true, 0},
      {"cloud_colour", false, false, true, 2},   // and the albedo text it rewrites
      {"cloud_density", false, false, true, 1},  // lighting-only
      {"sample_jitter", true, true, true, 1},
      {"use_voxel_buffer", false, true, true, 1},
      {"use_2D_shadow_map", true, false, true, 1},
      {"visualise_voxels", false, false, false, 1},
      {"use_voxels_to_accelerate_empty_space", false, false, false, 1},
      {"use_voxels_for_shadows", false, false, false, 1},
      {"voxel_shadow_threshold", false, false, false, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The flags are cleared for each row because a handler only sets them, and one left from the
    // row before would hide a missing mark.
    n.mShadowMapDirty = n.mVoxelBufferDirty = n.mLightingCachesDirty = 0;
    const int before = n.mChangeCount;
    int i = 0;
    ASSERT_TRUE(n.FindParam(i, c.name));
    n.CallParamChanged(i, nxWhoUser, false);
    EXPECT_EQ(n.mShadowMapDirty != 0, c.shadow);
    EXPECT_EQ(n.mVoxelBufferDirty != 0, c.voxels);
    EXPECT_EQ(n.mLightingCachesDirty != 0, c.lighting);
    EXPECT_EQ(n.mChangeCount - before, c.counted);
  }
  // The handler calls above pass false as their last argument and must send no layer-changed
  // message.
  EXPECT_EQ(layer.node.changedMessages, 0);
  int power = 0;
  ASSERT_TRUE(n.FindParam(power, "sun_glow_power"));
  // The power has no use while the amount is 0, so its control is greyed out and comes back with
  // any glow, here 0.5.
  n.SetParam("sun_glow_amount", 0.0, nxWhoUser, true);
  EXPECT_FALSE(n.IsParamGuiEnabled(power));
  n.SetParam("sun_glow_amount", 0.5, nxWhoUser, true);
  EXPECT_TRUE(n.IsParamGuiEnabled(power));
  n.SetParam("cloud_colour", nxManRgb(0.1f, 0.2f, 0.05f, kNxColourTagShaderParam), nxWhoUser, true);
  // The largest channel decides, here green: 0.2 * 400 = 80.
  EXPECT_EQ(n.colourInfo0, nxString("Max albedo = 80%"));
}

// Needs real siblings in one group, because "input_node" and "paint" are resolved by name. The
// lean creation keeps the layer from adding a fractal that the test does not want.
TEST(CloudLayerV2, DependencyChangesIgnoreTheInputAndDoNotCountThePaint) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  nxBase* group = nxCreateObjectLean("cloud_layer_v2", nullptr, 0);
  auto* layer = static_cast<CloudLayerV2*>(nxCreateObjectLean("cloud_layer_v2", group, 1));
  nxBase* input = nxCreateObjectLean("cloud_fractal_shader_v3", group, 1);
  input->SetName("Input");
  layer->SetParam("input_node", nxString("Input"), nxWhoUser);
  ASSERT_EQ(layer->InputShader(), input);
  int classId = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(classId, "cloud_layer_v2"));
  auto* sky = new EmptyPaint;  // destroyed by the pool with the group (the row's destroy deletes)
  // The paint class has no row of its own in the pool, so it borrows the layer's class id. The id
  // is set before Init, which enters the node into the group that will destroy it.
  sky->SetRegisteredClassId(classId);
  sky->Init(group, 1);
  sky->SetName("Sky");

  // Linking the input was itself a change, so the flags are cleared before the dependency is
  // reported.
  layer->mShadowMapDirty = layer->mVoxelBufferDirty = layer->mLightingCachesDirty = 0;
  int before = layer->mChangeCount;
  layer->OnDependencyParamChanged(input, 0, input, nxWhoUser);
  EXPECT_EQ(layer->mShadowMapDirty + layer->mVoxelBufferDirty + layer->mLightingCachesDirty, 0);
  EXPECT_EQ(layer->mChangeCount, before);

  // Linking the paint switches paint on; clearing it switches paint off.
  layer->SetParam("paint", nxString("Sky"), nxWhoUser);
  ASSERT_EQ(layer->LinkedNode("paint"), sky);
  EXPECT_EQ(layer->enablePaint, 1);
  before = layer->mChangeCount;
  layer->OnDependencyParamChanged(sky, 0, sky, nxWhoUser);
  // A sum of 3 means that each of the three flags is 1. The paint invalidates all caches although
  // the change count stays the same.
  EXPECT_EQ(layer->mShadowMapDirty + layer->mVoxelBufferDirty + layer->mLightingCachesDirty, 3);
  EXPECT_EQ(layer->mChangeCount, before);
  // A report without a node cannot be matched to the input or the paint, so it is counted as an
  // ordinary change.
  layer->OnDependencyParamChanged(nullptr, 0, nullptr, nxWhoUser);
  EXPECT_EQ(layer->mChangeCount, before + 1);
  // A system change of the link leaves the switch alone.
  layer->SetParam("paint", nxString(""), nxWhoSystem);
  EXPECT_EQ(layer->enablePaint, 1);
  // Links the sky again as the system, which leaves the switch at 1, so the 0 expected next can
  // only come from the user clearing the link.
  layer->SetParam("paint", nxString("Sky"), nxWhoSystem);
  layer->SetParam("paint", nxString(""), nxWhoUser);
  EXPECT_EQ(layer->enablePaint, 0);

  // The solver, once made, follows the link.
  SkyPaintSolve solver;
  layer->mPaintSolver = &solver;
  layer->SetParam("paint", nxString("Sky"), nxWhoUser);
  EXPECT_EQ(layer->mActivePaintSolver, &solver);
  // The solver lives on this test's stack and is merely lent to the layer. The pointer is taken
  // back before the group is destroyed, so the layer does not treat it as its own.
  layer->mPaintSolver = nullptr;

  nxDestroyObject(group);
}

TEST(CloudLayerV2, SetupSharedDerivesTheRenderValues) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  // Spoils one thread's record on purpose, so the checks further down can tell that SetupShared
  // resets the records and does not just find them fresh.
  n.Thread(3)->density_scale = 0.5f;
  n.Thread(3)->lighting_sample = 1;
  n.SetupShared();
  EXPECT_DOUBLE_EQ(n.mInvDepth, 1.0 / 500);
  EXPECT_DOUBLE_EQ(n.mEdgeDensity, 0.01);
  // Shell radii are measured from the planet's centre: 6378000 + 1500 for the base and 6378000 +
  // 2000 for the top. The squares are stored as well.
  EXPECT_DOUBLE_EQ(n.mBaseRadius, 6379500.0);
  EXPECT_DOUBLE_EQ(n.mTopRadiusSq, 6380000.0 * 6380000.0);
  EXPECT_DOUBLE_EQ(n.mInvLocalRadius, 1e-4);
  EXPECT_FLOAT_EQ(n.mDensityColour.b, 0.01f);
  EXPECT_FLOAT_EQ(n.mRenderCloudColour.g, 0.25f);
  EXPECT_FLOAT_EQ(n.mRenderScatteringColour.r, 0.25f);
  // The depth divided by the sample count: 500 / 8 = 62.5. The optical depth scale after it is the
  // depth times the density, 500 * 0.01 = 5.
  EXPECT_FLOAT_EQ(n.mStepLength, 62.5f);
  EXPECT_FLOAT_EQ(n.mOpticalDepthScale, 5.0f);
  EXPECT_FLOAT_EQ(n.mSqrtFakeInternalScattering, std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(n.mLightPropagationFactor, std::exp(-2.0f));
  // The exponent is the negative base-2 logarithm of the mix: 0.125 is 2 to the power of -3, so 3.
  EXPECT_NEAR(n.mLightPropagationMixExponent, 3.0f, 1e-5);
  EXPECT_FLOAT_EQ(n.mInvCoverageGamma, 1.0f);
  EXPECT_FLOAT_EQ(n.mLocalValueAtRadius, -0.5f);
  // Looking away from the light with the old model: theta = pi, k = 256.
  const double glow = 256.0 * (1.0 - std::exp(-(1.0 / M_PI) / 256.0)) + 0.5;
  // The offset is 1 minus the glow seen when facing away from the light. That glow is about 0.818
  // here, so the offset is about 0.182.
  EXPECT_NEAR(n.mAnisoEnviroGlowOffset, 1.0 - glow, 1e-5);
  EXPECT_EQ(n.mDensityShaderNode, nullptr);
  EXPECT_FLOAT_EQ(n.Thread(3)->density_scale, 1.0f);
  EXPECT_EQ(n.Thread(3)->lighting_sample, 0);
  EXPECT_FLOAT_EQ(n.Thread(3)->thread_colour.r, 0.25f);

  // A depth of 0 (the hint allows it) gives the guarded reciprocal, not infinity.
  n.SetParam("cloud_depth", 0.0, nxWhoSystem, true);
  EXPECT_DOUBLE_EQ(n.mInvDepth, 1e12);
  // A step of 0 / 8 stays an ordinary 0, so a layer without depth still has finite render values.
  EXPECT_FLOAT_EQ(n.mStepLength, 0.0f);

  Switched v3(&CloudLayerV2::mV3LightingModel);
  v3.node.SetupShared();
  // This switch drops the scattering colour from the render values although the parameter still
  // holds 0.25.
  EXPECT_FLOAT_EQ(v3.node.mRenderScatteringColour.r, 0.0f);
}

TEST(CloudLayerV2, HazeBrightnessOfBothModels) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  // Straight at the light the old model uses a quarter of a degree.
  const double quarter = 0.004363323;
  // The angle has a floor so that its reciprocal stays finite when looking straight at the light.
  // One divided by a quarter of a degree in radians is about 229, so the expected value is 1 -
  // exp(-229 / 256) + 0.5, about 1.09.
  EXPECT_NEAR(n.HazeBrightness(1.0, 0, 1e-6, 1.0f, 1.0f),
              1.0 - std::exp(-1.0 / quarter / 256.0) + 0.5, 1e-5);
  // With the disc flag the result is scaled by 256 times the amount, here 512. The exponent is
  // about -19, so the glow is saturated near 512.5. The wider tolerance suits a float of that
  // size.
  EXPECT_NEAR(n.HazeBrightness(1.0, 1, 1e-6, 2.0f, 1.5f),
              512.0 * (1.0 - std::exp(-std::pow(2.0 / quarter, 1.5) / 512.0)) + 0.5, 1e-2);
  n.improvedLightingModel = 1;
  // The improved model measures from one radian when there is no disc. At a right angle the
  // distance is 1.571 - 1 = 0.571, so l is about 1.75 and the glow about 0.827.
  const double l = 1.0 / (M_PI / 2.0 - 1.0);
  EXPECT_NEAR(n.HazeBrightness(0.0, 0, 1e-6, 1.0f, 1.0f), 1.0 - std::exp(-l), 1e-5);
  // An amount below 1 blends the glow towards 1: 1 + 0.5 * (0.827 - 1) is about 0.913.
  EXPECT_NEAR(n.HazeBrightness(0.0, 0, 1e-6, 0.5f, 1.0f), 1.0 + 0.5 * (-std::exp(-l)), 1e-5);
}

// A power the formulas cannot take is held as the atmosphere holds its glows' powers: past 6 at
// 6, below 0 and no number at 0. Unheld, 1e30 made the improved glow no number about the light.
TEST(CloudLayerV2, HazeBrightnessHoldsItsPower) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const int improved : {0, 1}) {
    n.improvedLightingModel = static_cast<unsigned char>(improved);
    // Covers the light's centre, a direction just beside it, a wide angle and the opposite side,
    // since each model treats small angles specially.
    for (const double cosAngle : {1.0, 0.99999, 0.5, -1.0})
      for (const int disc : {0, 1}) {
        SCOPED_TRACE(testing::Message()
                     << "improved " << improved << " cos " << cosAngle << " disc " << disc);
        const float at6 = n.HazeBrightness(cosAngle, disc, 0.0047, 2.0f, 6.0f);
        const float at0 = n.HazeBrightness(cosAngle, disc, 0.0047, 2.0f, 0.0f);
        // Checked before the comparisons because two infinities would compare equal and let an
        // overflow pass.
        EXPECT_TRUE(std::isfinite(at6) && std::isfinite(at0));
        // Exact equality is intended: a held power is replaced by the limit before it is used, so
        // the same calculation runs. Values that are merely close would mean that the raw power
        // still took part.
        EXPECT_EQ(n.HazeBrightness(cosAngle, disc, 0.0047, 2.0f, 1e30f), at6);
        EXPECT_EQ(n.HazeBrightness(cosAngle, disc, 0.0047, 2.0f, -1e30f), at0);
        EXPECT_EQ(n.HazeBrightness(cosAngle, disc, 0.0047, 2.0f, nan), at0);
      }
  }
}

// The improved model's glow, written out from its definition.
double ImprovedGlow(double theta, bool disc, double discRadius, double amount, double power) {
  // The glow starts at the edge of the disc, or at one radian when there is none.
  const double theta0 = disc ? discRadius : 1.0;
  // The floor keeps the negative power finite for directions at or inside that edge, where the
  // distance would be 0 or less.
  const double d = std::max(1e-6, theta - theta0);
  const double h = std::pow(theta0, -power);
  // Equals the distance in units of theta0, raised to -power. For an angle of 0.1, a disc of 0.05
  // and power 1: d = 0.05, h = 20, l = 1 and x = 20 * (1 - exp(-1)), about 12.64.
  const double l = std::pow(d, -power) / h;
  // For a tiny l the difference 1 - exp(-l) would lose its digits to rounding, and l itself is the
  // same to first order.
  const double x = (l < 1e-6 ? l : 1.0 - std::exp(-l)) * h;
  if (amount < 1.0) return 1.0 + amount * (x - 1.0);
  if (x <= 0.0) return 0.0;
  // Both branches give 1 at x = 1, so the curve has no jump there. Raising to the amount keeps
  // small values at or above 0, where the straight line could go negative: x = 0.2 with amount 2
  // gives 0.04 and not -0.6. For x = 12.64 the line gives 1 + 2 * 11.64, about 24.3.
  return x < 1.0 ? std::pow(x, amount) : 1.0 + amount * (x - 1.0);
}

TEST(CloudLayerV2, ImprovedGlowAboveAnAmountOfOne) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  n.improvedLightingModel = 1;
  const struct {
    double theta;
    int disc;
    double discRadius;
    float amount, power;
    double expected;
  } cases[] = {
      // Far from the light x < 1 is raised to the amount.
      {M_PI / 2, 0, 1e-6, 2.0f, 1.0f, std::pow(1.0 - std::exp(-1.0 / (M_PI / 2 - 1.0)), 2.0)},
      // Near a small disc x >= 1 grows with the amount.
      {0.1, 1, 0.05, 2.0f, 1.0f, 1.0 + 2.0 * (20.0 * (1.0 - std::exp(-1.0)) - 1.0)},
      {0.2, 1, 0.1, 0.5f, 1.5f, ImprovedGlow(0.2, true, 0.1, 0.5, 1.5)},
      {0.2, 1, 0.1, 3.0f, 1.5f, ImprovedGlow(0.2, true, 0.1, 3.0, 1.5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.theta << " " << c.amount << " " << c.power);
    // The helper is checked against the written-out rows first, since the last two rows take their
    // expected values from it.
    EXPECT_NEAR(ImprovedGlow(c.theta, c.disc, c.discRadius, c.amount, c.power), c.expected,
                1e-9 * std::fabs(c.expected));
    // The tolerance is relative for values above 1 and absolute below. The angle passes through a
    // cosine and back, and amount and power are floats.
    EXPECT_NEAR(n.HazeBrightness(std::cos(c.theta), c.disc, c.discRadius, c.amount, c.power),
                c.expected, 1e-4 * std::max(1.0, std::fabs(c.expected)));
  }
}

TEST(CloudLayerV2, SharedValuesAtTheirLimits) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  n.localSphereFalloff = 0.25;
  n.lightPropagationMix = 0.0;
  n.SetupShared();
  // The reciprocal of the falloff, 1 / 0.25. With a falloff of 0 the divisor is held at 1e-12,
  // which gives the 1e12 expected below.
  EXPECT_DOUBLE_EQ(n.mInvLocalFalloff, 4.0);
  // A mix of 0 is taken as 1e-6.
  EXPECT_NEAR(n.mLightPropagationMixExponent, 19.93157, 1e-4);
  n.localSphereFalloff = 0.0;
  // A shell below the planet's centre has radii of 0.
  n.radius = 100.0;
  // Written to the field directly, so no rule updates the stored base altitude. SetupShared
  // therefore has to work from the altitude: 100 - 2000 - 250 = -2150 for the base and -1650 for
  // the top, both held at 0.
  n.cloudAltitude = -2000.0;
  n.SetupShared();
  EXPECT_DOUBLE_EQ(n.mInvLocalFalloff, 1e12);
  EXPECT_EQ(n.mBaseRadius, 0.0);
  // The radius must be held at 0 before it is squared, because -2150 squared would turn into a
  // plausible positive number.
  EXPECT_EQ(n.mBaseRadiusSq, 0.0);
  EXPECT_EQ(n.mTopRadius, 0.0);
  EXPECT_EQ(n.mTopRadiusSq, 0.0);

  // A subclass's overrides take the density and the two modulator slots.
  nxshadetest::ColourShader density, depth, final;
  n.mOverrideDensityShader = &density;
  n.mOverrideDepthModulator = &depth;
  n.mOverrideFinalDensityModulator = &final;
  n.SetupShared();
  EXPECT_EQ(n.mDensityShaderNode, &density);
  // Fatal because the loop indexes seven slots.
  ASSERT_EQ(n.mFunctionShaders.size(), 7u);
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(n.mFunctionShaders[i], i == 1 ? &depth : i == 2 ? &final : nullptr) << i;
  // The shaders are declared after the layer and are destroyed before it, so the overrides are
  // cleared while they still exist.
  n.mOverrideDensityShader = n.mOverrideDepthModulator = n.mOverrideFinalDensityModulator = nullptr;
}

TEST(CloudLayerV2, UserEditsOfTheShapeSetTheSampleCount) {
  // n = ceil(quality (6 + 12 sqrt(depth density sqrt(sharpness)))), quality 0.25.
  const struct {
    const char* name;
    double value;
    int samples;
  } cases[] = {{"cloud_depth", 1000.0, 11},
               {"edge_sharpness", 16.0, 15},
               {"cloud_density", 0.04, 15},
               {"cloud_density", 0.002, 5}};
  // The depth case gives 0.25 * (6 + 12 * sqrt(10)) = 10.99, so 11. A sharpness of 16 counts
  // through its root as a factor of 4, and a density of 0.04 is also four times the default, so
  // both give 14.92 and 15 samples. A density of 0.002 gives 0.25 * 18 = 4.5, so 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new layer for each case, so the quality is 0.25 again and earlier edits do not add up.
    Switched layer(nullptr);
    layer.node.SetParam(c.name, c.value, nxWhoUser, true);
    EXPECT_EQ(layer.node.numberOfSamples, c.samples);
  }
}

TEST(CloudLayerV2, PlacingTheRegionCentre) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  n.radius = 250.0;  // with the altitude of 1750 the region sits 2000 from the centre
  // Puts the region's centre where the case wants it without running any rule, then sets the
  // planet centre to trigger the placement. The placement keeps the direction from the planet
  // centre and corrects the distance to 2000.
  const auto place = [&](const nxVector& centreBefore) {
    n.localSphereCentre = centreBefore;
    n.SetParam("centre", nxVector(0, 0, 0), nxWhoSystem, true);
    return n.localSphereCentre;
  };
  EXPECT_EQ(place(nxVector(0, 0, 1)), nxVector(0, 0, 2000));
  // At the centre itself the direction is kept as it is, scaled by 1e12.
  EXPECT_EQ(place(nxVector(0, 0, 0)), nxVector(0, 0, 0));
  // A length below 1e-12 is divided by 1e-12 instead, so the direction comes out short: 1e-13
  // becomes 0.1, and 0.1 * 2000 = 200. The result is not on the shell, but it is finite.
  const nxVector tiny = place(nxVector(0, 1e-13, 0));
  EXPECT_NEAR(tiny.y, 200.0, 1e-9);
  // Moves of 1e-6 and less leave the centre where it was.
  EXPECT_EQ(place(nxVector(0, 2000.0000008, 0)), nxVector(0, 2000.0000008, 0));
  // This one is off by 2e-6, which is more than the 1e-6 threshold, so it is pulled back to
  // exactly 2000. The threshold keeps rounding noise from counting as a move.
  EXPECT_EQ(place(nxVector(0, 2000.000002, 0)), nxVector(0, 2000, 0));
}

TEST(CloudLayerV2, TheAlbedoTextTruncates) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  n.SetParamFromString("cloud_colour", nxString("0.12375 0.1 0.05"), nxWhoUser);
  // 0.12375 * 400 = 49.5, which is cut to 49 where rounding up would show 50.
  EXPECT_EQ(n.colourInfo0, nxString("Max albedo = 49%"));
}

// The old formula divides by 256 times the amount, which is 0 when the glow is off, so that case
// needs its limit. With the disc flag the scaled part vanishes and 0.5 remains. Without it the
// exponential term stays and still depends on the angle.
TEST(CloudLayerV2, NoSunGlowWithTheOldModelIsTheFormulasLimit) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  ASSERT_EQ(n.improvedLightingModel, 0);
  const double quarter = 0.004363323;
  const struct {
    double cosAngle;
    int disc;
    float power;
    double expected;
  } cases[] = {
      {1.0, 1, 1.0f, 0.5},
      {-1.0, 1, 2.0f, 0.5},
      {1.0, 0, 1.0f, 1.5 - std::exp(-1.0 / (256.0 * quarter))},
      {-1.0, 0, 1.0f, 1.5 - std::exp(-1.0 / (256.0 * M_PI))},
      {0.0, 0, 2.0f, 1.5 - std::exp(-1.0 / (256.0 * (M_PI / 2) * (M_PI / 2)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cosAngle << " disc " << c.disc << " power " << c.power);
    const float none = n.HazeBrightness(c.cosAngle, c.disc, 1e-6, 0.0f, c.power);
    EXPECT_NEAR(none, c.expected, 1e-5);
    // A glow that fades away meets it.
    EXPECT_NEAR(n.HazeBrightness(c.cosAngle, c.disc, 1e-6, 1e-6f, c.power), none, 1e-3);
  }

  // Older projects with the glow off: the environment's glow offset stays a number.
  n.SetParam("sun_glow_amount", 0.0, nxWhoUser, true);
  // The offset is the glow-dependent value under test, so the switch that uses it has to be on, as
  // it is by default.
  ASSERT_EQ(n.anisotropicEnviroLight, 1);
  n.SetupShared();
  // The glow facing away is 0.5 when the amount is 0, so the offset is 1 - 0.5.
  EXPECT_FLOAT_EQ(n.mAnisoEnviroGlowOffset, 0.5f);
}

// Older projects with the glow off: a ray lit by a sun through the layer gives a colour.
TEST(CloudLayerV2, NoSunGlowWithTheOldModelLightsTheCloud) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  n.localSphere = 1;
  n.localSphereCentre = nxVector(0, 1750, 0);
  n.localSphereRadius = 2000.0;
  n.sunGlowAmount = 0.0;
  // Has to follow the direct field writes, because the march reads the derived values and not the
  // parameters.
  n.SetupShared();
  nxRenderStateSetup setup;
  nxRenderState state(nullptr, nullptr, &setup);
  nxLight light;
  light.atmosphereColour = nxFCol(1, 1, 1);
  light.isDirectional = true;
  light.direction = nxVector(0, 1, 0);
  // The render context takes over the light states through the move below. The light itself stays
  // on the stack, so it must outlive the shading calls.
  std::unique_ptr<nxLightState[]> lights(new nxLightState[1]);
  lights[0].light = &light;
  lights[0].renderState = &state;
  lights[0].isDirectional = true;
  lights[0].direction = light.direction;
  state.context->lightStates = std::move(lights);
  state.context->numLights = 1;
  nxAtmosList list;
  ASSERT_TRUE(list.Add(&n, nxSceneGroupAffector()));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Sample positions are jittered, so the generator is seeded from the ray number to make each
    // ray repeatable.
    state.context->rand->sgenrand(static_cast<uint64_t>(i));
    state.Eye = state.RootEye = nxVector(0, 0, 0);
    // The rays start at the origin and end at x from -800 to 800 at a height of 10000. At the
    // layer's middle height of 1750 they are at most 140 from the axis, well within the region's
    // radius of 2000.
    state.P = nxVector(i * 400.0 - 800.0, 10000, 0);
    state.LightDepth = 1;
    state.RayRecursionDepth = 1;
    state.doCo = 1;
    state.doOo = 1;
    // The outputs are cleared for each ray, so what is read afterwards comes from this ray alone.
    state.ResetShadeAttributesCOA();
    state.Oo_atmo = nxFCol();
    list.Shade(state.ShadingInterface());
    const nxFCol lit = state.Cdirect_cloud;
    for (float v : {lit.r, lit.g, lit.b, state.Oo_atmo.r}) EXPECT_TRUE(std::isfinite(v)) << v;
    // Proves that the ray met the cloud. Without it the finite checks would also pass for a ray
    // that missed and left its outputs at 0.
    EXPECT_GT(state.Oo_atmo.r, 0.0f);
  }
}

// The handle stands for whichever altitude is primary. Dragged to 2000, it sets the altitude in
// one mode, with the base at 1750, and the base in the other, with the altitude at 2250.
TEST(CloudLayerV2, DragPlacesTheLayerAtTheHandle) {
  for (bool primary : {false, true}) {
    SCOPED_TRACE(primary ? "base primary" : "v2");
    Switched layer(primary ? &CloudLayerV2::mBaseAltitudeIsPrimary : nullptr);
    CloudLayerV2& n = layer.node;
    n.SetParam("local_sphere", static_cast<unsigned char>(1), nxWhoUser, true);
    // Turning the region on as the user moves its centre from 0 0 0 to the shell above the planet
    // centre, at the height of the primary altitude.
    EXPECT_EQ(n.localSphereCentre, nxVector(0, primary ? 1500 : 1750, 0));
    layer.node.changedMessages = 0;
    // The call takes a movement and not a position, so the current centre is subtracted.
    n.MoveHandlePositionT(nxVector(0, 2000, 0) - n.localSphereCentre, nxWhoUser);
    EXPECT_EQ(n.localSphereCentre, nxVector(0, 2000, 0));
    EXPECT_DOUBLE_EQ(n.cloudAltitude, primary ? 2250 : 2000);
    EXPECT_DOUBLE_EQ(n.cloudBaseAltitude, primary ? 2000 : 1750);
    // A drag changes the centre and both altitudes but is announced once, so listeners do not see
    // half-updated layers or redo work for each value.
    EXPECT_EQ(layer.node.changedMessages, 1);
    EXPECT_EQ(n.HandlePositionL(), nxVector(0, 2000, 0));
    // The box is a single point, so the handle has no extent, and the two calls after it offer no
    // axes to rotate or scale.
    EXPECT_EQ(n.BoundingBoxL(), nxBoundingBox(n.localSphereCentre, n.localSphereCentre));
    EXPECT_EQ(n.GetRotationAxes(), 0);
    EXPECT_EQ(n.GetScaleAxes(), 0);
  }
}

TEST(CloudLayerV2, DrawShowsTheRegionAsTwoDashedCircles) {
  std::vector<std::vector<nxVector>> batches;
  // The sink is shared by the whole class and refers to the local vector, so it is removed at the
  // end of the test, before that vector goes out of scope.
  CloudLayerV2::SetLineSink([&batches](const std::vector<nxVector>& v) { batches.push_back(v); });
  const nxView view;
  for (bool primary : {false, true}) {
    SCOPED_TRACE(primary ? "base primary" : "v2");
    Switched layer(primary ? &CloudLayerV2::mBaseAltitudeIsPrimary : nullptr);
    CloudLayerV2& n = layer.node;
    batches.clear();
    // The preview needs both the region and an enabled layer. First the region is missing, then
    // the layer is disabled, and neither may reach the sink.
    EXPECT_FALSE(n.IsPreviewEnabled());
    EXPECT_FALSE(n.Draw(view));
    n.SetParam("local_sphere", static_cast<unsigned char>(1), nxWhoSystem, true);
    n.SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
    EXPECT_FALSE(n.Draw(view));
    EXPECT_TRUE(batches.empty());
    n.SetParam("enable", static_cast<unsigned char>(1), nxWhoSystem, true);
    ASSERT_TRUE(n.IsPreviewEnabled());
    ASSERT_TRUE(n.Draw(view));
    ASSERT_EQ(batches.size(), 2u);
    const nxVector c = n.localSphereCentre;  // on the +y axis above the planet centre
    // The circles lie at the base and the top. Seen from the region's centre these are 250 below
    // and above it, or 0 and 500 above it when the centre sits on the base.
    const double lows[2] = {primary ? c.y : c.y - 250, primary ? c.y + 500 : c.y + 250};
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(batches[static_cast<size_t>(i)].size(), 90u);
      nxVector mean;
      for (const nxVector& v : batches[static_cast<size_t>(i)]) {
        EXPECT_NEAR(v.y, lows[i], 1e-6);
        // The expected centre is at -c.z because drawing negates z, so the distance adds c.z where
        // one would expect a subtraction.
        EXPECT_NEAR(std::hypot(v.x - c.x, v.z + c.z), 10000.0, 1e-6);
        // Evenly spaced points on a closed circle average to its centre, which also shows that the
        // circle is complete: 90 steps of 4 degrees make 360.
        mean = mean + v * (1.0 / 90.0);
      }
      EXPECT_NEAR(mean.x, c.x, 1e-6);
      EXPECT_NEAR(mean.z, -c.z, 1e-6);
      // Successive vertices 4 degrees apart.
      const nxVector& a = batches[static_cast<size_t>(i)][0];
      const nxVector& b = batches[static_cast<size_t>(i)][1];
      // The chord between two neighbours is 2 r sin(half the angle), and pi / 90 is 2 degrees:
      // about 698 for a radius of 10000.
      EXPECT_NEAR((a - b).Length(), 2.0 * 10000.0 * std::sin(M_PI / 90.0), 1e-6);
    }
  }
  // z is negated: a centre off the axis draws mirrored.
  Switched off(nullptr);
  off.node.SetParam("local_sphere", static_cast<unsigned char>(1), nxWhoSystem, true);
  off.node.SetParam("local_sphere_centre", nxVector(0, 1750, 3000), nxWhoSystem, true);
  batches.clear();
  ASSERT_TRUE(off.node.Draw(view));
  nxVector mean;
  for (const nxVector& v : batches[0]) mean = mean + v * (1.0 / 90.0);
  // The centre was set at z = 3000, so the drawn one lies near -3000. The loose bound is enough to
  // settle the sign.
  EXPECT_LT(mean.z, -2000.0);
  CloudLayerV2::SetLineSink(nullptr);
}

TEST(CloudMarchRecords, FreeIntegrationDataDestroysTheRayRecord) {
  Switched layer(nullptr);
  nxAtmosList list;
  nxAtomicIntegrator integrator(list);
  // Allocated with new and handed over: FreeIntegrationData deletes it, so the test must not. The
  // second call shows that a ray without a record may be passed as null.
  auto* state = new CloudState;
  EXPECT_EQ(state->steps.size(), 0u);
  EXPECT_FALSE(state->enviro_wanted);
  layer.node.FreeIntegrationData(integrator, state);
  layer.node.FreeIntegrationData(integrator, nullptr);
}

// A unit box that its "translate" and "scale" place, as the export box expects.
class UnitBox : public nxBase {
 public:
  UnitBox() {
    DeclareTrue("is_scene_maker");
    Param(translate, "translate", nxVector(0, 0, 0));
    Param(scale, "scale", nxVector(1, 1, 1));
  }
  nxVector translate, scale;
};

TEST(CloudLayerV2, ResetBoxToMaxFitsTheLinkedObjectToTheRegion) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  int classId = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(classId, "cloud_layer_v2"));
  for (bool primary : {false, true}) {
    SCOPED_TRACE(primary ? "base primary" : "v2");
    nxBase* group = nxCreateObjectLean("cloud_layer_v2", nullptr, 0);
    // Both test nodes are destroyed by the pool with the group (the row's destroy deletes).
    auto* layer = new SwitchedLayer(primary ? &CloudLayerV2::mBaseAltitudeIsPrimary : nullptr);
    // The class id comes before Init and OnCreate follows it, the same order as in LayerAndCube.
    // OnCreate must run before the button is looked up, because it declares the list.
    layer->SetRegisteredClassId(classId);
    layer->Init(group, 1);
    layer->OnCreate();
    auto* box = new UnitBox;
    box->SetRegisteredClassId(classId);
    box->Init(group, 1);
    box->SetName("Box");
    CloudLayerV2& n = *layer;
    int button = 0;
    ASSERT_TRUE(n.FindParam(button, "reset_export_bounds_button"));
    auto* reset = static_cast<nxGuiPushButton*>(n.ParamPtr(button));
    // Without a linked object nothing happens.
    reset->OnClick();
    // The box still has its original size, so a click with no link leaves other nodes in the group
    // alone.
    EXPECT_EQ(box->scale, nxVector(1, 1, 1));
    n.SetParam("export_bounds", nxString("Box"), nxWhoUser);
    ASSERT_EQ(n.LinkedNode("export_bounds"), box);
    // Linking an object as the user also switches the export bounds on, and clearing the link
    // switches them off again, as with the paint.
    EXPECT_EQ(n.setExportBounds, 1);
    n.SetParam("local_sphere_centre", nxVector(10, 1750, 20), nxWhoSystem, true);
    reset->OnClick();
    // The box is centred on the middle of the layer. The region's centre is that middle in one
    // mode and the base in the other, where half the depth is added: 1750 + 250 = 2000.
    EXPECT_EQ(box->translate, nxVector(10, primary ? 2000 : 1750, 20));
    // Twice the region's radius of 10000 across, and the depth in height. This works because the
    // box has a side of 1 at scale 1.
    EXPECT_EQ(box->scale, nxVector(20000, 500, 20000));
    n.SetParam("export_bounds", nxString(""), nxWhoUser);
    EXPECT_EQ(n.setExportBounds, 0);
    nxDestroyObject(group);
  }
}

TEST(CloudLayerV2, ExportDescriptionCoversTheRegionWithinTheBudget) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  // Members are fetched by name and come back untyped, so the cast must match the name. Each
  // request fills in the description again from the current parameters.
  auto* info = static_cast<nxVoxelBuffer*>(n.RequestMember("voxel info for export"));
  // The layer owns the description, and the caller must not delete it. The pointer stays the same
  // over later requests, which is why the checks below can read new counts through it.
  ASSERT_EQ(info, n.mExportVoxelInfo.get());
  ASSERT_NE(info->projector, nullptr);
  const double product = double(info->counts[0]) * info->counts[1] * info->counts[2];
  // The default budget of 10 million. The counts are whole numbers, so the product can only come
  // near it.
  EXPECT_NEAR(product, 1e7, 2e5);
  // Voxels are close to cubes, so the counts follow the region's proportions: 20000 / 500 = 40.
  EXPECT_NEAR(double(info->counts[0]) / info->counts[1], 40.0, 2.0);
  EXPECT_DOUBLE_EQ(info->inverseCounts[0], 1.0 / info->counts[0]);
  // The grid's corners lie on the region's shells, at the base and the top.
  nxVector low, high;
  info->projector->MapLocalToWorld(nxVector(0.5, 0, 0.5), low);
  info->projector->MapLocalToWorld(nxVector(0.5, 1, 0.5), high);
  EXPECT_NEAR(low.y, 1500, 1e-3);
  EXPECT_NEAR(high.y, 2000, 1e-3);

  // The export's own budget, capped at a million millions.
  n.setExportResolution = 1;
  // Two million millions is twice the cap, so the expected counts are worked out with 1e12 voxels.
  n.millionsOfVoxelsForExport = 2000000;
  int capped[3] = {0, 0, 0};
  nxVoxelBuffer::GetIdealSizeFromBoundingBox(
      capped, nxBoundingBox(nxVector(0, 0, 0), nxVector(20000, 500, 20000)), 1e12);
  n.RequestMember("voxel info for export");
  EXPECT_EQ(info->counts[0], capped[0]);
  EXPECT_EQ(info->counts[1], capped[1]);

  EXPECT_EQ(n.RequestMember("voxelBuffer"), n.mDensityVoxelCache.get());
  // This cache is handed out only with the newer lighting model, as the last check shows. Names
  // are matched exactly, so a different case gives null as well.
  EXPECT_EQ(n.RequestMember("indirectLightingVoxelCache"), nullptr);
  EXPECT_EQ(n.RequestMember("end voxel server"), nullptr);
  EXPECT_EQ(n.RequestMember("Voxel Info For Export"), nullptr);
  Switched v3(&CloudLayerV2::mV3LightingModel);
  EXPECT_EQ(v3.node.RequestMember("indirectLightingVoxelCache"),
            v3.node.mIndirectLightingCache.get());
}

// A unit cube scene object whose preview places it scaled (2, 1, 2) at (10, 1750, 0).
class ScaledCube : public apSceneMaker, public apPreviewHandler {
 public:
  ScaledCube() : apSceneMaker(nxString(), nxString(), nxString()) {}
  bool Make(nxScene&, Context) override { return true; }
  // The object is its own preview handler. The cast picks the right one of its two bases.
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override {
    return nxBoundingBox(nxVector(-0.5, -0.5, -0.5), nxVector(0.5, 0.5, 0.5));
  }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  nxTransform<double> Transform() override { return transform; }
  // The rightmost factor applies first, so the cube is scaled and then moved. In the other order
  // the offset of 10 would be doubled too.
  nxTransform<double> transform = nxTranslate(nxVector(10, 1750, 0)) * nxScale(2.0, 1.0, 2.0);
};

// A group holding a layer and the cube "Cube" it may export into; nullptr when the layer's class
// is not registered.
nxBase* LayerAndCube(SwitchedLayer*& layer, ScaledCube*& cube) {
  // The out parameters are left alone when the class is missing, so callers check the returned
  // group. Destroying that group destroys the layer and the cube with it.
  int classId = -1;
  if (!nxClasses.FindClassIdFromClassName(classId, "cloud_layer_v2")) return nullptr;
  nxBase* group = nxCreateObjectLean("cloud_layer_v2", nullptr, 0);
  layer = new SwitchedLayer(nullptr);
  layer->SetRegisteredClassId(classId);
  layer->Init(group, 1);
  // The layer needs OnCreate because it declares the list that holds "export_bounds". The cube has
  // to share its group for the link by name to find it.
  layer->OnCreate();
  cube = new ScaledCube;
  cube->SetRegisteredClassId(classId);
  cube->Init(group, 1);
  cube->SetName("Cube");
  return group;
}

TEST(CloudLayerV2, ExportIntoALinkedObjectUsesItsTransformedBox) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  SwitchedLayer* layer = nullptr;
  ScaledCube* cube = nullptr;
  nxBase* group = LayerAndCube(layer, cube);
  ASSERT_TRUE(group);
  CloudLayerV2& n = *layer;
  n.SetParam("export_bounds", nxString("Cube"), nxWhoUser);
  ASSERT_EQ(n.setExportBounds, 1);
  // The export budget applies only when its own switch is on, so here the grid uses the ordinary
  // budget, set to one million.
  n.millionsOfVoxels = 1.0;
  auto* info = static_cast<nxVoxelBuffer*>(n.RequestMember("voxel info for export"));
  ASSERT_TRUE(info);
  // Near-cubic voxels over the world size (2, 1, 2).
  EXPECT_NEAR(info->counts[0], info->counts[2], 1);
  // The grid has to fit a size of 2 by 1 by 2 with a million voxels: 126 * 63 * 126 is about
  // 1000188.
  EXPECT_NEAR(double(info->counts[0]) / info->counts[1], 2.0, 0.1);
  EXPECT_NEAR(double(info->counts[0]) * info->counts[1] * info->counts[2], 1e6, 5e4);
  EXPECT_EQ(info->projector->ScalingIfAffine(), nxVector(2, 1, 2));
  nxVector lo, hi, back;
  info->projector->MapLocalToWorld(nxVector(0, 0, 0), lo);
  info->projector->MapLocalToWorld(nxVector(1, 1, 1), hi);
  // The corner -0.5 -0.5 -0.5 scales to -1 -0.5 -1 and moves to 9 1749.5 -1. The grid's 0 and 1
  // are therefore opposite corners of the linked box.
  EXPECT_EQ(lo, nxVector(9, 1749.5, -1));
  EXPECT_EQ(hi, nxVector(11, 1750.5, 1));
  // The box's centre must come back as the middle of the grid, which checks the inverse mapping.
  info->projector->MapWorldToLocal(nxVector(10, 1750, 0), back);
  EXPECT_NEAR(back.x, 0.5, 1e-12);
  EXPECT_NEAR(back.y, 0.5, 1e-12);
  // Off again: the planet-limb grid over the region.
  n.SetParam("export_bounds", nxString(""), nxWhoUser);
  n.RequestMember("voxel info for export");
  // Read through info again, because the request may have replaced the projector.
  info->projector->MapLocalToWorld(nxVector(0.5, 0, 0.5), lo);
  EXPECT_NEAR(lo.y, 1500, 1e-3);
  nxDestroyObject(group);
}

// The grid's world size follows the object's own axes: scaled (2, 1, 1) and then turned a quarter
// round y, it is still 2 long along its first axis.
TEST(CloudLayerV2, ExportIntoATurnedObjectSizesItAlongItsOwnAxes) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  SwitchedLayer* layer = nullptr;
  ScaledCube* cube = nullptr;
  nxBase* group = LayerAndCube(layer, cube);
  ASSERT_TRUE(group);
  cube->transform =
      nxTranslate(nxVector(10, 1750, 0)) * nxRotateY(M_PI / 2) * nxScale(2.0, 1.0, 1.0);
  CloudLayerV2& n = *layer;
  n.SetParam("export_bounds", nxString("Cube"), nxWhoUser);
  n.millionsOfVoxels = 1.0;
  auto* info = static_cast<nxVoxelBuffer*>(n.RequestMember("voxel info for export"));
  ASSERT_TRUE(info);
  // After the turn the box measures 1 by 1 by 2 along the world axes. Sizing from those would give
  // the first axis half as many voxels as it needs, so the lengths of the transformed axes are
  // used.
  const nxVector scaling = info->projector->ScalingIfAffine();
  EXPECT_NEAR(scaling.x, 2.0, 1e-12);
  EXPECT_NEAR(scaling.y, 1.0, 1e-12);
  EXPECT_NEAR(scaling.z, 1.0, 1e-12);
  // Two to one between the first two axes and equal counts on the others, about 159 by 79 by 79.
  EXPECT_NEAR(double(info->counts[0]) / info->counts[1], 2.0, 0.1);
  EXPECT_NEAR(info->counts[1], info->counts[2], 1);
  nxDestroyObject(group);
}

// A layer loaded from a project starts from the declared values (a new one then turns the improved
// model and the darker scattering on, and links its density fractal).
TEST(CloudLayerV2, DeclaredValuesHintsAndLightingOnlySet) {
  Switched layer(nullptr);
  CloudLayerV2& n = layer.node;
  const std::vector<std::vector<std::string>> tabs = {
      {"[14]", "seed=0", "[15]", "enable_primary=1", "enable_secondary=1",
       "move_textures_with_cloud=0", "[14]", "centre=0 -6378000 0", "radius=6378000", "[15]",
       "[6]"},
      {"basic_tab=",
       "[27]",
       "cloud_altitude=1750",
       "[18]",
       "cloud_base_altitude=1500",
       "cloud_depth=500",
       "[28]",
       "local_sphere=0",
       "[0]",
       "[27]",
       "local_sphere_centre=0 0 0",
       "local_sphere_radius=10000",
       "local_sphere_falloff=1",
       "local_sphere_value_at_radius=-0.5",
       "[28]",
       "[1]",
       "[6]",
       "[27]",
       "density_shader=",
       "edge_sharpness=1",
       "cloud_density=0.01",
       "coverage_adjust=0",
       "[28]",
       "[16]"},
      {"colour_tab=", "[27]", "cloud_colour=0.25 0.25 0.25/100", "colour_info_0=Max albedo = 100%",
       "[6]", "scattering_colour=0.25 0.25 0.25/100", "[28]", "[16]"},
      {"lighting_tab=", "[27]", "sun_glow_amount=1", "sun_glow_power=1", "[6]",
       "light_propagation=2", "light_propagation_mix=0.125", "fake_internal_scattering=2",
       "view_from_space_shading_model=0", "[6]", "enviro_light=1", "enviro_light_tint=1 1 1/100",
       "darker_unresolved_scattering=0", "anisotropic_enviro_light=1", "[28]", "[16]"},
      {"functions_tab=", "[27]", "altitude_offset_function=", "altitude_offset_multiplier=1", "[6]",
       "depth_modulator=", "depth_modulator_centre=0", "[6]", "final_density_modulator=", "[6]",
       "direct_light_modulator=", "enviro_light_modulator=", "ambient_light_modulator=", "[6]",
       "shadow_function=", "[28]", "[16]"},
      {"tweak_tab=", "[27]", "ambient=0 0 0/100", "fake_dark_power=0", "fake_dark_sharpness=10",
       "[28]", "improved_lighting_model=0", "[6]", "[27]", "taper_top_and_base=1", "[5]",
       "flatter_base=0", "base_wispiness=0", "base_softness=0", "invert_profile=0", "[6]",
       "coverage_gamma=1", "[28]", "[16]"},
      {"quality_tab=", "[27]", "rendering_method=1", "quality=0.25", "[14]", "number_of_samples=8",
       "[15]", "sample_jitter=1", "step_optimisation=0", "[28]", "[6]",
       "enable_ray_traced_shadows=0",
       "ray_traced_shadows_warning_0=Enable shadows from surfaces only if you need terrain or "
       "other surfaces to",
       "ray_traced_shadows_warning_1=cast visible shadows on clouds, or to hide lightsource glows "
       "behind surfaces.",
       "[16]"},
      {"optimisation_tab=",
       "[27]",
       "use_2D_shadow_map=0",
       "[17]",
       "shadow_map_resolution=200 200",
       "shadow_map_blur_radius=2 2",
       "[6]",
       "use_voxel_buffer=0",
       "[17]",
       "millions_of_voxels=10",
       "[17]",
       "voxel_buffer_resolution=100 20 100",
       "[0]",
       "use_voxels_to_accelerate_empty_space=1",
       "[5]",
       "visualise_voxels=0",
       "use_voxels_for_shadows=1",
       "[0]",
       "voxel_shadow_threshold=8",
       "[1]",
       "[1]",
       "[28]",
       "[6]",
       "set_export_resolution=0",
       "[27]",
       "millions_of_voxels_for_export=10",
       "[28]",
       "set_export_bounds=0",
       "[4]",
       "[13]",
       "[2]",
       "[0]",
       "export_bounds=",
       "[3]",
       "[10]",
       "button analyze_export_bounds_button",
       "[8]",
       "[4]",
       "[12]",
       "button reset_export_bounds_button",
       "[8]",
       "[16]",
       "enable_paint=0",
       "[4]",
       "[13]",
       "paint="},
  };
  // The table is kept in one block per tab for reading and joined here, because ParamTable returns
  // a single flat list.
  std::vector<std::string> expected;
  for (const auto& tab : tabs) expected.insert(expected.end(), tab.begin(), tab.end());
  EXPECT_EQ(corenodestest::ParamTable(n, "seed", 1), expected);

  const struct {
    const char* name;
    const char *low, *high, *focusValue, *focusPower;  // null: not set by the layer
  } kHints[] = {
      {"cloud_altitude", "0", "30000", "0", "3.321"},
      {"cloud_base_altitude", "0", "30000", "0", "3.321"},
      {"cloud_depth", "0", "30000", "0", "3.321"},
      {"local_sphere_radius", "0", "100000", "0", "3.321"},
      {"local_sphere_value_at_radius", "-1", "0", nullptr, nullptr},
      {"edge_sharpness", "0", "100", "0", "3.321"},
      {"voxel_shadow_threshold", "0", "100", "0", "3.321"},
      {"cloud_density", "0", "1", "0", "2"},
      {"coverage_adjust", "-2", "2", nullptr, nullptr},
      {"light_propagation", nullptr, "4", nullptr, nullptr},
      {"fake_internal_scattering", "0", "4", nullptr, nullptr},
      {"sun_glow_amount", nullptr, "4", nullptr, "2"},
      {"sun_glow_power", nullptr, "1.5", nullptr, nullptr},
      {"step_optimisation", "0", "20", nullptr, nullptr},
      {"millions_of_voxels", "0", "32", nullptr, nullptr},
      {"millions_of_voxels_for_export", "0", "32", nullptr, nullptr},
  };
  for (const auto& h : kHints) {
    SCOPED_TRACE(h.name);
    const std::pair<const char*, const char*> settings[] = {{"min_value", h.low},
                                                            {"max_value", h.high},
                                                            {"focus_value", h.focusValue},
                                                            {"focus_power", h.focusPower}};
    for (const auto& s : settings) {
      // A null marks a setting that the layer does not make itself, so the row claims nothing
      // about it.
      if (!s.second) continue;
      EXPECT_EQ(corenodestest::HintSetting(n, h.name, s.first), s.second) << s.first;
    }
  }
  int method = 0;
  ASSERT_TRUE(n.FindParam(method, "rendering_method"));
  const auto* menu = dynamic_cast<const nxIntHint*>(n.ParamHint(method));
  // The cast gives null for another kind of hint, and the menu checks after it need a real one.
  // The item count is fatal for the same reason, as the items are read by index.
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(corenodestest::HintSetting(n, "rendering_method", "do_menu"), "1");
  ASSERT_EQ(menu->NumMenuItems(), 2);
  EXPECT_EQ(menu->MenuItemTextFromIndex(0), nxString("2D"));
  EXPECT_EQ(menu->ValueFromMenuItemIndex(0), 0);
  EXPECT_EQ(menu->MenuItemTextFromIndex(1), nxString("3D (volumetric)"));
  // The parameter stores the value and not the position in the menu. The two agree here, and the
  // default of 1 is the volumetric method.
  EXPECT_EQ(menu->ValueFromMenuItemIndex(1), 1);

  // The texts show as static lines without a label.
  for (const char* text :
       {"colour_info_0", "ray_traced_shadows_warning_0", "ray_traced_shadows_warning_1"}) {
    int at = 0;
    ASSERT_TRUE(n.FindParam(at, text));
    const auto* hint = dynamic_cast<const nxStringHint*>(n.ParamHint(at));
    ASSERT_NE(hint, nullptr) << text;
    EXPECT_EQ(hint->GetStyleFlags(), 3) << text;
  }

  std::vector<std::string> lightingOnly;
  // The layer keeps indices, which shift whenever a parameter is added, so they are turned into
  // names before comparing.
  for (int i : n.LightingOnlyParams()) lightingOnly.push_back(n.ParamName(i).Str());
  // The names follow the order of declaration. Being in this set is what lets an edit of
  // "cloud_density" or "cloud_colour" leave the shadow map and voxel buffer valid. A parameter
  // added here by mistake would leave those caches stale.
  EXPECT_EQ(lightingOnly, (std::vector<std::string>{"enable_primary",
                                                    "cloud_density",
                                                    "cloud_colour",
                                                    "colour_info_0",
                                                    "scattering_colour",
                                                    "sun_glow_amount",
                                                    "sun_glow_power",
                                                    "light_propagation",
                                                    "light_propagation_mix",
                                                    "fake_internal_scattering",
                                                    "enviro_light",
                                                    "enviro_light_tint",
                                                    "darker_unresolved_scattering",
                                                    "anisotropic_enviro_light",
                                                    "direct_light_modulator",
                                                    "enviro_light_modulator",
                                                    "ambient_light_modulator",
                                                    "shadow_function",
                                                    "ambient",
                                                    "fake_dark_power",
                                                    "fake_dark_sharpness",
                                                    "improved_lighting_model"}));
}

}  // namespace
