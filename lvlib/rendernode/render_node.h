// apRenderNode ("render"): the node that holds every setting of a render, its parameters and the
// members that live while a render runs.
#pragma once

#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "lvlib/app/render_control.h"
#include "lvlib/rendernode/render_filenames.h"
#include "lvlib/rendernode/render_node_buttons.h"
#include "nxlib/foundation/string.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/render/render_callback.h"

class apProject;
class apRenderView;
class apRenderViewManip;
class nxFColFilter;
class nxFImageList;
class nxImageListFilter;
class nxImageWriterFormatInfo;
class nxRender;
class nxRenderPostImageFilter;
class nxRenderedImageBundle;
class nxRenderBucketControls;
class nxRenderDeveloperControls;
class nxRenderGISettings;
class nxRenderLayer;
class nxRenderPixelSampler;
class nxRenderSubdivSettings;
class nxScene;
class nxView;

// The scene-busy count: raised on entry to a render's preparation and lowered on every exit
// from it; node removals and preview passes hold it too (apUpdateSuppressGuard). Other parts of
// the application read it to know that a scene is being prepared.
extern std::atomic<int> apRenderPreparationCount;

// Installs the render node as the command-line start's render control; done when the library is
// loaded.
void apInstallRenderNodeControl();

// Whether a running render refreshes its view now, `t` seconds into the run and `lastRefresh`
// the second of the last refresh: when it has finished, or once a refresh interval of t / 2
// seconds (from 1 to 5) has gone by. A target that needs its update is refreshed besides.
bool apRenderViewRefreshDue(long t, long lastRefresh, bool finished);

class apRenderNode : public nxBase, public nxRenderCallBack, public apRenderControl {
 public:
  static constexpr const char* kClassName = "render";
  static constexpr const char* kTag = "is_render";

  apRenderNode();
  ~apRenderNode() override;
  apRenderNode(const apRenderNode&) = delete;
  apRenderNode& operator=(const apRenderNode&) = delete;

  // ---- reactions to parameter changes ----
  void OnParamChanged(int index, nxBase* changer) override;
  // Runs the EXR or TIFF options dialog on this node's writer options; unless it is cancelled
  // "exr_pixel_type", "tiff_bits" and "tiff_compression" take its choice.
  template <class Dialog>
  void OpenImageWriterOptions();
  // Older attributes without a parameter are dropped here: "minimum_threads" when it reads as 1,
  // "size_of_subdiv_cache_in_Mb" and "preallocate_subdiv_cache" whatever their value.
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;

  // ---- creation hooks ----
  // Becomes the project's active and master render node when it has none.
  bool OnCreate() override;
  bool OnFirstCreate() override;
  bool OnUserCreate() override;
  // Mirrors some settings children's values into this node's parameters.
  void OnChildParamChanged(nxBase* child, int index, nxBase* changer) override;

  // ---- settings children: the first direct child of the class decides; made when missing ----
  nxRenderBucketControls* GetBucketControls();
  // Never made: null without one.
  nxRenderDeveloperControls* GetDevControls();
  nxRenderGISettings* GetGISettingsWithoutLayer();
  // The layer's own GI settings when it overrides them, else this node's.
  nxRenderGISettings* GetGISettingsWithRespectToLayer(nxRenderLayer* layer);
  nxRenderPixelSampler* GetPixelSampler();
  nxRenderSubdivSettings* GetSubdivSettings();
  // The linked render layer; an old "render_element" child is converted into a linked
  // "render_layer" child once. Null when there is none.
  nxRenderLayer* GetLayerParams();
  // The editors of the settings children: the child (made when missing) with its parameter
  // view opened, floating, through the project at the root (none without a main window);
  // null when there is no child.
  nxBase* OpenBucketControls();
  nxBase* OpenGISettingsWithoutLayer();
  nxBase* OpenGISettingsWithRespectToLayer(nxRenderLayer* layer);
  nxBase* OpenGISettings();
  nxBase* OpenPixelSampler();
  nxBase* OpenSubdivSettings();
  // Copies one child parameter into this node's parameter of the same name when they differ.
  void SetParamIfDifferent(const nxString& name, nxBase* child, int param);

  // ---- time and progress texts ----
  // Whole seconds since the render started, minus the paused seconds.
  long ElapsedRenderTime();
  static nxString ElapsedRenderTimeStringInColonFormat(long seconds);
  static nxString ElapsedRenderTimeStringInLettersFormat(long seconds, bool forceHours);
  // completed * 100 / total, 100 when there is nothing to do, then "%".
  static nxString PercentageString(long completed, long total);
  // The clock behind the elapsed time, seconds since the epoch; replaceable for tests.
  using Clock = long (*)();
  static void SetClock(Clock clock);

  // ---- settings for animation ----
  // Answers a Yes/No question: 0 Yes, 1 No, -1 no answer (message boxes off). The application's
  // Yes/No box unless replaced (for tests); null puts the box back.
  using YesNoQuestion = int (*)(const nxString& question);
  static void SetYesNoQuestion(YesNoQuestion ask);
  void CheckSettingsForAnimation();

  // ---- output names ----
  // Complete the two templates, store them back and, when files are written, make their
  // folders; false (after the message) when a folder cannot be had.
  bool VerifyImageFilename(bool writeFiles, const apFilenameVariables& variables);
  bool VerifyExtraImageFilename(bool writeFiles, const apFilenameVariables& variables);
  bool VerifyGICacheOutputFilename(const nxRenderGISettings& settings, int frame);
  // The file of one render element; its frame pattern is left for the writer.
  nxString ElementFilename(const nxString& pattern, const nxString& elementName,
                           const apFilenameVariables& variables, bool floatOnly);

  // ---- starting, driving and finishing a render ----
  // frames: the frames to render in order, or null to go on with the node's own list.
  void StartRender(const std::list<int>* frames, unsigned char writeFiles,
                   unsigned char newRender) override;
  void StartRenderCurrent(unsigned char writeFiles) override;
  void StartRenderSequence();
  // True while the render goes on (also while paused).
  bool RenderMore() override;
  // completed: the render ran to its end.
  void FinishRender(int completed);
  // Ends a frame that could not start: it fails, the image under its name stays.
  void FailStart();
  void AbortRender();
  int NumWorkerThreads() const override;
  // Up to the usual poll, cut short when a worker has finished a bucket and waits for its fetch.
  void WaitBetweenPolls() override;
  bool RunFailed() const override { return runFailed_ != 0; }
  // How the end of a command-line run leaves the process: at once unless replaced, as the command
  // line does to answer remote clients first, and tests do to stay alive.
  using ExitFunction = void (*)(int status);
  static void SetExitFunction(ExitFunction exitFunction);
  // The frames still to render after the current one.
  const std::deque<int>& FrameList() const { return frameList_; }
  int CurrentRenderFrame() const { return currentFrame_; }
  nxRender* Render() const { return render_.get(); }
  const nxView* MainView() const { return mainView_.get(); }

  // ---- images and display filters; the filters belong to the caller ----
  void SetupImages(nxBase* camera, nxRenderLayer* layer, bool ssao, bool ssgi,
                   bool elementalAdaptive, bool binnedAdaptive);
  nxRenderPostImageFilter* CreatePostFilter() const;
  nxFColFilter* CreateBrightfoldToneMapFilter() const;
  nxFColFilter* CreateGammaCorrectionFilter() const;
  nxFColFilter* CreateToneMapAndDisplayFilter() const;
  static void DestroyFilter(nxFColFilter* filter);
  static void DestroyFilter(nxImageListFilter* filter);
  void SetShouldUseOcio(bool use);
  // With a render view and a rendered image: new display filters for the bundle and its byte
  // images, and the view redrawn through them.
  void RebuildDisplayFilters(apProject* project);

  // ---- status, pause and progress ----
  void SetStatusText(const char* text);
  // Sends the render status (has image, paused, rendering, this node) to the hub.
  void UpdateRenderViewButtons();
  void PauseRenderImmediately();
  void RequestPauseRender();
  void UnpauseRender();
  nxString PercentageStringOfBucketsCompleted() const;
  nxString PercentageStringOfCustomTasksCompleted() const;
  // Copies pixels of the viewed image into the view: with all or refreshBytes the whole image
  // (refreshBytes makes the byte image again through the display filter), else the render's
  // dirty region. The dirty pixels are fetched even without a view, which lets waiting
  // workers go on.
  void UpdateRenderView(bool all, bool refreshBytes, apRenderView* renderView);

  // ---- render callback ----
  void PleaseGetDirtyPixels(nxRender& render) override;

  bool IsRendering() const override { return rendering_ != 0; }
  bool IsPaused() const { return paused_ != 0; }
  // The pixel aspect a frame renders with, and the 3D preview shapes its area by: held to
  // [kMinRenderPixelAspect, kMaxRenderPixelAspect], so that 0, a negative value, NaN or 1e300
  // (from a file or a client between frames) cannot stretch the view without end. The dicing's
  // work grows with the stretch: the 64 x 36 test terrain takes 1.1 s at 1, 4.4 s at 100,
  // 25 s at 1000 and never ends at 1e300, so the top stretches as far as the bottom, 100-fold.
  static constexpr double kMinRenderPixelAspect = 0.01;
  static constexpr double kMaxRenderPixelAspect = 100.0;
  static double HeldPixelAspect(double aspect) {
    if (aspect > kMaxRenderPixelAspect) return kMaxRenderPixelAspect;
    return aspect >= kMinRenderPixelAspect ? aspect : kMinRenderPixelAspect;
  }
  double RenderPixelAspect() const { return HeldPixelAspect(pixel_aspect_ratio); }
  bool WasAborted() const { return aborted_ != 0; }

  // The counter of automatic render saves; starts at 1.
  static int s_temp_file_number;

  // ---- parameters, bound to the parameters of the same names ----
  unsigned char master = 0;
  int image_width = 0;
  unsigned char lock_aspect_ratio = 0;
  int image_height = 0;
  double image_aspect_ratio = 0;
  double pixel_aspect_ratio = 0;
  nxCameraLink camera;
  nxRenderLayerLink render_layer;
  unsigned char surfaces_visible = 0;
  unsigned char atmosphere_visible = 0;
  unsigned char do_shadows = 0;
  nxString render_outputs_text;
  // Quality
  double detail = 0;
  int anti_aliasing = 0;  // "anti-aliasing"
  nxString customise_sampling_text;
  unsigned char standard_renderer = 0;
  unsigned char ray_trace_atmosphere = 0;
  unsigned char defer_all_shading = 0;
  unsigned char path_tracing_on_surfaces = 0;
  int pt_root_master_quality = 0;
  unsigned char depth_of_field = 0;
  int dof_method = 0;
  unsigned char motion_blur = 0;
  int motion_blur_method = 0;
  int GI_relative_detail = 0;
  double GI_sample_quality = 0;
  double GI_blur_radius = 0;
  unsigned char supersample_prepass = 0;
  unsigned char GI_surface_details = 0;
  // Crop
  unsigned char do_crop_region = 0;
  double crop_left = 0;
  double crop_right = 0;
  double crop_bottom = 0;
  double crop_top = 0;
  unsigned char crop_to_object = 0;
  nxNodeLink crop_object_name;
  // Filter
  int pixel_filter = 0;
  unsigned char anti_aliasing_bloom = 0;  // "anti-aliasing_bloom"
  nxString post_effects_separator;
  unsigned char experimental_atmo_bloom = 0;
  double atmo_bloom_amount = 0;
  double atmo_bloom_size = 0;
  unsigned char bloom = 0;
  double bloom_amount = 0;
  unsigned char starburst = 0;
  double starburst_amount = 0;
  double starburst_softness = 0;
  double detail_blending = 0;
  double displacement_filter = 0;
  unsigned char microvertex_jittering = 0;
  unsigned char detail_jittering = 0;
  // Tonemap
  unsigned char soft_clip_effect = 0;
  double soft_clip_softness = 0;
  unsigned char compensate_soft_clip = 0;
  unsigned char contrast = 0;
  double contrast_adjust = 0;
  double gamma_correction = 0;
  unsigned char srgb = 0;
  unsigned char srgb_with_custom_gamma = 0;
  unsigned char pure_gamma = 0;
  unsigned char use_ocio_tonemap_and_display = 0;
  // Advanced
  unsigned char enable_thread_limiter = 0;
  int maximum_threads = 0;
  unsigned char do_ray_traced_shadows = 0;
  unsigned char ray_trace_everything = 0;
  int ray_detail_region = 0;
  double ray_detail_region_padding = 0;
  unsigned char lock_subdiv_to_frame = 0;
  int lock_to_frame_number = 0;
  unsigned char ray_trace_objects = 0;
  int pt_max_ray_depth = 0;
  double GI_prepass_padding = 0;
  unsigned char do_reverse_primary_rays = 0;
  double reverse_primary_rays_multiplier = 0;
  unsigned char fix_holes = 0;
  // Output
  unsigned char output_image_file = 0;
  nxFileForWrite output_image_filename;
  unsigned char extra_output_images = 0;
  unsigned char extra_output_images_embed_in_main = 0;
  int main_exr_use_multipart = 0;
  unsigned char extra_output_images_use_separate_files = 0;
  nxFileForWrite extra_output_image_filename;
  unsigned char create_subfolders = 0;
  int exr_pixel_type = 0;
  int tiff_bits = 0;
  int tiff_compression = 0;
  unsigned char micro_exporter = 0;
  nxMicroHandlerLink micro_exporter_name;
  // Sequence
  int sequence_first = 0;
  int sequence_last = 0;
  int sequence_step = 0;

 protected:
  // ---- members of a running render; none is saved ----
  int rendering_ = 0;
  int paused_ = 0;
  int aborted_ = 0;
  std::vector<std::pair<nxString, nxString>> filenameVariables_;
  int currentFrame_ = 0;
  // Taken from the front frame by frame: a deque, so that a long list is not moved up each time.
  std::deque<int> frameList_;
  int writeFiles_ = 0;
  long renderStartTime_ = 0;
  long lastClockReading_ = 0;
  long pauseStartTime_ = 0;
  long pausedSeconds_ = 0;
  int lastViewUpdateTime_ = 0;
  int lastStatusTime_ = 0;
  int lastLogTime_ = 0;
  std::shared_ptr<nxScene> scene_;
  std::unique_ptr<nxView> mainView_;
  std::unique_ptr<nxRender> render_;
  unsigned char aspectGuard_ = 0;
  unsigned char preventSleep_ = 0;
  unsigned char highPriority_ = 0;
  // A frame of this command-line run failed, or the run stopped early.
  unsigned char runFailed_ = 0;
  // The current frame failed (start, render or write).
  unsigned char frameFailed_ = 0;
  // Set once the run has ended (last frame finished, or stopped).
  unsigned char runEnded_ = 0;
  // The render of the current frame was initialised (its scene built).
  unsigned char renderStarted_ = 0;
  // The current frame could not start its render.
  unsigned char startFailed_ = 0;
  // FinishRender is starting the next frame of the list; a start that fails then is finished by
  // FinishRender's own loop, so a long list of failing frames does not nest a call per frame.
  unsigned char startingNextFrame_ = 0;
  unsigned char nextStartFailed_ = 0;
  // The node's number in the names of its automatic-save folders; 0 until its first save.
  int autoSaveId_ = 0;
  static int nextAutoSaveId_;
  std::unique_ptr<nxRenderGISettings> giCopy_;
  static ExitFunction exit_;

  static Clock clock_;
  static YesNoQuestion yesNo_;

 private:
  void DeclareParams();
  apProject* Project() const;
  // StartRender's steps after its preparation guard.
  void StartRenderSteps(const std::list<int>* frames, unsigned char writeFiles,
                        unsigned char newRender);
  // Finishes the current frame and starts the next one of the list; true when that next frame
  // failed to start and still has to be finished.
  bool FinishFrame(int completed);
  // Writes the frame's files; false when one of them failed.
  // threads: the workers the frame was rendered with, which convert the byte images.
  bool WriteOutputs(int threads);
  void AutomaticRenderSave();
  // The end of the run: the last line, the messages and, from the command line, the exit.
  void EndRun(bool finished, int microTris);

  // Buttons; what a click does belongs to the operation each starts.
  RenderNode_RenderButton renderButton_;
  RenderNode_RenderFileButton renderFileButton_;
  RenderNode_CustomiseSamplingButton customiseSamplingButton_;
  RenderNode_GISettingsButton giSettingsButton_;
  RenderNode_BucketControlsButton bucketControlsButton_;
  RenderNode_SubdivSettingsButton subdivSettingsButton_;
  RenderNode_ExrWriterOptionsButton exrWriterOptionsButton_;
  RenderNode_TiffWriterOptionsButton tiffWriterOptionsButton_;
  RenderNode_CheckSettingsButton checkSettingsButton_;
  RenderNode_RenderSequenceButton renderSequenceButton_;

  // Hints, owned here for the node's lifetime.
  nxDoubleHint aspectHint_;
  nxDoubleHint pixelAspectHint_;
  nxStringHint staticTextHint_;
  nxStringHint separatorHint_;
  nxDoubleHint detailHint_;
  nxIntHint antiAliasingHint_;
  nxIntHint ptQualityMenu_;
  nxIntHint dofMethodMenu_;
  nxIntHint motionBlurMethodMenu_;
  nxIntHint giRelativeDetailHint_;
  nxDoubleHint giSampleQualityHint_;
  nxDoubleHint giBlurRadiusHint_;
  nxIntHint pixelFilterMenu_;
  nxDoubleHint bloomHint_;
  nxDoubleHint softClipHint_;
  nxDoubleHint gammaHint_;
  nxIntHint rayDetailRegionMenu_;
  nxLinkHint outputFileHint_;
  nxLinkHint extraOutputFileHint_;
  nxIntHint multipartMenu_;
};
