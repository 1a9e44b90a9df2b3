// The set-up values of a render.
#include "nxlib/render/render_setup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/report.h"
#include "nxlib/render/pixel_filter_kernel.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/view.h"

namespace {

// Turns render settings into limits, windows and tables, clamping numbers that are out of range
// instead of refusing them. The functions keep nothing between calls; region set-up and table
// building write their results into the object they are given. Ray-detail regions pass through the
// ray-detail padding, the pre-pass detail builds on the cache detail, and the filter tables come
// from the shared kernel builder. Doubtful settings give a warning and a usable value, while a
// file name that is too long gives an error and false.
nxString Int(int v) {
  nxString s;
  s.SetInt(v, "%d");
  return s;
}

constexpr int kMinCacheMbPerSlot = 50;
// Longest file name the system accepts.
constexpr size_t kMaxPathLength = PATH_MAX - 1;

}  // namespace

int nxRenderWorkerCount(int minThreads, int maxThreads, int coresToUse, int detectedCores,
                        int freeThreadSlots) {
  // The maximum wins over the minimum: with 8 and 4 the result is 4.
  int n = std::min(maxThreads, std::max(minThreads, coresToUse));
  // With 16 detected cores twice the count is 32, so 37 applies; with 64 the limit is 128.
  n = std::min(n, std::max(37, 2 * detectedCores));
  n = std::min(n, freeThreadSlots);
  return std::max(0, n);
}

int nxRenderSubdivCacheSizeMb(const nxRenderSubdivSettings& s, int slots) {
  // At least one slot, as the size is divided by slots below.
  slots = std::max(1, slots);
  const bool overridden = s.override_size_of_subdiv_cache != 0;
  int size = overridden ? s.size_of_subdiv_cache_in_Mb
                        : static_cast<int>(std::floor(250.0 * slots + 150.0 + 0.5));
  if (size < kMinCacheMbPerSlot * slots) {
    size = kMinCacheMbPerSlot * slots;
    if (overridden)
      nxWarning("Size of subdiv cache has been automatically increased to " + Int(size) + " Mb" +
                " so that each thread has " + Int(kMinCacheMbPerSlot) + " Mb");
  }
  // Whole-number division: 399 MB for 4 slots gives 99 and warns, 400 MB does not. A size just
  // raised to the minimum has 50 MB a slot and so gets this warning too.
  if (size / slots < 100)
    nxWarning("Size of subdiv cache per thread is only " + Int(size / slots) + " Mb (" + Int(size) +
              "/" + Int(slots) +
              "), which could reduce performance. You may wish to increase the size of the "
              "subdiv cache or reduce the number of threads.");
  return size;
}

float nxRenderPrePassDetail(const nxRenderGISettings& s) {
  return s.ShouldReadFromGICacheFile() ? 0.0f : nxRenderGICacheDetail(s);
}

float nxRenderGICacheDetail(const nxRenderGISettings& s) {
  const double d = s.GI_cache_detail;
  // Exactly 100 stays 100, while 100.5 becomes 0.5.
  if (d > 100.0) return static_cast<float>(d - 100.0);
  if (d < 0.0) return 0.0f;
  return static_cast<float>(d);
}

nxRenderWindow nxPadRayDetailWindow(const nxRenderWindow& w, float padding) {
  // At -0.5 the window shrinks to an empty one at its centre; a lower value would turn it inside
  // out.
  const double p = std::max(-0.5, static_cast<double>(padding));
  const double width = w.x1 - w.x0;
  const double height = w.y1 - w.y0;
  nxRenderWindow out;
  out.x0 = static_cast<int>(w.x0 - p * width);
  out.y0 = static_cast<int>(w.y0 - p * height);
  // The far corner is the truncated near corner plus the truncated size. For 0 to 10 padded by
  // 0.25 that is -2 + 15 = 13, not 12.
  out.x1 = out.x0 + static_cast<int>(width * (2.0 * p + 1.0));
  out.y1 = out.y0 + static_cast<int>(height * (2.0 * p + 1.0));
  return out;
}

nxRenderWindow nxPadPrePassWindow(const nxRenderWindow& w, float padding) {
  double a = padding;
  double scale = 1.0 + 2.0 * a;
  if (a < -0.5) {
    a = -0.5;
    scale = 0.0;
  }
  const double width = w.x1 - w.x0;
  const double height = w.y1 - w.y0;
  nxRenderWindow out;
  out.x0 = static_cast<int>(w.x0 - a * width);
  out.y0 = static_cast<int>(w.y0 - a * height);
  out.x1 = out.x0 + static_cast<int>(width * scale);
  out.y1 = out.y0 + static_cast<int>(height * scale);
  return out;
}

void nxApplyRayDetailRegion(nxView& view, int region, float padding, int renderContext) {
  if ((region == kNxRayDetail360Optimal || region == kNxRayDetail360Highest) &&
      view.projectionMode == kProjectionOrthographic) {
    if (renderContext == 1)
      nxWarning(
          "\"360 degree detail\" cannot be used with an orthographic camera. The renderer will "
          "use \"Detail in camera\" instead.");
    // The fallback happens in every context; only the warning is limited to context 1.
    region = kNxRayDetailCamera;
  }
  nxRenderWindow w;
  switch (region) {
    case kNxRayDetailCropRegion:
      w = nxPadRayDetailWindow({view.windowX0, view.windowY0, view.windowX1, view.windowY1},
                               padding);
      break;
    case kNxRayDetailCamera:
      w = nxPadRayDetailWindow({0, 0, view.width, view.height}, padding);
      break;
    case kNxRayDetail360Optimal:
    case kNxRayDetail360Highest:
      // A spherical view takes 4 even for the optimal region. The other regions leave
      // subdivMeasure as it was.
      view.subdivMeasure =
          (region == kNxRayDetail360Optimal && view.projectionMode != kProjectionSpherical) ? 3 : 4;
      w = {0, 0, 0, 0};
      break;
    default:  // no detail: an empty window
      w = {view.width, view.height, 0, 0};
      break;
  }
  // The crop region is padded from the view's own window, so a second call would pad it again.
  view.windowX0 = w.x0;
  view.windowY0 = w.y0;
  view.windowX1 = w.x1;
  view.windowY1 = w.y1;
}

float nxRenderFilterTables::Radius(int shape) {
  switch (shape) {
    case kNxPixelFilterBox:
      return 0.5f;
    case kNxPixelFilterTent:
    case kNxPixelFilterNarrowCubic:
      return 1.0f;
    default:
      return 2.0f;
  }
}

void nxRenderFilterTables::Build(int shape, int ax, int ay, bool bloom) {
  ax = std::max(1, ax);
  ay = std::max(1, ay);
  // Half a pixel of the radius lies within the pixel itself; only the rest needs a border.
  const float b = Radius(shape) - 0.5f;
  const float b2 = bloom ? 2.0f : b;
  auto size = [](int a, float border) {
    return a + 2 * static_cast<int>(std::ceil(static_cast<float>(a) * border));
  };
  nxBuildPixelFilterKernel(tables[0], 1, 1, 1, 1, kNxPixelFilterBox, false);
  nxBuildPixelFilterKernel(tables[1], size(ax, b), size(ay, b), ax, ay, shape, false);
  nxBuildPixelFilterKernel(tables[2], size(ax, b2), size(ay, b2), ax, ay, shape, false);
  // Same size as table 2, so the two differ only by the glow.
  nxBuildPixelFilterKernel(tables[3], size(ax, b2), size(ay, b2), ax, ay, shape, bloom);
  // Drops the table of an earlier build, so it stays null without bloom.
  bloomTable.reset();
  if (!bloom) return;
  constexpr int n = kBloomTableSize;
  bloomTable.reset(new float[n * n]());
  float sum = 0.0f;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(i - 3);
      const float y = static_cast<float>(j - 3);
      float w = 0.0f;
      // The centre has weight 1, the outermost ring 0.07 to the power of distance - 0.5, and the
      // cells between keep 0. At offset (3, 0) that is 0.07^2.5, about 0.0013.
      if (i == 3 && j == 3)
        w = 1.0f;
      else if (std::fabs(x) > 2.5f || std::fabs(y) > 2.5f)
        w = std::pow(0.07f, std::max(0.0f, std::sqrt(x * x + y * y) - 0.5f));
      bloomTable[j * n + i] = w;
      sum += w;
    }
  // Scales the weights to a sum of 1.
  if (sum > 0.0f)
    for (int k = 0; k < n * n; ++k) bloomTable[k] /= sum;
}

std::unique_ptr<float[]> nxBuildRenderRandomTable() {
  std::unique_ptr<float[]> table(new float[kNxRenderRandomTableSize]);
  nxMersenneTwister mt;
  mt.sgenrand(0);
  // The divisor is the generator's largest output, so 1 itself can occur.
  for (int i = 0; i < kNxRenderRandomTableSize; ++i)
    table[i] = static_cast<float>(static_cast<double>(mt.genrand()) / 4294967295.0);
  return table;
}

bool nxGICacheFileNameForFrame(const nxString& pathPattern, double frame, nxString& name) {
  // The frame is cut toward zero, so -1.5 gives -1. The name is written even when the call then
  // fails.
  name = pathPattern.WithFrameNumber(static_cast<long>(std::trunc(frame)));
  if (name.Length() > kMaxPathLength) {
    nxError("GI cache file name is too long: " + pathPattern.SubString(0, 100) + "...");
    return false;
  }
  return true;
}
