// The sameness test of parameters that mirror each other.
#pragma once

#include <cmath>

// Whether a parameter that mirrors another already holds the value: equal, or both not a number.
// NaN never equals itself, so two parameters that each set the other when it differs would echo
// a NaN for ever; every mirrored pair writes only when this answers false.
inline bool nxSameParamValue(double held, double value) {
  return held == value || (std::isnan(held) && std::isnan(value));
}
