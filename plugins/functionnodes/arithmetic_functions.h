// The arithmetic functions: sums, differences, products and quotients of the main input and
// input_2.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Each combines its main input with input_2; without a main input it answers zero, disabled or
// with input_2 empty the main input's value.
FUNCTIONNODES_BINARY_CLASS(AddColour, nxFColFunction, nxFCol, FColValue, input_2);
FUNCTIONNODES_BINARY_CLASS(AddScalar, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(AddVector, nxVectorFunction, nxVector, VectorValue, input_2);
FUNCTIONNODES_BINARY_CLASS(AddMultipliedColour, nxFColFunction, nxFCol, FColValue, input_2);
FUNCTIONNODES_BINARY_CLASS(AddMultipliedScalar, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(AddMultipliedVector, nxVectorFunction, nxVector, VectorValue, input_2);
FUNCTIONNODES_BINARY_CLASS(SubtractColour, nxFColFunction, nxFCol, FColValue, input_2);
FUNCTIONNODES_BINARY_CLASS(SubtractScalar, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(SubtractVector, nxVectorFunction, nxVector, VectorValue, input_2);
FUNCTIONNODES_BINARY_CLASS(DifferenceColour, nxFColFunction, nxFCol, FColValue, input_2);
FUNCTIONNODES_BINARY_CLASS(DifferenceScalar, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(CrossProduct, nxVectorFunction, nxVector, VectorValue, input_2);
// Both inputs read as vectors; disabled or without input_2, the main input's FloatValue.
FUNCTIONNODES_BINARY_CLASS(DotProduct, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(MultiplyColour, nxFColFunction, nxFCol, FColValue, input_2);
FUNCTIONNODES_BINARY_CLASS(MultiplyFloat, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(MultiplyVector, nxVectorFunction, nxVector, VectorValue, input_2);
FUNCTIONNODES_BINARY_CLASS(MultiplyComplementColour, nxFColFunction, nxFCol, FColValue, input_2);
FUNCTIONNODES_BINARY_CLASS(MultiplyComplementScalar, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(DivideColour, nxFColFunction, nxFCol, FColValue, input_2);
FUNCTIONNODES_BINARY_CLASS(DivideScalar, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(DivideVector, nxVectorFunction, nxVector, VectorValue, input_2);
// The remainder after truncated division, made non-negative by adding the divisor (whatever
// its sign); 0 for a zero divisor.
FUNCTIONNODES_BINARY_CLASS(ModuloScalar, nxFloatFunction, float, FloatValue, input_2);

FUNCTIONNODES_DECLARE_FACTORY(AddColour);
FUNCTIONNODES_DECLARE_FACTORY(AddScalar);
FUNCTIONNODES_DECLARE_FACTORY(AddVector);
FUNCTIONNODES_DECLARE_FACTORY(AddMultipliedColour);
FUNCTIONNODES_DECLARE_FACTORY(AddMultipliedScalar);
FUNCTIONNODES_DECLARE_FACTORY(AddMultipliedVector);
FUNCTIONNODES_DECLARE_FACTORY(SubtractColour);
FUNCTIONNODES_DECLARE_FACTORY(SubtractScalar);
FUNCTIONNODES_DECLARE_FACTORY(SubtractVector);
FUNCTIONNODES_DECLARE_FACTORY(DifferenceColour);
FUNCTIONNODES_DECLARE_FACTORY(DifferenceScalar);
FUNCTIONNODES_DECLARE_FACTORY(CrossProduct);
FUNCTIONNODES_DECLARE_FACTORY(DotProduct);
FUNCTIONNODES_DECLARE_FACTORY(MultiplyColour);
FUNCTIONNODES_DECLARE_FACTORY(MultiplyFloat);
FUNCTIONNODES_DECLARE_FACTORY(MultiplyVector);
FUNCTIONNODES_DECLARE_FACTORY(MultiplyComplementColour);
FUNCTIONNODES_DECLARE_FACTORY(MultiplyComplementScalar);
FUNCTIONNODES_DECLARE_FACTORY(DivideColour);
FUNCTIONNODES_DECLARE_FACTORY(DivideScalar);
FUNCTIONNODES_DECLARE_FACTORY(DivideVector);
FUNCTIONNODES_DECLARE_FACTORY_AS(ModuloScalar, ModuloScalar_Create, ModuloScalar_Destroy);
