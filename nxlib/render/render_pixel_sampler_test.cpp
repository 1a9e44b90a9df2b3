// Tests of the pixel sampler, subdivision settings, bucket controls and developer controls.
#include "nxlib/render/render_pixel_sampler.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "nxlib/foundation/cores.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/render_test_util.h"

using nxrendertest::Capture;

namespace {

// Checks the render settings nodes through their parameter interface: layout, defaults, labels,
// hints and the reactions to a change. Nodes declared directly show what the constructor alone
// sets up, while CreateUnder goes through the parent's CreateChild and so also shows values taken
// from the render node. Changes go in through SetParam, whose changer argument decides whether the
// pixel sampler treats them as user edits. Where a default depends on the core count, a
// CoreOverride has to exist before the node is built.
bool Enabled(const nxBase& node, const char* name) {
  int index = 0;
  EXPECT_TRUE(node.FindParam(index, name)) << name;
  return node.IsParamGuiEnabled(index);
}

// The lambda stores its result in the local node, which is returned once Capture has run it. The
// dynamic_cast yields null for a child of another class, so callers assert the pointer before
// using it.
template <class T>
T* CreateUnder(nxBase* parent, const char* className) {
  T* node = nullptr;
  Capture([&] { node = dynamic_cast<T*>(parent->CreateChild(className)); });
  return node;
}

// Restores the core count override at the end of a test.
struct CoreOverride {
  explicit CoreOverride(int n) { nxSetFinalOverrideNumCores(true, n); }
  // Runs on every way out, including an ASSERT that returns early, so the forced count does not
  // reach later tests. It switches the override off rather than putting back an earlier one, so
  // two of these should not be nested.
  ~CoreOverride() { nxSetFinalOverrideNumCores(false, 0); }
};

}  // namespace

TEST(RenderPixelSampler, ParameterListFollowsTheTable) {
  nxRenderPixelSampler node;
  // The bracketed numbers are the Gui entries standing between the parameters, in the order of the
  // constructor. Thus [23] opens the bool group before legacy, [5] and [25] come before new_curve,
  // and [24] closes the group after robust. Moving any Gui or Param line changes this string.
  EXPECT_EQ(nxrendertest::ParamLayout(node),
            nxrendertest::Tokens(
                "[6] anti-aliasing [7] [26] samples_per_pixel_label [7] [26] "
                "raster_samples_per_pixel [26] max_samples_per_pixel [26] min_samples_per_pixel "
                "[7] [23] legacy [5] [25] new_curve robust [24] [6] customise_sampling "
                "first_sampling_level pixel_noise_threshold"));
  EXPECT_EQ(node.antiAliasing, 4);
  // The constructor's own default. The automatic value for a sampler that is not robust would be
  // 2, but it is written only when customise_sampling, anti-aliasing or robust changes.
  EXPECT_EQ(node.first_sampling_level, 1);
  EXPECT_DOUBLE_EQ(node.pixel_noise_threshold, 0.075);
  EXPECT_EQ(node.legacy, 1);
  EXPECT_EQ(node.robust, 0);
  // The three count texts are derived from other parameters, and legacy is the counterpart of
  // robust, which is not marked unsaved.
  for (const char* name :
       {"raster_samples_per_pixel", "max_samples_per_pixel", "min_samples_per_pixel", "legacy"})
    EXPECT_FALSE(node.GetParamShouldBeSaved(name)) << name;
  int raster = 0;
  node.FindParam(raster, "raster_samples_per_pixel");
  EXPECT_TRUE(node.IsParamStaticText(raster));
  nxRenderPixelSampler copy;
  EXPECT_EQ(nxrendertest::RoundTrip(node, copy), "");
}

TEST(RenderPixelSampler, SampleCountTexts) {
  nxRenderPixelSampler node;
  // Has to come first: with customising off, the anti-aliasing change below would also reset the
  // first sampling level to 2.
  node.SetParam("customise_sampling", static_cast<unsigned char>(1), nxWhoSystem, true);
  node.SetParam("anti-aliasing", 3, nxWhoSystem, true);
  node.SetParam("first_sampling_level", 1, nxWhoSystem, true);
  EXPECT_EQ(node.raster_samples_per_pixel, nxString("9"));
  EXPECT_EQ(node.max_samples_per_pixel, nxString("9"));
  // 9 samples x 1/16 = 0.5625, cut to two significant digits.
  EXPECT_EQ(node.min_samples_per_pixel, nxString("0.56"));
  // Level 7 is not in the menu, so the fraction falls back to 1/4096: 9 / 4096 = 0.002197.
  node.SetParam("first_sampling_level", 7, nxWhoSystem, true);
  EXPECT_EQ(node.min_samples_per_pixel, nxString("0.0022"));
  // A file's anti-aliasing whose square passes the int range.
  node.SetParam("anti-aliasing", 65536, nxWhoSystem, true);
  // 65536 x 65536 is 2^32, which needs the 64-bit square. The level is still 7, so the minimum is
  // 2^32 / 4096 = 1048576, printed as 1e+06.
  EXPECT_EQ(node.raster_samples_per_pixel, nxString("4294967296"));
  EXPECT_EQ(node.min_samples_per_pixel, nxString("1e+06"));
}

// The fraction of n x n each first sampling level starts with, at anti-aliasing 4 (16 samples).
TEST(RenderPixelSampler, FirstSamplesOfEveryLevel) {
  struct Case {
    int level;
    const char* text;
  };
  // The outer cases -3 and 4 lie just past both ends of the menu and share the 1/4096 fallback: 16
  // / 4096 = 0.0039. Level -1 gives exactly 0.0625, a tie at two digits that rounds to the even
  // one, hence 0.062.
  const Case kCases[] = {{-3, "0.0039"}, {-2, "0.016"}, {-1, "0.062"}, {0, "0.25"},
                         {1, "1"},       {2, "4"},      {3, "16"},     {4, "0.0039"}};
  nxRenderPixelSampler node;
  node.SetParam("customise_sampling", static_cast<unsigned char>(1), nxWhoSystem, true);
  node.SetParam("anti-aliasing", 4, nxWhoSystem, true);
  for (const Case& c : kCases) {
    // Puts the level into a failure message, since all cases share the same EXPECT line.
    SCOPED_TRACE(c.level);
    node.SetParam("first_sampling_level", c.level, nxWhoSystem, true);
    EXPECT_EQ(std::string(node.min_samples_per_pixel.Str()), c.text);
  }
}

TEST(RenderPixelSampler, AutomaticSamplingValues) {
  struct Case {
    bool robust;
    int aa;
    int level;
  };
  // The first case shows that without robust the level is 2 whatever the anti-aliasing. The last
  // one covers a value of 0, which is raised to 1 and so takes the first table entry, 2, and a
  // threshold of 0.3.
  const Case kCases[] = {{false, 6, 2}, {true, 1, 2}, {true, 2, 1}, {true, 3, 1},
                         {true, 4, 0},  {true, 7, 0}, {true, 8, 0}, {true, 0, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.aa) + (c.robust ? " robust" : ""));
    // A new node for each case keeps customise_sampling off and carries nothing over from the case
    // before.
    nxRenderPixelSampler node;
    // Robust goes first, so the anti-aliasing change that follows picks its level with the right
    // sampler already chosen.
    node.SetParam("robust", static_cast<unsigned char>(c.robust), nxWhoSystem, true);
    node.SetParam("anti-aliasing", c.aa, nxWhoSystem, true);
    EXPECT_EQ(node.first_sampling_level, c.level);
    // Repeats the lower limit of 1 that OnParamChanged applies before dividing.
    EXPECT_DOUBLE_EQ(node.pixel_noise_threshold, 0.3 / std::max(1, c.aa));
  }
}

TEST(RenderPixelSampler, NewUnderRenderNodeTakesAntiAliasingAndIsRobust) {
  nxBase root;
  auto* render = nxrendertest::MakeRenderNode(&root, "Render");
  // Must be set before the child exists, because OnFirstCreate reads the parent's value while the
  // child is being created.
  render->SetParam("anti-aliasing", 6, nxWhoSystem, true);
  auto* node = CreateUnder<nxRenderPixelSampler>(render, "render_pixel_sampler");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->antiAliasing, 6);
  EXPECT_EQ(node->robust, 1);
  // OnFirstCreate sets only robust; legacy, on by default, is cleared by the radio group.
  EXPECT_EQ(node->legacy, 0);
  // Anti-aliasing 6 reads the sixth robust entry, 0, and the threshold is 0.3 / 6 = 0.05.
  EXPECT_EQ(node->first_sampling_level, 0);
  EXPECT_DOUBLE_EQ(node->pixel_noise_threshold, 0.05);
  EXPECT_FALSE(Enabled(*node, "new_curve"));
}

TEST(RenderPixelSampler, UserChangeCustomisesSystemChangeDoesNot) {
  nxRenderPixelSampler node;
  // Changes the value while customising is off, but with a changer that is not the user, so the
  // flag has to stay 0.
  node.SetParam("pixel_noise_threshold", 0.2, nxWhoSystem, true);
  EXPECT_EQ(node.customise_sampling, 0);
  node.SetParam("pixel_noise_threshold", 0.1, nxWhoUser, true);
  EXPECT_EQ(node.customise_sampling, 1);
  // Switching customise_sampling on calls OnParamChanged again, but the automatic values are
  // written only while the flag is off, so the user's 0.1 survives.
  EXPECT_DOUBLE_EQ(node.pixel_noise_threshold, 0.1);
  node.SetParam("first_sampling_level", -2, nxWhoUserIndirect, true);
  EXPECT_EQ(node.first_sampling_level, -2);
  // Switching the flag off brings the automatic values back and drops the edits above: level 2, as
  // robust is off, and 0.3 / 4 = 0.075.
  node.SetParam("customise_sampling", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_EQ(node.first_sampling_level, 2);
  EXPECT_DOUBLE_EQ(node.pixel_noise_threshold, 0.075);
}

TEST(RenderPixelSampler, RobustAndLegacyAreARadioGroup) {
  nxRenderPixelSampler node;
  // A new node starts with legacy on and robust off, so this switches the pair over; the second
  // half switches it back.
  node.SetParam("robust", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_EQ(node.legacy, 0);
  EXPECT_FALSE(Enabled(node, "new_curve"));
  node.SetParam("legacy", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_EQ(node.robust, 0);
  // Robust was cleared by the group here, not set directly, so this also shows that OnParamChanged
  // hears of that change.
  EXPECT_TRUE(Enabled(node, "new_curve"));
}

TEST(RenderSubdivSettings, ParameterListAndCoreDependentCacheSize) {
  struct Case {
    int cores, size, low, high;
  };
  // In both cases the range runs from a quarter of the default to twice the default: 2200 / 4 =
  // 550 and 2200 x 2 = 4400.
  for (const Case& c : {Case{8, 2200, 550, 4400}, Case{1, 400, 100, 800}}) {
    SCOPED_TRACE(c.cores);
    // Stands before the node because the cache default and its range are already in place after
    // construction.
    CoreOverride cores(c.cores);
    nxRenderSubdivSettings node;
    EXPECT_EQ(node.size_of_subdiv_cache_in_Mb, c.size);
    int index = 0;
    node.FindParam(index, "size_of_subdiv_cache_in_Mb");
    auto* hint = dynamic_cast<nxIntHint*>(node.ParamHint(index));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->DoRange());
    EXPECT_EQ(hint->MinValue(), c.low);
    EXPECT_EQ(hint->MaxValue(), c.high);
  }
  EXPECT_EQ(nxRenderSubdivSettings::DefaultCacheSizeMb(100), 200 * 81);
  // At 100 cores the upper limit is 50400 against a default of 16200, so it is not simply twice
  // the default as in the two cases above.
  EXPECT_EQ(nxRenderSubdivSettings::CacheSizeRangeMaxMb(100), 126 * 400);
  nxRenderSubdivSettings node;
  EXPECT_EQ(nxrendertest::ParamLayout(node),
            nxrendertest::Tokens(
                "[6] fully_adaptive [5] microvertex_jittering force_all_edges [5] "
                "detail_jittering [7] detail_blending displacement_filter [6] "
                "jitter_shading_points [6] ray_detail_multiplier stabilise_ray_detail_in_motion "
                "[0] ray_detail_stabilisation [1] [7] override_size_of_subdiv_cache [0] "
                "size_of_subdiv_cache_in_Mb preallocate_subdiv_cache [1]"));
  // Preallocation stays greyed out until the cache size override is switched on.
  EXPECT_FALSE(Enabled(node, "preallocate_subdiv_cache"));
  node.SetParam("override_size_of_subdiv_cache", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_TRUE(Enabled(node, "preallocate_subdiv_cache"));
  EXPECT_TRUE(Enabled(node, "size_of_subdiv_cache_in_Mb"));
  nxRenderSubdivSettings copy;
  EXPECT_EQ(nxrendertest::RoundTrip(node, copy), "");
}

TEST(RenderSubdivSettings, InheritsDetailValuesOnlyWhenItHasNone) {
  nxBase root;
  auto* render = nxrendertest::MakeRenderNode(&root, "Render");
  // Values that differ from the node's defaults of 1, 0 and 1, so an inherited value can be told
  // from a default.
  render->SetParam("microvertex_jittering", static_cast<unsigned char>(0), nxWhoSystem, true);
  render->SetParam("detail_blending", 0.4, nxWhoSystem, true);
  render->SetParam("displacement_filter", 2.0, nxWhoSystem, true);
  auto* fresh = CreateUnder<nxRenderSubdivSettings>(render, "render_subdiv_settings");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->microvertex_jittering, 0);
  // The render node was given no detail_jittering here, and the result equals the node's own
  // default.
  EXPECT_EQ(fresh->detail_jittering, 1);
  EXPECT_EQ(fresh->detail_blending, 0.4);
  EXPECT_EQ(fresh->displacement_filter, 2.0);

  // As a project read does: the node gets its values before it joins its parent.
  int id = -1;
  nxFindClassIdFromClassName(id, "render_subdiv_settings");
  auto* loaded = new nxRenderSubdivSettings;
  // The class id is set by hand because this node is made with new instead of through CreateChild.
  loaded->SetRegisteredClassId(id);
  loaded->SetParamFromString("detail_blending", "0.75", nxWhoSystem);
  loaded->Init(render, 1);
  Capture([&] { loaded->OnCreate(); });
  EXPECT_EQ(loaded->detail_blending, 0.75);
  // One detail value of its own is enough to stop all inheriting: the other two keep the default 1
  // although the render node holds 0 and 2.0.
  EXPECT_EQ(loaded->microvertex_jittering, 1);
  EXPECT_EQ(loaded->displacement_filter, 1.0);
}

TEST(RenderBucketControls, Parameters) {
  nxRenderBucketControls node;
  EXPECT_EQ(nxrendertest::ParamLayout(node),
            nxrendertest::Tokens("[6] max_bucket_size allow_auto_reduction"));
  // The default size is checked only here, by component; the table of defaults further down leaves
  // this parameter out.
  EXPECT_EQ(node.max_bucket_size.x, 256.0);
  EXPECT_EQ(node.max_bucket_size.y, 256.0);
  EXPECT_EQ(node.allow_auto_reduction, 1);
}

TEST(RenderDeveloperControls, ParametersAndMemberCopy) {
  nxRenderDeveloperControls node;
  EXPECT_EQ(nxrendertest::ParamLayout(node),
            nxrendertest::Tokens(
                "[7] direct_light_samp_mult [6] [23] [2] [0] [0] quality_per_ray [5] "
                "quality_per_pixel [3] [24] [7] optimise_atmo_direct_lighting [0] "
                "atmo_direct_light_quality [1] optimise_cloud_direct_lighting [0] "
                "cloud_direct_light_quality [1] force_old_voxel_scatter [6] enable_path_tracing "
                "override_pt_settings [0] [0] _pt_rootMasterQuality _pt_maxRayDepth "
                "_pt_elementalAdaptive _pt_binnedAdaptive [1] [1] [6] "
                "bump_map_in_primary_hires_rays [5] bump_map_in_primary_lowres_rays "
                "bump_map_in_secondary_hires_rays [5] bump_map_in_secondary_lowres_rays "
                "bump_map_in_tertiary_hires_rays [5] bump_map_in_tertiary_lowres_rays "
                "bump_map_in_deeper_hires_rays [5] bump_map_in_deeper_lowres_rays"));
  EXPECT_EQ(node.atmo_direct_light_quality, 100.0);
  EXPECT_EQ(node.cloud_direct_light_quality, 50.0);
  EXPECT_EQ(node._pt_rootMasterQuality, 3);
  EXPECT_EQ(node._pt_maxRayDepth, 5);
  EXPECT_EQ(node.bump_map_in_secondary_hires_rays, 1);
  EXPECT_EQ(node.bump_map_in_secondary_lowres_rays, 0);
  // The two quality switches exclude each other: turning this one on clears quality_per_ray, which
  // is on by default.
  node.SetParam("quality_per_pixel", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_EQ(node.quality_per_ray, 0);
  // Moved away from the defaults 5 and 0, so the copy below can match only if the members were
  // really carried over.
  node.SetParam("_pt_maxRayDepth", 9, nxWhoUser, true);
  node.SetParam("bump_map_in_deeper_lowres_rays", static_cast<unsigned char>(1), nxWhoUser, true);
  nxRenderDeveloperControls copy;
  copy.CopyMembersFrom(node);
  EXPECT_EQ(copy.quality_per_pixel, 1);
  EXPECT_EQ(copy.quality_per_ray, 0);
  EXPECT_EQ(copy._pt_maxRayDepth, 9);
  EXPECT_EQ(copy.bump_map_in_deeper_lowres_rays, 1);
  nxRenderDeveloperControls read;
  // Uses the changed node, so values other than the defaults go through the round trip as well.
  EXPECT_EQ(nxrendertest::RoundTrip(node, read), "");
}

// Defaults and labels of every settings node, as a project file and the parameter editor see
// them.
TEST(RenderSettingsNodes, DefaultsAndLabels) {
  struct Case {
    const char* name;
    const char* value;
    const char* label;  // null: no label of its own
  };
  // Needed before subdiv is built: its expected cache size of 2200 holds for 8 cores.
  CoreOverride cores(8);
  nxRenderPixelSampler sampler;
  nxRenderSubdivSettings subdiv;
  nxRenderBucketControls buckets;
  nxRenderDeveloperControls developer;
  const Case kSampler[] = {
      {"anti-aliasing", "4", nullptr},
      {"samples_per_pixel_label", "", "Samples per pixel:"},
      {"raster_samples_per_pixel", "", "Rasteriser"},
      {"max_samples_per_pixel", "", "RT/Defer adaptive max"},
      {"min_samples_per_pixel", "", "RT/Defer adaptive min"},
      {"legacy", "1", "Legacy adaptive sampler"},
      {"new_curve", "0", "Newer curve"},
      {"robust", "0", "Robust adaptive sampler"},
      {"customise_sampling", "0", nullptr},
      {"first_sampling_level", "1", nullptr},
      {"pixel_noise_threshold", "0.075", nullptr},
  };
  const Case kSubdiv[] = {
      {"fully_adaptive", "1", nullptr},
      {"microvertex_jittering", "1", nullptr},
      {"force_all_edges", "0", nullptr},
      {"detail_jittering", "1", nullptr},
      {"detail_blending", "0", nullptr},
      {"displacement_filter", "1", nullptr},
      {"jitter_shading_points", "1", "Jitter shading points on visible micropolygons"},
      {"ray_detail_multiplier", "0.25", nullptr},
      {"stabilise_ray_detail_in_motion", "0", nullptr},
      {"ray_detail_stabilisation", "3", "Amount of stabilisation"},
      {"override_size_of_subdiv_cache", "0", nullptr},
      {"size_of_subdiv_cache_in_Mb", "2200", nullptr},
      {"preallocate_subdiv_cache", "0", nullptr},
  };
  const Case kBuckets[] = {
      {"allow_auto_reduction", "1", nullptr},
  };
  const Case kDeveloper[] = {
      {"direct_light_samp_mult", "1", nullptr},
      {"quality_per_ray", "1", nullptr},
      {"quality_per_pixel", "0", nullptr},
      {"optimise_atmo_direct_lighting", "0", "Optimise atmo direct lighting - IN FLUX"},
      {"atmo_direct_light_quality", "100", nullptr},
      {"optimise_cloud_direct_lighting", "0", "Optimise cloud direct lighting - IN FLUX"},
      {"cloud_direct_light_quality", "50", nullptr},
      {"force_old_voxel_scatter", "0",
       "Force old voxel scatter, and ignore scatter quality in GI Settings"},
      {"enable_path_tracing", "0", nullptr},
      {"override_pt_settings", "0", nullptr},
      {"_pt_rootMasterQuality", "3", nullptr},
      {"_pt_maxRayDepth", "5", nullptr},
      {"_pt_elementalAdaptive", "1",
       "pt elementalAdaptive - uses more RAM, requires Robust Adaptive"},
      {"_pt_binnedAdaptive", "0",
       "pt binnedAdaptive - uses LOTS more RAM, requires Robust Adaptive"},
      {"bump_map_in_primary_hires_rays", "1", nullptr},
      {"bump_map_in_primary_lowres_rays", "1", nullptr},
      {"bump_map_in_secondary_hires_rays", "1", nullptr},
      {"bump_map_in_secondary_lowres_rays", "0", nullptr},
      {"bump_map_in_tertiary_hires_rays", "0", nullptr},
      {"bump_map_in_tertiary_lowres_rays", "0", nullptr},
      {"bump_map_in_deeper_hires_rays", "0", nullptr},
      {"bump_map_in_deeper_lowres_rays", "0", nullptr},
  };
  // The tables differ in length and are reached through a plain pointer, which loses the array
  // size, so the count travels beside it.
  struct Node {
    nxBase* node;
    const Case* cases;
    size_t count;
  };
  const Node kNodes[] = {{&sampler, kSampler, std::size(kSampler)},
                         {&subdiv, kSubdiv, std::size(kSubdiv)},
                         {&buckets, kBuckets, std::size(kBuckets)},
                         {&developer, kDeveloper, std::size(kDeveloper)}};
  for (const Node& n : kNodes)
    for (size_t i = 0; i < n.count; ++i) {
      const Case& c = n.cases[i];
      SCOPED_TRACE(c.name);
      int index = 0;
      // Stops the whole test on a missing parameter, since index would then not belong to this
      // case and the checks after it would read another parameter.
      ASSERT_TRUE(n.node->FindParam(index, c.name));
      nxString text;
      // Values are compared as text, so a double of 100.0 has to read as 100.
      n.node->GetStringFromParam(index, text, nullptr);
      EXPECT_EQ(std::string(text.Str()), c.value);
      if (c.label) {
        EXPECT_EQ(std::string(n.node->ParamDisplayName(index).Str()), c.label);
      }
    }
}

TEST(RenderPixelSampler, HintsAndFirstSamplesMenu) {
  nxRenderPixelSampler node;
  int index = 0;
  node.FindParam(index, "anti-aliasing");
  auto* aa = dynamic_cast<nxIntHint*>(node.ParamHint(index));
  // The cast gives null if the hint is of another kind, and the ASSERT ends the test before the
  // pointer is used.
  ASSERT_NE(aa, nullptr);
  EXPECT_TRUE(aa->DoRange());
  EXPECT_EQ(aa->MinValue(), 1);
  EXPECT_EQ(aa->MaxValue(), 8);
  node.FindParam(index, "first_sampling_level");
  auto* menu = dynamic_cast<nxIntHint*>(node.ParamHint(index));
  ASSERT_NE(menu, nullptr);
  // A second copy of the menu, because the original table is local to its own source file; a
  // changed item has to be changed in both.
  const std::pair<const char*, int> kItems[] = {
      {"1/1024 first samples", -2}, {"1/256 first samples", -1}, {"1/64 first samples", 0},
      {"1/16 first samples", 1},    {"1/4 first samples", 2},    {"Max samples (non-adaptive)", 3}};
  ASSERT_EQ(menu->NumMenuItems(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(std::string(menu->MenuItemTextFromIndex(i).Str()), kItems[i].first);
    // Position and value are not the same: item 0 stands for level -2 and item 5 for level 3.
    EXPECT_EQ(menu->ValueFromMenuItemIndex(i), kItems[i].second);
  }
  node.FindParam(index, "pixel_noise_threshold");
  auto* noise = dynamic_cast<nxDoubleHint*>(node.ParamHint(index));
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(noise->Settings().focusPower, 2.0);

  nxRenderSubdivSettings subdiv;
  subdiv.FindParam(index, "ray_detail_stabilisation");
  auto* stabilisation = dynamic_cast<nxIntHint*>(subdiv.ParamHint(index));
  ASSERT_NE(stabilisation, nullptr);
  EXPECT_TRUE(stabilisation->DoRange());
  // The default of 3 lies inside this range.
  EXPECT_EQ(stabilisation->MinValue(), 1);
  EXPECT_EQ(stabilisation->MaxValue(), 8);
}

// A change the parameter editor makes indirectly (a menu, a linked control) customises too.
TEST(RenderPixelSampler, IndirectUserChangeCustomises) {
  nxRenderPixelSampler node;
  // Done on a new node, so customise_sampling is still 0 and only the indirect changer can have
  // switched it on. The earlier test makes its indirect change after the flag is already set.
  node.SetParam("first_sampling_level", -1, nxWhoUserIndirect, true);
  EXPECT_EQ(node.customise_sampling, 1);
  EXPECT_EQ(node.first_sampling_level, -1);
}
