// The shared node frame of the erosion operators.
#include "plugins/corenodes/heightfields/erosion_frame.h"

#include <algorithm>
#include <cstring>

#include "plugins/corenodes/heightfields/erosion_droplet.h"
#include "plugins/corenodes/heightfields/erosion_kernel.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"

namespace erosion {

// The two conditions are independent, so a caller can set only a focus power by passing equal
// limits, or only a range by passing focus 0.
void SetHint(nxDoubleHint& hint, double lo, double hi, double focus) {
  if (lo < hi) {
    hint.SetParam("min_value", lo, nxWhoSystem, true);
    hint.SetParam("max_value", hi, nxWhoSystem, true);
  }
  if (focus != 0.0) hint.SetParam("focus_power", focus, nxWhoSystem, true);
}

void LimitReadDurationAndFlow(nxBase& node) {
  // Below 0 both do what 0 does: nothing.
  node.SetParamReadLimits("duration", 0.0, 100.0);
  node.SetParamReadLimits("flow_distance", 0.0, 1000.0);
}

int DropletTotal(int w, int h, double duration) {
  // The sample count is formed in 64 bits, because w * h as an int would overflow for a 65536 x
  // 65536 map.
  const double n = static_cast<double>(static_cast<long long>(w) * h) * duration;
  // Written as a negated comparison so that NaN is caught together with zero and negative
  // products.
  if (!(n > 0.0)) return 0;
  return TruncToInt(n);
}

bool CopyInput(nxHeightfield& node, const nxHeightfield& input) {
  const int w = input.HfXPnts();
  const int h = input.HfYPnts();
  if (!node.nxFloatMap::Init(0, 0, w, h)) return false;
  // Copies row by row through the scanline pointers, so nothing is assumed about how the input's
  // rows follow each other in memory.
  for (int j = 0; j < h; ++j)
    std::memcpy(&node.Pixel(0, j), input.HfScanlineRaw(j), sizeof(float) * static_cast<size_t>(w));
  return true;
}

void DifferenceMap(nxHeightfield& node) {
  const nxHeightfield* input = node.HfInput();
  // Both maps are walked with the same indices, so a different size would read outside the input.
  // The eroded heights then stay as they are.
  if (!input || input->HfXPnts() != node.Width() || input->HfYPnts() != node.Height()) return;
  unsigned int id = 0;
  node.ReportProgress(id, text::kDifferenceMap, 0.5f, -1.0f);
  for (int j = 0; j < node.Height(); ++j) {
    const float* in = input->HfScanlineRaw(j);
    float* out = &node.Pixel(0, j);
    for (int i = 0; i < node.Width(); ++i) out[i] = out[i] - in[i];
  }
  node.ReportProgress(id, text::kDifferenceMap, 1.0f, -1.0f);
}

int OperateNow(nxHeightfield& node, const std::function<int()>& run) {
  node.HfInvalidate();
  // A successful run must have found its own height range, as SerialRun does; only the stopped
  // path finds it here.
  if (run()) {
    node.HfValidate();
    return 1;
  }
  node.HfFindZRange();
  node.HfValidate();
  return 0;
}

int ManualEvaluate(nxHeightfield& node, bool autoCalculate,
                   const std::function<int()>& operateNow) {
  if (node.HfIsValid()) return 1;
  nxHeightfield* input = node.HfInput();
  // The input is evaluated before the switch is looked at, so it is brought up to date even when
  // this node does not compute.
  if (!input || !input->HfOperateTS()) return 0;
  if (!autoCalculate) return 1;
  return operateNow();
}

void ManualParamChanged(nxHeightfield& node, int index, nxBase* changer, bool autoCalculate) {
  const bool invalidate =
      autoCalculate && std::strcmp(node.ParamName(index).Str(), "auto_calculate") != 0;
  // The qualified call bypasses overrides, so an operator that forwards its own OnParamChanged to
  // this function does not recurse.
  node.nxHeightfield::OnParamChanged(index, changer, invalidate ? 1 : 0);
}

int SelfEvaluate(nxHeightfield& node, const std::function<int()>& run) {
  if (node.HfIsValid()) return 1;
  if (nxHeightfield* input = node.HfInput()) {
    if (!input->HfOperateTS()) return 0;
  }
  const int result = run();
  if (!result) node.HfFindZRange();
  // A stopped run is validated too, so the next request returns 1 with the partial map instead of
  // starting over.
  node.HfValidate();
  return result;
}

int SerialRun(nxHeightfield& node, unsigned int& progressId, double duration, bool slip,
              double slipAngle, bool difference, const SerialDroplet& droplet) {
  node.nxFloatMap::Cleanup();
  const nxHeightfield* input = node.HfInput();
  if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1) return HfMakeZeroGrid(node) ? 1 : 0;
  nxMersenneTwister r;
  // The fixed seed gives every run the same sequence of draws, so equal input and settings repeat
  // the same erosion.
  r.sgenrand(0);
  node.ReportProgress(progressId, text::kEroding, 0.0f, -1.0f);
  const int w = input->HfXPnts();
  const int h = input->HfYPnts();
  const std::unique_ptr<float[]> kernel = ErosionMakeKernel(5, 5, 1.5f, 1.5f, false);
  const float threshold = SlipThreshold(slip, slipAngle);
  if (!CopyInput(node, *input)) return 0;
  float* d = &node.Pixel(0, 0);
  const int n = DropletTotal(w, h, duration);
  // Below 100 droplets every droplet reports, instead of a report interval of 0.
  const int interval = std::max(1, n / 100);
  for (int i = 0; i < n; ++i) {
    // With 1000 droplets the interval is 10, which makes 100 reports. A false answer stops the run
    // before the height range is found, which OperateNow and SelfEvaluate then do.
    if (i % interval == 0 &&
        !node.ReportProgress(progressId, text::kEroding,
                             static_cast<float>(i) / static_cast<float>(n), -1.0f))
      return 0;
    droplet(r, d, w, h, kernel.get(), threshold);
  }
  node.ReportProgress(progressId, text::kEroding, 1.0f, -1.0f);
  // The difference has to come before the range search, or the range would describe the eroded
  // heights instead of the stored differences.
  if (difference) DifferenceMap(node);
  node.HfFindZRange();
  return 1;
}

}  // namespace erosion
