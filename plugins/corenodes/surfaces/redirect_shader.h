// The redirect shader: three displacement shaders run with the normal along X, Y and Z.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/scene/shader.h"

class RedirectShader : public nxSurfaceShader {
 public:
  RedirectShader();
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }

  nxShaderLink xShader;
  nxShaderLink yShader;
  nxShaderLink zShader;
};

nxBase* RedirectShader_create();
void RedirectShader_destroy(nxBase* node);
