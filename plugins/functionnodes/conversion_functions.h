// The conversion functions: a value of another kind or unit made from the main input's value.
#pragma once

#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Each answers zero without a main input and, disabled, the main input's value of its own kind
// (not the conversion of another kind).
FUNCTIONNODES_UNARY_CLASS(ScalarToColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(VectorToColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(RedToScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(GreenToScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(BlueToScalar, nxFloatFunction, float, FloatValue);
// The grey weights 0.2125, 0.7152 and 0.0724, which sum to 1.0001.
FUNCTIONNODES_UNARY_CLASS(LuminanceScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(ColourToGreyscale, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_UNARY_CLASS(XToScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(YToScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(ZToScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(LengthScalar, nxFloatFunction, float, FloatValue);
FUNCTIONNODES_UNARY_CLASS(ColourToVector, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_UNARY_CLASS(ScalarToVector, nxVectorFunction, nxVector, VectorValue);

// The angle factors are the single-precision values nearest pi / 180 and 180 / pi.
class DegreesToRadiansScalar : public nxFloatFunction {
 public:
  static constexpr float kRadiansPerDegree = 0.017453292f;
  float FloatValue(nxShadingInterface& si) override;
};
class RadiansToDegreesScalar : public nxFloatFunction {
 public:
  static constexpr float kDegreesPerRadian = 57.29578f;
  float FloatValue(nxShadingInterface& si) override;
};

// Unit length; a vector no longer than 1e-12 (or not a number) is scaled by 1e12 instead, so
// the zero vector stays zero.
class NormalizeVector : public nxVectorFunction {
 public:
  nxVector VectorValue(nxShadingInterface& si) override;
};

FUNCTIONNODES_DECLARE_FACTORY_AS(DegreesToRadiansScalar, DegreesToRadians_Create,
                                 DegreesToRadians_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(RadiansToDegreesScalar, RadiansToDegrees_Create,
                                 RadiansToDegrees_Destroy);
FUNCTIONNODES_DECLARE_FACTORY_AS(NormalizeVector, NormalizeVector_Create, NormalizeVector_Destroy);
