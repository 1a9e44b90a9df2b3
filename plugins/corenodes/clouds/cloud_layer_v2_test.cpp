// Tests of the cloud layer node: its parameter list per switch, old names, first creation, the
// change rules, shared render values and the preview handle.
#include "plugins/corenodes/clouds/cloud_layer_v2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

std::vector<std::string> FromSeed(const nxBase& node) {
  int first = 0;
  for (int i = 0; i < node.NumParams(); ++i) {
    if (node.ParamName(i) == nxString("input_node")) first = i;
  }
  // The shader base ends with its hidden preview-patch run after "input_node".
  return corenodestest::DescribeParams(node, first + 6);
}

// A cloud layer whose switches a test sets, as the later cloud classes do in their constructors.
class SwitchedLayer : public CloudLayerV2 {
 public:
  explicit SwitchedLayer(unsigned char CloudLayerV2::*flip = nullptr) {
    if (flip) this->*flip ^= 1;
  }
};

// The layer as the module's class makes it.
struct Layer {
  Layer() {
    EXPECT_TRUE(corenodestest::LoadCoreNodes());
    node = static_cast<CloudLayerV2*>(nxCreateObject("cloud_layer_v2", nullptr, 0));
  }
  ~Layer() { nxDestroyObject(node); }
  CloudLayerV2* operator->() const { return node; }
  CloudLayerV2* node;
};

// Constructed and declared like the class pool does, with a switch flipped.
struct Switched {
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
  for (size_t i = 0; i + at.size() <= list.size(); ++i) {
    if (std::equal(at.begin(), at.end(), list.begin() + static_cast<long>(i))) {
      list.erase(list.begin() + static_cast<long>(i),
                 list.begin() + static_cast<long>(i + at.size()));
      list.insert(list.begin() + static_cast<long>(i), with.begin(), with.end());
      return list;
    }
  }
  ADD_FAILURE() << "no run starting with " << at.front();
  return list;
}

TEST(CloudLayerV2, DeclaresItsFullListInOrder) {
  Layer layer;
  ASSERT_NE(layer.node, nullptr);
  EXPECT_EQ(FromSeed(*layer.node), kV2Params);
  EXPECT_TRUE(layer->IsTrue("is_atmosphere_related"));
  EXPECT_TRUE(layer->IsTrue("has_voxel_server"));
  EXPECT_TRUE(layer->IsTrue("is_shader"));
}

TEST(CloudLayerV2, EachSwitchChangesItsOwnPartOfTheList) {
  using L = std::vector<std::string>;
  struct Case {
    unsigned char CloudLayerV2::*flip;
    const char* label;
    std::vector<std::pair<L, L>> edits;
  };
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
    L expected = kV2Params;
    for (const auto& e : c.edits) expected = Edited(expected, e.first, e.second);
    Switched layer(c.flip);
    EXPECT_EQ(FromSeed(layer.node), expected);
  }
}

TEST(CloudLayerV2, DefaultsLabelsAndEditorStates) {
  Layer layer;
  CloudLayerV2& n = *layer.node;
  EXPECT_EQ(n.seed, 0);
  EXPECT_DOUBLE_EQ(n.cloudAltitude, 1750);
  EXPECT_DOUBLE_EQ(n.cloudBaseAltitude, 1500);
  EXPECT_DOUBLE_EQ(n.cloudDepth, 500);
  EXPECT_EQ(n.centre, nxVector(0, -6378000, 0));
  EXPECT_EQ(n.numberOfSamples, 8);
  EXPECT_EQ(n.voxelBufferResolution, nxVector(100, 20, 100));
  EXPECT_FLOAT_EQ(n.cloudColour.r, 0.25f);
  EXPECT_FLOAT_EQ(n.enviroLightTint.g, 1.0f);
  EXPECT_EQ(n.colourInfo0, nxString("Max albedo = 100%"));
  EXPECT_EQ(n.rayTracedShadowsWarning1,
            nxString("cast visible shadows on clouds, or to hide lightsource glows behind "
                     "surfaces."));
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
  EXPECT_TRUE(n.IsParamGuiEnabled(at("cloud_altitude")));
  EXPECT_FALSE(n.IsParamGuiActivated(at("paint")));
  EXPECT_FALSE(n.IsParamGuiActivated(at("export_bounds")));
  for (const char* unsaved : {"cloud_base_altitude", "colour_info_0",
                              "ray_traced_shadows_warning_0", "ray_traced_shadows_warning_1"})
    EXPECT_FALSE(n.GetParamShouldBeSaved(unsaved)) << unsaved;
  EXPECT_TRUE(n.GetParamShouldBeSaved("cloud_altitude"));
  // Switching the voxel buffer on enables its settings.
  n.SetParam("use_voxel_buffer", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_TRUE(n.IsParamGuiEnabled(at("millions_of_voxels")));
  EXPECT_TRUE(n.IsParamGuiEnabled(at("voxel_shadow_threshold")));

  Switched primary(&CloudLayerV2::mBaseAltitudeIsPrimary);
  EXPECT_FALSE(primary.node.GetParamShouldBeSaved("cloud_altitude"));
  EXPECT_TRUE(primary.node.GetParamShouldBeSaved("cloud_base_altitude"));
  Switched seeded(&CloudLayerV2::mHideSeed);
  EXPECT_GE(seeded.node.seed, 0);
  EXPECT_LE(seeded.node.seed, 65535);
}

TEST(CloudLayerV2, OneThreadRecordPerSlotInItsInitialState) {
  EXPECT_EQ(nxMaxThreadsFor(8), 76);
  Layer layer;
  ASSERT_EQ(layer->NumThreads(), nxMaxThreads());
  const CloudLayerV2_Thread& t = *layer->Thread(nxMaxThreads() - 1);
  EXPECT_EQ(t.skip_recursion_depth, -1);
  EXPECT_EQ(t.density_scale, 1.0f);
  EXPECT_EQ(t.paint_value, 1.0f);
  EXPECT_EQ(t.mask_value.g, 1.0f);
  EXPECT_EQ(t.generating_voxels, 0);
  EXPECT_EQ(layer->mFunctionShaders.size(), 7u);
  EXPECT_EQ(layer->mPreCallbacks.size(), 7u);
  EXPECT_EQ(layer->mPostCallbacks.size(), 7u);
  EXPECT_EQ(layer->mPaintSolver, nullptr);
}

}  // namespace
