// The colour adjust shader: levels and gamma on the diffuse colour its input left, with clamps.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// Shade keeps no state; the adjust sliders and the colours follow each other on parameter
// changes, on the main thread.
class ColourAdjustShader : public nxSurfaceShader {
 public:
  ColourAdjustShader();

  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  // 1/g per channel of gamma, +-1e6 where |g| <= 1e-6.
  const nxFCol& InverseGamma() const { return inverseGamma_; }

  // --- Parameters, in declaration order; the colours are used as stored
  nxManRgb blackPoint;
  float blackPointAdjust = 0.0f;
  nxManRgb whitePoint;
  float whitePointAdjust = 1.0f;
  nxManRgb gamma;
  float gammaAdjust = 1.0f;
  unsigned char clampBelowBlack = 1;
  unsigned char clampAboveWhite = 1;

 private:
  void UpdateInverseGamma();

  nxDoubleHint levelsHint_;  // both level adjusts share it
  nxDoubleHint gammaHint_;
  nxFCol inverseGamma_{1.0f, 1.0f, 1.0f};
};

nxBase* ColourAdjustShader_create();
void ColourAdjustShader_destroy(nxBase* node);
