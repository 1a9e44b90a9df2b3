// The inverse functions' values.
#include "plugins/functionnodes/inverse_functions.h"

#include <cmath>

#define UNARY FUNCTIONNODES_DEFINE_UNARY

// The last argument is the value as an expression over m. Unary minus is used rather than 0 - m
// because it turns 0 into -0, a sign the tests check.
UNARY(NegateScalar, float, FloatValue, -m)
UNARY(NegateColour, nxFCol, FColValue, PerChannel(m, [](float v) { return -v; }))
UNARY(NegateVector, nxVector, VectorValue, -m)
UNARY(ComplementScalar, float, FloatValue, 1.0f - m)
UNARY(ComplementColour, nxFCol, FColValue, PerChannel(m, [](float v) { return 1.0f - v; }))
UNARY(InverseScalar, float, FloatValue,
      std::fabs(m) > 1e-6f ? 1.0f / m : (m >= 0.0f ? 1000000.0f : -1000000.0f))
UNARY(InverseVector, nxVector, VectorValue, GuardedReciprocals(m))

#undef UNARY
