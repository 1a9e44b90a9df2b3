// nxVoxelBuffer, the layout of a regular voxel grid over a projector, and nxVoxelCache<T>, a
// voxel buffer with one lazily sampled value per voxel.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/voxel/voxel_projector.h"

// Voxel (i, j, k) covers [i, i+1) x [j, j+1) x [k, k+1) in grid coordinates; local coordinates
// are grid coordinates times the inverse counts, so a voxel is inverseCounts wide in local units.
class nxVoxelBuffer {
 public:
  nxVoxelBuffer() = default;
  virtual ~nxVoxelBuffer() = default;

  // Sets the counts and their double and safe-reciprocal forms.
  void SetLayout(const nxVoxelProjector* projector_, int nx, int ny, int nz) {
    projector = projector_;
    counts[0] = nx;
    counts[1] = ny;
    counts[2] = nz;
    for (int a = 0; a < 3; ++a) {
      countsD[a] = counts[a];
      inverseCounts[a] = SafeReciprocal(countsD[a]);
    }
  }

  // Linear index of voxel (i, j, k), x fastest, in 64 bits.
  uint64_t Index(int i, int j, int k) const {
    return static_cast<uint64_t>(i) +
           static_cast<uint64_t>(counts[0]) *
               (static_cast<uint64_t>(j) + static_cast<uint64_t>(counts[1]) * k);
  }

  // 1/s where |s| > 1e-12, otherwise +1e12 for s >= 0 and -1e12 below.
  static double SafeReciprocal(double s) {
    if (s > 1e-12 || s < -1e-12) return 1.0 / s;
    return s >= 0.0 ? 1e12 : -1e12;
  }

  const nxVoxelProjector* projector = nullptr;  // not owned; outlives every use of the buffer
  int counts[3] = {0, 0, 0};
  double countsD[3] = {0.0, 0.0, 0.0};
  double inverseCounts[3] = {1e12, 1e12, 1e12};
};

// The value callback: one sample at a world position; clears `valid` when it cannot give one.
template <typename T>
using nxVoxelValueFunction = T (*)(bool& valid, const nxVector& position, unsigned long voxelIndex,
                                   void* data1, void* data2, void* data3, void* data4);

// Voxels hold the mean of their samples and a sample count; a voxel with requiredSamples samples
// is final. Each voxel's update happens under one of 16 x 16 x 16 striped mutexes, never held
// while a callback runs.
template <typename T>
class nxVoxelCache : public nxVoxelBuffer {
 public:
  nxVoxelCache() : locks_(std::make_unique<std::array<std::mutex, kLockCount>>()) {}
  ~nxVoxelCache() override = default;
  nxVoxelCache(const nxVoxelCache&) = delete;
  nxVoxelCache& operator=(const nxVoxelCache&) = delete;

  // Every voxel empty (value zero, no samples). Counts of 1 or more.
  void InitVoxelBuffer(const nxVoxelProjector* projector_, int nx, int ny, int nz,
                       int requiredSamples_, const nxString& name_) {
    requiredSamples = requiredSamples_;
    name = name_;
    SetLayout(projector_, nx, ny, nz);
    const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz);
    values_.assign(n, T());
    samples_ = std::make_unique<std::atomic<uint16_t>[]>(n);
    for (size_t i = 0; i < n; ++i) samples_[i].store(0, std::memory_order_relaxed);
  }
  void Cleanup() {
    values_.clear();
    samples_.reset();
  }

  // The stored value under the voxel's mutex; nothing is generated. Indices inside the grid.
  T GetValueWithLockOnMutex(int i, int j, int k) const {
    std::lock_guard<std::mutex> lock(LockOf(i, j, k));
    return values_[Index(i, j, k)];
  }

  // The value of one voxel inside the grid, sampled at `position` (world) while not final.
  T LookupOne(int i, int j, int k, nxVector& position, bool forceNewSample,
              nxVoxelValueFunction<T> callback, void* data1, void* data2, void* data3,
              void* data4) {
    const uint64_t index = Index(i, j, k);
    const uint16_t required = static_cast<uint16_t>(requiredSamples);
    std::mutex& mutex = LockOf(i, j, k);
    {
      std::lock_guard<std::mutex> lock(mutex);
      const uint16_t c = samples_[index].load(std::memory_order_relaxed);
      if (c == required) {
        if (!forceNewSample) return values_[index];
        samples_[index].store(static_cast<uint16_t>(required - 1), std::memory_order_relaxed);
      }
    }
    bool valid = true;
    const T s =
        callback(valid, position, static_cast<unsigned long>(index), data1, data2, data3, data4);
    std::lock_guard<std::mutex> lock(mutex);
    const uint16_t c = samples_[index].load(std::memory_order_relaxed);
    if (c == required) return values_[index];
    if (!valid) return T();
    T& v = values_[index];
    if (c == 0) {
      v = s;
    } else {
      const float keep = static_cast<float>(c) / static_cast<float>(c + 1);
      const float add = 1.0f / static_cast<float>(c + 1);
      v = v * keep + s * add;
    }
    // The value is stored before the count rises: a reader seeing the final count sees it.
    samples_[index].store(static_cast<uint16_t>(c + 1), std::memory_order_release);
    return v;
  }

  int requiredSamples = 1;  // 1 to 65535
  nxString name;

 private:
  static constexpr size_t kLockCount = 16 * 16 * 16;
  std::mutex& LockOf(int i, int j, int k) const {
    return (*locks_)[static_cast<size_t>((i & 15) | ((j & 15) << 4) | ((k & 15) << 8))];
  }

  std::vector<T> values_;
  std::unique_ptr<std::atomic<uint16_t>[]> samples_;
  std::unique_ptr<std::array<std::mutex, kLockCount>> locks_;
};
