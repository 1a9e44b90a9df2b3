// The rounding functions' values.
#include "plugins/functionnodes/round_functions.h"

#include <cmath>

// Floor and ceiling follow the number line, not the magnitude: -0.5 floors to -1.
FUNCTIONNODES_DEFINE_UNARY(FloorScalar, float, FloatValue, std::floor(m))
FUNCTIONNODES_DEFINE_UNARY(CeilingScalar, float, FloatValue, std::ceil(m))
FUNCTIONNODES_DEFINE_UNARY(NearestInteger, float, FloatValue, std::floor(m + 0.5f))
