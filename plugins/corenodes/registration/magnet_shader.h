// The magnet: runs its input's displacement, then pulls the point towards a position.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/scene/shader.h"

class MagnetShader : public nxSurfaceShader {
 public:
  MagnetShader();
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  nxVector position;
  double radiusOfInfluence = 1000.0;
};

nxBase* MagnetShader_create();
void MagnetShader_destroy(nxBase* node);
