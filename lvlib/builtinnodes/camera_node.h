// apCameraNode: the scene's camera: placement, lens, projection, shutter, depth of field and
// stereo values kept consistent with one another, its own view, its preview and its channel
// file exchange.
#pragma once

#include <set>
#include <vector>

#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/param_hint.h"

class apCameraNode;
class nxAnimate;

// The camera's push buttons; each learns its camera when the camera declares it.
class CameraNode_ImportButton : public nxGuiPushButton {
 public:
  CameraNode_ImportButton() { text_ = "Import file"; }
  void OnClick() override;
  const nxString& Label() const { return text_; }
  apCameraNode* camera = nullptr;
};

class CameraNode_ExportButton : public nxGuiPushButton {
 public:
  CameraNode_ExportButton() { text_ = "Export chan file"; }
  void OnClick() override;
  const nxString& Label() const { return text_; }
  apCameraNode* camera = nullptr;
};

// Exists for completeness; no camera declares one.
class CameraNode_ExportButtonFBX : public nxGuiPushButton {
 public:
  CameraNode_ExportButtonFBX() { text_ = "Export FBX file"; }
  void OnClick() override;
  const nxString& Label() const { return text_; }
  apCameraNode* camera = nullptr;
};

class apCameraNode : public nxBase, public apPreviewHandler, public apViewObject {
 public:
  // Shutter positions of "motion_blur_position".
  enum ShutterPosition : int {
    kShutterStartOnFrame = 0,
    kShutterCentreOnFrame = 1,
    kShutterEndOnFrame = 2,
    kShutterCustom = 3,
  };
  // The view's Euler order: the eleventh label, "BPH".
  static constexpr unsigned kViewAxisOrder = 10;

  apCameraNode();
  ~apCameraNode() override;

  void OnParamChanged(int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override {
    return nxBase::SetParamFromString(name, text, changer);
  }

  void SetupView() override;

  // Preview handle interface.
  bool Draw(const nxView& view) override;
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(position, position); }
  nxVector HandlePositionL() override { return position; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 7; }
  nxVector HandleRotation() override { return rotation; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 0; }
  bool IsPreviewEnabled() override {
    return show_camera_body_in_preview != 0 || show_frustum_in_preview != 0;
  }

  // Lens conversions; each sets the derived values with the camera as the changer.
  void UpdateFNumber();
  void UpdateAperture();
  void UpdateFOVsFromFocalLength();
  void UpdateFocalLengthFromFOVs();
  void ChangedHorizontalFov();
  void ChangedVerticalFov();

  // Channel files (camera_chan.cpp).
  bool ImportFile();
  bool ImportChan();
  bool ExportNukeChan();
  // FBX exchange is not part of this system.
  bool ImportFBX() { return false; }
  bool ExportFBX() { return false; }

  // Adds the frame of every key of one component of the animation.
  static void SetupFrameSet(std::set<double>& frames, nxAnimate* animation, const int& component);
  void DrawPath();

  // The shutter offset a position implies for a shutter length.
  double ShutterOffsetFor(int shutterPosition, double length) const;
  // "f/8.0 with 40mm focal length", or empty for an f-number of 1000 or more.
  nxString EquivalentFNumberText() const;
  // The view's focal factor, in image widths, by projection mode.
  double ViewFocalFactor() const;

  // What the preview draws, in the camera's frame: the frustum's line pairs before the scale
  // (s/2 / g, s/2 / (aspect g), -s) and that scale for a drawing size s and image aspect.
  static std::vector<nxVector> FrustumLines();
  // The body's wire box (an edge of 1, centred) and one lens's wire cylinder (radius and length
  // 1 along +z, ten sides, both rims), as line pairs. Drawn without GLUT, which is never
  // initialised and ends the program when its shapes are asked for.
  static std::vector<nxVector> WireBoxLines();
  static std::vector<nxVector> WireCylinderLines();
  nxVector FrustumScale(double s, double aspect) const;
  // The path's line strips through the animated position, each vertex with z mirrored, and
  // the frames at which the path shows its points; empty without an animated position.
  struct PathPreview {
    std::vector<std::vector<nxVector>> strips;
    std::vector<nxVector> points;
  };
  PathPreview BuildPath();

  // Read access for the render node and tests.
  const nxVector& Position() const { return position; }
  const nxVector& Rotation() const { return rotation; }
  double FocalLengthMm() const { return focal_length_in_mm; }
  const nx2Vector& FilmApertureMm() const { return film_aperture_in_mm; }
  double HorizontalFovValue() const { return horizontal_fov; }
  double VerticalFovValue() const { return vertical_fov; }
  double FNumber() const { return f_number; }
  double ApertureMm() const { return aperture_diameter_in_mm; }
  double ShutterOffset() const { return shutter_offset; }
  int MotionBlurPosition() const { return motion_blur_position; }
  const nxString& EquivalentFNumber() const { return equivalent_f_number; }
  double FilmAspect() const;

 private:
  void DeclareParams();
  // True when the parameter at index is bound to member.
  bool Is(int index, const void* member) const { return ParamPtr(index) == member; }
  // The image aspect of the project's active render node; 1 without one.
  double ActiveRenderAspect();

  unsigned char show_camera_body_in_preview = 1;
  unsigned char show_frustum_in_preview = 1;
  unsigned char show_path_in_preview = 1;
  double focal_length_in_mm = 40.0;
  nx2Vector film_aperture_in_mm{36.0, 24.0};

  nxString motion_blur_separator;
  int motion_blur_position = kShutterCentreOnFrame;
  double motion_blur_length = 0.5;
  double shutter_offset = -0.25;
  nxString dof_separator;
  nxString equivalent_f_number;

  unsigned char import_position = 1;
  unsigned char import_rotation = 1;
  unsigned char import_fov_general = 1;
  nxString chan_separator;
  unsigned char import_Z_up = 0;
  int import_rotation_order = 4;
  unsigned char import_vertical_FOV = 1;
  nxString info_import_vertical_FOV;
  unsigned char import_focal_length = 0;
  nxString info_import_focal_length;
  unsigned char import_focal_length_to_FOV = 0;
  nxString info_import_focal_length_to_FOV;
  unsigned char do_not_import_FOV = 0;
  nxString fbx_separator;
  unsigned char m_fbx_convert_to_metres = 1;
  nxString import_separator;
  nxVector import_offset;
  double import_scale = 1.0;
  nxFileForRead import_filename;
  CameraNode_ImportButton importButton_;
  nxFileForWrite export_filename;
  CameraNode_ExportButton exportButton_;

  double inter_axial_separation_in_mm = 63.5;
  double zero_parallax_distance = 2.54;
  unsigned char gui_enable_zero_parallax_distance = 0;

  nxDoubleHint exposureHint_;
  nxDoubleHint fovHint_;
  nxDoubleHint focalLengthHint_;
  nxDoubleHint orthoHint_;
  nxIntHint shutterPositionMenu_;
  nxDoubleHint shutterOffsetHint_;
  nxDoubleHint subjectDistanceHint_;
  nxDoubleHint apertureHint_;
  nxDoubleHint fNumberHint_;
  nxStringHint separatorHint_;
  nxStringHint readOnlyHint_;
  nxIntHint rotationOrderMenu_;
  nxLinkHint importFileHint_;
  nxIntHint stereoModeMenu_;
};

// Writes the chan file of a camera: one line per whole frame of the project's range.
bool apWriteChanFile(nxBase* camera, const nxString& path);
