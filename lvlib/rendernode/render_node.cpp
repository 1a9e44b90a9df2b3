// The render node: its parameters with their hints, menus, GUI actions and buttons, and its
// construction and destruction.
#include "lvlib/rendernode/render_node.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/rendernode/render_view.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "nxlib/foundation/path_manager.h"
#include "nxlib/image/image_list.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/nodes/same_param_value.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"
#include "orvane/files/file_manager.h"

// Declares the render node's parameters together with their GUI layout, and keeps dependent values
// in step when one of them changes. The constructor runs DeclareParams once: hints are filled
// first, then parameters are added in display order, then GUI actions tie them together by name.
// Later changes arrive in OnParamChanged, which may set further parameters and so re-enter itself;
// the changer argument and aspectGuard_ tell those inner changes from the user's. Values also flow
// outwards from there, to child nodes, to the project and to the display filters of the shown
// image. The destructor ends a running render before it withdraws the node from the project.
std::atomic<int> apRenderPreparationCount{0};
int apRenderNode::s_temp_file_number = 1;

namespace {

// The value is what the parameter stores and need not match the position in the menu. The output
// file filters below borrow the type for its text alone and leave the value at 0.
struct MenuItem {
  const char* text;
  int value;
};

// ---- menus, in their order ----
constexpr MenuItem kPtQualityMenu[] = {
    {"4", 2},
    {"9 (Very High Pixel AA)", 3},
    {"16 (Distant Landscape)", 4},
    {"25 (Landscape)", 5},
    {"36 (Foreground)", 6},
    {"49", 7},
    {"64 (Architecture)", 8},
    {"81", 9},
    {"100", 10},
    {"121", 11},
    {"144 (Extreme Lighting)", 12},
};
constexpr MenuItem kDofMethodMenu[] = {{"3D DoF", 1}, {"3D DoF with noise reduction", 2}};
// Display order differs from the stored values, so the declared default of 1 selects the last
// entry, "3D motion blur", not the second.
constexpr MenuItem kMotionBlurMethodMenu[] = {
    {"Vectors only, for post", 2}, {"2D motion blur", 0}, {"3D motion blur", 1}};
constexpr MenuItem kPixelFilterMenu[] = {
    {"Box (not recommended)", 0}, {"Tent", 1},
    {"Narrow Cubic", 2},          {"Cubic B-Spline (soft)", 3},
    {"Mitchell-Netravali", 4},    {"Catmull-Rom (sharp)", 5},
};
constexpr MenuItem kRayDetailRegionMenu[] = {
    {"No detail", 0},
    {"Detail in crop region", 1},
    {"Detail in camera", 2},
    {"360 degree detail (optimal)", 3},
    {"360 degree detail (highest)", 4},
};
constexpr MenuItem kMultipartMenu[] = {{"Multi-Layer EXR", 0}, {"Multi-Part EXR", 1}};

// The file filters of both output file parameters, in this order.
constexpr MenuItem kOutputFileFilters[] = {
    {"OpenEXR", 0}, {"Radiance HDR", 0}, {"TIFF", 0},           {"TIFF", 0},
    {"SGI RGB", 0}, {"SGI RGB", 0},      {"Windows Bitmap", 0},
};
// Parallel to kOutputFileFilters: entry i here is the extension for label i there.
// AddOutputFileFilters takes its loop count from this array, so an extension added without a label
// would read past the end of the other one.
constexpr const char* kOutputFileExtensions[] = {"exr", "hdr", "tif", "tiff", "rgb", "sgi", "bmp"};

constexpr char kMainImageTemplate[] = "${LVDNAME}.%04d.tif";
// Differs from the main template by ${IMAGETYPE}, which gives each render element a file name of
// its own; without it the elements of one frame would share a name.
constexpr char kExtraImageTemplate[] = "${LVDNAME}.${IMAGETYPE}.%04d.tif";

// The array size is deduced, so a menu can grow without a count being updated. Item i takes
// position i, while the stored value comes from the table.
template <size_t N>
void FillMenu(nxIntHint& hint, const MenuItem (&items)[N]) {
  for (size_t i = 0; i < N; ++i)
    hint.SetMenuItemTextAndValue(static_cast<int>(i), items[i].text, items[i].value);
}

void SetRange(nxDoubleHint& hint, double min, double max) {
  hint.SetParam("min_value", min, nxWhoSystem, true);
  hint.SetParam("max_value", max, nxWhoSystem, true);
}
// The int hint also gets do_range switched on; the double overload above sets just the two limits.
void SetRange(nxIntHint& hint, int min, int max) {
  hint.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
  hint.SetParam("min_value", min, nxWhoSystem, true);
  hint.SetParam("max_value", max, nxWhoSystem, true);
}

void AddOutputFileFilters(nxLinkHint& hint) {
  for (size_t i = 0; i < sizeof kOutputFileExtensions / sizeof kOutputFileExtensions[0]; ++i)
    hint.AddFileFilter(kOutputFileFilters[i].text, kOutputFileExtensions[i]);
}

// The sequence output folder, ending in the platform's separator; empty when there is none, so
// that the default names stay relative and are taken from the project's folder, not the root.
nxString SequenceOutputFolder() {
  nxString folder = nxPathManagerGetSequenceOutputPath();
  if (folder.Length() == 0) return folder;
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  // Callers append a file name directly to the result, so a missing separator would fuse the two,
  // turning "/seq" and "a.tif" into "/seqa.tif". One that is already there is not doubled.
  if (!files->CheckPathForTerminatingSeparator(folder.Str())) {
    std::string separator;
    files->GetStandardPathSeparator(separator);
    folder += nxString(separator);
  }
  return folder;
}

}  // namespace

apRenderNode::apRenderNode() : mainView_(std::make_unique<nxView>()) {
  DeclareTrue(kTag);
  DeclareParams();
}

// The sequence of calls in this method is the layout of the parameter view: tabs, indents and
// hidden blocks are opened and closed by Gui markers between the parameters, so moving a line
// across a marker moves the parameter to another group.
void apRenderNode::DeclareParams() {
  SetRange(aspectHint_, 0.0, 4.0);
  SetRange(pixelAspectHint_, 0.0, 2.0);
  staticTextHint_.SetStyleFlags(nxStringHint::kNxStringStyleStatic);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  SetRange(detailHint_, 0.0, 0.8);
  SetRange(antiAliasingHint_, 1, 8);
  FillMenu(ptQualityMenu_, kPtQualityMenu);
  FillMenu(dofMethodMenu_, kDofMethodMenu);
  FillMenu(motionBlurMethodMenu_, kMotionBlurMethodMenu);
  SetRange(giRelativeDetailHint_, 1, 3);
  SetRange(giSampleQualityHint_, 0.0, 6.0);
  SetRange(giBlurRadiusHint_, 1.0, 16.0);
  FillMenu(pixelFilterMenu_, kPixelFilterMenu);
  // This one hint serves bloom_amount, starburst_amount and starburst_softness, so a changed limit
  // applies to all three.
  SetRange(bloomHint_, 0.0, 1.0);
  bloomHint_.SetParam("focus_value", 0.0, nxWhoSystem, true);
  bloomHint_.SetParam("focus_power", 2.0, nxWhoSystem, true);
  SetRange(softClipHint_, 0.0, 2.0);
  SetRange(gammaHint_, 0.0, 4.0);
  FillMenu(rayDetailRegionMenu_, kRayDetailRegionMenu);
  AddOutputFileFilters(outputFileHint_);
  AddOutputFileFilters(extraOutputFileHint_);
  FillMenu(multipartMenu_, kMultipartMenu);
  output_image_filename.SetIsHidden();
  micro_exporter_name.SetIsInternal();  // the linked node is a child of the render node

  // Evaluated at each use, so label, unsaved, disabled and deactivated act on the newest
  // parameter. They have to follow their Param call directly; a parameter declared in between
  // would receive the setting instead.
  auto last = [this]() { return NumParams() - 1; };
  auto label = [this, last](const char* text) { SetParamDisplayName(last(), text); };
  auto unsaved = [this, last]() { SetParamShouldBeSaved(last(), false); };
  // Disabled and deactivated are separate GUI states. Parameters started with this one are driven
  // by the enable/disable actions below, those started with deactivated by the activate/deactivate
  // actions, so the pair has to be changed together.
  auto disabled = [this, last]() { SetParamGuiEnabled(last(), false); };
  auto deactivated = [this, last]() { SetParamGuiActivated(last(), false); };

  // Main area.
  Param(master, "master", 0);
  Param(image_width, "image_width", 800);
  Param(lock_aspect_ratio, "lock_aspect_ratio", 0);
  Param(image_height, "image_height", 450);
  // The default agrees with the two sizes: 800 / (450 / 1.0) is 16/9. Changing one of the defaults
  // alone would start the node with an aspect that contradicts its size.
  Param(image_aspect_ratio, "image_aspect_ratio", 16.0 / 9.0, &aspectHint_);
  Param(pixel_aspect_ratio, "pixel_aspect_ratio", 1.0, &pixelAspectHint_);
  Param(camera, "camera", nxString());
  Param(render_layer, "render_layer", nxString());
  Param(surfaces_visible, "surfaces_visible", 1);
  Param(atmosphere_visible, "atmosphere_visible", 1);
  label("Atmo/cloud visible");
  Param(do_shadows, "do_shadows", 1);
  Gui(kNxGuiHorizontalSpacer);
  PushButton(renderButton_, "render_button");
  Gui(kNxGuiSameRow);
  PushButton(renderFileButton_, "render_file_button");
  Gui(kNxGuiHorizontalSpacer);
  Gui(kNxGuiStaticText);
  // Starts empty and is filled by OnParamChanged when one of the output switches changes. Being
  // derived from them, it is not saved.
  Param(render_outputs_text, "render_outputs_text", nxString(), &staticTextHint_);
  unsaved();

  GuiTab("Quality", "quality_tab");
  Param(detail, "detail", 0.5, &detailHint_);
  label("Micropoly detail");
  Param(anti_aliasing, "anti-aliasing", 3, &antiAliasingHint_);
  Gui(kNxGuiStaticText);
  Param(customise_sampling_text, "customise_sampling_text", nxString(), &staticTextHint_);
  unsaved();
  Gui(kNxGuiSameRow);
  PushButton(customiseSamplingButton_, "customise_pixel_sampling_button");
  Gui(kNxGuiSeparator);
  // Of the two renderer switches only path_tracing_on_surfaces is saved. Their defaults, 1 here
  // and 0 there, start the radio group with exactly one of them on.
  Param(standard_renderer, "standard_renderer", 1);
  unsaved();
  Gui(kNxGuiIndent);
  Param(ray_trace_atmosphere, "ray_trace_atmosphere", 0);
  label("Defer atmo/cloud");
  Param(defer_all_shading, "defer_all_shading", 0);
  Gui(kNxGuiUnindent);
  Param(path_tracing_on_surfaces, "path_tracing_on_surfaces", 0);
  label("Path tracer");
  Gui(kNxGuiIndent);
  // The stored value is the square root of the path count in the label, so the default 5 is the
  // entry "25 (Landscape)".
  Param(pt_root_master_quality, "pt_root_master_quality", 5, &ptQualityMenu_);
  label("Max paths per sample");
  disabled();
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  Param(depth_of_field, "depth_of_field", 0);
  Param(dof_method, "dof_method", 2, &dofMethodMenu_);
  disabled();
  Param(motion_blur, "motion_blur", 1);
  // Starts enabled because motion_blur starts at 1, whereas dof_method starts disabled to match
  // depth_of_field at 0. A changed default of the switch needs the matching start state here.
  Param(motion_blur_method, "motion_blur_method", 1, &motionBlurMethodMenu_);
  Gui(kNxGuiSeparator);
  PushButton(giSettingsButton_, "GI_settings_button");
  // Hidden from the view but still full parameters: OnParamChanged copies these five to the GI
  // settings child under the same names. The sixth copied one, GI_prepass_padding, sits in the
  // hidden block of the Advanced tab.
  Gui(kNxGuiBeginHidden);
  Param(GI_relative_detail, "GI_relative_detail", 2, &giRelativeDetailHint_);
  Param(GI_sample_quality, "GI_sample_quality", 2.0, &giSampleQualityHint_);
  Param(GI_blur_radius, "GI_blur_radius", 8.0, &giBlurRadiusHint_);
  Param(supersample_prepass, "supersample_prepass", 0);
  Param(GI_surface_details, "GI_surface_details", 0);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiEndTab);

  GuiTab("Crop", "crop_tab");
  Param(do_crop_region, "do_crop_region", 0);
  Param(crop_left, "crop_left", 0.0);
  Param(crop_right, "crop_right", 1.0);
  Param(crop_bottom, "crop_bottom", 0.0);
  Param(crop_top, "crop_top", 1.0);
  Param(crop_to_object, "crop_to_object", 0);
  Param(crop_object_name, "crop_object_name", nxString());
  deactivated();
  Gui(kNxGuiEndTab);

  GuiTab("Filter", "settings_tab");
  Param(pixel_filter, "pixel_filter", 0, &pixelFilterMenu_);
  label("Pixel reconstruction filter");
  Param(anti_aliasing_bloom, "anti-aliasing_bloom", 0);
  Param(post_effects_separator, "post_effects_separator", "Post Effects", &separatorHint_);
  Param(experimental_atmo_bloom, "experimental_atmo_bloom", 0);
  Param(atmo_bloom_amount, "atmo_bloom_amount", 0.25);
  Param(atmo_bloom_size, "atmo_bloom_size", 0.25);
  Param(bloom, "bloom", 0);
  Param(bloom_amount, "bloom_amount", 0.1, &bloomHint_);
  Param(starburst, "starburst", 0);
  Param(starburst_amount, "starburst_amount", 0.1, &bloomHint_);
  Param(starburst_softness, "starburst_softness", 0.05, &bloomHint_);
  Gui(kNxGuiBeginHidden);
  Param(detail_blending, "detail_blending", 0.0);
  Param(displacement_filter, "displacement_filter", 1.0);
  Param(microvertex_jittering, "microvertex_jittering", 0);
  Param(detail_jittering, "detail_jittering", 0);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiEndTab);

  GuiTab("Tonemap", "tonemap_tab");
  Param(soft_clip_effect, "soft_clip_effect", 1);
  Param(soft_clip_softness, "soft_clip_softness", 0.5, &softClipHint_);
  Param(compensate_soft_clip, "compensate_soft_clip", 0);
  Param(contrast, "contrast", 1);
  Param(contrast_adjust, "contrast_adjust", 0.0);
  Param(gamma_correction, "gamma_correction", 2.2, &gammaHint_);
  Param(srgb, "srgb", 0);
  label("sRGB");
  Param(srgb_with_custom_gamma, "srgb_with_custom_gamma", 0);
  label("sRGB with custom gamma");
  // The gamma mode that starts on; srgb and srgb_with_custom_gamma start at 0, so the radio group
  // begins with one choice. Unlike those two it is not saved.
  Param(pure_gamma, "pure_gamma", 1);
  unsaved();
  // Neither saved nor enabled, and no action below targets it. While it is set, a change of the
  // gamma mode leaves gamma_correction disabled.
  Param(use_ocio_tonemap_and_display, "use_ocio_tonemap_and_display", 0);
  label("Using OCIO for tonemap and display (set in Project Settings)");
  unsaved();
  disabled();
  Gui(kNxGuiEndTab);

  GuiTab("Advanced", "advanced_tab");
  Param(enable_thread_limiter, "enable_thread_limiter", 0);
  label("Limit threads");
  Param(maximum_threads, "maximum_threads", 64);
  disabled();
  PushButton(bucketControlsButton_, "bucket_controls_button");
  Gui(kNxGuiSeparator);
  Param(do_ray_traced_shadows, "do_ray_traced_shadows", 1);
  Param(ray_trace_everything, "ray_trace_everything", 0);
  label("Ray trace everything (not recommended)");
  Param(ray_detail_region, "ray_detail_region", 2, &rayDetailRegionMenu_);
  Param(ray_detail_region_padding, "ray_detail_region_padding", 0.0);
  Param(lock_subdiv_to_frame, "lock_subdiv_to_frame", 0);
  Param(lock_to_frame_number, "lock_to_frame_number", 1);
  PushButton(subdivSettingsButton_, "subdiv_settings_button");
  Param(ray_trace_objects, "ray_trace_objects", 1);
  Param(pt_max_ray_depth, "pt_max_ray_depth", 5);
  label("Max ray depth in PT");
  Gui(kNxGuiBeginHidden);
  Param(GI_prepass_padding, "GI_prepass_padding", 0.0);
  Param(do_reverse_primary_rays, "do_reverse_primary_rays", 0);
  Param(reverse_primary_rays_multiplier, "reverse_primary_rays_multiplier", 1.0);
  Param(fix_holes, "fix_holes", 1);
  unsaved();
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiEndTab);

  GuiTab("Output", "output_tab");
  PushButton(exrWriterOptionsButton_, "exr_writer_options_button");
  Gui(kNxGuiSameRow);
  PushButton(tiffWriterOptionsButton_, "tiff_writer_options_button");
  // Read once, when the node is constructed, and used as a prefix for both default templates. A
  // folder "/seq" gives "/seq/${LVDNAME}.%04d.tif"; with no folder the name is just the template.
  const nxString folder = SequenceOutputFolder();
  Param(output_image_file, "output_image_file", 1);
  Param(output_image_filename, "output_image_filename", folder + kMainImageTemplate,
        &outputFileHint_);
  Param(extra_output_images, "extra_output_images", 0);
  label("Output render elements (or alpha if no Render Layer is assigned)");
  Gui(kNxGuiIndent);
  Param(extra_output_images_embed_in_main, "extra_output_images_embed_in_main", 0);
  label("Embed in image file (EXR only)");
  disabled();
  Param(main_exr_use_multipart, "main_exr_use_multipart", 0, &multipartMenu_);
  disabled();
  // Radio partner of the embed switch above, which starts at 0, so exactly one destination for the
  // elements is chosen. Both start disabled because extra_output_images is 0.
  Param(extra_output_images_use_separate_files, "extra_output_images_use_separate_files", 1);
  label("To extra files");
  disabled();
  Param(extra_output_image_filename, "extra_output_image_filename", folder + kExtraImageTemplate,
        &extraOutputFileHint_);
  disabled();
  Param(create_subfolders, "create_subfolders", 1);
  disabled();
  Gui(kNxGuiUnindent);
  Gui(kNxGuiBeginHidden);
  Param(exr_pixel_type, "exr_pixel_type", 1);
  Param(tiff_bits, "tiff_bits", 8);
  Param(tiff_compression, "tiff_compression", 1);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiSeparator);
  Param(micro_exporter, "micro_exporter", 0);
  Param(micro_exporter_name, "micro_exporter_name", nxString());
  deactivated();
  Gui(kNxGuiEndTab);

  GuiTab("Sequence", "sequence_tab");
  PushButton(checkSettingsButton_, "check_anim_settings_button");
  Param(sequence_first, "sequence_first", 1);
  Param(sequence_last, "sequence_last", 100);
  Param(sequence_step, "sequence_step", 1);
  PushButton(renderSequenceButton_, "render_sequence_button");
  Gui(kNxGuiEndTab);
  Gui(kNxGuiEndTabGroup);

  // Sources, then targets.
  using List = std::vector<nxString>;
  // Actions refer to parameters by the text name given to Param. The compiler cannot check these
  // strings, so renaming a parameter means changing it here as well.
  AddGuiAction(List{"path_tracing_on_surfaces"}, List{"pt_root_master_quality"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction(List{"depth_of_field"}, List{"dof_method"}, kNxGuiActionBoolEnableDisable);
  AddGuiAction(List{"motion_blur"}, List{"motion_blur_method"}, kNxGuiActionBoolEnableDisable);
  AddGuiAction(List{"crop_to_object"}, List{"crop_object_name"},
               kNxGuiActionBoolActivateDeactivate);
  const List gammaModes{"pure_gamma", "srgb", "srgb_with_custom_gamma"};
  // A radio group names the same list as sources and targets, since switching one member on
  // affects the others.
  AddGuiAction(gammaModes, gammaModes, kNxGuiActionRadioGroup);
  AddGuiAction(List{"enable_thread_limiter"}, List{"maximum_threads"},
               kNxGuiActionBoolEnableDisable);
  const List renderers{"path_tracing_on_surfaces", "standard_renderer"};
  AddGuiAction(renderers, renderers, kNxGuiActionRadioGroup);
  AddGuiAction(List{"standard_renderer"}, List{"ray_trace_atmosphere", "defer_all_shading"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction(List{"extra_output_images"}, List{"extra_output_images_embed_in_main"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction(List{"extra_output_images", "extra_output_images_embed_in_main"},
               List{"main_exr_use_multipart"}, kNxGuiActionNestedBoolsEnableDisable);
  AddGuiAction(List{"extra_output_images"}, List{"extra_output_images_use_separate_files"},
               kNxGuiActionBoolEnableDisable);
  const List extraModes{"extra_output_images_embed_in_main",
                        "extra_output_images_use_separate_files"};
  AddGuiAction(extraModes, extraModes, kNxGuiActionRadioGroup);
  // Both sources have to be on: with the defaults 0 and 1 the two targets start disabled, as
  // declared above. The multipart menu is tied to the embed switch in the same way.
  AddGuiAction(List{"extra_output_images", "extra_output_images_use_separate_files"},
               List{"extra_output_image_filename", "create_subfolders"},
               kNxGuiActionNestedBoolsEnableDisable);
  AddGuiAction(List{"micro_exporter"}, List{"micro_exporter_name"},
               kNxGuiActionBoolActivateDeactivate);
}

apRenderNode::~apRenderNode() {
  // A render still running ends as an abort does: no output files, no further frame; its
  // workers are joined, the shaders finish their render and the run's end is told.
  if (rendering_) {
    rendering_ = 0;
    aborted_ = 1;
    FinishRender(0);
  }
  // The project refers to this node by pointer, so both references are cleared before the node is
  // gone. Each is compared with this first, which leaves another node's role untouched, and a node
  // outside a project skips the step.
  if (auto* project = dynamic_cast<apProject*>(Root())) {
    if (project->PActiveRenderNode() == this) project->SetActiveRenderNode(nullptr);
    if (project->PMasterRenderNode() == this) project->SetMasterRenderNode(nullptr);
  }
  frameList_.clear();
  filenameVariables_.clear();
  // Resetting in this order releases the render before its scene, whatever order the class
  // declares the members in.
  render_.reset();
  scene_.reset();
}

// ---- reactions ----

namespace {

// Changes the node makes itself pass this as the changer and so do not count as the user's. That
// keeps the user-only rules in OnParamChanged from running again on values they have just set.
bool ByUser(const nxBase* changer) { return changer == nxWhoUser || changer == nxWhoUserIndirect; }

// A size the aspect rules compute, rounded; none when it is not positive (a negative pixel
// aspect gives a negative width) or does not fit an int, and the size then stays as it was.
std::optional<int> RoundedSize(double size) {
  const double rounded = std::floor(size + 0.5);
  // The range test is negated as a whole so that NaN, for which every comparison is false, is
  // refused too. A size of 0.4 rounds to 0 and is refused; 0.5 rounds to 1 and passes.
  if (!(rounded >= 1.0 && rounded <= static_cast<double>(INT_MAX))) return std::nullopt;
  return static_cast<int>(rounded);
}

// A divisor of magnitude at most 1e-12 becomes 1e-12 with its sign (+ for 0).
double GuardedDivisor(double d) {
  // Keeps the sign so that a tiny negative aspect still yields a negative size, which RoundedSize
  // then refuses. NaN fails both comparisons here and comes out as +1e-12.
  if (d > 1e-12 || d < -1e-12) return d;
  return d < 0.0 ? -1e-12 : 1e-12;
}

// The output summaries, in the order they are tested.
constexpr char kImagesAndMicroExport[] = ">  Images + micro export";
constexpr char kImages[] = ">  Images";
constexpr char kImageAndMicroExport[] = ">  Image + micro export";
constexpr char kImage[] = ">  Image";
constexpr char kMicroExport[] = ">  Micro export";
constexpr char kNoOutputs[] = ">  NO OUTPUTS";

// Parameters copied to the GI settings child under the same names.
constexpr const char* kGiCopies[] = {"GI_relative_detail",  "GI_sample_quality",
                                     "GI_blur_radius",      "GI_surface_details",
                                     "supersample_prepass", "GI_prepass_padding"};

// The tone-map and display parameters: a change rebuilds the display filters of the shown image.
constexpr const char* kToneMapParams[] = {"use_ocio_tonemap_and_display",
                                          "soft_clip_effect",
                                          "soft_clip_softness",
                                          "compensate_soft_clip",
                                          "contrast",
                                          "contrast_adjust",
                                          "gamma_correction",
                                          "pure_gamma",
                                          "srgb",
                                          "srgb_with_custom_gamma"};

// Matches by name, so a new tone-map parameter takes effect on the shown image only once it is
// added to kToneMapParams.
bool IsToneMapParam(const nxString& name) {
  for (const char* p : kToneMapParams)
    if (name == nxString(p)) return true;
  return false;
}

// The see views follow the image's aspect.
void UpdateSeeViewAspectRatios() {
  // Does nothing when there is no core instance.
  if (LV2Core* core = LV2Core::Instance()) core->UpdateSeeViewAspectRatios();
}

}  // namespace

// Replaces the colour and alpha filters of the first bundle and redraws, so a tone-map change
// shows without rendering again. Without a project, an open render view or a rendered image it
// returns early and leaves everything as it is.
void apRenderNode::RebuildDisplayFilters(apProject* project) {
  apRenderViewManip* view = project ? project->PRenderView() : nullptr;
  if (!view || project->RenderedImageSet().bundles.empty()) return;
  nxRenderedImageBundle& bundle = project->RenderedImageSet().bundles.front();
  // The byte images still refer to the old filters after this, so they have to be given the new
  // ones before the view is updated. Image 0 takes the colour filter and image 1, when present,
  // the alpha filter, which applies gamma only.
  DestroyFilter(bundle.colourFilter);
  DestroyFilter(bundle.alphaFilter);
  bundle.colourFilter = CreateToneMapAndDisplayFilter();
  bundle.alphaFilter = CreateGammaCorrectionFilter();
  if (bundle.byteImages && bundle.byteImages->NumImages() > 0) {
    bundle.byteImages->SetFilter(0, bundle.colourFilter);
    if (bundle.byteImages->NumImages() > 1) bundle.byteImages->SetFilter(1, bundle.alphaFilter);
  }
  UpdateRenderView(false, true, view);
}

// Runs for each parameter change, whoever makes it. The parameter is recognised by the address of
// its member or by its name, and the base class handles the change first. The blocks below are
// tested in sequence and several may apply to one change; the width and lock branches alone return
// early.
void apRenderNode::OnParamChanged(int index, nxBase* changer) {
  nxBase::OnParamChanged(index, changer);
  const void* m = ParamPtr(index);
  const nxString name = ParamName(index);
  const bool byUser = ByUser(changer);

  const double pa = GuardedDivisor(pixel_aspect_ratio);
  // The height measured in square pixels, read at the time of the call: 450 at pixel aspect 2
  // counts as 225, so a width of 800 gives an image aspect of about 3.56. The guard keeps a height
  // of 0 from becoming a division by zero.
  auto g = [&]() { return GuardedDivisor(image_height / pa); };
  // The node's own change of a size must not run the aspect rules again.
  auto setGuarded = [&](const char* param, int value) {
    // The flag covers just the SetParam call, because that call re-enters this method before it
    // returns. It is a plain switch, not a counter, so guarded calls must not be nested.
    aspectGuard_ = 1;
    SetParam(param, value, this, false);
    aspectGuard_ = 0;
  };

  apProject* project = dynamic_cast<apProject*>(Root());
  if (byUser && project) {
    const auto* active = dynamic_cast<apRenderNode*>(project->PActiveRenderNode());
    // Editing a node makes it the project's active one, except while the present active node is
    // rendering; that one keeps its role until its render has ended.
    if (!active || !active->IsRendering()) project->SetActiveRenderNode(this);
  }

  if (byUser) {
    if (m == &image_aspect_ratio) {
      if (image_aspect_ratio > 0) {
        // A typed aspect keeps the width and moves the height, whether or not the lock is on: 800
        // wide at 4/3 gives 600. An aspect of zero or less changes nothing.
        const std::optional<int> h = RoundedSize(pa * image_width / image_aspect_ratio);
        if (h && *h != image_height) {
          setGuarded("image_height", *h);
          UpdateSeeViewAspectRatios();
        }
      }
    } else if ((m == &image_height || m == &pixel_aspect_ratio) && !aspectGuard_) {
      // With the lock on, the aspect stays and the width follows the height; otherwise the sizes
      // stay and the aspect is recomputed. A locked aspect that is not positive cannot be used as
      // a factor, so it takes the second path and is replaced.
      if (lock_aspect_ratio && image_aspect_ratio > 0) {
        const std::optional<int> w = RoundedSize(g() * image_aspect_ratio);
        // The guard matters here because the width branch further down runs for any changer. At
        // aspect 0.5 a typed height of 451 gives 225.5, rounded to a width of 226; unguarded, that
        // width would then turn the height into 452.
        if (w && *w != image_width) setGuarded("image_width", *w);
      } else {
        SetParam("image_aspect_ratio", image_width / g(), this, false);
      }
      UpdateSeeViewAspectRatios();
    }
  }

  if (m == &anti_aliasing) {
    if (nxBase* sampler = FirstChildOfClass("render_pixel_sampler")) {
      int value = 0;
      // The child is written only when it has the parameter and holds another value, so an equal
      // value causes no further change notification.
      if (sampler->GetParam("anti-aliasing", value, this) && value != anti_aliasing)
        sampler->SetParam("anti-aliasing", anti_aliasing, this, false);
    }
  } else {
    for (const char* copy : kGiCopies) {
      if (name != nxString(copy)) continue;
      nxBase* gi = FirstChildOfClass("render_GI_settings");
      int childIndex = 0;
      // Without the child, or without this parameter on it, the copy is skipped; nothing is stored
      // here for a child created later.
      if (!gi || !gi->FindParam(childIndex, copy)) break;
      // The copied parameters are of int, double and bool type, and each needs a variable of its
      // own type for GetParam and SetParam; bools travel as unsigned char. Doubles are compared
      // with nxSameParamValue instead of !=.
      switch (ParamType(index)) {
        case kNxParamInt: {
          int mine = 0, theirs = 0;
          GetParam(index, mine, this);
          if (gi->GetParam(childIndex, theirs, this) && mine != theirs)
            gi->SetParam(childIndex, mine, this, false);
          break;
        }
        case kNxParamDouble: {
          double mine = 0, theirs = 0;
          GetParam(index, mine, this);
          if (gi->GetParam(childIndex, theirs, this) && !nxSameParamValue(mine, theirs))
            gi->SetParam(childIndex, mine, this, false);
          break;
        }
        case kNxParamBool: {
          unsigned char mine = 0, theirs = 0;
          GetParam(index, mine, this);
          if (gi->GetParam(childIndex, theirs, this) && mine != theirs)
            gi->SetParam(childIndex, mine, this, false);
          break;
        }
        default:
          break;
      }
      break;
    }
  }

  // Only switching master on reaches the project from here; switching it off leaves the project's
  // choice as it is.
  if (m == &master && master && project) project->SetMasterRenderNode(this);

  // Unlike the height rule, this one is not limited to the user, so a width set by the system also
  // moves the height or the aspect. The guard excludes widths this method has just computed
  // itself.
  if (m == &image_width && !aspectGuard_) {
    if (lock_aspect_ratio && image_aspect_ratio > 0) {
      // At 16/9 and pixel aspect 1 a width of 1280 gives 720. With a pixel aspect of -1 the result
      // is -720, which RoundedSize refuses, and the height stays as it was.
      const std::optional<int> h = RoundedSize(image_width * pa / image_aspect_ratio);
      if (h && *h != image_height) setGuarded("image_height", *h);
    } else {
      SetParam("image_aspect_ratio", image_width / g(), this, false);
    }
    UpdateSeeViewAspectRatios();
    return;
  }
  if (name == nxString("lock_aspect_ratio")) {
    // Turning the lock on first takes the aspect from the current sizes, so what gets locked is
    // the shape the image has now and not an older typed value. Turning it off changes no other
    // parameter.
    if (lock_aspect_ratio) SetParam("image_aspect_ratio", image_width / g(), this, false);
    return;
  }
  if (m == &output_image_file || m == &extra_output_images || m == &micro_exporter) {
    const char* text = kNoOutputs;
    // Render elements are tested first, so the plural text appears even when output_image_file is
    // off: elements and micro export on with the main image off gives ">  Images + micro export".
    if (extra_output_images) {
      text = micro_exporter ? kImagesAndMicroExport : kImages;
    } else if (output_image_file) {
      text = micro_exporter ? kImageAndMicroExport : kImage;
    } else if (micro_exporter) {
      text = kMicroExport;
    }
    SetParam("render_outputs_text", nxString(text), this);
  }
  if (IsToneMapParam(name)) RebuildDisplayFilters(project);
  if (m == &pure_gamma || m == &srgb || m == &srgb_with_custom_gamma) {
    // The gamma value is editable only in the two modes that use it, pure gamma and sRGB with
    // custom gamma, and not while OCIO does the display. Plain sRGB disables it.
    SetParamGuiEnabled("gamma_correction",
                       !use_ocio_tonemap_and_display && (pure_gamma || srgb_with_custom_gamma));
  }
}

// Accepts three settings that the node does not declare and reports them as handled without
// storing anything; the rest goes to the base class.
bool apRenderNode::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  // A null name becomes an empty string here, because constructing std::string from a null pointer
  // is undefined.
  const std::string n = name ? name : "";
  // Dropped only when the value reads as 1; "4", for example, goes on to the base class under this
  // name. The two cache names on the next line are dropped whatever their value.
  if (n == "minimum_threads" && std::strtol(text.Str(), nullptr, 10) == 1) return true;
  if (n == "size_of_subdiv_cache_in_Mb" || n == "preallocate_subdiv_cache") return true;
  return nxBase::SetParamFromString(name, text, changer);
}
