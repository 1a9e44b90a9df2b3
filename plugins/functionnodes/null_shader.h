// NullShader ("null_shader"): a shader that changes nothing, so it can stand anywhere in a chain.
#pragma once

#include "nxlib/scene/shader.h"
#include "plugins/functionnodes/function_node.h"

class NullShader : public nxSurfaceShader {
 public:
  // Both hand the point to the main input, whatever the enable switch says.
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return false; }
};

FUNCTIONNODES_DECLARE_FACTORY(NullShader);
