// The colour picker's value arithmetic.
#include "lvlib/paramview/colour_picker_maths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lvpicker {

namespace {

// This is 180 / pi: multiplying by it turns radians into degrees, and dividing turns degrees into
// radians.
constexpr double kDegreesPerRadian = 57.29577951308238;

// The hue of a variation cell, kept within 0..360 the way the well always did.
float HueDown(float h) { return h >= 10.0f ? h - 10.0f : 360.0f - (10.0f - h); }
// 355 wraps to 5, but exactly 350 gives 360 and not 0, so callers must accept both ends of the
// range.
float HueUp(float h) { return h <= 350.0f ? h + 10.0f : h - 350.0f; }

// The constant comes first in std::max so that a channel that is no number fails the comparison
// and comes out as 0.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

uint8_t ToByte(float channel) {
  if (channel >= 1.0f) return 255;
  // Written so that a channel that is no number is held at 0 too.
  if (!(channel > 0.0f)) return 0;
  // Both ends are handled before this cast, because converting a float outside the byte's range is
  // undefined. The cast truncates: 0.5 x 255 = 127.5 gives 127.
  return static_cast<uint8_t>(channel * 255.0f);
}

Orvane::OVColour ToBytes(const nxFCol& colour) {
  return Orvane::OVColour{ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), 255};
}

nxFCol FromBytes(const Orvane::OVColour& colour) {
  return nxFCol(FromByte(colour.red), FromByte(colour.green), FromByte(colour.blue));
}

Orvane::OVColour Grey(uint8_t level) { return Orvane::OVColour{level, level, level, 255}; }

// Works from the truncated bytes, so two colours that differ by less than a byte step can give the
// same hue, saturation and brightness.
void ToHSB(const nxFCol& colour, float& hue, float& saturation, float& brightness) {
  Orvane::OVColourToHSB(ToBytes(colour), hue, saturation, brightness);
}

Orvane::OVColour HSBBytes(float hue, float saturation, float brightness) {
  Orvane::OVColour bytes{0, 0, 0, 255};
  Orvane::OVHSBToOVColour(hue, saturation, brightness, bytes);
  return bytes;
}

// The result passes through bytes, so each channel is a multiple of 1/255 and converts to HSB with
// a small rounding error.
nxFCol FromHSB(float hue, float saturation, float brightness) {
  return FromBytes(HSBBytes(hue, saturation, brightness));
}

// Each result changes one component and keeps the other two. The pairs (down, then up) match
// LayoutCells, where indices 2k and 2k + 1 share a column. A component already at its limit stays
// there, so that cell shows the starting colour again.
std::array<nxFCol, 6> Variations(const nxFCol& colour) {
  float h = 0, s = 0, b = 0;
  ToHSB(colour, h, s, b);
  return {FromHSB(HueDown(h), s, b),
          FromHSB(HueUp(h), s, b),
          FromHSB(h, std::max(0.0f, s - 10.0f), b),
          FromHSB(h, std::min(100.0f, s + 10.0f), b),
          FromHSB(h, s, std::max(0.0f, b - 8.0f)),
          FromHSB(h, s, std::min(100.0f, b + 8.0f))};
}

// Three columns of two cells. A width divisible by 3 gives up one pixel per column as a gap: 60
// makes cells 19 wide at 0, 20 and 40. A width of 61 makes cells 20 wide with no gap, and the last
// pixel column stays uncovered.
std::array<Orvane::OVRect, 6> LayoutCells(int32_t width, int32_t height) {
  const bool thirds = width % 3 == 0;
  const int32_t cell = thirds ? width / 3 - 1 : width / 3;
  const int32_t step = thirds ? cell + 1 : cell;
  const int32_t e = height / 2;
  const bool even = height % 2 == 0;
  // Even heights leave a gap between the rows: for 40, the top cells take rows 0 to 18 and the
  // bottom ones start at 21. For 41, the top cells end at 20 and the bottom ones start there.
  const int32_t topHeight = even ? e - 1 : e;
  const int32_t bottomTop = even ? e + 1 : e;
  std::array<Orvane::OVRect, 6> cells;
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t x = k * step;
    Orvane::OVRectSetXYWidthHeight(cells[2 * k], x, 0, cell, topHeight);
    Orvane::OVRectSetXYWidthHeight(cells[2 * k + 1], x, bottomTop, cell, e);
  }
  return cells;
}

Orvane::OVColour CheckerPixel(int32_t x, int32_t y, int32_t width, int32_t height) {
  const bool left = x < width / 2;
  const bool top = y < height / 2;
  // Grey falls on the upper left and lower right quarters. With an odd size the halves come from
  // integer division, so the middle column or row belongs to the right or bottom half.
  return Grey(left == top ? 165 : 255);
}

bool BevelPixel(int32_t x, int32_t y, int32_t width, int32_t height, Orvane::OVColour& colour) {
  // The bevel is painted as rows, then as columns over rows 1 to h - 2; within each pass the white
  // lines come after the grey ones. The last coat wins, so the rules are tried in reverse.
  if (y >= 1 && y <= height - 2) {
    // Columns are tested before rows because they are the later coat. On a 10 x 10 well, (0, 1) is
    // therefore grey although row 1 is white, while (1, 0) takes the grey of row 0, which the
    // columns don't reach.
    if (x == 1 || x == width - 2) {
      colour = Grey(255);
      return true;
    }
    if (x == 0 || x == width - 1) {
      colour = Grey(165);
      return true;
    }
  }
  if (y == 1 || y == height - 2) {
    colour = Grey(255);
    return true;
  }
  if (y == 0 || y == height - 1) {
    colour = Grey(165);
    return true;
  }
  // The colour argument has not been written on this path, so the caller must look at the result
  // before using it.
  return false;
}

float StripeValue(int32_t width, int32_t height, const Orvane::OVPoint& point) {
  // A square counts as vertical, because only a height strictly below the width makes the stripe
  // horizontal.
  const bool horizontal = height < width;
  const int32_t length = horizontal ? width : height;
  if (length == 0) return 0.0f;
  int32_t m = std::min(length, horizontal ? point.x : point.y);
  // Also catches points dragged off the near end, since a negative coordinate is below 3. On a
  // length of 100, 2 gives 0 and 3 stays 3.
  if (m < 3) m = 0;
  if (m >= length - 2) m = length;
  const float share = static_cast<float>(m) / static_cast<float>(length);
  // Pixel rows count downwards but the value grows upwards, so row 25 of 100 gives 0.75.
  return horizontal ? share : 1.0f - share;
}

nxFCol RandomVariation(const nxFCol& colour, const std::function<int()>& draw) {
  nxFCol out;
  for (int c = 0; c < 3; ++c) {
    const float channel = colour[c];
    double byte = 0.0, spread = 0.0;
    if (channel >= 1.0f) {
      byte = 255.0;
    } else if (channel > 0.0f) {
      byte = static_cast<int>(channel * 255.0f);
      // The spread is widest for middle bytes and shrinks to nothing at both ends: 127 gives about
      // 16, so results run from 119 to 134. Half the spread is always smaller than the distance to
      // 0 or 255, so no clamp is needed afterwards.
      spread = (1.0 - byte / 255.0) * (byte / 255.0) * 64.0;
    }
    // Drawn even when the spread is 0, so that each colour uses up exactly three draws. Dividing
    // by 2^31 keeps u below 1 for the largest draw, 2147483647.
    const double u = draw() * (1.0 / 2147483648.0);
    out[c] = static_cast<float>(static_cast<int>((u - 0.5) * spread + byte)) / 255.0f;
  }
  return out;
}

// The mode sits in the low bits and the format in bits 8 and 9, so they combine freely: mode 2
// with format 2 gives 2 + 512 = 514. A mode or format outside the known values adds no bit.
uint32_t SlidersToken(uint32_t mode, int32_t format) {
  uint32_t token = mode == 1 ? 1u : mode == 2 ? 2u : mode == 3 ? 4u : 0u;
  if (format == 1) token |= 0x100u;
  if (format == 2) token |= 0x200u;
  return token;
}

// Modes are bits and not a number, so mode 3 is stored as 4. If several bits are set, the lowest
// wins: 3 reads as mode 1.
uint32_t SlidersTokenMode(uint32_t token) {
  if (token & 1u) return 1;
  if (token & 2u) return 2;
  if (token & 4u) return 3;
  return 0;
}

int32_t SlidersTokenFormat(uint32_t token) {
  if (token & 0x100u) return 1;
  if (token & 0x200u) return 2;
  return 0;
}

float GreyOf(const nxFCol& colour) {
  // The weights add up to 1.0001, so white comes out slightly above 1. ToByte holds that at 255.
  return 0.2125f * colour.r + 0.7152f * colour.g + 0.0724f * colour.b;
}

namespace {

// A row's position in the table is its channel number, so reordering rows would change what each
// channel means. The two lookups below check the range before indexing.
struct SlidersChannel {
  const char* label;
  int32_t maximum;
};
// Channel 0 and any channel above 7 are "Undefined".
constexpr SlidersChannel kSlidersChannels[] = {
    {"Undefined", 0}, {"Red", 255},        {"Green", 255},      {"Blue", 255},
    {"Hue", 360},     {"Saturation", 100}, {"Brightness", 100}, {"Greyscale", 255},
};

bool IsRGB(int32_t channel) { return channel >= 1 && channel <= 3; }

// The decimal sign follows the C locale, as it does for strtod in SlidersValueFromText, so the
// text can be read back under the same locale.
std::string TwoDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", value);
  return text;
}

}  // namespace

const char* SlidersChannelLabel(int32_t channel) {
  return channel >= 0 && channel <= 7 ? kSlidersChannels[channel].label : "Undefined";
}

int32_t SlidersChannelMaximum(int32_t channel) {
  return channel >= 0 && channel <= 7 ? kSlidersChannels[channel].maximum : 0;
}

// The format matters only for red, green and blue. Hue, saturation and brightness are always whole
// numbers and greyscale is always a fraction. When false is returned, the text keeps what it held.
bool SlidersChannelText(int32_t channel, int32_t format, int32_t value, std::string& text) {
  if (IsRGB(channel)) {
    if (format == 1) {
      text = std::to_string(value);
      return true;
    }
    if (format == 2) {
      text = TwoDecimals(value / 255.0);
      return true;
    }
    return false;
  }
  text = channel == 7 ? TwoDecimals(value / 255.0) : std::to_string(value);
  return true;
}

int32_t SlidersValueFromText(int32_t channel, int32_t format, const std::string& text,
                             int32_t value) {
  // Must pick the same notation as SlidersChannelText, or a field's own text would be misread. Two
  // decimals can't carry every byte: 127 shows as 0.50 and returns as 127, but 1 shows as 0.00 and
  // returns as 0.
  const bool fraction = (IsRGB(channel) && format == 2) || channel == 7;
  if (IsRGB(channel) && format != 1 && format != 2) return value;
  // Text without a leading number parses as 0, so an emptied field gives 0 and not the current
  // value. Nothing here limits the result to the channel's maximum.
  if (fraction) return static_cast<int32_t>(std::strtod(text.c_str(), nullptr) * 255.0);
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

int32_t SlidersValueFromStripe(int32_t channel, float stripe, int32_t value) {
  // The factors repeat the maxima in the channel table, so a change to one needs the other. Half
  // way gives 127, 180 for hue and 50 for saturation.
  if (IsRGB(channel) || channel == 7) return static_cast<int32_t>(stripe * 255.0f);
  if (channel == 4) return static_cast<int32_t>(stripe * 360.0f);
  if (channel == 5 || channel == 6) return static_cast<int32_t>(stripe * 100.0f);
  return value;
}

Orvane::OVColour SlidersStripeColumn(int32_t channel, const nxFCol& current, int32_t x,
                                     int32_t width) {
  const float w = static_cast<float>(width > 0 ? width : 1);
  const float fx = static_cast<float>(x);
  if (IsRGB(channel)) {
    Orvane::OVColour bytes = ToBytes(current);
    // Column 128 of 256 gives 127.5, cut to 127. The last column, 255, gives 254, so the full
    // value isn't quite reached.
    const auto v = static_cast<uint8_t>(static_cast<int>(fx * 255.0f / w));
    (channel == 1 ? bytes.red : channel == 2 ? bytes.green : bytes.blue) = v;
    return bytes;
  }
  if (channel >= 4 && channel <= 6) {
    float h = 0, s = 0, b = 0;
    ToHSB(current, h, s, b);
    // Only the unit's own component is swept; the other two stay those of the current colour. From
    // red on a stripe of 256, column 64 gives hue 90 at full saturation and brightness.
    if (channel == 4) h = fx * 360.0f / w;
    if (channel == 5) s = fx * 100.0f / w;
    if (channel == 6) b = fx * 100.0f / w;
    return HSBBytes(h, s, b);
  }
  if (channel == 7) return Grey(ToByte(fx * (255.0f / w) / 255.0f));
  return Grey(0);
}

void BuildWheelTable(WheelTable& table) {
  for (int i = 0; i < kWheelRadius; ++i) {
    for (int j = 0; j < kWheelRadius; ++j) {
      const float d = static_cast<float>(std::sqrt(static_cast<double>(j * j + i * i)));
      WheelEntry& e = table[j][i];
      if (d <= 115.0f) {
        e.saturation = d / 115.0f * 100.0f;
        // 90 degrees minus the angle from the vertical is the height above the horizontal axis: i
        // = 100, j = 0 gives 90. The guard avoids dividing by zero at the centre and gives 0 along
        // the axis.
        e.angle =
            (d != 0.0f && i != 0) ? static_cast<float>(90.0 - std::acos(i / d) * 57.29578) : 0.0f;
        // The rim fades over its last pixel: at j = 114, i = 14 the distance is 114.86 and the
        // coverage about 0.14.
        e.coverage = d >= 114.0f ? 1.0f - (d - 114.0f) : 1.0f;
      } else {
        e = WheelEntry{0.0f, 0.0f, 0.0f};
      }
    }
  }
}

Orvane::OVColour WheelPixel(const WheelTable& table, int32_t x, int32_t y, float brightness) {
  const bool right = x >= kWheelRadius, bottom = y >= kWheelRadius;
  // The quadrant is mirrored, with no pixel on the centre itself: columns 114 and 115 both read
  // index 0, and columns 0 and 229 both read index 114.
  const int j = right ? x - kWheelRadius : kWheelRadius - 1 - x;
  const int i = bottom ? y - kWheelRadius : kWheelRadius - 1 - y;
  if (j < 0 || j >= kWheelRadius || i < 0 || i >= kWheelRadius) return Orvane::OVColour{};
  const WheelEntry& e = table[j][i];
  if (!(e.coverage > 0.0f)) return Orvane::OVColour{};
  float hue = 0.0f;
  if (!right && !bottom) hue = 180.0f - e.angle;
  if (right && !bottom) hue = e.angle;
  if (right && bottom) hue = 359.5f - e.angle;  // 359.5, not 360: kept from the drawn wheel
  if (!right && bottom) hue = 180.0f + e.angle;
  Orvane::OVColour bytes = HSBBytes(hue, e.saturation, brightness);
  // Coverage goes into alpha alone. The colour bytes aren't scaled by it, so whoever draws the
  // pixel has to blend it.
  bytes.alpha = static_cast<uint8_t>(255.0f * e.coverage);
  return bytes;
}

void WheelFromPoint(const Orvane::OVPoint& point, float& hue, float& saturation) {
  const int32_t dx = point.x - kWheelRadius;
  const int32_t dy = kWheelRadius - point.y;
  // The casts come before the products, so a point far off the canvas can't overflow a 32-bit
  // multiplication.
  const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  // Outside the circle the saturation stays at 100 while the hue still follows the direction, so a
  // drag can leave the wheel.
  const double r = std::min(d, static_cast<double>(kWheelRadius));
  if (d == 0.0) {
    hue = 0.0f;
  } else {
    // This angle is measured from the vertical axis, hence the 90 and 270 below. The point (230,
    // 230) lies 45 degrees off it at the lower right, giving 270 + 45 = 315.
    const double a = std::acos(std::abs(dy) / d) * kDegreesPerRadian;
    double h = 0.0;
    if (dx >= 0 && dy >= 0) h = 90.0 - a;
    if (dx >= 0 && dy < 0) h = 270.0 + a;
    if (dx < 0 && dy >= 0) h = 90.0 + a;
    if (dx < 0 && dy < 0) h = 270.0 - a;
    hue = static_cast<float>(h);
  }
  saturation = static_cast<float>(r / kWheelRadius * 100.0);
}

// Reverses WheelFromPoint and steps back 2 pixels to centre the marker. Near the rim the corner
// can be negative: hue 90 at full saturation gives (113, -2).
Orvane::OVPoint WheelMarkerCorner(float hue, float saturation) {
  const double r = saturation / 100.0 * kWheelRadius;
  const double angle = hue / kDegreesPerRadian;
  const double cx = kWheelRadius + r * std::cos(angle);
  const double cy = kWheelRadius - r * std::sin(angle);
  return Orvane::OVPoint(static_cast<int32_t>(cx - 2.0), static_cast<int32_t>(cy - 2.0));
}

Orvane::OVColour WheelStripeRow(float hue, float saturation, int32_t y, int32_t height) {
  const float h = static_cast<float>(height > 0 ? height : 1);
  // Row 0 is full brightness and the last row stops one step above black: row 99 of 100 has
  // brightness 1.
  return HSBBytes(hue, saturation, 100.0f - static_cast<float>(y) * (100.0f / h));
}

nxFCol ShiftTowards(const nxFCol& base, const nxFCol& target, float step) {
  return base + (target - base) * step;
}

nxFCol ShiftAway(const nxFCol& base, const nxFCol& target, float step) {
  // Moving away leaves the span between the two colours, so it can pass 0 or 1: black moved away
  // from yellow by 0.075 would reach -0.075. ShiftTowards needs no clamp while the step is within
  // 0 to 1.
  const nxFCol away = base - (target - base) * step;
  return nxFCol(Clamp01(away.r), Clamp01(away.g), Clamp01(away.b));
}

nxFCol ShiftLightness(const nxFCol& colour, float delta) {
  float h = 0, s = 0, l = 0;
  Orvane::OVColourToHSL(ToBytes(colour), h, s, l);
  Orvane::OVColour bytes{0, 0, 0, 255};
  Orvane::OVHSLToOVColour(h, s, std::min(100.0f, std::max(0.0f, l + delta)), bytes);
  return FromBytes(bytes);
}

nxFCol Mix(const nxFCol& a, const nxFCol& b, int32_t slider) {
  const float t = 0.01f * static_cast<float>(slider);
  return nxFCol(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

std::string PercentText(int32_t percent) { return std::to_string(percent) + " %"; }

Orvane::OVColour MixerStripeColumn(int32_t channel, const nxFCol& colour, int32_t x,
                                   int32_t width) {
  Orvane::OVColour bytes = ToBytes(colour);
  const double step = 255.0 / (width > 0 ? width : 1);
  // Column 128 of 256 gives 127. A width of 0 counts as 1, and a channel outside 1 to 3 leaves the
  // colour's own bytes across the whole stripe.
  const auto v = static_cast<uint8_t>(static_cast<int>(x * step));
  if (channel == 1) bytes.red = v;
  if (channel == 2) bytes.green = v;
  if (channel == 3) bytes.blue = v;
  return bytes;
}

}  // namespace lvpicker
