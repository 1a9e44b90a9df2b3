// The trigonometric functions and their inverses, in radians and single precision, with no
// domain guards.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

FUNCTIONNODES_UNARY_CLASS(ArcCosScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(ArcSinScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(ArcTanScalar, nxFloatFunction, float, FloatValue);
// The angle of (x_value, main input) from -pi to pi; the main input is read first.
FUNCTIONNODES_BINARY_CLASS(ArcTan2Scalar, nxFloatFunction, float, FloatValue, x_value);
FUNCTIONNODES_UNARY_CLASS(CosScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(SinScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(TanScalar, nxFloatFunction, float, FloatValue);

FUNCTIONNODES_DECLARE_FACTORY(ArcTan2Scalar);
