// The pixel filter kernel builder.
#include "nxlib/render/pixel_filter_kernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Fills a kernel with the products of two one-axis weight lists and scales the result to a sum of
// 1. nxBuildPixelFilterKernel allocates the kernel, lets AxisWeights work out weights and pixel
// distances for each axis, combines them cell by cell with the optional glow, and normalises last.
// AxisWeights places the box by sample index and asks nxPixelFilterWeight for the other shapes.
// The arithmetic is in float, so regrouping terms can change the last bits.
constexpr float kSixth = 0.16666667f;
// Mitchell-Netravali's tail beyond two pixels is not 0 in the renderer's formula.
constexpr float kMitchellTail = 1.5894572e-7f;
constexpr float kGlowBase = 0.07f;
// Tested on each axis separately, so the glow covers a square and not a disc.
constexpr float kGlowReach = 2.5f;

// One axis: the weight of every sample, and the sample distances in pixels.
void AxisWeights(int count, int samples, int shape, std::vector<float>& weights,
                 std::vector<float>& distances) {
  weights.resize(static_cast<size_t>(count));
  distances.resize(static_cast<size_t>(count));
  const int boxStart = (count - samples) / 2;
  for (int i = 0; i < count; ++i) {
    // Measured from the kernel's middle to the sample's centre: 4 samples at 2 per pixel lie at
    // -0.75, -0.25, 0.25 and 0.75.
    const float d = (static_cast<float>(i) + 0.5f - static_cast<float>(count) / 2.0f) /
                    static_cast<float>(samples);
    distances[static_cast<size_t>(i)] = d;
    if (shape == kNxPixelFilterBox) {
      const int k = i - boxStart;
      weights[static_cast<size_t>(i)] = (k >= 0 && k < samples) ? 1.0f : 0.0f;
    } else {
      weights[static_cast<size_t>(i)] = nxPixelFilterWeight(shape, d);
    }
  }
}

}  // namespace

float nxPixelFilterWeight(int shape, float t) {
  const float g = std::fabs(t);
  const float g2 = g * g;
  const float g3 = g2 * g;
  switch (shape) {
    case kNxPixelFilterTent:
      return std::max(0.0f, 1.0f - g);
    case kNxPixelFilterNarrowCubic:
      return g <= 1.0f ? std::max(0.0f, 1.0f - 3.0f * g2 + 2.0f * g3) : 0.0f;
    case kNxPixelFilterCubicBSpline:
      // The two pieces meet at g = 1, where both give 1/6.
      if (g <= 1.0f) return (3.0f * g3 - 6.0f * g2 + 4.0f) * kSixth;
      if (g < 2.0f) return (-g3 + 6.0f * g2 - 12.0f * g + 8.0f) * kSixth;
      return 0.0f;
    case kNxPixelFilterCatmullRom:
      if (g <= 1.0f) return (9.0f * g3 - 15.0f * g2 + 6.0f) * kSixth;
      // Negative between 1 and 2: at 1.5 the sum is -0.375, which gives -0.0625.
      if (g < 2.0f) return (-3.0f * g3 + 15.0f * g2 - 24.0f * g + 12.0f) * kSixth;
      return 0.0f;
    default:  // Mitchell-Netravali, B = C = 1/3
      if (g <= 1.0f) return (7.0f * g3 - 12.0f * g2 + 5.3333335f) * kSixth;
      if (g < 2.0f) return (-2.3333333f * g3 + 12.0f * g2 - 20.0f * g + 10.666667f) * kSixth;
      return kMitchellTail;
  }
}

void nxBuildPixelFilterKernel(nxFilterKernel& kernel, int width, int height, int samplesX,
                              int samplesY, int shape, bool glow) {
  kernel.Allocate(width, height);
  // At least 1, because AxisWeights divides by the sample count.
  samplesX = std::max(1, samplesX);
  samplesY = std::max(1, samplesY);
  std::vector<float> wx, wy, dx, dy;
  AxisWeights(kernel.width, samplesX, shape, wx, dx);
  AxisWeights(kernel.height, samplesY, shape, wy, dy);
  float sum = 0.0f;
  for (int i = 0; i < kernel.height; ++i) {
    for (int j = 0; j < kernel.width; ++j) {
      float w = wx[static_cast<size_t>(j)] * wy[static_cast<size_t>(i)];
      const float x = dx[static_cast<size_t>(j)];
      const float y = dy[static_cast<size_t>(i)];
      // The glow can only raise a weight. At (0.25, 0.25) the tent's 0.5625 beats the glow's 0.39
      // and stays.
      if (glow && std::fabs(x) <= kGlowReach && std::fabs(y) <= kGlowReach)
        w = std::max(w, std::pow(kGlowBase, std::sqrt(x * x + y * y)));
      kernel.At(j, i) = w;
      sum += w;
    }
  }
  // Shapes with negative lobes can cancel out; a sum of zero or less leaves the weights unscaled.
  if (sum > 0.0f) {
    const float inverse = 1.0f / sum;
    const size_t n = static_cast<size_t>(kernel.width) * static_cast<size_t>(kernel.height);
    for (size_t k = 0; k < n; ++k) kernel.weights[k] *= inverse;
  }
}
