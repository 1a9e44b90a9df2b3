// Tests of the v3 cloud layer node: its creation settings, replaced tabs, thread records and the
// voxel buffer it keeps on.
#include "plugins/corenodes/clouds/cloud_layer_v3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// The layer as the module's class makes it.
struct Layer {
  // The module is loaded first so that its class is there to be created by name. EXPECT is used
  // because googletest's fatal ASSERT macros can't be used in a constructor, so a failed load is
  // recorded and the test body still runs.
  Layer() {
    EXPECT_TRUE(corenodestest::LoadCoreNodes());
    node = static_cast<CloudLayerV3*>(nxCreateObject("cloud_layer_v3", nullptr, 0));
  }
  // The node came from nxCreateObject, so it goes back through nxDestroyObject and not delete.
  // Each test makes its own Layer, so a parameter changed in one test is not seen by the next.
  ~Layer() { nxDestroyObject(node); }
  CloudLayerV3* node;
};

// Looks a parameter's index up by name, so the tests don't depend on fixed positions. A missing
// name records a failure but does not stop the test: the caller goes on with whatever FindParam
// left in i, which is -1 if it wrote nothing.
int At(const nxBase& n, const char* name) {
  int i = -1;
  EXPECT_TRUE(n.FindParam(i, name)) << name;
  return i;
}

TEST(CloudLayerV3, CreationFixesItsSettingsLabelsAndEditorStates) {
  Layer layer;
  CloudLayerV3& n = *layer.node;
  ASSERT_NE(layer.node, nullptr);
  EXPECT_TRUE(n.mV3LightingModel);
  EXPECT_FALSE(n.mDeclareScatteringColour);
  EXPECT_DOUBLE_EQ(n.lightPropagation, 3.0);
  EXPECT_DOUBLE_EQ(n.lightPropagationMix, 1.0);
  EXPECT_DOUBLE_EQ(n.fakeInternalScattering, 0.25);
  EXPECT_DOUBLE_EQ(n.sunGlowAmount, 2.0);
  // EXPECT_DOUBLE_EQ allows only four units in the last place, so the value must not have passed
  // through a float: 0.1f widened to double is off by about 1.5e-9 and would fail.
  EXPECT_DOUBLE_EQ(n.cloudDensity, 0.1);
  EXPECT_DOUBLE_EQ(n.localSphereRadius, 50000.0);
  EXPECT_TRUE(n.localSphere);
  EXPECT_TRUE(n.useVoxelBuffer);
  EXPECT_FALSE(n.useVoxelsToAccelerateEmptySpace);
  EXPECT_TRUE(n.moveTexturesWithCloud);
  EXPECT_TRUE(n.darkerUnresolvedScattering);
  EXPECT_TRUE(n.improvedLightingModel);
  EXPECT_TRUE(n.anisotropicEnviroLight);
  EXPECT_EQ(n.mRenderScatteringColour, nxFCol(0, 0, 0));

  // The entries local_sphere, use_voxel_buffer and improved_lighting_model are the ones checked as
  // on above. Being disabled here means the editor can't switch them off, though code can still
  // write them by name.
  const struct {
    const char* name;
    const char* label;  // null: not checked
    bool enabled;
  } states[] = {
      {"light_propagation", "Softness", true},
      {"light_propagation_mix", "Param B", false},
      {"fake_internal_scattering", "Param C", true},
      {"local_sphere", nullptr, false},
      {"use_voxel_buffer", nullptr, false},
      {"improved_lighting_model", nullptr, false},
      {"quality", "Ray-marching quality", true},
      {"enable_ray_traced_shadows", "Receive shadows from surfaces", true},
  };
  for (const auto& s : states) {
    const int i = At(n, s.name);
    if (s.label) {
      // The label is copied into a std::string so that the characters are compared and not two
      // pointers.
      EXPECT_EQ(std::string(n.ParamDisplayName(i).Str()), s.label) << s.name;
    }
    EXPECT_EQ(n.IsParamGuiEnabled(i), s.enabled) << s.name;
  }
}

TEST(CloudLayerV3, ReplacedTabsDropFourParametersAndAddThreeHeadings) {
  Layer layer;
  CloudLayerV3& n = *layer.node;
  int i = 0;
  // Only the lookup by name has to fail; i is a throwaway output here. A field can outlive its
  // parameter: anisotropicEnviroLight is still read by the creation test above.
  for (const char* gone : {"view_from_space_shading_model", "anisotropic_enviro_light",
                           "scattering_colour", "step_optimisation"})
    EXPECT_FALSE(n.FindParam(i, gone)) << gone;
  EXPECT_EQ(n.lowmidScatterSeparator, nxString("Silver lining and dark edges"));
  const char* const lighting[] = {"lowmid_scatter_separator",
                                  "sun_glow_amount",
                                  "sun_glow_power",
                                  "midhigh_scatter_separator",
                                  "light_propagation",
                                  "light_propagation_mix",
                                  "fake_internal_scattering",
                                  "enviro_light_separator",
                                  "enviro_light",
                                  "enviro_light_tint",
                                  "darker_unresolved_scattering"};
  // Starting at -1 lets index 0 pass as the first entry. The comparison is strict but allows gaps,
  // since unnamed entries lie between some of these names. A name that is not found and leaves -1
  // fails here as well.
  int last = -1;
  for (const char* name : lighting) {
    const int k = At(n, name);
    EXPECT_GT(k, last) << name;
    last = k;
  }
  // Headings are saved; the warnings are not.
  EXPECT_TRUE(n.GetParamShouldBeSaved(At(n, "midhigh_scatter_separator")));
  EXPECT_FALSE(n.GetParamShouldBeSaved(At(n, "ray_traced_shadows_warning_0")));
}

TEST(CloudLayerV3, LightingAndQualityTabsListTheirEntriesAndHints) {
  Layer layer;
  const CloudLayerV3& n = *layer.node;
  // Lists the entries from the named one on and cuts the list to count, so that later tabs don't
  // matter. Without the min, resize would pad a short list with empty strings, and the failure
  // output would show entries that don't exist.
  const auto tab = [&](const char* first, size_t count) {
    std::vector<std::string> all = corenodestest::DescribeParams(n, At(n, first));
    all.resize(std::min(all.size(), count));
    return all;
  };
  const std::vector<std::string> lighting = {"tab lighting_tab",
                                             "[27]",
                                             "lowmid_scatter_separator",
                                             "sun_glow_amount",
                                             "sun_glow_power",
                                             "[7]",
                                             "midhigh_scatter_separator",
                                             "light_propagation",
                                             "light_propagation_mix",
                                             "fake_internal_scattering",
                                             "[7]",
                                             "enviro_light_separator",
                                             "enviro_light",
                                             "enviro_light_tint",
                                             "[14]",
                                             "darker_unresolved_scattering",
                                             "[15]",
                                             "[28]"};
  // The bracketed entries are compared by position too. An entry inserted between the listed ones
  // shifts the rest and fails, while one added after the last listed entry is cut off and not
  // noticed.
  EXPECT_EQ(tab("lighting_tab", lighting.size()), lighting);
  const std::vector<std::string> quality = {"tab quality_tab",
                                            "[27]",
                                            "rendering_method",
                                            "quality",
                                            "[14]",
                                            "number_of_samples",
                                            "[15]",
                                            "sample_jitter",
                                            "[28]",
                                            "[6]",
                                            "enable_ray_traced_shadows",
                                            "ray_traced_shadows_warning_0",
                                            "ray_traced_shadows_warning_1"};
  EXPECT_EQ(tab("quality_tab", quality.size()), quality);

  // Creation widens the propagation range and narrows the internal scattering.
  const struct {
    const char* name;
    const char* low;  // null: not checked
    const char* high;
  } hints[] = {{"sun_glow_amount", nullptr, "4"},
               {"sun_glow_power", nullptr, "1.5"},
               {"light_propagation", nullptr, "6"},
               {"fake_internal_scattering", "0", "1"}};
  for (const auto& h : hints) {
    SCOPED_TRACE(h.name);
    if (h.low) {
      // Limits are compared as text, so the formatting counts: "1" would not match "1.0".
      EXPECT_EQ(corenodestest::HintSetting(n, h.name, "min_value"), h.low);
    }
    EXPECT_EQ(corenodestest::HintSetting(n, h.name, "max_value"), h.high);
  }
}

TEST(CloudLayerV3, EveryThreadSlotHoldsAV3Record) {
  Layer layer;
  // With no thread slots the loop below would check nothing and the test would pass, so the count
  // is required first.
  ASSERT_GT(layer.node->NumThreads(), 0);
  // CloudLayerV3_Thread adds no fields to the v2 record, so only its dynamic type tells the two
  // apart. A slot filled with a plain v2 record gives null here.
  for (int s = 0; s < layer.node->NumThreads(); ++s)
    EXPECT_NE(dynamic_cast<CloudLayerV3_Thread*>(layer.node->Thread(s)), nullptr) << s;
}

TEST(CloudLayerV3, AStoredBufferOffIsTurnedBackOnBeforeARender) {
  Layer layer;
  CloudLayerV3& n = *layer.node;
  // This has to be an ASSERT: creation leaves the buffer on, so if the write failed, the final
  // check would pass without SetupShared having done anything.
  ASSERT_TRUE(n.SetParamFromString("use_voxel_buffer", nxString("0"), nxWhoSystem));
  n.SetupShared();
  EXPECT_TRUE(n.useVoxelBuffer);
}

TEST(CloudLayerV3, GlowSplitFollowsTheGlowAndNeverPassesTwo) {
  EXPECT_FLOAT_EQ(CloudLayerV3::GlowSplit(0.0f), 0.0f);
  // The points checked fit the curve 2 x (1 - exp(-g / 2)): a glow of 1 gives 0.7869, and 0.01
  // gives 0.009975, within 1e-4 of the glow itself.
  EXPECT_NEAR(CloudLayerV3::GlowSplit(1.0f), 0.787, 1e-3);
  EXPECT_NEAR(CloudLayerV3::GlowSplit(0.01f), 0.01f, 1e-4);
  // For a large glow the result may round to exactly 2 in float, so the small margin lets 2 itself
  // pass the strict comparison.
  EXPECT_LT(CloudLayerV3::GlowSplit(100.0f), 2.0f + 1e-6f);
}

// A layer made by the class pool's first step only: the values the two replaced tabs declare,
// before creation sets its own.
TEST(CloudLayerV3, TheReplacedTabsDeclareTheirValues) {
  CloudLayerV3 n;
  // The qualified call skips the v3 OnCreate, so its settings are not applied. The object is still
  // a CloudLayerV3, so a virtual call made inside the v2 step reaches the v3 override.
  ASSERT_TRUE(n.CloudLayerV2::OnCreate());
  const auto tab = [&](const char* first, size_t count) {
    std::vector<std::string> all = corenodestest::ParamTable(n, first);
    all.resize(std::min(all.size(), count));
    return all;
  };
  // Two of these values differ from those of a finished layer: sun_glow_amount goes from 1.5 to 2
  // and light_propagation_mix from 0.125 to 1. light_propagation and fake_internal_scattering keep
  // 3 and 0.25.
  const std::vector<std::string> lighting = {
      "lighting_tab=",
      "[27]",
      "lowmid_scatter_separator=Silver lining and dark edges",
      "sun_glow_amount=1.5",
      "sun_glow_power=1",
      "[7]",
      "midhigh_scatter_separator=Multiple scattering",
      "light_propagation=3",
      "light_propagation_mix=0.125",
      "fake_internal_scattering=0.25",
      "[7]",
      "enviro_light_separator=Light received from environment",
      "enviro_light=1",
      "enviro_light_tint=1 1 1/100",
      "[14]",
      "darker_unresolved_scattering=1",
      "[15]",
      "[28]"};
  EXPECT_EQ(tab("lighting_tab", lighting.size()), lighting);
  // Each warning's text is split over two adjacent literals that join into one entry. A comma
  // between them would add an entry and break the comparison.
  const std::vector<std::string> quality = {
      "quality_tab=",
      "[27]",
      "rendering_method=1",
      "quality=0.25",
      "[14]",
      "number_of_samples=8",
      "[15]",
      "sample_jitter=1",
      "[28]",
      "[6]",
      "enable_ray_traced_shadows=0",
      "ray_traced_shadows_warning_0=Enable shadows from surfaces only if you need terrain or "
      "other surfaces to",
      "ray_traced_shadows_warning_1=cast visible shadows on clouds, or to hide lightsource glows "
      "behind surfaces."};
  EXPECT_EQ(tab("quality_tab", quality.size()), quality);
  // The headings are stored; the two warning lines are not.
  for (const char* name :
       {"lowmid_scatter_separator", "midhigh_scatter_separator", "enviro_light_separator"})
    EXPECT_TRUE(n.GetParamShouldBeSaved(At(n, name))) << name;
  for (const char* name : {"ray_traced_shadows_warning_0", "ray_traced_shadows_warning_1"})
    EXPECT_FALSE(n.GetParamShouldBeSaved(At(n, name))) << name;
  // The three headings share one hint that shows them as heading lines.
  const nxParamHint* heading = n.ParamHint(At(n, "lowmid_scatter_separator"));
  const auto* style = dynamic_cast<const nxStringHint*>(heading);
  ASSERT_NE(style, nullptr);
  // The flags are compared as a whole, so an additional style flag on the headings fails too.
  EXPECT_EQ(style->GetStyleFlags(), nxStringHint::kNxStringStyleSeparator);
  // This compares pointers: the headings must hold the same hint object, not equal copies, so a
  // change to the hint of one heading changes it for all three.
  EXPECT_EQ(n.ParamHint(At(n, "midhigh_scatter_separator")), heading);
  EXPECT_EQ(n.ParamHint(At(n, "enviro_light_separator")), heading);
  EXPECT_EQ(std::string(n.ParamDisplayName(At(n, "quality")).Str()), "Ray-marching quality");
  EXPECT_EQ(std::string(n.ParamDisplayName(At(n, "enable_ray_traced_shadows")).Str()),
            "Receive shadows from surfaces");
  // The Lighting tab's lighting-only entries, in the order declared, among the other tabs'.
  std::vector<std::string> lightingOnly;
  // Indices are turned into names so that the check doesn't depend on where the entries lie in the
  // table and a failure is readable.
  for (int i : n.LightingOnlyParams()) lightingOnly.push_back(n.ParamName(i).Str());
  const std::vector<std::string> tabOnly = {
      "sun_glow_amount",          "sun_glow_power",
      "light_propagation",        "light_propagation_mix",
      "fake_internal_scattering", "enviro_light",
      "enviro_light_tint",        "darker_unresolved_scattering"};
  // Entries of other tabs may come before and after, so the run is searched for by its first name
  // and must then follow without a gap. The headings are not part of it.
  const auto first = std::find(lightingOnly.begin(), lightingOnly.end(), "sun_glow_amount");
  ASSERT_NE(first, lightingOnly.end());
  // Keeps first + tabOnly.size() within the list; building the vector below from a shorter one
  // would read past its end.
  ASSERT_GE(static_cast<size_t>(lightingOnly.end() - first), tabOnly.size());
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(tabOnly.size())), tabOnly);
  // The parameters for these three fields are dropped from the tabs, so the values can't be set by
  // name and must already be right after the v2 step alone.
  EXPECT_TRUE(n.anisotropicEnviroLight);
  EXPECT_FALSE(n.viewFromSpaceShadingModel);
  EXPECT_EQ(n.stepOptimisation, 0.0);
  EXPECT_FALSE(n.mDeclareScatteringColour);
  EXPECT_TRUE(n.mV3LightingModel);
}

// A layer read from a project is created without its first-creation settings: creation alone
// turns the improved model and the darker scattering on, and the voxel buffer.
TEST(CloudLayerV3, CreationAloneTurnsTheImprovedModelOn) {
  CloudLayerV3 n;
  // The unqualified call runs the v3 creation, but the object is not made through nxCreateObject
  // as in Layer, so the checks below rest on OnCreate only.
  ASSERT_TRUE(n.OnCreate());
  EXPECT_TRUE(n.improvedLightingModel);
  EXPECT_TRUE(n.darkerUnresolvedScattering);
  EXPECT_TRUE(n.useVoxelBuffer);
  EXPECT_TRUE(n.localSphere);
  EXPECT_FALSE(n.useVoxelsToAccelerateEmptySpace);
  // The narrowed range has to come from creation as well, otherwise a layer read from a project
  // would show other limits than a new one.
  EXPECT_EQ(corenodestest::HintSetting(n, "fake_internal_scattering", "max_value"), "1");
}

}  // namespace
