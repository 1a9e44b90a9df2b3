// apSeeViewGLWidget: the 3D preview's GL canvas, as far as its camera choice, the view it looks
// through and its near clipping distance go; on Linux it draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nxlib/foundation/ray.h"
#include "nxlib/nodes/undo_token.h"
#include "orvane/control.h"
#include "orvane/event.h"
#include "orvane/rect.h"
#include "orvane/tooltip.h"

class apProject;
class apViewObject;
class nxBase;
class LV2CropRegionManipUndoObject;
class LV2ObjectManipUndoObject;
class Populator4;

class apSeeViewGLWidget : public Orvane::OVControl {
 public:
  // The camera choices that are not a project camera by number.
  static constexpr uint32_t kLookThroughCamera = 9;
  static constexpr uint32_t kLookThroughViewObject = 10;
  static constexpr const char* kNoActiveCameraWarning = "There is no active camera!";

  apSeeViewGLWidget() = default;
  explicit apSeeViewGLWidget(Orvane::OVWindow& window) : Orvane::OVControl(window, 0) {}
  ~apSeeViewGLWidget() override;

  uint32_t GetCameraChoice() const { return cameraChoice; }
  // 1 to 7 a project camera by number, 0 the active camera (a warning when there is none);
  // other values switch nothing. Every call announces the choice to the preview's listeners.
  void SetCameraChoice(uint32_t choice);
  // Looks through a camera node (choice 9) or any node with view state (choice 10); nothing
  // for null or for a node without view state.
  void LookThroughCamera(nxBase* camera);
  void LookThroughViewObject(nxBase* node);
  // The node looked through by choice 9 or 10, else null.
  nxBase* GetLookedThroughNode() const { return lookedThrough; }

  double GetNearClip() const { return nearClip; }
  void SetNearClip(double distance) { nearClip = distance; }

  void Redraw();
  unsigned int GetRedrawCount() const { return redraws; }

  // The "light_exposure" of the camera looked through; 1 when the view is not a camera's.
  float GetLightExposure() const;
  // The canvas's one tooltip, shown over a rectangle of the canvas (the overlays' hints).
  void ShowTooltip(const Orvane::OVRect& hotRect, const std::string& text);
  void HideTooltip();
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

 private:
  // Stops following the node looked through, when it goes.
  void HandleLookedThroughDestroyed();
  void LookThrough(nxBase* node, uint32_t choice);
  void HandleEditedPopulationDestroyed(Orvane::OVMessenger* sender, Orvane::OVMessage& message);
  // The start and finish editing messages end this canvas's editing of the population named.
  void HandlePopulationEditingMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message);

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

  // ---- Added with the preview pane: the members it calls that the canvas lacked. Each keeps
  // ---- only the state the pane sets or reads; the render, camera and pick machinery behind
  // ---- them belongs to the canvas and replaces these bodies.
 public:
  // Preview modes: 0 a node that cannot be previewed, 1 the project, 2 heightfield, 3 shader,
  // 4 another node.
  static constexpr int kProjectPreview = 1;
  static constexpr int kHeightfieldPreview = 2;
  static constexpr int kShaderPreview = 3;
  void SetupForProject(apProject* project, void* ownerWindow, nxBase* node);
  int GetPreviewMode() const { return previewMode; }
  bool IsProjectView() const { return previewMode == kProjectPreview; }
  // Heightfield and shader previews show a patch whose size the pane controls.
  bool IsPatchMode() const {
    return previewMode == kHeightfieldPreview || previewMode == kShaderPreview;
  }
  nxBase* GetPreviewNode() const { return previewNode; }
  apProject* GetProject() const { return project; }
  void SetCompact(bool compact) { compactFlag = compact; }
  bool IsCompact() const { return compactFlag; }
  double GetPatchSize() const { return patchSize; }
  void SetPatchSize(double size) { patchSize = size; }
  bool GetDepthOfFieldHelper() const { return depthOfFieldHelper; }
  int GetObjectDisplayMode() const { return objectDisplayMode; }
  void SetViewportSize(int width, int height) {
    viewportWidth = width;
    viewportHeight = height;
  }

  // The node looked through: the active camera (choice 0), the chosen node (9 and 10).
  nxBase* GetViewedNode() const;
  nxBase* GetCameraNodeForChoice(int choice) const;
  apViewObject* GetViewObject() const { return viewObject; }

  // The real-time render. RenderStep: non-zero while work remains.
  int RenderStep();
  void SetRenderWorkLeft(int steps) { renderWorkLeft = steps; }
  void SuspendPreviewRender() { previewSuspended = true; }
  void ResumePreviewRender() { previewSuspended = false; }
  bool IsPreviewSuspended() const { return previewSuspended; }
  void AbortPreviewRender() { ++renderAborts; }
  unsigned int GetRenderAborts() const { return renderAborts; }
  bool IsPaused() const { return paused; }
  void SetPaused(bool p) { paused = p; }
  bool IsRayTracedMode() const { return rayTracedMode; }
  void SetRayTracedMode(bool on) { rayTracedMode = on; }
  // The bucket render and its threads.
  bool HasBucketRender() const { return bucketRender; }
  void SetHasBucketRender(bool has) { bucketRender = has; }
  void RequestPauseBucketThreads() { bucketThreadsPaused = true; }
  void ResumeBucketThreads() { bucketThreadsPaused = false; }
  bool AreBucketThreadsPaused() const { return bucketThreadsPaused; }
  // Restart requests: the canvas's flags and its rayport engine's.
  void RequestRestart(bool fullRebuild);
  bool IsRestartRequested() const { return restartRequested; }
  bool IsSceneChanged() const { return sceneChanged; }
  bool IsFullRebuildRequested() const { return fullRebuild; }
  bool IsRayportRestartRequested() const { return rayportRestart; }
  void ClearRestartRequests();

  void ResetView(bool askFirst);
  unsigned int GetViewResets() const { return viewResets; }
  void RefreshPaintPreview() { ++paintRefreshes; }
  unsigned int GetPaintRefreshes() const { return paintRefreshes; }

  // Pick and orbit modes.
  bool IsFocusPointMode() const { return focusPointMode; }
  void SetFocusPointMode(bool on) { focusPointMode = on; }
  bool IsLookAtMode() const { return lookAtMode; }
  void SetLookAtMode(bool on) { lookAtMode = on; }
  bool IsMeasuring() const { return measuring; }
  void SetMeasuring(bool on) { measuring = on; }
  bool IsPointerProbing() const { return pointerProbe; }
  void SetPointerProbing(bool on) { pointerProbe = on; }
  void ToggleFocusPointMode() { focusPointMode = !focusPointMode; }
  void ToggleLookAtMode() { lookAtMode = !lookAtMode; }
  // Ends the focus-point, look-at and measuring modes and announces the camera.
  void LeavePickModes();
  bool GetFreeOrbit() const { return freeOrbit; }
  void SetFreeOrbit(bool on) { freeOrbit = on; }

  // Camera moves; the last one and its node are kept.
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
  void ResetToRenderCamera() { Moved(kResetToRenderCamera, nullptr); }
  void ResetPresetOrientation() { Moved(kResetPresetOrientation, nullptr); }
  void CentreOnFocusPoint() { Moved(kCentreOnFocusPoint, nullptr); }
  void CentreOnOrigin() { Moved(kCentreOnOrigin, nullptr); }
  void CentreOnNode(nxBase* node) { Moved(kCentreOnNode, node); }
  void SnapToOrigin() { Moved(kSnapToOrigin, nullptr); }
  void SnapToNode(nxBase* node) { Moved(kSnapToNode, node); }
  CameraMove GetLastCameraMove() const { return lastMove; }
  nxBase* GetLastCameraMoveNode() const { return lastMoveNode; }
  nxBase* GetSelectedItem() const { return selectedItem; }
  void SelectObject(nxBase* node) { selectedItem = node; }
  void BeginViewerUndo() { ++viewerUndoDepth; }
  void EndViewerUndo() {
    if (viewerUndoDepth > 0) --viewerUndoDepth;
  }
  int GetViewerUndoDepth() const { return viewerUndoDepth; }

  // Render toggles, ray-traced mode and the toolbar's helper flags.
  bool GetShadersEnabled() const { return shadersEnabled; }
  bool GetAtmosphereEnabled() const { return atmosphereEnabled; }
  bool GetLightingEnabled() const { return lightingEnabled; }
  bool GetPathTracingEnabled() const { return pathTracingEnabled; }
  void SetRenderToggles(bool shaders, bool atmosphere, bool lighting, bool pathTracing) {
    shadersEnabled = shaders;
    atmosphereEnabled = atmosphere;
    lightingEnabled = lighting;
    pathTracingEnabled = pathTracing;
  }
  // The whole project, in the main window.
  bool IsMainProjectView() const;
  // Only for the main project view and while no operation keeps the previews idle.
  void ToggleRayTracedMode();
  bool GetHighDefinition() const { return highDefinition; }
  void SetHighDefinition(bool on) { highDefinition = on; }
  // Nothing while the previews are kept idle.
  void TogglePause();
  void SetObjectDisplayMode(int mode);
  void ToggleDepthOfFieldHelper();
  // Flips measuring and announces the camera.
  void ToggleMeasureMode();

 private:
  void Moved(CameraMove move, nxBase* node) {
    lastMove = move;
    lastMoveNode = node;
  }

  apProject* project = nullptr;   // not owned
  void* ownerWindow = nullptr;    // not owned
  nxBase* previewNode = nullptr;  // not owned
  int previewMode = kProjectPreview;
  bool compactFlag = false;
  double patchSize = 1000.0;
  bool depthOfFieldHelper = false;
  int objectDisplayMode = 2;
  int viewportWidth = 0;
  int viewportHeight = 0;
  int renderWorkLeft = 0;
  bool previewSuspended = false;
  unsigned int renderAborts = 0;
  bool paused = false;
  bool rayTracedMode = false;
  bool bucketRender = false;
  bool bucketThreadsPaused = false;
  bool restartRequested = false;
  bool sceneChanged = false;
  bool fullRebuild = false;
  bool rayportRestart = false;
  unsigned int viewResets = 0;
  unsigned int paintRefreshes = 0;
  bool focusPointMode = false;
  bool lookAtMode = false;
  bool measuring = false;
  bool pointerProbe = false;
  bool freeOrbit = false;
  CameraMove lastMove = kNoMove;
  nxBase* lastMoveNode = nullptr;  // not owned
  nxBase* selectedItem = nullptr;  // not owned
  int viewerUndoDepth = 0;
  bool shadersEnabled = true;
  bool atmosphereEnabled = false;
  bool lightingEnabled = false;
  bool pathTracingEnabled = false;
  bool highDefinition = false;
};
