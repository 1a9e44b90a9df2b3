// The power fractal's noise kernels: one octave's signed noise value of each flavour, the
// softness helpers they use, and GetNoiseFunc, the table that picks a kernel by noise code.
#pragma once

#include <cmath>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/foundation/voronoi.h"
#include "plugins/corenodes/terrain/power_fractal_shader_v3.h"
#include "plugins/corenodes/terrain/power_fractal_thread_data.h"

// value is always written; second only by the multi-scale modulator's kernels (method 2) when
// wantSecond is set. octave is 0 to 39; w is read only by four-dimensional gradient noise.
using PF_NoiseFunc = void (*)(double& value, double& second,
                              PowerFractalShaderV3Base_ThreadData& threadData,
                              const PowerFractalShaderV3Base& shader, int octave, double w,
                              const nxVector& p, bool wantSecond, double frequency,
                              double filterRadius);

// Softness s widened by the filter footprint t: sqrt(s^2 + (8t^2 + t)^2), the sum in double
// precision and the root in single precision, as stored results expect.
inline void CalcSoftness(double s, double t, double& softness, double& invSoftness) {
  const double footprint = 8.0 * t * t + t;
  const double sum = s * s + footprint * footprint;
  softness = static_cast<double>(std::sqrt(static_cast<float>(sum)));
  invSoftness = 1.0 / softness;
}

inline void CalcVoronoiSoftness(double t, double& width, double& invWidth) {
  width = t;
  invWidth = 1.0 / t;
}

// S ln(e^(n/S) + e^(-n/S)) - S/4, smooth everywhere: |n| - S/4 far from zero, S ln 2 - S/4 at
// zero.
inline double PF_SoftAbs(double softness, double n, double invSoftness) {
  if (softness > nxGuardEpsilon) {
    const double d = std::fabs(n * invSoftness);
    return softness * (d + std::log(1.0 + std::exp(-2.0 * d))) - 0.25 * softness;
  }
  return std::fabs(n) - 0.25 * softness;
}

// The seeded cellular search: value of the nearest cell, offsets to the nearest and second
// nearest cell points, at p moved by the seed's offset.
inline double nxVoronoi3(nxVector& nearest, nxVector& second, const nxVector& p, int32_t seed) {
  const nxVector q = p + nxNoff3(seed);
  const double at[3] = {q.x, q.y, q.z};
  double value = 0.0;
  nxVoronoi3<double>(value, nearest, second, at);
  return value;
}

namespace pf_noise {

constexpr int kSecondary = PowerFractalShaderV3Base_ThreadData::kSecondary;

// |n| above (4/3) S, below it the parabola 2S/3 + 0.375 n^2 / S meeting |n| with equal slope.
inline double RoundedFold(double n, double softness, double invSoftness) {
  const double g = 0.75 * std::fabs(n) * invSoftness;
  const double f = g >= 1.0 ? g : 0.5 * g * g + 0.5;
  return 1.3333333333333333 * softness * f;
}

// Billows rise from the zero crossings of the noise, ridges hang from them.
inline double Billow(double shaped) { return 2.0 * (shaped - 0.15); }
inline double Ridge(double shaped) { return -2.0 * (shaped - 0.15); }

inline double Gradient(PowerFractalShaderV3Base_ThreadData& td, int entry, const nxVector& p,
                       double w) {
  return td.wrappers[entry].Noise(p, w);
}

// d1 and d2: distances to the nearest and second nearest cell points of the entry's seed.
inline void CellDistances(const PowerFractalShaderV3Base_ThreadData& td, int entry,
                          const nxVector& p, double& d1, double& d2) {
  nxVector a, b;
  nxVoronoi3(a, b, p, td.wrappers[entry].seed);
  d1 = a.Length();
  d2 = b.Length();
}

// The soft minimum distance to the nearby cell points, softened again by k = 1.4 t.
inline double SmoothCellDistance(const PowerFractalShaderV3Base_ThreadData& td, int entry,
                                 const nxVector& p, double t) {
  double width = 0.0, invWidth = 0.0;
  CalcVoronoiSoftness(t, width, invWidth);
  const double k = 1.4 * t;
  const nxVector q = p + nxNoff3(td.wrappers[entry].seed);
  const double at[3] = {q.x, q.y, q.z};
  double d = 0.0;
  nxDEV_SmoothVoronoi3(d, at, width, invWidth);
  if (k > nxGuardEpsilon) {
    const double x = std::fabs(d / k);
    return k * (x + std::log(1.0 + std::exp(-2.0 * x)));
  }
  return std::fabs(d);
}

// Kinds of rounded-absolute kernels: which softness, which shaping, which sign.
enum class Shape { kFold, kSoftAbs };

template <Shape S>
inline double Shaped(double n, double softness, double invSoftness) {
  if constexpr (S == Shape::kFold) {
    return RoundedFold(n, softness, invSoftness);
  } else {
    return PF_SoftAbs(softness, n, invSoftness);
  }
}

}  // namespace pf_noise

// --- The kernels, one template per kernel over the variation method. Methods 0, 1 and -100
// share one behaviour; method 2 adds the second value from the secondary set.

template <int M>
void Noise_Perlin(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                  const PowerFractalShaderV3Base&, int octave, double w, const nxVector& p,
                  bool wantSecond, double, double) {
  if constexpr (M == 2) {
    if (wantSecond) {
      nxNoiseInstWrapper& first = td.wrappers[octave];
      nxNoiseInstWrapper& other = td.wrappers[octave + pf_noise::kSecondary];
      if (!first.fourD && !other.fourD) {
        nxNoiseInst3::NoisePair(*first.instance3, p, *other.instance3, p, value, second);
      } else {
        value = pf_noise::Gradient(td, octave, p, w);
        second = pf_noise::Gradient(td, octave + pf_noise::kSecondary, p, w);
      }
      return;
    }
  }
  value = pf_noise::Gradient(td, octave, p, w);
}

// Billows or ridges with a fixed softness pair, the footprint-widened one, or the continuity
// form; Ridges picks the ridge softness and sign.
template <int M, bool Ridges, bool Dynamic, pf_noise::Shape S>
void Noise_Rounded(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                   const PowerFractalShaderV3Base& shader, int octave, double w, const nxVector& p,
                   bool wantSecond, double frequency, double filterRadius) {
  const PowerFractalSoftness& soft = shader.softness;
  double s = Ridges ? soft.ridge : soft.gully;
  double inv = Ridges ? soft.invRidge : soft.invGully;
  if constexpr (Dynamic) CalcSoftness(s, frequency * filterRadius, s, inv);
  const auto kernel = [&](int entry) {
    const double shaped = pf_noise::Shaped<S>(pf_noise::Gradient(td, entry, p, w), s, inv);
    return Ridges ? pf_noise::Ridge(shaped) : pf_noise::Billow(shaped);
  };
  value = kernel(octave);
  if constexpr (M == 2) {
    if (wantSecond) second = kernel(octave + pf_noise::kSecondary);
  }
}

template <int M>
void Noise_Billows(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                   const PowerFractalShaderV3Base& shader, int octave, double w, const nxVector& p,
                   bool wantSecond, double frequency, double filterRadius) {
  Noise_Rounded<M, false, false, pf_noise::Shape::kFold>(value, second, td, shader, octave, w, p,
                                                         wantSecond, frequency, filterRadius);
}
template <int M>
void Noise_Ridges(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                  const PowerFractalShaderV3Base& shader, int octave, double w, const nxVector& p,
                  bool wantSecond, double frequency, double filterRadius) {
  Noise_Rounded<M, true, false, pf_noise::Shape::kFold>(value, second, td, shader, octave, w, p,
                                                        wantSecond, frequency, filterRadius);
}
template <int M>
void Noise_Billows_Dynamic(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                           const PowerFractalShaderV3Base& shader, int octave, double w,
                           const nxVector& p, bool wantSecond, double frequency,
                           double filterRadius) {
  Noise_Rounded<M, false, true, pf_noise::Shape::kFold>(value, second, td, shader, octave, w, p,
                                                        wantSecond, frequency, filterRadius);
}
template <int M>
void Noise_Ridges_Dynamic(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                          const PowerFractalShaderV3Base& shader, int octave, double w,
                          const nxVector& p, bool wantSecond, double frequency,
                          double filterRadius) {
  Noise_Rounded<M, true, true, pf_noise::Shape::kFold>(value, second, td, shader, octave, w, p,
                                                       wantSecond, frequency, filterRadius);
}
template <int M>
void Noise_Billows_HQ(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                      const PowerFractalShaderV3Base& shader, int octave, double w,
                      const nxVector& p, bool wantSecond, double frequency, double filterRadius) {
  Noise_Rounded<M, false, true, pf_noise::Shape::kSoftAbs>(value, second, td, shader, octave, w, p,
                                                           wantSecond, frequency, filterRadius);
}
template <int M>
void Noise_Ridges_HQ(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                     const PowerFractalShaderV3Base& shader, int octave, double w,
                     const nxVector& p, bool wantSecond, double frequency, double filterRadius) {
  Noise_Rounded<M, true, true, pf_noise::Shape::kSoftAbs>(value, second, td, shader, octave, w, p,
                                                          wantSecond, frequency, filterRadius);
}

// The mixes alternate ridges and billows by octave parity: Mix1 ridges on even octaves, Mix2
// billows. Both give second values of one pattern, billows on even octaves and ridges on odd:
// Mix2 reuses the first value's softness, Mix1 (whose second is the other kind) takes its own.
template <int M, bool EvenRidges, pf_noise::Shape S>
void Noise_Mix(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
               const PowerFractalShaderV3Base& shader, int octave, double w, const nxVector& p,
               bool wantSecond, double frequency, double filterRadius) {
  const PowerFractalSoftness& soft = shader.softness;
  const double t = frequency * filterRadius;
  const bool even = (octave & 1) == 0;
  const bool ridges = even == EvenRidges;
  double s = 0.0, inv = 0.0;
  CalcSoftness(ridges ? soft.ridge : soft.gully, t, s, inv);
  const double shaped = pf_noise::Shaped<S>(pf_noise::Gradient(td, octave, p, w), s, inv);
  value = ridges ? pf_noise::Ridge(shaped) : pf_noise::Billow(shaped);
  if constexpr (M == 2) {
    if (!wantSecond) return;
    const bool secondRidges = !even;
    if (secondRidges != ridges) CalcSoftness(secondRidges ? soft.ridge : soft.gully, t, s, inv);
    const double n2 = pf_noise::Gradient(td, octave + pf_noise::kSecondary, p, w);
    const double shaped2 = pf_noise::Shaped<S>(n2, s, inv);
    second = secondRidges ? pf_noise::Ridge(shaped2) : pf_noise::Billow(shaped2);
  }
}

template <int M>
void Noise_Mix1(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                const PowerFractalShaderV3Base& shader, int octave, double w, const nxVector& p,
                bool wantSecond, double frequency, double filterRadius) {
  Noise_Mix<M, true, pf_noise::Shape::kFold>(value, second, td, shader, octave, w, p, wantSecond,
                                             frequency, filterRadius);
}
template <int M>
void Noise_Mix2(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                const PowerFractalShaderV3Base& shader, int octave, double w, const nxVector& p,
                bool wantSecond, double frequency, double filterRadius) {
  Noise_Mix<M, false, pf_noise::Shape::kFold>(value, second, td, shader, octave, w, p, wantSecond,
                                              frequency, filterRadius);
}
template <int M>
void Noise_Mix1_HQ(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                   const PowerFractalShaderV3Base& shader, int octave, double w, const nxVector& p,
                   bool wantSecond, double frequency, double filterRadius) {
  Noise_Mix<M, true, pf_noise::Shape::kSoftAbs>(value, second, td, shader, octave, w, p, wantSecond,
                                                frequency, filterRadius);
}
template <int M>
void Noise_Mix2_HQ(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                   const PowerFractalShaderV3Base& shader, int octave, double w, const nxVector& p,
                   bool wantSecond, double frequency, double filterRadius) {
  Noise_Mix<M, false, pf_noise::Shape::kSoftAbs>(value, second, td, shader, octave, w, p,
                                                 wantSecond, frequency, filterRadius);
}

// The cellular kernels by their form of the two cell distances; they ignore w.
enum class PF_Cellular { kBillows, kRidges, kDifference, kNegatedDifference };

template <int M, PF_Cellular C>
void Noise_Cellular(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                    const PowerFractalShaderV3Base&, int octave, double, const nxVector& p,
                    bool wantSecond, double, double) {
  const auto kernel = [&](int entry) {
    double d1 = 0.0, d2 = 0.0;
    pf_noise::CellDistances(td, entry, p, d1, d2);
    if constexpr (C == PF_Cellular::kBillows) return 0.52 - d1;
    if constexpr (C == PF_Cellular::kRidges) return d1 - 0.52;
    if constexpr (C == PF_Cellular::kDifference) return (d2 - d1) * 0.5 - 0.1;
    return (d1 - d2) * 0.5 + 0.1;
  };
  value = kernel(octave);
  if constexpr (M == 2) {
    if (wantSecond) second = kernel(octave + pf_noise::kSecondary);
  }
}

template <int M, bool Ridges>
void Noise_CellularDynamic(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                           const PowerFractalShaderV3Base&, int octave, double, const nxVector& p,
                           bool wantSecond, double frequency, double filterRadius) {
  const double t = frequency * filterRadius;
  const auto kernel = [&](int entry) {
    const double v = pf_noise::SmoothCellDistance(td, entry, p, t);
    return Ridges ? v - 0.52 : 0.52 - v;
  };
  value = kernel(octave);
  if constexpr (M == 2) {
    if (wantSecond) second = kernel(octave + pf_noise::kSecondary);
  }
}

template <int M>
constexpr PF_NoiseFunc Noise_VoronoiBillows = Noise_Cellular<M, PF_Cellular::kBillows>;
template <int M>
constexpr PF_NoiseFunc Noise_VoronoiRidges = Noise_Cellular<M, PF_Cellular::kRidges>;
template <int M>
constexpr PF_NoiseFunc Noise_Voronoi7 = Noise_Cellular<M, PF_Cellular::kDifference>;
template <int M>
constexpr PF_NoiseFunc Noise_Voronoi8 = Noise_Cellular<M, PF_Cellular::kNegatedDifference>;
template <int M>
constexpr PF_NoiseFunc Noise_VoronoiBillows_Dynamic = Noise_CellularDynamic<M, false>;
template <int M>
constexpr PF_NoiseFunc Noise_VoronoiRidges_Dynamic = Noise_CellularDynamic<M, true>;

// The kernel of variation method M for a noise code: the flavour, + 100 for the footprint form,
// + 1000 for the continuity form. Continuity wins over the footprint; codes without a kernel of
// their own give plain gradient noise.
template <int M>
PF_NoiseFunc GetNoiseFunc(int code) {
  switch (code) {
    case 1:
      return Noise_Billows<M>;
    case 2:
      return Noise_Ridges<M>;
    case 3:
    case 103:
      return Noise_Mix1<M>;
    case 4:
    case 104:
      return Noise_Mix2<M>;
    case 5:
    case 1005:
      return Noise_VoronoiBillows<M>;
    case 6:
    case 1006:
      return Noise_VoronoiRidges<M>;
    case 7:
    case 107:
    case 1007:
    case 1107:
      return Noise_Voronoi7<M>;
    case 8:
    case 108:
    case 1008:
    case 1108:
      return Noise_Voronoi8<M>;
    case 101:
      return Noise_Billows_Dynamic<M>;
    case 102:
      return Noise_Ridges_Dynamic<M>;
    case 105:
    case 1105:
      return Noise_VoronoiBillows_Dynamic<M>;
    case 106:
    case 1106:
      return Noise_VoronoiRidges_Dynamic<M>;
    case 1001:
    case 1101:
      return Noise_Billows_HQ<M>;
    case 1002:
    case 1102:
      return Noise_Ridges_HQ<M>;
    case 1003:
    case 1103:
      return Noise_Mix1_HQ<M>;
    case 1004:
    case 1104:
      return Noise_Mix2_HQ<M>;
    default:
      return Noise_Perlin<M>;
  }
}
