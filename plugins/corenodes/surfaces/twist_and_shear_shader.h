// The twist and shear shader: leans the terrain sideways in proportion to its height.
#pragma once

#include "nxlib/scene/shader.h"

class TwistAndShearShader : public nxSurfaceShader {
 public:
  TwistAndShearShader();
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  double leanFactor = 1.0;
  nxVector leanDirection{1, 0, 0};
  double baseAltitude = 0.0;
};

nxBase* TwistAndShearShader_create();
void TwistAndShearShader_destroy(nxBase* node);
