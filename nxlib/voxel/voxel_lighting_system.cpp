// Background light for volumetric media: rays traced from voxels outwards through the render
// state, and the lookups that keep them in voxel caches.
#include "nxlib/voxel/voxel_lighting_system.h"

#include <algorithm>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/light_state.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_flags.h"
#include "nxlib/voxel/aniso_voxel_cache.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_fill_scope.h"

namespace {

// 1/26 in single precision.
constexpr float kOneOverDirections = 0.03846154f;

// Uniform over [0, 1] with both ends included, since the largest 32-bit value divides to exactly
// 1.0. Each call advances the generator of the state's context, so the number and order of draws
// decide every later sample; reordering calls changes the results for a given seed.
double Draw(nxRenderState& state) {
  return static_cast<double>(static_cast<uint32_t>(state.context->rand->genrand())) / 4294967295.0;
}

// Background rays are traced at full importance and a cone of at least half a radian, so the
// shaders they reach work at coarse detail; fresh ones also at light depth 1. Everything is put
// back on every way out.
class BackgroundRaySetup {
 public:
  static constexpr float kMinConeAngle = 0.5f;
  BackgroundRaySetup(nxRenderState& state, bool fresh)
      : state_(state),
        depth_(state.LightDepth),
        importance_(state.rayImportance),
        cone_(state.rayConeAngle) {
    // Background rays then arrive at their hits with light depth 2, whatever the depth of the ray
    // that asked. Without fresh the caller's depth counts on: 3 arrives as 4.
    if (fresh) state.LightDepth = 1;
    state.rayImportance = 1.0f;
    // Only ever widens: a cone of 0.01 becomes 0.5, one of 0.8 stays 0.8.
    state.rayConeAngle = std::max(kMinConeAngle, state.rayConeAngle);
  }
  ~BackgroundRaySetup() {
    state_.LightDepth = depth_;
    state_.rayImportance = importance_;
    state_.rayConeAngle = cone_;
  }
  // A copy would write the saved values back a second time, at the end of its own life.
  BackgroundRaySetup(const BackgroundRaySetup&) = delete;
  BackgroundRaySetup& operator=(const BackgroundRaySetup&) = delete;

 private:
  nxRenderState& state_;
  int depth_;
  float importance_, cone_;
};

// A colour ray from the origin far along d.
nxFCol BackgroundRay(nxRenderState& state, const nxVector& origin, const nxVector& d) {
  // Lattice directions differ in length, (1, 0, 0) against (1, 1, 1), and jitter changes them
  // further; scaling by the norm factor puts the end point equally far away for all of them.
  const double w = nxGuardedNormFactor(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  const nxVector end = origin + d * (w * 1e16);
  const nxRenderTerminatorFix fix;
  nxIntersection hit;
  return state.TraceColor(origin, end, fix, 0, 1, 1, 1, hit, 1, 1, nullptr, nullptr);
}

// A ray origin uniform inside the voxel: z, y, x drawn in that order.
nxVector JitteredOrigin(nxRenderState& state, const nxVector& position, const nxVector& size) {
  nxVector origin;
  // Offsets run from -0.5 to 0.5 of the voxel's size around its centre. Separate statements fix
  // the draw order, which constructor arguments would leave to the compiler.
  origin.z = position.z + (Draw(state) - 0.5) * size.z;
  origin.y = position.y + (Draw(state) - 0.5) * size.y;
  origin.x = position.x + (Draw(state) - 0.5) * size.x;
  return origin;
}

// The extent of the whole grid divided by the voxel count on each axis: 4 units over 4 voxels
// gives 1.
nxVector VoxelSize(const nxVoxelCache<nxFCol>& cache, const nxVector& position) {
  const nxVector s = cache.projector->EstimatedScaling_WrongIfRotated(position);
  return nxVector(s.x * cache.inverseCounts[0], s.y * cache.inverseCounts[1],
                  s.z * cache.inverseCounts[2]);
}

// World position in voxel units, where whole numbers are voxel faces and halves are centres. In a
// box from -2 to 2 with 4 voxels, -0.5 maps to 0.375 and then to 1.5, the centre of voxel 1.
nxVector GridPosition(const nxVoxelCache<nxFCol>& cache, const nxVector& position) {
  nxVector local;
  cache.projector->MapWorldToLocal(position, local);
  return nxVector(local.x * cache.countsD[0], local.y * cache.countsD[1],
                  local.z * cache.countsD[2]);
}

// Picks a voxel within one voxel of the grid position. From 1.5 the shifted value spans 0.5 to
// 2.5, so index 1 is drawn half the time and 0 and 2 a quarter each; near the border the clamp
// folds outside picks onto the edge voxel.
int NearbyIndex(double u, double grid, int count) {
  return static_cast<int>(
      nx_voxel_detail::ClampIndex(nx_voxel_detail::FloorIndex(2.0 * u - 1.0 + grid), count));
}

}  // namespace

unsigned char* nxVoxelLightingSystem::DuringLookupByte(int thread) {
  // Never freed: estimates may run while statics are torn down.
  static const nxThreadFlags* const flags = new nxThreadFlags;
  return flags->At(thread);
}

nxFCol nxVoxelLightingSystem::BackgroundFunction(bool& valid, const nxVector& position,
                                                 unsigned long voxelIndex, void* data1, void* data2,
                                                 void*, void* data4) {
  nxRenderState& state = *static_cast<nxRenderState*>(data1);
  const auto& cache = *static_cast<const nxVoxelCache<nxFCol>*>(data2);
  // Record (2, 1, 1), direction (1, 0, 0), adds 18 + 3 + 1 = 22 to the seed.
  const int* record = static_cast<const int*>(data4);
  // The 27 direction caches share their voxel indices: the direction joins the seed.
  const nxVoxelFillScope fill(
      state,
      voxelIndex * 27ul + static_cast<unsigned long>(record[0] * 9 + record[1] * 3 + record[2]),
      nxVoxelLightingSystem::kFillRecursionDepth, nxVoxelFillScope::kGIAsInPrePass);
  // After the fill scope, so the cone grows from a fresh ray's and not from the needing ray's.
  const BackgroundRaySetup setup(state, true);
  const nxVector size = VoxelSize(cache, position);
  const int dx = record[0] - 1, dy = record[1] - 1, dz = record[2] - 1;
  nxVector a, b;
  JitterBasis(dx, dy, dz, a, b);
  const nxVector direction(dx, dy, dz);
  const int n = state.VoxelLightingSystem()->raysPerAxis;
  nxFCol sum;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Five draws per ray: three for the origin, then s, then r. Changing this order changes the
      // value of every filled voxel.
      const nxVector origin = JitteredOrigin(state, position, size);
      // Stratum j of n: with n = 4, j = 1 and a draw of 0.5, s is 0.375 - 0.5 = -0.125. Together
      // the strata cover -0.5 to 0.5 along each basis vector.
      const double s = (Draw(state) + j) / n - 0.5;
      const double r = (Draw(state) + i) / n - 0.5;
      sum += BackgroundRay(state, origin, direction + a * r + b * s);
    }
  // Asked after the rays, so a pause that begins during tracing also discards the sum.
  valid = !state.IsPausingOrAborting();
  // In float: n * n leaves the int range from n = 46341 on.
  const float rays = static_cast<float>(n) * static_cast<float>(n);
  return sum * (1.0f / rays);
}

// Opens no fill scope, so it draws from the context's running generator and repeated calls for one
// voxel give different samples, which progressive averaging relies on. The cone likewise widens
// from the asking ray's.
nxFCol nxVoxelLightingSystem::BackgroundFunctionIteration(bool& valid, const nxVector& position,
                                                          unsigned long, void* data1, void* data2,
                                                          void*, void* data4) {
  nxRenderState& state = *static_cast<nxRenderState*>(data1);
  const auto& cache = *static_cast<const nxVoxelCache<nxFCol>*>(data2);
  const int* record = static_cast<const int*>(data4);
  const BackgroundRaySetup setup(state, true);
  const int dx = record[0] - 1, dy = record[1] - 1, dz = record[2] - 1;
  nxVector a, b;
  JitterBasis(dx, dy, dz, a, b);
  const nxVector origin = JitteredOrigin(state, position, VoxelSize(cache, position));
  const double s = Draw(state) - 0.5;
  const double r = Draw(state) - 0.5;
  const nxFCol c = BackgroundRay(state, origin, nxVector(dx, dy, dz) + a * r + b * s);
  valid = !state.IsPausingOrAborting();
  return c;
}

nxFCol nxVoxelLightingSystem::IsotropicBackgroundFunction(bool& valid, const nxVector& position,
                                                          unsigned long voxelIndex, void* data1,
                                                          void* data2, void*, void*) {
  nxFCol sum;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        // The centre of the lattice has no direction to trace.
        if (dx == 0 && dy == 0 && dz == 0) continue;
        int record[3] = {dx + 1, dy + 1, dz + 1};
        // The iteration assigns its flag outright, so passing valid itself would let a later
        // direction hide an earlier pause.
        bool ok = true;
        sum += BackgroundFunctionIteration(ok, position, voxelIndex, data1, data2, nullptr, record);
        valid = valid && ok;
      }
  // Divides by all 26 directions, so rays that meet nothing count as black.
  return sum * kOneOverDirections;
}

nxFCol nxVoxelLightingSystem::OneCachelessBackgroundSample(nxRenderState& state, int dx, int dy,
                                                           int dz, const nxVector& position) {
  const BackgroundRaySetup setup(state, false);
  // Drawn in z, y, x order. Here each component of the direction is jittered by up to 0.5 on its
  // own, without the basis, and the origin stays exactly at the position.
  const double u1 = Draw(state);
  const double u2 = Draw(state);
  const double u3 = Draw(state);
  return BackgroundRay(state, position, nxVector(dx + u3 - 0.5, dy + u2 - 0.5, dz + u1 - 0.5));
}

nxFCol nxVoxelLightingSystem::LookupBackground(nxAnisoVoxelCache<nxFCol>& cache,
                                               nxRenderState& state, int dx, int dy, int dz,
                                               const nxVector& position, int level) {
  nxVoxelCache<nxFCol>& direction = cache.GetVoxelCache(dx, dy, dz);
  if (!direction.projector) return nxFCol();
  // Lives on this stack frame, so the callback may use it only during the lookup below.
  int record[3] = {dx + 1, dy + 1, dz + 1};
  return direction.LookupLinearWithBleed(GridPosition(direction, position), level,
                                         BackgroundFunction, &state, &direction, nullptr, record);
}

nxFCol nxVoxelLightingSystem::LookupIsotropicBackgroundProgressive(nxVoxelCache<nxFCol>& cache,
                                                                   nxRenderState& state,
                                                                   const nxVector& position,
                                                                   int level) {
  if (!cache.projector || !cache.HasStorage()) return nxFCol();
  const nxVector grid = GridPosition(cache, position);
  // Drawn on every call, even when the voxels around the position are final, so the generator
  // always advances.
  const bool force = state.context->rand->genrand() % 100 == 0;
  nxFCol result;
  if (!force && cache.CanUseFinalLookupLinearWithBleed(grid, result, level)) return result;
  const double u1 = Draw(state);
  const double u2 = Draw(state);
  const double u3 = Draw(state);
  const int k = NearbyIndex(u1, grid.z, cache.counts[2]);
  const int j = NearbyIndex(u2, grid.y, cache.counts[1]);
  const int i = NearbyIndex(u3, grid.x, cache.counts[0]);
  // Sampled from the lookup's own position, not the voxel's centre.
  nxVector at = position;
  // Spends this call's single sample; force lets a voxel that is already final be sampled again.
  cache.LookupOne(i, j, k, at, force, IsotropicBackgroundFunction, &state, &cache, nullptr,
                  nullptr);
  // With no callback the blend reads what is stored and computes no further voxels, keeping the
  // cost at one sample.
  return cache.LookupLinearWithBleed(grid, level, nullptr, nullptr, nullptr, nullptr, nullptr);
}
