// The erosion kernel, in single precision as stored projects' erosion has it.
#include "plugins/corenodes/heightfields/erosion_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

std::unique_ptr<float[]> ErosionMakeKernel(int w, int h, float rx, float ry, bool normalise) {
  const size_t count = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
  std::unique_ptr<float[]> k(new float[count]);
  const int hw = w / 2;
  const int hh = h / 2;
  const float ax = (rx + 1.0f) * (rx + 1.0f);
  const float ay = (ry + 1.0f) * (ry + 1.0f);
  float sum = 0.0f;
  for (int y = -hh; y < h - hh; ++y) {
    for (int x = -hw; x < w - hw; ++x) {
      // The squares are whole numbers before they meet the radii.
      const float v =
          1.0f - std::sqrt(static_cast<float>(x * x) / ax + static_cast<float>(y * y) / ay);
      const float weight = std::max(0.0f, v);
      k[static_cast<size_t>(y + hh) * static_cast<size_t>(w) + static_cast<size_t>(x + hw)] =
          weight;
      sum += weight;
    }
  }
  if (normalise && sum != 0.0f) {
    const float inv = 1.0f / sum;
    for (size_t i = 0; i < count; ++i) k[i] *= inv;
  }
  return k;
}
