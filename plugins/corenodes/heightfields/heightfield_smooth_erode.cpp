// HeightfieldSmoothErode: the slope, the downhill ray and its candidates, sample by sample.
#include "plugins/corenodes/heightfields/heightfield_smooth_erode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_frame.h"
#include "plugins/corenodes/heightfields/erosion_kernel.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

// Lowers samples towards lower ground on their downhill side. HfOperateImp passes SmoothErode to
// the shared evaluation helper. SmoothErode copies the input, converts the radius from metres to
// samples and builds a cone of weights; then, for each sample, it estimates the slope, points a
// ray downhill and keeps the lowest blend found around that ray. Heights are read from the input
// and written to this node's own grid, so an eroded sample never feeds into the next one.
HeightfieldSmoothErode::HeightfieldSmoothErode() {
  HfSetParamsMayAffectPreviews(false);
  erosion::SetHint(radiusHint_, 0.0, 1000.0, 0.0);
  Gui(kNxGuiBeginHidden);
  Param(smooth, "smooth", 1);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiBeginLabelGroup);
  Param(smoothRadius, "smooth_radius", 10.0, &radiusHint_);
  Gui(kNxGuiEndLabelGroup);
}

HeightfieldSmoothErode::~HeightfieldSmoothErode() = default;

void HeightfieldSmoothErode::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer);
}

int HeightfieldSmoothErode::HfOperateImp() {
  return erosion::SelfEvaluate(*this, [this] { return SmoothErode(); });
}

int HeightfieldSmoothErode::SmoothErode() {
  using erosion::Clamp;
  nxFloatMap::Cleanup();
  const nxHeightfield* input = HfInput();
  if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1) return HfMakeZeroGrid(*this) ? 1 : 0;
  nxMersenneTwister r;
  // The fixed seed makes repeated runs on the same input give the same grid. Two numbers are drawn
  // per sample in row order, so changing the loop order or the number of draws changes the output.
  r.sgenrand(0);
  ReportProgress(progressId_, erosion::text::kSmoothEroding, 0.0f, -1.0f);
  const int w = input->HfXPnts();
  const int h = input->HfYPnts();
  // The rows a stop leaves unreached keep the input's samples.
  if (!erosion::CopyInput(*this, *input)) return 0;
  const float rx = static_cast<float>(smoothRadius / HfGuardedDivisor(input->HfXScale()));
  const float ry = static_cast<float>(smoothRadius / HfGuardedDivisor(input->HfYScale()));
  // A kernel wider than the grid adds only clamped copies of the edge; a scale near 0 would
  // otherwise ask for one beyond any allocation.
  const int limit = std::max(w, h);
  auto half = [limit](float radius) {
    const double c = std::ceil(static_cast<double>(radius));
    // Written as a negation so that a NaN radius, like a zero or negative one, gives a kernel of
    // the centre alone. The comparison with limit stays in double because a huge value must not be
    // cast to int.
    if (!(c > 0.0)) return 0;
    return c >= limit ? limit : static_cast<int>(c);
  };
  const int hx = half(rx);
  const int hy = half(ry);
  const int kw = 2 * hx + 1;
  const std::unique_ptr<float[]> kernel = ErosionMakeKernel(kw, 2 * hy + 1, rx, ry, false);
  auto in = [input, w, h](int x, int y) { return input->HfScanlineRaw(Clamp(y, h))[Clamp(x, w)]; };
  for (int y = 0; y < h; ++y) {
    if (!ReportProgress(progressId_, erosion::text::kSmoothEroding,
                        static_cast<float>(y) / static_cast<float>(h), -1.0f))
      return 0;
    float* out = &Pixel(0, y);
    for (int x = 0; x < w; ++x) {
      const float hc = in(x, y);
      float result = hc;
      double gx = 0.0, gy = 0.0;
      // Averages the slope over neighbours off both axes, weighted by the cone. Row dy = 0 and
      // column dx = 0 are left out because each would divide by zero.
      for (int dy = -hy; dy <= hy; ++dy) {
        if (dy == 0) continue;
        for (int dx = -hx; dx <= hx; ++dx) {
          const float k = kernel[static_cast<size_t>(dy + hy) * kw + (dx + hx)];
          if (k == 0.0f || dx == 0) continue;
          const float dh = in(x + dx, y + dy) - hc;
          gx += (dh / static_cast<float>(dx)) * k;
          gy += k * (dh / static_cast<float>(dy));
        }
      }
      // The tiny jitter gives flat ground a direction to normalise. The first draw goes to y and
      // the second to x; swapping them would change the results.
      const double a = erosion::Draw(r);
      const double b = erosion::Draw(r);
      gx += (b - 0.5) * 0.0001;
      gy += (a - 0.5) * 0.0001;
      double nx = -gx, ny = -gy;
      erosion::Normalise(nx, ny);
      for (int dy = -hy; dy <= hy; ++dy) {
        for (int dx = -hx; dx <= hx; ++dx) {
          const float k = kernel[static_cast<size_t>(dy + hy) * kw + (dx + hx)];
          if (k == 0.0f) continue;
          // t is the distance along the ray and off the distance from it, which holds only while
          // (nx, ny) has unit length. Negative t means uphill of the sample.
          const double t = nx * dx + ny * dy;
          if (t < 0.0) continue;
          const float off = static_cast<float>(
              std::sqrt((dy - ny * t) * (dy - ny * t) + (dx - nx * t) * (dx - nx * t)));
          // Influence fades across the ray: 1 on it, 0.5 one sample away, nothing from two samples
          // on.
          const float s = 1.0f - 0.5f * off;
          if (!(s > 0.0f)) continue;
          const float alpha = s * k;
          const float candidate = (1.0f - alpha) * hc + alpha * in(x + dx, y + dy);
          // Starting from hc and taking the minimum means that higher neighbours are ignored and
          // no sample rises.
          result = std::min(result, candidate);
        }
      }
      out[x] = result;
    }
  }
  ReportProgress(progressId_, erosion::text::kSmoothEroding, 1.0f, -1.0f);
  HfFindZRange();
  return 1;
}

nxBase* HeightfieldSmoothErode_create() { return CreateNode<HeightfieldSmoothErode>(); }
void HeightfieldSmoothErode_destroy(nxBase* node) { DestroyNode(node); }
