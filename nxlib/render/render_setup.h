// The values nxRender works out once per Init: worker count, subdivision cache size, pre-pass
// detail, ray-detail and pre-pass windows, pixel filter tables, the random table and the GI
// cache file name of a frame.
#pragma once

#include <memory>

#include "nxlib/foundation/string.h"
#include "nxlib/image/filter_kernel.h"

class nxRenderGISettings;
class nxRenderSubdivSettings;
class nxView;

// Thread slots no render-state context holds now (defined beside the slot table).
int nxFreeThreadSlots();

// min(maxThreads, max(minThreads, coresToUse)), capped at max(37, 2 x detected) and at the thread
// slots other threads leave free (so no worker indexes past the per-slot tables); at least 0.
int nxRenderWorkerCount(int minThreads, int maxThreads, int coresToUse, int detectedCores,
                        int freeThreadSlots);

// The subdivision cache in MB for slots bucket renderers, with its two warnings.
int nxRenderSubdivCacheSizeMb(const nxRenderSubdivSettings& settings, int slots);

// "GI_cache_detail" minus 100 above 100, 0 below 0; 0 while the cache file is read.
float nxRenderPrePassDetail(const nxRenderGISettings& settings);
// "GI_cache_detail" as the pre pass takes it, also for a render that reads its GI from a file
// and has no pre pass of its own.
float nxRenderGICacheDetail(const nxRenderGISettings& settings);

// A window (x0, y0, x1, y1), half-open.
struct nxRenderWindow {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const nxRenderWindow& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
};

// Grown by padding (at least -0.5) times its size on every side.
nxRenderWindow nxPadRayDetailWindow(const nxRenderWindow& window, float padding);
// The pre pass's window: below -0.5 the padding is -0.5 with size scale 0.
nxRenderWindow nxPadPrePassWindow(const nxRenderWindow& window, float padding);

enum nxRayDetailRegion : int {
  kNxRayDetailNone = 0,
  kNxRayDetailCropRegion = 1,
  kNxRayDetailCamera = 2,
  kNxRayDetail360Optimal = 3,
  kNxRayDetail360Highest = 4,
};
// Sets the main view's window and subdivision measure for the region; in context 1 an
// orthographic 360-degree region warns and falls back to the camera.
void nxApplyRayDetailRegion(nxView& view, int region, float padding, int renderContext);

// The render's reconstruction filter tables: T0 1 x 1, T1 the filter, T2 and T3 with the bloom
// border (T3 with glow when bloom is on), and with bloom the 7 x 7 glow table T4.
struct nxRenderFilterTables {
  nxFilterKernel tables[4];
  std::unique_ptr<float[]> bloomTable;  // 49 weights, row-major; null without bloom
  static constexpr int kBloomTableSize = 7;

  void Build(int shape, int antiAliasingX, int antiAliasingY, bool bloom);
  // The filter's radius in pixels for a shape.
  static float Radius(int shape);
};

// 16384 uniform numbers in [0, 1] from a twister seeded 0, the same for every render.
constexpr int kNxRenderRandomTableSize = 16384;
std::unique_ptr<float[]> nxBuildRenderRandomTable();

// The GI cache file of a frame: the frame patterns of the path expanded with floor(frame), every
// other '%' kept as it is. False, with an error, for a name too long to be a path.
bool nxGICacheFileNameForFrame(const nxString& pathPattern, double frame, nxString& name);
