// Cube: a box with rounded edges and corners, six flat quadrilaterals rounded at render time by
// the hidden cube geometry shader.
#pragma once

#include <vector>

#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/objects/rounded_solid.h"

class Cube : public RoundedSolid {
 public:
  Cube();
  ~Cube() override;

  // The six faces at the signed half sizes; false at the first face the scene refuses.
  bool MakeSurface(nxScene& scene) override;

  nxBoundingBox BoundingBoxL() override;
  // Each size component grows by delta times size times scale; the scale stays.
  void MoveHandleScaleT(const nxVector& delta, nxBase* changer) override;
  // Six rounded rectangles of 20 points each.
  std::vector<std::vector<nxVector>> OutlineLoops() override;

  // |round_radius|, at most half the smallest |size| component.
  double LegalRoundRadius() const;

 protected:
  void SetShaderRounding(nxGeometryShader& shader) override;
  double StartExtent() const override;

 private:
  nxVector size_;
  double roundRadius_ = 0.1;
  nxDoubleHint radiusHint_;
};

nxBase* Cube_create();
void Cube_destroy(nxBase* node);
