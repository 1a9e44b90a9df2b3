// Robust adaptive sampling of a bucket: squares cut into 4 x 4 cells that are sampled where their
// neighbourhood is noisy and filled by interpolation elsewhere, with the path tracer's sample
// scales and direction-bin weights set per cell from the neighbourhood's elements.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "nxlib/foundation/mix64.h"
#include "nxlib/image/image_list.h"
#include "nxlib/raytrace/path_trace.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/render.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/robust_sampling.h"
#include "nxlib/render/subregion_sampling.h"
#include "nxlib/render/view.h"

namespace {

// The direction-bin elements: 27 triples from this element type's slot on.
constexpr int kDirectionBinElement = 32;

// The eight images whose noise balances the lobe scales, in the order the balance reads them.
constexpr nxRenderElementType kLobeElements[8] = {lvSurfIndirectDiffRefl,
                                                  lvSurfIndirectDiffTrans,
                                                  lvSurfIndirectSpecRefl,
                                                  lvSurfIndirectSpecTrans,
                                                  lvAtmoRgb,
                                                  lvCloudRgb,
                                                  lvSurfEmit,
                                                  lvSurfDirect};

// The thread's overrides as the sampler found them; restored on every way out of a cell.
struct SavedOverrides {
  // Must be built before the cell writes its overrides, since it copies the thread's values as
  // they are now. With a null engine it does nothing, and neither does the destructor.
  SavedOverrides(nxPathTrace::Engine* e, int slot) : engine(e), slot(slot) {
    if (!engine) return;
    const nxPathTrace::ThreadData& t = engine->Thread(slot);
    std::copy(t.sampleScale, t.sampleScale + 5, scales);
    bins = t.binWeights;
  }
  // Runs at the end of each sampled cell, on an early return and when a shader throws, so a cell's
  // settings cannot leak into the next one.
  ~SavedOverrides() {
    if (!engine) return;
    nxPathTrace::ThreadData& t = engine->Thread(slot);
    std::copy(scales, scales + 5, t.sampleScale);
    t.binWeights = bins;
  }
  SavedOverrides(const SavedOverrides&) = delete;
  SavedOverrides& operator=(const SavedOverrides&) = delete;
  nxPathTrace::Engine* engine;
  int slot;
  float scales[5] = {1, 1, 1, 1, 1};
  nxPathTrace::BinWeights bins;
};

}  // namespace

// Handles one square per call. Returns 0 when no square is left, when the square starts before the
// robust area or when a sample or fill fails; otherwise 1, also for squares it drops or merely
// splits.
int nxBucketRender::RenderAdaptive(nxRenderState& state) {
  const nxBucketRenderSettings& st = *settings_;
  const int s = nxFirstSampleSpacing(st.firstSamplingLevel);
  if (s == 1) return RenderSubregionStandard(state);
  nxSubregion region;
  // The stack of fresh squares is emptied before the queue of refined ones. The queue is first in,
  // first out, so a size is finished before the next smaller one starts and a cell's noise window
  // can read its neighbours' coarser samples.
  if (!subregions_.Empty()) {
    region = subregions_.Top();
    subregions_.Pop();
  } else if (!refinedSquares_.empty()) {
    region = refinedSquares_.front();
    refinedSquares_.pop_front();
  } else {
    return 0;
  }
  if (!sampleRecordBuffer_.HasPixels() || sampleRecordBuffer_.Channels() / 3 <= 0) return 1;
  const int aa = AA();
  const nxView& bv = *bucketView_;
  const int wx0 = aa * bv.windowX0, wy0 = aa * bv.windowY0;
  const int wx1 = aa * bv.windowX1, wy1 = aa * bv.windowY1;
  if (region.x < robustX0_ || region.y < robustY0_) return 0;
  const int R = region.size;
  // Each square samples the area ending 8 sub-pixels beyond its own corner.
  const int X0 = region.x - R + 8, Y0 = region.y - R + 8;
  if (X0 >= wx1 || Y0 >= wy1) return 1;
  if (R <= 8 * s) {
    // Over the pads only as far as the decisions over the kept sub-pixels read.
    const int reach = nxRobustReach(R);
    // Leaving here queues no quarters, so the finer squares below this one are dropped with it.
    if (X0 + R <= keptX0_ - reach || X0 >= keptX1_ + reach || Y0 + R <= keptY0_ - reach ||
        Y0 >= keptY1_ + reach)
      return 1;
  }
  if (R > 8 * s) {
    const int h = R / 2;
    // The quarters keep flag 1: nothing has been sampled yet, so they still count as fresh.
    const nxSubregion quarters[4] = {{region.x, region.y, h, 0, 1},
                                     {region.x + h, region.y, h, 0, 1},
                                     {region.x, region.y + h, h, 0, 1},
                                     {region.x + h, region.y + h, h, 0, 1}};
    for (const nxSubregion& q : quarters) subregions_.Push(q);
    return 1;
  }

  const bool fresh = region.flag == 1;
  // Cell size. Samples sit at cell corners, centres and edge midpoints, so their spacing is U / 2
  // = R / 8.
  const int U = R / 4;
  const nxFImageList* list = currentTarget_ ? currentTarget_->images : nullptr;
  unsigned long rgb = 0;
  const float e =
      list && list->FindType(lvRgb, rgb) ? static_cast<float>(list->Exposure(rgb)) : 1.0f;
  const nxFCol w(e, e, e);

  // Overrides of the path tracer, decided per render and applied per cell.
  const bool pathTracing = state.context && state.context->pathTracing;
  // Lobe scales are steered by default when path tracing; bin weights only when the developer
  // controls ask for them.
  bool elemental = pathTracing, binned = false;
  const nxRenderDeveloperControls* dev = render_ ? render_->DeveloperControls() : nullptr;
  if (pathTracing && dev && dev->override_pt_settings) {
    elemental = dev->_pt_elementalAdaptive != 0;
    binned = dev->_pt_binnedAdaptive != 0;
  }
  // Only an engine that exists is steered: creating one here would race between workers.
  nxPathTrace::Engine* engine =
      (elemental || binned) && render_ ? render_->PathTracerIfCreated() : nullptr;
  const int slot = state.context ? state.context->threadSlot : 0;
  unsigned long binSlot = 0;
  const bool hasBins =
      list && list->FindType(static_cast<nxRenderElementType>(kDirectionBinElement), binSlot);
  unsigned long lobeSlots[8] = {};
  bool hasLobeImages = list != nullptr;
  // Stops at the first image missing from the list; the balance needs all eight.
  for (int k = 0; k < 8 && hasLobeImages; ++k)
    hasLobeImages = list->FindType(kLobeElements[k], lobeSlots[k]);
  // Doubles each time R halves: with antiAliasing 8 and a noise threshold of 0.075 it is 0.0375 at
  // R = 16 and 0.075 at R = 8, so finer cells tolerate more noise.
  const double threshold = static_cast<double>(st.antiAliasing) / R * st.pixelNoiseThreshold;
  nxRenderWindow frame;
  if (currentTarget_) frame = currentTarget_->PassFrame();
  const int frameX0 = aa * (frame.x0 - margin_), frameY0 = aa * (frame.y0 - margin_);

  bool skippedCell = false;
  for (int j = 0; j < 4; ++j) {
    const int Y = Y0 + j * U;
    const int cy = Y + R / 8;
    // Tests the centre, not the corner: a cell straddling the window's edge still gets the samples
    // that fall inside.
    if (cy < wy0) continue;
    for (int i = 0; i < 4; ++i) {
      const int X = X0 + i * U;
      const int cx = X + R / 8;
      // Four cells back and five on, clipped to the window with inclusive ends. A cell at 0 with U
      // = 4 reads from -16 to 20 before clipping.
      const int nx0 = std::max(X - 4 * U, wx0), nx1 = std::min(X + 5 * U, wx1 - 1);
      const int ny0 = std::max(Y - 4 * U, wy0), ny1 = std::min(Y + 5 * U, wy1 - 1);

      bool needs = fresh;
      if (!needs) {
        // A threshold of practically zero samples every cell, and keeps the logarithm below away
        // from zero.
        if (threshold <= 1e-6) {
          needs = true;
        } else {
          // Jittered by up to e^0.35 either way, so sampled and filled areas leave no seams; the
          // draw is the cell's own, from its place in the frame and its size.
          const uint64_t key = static_cast<uint32_t>(X - frameX0) |
                               static_cast<uint64_t>(static_cast<uint32_t>(Y - frameY0)) << 32;
          const float u = static_cast<float>(static_cast<uint32_t>(
                              nxMix64(key ^ nxMix64(static_cast<uint64_t>(R))) >> 32)) *
                          2.3283064e-10f;
          // Equals threshold * e^(0.7u - 0.35) with u from 0 to 1; a threshold of 0.0375 ends up
          // between about 0.026 and 0.053.
          const double t = std::exp(0.7 * u + std::log(threshold) - 0.35);
          needs = nxEstimateRegionNoise(nx0, ny0, nx1, ny1, U, sampleBuffer_, 0, w, true) > t;
        }
      }
      if (!needs) {
        skippedCell = true;
        // Filling needs the cell's corner inside the window; otherwise the cell is passed over but
        // still counts as skipped.
        if (X >= wx0 && Y >= wy0 && !RefineBlock(state, X, Y, U, true, false)) return 0;
        continue;
      }

      // Stays at its defaults for fresh squares or when the bin images are missing, and is still
      // applied if binned is set.
      nxPathTrace::BinWeights bins;
      if (binned && !fresh && hasBins) {
        float n[nxPathTrace::kDirectionBins], m[nxPathTrace::kDirectionBins];
        float N = 0.0f, M = 0.0f;
        for (int b = 0; b < nxPathTrace::kDirectionBins; ++b) {
          const int triple = static_cast<int>(binSlot) + b;
          n[b] = std::max(
              0.0f, nxEstimateRegionNoise(nx0, ny0, nx1, ny1, U, sampleBuffer_, triple, w, false));
          m[b] = std::max(0.0f, nxEstimateRegionBrightness(nx0, ny0, nx1, ny1, U, sampleBuffer_,
                                                           triple, w, false));
          N = std::max(N, n[b]);
          M = std::max(M, m[b]);
        }
        // Near zero the reciprocal is replaced by 1e6, so an all-black or noiseless neighbourhood
        // gives shares of 0 instead of dividing by zero.
        const float invN = std::fabs(N) <= 1e-6f ? (N < 0.0f ? -1e6f : 1e6f) : 1.0f / N;
        const float invM = std::fabs(M) <= 1e-6f ? (M < 0.0f ? -1e6f : 1e6f) : 1.0f / M;
        bins.sum = 0.0f;
        for (int b = 0; b < nxPathTrace::kDirectionBins; ++b) {
          // A bin that is both noisiest and brightest normally gets 1; one that is brightest but
          // noiseless gets 0.5.
          bins.weights[b] = 0.5f * n[b] * invN + 0.5f * m[b] * invM;
          bins.sum += bins.weights[b];
        }
        // The factor is 1/27, which makes this the mean weight of the 27 bins.
        bins.uniformProbability = bins.sum * 0.037037037f;
      }
      float scales[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      if (elemental && !fresh && hasLobeImages) {
        float noise[8];
        for (int k = 0; k < 8; ++k)
          noise[k] = nxEstimateRegionNoise(nx0, ny0, nx1, ny1, U, sampleBuffer_,
                                           static_cast<int>(lobeSlots[k]), w, false);
        // The last four noises are not lobes of their own; their sum tells how far other noise
        // hides the indirect part. The argument order relies on kLobeElements.
        nxAdaptiveLobeScales(noise[0], noise[1], noise[2], noise[3],
                             noise[4] + noise[5] + noise[6] + noise[7], scales);
      }

      if (cx < wx0) continue;
      SavedOverrides saved(engine, slot);
      if (engine) {
        nxPathTrace::ThreadData& t = engine->Thread(slot);
        // The four lobe scales go to entries 1 to 4; entry 0 is only touched by binned sampling.
        // Fresh squares write 1 here.
        if (elemental) std::copy(scales, scales + 4, t.sampleScale + 1);
        if (binned) {
          t.sampleScale[0] = 1.0f;
          t.binWeights = bins;
        }
      }
      // A refined cell takes its centre and two midpoints, at most 48 samples a square. Its corner
      // lies on the grid of the coarser pass, whose spacing was U, so only fresh squares trace it,
      // for up to 64.
      if (!TraceSample(state, cx, cy)) return 0;
      if (X >= wx0 && !TraceSample(state, X, cy)) return 0;
      if (Y >= wy0) {
        if (!TraceSample(state, cx, Y)) return 0;
        if (fresh && X >= wx0 && !TraceSample(state, X, Y)) return 0;
      }
    }
  }

  // A square of 8 has already reached a spacing of one sub-pixel, so refinement ends there.
  if (R > 8) {
    const int h = R / 2;
    // Tells the quarters that at least one cell here was filled rather than traced.
    const unsigned char level = skippedCell ? 1 : 0;
    const nxSubregion quarters[4] = {{region.x, region.y, h, level, 0},
                                     {region.x + h, region.y, h, level, 0},
                                     {region.x, region.y + h, h, level, 0},
                                     {region.x + h, region.y + h, h, level, 0}};
    refinedSquares_.insert(refinedSquares_.end(), quarters, quarters + 4);
  }
  return 1;
}
