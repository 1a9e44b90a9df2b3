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
//
// A gradient kernel is the octave's gradient noise n (and its secondary's n2) followed by a
// shaping step; the shaping alone (PF_ShapeFunc) serves loops that evaluate the gradients of all
// their octaves first, two side by side.
using PF_ShapeFunc = void (*)(double& value, double& second, const PowerFractalShaderV3Base& shader,
                              int octave, double n, double n2, bool wantSecond, double frequency,
                              double filterRadius);

namespace pf_noise {

// The octave's gradient noise and its secondary's, side by side when both are 3D.
inline void GradientPair(PowerFractalShaderV3Base_ThreadData& td, int octave, const nxVector& p,
                         double w, double& n, double& n2) {
  nxNoiseInstWrapper& first = td.wrappers[octave];
  nxNoiseInstWrapper& other = td.wrappers[octave + kSecondary];
  if (!first.fourD && !other.fourD) {
    nxNoiseInst3::NoisePair(*first.instance3, p, *other.instance3, p, n, n2);
  } else {
    n = Gradient(td, octave, p, w);
    n2 = Gradient(td, octave + kSecondary, p, w);
  }
}

}  // namespace pf_noise

template <int M, PF_ShapeFunc Shape>
void PF_GradientKernel(double& value, double& second, PowerFractalShaderV3Base_ThreadData& td,
                       const PowerFractalShaderV3Base& shader, int octave, double w,
                       const nxVector& p, bool wantSecond, double frequency, double filterRadius) {
  double n = 0.0, n2 = 0.0;
  if (M == 2 && wantSecond) {
    pf_noise::GradientPair(td, octave, p, w, n, n2);
  } else {
    n = pf_noise::Gradient(td, octave, p, w);
  }
  Shape(value, second, shader, octave, n, n2, wantSecond, frequency, filterRadius);
}

template <int M>
void Shape_Perlin(double& value, double& second, const PowerFractalShaderV3Base&, int, double n,
                  double n2, bool wantSecond, double, double) {
  value = n;
  if constexpr (M == 2) {
    if (wantSecond) second = n2;
  }
}

// Billows or ridges with a fixed softness pair, the footprint-widened one, or the continuity
// form; Ridges picks the ridge softness and sign.
template <int M, bool Ridges, bool Dynamic, pf_noise::Shape S>
void Shape_Rounded(double& value, double& second, const PowerFractalShaderV3Base& shader, int,
                   double n, double n2, bool wantSecond, double frequency, double filterRadius) {
  const PowerFractalSoftness& soft = shader.softness;
  double s = Ridges ? soft.ridge : soft.gully;
  double inv = Ridges ? soft.invRidge : soft.invGully;
  if constexpr (Dynamic) CalcSoftness(s, frequency * filterRadius, s, inv);
  const auto shape = [&](double noise) {
    const double shaped = pf_noise::Shaped<S>(noise, s, inv);
    return Ridges ? pf_noise::Ridge(shaped) : pf_noise::Billow(shaped);
  };
  value = shape(n);
  if constexpr (M == 2) {
    if (wantSecond) second = shape(n2);
  }
}

// The mixes alternate ridges and billows by octave parity: Mix1 ridges on even octaves, Mix2
// billows. Both give second values of one pattern, billows on even octaves and ridges on odd:
// Mix2 reuses the first value's softness, Mix1 (whose second is the other kind) takes its own.
template <int M, bool EvenRidges, pf_noise::Shape S>
void Shape_Mix(double& value, double& second, const PowerFractalShaderV3Base& shader, int octave,
               double n, double n2, bool wantSecond, double frequency, double filterRadius) {
  const PowerFractalSoftness& soft = shader.softness;
  const double t = frequency * filterRadius;
  const bool even = (octave & 1) == 0;
  const bool ridges = even == EvenRidges;
  double s = 0.0, inv = 0.0;
  CalcSoftness(ridges ? soft.ridge : soft.gully, t, s, inv);
  const double shaped = pf_noise::Shaped<S>(n, s, inv);
  value = ridges ? pf_noise::Ridge(shaped) : pf_noise::Billow(shaped);
  if constexpr (M == 2) {
    if (!wantSecond) return;
    const bool secondRidges = !even;
    if (secondRidges != ridges) CalcSoftness(secondRidges ? soft.ridge : soft.gully, t, s, inv);
    const double shaped2 = pf_noise::Shaped<S>(n2, s, inv);
    second = secondRidges ? pf_noise::Ridge(shaped2) : pf_noise::Billow(shaped2);
  }
}

template <int M>
constexpr PF_ShapeFunc Shape_Billows = Shape_Rounded<M, false, false, pf_noise::Shape::kFold>;
template <int M>
constexpr PF_ShapeFunc Shape_Ridges = Shape_Rounded<M, true, false, pf_noise::Shape::kFold>;
template <int M>
constexpr PF_ShapeFunc Shape_Billows_Dynamic =
    Shape_Rounded<M, false, true, pf_noise::Shape::kFold>;
template <int M>
constexpr PF_ShapeFunc Shape_Ridges_Dynamic = Shape_Rounded<M, true, true, pf_noise::Shape::kFold>;
template <int M>
constexpr PF_ShapeFunc Shape_Billows_HQ = Shape_Rounded<M, false, true, pf_noise::Shape::kSoftAbs>;
template <int M>
constexpr PF_ShapeFunc Shape_Ridges_HQ = Shape_Rounded<M, true, true, pf_noise::Shape::kSoftAbs>;
template <int M>
constexpr PF_ShapeFunc Shape_Mix1 = Shape_Mix<M, true, pf_noise::Shape::kFold>;
template <int M>
constexpr PF_ShapeFunc Shape_Mix2 = Shape_Mix<M, false, pf_noise::Shape::kFold>;
template <int M>
constexpr PF_ShapeFunc Shape_Mix1_HQ = Shape_Mix<M, true, pf_noise::Shape::kSoftAbs>;
template <int M>
constexpr PF_ShapeFunc Shape_Mix2_HQ = Shape_Mix<M, false, pf_noise::Shape::kSoftAbs>;

template <int M>
constexpr PF_NoiseFunc Noise_Perlin = PF_GradientKernel<M, Shape_Perlin<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Billows = PF_GradientKernel<M, Shape_Billows<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Ridges = PF_GradientKernel<M, Shape_Ridges<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Billows_Dynamic = PF_GradientKernel<M, Shape_Billows_Dynamic<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Ridges_Dynamic = PF_GradientKernel<M, Shape_Ridges_Dynamic<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Billows_HQ = PF_GradientKernel<M, Shape_Billows_HQ<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Ridges_HQ = PF_GradientKernel<M, Shape_Ridges_HQ<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Mix1 = PF_GradientKernel<M, Shape_Mix1<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Mix2 = PF_GradientKernel<M, Shape_Mix2<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Mix1_HQ = PF_GradientKernel<M, Shape_Mix1_HQ<M>>;
template <int M>
constexpr PF_NoiseFunc Noise_Mix2_HQ = PF_GradientKernel<M, Shape_Mix2_HQ<M>>;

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

// A kernel and, for the gradient flavours, its shaping step (null for the cellular ones).
struct PF_Kernel {
  PF_NoiseFunc noise;
  PF_ShapeFunc shape;
};

namespace pf_noise {
template <int M, PF_ShapeFunc S>
constexpr PF_Kernel Graded() {
  return {PF_GradientKernel<M, S>, S};
}
}  // namespace pf_noise

// The kernel of variation method M for a noise code: the flavour, + 100 for the footprint form,
// + 1000 for the continuity form. Continuity wins over the footprint; codes without a kernel of
// their own give plain gradient noise.
template <int M>
PF_Kernel GetKernel(int code) {
  using pf_noise::Graded;
  switch (code) {
    case 1:
      return Graded<M, Shape_Billows<M>>();
    case 2:
      return Graded<M, Shape_Ridges<M>>();
    case 3:
    case 103:
      return Graded<M, Shape_Mix1<M>>();
    case 4:
    case 104:
      return Graded<M, Shape_Mix2<M>>();
    case 5:
    case 1005:
      return {Noise_VoronoiBillows<M>, nullptr};
    case 6:
    case 1006:
      return {Noise_VoronoiRidges<M>, nullptr};
    case 7:
    case 107:
    case 1007:
    case 1107:
      return {Noise_Voronoi7<M>, nullptr};
    case 8:
    case 108:
    case 1008:
    case 1108:
      return {Noise_Voronoi8<M>, nullptr};
    case 101:
      return Graded<M, Shape_Billows_Dynamic<M>>();
    case 102:
      return Graded<M, Shape_Ridges_Dynamic<M>>();
    case 105:
    case 1105:
      return {Noise_VoronoiBillows_Dynamic<M>, nullptr};
    case 106:
    case 1106:
      return {Noise_VoronoiRidges_Dynamic<M>, nullptr};
    case 1001:
    case 1101:
      return Graded<M, Shape_Billows_HQ<M>>();
    case 1002:
    case 1102:
      return Graded<M, Shape_Ridges_HQ<M>>();
    case 1003:
    case 1103:
      return Graded<M, Shape_Mix1_HQ<M>>();
    case 1004:
    case 1104:
      return Graded<M, Shape_Mix2_HQ<M>>();
    default:
      return Graded<M, Shape_Perlin<M>>();
  }
}

template <int M>
PF_NoiseFunc GetNoiseFunc(int code) {
  return GetKernel<M>(code).noise;
}

// What the octave loops hand to PF_EvaluateOctaves: per octave k up to last, the noise position,
// the fourth coordinate and the frequency; active[k] false leaves octave k's values at 0, and
// wantSecond[k] asks for its second value.
struct PF_OctaveInputs {
  static constexpr int kOctaves = PowerFractalShaderV3Base_ThreadData::kOctaves;
  // A point without a zeroing constructor: the loops fill only the octaves they use, and
  // clearing all forty points on every call cost more than a short fractal's arithmetic.
  struct Point {
    double x, y, z;
    Point& operator=(const nxVector& v) {
      x = v.x;
      y = v.y;
      z = v.z;
      return *this;
    }
    operator nxVector() const { return nxVector(x, y, z); }
  };
  int last = -1;
  Point p[kOctaves];
  double w[kOctaves];
  double frequency[kOctaves];
  bool active[kOctaves];
  bool wantSecond[kOctaves];
};

// Every octave's kernel value (and second value) at once. For a gradient kernel the gradients of
// all octaves are gathered first and evaluated together, then shaped; each instance is still
// evaluated once at its own point, so every value is what the kernel gives alone.
template <int M>
void PF_EvaluateOctaves(const PF_Kernel& kernel, PowerFractalShaderV3Base_ThreadData& td,
                        const PowerFractalShaderV3Base& shader, const PF_OctaveInputs& in,
                        double filterRadius, double* noise, double* second) {
  constexpr int kOctaves = PF_OctaveInputs::kOctaves;
  for (int k = 0; k <= in.last; ++k) noise[k] = second[k] = 0.0;
  if (!kernel.shape) {
    for (int k = 0; k <= in.last; ++k) {
      if (in.active[k])
        kernel.noise(noise[k], second[k], td, shader, k, in.w[k], in.p[k],
                     M == 2 && in.wantSecond[k], in.frequency[k], filterRadius);
    }
    return;
  }
  // The gradient evaluations in octave order, each octave's secondary after it. All 3D (the
  // usual case): one call evaluates them four side by side; 4D wrappers go one by one.
  double n[kOctaves], n2[kOctaves];
  nxNoiseInst3* insts[2 * kOctaves];
  nxVector points[2 * kOctaves];
  double values[2 * kOctaves];
  int count = 0;
  bool flat = true;
  for (int k = 0; k <= in.last; ++k) {
    n[k] = n2[k] = 0.0;
    if (!in.active[k]) continue;
    const nxNoiseInstWrapper& first = td.wrappers[k];
    flat = flat && !first.fourD;
    insts[count] = first.instance3.get();
    points[count++] = in.p[k];
    if (M == 2 && in.wantSecond[k]) {
      const nxNoiseInstWrapper& other = td.wrappers[k + pf_noise::kSecondary];
      flat = flat && !other.fourD;
      insts[count] = other.instance3.get();
      points[count++] = in.p[k];
    }
  }
  if (flat) {
    nxNoiseInst3::NoiseMany(insts, points, count, values);
    int j = 0;
    for (int k = 0; k <= in.last; ++k) {
      if (!in.active[k]) continue;
      n[k] = values[j++];
      if (M == 2 && in.wantSecond[k]) n2[k] = values[j++];
    }
  } else {
    for (int k = 0; k <= in.last; ++k) {
      if (!in.active[k]) continue;
      n[k] = td.wrappers[k].Noise(in.p[k], in.w[k]);
      if (M == 2 && in.wantSecond[k])
        n2[k] = td.wrappers[k + pf_noise::kSecondary].Noise(in.p[k], in.w[k]);
    }
  }
  if (kernel.shape == Shape_Perlin<M>) {
    // Plain gradient noise needs no shaping call per octave.
    for (int k = 0; k <= in.last; ++k) {
      if (!in.active[k]) continue;
      noise[k] = n[k];
      if (M == 2 && in.wantSecond[k]) second[k] = n2[k];
    }
    return;
  }
  for (int k = 0; k <= in.last; ++k) {
    if (in.active[k])
      kernel.shape(noise[k], second[k], shader, k, n[k], n2[k], M == 2 && in.wantSecond[k],
                   in.frequency[k], filterRadius);
  }
}
