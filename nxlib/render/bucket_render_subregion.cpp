// Standard sub-region sampling: first-sampling blocks traced at their corners and refined by
// corner contrast, quiet blocks filled with averaged sample records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "nxlib/image/image_list.h"
#include "nxlib/render/bucket_render.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/subregion_sampling.h"
#include "nxlib/render/view.h"

// Gives the distance between first samples in sub-pixels: level -2 gives 32, level 0 gives 8,
// level 3 gives 1. A level outside -2..3, on either side, gives the coarse 64.
int nxFirstSampleSpacing(int level) {
  static constexpr int kSpacing[6] = {32, 16, 8, 4, 2, 1};
  return level >= -2 && level <= 3 ? kSpacing[level + 2] : 64;
}

// Turns a colour into one perceptual brightness, so that RefineBlock can compare dark and bright
// corners on one scale. The new curve bounds each channel first (1 maps to 1, huge values approach
// 1.6), so a very bright highlight adds little more contrast. The old one takes the absolute value
// after weighting, so channels of opposite sign cancel. floor6 keeps the base of the power at 1e-6
// or more, black included.
double nxContrastCurve(const nxFCol& c, bool newCurve) {
  auto floor6 = [](double l) { return l - 1e-6 < 0.0 ? 1e-6 : (l - 1e-6) + 1e-6; };
  if (newCurve) {
    auto sat = [](double v) { return 1.6 * std::fabs(v) / (std::fabs(v) + 0.6); };
    const double l = 0.2125 * sat(c.r) + 0.7152 * sat(c.g) + 0.0724 * sat(c.b);
    return 1.1 * std::pow(floor6(l), 0.6);
  }
  const double l = std::fabs(0.2125 * c.r + 0.7152 * c.g + 0.0724 * c.b);
  return std::pow(floor6(l), 0.4);
}

int nxBucketRender::RenderSubregionFromStack() {
  return settings_->robust ? RenderAdaptive(*state_) : RenderSubregionStandard(*state_);
}

// Handles one block from the stack per call: it either splits the block into quarters for later
// calls or samples it now. It returns 0 when the stack is empty, the block starts before the
// window or a trace fails, and 1 otherwise, also for blocks it skips.
int nxBucketRender::RenderSubregionStandard(nxRenderState& state) {
  if (subregions_.Empty()) return 0;
  const nxSubregion region = subregions_.Top();
  subregions_.Pop();
  const int aa = AA();
  const nxView& bv = *bucketView_;
  if (region.x < aa * bv.windowX0 || region.y < aa * bv.windowY0) return 0;
  // The window is half open, so a block starting on its far edge lies wholly outside and counts as
  // done.
  if (region.x >= aa * bv.windowX1 || region.y >= aa * bv.windowY1) return 1;
  const int s = nxFirstSampleSpacing(settings_->firstSamplingLevel);
  if (s >= region.size || region.size <= 1) {
    // Blocks over the sampling pads serve the blocks over the bucket and its margin: before those
    // nothing; the next block beyond them whole, since its first column and row are the far
    // corners of theirs; further on the corner alone, for that block's decision.
    const int m = margin_;
    // With aa 4, ownX1_ 16, margin 2 and spacing 8, the margin ends at 72 and x1 is 80: the block
    // at 72 is still refined whole, the one at 80 gives its corner only.
    const int x1 = aa * (ownX1_ + m) + s, y1 = aa * (ownY1_ + m) + s;
    if (region.x + region.size <= aa * (ownX0_ - m) || region.y + region.size <= aa * (ownY0_ - m))
      return 1;
    // Only the top-left corner is traced here. The other three are the top-left corners of the
    // blocks to the right, below and diagonal, which came earlier.
    if (!TraceSample(state, region.x, region.y)) return 0;
    if (region.x >= x1 || region.y >= y1) return 1;
    if (region.size > 1) return RefineBlock(state, region.x, region.y, region.size, false, true);
    return 1;
  }
  // Quarters pushed top-left first are taken bottom-right first, so every block comes after the
  // neighbours whose corners it shares.
  const int h = region.size / 2;
  const nxSubregion quarters[4] = {{region.x, region.y, h, 0, 1},
                                   {region.x + h, region.y, h, 0, 1},
                                   {region.x, region.y + h, h, 0, 1},
                                   {region.x + h, region.y + h, h, 0, 1}};
  // The stack makes this depth first: the bottom-right quarter is split and sampled to its end
  // before the bottom-left one is taken.
  for (const nxSubregion& q : quarters) subregions_.Push(q);
  return 1;
}

// Fills a block whose four corners already hold samples by adding its centre, left middle and top
// middle, then repeating on the quarters. The right and bottom middles belong to the neighbours on
// those sides, so those must be refined first. Without recurse it adds one level only;
// interpolateOnly skips the contrast test and averages throughout. A failed trace returns 0
// through all levels.
int nxBucketRender::RefineBlock(nxRenderState& state, int x, int y, int size, bool interpolateOnly,
                                bool recurse) {
  const int aa = AA();
  const nxView& bv = *bucketView_;
  const int X1 = aa * bv.windowX1, Y1 = aa * bv.windowY1;
  if (x >= X1 || y >= Y1) return 1;
  if (!sampleRecordBuffer_.HasPixels() || !sampleBuffer_.HasPixels()) return 1;
  // A record is a row of float triples, the last of which holds the depth as a double. At least
  // that one triple must exist, or the count of values below would be negative.
  const int m = sampleRecordBuffer_.Channels() / 3;
  if (m <= 0) return 1;
  // A far corner outside the window falls back to the near column or row: with X1 64, a block at
  // 56 of size 8 gets x2 56. The near samples then count twice in the contrast and the averages.
  const int x2 = x + size < X1 ? x + size : x;
  const int y2 = y + size < Y1 ? y + size : y;
  const nxBucketRenderSettings& st = *settings_;
  const nxFImageList* list = currentTarget_ ? currentTarget_->images : nullptr;

  bool smooth = interpolateOnly;
  if (!smooth) {
    unsigned long rgb = 0;
    const float e =
        list && list->FindType(lvRgb, rgb) ? static_cast<float>(list->Exposure(rgb)) : 1.0f;
    auto corner = [&](int cx, int cy) {
      const float* t = nxTripleAt(sampleBuffer_, cx, cy, 0);
      return nxFCol(t[0] * e, t[1] * e, t[2] * e);
    };
    const nxFCol c[4] = {corner(x, y), corner(x2, y), corner(x, y2), corner(x2, y2)};
    const nxFCol mean((c[0].r + c[1].r + c[2].r + c[3].r) / 4.0f,
                      (c[0].g + c[1].g + c[2].g + c[3].g) / 4.0f,
                      (c[0].b + c[1].b + c[2].b + c[3].b) / 4.0f);
    // The curve is applied to the mean colour, not averaged over the corners. With the old curve,
    // two black and two white corners give a tm of about 0.76 and a w of about 1.99.
    const double tm = nxContrastCurve(mean, st.newCurve);
    double w = 0.0;
    for (const nxFCol& ck : c) w += std::fabs(nxContrastCurve(ck, st.newCurve) - tm);
    const int spacing = nxFirstSampleSpacing(st.firstSamplingLevel);
    // The limit rises as blocks shrink: with antiAliasing 4 and threshold 0.1 it is 0.05 at size 8
    // and 0.2 at size 2. The cast keeps 4 / 8 from becoming 0, and the 0.0001 keeps rounding noise
    // in a flat block from causing traces at threshold 0.
    const bool refine =
        size > spacing ||
        w - 0.0001 > (static_cast<double>(st.antiAliasing) / size) * st.pixelNoiseThreshold;
    smooth = !refine;
  }
  const int h = size / 2;
  // A block of size 2 is complete after its three new points. A block of 4 therefore ends with its
  // corner, 3 points and 4 times 3 more, which are all 16 sub-pixels.
  const bool deeper = recurse && h > 1;

  if (!smooth) {
    // Bottom-right goes first, as its quarter needs only the new centre besides points of the
    // neighbours. The top-left quarter goes last, since its other three corners are the points
    // added here.
    if (!TraceSample(state, x + h, y + h)) return 0;
    if (deeper && !RefineBlock(state, x + h, y + h, h, interpolateOnly, true)) return 0;
    if (!TraceSample(state, x, y + h)) return 0;
    if (deeper && !RefineBlock(state, x, y + h, h, interpolateOnly, true)) return 0;
    if (!TraceSample(state, x + h, y)) return 0;
    if (deeper && !RefineBlock(state, x + h, y, h, interpolateOnly, true)) return 0;
    if (deeper && !RefineBlock(state, x, y, h, interpolateOnly, true)) return 0;
    return 1;
  }

  // The records of the four corners (elements and both opacities) and their depths, and the
  // averaged record, in the renderer's scratch taken as a stack: the nested blocks take theirs
  // above, and a block's are found again by place, the scratch possibly moved by a nested block.
  const int values = 3 * (m - 1);
  const size_t base = refineScratchTop_;
  const size_t need = base + 5 * static_cast<size_t>(values);
  if (refineScratch_.size() < need) refineScratch_.resize(need);
  refineScratchTop_ = need;
  // Gives the scratch back on every way out, including the early returns after a failed nested
  // block.
  struct Restore {
    size_t& top;
    size_t to;
    ~Restore() { top = to; }
  } restore{refineScratchTop_, base};
  double depths[4];
  // Corner order is top-left, top-right, bottom-left, bottom-right; the index lists passed to add
  // rely on it.
  const int cx[4] = {x, x2, x, x2}, cy[4] = {y, y, y2, y2};
  for (int i = 0; i < 4; ++i) {
    const float* record = nxTripleAt(sampleRecordBuffer_, cx[i], cy[i], 0);
    std::copy(record, record + values,
              refineScratch_.begin() + static_cast<std::ptrdiff_t>(base) + i * values);
    // Copied bytewise because the floats need not be aligned for a double.
    std::memcpy(&depths[i], record + values, sizeof(double));
  }
  unsigned long rateSlot = 0;
  // The slot must lie among the element triples before the depth, or clearing it would write past
  // the averaged record.
  const bool hasRate =
      list && list->FindType(lvSampleRate, rateSlot) && static_cast<int>(rateSlot) < m - 1;
  // Writes the plain mean of the listed corners as a sample. The pointers are taken anew on each
  // call, because a nested block may have resized the scratch since the last one. The sample rate
  // is set to zero instead of averaged.
  auto add = [&](int sx, int sy, std::initializer_list<int> from) {
    const float* corners = refineScratch_.data() + base;
    float* averaged = refineScratch_.data() + base + 4 * static_cast<size_t>(values);
    const float weight = 1.0f / static_cast<float>(from.size());
    std::fill(averaged, averaged + values, 0.0f);
    double depth = 0.0;
    for (int i : from) {
      for (int v = 0; v < values; ++v) averaged[v] += corners[i * values + v];
      depth += depths[i];
    }
    for (int v = 0; v < values; ++v) averaged[v] *= weight;
    depth *= weight;
    if (hasRate)
      for (int c = 0; c < 3; ++c) averaged[3 * rateSlot + c] = 0.0f;
    AddSample(sx, sy, averaged, depth, false);
  };
  // Corner depths 2, 4, 6 and 8 give 5 at the centre, 4 at the left middle and 3 at the top
  // middle.
  add(x + h, y + h, {0, 1, 2, 3});
  if (deeper && !RefineBlock(state, x + h, y + h, h, interpolateOnly, true)) return 0;
  add(x, y + h, {0, 2});
  if (deeper && !RefineBlock(state, x, y + h, h, interpolateOnly, true)) return 0;
  add(x + h, y, {0, 1});
  if (deeper && !RefineBlock(state, x + h, y, h, interpolateOnly, true)) return 0;
  if (deeper && !RefineBlock(state, x, y, h, interpolateOnly, true)) return 0;
  return 1;
}
