// The component builders' and the saturation adjustment's values.
#include "plugins/functionnodes/builder_functions.h"

#include <cmath>

namespace {

// Disabled: the main input's value, or zero. Else the main input's value (or zero) with each
// linked component replaced, in link order.
template <class T>
T BuildComponents(const nxShader& node, const nxShaderLink* const (&links)[3],
                  nxShadingInterface& si) {
  // The main shader pointer may be null. Each path below tests it first and falls back to T(), the
  // zero value.
  nxShader* main = node.InputShader();
  // Returning here means a disabled node never looks at its component links, so none of their
  // shaders is evaluated.
  if (!node.IsEnabled()) return main ? ValueOf<T>(*main, si) : T();
  nxShader* inputs[3] = {LinkedShader(*links[0]), LinkedShader(*links[1]), LinkedShader(*links[2])};
  // The main input is evaluated even when all three components are linked and will overwrite it.
  // The tests pin this order of evaluation: main, then the components by index.
  T value = main ? ValueOf<T>(*main, si) : T();
  for (int k = 0; k < 3; ++k)
    if (inputs[k]) value[k] = inputs[k]->FloatValue(si);
  return value;
}

// Both comparisons are false for a value that is not a number, so it passes through unchanged.
float Unit(float x) { return x > 1.0f ? 1.0f : (x < 0.0f ? 0.0f : x); }

// Negative and not-a-number channels count as 0.
float NonNegative(float x) { return x > 0.0f ? x : 0.0f; }

// h runs from 0 to 6 here, with both ends meaning red. ToHsv yields s and v from the colour, but
// linked inputs may put any number in them, and FromHsv takes them as they come.
struct Hsv {
  float h, s, v;
};

// Hue in sixths. The smallest channel picks the sector: blue only when strictly the smallest,
// then red when below green and not above blue, else green.
Hsv ToHsv(const nxFCol& c) {
  const float v = std::fmax(std::fmax(c.r, c.g), c.b);
  // Black has neither hue nor saturation. With s at 0, a value input alone turns black into a
  // grey: value 0.5 gives (0.5, 0.5, 0.5).
  if (v <= 0.0f) return {0.0f, 0.0f, 0.0f};
  const float m = std::fmin(std::fmin(c.r, c.g), c.b);
  const float delta = v - m;
  // The floor of 1e-6 keeps the division finite for very dark colours, at the price of a lower
  // saturation: (5e-7, 0, 0) gives 0.5 instead of 1.
  const float s = delta / (v > 1e-6f ? v : 1e-6f);
  // A grey has delta 0, and this floor avoids 0 / 0. Grey ends in the last branch below with hue
  // 5, which shows only once a saturation input is linked.
  const float d = delta > 1e-6f ? delta : 1e-6f;
  float h;
  if (c.b < c.r && c.b < c.g) {
    // Covers hues 0 to 2, centred on yellow at 1. For (0.9, 0.6, 0.1) the spread is 0.8, so h =
    // -0.3 / 0.8 + 1 = 0.625.
    h = (c.g - c.r) / d + 1.0f;
  } else if (c.r < c.g && c.r <= c.b) {
    // Covers hues 2 to 4, centred on cyan at 3: (0.1, 0.9, 0.6) gives 2.625.
    h = (c.b - c.g) / d + 3.0f;
  } else {
    // Covers hues 4 to 6, centred on magenta at 5: (0.6, 0.1, 0.9) gives 4.625.
    h = (c.r - c.b) / d + 5.0f;
  }
  return {h, s, v};
}

nxFCol FromHsv(const Hsv& hsv) {
  const float h = hsv.h;
  // Each weight is 1 within one sixth of its channel's hue and falls to 0 over the next sixth. Red
  // needs two ramps because its hue lies at both 0 and 6; they never overlap, one ending at 2 and
  // the other starting at 4. Hue 5.5 gives weights (1, 0, 0.5).
  const float w[3] = {Unit(2.0f - std::fabs(h)) + Unit(2.0f - std::fabs(6.0f - h)),
                      Unit(2.0f - std::fabs(2.0f - h)), Unit(2.0f - std::fabs(4.0f - h))};
  nxFCol c;
  // A weight of 1 yields v whatever the saturation, and a weight of 0 yields (1 - s) v. Weights
  // (1, 0, 0.5) with s = 0.5 and v = 1 give (1, 0.5, 0.75). The order of operations matters, as a
  // test compares the rounded result exactly.
  for (int k = 0; k < 3; ++k) c[k] = ((1.0f - w[k]) * (1.0f - hsv.s) + w[k]) * hsv.v;
  return c;
}

}  // namespace

// The strings are the parameter names by which a network sets these links, so changing one breaks
// whatever sets it by name.
BuildColour::BuildColour() {
  DeclareOwnLinks(
      *this,
      {{&red_input, "red_input"}, {&green_input, "green_input"}, {&blue_input, "blue_input"}});
}

// The position in this list is the channel index that the linked value replaces, so the order must
// stay red, green, blue.
nxFCol BuildColour::FColValue(nxShadingInterface& si) {
  return BuildComponents<nxFCol>(*this, {&red_input, &green_input, &blue_input}, si);
}

BuildVector::BuildVector() {
  DeclareOwnLinks(*this, {{&x_input, "x_input"}, {&y_input, "y_input"}, {&z_input, "z_input"}});
}

// Component inputs are read as float and widened on assignment: an input of 0.1f arrives as the
// double value of 0.1f, not as 0.1.
nxVector BuildVector::VectorValue(nxShadingInterface& si) {
  return BuildComponents<nxVector>(*this, {&x_input, &y_input, &z_input}, si);
}

BuildHSVColour::BuildHSVColour() {
  DeclareOwnLinks(*this, {{&hue_input, "hue_input"},
                          {&saturation_input, "saturation_input"},
                          {&value_input, "value_input"}});
}

nxFCol BuildHSVColour::FColValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  // The disabled path skips the raising of negative channels, so (-1, 2, 3) comes back as it is.
  if (!IsEnabled()) return main ? main->FColValue(si) : nxFCol();
  nxShader* hue = LinkedShader(hue_input);
  nxShader* saturation = LinkedShader(saturation_input);
  nxShader* value = LinkedShader(value_input);
  // This colour and the triple on the next line describe the same pure red and must be changed
  // together: one is answered without component inputs, the other is the start when there are
  // some.
  nxFCol start(1.0f, 0.0f, 0.0f);
  Hsv hsv{0.0f, 1.0f, 1.0f};
  if (main) {
    const nxFCol c = main->FColValue(si);
    // Negative channels have to go before ToHsv, or the smallest channel could be below 0 and the
    // saturation above 1.
    start = nxFCol(NonNegative(c.r), NonNegative(c.g), NonNegative(c.b));
    hsv = ToHsv(start);
  }
  // Returning the colour directly avoids the trip through HSV and its rounding, so the channels
  // come back exactly.
  if (!hue && !saturation && !value) return start;
  if (hue) {
    const float h = hue->FloatValue(si);
    // Subtracting the floor also wraps negative hues: -0.25 becomes 0.75, then 4.5 sixths, which
    // is (0.5, 0, 1) at full saturation and value.
    hsv.h = 6.0f * (h - std::floor(h));
  }
  if (saturation) hsv.s = saturation->FloatValue(si);
  if (value) hsv.v = value->FloatValue(si);
  return FromHsv(hsv);
}

AdjustSaturationColour::AdjustSaturationColour() {
  DeclareOwnLinks(*this, {{&saturation, "saturation"}});
}

nxFCol AdjustSaturationColour::FColValue(nxShadingInterface& si) {
  return BinaryValue<nxFCol>(
      *this, saturation, ReadFirst::kSecond, si, [](const nxFCol& c, const nxFCol& s) {
        // The grey is computed once from the main colour and shared by the three channels. A
        // factor of 0 gives the grey, 1 the colour itself up to rounding, and a negative factor
        // the opposite side of the grey. With channel 0.2, grey 0.544 and factor 2 the result is
        // about -0.144.
        const float y = nxShader::Grey(c);
        return PerChannel(c, s, [y](float v, float f) { return (v - y) * f + y; });
      });
}

// The class table pastes _create and _destroy onto these class names, so a class listed there
// needs its factory.
FUNCTIONNODES_DEFINE_FACTORY(BuildColour)
FUNCTIONNODES_DEFINE_FACTORY(BuildVector)
FUNCTIONNODES_DEFINE_FACTORY(BuildHSVColour)
FUNCTIONNODES_DEFINE_FACTORY(AdjustSaturationColour)
