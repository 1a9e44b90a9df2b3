// RoundedSolid: what the cube and the octahedron share: flat base geometry in a sub-scene whose
// material carries a hidden geometry shader that rounds it at render time, and the preview
// handles and outline arcs of the rounded body.
#pragma once

#include <vector>

#include "lvlib/builtinnodes/sub_scene_maker.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"

class nxGeometryShader;

// Everything runs on the editing thread.
class RoundedSolid : public apSubSceneMaker, public apPreviewHandler {
 public:
  ~RoundedSolid() override;

  // Makes the geometry shader by class name, outside the node tree and never saved; on every
  // creation, also when a project is read.
  bool OnCreate() override;
  // Placed before the camera for its largest extent, with a default shader child as surface.
  bool OnFirstCreate() override;
  nxPreviewHandler* PreviewHandler() override { return static_cast<apPreviewHandler*>(this); }

  void UpdateMaterials(nxScene& scene) override;
  void UpdateShaderTransforms() override;

  // --- Preview
  bool IsPreviewEnabled() override { return showBox_ != 0 && IsEnabled(); }
  nxTransform<double> Transform() override;
  nxVector HandlePositionL() override { return nxVector(0, 0, 0); }
  void MoveHandlePositionT(const nxVector& delta, nxBase* changer) override;
  int GetRotationAxes() override { return 7; }
  nxVector HandleRotation() override { return rotate_; }
  void MoveHandleRotationT(const nxVector& delta, nxBase* changer) override;
  int GetScaleAxes() override { return 7; }
  nxManRgb GetPreviewColour() override { return nxManRgb(0.25f, 0.75f, 0.75f, 100); }
  bool DrawBoundingBox(const nxView&, const unsigned int&) override { return false; }
  // The outline loops when enabled; nothing and false otherwise.
  bool Draw(const nxView& view) override;

  // The outline's line loops in world space (before the preview's z mirror).
  virtual std::vector<std::vector<nxVector>> OutlineLoops() = 0;

  // One loop of four quarter arcs about the corner centres p + b, p + b + a, p + a and p, each
  // arc from both its ends in steps of stepDegrees: point c - cos(t) u + sin(t) v.
  static std::vector<nxVector> RoundRectangle(const nxVector& p, const nxVector& a,
                                              const nxVector& b, const nxVector& u,
                                              const nxVector& v, double stepDegrees);

  nxGeometryShader* GeometryShader() const { return geometryShader_; }

 protected:
  // geometryShaderClass: the class of the hidden shader.
  explicit RoundedSolid(const char* geometryShaderClass);

  // The parameters up to "rotate" in the "Transform" tab, and the tabs after it (angular
  // position, surface shaders, import); the node declares the rest of its "Transform" tab.
  void DeclareHeadParams();
  void DeclareTailParams();

  // Visibility, the node's transform as the scene's, and the placeholder material; its index.
  uint32_t BeginSurface(nxScene& scene);
  // Hands the rounding to the geometry shader, with the node as changer, forced.
  virtual void SetShaderRounding(nxGeometryShader& shader) = 0;
  // The largest extent the start position is measured by.
  virtual double StartExtent() const = 0;

  // The linear part of T applied to the unit axes.
  static nxVector Axis(const nxTransform<double>& t, int axis);

  unsigned char showBox_ = 1;
  nxVector centre_;
  nxVector rotate_;
  nxVector scale_;
  nxShaderLink surfaceShader_;
  double displacementTolerance_ = 1.0;
  nxDoubleHint toleranceHint_;

 private:
  const char* geometryShaderClass_;
  nxBase* geometryNode_ = nullptr;  // owned; destroyed through the class pool
  nxGeometryShader* geometryShader_ = nullptr;
};
