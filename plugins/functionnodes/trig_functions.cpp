// The trigonometric functions' values.
#include "plugins/functionnodes/trig_functions.h"

#include <cmath>

// Defines each function's value as one expression over the main input m; the arctangent of two
// values also takes b from x_value.
#define UNARY FUNCTIONNODES_DEFINE_UNARY

// Arguments outside -1 to 1 give NaN here and in the arcsine.
UNARY(ArcCosScalar, float, FloatValue, std::acos(m))
UNARY(ArcSinScalar, float, FloatValue, std::asin(m))
UNARY(ArcTanScalar, float, FloatValue, std::atan(m))
UNARY(CosScalar, float, FloatValue, std::cos(m))
UNARY(SinScalar, float, FloatValue, std::sin(m))
UNARY(TanScalar, float, FloatValue, std::tan(m))

#undef UNARY

FUNCTIONNODES_DEFINE_BINARY(ArcTan2Scalar, float, FloatValue, x_value, kMain, std::atan2(m, b))
