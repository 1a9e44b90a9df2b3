// apCameraNode: parameters, lens conversions, shutter rules, its view and its preview drawing.
#include "lvlib/builtinnodes/camera_node.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/dialogs.h"
#include "lvlib/prefs/preferences_manager.h"
#include "nxlib/foundation/rotation.h"
#include "nxlib/nodes/anim_key.h"
#include "nxlib/nodes/animate.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/nodes/host_hooks.h"
#include "orvane/graphics/opengl_calls.h"

namespace {

// Keeps the camera's parameters consistent with one another, derives an nxView from them and draws
// the camera in the preview. A parameter change passes through OnParamChanged, which settles the
// exclusive switches, the shutter and the lens values and then rebuilds the view with SetupView.
// The values it derives are set with the camera itself as changer, and the steps that would derive
// further lens values skip such changes, so the updates do not chase one another. Draw reads the
// same parameters for the frustum and body, and BuildPath samples the animated position for the
// path.
constexpr double kDegToRad = apViewObject::kDegToRad;
// The single-precision value nearest 1e-6: the "differs" limit of the shutter rules and the
// smallest fisheye field.
constexpr double kTinyF = static_cast<double>(1e-6f);
// 0.5 / tan(89.5 degrees): the focal factor of a field above 179 degrees.
constexpr double kFocalOver179 = 0.004363433895380153;
// Upper limit of the focal factor, reached by a field of about 0.057 degrees; narrower fields are
// held here.
constexpr double kMaxFocalFactor = 1000.0;
// The fisheye factor is one over the field in radians, so this is the factor of a full 360
// degrees.
constexpr double kInvTwoPi = 0.1591549430918955;
// The path draws one segment per frame between keys. Keys further apart than this (over an hour
// of frames, more than real animations hold between two keys) share this many segments over
// their gap, so far-apart keys cannot ask for gigabytes on every redraw.
constexpr int kMaxPathSegmentsPerGap = 100000;

namespace text {
constexpr const char* kAskImport = "Do you want to import this file now?";
constexpr const char* kAskExport = "Do you want to export to this file now?";
constexpr const char* kPathColour = "previewCameraPathColour";
}  // namespace text

// A text's place in this array is the value stored in motion_blur_position, so the order must
// match the constants that ShutterOffsetFor switches on.
constexpr const char* kShutterPositionMenu[] = {"Start on frame", "Centre on frame", "End on frame",
                                                "Custom"};
// Stored by index as well: OnParamChanged takes a stereo_mode above 0, here "Off axis", as the one
// that uses the zero parallax distance.
constexpr const char* kStereoModeMenu[] = {"Parallel", "Off axis"};
// The chan importer offers the first six axis orders.
constexpr int kImportOrderCount = 6;

void SetRange(nxDoubleHint& hint, double min, double max) {
  hint.SetParam("min_value", min, nxWhoSystem, true);
  hint.SetParam("max_value", max, nxWhoSystem, true);
}
void SetFocus(nxDoubleHint& hint, double value, double power) {
  hint.SetParam("focus_value", value, nxWhoSystem, true);
  hint.SetParam("focus_power", power, nxWhoSystem, true);
}

// Both kinds of user change count here; the offer to import or export a chosen file is made for
// the indirect kind alone.
bool IsUser(const nxBase* changer) { return changer == nxWhoUser || changer == nxWhoUserIndirect; }

// Takes two points per segment; GL_LINES ignores a last point without a partner. The current
// colour and matrix apply.
void DrawLines(const std::vector<nxVector>& pairs) {
  glBegin(GL_LINES);
  for (const nxVector& v : pairs) glVertex3d(v.x, v.y, v.z);
  glEnd();
}

}  // namespace

// DeclareParams sets camera when it adds the button. The result of the import is dropped here.
void CameraNode_ImportButton::OnClick() {
  if (camera) camera->ImportFile();
}
void CameraNode_ExportButton::OnClick() {
  if (camera) camera->ExportNukeChan();
}
void CameraNode_ExportButtonFBX::OnClick() {
  if (camera) camera->ExportFBX();
}

// The parameters must be declared before the updates set them by name. The declared lens values
// are starting points: a 60 degree field on 36 mm film gives 0.866 * 36, about 31.2 mm, which
// replaces the declared 40, and with the 5 mm aperture the f-number becomes about 6.2 in place of
// 8. The focal length has to come first because both later updates read it.
apCameraNode::apCameraNode() : apViewObject(this) {
  DeclareTrue("is_camera");
  DeclareParams();
  UpdateFocalLengthFromFOVs();
  UpdateFNumber();
  UpdateAperture();
  SetupView();
}

apCameraNode::~apCameraNode() = default;

// Binds the members to named parameters, tab by tab. Other methods reach them through these exact
// strings, some of which differ from the member's name, such as "f-number", so a rename has to be
// made in both places.
void apCameraNode::DeclareParams() {
  SetRange(exposureHint_, 0.0, 10.0);
  SetFocus(exposureHint_, 0.0, 3.0);
  SetRange(fovHint_, 0.0, 180.0);
  SetRange(focalLengthHint_, 1.0, 1000.0);
  SetFocus(focalLengthHint_, 0.0, 2.0);
  SetRange(orthoHint_, 0.0, 1000000.0);
  orthoHint_.SetParam("focus_power", 4.0, nxWhoSystem, true);
  for (int i = 0; i < 4; ++i)
    shutterPositionMenu_.SetMenuItemTextAndValue(i, kShutterPositionMenu[i], i);
  SetRange(shutterOffsetHint_, -1.0, 1.0);
  SetRange(subjectDistanceHint_, 0.0, 10000.0);
  SetFocus(subjectDistanceHint_, 0.0, 4.0);
  SetRange(apertureHint_, 0.0, 100.0);
  SetFocus(apertureHint_, 0.0, 2.0);
  SetRange(fNumberHint_, 0.5, 32.0);
  SetFocus(fNumberHint_, 0.0, 2.0);
  separatorHint_.SetStyleFlags(nxStringHint::kNxStringStyleSeparator);
  readOnlyHint_.SetStyleFlags(static_cast<nxStringHint::StyleFlags>(
      nxStringHint::kNxStringStyleStatic | nxStringHint::kNxStringStyleNoLabel));
  for (int i = 0; i < kImportOrderCount; ++i)
    rotationOrderMenu_.SetMenuItemTextAndValue(i, nxEulerOrderLabel[i], i);
  importFileHint_.AddFileFilter("Autodesk FBX", "fbx");
  importFileHint_.AddFileFilter("Maya mov", "mov");
  importFileHint_.AddFileFilter("Nuke chan", "chan");
  for (int i = 0; i < 2; ++i) stereoModeMenu_.SetMenuItemTextAndValue(i, kStereoModeMenu[i], i);

  // The helpers below act on the parameter added last, so a label or unsaved call must directly
  // follow the Param or PushButton it belongs to.
  auto last = [this]() { return NumParams() - 1; };
  auto label = [this, last](const char* text) { SetParamDisplayName(last(), text); };
  auto unsaved = [this, last]() { SetParamShouldBeSaved(last(), false); };

  GuiTab("General", "general_tab");
  Param(show_camera_body_in_preview, "show_camera_body_in_preview", 1);
  Param(show_frustum_in_preview, "show_frustum_in_preview", 1);
  Param(show_path_in_preview, "show_path_in_preview", 1);
  Param(position, "position", nxVector(0, 2, -10));
  Param(rotation, "rotation", nxVector(0, 0, 0));
  Param(light_exposure, "light_exposure", 1.0, &exposureHint_);
  Param(perspective, "perspective", 1);
  Param(fisheye, "fisheye", 0);
  Param(use_horizontal_fov, "use_horizontal_fov", 1);
  Param(horizontal_fov, "horizontal_fov", 60.0, &fovHint_);
  Param(use_vertical_fov, "use_vertical_fov", 0);
  Param(vertical_fov, "vertical_fov", 40.0, &fovHint_);
  Param(focal_length_in_mm, "focal_length_in_mm", 40.0, &focalLengthHint_);
  Param(film_aperture_in_mm, "film_aperture_in_mm", nx2Vector(36.0, 24.0));
  Param(orthographic, "orthographic", 0);
  Param(use_ortho_width, "use_ortho_width", 1);
  Param(ortho_width, "ortho_width", 1000.0, &orthoHint_);
  Param(use_ortho_height, "use_ortho_height", 0);
  Param(ortho_height, "ortho_height", 1000.0, &orthoHint_);
  Param(spherical, "spherical", 0);

  GuiTab("Blur", "blur_tab");
  Param(motion_blur_separator, "motion_blur_separator", nxString("Motion Blur"), &separatorHint_);
  Param(motion_blur_position, "motion_blur_position", kShutterCentreOnFrame, &shutterPositionMenu_);
  label("Position");
  Param(motion_blur_length, "motion_blur_length", 0.5);
  label("Length");
  // The default agrees with the two values above it: a centred shutter of length 0.5 opens at
  // -0.25.
  Param(shutter_offset, "shutter_offset", -0.25, &shutterOffsetHint_);
  label("Offset");
  SetParamGuiEnabled(last(), false);  // editable only for a custom position
  Param(dof_separator, "dof_separator", nxString("Depth of Field"), &separatorHint_);
  Param(subject_distance, "subject_distance", 100.0, &subjectDistanceHint_);
  label("Focus distance");
  Param(aperture_diameter_in_mm, "aperture_diameter_in_mm", 5.0, &apertureHint_);
  // Not saved, because it can be worked out again from the focal length and the aperture diameter.
  Param(f_number, "f-number", 8.0, &fNumberHint_);
  unsaved();
  Param(equivalent_f_number, "equivalent_f-number", nxString(), &readOnlyHint_);
  unsaved();

  GuiTab("Import", "import_tab");
  Param(import_position, "import_position", 1);
  Param(import_rotation, "import_rotation", 1);
  Param(import_fov_general, "import_fov_general", 1);
  label("Import FOV");
  Param(chan_separator, "chan_separator", nxString("Chan options"), &separatorHint_);
  Param(import_Z_up, "import_Z_up", 0);
  // The value is an index into nxEulerOrderLabel; 4 is ZXY.
  Param(import_rotation_order, "import_rotation_order", 4, &rotationOrderMenu_);
  label("Source rotation order");
  Param(import_vertical_FOV, "import_vertical_FOV", 1);
  Param(info_import_vertical_FOV, "info_import_vertical_FOV",
        nxString("c7/c8: vertical field of view"), &readOnlyHint_);
  unsaved();
  Param(import_focal_length, "import_focal_length", 0);
  Param(info_import_focal_length, "info_import_focal_length",
        nxString("c8: focal length, c9: aspect ratio, c10: horiz. aperture"), &readOnlyHint_);
  unsaved();
  Param(import_focal_length_to_FOV, "import_focal_length_to_FOV", 0);
  Param(info_import_focal_length_to_FOV, "info_import_focal_length_to_FOV",
        nxString("c8: focal length, c9: aspect ratio, c10: horiz. aperture"), &readOnlyHint_);
  unsaved();
  Param(do_not_import_FOV, "do_not_import_FOV", 0);
  Param(fbx_separator, "fbx_separator", nxString("FBX options"), &separatorHint_);
  Param(m_fbx_convert_to_metres, "m_fbx_convert_to_metres", 1);
  label("Convert to metres");
  Param(import_separator, "import_separator", nxString("Import"), &separatorHint_);
  Param(import_offset, "import_offset", nxVector(0, 0, 0));
  Param(import_scale, "import_scale", 1.0);
  Param(import_filename, "import_filename", nxString(), &importFileHint_);
  PushButton(importButton_, "import_button");
  importButton_.camera = this;
  label("Import file");

  GuiTab("Export", "export_tab");
  Param(export_filename, "export_filename", nxString());
  PushButton(exportButton_, "export_button");
  exportButton_.camera = this;
  label("Export chan file");

  GuiTab("Stereo", "stereo_tab");
  Param(stereo, "stereo", 0);
  Param(stereo_left, "stereo_left", 1);
  label("LEFT");
  Param(stereo_centre, "stereo_centre", 0);
  label("CENTRE");
  Param(stereo_right, "stereo_right", 0);
  label("RIGHT");
  Param(stereo_mode, "stereo_mode", 0, &stereoModeMenu_);
  Param(inter_axial_separation_in_mm, "inter-axial_separation_in_mm", 63.5);
  label("Inter-axial sep. (mm)");
  Param(zero_parallax_distance, "zero_parallax_distance", 2.54);
  label("Zero par. dist. (metres)");
  // Holds no choice of the user's. OnParamChanged derives it from stereo and stereo_mode so that
  // one switch can stand for both conditions, and for that reason it is not saved.
  Param(gui_enable_zero_parallax_distance, "gui_enable_zero_parallax_distance", 0);
  unsaved();

  using List = std::vector<nxString>;
  AddGuiAction(List{"perspective"},
               List{"fisheye", "focal_length_in_mm", "film_aperture_in_mm", "use_horizontal_fov",
                    "use_vertical_fov"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction(List{"orthographic"}, List{"use_ortho_width", "use_ortho_height"},
               kNxGuiActionBoolEnableDisable);
  // The nested kind lists two switches, and the value is editable when both are on: horizontal_fov
  // needs its own switch and perspective.
  AddGuiAction(List{"use_horizontal_fov", "perspective"}, List{"horizontal_fov"},
               kNxGuiActionNestedBoolsEnableDisable);
  AddGuiAction(List{"use_vertical_fov", "perspective"}, List{"vertical_fov"},
               kNxGuiActionNestedBoolsEnableDisable);
  AddGuiAction(List{"use_ortho_width", "orthographic"}, List{"ortho_width"},
               kNxGuiActionNestedBoolsEnableDisable);
  AddGuiAction(List{"use_ortho_height", "orthographic"}, List{"ortho_height"},
               kNxGuiActionNestedBoolsEnableDisable);
  // The same list serves as triggers and as targets, since each switch of a radio group acts on
  // the others.
  const List lensRadio{"import_vertical_FOV", "import_focal_length", "import_focal_length_to_FOV",
                       "do_not_import_FOV"};
  AddGuiAction(lensRadio, lensRadio, kNxGuiActionRadioGroup);
  const List eyeRadio{"stereo_left", "stereo_centre", "stereo_right"};
  AddGuiAction(eyeRadio, eyeRadio, kNxGuiActionRadioGroup);
  // zero_parallax_distance is left out here because it depends on the stereo mode as well; the
  // action below handles it.
  AddGuiAction(List{"stereo"},
               List{"stereo_left", "stereo_centre", "stereo_right", "stereo_mode",
                    "inter-axial_separation_in_mm"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction(List{"gui_enable_zero_parallax_distance"}, List{"zero_parallax_distance"},
               kNxGuiActionBoolEnableDisable);
}

// Width over height, 36 / 24 = 1.5 by default. The guard keeps a height of 0 from being a plain
// division by zero.
double apCameraNode::FilmAspect() const {
  return film_aperture_in_mm.x / nxView::GuardedDivisor(film_aperture_in_mm.y);
}

double apCameraNode::ShutterOffsetFor(int shutterPosition, double length) const {
  switch (shutterPosition) {
    case kShutterStartOnFrame:
      return 0.0;
    case kShutterCentreOnFrame:
      return -0.5 * length;
    case kShutterEndOnFrame:
      return -length;
    default:
      return shutter_offset;
  }
}

nxString apCameraNode::EquivalentFNumberText() const {
  // An imported or damaged lens can leave either value infinite: no text then.
  if (!(f_number < 1000.0) || !std::isfinite(f_number) || !std::isfinite(focal_length_in_mm))
    return nxString();
  nxString number, focal;
  number.SetDouble(f_number, "%.1f");
  // Converting a double outside the int range is undefined, so the value is clamped first. The
  // fraction is cut off: 31.18 gives "31mm".
  focal.SetInt(static_cast<int>(std::clamp(focal_length_in_mm, -2147483648.0, 2147483647.0)), "%d");
  return nxString("f/") + number + " with " + focal + "mm focal length";
}

// Gives the focal length in units of the image side that the field in use refers to: a perspective
// field of 60 degrees gives 0.5 / tan(30), about 0.866. The aspect passed is 1.0, which makes both
// fields equal, so the factor belongs to whichever field is in use; SetupView tells the view which
// one that is.
double apCameraNode::ViewFocalFactor() const {
  switch (ProjectionMode()) {
    case kProjectionOrthographic: {
      const double w = OrthoWidth(1.0);
      // Catches zero and negative widths too. At 0.001 the quotient is 1000, so the limit joins
      // the curve without a jump.
      return w < 0.001 ? kMaxFocalFactor : 1.0 / w;
    }
    case kProjectionSpherical:
      return 0.25;
    case kProjectionFisheye: {
      const double h = HorizontalFov(1.0);
      if (h > 360.0) return kInvTwoPi;
      // The first test comes before the division and keeps zero and negative fields out of it. A
      // field of 60 degrees passes both and gives about 0.955.
      if (h < kTinyF || kRadToDeg / h > kMaxFocalFactor) return kMaxFocalFactor;
      return kRadToDeg / h;
    }
    default: {
      const double h = HorizontalFov(1.0);
      // Near 180 degrees the tangent grows without bound and the factor falls to zero, so it is
      // held at the value for 179.
      if (h > 179.0) return kFocalOver179;
      if (h < 0.0) return kMaxFocalFactor;
      // A field of 0 divides by zero and gives infinity, which the minimum turns into 1000.
      return std::min(kMaxFocalFactor, 0.5 / std::tan(h * 0.5 * kDegToRad));
    }
  }
}

// The view is created once and initialised again afterwards, so its address stays the same for the
// life of the camera. Must run after any change to a value it reads, which is why OnParamChanged
// ends with it.
void apCameraNode::SetupView() {
  if (!view_) view_ = std::make_unique<nxView>();
  const double b = ViewFocalFactor();
  // The parameters are in degrees and the rotation takes radians.
  const nxRotation r(rotation.x * kDegToRad, rotation.y * kDegToRad, rotation.z * kDegToRad,
                     kViewAxisOrder);
  // 1 x 1 is a placeholder: users re-initialise the view for their image size.
  view_->Init(position, r, 1, 1, b, b, ShouldUseVertical(), ProjectionMode(), subject_distance,
              aperture_diameter_in_mm * 0.0005, 0.0, 0.0);
}

// Inverse of UpdateAperture: 50 mm with an aperture of 5 mm is f/10. Passing the camera as changer
// keeps the nested change from starting the opposite update.
void apCameraNode::UpdateFNumber() {
  SetParam("f-number", focal_length_in_mm / nxView::GuardedDivisor(aperture_diameter_in_mm), this,
           false);
}

void apCameraNode::UpdateAperture() {
  SetParam("aperture_diameter_in_mm", focal_length_in_mm / nxView::GuardedDivisor(f_number), this,
           false);
}

// Holds the focal length and film size and recomputes both fields. The field in use is found
// first, and the other is then derived from it, so the two calls in a branch cannot be swapped. A
// 50 mm lens on 36 mm film gives about 39.6 degrees, or 0.72 radians, about 41.3 degrees, as a
// fisheye.
void apCameraNode::UpdateFOVsFromFocalLength() {
  const double a = FilmAspect();
  const double f = nxView::GuardedDivisor(focal_length_in_mm);
  if (use_vertical_fov) {
    double v = film_aperture_in_mm.y / f;
    if (!fisheye) v = 2.0 * std::atan(v / 2.0);
    SetParam("vertical_fov", v * kRadToDeg, this, false);
    SetParam("horizontal_fov", HorizontalFov(a), this, false);
  } else {
    double h = film_aperture_in_mm.x / f;
    if (!fisheye) h = 2.0 * std::atan(h / 2.0);
    SetParam("horizontal_fov", h * kRadToDeg, this, false);
    SetParam("vertical_fov", VerticalFov(a), this, false);
  }
}

// The opposite direction: takes the field in use and the matching film side. A vertical field of
// 40 degrees on 24 mm gives 0.5 / tan(20) * 24, about 33 mm. The limits are those of
// ViewFocalFactor, so on 36 mm film the focal length stays at or below 36000 mm.
void apCameraNode::UpdateFocalLengthFromFOVs() {
  const bool vertical = use_vertical_fov != 0;
  const double angle = vertical ? vertical_fov : horizontal_fov;
  const double size = vertical ? film_aperture_in_mm.y : film_aperture_in_mm.x;
  double c;
  if (fisheye) {
    c = std::min(kMaxFocalFactor, 1.0 / nxView::GuardedDivisor(angle * kDegToRad));
  } else if (angle > 179.0) {
    c = kFocalOver179;
  } else if (angle < 0.0) {
    c = kMaxFocalFactor;
  } else {
    c = std::min(kMaxFocalFactor, 0.5 / std::tan(angle * 0.5 * kDegToRad));
  }
  SetParam("focal_length_in_mm", c * size, this, false);
}

// Derives the vertical field at the film aspect. A perspective lens scales the tangent of the half
// angle, so 90 degrees at 1.5 gives about 67.4; a fisheye scales the angle itself and gives 60.
void apCameraNode::ChangedHorizontalFov() {
  const double a = FilmAspect();
  const double v = fisheye ? horizontal_fov / nxView::GuardedDivisor(a)
                           : FovFromHalfCot(HalfCot(horizontal_fov) * a);
  SetParam("vertical_fov", v, this, false);
}

// Inverse of ChangedHorizontalFov: a vertical field of 40 degrees at 1.5 gives about 57.3, or 60
// for a fisheye.
void apCameraNode::ChangedVerticalFov() {
  const double a = FilmAspect();
  const double h = fisheye ? a * vertical_fov
                           : FovFromHalfCot(HalfCot(vertical_fov) / nxView::GuardedDivisor(a));
  SetParam("horizontal_fov", h, this, false);
}

// The members already hold the new value when this runs. Setting a parameter in here brings a
// nested call with the camera as changer, which goes through steps 1 to 3 but not through the lens
// updates. The steps are in order of dependence, and the view is rebuilt last from the settled
// values.
void apCameraNode::OnParamChanged(int index, nxBase* changer) {
  nxBase::OnParamChanged(index, changer);
  const unsigned char off = 0;

  // 1. Switches that exclude one another.
  if (Is(index, &perspective) && perspective) {
    // The nested calls arrive with their switch at 0, which no branch of this step accepts, so the
    // recursion ends there. Switching a projection off by hand does not turn another one on.
    SetParam("orthographic", off, this, false);
    SetParam("spherical", off, this, false);
  } else if (Is(index, &orthographic) && orthographic) {
    SetParam("perspective", off, this, false);
    SetParam("spherical", off, this, false);
  } else if (Is(index, &spherical) && spherical) {
    SetParam("perspective", off, this, false);
    SetParam("orthographic", off, this, false);
  } else if (Is(index, &subject_distance)) {
    nxRequest3DPreviewUpdate();
  } else if (Is(index, &use_horizontal_fov) && use_horizontal_fov) {
    SetParam("use_vertical_fov", off, this, false);
  } else if (Is(index, &use_vertical_fov) && use_vertical_fov) {
    SetParam("use_horizontal_fov", off, this, false);
  } else if (Is(index, &use_ortho_width) && use_ortho_width) {
    SetParam("use_ortho_height", off, this, false);
  } else if (Is(index, &use_ortho_height) && use_ortho_height) {
    SetParam("use_ortho_width", off, this, false);
  }

  // 2. The shutter and the stereo switch.
  if (Is(index, &motion_blur_position) || Is(index, &motion_blur_length)) {
    // Changing the length from 0.5 to 0.8 on a centred shutter implies -0.4 where -0.25 is stored,
    // so the offset is moved. The nested change then finds offset and position in agreement and
    // does not switch to custom.
    const double implied = ShutterOffsetFor(motion_blur_position, motion_blur_length);
    if (std::fabs(implied - shutter_offset) > kTinyF)
      SetParam("shutter_offset", implied, this, false);
    if (Is(index, &motion_blur_position))
      SetParamGuiEnabled("shutter_offset", motion_blur_position == kShutterCustom);
  } else if (Is(index, &shutter_offset)) {
    // An offset of 0 that did not come from the user goes to the other branch if the length is not
    // zero. With a length of 0 the start, centre and end positions all imply 0, so the offset says
    // nothing about the position, and the position is kept.
    if (IsUser(changer) || shutter_offset != 0.0 || motion_blur_length == 0.0) {
      const double implied = ShutterOffsetFor(motion_blur_position, motion_blur_length);
      // An offset of -0.1 typed on a centred shutter of length 0.5 differs from the implied -0.25,
      // so the position becomes custom. The tolerance keeps rounding from doing the same.
      if (std::fabs(shutter_offset - implied) > kTinyF) {
        SetParam("motion_blur_position", static_cast<int>(kShutterCustom), this, false);
        SetParamGuiEnabled("shutter_offset", true);
      }
    } else {
      // A loaded offset of 0 with a non-zero length: the shutter opens on the frame.
      SetParam("motion_blur_position", static_cast<int>(kShutterStartOnFrame), this, false);
    }
  } else if (Is(index, &stereo) || Is(index, &stereo_mode)) {
    const unsigned char enable = (stereo == 1 && stereo_mode > 0) ? 1 : 0;
    SetParam("gui_enable_zero_parallax_distance", enable, this, false);
  }

  // 3. The description follows the f-number and the focal length.
  if (Is(index, &f_number) || Is(index, &focal_length_in_mm))
    SetParam("equivalent_f-number", EquivalentFNumberText(), this);

  // 4. A field typed by the user drives the other one.
  if (IsUser(changer)) {
    // Comes before step 5, which reads the field in use. If the user types a horizontal field
    // while the vertical one is in use, the vertical one must be brought up to date first, or the
    // focal length would be computed from its old value.
    if (Is(index, &horizontal_fov)) ChangedHorizontalFov();
    if (Is(index, &vertical_fov)) ChangedVerticalFov();
  }

  // 5 and 6: not for the camera's own derived changes.
  if (changer != this) {
    if (Is(index, &aperture_diameter_in_mm)) {
      // The two lens stops drive each other: a new diameter moves the f-number, and a new f-number
      // moves the diameter. The focal length stays in both cases.
      UpdateFNumber();
    } else if (Is(index, &f_number)) {
      UpdateAperture();
    } else if (Is(index, &focal_length_in_mm) || Is(index, &film_aperture_in_mm)) {
      // A new film size is treated like a new focal length: the focal length is held and the
      // fields follow.
      UpdateFOVsFromFocalLength();
      UpdateFNumber();
    } else if (Is(index, &horizontal_fov) || Is(index, &vertical_fov) ||
               Is(index, &use_horizontal_fov) || Is(index, &use_vertical_fov)) {
      // The f-number is computed from the focal length, so the focal length must be set first. The
      // aperture diameter is kept, and the f-number is what moves.
      UpdateFocalLengthFromFOVs();
      UpdateFNumber();
    } else if (Is(index, &fisheye)) {
      // Changing the lens type keeps the focal length and changes the fields that it yields.
      UpdateFOVsFromFocalLength();
    }

    // A file chosen interactively: offer to use it at once (never answered headless).
    if (changer == nxWhoUserIndirect) {
      // An answer of 0 means yes here. The import changes further parameters, which come back
      // through this method.
      if (Is(index, &import_filename) && apYesNo(nullptr, text::kAskImport) == 0) ImportFile();
      if (Is(index, &export_filename) && apYesNo(nullptr, text::kAskExport) == 0) ExportNukeChan();
    }
  }

  // 7.
  SetupView();
}

// The caller's changer is passed on, so a drag by the user is handled as a user change.
void apCameraNode::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("position", position + delta, changer, true);
}

// Adds the angles component by component, in degrees; this is a sum and not a composition of two
// rotations.
void apCameraNode::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  SetParam("rotation", rotation + delta, changer, true);
}

// Adds the key frames of one component to the set, which sorts them and drops duplicates, so it
// can be called repeatedly on one set. A parameter without animation adds nothing.
void apCameraNode::SetupFrameSet(std::set<double>& frames, nxAnimate* animation,
                                 const int& component) {
  if (!animation) return;
  for (const nxAnimKey* k = animation->FirstKey(component); k; k = k->Next())
    frames.insert(k->Frame());
}

// Width over height of the active render node's image. Anything missing on the way, such as
// another kind of root, no render node or no size parameter, gives 1.0, as does a height of 0 or
// less.
double apCameraNode::ActiveRenderAspect() {
  auto* project = dynamic_cast<apProject*>(Root());
  nxBase* render = project ? project->PActiveRenderNode() : nullptr;
  if (!render) return 1.0;
  int width = 0, height = 0;
  int index = 0;
  if (!render->FindParam(index, "image_width") || !render->GetParam(index, width, this)) return 1.0;
  if (!render->FindParam(index, "image_height") || !render->GetParam(index, height, this))
    return 1.0;
  return height > 0 ? static_cast<double>(width) / height : 1.0;
}

// Points for eight segments, in pairs as DrawLines expects. The shape has unit half width and unit
// depth; Draw stretches it with FrustumScale. The corners at depth 0.2 lie at 0.2 from the axis,
// so the square touches the four edges.
std::vector<nxVector> apCameraNode::FrustumLines() {
  // A closed square at depth 0.2, then the four edges from the eye.
  const double q = 0.2;
  const nxVector square[4] = {{-q, -q, q}, {-q, q, q}, {q, q, q}, {q, -q, q}};
  std::vector<nxVector> lines;
  for (int i = 0; i < 4; ++i) {
    lines.push_back(square[i]);
    lines.push_back(square[(i + 1) % 4]);
  }
  for (const nxVector& corner :
       {nxVector(-1, -1, 1), nxVector(-1, 1, 1), nxVector(1, -1, 1), nxVector(1, 1, 1)}) {
    lines.push_back(nxVector(0, 0, 0));
    lines.push_back(corner);
  }
  return lines;
}

// A unit cube around the origin, returned as 24 points. For axis 0 with a = 1 and b = 0 the edge
// runs from (-0.5, 0.5, -0.5) to (0.5, 0.5, -0.5).
std::vector<nxVector> apCameraNode::WireBoxLines() {
  std::vector<nxVector> lines;
  // Each of the twelve edges joins two corners that differ in one coordinate.
  for (int axis = 0; axis < 3; ++axis)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        double from[3], to[3];
        // The two other axes, found by wrapping round: for axis 2 they are 0 and 1.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        from[axis] = -0.5;
        to[axis] = 0.5;
        from[u] = to[u] = a ? 0.5 : -0.5;
        from[v] = to[v] = b ? 0.5 : -0.5;
        lines.emplace_back(from[0], from[1], from[2]);
        lines.emplace_back(to[0], to[1], to[2]);
      }
  return lines;
}

// Radius 1, from z = 0 to z = 1. Each of the ten sides adds a segment to both rims and one line
// along the length, 60 points in all.
std::vector<nxVector> apCameraNode::WireCylinderLines() {
  constexpr int kSides = 10;
  constexpr double kTwoPi = 6.283185307179586;
  std::vector<nxVector> lines;
  for (int i = 0; i < kSides; ++i) {
    const double a0 = kTwoPi * i / kSides, a1 = kTwoPi * (i + 1) / kSides;
    const nxVector p0(std::cos(a0), std::sin(a0), 0.0), p1(std::cos(a1), std::sin(a1), 0.0);
    for (double z : {0.0, 1.0}) {
      lines.push_back(nxVector(p0.x, p0.y, z));
      lines.push_back(nxVector(p1.x, p1.y, z));
    }
    lines.push_back(p0);
    lines.push_back(nxVector(p0.x, p0.y, 1.0));
  }
  return lines;
}

// Turns the unit frustum into one of depth s. Half the width at that depth is s / 2 over the
// horizontal focal factor, and the height is smaller by the aspect: s = 1, a factor of 0.866 and
// an aspect of 1.5 give about 0.577 and 0.385. Depth is negated because the preview looks along
// negative z.
nxVector apCameraNode::FrustumScale(double s, double aspect) const {
  double g = view_ ? view_->focalX : ViewFocalFactor();
  // With the vertical field in use the factor refers to the image height, so it is first converted
  // to the width: 1.374 at an aspect of 1.5 becomes about 0.916.
  if (use_vertical_fov) g /= nxView::GuardedDivisor(aspect);
  g = nxView::GuardedDivisor(g);
  return nxVector(s / 2.0 / g, s / 2.0 / nxView::GuardedDivisor(aspect * g), -s);
}

// Builds one strip per pair of neighbouring position keys, and one point per frame at which any
// parameter has a key. The result is empty if the position has no keys, even when other parameters
// are animated.
apCameraNode::PathPreview apCameraNode::BuildPath() {
  PathPreview path;
  int index = 0;
  if (!FindParam(index, "position")) return path;
  nxAnimate* anim = ParamAnim(index);
  if (!anim) return path;
  std::set<double> frames;
  for (int c = 0; c < 3; ++c) SetupFrameSet(frames, anim, c);
  // The loop below takes the element after begin, which does not exist in an empty set.
  if (frames.empty()) return path;

  // Saved before the first read at a frame and written back at the end; the return above needs no
  // restoring because nothing has been read by then.
  const nxVector kept = position;
  // Negates z to get from the camera's coordinates to those of the preview, as Draw does for the
  // camera itself.
  auto at = [&](double f) {
    nxVector p;
    GetParam(index, p, this, &f);
    return nxVector(p.x, p.y, -p.z);
  };
  for (auto it = frames.begin(); std::next(it) != frames.end(); ++it) {
    // Keys at 1 and 5 give four segments and five points. Keys less than a frame apart still give
    // one segment.
    const double f0 = *it, f1 = *std::next(it), gap = f1 - f0;
    // Compared before the conversion: a gap beyond int (or infinite) is capped, never cast.
    const int n =
        gap < kMaxPathSegmentsPerGap ? std::max(1, static_cast<int>(gap)) : kMaxPathSegmentsPerGap;
    std::vector<nxVector> strip;
    strip.reserve(static_cast<size_t>(n) + 1);
    // The last point is read at f1 itself and not at a computed frame, so rounding cannot leave a
    // gap between this strip and the next.
    for (int i = 0; i <= n; ++i) strip.push_back(at(i == n ? f1 : f0 + i * gap / n));
    path.strips.push_back(std::move(strip));
  }
  // Other parameters join the set after the strips are finished. Added earlier, their keys would
  // split the strips at frames where the position has none.
  for (int i = 0; i < NumParams(); ++i)
    if (i != index)
      for (int c = 0; c < 3; ++c) SetupFrameSet(frames, ParamAnim(i), c);
  for (double f : frames) path.points.push_back(at(f));
  position = kept;  // reading at a frame may have moved the value
  return path;
}

void apCameraNode::DrawPath() {
  const PathPreview path = BuildPath();
  // A position with a single key has no strip but still shows its point.
  if (path.strips.empty() && path.points.empty()) return;
  Orvane::OVColour colour;
  // White is the fallback when there is no preferences manager.
  Orvane::OVSetColour(colour, 255, 255, 255, 255);
  if (LV2PreferencesManager* prefs = LV2PreferencesManager::Instance())
    prefs->GetPreferences().GetInterfaceColour(text::kPathColour, colour);
  const Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  // The stored channels run from 0 to 255, while the call expects 0 to 1.
  gl.color4f(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f,
             colour.alpha / 255.0f);
  for (const std::vector<nxVector>& strip : path.strips) {
    gl.begin(GL_LINE_STRIP);
    for (const nxVector& v : strip) gl.vertex3d(v.x, v.y, v.z);
    gl.end();
  }
  // The point size cannot be changed between begin and end, so it is set before the points start.
  gl.pointSize(3.0f);
  gl.begin(GL_POINTS);
  for (const nxVector& v : path.points) gl.vertex3d(v.x, v.y, v.z);
  gl.end();
}

bool apCameraNode::Draw(const nxView& view) {
  // Yellow marks a highlighted or selected camera; otherwise the colour set by the caller is used
  // for the frustum and body.
  if (IsHighlighted() || IsSelected()) glColor4f(1, 1, 0, 1);
  // Grows with the distance to the viewer, so the camera keeps about the same size on screen. An
  // orthographic view does not shrink with distance and takes a constant.
  const double size = view.projectionMode == kProjectionOrthographic
                          ? 0.4
                          : 0.4 * (view.position - position).Length();
  // A narrow field magnifies, and its large focal factors cancel that here. At a distance of 10
  // with both factors at 0.866, s is 4 / 1.732, about 2.3.
  const double s = size / nxView::GuardedDivisor(view.focalX + view.focalY);

  glPushMatrix();
  glTranslated(position.x, position.y, -position.z);
  // OpenGL applies the last call to the points first, so the camera is rolled about z, then tilted
  // about x, then turned about y. The signs for y and z follow from the flipped z axis.
  glRotated(rotation.y, 0, -1, 0);
  glRotated(rotation.x, 1, 0, 0);
  glRotated(-rotation.z, 0, 0, 1);
  if (show_frustum_in_preview) {
    const nxVector scale = FrustumScale(s, ActiveRenderAspect());
    // The inner push and pop keep the frustum's uneven scale away from the body drawn next.
    glPushMatrix();
    glScaled(scale.x, scale.y, scale.z);
    DrawLines(FrustumLines());
    glPopMatrix();
  }
  if (show_camera_body_in_preview) {
    glPushMatrix();
    glScaled(s, s, -s);
    glPushMatrix();
    // The body is 0.225 deep, so moving it by half of that puts one face at the origin.
    glTranslated(0, 0, -0.1125);
    glScaled(0.25 * 0.225, 0.6 * 0.225, 0.225);
    DrawLines(WireBoxLines());
    glPopMatrix();
    glRotated(90, 0, 1, 0);
    glScaled(0.75, 0.75, 0.75);
    glTranslated(0.0825, 0.16, -0.035);
    for (int lens = 0; lens < 2; ++lens) {
      glPushMatrix();
      glScaled(0.07, 0.07, 0.07);
      DrawLines(WireCylinderLines());
      glPopMatrix();
      // Outside the inner pair of push and pop, so the shift lasts into the next round. It is
      // twice the radius of 0.07, which makes the two cylinders touch.
      glTranslated(0.14, 0, 0);
    }
    glPopMatrix();
  }
  glPopMatrix();
  // Drawn after the camera's matrix is popped, because BuildPath returns points in scene
  // coordinates; under that matrix they would be moved and turned a second time.
  if (show_path_in_preview) DrawPath();
  // The colour is current state that both the highlight and the path change, so it is set to white
  // for whatever is drawn next.
  glColor4f(1, 1, 1, 1);
  return true;
}
