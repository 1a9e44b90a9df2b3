// The scales shared by the animation canvases: the compound zoom step and the 1-2-5 grid step.
#pragma once

#include <cmath>

// base grown by rate per step, compounded over steps (negative steps shrink it).
inline double apAnimZoomScale(const double& base, const double& steps, const double& rate) {
  return base * std::pow(1.0 + rate, steps);
}

// Splits d into a power of ten c and b in (0.1, 1]: b = d / c above 1, d × c below.
inline void apAnimSplitDecade(double d, double& c, double& b) {
  const double e = std::ceil(std::log10(d));
  if (d >= 1) {
    c = std::pow(10.0, e);
    b = d / c;
  } else {
    c = std::pow(10.0, std::fabs(e));
    b = d * c;
  }
}

// The smallest of 1, 2 and 5 times a power of ten that is not below d (d above 0).
inline double apAnimOneTwoFiveStep(double d) {
  double c = 1, b = 1;
  apAnimSplitDecade(d, c, b);
  const double m = b <= 0.1 ? 0.1 : b <= 0.2 ? 0.2 : b <= 0.5 ? 0.5 : 1;
  return d >= 1 ? c * m : m / c;
}
