// PowerFractalShaderV3Base_ThreadData: the noise instances one render thread uses for a power
// fractal.
#pragma once

#include "plugins/corenodes/terrain/noise_inst_wrapper.h"

struct PowerFractalShaderV3Base_ThreadData {
  static constexpr int kOctaves = 40;
  // The secondary set, seeded apart, gives the multi-scale modulator's second values.
  static constexpr int kSecondary = kOctaves;

  // Entry i is octave i ("seed" + 65536 + i); entry 40 + i its secondary ("seed" + 65546 + i).
  nxNoiseInstWrapper wrappers[2 * kOctaves];
};
