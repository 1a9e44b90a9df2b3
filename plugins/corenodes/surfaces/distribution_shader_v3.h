// DistributionShaderV3: the deprecated distribution shader, kept so that older projects render
// as before, with its additive coverage and the optional v4 form of the breakup.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/surfaces/distribution_shader.h"
#include "plugins/corenodes/surfaces/surface_layer_weight.h"

class DistributionShaderV3 : public nxDistributionShaderBase<DistributionShaderV3> {
 public:
  // Warns that the class is deprecated, also for nodes read from projects.
  DistributionShaderV3();
  ~DistributionShaderV3() override;

  bool OnFirstCreate() override;

  // The weight at the point, per channel; false (weight untouched) when the breakup is on and
  // its link resolves to no shader.
  bool ComputeWeight(nxShadingInterface& si, nxFCol& weight);

  // --- Parameters, in declaration order
  nxManRgb colour;
  nxShaderLink childLayers;
  double coverage = 0.5;
  unsigned char fractalBreakup = 1;
  nxShaderLink breakupShader;
  double fractalContrast = 0.25;
  unsigned char invertBreakup = 0;
  LayerLimits limits;
  double fuzzyZoneSoftness = 1.0;
  unsigned char version4 = 0;

 private:
  nxDoubleHint hintAltitude_, hintAltitudeZone_, hintDegrees_;
};

nxBase* DistributionShaderV3_create();
void DistributionShaderV3_destroy(nxBase* node);
