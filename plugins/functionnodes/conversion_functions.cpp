// The conversion functions' values.
#include "plugins/functionnodes/conversion_functions.h"

// Turns the main input's value into another kind or unit. The macro rows and the lambdas hold only
// the arithmetic, while fetching the input and handling the disabled and unlinked cases are left
// to the shared helpers.
#define CONVERSION FUNCTIONNODES_DEFINE_CONVERSION

namespace {
nxFCol Narrowed(const nxVector& v) {
  return nxFCol(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}
// White gives about 1.0001 in each channel, because the grey weights do not sum to exactly 1.
nxFCol Greyscale(const nxFCol& c) {
  const float y = nxShader::Grey(c);
  return nxFCol(y, y, y);
}
}  // namespace

// Each row gives the class, result type, method, the type read from the main input, and the result
// in terms of m, the value read.
CONVERSION(ScalarToColour, nxFCol, FColValue, float, nxFCol(m, m, m))
CONVERSION(VectorToColour, nxFCol, FColValue, nxVector, Narrowed(m))
CONVERSION(RedToScalar, float, FloatValue, nxFCol, m.r)
CONVERSION(GreenToScalar, float, FloatValue, nxFCol, m.g)
CONVERSION(BlueToScalar, float, FloatValue, nxFCol, m.b)
CONVERSION(LuminanceScalar, float, FloatValue, nxFCol, nxShader::Grey(m))
CONVERSION(ColourToGreyscale, nxFCol, FColValue, nxFCol, Greyscale(m))
CONVERSION(XToScalar, float, FloatValue, nxVector, static_cast<float>(m.x))
CONVERSION(YToScalar, float, FloatValue, nxVector, static_cast<float>(m.y))
CONVERSION(ZToScalar, float, FloatValue, nxVector, static_cast<float>(m.z))
CONVERSION(LengthScalar, float, FloatValue, nxVector, static_cast<float>(VectorLength(m)))
CONVERSION(ColourToVector, nxVector, VectorValue, nxFCol, nxVector(m.r, m.g, m.b))
CONVERSION(ScalarToVector, nxVector, VectorValue, float, nxVector(m, m, m))

#undef CONVERSION

float DegreesToRadiansScalar::FloatValue(nxShadingInterface& si) {
  return UnaryValue<float>(*this, si, [](float a) { return a * kRadiansPerDegree; });
}

float RadiansToDegreesScalar::FloatValue(nxShadingInterface& si) {
  return UnaryValue<float>(*this, si, [](float a) { return a * kDegreesPerRadian; });
}

nxVector NormalizeVector::VectorValue(nxShadingInterface& si) {
  return UnaryValue<nxVector>(*this, si, [](const nxVector& v) {
    const double length = VectorLength(v);
    // A vector 3, 4, 12 has length 13 and is scaled by 1/13. Both branches meet at 1e12, so there
    // is no jump at the limit: length 1e-13 comes out as 0.1. Zero takes the second branch, which
    // avoids dividing by it.
    const double factor = length > 1e-12 ? 1.0 / length : 1e12;
    return nxVector(v.x * factor, v.y * factor, v.z * factor);
  });
}

FUNCTIONNODES_DEFINE_FACTORY_AS(DegreesToRadiansScalar, DegreesToRadians_Create,
                                DegreesToRadians_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(RadiansToDegreesScalar, RadiansToDegrees_Create,
                                RadiansToDegrees_Destroy)
FUNCTIONNODES_DEFINE_FACTORY_AS(NormalizeVector, NormalizeVector_Create, NormalizeVector_Destroy)
