// Tests of the GI settings node and the settings nodes' single-instance warning.
#include "nxlib/render/render_gi_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "nxlib/foundation/path_manager.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/render_test_util.h"

using nxrendertest::Capture;
using nxrendertest::Count;

namespace {

// Checks the global-illumination settings node from outside: tests set parameters by name, then
// read the bound members, the GUI enabled state of other parameters and the captured console
// output. Nodes built on their own show the defaults and the rules between parameters, while nodes
// created under a fake render node also show what is taken from the parent's detail and pre-pass
// values. Most state is local to a test, but tests that create children by class name need the
// render classes registered first. One table-driven test covers the single-instance warning that
// several settings classes share, and the last tests cover GUI hints and file paths in a copy.
const char* const kGILayout =
    "[7] [7] tab prepass_tab [27] [14] GI_relative_detail [15] GI_cache_detail GI_sample_quality "
    "GI_blur_radius supersample_prepass [28] [7] cache_files_separator [23] no_GI_cache_file "
    "write_to_GI_cache_file [4] [13] GI_cache_filename_to_write [2] [0] [25] write_surface_points "
    "[5] [25] write_volume_points [5] [25] write_cloud_voxels [3] read_from_GI_cache_file [4] "
    "[13] GI_cache_filename_to_read [0] [27] GI_cache_blend_mode GI_cache_blend_range [28] [1] "
    "[24] [7] prepass_advanced_separator GI_prepass_padding [16] tab image_pass_tab [7] "
    "GISD_text_1 [7] [7] GI_surface_details [4] [13] GI_surface_details_method [0] "
    "GISD_occlusion_weight GISD_bounce_weight GISD_radius GISD_falloff [1] [7] [6] [7] "
    "GISD_text_3 [7] [7] PT_GI_surface_details [4] [13] [0] PT_GI_surface_details_method "
    "PT_GISD_occlusion_weight PT_GISD_bounce_weight PT_GISD_radius PT_GISD_falloff [1] [16] tab "
    "clouds_tab cloud_GI_quality_preset cloud_GI_max_ray_depth [6] [14] "
    "optimise_voxel_scattering [15] voxel_scatter_quality [16]";

// A name that is not found records a test failure but does not stop the test, so the returned
// value means something only when that check passed.
bool Enabled(const nxBase& node, const char* name) {
  int index = 0;
  EXPECT_TRUE(node.FindParam(index, name)) << name;
  return node.IsParamGuiEnabled(index);
}

// The display name is looked up through the index because it can differ from the parameter name:
// no_GI_cache_file is shown as "Automatic GI cache (no file)".
nxString DisplayName(const nxBase& node, const char* name) {
  int index = 0;
  node.FindParam(index, name);
  return node.ParamDisplayName(index);
}

// Gives each test a fresh root with one render node below it. Tests set values on render_ before
// calling Create() when the new node has to see them while it is being created.
class GISettingsUnderRender : public testing::Test {
 protected:
  void SetUp() override {
    nxrendertest::RegisterRenderClasses();
    render_ = nxrendertest::MakeRenderNode(&root_, "Render 01");
  }
  // Goes through CreateChild rather than a constructor call, so the node has its render parent and
  // the creation steps run. Printed text is captured and dropped. The result is null if no node of
  // this type came back, hence the ASSERT_NE in the callers.
  nxRenderGISettings* Create() {
    nxRenderGISettings* node = nullptr;
    Capture([&] {
      node = dynamic_cast<nxRenderGISettings*>(render_->CreateChild("render_GI_settings"));
    });
    return node;
  }
  nxBase root_;
  nxrendertest::FakeRenderNode* render_ = nullptr;
};

}  // namespace

// The node here has no parent and was not made by CreateChild, so these are the values and enabled
// states the constructor alone leaves behind.
TEST(RenderGISettings, ParameterListFollowsTheTable) {
  nxRenderGISettings node;
  // Both sides are compared as token lists. The layout text is one literal joined from adjacent
  // pieces, so each piece but the last must end in a space, or the last token of one piece would
  // fuse with the first of the next.
  EXPECT_EQ(nxrendertest::ParamLayout(node), nxrendertest::Tokens(kGILayout));
  EXPECT_EQ(node.GI_relative_detail, 2);
  EXPECT_EQ(node.GI_cache_detail, 2.0);
  EXPECT_EQ(node.GI_blur_radius, 8.0);
  EXPECT_EQ(node.no_GI_cache_file, 1);
  EXPECT_EQ(node.GI_cache_blend_mode, 3);
  EXPECT_EQ(node.GI_cache_blend_range, 5);
  EXPECT_EQ(node.GISD_radius, 24.0);
  EXPECT_EQ(node.cloud_GI_quality_preset, 1);
  EXPECT_EQ(node.cloud_GI_max_ray_depth, 2);
  EXPECT_EQ(node.optimise_voxel_scattering, 1);
  EXPECT_EQ(node.voxel_scatter_quality, 100.0);
  EXPECT_EQ(node.cache_files_separator, nxString("GI Cache File"));
  EXPECT_EQ(node.GI_cache_filename_to_write.FileStringR(),
            nxPathManagerGetSequenceOutputPath() + "gicache_%04d.gic");
  EXPECT_TRUE(node.GI_cache_filename_to_write.IsHidden());
  EXPECT_EQ(DisplayName(node, "no_GI_cache_file"), nxString("Automatic GI cache (no file)"));
  EXPECT_EQ(DisplayName(node, "GISD_bounce_weight"), nxString("Bounce to the ounce"));
  // These start disabled for different reasons: the relative detail has no render node to relate
  // to, the write and read controls wait for their switches, and the PT group is off. The blend
  // range is disabled although the default mode 3 uses it, because reading is off.
  for (const char* name :
       {"GI_relative_detail", "GI_cache_filename_to_write", "write_surface_points",
        "write_cloud_voxels", "GI_cache_filename_to_read", "GI_cache_blend_mode",
        "GI_cache_blend_range", "PT_GISD_radius"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Enabled(node, name));
  }
  EXPECT_TRUE(Enabled(node, "GI_cache_detail"));
  EXPECT_TRUE(Enabled(node, "GISD_radius"));
}

// Values that differ from the defaults are used, so that b can only have them from the round trip:
// detail 3.5 instead of 2.0, for example.
TEST(RenderGISettings, WrittenAndReadBackUnchangedWithoutUnsavedTexts) {
  nxRenderGISettings a;
  a.SetParam("GI_cache_detail", 3.5, nxWhoSystem, true);
  a.SetParam("GI_cache_blend_mode", 1, nxWhoSystem, true);
  a.SetParam("write_to_GI_cache_file", static_cast<unsigned char>(1), nxWhoSystem, true);
  a.SetParam("GI_cache_filename_to_read", nxString("/tmp/x.gic"), nxWhoSystem);
  nxRenderGISettings b;
  EXPECT_EQ(nxrendertest::RoundTrip(a, b), "");
  EXPECT_EQ(b.GI_cache_detail, 3.5);
  EXPECT_EQ(b.write_to_GI_cache_file, 1);
  // The test never sets this switch itself. It was 1 by default, turning writing on cleared it in
  // a, and b must end with the same consistent pair rather than with both switches on.
  EXPECT_EQ(b.no_GI_cache_file, 0);
  // These four parameters only hold text shown in the GUI, so they are kept out of saved data.
  for (const char* name :
       {"GISD_text_1", "GISD_text_3", "cache_files_separator", "prepass_advanced_separator"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(a.GetParamShouldBeSaved(name));
  }
}

// At most one of the three switches may be 1. Turning one on clears the others, but turning one
// off selects no replacement, so all three can be 0.
TEST(RenderGISettings, CacheSwitchesAreExclusive) {
  struct Case {
    const char* name;
    unsigned char value;
    unsigned char none, write, read;
    // Pre-pass controls are disabled only while reading is on. With every switch at 0 they stay
    // usable, as the fourth row shows.
    bool writeControls, readControls, prepassControls;
  };
  // Each step starts from the state the previous one left.
  const Case kCases[] = {
      {"write_to_GI_cache_file", 1, 0, 1, 0, true, false, true},
      {"read_from_GI_cache_file", 1, 0, 0, 1, false, true, false},
      {"no_GI_cache_file", 1, 1, 0, 0, false, false, true},
      {"no_GI_cache_file", 0, 0, 0, 0, false, false, true},
      {"read_from_GI_cache_file", 1, 0, 0, 1, false, true, false},
      {"write_to_GI_cache_file", 1, 0, 1, 0, true, false, true},
      {"write_to_GI_cache_file", 0, 0, 0, 0, false, false, true},
  };
  nxRenderGISettings node;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.value));
    node.SetParam(c.name, c.value, nxWhoUser, true);
    EXPECT_EQ(node.no_GI_cache_file, c.none);
    EXPECT_EQ(node.write_to_GI_cache_file, c.write);
    EXPECT_EQ(node.read_from_GI_cache_file, c.read);
    EXPECT_EQ(Enabled(node, "GI_cache_filename_to_write"), c.writeControls);
    EXPECT_EQ(Enabled(node, "write_volume_points"), c.writeControls);
    EXPECT_EQ(Enabled(node, "GI_cache_filename_to_read"), c.readControls);
    // This follows the read switch alone here because the blend mode stays at its default of 3,
    // which uses the range. With mode 0 or 1 it would remain disabled while reading.
    EXPECT_EQ(Enabled(node, "GI_cache_blend_range"), c.readControls);
    for (const char* name : {"GI_cache_detail", "GI_sample_quality", "GI_blur_radius",
                             "supersample_prepass", "GI_prepass_padding"})
      EXPECT_EQ(Enabled(node, name), c.prepassControls) << name;
  }
}

// Each answer needs both the write switch and its own flag. The voxel flag is already on by
// default, so the first answer is false only because writing is off, and turning writing on is
// enough to make it true.
TEST(RenderGISettings, ShouldWriteAnswersFollowTheWriteSwitch) {
  nxRenderGISettings node;
  EXPECT_FALSE(node.ShouldWriteVoxels());
  EXPECT_FALSE(node.ShouldWriteSurfacePoints());
  node.SetParam("write_to_GI_cache_file", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_TRUE(node.ShouldWriteToGICacheFile());
  EXPECT_TRUE(node.ShouldWriteVoxels());
  node.SetParam("write_cloud_voxels", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(node.ShouldWriteVoxels());
  // Clearing the voxel flag must not affect the other kinds of data, and writing must never be
  // reported as reading.
  EXPECT_TRUE(node.ShouldWriteVolumePoints());
  EXPECT_FALSE(node.ShouldReadFromGICacheFile());
}

// Two conditions must hold for the range to be enabled: reading is on, and the mode is neither 0
// nor 1. Choosing mode 2 before reading is turned on therefore has no visible effect yet.
TEST(RenderGISettings, BlendModeEnablesRangeOnlyWhileReading) {
  nxRenderGISettings node;
  node.SetParam("GI_cache_blend_mode", 2, nxWhoUser, true);
  EXPECT_FALSE(Enabled(node, "GI_cache_blend_range"));
  node.SetParam("read_from_GI_cache_file", static_cast<unsigned char>(1), nxWhoUser, true);
  struct Case {
    int mode;
    bool enabled;
  };
  // Reading with mode 2 has just enabled the range, so mode 0 must disable it, and the next three
  // modes flip it each time. The value -1 is not a menu item, and it pins the rule as "not 0 or 1"
  // instead of "2 or 3".
  for (const Case& c :
       {Case{0, false}, Case{3, true}, Case{1, false}, Case{2, true}, Case{-1, true}}) {
    SCOPED_TRACE(c.mode);
    node.SetParam("GI_cache_blend_mode", c.mode, nxWhoUser, true);
    EXPECT_EQ(Enabled(node, "GI_cache_blend_range"), c.enabled);
  }
}

// The main switch governs the whole group, and the method then decides about the bounce weight
// alone. Method 0 is "Ambient occlusion" in the menu, where the bounce weight is disabled but the
// occlusion weight stays enabled.
TEST(RenderGISettings, SurfaceDetailsEnabling) {
  nxRenderGISettings node;
  node.SetParam("GI_surface_details", static_cast<unsigned char>(0), nxWhoUser, true);
  EXPECT_FALSE(Enabled(node, "GISD_radius"));
  EXPECT_FALSE(Enabled(node, "GISD_bounce_weight"));
  node.SetParam("GI_surface_details", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_TRUE(Enabled(node, "GISD_radius"));
  EXPECT_TRUE(Enabled(node, "GISD_bounce_weight"));
  node.SetParam("GI_surface_details_method", 0, nxWhoUser, true);
  EXPECT_FALSE(Enabled(node, "GISD_bounce_weight"));
  EXPECT_TRUE(Enabled(node, "GISD_occlusion_weight"));
  // The PT group has a switch and method of its own. The other group was just set to method 0, yet
  // the PT bounce weight becomes enabled, so neither setting leaks into the other group.
  node.SetParam("PT_GI_surface_details", static_cast<unsigned char>(1), nxWhoUser, true);
  EXPECT_TRUE(Enabled(node, "PT_GISD_bounce_weight"));
  EXPECT_TRUE(Enabled(node, "PT_GISD_falloff"));
}

// With a render detail of 0.5, a cache detail of 1.0 gives 1 / (4 x 0.5) = 0.5, which becomes 1.
// Zero and negative cache details give 0, so the minimum of 1 applies to positive ratios only.
TEST(RenderGISettings, DetailConversions) {
  EXPECT_EQ(nxRenderGISettings::RelativeDetailFromCacheDetail(1.0, 0.5), 1);
  EXPECT_EQ(nxRenderGISettings::RelativeDetailFromCacheDetail(0.0, 0.5), 0);
  EXPECT_EQ(nxRenderGISettings::RelativeDetailFromCacheDetail(-2.0, 0.5), 0);
  EXPECT_EQ(nxRenderGISettings::RelativeDetailFromCacheDetail(0.1, 1.0), 1);
  // The way back is relative x 4 x detail with a ceiling of 10: 6 x 4 x 1.0 = 24 is cut to 10,
  // while 3 x 4 x 0.5 = 6 passes unchanged. Because of rounding and this ceiling, the two
  // conversions are not exact inverses.
  EXPECT_EQ(nxRenderGISettings::CacheDetailFromRelativeDetail(6, 1.0), 10.0);
  EXPECT_EQ(nxRenderGISettings::CacheDetailFromRelativeDetail(3, 0.5), 6.0);
}

// Setting either detail value on the node updates the other, using the render node's detail at
// that moment. At 0.5, relative 3 gives cache 6.0 and cache 1.0 gives relative 1. After the render
// detail becomes 1.0, relative 6 would give 24 and is held at 10.
TEST_F(GISettingsUnderRender, DetailFollowsTheRenderNode) {
  render_->SetParam("detail", 0.5, nxWhoSystem, true);
  nxRenderGISettings* node = Create();
  ASSERT_NE(node, nullptr);
  node->SetParam("GI_relative_detail", 3, nxWhoUser, true);
  EXPECT_EQ(node->GI_cache_detail, 6.0);
  node->SetParam("GI_cache_detail", 1.0, nxWhoUser, true);
  EXPECT_EQ(node->GI_relative_detail, 1);
  render_->SetParam("detail", 1.0, nxWhoSystem, true);
  node->SetParam("GI_relative_detail", 6, nxWhoUser, true);
  EXPECT_EQ(node->GI_cache_detail, 10.0);
}

// Without a render parent the two values are independent. The numbers would expose a conversion
// made with a substitute detail of 1: relative 3 would turn the cache detail into 10, and cache
// 9.0 would turn the relative detail into 2.
TEST(RenderGISettings, NoDetailSyncWithoutRenderParent) {
  nxRenderGISettings node;
  node.SetParam("GI_relative_detail", 3, nxWhoUser, true);
  EXPECT_EQ(node.GI_cache_detail, 2.0);
  node.SetParam("GI_cache_detail", 9.0, nxWhoUser, true);
  EXPECT_EQ(node.GI_relative_detail, 3);
}

// The render node's values must be set before Create(), since the node takes them over during its
// creation. None of them is set on the new node itself.
TEST_F(GISettingsUnderRender, FirstCreateTakesTheRenderNodeValues) {
  render_->SetParam("GI_sample_quality", 5.0, nxWhoSystem, true);
  render_->SetParam("GI_blur_radius", 3.0, nxWhoSystem, true);
  render_->SetParam("supersample_prepass", static_cast<unsigned char>(1), nxWhoSystem, true);
  render_->SetParam("GI_prepass_padding", 7.0, nxWhoSystem, true);
  nxRenderGISettings* node = Create();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GI_sample_quality, 5.0);
  EXPECT_EQ(node->GI_blur_radius, 3.0);
  EXPECT_EQ(node->supersample_prepass, 1);
  // Under a render node the surface details end up off, whereas the same class created under a
  // plain parent has them on.
  EXPECT_EQ(node->GI_surface_details, 0);
  EXPECT_EQ(node->GI_prepass_padding, 7.0);
}

// This test does not use the fixture, so it has to register the classes itself before CreateChild
// can find one by name.
TEST(RenderGISettings, FirstCreateElsewhereTurnsSurfaceDetailsOn) {
  nxrendertest::RegisterRenderClasses();
  nxBase root;
  auto* node = dynamic_cast<nxRenderGISettings*>(root.CreateChild("render_GI_settings"));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GI_surface_details, 1);
}

// Text loading treats two names specially. Voxel optimisation is fixed on, so a stored value is
// never applied and the call returns false, and the older name voxel_scattering_quality is
// redirected to voxel_scatter_quality.
TEST(RenderGISettings, OldNamesInProjectFiles) {
  nxRenderGISettings node;
  // Starts as true so that the false checked below must come from the call inside the lambda.
  bool set = true;
  const auto out = Capture(
      [&] { set = node.SetParamFromString("optimise_voxel_scattering", "0", nxWhoSystem); });
  EXPECT_FALSE(set);
  EXPECT_EQ(node.optimise_voxel_scattering, 1);
  EXPECT_EQ(Count(out.out,
                  "\"Optimise voxel scattering\" is now enabled automatically and cannot be "
                  "turned off."),
            1);
  // Asking for "1" agrees with the fixed state, so it prints nothing, but it still returns false
  // because no value was set.
  const auto quiet = Capture([&] {
    EXPECT_FALSE(node.SetParamFromString("optimise_voxel_scattering", "1", nxWhoSystem));
  });
  EXPECT_EQ(quiet.out, "");
  EXPECT_TRUE(node.SetParamFromString("voxel_scattering_quality", "250", nxWhoSystem));
  EXPECT_EQ(node.voxel_scatter_quality, 250.0);
}

// The source uses values that differ from the defaults, and the target starts with the automatic
// cache on. The copy must therefore also leave the three exclusive switches in a valid
// combination, with reading at 1 and the automatic cache at 0.
TEST(RenderGISettings, CopySettingsFromTakesEverySetting) {
  nxRenderGISettings from;
  from.SetParam("read_from_GI_cache_file", static_cast<unsigned char>(1), nxWhoUser, true);
  from.SetParam("GI_cache_blend_mode", 2, nxWhoUser, true);
  from.SetParam("GI_cache_blend_range", 7, nxWhoUser, true);
  from.SetParam("GI_cache_filename_to_read", nxString("/tmp/in.gic"), nxWhoUser);
  from.SetParam("PT_GISD_radius", 12.0, nxWhoUser, true);
  from.SetParam("cloud_GI_quality_preset", 6, nxWhoUser, true);
  // Written straight to the member, without the change protocol, so the copy has to pick up the
  // member's current value.
  from.voxel_scatter_quality = 42.0;
  nxRenderGISettings to;
  to.CopySettingsFrom(from);
  EXPECT_EQ(to.read_from_GI_cache_file, 1);
  EXPECT_EQ(to.no_GI_cache_file, 0);
  EXPECT_EQ(to.GI_cache_blend_mode, 2);
  EXPECT_EQ(to.GI_cache_blend_range, 7);
  EXPECT_EQ(to.GI_cache_filename_to_read.FileStringR(), nxString("/tmp/in.gic"));
  EXPECT_EQ(to.PT_GISD_radius, 12.0);
  EXPECT_EQ(to.cloud_GI_quality_preset, 6);
  EXPECT_EQ(to.voxel_scatter_quality, 42.0);
  // Enabled states are not settings that can be assigned. These two checks show that the copied
  // values went through the target's own change handling, which a plain member-by-member
  // assignment would have skipped.
  EXPECT_TRUE(Enabled(to, "GI_cache_blend_range"));
  EXPECT_FALSE(Enabled(to, "GI_cache_detail"));
}

// The warning belongs to the creation, not to each sibling: a third node of a class under one
// render node prints one line, not two. It needs a parent registered as "render" and a sibling of
// the same class.
TEST(RenderSettingsNodes, OneWarningPerExtraInstanceUnderARenderNode) {
  nxrendertest::RegisterRenderClasses();
  struct Case {
    const char* className;
    bool underRender;
    int existing;
    int warnings;
  };
  // Rows for plain parents show that any number is accepted there without a warning. render_layer
  // is the counterexample under a render node: a third one prints nothing, because layers are not
  // limited to one.
  const Case kCases[] = {
      {"render_GI_settings", true, 0, 0},
      {"render_GI_settings", true, 1, 1},
      {"render_GI_settings", true, 2, 1},
      {"render_GI_settings", false, 1, 0},
      {"render_pixel_sampler", true, 1, 1},
      {"render_pixel_sampler", false, 2, 0},
      {"render_subdiv_settings", true, 1, 1},
      {"render_bucket_controls", true, 1, 1},
      {"render_bucket_controls", true, 0, 0},
      {"render_developer_controls", true, 1, 1},
      {"render_developer_controls", false, 1, 0},
      {"render_element", true, 1, 1},
      {"render_element", true, 0, 0},
      {"render_layer", true, 2, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.className) + (c.underRender ? " under render " : " elsewhere ") +
                 std::to_string(c.existing));
    // A new root for each row keeps siblings from an earlier row out of the count.
    nxBase root;
    nxBase* parent =
        c.underRender ? static_cast<nxBase*>(nxrendertest::MakeRenderNode(&root, "R")) : &root;
    // The earlier siblings are created in a capture of their own, since the second of them already
    // prints a warning that must not be counted for the node under test.
    Capture([&] {
      for (int i = 0; i < c.existing; ++i) ASSERT_NE(parent->CreateChild(c.className), nullptr);
    });
    const auto out = Capture([&] { ASSERT_NE(parent->CreateChild(c.className), nullptr); });
    const std::string warning = std::string("Warning: R: Only one \"") + c.className +
                                "\" node can be used per render node.\n";
    EXPECT_EQ(Count(out.out, "Only one"), c.warnings);
    if (c.warnings) {
      // Where a warning is expected it must be the entire output, and it starts with the render
      // node's name, "R", not with that of the new node.
      EXPECT_EQ(out.out, warning);
    }
    // The extra node is still created and kept, as the rule only warns.
    EXPECT_EQ(parent->NumChildren(), c.existing + 1);
  }
}

// Relative detail from cache detail against the render node's detail: cache / (4 x detail),
// rounded to the nearest, at least 1 when positive and 0 otherwise.
TEST(RenderGISettings, RelativeDetailIsTheRoundedRatio) {
  struct Case {
    double cache, detail;
    int relative;
  };
  // The last rows cover the edges of the division. -2 / (4 x -0.5) is +1 and counts as positive, 2
  // over a tiny negative detail is hugely negative and gives 0, and a detail of exactly 0 gives
  // the largest int.
  const Case kCases[] = {
      {6.0, 0.5, 3},     // 6 / 2
      {10.0, 1.0, 3},    // 2.5 rounds up
      {7.0, 1.0, 2},     // 1.75
      {5.0, 1.0, 1},     // 1.25
      {0.1, 1.0, 1},     // 0.025 is raised to 1
      {-2.0, -0.5, 1},   // a negative detail divides a negative cache detail
      {2.0, -1e-13, 0},  // within 1e-12 of 0, a negative detail stays negative
      {2.0, 0.0, std::numeric_limits<int>::max()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.cache) + " at detail " + std::to_string(c.detail));
    EXPECT_EQ(nxRenderGISettings::RelativeDetailFromCacheDetail(c.cache, c.detail), c.relative);
  }
}

// The render node's detail may be 0: the relative detail saturates instead of going through a
// cast out of range, the cache detail keeps its value, and a later detail brings them back.
TEST_F(GISettingsUnderRender, DetailZeroOnTheRenderNode) {
  render_->SetParam("detail", 0.0, nxWhoSystem, true);
  nxRenderGISettings* node = Create();
  ASSERT_NE(node, nullptr);
  node->SetParam("GI_cache_detail", 2.0, nxWhoUser, true);
  EXPECT_EQ(node->GI_relative_detail, std::numeric_limits<int>::max());
  // Guards against feeding the saturated value back: relative x 4 x detail is 0 at a detail of 0,
  // which would wipe out the user's cache detail.
  EXPECT_EQ(node->GI_cache_detail, 2.0);
  render_->SetParam("detail", 0.5, nxWhoSystem, true);
  node->SetParam("GI_relative_detail", 3, nxWhoUser, true);
  EXPECT_EQ(node->GI_cache_detail, 6.0);
}

namespace {

// Returns the hint as its base type, and callers cast it to the kind they expect. A hint of
// another kind then shows up as a null pointer.
nxParamHint* HintOf(const nxBase& node, const char* name) {
  int index = 0;
  EXPECT_TRUE(node.FindParam(index, name)) << name;
  return node.ParamHint(index);
}

// Also checks that each item's value equals its position, so the expected lists below double as a
// key to the stored integers: blend mode 3 is "Interpolate (for animation)". Without an integer
// hint the list is empty and the caller's comparison fails.
std::vector<std::string> MenuOf(const nxBase& node, const char* name) {
  std::vector<std::string> items;
  const auto* hint = dynamic_cast<const nxIntHint*>(HintOf(node, name));
  if (!hint) return items;
  for (int i = 0; i < hint->NumMenuItems(); ++i) {
    EXPECT_EQ(hint->ValueFromMenuItemIndex(i), i) << name << " item " << i;
    items.push_back(hint->MenuItemTextFromIndex(i).Str());
  }
  return items;
}

}  // namespace

// The ranges, menus, text styles and file filters the GUI shows for the settings.
TEST(RenderGISettings, HintsFollowTheTable) {
  nxRenderGISettings node;
  struct IntRange {
    const char* name;
    int min, max;
  };
  // The range belongs to the hint and does not limit the stored value: the relative detail can
  // hold the largest int when the render detail is 0, far above the 6 given here.
  for (const IntRange& c :
       {IntRange{"GI_relative_detail", 1, 6}, IntRange{"GI_cache_blend_range", 2, 10}}) {
    SCOPED_TRACE(c.name);
    const auto* hint = dynamic_cast<const nxIntHint*>(HintOf(node, c.name));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->DoRange());
    EXPECT_EQ(hint->MinValue(), c.min);
    EXPECT_EQ(hint->MaxValue(), c.max);
  }
  struct RealRange {
    const char* name;
    double min, max;
  };
  for (const RealRange& c :
       {RealRange{"GI_cache_detail", 0, 6}, RealRange{"GI_sample_quality", 0, 6},
        RealRange{"GI_blur_radius", 1, 16}, RealRange{"GISD_radius", 0, 64},
        RealRange{"PT_GISD_radius", 0, 64}, RealRange{"voxel_scatter_quality", 0, 400}}) {
    SCOPED_TRACE(c.name);
    const auto* hint = dynamic_cast<const nxDoubleHint*>(HintOf(node, c.name));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Settings().minValue, c.min);
    EXPECT_EQ(hint->Settings().maxValue, c.max);
  }
  // Compares pointers, not contents: the two parameters share one hint object, so changing its
  // range for one changes it for the other as well. The next line holds the same for the two
  // radius parameters.
  EXPECT_EQ(HintOf(node, "GI_cache_detail"), HintOf(node, "GI_sample_quality"));
  EXPECT_EQ(HintOf(node, "GISD_radius"), HintOf(node, "PT_GISD_radius"));
  using Items = std::vector<std::string>;
  EXPECT_EQ(MenuOf(node, "GI_cache_blend_mode"),
            (Items{"One file (exact filename)", "Nearest file in sequence",
                   "Equal blend within range", "Interpolate (for animation)"}));
  for (const char* name : {"GI_surface_details_method", "PT_GI_surface_details_method"})
    EXPECT_EQ(MenuOf(node, name), (Items{"Ambient occlusion", "Global illumination"})) << name;
  EXPECT_EQ(MenuOf(node, "cloud_GI_quality_preset"),
            (Items{"Still / Low", "Still / Medium", "Still / High", "Still / Very high",
                   "Sequence Quality x1", "Sequence Quality x2", "Sequence Quality x4",
                   "Sequence Quality x8"}));
  struct Style {
    const char* name;
    int flags;
  };
  for (const Style& c : {Style{"cache_files_separator", 4}, Style{"prepass_advanced_separator", 4},
                         Style{"GISD_text_1", 3}, Style{"GISD_text_3", 3}}) {
    const auto* hint = dynamic_cast<const nxStringHint*>(HintOf(node, c.name));
    ASSERT_NE(hint, nullptr) << c.name;
    EXPECT_EQ(static_cast<int>(hint->GetStyleFlags()), c.flags) << c.name;
  }
  // Reading and writing must offer the same single filter. The count is asserted before item 0 is
  // fetched, and the extension is stored without a leading dot.
  for (const char* name : {"GI_cache_filename_to_write", "GI_cache_filename_to_read"}) {
    SCOPED_TRACE(name);
    const auto* hint = dynamic_cast<const nxLinkHint*>(HintOf(node, name));
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->GetNumFileFilters(), 1);
    nxString description;
    std::vector<nxString> extensions;
    ASSERT_TRUE(hint->GetFileFilterAtIndex(0, description, extensions));
    EXPECT_EQ(description, nxString("Lumivale GI Cache"));
    ASSERT_EQ(extensions.size(), 1u);
    EXPECT_EQ(extensions[0], nxString("gic"));
  }
}

// The render's private copy has no parent: it takes the project's content folder from the node it
// copies, so that a relative cache file name names the same file as in the project.
TEST(RenderGISettings, ACopyResolvesRelativeCacheNamesAsTheProjectDoes) {
  nxrendertest::RegisterRenderClasses();
  nxBase project;
  // The folder is set on the parent before the child exists, and the child resolves its relative
  // names against it.
  project.SetAbsoluteContentFilePathForChildren("/projects/alps/");
  auto* from = dynamic_cast<nxRenderGISettings*>(project.CreateChild("render_GI_settings"));
  ASSERT_NE(from, nullptr);
  from->SetParam("GI_cache_filename_to_read", nxString("gi/c_%04d.gic"), nxWhoUser);
  from->SetParam("GI_cache_filename_to_write", nxString("gi/w_%04d.gic"), nxWhoUser);
  // Stands alone without a parent, so it has no project folder to inherit and would resolve the
  // names differently if only the parameter values were copied.
  nxRenderGISettings copy;
  copy.CopySettingsFrom(*from);
  EXPECT_EQ(copy.ContentFilePath(), nxString("/projects/alps/"));
  // The full path is the folder, which brings its own trailing slash, followed by the relative
  // name. The %04d pattern is still unexpanded at this stage.
  EXPECT_EQ(copy.GI_cache_filename_to_read.FullPath(), nxString("/projects/alps/gi/c_%04d.gic"));
  EXPECT_EQ(copy.GI_cache_filename_to_write.FullPath(), nxString("/projects/alps/gi/w_%04d.gic"));
}
