// The rounding functions: floor, ceiling and nearest whole number, in single precision.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

FUNCTIONNODES_UNARY_CLASS(FloorScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(CeilingScalar, nxFloatFunction, float, FloatValue);
// The floor of m + 0.5: halves go up, so -2.5 gives -2.
FUNCTIONNODES_UNARY_CLASS(NearestInteger, nxFloatFunction, float, FloatValue);
