// The power functions' values, with the standard single-precision functions.
#include "plugins/functionnodes/power_functions.h"

#include <cmath>

#define UNARY FUNCTIONNODES_DEFINE_UNARY

// No domain check runs before std::pow: a negative base with a fractional exponent gives
// not-a-number, while an exponent of 0 gives 1 even for a base of 0.
FUNCTIONNODES_DEFINE_BINARY(PowScalar, float, FloatValue, input_2, kSecond, std::pow(m, b))
FUNCTIONNODES_DEFINE_BINARY(PowColour, nxFCol, FColValue, input_2, kSecond,
                            PerChannel(m, b, [](float m, float e) { return std::pow(m, e); }))
UNARY(SquareScalar, float, FloatValue, m* m)
UNARY(SquareColour, nxFCol, FColValue, m* m)
UNARY(SquareRootScalar, float, FloatValue, std::sqrt(m))
UNARY(SquareRootColour, nxFCol, FColValue, PerChannel(m, [](float v) { return std::sqrt(v); }))
UNARY(ExpScalar, float, FloatValue, std::exp(m))
UNARY(ExpColour, nxFCol, FColValue, PerChannel(m, [](float v) { return std::exp(v); }))
UNARY(LogScalar, float, FloatValue, std::log(m))
UNARY(LogColour, nxFCol, FColValue, PerChannel(m, [](float v) { return std::log(v); }))

#undef UNARY

float Bias(const float& b, const float& t) {
  // The single-precision value nearest -ln 2.
  return std::pow(t, std::log(b) / -0.6931472f);
}

BiasScalar::BiasScalar() { DeclareOwnLinks(*this, {{&bias, "bias"}}); }

float BiasScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  nxShader* curve = LinkedShader(bias);
  // With no bias linked the main value passes through as it is, not clamped to [0, 1].
  if (!curve) return main->FloatValue(si);
  const float t = main->FloatValue(si);
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float b = curve->FloatValue(si);
  // These are the limits of the curve: as b nears 0 the exponent in Bias grows without bound and t
  // to that power goes to 0; as b nears 1 the exponent goes to 0 and the result to 1. Testing here
  // keeps std::log away from zero and negative b.
  if (b <= 0.0f) return 0.0f;
  if (b >= 1.0f) return 1.0f;
  return Bias(b, t);
}

GainScalar::GainScalar() { DeclareOwnLinks(*this, {{&gain, "gain"}}); }

float GainScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  nxShader* curve = LinkedShader(gain);
  if (!curve) return main->FloatValue(si);
  const float t = main->FloatValue(si);
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float g = curve->FloatValue(si);
  // A gain of 0 would make both halves below use Bias(1, x) = 1, so the curve is flat at 0.5. At a
  // gain of 1 it becomes a step, with t = 0.5 on the upper side.
  if (g <= 0.0f) return 0.5f;
  if (g >= 1.0f) return t < 0.5f ? 0.0f : 1.0f;
  // Each half is a bias curve scaled to half size, the upper one mirrored. For g = 0.75, t = 0.25
  // gives 0.5 * Bias(0.25, 0.5) = 0.125, and t = 0.75 gives 1 - 0.125 = 0.875.
  if (t < 0.5f) return 0.5f * Bias(1.0f - g, 2.0f * t);
  return 1.0f - 0.5f * Bias(1.0f - g, 2.0f - 2.0f * t);
}

FUNCTIONNODES_DEFINE_FACTORY_AS(BiasScalar, BiasScalar_Create, BiasScalar_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(GainScalar, GainScalar_Create, GainScalar_Destroy)
