// nxVoxelBuffer, the layout of a regular voxel grid over a projector, and nxVoxelCache<T>, a
// voxel buffer with one lazily sampled value per voxel.
#pragma once

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/image3.h"
#include "nxlib/voxel/voxel_projector.h"

// Voxel (i, j, k) covers [i, i+1) x [j, j+1) x [k, k+1) in grid coordinates; local coordinates
// are grid coordinates times the inverse counts, so a voxel is inverseCounts wide in local units.
class nxVoxelBuffer {
 public:
  nxVoxelBuffer() = default;
  virtual ~nxVoxelBuffer() = default;

  // Sets the projector, the counts and their double and guarded-reciprocal forms.
  void SetLayout(const nxVoxelProjector* projector_, int nx, int ny, int nz) {
    projector = projector_;
    counts[0] = nx;
    counts[1] = ny;
    counts[2] = nz;
    for (int a = 0; a < 3; ++a) {
      countsD[a] = counts[a];
      inverseCounts[a] = nxGuardedReciprocal(countsD[a]);
    }
  }

  // Linear index of voxel (i, j, k), x fastest, in 64 bits.
  uint64_t Index(int i, int j, int k) const {
    return static_cast<uint64_t>(i) +
           static_cast<uint64_t>(counts[0]) *
               (static_cast<uint64_t>(j) + static_cast<uint64_t>(counts[1]) * k);
  }

  // The world position of voxel (i, j, k)'s centre.
  nxVector CentreToWorld(int i, int j, int k) const {
    nxVector world;
    projector->MapLocalToWorld(nxVector((i + 0.5) * inverseCounts[0], (j + 0.5) * inverseCounts[1],
                                        (k + 0.5) * inverseCounts[2]),
                               world);
    return world;
  }

  // Counts (x, y, z) for near-cubic voxels over the box, about voxelBudget of them, each at
  // least 1. A box of zero volume (or NaN extents) is warned about once and flattened axes get
  // an extent of 1e-6.
  static void GetIdealSizeFromBoundingBox(int* counts, const nxBoundingBox& box,
                                          double voxelBudget);

  const nxVoxelProjector* projector = nullptr;  // not owned; outlives every use of the buffer
  int counts[3] = {0, 0, 0};
  double countsD[3] = {0.0, 0.0, 0.0};
  double inverseCounts[3] = {nxGuardHuge, nxGuardHuge, nxGuardHuge};
};

// The value callback: one sample at a world position; clears `valid` when it cannot give one.
template <typename T>
using nxVoxelValueFunction = T (*)(bool& valid, const nxVector& position, unsigned long voxelIndex,
                                   void* data1, void* data2, void* data3, void* data4);

namespace nx_voxel_detail {

// The stored words are read without locks while LookupOne writes them under its stripe: every
// access is atomic, the sample count with release (after the value) and acquire (before it).
inline uint16_t LoadCount(const unsigned char* p, int order) {
  return __atomic_load_n(reinterpret_cast<const uint16_t*>(p), order);
}
inline void StoreCount(unsigned char* p, uint16_t c, int order) {
  __atomic_store_n(reinterpret_cast<uint16_t*>(p), c, order);
}
inline float LoadChannel(const unsigned char* p) {
  const uint32_t bits = __atomic_load_n(reinterpret_cast<const uint32_t*>(p), __ATOMIC_RELAXED);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline void StoreChannel(unsigned char* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  __atomic_store_n(reinterpret_cast<uint32_t*>(p), bits, __ATOMIC_RELAXED);
}

}  // namespace nx_voxel_detail

// The channels of the value types, 32-bit floats each.
template <typename T>
struct nxVoxelValueTraits;
template <>
struct nxVoxelValueTraits<nxFCol> {
  static constexpr int kChannels = 3;
  // Channel by channel into registers: put together in memory, the value would be read back
  // wider than it was written, each read waiting for the stores to drain.
  static nxFCol Load(const unsigned char* p) {
    const float r = nx_voxel_detail::LoadChannel(p), g = nx_voxel_detail::LoadChannel(p + 4),
                b = nx_voxel_detail::LoadChannel(p + 8);
    return {r, g, b};
  }
  static void To(const nxFCol& v, float* c) { c[0] = v.r, c[1] = v.g, c[2] = v.b; }
};
template <>
struct nxVoxelValueTraits<nxF4Col> {
  static constexpr int kChannels = 4;
  static nxF4Col Load(const unsigned char* p) {
    const float r = nx_voxel_detail::LoadChannel(p), g = nx_voxel_detail::LoadChannel(p + 4),
                b = nx_voxel_detail::LoadChannel(p + 8), a = nx_voxel_detail::LoadChannel(p + 12);
    return {r, g, b, a};
  }
  static void To(const nxF4Col& v, float* c) { c[0] = v.r, c[1] = v.g, c[2] = v.b, c[3] = v.a; }
};

namespace nx_voxel_detail {

// floor(q) as a 64-bit integer, limited to +-2^31 (NaN to the low end): beyond any grid, and
// small enough that level x (floor + 1) never overflows.
inline int64_t FloorIndex(double q) {
  constexpr double kFar = 2147483648.0;
  if (!(q > -kFar)) return -static_cast<int64_t>(kFar);
  if (q >= kFar) return static_cast<int64_t>(kFar);
  // Within the limits truncation, one down for a negative fraction, is the floor; the baseline
  // instruction set has no rounding instruction, and std::floor emulates one on every lookup.
  const int64_t t = static_cast<int64_t>(q);
  return static_cast<double>(t) > q ? t - 1 : t;
}

inline int64_t ClampIndex(int64_t i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// The weight of the smooth kernel at distance t (0 <= t <= 2).
inline float SmoothKernel(float t) {
  const float g = t < 1.0f ? t * t : 2.0f - (2.0f - t) * (2.0f - t);
  return (1.0f - g * 0.5f) * 0.5f;
}

}  // namespace nx_voxel_detail

// Voxels hold the mean of their samples and a sample count (the flag); a voxel with
// requiredSamples samples is final. Each voxel's update happens under one of 16 x 16 x 16
// striped mutexes, never held while a callback runs and never two at once, so callbacks may
// look up other voxels of any cache. A cache whose images could not be allocated has no
// storage: its lookups answer zero (the final-only ones succeed with zero).
template <typename T>
class nxVoxelCache : public nxVoxelBuffer {
 public:
  using Traits = nxVoxelValueTraits<T>;
  static constexpr int kChannels = Traits::kChannels;
  static constexpr int kValueBytes = 4 * kChannels;

  nxVoxelCache()
      : values(kChannels, 4),
        flags(1, 2),
        locks(std::make_unique<std::array<std::mutex, 4096>>()) {}
  ~nxVoxelCache() override = default;
  nxVoxelCache(const nxVoxelCache&) = delete;
  nxVoxelCache& operator=(const nxVoxelCache&) = delete;

  // Every voxel empty (value zero, no samples). Counts below 1, a grid too large to address or
  // an allocation failure leave the cache without storage; false then.
  bool InitVoxelBuffer(const nxVoxelProjector* projector_, int nx, int ny, int nz,
                       int requiredSamples_, const nxString& name_);
  // Frees both images; counts, name and projector stay.
  void Cleanup() {
    hasStorage_ = false;
    values.Cleanup();
    flags.Cleanup();
  }
  bool HasStorage() const { return hasStorage_; }

  // The stored value under the voxel's mutex; nothing is generated. Indices inside the grid.
  T GetValueWithLockOnMutex(int i, int j, int k) const {
    if (!hasStorage_) return T();
    std::lock_guard<std::mutex> lock(LockOf(i, j, k));
    return LoadValue(Index(i, j, k));
  }
  // The sample count, read without a lock. Indices inside the grid.
  int SampleCount(int i, int j, int k) const {
    if (!hasStorage_) return 0;
    return nx_voxel_detail::LoadCount(FlagAt(Index(i, j, k)), __ATOMIC_ACQUIRE);
  }

  // The value of one voxel inside the grid, sampled at `position` (world) while not final.
  T LookupOne(int i, int j, int k, nxVector& position, bool forceNewSample,
              nxVoxelValueFunction<T> callback, void* data1, void* data2, void* data3,
              void* data4) {
    return Sample(i, j, k, &position, forceNewSample, callback, data1, data2, data3, data4);
  }

  // Trilinear over the level-th sub-lattice; corners outside the grid are skipped with their
  // weights, every corner inside is generated (also one of weight 0).
  T LookupLinear(const nxVector& gridPosition, int level, nxVoxelValueFunction<T> callback,
                 void* data1, void* data2, void* data3, void* data4);
  // Trilinear with the corners clamped into the grid. A null callback generates nothing: empty
  // corners drop out with their weights.
  T LookupLinearWithBleed(const nxVector& gridPosition, int level, nxVoxelValueFunction<T> callback,
                          void* data1, void* data2, void* data3, void* data4);
  // The quadratic kernel of radius 2 over 4 x 4 x 4 voxels; voxels outside count as zero.
  T LookupSmooth(const nxVector& gridPosition, nxVoxelValueFunction<T> callback, void* data1,
                 void* data2, void* data3, void* data4);

  // The twins of the lookups above that generate nothing and take no lock: false, with result
  // unchanged, as soon as a voxel the twin would look up is not final.
  bool CanUseFinalLookupLinear(const nxVector& gridPosition, T& result, int level) const;
  bool CanUseFinalLookupLinearWithBleed(const nxVector& gridPosition, T& result, int level) const;
  bool CanUseFinalLookupSmooth(const nxVector& gridPosition, T& result) const;

  // One chunk for `image` (values or flags of this cache): tag, length, six 8-byte header
  // values, the voxels, '\n' padding to a multiple of 4. False when a write failed (the chunk
  // is still closed so the file stays walkable) or the image has no voxels.
  bool WriteImageToFile(const nxImage3& image, const char* tag, FILE* file) const;
  // VALU, then FLAG when VALU was written.
  bool WriteBuffersToFile(FILE* file) const;
  // The chunk behind a tag just read, into `image` (values or flags of this cache). A chunk of
  // other counts re-initialises the cache to them first (and is not accumulated). A chunk that
  // is inconsistent, of another value type or not wholly in the file is refused, leaving the
  // cache as it was: false. The file is left at the chunk's end when its length could be read.
  bool ReadImageFromFile(const nxImage3& image, FILE* file, bool accumulate, float scale);
  // The chunks up to file offset `end`: VALU or IMAG into values, FLAG into flags, others
  // skipped. False at the first chunk that is refused or cannot be skipped.
  bool ReadBuffersFromFile(FILE* file, int64_t end, bool accumulate, float scale);

  int requiredSamples = 1;  // 1 to 65535 (the counts are 16-bit)
  nxString name;
  nxImage3 values;  // nx x ny x nz voxels of the channels of T, 32-bit floats
  nxImage3 flags;   // nx x ny x nz sample counts, unsigned 16-bit
  // Voxel (i, j, k) is guarded by the entry of the low four bits of i, j and k.
  std::unique_ptr<std::array<std::mutex, 4096>> locks;

 private:
  struct Lattice;
  struct CornerOffsets;
  template <bool kClamp>
  void MakeLattice(const nxVector& gridPosition, int level, Lattice& lattice) const;
  void MakeCornerOffsets(const Lattice& lattice, CornerOffsets& offsets) const;
  bool SumFinalCorners(const Lattice& lattice, const CornerOffsets& offsets, T& result) const;
  bool ReadChunk(nxImage3& image, FILE* file, bool accumulate, float scale, int64_t limit);

  std::mutex& LockOf(int i, int j, int k) const {
    return (*locks)[static_cast<size_t>((i & 15) | ((j & 15) << 4) | ((k & 15) << 8))];
  }
  unsigned char* ValueAt(uint64_t index) { return values.Voxels() + index * kValueBytes; }
  const unsigned char* ValueAt(uint64_t index) const {
    return values.Voxels() + index * kValueBytes;
  }
  unsigned char* FlagAt(uint64_t index) { return flags.Voxels() + index * 2; }
  const unsigned char* FlagAt(uint64_t index) const { return flags.Voxels() + index * 2; }
  T LoadValue(uint64_t index) const { return Traits::Load(ValueAt(index)); }
  void StoreValue(uint64_t index, const T& v) {
    float c[kChannels];
    Traits::To(v, c);
    unsigned char* p = ValueAt(index);
    for (int ch = 0; ch < kChannels; ++ch) nx_voxel_detail::StoreChannel(p + 4 * ch, c[ch]);
  }
  bool Inside(int64_t i, int64_t j, int64_t k) const {
    return i >= 0 && i < counts[0] && j >= 0 && j < counts[1] && k >= 0 && k < counts[2];
  }
  // LookupOne; without a position the voxel's centre is mapped to world when a sample is due.
  T Sample(int i, int j, int k, nxVector* position, bool forceNewSample,
           nxVoxelValueFunction<T> callback, void* data1, void* data2, void* data3, void* data4);

  bool hasStorage_ = false;
};

// ---- lookups (hot: inline, no allocation) ----

// Per axis the two corners of the trilinear lattice and their weights.
template <typename T>
struct nxVoxelCache<T>::Lattice {
  int64_t corner[3][2];
  float weight[3][2];
};

// Per axis the two corners' parts of the linear index, and whether each lies inside the grid.
template <typename T>
struct nxVoxelCache<T>::CornerOffsets {
  uint64_t part[3][2];
  bool inside[3][2];
};

// The index parts of the lattice's corners; a corner outside the grid drops out with its weight
// (a clamped lattice has none).
template <typename T>
inline void nxVoxelCache<T>::MakeCornerOffsets(const Lattice& l, CornerOffsets& o) const {
  const uint64_t stride[3] = {1, static_cast<uint64_t>(counts[0]),
                              static_cast<uint64_t>(counts[0]) * static_cast<uint64_t>(counts[1])};
#pragma GCC unroll 3
  for (int a = 0; a < 3; ++a)
#pragma GCC unroll 2
    for (int t = 0; t < 2; ++t) {
      const int64_t c = l.corner[a][t];
      o.inside[a][t] = c >= 0 && c < counts[a];
      o.part[a][t] = o.inside[a][t] ? static_cast<uint64_t>(c) * stride[a] : 0;
    }
}

// The weighted sum of the corners inside, in the order and with the products of the lookups;
// false, with result unchanged, at the first that is not final.
template <typename T>
inline bool nxVoxelCache<T>::SumFinalCorners(const Lattice& l, const CornerOffsets& o,
                                             T& result) const {
  const int required = requiredSamples;
  T sum = T();
  // Unrolled, the lattice's arrays are read at fixed places and stay in registers.
#pragma GCC unroll 2
  for (int a = 0; a < 2; ++a)
#pragma GCC unroll 2
    for (int b = 0; b < 2; ++b) {
      if (!o.inside[0][a] || !o.inside[1][b]) continue;
      const uint64_t ab = o.part[0][a] + o.part[1][b];
      const float wab = l.weight[0][a] * l.weight[1][b];
#pragma GCC unroll 2
      for (int c = 0; c < 2; ++c) {
        if (!o.inside[2][c]) continue;
        const uint64_t n = ab + o.part[2][c];
        if (nx_voxel_detail::LoadCount(FlagAt(n), __ATOMIC_ACQUIRE) < required) return false;
        sum = sum + LoadValue(n) * (wab * l.weight[2][c]);
      }
    }
  result = sum;
  return true;
}

template <typename T>
template <bool kClamp>
inline void nxVoxelCache<T>::MakeLattice(const nxVector& gridPosition, int level,
                                         Lattice& lattice) const {
  if (level < 1) level = 1;
#pragma GCC unroll 3
  for (int a = 0; a < 3; ++a) {
    const double q = level < 2 ? gridPosition[a] - 0.5 : (gridPosition[a] - 0.5) / level;
    const int64_t base = nx_voxel_detail::FloorIndex(q);
    float f = static_cast<float>(q - static_cast<double>(base));
    // A limited floor (or NaN) keeps the first corner whole: the border voxel when bled.
    if (!(f >= 0.0f && f <= 1.0f)) f = 0.0f;
    lattice.weight[a][0] = 1.0f - f;
    lattice.weight[a][1] = f;
#pragma GCC unroll 2
    for (int t = 0; t < 2; ++t) {
      const int64_t c = static_cast<int64_t>(level) * (base + t);
      lattice.corner[a][t] = kClamp ? nx_voxel_detail::ClampIndex(c, counts[a]) : c;
    }
  }
}

template <typename T>
inline T nxVoxelCache<T>::Sample(int i, int j, int k, nxVector* position, bool forceNewSample,
                                 nxVoxelValueFunction<T> callback, void* data1, void* data2,
                                 void* data3, void* data4) {
  using namespace nx_voxel_detail;
  if (!hasStorage_) return T();
  const uint64_t index = Index(i, j, k);
  const uint16_t required = static_cast<uint16_t>(requiredSamples);
  unsigned char* flag = FlagAt(index);
  // A final voxel changes only when reopened: read as the lock-free twins read it, so the
  // lookups of a filled cache take no lock.
  if (!forceNewSample && LoadCount(flag, __ATOMIC_ACQUIRE) == required) return LoadValue(index);
  std::mutex& mutex = LockOf(i, j, k);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (LoadCount(flag, __ATOMIC_RELAXED) == required) {
      if (!forceNewSample) return LoadValue(index);
      // Reopened for one more sample; readers without the lock now see it as not final.
      StoreCount(flag, static_cast<uint16_t>(required - 1), __ATOMIC_RELAXED);
    }
  }
  bool valid = true;
  nxVector centre;
  if (!position) {
    centre = CentreToWorld(i, j, k);
    position = &centre;
  }
  const T s =
      callback(valid, *position, static_cast<unsigned long>(index), data1, data2, data3, data4);
  std::lock_guard<std::mutex> lock(mutex);
  // Other threads may have sampled the voxel meanwhile; a final voxel takes no more.
  const uint16_t c = LoadCount(flag, __ATOMIC_RELAXED);
  if (c == required) return LoadValue(index);
  if (!valid) return T();
  T v = s;
  if (c != 0) {
    const float keep = static_cast<float>(c) / static_cast<float>(c + 1);
    const float add = 1.0f / static_cast<float>(c + 1);
    v = LoadValue(index) * keep + s * add;
  }
  StoreValue(index, v);
  // The value is stored before the count rises: a reader seeing the final count sees it.
  StoreCount(flag, static_cast<uint16_t>(c + 1), __ATOMIC_RELEASE);
  return v;
}

template <typename T>
inline T nxVoxelCache<T>::LookupLinear(const nxVector& gridPosition, int level,
                                       nxVoxelValueFunction<T> callback, void* data1, void* data2,
                                       void* data3, void* data4) {
  T sum = T();
  if (!hasStorage_) return sum;
  Lattice l;
  MakeLattice<false>(gridPosition, level, l);
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int c = 0; c < 2; ++c) {
        const int64_t i = l.corner[0][a], j = l.corner[1][b], k = l.corner[2][c];
        if (!Inside(i, j, k)) continue;
        const float w = l.weight[0][a] * l.weight[1][b] * l.weight[2][c];
        sum = sum + Sample(static_cast<int>(i), static_cast<int>(j), static_cast<int>(k), nullptr,
                           false, callback, data1, data2, data3, data4) *
                        w;
      }
  return sum;
}

template <typename T>
inline T nxVoxelCache<T>::LookupLinearWithBleed(const nxVector& gridPosition, int level,
                                                nxVoxelValueFunction<T> callback, void* data1,
                                                void* data2, void* data3, void* data4) {
  T sum = T();
  if (!hasStorage_) return sum;
  Lattice l;
  MakeLattice<true>(gridPosition, level, l);
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int c = 0; c < 2; ++c) {
        const int i = static_cast<int>(l.corner[0][a]), j = static_cast<int>(l.corner[1][b]),
                  k = static_cast<int>(l.corner[2][c]);
        const float w = l.weight[0][a] * l.weight[1][b] * l.weight[2][c];
        if (callback) {
          sum = sum + Sample(i, j, k, nullptr, false, callback, data1, data2, data3, data4) * w;
        } else {
          const uint64_t index = Index(i, j, k);
          if (nx_voxel_detail::LoadCount(FlagAt(index), __ATOMIC_ACQUIRE) != 0)
            sum = sum + LoadValue(index) * w;
        }
      }
  return sum;
}

template <typename T>
inline T nxVoxelCache<T>::LookupSmooth(const nxVector& gridPosition,
                                       nxVoxelValueFunction<T> callback, void* data1, void* data2,
                                       void* data3, void* data4) {
  T sum = T();
  if (!hasStorage_) return sum;
  int64_t index[3][4];
  float weight[3][4];
  for (int a = 0; a < 3; ++a) {
    const double u = gridPosition[a] - 0.5;
    const int64_t base = nx_voxel_detail::FloorIndex(u);
    for (int t = 0; t < 4; ++t) {
      index[a][t] = base - 1 + t;
      weight[a][t] = nx_voxel_detail::SmoothKernel(
          std::fabs(static_cast<float>(u - static_cast<double>(index[a][t]))));
    }
  }
  for (int c = 0; c < 4; ++c)
    for (int b = 0; b < 4; ++b)
      for (int a = 0; a < 4; ++a) {
        const int64_t i = index[0][a], j = index[1][b], k = index[2][c];
        if (!Inside(i, j, k)) continue;
        const T v = Sample(static_cast<int>(i), static_cast<int>(j), static_cast<int>(k), nullptr,
                           false, callback, data1, data2, data3, data4);
        const float w = weight[0][a] * weight[1][b] * weight[2][c];
        if (w > 0.0f) sum = sum + v * w;
      }
  return sum;
}

template <typename T>
inline bool nxVoxelCache<T>::CanUseFinalLookupLinear(const nxVector& gridPosition, T& result,
                                                     int level) const {
  if (!hasStorage_) {
    result = T();
    return true;
  }
  Lattice l;
  MakeLattice<false>(gridPosition, level, l);
  CornerOffsets o;
  MakeCornerOffsets(l, o);
  return SumFinalCorners(l, o, result);
}

template <typename T>
inline bool nxVoxelCache<T>::CanUseFinalLookupLinearWithBleed(const nxVector& gridPosition,
                                                              T& result, int level) const {
  if (!hasStorage_) {
    result = T();
    return true;
  }
  Lattice l;
  MakeLattice<true>(gridPosition, level, l);
  CornerOffsets o;
  MakeCornerOffsets(l, o);
  return SumFinalCorners(l, o, result);
}

template <typename T>
inline bool nxVoxelCache<T>::CanUseFinalLookupSmooth(const nxVector& gridPosition,
                                                     T& result) const {
  if (!hasStorage_) {
    result = T();
    return true;
  }
  const int required = requiredSamples;
  int64_t index[3][4];
  float weight[3][4];
  for (int a = 0; a < 3; ++a) {
    const double u = gridPosition[a] - 0.5;
    const int64_t base = nx_voxel_detail::FloorIndex(u);
    for (int t = 0; t < 4; ++t) {
      index[a][t] = base - 1 + t;
      weight[a][t] = nx_voxel_detail::SmoothKernel(
          std::fabs(static_cast<float>(u - static_cast<double>(index[a][t]))));
    }
  }
  T sum = T();
  for (int c = 0; c < 4; ++c)
    for (int b = 0; b < 4; ++b)
      for (int a = 0; a < 4; ++a) {
        const int64_t i = index[0][a], j = index[1][b], k = index[2][c];
        if (!Inside(i, j, k)) continue;
        const uint64_t n = Index(static_cast<int>(i), static_cast<int>(j), static_cast<int>(k));
        if (nx_voxel_detail::LoadCount(FlagAt(n), __ATOMIC_ACQUIRE) < required) return false;
        const float w = weight[0][a] * weight[1][b] * weight[2][c];
        if (w > 0.0f) sum = sum + LoadValue(n) * w;
      }
  result = sum;
  return true;
}

extern template class nxVoxelCache<nxFCol>;
extern template class nxVoxelCache<nxF4Col>;
