// Colour-space conversions and blending of the framework's colours.
#include "orvane/graphics/colour.h"

#include <algorithm>
#include <cmath>

namespace Orvane {

namespace {

// The hue step shared by HSL and HSB, before scaling to degrees.
float HueSextant(float r, float g, float b, float maxc, float d) {
  // Requires a nonzero d, which both callers check first. Exact comparison works because maxc is a
  // copy of one of the channels, and on a tie the earlier test wins. The red case runs from -1 to
  // 1 and is negative when blue exceeds green: (255, 0, 128) gives -0.502, or about -30.1 degrees
  // after scaling.
  if (r == maxc) return (g - b) / d;
  if (g == maxc) return (b - r) / d + 2.0f;
  return (r - g) / d + 4.0f;
}

// Walks one channel round the hue circle, with t in turns: a ramp from p to q over the first
// sixth, q up to a half, a ramp back down to two thirds, then p.
float HslChannel(float p, float q, float t) {
  if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
  if (2.0f * t < 1.0f) return q;
  if (3.0f * t < 2.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
  return p;
}

// A channel value truncated toward zero into a byte. Values outside 0-255 (a saturation or
// lightness beyond 0-100) are clamped and NaN gives 0, where a bare cast is undefined.
uint8_t ToByte(float value) {
  // Written as a negated test because comparisons with NaN are false, so NaN returns here and
  // never reaches the cast.
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint8_t>(value);
}

// One correction of a full turn is enough for the callers' thirds as long as the hue lies between
// -240 and 600 degrees, which covers the unwrapped HSL hues.
float WrapOnce(float t) {
  if (t < 0.0f) return t + 1.0f;
  if (t > 1.0f) return t - 1.0f;
  return t;
}

}  // namespace

void OVSetColour(OVColour& colour, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  colour.red = red;
  colour.green = green;
  colour.blue = blue;
  colour.alpha = alpha;
}

void OVColourToHSL(const OVColour& colour, float& hue, float& saturation, float& lightness) {
  const float r = colour.red / 255.0f, g = colour.green / 255.0f, b = colour.blue / 255.0f;
  const float maxc = std::max({r, g, b}), minc = std::min({r, g, b});
  const float l = (maxc + minc) / 2.0f;
  float h = 0.0f, s = 0.0f;
  // Greys skip this block, which would divide by zero, and keep hue and saturation 0.
  if (maxc != minc) {
    const float d = maxc - minc;
    // Neither divisor can be zero here: the channels differ, so their sum is above 0 and minc is
    // below 1.
    s = l < 0.5f ? d / (maxc + minc) : d / (2.0f - maxc - minc);
    h = HueSextant(r, g, b, maxc, d) * 60.0f;
  }
  hue = h;
  saturation = s * 100.0f;
  lightness = l * 100.0f;
}

void OVHSLToOVColour(float hue, float saturation, float lightness, OVColour& colour) {
  const float s = saturation * 0.01f, l = lightness * 0.01f;
  if (s == 0.0f) {
    const uint8_t v = ToByte(l * 255.0f);
    colour.red = colour.green = colour.blue = v;
    return;
  }
  // q and p are the two extremes the channels move between, and their mean is l. For hue 30,
  // saturation 100 and lightness 50 they are 1 and 0; red gets q, green is halfway up its ramp
  // (127.5, cut to 127) and blue gets p, giving (255, 127, 0).
  const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
  const float p = 2.0f * l - q;
  const float k = hue / 360.0f;
  colour.red = ToByte(HslChannel(p, q, WrapOnce(k + 1.0f / 3.0f)) * 255.0f);
  colour.green = ToByte(HslChannel(p, q, WrapOnce(k)) * 255.0f);
  colour.blue = ToByte(HslChannel(p, q, WrapOnce(k - 1.0f / 3.0f)) * 255.0f);
}

void OVColourToHSB(const OVColour& colour, float& hue, float& saturation, float& brightness) {
  const float r = colour.red / 255.0f, g = colour.green / 255.0f, b = colour.blue / 255.0f;
  const float maxc = std::max({r, g, b}), minc = std::min({r, g, b});
  float h = 0.0f, s = 0.0f;
  // Black has no maximum to divide by, so its hue and saturation stay 0.
  if (maxc != 0.0f) {
    s = (maxc - minc) / maxc;
    if (s != 0.0f) {
      h = HueSextant(r, g, b, maxc, maxc - minc) * 60.0f;
      // Only the red case can be negative; -30.1 becomes 329.9.
      if (h < 0.0f) h += 360.0f;
    }
  }
  hue = h;
  saturation = s * 100.0f;
  brightness = maxc * 100.0f;
}

void OVHSBToOVColour(float hue, float saturation, float brightness, OVColour& colour) {
  const float s = saturation * 0.01f, v = brightness * 0.01f;
  if (s == 0.0f) {
    const uint8_t c = ToByte(v * 255.0f);
    colour.red = colour.green = colour.blue = c;
    return;
  }
  const float sector = hue / 60.0f;
  // Only sectors 0 to 6 change the colour; a hue past them (or NaN) never reaches the cast.
  if (!(sector >= 0.0f && sector < 7.0f)) return;
  const int i = static_cast<int>(std::floor(sector));
  const float f = sector - static_cast<float>(i);
  // vv is the highest channel and p the lowest, while q falls and t rises as f crosses the sector.
  // Hue 30 at full saturation and brightness has f = 0.5, so t is 127 and sector 0 gives (255,
  // 127, 0).
  const uint8_t vv = ToByte(v * 255.0f);
  const uint8_t p = ToByte((1.0f - s) * v * 255.0f);
  const uint8_t q = ToByte((1.0f - f * s) * v * 255.0f);
  const uint8_t t = ToByte((1.0f - (1.0f - f) * s) * v * 255.0f);
  // Sector 6 (hue 360) repeats sector 0; any other sector leaves the colour alone.
  switch (i) {
    case 0:
    case 6:
      OVSetColour(colour, vv, t, p, colour.alpha);
      break;
    case 1:
      OVSetColour(colour, q, vv, p, colour.alpha);
      break;
    case 2:
      OVSetColour(colour, p, vv, t, colour.alpha);
      break;
    case 3:
      OVSetColour(colour, p, q, vv, colour.alpha);
      break;
    case 4:
      OVSetColour(colour, t, p, vv, colour.alpha);
      break;
    case 5:
      OVSetColour(colour, vv, p, q, colour.alpha);
      break;
    default:
      break;
  }
}

OVColour OVAlphaBlend(const OVColour& foreground, const OVColour& background, uint8_t alpha) {
  // Both extremes return the chosen colour whole, with its own alpha; every other weight yields an
  // alpha of 255.
  if (alpha == 255) return foreground;
  if (alpha == 0) return background;
  auto mix = [alpha](unsigned fg, unsigned bg) {
    // The weights add up to 255 and the division truncates: alpha 128 over channels 200 and 0
    // gives 25600 / 255 = 100. The alpha stored in either colour plays no part in the weights.
    const unsigned v = (alpha * fg + (255u - alpha) * bg) / 255u;
    return static_cast<uint8_t>(std::min(v, 255u));
  };
  OVColour out;
  OVSetColour(out, mix(foreground.red, background.red), mix(foreground.green, background.green),
              mix(foreground.blue, background.blue), 255);
  return out;
}

}  // namespace Orvane
