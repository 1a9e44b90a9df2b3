// The noise tables, their construction, the smoothed value noise and the cached noise instances.
#include "nxlib/foundation/noise.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <immintrin.h>

#include "nxlib/foundation/cores.h"
#include "nxlib/foundation/mersenne_twister.h"

namespace nx_noise {

// Zero-initialised storage: constant-initialised, so filling it at load is safe in any order.
int32_t P[kSlots];
double G1[kSlots];
double G2[kSlots][2];
double G3[kSlots][3];
double G4[kSlots][4];
double O1[kSlots];
double O2[kSlots][2];
double O3[kSlots][3];
double O4[kSlots][4];
uint64_t CellHash[kSlots][3];
bool built = false;
alignas(32) double G3Wide[kSlots][4];

namespace {

// Read on every batched evaluation; relaxed, since only the tests change it, between renders.
std::atomic<Lanes> lanesInUse{nxProcessorHasAvx2() ? Lanes::kAvx2 : Lanes::kSse2};

}  // namespace

Lanes CurrentLanes() { return lanesInUse.load(std::memory_order_relaxed); }

Lanes SelectLanes(Lanes lanes) {
  if (lanes == Lanes::kAvx2 && !nxProcessorHasAvx2()) lanes = Lanes::kSse2;
  return lanesInUse.exchange(lanes, std::memory_order_relaxed);
}

int32_t WrappedFloor(double t, double& floored) {
  floored = std::floor(t);
  if (!std::isfinite(floored)) return 0;
  // fmod is exact, and so are the shifts of an integer below 2^32 in magnitude.
  double m = std::fmod(floored, 4294967296.0);
  if (m < 0.0) m += 4294967296.0;
  if (m >= 2147483648.0) m -= 4294967296.0;
  return static_cast<int32_t>(m);
}

namespace {

// Seed of the cell-hash table; the generator is reseeded with 0 for the noise tables afterwards.
constexpr uint64_t kCellHashSeed = 5489;

double Grad(uint64_t r) { return (static_cast<int>(r & 511) - 256) * 0.00390625; }
double Off(uint64_t r) { return static_cast<double>(r) * 0.00390625; }

template <int D>
void FillGradientAndOffset(double (&g)[D], double (&o)[D]) {
  for (int c = 0; c < D; ++c) {
    g[c] = Grad(nxGlobalRand.genrand());
    o[c] = Off(nxGlobalRand.genrand());
  }
  double sum = 0.0;
  for (int c = 0; c < D; ++c) sum += g[c] * g[c];
  const double f = 1.0 / std::sqrt(sum);
  for (int c = 0; c < D; ++c) g[c] *= f;
}

}  // namespace
}  // namespace nx_noise

void nxNoiseInit() {
  using namespace nx_noise;
  if (built) return;

  nxGlobalRand.sgenrand(kCellHashSeed);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) CellHash[i][c] = nxGlobalRand.genrand();

  // The draw order below fixes every noise value of every project: never change it.
  nxGlobalRand.sgenrand(0);
  for (int i = 0; i < 256; ++i) {
    P[i] = i;
    G1[i] = Grad(nxGlobalRand.genrand());
    O1[i] = Off(nxGlobalRand.genrand());
    FillGradientAndOffset<2>(G2[i], O2[i]);
    FillGradientAndOffset<3>(G3[i], O3[i]);
    FillGradientAndOffset<4>(G4[i], O4[i]);
  }
  for (int i = 255; i > 0; --i) std::swap(P[i], P[nxGlobalRand.genrand() & 255]);

  for (int i = 0; i < 258; ++i) {
    P[256 + i] = P[i];
    G1[256 + i] = G1[i];
    std::copy(G2[i], G2[i] + 2, G2[256 + i]);
    std::copy(G3[i], G3[i] + 3, G3[256 + i]);
    std::copy(CellHash[i], CellHash[i] + 3, CellHash[256 + i]);
  }
  for (int i = 0; i < kSlots; ++i) {
    std::copy(G3[i], G3[i] + 3, G3Wide[i]);
    G3Wide[i][3] = 0.0;
  }
  built = true;
}

namespace {

constexpr double kSmoothLimit = 4.0;

// log(exp(a) + exp(b)) without overflow.
double LogSumExp(double a, double b) {
  const double hi = std::max(a, b), lo = std::min(a, b);
  return hi + std::log(std::exp(lo - hi) + 1.0);
}

// |h| with its kink rounded off over the band `band`.
double SmoothAbs(double h, double band) {
  if (band / 4.0 <= 1e-12) return std::fabs(h);
  const double q = 2.0 * h / band;
  return (1.0 - q * q) * (band / 4.0) * LogSumExp(4.0 * h / band, -4.0 * h / band) +
         q * q * std::fabs(h);
}

struct SmoothKernel {
  double sigma;   // the smoothing value, clamped
  double radius;  // w: lines closer than this take part
  bool wide;
};

SmoothKernel MakeKernel(double s) {
  SmoothKernel k;
  k.sigma = s > kSmoothLimit ? kSmoothLimit : s;
  k.radius = k.sigma / 2.0 + 1.0;
  k.wide = k.radius > 1.5;
  return k;
}

double KernelWeight(const SmoothKernel& k, double distance) {
  if (!(distance < k.radius)) return 0.0;
  double t, band;
  if (k.wide) {
    t = 1.0 - distance / (0.6666666666666666 * k.radius);
    band = 1.0;
  } else {
    t = 1.0 - distance;
    band = k.sigma;
  }
  if (t > 0.5) {
    double g = 1.0 - t;
    if (g < band / 2.0) g = SmoothAbs(g, band);
    return 1.0 - g;
  }
  if (t < 0.5) return t < band / 2.0 ? 0.5 * t + 0.5 * SmoothAbs(t, band) : t;
  return 0.5;
}

}  // namespace

double nxLerpNoise3_SmoothXY(const double p[3], const double smooth[2]) {
  double fx_floor, fy_floor, fz_floor;
  const int32_t X = nx_noise::Floor(p[0], fx_floor), Y = nx_noise::Floor(p[1], fy_floor),
                Z = nx_noise::Floor(p[2], fz_floor);
  const double fx = p[0] - fx_floor, fy = p[1] - fy_floor, fz = p[2] - fz_floor;
  const SmoothKernel kx = MakeKernel(smooth[0]), ky = MakeKernel(smooth[1]);
  const int x_reach = kx.wide ? 2 : 1, y_reach = ky.wide ? 2 : 1;

  double plane[2];
  for (int dz = 0; dz < 2; ++dz) {
    double sum_y = 0.0;
    for (int j = -y_reach; j <= y_reach + 1; ++j) {
      const double wy = KernelWeight(ky, std::fabs(fy - j));
      double sum_x = 0.0;
      for (int i = -x_reach; i <= x_reach + 1; ++i) {
        const double wx = KernelWeight(kx, std::fabs(fx - i));
        // Lattice cells wrap at 256, so the unsigned sum gives the same table slots as a true
        // sum and stays defined at the edge of the domain.
        const int32_t cell[3] = {static_cast<int32_t>(static_cast<uint32_t>(X) + i),
                                 static_cast<int32_t>(static_cast<uint32_t>(Y) + j),
                                 static_cast<int32_t>(static_cast<uint32_t>(Z) + dz)};
        double v;
        nxCellNoise3<double>(v, cell);
        sum_x += wx * v;
      }
      sum_y += wy * sum_x;
    }
    plane[dz] = sum_y;
  }
  return plane[0] * (1.0 - fz) + fz * plane[1];
}

namespace {

// Shared cached evaluation of nxNoiseInst3/4: reuse the remembered cell and its corner gradients
// while the shifted point t still lies in it. One test for all axes: a cell left on any axis
// floors them all again, which gives the cell the per-axis reuse would, without a branch per
// axis that the scattered points of the finer octaves cannot predict.
template <int D>
__attribute__((always_inline)) inline void RefreshCell(const double* t, bool& valid, double* cell64,
                                                       const double** grads) {
  using namespace nx_noise;
  // Bitwise, not short-circuit: the comparisons are cheaper than the branches between them.
  int inside = valid;
#pragma GCC unroll 4
  for (int k = 0; k < D; ++k)
    inside &= static_cast<int>(t[k] >= cell64[k]) & static_cast<int>(t[k] < cell64[k] + 1.0);
  if (inside) return;
  Axis axes[D];
#pragma GCC unroll 4
  for (int k = 0; k < D; ++k) {
    axes[k].b0 = Floor(t[k], cell64[k]) & 255;
    axes[k].b1 = (axes[k].b0 + 1) & 255;
  }
  if constexpr (D == 3) {
    int32_t h[8];
    h[0] = P[axes[0].b0];
    h[1] = P[axes[0].b1];
    CornerHashLevels<3, 1>(axes, h);
#pragma GCC unroll 8
    for (int m = 0; m < 8; ++m) grads[m] = G3Wide[h[m]];
  } else {
    CornerGradients<D>(axes, grads);
  }
  valid = true;
}

// The point shifted as the lattice takes it (see nx_noise::MakeAxis): the cached and the paired
// evaluations must shift alike to give the scalar noise's values.
template <int D>
__attribute__((always_inline)) inline void ShiftToLattice(const double* p, double* t) {
#pragma GCC unroll 4
  for (int k = 0; k < D; ++k) t[k] = p[k] + 4096.0;
}

template <int D>
double CachedNoise(const double* p, bool& valid, double* cell64, const double** grads) {
  double t[D];
  ShiftToLattice<D>(p, t);
  RefreshCell<D>(t, valid, cell64, grads);
  nx_noise::Axis axes[D];
#pragma GCC unroll 4
  for (int k = 0; k < D; ++k) {
    axes[k].f0 = t[k] - cell64[k];
    axes[k].f1 = axes[k].f0 - 1.0;
  }
  return nx_noise::BlendCorners<D>(axes, grads);
}

// BlendCorners<3> of two cells at once, lane 0 the first and lane 1 the second, from the shifted
// points and the cells' floors. Packed IEEE operations round as the scalar ones do, so each lane
// equals its scalar blend.
void BlendCornersPair(const double* ta, const double* ca, const double* const* ga, const double* tb,
                      const double* cb, const double* const* gb, double& va, double& vb) {
  const __m128d one = _mm_set1_pd(1.0), two = _mm_set1_pd(2.0), three = _mm_set1_pd(3.0);
  __m128d f0[3], f1[3], s[3];
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    f0[k] = _mm_sub_pd(_mm_set_pd(tb[k], ta[k]), _mm_set_pd(cb[k], ca[k]));
    f1[k] = _mm_sub_pd(f0[k], one);
    // Ease: f * f * (3 - 2 f).
    s[k] = _mm_mul_pd(_mm_mul_pd(f0[k], f0[k]), _mm_sub_pd(three, _mm_mul_pd(two, f0[k])));
  }
  __m128d c[8];
#pragma GCC unroll 8
  for (int m = 0; m < 8; ++m) {
    __m128d dot = _mm_setzero_pd();
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      const __m128d g = _mm_set_pd(gb[m][k], ga[m][k]);
      dot = _mm_add_pd(dot, _mm_mul_pd(g, ((m >> k) & 1) ? f1[k] : f0[k]));
    }
    c[m] = dot;
  }
  // Along x, then y, then z, written out: gcc at -O2 kept the folds as loops.
  const auto mix = [&](__m128d w, __m128d lo, __m128d hi) {
    return _mm_add_pd(_mm_mul_pd(_mm_sub_pd(one, w), lo), _mm_mul_pd(w, hi));
  };
  c[0] = mix(s[0], c[0], c[1]);
  c[1] = mix(s[0], c[2], c[3]);
  c[2] = mix(s[0], c[4], c[5]);
  c[3] = mix(s[0], c[6], c[7]);
  c[0] = mix(s[1], c[0], c[1]);
  c[1] = mix(s[1], c[2], c[3]);
  c[0] = mix(s[2], c[0], c[1]);
  va = _mm_cvtsd_f64(c[0]);
  vb = _mm_cvtsd_f64(_mm_unpackhi_pd(c[0], c[0]));
}

// Blend in four lanes: (1 - w) lo + w hi.
__attribute__((target("avx2"), always_inline)) inline __m256d Mix4(__m256d w, __m256d lo,
                                                                   __m256d hi) {
  const __m256d one = _mm256_set1_pd(1.0);
  return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(one, w), lo), _mm256_mul_pd(w, hi));
}

// BlendCornersPair of four cells: per axis k, lane i holds point i's shifted coordinate t[k] and
// its cell's floor c[k]; g[i] are lane i's corner rows (G3Wide rows). Only packed multiplies, adds
// and subtracts, in BlendCorners' order: the target has no fused multiply-add to contract them
// into, so each lane rounds as the scalar code.
__attribute__((target("avx2"), always_inline)) inline void BlendCornersQuad(
    const __m256d* t, const __m256d* c, const double* const* const* g, double* out) {
  const __m256d one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0), three = _mm256_set1_pd(3.0);
  __m256d f0[3], f1[3], s[3];
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    f0[k] = _mm256_sub_pd(t[k], c[k]);
    f1[k] = _mm256_sub_pd(f0[k], one);
    s[k] =
        _mm256_mul_pd(_mm256_mul_pd(f0[k], f0[k]), _mm256_sub_pd(three, _mm256_mul_pd(two, f0[k])));
  }
  __m256d v[8];
#pragma GCC unroll 8
  for (int m = 0; m < 8; ++m) {
    // The four lanes' rows (x, y, z, 0) turned into one vector per axis.
    const __m256d r0 = _mm256_load_pd(g[0][m]), r1 = _mm256_load_pd(g[1][m]);
    const __m256d r2 = _mm256_load_pd(g[2][m]), r3 = _mm256_load_pd(g[3][m]);
    const __m256d xz01 = _mm256_unpacklo_pd(r0, r1), y01 = _mm256_unpackhi_pd(r0, r1);
    const __m256d xz23 = _mm256_unpacklo_pd(r2, r3), y23 = _mm256_unpackhi_pd(r2, r3);
    const __m256d gk[3] = {_mm256_permute2f128_pd(xz01, xz23, 0x20),
                           _mm256_permute2f128_pd(y01, y23, 0x20),
                           _mm256_permute2f128_pd(xz01, xz23, 0x31)};
    __m256d dot = _mm256_setzero_pd();
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k)
      dot = _mm256_add_pd(dot, _mm256_mul_pd(gk[k], ((m >> k) & 1) ? f1[k] : f0[k]));
    v[m] = dot;
  }
  v[0] = Mix4(s[0], v[0], v[1]);
  v[1] = Mix4(s[0], v[2], v[3]);
  v[2] = Mix4(s[0], v[4], v[5]);
  v[3] = Mix4(s[0], v[6], v[7]);
  v[0] = Mix4(s[1], v[0], v[1]);
  v[1] = Mix4(s[1], v[2], v[3]);
  v[0] = Mix4(s[2], v[0], v[1]);
  _mm256_storeu_pd(out, v[0]);
}

}  // namespace

void nxNoiseInst3::Init(bool offsets, int32_t seed) {
  valid_ = false;
  offsets_ = offsets;
  seed_ = seed;
  offset_ = offsets ? nxNoff3(seed) : nxVector(0.0, 0.0, 0.0);
}

double nxNoiseInst3::Noise3(const double p[3]) {
  return CachedNoise<3>(p, valid_, cell64_, grads_);
}

double nxNoiseInst3::Noise(const nxVector& position, double) {
  const nxVector q = position + offset_;
  const double p[3] = {q.x, q.y, q.z};
  return Noise3(p);
}

void nxNoiseInst3::NoisePair(nxNoiseInst3& a, const nxVector& pa, nxNoiseInst3& b,
                             const nxVector& pb, double& va, double& vb) {
  const nxVector qa = pa + a.offset_, qb = pb + b.offset_;
  const double pa3[3] = {qa.x, qa.y, qa.z}, pb3[3] = {qb.x, qb.y, qb.z};
  double at[3], bt[3];
  ShiftToLattice<3>(pa3, at);
  ShiftToLattice<3>(pb3, bt);
  RefreshCell<3>(at, a.valid_, a.cell64_, a.grads_);
  RefreshCell<3>(bt, b.valid_, b.cell64_, b.grads_);
  BlendCornersPair(at, a.cell64_, a.grads_, bt, b.cell64_, b.grads_, va, vb);
}

// Inlined into both forms of NoiseQuad, so that the AVX2 one keeps the lanes in registers.
__attribute__((always_inline)) inline void nxNoiseInst3::RefreshLanes(nxNoiseInst3* const insts[4],
                                                                      const nxVector points[4],
                                                                      double (*t)[3]) {
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    nxNoiseInst3& n = *insts[i];
    const nxVector q = points[i] + n.offset_;
    const double p3[3] = {q.x, q.y, q.z};
    ShiftToLattice<3>(p3, t[i]);
    RefreshCell<3>(t[i], n.valid_, n.cell64_, n.grads_);
  }
}

// Four lanes at a time: the cells of all four tested together, the points of those that left
// their cells floored together, and only those lanes hashed again. A lane still inside has the
// floor of its point as its cell (the floor is exact within the 32-bit range), so the packed
// floors serve every lane's blend.
__attribute__((target("avx2"))) void nxNoiseInst3::NoiseManyAvx2(nxNoiseInst3* const* all,
                                                                 const nxVector* allPoints,
                                                                 int count, double* allOut) {
  int q = 0;
  for (; q + 3 < count; q += 4) {
    nxNoiseInst3* const* insts = all + q;
    const nxVector* points = allPoints + q;
    double* out = allOut + q;
    nxNoiseInst3& a = *insts[0];
    nxNoiseInst3& b = *insts[1];
    nxNoiseInst3& c = *insts[2];
    nxNoiseInst3& d = *insts[3];
    const __m256d shift = _mm256_set1_pd(4096.0), one = _mm256_set1_pd(1.0);
    // The four points (x, y, z each, one after the other) turned into one vector per axis.
    static_assert(sizeof(nxVector) == 3 * sizeof(double), "points are packed doubles");
    const double* xyz = &points[0].x;
    const __m256d r0 = _mm256_loadu_pd(xyz), r1 = _mm256_loadu_pd(xyz + 4);
    const __m256d r2 = _mm256_loadu_pd(xyz + 8);
    const __m256d zx = _mm256_permute2f128_pd(r0, r2, 0x21);  // z0 x1 z2 x3
    const __m256d xy = _mm256_permute2f128_pd(r0, r1, 0x30);  // x0 y0 x2 y2
    const __m256d yz = _mm256_permute2f128_pd(r1, r2, 0x30);  // y1 z1 y3 z3
    const __m256d px = _mm256_blend_pd(xy, zx, 0xa), py = _mm256_shuffle_pd(xy, yz, 0x5);
    const __m256d pz = _mm256_blend_pd(zx, yz, 0xa);
    // (point + offset) + 4096, as Noise and ShiftToLattice take it.
    const __m256d t[3] = {
        _mm256_add_pd(
            _mm256_add_pd(px, _mm256_set_pd(d.offset_.x, c.offset_.x, b.offset_.x, a.offset_.x)),
            shift),
        _mm256_add_pd(
            _mm256_add_pd(py, _mm256_set_pd(d.offset_.y, c.offset_.y, b.offset_.y, a.offset_.y)),
            shift),
        _mm256_add_pd(
            _mm256_add_pd(pz, _mm256_set_pd(d.offset_.z, c.offset_.z, b.offset_.z, a.offset_.z)),
            shift)};
    __m256d cell[3];
    __m256d inside = _mm256_castsi256_pd(
        _mm256_set_epi64x(-static_cast<int64_t>(d.valid_), -static_cast<int64_t>(c.valid_),
                          -static_cast<int64_t>(b.valid_), -static_cast<int64_t>(a.valid_)));
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      cell[k] = _mm256_set_pd(d.cell64_[k], c.cell64_[k], b.cell64_[k], a.cell64_[k]);
      inside = _mm256_and_pd(inside, _mm256_cmp_pd(t[k], cell[k], _CMP_GE_OQ));
      inside = _mm256_and_pd(inside, _mm256_cmp_pd(t[k], _mm256_add_pd(cell[k], one), _CMP_LT_OQ));
    }
    if (_mm256_movemask_pd(inside) != 0xf) {
      // Inside the 32-bit range the floor is the packed one; beyond it (or NaN) each lane takes
      // the scalar path with its wrapped floor.
      const __m256d low = _mm256_set1_pd(-2147483648.0), high = _mm256_set1_pd(2147483648.0);
      __m256d inRange = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
#pragma GCC unroll 3
      for (int k = 0; k < 3; ++k) {
        inRange = _mm256_and_pd(inRange, _mm256_cmp_pd(t[k], low, _CMP_GE_OQ));
        inRange = _mm256_and_pd(inRange, _mm256_cmp_pd(t[k], high, _CMP_LT_OQ));
      }
      if (_mm256_movemask_pd(inRange) != 0xf) {
        double tl[4][3];
        RefreshLanes(insts, points, tl);
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k)
          cell[k] = _mm256_set_pd(d.cell64_[k], c.cell64_[k], b.cell64_[k], a.cell64_[k]);
      } else {
        alignas(16) int32_t lo[3][4];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
          // Through the integer, as Floor gives it (a floor of -0.5 ... is -1, never -0).
          const __m128i i = _mm256_cvttpd_epi32(_mm256_floor_pd(t[k]));
          cell[k] = _mm256_cvtepi32_pd(i);
          _mm_store_si128(reinterpret_cast<__m128i*>(lo[k]), _mm_and_si128(i, _mm_set1_epi32(255)));
        }
        alignas(32) double floors[3][4];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) _mm256_store_pd(floors[k], cell[k]);
        // Only the lanes that left their cells: the others keep the very cell and corners.
        for (unsigned left = ~static_cast<unsigned>(_mm256_movemask_pd(inside)) & 0xfu; left;
             left &= left - 1) {
          const int i = __builtin_ctz(left);
          nxNoiseInst3& e = *insts[i];
          nx_noise::Axis axes[3];
#pragma GCC unroll 3
          for (int k = 0; k < 3; ++k) {
            e.cell64_[k] = floors[k][i];
            axes[k].b0 = lo[k][i];
            axes[k].b1 = (lo[k][i] + 1) & 255;
          }
          int32_t hh[8];
          hh[0] = nx_noise::P[axes[0].b0];
          hh[1] = nx_noise::P[axes[0].b1];
          nx_noise::CornerHashLevels<3, 1>(axes, hh);
#pragma GCC unroll 8
          for (int m = 0; m < 8; ++m) e.grads_[m] = nx_noise::G3Wide[hh[m]];
          e.valid_ = true;
        }
      }
    }
    const double* const* const g[4] = {a.grads_, b.grads_, c.grads_, d.grads_};
    BlendCornersQuad(t, cell, g, out);
  }
  NoiseTail(all + q, allPoints + q, count - q, allOut + q);
}

// The fewer than four left over: a pair side by side, then one alone.
void nxNoiseInst3::NoiseTail(nxNoiseInst3* const* insts, const nxVector* points, int count,
                             double* out) {
  int i = 0;
  for (; i + 1 < count; i += 2)
    NoisePair(*insts[i], points[i], *insts[i + 1], points[i + 1], out[i], out[i + 1]);
  if (i < count) out[i] = insts[i]->Noise(points[i], 0.0);
}

void nxNoiseInst3::NoiseQuad(nxNoiseInst3* const insts[4], const nxVector points[4],
                             double out[4]) {
  if (nx_noise::CurrentLanes() == nx_noise::Lanes::kAvx2) {
    NoiseManyAvx2(insts, points, 4, out);
    return;
  }
  double t[4][3];
  RefreshLanes(insts, points, t);
  BlendCornersPair(t[0], insts[0]->cell64_, insts[0]->grads_, t[1], insts[1]->cell64_,
                   insts[1]->grads_, out[0], out[1]);
  BlendCornersPair(t[2], insts[2]->cell64_, insts[2]->grads_, t[3], insts[3]->cell64_,
                   insts[3]->grads_, out[2], out[3]);
}

void nxNoiseInst3::NoiseMany(nxNoiseInst3* const* insts, const nxVector* points, int count,
                             double* out) {
  if (nx_noise::CurrentLanes() == nx_noise::Lanes::kAvx2) {
    NoiseManyAvx2(insts, points, count, out);
    return;
  }
  int i = 0;
  for (; i + 3 < count; i += 4) NoiseQuad(insts + i, points + i, out + i);
  NoiseTail(insts + i, points + i, count - i, out + i);
}

void nxNoiseInst4::Init(bool offsets, int32_t seed) {
  valid_ = false;
  offsets_ = offsets;
  seed_ = seed;
  offset_ = offsets ? nxNoff3(seed) : nxVector(0.0, 0.0, 0.0);
}

double nxNoiseInst4::Noise4(const double p[4]) {
  return CachedNoise<4>(p, valid_, cell64_, grads_);
}

double nxNoiseInst4::Noise(const nxVector& position, double w) {
  const nxVector q = position + offset_;
  const double p[4] = {q.x, q.y, q.z, w};
  return Noise4(p);
}
