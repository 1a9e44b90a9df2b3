// Fake stones: stones scattered over a surface by a 3D Voronoi pattern in texture space, raised
// along the normal, spread by a pancake push, shaded and faded to their coverage when small.
#pragma once

#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// The weight of the surface shader's displacement on a stone at relative height z (height over
// r x tallness): 1 - (1 - 2z)^2 up to half way, 1 above.
inline double FakeStonesSurfaceWeight(double z) {
  const double t = 1.0 - 2.0 * z;
  return 2.0 * z <= 1.0 ? 1.0 - t * t : 1.0;
}

// 0 below 0, 1 above 1, t^2 (3 - 2t) between.
inline double FakeStonesSmoothStep(double t) {
  if (t < 0.0) return 0.0;
  if (t > 1.0) return 1.0;
  return t * t * (3.0 - 2.0 * t);
}

class FakeStonesShader : public nxSurfaceShader {
 public:
  FakeStonesShader();
  ~FakeStonesShader() override;

  void OnParamChanged(int index, nxBase* changer) override;
  // Reads "diffuse_color" and "color_variation" as their current names.
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxSurfaceShader::SetParamFromString;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  // The stones at the point. p and q (0..1) say how well the stones and the density variation
  // are resolved, r is the stone cell size, s the density-variation size, tall the tallness.
  // centre is the stone's centre in cell units.
  void ComputeStones(nxShadingInterface& si, double p, double q, double r, double s, double tall,
                     double& coverage, double& height, nxVector& centre) const;
  // The density factor of the stone centred at c; w is the position in variation units.
  double DensityModulator(const nxVector& w, const nxVector& c, double p, double q) const;
  // The displacement step: raise, push sideways, and the surface shader's share.
  void DisplaceStones(nxShadingInterface& si) const;

  // --- Parameters, in declaration order
  int seed = 0;
  nxShaderLink surfaceShader;
  double stoneScale = 1.0;
  double stoneDensity = 0.1;
  unsigned char varyDensity = 1;
  double densityVariation = 1.0;
  int densitySeed = 0;
  double densityVariationScale = 10.0;
  double stoneTallness = 0.5;
  double pancakeEffect = 1.0;
  unsigned char separateGeometry = 0;
  unsigned char onlyDisplaceUpwards = 0;
  unsigned char applyColour = 1;
  nxManRgb diffuseColour;
  unsigned char colourVariation = 1;
  double variationInRed = 0.5;
  double variationInGreen = 0.5;
  double variationInBlue = 0.5;
  nxShaderLink scaleFunction;
  nxShaderLink tallnessFunction;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char fitBlendShaderToThis = 0;
  unsigned char invertBlendShader = 0;
  unsigned char blendAsStoneDensity = 1;

 private:
  // The luminance of a linked function's colour, or 1 when nothing is linked.
  static double LinkedFactor(const nxShaderLink& link, nxShadingInterface& si);

  nxDoubleHint pancakeHint_;
};

nxBase* FakeStonesShader_create();
void FakeStonesShader_destroy(nxBase* node);
