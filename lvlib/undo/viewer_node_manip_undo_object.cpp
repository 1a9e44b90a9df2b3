// The viewer-node undo object: recording, recognising and restoring a preview's view.
#include "lvlib/undo/viewer_node_manip_undo_object.h"

#include <array>

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"
#include "orvane/core/message_ids.h"

namespace {

// Indexed by the value of LV2CameraUndoAction, so the order must match the enum:
// kCameraUndoExposure is 13 and finds "Camera exposure". A new action needs its text at the same
// position.
constexpr std::array<const char*, 17> kActionTexts = {
    "Camera Undo Error",
    "Camera position",
    "Camera orientation",
    "Camera zoom",
    "Camera orbit",
    "Reset camera altitude",
    "Reset camera orientation",
    "Reset camera zoom",
    "Reset to current render camera",
    "Centre on focus point",
    "Centre on object or shader",
    "Centre on origin",
    "Camera Look-At point",
    "Camera exposure",
    "Copy view to render camera",
    "Snap to object or shader",
    "Snap to origin",
};

}  // namespace

const char* LV2CameraUndoActionText(LV2CameraUndoAction action) {
  // The unsigned index needs only the upper bound check: 16 is the last valid value and 17 gives
  // null.
  const auto index = static_cast<uint32_t>(action);
  return index < kActionTexts.size() ? kActionTexts[index] : nullptr;
}

LV2ViewerNodeManipUndoObject::LV2ViewerNodeManipUndoObject() = default;

LV2ViewerNodeManipUndoObject::~LV2ViewerNodeManipUndoObject() = default;

// Neither pointer is owned, so the destroyed messages are what keeps them from dangling. A step
// recorded by path has a null target and follows only the canvas.
void LV2ViewerNodeManipUndoObject::ListenToHeld() {
  if (target)
    ListenTo(target, kNxNodeDestroyedMessage,
             Orvane::OVMessageRouter<LV2ViewerNodeManipUndoObject>(
                 this, &LV2ViewerNodeManipUndoObject::HandleTargetDestroyed));
  if (canvas)
    ListenTo(canvas, Orvane::kOVControlDestroyedMessage,
             Orvane::OVMessageRouter<LV2ViewerNodeManipUndoObject>(
                 this, &LV2ViewerNodeManipUndoObject::HandleCanvasDestroyed));
}

void LV2ViewerNodeManipUndoObject::Set(const LV2CameraUndoAction& newAction,
                                       apSeeViewGLWidget* newCanvas, nxBase* newTarget,
                                       bool newByPath, const unsigned int& choice) {
  // The old subscriptions must end while the old pointers are still known, before they are cleared
  // below.
  if (target) StopListeningTo(target);
  if (canvas) StopListeningTo(canvas);
  action = kCameraUndoNone;
  targetPath = nxString();
  target = nullptr;
  canvas = nullptr;
  cameraChoice = 0;
  snapshot.reset();
  // Leaves an empty step: the action is kCameraUndoNone and there is no snapshot, so Perform
  // returns at once.
  if (!newTarget) {
    UpdateDescription();
    return;
  }
  action = newAction;
  byPath = newByPath;
  // Only one of targetPath and target is filled, and byPath tells Perform which one to use.
  if (byPath)
    targetPath = newTarget->NameAndPath();
  else
    target = newTarget;
  cameraChoice = choice;
  canvas = newCanvas;
  ListenToHeld();
  // A target without view state gets no snapshot, so undoing the step does nothing.
  if (auto* view = dynamic_cast<apViewObject*>(newTarget))
    snapshot = std::make_unique<apViewObject>(*view);
  // Exposure changes arrive as a stream, so only they are marked mergeable here; IsThisYou decides
  // whether the next change still belongs to the same step.
  if (action == kCameraUndoExposure) {
    StartMergeInterval(kExposureMergeInterval);
    m_mergeable = true;
  }
  UpdateDescription();
}

void LV2ViewerNodeManipUndoObject::SetForAction(const LV2CameraUndoAction& newAction,
                                                apSeeViewGLWidget* newCanvas, nxBase* newTarget,
                                                const unsigned int& choice) {
  // The active camera and the nodes looked through are found again where they stand in the
  // project; the canvas's own cameras are held by pointer.
  const bool path = choice == 0 || choice == apSeeViewGLWidget::kLookThroughCamera ||
                    choice == apSeeViewGLWidget::kLookThroughViewObject;
  // Choice 1, the free camera, gives false here and so keeps the target by pointer.
  Set(newAction, newCanvas, newTarget, path, choice);
}

void LV2ViewerNodeManipUndoObject::SetNode(nxBase* node) {
  viewedNodePath = node ? node->NameAndPath() : nxString();
}

void LV2ViewerNodeManipUndoObject::UpdateDescription() {
  if (const char* text = LV2CameraUndoActionText(action)) m_description = text;
}

// Decides whether other continues this step. Type, base class check, action and canvas must all
// agree before the target and the camera choice are weighed.
bool LV2ViewerNodeManipUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  auto* that = dynamic_cast<const LV2ViewerNodeManipUndoObject*>(other.get());
  if (!that || !LV2UndoObject::IsThisYou(other)) return false;
  if (action != that->action) return false;
  const bool sameTarget =
      byPath == that->byPath && targetPath == that->targetPath && target == that->target;
  if (canvas != that->canvas) return false;
  // A step made through the active camera is the same view as the next one made after the
  // canvas switched to the free camera; not the other way round.
  const bool activeThenFree = cameraChoice == 0 && that->cameraChoice == 1;
  // With the same target, choices 0 and 0 match, 0 then 1 matches, and 1 then 0 does not. With
  // different targets only 0 then 1 passes, as when the first step names its node by path and the
  // next holds one by pointer.
  if (sameTarget) {
    if (cameraChoice != that->cameraChoice && !activeThenFree) return false;
  } else if (!activeThenFree) {
    return false;
  }
  // Checked last, so that the timestamp moves only when everything else has matched.
  if (action == kCameraUndoExposure) {
    if (MergeIntervalElapsed()) return false;
    // Recognising a change extends the window the stream may continue in.
    const_cast<LV2ViewerNodeManipUndoObject*>(this)->TouchTimestamp();
  }
  return true;
}

// Puts back the camera choice first and the view state after it. The node is looked up at this
// moment; if it is gone, the cast of a null pointer gives null and neither is changed.
void LV2ViewerNodeManipUndoObject::Perform() {
  if (action == kCameraUndoNone || !snapshot) return;
  nxBase* node = byPath ? FindNode(targetPath) : target;
  auto* view = dynamic_cast<apViewObject*>(node);
  if (!view) return;
  // Without a canvas only the view state is restored, and a canvas that already has the right
  // choice is not switched again.
  if (canvas && canvas->GetCameraChoice() != cameraChoice) {
    if (cameraChoice == apSeeViewGLWidget::kLookThroughCamera) {
      // The node looked through may have been removed since, or never set with SetNode; then only
      // the choice itself is restored.
      nxBase* viewed = viewedNodePath.Length() ? FindNode(viewedNodePath) : nullptr;
      if (!viewed)
        canvas->SetCameraChoice(cameraChoice);
      else if (viewed->RegisteredClassName() == nxString("camera"))
        canvas->LookThroughCamera(viewed);
      else
        canvas->LookThroughViewObject(viewed);
    } else {
      canvas->SetCameraChoice(cameraChoice);
    }
  }
  view->CopyViewObject(snapshot.get(), true);
  if (apApplicationWindow* window = GetApplicationWindow()) window->RefreshNodePreview();
}

// The base size is counted whether or not there is a snapshot: paths of 10 and 0 characters give
// 1105 + 10 + 0 = 1115.
uint64_t LV2ViewerNodeManipUndoObject::GetSize() const {
  return kBaseSize + targetPath.Length() + viewedNodePath.Length();
}

LV2ViewerNodeManipUndoObject& LV2ViewerNodeManipUndoObject::operator=(
    const LV2ViewerNodeManipUndoObject& other) {
  if (this == &other) return *this;
  LV2UndoObject::operator=(other);
  // Stops following the old nodes before the pointers are overwritten. ListenToHeld then
  // subscribes this object itself, because the subscriptions of other do not come along with the
  // copied pointers.
  if (target) StopListeningTo(target);
  if (canvas) StopListeningTo(canvas);
  action = other.action;
  byPath = other.byPath;
  targetPath = other.targetPath;
  target = other.target;
  viewedNodePath = other.viewedNodePath;
  canvas = other.canvas;
  cameraChoice = other.cameraChoice;
  // Copied in full, so both objects own their snapshot and either can be destroyed first.
  snapshot = other.snapshot ? std::make_unique<apViewObject>(*other.snapshot) : nullptr;
  ListenToHeld();
  return *this;
}

// Perform finds no node afterwards and does nothing.
void LV2ViewerNodeManipUndoObject::HandleTargetDestroyed() { target = nullptr; }

// The step still works without its canvas: Perform skips the camera choice and restores the view
// state.
void LV2ViewerNodeManipUndoObject::HandleCanvasDestroyed() { canvas = nullptr; }
