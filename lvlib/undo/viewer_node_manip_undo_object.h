// LV2ViewerNodeManipUndoObject: one navigation step of a 3D preview: the view state of the node
// the preview looks through and the preview's camera choice, both put back when undone.
#pragma once

#include <cstdint>
#include <memory>

#include "lvlib/undo/undo_object.h"
#include "nxlib/foundation/string.h"
#include "ovmessenger/messenger.h"

class apSeeViewGLWidget;
class apViewObject;
class nxBase;

enum LV2CameraUndoAction : uint32_t {
  kCameraUndoNone = 0,
  kCameraUndoPosition = 1,
  kCameraUndoOrientation = 2,
  kCameraUndoZoom = 3,
  kCameraUndoOrbit = 4,
  kCameraUndoResetAltitude = 5,
  kCameraUndoResetOrientation = 6,
  kCameraUndoResetZoom = 7,
  kCameraUndoResetToRenderCamera = 8,
  kCameraUndoCentreOnFocusPoint = 9,
  kCameraUndoCentreOnObject = 10,
  kCameraUndoCentreOnOrigin = 11,
  kCameraUndoLookAtPoint = 12,
  kCameraUndoExposure = 13,
  kCameraUndoCopyViewToRenderCamera = 14,
  kCameraUndoSnapToObject = 15,
  kCameraUndoSnapToOrigin = 16,
};

// The description of an action, null above the last one.
const char* LV2CameraUndoActionText(LV2CameraUndoAction action);

class LV2ViewerNodeManipUndoObject : public LV2UndoObject, public Orvane::OVMessenger {
 public:
  static constexpr uint64_t kBaseSize = 1105;
  static constexpr unsigned int kExposureMergeInterval = 250;  // ms

  LV2ViewerNodeManipUndoObject();
  LV2ViewerNodeManipUndoObject(const LV2ViewerNodeManipUndoObject&) = delete;
  ~LV2ViewerNodeManipUndoObject() override;
  using LV2UndoObject::operator=;

  // Records the target's view state before a navigation step, by path or by pointer (then
  // forgotten when the node goes), with the canvas and its camera choice.
  void Set(const LV2CameraUndoAction& action, apSeeViewGLWidget* canvas, nxBase* target,
           bool byPath, const unsigned int& choice);
  // By path exactly for the choices that name the node by its place in the project.
  void SetForAction(const LV2CameraUndoAction& action, apSeeViewGLWidget* canvas, nxBase* target,
                    const unsigned int& choice);
  // The camera looked through (choice 9), found again by path when undone.
  void SetNode(nxBase* node);
  void UpdateDescription();

  bool IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const override;
  void Perform() override;
  uint64_t GetSize() const override;
  virtual LV2ViewerNodeManipUndoObject& operator=(const LV2ViewerNodeManipUndoObject& other);

  void HandleTargetDestroyed();
  void HandleCanvasDestroyed();

  LV2CameraUndoAction GetAction() const { return action; }
  bool IsByPath() const { return byPath; }
  const nxString& GetTargetPath() const { return targetPath; }
  nxBase* GetTarget() const { return target; }
  const nxString& GetViewedNodePath() const { return viewedNodePath; }
  apSeeViewGLWidget* GetCanvas() const { return canvas; }
  unsigned int GetCameraChoice() const { return cameraChoice; }
  const apViewObject* GetSnapshot() const { return snapshot.get(); }

 private:
  // Starts following the destruction of the target and the canvas held.
  void ListenToHeld();

  LV2CameraUndoAction action = kCameraUndoNone;
  bool byPath = false;
  nxString targetPath;
  nxBase* target = nullptr;  // not owned
  nxString viewedNodePath;
  apSeeViewGLWidget* canvas = nullptr;  // not owned
  unsigned int cameraChoice = 0;
  std::unique_ptr<apViewObject> snapshot;
};
