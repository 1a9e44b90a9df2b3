// The clamp functions' values. Comparisons are written so that a value that is not a number
// goes where each class's rule sends it.
#include "plugins/functionnodes/clamp_functions.h"

#include <cmath>

// A short local name for the shared macro, removed after use. In each use the last argument is the
// result expression, in which m stands for the main input's value.
#define UNARY FUNCTIONNODES_DEFINE_UNARY

// The direction of each comparison decides what happens to a value that is not a number.
// AbsScalar, AbsColour, AbsVector, Clamp0Scalar and Clamp01Scalar pass it on, while the two colour
// clamps test for v > 0 and so give 0. AbsColour also keeps -0, which is not below 0, whereas fabs
// clears the sign.
UNARY(AbsScalar, float, FloatValue, std::fabs(m))
UNARY(AbsColour, nxFCol, FColValue, PerChannel(m, [](float v) { return v < 0.0f ? -v : v; }))
UNARY(AbsVector, nxVector, VectorValue, PerComponent(m, [](double v) { return std::fabs(v); }))
UNARY(Clamp0Scalar, float, FloatValue, m < 0.0f ? 0.0f : m)
UNARY(Clamp0Colour, nxFCol, FColValue, PerChannel(m, [](float v) { return v > 0.0f ? v : 0.0f; }))
UNARY(Clamp01Scalar, float, FloatValue, m > 1.0f ? 1.0f : (m < 0.0f ? 0.0f : m))
UNARY(Clamp01Colour, nxFCol, FColValue, PerChannel(m, [](float v) {
        // The lower bound has to come first: it turns not-a-number into 0, while the upper test
        // alone would turn it into 1.
        const float positive = v > 0.0f ? v : 0.0f;
        return positive < 1.0f ? positive : 1.0f;
      }))

#undef UNARY

FUNCTIONNODES_DEFINE_BINARY(MinScalar, float, FloatValue, input_2, kSecond, m < b ? m : b)
FUNCTIONNODES_DEFINE_BINARY(MaxScalar, float, FloatValue, input_2, kSecond, m > b ? m : b)

namespace {

// The bound is the answer whenever the comparison fails, so a v that is not a number becomes lo,
// and a lo that is not a number is returned as such.
float ClampBelow(float v, float lo) { return v > lo ? v : lo; }
// Follows the same rule as ClampBelow, with hi as the answer when the comparison fails.
float ClampAbove(float v, float hi) { return v < hi ? v : hi; }
// The lambda's arguments are floats, so the inner call picks the scalar overload above and does
// not recurse.
nxFCol ClampBelow(const nxFCol& v, const nxFCol& lo) {
  return PerChannel(v, lo, [](float v, float lo) { return ClampBelow(v, lo); });
}
nxFCol ClampAbove(const nxFCol& v, const nxFCol& hi) {
  return PerChannel(v, hi, [](float v, float hi) { return ClampAbove(v, hi); });
}

template <class T>
T ClampValue(const nxShader& node, const nxShaderLink& min, const nxShaderLink& max,
             nxShadingInterface& si) {
  nxShader* main = node.InputShader();
  // Without a main input the result is zero even if that lies outside the linked bounds, which are
  // not read.
  if (!main) return T();
  T v = ValueOf<T>(*main, si);
  if (!node.IsEnabled()) return v;
  // Min is applied first and max last, which lets max win when they cross: a value of 0 with min
  // 0.8 and max 0.2 goes to 0.8, then to 0.2.
  if (nxShader* lo = LinkedShader(min)) v = ClampBelow(v, ValueOf<T>(*lo, si));
  if (nxShader* hi = LinkedShader(max)) v = ClampAbove(v, ValueOf<T>(*hi, si));
  return v;
}

enum class Soft { kMinimum, kMaximum };

// Computes both soft nodes in double. The inputs are read in the order softness, second input,
// main input.
float SoftValue(const nxShader& node, const nxShaderLink& second, const nxShaderLink& softness,
                Soft form, nxShadingInterface& si) {
  nxShader* main = node.InputShader();
  if (!main) return 0.0f;
  if (!node.IsEnabled()) return main->FloatValue(si);
  nxShader* other = LinkedShader(second);
  // With nothing to compare against, the main value passes unchanged and the softness link is not
  // looked at.
  if (!other) return main->FloatValue(si);
  double result;
  if (nxShader* soft = LinkedShader(softness)) {
    const double k = soft->FloatValue(si);
    const double b = other->FloatValue(si);
    const double m = main->FloatValue(si);
    // Written as "greater than" so that zero, negative and not-a-number softness all go to the
    // hard form. It also keeps the reciprocal below 1e12.
    if (k > 1e-12) {
      // Dividing the inputs by k and multiplying the result by k sets the width of the blend. Two
      // zeros with k = 0.1 give 0.1 ln 2, about 0.069, as the maximum. The minimum is the negated
      // maximum of the negated inputs.
      const double r = 1.0 / k;
      result =
          form == Soft::kMaximum ? k * LogSumExp(m * r, b * r) : -(k * LogSumExp(-m * r, -b * r));
    } else {
      // In both forms the main value must win its comparison, so b is the answer on ties and when
      // either value is not a number.
      result = form == Soft::kMaximum ? (m > b ? m : b) : (b > m ? m : b);
    }
  } else {
    // Same formula with k fixed at 1: inputs 10 and 0 give a maximum of about 10.0000454.
    const double b = other->FloatValue(si);
    const double m = main->FloatValue(si);
    result = form == Soft::kMaximum ? LogSumExp(m, b) : -LogSumExp(-m, -b);
  }
  return static_cast<float>(result);
}

}  // namespace

double LogSumExp(double p, double q) {
  // Taking the larger value out keeps the exponent at or below 0, so exp cannot overflow. For 1000
  // and 0 a direct exp(1000) would be infinite, while this form gives 1000.
  if (p > q) return p + std::log(1.0 + std::exp(q - p));
  // Equal values come here and give q + ln 2.
  return q + std::log(1.0 + std::exp(p - q));
}

ClampScalar::ClampScalar() { DeclareOwnLinks(*this, {{&min, "min"}, {&max, "max"}}); }
float ClampScalar::FloatValue(nxShadingInterface& si) {
  return ClampValue<float>(*this, min, max, si);
}

ClampColour::ClampColour() { DeclareOwnLinks(*this, {{&min, "min"}, {&max, "max"}}); }
nxFCol ClampColour::FColValue(nxShadingInterface& si) {
  return ClampValue<nxFCol>(*this, min, max, si);
}

SoftMaximumScalar::SoftMaximumScalar() {
  DeclareOwnLinks(*this, {{&input_2, "input_2"}, {&softness, "softness"}});
}
float SoftMaximumScalar::FloatValue(nxShadingInterface& si) {
  return SoftValue(*this, input_2, softness, Soft::kMaximum, si);
}

SoftMinimumScalar::SoftMinimumScalar() {
  DeclareOwnLinks(*this, {{&input_2, "input_2"}, {&softness, "softness"}});
}
float SoftMinimumScalar::FloatValue(nxShadingInterface& si) {
  return SoftValue(*this, input_2, softness, Soft::kMinimum, si);
}

// The classes made with UNARY and FUNCTIONNODES_DEFINE_BINARY have no line here; these four are
// the ones whose members are written out by hand.
FUNCTIONNODES_DEFINE_FACTORY(ClampScalar)
FUNCTIONNODES_DEFINE_FACTORY(ClampColour)
FUNCTIONNODES_DEFINE_FACTORY(SoftMaximumScalar)
FUNCTIONNODES_DEFINE_FACTORY(SoftMinimumScalar)
