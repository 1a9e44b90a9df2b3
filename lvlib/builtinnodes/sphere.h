// SphereMaker: a displaceable sphere (an ellipsoid when scaled) whose exact body comes from an
// owned sphere geometry shader kept in step with the node's transform and radius.
#pragma once

#include "lvlib/builtinnodes/light_record.h"
#include "lvlib/builtinnodes/sub_scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"

class SphereMaker : public apSubSceneMaker, public apPreviewHandler {
 public:
  SphereMaker();
  ~SphereMaker() override;

  bool OnCreate() override;
  // Placed before the camera, with a default shader child as "surface_shader".
  bool OnFirstCreate() override;
  // "center" in older projects is "centre".
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  // The base's handling, then the normal switches follow whether the scale is uniform.
  void OnParamChanged(int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }

  bool MakeSurface(nxScene& scene) override;
  void UpdateMaterials(nxScene& scene) override;
  void UpdateShaderTransforms() override;

  // --- Preview
  bool IsPreviewEnabled() override { return showBoxInPreview_ && IsEnabled(); }
  nxBoundingBox BoundingBoxL() override {
    return nxBoundingBox(nxVector(-radius_, -radius_, -radius_),
                         nxVector(radius_, radius_, radius_));
  }
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  nxTransform<double> Transform() override;
  nxVector HandleRotation() override { return rotate_; }
  int GetRotationAxes() override { return 7; }
  int GetScaleAxes() override { return 7; }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  // A uniform drag changes the radius, never across zero; any other changes the scale.
  void MoveHandleScaleT(const nxVector& delta, nxBase* changer) override;
  nxManRgb GetPreviewColour() override { return nxManRgb(0.25f, 0.75f, 0.75f, 100); }

  nxShader* GeometryShader() const { return geometryShader_.get(); }

 private:
  bool ScaleIsUniform() const { return scale_.x == scale_.y && scale_.x == scale_.z; }

  unsigned char showBoxInPreview_ = 1;
  nxVector centre_;
  double radius_ = 1;
  nxVector rotate_;
  nxVector scale_;
  unsigned char properSurfaceNormals_ = 0;
  unsigned char scalingDeformsNormals_ = 1;
  nxShaderLink surfaceShader_;
  double displacementTolerance_ = 1;
  nxDoubleHint toleranceHint_;
  apPoolShader geometryShader_;
};
