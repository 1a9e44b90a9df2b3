// The render node's render: starting a frame of its frame list, driving it from the polling
// thread, writing the finished frame and going on to the next, and the end of the run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/rendernode/layered_exr.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/render_start.h"
#include "lvlib/rendernode/render_view.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/path_manager.h"
#include "nxlib/foundation/rotation.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/micro_handler.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "nxlib/scene/shader.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/undo/undo_manager.h"

namespace {

// ---- exact texts ----
constexpr char kIsCurrentlyRendering[] =
    " is currently rendering. Please abort the render or wait for it to finish.";
constexpr char kPreparing[] = "Preparing to render...";
constexpr char kNoRenderView[] = "No active RenderView. Rendering will continue anyway.";
constexpr char kPreparingFrame[] = "Preparing to render frame ";
constexpr char kNoCamera[] = "RenderNode: specified camera does not exist!";
constexpr char kNoMicroExporter[] = "RenderNode: specified micro exporter does not exist!";
constexpr char kNoCropObject[] =
    "RenderNode: could not find suitable crop object (must be a sphere)";
constexpr char kUnableToStart[] = "Unable to start render!";
constexpr char kRenderError[] = "Render error";
constexpr char kFinishedFrame[] = "Finished frame ";
constexpr char kFinishedRendering[] = "Finished rendering";
constexpr char kMicroTriangles[] = " micro-triangles";
constexpr char kFinishException[] = "Exception caught in apRenderNode::FinishRender";
constexpr char kAborting[] = "Aborting render...";
constexpr char kAborted[] = "Aborted render";
constexpr char kPausing[] = "PAUSING render...";
constexpr char kPaused[] = "PAUSED render";
constexpr char kRenderingDots[] = "Rendering...";
constexpr char kAutoSaveFolders[] = "Problem creating automatic render save folders";
constexpr char kNoImagePath[] = "Unable to get path to image file";
constexpr char kNoAlphaPath[] = "Unable to get path to alpha file";

constexpr char kMicroHandlerTag[] = "is_micro_handler";
constexpr char kSphereClass[] = "sphere";
// Rotation angles of a camera, applied in this axis order.
constexpr uint32_t kCameraAxisOrder = 10;
constexpr double kDegToRad = 0.017453292519943278;
constexpr int kMinImageSize = 16;

// Default target of exit_. It has the plain function type that SetExitFunction also takes, so a
// host can put another function in its place.
void SystemExit(int status) { std::exit(status); }

nxString Int(int value) {
  nxString s;
  s.SetInt(value, "%d");
  return s;
}

// One state of the camera: where it is and how it looks.
struct CameraState {
  nxVector position;
  nxVector rotation;  // degrees
  double focal = 1.0;
};

// The fallback is loaded before the read and the result of GetParam is ignored, so a camera that
// doesn't write the value yields the fallback.
double CameraDouble(nxBase& camera, const char* name, double fallback) {
  double value = fallback;
  camera.GetParam(name, value, nxWhoSystem);
  return value;
}

// Reads the values the camera holds right now. The caller must first move the camera to the wanted
// time with UpdateAllFromAnim. Without a view object the focal factor stays at 1.0.
CameraState ReadCamera(nxBase& camera, apViewObject* viewObject, double aspect) {
  CameraState s;
  camera.GetParam("position", s.position, nxWhoSystem);
  camera.GetParam("rotation", s.rotation, nxWhoSystem);
  if (viewObject) {
    s.focal =
        apRenderFocalFactor(static_cast<int>(viewObject->ProjectionMode()),
                            viewObject->HorizontalFov(aspect), viewObject->OrthoWidth(aspect));
  }
  return s;
}

// The camera keeps its rotation in degrees and nxRotation is given radians here: 90 becomes about
// 1.5708.
nxRotation Radians(const nxVector& degrees) {
  return nxRotation(degrees.x * kDegToRad, degrees.y * kDegToRad, degrees.z * kDegToRad,
                    kCameraAxisOrder);
}

// The image a missing element asks for: none.
nxFImage* FloatImageOfType(const nxFImageList& images, nxRenderElementType type) {
  // FindType fills the index only for use after it reports a match, so a list without this type
  // gives null. Callers test for null before they write a file.
  unsigned long index = 0;
  return images.FindType(type, index) ? images.Image(index) : nullptr;
}

bool EndsWithAny(const nxString& name, std::initializer_list<const char*> endings) {
  for (const char* e : endings)
    if (name.EndsWith(e, false)) return true;
  return false;
}

// The cast gives null for a null node and for a node of another class, so the finder can be asked
// about any node.
apRenderControl* FindRenderNodeControl(nxBase* node) { return dynamic_cast<apRenderNode*>(node); }

// The command-line start finds render nodes from the moment the library is loaded.
const bool kFinderInstalled = [] {
  apInstallRenderNodeControl();
  return true;
}();

}  // namespace

// Stores a plain function pointer, so calling it again after the static initialiser has run
// changes nothing.
void apInstallRenderNodeControl() { apFindRenderControl = &FindRenderNodeControl; }

apRenderNode::ExitFunction apRenderNode::exit_ = SystemExit;
int apRenderNode::nextAutoSaveId_ = 0;
void apRenderNode::SetExitFunction(ExitFunction exitFunction) {
  // Passing null brings back the default. EndRun calls whatever is stored here, and a replacement
  // may return, which SystemExit does not.
  exit_ = exitFunction ? exitFunction : SystemExit;
}

apProject* apRenderNode::Project() const {
  // Root() needs a non-const object, hence the const_cast. The result is null when the node's root
  // is not a project, and callers check for that.
  return dynamic_cast<apProject*>(const_cast<apRenderNode*>(this)->Root());
}

// Zero means either no render or a render without worker threads. In the second case RenderMore
// does the rendering itself on the calling thread.
int apRenderNode::NumWorkerThreads() const { return render_ ? render_->WorkerCount() : 0; }

// While a render exists the wait goes through its workers with a limit of 100 ms. Otherwise the
// base class decides how to wait.
void apRenderNode::WaitBetweenPolls() {
  if (render_ == nullptr) return apRenderControl::WaitBetweenPolls();
  render_->WaitForWorkers(std::chrono::milliseconds(100));
}

// ---- starting ----

void apRenderNode::StartRender(const std::list<int>* frames, unsigned char writeFiles,
                               unsigned char newRender) {
  Orvane::OVUndoManager* undo = Orvane::OVUndoManager::Instance();
  // The old setting is read before undo is switched off. Starts can follow one another inside one
  // run, and each has to put back what it found.
  const bool undoWasDisabled = undo->GetUndoDisabled();
  undo->SetUndoDisabled(1);
  // Every way out lowers the count, ends the context and restores the undo setting.
  struct Preparation {
    Orvane::OVUndoManager* undo;
    bool undoWasDisabled;
    Preparation(Orvane::OVUndoManager* u, bool was) : undo(u), undoWasDisabled(was) {
      ++apRenderPreparationCount;
    }
    ~Preparation() {
      --apRenderPreparationCount;
      undo->SetUndoDisabled(undoWasDisabled ? 1 : 0);
    }
  };
  // Declared ahead of the context that takes its address, so it is destroyed after the context.
  nxString noText;
  nxScopedErrorsWarningsContext context(this, &noText);
  // Declared last, so it is destroyed first: the count is lowered and undo restored while the
  // message context still exists.
  Preparation preparation(undo, undoWasDisabled);
  StartRenderSteps(frames, writeFiles, newRender);
}

void apRenderNode::StartRenderSteps(const std::list<int>* frames, unsigned char writeFiles,
                                    unsigned char newRender) {
  // There are two ways to give up below. A plain return leaves rendering_ at 0, which FinishFrame
  // notices when it was starting the next frame of a list. FailStart marks the frame as failed and
  // lets the list carry on with the frame after it.
  apProject* project = Project();
  // These two flags describe the whole run and survive from frame to frame. frameFailed_ below
  // describes one frame and is cleared at each start.
  if (newRender) {
    runFailed_ = 0;
    runEnded_ = 0;
  }
  frameFailed_ = 0;
  // Every frame of a list starts from the shared generator's state at the start of the list, so
  // a frame (its scene, its pre pass, the GI cache it writes) does not depend on the frames
  // rendered before it in the same run: frames split over runs come out byte for byte the same.
  // One render runs at a time, on the main thread.
  static nxMersenneTwister listStartRand;
  if (newRender)
    listStartRand = nxGlobalRand;
  else
    nxGlobalRand = listStartRand;
  writeFiles_ = writeFiles;
  apFilenameVariables variables = apRenderFilenameVariables(this, project);
  // The names are checked before the render view opens or the active node changes, so a refused
  // name leaves both alone. If the main name is refused, the extra one is not looked at.
  if (!VerifyImageFilename(writeFiles != 0, variables) ||
      !VerifyExtraImageFilename(writeFiles != 0, variables))
    return;

  if (newRender) {
    // Set once per run, so the elapsed time in status texts and file names covers the whole frame
    // list and not just the current frame.
    renderStartTime_ = clock_();
    pausedSeconds_ = 0;
    if (project) project->OpenRenderView();
  }
  apRenderViewManip* view = project ? project->PRenderView() : nullptr;
  if (project) {
    auto* active = dynamic_cast<apRenderNode*>(project->PActiveRenderNode());
    // The active node may be this one. For the next frame of a list that is no obstacle, because
    // FinishFrame clears rendering_ before it starts that frame.
    if (active && active->IsRendering()) {
      nxInfoMsg(nxString(kApProductName) + kIsCurrentlyRendering);
      project->OpenRenderView();
      return;
    }
  }
  SetStatusText(kPreparing);
  if (project) project->SetActiveRenderNode(this);
  if (!apCommandLine.hideMode && view == nullptr) nxWarning(kNoRenderView);
  paused_ = 0;
  aborted_ = 0;

  // The frame list: a given list replaces the node's; an empty one renders frame 1.
  if (frames) {
    if (frames->empty()) {
      frameList_.assign(1, 1);
    } else {
      frameList_.assign(frames->begin(), frames->end());
    }
  }
  // With a null frames pointer the remaining list is used as it stands. A list of 3, 5, 7 sets
  // currentFrame_ to 3 and leaves 5, 7 for FinishFrame to start one by one.
  if (frameList_.empty()) {
    currentFrame_ = 1;
  } else {
    currentFrame_ = frameList_.front();
    frameList_.pop_front();
  }
  const int n = currentFrame_;
  nxOutMsg(nxString(kPreparingFrame) + Int(n));
  LV2SendMessageToCore(this, kRenderStartedMessage, nullptr);
  if (project) project->SetParam("current_frame", static_cast<double>(n), nxWhoSystem, false);
  if (newRender && project) project->OpenRenderView();

  // Sizes below 16 are raised for this render only: a width of 4 renders as 16, and image_width
  // keeps its 4.
  const int W = std::max(kMinImageSize, image_width);
  const int H = std::max(kMinImageSize, image_height);
  // This value, not the stored one, is used for the views below. The comparison is written as a
  // negated equality so that a stored NaN, which equals nothing, is also reported.
  const double pa = RenderPixelAspect();
  // Said as a value held on reading is; the stored value stays as it was.
  if (!(pa == pixel_aspect_ratio))
    WarnHeldValue("pixel_aspect_ratio", pixel_aspect_ratio, kMinRenderPixelAspect,
                  kMaxRenderPixelAspect, pa);
  if (view) view->SetImageSize(W, H, pa);
  // Elapsed time counts from the start of the run, so in a later frame these zeros make the
  // status, the log line and the view refresh due at the first poll.
  lastViewUpdateTime_ = lastStatusTime_ = lastLogTime_ = 0;

  nxBase* parent = Parent();
  // The camera is looked up among the children of this node's parent. From here on the local name
  // hides the link member of the same name, which is why the member is written with this->.
  nxBase* camera = parent ? parent->Child(this->camera.LinkString()) : nullptr;
  if (camera == nullptr) {
    nxError(kNoCamera);
    return;
  }
  auto* viewObject = dynamic_cast<apViewObject*>(camera);

  // Scene and view are built anew for each frame. FinishFrame lets go of the old ones before the
  // next start.
  scene_ = std::make_shared<nxScene>();
  mainView_ = std::make_unique<nxView>();
  nxRenderLayer* layer = GetLayerParams();
  nxRenderBucketControls* bucketControls = GetBucketControls();
  nxRenderDeveloperControls* devControls = GetDevControls();
  nxRenderGISettings* giSettings = GetGISettingsWithRespectToLayer(layer);
  nxRenderPixelSampler* sampler = GetPixelSampler();
  nxRenderSubdivSettings* subdiv = GetSubdivSettings();

  // The render works from this copy, filled with the file name variables, and not from the
  // settings node. It is a member because the render gets a bare pointer to it. With no settings
  // node the copy keeps its defaults.
  giCopy_ = std::make_unique<nxRenderGISettings>();
  if (giSettings) apCopyGISettingsForRender(*giCopy_, *giSettings, variables);
  if (!VerifyGICacheOutputFilename(*giCopy_, n)) return;

  // Reads from the copy, so the answers match what the render is given. A parameter that isn't
  // found counts as off.
  auto giSwitch = [&](const char* name) {
    unsigned char on = 0;
    giCopy_->GetParam(name, on, nxWhoSystem);
    return on != 0;
  };
  auto giInt = [&](const char* name) {
    int value = 0;
    giCopy_->GetParam(name, value, nxWhoSystem);
    return value;
  };
  const bool ptSurfaces = path_tracing_on_surfaces != 0;
  // Path tracing on surfaces has its own pair of detail parameters. The method then picks the
  // mechanism: 0 and 1 each ask SetupImages for something different, and 2 is handled at the
  // lights once the scene is made.
  const bool detailsOn =
      ptSurfaces ? giSwitch("PT_GI_surface_details") : giSwitch("GI_surface_details");
  const int detailsMethod =
      ptSurfaces ? giInt("PT_GI_surface_details_method") : giInt("GI_surface_details_method");
  bool elementalAdaptive = false, binnedAdaptive = false;
  // Off unless the developer controls exist, know the parameter and have it set, so callers need
  // no null check of their own.
  auto devSwitch = [&](const char* name) {
    unsigned char on = 0;
    return devControls && devControls->GetParam(name, on, nxWhoSystem) && on != 0;
  };
  auto devInt = [&](const char* name) {
    int value = 0;
    if (devControls) devControls->GetParam(name, value, nxWhoSystem);
    return value;
  };
  unsigned char robust = 0;
  if (sampler) sampler->GetParam("robust", robust, nxWhoSystem);
  // Adaptive sampling needs a sampler with robust equal to 1, and path tracing switched on either
  // by the node or by the developer controls. Without an override the elemental kind is chosen;
  // with one, the two developer switches decide, and both may be off.
  if (((ptSurfaces && sampler) || (devSwitch("enable_path_tracing") && sampler)) && robust == 1) {
    if (devSwitch("override_pt_settings")) {
      elementalAdaptive = devSwitch("_pt_elementalAdaptive");
      binnedAdaptive = devSwitch("_pt_binnedAdaptive");
    } else {
      elementalAdaptive = true;
    }
  }
  SetupImages(camera, layer, detailsOn && detailsMethod == 0, detailsOn && detailsMethod == 1,
              elementalAdaptive, binnedAdaptive);
  // Looked up after SetupImages has run. If it stays null, allocated is false below and the frame
  // ends with the "Unable to start render!" error.
  nxRenderedImageBundle* bundle = nullptr;
  if (project && !project->RenderedImageSet().bundles.empty())
    bundle = &project->RenderedImageSet().bundles.front();

  render_ = std::make_unique<nxRender>();
  scene_->Init();

  nxMicroHandler* microHandler = nullptr;
  // An exporter is used only when files are written. The node must both carry the tag and be an
  // nxMicroHandler. If it fails either test there is a warning, and the render goes on with a null
  // handler.
  if (writeFiles_ && micro_exporter) {
    nxBase* node = NodeByPath(micro_exporter_name.LinkString());
    if (node && node->IsTrue(kMicroHandlerTag)) microHandler = dynamic_cast<nxMicroHandler*>(node);
    if (microHandler == nullptr) nxWarning(kNoMicroExporter);
  }

  // ---- views ----
  const double aspect = W * pa / H;
  // Shutter length and shutter offset, both in frames. Without motion blur both stay 0, and the
  // three camera states below then fall on the same moment.
  double L = 0.0, S = 0.0;
  if (motion_blur) {
    int index = 0;
    // The shutter values can be animated themselves. They are brought to frame n first, because
    // they decide the times at which the camera is sampled next.
    if (camera->FindParam(index, "motion_blur_length")) camera->UpdateParamFromAnim(index, n);
    if (camera->FindParam(index, "shutter_offset")) camera->UpdateParamFromAnim(index, n);
    L = CameraDouble(*camera, "motion_blur_length", 0.0);
    S = CameraDouble(*camera, "shutter_offset", 0.0);
  }
  const nxProjectionMode mode =
      viewObject ? viewObject->ProjectionMode() : static_cast<nxProjectionMode>(0);
  CameraState locked;
  // Sampled before the shutter states, since it moves the camera to another frame. The updates
  // that follow move it back near frame n.
  if (lock_subdiv_to_frame) {
    camera->UpdateAllFromAnim(static_cast<double>(lock_to_frame_number));
    locked = ReadCamera(*camera, viewObject, aspect);
  }
  // The closing state is read before the opening one, so the last move is to n + S. With n = 10, L
  // = 0.5 and S = -0.25 the shutter closes at 10.25 and opens at 9.75.
  camera->UpdateAllFromAnim(n + L + S);
  const CameraState state1 = ReadCamera(*camera, viewObject, aspect);
  camera->UpdateAllFromAnim(n + S);
  const CameraState state0 = ReadCamera(*camera, viewObject, aspect);
  const bool keepVertical = viewObject && viewObject->ShouldUseVertical();
  // Returns the camera to the frame itself for the reads that follow. With S equal to 0 the
  // previous update already left it there.
  if (S != 0.0) camera->UpdateAllFromAnim(static_cast<double>(n));
  // Defaults for a camera without a view object or without a view of its own: a lens radius of 0
  // at distance 1.
  double focusDistance = 1.0, lensRadius = 0.0;
  if (viewObject) {
    if (const nxView* own = viewObject->View()) {
      focusDistance = own->focusDistance;
      lensRadius = own->dofRadius;
    }
  }
  apStereoOffsets stereo;
  if (viewObject) {
    // Read after the camera is back at frame n, so animated stereo values are those of the frame
    // and not of the shutter opening. Without a view object the offsets keep their default values.
    stereo = apRenderStereoOffsets(
        viewObject->IsStereoLeftEnabled(), viewObject->IsStereoRightEnabled(),
        [&] {
          int m = 0;
          camera->GetParam("stereo_mode", m, nxWhoSystem);
          return m;
        }(),
        CameraDouble(*camera, "inter-axial_separation_in_mm", 0.0),
        CameraDouble(*camera, "zero_parallax_distance", 2.5));
  }
  // One place sets up each of the views, so they share size, projection and lens and differ only
  // in camera state and eye offset. The second focal factor carries the pixel aspect: with an
  // aspect of 2 it is twice the first.
  auto initView = [&](nxView& v, const CameraState& s, double eye, double shift) {
    v.Init(s.position, Radians(s.rotation), W, H, s.focal, s.focal * pa, keepVertical, mode,
           focusDistance, lensRadius, eye, shift);
  };
  nxView shutterOpen, shutterClose, lockedView;
  initView(shutterOpen, state0, stereo.eye, stereo.shift);
  initView(shutterClose, state1, stereo.eye, stereo.shift);
  CameraState mean;
  // The main view sits midway between the two shutter states, and SetT0 and SetT1 give it both
  // ends. Positions at x = 2 and x = 4 give a main view at x = 3.
  mean.position = (state0.position + state1.position) * 0.5;
  mean.rotation = (state0.rotation + state1.rotation) * 0.5;
  mean.focal = 0.5 * (state0.focal + state1.focal);
  initView(*mainView_, mean, stereo.eye, stereo.shift);
  mainView_->SetT0(shutterOpen);
  mainView_->SetT1(shutterClose);
  // Set up with no eye offset and no shift, so the locked view is the same whichever stereo eye is
  // being rendered.
  if (lock_subdiv_to_frame) initView(lockedView, locked, 0.0, 0.0);

  // ---- crop region and tile ----
  double left = 0, bottom = 0, right = 1, top = 1;
  // Narrows the frame to the screen box of a sphere. If the node is missing or of another class, a
  // warning is given and the region stays the whole frame.
  if (crop_to_object) {
    nxBase* sphere = NodeByPath(crop_object_name.LinkString());
    if (sphere && sphere->RegisteredClassName() == nxString(kSphereClass)) {
      nxVector centre;
      double radius = 0;
      sphere->GetParam("centre", centre, nxWhoSystem);
      sphere->GetParam("radius", radius, nxWhoSystem);
      // The sphere is replaced by the eight corners of the cube around it. There are sixteen
      // screen points because the corners are projected at both shutter ends.
      nxVector corners[8], viewSpace[8], screen[16];
      for (int i = 0; i < 8; ++i) {
        // Each of the three low bits of i picks the sign on one axis: i = 5, binary 101, gives +x,
        // -y, +z.
        corners[i] = nxVector(centre.x + ((i & 1) ? radius : -radius),
                              centre.y + ((i & 2) ? radius : -radius),
                              centre.z + ((i & 4) ? radius : -radius));
      }
      mainView_->WPos2SPos_T0(corners, viewSpace, screen, 8);
      // The second half of the array takes the positions at shutter close, so the box also covers
      // the movement of the camera during the exposure.
      mainView_->WPos2SPos_T1(corners, viewSpace, screen + 8, 8);
      double minX = screen[0].x, maxX = screen[0].x, minY = screen[0].y, maxY = screen[0].y;
      for (const nxVector& p : screen) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
      // Pixels become fractions of the frame: minX = 480 in a width of 1920 gives 0.25. A sphere
      // that reaches past the edge gives values below 0 or above 1.
      left = minX / W;
      right = maxX / W;
      bottom = minY / H;
      top = maxY / H;
    } else {
      nxOutWarning(kNoCropObject);
    }
  }
  // The crop region cuts down the region found so far and never widens it: an object edge at 0.25
  // and crop_left at 0.4 give 0.4.
  if (do_crop_region) {
    left = std::max(left, crop_left);
    bottom = std::max(bottom, crop_bottom);
    right = std::min(right, crop_right);
    top = std::min(top, crop_top);
  }
  // The result holds two rectangles: x0 to y1 is the crop region, and tx0 to ty1 is the part of it
  // that belongs to the command line tile. With no tile given, the tile fractions are 0 and 1.
  const apRenderWindow window =
      apRenderTileWindow(left, bottom, right, top, W, H, apCommandLine.tileX, apCommandLine.tileY);
  // A tile narrower than a pixel renders nothing: its image would be the frame left unrendered,
  // or none at all when cropped to the tile.
  const bool tiled = apCommandLine.tileX[0] != 0.0 || apCommandLine.tileX[1] != 1.0 ||
                     apCommandLine.tileY[0] != 0.0 || apCommandLine.tileY[1] != 1.0;
  if (tiled && (window.tx1 <= window.tx0 || window.ty1 <= window.ty0)) {
    std::ostringstream tile;
    tile << "The tile -tilex " << apCommandLine.tileX[0] << " " << apCommandLine.tileX[1]
         << " -tiley " << apCommandLine.tileY[0] << " " << apCommandLine.tileY[1]
         << " covers no pixel of the " << W << " x " << H << " frame";
    nxError(tile.str().c_str());
    FailStart();
    return;
  }
  // The end values are exclusive, so the limits are the full width and height and not one less.
  // The clamp keeps the window inside the view.
  mainView_->windowX0 = std::clamp(window.tx0, 0, mainView_->width);
  mainView_->windowY0 = std::clamp(window.ty0, 0, mainView_->height);
  mainView_->windowX1 = std::clamp(window.tx1, 0, mainView_->width);
  mainView_->windowY1 = std::clamp(window.ty1, 0, mainView_->height);

  // ---- image buffers ----
  int ox = 0, oy = 0, iw = W, ih = H;
  // With cropped output the buffers hold just the tile, and the origin records its place in the
  // frame: tx0 = 100 and tx1 = 300 give an origin of 100 and a width of 200. Otherwise the buffers
  // have the size of the full frame.
  if (apCommandLine.cropOutput) {
    ox = window.tx0;
    oy = window.ty0;
    iw = window.tx1 - window.tx0;
    ih = window.ty1 - window.ty0;
  }
  bool allocated = bundle && bundle->images && bundle->colourImage && bundle->alphaImage;
  if (allocated) {
    // Init stands to the left of &&, so each image is set up for the new size even after an
    // earlier one has failed.
    for (unsigned long i = 0; i < bundle->images->NumImages(); ++i)
      allocated = bundle->images->Image(i)->Init(ox, oy, iw, ih) && allocated;
    allocated = bundle->colourImage->Init(ox, oy, iw, ih) && allocated;
    allocated = bundle->alphaImage->Init(ox, oy, iw, ih) && allocated;
  }

  // ---- the render ----
  bool initialised = false;
  if (allocated) {
    nxRenderTarget target;
    target.view = mainView_.get();
    target.images = bundle->images;
    target.byteImages = bundle->byteImages;
    // A tile of the command line is rendered as its part of the whole crop region.
    const int vw = mainView_->width, vh = mainView_->height;
    target.frame = {std::clamp(window.x0, 0, vw), std::clamp(window.y0, 0, vh),
                    std::clamp(window.x1, 0, vw), std::clamp(window.y1, 0, vh)};
    nxRender::DeferredShadingParams deferred;
    // Path tracing on surfaces forces both kinds of deferred shading on, whatever the node's own
    // two switches say.
    deferred.deferAtmosphere = path_tracing_on_surfaces || ray_trace_atmosphere;
    deferred.deferAllShading = path_tracing_on_surfaces || defer_all_shading;
    nxRender::MotionBlurParams motionBlur;
    motionBlur.enabled = motion_blur != 0;
    motionBlur.method = motion_blur_method;
    nxRender::DofParams dof;
    dof.enabled = depth_of_field != 0;
    dof.method = dof_method;
    nxRender::RayDetailRegionParams rayDetail;
    rayDetail.region = ray_detail_region;
    rayDetail.padding = static_cast<float>(ray_detail_region_padding);
    nxRender::ReconstructionFilterParams filter;
    filter.pixelFilter = pixel_filter;
    filter.bloom = anti_aliasing_bloom != 0;
    nxRender::ThreadingParams threading;
    threading.minThreads = 1;
    // Without the limiter the ceiling is high enough to leave the choice of thread count to the
    // render. A count from the command line overrides the limiter and fixes both ends to the same
    // number.
    threading.maxThreads = enable_thread_limiter ? maximum_threads : 65536;
    if (apCommandLine.threadsGiven)
      threading.minThreads = threading.maxThreads = apCommandLine.threads;
    nxRender::InitParams params;
    params.antiAliasing = anti_aliasing;
    params.rayTraceEverything = ray_trace_everything != 0;
    params.rayTracing = true;
    params.rayTraceObjects = ray_trace_objects != 0;
    params.pathTracingOnSurfaces = path_tracing_on_surfaces != 0;
    params.visibilityFlag = true;
    params.clearImagesOnRestart = true;
    initialised = render_->Init(nxRenderContext::kFinalRender, nullptr, *scene_, &target, 1,
                                lock_subdiv_to_frame ? &lockedView : nullptr, this, microHandler,
                                bucketControls, devControls, giCopy_.get(), layer, sampler, subdiv,
                                deferred, motionBlur, dof, rayDetail, filter, threading, params);
  }
  // Reached both when an image buffer could not be set up and when the render refused to
  // initialise. The two cases are treated alike.
  if (!initialised) {
    nxError(kUnableToStart);
    FailStart();
    return;
  }

  // ---- path tracer ----
  int q = pt_root_master_quality, depth = pt_max_ray_depth;
  if (devSwitch("override_pt_settings")) {
    q = devInt("_pt_rootMasterQuality");
    depth = devInt("_pt_maxRayDepth");
  }
  nxPathTrace::Settings pt;
  pt.rootMasterQuality = q;
  pt.maxRayDepth = depth;
  pt.skyForEscapedRays = true;
  pt.clampLimitShallow = 30;
  pt.clampLimitDepth2 = 100;
  // The quality is squared to get the budget. With q = 4 the budget and the sample count are 16,
  // the scale is 1/16 and the grids are 4.
  const float q2 = static_cast<float>(q) * static_cast<float>(q);
  pt.firstBounceBudget = q2;
  // A quality of 0 would otherwise divide by zero. Any square below 1 uses a scale of 1.
  pt.qualityScalePerBudget = q2 < 1.0f ? 1.0f : 1.0f / q2;
  pt.firstBounceSamples = q * q;
  pt.gridSize0 = pt.gridSize1 = pt.gridSize2 = pt.gridSize3 = q;
  render_->DEV_InitPathTracer(pt);

  // ---- the render's state ----
  if (nxRenderState* state = render_->RenderState()) {
    state->frame = n;
    state->rayDetail = detail;
    unsigned char shadows = do_shadows, surfaces = surfaces_visible,
                  atmosphere = atmosphere_visible;
    if (layer) {
      // A parameter the layer doesn't have counts as allowed. Combined with && below, the layer
      // can switch something off but can't switch on what the node has off.
      auto allowed = [&](const char* name) {
        unsigned char on = 1;
        layer->GetParam(name, on, nxWhoSystem);
        return on;
      };
      shadows = shadows && allowed("allow_shadows");
      surfaces = surfaces && allowed("allow_surfaces_visible");
      atmosphere = atmosphere && allowed("allow_atmosphere_visible");
    }
    state->shadowsEnabled = shadows;
    state->surfaceShadowsEnabled = do_ray_traced_shadows;
    state->surfacesOnPrimaryRays = surfaces;
    state->atmosphereOnPrimaryRays = atmosphere;
    state->detailBlending = subdiv ? subdiv->detail_blending : 0.0;
    state->eyeOffsetEnabled = do_reverse_primary_rays;
    state->eyeOffsetFactor = reverse_primary_rays_multiplier;

    // ---- the scene ----
    nxBase* root = Root();
    // Shaders are told of the start before the makers run. Each such call needs its
    // ChildrenFinishRender, made either in the failure branch just below or in FinishFrame.
    nxShader::ChildrenStartRender(root, *state, true);
    nxSceneMaker::ChildrenMake(root, *scene_, nxSceneMaker::Context(1), true, layer);
    // renderStarted_ is still 0 at this point, so FinishFrame will not tell the shaders to finish.
    // That is why this branch does it before it fails the start.
    if (scene_->Incomplete()) {
      // A maker was refused what it needed (its error is out): the frame would lack its part,
      // so it fails as a render that cannot start, and the image under its name stays.
      nxShader::ChildrenFinishRender(root, *state, true);
      FailStart();
      return;
    }
    // Comes after the makers, when the scene has its full content, and before the lights are
    // walked below.
    scene_->PrepForRender();
    if (detailsOn && detailsMethod == 2) {
      // Lights are numbered from 1, so the last index is NumLights() itself.
      for (uint32_t i = 1; i <= scene_->NumLights(); ++i) {
        nxLight* light = scene_->GetPLight(i);
        if (light->isEnviroLight) light->enviroLocalShadowsOfSurfaces = true;
      }
    }
  }

  // Stored for WriteOutputs, which adds the render time to these same variables once the frame is
  // done.
  filenameVariables_ = apRenderFilenameVariables(this, project);
  // Raised only after everything above has succeeded, since RenderMore uses render_ without
  // testing it once this flag is on. renderStarted_ tells FinishFrame that there is a render to
  // wind down.
  rendering_ = 1;
  renderStarted_ = 1;
  preventSleep_ =
      LV2PreferencesManager::Instance()->GetPreferences().rendering_preventScreenSaveSleepFlag;
  // The flag keeps this to one call per run: later frames of a list find it set, and EndRun clears
  // it.
  if (!highPriority_) {
    Orvane::OVStartHighPriorityActivity();
    highPriority_ = 1;
  }
  UpdateRenderViewButtons();
}

void apRenderNode::StartRenderCurrent(unsigned char writeFiles) {
  apProject* project = Project();
  if (project) {
    auto* active = dynamic_cast<apRenderNode*>(project->PActiveRenderNode());
    // StartRenderSteps makes the same test, but only after it has reset the run flags and
    // writeFiles_. Testing here leaves a run in progress untouched.
    if (active && active->IsRendering()) {
      nxInfoMsg(nxString(kApProductName) + kIsCurrentlyRendering);
      project->OpenRenderView();
      return;
    }
  }
  // Rounds to the nearest whole frame with halves going up: 4.4 gives 4 and 4.5 gives 5.
  const std::list<int> frames{static_cast<int>(std::floor(GetCurrentFrame() + 0.5))};
  StartRender(&frames, writeFiles, 1);
  UpdateRenderViewButtons();
}

void apRenderNode::StartRenderSequence() {
  // A sequence writes its files in any case. If the list comes out empty, StartRenderSteps renders
  // frame 1.
  const std::list<int> frames = apSequenceFrames(sequence_first, sequence_last, sequence_step);
  StartRender(&frames, 1, 1);
}

// ---- driving ----

bool apRenderViewRefreshDue(long t, long lastRefresh, bool finished) {
  // Half the elapsed time, held between 1 and 5 seconds, so a young render refreshes often and a
  // long one rarely: t = 1 gives 1, t = 6 gives 3 and t = 100 gives 5.
  const long interval = std::max(1L, std::min(t / 2, 5L));
  return finished || t - lastRefresh >= interval;
}

bool apRenderNode::RenderMore() {
  // One poll of the render. True means this frame needs more polls, which includes a paused
  // render. False is also returned when a frame has just finished, even if FinishRender has
  // already started the next one.
  if (!rendering_) return false;
  if (paused_) return true;
  if (preventSleep_) Orvane::OVSuppressScreenSaverSleep();
  bool finished = false;
  const long t0 = ElapsedRenderTime();
  if (render_->WorkerCount() == 0) {
    // The work happens here: up to about a second of it per call.
    do {
      // A false result means the frame is complete. rendering_ is cleared here, ahead of
      // FinishRender, so the next start doesn't find this node busy.
      if (!render_->RenderMore()) {
        rendering_ = 0;
        finished = true;
        break;
      }
      // Leaves the loop early when the render has pixels to show, so they reach the view below
      // without waiting for the second to pass.
      if (render_->IsUpdateNeededForAnyTargets()) break;
    } while (ElapsedRenderTime() - t0 < 1);
  } else if (!render_->RenderMore()) {
    rendering_ = 0;
    finished = true;
  }
  const long t = ElapsedRenderTime();
  const bool prePass = render_->PrePassPending();
  const bool customTasks = render_->NumCustomTasksInPass() >= 1;
  const nxString colon = ElapsedRenderTimeStringInColonFormat(t);
  // Time is in whole seconds, so the status text changes at most once a second however often the
  // poll runs.
  if (t - lastStatusTime_ > 0) {
    nxString status = nxString("Rendering ") + colon + "... ";
    // The list holds the frames still to come, so the last or only frame of a run shows no frame
    // number.
    if (!frameList_.empty()) status += nxString("frame ") + Int(currentFrame_) + ": ";
    if (!prePass) {
      status += PercentageStringOfBucketsCompleted() + " of final pass";
    } else {
      status += PercentageStringOfBucketsCompleted() + " of pre pass";
      if (customTasks)
        status += nxString(", ") + PercentageStringOfCustomTasksCompleted() + " of cloud GI caches";
    }
    SetStatusText(status.Str());
    lastStatusTime_ = static_cast<int>(t);
  }
  // Keeps the log to one line per 30 seconds or more of rendering.
  if (t - lastLogTime_ > 29) {
    nxString line;
    if (prePass) {
      line = nxString("Rendering... ") + colon + ", " + PercentageStringOfBucketsCompleted() +
             " of pre pass";
      if (customTasks)
        line += nxString(", ") + PercentageStringOfCustomTasksCompleted() + " of cloud GI caches";
    } else {
      int micros = 0;
      render_->MicroTrisRendered(&micros, nullptr, nullptr, nullptr);
      line = nxString("Rendering final pass... ") + colon + ", " +
             PercentageStringOfBucketsCompleted() + " of final pass, " + Int(micros) +
             kMicroTriangles;
    }
    nxOutMsg(line);
    lastLogTime_ = static_cast<int>(t);
  }
  // A finished frame always counts as due, so this early return can't skip FinishRender below. A
  // request from the render also gets through, whatever the interval says.
  if (!apRenderViewRefreshDue(t, lastViewUpdateTime_, finished) &&
      !render_->IsUpdateNeededForAnyTargets())
    return true;
  UpdateRenderView(false, false, Project() ? Project()->PRenderView() : nullptr);
  // The time is read again after the copy, so a slow refresh doesn't eat into the interval before
  // the next one.
  lastViewUpdateTime_ = static_cast<int>(ElapsedRenderTime());
  if (finished) {
    FinishRender(1);
    return false;
  }
  return true;
}

// ---- finishing ----

void apRenderNode::FailStart() {
  // Both flags are needed: frameFailed_ makes the run count as failed, while startFailed_ makes
  // FinishFrame save no image.
  frameFailed_ = 1;
  startFailed_ = 1;
  // During the start of a following frame, FinishFrame is still on the stack. Marking the failure
  // and returning lets the loop in FinishRender clean up, so a long list of failing frames doesn't
  // nest calls deeper and deeper.
  if (startingNextFrame_) {
    nextStartFailed_ = 1;
    return;
  }
  FinishRender(0);
  SetStatusText(kRenderError);
  UpdateRenderViewButtons();
}

void apRenderNode::FinishRender(int completed) {
  bool nextStartFailed = false;
  // Each turn finishes one frame and tries to start the next. With frames 1 to 4 where 2 and 3
  // can't start, the turns finish 1, 2 and 3, and the third returns false with 4 rendering.
  while (FinishFrame(completed)) {
    // The next frame of the list failed to start: finish it here and go on to the one after.
    nextStartFailed = true;
    completed = 0;
  }
  // Set after the loop, so the error text replaces the messages written while the list moved on.
  if (nextStartFailed) {
    SetStatusText(kRenderError);
    UpdateRenderViewButtons();
  }
}

bool apRenderNode::FinishFrame(int completed) {
  apProject* project = Project();
  int microTris = 0;
  // These values are copied and the flags cleared at once, because the start of the next frame
  // further down may set the same flags again.
  const bool started = renderStarted_ != 0;
  // Read while the render still exists. It later serves as the thread count for converting the
  // pixels, so it is at least 1.
  const int workers = render_ ? std::max(1, render_->WorkerCount()) : 1;
  const bool startFailed = startFailed_ != 0;
  renderStarted_ = 0;
  startFailed_ = 0;
  try {
    if (render_ && started) {
      // Everything that needs the render happens in this block, before render_ is reset: winding
      // down, fetching the last pixels and reading the triangle count.
      render_->PreFinish(aborted_ != 0);
      if (completed) render_->WarnOfNonFinitePixels();
      UpdateRenderView(false, false, project ? project->PRenderView() : nullptr);
      render_->MicroTrisRendered(&microTris, nullptr, nullptr, nullptr);
      // A render the engine gave up on is no finished frame.
      if (completed && render_->Failed()) {
        completed = 0;
        frameFailed_ = 1;
      }
      if (nxRenderState* state = render_->RenderState())
        nxShader::ChildrenFinishRender(Root(), *state, true);
    }
    // The pixels belong to the project's image bundle, so scene and render can be released before
    // the files are written. mainView_ gets an empty view instead of null.
    scene_.reset();
    mainView_ = std::make_unique<nxView>();
    render_.reset();

    nxRenderGISettings* gi = GetGISettingsWithRespectToLayer(GetLayerParams());
    // No image is saved after a failed start, nor when the settings say this render writes a GI
    // cache file.
    if (!startFailed && !(gi && gi->ShouldWriteToGICacheFile())) {
      if (completed && writeFiles_) {
        // One failed file fails the frame but doesn't stop the list.
        if (!WriteOutputs(workers)) frameFailed_ = 1;
      } else if (!frameFailed_) {
        // Taken by renders that write no files and by aborted ones, so their picture can still be
        // kept. A failed frame is left out.
        AutomaticRenderSave();
      }
    }
  } catch (...) {
    // The exception goes no further, so the frame counts as failed and the code below still moves
    // to the next frame or ends the run.
    nxError(kFinishException);
    frameFailed_ = 1;
  }
  // Set but never cleared until a new run begins, so one bad frame is enough to give the run a
  // failing exit status.
  if (frameFailed_) runFailed_ = 1;
  rendering_ = 0;

  if (!frameList_.empty() && !aborted_) {
    const nxString text = nxString(kFinishedFrame) + Int(currentFrame_);
    SetStatusText(text.Str());
    nxOutMsg(text);
    if (apRenderBetweenFrames) apRenderBetweenFrames();
    nextStartFailed_ = 0;
    {
      // Cleared on every way out of the start, so that a later failed start finishes itself.
      struct NextFrameStart {
        unsigned char& flag;
        explicit NextFrameStart(unsigned char& f) : flag(f) { flag = 1; }
        ~NextFrameStart() { flag = 0; }
      } starting(startingNextFrame_);
      // A null list and a zero newRender continue the run: the remaining frames, the start time,
      // the run flags and the saved random state are kept.
      StartRender(nullptr, writeFiles_, 0);
    }
    if (nextStartFailed_) {
      nextStartFailed_ = 0;
      // Asks FinishRender to call again, this time to clean up after the frame that could not
      // start.
      return true;
    }
    UpdateRenderViewButtons();
    // The next frame refused to start (its names, its camera): the run stops here, failed.
    if (!rendering_ && !runEnded_) {
      runFailed_ = 1;
      EndRun(false, microTris);
    }
    return false;
  }
  // A frame that never started is not a finished render.
  EndRun(!startFailed, microTris);
  return false;
}

void apRenderNode::EndRun(bool finished, int microTris) {
  // Ends the run once, whether it finished, failed or was aborted. The finished argument affects
  // only the closing text; the notifications and the release of system settings don't depend on
  // it.
  runEnded_ = 1;
  if (finished) {
    const nxString time = ElapsedRenderTimeStringInColonFormat(ElapsedRenderTime());
    const nxString tail = time + ", " + Int(microTris) + kMicroTriangles;
    SetStatusText((nxString(kFinishedRendering) + ":  " + tail).Str());
    nxOutMsg(nxString(kFinishedRendering) + ": " + tail);
  }
  if (!aborted_) {
    if (LV2Core* core = LV2Core::Instance()) core->NotifyRenderCompletion();
  }
  // Gives back what the run took from the system: the sleep suppression renewed by RenderMore and
  // the high priority activity begun at the start.
  Orvane::OVAllowScreenSaverSleep();
  preventSleep_ = 0;
  Orvane::OVEndHighPriorityActivity();
  highPriority_ = 0;
  unsigned char aborted = aborted_ ? 1 : 0;
  SendAMessage(kNxRenderFinishedMessage, &aborted);
  if (apCommandLine.exitWhenDone) {
    // The status is 1 if any frame of the run failed, even when later ones succeeded. The return
    // matters for an installed exit function that comes back.
    exit_(runFailed_ ? 1 : 0);
    return;
  }
  UpdateRenderViewButtons();
}

bool apRenderNode::WriteOutputs(int threads) {
  apProject* project = Project();
  if (project == nullptr || project->RenderedImageSet().bundles.empty()) return false;
  nxRenderedImageBundle& bundle = project->RenderedImageSet().bundles.front();
  if (bundle.images == nullptr) return false;
  const int F = static_cast<int>(std::floor(GetCurrentFrame() + 0.5));
  // The colour and alpha byte images are refreshed from the float pixels first, because the
  // formats without float data are written from them.
  bundle.SetBytePixelsFromFloatPixels(F, threads);
  const apFilenameVariables variables = apRenderTimeFilenameVariables(filenameVariables_, this);

  nxImageWriterFormatInfo colourInfo, alphaInfo, dataInfo;
  for (nxImageWriterFormatInfo* info : {&colourInfo, &alphaInfo, &dataInfo}) {
    info->SetExrRequiredOptions(static_cast<nxImageWriterFormatInfo::ExrPixelType>(exr_pixel_type));
    info->SetTiffRequiredOptions(
        tiff_bits, static_cast<nxImageWriterFormatInfo::TiffCompression>(tiff_compression));
  }
  colourInfo.SetExrPreferMultiPart(main_exr_use_multipart == 1);
  if (tiff_bits > 8) {
    // TIFFs deeper than 8 bits are written from the float images, so the display filter has to be
    // applied while writing. dataInfo gets no filter, which leaves the numbers in data elements as
    // they are.
    colourInfo.SetToneMapAndGammaFilter(bundle.colourFilter);
    alphaInfo.SetToneMapAndGammaFilter(bundle.alphaFilter);
  }
  const nxFImageList& images = *bundle.images;
  bool ok = true;

  const nxString mainTemplate = output_image_filename.FullPath();
  if (output_image_file && mainTemplate.Length() > 0) {
    nxString name = mainTemplate;
    // A name that can't take the frame number fails the result, but the extra files below are
    // still tried.
    if (!apFormatFrameNumber(name, &F)) {
      ok = false;
    } else {
      apSubstituteFilenameVariablesWithImageType(name, kApBeautyImageType, variables);
      project->RenderedImageSet().lastImageFile = name;
      nxFImage* rgb = FloatImageOfType(images, lvRgb);
      if (name.EndsWith(".exr", false)) {
        // Extra elements that don't go to separate files are stored as layers in this one EXR.
        // Otherwise the EXR holds just the colour image.
        if (extra_output_images && !extra_output_images_use_separate_files)
          ok = apWriteLayeredExr(name.Str(), images, &colourInfo) && ok;
        else
          ok = rgb && rgb->WriteFile(name.Str(), nullptr, &colourInfo) && ok;
      } else if (name.EndsWith(".hdr", false) ||
                 (EndsWithAny(name, {".tif", ".tiff"}) && tiff_bits > 8)) {
        // The write stands before && ok, so it is attempted even after an earlier failure. A
        // missing image counts as a failure here.
        ok = rgb && rgb->WriteFile(name.Str(), nullptr, &colourInfo) && ok;
      } else {
        ok = bundle.colourImage &&
             bundle.colourImage->WriteFile(name.Str(), nullptr, &colourInfo) && ok;
      }
    }
  }

  const nxString extra = extra_output_image_filename.FullPath();
  if (extra_output_images && extra_output_images_use_separate_files && extra.Length() > 0) {
    // A missing element is skipped and doesn't count as a failure. These names still need their
    // frame number, so F is passed along, whereas the main name was already formatted.
    auto writeFloat = [&](nxFImage* image, const nxString& name,
                          const nxImageWriterFormatInfo& info) {
      if (image) ok = image->WriteFile(name.Str(), &F, &info) && ok;
    };
    for (unsigned long i = 0; i < images.NumImages(); ++i) {
      if (!images.ShouldOutputAsExtraRenderElement(i)) continue;
      const int type = images.Type(i);
      // These four are written further down, where the layer's own switches decide about them.
      if (type == lvRgb || type == lvAlpha || type == lvSurfDepth || type == lvSampleRate) continue;
      const nxString name = ElementFilename(extra, images.TypeString(i), variables, true);
      // The element type picks the writer options, which matters for deep TIFFs: the first group
      // is written unfiltered, the second with the alpha filter and the rest with the colour
      // filter.
      const nxImageWriterFormatInfo& info =
          ((type >= 9 && type <= 12) || (type >= 26 && type <= 28)) ? dataInfo
          : (type == 3 || type == 5 || type == 7)                   ? alphaInfo
                                                                    : colourInfo;
      writeFloat(images.Image(i), name, info);
    }
    const bool tiff = EndsWithAny(extra, {".tif", ".tiff"});
    // Float formats and deep TIFFs use the float alpha, other formats the byte image. It is a
    // lambda because alpha is written both with and without a layer.
    auto writeAlpha = [&]() {
      const nxString name = ElementFilename(extra, "lvAlpha", variables, false);
      if (apIsFloatImageFilename(name) || (tiff_bits > 8 && tiff))
        writeFloat(FloatImageOfType(images, lvAlpha), name, alphaInfo);
      else if (bundle.alphaImage)
        ok = bundle.alphaImage->WriteFile(name.Str(), &F, &alphaInfo) && ok;
    };
    nxRenderLayer* layer = GetLayerParams();
    // Without a layer, alpha is the only one of the four skipped types that gets a file.
    if (layer == nullptr) {
      writeAlpha();
    } else {
      auto on = [&](const char* name) {
        unsigned char v = 0;
        return layer->GetParam(name, v, nxWhoSystem) && v != 0;
      };
      if (on("rgb")) {
        const nxString name = ElementFilename(extra, "lvRgb", variables, false);
        if (apIsFloatImageFilename(name) || (tiff_bits > 8 && tiff))
          writeFloat(FloatImageOfType(images, lvRgb), name, colourInfo);
        else if (bundle.colourImage)
          ok = bundle.colourImage->WriteFile(name.Str(), &F, &colourInfo) && ok;
      }
      if (on("surface_depth"))
        writeFloat(FloatImageOfType(images, lvSurfDepth),
                   ElementFilename(extra, "lvSurfDepth", variables, false), dataInfo);
      if (on("sample_rate"))
        writeFloat(FloatImageOfType(images, lvSampleRate),
                   ElementFilename(extra, "lvSampleRate", variables, false), dataInfo);
      if (on("alpha")) writeAlpha();
    }
  }
  return ok;
}

void apRenderNode::AutomaticRenderSave() {
  // Taken before the checks, so a frame that isn't saved still uses up a number and the saved
  // names can have gaps.
  const int counter = s_temp_file_number++;
  const LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const nxString outputPath = nxPathManagerGetRenderOutputPath();
  if (!prefs.rendering_saveRenderOutputsFlag || outputPath.Length() == 0) return;
  apProject* project = Project();
  if (project == nullptr || project->RenderedImageSet().bundles.empty()) return;
  nxRenderedImageBundle& bundle = project->RenderedImageSet().bundles.front();

  struct Format {
    const char* extension;
    int exrType;   // 0: none
    int tiffBits;  // 0: none
    int tiffCompression;
    bool floatImage;
  };
  // The preference value is the index into this table, so the order matters: 5 picks the 16-bit
  // TIFF with compression value 0. A new entry also needs the upper limit of 10 below raised.
  static constexpr Format kFormats[] = {
      {".exr", 1, 0, 0, true},  {".sgi", 0, 0, 0, false}, {".tif", 0, 8, 0, false},
      {".tif", 0, 8, 1, false}, {".tif", 0, 8, 2, false}, {".tif", 0, 16, 0, true},
      {".tif", 0, 16, 1, true}, {".tif", 0, 16, 2, true}, {".bmp", 0, 0, 0, false},
      {".exr", 2, 0, 0, true},  {".hdr", 0, 0, 0, true}};
  const int choice = prefs.fileSaving_renderSaveFormat;
  // A preference outside 0 to 10 gives an empty extension and the byte image instead of reading
  // past the table.
  const Format format = choice >= 0 && choice <= 10 ? kFormats[choice] : Format{"", 0, 0, 0, false};
  nxImageWriterFormatInfo colourInfo, alphaInfo;
  for (nxImageWriterFormatInfo* info : {&colourInfo, &alphaInfo}) {
    if (format.exrType)
      info->SetExrRequiredOptions(
          static_cast<nxImageWriterFormatInfo::ExrPixelType>(format.exrType));
    if (format.tiffBits)
      info->SetTiffRequiredOptions(
          format.tiffBits,
          static_cast<nxImageWriterFormatInfo::TiffCompression>(format.tiffCompression));
  }
  // Sixteen-bit TIFFs come from float pixels and so need the filter at write time. EXR and HDR
  // also use float pixels but are written without it.
  if (format.tiffBits == 16) {
    colourInfo.SetToneMapAndGammaFilter(bundle.colourFilter);
    alphaInfo.SetToneMapAndGammaFilter(bundle.alphaFilter);
  }

  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  Orvane::OVFile outputFolder, folder;
  // One folder per node and run: the run's start and the node's own number.
  if (autoSaveId_ == 0) autoSaveId_ = ++nextAutoSaveId_;
  const std::string folderName =
      std::string(apRunStartTime.Str()) + "-" + std::to_string(autoSaveId_);
  if (files->CreateFolderFromPath(outputPath.Str(), outputFolder, true) != 0 ||
      files->CreateFolderWithParent(outputFolder, folderName, folder, true) != 0) {
    nxError(kAutoSaveFolders);
    return;
  }
  char number[16];
  // Padded to at least three digits: 7 becomes 007, and 1234 stays as it is. Sixteen characters
  // hold any int.
  std::snprintf(number, sizeof number, "%03d", counter);
  const nxString name = nxString("lvout-") + number + " " +
                        ElapsedRenderTimeStringInLettersFormat(ElapsedRenderTime(), false) + " v" +
                        kApProductVersion + format.extension;
  Orvane::OVFile file;
  std::string path;
  if (files->CreateFileWithParent(folder, name.Str(), file, false) != 0) {
    nxError(kAutoSaveFolders);
    return;
  }
  // A missing path for the colour image is reported but doesn't end the save: the alpha image
  // below is still tried.
  if (!file.GetFullPath(path)) {
    nxError(kNoImagePath);
  } else {
    project->RenderedImageSet().lastImageFile = nxString(path);
    nxFImage* rgb = bundle.images ? FloatImageOfType(*bundle.images, lvRgb) : nullptr;
    if (format.floatImage && rgb)
      rgb->WriteFile(path.c_str(), nullptr, &colourInfo);
    else if (!format.floatImage && bundle.colourImage)
      bundle.colourImage->WriteFile(path.c_str(), nullptr, &colourInfo);
  }
  if (bundle.alphaImage == nullptr) return;
  const nxString alphaName = nxString("lvout-alpha-") + number + format.extension;
  Orvane::OVFile alphaFile;
  if (files->CreateFileWithParent(folder, alphaName.Str(), alphaFile, false) != 0) {
    nxError(kAutoSaveFolders);
    return;
  }
  if (!alphaFile.GetFullPath(path)) {
    nxError(kNoAlphaPath);
    return;
  }
  nxFImage* alpha = bundle.images ? FloatImageOfType(*bundle.images, lvAlpha) : nullptr;
  if (format.floatImage && alpha)
    alpha->WriteFile(path.c_str(), &counter, &alphaInfo);
  else if (!format.floatImage)
    bundle.alphaImage->WriteFile(path.c_str(), &counter, &alphaInfo);
}

void apRenderNode::AbortRender() {
  // Does nothing unless a frame is rendering, so a second abort has no effect.
  if (!rendering_) return;
  SetStatusText(kAborting);
  rendering_ = 0;
  // Set before FinishRender, which then starts no further frame and, with completed at 0, writes
  // no output files. The automatic save can still keep the partial picture.
  aborted_ = 1;
  FinishRender(0);
  UpdateRenderViewButtons();
  // Comes last because EndRun has just written its own closing text for this run.
  SetStatusText(kAborted);
}

// ---- status, pause and progress ----

void apRenderNode::SetStatusText(const char* text) {
  // Shown by the render view only; without one nothing happens.
  apProject* project = Project();
  if (apRenderView* view = project ? project->PRenderView() : nullptr) view->SetStatusText(text);
}

void apRenderNode::UpdateRenderViewButtons() {
  struct Status {
    unsigned char hasImage, paused, rendering;
    apRenderNode* node;
  };
  apProject* project = Project();
  Status status{static_cast<unsigned char>(project && !project->RenderedImageSet().bundles.empty()),
                static_cast<unsigned char>(paused_ != 0),
                static_cast<unsigned char>(rendering_ != 0), this};
  LV2SendMessageToCore(this, kRenderStatusMessage, &status);
}

void apRenderNode::PauseRenderImmediately() {
  // Raised first, so a poll arriving from now on returns without touching the render.
  paused_ = 1;
  SetStatusText(kPausing);
  if (render_) {
    render_->RequestPauseThreads();
    // Waits until the threads are idle before the clock is read, so the time they need to stop
    // counts as rendering and not as pause.
    render_->WaitForThreadsToBeIdle();
  }
  SetStatusText(kPaused);
  UpdateRenderViewButtons();
  pauseStartTime_ = clock_();
  UpdateRenderView(false, false, Project() ? Project()->PRenderView() : nullptr);
}

// There is no deferred pause: a request blocks until the threads are idle, just as the immediate
// call does.
void apRenderNode::RequestPauseRender() { PauseRenderImmediately(); }

void apRenderNode::UnpauseRender() {
  // Adds up across several pauses: one from second 100 to 160 adds 60. It needs the start time set
  // by PauseRenderImmediately.
  pausedSeconds_ += clock_() - pauseStartTime_;
  paused_ = 0;
  SetStatusText(kRenderingDots);
  UpdateRenderViewButtons();
  if (render_) render_->ResumeThreads();
}

nxString apRenderNode::PercentageStringOfBucketsCompleted() const {
  if (!render_) return PercentageString(0, 0);
  return PercentageString(render_->NumBucketsCompletedInPass(), render_->NumBucketsInPass());
}

nxString apRenderNode::PercentageStringOfCustomTasksCompleted() const {
  if (!render_) return PercentageString(0, 0);
  return PercentageString(render_->NumCustomTasksCompletedInPass(),
                          render_->NumCustomTasksInPass());
}

void apRenderNode::UpdateRenderView(bool all, bool refreshBytes, apRenderView* renderView) {
  // Starts as an empty rectangle with inclusive ends, so if no dirty pixels are reported the test
  // below ends the call without copying.
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  if (all || refreshBytes) {
    // Either flag asks for the whole image and leaves the render alone, so this branch also works
    // when no render exists.
    x1 = image_width - 1;
    y1 = image_height - 1;
  } else {
    // The fetch comes first: a worker waits for its bucket's pixels to be taken.
    if (!render_ || render_->NumRenderTargets() <= 0) return;
    render_->GetDirtyPixels(render_->RenderTarget(0), &x0, &y0, &x1, &y1);
  }
  // Ends are inclusive, so a single pixel has x1 equal to x0 and still passes. A null view stops
  // here, after the pixels have already been fetched.
  if (renderView == nullptr || x1 < x0 || y1 < y0) return;
  renderView->CopyImageRegion(x0, y0, x1, y1, refreshBytes);
}

void apRenderNode::PleaseGetDirtyPixels(nxRender&) {
  // The render passed in is ignored and render_ is used. The fetch happens even without a view, so
  // a waiting worker is released either way.
  UpdateRenderView(false, false, Project() ? Project()->PRenderView() : nullptr);
}
