// The preview canvas's camera choice, what it looks through and its tooltip.
#include "lvlib/view3d/see_view_gl_widget.h"

#include <algorithm>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/undo/undo_object.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/report.h"

// Chooses which node the preview looks through and keeps that choice valid while nodes come and
// go. The state is shared by three fields: the choice number, the view object looked through, and
// the node picked for choices 9 and 10. A switch first moves off the render camera if needed, then
// sets these fields, then announces the result. Nodes looked through as the active camera or by
// choice 9 or 10 are followed, so that their destruction sends the view back to the free camera.
apProject* apSeeViewGLWidget::CurrentProject() const {
  return project ? project : LV2UndoObject::GetProject();
}

nxBase* apSeeViewGLWidget::GetActiveCamera() const {
  apProject* current = CurrentProject();
  return current ? current->PActiveCameraNode() : nullptr;
}

// Choices 1 to 7 are one above their slot, so choice 1 reads slot 0 and choice 7 reads slot 6.
// Choice 9 reads slot 7, and choice 8 gives null.
nxBase* apSeeViewGLWidget::GetNodeForCameraChoice(int choice) const {
  if (choice == 0) return GetActiveCamera();
  if (choice >= 1 && choice <= 7) return cameraSlots[choice - 1];
  if (choice == static_cast<int>(kLookThroughCamera)) return cameraSlots[kProjectCameraSlot];
  if (choice == static_cast<int>(kLookThroughViewObject)) return GetViewedNode();
  return nullptr;
}

void apSeeViewGLWidget::UseActiveCameraView() {
  // In node previews the render view stays the second camera's (RenderViewObject).
  viewObject = dynamic_cast<apViewObject*>(GetActiveCamera());
}

// The second message carries a pointer to the member itself, so callers must store the new choice
// first.
void apSeeViewGLWidget::AnnounceViewChoice() {
  SendAMessage(kPreviewViewChangedMessage, nullptr);
  SendAMessage(kPreviewViewNodeChangedMessage, &cameraChoice);
}

void apSeeViewGLWidget::FollowViewNode(nxBase* node) {
  if (!node) return;
  // Someone else's StopListeningTo may have dropped the route; then the entry is stale.
  auto known = std::find(followedViewNodes.begin(), followedViewNodes.end(), node);
  if (known != followedViewNodes.end() && IsTalkingWith(node)) return;
  // A stale entry is reused, so a node is listed once even when its route has to be installed
  // again.
  if (known == followedViewNodes.end()) followedViewNodes.push_back(node);
  ListenTo(node, kNxNodeAboutToBeDestroyedMessage,
           Orvane::OVMessageRouter<apSeeViewGLWidget>(
               this, &apSeeViewGLWidget::HandleViewedNodeDestroyed));
}

void apSeeViewGLWidget::SetCameraChoice(uint32_t choice) {
  // Without a project there is nothing to look through, nor anyone to tell.
  if (!CurrentProject()) return;
  if (choice >= 1 && choice <= 7) {
    // Preview navigation never moves the render camera: its view goes to the free camera.
    if (IsViewingRenderCamera()) DetachFromRenderCamera();
    lookedThrough = nullptr;
    viewObject = dynamic_cast<apViewObject*>(cameraSlots[choice - 1]);
    cameraChoice = choice;
  } else if (choice == 0) {
    if (nxBase* active = GetActiveCamera()) {
      UseActiveCameraView();
      lookedThrough = nullptr;
      cameraChoice = 0;
      FollowViewNode(active);
    } else {
      // Only the view is cleared here; the choice number keeps its former value and is still
      // announced below.
      viewObject = nullptr;
      nxWarning(kNoActiveCameraWarning);
    }
  }
  AnnounceViewChoice();
}

bool apSeeViewGLWidget::IsViewingRenderCamera() const {
  nxBase* active = GetActiveCamera();
  nxBase* viewed = GetViewedNode();
  // Neither a viewed camera nor an active one counts as viewing it too.
  if (!dynamic_cast<apCameraNode*>(viewed)) viewed = nullptr;
  // With no active camera, a viewed node that is not a camera also gives true, since both sides
  // are then null.
  return viewed == active;
}

void apSeeViewGLWidget::DetachFromRenderCamera() {
  if (!IsViewingRenderCamera()) return;
  auto* freeCamera = dynamic_cast<apCameraNode*>(cameraSlots[0]);
  // The copy has to run before the view object is replaced below, while it still points at the
  // render camera's view.
  if (freeCamera && viewObject) viewObject->CopyViewToCamera(freeCamera, useViewExposure != 0);
  lookedThrough = nullptr;
  cameraChoice = 1;
  viewObject = freeCamera;
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
  AnnounceViewChoice();
}

void apSeeViewGLWidget::LookThroughCamera(nxBase* camera) { LookThrough(camera, 9); }

void apSeeViewGLWidget::LookThroughViewObject(nxBase* node) { LookThrough(node, 10); }

void apSeeViewGLWidget::LookThrough(nxBase* node, uint32_t choice) {
  auto* view = dynamic_cast<apViewObject*>(node);
  if (!view || !CurrentProject()) return;
  // Detaching resets the view, the node and the choice, so it must come before they are assigned
  // below.
  if (IsViewingRenderCamera()) DetachFromRenderCamera();
  if (choice == kLookThroughCamera) cameraSlots[kProjectCameraSlot] = node;
  lookedThrough = node;
  viewObject = view;
  cameraChoice = choice;
  FollowViewNode(node);
  AnnounceViewChoice();
}

void apSeeViewGLWidget::HandleViewedNodeDestroyed(Orvane::OVMessenger*,
                                                  Orvane::OVMessage& message) {
  auto* node = static_cast<nxBase*>(message.GetData());
  if (!node) return;
  followedViewNodes.erase(std::remove(followedViewNodes.begin(), followedViewNodes.end(), node),
                          followedViewNodes.end());
  if (cameraSlots[kProjectCameraSlot] == node) cameraSlots[kProjectCameraSlot] = nullptr;
  if (lookedThrough == node) lookedThrough = nullptr;
  // A node followed earlier only matters while it still owns the view.
  if (!viewObject || viewObject->Owner() != node) return;
  // Clearing the view first keeps the switch from copying out of the dying node: a detach skips
  // its copy when there is no view. Without a project the switch returns early and the view stays
  // null.
  viewObject = nullptr;
  SetCameraChoice(1);
}

float apSeeViewGLWidget::GetLightExposure() const {
  const auto* camera = dynamic_cast<const apCameraNode*>(viewObject);
  double exposure = 1.0;
  // A null view fails the cast too, so it also gives the neutral exposure of 1, as does a camera
  // whose parameter can't be read.
  if (camera == nullptr || !camera->GetParam("light_exposure", exposure, nxWhoSystem)) return 1.0f;
  return static_cast<float>(exposure);
}

void apSeeViewGLWidget::ShowTooltip(const Orvane::OVRect& hotRect, const std::string& text) {
  tooltip.HideImmediately();
  tooltip.SetHotRect(hotRect);
  tooltip.SetText(text);
  tooltip.Display(*this);
}

void apSeeViewGLWidget::HideTooltip() { tooltip.Hide(); }

void apSeeViewGLWidget::ToggleDepthOfFieldHelper() {
  depthOfFieldHelper = !depthOfFieldHelper;
  Redraw();
}
