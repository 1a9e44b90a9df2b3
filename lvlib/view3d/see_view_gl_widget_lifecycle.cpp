// The preview canvas's construction, set-up for a project or node, tear-down, render area and
// ray-trace mode.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/population/populator4.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/view3d/node_param_reads.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// The pixel-format attributes of every canvas: none, the platform's defaults.
std::vector<int32_t>& NoAttributes() {
  // A function static is built on first use and lives on, so the reference handed to the base
  // constructors stays valid.
  static std::vector<int32_t> attributes;
  return attributes;
}

using apview3d::ReadDouble;
using apview3d::ReadInt;

}  // namespace

// One counter for all canvases. Initialise takes the value and then raises it, so the first
// context gets 1 and the second 2.
int& apSeeViewGLWidget::NextContextId() {
  static int next = 1;
  return next;
}

apSeeViewGLWidget::apSeeViewGLWidget() { ListenToTrackerAndHub(); }

apSeeViewGLWidget::apSeeViewGLWidget(Orvane::OVWindow& window)
    : Orvane::OVOpenGLCanvas(Orvane::OVRect(), NoAttributes(), window, 0) {
  ListenToTrackerAndHub();
}

// The constructor that makes its own cameras; ownsCameras tells the destructor to destroy them.
apSeeViewGLWidget::apSeeViewGLWidget(const Orvane::OVRect& bounds, Orvane::OVControl* container,
                                     Orvane::OVWindow* window)
    : Orvane::OVOpenGLCanvas(bounds, NoAttributes(), *window, 0) {
  // A class that is not registered leaves its slot empty; the choices needing it do nothing.
  ownsCameras = 1;
  // Slot 0 holds the camera that FrameSubject places in front of a previewed node.
  cameraSlots[0] = nxCreateObject(nxString("camera"), nullptr, 0);
  CreatePresetCameras();
  secondCamera = nxCreateObject(nxString("camera"), nullptr, 0);
  if (container) SetContainer(container);
  SetAcceptsFocus(1);
  ListenToTrackerAndHub();
  contextNew = 0;
  SetName("See View");
  if (!IsInitialised()) MakeCurrent();
}

// Views the subject from ten times its longest side s through a narrow lens. At 6.5 degrees the
// frame spans 2 * 10s * tan(3.25 degrees), about 1.14s, at the subject's centre, so the longest
// side fits with a small margin and little perspective.
void apSeeViewGLWidget::FrameSubject() {
  nxBase* camera = cameraSlots[0];
  if (!camera) return;
  SetCameraChoice(1);
  const nxBoundingBox box = GetPreviewPatchBox();
  const nxVector c = box.Centre();
  const nxVector extent = box.max - box.min;
  const double s = std::max({extent.x, extent.y, extent.z});
  nxVector position, rotation;
  if (previewMode == kModeObject) {
    // Seen from 45 degrees round and 20 degrees up.
    const nxTransform<double> turn = nxRotateY(0.7853981633974475) * nxRotateX(0.34906585039886556);
    // The offset is turned by the same 45 and 20 degrees that the rotation below uses, so the
    // camera looks at the centre. It ends about 3.42s above it, which is 10s * sin(20 degrees).
    position = c + turn.Point(nxVector(0, 0, -10 * s));
    rotation = nxVector(-20, 45, 0);
  } else {
    // Patches are seen straight down.
    position = nxVector(c.x, c.y + 10 * s, c.z);
    rotation = nxVector(-90, 0, 0);
  }
  camera->SetParam("position", position, nxWhoSystem, false);
  camera->SetParam("rotation", rotation, nxWhoSystem, false);
  camera->SetParam("horizontal_fov", 6.5, nxWhoSystem, false);
  // Replaces the origin that SetUpForProject put in just before calling this.
  focusPoint = c;
}

bool apSeeViewGLWidget::SceneBusy() { return apRenderPreparationCount.load() > 0; }

void apSeeViewGLWidget::ListenToTrackerAndHub() {
  ListenTo(&mouseTracker);
  InstallHubRouters();
}

// The cameras are destroyed here and not in TearDown, because ResetPreview also tears down and
// then goes on using the same canvas.
apSeeViewGLWidget::~apSeeViewGLWidget() {
  TearDown();
  if (ownsCameras) {
    for (int i = 0; i <= 6; ++i) {
      nxDestroyObject(cameraSlots[i]);
      // Slots are emptied as they go, so none is left pointing at a destroyed camera.
      cameraSlots[i] = nullptr;
    }
    nxDestroyObject(secondCamera);
    secondCamera = nullptr;
  }
}

void apSeeViewGLWidget::Initialise() {
  Orvane::OVOpenGLCanvas::Initialise();
  contextNew = 1;
  // TearDown uses this id to tell the main window which context's renderers to remove.
  contextId = NextContextId()++;
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.clearColor(0.33f, 0.33f, 0.33f, 0.0f);
  gl.enable(Orvane::kOVGLDepthTest);
  // Less-or-equal: overlays drawn again at a surface's depth (pick triangle, boxes) still show.
  constexpr uint32_t kDepthLessOrEqual = 0x0203;
  gl.depthFunc(kDepthLessOrEqual);
}

// Brings the canvas to a known starting state for a whole project (no node) or for one node.
// Settings, flags and overlays are reset here, so a field that must not carry over from one set-up
// to the next belongs in this list.
void apSeeViewGLWidget::SetUpForProject(apProject* newProject, apApplicationWindow* window,
                                        nxBase* node) {
  // Must come before the members are overwritten: TearDown still needs the old project, window and
  // node to stop listening and to remove renderers.
  if (isSetUp) TearDown();
  project = newProject;
  mainWindow = window;
  previewNode = node;
  if (project) ListenTo(project);
  // The tests run in order and the first match decides the mode. A node that none of them accepts
  // gets kModeNone and no previewed item.
  if (!node) {
    previewMode = kModeProject;
  } else if (ClassifyHeightfield()) {
    previewMode = kModeHeightfield;
  } else if (ClassifyShader()) {
    previewMode = kModeShader;
  } else if (ClassifySceneMaker()) {
    previewMode = kModeObject;
  } else {
    previewMode = kModeNone;
  }
  // A set-up starts from the render camera (below), never from the last set-up's view.
  if (lookedThrough) StopListeningTo(lookedThrough);
  lookedThrough = nullptr;
  viewObject = nullptr;
  cameraChoice = 0;
  // The subject of a node preview, found by the classification.
  previewedItem = previewMode == kModeHeightfield ? heightfieldItem
                  : previewMode == kModeShader    ? shaderItem
                  : previewMode == kModeObject    ? sceneMakerItem
                                                  : nullptr;
  focusPoint = nxVector(0, 0, 0);
  // A previewed item is framed by the canvas's own camera, a project starts with choice 0. With
  // neither, the choice stays at the 0 set above.
  if (previewedItem)
    FrameSubject();
  else if (project)
    SetCameraChoice(0);

  shownMicros.clear();
  buildingMicros.clear();
  generationRunning = 0;
  generationComplete = 0;
  surfaceShadeRemaining = atmosphereShadeRemaining = 0;
  shadeAbort = 0;
  rayportEngine = std::make_unique<nxRayportEngine>();
  abortRequested = 0;
  restartRequested = 1;
  // Makes the first RayTraceStep build its scene rather than continue an earlier one.
  rayTraceRebuildRequested = 1;
  paused = 0;
  detail = previewMode == kModeProject ? 12.5 : 25.0;
  detailCap = 0.0;
  nearClip = 1.0;
  useViewExposure = previewMode == kModeProject ? 1 : 0;
  shadersOn = 1;
  atmosphereOn = lightingOn = pathTracingOn = 0;
  // The main window's toggles count for a project view alone. A node preview keeps the values
  // above: shaders on, atmosphere, lighting and path tracing off.
  if (previewMode == kModeProject && mainWindow) {
    shadersOn = mainWindow->GetSeeViewToggle(0) ? 1 : 0;
    atmosphereOn = mainWindow->GetSeeViewToggle(1) ? 1 : 0;
    lightingOn = mainWindow->GetSeeViewToggle(2) ? 1 : 0;
    pathTracingOn = mainWindow->GetSeeViewToggle(3) ? 1 : 0;
  }
  objectDisplayMode = previewMode == kModeObject ? 5 : 2;
  // ResetPreview reads the user's size before the set-up and puts it back over this default.
  previewPatchSize = 1000.0;
  focusDistance = 10.0;
  hoveredObject = nullptr;
  highDetail = 0;
  // The population is told that editing has ended, and listening stops, while the pointer is still
  // known.
  if (editedPopulation) {
    StopListeningTo(editedPopulation);
    editedPopulation->SetEditing(false);
  }
  editingPopulation = false;
  editedPopulation = nullptr;
  frameCount = 0;
  frameTimes = apPreviewFrameTimes();
  showFrameTime = false;
  showPickTriangle = false;
  havePointerRay = false;
  lookAtMode = focusPointMode = measuring = freeOrbit = false;
  handleDragging = 0;
  contextNew = 1;
  // FitRenderArea returns early while this is 0, so it has to be set before the area can be
  // fitted.
  isSetUp = 1;
  // A previewed shader's own changes restart the preview.
  if (node) ListenTo(node);
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
  // The overlays, in this order, each made afresh for the new set-up.
  UpdateNavigationPanel();
  ApplyOrientationWidgetPreferences();
  CreateExposureSlider();
  LoadUnderMountainIcon();
  showThirdsGrid = false;
  depthOfFieldHelper = false;
  GetTransformPanel().SetCanvas(this);
  // Shows an empty frame at once, so the previous set-up's picture does not stay on screen until
  // the next draw.
  if (MakeCurrent()) {
    const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
    gl.clear(Orvane::kOVGLColorBufferBit | Orvane::kOVGLDepthBufferBit);
    SwapBuffers();
  }
}

// Each call replaces all three flags, so a key missing from the mask counts as released.
void apSeeViewGLWidget::SetModifierState(uint32_t modifiers) {
  shiftHeld = (modifiers & Orvane::kOVShiftModifier) != 0 ? 1 : 0;
  altOption = (modifiers & Orvane::kOVOptionModifier) != 0 ? 1 : 0;
  controlHeld = (modifiers & Orvane::kOVControlModifier) != 0 ? 1 : 0;
}

// A project preview hosted in a window other than the main one does not count, and neither does a
// node preview.
bool apSeeViewGLWidget::IsMainProjectView() const {
  return previewMode == kModeProject && mainWindow && GetOwningWindow() == mainWindow;
}

// Rebuilds the preview in place for the same project, window and node. It does nothing while a
// render is being prepared, or when the user declines.
void apSeeViewGLWidget::ResetPreview(bool ask) {
  if (apRenderPreparationCount.load() > 0) return;
  // An answer of 0 means yes; any other result leaves the preview as it is.
  if (ask && apYesNo(GetOwningWindow(),
                     "Resetting the 3D Preview cannot be undone. Do you still "
                     "want to reset it?") != 0)
    return;
  apProject* keptProject = project;
  apApplicationWindow* keptWindow = mainWindow;
  nxBase* keptNode = previewNode;
  // The pane's size buttons reset the view after choosing a size: the size survives the reset.
  const double keptPatchSize = previewPatchSize;
  // Read before Hide, since a hidden control may lose the keyboard focus.
  const bool hadFocus = AreYouFocussed();
  TearDown();
  Hide();
  SetUpForProject(keptProject, keptWindow, keptNode);
  previewPatchSize = keptPatchSize;
  CreatePresetCameras();
  Show();
  // The set-up does not work out the render area, and TearDown cleared isSetUp, so this has to
  // follow SetUpForProject.
  FitRenderArea(GetWidth(), GetHeight());
  SendAMessage(kPreviewCameraChangedMessage, &cameraChoice);
  SendAMessage(kPreviewViewChangedMessage, &cameraChoice);
  SendAMessage(kPreviewViewNodeChangedMessage, &cameraChoice);
  if (hadFocus) SetKeyboardFocus();
}

// Stops the work, then frees GL objects, then the scene data. It can run more than once, as when
// the destructor follows an earlier tear-down, so what is destroyed here is also set to null.
void apSeeViewGLWidget::TearDown() {
  if (generationRunning) AbortRender();
  // Every thread is joined before anything it reads goes.
  JoinShadeThreads();
  if (rayportEngine) {
    // The abort request comes before the join, otherwise the join would wait for the workers to
    // finish their image.
    rayportEngine->RequestAbortThreads();
    rayportEngine->JoinThreads();
  }
  rayportEngine.reset();
  rayTraceMode = 0;
  // GL names can be deleted only in their own context, so this part is skipped when the context
  // can't be made current.
  if (MakeCurrent()) {
    if (mainWindow)
      mainWindow->RemoveGLRenderersForContext(static_cast<unsigned int>(contextId), nullptr);
    // Names queued for this context go while it is still current.
    DeleteQueuedGLObjects();
  }
  StopListeningTo(previewNode);
  StopListeningTo(project);
  FreeShownMicros();
  FreeBuildingMicros();
  // The earlier state is remembered and put back at the end, so a caller that had already
  // suspended updates still finds them suspended.
  const bool wereSuspended = mainWindow && mainWindow->AreProjectViewUpdatesSuspended();
  if (mainWindow) mainWindow->SetProjectViewUpdatesSuspended(true);
  // The renders are let go before the view and the scenes.
  realTimeRender.reset();
  rayTraceRender.reset();
  realTimeView.reset();
  realTimeScene.reset();
  rayTraceScene.reset();
  microHandler.reset();
  shadeStates.clear();
  apRenderNode::DestroyFilter(displayFilter);
  displayFilter = nullptr;
  nxDestroyObject(heightfieldShader);
  heightfieldShader = nullptr;
  nxDestroyObject(internalShader);
  internalShader = nullptr;
  nxDestroyObject(lambertShader);
  lambertShader = nullptr;
  // These point at items found by the classification, not made for the canvas, so they are cleared
  // and not destroyed.
  heightfieldItem = shaderItem = sceneMakerItem = previewedItem = nullptr;
  isSetUp = 0;
  if (mainWindow) mainWindow->SetProjectViewUpdatesSuspended(wereSuspended);
  DestroyNavigationPanel();
}

// Fits the largest area with the render's aspect into the canvas and centres it. For a canvas of
// 800 by 600, a 1920 by 1080 image gives 800 by 450 at y 75, and a 640 by 640 image gives 600 by
// 600 at x 100.
void apSeeViewGLWidget::FitRenderArea(int w, int h) {
  // Stored before the early return, so RayTraceStep sees a size below 1 and stops too.
  areaWidth = w;
  areaHeight = h;
  if (w < 1 || h < 1 || !isSetUp) return;
  // The area is worked out even if the context can't be made current; just the viewport call
  // depends on it.
  const bool current = MakeCurrent();
  nxBase* renderNode = project ? project->PActiveRenderNode() : nullptr;
  if (previewMode == kModeProject && renderNode) {
    const double iw = ReadInt(renderNode, "image_width", 640);
    const double ih = ReadInt(renderNode, "image_height", 640);
    // The aspect the render holds its frame to: a raw 0 gave an infinite height, and the
    // preview drew nothing. A size of 0 or below leaves an empty area inside the canvas.
    const double pa =
        apRenderNode::HeldPixelAspect(ReadDouble(renderNode, "pixel_aspect_ratio", 1.0));
    // The height the frame needs at full canvas width. If it is below h the area is full width,
    // otherwise full height.
    const double m = ih / (iw * pa) * w;
    if (m < h) {
      areaHeight = static_cast<int>(std::max(0.0, m));
    } else {
      // A height below 1 can still arrive here: with width and height both 0, m is 0/0, which does
      // not compare below h. The square avoids dividing by ih.
      areaWidth =
          ih < 1.0 ? std::min(w, h) : static_cast<int>(std::min<double>(w, h * iw * pa / ih));
      areaHeight = h;
    }
  } else if (previewMode == kModeProject) {
    // Without an active render node there is no aspect to keep, so the largest square is used.
    areaWidth = areaHeight = std::min(w, h);
  }
  // Integer halves: with 201 spare pixels, 100 go before the area and 101 after it.
  areaX = (w - areaWidth) / 2;
  areaY = (h - areaHeight) / 2;
  if (current) Orvane::OVGetOpenGLCalls().viewport(areaX, areaY, areaWidth, areaHeight);
}

Orvane::OVRect apSeeViewGLWidget::GetRenderAreaRect() const {
  Orvane::OVRect rect;
  Orvane::OVRectSetXYWidthHeight(rect, areaX, areaY, areaWidth, areaHeight);
  return rect;
}

// --- Ray-trace mode

void apSeeViewGLWidget::ToggleRayTraceMode() {
  // Ray tracing belongs to the main project view and can't be switched in either direction while a
  // render is being prepared.
  if (apRenderPreparationCount.load() > 0 || !IsMainProjectView()) return;
  if (rayTraceMode) {
    rayTraceMode = 0;
    SetStatusText(kLeavingRayTraceText);
    if (rayportEngine) {
      // The workers are stopped and joined before the redraw, so none is still tracing when the
      // real-time preview returns.
      rayportEngine->RequestAbortThreads();
      rayportEngine->JoinThreads();
    }
    Redraw();
    // A preview the user has paused stays paused after leaving ray-trace mode.
    if (!paused && generationRunning && realTimeRender) realTimeRender->ResumeThreads();
    SetStatusText("");
  } else {
    SetStatusText(kEnteringRayTraceText);
    // The real-time generation is aborted first, so it does not run on beside the ray tracer.
    if (generationRunning) AbortRender();
    rayTraceMode = 1;
    Redraw();
  }
}

void apSeeViewGLWidget::SuspendRayTrace() {
  if (!rayportEngine || rayportEngine->IsSuspended()) return;
  rayportEngine->SetSuspendFlag(true);
  if (rayTraceMode) SetStatusText("");
}

void apSeeViewGLWidget::UnsuspendRayTrace() {
  if (!rayportEngine || !rayportEngine->IsSuspended()) return;
  rayportEngine->SetSuspendFlag(false);
  // Suspension skips the tracing part of RayTraceStep, so a redraw is needed to get it going
  // again.
  if (rayTraceMode) Redraw();
}

// Turns crop fractions into pixel edges, rounded to the nearest pixel and held inside the image.
// Swapped edges are put in order: at width 640, left 0.75 and right 0.25 give 160 to 480, and a
// right edge of 1.2 gives 640. Sizes must not be negative, because std::clamp needs its lower
// limit to be no higher than its upper one.
void apSeeViewGLWidget::CropWindow(double left, double right, double top, double bottom, int width,
                                   int height, int& x0, int& x1, int& y0, int& y1) {
  auto pixel = [](double f, int size) {
    return std::clamp(static_cast<int>(std::floor(f * size + 0.5)), 0, size);
  };
  x0 = pixel(std::min(left, right), width);
  x1 = pixel(std::max(left, right), width);
  y0 = pixel(std::min(top, bottom), height);
  y1 = pixel(std::max(top, bottom), height);
}

// Returns false and leaves the view's window untouched when there is no active render node, the
// parameter can't be read or cropping is off.
bool apSeeViewGLWidget::ReadRenderNodeCrop(int width, int height, nxView& view) {
  nxBase* renderNode = project ? project->PActiveRenderNode() : nullptr;
  unsigned char crop = 0;
  if (!renderNode || !renderNode->GetParam("do_crop_region", crop, nxWhoSystem) || !crop)
    return false;
  CropWindow(ReadDouble(renderNode, "crop_left", 0.0), ReadDouble(renderNode, "crop_right", 1.0),
             ReadDouble(renderNode, "crop_top", 0.0), ReadDouble(renderNode, "crop_bottom", 1.0),
             width, height, view.windowX0, view.windowX1, view.windowY0, view.windowY1);
  return true;
}

apSeeViewGLWidget::RayTraceArguments apSeeViewGLWidget::ContinueRenderArguments() const {
  RayTraceArguments a;
  // Half the cores, rounded up, and at least one: 8 cores give 4 threads, 7 give 4 and 1 gives 1.
  a.threads = std::max(1, (nxNumCoresToUse() + 1) / 2);
  const float e = GetLightExposure();
  a.exposure = nxFCol(e, e, e);
  // Without a project the image is traced for frame 0.
  a.frame = static_cast<float>(project ? project->CurrentFrame() : 0.0);
  a.shaders = shadersOn != 0;
  a.atmosphere = atmosphereOn != 0;
  // Path tracing lights the image even with the lighting toggle off.
  a.lighting = lightingOn != 0 || pathTracingOn != 0;
  a.pathTracing = pathTracingOn != 0;
  a.dragging = handleDragging != 0;
  return a;
}

// One step of the progressive image: suspend if a render needs the scene, rebuild if asked, hand
// the engine the current settings, then draw what it has so far. While workers run, the pane's
// timer brings the next step.
void apSeeViewGLWidget::RayTraceStep() {
  if (!viewObject || !rayportEngine || areaWidth < 1 || areaHeight < 1) return;
  nxView* own = viewObject->View();
  if (!own) return;
  nxRayportCubeView cube;
  // The view covers the whole area first, and the crop then narrows it; the other way round Init
  // could overwrite the crop window.
  cube.views[0].Init(*own, areaWidth, areaHeight);
  ReadRenderNodeCrop(areaWidth, areaHeight, cube.views[0]);
  rayportEngine->Resize(0, 0, areaWidth, areaHeight);
  // The cast gives null for a node that is not an apRenderNode. In that case only the preparation
  // count can suspend the tracing here.
  auto* renderNode = dynamic_cast<apRenderNode*>(project ? project->PActiveRenderNode() : nullptr);
  if (apRenderPreparationCount.load() > 0 || (renderNode && renderNode->IsRendering()))
    SuspendRayTrace();
  if (!rayportEngine->IsSuspended()) {
    if (rayTraceRebuildRequested || !rayTraceScene) {
      StartRender(false, false);
      if (rayTraceRender) rayTraceRender->StartPass();
      // This branch is entered with the engine running, so the call matters only if StartRender
      // has suspended it.
      UnsuspendRayTrace();
      rayportEngine->RequestRestartRender();
    }
    // Either can be missing, for example if the render could not be built; the step then still
    // draws the image it has.
    if (rayTraceRender && displayFilter) {
      const RayTraceArguments a = ContinueRenderArguments();
      rayportEngine->ContinueRender(a.threads, *rayTraceRender, cube, a.exposure, a.frame,
                                    a.shaders, a.atmosphere, a.lighting, a.pathTracing, a.dragging,
                                    displayFilter);
    }
    if (rayportEngine->AreThreadsStillRunning())
      SetStatusText((nxString(kRayTracingText) + rayportEngine->GetProgressInfo()).Str());
  }
  DrawRayTracedImage();
  // Read again after drawing, since the workers may have finished in the meantime. A suspended
  // engine is not reported as finished.
  const bool running = rayportEngine->AreThreadsStillRunning();
  if (!running && !rayportEngine->IsSuspended())
    SetStatusText(
        (nxString(kFinishedRayTracingText) + rayportEngine->GetCompletedRenderTimeElapsedString())
            .Str());
  // The image refines while the workers run: come back for it.
  if (running && !rayportEngine->IsSuspended())
    if (apSeeView* pane = GetPane()) pane->StartRedrawTimer();
}

void apSeeViewGLWidget::DrawRayTracedImage() {
  // Three channels of 4 bytes make 12 bytes a pixel, the layout that the cast to float below
  // relies on. An image of another kind is left undrawn.
  const nxImage* image = rayportEngine ? rayportEngine->GetImageToDisplay() : nullptr;
  // Only a whole RGB float block is handed over: GL reads width x height pixels from it.
  if (!image || !image->HasPixels() || image->Channels() != 3 || image->BytesPerChannel() != 4 ||
      image->Width() < 1 || image->Height() < 1)
    return;
  Orvane::OVGetOpenGLCalls().drawRGBFloatPixels(-1.0f, -1.0f, image->Width(), image->Height(),
                                                reinterpret_cast<const float*>(image->Pixels()));
}
