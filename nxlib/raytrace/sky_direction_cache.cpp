// nxSkyDirectionCache: cells, refresh and the median of five.
#include "nxlib/raytrace/sky_direction_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/voxel/voxel_fill_scope.h"

namespace {

float Luminance(const nxFCol& c) { return 0.2125f * c.r + 0.7152f * c.g + 0.0724f * c.b; }

constexpr double kUnit32 = 2.3283064365386963e-10;  // 2^-32
// How far a fill's rays reach, as the path tracer's sample rays do.
constexpr double kFarDistance = 1e16;
// Apart from the voxel caches' seeds, which count voxels from 0.
constexpr unsigned long kSeedBase = 0x536b7900ul;
// The light and recursion depths of the shading at a camera ray's hit, where the first bounce's
// rays start.
constexpr int kFillDepth = 1;

int CellIndex(double component, double axis) {
  const int i = static_cast<int>(std::floor((0.5 * component / axis + 0.5) * 24.0));
  return std::min(23, std::max(0, i));
}

}  // namespace

nxSkyDirectionCache::Cell nxSkyDirectionCache::CellOf(const nxVector& u) {
  const double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
  Cell cell;
  double c = 0, a = 0, b = 0;
  int axis = 0;
  if (ay > ax && ay > az) {
    axis = 1, c = ay, a = u.z, b = u.x;
  } else if (az > ax) {
    axis = 2, c = az, a = u.x, b = u.y;
  } else {
    axis = 0, c = ax, a = u.y, b = u.z;
  }
  cell.face = u[axis] >= 0.0 ? axis : axis + 3;
  // A zero direction has no face of its own; its cell is the centre of +x.
  if (c <= 0.0) c = 1.0;
  cell.x = CellIndex(a, c);
  cell.y = CellIndex(b, c);
  return cell;
}

void nxSkyDirectionCache::Initialise() {
  std::lock_guard<std::mutex> lock(initLock_);
  if (initialised_.load(std::memory_order_relaxed)) return;
  faces_.reset(new Face[kFaces]);
  for (int f = 0; f < kFaces; ++f) std::memset(faces_[f].counts, 0, sizeof faces_[f].counts);
  initialised_.store(true, std::memory_order_release);
}

int nxSkyDirectionCache::Count(const Cell& cell) {
  if (!initialised_.load(std::memory_order_acquire)) return 0;
  std::lock_guard<std::mutex> lock(cellLocks_[cell.x][cell.y]);
  return faces_[cell.face].counts[cell.x][cell.y];
}

// A cell is kept for every later lookup, and the first ray to reach it belongs to whichever worker
// got there first. So a cell is filled by rays of its own, not by the rays that reach it: five
// directions drawn in the cell from a generator seeded by the cell, from the render's eye, traced
// as fresh rays of the first bounce (those reach the sky most). A lookup answers the cell's median
// from the first query on, and a refresh fills the cell again from the same rays.
nxFCol nxSkyDirectionCache::Lookup(nxRenderState& state, const nxRay& ray, TraceFunction trace) {
  if (!initialised_.load(std::memory_order_acquire)) Initialise();
  const Cell cell = CellOf(ray.direction);
  Face& face = faces_[cell.face];
  std::lock_guard<std::mutex> lock(cellLocks_[cell.x][cell.y]);
  uint8_t& count = face.counts[cell.x][cell.y];
  // Drawn on every query, so the ray's own draws that follow do not depend on the cell's state.
  const float r = static_cast<float>(state.context->rand->genrand()) * 2.3283064e-10f;
  if (r < kRefreshProbability) count = 0;
  if (count == kSamples) return face.samples[0][cell.x][cell.y];

  const unsigned long key =
      (static_cast<unsigned long>(cell.face) * kCells + static_cast<unsigned long>(cell.x)) *
          kCells +
      static_cast<unsigned long>(cell.y);
  nxMersenneTwister directions;
  directions.sgenrand(kSeedBase + key);
  // CellOf inverted: the cell's two coordinates against a unit axis component.
  const int axis = cell.face % 3;
  const double sign = cell.face < 3 ? 1.0 : -1.0;
  const int lightDepth = state.LightDepth;
  nxFCol five[kSamples];
  {
    const nxVoxelFillScope scope(state, kSeedBase + key, kFillDepth);
    for (int k = 0; k < kSamples; ++k) {
      const double a = 2.0 * (cell.x + directions.genrand() * kUnit32) / kCells - 1.0;
      const double b = 2.0 * (cell.y + directions.genrand() * kUnit32) / kCells - 1.0;
      nxVector d;
      d[axis] = sign;
      d[(axis + 1) % 3] = a;
      d[(axis + 2) % 3] = b;
      d = d.Normalized();
      state.LightDepth = kFillDepth;
      five[k] = trace(state, nxRay(state.RootEye, state.RootEye + d * kFarDistance, 0));
      face.samples[k][cell.x][cell.y] = five[k];
    }
  }
  state.LightDepth = lightDepth;
  count = kSamples;
  std::stable_sort(five, five + kSamples,
                   [](const nxFCol& p, const nxFCol& q) { return Luminance(p) < Luminance(q); });
  face.samples[0][cell.x][cell.y] = five[kSamples / 2];
  return five[kSamples / 2];
}
