// The preview canvas's camera choice, what it looks through and its tooltip.
#include "lvlib/view3d/see_view_gl_widget.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/undo/undo_object.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/report.h"

void apSeeViewGLWidget::SetCameraChoice(uint32_t choice) {
  if (choice >= 1 && choice <= 7) {
    // Preview navigation never moves the render camera: its view goes to the free camera.
    if (IsViewingRenderCamera()) DetachFromRenderCamera();
    if (lookedThrough) StopListeningTo(lookedThrough);
    lookedThrough = nullptr;
    viewObject = dynamic_cast<apViewObject*>(cameraSlots[choice - 1]);
    cameraChoice = choice;
  } else if (choice == 0) {
    if (lookedThrough) StopListeningTo(lookedThrough);
    lookedThrough = nullptr;
    viewObject = nullptr;
    cameraChoice = choice;
    apProject* current = project ? project : LV2UndoObject::GetProject();
    nxBase* active = current ? current->PActiveCameraNode() : nullptr;
    if (!active) nxWarning(kNoActiveCameraWarning);
    viewObject = dynamic_cast<apViewObject*>(active);
  }
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}

bool apSeeViewGLWidget::IsViewingRenderCamera() const {
  apProject* current = project ? project : LV2UndoObject::GetProject();
  nxBase* active = current ? current->PActiveCameraNode() : nullptr;
  nxBase* viewed = GetViewedNode();
  // Neither a viewed camera nor an active one counts as viewing it too.
  if (!dynamic_cast<apCameraNode*>(viewed)) viewed = nullptr;
  return viewed == active;
}

void apSeeViewGLWidget::DetachFromRenderCamera() {
  if (!IsViewingRenderCamera()) return;
  auto* freeCamera = dynamic_cast<apCameraNode*>(cameraSlots[0]);
  if (freeCamera && viewObject) viewObject->CopyViewToCamera(freeCamera, useViewExposure != 0);
  if (lookedThrough) StopListeningTo(lookedThrough);
  lookedThrough = nullptr;
  cameraChoice = 1;
  viewObject = freeCamera;
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
  SendAMessage(kPreviewViewChangedMessage, nullptr);
  SendAMessage(kPreviewViewNodeChangedMessage, &cameraChoice);
}

void apSeeViewGLWidget::LookThroughCamera(nxBase* camera) { LookThrough(camera, 9); }

void apSeeViewGLWidget::LookThroughViewObject(nxBase* node) { LookThrough(node, 10); }

void apSeeViewGLWidget::LookThrough(nxBase* node, uint32_t choice) {
  auto* view = dynamic_cast<apViewObject*>(node);
  if (!view) return;
  if (node != GetViewedNode() && IsViewingRenderCamera()) DetachFromRenderCamera();
  if (lookedThrough) StopListeningTo(lookedThrough);
  lookedThrough = node;
  viewObject = view;
  cameraChoice = choice;
  ListenTo(node, kNxNodeDestroyedMessage,
           Orvane::OVMessageRouter<apSeeViewGLWidget>(
               this, &apSeeViewGLWidget::HandleLookedThroughDestroyed));
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}

void apSeeViewGLWidget::HandleLookedThroughDestroyed() {
  lookedThrough = nullptr;
  viewObject = nullptr;
  // The free camera takes over where the followed node was looked through.
  if (cameraChoice == kLookThroughCamera || cameraChoice == kLookThroughViewObject)
    SetCameraChoice(1);
}

float apSeeViewGLWidget::GetLightExposure() const {
  const auto* camera = dynamic_cast<const apCameraNode*>(viewObject);
  double exposure = 1.0;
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
