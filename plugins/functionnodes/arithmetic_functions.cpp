// The arithmetic functions' values: one row per class, with the operand read first.
#include "plugins/functionnodes/arithmetic_functions.h"

#include <cmath>

// Ties every row of the table to input_2 as its second operand, so a row gives only the class,
// value type, evaluating method, the input read first and a formula. In the formula m is the main
// input's value and b that of input_2. DotProduct and ModuloScalar stand outside the table: one
// reads vectors to answer a float, the other reads input_2 twice.
#define BINARY(Class, Kind, Value, First, ...) \
  FUNCTIONNODES_DEFINE_BINARY(Class, Kind, Value, input_2, First, __VA_ARGS__)

BINARY(AddScalar, float, FloatValue, kMain, m + b)
BINARY(AddColour, nxFCol, FColValue, kSecond, m + b)
BINARY(AddVector, nxVector, VectorValue, kSecond, m + b)
BINARY(AddMultipliedScalar, float, FloatValue, kMain, m* b + m)
BINARY(AddMultipliedColour, nxFCol, FColValue, kMain, m* b + m)
BINARY(AddMultipliedVector, nxVector, VectorValue, kMain,
       PerComponent(m, b, [](double m, double b) { return m * b + m; }))

BINARY(SubtractScalar, float, FloatValue, kMain, m - b)
BINARY(SubtractColour, nxFCol, FColValue, kSecond, m - b)
BINARY(SubtractVector, nxVector, VectorValue, kSecond, m - b)
BINARY(DifferenceScalar, float, FloatValue, kMain, std::fabs(m - b))
BINARY(DifferenceColour, nxFCol, FColValue, kSecond,
       PerChannel(m - b, [](float d) { return std::fabs(d); }))

BINARY(MultiplyFloat, float, FloatValue, kMain, m* b)
BINARY(MultiplyColour, nxFCol, FColValue, kSecond, m* b)
BINARY(MultiplyVector, nxVector, VectorValue, kSecond,
       PerComponent(m, b, [](double m, double b) { return m * b; }))
BINARY(MultiplyComplementScalar, float, FloatValue, kMain, m*(1.0f - b))
BINARY(MultiplyComplementColour, nxFCol, FColValue, kSecond,
       PerChannel(m, b, [](float m, float b) { return m * (1.0f - b); }))
BINARY(CrossProduct, nxVector, VectorValue, kSecond,
       nxVector(m.y* b.z - m.z * b.y, m.z* b.x - m.x * b.z, m.x* b.y - m.y * b.x))

BINARY(DivideScalar, float, FloatValue, kSecond, m / GuardedDivisor(b))
BINARY(DivideColour, nxFCol, FColValue, kSecond,
       PerChannel(m, b, [](float m, float b) { return m / GuardedDivisor(b); }))
// A multiplication by the reciprocals, not a division.
BINARY(DivideVector, nxVector, VectorValue, kSecond,
       PerComponent(m, GuardedReciprocals(b), [](double m, double r) { return m * r; }))

#undef BINARY

DotProduct::DotProduct() { DeclareOwnLinks(*this, {{&input_2, "input_2"}}); }

float DotProduct::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  nxShader* other = LinkedShader(input_2);
  if (!other) return main->FloatValue(si);
  // input_2 is evaluated before the main input, as in the kSecond rows.
  const nxVector b = other->VectorValue(si);
  const nxVector m = main->VectorValue(si);
  // Summed in double and narrowed to float once, at the return: (1, 2, 3) and (4, 5, 6) give 4 +
  // 10 = 14, then 14 + 18 = 32.
  double sum = m.x * b.x + m.y * b.y;
  sum += m.z * b.z;
  return static_cast<float>(sum);
}

ModuloScalar::ModuloScalar() { DeclareOwnLinks(*this, {{&input_2, "input_2"}}); }

float ModuloScalar::FloatValue(nxShadingInterface& si) {
  nxShader* main = InputShader();
  if (!main) return 0.0f;
  if (!IsEnabled()) return main->FloatValue(si);
  nxShader* other = LinkedShader(input_2);
  if (!other) return main->FloatValue(si);
  // Catches zero of either sign, as -0 equals 0, before the main input is evaluated. A NaN divisor
  // passes this test and makes the result NaN.
  if (other->FloatValue(si) == 0.0f) return 0.0f;
  const float m = main->FloatValue(si);
  const float d = other->FloatValue(si);
  // Truncated in single precision: the same as a 32-bit integer inside its range, and still
  // defined for quotients beyond it.
  const float q = std::trunc(m / d);
  const float product = q * d;
  const float remainder = m - product;
  // For -5.5 and 2, q is -2 and the remainder -1.5, so 0.5 is returned. With a negative divisor
  // the sum moves further down: -5 and -3 leave -2 and return -5.
  return remainder < 0.0f ? remainder + d : remainder;
}

FUNCTIONNODES_DEFINE_FACTORY(DotProduct)
FUNCTIONNODES_DEFINE_FACTORY_AS(ModuloScalar, ModuloScalar_Create, ModuloScalar_Destroy)
