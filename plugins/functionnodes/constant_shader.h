// ConstantShader: the surface shader of one constant colour ("constant_shader"), which the
// application's lights use for their glowing bodies.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/scene/shader.h"
#include "plugins/functionnodes/function_node.h"

class ConstantShader : public nxSurfaceShader {
 public:
  ConstantShader();

  // "color" in older projects is "colour".
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  // Displacement is the main input's.
  bool Displace(nxShadingInterface& si) override;
  // The main input first; then, when enabled, the colour in render space as Cutil and, where
  // asked for, as the constant shading and the alpha.
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  nxManRgb colour;
  nxManRgb alpha;
};

FUNCTIONNODES_DECLARE_FACTORY(ConstantShader);
