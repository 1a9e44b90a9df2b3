// ShadowCatcherShader ("shadow_catcher_shader"): shades a surface by the light that reaches it,
// either as the direct light itself or as a blend between a shadow and a non-shadow colour.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/scene/shader.h"
#include "plugins/functionnodes/function_node.h"

class ShadowCatcherShader : public nxSurfaceShader {
 public:
  ShadowCatcherShader();

  // Displacement is the main input's.
  bool Displace(nxShadingInterface& si) override;
  // With direct lighting on: the isotropic direct light, times the main input's Cutil when the
  // surface colour is used. Otherwise the shadow ratio L / U picks between the two colours.
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  // The blend of the ratio mode for one channel: the ratio of the light with shadows to the
  // light without, guarded and clamped to [0, 1], from the shadow to the non-shadow colour.
  static float RatioBlend(float lit, float unshadowed, float shadow, float nonShadow);

  unsigned char direct_isotropic_lighting = 1;
  unsigned char shadow_ratio = 0;
  unsigned char use_surface_colour = 0;
  nxManRgb shadow_colour;
  nxManRgb non_shadow_colour;
};

FUNCTIONNODES_DECLARE_FACTORY(ShadowCatcherShader);
