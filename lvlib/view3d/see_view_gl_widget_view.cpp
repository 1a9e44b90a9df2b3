// The preview canvas's view state: the axis cameras, the view derived from the view looked
// through, the lens zoom and the relative exposure.
#include <algorithm>
#include <cmath>

#include "lvlib/builtinnodes/camera_node.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"

namespace {

// The rotations of the axis cameras of slots 1 to 6: top, bottom, front, back, left, right.
const nxVector kAxisRotations[6] = {{-90, 0, 0},  {90, 0, 0}, {0, 0, 0},
                                    {0, -180, 0}, {0, 90, 0}, {0, -90, 0}};

// A null node gives false, since dynamic_cast of a null pointer yields null, so ZoomLens can pass
// on the result of GetViewedNode() unchecked.
bool IsCamera(const nxBase* node) { return dynamic_cast<const apCameraNode*>(node) != nullptr; }

}  // namespace

void apSeeViewGLWidget::CreatePresetCameras() {
  for (int i = 1; i <= 6; ++i) {
    // A slot that already holds a camera keeps it and only has its settings written again, so a
    // repeated call replaces nothing.
    if (!cameraSlots[i]) cameraSlots[i] = nxCreateObject(nxString("camera"), nullptr, 0);
    nxBase* camera = cameraSlots[i];
    auto* view = dynamic_cast<apViewObject*>(camera);
    if (!view) continue;
    // The rotation goes first because the position is worked out from ForwardVector(), which has
    // to reflect the new direction.
    camera->SetParam("rotation", kAxisRotations[i - 1], nxWhoSystem, true);
    // 10,000 km out, looking at the origin.
    camera->SetParam("position", view->ForwardVector() * -10000000.0, nxWhoSystem, true);
    camera->SetParam("orthographic", static_cast<unsigned char>(1), nxWhoSystem, true);
    camera->SetParam("use_ortho_width", static_cast<unsigned char>(1), nxWhoSystem, true);
    camera->SetParam("ortho_width", 1000.0, nxWhoSystem, true);
  }
}

nxBase* apSeeViewGLWidget::GetViewedNode() const {
  return viewObject ? viewObject->Owner() : nullptr;
}

double apSeeViewGLWidget::SetupViewFromViewObject(apViewObject* view, double aspect) {
  if (previewedItem && previewMode != kModeProject && secondCamera) {
    // Node previews generate their micros from far above the subject, nearly parallel.
    const nxBoundingBox box = GetPreviewPatchBox();
    const nxVector c = box.Centre();
    const nxVector extent = box.max - box.min;
    const double s = std::max({extent.x, extent.y, extent.z});
    // From 600 s above the centre, a horizontal field of 0.1 degrees spans 2 * 600 s * tan(0.05
    // degrees), about 1.047 s, so the longest side s fits with a small margin.
    secondCamera->SetParam("position", nxVector(c.x, c.y + 600.0 * s, c.z), nxWhoSystem, false);
    secondCamera->SetParam("rotation", nxVector(-90, 0, 0), nxWhoSystem, false);
    secondCamera->SetParam("horizontal_fov", 0.1, nxWhoSystem, false);
  }
  nxBase* owner = view ? view->Owner() : nullptr;
  if (!view) {
    viewPosition = nxVector(0, 0, 0);
    viewRotation = nxVector(0, 0, 0);
    // The two values belong together: 0.5 / tan(45 degrees) is 0.5.
    fieldOfView = 90.0;
    focalFactor = 0.5;
    return 0.0;
  }
  viewPosition = view->ViewPosition();
  viewRotation = view->ViewRotation();
  if (owner) {
    owner->GetParam("position", viewPosition, nxWhoSystem);
    owner->GetParam("rotation", viewRotation, nxWhoSystem);
  }
  projectionMode = IsCamera(owner) ? static_cast<int>(view->ProjectionMode()) : 0;
  if (projectionMode == 1) {
    const double w = view->OrthoWidth(aspect);
    // The cap equals 1 / 1e-6, so the factor runs on smoothly into it and a zero width cannot
    // divide by zero. A width of 1000 gives 0.001.
    focalFactor = w < 1e-6 ? 1000000.0 : 1.0 / w;
    return focalFactor;
  }
  // Other projections draw and pick as perspective.
  projectionMode = 0;
  const double h = view->HorizontalFov(aspect);
  if (h > 179.0) {
    fieldOfView = 179.0;
    // This is 0.5 / tan(89.5 degrees), the factor for the capped field; towards 180 degrees the
    // tangent would grow without bound.
    focalFactor = 0.004363433895380153;
    return fieldOfView;
  }
  if (h < 0.0001) {
    fieldOfView = 0.0001;
    // This is 0.5 / tan(0.00005 degrees), the factor for the smallest field; a field of zero would
    // divide by zero below.
    focalFactor = 572957.7951306783;
    return fieldOfView;
  }
  fieldOfView = h;
  // A field of 60 degrees gives t = 0.577 and a focal factor of 0.866.
  const double t = std::tan(h * 0.5 * apViewObject::kDegToRad);
  focalFactor = 0.5 / t;
  return t;
}

void apSeeViewGLWidget::ZoomLens(const bool& zoomIn) {
  nxBase* camera = GetViewedNode();
  if (!IsCamera(camera)) return;
  auto* view = dynamic_cast<apViewObject*>(camera);
  if (view && view->ProjectionMode() == kProjectionOrthographic) {
    unsigned char useWidth = 1;
    camera->GetParam("use_ortho_width", useWidth, nxWhoSystem);
    const char* name = useWidth ? "ortho_width" : "ortho_height";
    double extent = 1000.0;
    camera->GetParam(name, extent, nxWhoSystem);
    // The factors are e^-0.1 and e^0.1, so one step in and one step out cancel.
    extent *= zoomIn ? 0.9048374180359595 : 1.1051709180756477;
    camera->SetParam(name, extent, nxWhoSystem, false);
    return;
  }
  unsigned char useHorizontal = 1;
  camera->GetParam("use_horizontal_fov", useHorizontal, nxWhoSystem);
  const char* name = useHorizontal ? "horizontal_fov" : "vertical_fov";
  double angle = 60.0;
  camera->GetParam(name, angle, nxWhoSystem);
  // Below 90 degrees the factors are 45/46 and 46/45, so 46 zooms in to 45 and back out to 46.
  // From 90 up the step is a fixed 2 degrees, which is also what 46/45 would add at 90.
  if (angle < 90.0)
    angle *= zoomIn ? 0.9782608695652174 : 1.0222222222222221;
  else
    angle += zoomIn ? -2.0 : 2.0;
  camera->SetParam(name, angle, nxWhoSystem, false);
}

void apSeeViewGLWidget::AdjustExposure(float stops) {
  if (!useViewExposure || !viewObject || !viewObject->DoYouSupportExposure()) return;
  nxBase* node = GetViewedNode();
  double exposure = 1.0;
  if (!node || !node->GetParam("light_exposure", exposure, nxWhoSystem)) return;
  // One stop doubles the exposure and minus one halves it. The lower bound keeps it above zero,
  // from where no multiplication could raise it again.
  exposure = std::clamp(exposure * std::pow(2.0, static_cast<double>(stops)), 0.000001, 1000000.0);
  node->SetParam("light_exposure", exposure, nxWhoSystem, false);
  Redraw();
}
