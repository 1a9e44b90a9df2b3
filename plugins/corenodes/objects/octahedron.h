// Octahedron: an octahedron with rounded edges and vertices, eight flat triangles rounded at
// render time by the hidden octahedron geometry shader; its size is its scale alone.
#pragma once

#include <vector>

#include "plugins/corenodes/objects/rounded_solid.h"

class Octahedron : public RoundedSolid {
 public:
  Octahedron();
  ~Octahedron() override;

  // The six axis points at 0.5 and the eight faces; false at the first face the scene refuses.
  bool MakeSurface(nxScene& scene) override;

  nxBoundingBox BoundingBoxL() override;
  // Adds delta to the scale.
  void MoveHandleScaleT(const nxVector& delta, nxBase* changer) override;
  // Three rounded squares of 44 points each through the axis vertices.
  std::vector<std::vector<nxVector>> OutlineLoops() override;

  // roundness clamped to 0..1.
  double LegalRoundness() const;
  // The outline's rounding: LegalRoundness() x 2/7.
  double LegalRoundRadius() const;

 protected:
  void SetShaderRounding(nxGeometryShader& shader) override;
  double StartExtent() const override;

 private:
  double roundness_ = 0.2;
};

nxBase* Octahedron_create();
void Octahedron_destroy(nxBase* node);
