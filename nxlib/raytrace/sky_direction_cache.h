// nxSkyDirectionCache: the colour seen into the sky, cached per direction on the cells of a cube.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "nxlib/foundation/ray.h"
#include "nxlib/foundation/vector.h"

class nxRenderState;

// Any number of threads look up at once: a cell is read and written under its lock, which the
// cells of the same (x, y) on all six faces share.
class nxSkyDirectionCache {
 public:
  static constexpr int kCells = 24;
  static constexpr int kFaces = 6;
  static constexpr int kSamples = 5;
  // A query restarts its cell with this probability, so cached values are refreshed.
  static constexpr float kRefreshProbability = 0.001f;

  using TraceFunction = nxFCol (*)(nxRenderState& state, const nxRay& ray);

  nxSkyDirectionCache() = default;
  nxSkyDirectionCache(const nxSkyDirectionCache&) = delete;
  nxSkyDirectionCache& operator=(const nxSkyDirectionCache&) = delete;

  // The cached colour for the ray's direction, or a freshly traced one.
  nxFCol Lookup(nxRenderState& state, const nxRay& ray, TraceFunction trace);

  struct Cell {
    int face = 0;
    int x = 0;
    int y = 0;
  };
  // Face 0 +x, 1 +y, 2 +z, 3 -x, 4 -y, 5 -z, and the cell of a unit direction.
  static Cell CellOf(const nxVector& direction);
  // Samples held by a cell (0 to 5); for tests.
  int Count(const Cell& cell);

 private:
  struct Face {
    nxFCol samples[kSamples][kCells][kCells];
    uint8_t counts[kCells][kCells];
  };
  void Initialise();

  std::atomic<bool> initialised_{false};
  std::unique_ptr<Face[]> faces_;
  std::mutex initLock_;
  std::mutex cellLocks_[kCells][kCells];
};
