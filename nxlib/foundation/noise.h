// Gradient and value noise on the fixed lattice tables, per-cell random values, domain offsets and
// the cached noise instances.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"

namespace nx_noise {

// 256 lattice slots, repeated once, plus two so that P[P[i] + j] + 1 stays inside.
constexpr int kSlots = 514;

// Filled once by nxNoiseInit at library load, read-only afterwards.
extern int32_t P[kSlots];
extern double G1[kSlots];
extern double G2[kSlots][2];
extern double G3[kSlots][3];
extern double G4[kSlots][4];
extern double O1[kSlots];
extern double O2[kSlots][2];
extern double O3[kSlots][3];
extern double O4[kSlots][4];
extern uint64_t CellHash[kSlots][3];
extern bool built;

// G3 with each row padded to four doubles on a 32-byte boundary, so that a corner's gradient is
// one packed load; the cached instances take their gradients from it (the same values as G3).
alignas(32) extern double G3Wide[kSlots][4];

// The packed form the instances' batched evaluations use: four lanes of AVX2 where the processor
// has it, else SSE2 pairs. Both give the scalar values bit for bit.
enum class Lanes { kSse2, kAvx2 };
Lanes CurrentLanes();
// Selects a form (AVX2 only where the processor has it) and returns the one in use before; lets
// the tests hold both forms to the scalar noise. Not to be called while other threads evaluate.
Lanes SelectLanes(Lanes lanes);

// Lattice coordinates of one axis. The 4096 shift keeps the floor's argument positive for the
// usual ranges and is part of the result: the fractions come from the shifted value.
struct Axis {
  int32_t b0, b1;
  double f0, f1;
};

// The floor of t beyond the signed 32-bit range, wrapped modulo 2^32 (0 for a value that is
// not finite); `floored` receives the floor itself.
int32_t WrappedFloor(double t, double& floored);

// A true floor as a lattice integer, without a library call inside 32 bits. Beyond them (a
// scale of 0 turns into a factor of 1e12) the floor wraps modulo 2^32, which keeps every
// AND 255 of the tables; `floored` is the floor as a double, which the fractions come from.
inline int32_t Floor(double t, double& floored) {
  if (t >= -2147483648.0 && t < 2147483648.0) {
    int32_t i = static_cast<int32_t>(t);
    if (t < static_cast<double>(i)) --i;
    floored = static_cast<double>(i);
    return i;
  }
  return WrappedFloor(t, floored);
}
inline int32_t Floor(double t) {
  double floored;
  return Floor(t, floored);
}

inline Axis MakeAxis(double c) {
  const double t = c + 4096.0;
  double floored;
  const int32_t n = Floor(t, floored);
  Axis a;
  a.f0 = t - floored;
  a.f1 = a.f0 - 1.0;
  a.b0 = n & 255;
  a.b1 = (a.b0 + 1) & 255;
  return a;
}

inline double Ease(double f) { return f * f * (3.0 - 2.0 * f); }
inline double Blend(double s, double a, double b) { return (1.0 - s) * a + s * b; }

template <int D>
inline const double* Gradient(int32_t h);
template <>
inline const double* Gradient<1>(int32_t h) {
  return &G1[h];
}
template <>
inline const double* Gradient<2>(int32_t h) {
  return G2[h];
}
template <>
inline const double* Gradient<3>(int32_t h) {
  return G3[h];
}
template <>
inline const double* Gradient<4>(int32_t h) {
  return G4[h];
}

// Corner m of the cell has bit k set when it lies on the high side of axis k; its hash is
// P[...P[P[bx] + by]... + bw]. Corners that agree on the first axes share those lookups: the
// hashes grow axis by axis, each level doubling them (14 lookups instead of 24 in 3D).
template <int D, int K>
inline void CornerHashLevels(const Axis* axes, int32_t* h) {
  if constexpr (K < D) {
    constexpr int n = 1 << K;
#pragma GCC unroll 8
    for (int m = 0; m < n; ++m) {
      h[m + n] = P[h[m] + axes[K].b1];
      h[m] = P[h[m] + axes[K].b0];
    }
    CornerHashLevels<D, K + 1>(axes, h);
  }
}

template <int D>
inline void CornerGradients(const Axis* axes, const double** grads) {
  int32_t h[1 << D];
  h[0] = P[axes[0].b0];
  h[1] = P[axes[0].b1];
  CornerHashLevels<D, 1>(axes, h);
#pragma GCC unroll 16
  for (int m = 0; m < (1 << D); ++m) grads[m] = Gradient<D>(h[m]);
}

// Folds the corner values axis by axis; each level's count is a constant, so the loops unroll
// at every optimisation level.
template <int D, int K>
inline void BlendLevels(const Axis* axes, double* c) {
  if constexpr (K < D) {
    const double s = Ease(axes[K].f0);
    constexpr int n = 1 << (D - 1 - K);
#pragma GCC unroll 8
    for (int m = 0; m < n; ++m) c[m] = Blend(s, c[2 * m], c[2 * m + 1]);
    BlendLevels<D, K + 1>(axes, c);
  }
}

// Dot products of the corner gradients with the offsets to the point, blended with the ease
// weights along x, then y, then z, then w.
template <int D>
inline double BlendCorners(const Axis* axes, const double* const* grads) {
  double c[1 << D];
#pragma GCC unroll 16
  for (int m = 0; m < (1 << D); ++m) {
    double dot = 0.0;
#pragma GCC unroll 4
    for (int k = 0; k < D; ++k) dot += grads[m][k] * (((m >> k) & 1) ? axes[k].f1 : axes[k].f0);
    c[m] = dot;
  }
  BlendLevels<D, 0>(axes, c);
  return c[0];
}

template <int D>
inline double GradientNoise(const double* p) {
  Axis axes[D];
  for (int k = 0; k < D; ++k) axes[k] = MakeAxis(p[k]);
  const double* grads[1 << D];
  CornerGradients<D>(axes, grads);
  return BlendCorners<D>(axes, grads);
}

inline int32_t CellHash3(const int32_t* cell) {
  return P[P[P[cell[0] & 255] + (cell[1] & 255)] + (cell[2] & 255)];
}

}  // namespace nx_noise

// Builds the tables; later calls do nothing. Runs once from the library's load-time initialiser.
void nxNoiseInit();

inline double nxNoise1(double x) { return nx_noise::GradientNoise<1>(&x); }
inline double nxNoise2(const double p[2]) { return nx_noise::GradientNoise<2>(p); }
inline double nxNoise3(const double p[3]) { return nx_noise::GradientNoise<3>(p); }
inline double nxNoise4(const double p[4]) { return nx_noise::GradientNoise<4>(p); }

// Trilinear value noise in [-1, 1]: the first gradient component at each corner, linear weights.
inline double nxOldSharpNoise3(const double p[3]) {
  using namespace nx_noise;
  const Axis ax = MakeAxis(p[0]), ay = MakeAxis(p[1]), az = MakeAxis(p[2]);
  const int32_t i = P[ax.b0], j = P[ax.b1];
  const int32_t b00 = P[i + ay.b0], b10 = P[j + ay.b0], b01 = P[i + ay.b1], b11 = P[j + ay.b1];
  const auto x_line = [&](int32_t lo, int32_t hi, int32_t bz) {
    return Blend(ax.f0, G3[P[lo + bz]][0], G3[P[hi + bz]][0]);
  };
  const double z0 = Blend(ay.f0, x_line(b00, b10, az.b0), x_line(b01, b11, az.b0));
  const double z1 = Blend(ay.f0, x_line(b00, b10, az.b1), x_line(b01, b11, az.b1));
  return Blend(az.f0, z0, z1);
}

// Half of nxOldSharpNoise3: the trilinear interpolation of the corners' nxCellNoise3 values.
inline double nxLerpNoise3(const double p[3]) { return nxOldSharpNoise3(p) * 0.5; }

// Value noise with wide smooth kernels in x and y; smooth = (s_x, s_y), each clamped to 4.
double nxLerpNoise3_SmoothXY(const double p[3], const double smooth[2]);

// Random value of a cell in [-0.5, 0.5] (cell integers taken modulo 256, no shift).
inline double nxCellNoise2(const int32_t cell[2]) {
  using namespace nx_noise;
  return G2[P[P[cell[0] & 255] + (cell[1] & 255)]][0] * 0.5;
}
inline double nxCellNoise3(const int32_t cell[3]) {
  return nx_noise::G3[nx_noise::CellHash3(cell)][0] * 0.5;
}

template <typename T>
inline void nxCellNoise3(T& out, const int32_t cell[3]);
template <>
inline void nxCellNoise3<double>(double& out, const int32_t cell[3]) {
  out = nxCellNoise3(cell);
}
template <>
inline void nxCellNoise3<float>(float& out, const int32_t cell[3]) {
  out = static_cast<float>(nxCellNoise3(cell));
}
template <>
inline void nxCellNoise3<nxFCol>(nxFCol& out, const int32_t cell[3]) {
  const double* g = nx_noise::G3[nx_noise::CellHash3(cell)];
  out = nxFCol(static_cast<float>(g[0] * 0.5), static_cast<float>(g[1] * 0.5),
               static_cast<float>(g[2] * 0.5));
}

inline uint64_t nxCellInt3(const int32_t cell[3]) {
  return nx_noise::CellHash[nx_noise::CellHash3(cell)][0];
}

// Domain offsets of seed n, from slot n mod 256. A negative n that is not a multiple of 256
// gives the zero offset (truncating division leaves a negative slot).
namespace nx_noise {
inline int OffsetSlot(int32_t n) { return n % 256; }
}  // namespace nx_noise

inline double nxNoff1(int32_t n) {
  const int k = nx_noise::OffsetSlot(n);
  return k < 0 ? 0.0 : nx_noise::O1[k];
}
inline nx2Vector nxNoff2(int32_t n) {
  const int k = nx_noise::OffsetSlot(n);
  if (k < 0) return nx2Vector(0.0, 0.0);
  return nx2Vector(nx_noise::O2[k][0], nx_noise::O2[k][1]);
}
inline nxVector nxNoff3(int32_t n) {
  const int k = nx_noise::OffsetSlot(n);
  if (k < 0) return nxVector(0.0, 0.0, 0.0);
  return nxVector(nx_noise::O3[k][0], nx_noise::O3[k][1], nx_noise::O3[k][2]);
}
inline nxVector nxNoff3(int32_t a, int32_t b, int32_t c) {
  return nxVector(nxNoff1(a), nxNoff1(b), nxNoff1(c));
}

// A noise source that plug-ins can implement. Not deleted through this base: its destructor is
// not virtual, so it is protected.
class nxNoiseInstBase {
 public:
  virtual double Noise(const nxVector& position, double extra) = 0;

 protected:
  nxNoiseInstBase() = default;
  nxNoiseInstBase(const nxNoiseInstBase&) = default;
  nxNoiseInstBase& operator=(const nxNoiseInstBase&) = default;
  ~nxNoiseInstBase() = default;
};

// Seeded three-dimensional gradient noise that skips the hashing while successive points stay in
// one lattice cell. One instance per thread: every evaluation changes the cache.
class nxNoiseInst3 : public nxNoiseInstBase {
 public:
  void Init(bool offsets, int32_t seed);
  // Exactly nxNoise3 of the point (no offset).
  double Noise3(const double p[3]);
  // Noise3 of position + offset; the extra value is ignored.
  double Noise(const nxVector& position, double extra) override;
  // a.Noise(pa) and b.Noise(pb) (a and b distinct), the two blends computed side by side: the
  // same operations in the same order, so the same values.
  static void NoisePair(nxNoiseInst3& a, const nxVector& pa, nxNoiseInst3& b, const nxVector& pb,
                        double& va, double& vb);
  // out[i] = insts[i]->Noise(points[i]) for four distinct instances, the blends four lanes side by
  // side (two pairs without AVX2), each lane the scalar operations in the scalar order.
  static void NoiseQuad(nxNoiseInst3* const insts[4], const nxVector points[4], double out[4]);
  // out[i] = insts[i]->Noise(points[i]) for count distinct instances: NoiseQuad of each four,
  // then a pair and one alone, in one call (a fractal hands over all its octaves at once).
  static void NoiseMany(nxNoiseInst3* const* insts, const nxVector* points, int count, double* out);

 private:
  // NoiseQuad's shifted points t, each lane's cell brought up to date; NoiseMany's four-lane form,
  // built for AVX2; and the fewer than four that NoiseMany leaves.
  static void RefreshLanes(nxNoiseInst3* const insts[4], const nxVector points[4], double (*t)[3]);
  static void NoiseManyAvx2(nxNoiseInst3* const* insts, const nxVector* points, int count,
                            double* out);
  static void NoiseTail(nxNoiseInst3* const* insts, const nxVector* points, int count, double* out);

  // The remembered cell: its floor on each axis (the fractions come from it) and its corners'
  // gradient rows.
  bool valid_ = false;
  double cell64_[3] = {0.0, 0.0, 0.0};
  const double* grads_[8] = {};
  bool offsets_ = false;
  int32_t seed_ = 0;
  nxVector offset_;
};

// The four-dimensional form; the fourth coordinate is never offset.
class nxNoiseInst4 : public nxNoiseInstBase {
 public:
  void Init(bool offsets, int32_t seed);
  double Noise4(const double p[4]);
  // Noise4 of (position + offset, w).
  double Noise(const nxVector& position, double w) override;

 private:
  bool valid_ = false;
  double cell64_[4] = {0.0, 0.0, 0.0, 0.0};
  const double* grads_[16] = {};
  bool offsets_ = false;
  int32_t seed_ = 0;
  nxVector offset_;
};
