// The shared evaluation and row frame of the heightfield operators.
#include "plugins/corenodes/heightfields/heightfield_operator.h"

// Takes an operator from request to valid node: the input is computed first, the operation then
// fills the node's own map, and validation comes last. Row operations go through HfMapRows, which
// scans the height range once all rows are written.
int HfRoundToSample(double v) {
  constexpr double kLimit = 1073741824.0;  // 2^30
  const double r = std::floor(v + 0.5);
  // NaN is the one value unequal to itself. It has to leave here, because both limit checks below
  // are false for it and the cast to int would be undefined.
  if (!(r == r)) return 0;
  if (r > kLimit) return static_cast<int>(kLimit);
  if (r < -kLimit) return -static_cast<int>(kLimit);
  return static_cast<int>(r);
}

int HfStandardEvaluate(nxHeightfield& node, const std::function<bool()>& operation) {
  if (node.HfIsValid()) return 1;
  if (nxHeightfield* input = node.HfInput()) {
    if (!input->HfOperateTS()) return 0;
  }
  if (!operation()) return 0;
  node.HfValidate();
  return 1;
}

void HfDropSamples(nxHeightfield& node) {
  node.nxFloatMap::Cleanup();
  node.HfSetScaleEnabled(0);
}

bool HfMakeZeroGrid(nxHeightfield& node) {
  if (!node.nxFloatMap::Init(0, 0, 2, 2)) return false;
  node.Fill(0.0f);
  node.HfFindZRange();
  return true;
}

bool HfMapRows(nxHeightfield& node,
               const std::function<void(const float* in, float* out, int width)>& row) {
  nxHeightfield* input = node.HfInput();
  if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1) return HfMakeZeroGrid(node);
  const int w = input->HfXPnts();
  const int h = input->HfYPnts();
  if (!node.nxFloatMap::Init(0, 0, w, h)) return false;
  for (int j = 0; j < h; ++j) row(input->HfScanlineRaw(j), &node.Pixel(0, j), w);
  node.HfFindZRange();
  return true;
}
