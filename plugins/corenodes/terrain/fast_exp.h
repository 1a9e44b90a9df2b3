// The power fractals' exponentials: the fast bit-construction form and the library form, with
// one signature so that a loop can hold either.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Scratch of the fast form: one double, written through its upper 32-bit word.
struct nxFastExp {
  double value = 0.0;
};

// Schraudolph's approximation of e^x: the upper word is the truncated 1512775.3951951822 x +
// 1072632447 and the lower word 0. Above 20 the upper word is 1102887954 (482087424.0); below
// -20 the result is 0.
inline double PF_FastExp(double x, nxFastExp& scratch) {
  if (x < -20.0) return 0.0;
  // A non-number stays one: converting it to an integer word is undefined.
  if (std::isnan(x)) return x;
  const uint32_t upper =
      x > 20.0 ? 1102887954u
               : static_cast<uint32_t>(static_cast<int32_t>(1512775.3951951822 * x + 1072632447.0));
  const uint64_t bits = static_cast<uint64_t>(upper) << 32;
  std::memcpy(&scratch.value, &bits, sizeof bits);
  return scratch.value;
}

// e^x; the scratch is not used.
inline double PF_PreciseExp(double x, nxFastExp&) { return std::exp(x); }

using PF_ExpFunc = double (*)(double, nxFastExp&);
