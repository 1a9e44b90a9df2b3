// The preview canvas's one-shot camera operations: each is one undo step recording the whole
// view before it changes; exposure and near-clip steps merge within a short interval. Also the
// camera placement and navigation frame those operations and the navigation handler use.
#include <algorithm>
#include <cmath>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/preview_clip_plane_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/undo/undo_object.h"
#include "lvlib/view3d/node_param_reads.h"
#include "lvlib/view3d/node_preview_drawing.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/render/view.h"
#include "ovmessenger/message.h"

namespace {

// Limits on the exposure value itself, not on stops. Since the value is two to the power of the
// stops, they take effect at about 19.9 stops either way.
constexpr double kMinExposure = 1e-6;
constexpr double kMaxExposure = 1e6;
constexpr float kExposureStep = 0.25f;
// The axis cameras stand 10,000 km out, so an orthographic view sees everything in front.
constexpr double kPresetDistance = 10000000.0;
// A box that is a single point is framed as if it were this big.
constexpr double kPointFrameSize = 5.0;

// A null node gives false, so callers can pass a lookup result without checking it first.
bool IsCamera(const nxBase* node) { return dynamic_cast<const apCameraNode*>(node) != nullptr; }

using apview3d::ReadFlag;
using apview3d::ReadVector;

// An axis view's reset: its rotation and the component of "position" that puts it out on its
// axis, looking at the origin.
struct PresetOrientation {
  // Compared with cameraChoice; only 2 to 7 have an entry here.
  uint32_t choice;
  nxVector rotation;
  // Index into the position vector. The other two components keep their values on a reset, so the
  // view stays over the same spot.
  int axis;
  double value;
};
// Rotation, axis and sign belong together: choice 4 has no rotation and stands at -10,000,000 on
// axis 2, while choice 5 is turned by 180 degrees and stands at the positive end. Changing one
// without the others would turn the camera away from the origin.
constexpr PresetOrientation kPresetOrientations[] = {
    {2, {-90, 0, 0}, 1, kPresetDistance}, {3, {90, 0, 0}, 1, -kPresetDistance},
    {4, {0, 0, 0}, 2, -kPresetDistance},  {5, {0, -180, 0}, 2, kPresetDistance},
    {6, {0, 90, 0}, 0, -kPresetDistance}, {7, {0, -90, 0}, 0, kPresetDistance},
};

}  // namespace

// Runs a change as one undo step. The undo object must be made before the change runs, or it would
// hold the new view instead of the old one. The change is called before this returns, so the
// lambdas passed in can capture locals by reference. The entry is added even if the change
// returned early without moving anything.
template <class Change>
void apSeeViewGLWidget::CameraStep(LV2CameraUndoAction action, Change change) {
  StartCameraUndoToken();
  std::shared_ptr<LV2ViewerNodeManipUndoObject> undo = MakeViewerNodeUndo(action);
  change();
  AddUndoEntry(undo);
  EndCameraUndoToken();
}

// The message points at a local copy of the choice, which is gone once this returns, so a receiver
// must copy the value and not keep the pointer.
void apSeeViewGLWidget::AnnounceCameraChange() {
  uint32_t announced = cameraChoice;
  SendAMessage(kPreviewCameraChangedMessage, &announced);
}

// Null outside project mode when secondCamera is unset or is not a view object. Callers compare
// the result with viewObject to tell whether the view being moved is also the one being rendered.
apViewObject* apSeeViewGLWidget::RenderViewObject() const {
  if (previewMode == kModeProject) return viewObject;
  return dynamic_cast<apViewObject*>(secondCamera);
}

std::shared_ptr<LV2PreviewClipPlaneUndoObject> apSeeViewGLWidget::MakeNearClipUndo() {
  auto undo = std::make_shared<LV2PreviewClipPlaneUndoObject>();
  undo->Set(this);
  return undo;
}

// The near clip is a member of the widget, not a node parameter, so this uses its own undo object
// and no camera undo token. That object is made before the multiplication. Steps are factors of
// ten: 1 goes to 0.1, and back to 1.
void apSeeViewGLWidget::ScaleNearClip(double factor) {
  if (SceneBusy()) return;
  std::shared_ptr<LV2PreviewClipPlaneUndoObject> undo = MakeNearClipUndo();
  nearClip *= factor;
  Redraw();
  AddUndoEntry(undo);
}

void apSeeViewGLWidget::DecreaseNearClip() { ScaleNearClip(0.1); }

void apSeeViewGLWidget::IncreaseNearClip() { ScaleNearClip(10.0); }

bool apSeeViewGLWidget::ViewSupportsExposure() const {
  return viewObject && viewObject->DoYouSupportExposure();
}

// Sets an absolute exposure, where StepExposure makes a relative change. 0 stops gives 1, 3 stops
// gives 8, and 20 stops would give 1,048,576 but is held at 1,000,000.
void apSeeViewGLWidget::SetExposureStops(float stops) {
  if (!ViewSupportsExposure()) return;
  StartCameraUndoToken();
  std::shared_ptr<LV2ViewerNodeManipUndoObject> undo = MakeViewerNodeUndo(kCameraUndoExposure);
  if (nxBase* node = GetViewedNode()) {
    const double exposure =
        std::clamp(std::pow(2.0, static_cast<double>(stops)), kMinExposure, kMaxExposure);
    node->SetParam("light_exposure", exposure, nxWhoSystem, false);
  }
  AddUndoEntry(undo);
  EndCameraUndoToken();
}

void apSeeViewGLWidget::StepExposure(float stops) {
  if (!ViewSupportsExposure() || SceneBusy()) return;
  StartCameraUndoToken();
  std::shared_ptr<LV2ViewerNodeManipUndoObject> undo = MakeViewerNodeUndo(kCameraUndoExposure);
  AdjustExposure(stops);
  AddUndoEntry(undo);
  EndCameraUndoToken();
}

void apSeeViewGLWidget::IncreaseExposure() { StepExposure(kExposureStep); }

void apSeeViewGLWidget::DecreaseExposure() { StepExposure(-kExposureStep); }

// The first two messages each move the exposure by one fixed step, up and down, and their data is
// not read. Only the dragged message carries a value, a float in stops, and it is ignored when its
// data is null.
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

// Moves the camera back along its own forward direction from wherever it stands, so position and
// rotation must already be set. The move is relative: a second call would back off by the same
// distance again.
void apSeeViewGLWidget::PlacePresetCamera(nxBase* camera, int choice) {
  if (!camera) return;
  nxVector position = ReadVector(camera, "position");
  if (choice >= 2 && choice <= 7)
    if (auto* view = dynamic_cast<apViewObject*>(camera))
      position = position - view->ForwardVector() * kPresetDistance;
  camera->SetParam("position", position, nxWhoSystem, false);
}

// Moves the view without turning it, so that the point lies straight ahead. It records no undo
// step; callers wrap it in CameraStep. The node is looked up after detaching, so the move applies
// to the node viewed from then on.
void apSeeViewGLWidget::CentreViewOnPoint(const nxVector& point) {
  if (SceneBusy() || !viewObject) return;
  DetachFromRenderCamera();
  nxBase* node = GetViewedNode();
  if (!viewObject || !node) return;
  const nxProjectionMode mode = viewObject->ProjectionMode();
  // In perspective the point ends up focusDistance ahead: with forward (0, 0, 1) and a distance of
  // 500, centring on the origin gives (0, 0, -500). In an orthographic view distance does not
  // change the apparent size, so the camera can stand far out.
  if (mode == kProjectionPerspective) {
    SetupViewFromViewObject(viewObject, ImageAspect());
    node->SetParam("position", point - viewObject->ForwardVector() * focusDistance, nxWhoSystem,
                   false);
  } else if (mode == kProjectionOrthographic) {
    node->SetParam("position", point - viewObject->ForwardVector() * kPresetDistance, nxWhoSystem,
                   false);
  }
  AnnounceCameraChange();
  Redraw();
  if (viewObject == RenderViewObject()) StartRender(true, true);
}

// Puts the viewpoint on the point itself, whereas CentreViewOnPoint stands back from it. The
// rotation is kept, and the undo step is again left to the caller.
void apSeeViewGLWidget::MoveViewTo(const nxVector& point) {
  if (SceneBusy() || !viewObject) return;
  DetachFromRenderCamera();
  nxBase* node = GetViewedNode();
  if (!viewObject || !node) return;
  node->SetParam("position", point, nxWhoSystem, false);
  AnnounceCameraChange();
  Redraw();
  if (viewObject == RenderViewObject()) StartRender(true, true);
}

// Copies only the position of the active camera; rotation and lens stay as they are. Nothing is
// recorded if either node is not a camera or both are the same one.
void apSeeViewGLWidget::ResetToRenderCameraPosition() {
  nxBase* viewed = GetViewedNode();
  apProject* current = project ? project : LV2UndoObject::GetProject();
  nxBase* active = current ? current->PActiveCameraNode() : nullptr;
  if (!IsCamera(viewed) || !IsCamera(active) || viewed == active) return;
  CameraStep(kCameraUndoResetToRenderCamera, [&] {
    viewed->SetParam("position", ReadVector(active, "position"), nxWhoSystem, false);
    // An axis view has to stand far out, so it is backed off from the position just copied. This
    // must follow the SetParam above, because PlacePresetCamera reads the position back from the
    // node.
    if (cameraChoice >= 2 && cameraChoice <= 7)
      PlacePresetCamera(viewed, static_cast<int>(cameraChoice));
  });
  Redraw();
  restartRequested = 1;
}

// With choice 4, a camera at (10, 20, 30) goes to (10, 20, -10,000,000) with zero rotation. For a
// choice without a preset the same position is written back, and the step is still recorded.
void apSeeViewGLWidget::ResetOrientation() {
  nxBase* viewed = GetViewedNode();
  if (!IsCamera(viewed)) return;
  CameraStep(kCameraUndoResetOrientation, [&] {
    nxVector position = ReadVector(viewed, "position");
    for (const PresetOrientation& preset : kPresetOrientations) {
      if (preset.choice != cameraChoice) continue;
      viewed->SetParam("rotation", preset.rotation, nxWhoSystem, false);
      viewed->SetParam("orthographic", static_cast<unsigned char>(1), nxWhoSystem, false);
      position[preset.axis] = preset.value;
    }
    viewed->SetParam("position", position, nxWhoSystem, false);
  });
  Redraw();
  restartRequested = 1;
}

void apSeeViewGLWidget::CentreOnFocusPoint() {
  CameraStep(kCameraUndoCentreOnFocusPoint, [&] { CentreViewOnPoint(focusPoint); });
}

void apSeeViewGLWidget::CentreOnOrigin() {
  CameraStep(kCameraUndoCentreOnOrigin, [&] { CentreViewOnPoint(nxVector(0, 0, 0)); });
}

void apSeeViewGLWidget::CentreOnSubject() {
  // The fallback records its own step, so this must return before the CameraStep below or one
  // command would add two.
  if (!previewedItem) {
    CentreOnFocusPoint();
    return;
  }
  CameraStep(kCameraUndoCentreOnObject, [&] { CentreViewOnPoint(GetPreviewPatchBox().Centre()); });
}

void apSeeViewGLWidget::SnapToOrigin() {
  CameraStep(kCameraUndoCentreOnOrigin, [&] { MoveViewTo(nxVector(0, 0, 0)); });
}

void apSeeViewGLWidget::SnapToSubject() {
  if (!previewedItem) return;
  SnapToNode(previewedItem);
}

void apSeeViewGLWidget::SnapToNode(nxBase* node) {
  if (!node) return;
  CameraStep(kCameraUndoCentreOnOrigin, [&] {
    // Without a handler there is nowhere to go, but the step is recorded all the same.
    if (apPreviewHandler* handler = apNodePreviewHandler(node))
      MoveViewTo(handler->Transform().Point(handler->HandlePositionL()));
  });
}

void apSeeViewGLWidget::FrameNode(nxBase* node) {
  apPreviewHandler* handler = apNodePreviewHandler(node);
  if (!handler || !viewObject) return;
  CameraStep(kCameraUndoCentreOnObject, [&] {
    const nxBoundingBox box = handler->Transform().BoundingBox(handler->BoundingBoxL());
    const nxVector centre = box.Centre();
    // The box diagonal, which is the diameter of a sphere around the box, so the framing holds
    // from any direction. A size of zero would put a perspective camera right on the centre.
    double size = (box.max - box.min).Length();
    if (size == 0.0) size = kPointFrameSize;
    // The smaller of the two fields of view must take in the whole box.
    const double aspect = areaWidth / nxView::GuardedDivisor(areaHeight);
    // Capped below 180 degrees, where the tangent of the half angle would run off to infinity. A
    // horizontal 90 degrees at aspect 2 gives a vertical field of about 53 degrees, which is then
    // the smaller one.
    const double hf = std::min(fieldOfView, 179.0);
    const double vf = 2.0 * std::atan(std::tan(hf * 0.5 * apViewObject::kDegToRad) / aspect) *
                      apViewObject::kRadToDeg;
    // The sphere's radius is half of size, so dividing the full size by the sine stands twice as
    // far off as a tight fit. At 60 degrees a diagonal of 100 gives a distance of 200.
    const double a = std::min(vf, hf);
    const double distance =
        size / nxView::GuardedDivisor(std::sin(a * 0.5 * apViewObject::kDegToRad));

    DetachFromRenderCamera();
    SetupViewFromViewObject(viewObject, ImageAspect());
    nxBase* viewed = GetViewedNode();
    if (viewObject && viewed) {
      const nxVector forward = viewObject->ForwardVector();
      const nxProjectionMode mode = viewObject->ProjectionMode();
      if (mode == kProjectionPerspective) {
        viewed->SetParam("position", centre - forward * distance, nxWhoSystem, false);
      } else if (mode == kProjectionOrthographic) {
        viewed->SetParam("position", centre - forward * kPresetDistance, nxWhoSystem, false);
        // The smaller side of the viewport spans twice the size.
        if (ReadFlag(viewed, "use_ortho_width")) {
          // At 1600 by 800 this is 2, so the width spans four times the size and the height twice.
          // In a tall viewport the width is already the smaller side and the factor stays 1.
          const double wide =
              areaWidth > areaHeight ? areaWidth / nxView::GuardedDivisor(areaHeight) : 1.0;
          viewed->SetParam("ortho_width", 2.0 * size * wide, nxWhoSystem, false);
        } else {
          const double tall =
              areaHeight > areaWidth ? areaHeight / nxView::GuardedDivisor(areaWidth) : 1.0;
          viewed->SetParam("ortho_height", 2.0 * size * tall, nxWhoSystem, false);
        }
      }
    }
    AnnounceCameraChange();
    Redraw();
    if (viewObject && viewObject == RenderViewObject())
      SetupViewFromViewObject(viewObject, ImageAspect());
  });
}

void apSeeViewGLWidget::RequestClose() {
  mouseTracker.StopTracking();
  SendAMessage(kClose3DPreviewMessage, this);
}

// Gives the navigation code its starting position and rotation and a step scale. Returns null,
// with the outputs untouched, when no node is viewed.
nxBase* apSeeViewGLWidget::GetNavigationFrame(nxVector& position, nxVector& rotation,
                                              float& scale) {
  DetachFromRenderCamera();
  nxBase* node = GetViewedNode();
  if (!node) return nullptr;
  position = ReadVector(node, "position");
  rotation = ReadVector(node, "rotation");
  const bool camera = IsCamera(node);
  if (camera && viewObject->ProjectionMode() == kProjectionOrthographic) {
    // Distance says nothing about magnification in an orthographic view, so steps follow the
    // visible width instead.
    scale = static_cast<float>(viewObject->OrthoWidth(1.0));
    return node;
  }
  if (LV2PreferencesManager::Instance()->GetPreferences().navPanel_useCustomStepSize &&
      slowestSpeedSelected) {
    scale = 1.0f;
    return node;
  }
  double distance = (position - focusPoint).Length();
  apProject* current = project ? project : LV2UndoObject::GetProject();
  double height = 0.0;
  if (previewMode == kModeProject && current &&
      current->HeightAboveClosestPlanet(height, position)) {
    // Near the ground the steps shrink more slowly than the height.
    double ground = 2.0 * std::fabs(height);
    // A height of 5 gives 10, which becomes 100. At exactly 1000 both formulas agree, so the speed
    // does not jump there.
    if (ground < 1000.0) ground = 1000.0 * std::sqrt(ground / 1000.0);
    distance = std::min(distance, ground);
  }
  // Keeps steps from dying out at the focus point. The lens factor comes afterwards, so a 30
  // degree view can still halve the scale to 0.5.
  distance = std::max(distance, 1.0);
  if (camera) distance *= viewObject->HorizontalFov(1.0) / 60.0;
  scale = static_cast<float>(distance);
  return node;
}

void apSeeViewGLWidget::NavigationStepDone() {
  UpdateLocationReadout(1, nullptr, nullptr);
  Redraw();
  restartRequested = 1;
}
