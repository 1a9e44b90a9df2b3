// nxAnisoVoxelCache<T>: one voxel cache per direction of the 3 x 3 x 3 lattice of directions
// over one grid.
#pragma once

#include <cstdio>

#include "nxlib/foundation/string.h"
#include "nxlib/voxel/voxel_buffer.h"

// Direction (di, dj, dk) lives at index (dk + 1) 9 + (dj + 1) 3 + (di + 1): 13 is (0, 0, 0).
template <typename T>
class nxAnisoVoxelCache {
 public:
  static constexpr int kDirections = 27;

  nxAnisoVoxelCache() = default;
  virtual ~nxAnisoVoxelCache() = default;
  nxAnisoVoxelCache(const nxAnisoVoxelCache&) = delete;
  nxAnisoVoxelCache& operator=(const nxAnisoVoxelCache&) = delete;

  // Components beyond +-1 select the outer layer.
  static int DirectionIndex(int di, int dj, int dk) {
    return Layer(dk) * 9 + Layer(dj) * 3 + Layer(di);
  }
  // The name of direction cache n: name + ".dirs[" + n + "]".
  static nxString DirectionName(const nxString& name, int n) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".dirs[%d]", n);
    return name + suffix;
  }

  // Every direction cache initialised alike and empty; false when one has no storage.
  bool InitVoxelBuffer(const nxVoxelProjector* projector, int nx, int ny, int nz,
                       int requiredSamples, const nxString& name) {
    bool ok = true;
    for (int n = 0; n < kDirections; ++n)
      ok =
          dirs[n].InitVoxelBuffer(projector, nx, ny, nz, requiredSamples, DirectionName(name, n)) &&
          ok;
    return ok;
  }
  void Cleanup() {
    for (nxVoxelCache<T>& cache : dirs) cache.Cleanup();
  }

  nxVoxelCache<T>& GetVoxelCache(int di, int dj, int dk) {
    return dirs[DirectionIndex(di, dj, dk)];
  }
  const nxVoxelCache<T>& GetVoxelCache(int di, int dj, int dk) const {
    return dirs[DirectionIndex(di, dj, dk)];
  }

  nxVoxelCache<T> dirs[kDirections];  // destroyed in reverse order of index

 private:
  // Component + 1 limited to [0, 2], without overflowing at the ends of the int range.
  static int Layer(int d) { return d < -1 ? 0 : (d > 1 ? 2 : d + 1); }
};
