// SphereGeometryShader: the exact sphere body of planets and lakes.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/shader.h"

class SphereGeometryShader : public nxGeometryShader {
 public:
  SphereGeometryShader();

  // Moves the point radially onto the sphere; the normal is the radial direction scaled per
  // axis by "normal_scale".
  bool Displace(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }

  nxVector centre;
  double radius = 1.0;
  nxVector normalScale;
};

nxBase* SphereGeometryShader_create();
void SphereGeometryShader_destroy(nxBase* node);
