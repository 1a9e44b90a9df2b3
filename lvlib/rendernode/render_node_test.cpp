// Tests of the render node's parameters: names, order, defaults, hints, saving and GUI states.
#include "lvlib/rendernode/render_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/project.h"
#include "nxlib/foundation/path_manager.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/param_hint.h"

namespace {

// Looks a parameter up by name and reads its value as text, so numbers, switches and file names
// can be compared the same way. The lookup is an EXPECT, so an unknown name is reported with that
// name and the helper still goes on to return a string.
std::string Text(apRenderNode& node, const char* name) {
  int index = 0;
  EXPECT_TRUE(node.FindParam(index, name)) << name;
  nxString text;
  node.GetStringFromParam(index, text, nxWhoSystem);
  return text.Str();
}

// Constructs a bare node, without a project, and sets no value, so what is compared below comes
// from construction alone.
TEST(RenderNode, DeclaresTheParametersInOrderWithTheirDefaults) {
  apRenderNode node;
  EXPECT_TRUE(node.IsTrue("is_render"));
  // The names are compared as one whole vector, so adding, removing, renaming or moving a
  // parameter of the node needs the same change here.
  const std::vector<std::string> kOrder = {"master",
                                           "image_width",
                                           "lock_aspect_ratio",
                                           "image_height",
                                           "image_aspect_ratio",
                                           "pixel_aspect_ratio",
                                           "camera",
                                           "render_layer",
                                           "surfaces_visible",
                                           "atmosphere_visible",
                                           "do_shadows",
                                           "render_button",
                                           "render_file_button",
                                           "render_outputs_text",
                                           "detail",
                                           "anti-aliasing",
                                           "customise_sampling_text",
                                           "customise_pixel_sampling_button",
                                           "standard_renderer",
                                           "ray_trace_atmosphere",
                                           "defer_all_shading",
                                           "path_tracing_on_surfaces",
                                           "pt_root_master_quality",
                                           "depth_of_field",
                                           "dof_method",
                                           "motion_blur",
                                           "motion_blur_method",
                                           "GI_settings_button",
                                           "GI_relative_detail",
                                           "GI_sample_quality",
                                           "GI_blur_radius",
                                           "supersample_prepass",
                                           "GI_surface_details",
                                           "do_crop_region",
                                           "crop_left",
                                           "crop_right",
                                           "crop_bottom",
                                           "crop_top",
                                           "crop_to_object",
                                           "crop_object_name",
                                           "pixel_filter",
                                           "anti-aliasing_bloom",
                                           "post_effects_separator",
                                           "experimental_atmo_bloom",
                                           "atmo_bloom_amount",
                                           "atmo_bloom_size",
                                           "bloom",
                                           "bloom_amount",
                                           "starburst",
                                           "starburst_amount",
                                           "starburst_softness",
                                           "detail_blending",
                                           "displacement_filter",
                                           "microvertex_jittering",
                                           "detail_jittering",
                                           "soft_clip_effect",
                                           "soft_clip_softness",
                                           "compensate_soft_clip",
                                           "contrast",
                                           "contrast_adjust",
                                           "gamma_correction",
                                           "srgb",
                                           "srgb_with_custom_gamma",
                                           "pure_gamma",
                                           "use_ocio_tonemap_and_display",
                                           "enable_thread_limiter",
                                           "maximum_threads",
                                           "bucket_controls_button",
                                           "do_ray_traced_shadows",
                                           "ray_trace_everything",
                                           "ray_detail_region",
                                           "ray_detail_region_padding",
                                           "lock_subdiv_to_frame",
                                           "lock_to_frame_number",
                                           "subdiv_settings_button",
                                           "ray_trace_objects",
                                           "pt_max_ray_depth",
                                           "GI_prepass_padding",
                                           "do_reverse_primary_rays",
                                           "reverse_primary_rays_multiplier",
                                           "fix_holes",
                                           "exr_writer_options_button",
                                           "tiff_writer_options_button",
                                           "output_image_file",
                                           "output_image_filename",
                                           "extra_output_images",
                                           "extra_output_images_embed_in_main",
                                           "main_exr_use_multipart",
                                           "extra_output_images_use_separate_files",
                                           "extra_output_image_filename",
                                           "create_subfolders",
                                           "exr_pixel_type",
                                           "tiff_bits",
                                           "tiff_compression",
                                           "micro_exporter",
                                           "micro_exporter_name",
                                           "check_anim_settings_button",
                                           "sequence_first",
                                           "sequence_last",
                                           "sequence_step",
                                           "render_sequence_button"};
  std::vector<std::string> declared;
  // After the parameters every node declares.
  const int first = nxBase().NumParams();
  // Starting at the parameter count of a plain base node steps over the inherited ones: if the
  // base has n parameters, the node's own begin at index n. This relies on the base declaring its
  // parameters first.
  for (int i = first; i < node.NumParams(); ++i) {
    // Tabs and layout entries are declared among the parameters; they are not settings.
    if (node.ParamType(i) > kNxParamPushButton) continue;
    // Push buttons pass the filter above, which is why names such as render_button stand in the
    // expected order. The save checks further down use >= instead and leave the buttons out.
    declared.push_back(node.ParamName(i).Str());
  }
  EXPECT_EQ(declared, kOrder);

  // The expected text is a std::string rather than a literal because the two file name rows are
  // put together at run time.
  struct Case {
    const char* name;
    std::string text;
  };
  // The folder is asked of the path manager, so the expected file names hold whatever sequence
  // output folder the test process runs with.
  const std::string folder = std::string(nxPathManagerGetSequenceOutputPath().Str());
  // A slash is added only between a non-empty folder and the template: "/out" gets one, "/out/"
  // already has it, and an empty folder gets none, which keeps the name relative.
  const std::string sep = !folder.empty() && folder.back() != '/' ? "/" : "";
  // Values are given as the text the parameter reads back as, so a switch that is on is "1" and a
  // menu choice is its number, not its label.
  const Case kCases[] = {
      {"image_width", "800"},
      {"image_height", "450"},
      {"anti-aliasing", "3"},
      {"pt_root_master_quality", "5"},
      {"dof_method", "2"},
      {"motion_blur", "1"},
      {"motion_blur_method", "1"},
      {"crop_right", "1"},
      {"pixel_filter", "0"},
      {"post_effects_separator", "Post Effects"},
      {"maximum_threads", "64"},
      {"ray_detail_region", "2"},
      {"exr_pixel_type", "1"},
      {"tiff_bits", "8"},
      {"tiff_compression", "1"},
      {"sequence_last", "100"},
      {"output_image_filename", folder + sep + "${LVDNAME}.%04d.tif"},
      {"extra_output_image_filename", folder + sep + "${LVDNAME}.${IMAGETYPE}.%04d.tif"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(node, c.name), c.text);
  }
  // These are read from the members and compared exactly, since a trip through text could round
  // them. The ratio agrees with the default size above: 800 / 450 is 16 / 9. A member holding less
  // than double precision would not equal these values.
  EXPECT_EQ(node.image_aspect_ratio, 16.0 / 9.0);
  EXPECT_EQ(node.gamma_correction, 2.2);
  EXPECT_EQ(node.starburst_softness, 0.05);
}

// The default output names are the sequence output folder and the templates; without a folder
// they stay relative, so they are taken from the project's folder rather than the root.
TEST(RenderNode, DefaultOutputNamesFollowTheSequenceOutputFolder) {
  // The path manager is shared by the whole process, so what this test changes in it has to be put
  // back at the end.
  nxPathManager* paths = nxPathManager::Instance();
  // The cases below replace just the default path, so the key has to resolve to the default for
  // them to show in a node. Being an ASSERT, it leaves the test before anything has been changed.
  ASSERT_EQ(paths->FindPath(nxSequenceOutputPathKey), nxDefaultFilePath);
  // Keeps the default as it was before the first case, for the restore after the loop.
  const nxString kept = paths->GetDefaultPathForKey(nxSequenceOutputPathKey);
  struct Case {
    const char* folder;
    const char* main;
    const char* extra;
  };
  // Covers no folder, a folder without a closing slash and one with it. The last two must give
  // identical names, with neither a missing nor a doubled slash.
  const Case kCases[] = {
      {"", "${LVDNAME}.%04d.tif", "${LVDNAME}.${IMAGETYPE}.%04d.tif"},
      {"/out", "/out/${LVDNAME}.%04d.tif", "/out/${LVDNAME}.${IMAGETYPE}.%04d.tif"},
      {"/out/", "/out/${LVDNAME}.%04d.tif", "/out/${LVDNAME}.${IMAGETYPE}.%04d.tif"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    // The path is set before the node is constructed because the default names are built during
    // construction. A fresh node per case keeps one folder's names from reaching the next.
    paths->SetDefaultPathForKey(nxSequenceOutputPathKey, nxString(c.folder));
    apRenderNode node;
    EXPECT_EQ(Text(node, "output_image_filename"), c.main);
    EXPECT_EQ(Text(node, "extra_output_image_filename"), c.extra);
  }
  // The checks in the loop are EXPECTs, so a failing case still arrives here. An ASSERT there
  // would return early and leave later tests with the changed folder.
  paths->SetDefaultPathForKey(nxSequenceOutputPathKey, kept);
}

// Checks both directions: a parameter in the list must not be saved, and one outside it must be.
// The loop starts at index 0, so inherited parameters are held to the same rule.
TEST(RenderNode, ShowOnlyAndSessionParametersAreNotSaved) {
  apRenderNode node;
  // A new parameter that is not to be saved has to be added here, otherwise the loop expects it to
  // be saved.
  const std::vector<std::string> kUnsaved = {"render_outputs_text",
                                             "customise_sampling_text",
                                             "post_effects_separator",
                                             "standard_renderer",
                                             "pure_gamma",
                                             "fix_holes",
                                             "use_ocio_tonemap_and_display"};
  for (int i = 0; i < node.NumParams(); ++i) {
    // Leaves out push buttons and the types numbered after them, such as tabs and layout entries,
    // which hold no setting to save.
    if (node.ParamType(i) >= kNxParamPushButton) continue;
    const std::string name = node.ParamName(i).Str();
    const bool unsaved = std::find(kUnsaved.begin(), kUnsaved.end(), name) != kUnsaved.end();
    // The answer is compared with a bool, so a saved parameter has to give exactly 1, not just
    // some non-zero number.
    EXPECT_EQ(node.GetParamShouldBeSaved(i), !unsaved) << name;
  }
}

// No switch is touched after construction, so the constructor itself must bring the enabled states
// in line with the default values.
TEST(RenderNode, EnabledStatesFollowTheirSwitchesAtConstruction) {
  apRenderNode node;
  struct Case {
    const char* name;
    bool enabled;
  };
  // The states go with the defaults checked in the first test: motion_blur starts at 1, so
  // motion_blur_method is enabled. A disabled parameter still keeps its value, as maximum_threads
  // does with 64.
  const Case kCases[] = {
      {"pt_root_master_quality", false},
      {"dof_method", false},
      {"motion_blur_method", true},
      {"ray_trace_atmosphere", true},
      {"defer_all_shading", true},
      {"maximum_threads", false},
      {"extra_output_images_embed_in_main", false},
      {"main_exr_use_multipart", false},
      {"extra_output_images_use_separate_files", false},
      {"extra_output_image_filename", false},
      {"create_subfolders", false},
      {"use_ocio_tonemap_and_display", false},
      {"gamma_correction", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int index = 0;
    // An ASSERT, because after a failed lookup the index would not belong to the named parameter
    // and the state read next would be that of another one.
    ASSERT_TRUE(node.FindParam(index, c.name));
    EXPECT_EQ(node.IsParamGuiEnabled(index), c.enabled);
  }
  // These two are checked through the activated state, which is queried separately from the
  // enabled state used above.
  for (const char* name : {"crop_object_name", "micro_exporter_name"}) {
    int index = 0;
    ASSERT_TRUE(node.FindParam(index, name));
    EXPECT_FALSE(node.IsParamGuiActivated(index)) << name;
  }
}

TEST(RenderNode, MenusAndRangesAreTheTables) {
  apRenderNode node;
  int index = 0;
  ASSERT_TRUE(node.FindParam(index, "motion_blur_method"));
  // The cast is not checked at run time, so the hint type named here has to match the one the
  // parameter was declared with. The null check shows only that a hint is present.
  auto* menu = static_cast<nxIntHint*>(node.ParamHint(index));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(node.FindParam(index, "pt_root_master_quality"));
  ASSERT_NE(node.ParamHint(index), nullptr);
  ASSERT_TRUE(node.FindParam(index, "image_aspect_ratio"));
  auto* aspect = static_cast<nxDoubleHint*>(node.ParamHint(index));
  ASSERT_NE(aspect, nullptr);
  // A hint has parameters of its own, found by name and read by index just as on the node, so the
  // upper limit is fetched in the same two steps.
  int maxIndex = 0;
  ASSERT_TRUE(aspect->FindParam(maxIndex, "max_value"));
  double max = 0;
  aspect->GetParam(maxIndex, max, nxWhoSystem);
  // The variable starts at 0, so a read that left it untouched would fail here too.
  EXPECT_EQ(max, 4.0);
}

// Sets values by parameter name from text, then reads the typed members, which shows that both
// reach the same storage. The name has a hyphen where the member has an underscore:
// "anti-aliasing" fills anti_aliasing.
TEST(RenderNode, ValuesReadBackFromTheirText) {
  apRenderNode node;
  ASSERT_TRUE(node.SetParamFromString("image_width", "1920", nxWhoSystem));
  ASSERT_TRUE(node.SetParamFromString("anti-aliasing", "5", nxWhoSystem));
  ASSERT_TRUE(node.SetParamFromString("output_image_filename", "/tmp/x.%04d.exr", nxWhoSystem));
  EXPECT_EQ(node.image_width, 1920);
  EXPECT_EQ(node.anti_aliasing, 5);
  // The frame pattern must come back as written, with %04d not replaced by a number.
  EXPECT_EQ(Text(node, "output_image_filename"), "/tmp/x.%04d.exr");
}

// A render node as its element of a clip, read into a fresh project; the node read, or null.
apRenderNode* ReadBack(apProject& into, const std::string& element) {
  // The element is wrapped in a root of the same name that is passed to the reader below, so the
  // two uses of the constant have to stay together.
  const std::string clip =
      std::string("<") + kNxClipRootName + ">\n" + element + "</" + kNxClipRootName + ">\n";
  // Keeps the reader's output out of the test log. Google Test allows one stdout capture at a
  // time, so it is closed right after the read and callers must not hold one open when they call
  // this.
  testing::internal::CaptureStdout();
  const bool ok = nxBaseXML::ReadBuffer(into, clip.c_str(), kNxClipRootName);
  testing::internal::GetCapturedStdout();
  // Checked after the capture has ended, so that a failure message is printed rather than
  // swallowed. The search below runs even when the read failed.
  EXPECT_TRUE(ok);
  // The cast gives null for children of other types, so the first render node is returned. It is
  // one of the project's children, so the project has to outlive the use of the pointer.
  for (int i = 0; i < into.NumChildren(); ++i)
    if (auto* node = dynamic_cast<apRenderNode*>(into.Child(i))) return node;
  return nullptr;
}

TEST(RenderNode, ANewNodeSavedUnchangedReadsBackEqual) {
  testing::internal::CaptureStdout();
  // The classes are registered before the project is asked to create a child by its type name. The
  // static makes this happen once per process, even when the test is repeated.
  static const unsigned registered = apRegisterBuiltInClasses();
  (void)registered;
  apProject project;
  auto* node = dynamic_cast<apRenderNode*>(project.CreateChild("render"));
  testing::internal::GetCapturedStdout();
  ASSERT_NE(node, nullptr);
  // Copied into a std::string because the text is searched per parameter and later split into
  // lines.
  const std::string element = nxBaseXML::GetElement(*node, false, "\t", "render").Str();
  // A separate, empty project, so the node found in it can only have come from the text.
  apProject other;
  apRenderNode* read = ReadBack(other, element);
  ASSERT_NE(read, nullptr);
  for (int i = 0; i < node->NumParams(); ++i) {
    if (node->ParamType(i) >= kNxParamPushButton) continue;
    const std::string name = node->ParamName(i).Str();
    SCOPED_TRACE(name);
    // The tab before the name and the ' = "' after it make the match exact: looking for bloom does
    // not hit bloom_amount or anti-aliasing_bloom.
    const bool written = element.find("\t" + name + " = \"") != std::string::npos;
    EXPECT_EQ(written, node->GetParamShouldBeSaved(i) != 0);
    // An unsaved parameter is not in the text, so the node read back has no value from it to
    // compare.
    if (!node->GetParamShouldBeSaved(i)) continue;
    EXPECT_EQ(Text(*read, name.c_str()), Text(*node, name.c_str()));
  }
  // The first creation chose the filter; a file without one gets the box filter.
  EXPECT_EQ(node->pixel_filter, 2);
  std::string without;
  size_t start = 0;
  while (start < element.size()) {
    // Cuts the text into lines that keep their newline: with start 0 and the newline at 5, six
    // characters are taken and the next line starts at 6. A last line without a newline is taken
    // to the end, and start is then set to the size to stop the loop.
    const size_t end = element.find('\n', start);
    const std::string line =
        element.substr(start, end == std::string::npos ? end : end - start + 1);
    if (line.find("\tpixel_filter = ") == std::string::npos) without += line;
    start = end == std::string::npos ? element.size() : end + 1;
  }
  // Makes sure the filter's line was really dropped; otherwise the last check would be reading the
  // full element again.
  ASSERT_NE(without, element);
  apProject third;
  apRenderNode* old = ReadBack(third, without);
  ASSERT_NE(old, nullptr);
  // 0 is also what a bare node has in the first test, so reading a file must not apply the choice
  // of 2 that CreateChild made above.
  EXPECT_EQ(old->pixel_filter, 0);
}

}  // namespace
