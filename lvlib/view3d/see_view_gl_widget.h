// apSeeViewGLWidget: the OpenGL canvas of every 3D preview: its set-up for a project or one node,
// its render area, the real-time micropolygon preview refined pass by pass (render workers and
// shade threads), the ray-trace mode, its camera choice and its undo entries.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lvlib/app/preview_location_window.h"
#include "lvlib/preview/gl_text_fonts.h"
#include "lvlib/undo/viewer_node_manip_undo_object.h"
#include "lvlib/view3d/nav_orientation_widget.h"
#include "lvlib/view3d/preview_frame.h"
#include "lvlib/view3d/see_view_crop_region_manip.h"
#include "lvlib/view3d/see_view_trs_panel.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/undo_token.h"
#include "nxlib/render/micro_handler.h"
#include "nxlib/scene/render_tri.h"
#include "orvane/controls/control.h"
#include "orvane/controls/tooltip.h"
#include "orvane/core/event.h"
#include "orvane/graphics/bitmap_opengl_texture.h"
#include "orvane/graphics/opengl_canvas.h"
#include "orvane/graphics/rect.h"
#include "orvane/input/mouse_tracker.h"

class apApplicationWindow;
class apGLStateFlags;
class apProject;
class apSeeView;
class apSeeViewGLWidget;
class apViewObject;
class nxBase;
class nxFColFilter;
class nxRayportEngine;
class nxRender;
class nxRenderState;
class nxScene;
class nxShader;
class nxShadingInterface;
class nxView;
class LV2CropRegionManipUndoObject;
class LV2OGLExposureSlider;
class LV2ObjectManipUndoObject;
class LV2PreviewClipPlaneUndoObject;
class PaintedShader;
class Populator4;
class apSeeView;

// One micropolygon of the real-time preview.
struct apSeeViewMicro {
  nxVector positions[3];
  nxFCol shownColour;
  nxFCol surfaceColour;
  nxFCol atmosphereColour;
  nxFCol atmosphereOpacity;
  float vertexPaint[3][4] = {};
  nxRenderTri triangle;
  unsigned char visible = 0;
};

// Hands every micropolygon of a preview render to its canvas.
class apSeeViewMicroHandler : public nxMicroHandler {
 public:
  explicit apSeeViewMicroHandler(apSeeViewGLWidget* canvas) : canvas_(canvas) {}
  void Micro(nxShadingInterface& shading, const nxRenderTri& tri) override;

 private:
  apSeeViewGLWidget* canvas_;  // not owned
};

class apSeeViewGLWidget : public Orvane::OVOpenGLCanvas {
 public:
  // What the canvas previews.
  enum PreviewMode : int {
    kModeNone = 0,  // a node that cannot be previewed
    kModeProject = 1,
    kModeHeightfield = 2,
    kModeShader = 3,
    kModeObject = 4,
  };
  // The micro buffers grow on demand up to this many entries.
  static constexpr size_t kMicroLimit = 10000000;

  // The status texts of the real-time and ray-trace previews.
  static constexpr const char* kFinishedText = "Finished rendering";
  static constexpr const char* kAbortingRenderText = "Aborting render...";
  static constexpr const char* kAbortingThreadsText = "Aborting threads...";
  static constexpr const char* kPausingText = "Pausing render...";
  static constexpr const char* kPausedText = "PAUSED";
  static constexpr const char* kResumingText = "Resuming render...";
  static constexpr const char* kEnteringRayTraceText = "Preparing ray trace mode...";
  static constexpr const char* kLeavingRayTraceText = "Exiting ray trace mode...";
  static constexpr const char* kRayTracingText = "Ray tracing... ";
  static constexpr const char* kFinishedRayTracingText = "Finished ray tracing: ";
  static constexpr const char* kRtpDuringStartRender =
      "RTP threads are running during StartRender()";
  static constexpr const char* kRtpDuringSetupScene = "RTP threads are running during SetupScene()";
  static constexpr const char* kSurfaceShadeError =
      "An unknown error occurred in PreviewShadeThreadFunction";
  static constexpr const char* kAtmosphereShadeError =
      "An unknown error occurred in PreviewShadeAtmosphereThreadFunction";

  // The camera choices that are not a project camera by number.
  static constexpr uint32_t kLookThroughCamera = 9;
  static constexpr uint32_t kLookThroughViewObject = 10;
  static constexpr const char* kNoActiveCameraWarning = "There is no active camera!";

  apSeeViewGLWidget();
  explicit apSeeViewGLWidget(Orvane::OVWindow& window);
  // Built by the pane: put into the container, named "See View".
  apSeeViewGLWidget(const Orvane::OVRect& bounds, Orvane::OVControl* container,
                    Orvane::OVWindow* window);
  ~apSeeViewGLWidget() override;

  // --- Lifecycle
  // Once per GL context: takes the next context id (from 1, shared by all canvases).
  void Initialise() override;
  int GetContextId() const { return contextId; }
  // The id the next initialised context gets; shared by all canvases.
  static int& NextContextId();
  // The owned free camera (slot 0), axis cameras (1 to 6) and the borrowed project camera (7).
  static constexpr int kCameraSlots = 16;
  static constexpr int kProjectCameraSlot = 7;
  nxBase* GetCameraSlot(int i) const {
    return i >= 0 && i < kCameraSlots ? cameraSlots[i] : nullptr;
  }
  // The owned camera node previews render from.
  nxBase* GetSecondCamera() const { return secondCamera; }
  // A second set-up tears the first down. Without a preview node the whole project.
  void SetUpForProject(apProject* project, apApplicationWindow* mainWindow, nxBase* previewNode);
  // Stops and joins every thread before anything they read goes.
  void TearDown();
  bool IsSetUp() const { return isSetUp != 0; }
  int GetPreviewMode() const { return previewMode; }
  bool IsProjectView() const { return previewMode == kModeProject; }
  // Only the whole project's preview shows and copies the view's exposure.
  bool UsesViewExposure() const { return useViewExposure != 0; }
  // Heightfield and shader previews show a patch whose size the pane controls.
  bool IsPatchMode() const { return previewMode == kModeHeightfield || previewMode == kModeShader; }
  // The whole project, in the main window: the only preview with a ray-trace mode.
  bool IsMainProjectView() const;
  apProject* GetProject() const { return project; }
  // The node given to the set-up; GetPreviewedItem is what its classification found.
  nxBase* GetPreviewNode() const { return previewNode; }
  nxBase* GetPreviewedItem() const { return previewedItem; }
  // Set by the pane: a compact preview has no toolbar or camera bar.
  void SetCompact(bool on) { compact = on; }
  bool IsCompact() const { return compact; }
  // Back to the initial configuration: tear-down, set-up again, axis cameras back at their
  // views. With ask, only when the user agrees; the patch size is kept.
  void ResetPreview(bool ask);
  // Fits the area the image fills to a canvas of w x h (origin bottom-left).
  void FitRenderArea(int canvasWidth, int canvasHeight);
  Orvane::OVRect GetRenderAreaRect() const;

  // --- View state
  // The six axis cameras of slots 1 to 6, made when missing, back at their initial views.
  void CreatePresetCameras();
  // Derives position, rotation, field of view, focal factor and projection from a view for an
  // image aspect (width / height); the focal factor (orthographic) or the half-angle tangent.
  double SetupViewFromViewObject(apViewObject* view, double aspect);
  const nxVector& GetViewPosition() const { return viewPosition; }
  const nxVector& GetViewRotation() const { return viewRotation; }
  double GetFieldOfView() const { return fieldOfView; }
  double GetFocalFactor() const { return focalFactor; }
  int GetProjectionMode() const { return projectionMode; }
  // The viewed camera's field of view or orthographic extent one step narrower or wider.
  void ZoomLens(const bool& zoomIn);
  // The viewed node's exposure times 2^stops, in the full preview of a view with exposure.
  void AdjustExposure(float stops);
  // The owner of the view looked through; null when nothing is viewed.
  nxBase* GetViewedNode() const;

  // --- Node classification; each sets the previewed item of its mode.
  bool ClassifyHeightfield();
  bool ClassifyShader();
  bool ClassifySceneMaker();
  // The preview patch: the shader's patch-size parameters in shader mode, else the previewed
  // item's preview box; flat except in object mode.
  nxBoundingBox GetPreviewPatchBox();
  // Stores a patch size and, in shader mode, writes it to the shader.
  void SetPreviewPatchSize(double size);
  double GetPreviewPatchSize() const { return previewPatchSize; }
  // Whether the shader or any up its main-input chain shades colour.
  static bool ShaderChainHasShade(nxShader* shader);

  // --- Pass set-up
  // Builds and initialises one pass; freshBuffers discards the buffer being filled.
  virtual void StartRender(bool freshBuffers, bool realTime);
  void SetupScene(const std::shared_ptr<nxScene>& scene, bool forRayTrace);
  // The preview image size of a pass.
  static void PreviewImageSize(int mode, bool hasRenderNode, double imageWidth, double imageHeight,
                               double pixelAspect, int& width, int& height);
  // The render's worker limit at a detail.
  static int PreviewThreadLimit(double detail, bool projectMode, int cores, int previewThreads);
  static int SubdivCacheMb(int cores, int threadLimit);
  // The detail a restart begins at.
  static double RestartDetail(bool projectMode, bool highDetail, int cores);
  // The threads of one shade wave: three quarters of the cores, rounded up, at least one.
  static int ShadeThreadCount(int cores);
  // A holdout surface (the lesser of its group's allowed visibility and its scene's rasteriser
  // mode is 1) shades black; a micro is drawn when a channel of its opacity reaches 0.5.
  static bool IsHoldout(int allowedVisibility, int rasteriserMode);
  static bool IsOpaqueEnough(const nxFCol& opacity);
  int GetRenderImageWidth() const { return renderImageWidth; }
  int GetRenderImageHeight() const { return renderImageHeight; }
  int GetThreadLimit() const { return threadLimit; }
  nxRender* GetRealTimeRender() const { return realTimeRender.get(); }
  nxRender* GetRayTraceRender() const { return rayTraceRender.get(); }
  nxShader* GetInternalShader() const { return internalShader; }
  nxShader* GetLambertShader() const { return lambertShader; }
  float GetPatchScale() const { return patchScale; }

  // --- Real-time generation
  // One step, called by the pane's tick; true while there is more to do.
  bool RenderMore();
  // Records one micropolygon (the render's workers, one at a time).
  void HandleMicro(nxShadingInterface& shading, const nxRenderTri& tri);
  void StartSurfaceShadeThreads(nxRenderState* state, size_t first, size_t count);
  void StartAtmosphereShadeThreads(nxRenderState* state, size_t first, size_t count);
  void JoinShadeThreads();
  bool HasShadeThreads() const { return !shadeThreads.empty(); }
  void SwapMicroBuffers();
  // While this canvas paints: once the painted shader's strokes are all gone, the micros drop
  // the paint they carry.
  void ClearMicroPaintIfEmpty();
  void FreeShownMicros();
  void FreeBuildingMicros();
  void StopGeneration(bool preFinish);
  void FinishGeneration(bool preFinish);
  void AbortRender();
  void AbortThreads();
  void PauseRenderThreads();
  void ResumeRender();
  // The pane's restart: the next step starts again at the lowest detail.
  void RequestRestart(bool rebuildRayTrace);
  void SetPaused(bool on) { paused = on ? 1 : 0; }
  bool IsPaused() const { return paused != 0; }
  // The altOption modifier as the last pointer move or key event had it.
  void SetAltOption(bool held) { altOption = held ? 1 : 0; }
  bool IsAltOptionHeld() const { return altOption != 0; }
  // A key event's shift (1), option (2) and control (4) bits, each kept as 0 or 1.
  void SetModifierState(uint32_t modifiers);
  bool IsShiftHeld() const { return shiftHeld != 0; }
  bool IsControlHeld() const { return controlHeld != 0; }
  // The pause toggle: pauses the render's workers when a generation runs, or resumes them;
  // nothing while the scene is busy.
  void TogglePause();
  void SetHighDetail(bool on) { highDetail = on ? 1 : 0; }
  bool GetHighDetail() const { return highDetail != 0; }
  void SetRenderToggles(bool shaders, bool atmosphere, bool lighting, bool pathTracing);
  bool GetShadersEnabled() const { return shadersOn != 0; }
  bool GetAtmosphereEnabled() const { return atmosphereOn != 0; }
  bool GetLightingEnabled() const { return lightingOn != 0; }
  bool GetPathTracingEnabled() const { return pathTracingOn != 0; }
  // 1 hide objects, 2 bounding boxes, 3 wireframes, 4 smooth shaded, 5 textured; redraws.
  void SetObjectDisplayMode(int mode);
  int GetObjectDisplayMode() const { return objectDisplayMode; }
  double GetDetail() const { return detail; }
  bool IsGenerationRunning() const { return generationRunning != 0; }
  bool IsRestartRequested() const { return restartRequested != 0; }
  bool IsRayTraceRebuildRequested() const { return rayTraceRebuildRequested != 0; }
  const std::vector<apSeeViewMicro*>& ShownMicros() const { return shownMicros; }
  const std::vector<apSeeViewMicro*>& BuildingMicros() const { return buildingMicros; }
  // A test may lower the buffers' limit; kMicroLimit otherwise.
  void SetMicroLimit(size_t limit) { microLimit = limit; }
  // The status line: kept, and shown by the pane holding the canvas.
  void SetStatusText(const char* text);
  const std::string& GetStatusText() const { return statusText; }

  // --- Ray-trace mode
  void ToggleRayTraceMode();
  // What the ray-trace step hands the engine besides the render, the views and the filter.
  struct RayTraceArguments {
    int threads = 1;
    nxFCol exposure;
    float frame = 0.0f;
    bool shaders = false, atmosphere = false, lighting = false, pathTracing = false,
         dragging = false;
  };
  RayTraceArguments ContinueRenderArguments() const;
  bool IsRayTraceMode() const { return rayTraceMode != 0; }
  void SuspendRayTrace();
  void UnsuspendRayTrace();
  nxRayportEngine* GetRayportEngine() const { return rayportEngine.get(); }
  // The crop window in pixels of fractions of the area, each bound clamped to the area.
  static void CropWindow(double left, double right, double top, double bottom, int width,
                         int height, int& x0, int& x1, int& y0, int& y1);

  uint32_t GetCameraChoice() const { return cameraChoice; }
  // 1 to 7 a project camera by number, 0 the active camera (a warning when there is none);
  // other values switch nothing. Every call announces the choice to the preview's listeners.
  void SetCameraChoice(uint32_t choice);
  // Looks through a camera node (choice 9) or any node with view state (choice 10); nothing
  // for null or for a node without view state.
  void LookThroughCamera(nxBase* camera);
  void LookThroughViewObject(nxBase* node);
  // Moves off the render camera before a view change: the free camera (choice 1) takes its
  // view, so the project's render camera is never moved by the preview.
  void DetachFromRenderCamera();
  // Whether the viewed camera is the project's active one (also when there is neither).
  bool IsViewingRenderCamera() const;
  // The node looked through by choice 9 or 10, else null.
  nxBase* GetLookedThroughNode() const { return lookedThrough; }
  // The project's active camera; null without a project.
  // The project set up with, or else the application's current one; null without either.
  apProject* CurrentProject() const;
  nxBase* GetActiveCamera() const;
  // Looks through the active camera without changing the choice; null view without one.
  void UseActiveCameraView();
  // The node a choice would look through: 0 the active camera, 1 to 7 and 9 the slots, 10 the
  // viewed node; null for other values.
  nxBase* GetNodeForCameraChoice(int choice) const;
  // Auto exposure is accepted and has no effect.
  void ToggleAutoExposure() {}
  apViewObject* GetViewObject() const { return viewObject; }

  // Pick and orbit modes. The pointer probe is set while the location under the pointer is
  // worked out; the pane's tick keeps the preview idle meanwhile.
  bool IsFocusPointMode() const { return focusPointMode; }
  void SetFocusPointMode(bool on) { focusPointMode = on; }
  bool IsLookAtMode() const { return lookAtMode; }
  void SetLookAtMode(bool on) { lookAtMode = on; }
  bool IsMeasuring() const { return measuring; }
  void SetMeasuring(bool on) { measuring = on; }
  bool IsPointerProbing() const { return pointerProbe; }
  void SetPointerProbing(bool on) { pointerProbe = on; }
  bool GetFreeOrbit() const { return freeOrbit; }
  void SetFreeOrbit(bool on) { freeOrbit = on; }
  bool GetDepthOfFieldHelper() const { return depthOfFieldHelper; }
  // Flips the depth-of-field helper and redraws.
  void ToggleDepthOfFieldHelper();

  // One-shot camera moves, each one undo step recording the whole view before it changes.
  // The viewed camera takes the active camera's position (an axis view then stands 10,000 km
  // back along its view); needs a viewed camera that is not the active one.
  void ResetToRenderCameraPosition();
  // The axis views' rotation, projection and distance back; other choices record the step only.
  void ResetOrientation();
  // Centring keeps the orientation; snapping puts the viewed node at the point.
  void CentreOnFocusPoint();
  void CentreOnOrigin();
  void CentreOnSubject();
  // Frames a node's box; needs a preview handler and a current view.
  void FrameNode(nxBase* node);
  void SnapToOrigin();
  void SnapToSubject();
  void SnapToNode(nxBase* node);
  // Asks the pane to close this preview (kClose3DPreviewMessage with the canvas).
  void RequestClose();
  // While the pane paints a painted shader with strokes, every corner of the shown preview gets
  // the paint under it again; then a redraw.
  void RefreshPaintPreview();

  double GetNearClip() const { return nearClip; }
  void SetNearClip(double distance) { nearClip = distance; }
  // A clip-plane entry recording the near clip distance now.
  std::shared_ptr<LV2PreviewClipPlaneUndoObject> MakeNearClipUndo();
  // The near clip distance times 0.1 or 10, one undo step each; nothing while the scene is busy.
  void DecreaseNearClip();
  void IncreaseNearClip();
  // Exposure of a view that has one (not a spotlight's), one undo step each: "light_exposure"
  // set to 2^stops, or stepped by a quarter stop (nothing while the scene is busy).
  void SetExposureStops(float stops);
  void IncreaseExposure();
  void DecreaseExposure();
  // The exposure slider's arrows step, its drag sets the stops the message carries.
  void HandleExposureSliderMessage(Orvane::OVMessage& message);

  // Runs the ray-trace step in ray-trace mode.
  void Redraw() override;
  unsigned int GetRedrawCount() const { return redraws; }

  // The "light_exposure" of the camera looked through; 1 when the view is not a camera's.
  float GetLightExposure() const;
  // The canvas's one tooltip, shown over a rectangle of the canvas (the overlays' hints).
  void ShowTooltip(const Orvane::OVRect& hotRect, const std::string& text) override;
  void HideTooltip() override;
  Orvane::OVTooltip& GetTooltip() { return tooltip; }

  // --- Undo of handle and crop-region drags: opened when a drag starts, added when it ends, so
  // each drag is one entry.
  static constexpr int32_t kObjectUndoOperation = 8;
  static constexpr int32_t kCropUndoOperation = 6;
  static constexpr int kCropCentreHandle = 78;  // 'N': the handle that moves the whole region
  // Nothing while a transform entry is pending or for a null node.
  void BeginObjectUndo(nxBase* node);
  void CommitObjectUndo();
  // Only when the project has an active render node; replaces a pending crop entry.
  void BeginCropRegionUndo(int handle);
  void CommitCropRegionUndo();
  const std::shared_ptr<LV2ObjectManipUndoObject>& PendingObjectUndo() const {
    return pendingObjectUndo;
  }
  const std::shared_ptr<LV2CropRegionManipUndoObject>& PendingCropUndo() const {
    return pendingCropUndo;
  }

  // --- Undo of camera moves. A viewer-node entry of an action for the viewed node and the
  // camera choice, recording the view now; empty when nothing is viewed.
  std::shared_ptr<LV2ViewerNodeManipUndoObject> MakeViewerNodeUndo(LV2CameraUndoAction action);
  // The camera token: asked of the undo manager (operation kind 7) when this canvas has none.
  static constexpr int32_t kCameraUndoOperation = 7;
  void StartCameraUndoToken();
  void EndCameraUndoToken();
  // Opens or continues the step of a camera drag: a new entry the pending one takes for the
  // same step is dropped, otherwise the pending one is added and the new one waits.
  void BeginContinuousCameraUndo(LV2CameraUndoAction action);
  // The end of a drag: the pending camera entry is added and the token ended.
  void CommitContinuousCameraUndo();
  const std::shared_ptr<LV2ViewerNodeManipUndoObject>& PendingCameraUndo() const {
    return pendingCameraUndo;
  }

  // Population editing, one population at a time. With a population, it is told to edit;
  // with null it is forgotten untold.
  void SetEditedPopulation(Populator4* population);
  // Tells the edited population to stop, forgets it and redraws.
  void EndPopulationEditing();
  Populator4* GetEditedPopulation() const { return editedPopulation; }
  bool IsEditingPopulation() const { return editingPopulation; }
  // The edited population's instance under the pointer ray becomes its current one.
  void PickEditedPopulationInstance(const nxRay& ray);
  // The end of a click while a population is edited; grabbed: the click took hold of a handle.
  void HandleEditedPopulationClick(Orvane::OVMouseEvent& event, bool grabbed);

 protected:
  // What a wave's threads do to one micro; tests replace the shading itself.
  virtual void ShadeMicroSurface(nxRenderState* state, apSeeViewMicro& micro);
  virtual void ShadeMicroAtmosphere(nxRenderState* state, apSeeViewMicro& micro);
  // One step of the pass's render; false once it has finished.
  virtual bool AdvanceRender();
  // The render state the shade threads copy; null without a render.
  virtual nxRenderState* MainRenderState() const;
  // Appends a micro to the building buffer; false (and the pass marked for abort) when full.
  apSeeViewMicro* AddBuildingMicro();
  void MarkGenerationRunning() { generationRunning = 1; }
  // What the pointer last hovered, drawn over the project in yellow.
  void SetHoveredObject(nxBase* node) { hoveredObject = node; }
  // Held while the main thread touches the building buffer or microsCarryPaint: the render's
  // workers append micros under the render's lock. Holds nothing without a render.
  std::unique_lock<std::recursive_mutex> LockBuildingMicros() const;

 private:
  enum class Wave { kSurface, kAtmosphere };
  void StartShadeThreads(Wave wave, nxRenderState* state, size_t first, size_t count);
  void ShadeWave(Wave wave, int index, int count, nxRenderState* state, size_t first, size_t n);
  bool AllShadeThreadsDone() const;
  void AbortAndJoinRayTrace();
  void DeletePassObjects();
  void CreateInternalLightingShader();
  void RayTraceStep();
  // The engine's current image from the raster origin (-1, -1); nothing before it has one.
  void DrawRayTracedImage();
  bool ReadRenderNodeCrop(int width, int height, nxView& view);
  // A followed node about to go: the free camera takes over when it still owned the view.
  void HandleViewedNodeDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void FollowViewNode(nxBase* node);
  // The choice's two announcements: the view changed, then the node with the choice.
  void AnnounceViewChoice();
  void LookThrough(nxBase* node, uint32_t choice);
  void HandleEditedPopulationDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // The start and finish editing messages end this canvas's editing of the population named.
  void HandlePopulationEditingMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // While a render prepares its scene the preview changes nothing.
  static bool SceneBusy();
  // Hands an entry to the undo manager; nothing for none.
  static void AddUndoEntry(const Orvane::OVUndoObjectRef& entry);
  void ScaleNearClip(double factor);
  bool ViewSupportsExposure() const;
  void StepExposure(float stops);

  // Links and mode.
  apProject* project = nullptr;               // not owned
  apApplicationWindow* mainWindow = nullptr;  // not owned
  nxBase* previewNode = nullptr;              // not owned
  int previewMode = kModeNone;
  nxBase* previewedItem = nullptr;
  nxBase* heightfieldItem = nullptr;
  nxBase* shaderItem = nullptr;
  nxBase* sceneMakerItem = nullptr;
  nxBase* heightfieldShader = nullptr;  // owned, inside the project
  nxShader* internalShader = nullptr;   // owned, inside the project
  nxShader* lambertShader = nullptr;    // owned, inside the project
  unsigned char isSetUp = 0;
  bool compact = false;
  nxBase* cameraSlots[kCameraSlots] = {};
  nxBase* secondCamera = nullptr;  // owned
  unsigned char ownsCameras = 0;
  int contextId = 0;
  unsigned char contextNew = 0;

  // View state.
  nxVector viewPosition;
  nxVector viewRotation;
  double fieldOfView = 90.0;
  double focalFactor = 0.5;
  int projectionMode = 0;

  // Render area and the pass's image.
  int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
  int renderImageWidth = 0, renderImageHeight = 0;
  int threadLimit = 0;
  double previewPatchSize = 1000.0;
  float patchScale = 1.0f;  // the patch material's scale of the last node pass

  // Render toggles.
  unsigned char shadersOn = 1, atmosphereOn = 0, lightingOn = 0, pathTracingOn = 0;
  int objectDisplayMode = 2;
  unsigned char highDetail = 0;
  unsigned char useViewExposure = 0;

  // Real-time preview.
  std::vector<apSeeViewMicro*> shownMicros;
  std::vector<apSeeViewMicro*> buildingMicros;
  size_t microLimit = kMicroLimit;
  int generationRunning = 0;
  unsigned char generationComplete = 0;
  size_t surfaceShadeRemaining = 0;
  size_t atmosphereShadeRemaining = 0;
  std::atomic<unsigned char> shadeAbort{0};
  std::atomic<int> abortRequested{0};
  int restartRequested = 0;
  int paused = 0;
  double detail = 0.0;
  // After a pass overflowed the buffers: the highest detail that fits, until the next restart.
  double detailCap = 0.0;
  unsigned char microsCarryPaint = 0;
  std::vector<std::thread> shadeThreads;
  std::vector<std::unique_ptr<nxRenderState>> shadeStates;
  std::unique_ptr<std::atomic<unsigned char>[]> shadeThreadDone;
  size_t shadeThreadCount = 0;
  std::unique_ptr<apSeeViewMicroHandler> microHandler;

  // Scene and render.
  std::shared_ptr<nxScene> realTimeScene;
  std::unique_ptr<nxView> realTimeView;
  std::unique_ptr<nxRender> realTimeRender;
  std::shared_ptr<nxScene> rayTraceScene;
  std::unique_ptr<nxRender> rayTraceRender;
  nxFColFilter* displayFilter = nullptr;  // owned, the render node's kind

  // Ray-trace mode.
  unsigned char rayTraceMode = 0;
  unsigned char handleDragging = 0;
  unsigned char rayTraceRebuildRequested = 0;
  std::unique_ptr<nxRayportEngine> rayportEngine;
  std::string statusText;

  uint32_t cameraChoice = 0;
  apViewObject* viewObject = nullptr;  // not owned
  nxBase* lookedThrough = nullptr;     // not owned
  // Nodes whose going this canvas hears; the routes stay after the choice moves on.
  std::vector<nxBase*> followedViewNodes;
  double nearClip = 1.0;
  unsigned int redraws = 0;
  Orvane::OVTooltip tooltip;
  bool editingPopulation = false;
  Populator4* editedPopulation = nullptr;  // not owned
  bool listensForEditingMessages = false;
  nxUndoToken objectUndoToken;
  std::shared_ptr<LV2ObjectManipUndoObject> pendingObjectUndo;
  nxUndoToken cropUndoToken;
  std::shared_ptr<LV2CropRegionManipUndoObject> pendingCropUndo;
  nxUndoToken cameraUndoToken;
  std::shared_ptr<LV2ViewerNodeManipUndoObject> pendingCameraUndo;

  // Pick modes, helpers and the preview's selection.
  bool focusPointMode = false;
  bool lookAtMode = false;
  bool measuring = false;
  bool pointerProbe = false;
  bool freeOrbit = false;
  bool depthOfFieldHelper = false;

  // --- The preview's tools: crop region, grabbed handle, overlays' shown states.
 public:
  apSeeViewCropRegionManip& GetCropRegionManip() { return cropRegionManip; }
  // The grabbed handle: a crop handle code while the crop region is dragged, 0 for none.
  int GetCurrentHandle() const { return currentHandle; }
  void SetCurrentHandle(int code) { currentHandle = code; }
  // The slider's scale is open; false without a slider.
  bool IsExposureSliderShown() const;
  // Made on first use, given this canvas.
  apSeeViewTRSPanel& GetTransformPanel() {
    if (!transformPanel) {
      transformPanel = std::make_unique<apSeeViewTRSPanel>();
      transformPanel->SetCanvas(this);
    }
    return *transformPanel;
  }
  // The compass or axes in the top-left corner, or none; shared with whoever replaces it.
  void SetOrientationWidget(std::shared_ptr<LV2NavOrientationWidget> widget) {
    orientationWidget = std::move(widget);
  }
  const std::shared_ptr<LV2NavOrientationWidget>& GetOrientationWidget() const {
    return orientationWidget;
  }

 private:
  apSeeViewCropRegionManip cropRegionManip{this};
  std::unique_ptr<apSeeViewTRSPanel> transformPanel;
  std::shared_ptr<LV2NavOrientationWidget> orientationWidget;
  int currentHandle = 0;

  // --- Pointer, wheel and keys; picking, handle drags and the location read-out
 public:
  // The read-out a pick or a view change sends: kind 0 after a pick under the pointer, 1 after
  // a view change without one.
  struct LocationReadout : LV2PreviewLocationReadout {
    int kind = 0;
    const apSeeViewGLWidget* canvas = nullptr;  // the sender
  };
  // The crop-region handles' codes double as the actions of their drags.
  static constexpr int kFirstCropAction = 70;
  static constexpr int kLastCropAction = 78;
  static constexpr const char* kFocusPointModeText = "PICK FOCUS POINT (or Shift-F to cancel)";
  static constexpr const char* kLookAtModeText = "SET LOOK AT POINT (or Shift-L to cancel)";

  // Tab reaches the canvas when a preview or paint binding uses it.
  bool GetAcceptsTabs() override;
  void MouseDown(Orvane::OVMouseEvent& event) override;
  void MouseDoubleClicked(Orvane::OVMouseEvent& event) override;
  void MouseUp(Orvane::OVMouseEvent& event) override;
  void MouseMoved(Orvane::OVMouseEvent& event) override;
  void MouseWheelMoved(Orvane::OVMouseEvent& event) override;
  // Also reached through the mouse tracker's tracked press, release and move.
  void HandlePointerDown(Orvane::OVMouseEvent& event);
  void HandlePointerMove(Orvane::OVMouseEvent& event);
  void HandlePointerUp(Orvane::OVMouseEvent& event);
  // One step of the current action for a pointer movement in pixels; (0, 0) picks.
  void DragNavigate(float dx, float dy);
  // The mode toggles with the pane's status text, a pick and the camera announcement.
  void ToggleFocusPointMode();
  void ToggleLookAtMode();
  // Starts or stops measuring for the pane.
  void ToggleMeasureMode();
  // Each mode that is on is switched off; announces the camera in every case.
  void CancelModes();
  Orvane::OVMouseTracker& GetMouseTracker() { return mouseTracker; }
  int GetCurrentAction() const { return currentAction; }
  // 1 left, 2 middle, 4 right.
  bool IsButtonHeld(uint32_t button) const;
  bool IsClickPending() const { return clickPending; }
  bool IsHandleDragging() const { return handleDragging != 0; }
  bool IsWheelZooming() const { return wheelZooming; }
  const nxVector& GetFocusPoint() const { return focusPoint; }
  void SetFocusPoint(const nxVector& point) { focusPoint = point; }
  double GetFocusDistance() const { return focusDistance; }
  // In the full preview only; replaces the current slider.
  void CreateExposureSlider();
  LV2OGLExposureSlider* GetExposureSlider() const { return exposureSlider.get(); }

  // One pick at the pointer: texts x, y, z and slope, the point and the slope in degrees; all
  // empty or zero when nothing is picked.
  void PickUnderPointer(nxString texts[4], nxVector& point, double& slope);
  // Both pointers may be null.
  void UpdateLocationReadout(int kind, const nxString* pickTexts, const nxVector* pickPoint);
  void SendLocationReadout(int kind, const nxString texts[10]);
  // Null deselects every object.
  void SelectObjectExclusively(nxBase* node);
  // The last selected object in the project tree; null when none.
  nxBase* GetSelectedObject() const;
  void DeselectSelectedObject();
  void ClearHoveredObject();
  nxBase* GetHoveredObject() const { return hoveredObject; }
  // Only while special tooltips are on.
  void ShowNodeTooltip(nxBase* node, int x, int y);
  void HideNodeTooltip();
  double GetBrushWorldRadius(PaintedShader* shader, const nxVector& point);
  void ApplyBrushToPreview(PaintedShader* shader, const nxVector& point, double radius);
  // The painted shader this canvas's pane paints while it holds strokes; null otherwise.
  PaintedShader* StrokedPaintSession();
  // Each corner of micro takes the paint under it, read through the given thread's slot.
  static void ReadCornerPaint(apSeeViewMicro& micro, PaintedShader& shader, uint32_t slot);
  // Turns the viewed camera towards a point.
  void LookAtPoint(nxVector point);
  const nxRay& GetPointerRay() const { return pointerRay; }
  const nxIntersection& GetLastPick() const { return lastPick; }
  bool IsPickTriangleShown() const { return showPickTriangle; }
  const apSeeViewMicro& GetPickTriangle() const { return pickTriangle; }
  bool IsRotationGrabbed() const { return rotationGrab; }

 private:
  // The panes that hold the canvas; null outside one.
  apSeeView* PointerPane() const;
  // A pick under the pointer and its read-out (kind 0).
  void PickAndReport();
  void SetCurrentAction(int action);
  // The painted shader the pane paints, or null.
  PaintedShader* PaintedShaderOfPane() const;
  void CropOrBindingPressAction(Orvane::OVMouseEvent& event);
  bool ReleaseAction(Orvane::OVMouseEvent& event, int action, int previous, bool overlayTook);
  void ApplyClickRelease(Orvane::OVMouseEvent& event, int action);
  void RunWheelZoom(Orvane::OVMouseEvent& event, float steps, bool out);
  // The wheel delta a zoom's undo step keeps: whole steps, signed by the wheel's direction.
  static int SignedWheelDelta(const Orvane::OVMouseEvent& event);
  // K and the orbit, translate and zoom moves of a drag step; false without a view.
  bool MoveViewForDrag(float dx, float dy);
  // Picking, in the order a pick runs.
  bool MakePointerRay();
  bool DragHandle(nxBase* node, nxString texts[4], nxVector& point);
  nxVector PointerMovement(const nxVector& reference) const;
  double ImageAspect() const;
  bool HoverHandles(nxString texts[4], nxVector& point);
  void ForgetHoveredObject();
  // A hovered node deleted meanwhile is no longer pointed at.
  void DropGoneHoveredObject();
  void SurfacePick(nxString texts[4], nxVector& point, double& slope);
  void ClearPick(nxString texts[4], nxVector& point, double& slope);

  Orvane::OVMouseTracker mouseTracker;
  void HandleExposureSliderEvent(Orvane::OVMessenger*, Orvane::OVMessage& message) {
    HandleExposureSliderMessage(message);
  }
  // Deleted where the slider's class is known.
  static void DestroyExposureSlider(LV2OGLExposureSlider* slider);
  std::unique_ptr<LV2OGLExposureSlider, void (*)(LV2OGLExposureSlider*)> exposureSlider{
      nullptr, &DestroyExposureSlider};
  int pointerX = 0, pointerY = 0;
  int heldLeft = 0, heldMiddle = 0, heldRight = 0;
  int shiftHeld = 0, altOption = 0, controlHeld = 0;
  int currentAction = 0;
  bool clickPending = false;
  bool wheelZooming = false;
  nxVector focusPoint;
  double focusDistance = 10.0;
  nxBase* hoveredObject = nullptr;  // not owned
  nxRay pointerRay;
  nxRay previousRay;
  nxRay pressRay;
  bool havePointerRay = false;
  bool pressRaySaved = false;
  nxIntersection lastPick;
  apSeeViewMicro pickTriangle;
  bool showPickTriangle = false;
  bool rotationGrab = false;
  nxVector grabPoint;

  // --- Messages, commands, selection, population editing and drawing
 public:
  // The canvas's own bounds and shown messages, the hub's preferences, population-editing,
  // render-started and previewed-shader messages; everything else goes to the base.
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // Delete and Deselect; any other command is not handled here.
  bool HandleCommand(const Orvane::OVCommand& command) override;
  // Delete and Deselect are enabled only with a selected object.
  bool EnableMenuItems() override;
  // While a population is edited, its selected instances (unless kept); otherwise the selected
  // object, after asking (without a user interface it goes unasked). Always true.
  bool DeleteSelection(const bool& keepInstances);
  static constexpr const char* kDeleteQuestionStart = "Are you sure you want to delete ";
  void OpenSelectedParamView();
  void DropSelectedToSurface();
  // False when no population is edited.
  bool RestoreDeletedInstances();
  bool ResetModifiedInstances();
  // The routers on the core hub: measuring, preview objects changed, renderers removed and the
  // display-mode query. Installed at set-up; a second call adds nothing.
  void InstallHubRouters();
  // Construction: the canvas hears its own mouse tracker, the hub and the hub hears it.
  void ListenToTrackerAndHub();
  // Set-up of a node preview: the free camera looks at the subject's preview box.
  void FrameSubject();
  // Whether a navigation panel belongs in this canvas: with "navPanel_showInPreviews" on, the
  // pane is asked; its answer 1 keeps the panel to the full 3D preview.
  bool WantsNavigationPanel();
  // The compass (mode 1) or the axes (mode 2); scene-maker previews always show the axes.
  void CreateOrientationWidget();
  void AdvanceCompassDisplayMode();
  void ApplyOrientationWidgetPreferences();
  int GetCompassMode() const { return compassMode; }
  bool IsCompassShown() const { return compassShown; }
  void SetCompassShown(bool shown) { compassShown = shown; }
  void LoadUnderMountainIcon();
  // Display switches of the pane's buttons and keys; the toggles redraw.
  void ToggleThirdsLines();
  void ToggleFocusPlane() { ToggleDepthOfFieldHelper(); }
  void ToggleFrameTimeDisplay();
  bool GetShowThirdsGrid() const { return showThirdsGrid; }
  bool GetShowFrameTime() const { return showFrameTime; }
  void SetFreeOrbitMode(bool on) { SetFreeOrbit(on); }
  // The container as a preview pane, or null.
  apSeeView* GetPane() const;
  // The renderer-removed messages queue GL names of this canvas's context.
  void OnRendererRemoved(Orvane::OVMessage& message);
  void OnTexturedRendererRemoved(Orvane::OVMessage& message);
  void DeleteQueuedGLObjects();
  const apGLDeletionQueue& GetGLDeletionQueue() const { return glDeletion; }
  bool IsContextNew() const { return contextNew != 0; }
  const std::vector<nxString>& GetPendingRendererInits() const { return pendingRendererInits; }

  // Drawing of one frame and its parts; each needs the context current.
  void DrawMicros();
  void DrawDofHelper();
  void DrawThirdsGrid();
  void DrawUnderGroundIcon();
  void DrawFrameTime();
  unsigned int GetFrameCount() const { return frameCount; }
  // The GL previews' light 0: the project's first enabled sun, else heading 300, elevation 25.
  apPreviewSceneLight GetSceneLight() const;
  int GetAverageFrameTime() const { return frameTimes.Average(); }

  // What the drawing computes, apart from GL.
  struct Projection {
    bool orthographic = false;
    double left = 0, right = 0, bottom = 0, top = 0, nearZ = 0, farZ = 0;
  };
  // The preview's projection for a render area; the far plane is 1e9 near planes away.
  static Projection ComputeProjection(int areaWidth, int areaHeight, double focalFactor,
                                      int projectionMode, double nearClip);
  // OpenGL's frustum matrix of a perspective projection, in column order.
  static void FrustumMatrix(const Projection& p, double m[16]);
  static std::array<float, 4> ClearColour(int previewMode);
  // The paint brush outline: 90 points on a circle of radius r in the plane of right and up,
  // drawn as 45 dashes, and the inner loop at r (1 - f); each is empty where not drawn.
  static void PaintBrushOutline(const nxVector& centre, const nxVector& right, const nxVector& up,
                                double r, double falloff, std::vector<nxVector>& dashes,
                                std::vector<nxVector>& inner);
  // A painted micro vertex's colour from the filtered colour and the vertex's paint.
  static nxFCol PaintedVertexColour(const nxFCol& filtered, const float paint[4]);
  // The exposure the micros are drawn with; leaves useViewExposure off outside project mode.
  float MicroExposure();
  // The focus plane's view-space corners for a horizontal field of view (degrees), image
  // aspect and focus distance, enlarged by 1.1.
  static void DofHelperCorners(double horizontalFov, double aspect, double distance,
                               nxVector corners[4]);
  // Four lines (x0, y0, x1, y1) in canvas pixels, y downwards, dividing the area in thirds.
  static std::array<std::array<float, 4>, 4> ThirdsGridLines(int canvasHeight, int areaX, int areaY,
                                                             int areaWidth, int areaHeight);
  // The under-ground icon's left and top edges (origin bottom-left); widgetKind 0 none,
  // 1 compass, 2 axes.
  static void UnderGroundIconPlace(int canvasHeight, bool sliderShown, int widgetKind, int& left,
                                   int& top);
  static std::string FrameTimeText(int milliseconds);
  static constexpr const char* kUnderMountainIcon = "under_the_mountain_icon";
  static constexpr const char* kDofHelperColourName = "previewDOFHelperColour";

 protected:
  // The frame clock in milliseconds; tests step it.
  virtual double NowMilliseconds() const;
  // Steps 17 to 31 of a frame, with the context current and the view set.
  void DrawScene(const nxView& drawingView);
  void DrawNodes(const nxView& drawingView, const apGLStateFlags& lighting);

 private:
  void HandleMeasureMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandlePreviewObjectsChanged(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleDisplayModeQuery(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleRendererRemoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void HandleTexturedRendererRemoved(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void InitPendingRenderers();
  void DrawPaintBrush(const nxVector& cursor);
  void DrawSelection(const nxView& drawingView);
  int OrientationWidgetKind() const;

  bool hubRoutersInstalled = false;
  bool showThirdsGrid = false;
  bool showFrameTime = false;
  bool compassShown = false;
  int compassMode = 1;
  std::vector<nxString> pendingRendererInits;
  apGLDeletionQueue glDeletion;
  apPreviewFrameTimes frameTimes;
  unsigned int frameCount = 0;
  double frameStart = 0.0;
  std::unique_ptr<Orvane::OVBitmapOpenGLTexture> underGroundIcon;
  std::unique_ptr<FTGLBitmapFonts> frameTimeFont;  // made on the first shown frame time

  // --- Camera operations: focus point, navigation frame and camera placement
 public:
  void SetFocusDistance(double distance) { focusDistance = distance; }
  // Set by the navigation handler while the slowest speed is in use.
  void SetSlowestSpeedSelected(bool on) { slowestSpeedSelected = on; }
  bool IsSlowestSpeedSelected() const { return slowestSpeedSelected; }
  // Detaches from the render camera, then the viewed node with its position, rotation and the
  // distance that scales a navigation step; null when nothing is viewed.
  nxBase* GetNavigationFrame(nxVector& position, nxVector& rotation, float& scale);
  // After a navigation step: redraws and marks the preview for restart.
  void NavigationStepDone();
  // An axis camera (choices 2 to 7) 10,000 km back along its forward vector from "position".
  void PlacePresetCamera(nxBase* camera, int choice);
  // Puts the viewed node in front of a point (focus distance in perspective, 10,000 km in
  // orthographic projection) or at it; nothing while the scene is busy or without a view.
  void CentreViewOnPoint(const nxVector& point);
  void MoveViewTo(const nxVector& point);
  bool HasCameraUndoToken() const { return cameraUndoToken != nxUndoToken(); }

 private:
  // The view the real-time preview renders from: the current view in the full preview, the
  // second camera's in node previews.
  apViewObject* RenderViewObject() const;
  // The step frame around one camera change: token, entry, change, entry added, token ended.
  template <class Change>
  void CameraStep(LV2CameraUndoAction action, Change change);
  void AnnounceCameraChange();

  bool slowestSpeedSelected = false;

  // --- In-canvas navigation panel
 public:
  // Deletes the panel; a new one is made when "navPanel_showInPreviews" is on, except in a
  // node preview whose pane answers 1 to the panel query.
  void UpdateNavigationPanel();
  void DestroyNavigationPanel();
  class LV2OGLNavigationPanel* GetNavigationPanel() const {
    return navigationPanel.get();
  }

 private:
  // Defined with the panel's owner: this header does not know the panel.
  struct NavigationPanelDeleter {
    void operator()(class LV2OGLNavigationPanel* panel) const;
  };
  // Last member: gone first, while the rest of the canvas still serves its destructor.
  std::unique_ptr<class LV2OGLNavigationPanel, NavigationPanelDeleter> navigationPanel;

  // --- The pane's node messages
 public:
  // Whether the node is one the canvas holds: the node it previews or an item found for it.
  bool HoldsNode(const nxBase* node) const {
    return node && (node == previewNode || node == previewedItem || node == heightfieldItem ||
                    node == shaderItem || node == sceneMakerItem);
  }
  // Forgets those nodes when one of them is about to go.
  void ForgetHeldNodes() {
    previewNode = previewedItem = heightfieldItem = shaderItem = sceneMakerItem = nullptr;
  }
};
