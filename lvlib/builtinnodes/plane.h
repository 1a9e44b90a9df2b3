// PlaneMaker: one flat, displaceable rectangle spanned by two edge vectors about a centre.
#pragma once

#include "lvlib/builtinnodes/sub_scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"

class nxShader;

class PlaneMaker : public apSubSceneMaker, public apPreviewHandler {
 public:
  PlaneMaker();
  ~PlaneMaker() override;

  // A default shader child linked as "surface_shader".
  bool OnFirstCreate() override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }

  bool MakeSurface(nxScene& scene) override;
  void UpdateMaterials(nxScene& scene) override;
  void UpdateShaderTransforms() override {}

  // --- Preview
  bool IsPreviewEnabled() override { return IsEnabled(); }
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  nxTransform<double> Transform() override;
  bool Draw(const nxView& view) override;
  nxManRgb GetPreviewColour() override { return nxManRgb(0.25f, 0.75f, 0.75f, 100); }

  // The edge vectors scaled to their lengths (a zero vector stays zero) and the corner K that
  // centres the rectangle on the local origin.
  nxVector EdgeA() const;
  nxVector EdgeB() const;
  nxVector Corner() const { return EdgeA() * -0.5 - EdgeB() * 0.5; }

 private:
  nxVector center_;
  nxString edgeHintText_;
  nxStringHint edgeHintTextHint_;
  double lengthA_ = 1;
  double lengthB_ = 1;
  nxVector edgeVectorA_;
  nxVector edgeVectorB_;
  nxShaderLink surfaceShader_;
  double displacementTolerance_ = 1;
  nxDoubleHint toleranceHint_;
  nxShader* geometryShader_ = nullptr;  // always empty for the plane; not owned
};
