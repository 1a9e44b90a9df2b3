// The clamp functions: absolute values, clamps to fixed or linked bounds, minima, maxima and
// their soft forms.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Each answers zero without a main input and the main input's value when disabled.
FUNCTIONNODES_UNARY_CLASS(AbsColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(AbsScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(AbsVector, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_UNARY_CLASS(Clamp01Colour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(Clamp0Colour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(Clamp01Scalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(Clamp0Scalar, nxFloatFunction, float, FloatValue);

// Each bound is optional: an empty min or max clamps nothing on its side. With the bounds
// crossed the result is max.
#define FUNCTIONNODES_CLAMP_CLASS(Class, Base, Kind, Value) \
  class Class : public Base {                               \
   public:                                                  \
    Class();                                                \
    Kind Value(nxShadingInterface& si) override;            \
    nxShaderLink min;                                       \
    nxShaderLink max;                                       \
  };                                                        \
  FUNCTIONNODES_DECLARE_FACTORY(Class)

FUNCTIONNODES_CLAMP_CLASS(ClampColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_CLAMP_CLASS(ClampScalar, nxFloatFunction, float, FloatValue);

#undef FUNCTIONNODES_CLAMP_CLASS

// input_2 is read before the main input.
FUNCTIONNODES_BINARY_CLASS(MaxScalar, nxFloatFunction, float, FloatValue, input_2);
FUNCTIONNODES_BINARY_CLASS(MinScalar, nxFloatFunction, float, FloatValue, input_2);

// Log-sum-exp forms in double precision, scaled by the softness (1 without a softness link);
// a softness at most 1e-12 gives the hard minimum or maximum.
#define FUNCTIONNODES_SOFT_CLASS(Class)                \
  class Class : public nxFloatFunction {               \
   public:                                             \
    Class();                                           \
    float FloatValue(nxShadingInterface& si) override; \
    nxShaderLink input_2;                              \
    nxShaderLink softness;                             \
  };                                                   \
  FUNCTIONNODES_DECLARE_FACTORY(Class)

FUNCTIONNODES_SOFT_CLASS(SoftMaximumScalar);
FUNCTIONNODES_SOFT_CLASS(SoftMinimumScalar);

#undef FUNCTIONNODES_SOFT_CLASS

FUNCTIONNODES_DECLARE_FACTORY(MaxScalar);
FUNCTIONNODES_DECLARE_FACTORY(MinScalar);

// ln(exp(p) + exp(q)), as the larger plus ln(1 + exp(smaller - larger)).
double LogSumExp(double p, double q);
