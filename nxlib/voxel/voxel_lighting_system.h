// nxVoxelLightingSystem: the background light arriving inside volumetric media, traced from
// voxels outwards and kept in voxel caches, with the per-thread settings record.
#pragma once

#include <cmath>

#include "nxlib/foundation/vector.h"

class nxRenderState;
template <typename T>
class nxVoxelCache;
template <typename T>
class nxAnisoVoxelCache;

// The record (one per render thread context, made from the GI settings) and the static
// operations, which run on render threads only and touch nothing but the caller's render state
// and caches.
class nxVoxelLightingSystem {
 public:
  // Rays per axis for a cloud GI quality preset: the menu's values for 0 to 7, beyond them the
  // value nearest sqrt(8 x 2^preset) in single precision, halves rounded down.
  static int DirectionsForPreset(int preset) {
    static constexpr int kTable[8] = {3, 4, 6, 8, 11, 16, 23, 32};
    if (preset < 0) return 3;
    if (preset < 8) return kTable[preset];
    // Above 58 the count would leave the int range; larger presets get the value of 58.
    const int p = preset > kMaxPreset ? kMaxPreset : preset;
    return static_cast<int>(std::ceil(std::sqrt(8.0f * std::ldexp(1.0f, p)) - 0.5f));
  }
  static constexpr int kMaxPreset = 58;

  nxVoxelLightingSystem(int maxRayDepth_, int qualityPreset)
      : maxRayDepth(maxRayDepth_), raysPerAxis(DirectionsForPreset(qualityPreset)) {}

  // The jitter basis of lattice direction (dx, dy, dz): A = (-dz, dx, -dy), B = (-dy, -dz, dx).
  static void JitterBasis(int dx, int dy, int dz, nxVector& a, nxVector& b) {
    a = nxVector(-dz, dx, -dy);
    b = nxVector(-dy, -dz, dx);
  }

  // Value callbacks of nxVoxelCache<nxFCol>: data1 the render state, data2 the cache being
  // filled, data4 a direction record (three ints, each component + 1). The stratified form
  // traces raysPerAxis^2 rays from inside the voxel, the iteration one. `valid` is cleared while
  // the render pauses or aborts.
  static nxFCol BackgroundFunction(bool& valid, const nxVector& position, unsigned long voxelIndex,
                                   void* data1, void* data2, void* data3, void* data4);
  static nxFCol BackgroundFunctionIteration(bool& valid, const nxVector& position,
                                            unsigned long voxelIndex, void* data1, void* data2,
                                            void* data3, void* data4);
  // The mean of one iteration in each of the 26 lattice directions (data1, data2 as above).
  static nxFCol IsotropicBackgroundFunction(bool& valid, const nxVector& position,
                                            unsigned long voxelIndex, void* data1, void* data2,
                                            void* data3, void* data4);
  // One ray from `position` roughly towards (dx, dy, dz), without a cache; the light depth
  // stays the caller's.
  static nxFCol OneCachelessBackgroundSample(nxRenderState& state, int dx, int dy, int dz,
                                             const nxVector& position);
  // The recursion depth a stratified background voxel is filled at, whatever the depth of the
  // ray that needs it first (that of a ray one bounce from the camera): its rays are traced one
  // level deeper. Callers that skip their own medium in those rays skip it at that level.
  static constexpr int kFillRecursionDepth = 2;
  // The light arriving at `position` from (dx, dy, dz), each in -1..1, from that direction's
  // cache, computing missing voxels.
  static nxFCol LookupBackground(nxAnisoVoxelCache<nxFCol>& cache, nxRenderState& state, int dx,
                                 int dy, int dz, const nxVector& position, int level);
  // The light averaged over all directions at `position`, refined by at most one sample per
  // call; one call in a hundred refreshes a final voxel.
  static nxFCol LookupIsotropicBackgroundProgressive(nxVoxelCache<nxFCol>& cache,
                                                     nxRenderState& state, const nxVector& position,
                                                     int level);

  // One byte per render thread slot (nxMaxThreads()): set by a caller while it computes a
  // voxel-based lighting estimate, so a nested one takes an uncached sample instead. Written
  // by its own thread only; the operations here do not touch it. Null outside the table.
  static unsigned char* DuringLookupByte(int thread);

  int maxRayDepth = 1;  // cloud GI maximum ray depth
  int raysPerAxis = 3;  // strata per axis of the stratified background sample
};
