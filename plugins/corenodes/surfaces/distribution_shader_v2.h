// DistributionShaderV2: the oldest, deprecated distribution shader: a colour laid over the input
// by altitude, slope and breakup, its soft edges moved half a zone outward.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/surfaces/surface_layer_weight.h"

class DistributionShaderV2 : public nxSurfaceShader {
 public:
  // Warns that the class is deprecated, also for nodes read from projects.
  DistributionShaderV2();
  ~DistributionShaderV2() override;

  bool OnFirstCreate() override;
  // Only lets the input displace.
  bool Displace(nxShadingInterface& si) override;
  // False when the breakup is on and its link resolves to no shader (nothing changes then).
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }

  // --- Parameters, in declaration order
  nxManRgb diffuseColor;
  double coverage = 1.0;
  unsigned char fractalBreakup = 1;
  nxShaderLink breakupShader;
  unsigned char invertBreakup = 0;
  double fractalContrast = 0.25;
  LayerLimits limits;
  double fuzzyZoneSoftness = 0.5;

 private:
  nxDoubleHint hintAltitude_, hintAltitudeZone_, hintDegrees_;
};

nxBase* DistributionShaderV2_create();
void DistributionShaderV2_destroy(nxBase* node);
