// The smoothing filter: evaluates its input with a larger smoothing size, added in quadrature.
#pragma once

#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

class SmoothingFilterShader : public nxSurfaceShader {
 public:
  SmoothingFilterShader();
  bool Displace(nxShadingInterface& si) override { return Filter(si, true); }
  bool Shade(nxShadingInterface& si) override { return Filter(si, false); }
  bool HasDisplacement() override;
  bool HasShade() override;

  double smoothingScale = 100.0;
  nxShaderLink scaleModulator;

 private:
  bool Filter(nxShadingInterface& si, bool displace);
  nxDoubleHint hint_;
};

nxBase* SmoothingFilterShader_create();
void SmoothingFilterShader_destroy(nxBase* node);
