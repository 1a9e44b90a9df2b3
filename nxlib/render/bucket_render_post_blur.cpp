// The depth-of-field post blur of a bucket: every sub-pixel gathers the sub-pixels of nearby
// pixels whose circles of confusion, seen from its own lens position, cover it.
#include <algorithm>
#include <cmath>
#include <random>

#include "nxlib/render/bucket_render.h"
#include "nxlib/render/pixel_reconstruction.h"
#include "nxlib/render/render_target.h"
#include "nxlib/render/sample_pattern.h"
#include "nxlib/render/view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps a divisor away from zero without changing its sign: with a guard of 1e-6, -1e-9 becomes
// -1e-6 and zero becomes +1e-6.
inline double SignedGuard(double v, double guard) {
  return std::fabs(v) <= guard ? (v < 0.0 ? -guard : guard) : v;
}

}  // namespace

// Takes one square off the stack and blurs it, drops it or replaces it by its quarters, so a large
// square takes many calls. Returns 0 for an empty stack or a corner left of or above the window,
// otherwise 1.
int nxBucketRender::PostBlurSubPixelFromStack() {
  if (postBlurStack_.Empty()) return 0;
  const nxSubregion e = postBlurStack_.Top();
  postBlurStack_.Pop();
  const int aa = AA();
  const nxView& bv = *bucketView_;
  if (e.x < aa * bv.windowX0 || e.y < aa * bv.windowY0) return 0;
  if (e.x >= aa * bv.windowX1 || e.y >= aa * bv.windowY1) return 1;
  if (e.size < 2) {
    PostBlurSubPixel(e.x, e.y);
    return 1;
  }
  // The last quadrant pushed is blurred first; a full stack drops the rest.
  const int h = e.size / 2;
  // Halving rounds down, so a square is covered completely when its size is a power of two.
  const nxSubregion quarters[4] = {{e.x, e.y, h, 0, 1},
                                   {e.x + h, e.y, h, 0, 1},
                                   {e.x, e.y + h, h, 0, 1},
                                   {e.x + h, e.y + h, h, 0, 1}};
  for (const nxSubregion& q : quarters)
    if (!postBlurStack_.Push(q)) break;
  return 1;
}

// Reads sampleBuffer_ but writes postBlurBuffer_, so sub-pixels blurred later still gather
// unblurred samples.
void nxBucketRender::PostBlurSubPixel(int sx, int sy) {
  if (!sampleBuffer_.HasPixels() || !postBlurBuffer_.HasPixels() || !depthMap_ ||
      !depthMap_->HasPixels())
    return;
  const int n = sampleBuffer_.Channels() / 3;
  if (n <= 0) return;
  const int aa = AA();
  const int m = margin_;
  const nxView& bv = *bucketView_;
  const nxView* targetView = currentTarget_ && currentTarget_->view ? currentTarget_->view : &bv;
  const double spread = std::min(static_cast<double>(aa), 2.0 * std::sqrt(static_cast<double>(aa)));
  const double fx = targetView->focalPixelsX * spread;
  const double fy = targetView->focalPixelsY * spread;
  const int rx = aa * m, ry = aa * m;
  const double F = SignedGuard(bv.focusDistance, 1e-12);
  const double A = bv.dofRadius;

  double lx = 0.0, ly = 0.0;
  if (A > 1e-6 && samplePattern_) {
    const int i = samplePattern_->PatternIndex(sx, sy);
    lx = samplePattern_->LensX(i) / A;
    ly = samplePattern_->LensY(i) / A;
  }

  postBlurGather_.clear();
  postBlurGather_.reserve(static_cast<size_t>((2 * rx + 1) * (2 * ry + 1)));
  const int wx0 = aa * bv.windowX0, wy0 = aa * bv.windowY0;
  const int wx1 = aa * bv.windowX1, wy1 = aa * bv.windowY1;
  // Steps of a whole pixel visit the same sub-pixel place in the neighbours: a margin of 10 gives
  // at most 21 x 21 candidates, whatever the anti-aliasing.
  for (int y = sy - ry; y <= sy + ry; y += aa) {
    if (y < wy0 || y >= wy1) continue;
    for (int x = sx - rx; x <= sx + rx; x += aa) {
      if (x < wx0 || x >= wx1) continue;
      const float d = depthMap_->Pixel(x - depthMap_->OriginX(), y - depthMap_->OriginY());
      const double D = std::fabs(d) <= 1e-6f ? (d < 0.0f ? -1e6 : 1e6) : 1.0 / d;
      // The depth map holds reciprocal distances. With F = 10 and A = 0.5, D = 5 gives c = -0.05,
      // D = 10 gives 0, and c nears A / F = 0.05 far away.
      const double c = (D - F) * A / SignedGuard(D * F, 1e-12);
      const double px =
          std::max(-static_cast<double>(rx), std::min(static_cast<double>(rx), fx * c));
      const double py =
          std::max(-static_cast<double>(ry), std::min(static_cast<double>(ry), fy * c));
      // The lens position shifts the circle's centre. The sub-pixel itself lands at (lx, ly) or
      // nearer the centre, while a neighbour in focus, with px near 0, gives a huge quotient and
      // is skipped.
      const double u = (sx - (x - lx * px)) / SignedGuard(px, 1e-6);
      const double v = (sy - (y - ly * py)) / SignedGuard(py, 1e-6);
      if (u * u + v * v > 1.0) continue;
      // The weight falls with the circle's area in pixels: 2 for a point, about 0.48 when px and
      // py equal aa.
      const double weight = 2.0 / (1.0 + kPi * (px / aa) * (py / aa));
      postBlurGather_.push_back({x, y, d, static_cast<float>(weight)});
    }
  }

  // Equal depths come in random order: shuffled first, then sorted nearest first.
  std::random_device device;
  std::mt19937 twister(device());
  for (size_t k = 1; k < postBlurGather_.size(); ++k) {
    std::uniform_int_distribution<size_t> pick(0, k);
    std::swap(postBlurGather_[k], postBlurGather_[pick(twister)]);
  }
  std::stable_sort(
      postBlurGather_.begin(), postBlurGather_.end(),
      [](const PostBlurGather& a, const PostBlurGather& b) { return a.depth > b.depth; });

  postBlurSum_.assign(static_cast<size_t>(3 * n), 0.0f);
  float sum = 0.0f;
  for (const PostBlurGather& g : postBlurGather_) {
    // Nearer samples hide farther ones: three of weight 0.5 add 0.5, 0.33 and 0.27, which passes 1
    // and ends the gather. The negated test also stops on a NaN sum.
    if (!(sum < 1.0f)) break;
    const float w = g.weight / (1.0f + sum);
    const float* source = nxTripleAt(sampleBuffer_, g.x, g.y, 0);
    for (int k = 0; k < 3 * n; ++k) postBlurSum_[static_cast<size_t>(k)] += w * source[k];
    sum += w;
  }
  const float scale = sum > 1e-6f ? 1.0f / sum : 1.0f;
  float* target = nxTripleAt(postBlurBuffer_, sx, sy, 0);
  for (int k = 0; k < 3 * n; ++k) target[k] = postBlurSum_[static_cast<size_t>(k)] * scale;
  MarkDirty(sx / aa, sy / aa, sx / aa + m, sy / aa + m);
}
