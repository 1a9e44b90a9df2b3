// The preview canvas's camera choice and near clip.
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

apSeeViewGLWidget::~apSeeViewGLWidget() = default;

void apSeeViewGLWidget::SetCameraChoice(uint32_t choice) {
  if (choice <= 7) {
    if (lookedThrough) StopListeningTo(lookedThrough);
    lookedThrough = nullptr;
    viewObject = nullptr;
    cameraChoice = choice;
    if (choice == 0) {
      apProject* project = LV2UndoObject::GetProject();
      nxBase* active = project ? project->PActiveCameraNode() : nullptr;
      if (!active) nxWarning(kNoActiveCameraWarning);
      viewObject = dynamic_cast<apViewObject*>(active);
    }
  }
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}

void apSeeViewGLWidget::LookThroughCamera(nxBase* camera) { LookThrough(camera, 9); }

void apSeeViewGLWidget::LookThroughViewObject(nxBase* node) { LookThrough(node, 10); }

void apSeeViewGLWidget::LookThrough(nxBase* node, uint32_t choice) {
  auto* view = dynamic_cast<apViewObject*>(node);
  if (!view) return;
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
}

void apSeeViewGLWidget::Redraw() { ++redraws; }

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

// ---- Added with the preview pane (see the header's matching block).

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/shader.h"

void apSeeViewGLWidget::SetupForProject(apProject* newProject, void* newOwnerWindow, nxBase* node) {
  project = newProject;
  ownerWindow = newOwnerWindow;
  previewNode = node;
  if (!node)
    previewMode = kProjectPreview;
  else if (dynamic_cast<nxHeightfield*>(node))
    previewMode = kHeightfieldPreview;
  else if (dynamic_cast<nxShader*>(node))
    previewMode = kShaderPreview;
  else
    previewMode = 4;
}

nxBase* apSeeViewGLWidget::GetCameraNodeForChoice(int choice) const {
  if (choice == 0) {
    apProject* p = project ? project : LV2UndoObject::GetProject();
    return p ? p->PActiveCameraNode() : nullptr;
  }
  if (choice == static_cast<int>(kLookThroughCamera) ||
      choice == static_cast<int>(kLookThroughViewObject))
    return lookedThrough;
  return nullptr;
}

nxBase* apSeeViewGLWidget::GetViewedNode() const {
  return GetCameraNodeForChoice(static_cast<int>(cameraChoice));
}

int apSeeViewGLWidget::RenderStep() {
  if (renderWorkLeft > 0) --renderWorkLeft;
  return renderWorkLeft;
}

void apSeeViewGLWidget::RequestRestart(bool rebuild) {
  restartRequested = true;
  sceneChanged = true;
  if (rebuild) fullRebuild = true;
  rayportRestart = true;
}

void apSeeViewGLWidget::ClearRestartRequests() {
  restartRequested = sceneChanged = fullRebuild = rayportRestart = false;
}

void apSeeViewGLWidget::ResetView(bool) { ++viewResets; }

void apSeeViewGLWidget::LeavePickModes() {
  focusPointMode = lookAtMode = measuring = false;
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}

bool apSeeViewGLWidget::IsMainProjectView() const {
  const auto* main = static_cast<const apApplicationWindow*>(ownerWindow);
  return IsProjectView() && main != nullptr && GetOwningWindow() == main;
}

void apSeeViewGLWidget::ToggleRayTracedMode() {
  if (!IsMainProjectView() || apRenderPreparationCount.load() > 0) return;
  rayTracedMode = !rayTracedMode;
}

void apSeeViewGLWidget::TogglePause() {
  if (apRenderPreparationCount.load() > 0) return;
  paused = !paused;
}

void apSeeViewGLWidget::SetObjectDisplayMode(int mode) {
  objectDisplayMode = mode;
  Redraw();
}

void apSeeViewGLWidget::ToggleDepthOfFieldHelper() {
  depthOfFieldHelper = !depthOfFieldHelper;
  Redraw();
}

void apSeeViewGLWidget::ToggleMeasureMode() {
  measuring = !measuring;
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}
