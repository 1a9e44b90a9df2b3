// nxVoxelLightingSystem: the per-thread cloud-lighting record handed to cloud shaders.
#pragma once

#include <cmath>

class nxVoxelLightingSystem {
 public:
  // Sample directions per axis for a cloud GI quality preset: the menu's values for 0 to 7,
  // beyond them the value nearest sqrt(8 x 2^preset), halves rounded down.
  static int DirectionsForPreset(int preset) {
    static constexpr int kTable[8] = {3, 4, 6, 8, 11, 16, 23, 32};
    if (preset < 0) return 3;
    if (preset < 8) return kTable[preset];
    // 8 x 2^preset leaves the 32-bit range above 27; larger presets get the value of 27.
    const int p = preset > 27 ? 27 : preset;
    return static_cast<int>(std::ceil(std::sqrt(8.0 * std::ldexp(1.0, p)) - 0.5));
  }

  nxVoxelLightingSystem(int maxRayDepth_, int qualityPreset)
      : maxRayDepth(maxRayDepth_), directionsPerAxis(DirectionsForPreset(qualityPreset)) {}

  int maxRayDepth = 1;        // cloud GI maximum ray depth
  int directionsPerAxis = 3;  // sample directions per axis
};
