// The colour-matching table of spectral rendering and the conversion of a colour traced at three
// wavelengths into linear RGB. Shared by the bucket renderer and the preview engine.
#pragma once

#include "nxlib/foundation/vector.h"

struct nxColourMatchingRow {
  float wavelength;  // nanometres
  float x, y, z;
};

// 390 to 830 nm in 5 nm steps. The CIE 1931 2-degree observer (the packaged table that exists
// here), in place of the CIE 170-2 2-degree functions.
constexpr int kNxColourMatchingRows = 89;
extern const nxColourMatchingRow nxColourMatchingTable[kNxColourMatchingRows];

// Channel c of colour was traced at wavelengths[c]: each channel weighs the nearest 5 nm row
// (none outside the table), then XYZ (D65 white) to linear RGB.
inline nxFCol nxSpectralToRgb(const nxFCol& colour, const float wavelengths[3]) {
  double x = 0.0, y = 0.0, z = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double at = (static_cast<double>(wavelengths[c]) - 390.0) * 0.2 + 0.5;
    if (!(at > -1.0 && at < kNxColourMatchingRows)) continue;  // also NaN
    const int index = static_cast<int>(at);                    // towards zero
    const nxColourMatchingRow& row = nxColourMatchingTable[index];
    x += row.x * colour[c];
    y += row.y * colour[c];
    z += row.z * colour[c];
  }
  x *= 0.95047;
  z *= 1.08883;
  return nxFCol(static_cast<float>(3.2406254 * x - 1.537208 * y - 0.4986286 * z),
                static_cast<float>(-0.9689307 * x + 1.8757561 * y + 0.0415175 * z),
                static_cast<float>(0.0557101 * x - 0.2040211 * y + 1.0569959 * z));
}
