// The preview canvas's one-shot camera operations: each is one undo step recording the whole
// view before it changes; exposure and near-clip steps merge within a short interval.
#include <algorithm>
#include <cmath>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/undo/preview_clip_plane_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "ovmessenger/message.h"

namespace {

constexpr double kMinExposure = 1e-6;
constexpr double kMaxExposure = 1e6;
constexpr float kExposureStep = 0.25f;

bool SceneBusy() { return apRenderPreparationCount.load() > 0; }

void Add(const Orvane::OVUndoObjectRef& entry) {
  if (!entry) return;
  if (Orvane::OVUndoManager* manager = Orvane::OVUndoManager::Instance()) manager->AddUndo(entry);
}

}  // namespace

std::shared_ptr<LV2PreviewClipPlaneUndoObject> apSeeViewGLWidget::MakeNearClipUndo() {
  auto undo = std::make_shared<LV2PreviewClipPlaneUndoObject>();
  undo->Set(this);
  return undo;
}

void apSeeViewGLWidget::ScaleNearClip(double factor) {
  if (SceneBusy()) return;
  std::shared_ptr<LV2PreviewClipPlaneUndoObject> undo = MakeNearClipUndo();
  nearClip *= factor;
  Redraw();
  Add(undo);
}

void apSeeViewGLWidget::DecreaseNearClip() { ScaleNearClip(0.1); }

void apSeeViewGLWidget::IncreaseNearClip() { ScaleNearClip(10.0); }

bool apSeeViewGLWidget::ViewSupportsExposure() const {
  return viewObject && viewObject->DoYouSupportExposure();
}

void apSeeViewGLWidget::SetExposureStops(float stops) {
  if (!ViewSupportsExposure()) return;
  StartCameraUndoToken();
  std::shared_ptr<LV2ViewerNodeManipUndoObject> undo = MakeViewerNodeUndo(kCameraUndoExposure);
  if (nxBase* node = GetViewedNode()) {
    const double exposure =
        std::clamp(std::pow(2.0, static_cast<double>(stops)), kMinExposure, kMaxExposure);
    node->SetParam("light_exposure", exposure, nxWhoSystem, false);
  }
  Add(undo);
  EndCameraUndoToken();
}

void apSeeViewGLWidget::StepExposure(float stops) {
  if (!ViewSupportsExposure() || SceneBusy()) return;
  StartCameraUndoToken();
  std::shared_ptr<LV2ViewerNodeManipUndoObject> undo = MakeViewerNodeUndo(kCameraUndoExposure);
  AdjustExposure(stops);
  Add(undo);
  EndCameraUndoToken();
}

void apSeeViewGLWidget::IncreaseExposure() { StepExposure(kExposureStep); }

void apSeeViewGLWidget::DecreaseExposure() { StepExposure(-kExposureStep); }

void apSeeViewGLWidget::HandleExposureSliderMessage(Orvane::OVMessage& message) {
  switch (message.GetMessageID()) {
    case kExposureSliderChangedMessage:
      IncreaseExposure();
      break;
    case kExposureSliderResetMessage:
      DecreaseExposure();
      break;
    case kExposureSliderDraggedMessage:
      if (const auto* stops = static_cast<const float*>(message.GetData()))
        SetExposureStops(*stops);
      break;
    default:
      break;
  }
}
