// Texture coordinates from the world position: every later shader at the point sees P as Pt.
#pragma once

#include "nxlib/scene/shader.h"

class TexCoordsFromXYZ : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
};

nxBase* TexCoordsFromXYZ_create();
void TexCoordsFromXYZ_destroy(nxBase* node);
