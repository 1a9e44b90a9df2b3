// ShadowCatcherShader: parameters, the direct-light mode and the shadow-ratio mode.
#include "plugins/functionnodes/shadow_catcher_shader.h"

#include <cmath>
#include <vector>

#include "nxlib/nodes/gui_action.h"
#include "nxlib/scene/shading_interface.h"

ShadowCatcherShader::ShadowCatcherShader() {
  Gui(kNxGuiBeginBoolGroup);
  Param(direct_isotropic_lighting, "direct_isotropic_lighting", 1);
  SetParamDisplayName(NumParams() - 1, "Direct lighting without normals");
  Gui(kNxGuiEndBoolGroup);
  Gui(kNxGuiIndent);
  Param(use_surface_colour, "use_surface_colour", 0);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiBeginBoolGroup);
  Param(shadow_ratio, "shadow_ratio", 0);
  Gui(kNxGuiEndBoolGroup);
  Gui(kNxGuiIndent);
  Param(shadow_colour, "shadow_colour", nxManRgb(0, 0, 0, 1));
  Param(non_shadow_colour, "non-shadow_colour", nxManRgb(1, 1, 1, 1));
  Gui(kNxGuiUnindent);
  // The colours belong to the ratio mode, which starts off.
  SetParamGuiEnabled("shadow_colour", false);
  SetParamGuiEnabled("non-shadow_colour", false);

  using List = std::vector<nxString>;
  const List modes{"direct_isotropic_lighting", "shadow_ratio"};
  AddGuiAction(modes, modes, kNxGuiActionRadioGroup);
  AddGuiAction(List{"direct_isotropic_lighting"}, List{"use_surface_colour"},
               kNxGuiActionBoolEnableDisable);
  AddGuiAction(List{"shadow_ratio"}, List{"shadow_colour", "non-shadow_colour"},
               kNxGuiActionBoolEnableDisable);
}

bool ShadowCatcherShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

float ShadowCatcherShader::RatioBlend(float lit, float unshadowed, float shadow, float nonShadow) {
  // A point no light reaches divides by the smallest guard, keeping U's sign (either zero counts
  // as positive).
  float divisor = unshadowed;
  if (std::fabs(divisor) <= 1e-6f) divisor = divisor < 0.0f ? -1e-6f : 1e-6f;
  float t = lit / divisor;
  if (!(t >= 0.0f)) t = 0.0f;  // also a ratio that is not a number
  if (t > 1.0f) t = 1.0f;
  return shadow + (nonShadow - shadow) * t;
}

bool ShadowCatcherShader::Shade(nxShadingInterface& si) {
  const bool direct = direct_isotropic_lighting != 0;
  const bool surfaceColour = use_surface_colour != 0;
  if ((direct && surfaceColour) || !IsEnabled()) {
    if (nxShader* input = InputShader()) input->Shade(si);
    if (!IsEnabled()) return true;
  }
  if (!si.doCo()) return true;
  if (direct) {
    nxFCol light = si.DirectIsotropicIllumination();
    if (surfaceColour) light = light * si.Cutil();
    si.SetShadingToConstant(light);
    return true;
  }
  // The ratio mode, whatever shadow_ratio says: the radio group keeps one of the two on.
  const nxFCol lit = si.DirectIsotropicIllumination();
  const nxFCol unshadowed = si.DirectIsotropicIlluminationWithoutShadows();
  const nxFCol nonShadow = non_shadow_colour.ToRender();
  const nxFCol shadow = shadow_colour.ToRender();
  nxFCol result;
  for (int i = 0; i < 3; ++i)
    result[i] = RatioBlend(lit[i], unshadowed[i], shadow[i], nonShadow[i]);
  si.SetShadingToConstant(result);
  return true;
}

FUNCTIONNODES_DEFINE_FACTORY(ShadowCatcherShader)
