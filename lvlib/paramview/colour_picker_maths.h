// The colour picker's value arithmetic, apart from any bitmap or control: byte rule, variations,
// cell layout, checker, stripe and wheel mappings, the panels' tokens, greys, shifts and mixes.
// The wells, stripes, panels and the dialog draw and handle through these.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "nxlib/foundation/vector.h"
#include "orvane/graphics/colour.h"
#include "orvane/graphics/point.h"
#include "orvane/graphics/rect.h"

namespace lvpicker {

// 1 or more gives 255, 0 or less gives 0, otherwise the value times 255 truncated.
uint8_t ToByte(float channel);
inline float FromByte(uint8_t byte) { return byte / 255.0f; }
// Alpha 255.
Orvane::OVColour ToBytes(const nxFCol& colour);
nxFCol FromBytes(const Orvane::OVColour& colour);
Orvane::OVColour Grey(uint8_t level);  // alpha 255

// HSB and HSL on the colour's bytes, through the framework's conversions.
void ToHSB(const nxFCol& colour, float& hue, float& saturation, float& brightness);
Orvane::OVColour HSBBytes(float hue, float saturation, float brightness);  // alpha 255
nxFCol FromHSB(float hue, float saturation, float brightness);

// The six variations of the variations well, in cell order.
std::array<nxFCol, 6> Variations(const nxFCol& colour);
// The six cells of a variations well of the width and height.
std::array<Orvane::OVRect, 6> LayoutCells(int32_t width, int32_t height);
// The empty drop well's two-by-two checker.
Orvane::OVColour CheckerPixel(int32_t x, int32_t y, int32_t width, int32_t height);
// The two-pixel bevel; false where the bevel leaves the pixel alone.
bool BevelPixel(int32_t x, int32_t y, int32_t width, int32_t height, Orvane::OVColour& colour);
// A stripe's value at a point: horizontal when height < width (0 at the left), else vertical
// (1 at the top); ends snap within three pixels.
float StripeValue(int32_t width, int32_t height, const Orvane::OVPoint& point);

// The picker's random variation: one draw per channel, red first, each a value of `rand`.
nxFCol RandomVariation(const nxFCol& colour, const std::function<int()>& draw);

// Sliders panel: mode 1 RGB, 2 HSB, 3 Greyscale; format 1 whole numbers, 2 fractions.
uint32_t SlidersToken(uint32_t mode, int32_t format);
// The mode and format a token selects; 0 where it names none.
uint32_t SlidersTokenMode(uint32_t token);
int32_t SlidersTokenFormat(uint32_t token);
// The panel's grey weights (0.2125 and 0.0724 on purpose: kept as stored tokens expect).
float GreyOf(const nxFCol& colour);

// A Sliders unit's channel: label and slider maximum.
const char* SlidersChannelLabel(int32_t channel);
int32_t SlidersChannelMaximum(int32_t channel);
// The text field's text for a value; false where the field is not written (format 0).
bool SlidersChannelText(int32_t channel, int32_t format, int32_t value, std::string& text);
// The value typed text gives; `value` is the unit's current one.
int32_t SlidersValueFromText(int32_t channel, int32_t format, const std::string& text,
                             int32_t value);
// The value a stripe position (0..1) gives.
int32_t SlidersValueFromStripe(int32_t channel, float stripe, int32_t value);
// Column x of a unit's stripe w pixels wide over the current colour.
Orvane::OVColour SlidersStripeColumn(int32_t channel, const nxFCol& current, int32_t x,
                                     int32_t width);

// Colour wheel of radius 115 pixels: one quadrant as (angle, saturation, coverage), [j][i] with
// j the horizontal and i the vertical distance from the centre.
constexpr int kWheelRadius = 115;
struct WheelEntry {
  float angle = 0.0f, saturation = 0.0f, coverage = 1.0f;
};
using WheelTable = std::array<std::array<WheelEntry, kWheelRadius>, kWheelRadius>;
void BuildWheelTable(WheelTable& table);
// Pixel (x, y) of the 230 x 230 wheel at a brightness.
Orvane::OVColour WheelPixel(const WheelTable& table, int32_t x, int32_t y, float brightness);
// Hue and saturation of a point of the wheel canvas.
void WheelFromPoint(const Orvane::OVPoint& point, float& hue, float& saturation);
// Top-left pixel of the 4 x 4 marker for a hue and saturation.
Orvane::OVPoint WheelMarkerCorner(float hue, float saturation);
// Brightness-stripe row y of h rows.
Orvane::OVColour WheelStripeRow(float hue, float saturation, int32_t y, int32_t height);

// Shifter.
nxFCol ShiftTowards(const nxFCol& base, const nxFCol& target, float step);
nxFCol ShiftAway(const nxFCol& base, const nxFCol& target, float step);  // clamped to 0..1
// Lightness (HSL percent) moved by delta, clamped to 0..100.
nxFCol ShiftLightness(const nxFCol& colour, float delta);

// Mixer: A + (B - A) x slider / 100, and the percent labels' text.
nxFCol Mix(const nxFCol& a, const nxFCol& b, int32_t slider);
std::string PercentText(int32_t percent);
// Column x of a Mixer unit's stripe: the channel from 0 to 255, the others from the colour.
Orvane::OVColour MixerStripeColumn(int32_t channel, const nxFCol& colour, int32_t x, int32_t width);

}  // namespace lvpicker
