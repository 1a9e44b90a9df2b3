// What the animation canvases draw and ask alike: colours from the network view's preferences,
// the text font, the working-range query, the stippled rubber band and the divisor guard.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "lvlib/preview/gl_text_fonts.h"

namespace Orvane {
class OVMessenger;
}

// RGB, each 0 to 1.
struct apAnimRGB {
  float r = 0, g = 0, b = 0;
};

// The network view's background and connection colours.
void apAnimNetworkViewColours(apAnimRGB& background, apAnimRGB& connection);
// a moved the fraction t towards b, in single precision.
inline apAnimRGB apAnimMix(const apAnimRGB& a, const apAnimRGB& b, float t) {
  return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
}

// The default font at 8 points and 72 dots per inch; null when none can be loaded.
FTGLFonts::FontPtr apAnimLoadCanvasFont();
// 0 without a font.
double apAnimTextAdvance(FTFont* font, const std::string& text);
double apAnimTextAscender(const FTFont* font);

// Sends kQueryFrameRangeMessage from the canvas; its pane answers end frame first, then start
// frame. Both stay 0 when nobody answers.
void apAnimQueryWorkingRange(Orvane::OVMessenger& canvas, double& start, double& end);

// Enables the key-editing commands of an animation canvas: cut, copy, delete, duplicate and
// deselect with a selection, paste while the key clipboard holds keys, select all always.
void apAnimEnableKeyEditCommands(bool hasSelection);

// A white outline, then a black dotted one over it.
void apAnimDrawRubberBand(double x0, double y0, double x1, double y1);

// Keeps a divisor away from zero, by its sign (+ for 0).
inline double apAnimGuard(double d) {
  if (std::fabs(d) <= 1e-12) return d < 0 ? -1e-12 : 1e-12;
  return d;
}
