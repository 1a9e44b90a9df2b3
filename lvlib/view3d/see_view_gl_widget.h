// apSeeViewGLWidget: the OpenGL canvas of every 3D preview: its set-up for a project or one node,
// its render area, the real-time micropolygon preview refined pass by pass (render workers and
// shade threads), the ray-trace mode, its camera choice and its undo entries.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lvlib/undo/viewer_node_manip_undo_object.h"
#include "lvlib/view3d/nav_orientation_widget.h"
#include "lvlib/view3d/see_view_crop_region_manip.h"
#include "lvlib/view3d/see_view_trs_panel.h"
#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/undo_token.h"
#include "nxlib/render/micro_handler.h"
#include "nxlib/scene/render_tri.h"
#include "orvane/control.h"
#include "orvane/event.h"
#include "orvane/opengl_canvas.h"
#include "orvane/rect.h"
#include "orvane/tooltip.h"

class apApplicationWindow;
class apProject;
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
class LV2ObjectManipUndoObject;
class LV2PreviewClipPlaneUndoObject;
class Populator4;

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
  nxBase* GetCameraSlot(int i) const {
    return i >= 0 && i < kCameraSlots ? cameraSlots[i] : nullptr;
  }
  // A second set-up tears the first down. Without a preview node the whole project.
  void SetUpForProject(apProject* project, apApplicationWindow* mainWindow, nxBase* previewNode);
  // Stops and joins every thread before anything they read goes.
  void TearDown();
  bool IsSetUp() const { return isSetUp != 0; }
  int GetPreviewMode() const { return previewMode; }
  bool IsProjectView() const { return previewMode == kModeProject; }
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
  int GetRenderImageWidth() const { return renderImageWidth; }
  int GetRenderImageHeight() const { return renderImageHeight; }
  int GetThreadLimit() const { return threadLimit; }
  nxRender* GetRealTimeRender() const { return realTimeRender.get(); }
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
  apViewObject* GetViewObject() const { return viewObject; }

  // Pick and orbit modes. The pointer probe is set while the location under the pointer is
  // worked out; the pane's tick keeps the preview idle meanwhile.
  bool IsFocusPointMode() const { return focusPointMode; }
  void SetFocusPointMode(bool on) { focusPointMode = on; }
  void ToggleFocusPointMode() { focusPointMode = !focusPointMode; }
  bool IsLookAtMode() const { return lookAtMode; }
  void SetLookAtMode(bool on) { lookAtMode = on; }
  void ToggleLookAtMode() { lookAtMode = !lookAtMode; }
  bool IsMeasuring() const { return measuring; }
  void SetMeasuring(bool on) { measuring = on; }
  // Flips measuring and announces the camera choice.
  void ToggleMeasureMode();
  bool IsPointerProbing() const { return pointerProbe; }
  void SetPointerProbing(bool on) { pointerProbe = on; }
  // Ends the focus-point, look-at and measuring modes and announces the camera choice.
  void LeavePickModes();
  bool GetFreeOrbit() const { return freeOrbit; }
  void SetFreeOrbit(bool on) { freeOrbit = on; }
  bool GetDepthOfFieldHelper() const { return depthOfFieldHelper; }
  // Flips the depth-of-field helper and redraws.
  void ToggleDepthOfFieldHelper();

  // Camera moves of the reset menu. For now each only records itself (the last move and its
  // node), for the camera operations to act on.
  enum CameraMove {
    kNoMove,
    kResetToRenderCamera,
    kResetPresetOrientation,
    kCentreOnFocusPoint,
    kCentreOnOrigin,
    kCentreOnNode,
    kSnapToOrigin,
    kSnapToNode
  };
  void ResetToRenderCamera() { RecordMove(kResetToRenderCamera, nullptr); }
  void ResetPresetOrientation() { RecordMove(kResetPresetOrientation, nullptr); }
  void CentreOnFocusPoint() { RecordMove(kCentreOnFocusPoint, nullptr); }
  void CentreOnOrigin() { RecordMove(kCentreOnOrigin, nullptr); }
  void CentreOnNode(nxBase* node) { RecordMove(kCentreOnNode, node); }
  void SnapToOrigin() { RecordMove(kSnapToOrigin, nullptr); }
  void SnapToNode(nxBase* node) { RecordMove(kSnapToNode, node); }
  CameraMove GetLastCameraMove() const { return lastMove; }
  nxBase* GetLastCameraMoveNode() const { return lastMoveNode; }
  // The object selected in the preview (the handle object).
  nxBase* GetSelectedItem() const { return selectedItem; }
  void SelectObject(nxBase* node) { selectedItem = node; }
  // Brackets a viewer change that is one undo step; nested brackets count.
  void BeginViewerUndo() { ++viewerUndoDepth; }
  void EndViewerUndo() {
    if (viewerUndoDepth > 0) --viewerUndoDepth;
  }
  int GetViewerUndoDepth() const { return viewerUndoDepth; }
  // Painted-shader data of the shown preview changed: for now a redraw.
  void RefreshPaintPreview() { Redraw(); }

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

 private:
  enum class Wave { kSurface, kAtmosphere };
  void StartShadeThreads(Wave wave, nxRenderState* state, size_t first, size_t count);
  void ShadeWave(Wave wave, int index, int count, nxRenderState* state, size_t first, size_t n);
  bool AllShadeThreadsDone() const;
  void AbortAndJoinRayTrace();
  void DeletePassObjects();
  void CreateInternalLightingShader();
  void RayTraceStep();
  bool ReadRenderNodeCrop(int width, int height, nxView& view);
  // Stops following the node looked through, when it goes.
  void HandleLookedThroughDestroyed();
  void LookThrough(nxBase* node, uint32_t choice);
  void HandleEditedPopulationDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // The start and finish editing messages end this canvas's editing of the population named.
  void HandlePopulationEditingMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  void ScaleNearClip(double factor);
  bool ViewSupportsExposure() const;
  void StepExposure(float stops);
  void RecordMove(CameraMove move, nxBase* node) {
    lastMove = move;
    lastMoveNode = node;
  }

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
  CameraMove lastMove = kNoMove;
  nxBase* lastMoveNode = nullptr;  // not owned
  nxBase* selectedItem = nullptr;  // not owned
  int viewerUndoDepth = 0;

  // --- The preview's tools: crop region, grabbed handle, overlays' shown states.
 public:
  apSeeViewCropRegionManip& GetCropRegionManip() { return cropRegionManip; }
  // The grabbed handle: a crop handle code while the crop region is dragged, 0 for none.
  int GetCurrentHandle() const { return currentHandle; }
  void SetCurrentHandle(int code) { currentHandle = code; }
  bool IsExposureSliderShown() const { return exposureSliderShown; }
  void SetExposureSliderShown(bool shown) { exposureSliderShown = shown; }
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
  bool exposureSliderShown = false;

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
