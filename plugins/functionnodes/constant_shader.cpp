// ConstantShader: parameters, the pass-through displacement and the constant shading.
#include "plugins/functionnodes/constant_shader.h"

#include <cstring>

#include "nxlib/scene/shading_interface.h"

// Shades the main input first and then, when enabled, lays the constant colour over its result.
// Displacement is left to the input and ignores the enable switch.
ConstantShader::ConstantShader() {
  Gui(kNxGuiBeginLabelGroup);
  Param(colour, "colour", nxManRgb(1, 1, 1, 100));
  // Declaring copies channels and tag only; the flag is the member's own.
  alpha.flag = 1;
  Param(alpha, "alpha", nxManRgb(1, 1, 1, 1));
  Gui(kNxGuiEndLabelGroup);
}

bool ConstantShader::SetParamFromString(const char* name, const nxString& text, nxBase* changer) {
  if (name && std::strcmp(name, "color") == 0) name = "colour";
  return nxSurfaceShader::SetParamFromString(name, text, changer);
}

bool ConstantShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool ConstantShader::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  si.Cutil() = colour.ToRender();
  // SetShadingToConstant replaces the scattering the input left, so it runs only when colour or
  // emission is asked for; an alpha request alone keeps the input's lobes.
  if (si.doCo() || si.doCe()) si.SetShadingToConstant(si.Cutil());
  if (si.doAo()) si.Ao_surf() = nxFCol(alpha.r, alpha.g, alpha.b);
  return true;
}

FUNCTIONNODES_DEFINE_FACTORY(ConstantShader)
