// The framework's 8-bit RGBA colour, HSL/HSB conversions and alpha blending.
#pragma once

#include <cstdint>

namespace Orvane {

struct OVColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;
};

void OVSetColour(OVColour& colour, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

// Hue in degrees, the other components from 0 to 100. The HSL hue is not wrapped
// (it lies between -60 and 300); the HSB hue is brought to [0, 360).
void OVColourToHSL(const OVColour& colour, float& hue, float& saturation, float& lightness);
void OVColourToHSB(const OVColour& colour, float& hue, float& saturation, float& brightness);
// Both leave the colour's alpha unchanged.
void OVHSLToOVColour(float hue, float saturation, float lightness, OVColour& colour);
void OVHSBToOVColour(float hue, float saturation, float brightness, OVColour& colour);

OVColour OVAlphaBlend(const OVColour& foreground, const OVColour& background, uint8_t alpha);

}  // namespace Orvane
