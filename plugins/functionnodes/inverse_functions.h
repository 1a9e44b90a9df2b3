// The inverse functions: negation, complement and guarded reciprocal of the main input.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Each answers zero without a main input and the main input's value when disabled.
FUNCTIONNODES_UNARY_CLASS(NegateColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(NegateScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(NegateVector, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_UNARY_CLASS(ComplementColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(ComplementScalar, nxFloatFunction, float, FloatValue);
// 1 / m, or +1000000 (-1000000 for a negative or not-a-number m) at magnitudes up to 1e-6.
FUNCTIONNODES_UNARY_CLASS(InverseScalar, nxFloatFunction, float, FloatValue);
// The guarded double reciprocal of each component.
FUNCTIONNODES_UNARY_CLASS(InverseVector, nxVectorFunction, nxVector, VectorValue);
