// DistributionShaderV4: a flat colour, and optionally child layers, laid over the input where
// altitude, slope, coverage, a mask and a fractal breakup allow.
#pragma once

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/surfaces/distribution_shader.h"
#include "plugins/corenodes/surfaces/surface_layer_weight.h"

class DistributionShaderV4 : public nxDistributionShaderBase<DistributionShaderV4> {
 public:
  DistributionShaderV4();
  ~DistributionShaderV4() override;

  // A node made new keys altitude on the texture position and gets its breakup fractal ready
  // but switched off; false when no fractal is made.
  bool OnFirstCreate() override;
  void OnParamChanged(int index, nxBase* changer) override;

  // The weight at the point, per channel; false when the mask or breakup is on and its link
  // resolves to no shader (the weight is then the one computed so far, unshaped).
  bool ComputeWeight(nxShadingInterface& si, nxFCol& weight);

  // --- Parameters, in declaration order
  nxManRgb colour;
  nxShaderLink childLayers;
  double coverage = 1.0;
  unsigned char fractalBreakup = 1;
  nxShaderLink breakupShader;
  double fractalContrast = 0.5;
  unsigned char invertBreakup = 0;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char invertBlendShader = 0;
  unsigned char blendAsCoverage = 1;
  LayerLimits limits;
  int altitudeKey = 0;
  int slopeKey = 0;
  double fuzzyZoneSoftness = 1.0;
  unsigned char smootherFuzzyZones = 0;

 private:
  nxDoubleHint hintMax2_, hintAltitude_, hintAltitudeZone_, hintDegrees_;
  nxIntHint altitudeKeyMenu_, slopeKeyMenu_;
};

nxBase* DistributionShaderV4_create();
void DistributionShaderV4_destroy(nxBase* node);
