// apAnimZoomScale: the compound zoom step shared by the animation canvases.
#pragma once

#include <cmath>

// base grown by rate per step, compounded over steps (negative steps shrink it).
inline double apAnimZoomScale(const double& base, const double& steps, const double& rate) {
  return base * std::pow(1.0 + rate, steps);
}
