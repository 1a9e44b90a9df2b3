// The preview workers: pass lists, the interleaved tile share with its holds, and the block
// walking, sampling, blending and fill of one tile.
#include "nxlib/raytrace/rayport_worker.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "nxlib/foundation/ray.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/rayport_engine.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/raytrace/thread_shading_slot.h"
#include "nxlib/render/view.h"

namespace {

// Serves both as the polling interval of a held or idle worker and as the time between rescans in
// RunBoosted, so a change affects both. A worker may notice a released hold up to half a second
// late.
constexpr std::chrono::milliseconds kWait(500);

void Sleep() { std::this_thread::sleep_for(kWait); }

// Puts a thread's preview step factor back when a tile ends.
class StepFactorScope {
 public:
  // old_ is initialized before the constructor body overwrites the factor, so it holds the value
  // to restore.
  StepFactorScope(float& factor, float value) : factor_(factor), old_(factor) { factor = value; }
  ~StepFactorScope() { factor_ = old_; }
  StepFactorScope(const StepFactorScope&) = delete;
  StepFactorScope& operator=(const StepFactorScope&) = delete;

 private:
  float& factor_;
  float old_;
};

// Dividing by 2^32 - 1 maps the largest 32-bit draw to exactly 1.0, so both ends of the range can
// occur.
double Uniform(nxRenderState& state) {
  return static_cast<double>(state.context->rand->genrand()) / 4294967295.0;
}

}  // namespace

// The tests run from the cheapest mode up: without full lighting the other two flags have no
// effect, and shadeSurfaces matters only once global illumination is on.
int nxRayportRenderThreadFunction::ShadingModeFor(bool fullLighting, bool globalIllumination,
                                                  bool shadeSurfaces) {
  if (!fullLighting) return 1;
  if (!globalIllumination) return 2;
  return shadeSurfaces ? 4 : 3;
}

// Lists the passes from coarse to fine: an optional quick pass, one-sample blocks that halve in
// size, supersampled blocks, then jittered accumulation. With tile size 8, two supersample levels,
// coarse 2 and pixel 3 subsamples and no view change, the blocks are 8, 4, 2, then 2 with 2x2
// samples, then 1 with 3x3.
std::vector<nxRayportPass> nxRayportRenderThreadFunction::BuildPassList(
    const nxRayportPrefs& prefs, const nxRayportPassListInput& in) {
  const int L = prefs.supersampleLevels;
  int finest = 1, pc = 1, mc = 1, cc = 1;
  if (L >= 1) {
    // Each further level doubles the finest one-sample block, so three levels give 4. The cap at
    // 30 keeps the shift within a positive int.
    finest = 1 << std::min(L - 1, 30);
    pc = prefs.pixelSubsamples > 0 ? prefs.pixelSubsamples : 1;
    mc = prefs.midSubsamples > 0 ? prefs.midSubsamples : 1;
    cc = prefs.coarseSubsamples > 0 ? prefs.coarseSubsamples : 1;
  }
  std::vector<nxRayportPass> passes;
  auto add = [&](int samples, int block, int mode, bool refine, int subsamples, bool jitter,
                 float blend) {
    nxRayportPass p;
    p.index = static_cast<int>(passes.size());
    p.samples = samples;
    p.blockWidth = p.blockHeight = block;
    p.shadingMode = mode;
    p.shadeSurfaces = in.shadeSurfaces;
    p.atmosphere = in.atmosphere;
    p.refine = refine;
    p.subsamplesPerSide = subsamples;
    p.jitter = jitter;
    p.blend = blend;
    passes.push_back(p);
  };
  int b = in.tileSize;
  // After a view change a whole-tile pass in mode 1 without refinement comes first, to show
  // something soon. The loop below then starts at half the tile size, so the full size is not
  // rendered twice.
  if (in.viewChanged && (in.shadingMode != 1 || in.atmosphere)) {
    add(0, in.tileSize, 1, false, 1, false, 1.0f);
    b = in.tileSize / 2;
  }
  int c = 0;
  for (; b >= finest && b >= 1; b /= 2) {
    // Integer division: samples per pixel come out as 1 for single-pixel blocks and 0 for larger
    // ones.
    add(1 / (b * b), b, in.shadingMode, true, 1, false, 1.0f);
    c = 1;
  }
  if (L >= 1)
    for (int bs = finest; bs >= 1; bs /= 2) {
      // Size 1 is tested first, so with a single level, where finest is also 1, the pixel setting
      // wins over the coarse one.
      const int m = bs == 1 ? pc : (bs == finest ? cc : mc);
      if (m == 1) continue;
      add(m * m / (bs * bs), bs, in.shadingMode, true, m, false, 1.0f);
      c = m * m;
    }
  // Continues a running mean in which c is the number of samples already counted. After a 3x3 pass
  // c is 9, so the first accumulation pass blends with 1/10 and the next with 1/11.
  for (int i = 0; i < prefs.accumulationPasses; ++i)
    add(pc * pc + 1 + i, 1, in.shadingMode, true, 1, true, 1.0f / static_cast<float>(c + i + 1));
  return passes;
}

void nxRayportRenderThreadFunction::operator()() {
  // Nothing thrown leaves the thread: what was thrown is reported, the pass it cut short stays
  // undone, the worker is marked failed and still ends Finished.
  status->failed = false;
  try {
    nxRayportPassListInput in;
    in.tileSize = tileSize;
    in.shadingMode = ShadingModeFor(fullLighting, globalIllumination, shadeSurfaces);
    in.viewChanged = viewChanged;
    in.shadeSurfaces = shadeSurfaces;
    in.atmosphere = atmosphere;
    const std::vector<nxRayportPass> passes = BuildPassList(nxgRayportPrefs, in);
    RunPasses(passes);
    // A hold ends this wait just as an abort does, so a kept-alive thread then finishes instead of
    // going to the held state.
    if (nxgRayportPrefs.keepThreadsAlive)
      while (!abortRequested->load() && !hold->load()) {
        Sleep();
        status->state = kNxRayportIdle;
      }
  } catch (const std::exception& e) {
    Fail(e.what());
  } catch (...) {
    Fail("unknown exception");
  }
  // Written last, after Fail may have set the failed flag, so whoever sees Finished can already
  // read the right flag.
  status->state = kNxRayportFinished;
}

void nxRayportRenderThreadFunction::Fail(const char* what) {
  status->failed = true;
  nxError(nxString(kNxRayportWorkerFailed) + what);
}

void nxRayportRenderThreadFunction::RunPasses(const std::vector<nxRayportPass>& passes) {
  counter_ = 0;
  const int count = static_cast<int>(passes.size());
  // Without a filter each pass is its own last pass, which keeps RunPass from entering the boosted
  // step.
  if (!nxgRayportPrefs.tileActivationFilter) {
    for (int i = 0; i < count && !abortRequested->load(); ++i) RunPass(passes, i, i);
  } else {
    // Pass -1 renders no outer tiles; it gives the boosted tiles a turn before the first outer
    // pass.
    for (int i = -1; i < count && !abortRequested->load(); ++i) RunPass(passes, i, count - 1);
  }
}

// Rounds up, so some shares have a slot past the end. With 10 tiles and 4 workers the share is 3,
// and worker 2 gets places 2, 6 and 10, the last of which does not exist; callers must check the
// place against the tile count.
int nxRayportRenderThreadFunction::ShareSize() const {
  const int n = static_cast<int>(tileOrder->size());
  return workers > 0 ? (n + workers - 1) / workers : 0;
}

// Walks the share once for pass p, then gives boosted tiles their turn. A hold keeps the worker
// here and repeats the same pass after release; otherwise it returns once the filter, if there is
// one, lets outer tiles go on, or on a stop.
void nxRayportRenderThreadFunction::RunPass(const std::vector<nxRayportPass>& passes, int p,
                                            int lastPass) {
  const int n = static_cast<int>(tileOrder->size());
  const int T = ShareSize();
  const int w = workers > 0 ? worker % workers : 0;
  for (;;) {
    // The share is 0 without tiles or workers, and the modulo must not run then.
    int pos = T > 0 ? status->cursor % T : 0;
    if (p >= 0) {
      if (T == 0) {
        std::lock_guard<std::mutex> lock(status->mutex);
        status->outerPassDone = p;
      } else if (!Stopping()) {
        int visited = 0;
        for (int i = 0; i < T; ++i) {
          // pos stays at the last place visited and becomes the cursor below, so a walk cut short
          // resumes at the tile it was cut in.
          pos = (status->cursor + i) % T;
          const int q = pos * workers + w;
          if (q < n) {
            const int tile = (*tileOrder)[static_cast<size_t>(q)];
            int& next = (*tileNextPass)[static_cast<size_t>(tile)];
            // Tiles already taken to this pass, by the boosted step or before a hold, are skipped,
            // so repeating a pass renders only what is left.
            if (next <= p) {
              const int x0 = tileSize * (tile % tilesAcross);
              const int y0 = tileSize * (tile / tilesAcross);
              // A tile cut short keeps its pass to do, so that its weights stay right.
              if (RenderTile(x0, y0, tileSize, tileSize, false, passes[static_cast<size_t>(p)],
                             counter_))
                next = p + 1;
            }
          }
          visited = i + 1;
          if (Stopping()) break;
        }
        if (visited == T) {
          std::lock_guard<std::mutex> lock(status->mutex);
          status->outerPassDone = p;
        }
      }
    }
    for (;;) {
      if (p < lastPass && nxgRayportPrefs.tileActivationFilter) RunBoosted(passes, lastPass);
      if (T > 0) status->cursor = pos % T;
      if (hold->load() && !abortRequested->load()) {
        Sleep();
        status->state = kNxRayportHeld;
        break;  // step 1 again with the same pass
      }
      status->state = kNxRayportPassDone;
      nxRayportPrefs::TileActivationFilter* filter = nxgRayportPrefs.tileActivationFilter;
      // While the filter keeps outer tiles back, the loop returns to RunBoosted after each sleep,
      // so boosted tiles go on refining.
      if (!filter || filter->OuterTilesMayProceed() || Stopping()) return;
      Sleep();
      status->state = kNxRayportIdle;
    }
  }
}

// Returns -2 when stopped, which callers must tell apart from -1 for no boosted tile. A tile
// counts when the filter's target reaches its next pass: next passes 3, 1, 2 with targets 4, 0, 4
// give 2, as the second tile does not count.
int nxRayportRenderThreadFunction::ScanBoosted(int lastPass) {
  nxRayportPrefs::TileActivationFilter* filter = nxgRayportPrefs.tileActivationFilter;
  const int n = static_cast<int>(tileOrder->size());
  const int T = ShareSize();
  int target = -1;
  for (int i = 0; i < T; ++i) {
    if (Stopping()) return -2;
    const int q = ((status->cursor + i) % T) * workers + worker % workers;
    if (q >= n) continue;
    const int tile = (*tileOrder)[static_cast<size_t>(q)];
    const int next = (*tileNextPass)[static_cast<size_t>(tile)];
    if (filter->TargetPassForTile(lastPass, tile, *engine) >= next)
      target = target < 0 ? next : std::min(target, next);
  }
  return target;
}

// Works in rounds, each aimed at the lowest pass a boosted tile still needs, so that the tiles
// furthest behind catch up first. It ends with a round that renders nothing.
void nxRayportRenderThreadFunction::RunBoosted(const std::vector<nxRayportPass>& passes,
                                               int lastPass) {
  nxRayportPrefs::TileActivationFilter* filter = nxgRayportPrefs.tileActivationFilter;
  const int n = static_cast<int>(tileOrder->size());
  const int T = ShareSize();
  const int count = static_cast<int>(passes.size());
  for (;;) {
    if (Stopping()) return;
    int target = ScanBoosted(lastPass);
    if (target == -2) return;
    auto lastScan = std::chrono::steady_clock::now();
    bool rendered = false, stopped = false;
    for (int i = 0; i < T; ++i) {
      if (Stopping()) {
        stopped = true;
        break;
      }
      // The filter's answers may change during a long round, so the target is refreshed at
      // intervals.
      if (std::chrono::steady_clock::now() - lastScan > kWait) {
        target = ScanBoosted(lastPass);
        if (target == -2) {
          stopped = true;
          break;
        }
        lastScan = std::chrono::steady_clock::now();
      }
      const int q = ((status->cursor + i) % T) * workers + worker % workers;
      if (q >= n || target < 0 || target >= count) continue;
      const int tile = (*tileOrder)[static_cast<size_t>(q)];
      int& next = (*tileNextPass)[static_cast<size_t>(tile)];
      if (filter->TargetPassForTile(target, tile, *engine) >= next) {
        status->state = kNxRayportBusy;
        const int x0 = tileSize * (tile % tilesAcross);
        const int y0 = tileSize * (tile / tilesAcross);
        if (RenderTile(x0, y0, tileSize, tileSize, true, passes[static_cast<size_t>(target)],
                       counter_))
          next = target + 1;
        rendered = true;
      }
    }
    if (stopped) {
      // The check at the top of the loop normally returns now; if a hold was released in the
      // meantime, the rounds carry on.
      if (rendered) continue;  // the scan then leaves
      return;
    }
    if (!rendered) return;
    std::lock_guard<std::mutex> lock(status->mutex);
    status->boostedPassDone = status->boostedPass;
  }
}

bool nxRayportRenderThreadFunction::RenderTile(int x0, int y0, int width, int height, bool boosted,
                                               const nxRayportPass& pass, unsigned long& counter) {
  {
    std::lock_guard<std::mutex> lock(status->mutex);
    int& samples = boosted ? status->boostedSamples : status->outerSamples;
    int& index = boosted ? status->boostedPass : status->outerPass;
    int& done = boosted ? status->boostedPassDone : status->outerPassDone;
    // The first tile of a new pass opens the record, marking the pass before it as the last one
    // done. The three fields change under one lock, so a reader who takes it never sees a new
    // index beside an old sample count.
    if (samples != pass.samples || index != pass.index || done != pass.index - 1) {
      samples = pass.samples;
      index = pass.index;
      done = pass.index - 1;
    }
  }
  // The scope restores the factor on each way out, including the early returns and an exception
  // from the trace.
  const StepFactorScope step(state->ThreadSlot().previewStepFactor,
                             pass.blockHeight == tileSize || !pass.refine ? 1.0f : 0.25f);
  const int faceHeight = views[0].height;
  // The six faces are stacked in one tall image, and the tile's top row picks the face for the
  // whole tile. With faces 512 high, row 1100 falls in face 2, which starts at row 1024.
  const int face = faceHeight > 0 ? std::min(5, std::max(0, y0 / faceHeight)) : 0;
  const int faceRow0 = face * faceHeight;
  const nxView& view = views[face];
  nxFImage& accum = *accumImage;
  nxFImage& display = *displayImage;
  const int W = accum.Width(), H = accum.Height();
  const int ox = accum.OriginX(), oy = accum.OriginY();
  const int xEnd = std::min(W, x0 + width), yEnd = std::min(H, y0 + height);
  const int bw = std::max(1, pass.blockWidth), bh = std::max(1, pass.blockHeight);
  const int m = pass.subsamplesPerSide;
  const int prefTile = nxgRayportPrefs.tileSize;
  const int ex = std::min(prefTile - 1, bw - 1), ey = std::min(prefTile - 1, bh - 1);
  const nxFColFilter identity;
  const nxFColFilter& filter = colourFilter ? *colourFilter : identity;
  // Each block is sampled for its last row and column and then filled back towards lower
  // coordinates. A block whose last pixel lies past the image edge is skipped, so its visible
  // pixels wait for a pass with smaller blocks.
  for (int y = y0 + bh - 1; y < yEnd; y += bh) {
    double jy = 0.5;
    // Drawn once per row of blocks, so its pixels share the vertical offset; the horizontal one is
    // drawn for each pixel.
    if (m < 2 && pass.jitter) jy = Uniform(*state);
    for (int x = x0 + bw - 1; x < xEnd; x += bw) {
      if (Stopping()) return false;
      nxFCol c;
      bool cut = false;
      if (m < 2) {
        const double jx = pass.jitter ? Uniform(*state) : 0.5;
        // Pixel centres lie on whole numbers here. For a block of 8 ending at x = 7, jx = 0.5
        // gives 3.5, the middle of pixels 0 to 7, and jx from 0 to 1 runs from 7.5 to -0.5, the
        // block's edges. The image origin is added last.
        const double sx = (x - bw * jx) + 0.5 + ox;
        const double sy = (oy + (y - bh * jy) + 0.5) - faceRow0;
        c = Sample(sx, sy, x, y, view, pass, counter);
      } else {
        const float inv = 1.0f / static_cast<float>(m * m);
        for (int iy = 0; iy < m && !cut; ++iy) {
          const double jyy = pass.jitter ? Uniform(*state) : 0.5;
          for (int ix = 0; ix < m; ++ix) {
            // Only an abort breaks off a pixel's subsamples; a hold waits for the check before the
            // next pixel.
            if (abortRequested->load()) {
              cut = true;
              break;
            }
            const double jx = pass.jitter ? Uniform(*state) : 0.5;
            // Splits the block into m by m cells with one sample in each. For m = 2, a block of 1
            // and no jitter, the samples lie at x + 0.25 and x - 0.25.
            const double sx = (x - ((ix + jx) / m) * bw) + 0.5 + ox;
            const double sy = (oy + (y - ((iy + jyy) / m) * bh) + 0.5) - faceRow0;
            c = c + Sample(sx, sy, x, y, view, pass, counter) * inv;
          }
        }
      }
      nxFCol& a = accum.Pixel(x, y);
      // A blend of 1 replaces the old colour, and smaller values move the mean towards the new
      // sample. The filter goes to the display image only, so later passes blend unfiltered
      // colours.
      a = nxFCol(a.r + (c.r - a.r) * pass.blend, a.g + (c.g - a.g) * pass.blend,
                 a.b + (c.b - a.b) * pass.blend);
      display.Pixel(x, y) = filter(a);
      // Copies the finished pixel over the rest of its block, up and to the left. For single-pixel
      // blocks both extents are 0 and nothing is copied.
      for (int dy = -ey; dy <= 0; ++dy)
        for (int dx = -ex; dx <= 0; ++dx) {
          if (dx == 0 && dy == 0) continue;
          const int fx = x + dx, fy = y + dy;
          if (fx < 0 || fy < 0) continue;
          accum.Pixel(fx, fy) = accum.Pixel(x, y);
          display.Pixel(fx, fy) = display.Pixel(x, y);
        }
      if (cut) return false;
    }
  }
  return true;
}

// Whether a pixel lies in the render window is decided by x and y, not by the jittered position,
// so its subsamples all take the same branch. Outside the window the result is an empty colour, or
// a trace in mode 0 with surface shading, atmosphere and refinement off.
nxFCol nxRayportRenderThreadFunction::Sample(double sx, double sy, int x, int y, const nxView& view,
                                             const nxRayportPass& pass, unsigned long& counter) {
  nxVector origin, target;
  view.ViewRayFromScreenPos(origin, target, sx, sy, 1e16);
  // The view returns both ray ends in its own space, and both must be moved to world space before
  // the ray is built.
  origin = view.WorldSpaceFromViewSpace(origin);
  target = view.WorldSpaceFromViewSpace(target);
  const nxRay ray(origin, target, 0);
  nxIntersection hit;
  const double time = 0.0;
  const bool inside =
      x >= view.windowX0 && x < view.windowX1 && y >= view.windowY0 && y < view.windowY1;
  if (inside)
    return nxRayportEngine::TracePixel(*state, time, ray, hit, 1, counter, pass.shadingMode,
                                       pass.shadeSurfaces, pass.atmosphere, pass.refine,
                                       backgroundTint);
  if (!nxgRayportPrefs.traceOutsideWindow) return nxFCol();
  return nxRayportEngine::TracePixel(*state, time, ray, hit, 1, counter, 0, false, false, false,
                                     backgroundTint);
}
