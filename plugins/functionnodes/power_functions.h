// The power functions: powers, squares, roots, exponentials, logarithms, and the bias and gain
// curves. Single precision throughout, with no domain guards: the logarithm of 0 is -infinity.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// The exponent (input_2) is read before the main input.
FUNCTIONNODES_BINARY_CLASS(PowColour, nxFColFunction, nxFCol, FColValue, input_2);
FUNCTIONNODES_BINARY_CLASS(PowScalar, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_UNARY_CLASS(SquareColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(SquareScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(SquareRootColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(SquareRootScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(ExpColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(ExpScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(LogColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(LogScalar, nxFloatFunction, float, FloatValue);

// t to the power ln(b) / ln(0.5): maps 0 to 0, 1 to 1 and 0.5 to b for b in (0, 1).
float Bias(const float& b, const float& t);

// The bias curve of the main input; t outside (0, 1) gives 0 or 1 without reading bias.
class BiasScalar : public nxFloatFunction {
 public:
  BiasScalar();
  float FloatValue(nxShadingInterface& si) override;
  nxShaderLink bias;
};

// The gain curve, through (0.5, 0.5) for every gain; t outside (0, 1) gives 0 or 1 without
// reading gain.
class GainScalar : public nxFloatFunction {
 public:
  GainScalar();
  float FloatValue(nxShadingInterface& si) override;
  nxShaderLink gain;
};

FUNCTIONNODES_DECLARE_FACTORY(PowColour);
FUNCTIONNODES_DECLARE_FACTORY(PowScalar);
FUNCTIONNODES_DECLARE_FACTORY_AS(BiasScalar, BiasScalar_Create, BiasScalar_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(GainScalar, GainScalar_Create, GainScalar_Destroy);
