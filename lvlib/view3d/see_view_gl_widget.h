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
};
