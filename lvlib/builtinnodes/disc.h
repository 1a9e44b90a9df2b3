// DiscMaker: a flat, displaceable disc or ring about a centre, across an axis.
#pragma once

#include <vector>

#include "lvlib/builtinnodes/sub_scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"

class nxShader;

class DiscMaker : public apSubSceneMaker, public apPreviewHandler {
 public:
  DiscMaker();
  ~DiscMaker() override;

  // A default shader child linked as "surface_shader".
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }

  bool MakeSurface(nxScene& scene) override;
  void UpdateMaterials(nxScene& scene) override;
  void UpdateShaderTransforms() override {}

  // --- Preview
  bool IsPreviewEnabled() override { return showBox_ != 0 && IsEnabled(); }
  nxBoundingBox BoundingBoxL() override;
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
  nxTransform<double> Transform() override;
  bool Draw(const nxView& view) override;
  bool DrawBoundingBox(const nxView&, const unsigned int&) override { return false; }
  nxManRgb GetPreviewColour() override { return nxManRgb(0.25f, 0.75f, 0.75f, 100); }

  // The two unit vectors spanning the plane across axis n; the geometry, the box and the
  // preview share this exact sequence so they agree vertex for vertex.
  static void PlaneBasis(const nxVector& n, nxVector& u, nxVector& v);
  // The outline the preview draws, in local space before its z mirror: the outer loop, the
  // inner loop (empty when the radii are equal) and the spokes joining them as point pairs.
  struct Outline {
    std::vector<nxVector> outer, inner, spokes;
  };
  Outline BuildOutline() const;

  const nxVector& Centre() const { return centre_; }

 private:
  unsigned char showBox_ = 1;
  unsigned char doubleSided_ = 0;
  nxVector centre_;
  nxVector axis_;
  double radius_ = 1.0;
  double innerRadius_ = 0.0;
  int divisions_ = 64;
  nxShaderLink surfaceShader_;
  double displacementTolerance_ = 1.0;
  nxDoubleHint toleranceHint_;
  nxShader* geometryShader_ = nullptr;  // never set; not owned
};
