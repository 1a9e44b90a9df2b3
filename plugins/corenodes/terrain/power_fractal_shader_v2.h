// The older power fractal, kept so that projects using it load, render and save: octave noise
// displaced along the normal and a blend of two colours.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// One thread's noise instances: a primary and a secondary per octave.
struct PowerFractalShaderV2_Thread {
  static constexpr int kOctaves = 256;
  nxNoiseInst3 primary[kOctaves];
  nxNoiseInst3 secondary[kOctaves];
};

class PowerFractalShaderV2 : public nxSurfaceShader {
 public:
  static constexpr int kMaxOctaves = PowerFractalShaderV2_Thread::kOctaves;
  static constexpr const char* kDeprecationWarning =
      "Power fractal shader v2 is a deprecated class which may not work in future versions of "
      "Lumivale.";

  PowerFractalShaderV2();
  ~PowerFractalShaderV2() override;

  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return applyDisplacement != 0; }
  bool HasShade() override { return applyHighColour != 0 || applyLowColour != 0; }

  // Octave i's value and modulator at the noise point x, from the thread's instances.
  void OctaveValue(PowerFractalShaderV2_Thread& thread, int i, const nxVector& x, double& value,
                   double& modulator) const;
  // The octave count the scales imply, 0 to 256.
  int OctavesFromScales() const;
  // The thread slot's instances, seeded on first use after a parameter change; null outside
  // the slots.
  PowerFractalShaderV2_Thread* ThreadInstances(int slot);

  // --- Parameters, in declaration order
  int seed = 0;
  double featureScale = 1.0;
  double leadInScale = 1000.0;
  double smallestScale = 0.1;
  int noiseOctaves = 16;
  unsigned char applyHighColour = 1;
  nxManRgb highColour;
  unsigned char applyLowColour = 0;
  nxManRgb lowColour;
  double colourContrast = 1.0;
  double colourOffset = 0.0;
  double colourRoughness = 5.0;
  unsigned char clampHighColour = 1;
  unsigned char clampLowColour = 1;
  unsigned char applyDisplacement = 1;
  double displacementAmplitude = 1.0;
  double displacementOffset = 0.0;
  double displacementRoughness = 1.0;
  double displacementSpikeLimit = 1.0;
  unsigned char adjustCoastline = 0;
  double coastlineAltitude = 0.0;
  double coastlineSmoothing = 30.0;
  int noiseFlavour = 0;
  double noiseVariation = 1.0;
  double buoyancyFromVariation = 0.25;
  nxVector noiseStretch{1, 1, 1};
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char fitBlendShaderToThis = 0;
  unsigned char invertBlendShader = 0;

  // --- Derived values
  nxVector invStretch{1, 1, 1};
  double leadIn = 1000.0;
  double invLeadIn = 0.001;
  double variation[kMaxOctaves] = {};
  double displacementAmplitudes[kMaxOctaves] = {};
  double colourAmplitudes[kMaxOctaves] = {};
  double spikeRatio[kMaxOctaves] = {};
  double spikeExponent[kMaxOctaves] = {};

 private:
  void ComputeScales();
  void ComputeOctaveTables();
  // The mask weight; false when masking is on and the link resolves to no shader.
  bool MaskWeight(nxShadingInterface& si, float& w) const;
  // The first octave's noise point of the shading point.
  nxVector NoisePoint(nxShadingInterface& si) const;

  nxDoubleHint hints_[6];
  nxIntHint flavourMenu_;
  std::vector<std::unique_ptr<PowerFractalShaderV2_Thread>> threads_;
};

nxBase* PowerFractalShaderV2_create();
void PowerFractalShaderV2_destroy(nxBase* node);
