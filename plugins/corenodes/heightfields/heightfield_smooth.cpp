// HeightfieldSmooth: the cone kernel and the direct convolution with repeated edges.
#include "plugins/corenodes/heightfields/heightfield_smooth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Smooths the input's heights with a cone-shaped kernel whose radius is given in scale units and
// converted to samples for each axis. An evaluation computes the input, drops the old samples,
// sizes the map, builds the kernel and convolves row by row, reporting progress before each row. A
// stop reported there ends the work early, with the remaining rows copied from the input. Taps
// outside the grid read the nearest edge sample, so the result has as many points as the input.
constexpr const char* kProgressText = "HeightfieldSmooth: Smoothing";
// Kernels above this many weights (1 GiB) are refused instead of exhausting memory.
constexpr int64_t kMaxKernelEntries = int64_t(1) << 28;

}  // namespace

HeightfieldSmooth::HeightfieldSmooth() {
  radiusHint_.SetParam("min_value", 0.0, nxWhoSystem, true);
  radiusHint_.SetParam("max_value", 1000.0, nxWhoSystem, true);
  radiusHint_.SetParam("focus_power", 2.0, nxWhoSystem, true);
  Gui(kNxGuiBeginHidden);
  Param(smooth, "smooth", 1);
  Gui(kNxGuiEndHidden);
  Gui(kNxGuiBeginLabelGroup);
  Param(smoothRadius, "smooth_radius", 10.0, &radiusHint_);
  Gui(kNxGuiEndLabelGroup);
}

HeightfieldSmooth::~HeightfieldSmooth() = default;

void HeightfieldSmooth::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldSmooth::HfOperateImp() {
  if (HfIsValid()) return 1;
  if (nxHeightfield* input = HfInput()) {
    if (!input->HfOperateTS()) return 0;
  }
  const bool ok = Smooth();
  // The failing paths of Smooth return before its own range scan, so the range is brought in line
  // with the samples here.
  if (!ok) HfFindZRange();
  // Also after a stop: the rows smoothed so far stand, the others hold the input's samples.
  HfValidate();
  return ok ? 1 : 0;
}

// The weight is 1 in the centre and falls in a straight line to 0 at radius + 1, an ellipse when
// the radii differ. For radius 1 the kernel is 3 x 3 with sides 0.5 and corners 0.293; the sum of
// 4.17 makes the centre about 0.24. Radius 0 gives a single weight of 1, which copies the input,
// and the added 1 keeps ax and ay above zero.
std::vector<float> HeightfieldSmooth::MakeKernel(int width, int height, float radiusX,
                                                 float radiusY) {
  std::vector<float> kernel(static_cast<size_t>(width) * static_cast<size_t>(height));
  const int cx = width / 2;
  const int cy = height / 2;
  const float ax = (radiusX + 1.0f) * (radiusX + 1.0f);
  const float ay = (radiusY + 1.0f) * (radiusY + 1.0f);
  float sum = 0.0f;
  for (int a = 0; a < height; ++a) {
    const float dy = static_cast<float>(a - cy);
    for (int b = 0; b < width; ++b) {
      const float dx = static_cast<float>(b - cx);
      const float v = std::max(0.0f, 1.0f - std::sqrt(dx * dx / ax + dy * dy / ay));
      kernel[static_cast<size_t>(a) * width + b] = v;
      sum += v;
    }
  }
  if (sum != 0.0f) {
    const float norm = 1.0f / sum;
    for (float& v : kernel) v *= norm;
  }
  return kernel;
}

bool HeightfieldSmooth::Smooth() {
  HfDropSamples(*this);
  nxHeightfield* input = HfInput();
  if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1) return HfMakeZeroGrid(*this);
  ReportProgress(progressId_, kProgressText, 0.0f, -1.0f);
  const int w = input->HfXPnts();
  const int h = input->HfYPnts();
  if (!nxFloatMap::Init(0, 0, w, h)) return false;

  // The radius in samples; a negative (or NaN) radius smooths nothing.
  float rx = static_cast<float>(smoothRadius / HfGuardedDivisor(input->HfXScale()));
  float ry = static_cast<float>(smoothRadius / HfGuardedDivisor(input->HfYScale()));
  // Written as a negated comparison because NaN fails every comparison and so ends up at 0 too.
  if (!(rx > 0.0f)) rx = 0.0f;
  if (!(ry > 0.0f)) ry = 0.0f;
  const float fcx = std::ceil(rx);
  const float fcy = std::ceil(ry);
  // Counted in floating point and checked before the casts to int below, which would be undefined
  // for a huge radius. A radius of 10 samples gives 21 * 21 = 441 weights.
  const double entries = (2.0 * fcx + 1.0) * (2.0 * fcy + 1.0);
  if (!(entries <= static_cast<double>(kMaxKernelEntries))) {
    nxError(Name() + ": the smoothing radius is too large for the grid spacing");
    nxFloatMap::Cleanup();
    return false;
  }
  const int cx = static_cast<int>(fcx);
  const int cy = static_cast<int>(fcy);
  const int kw = 2 * cx + 1;
  const int kh = 2 * cy + 1;
  std::vector<float> kernel;
  try {
    kernel = MakeKernel(kw, kh, rx, ry);
  } catch (const std::bad_alloc&) {
    nxError(Name() + ": the smoothing radius is too large for the grid spacing");
    nxFloatMap::Cleanup();
    return false;
  }
  // Column offsets of each kernel column for every output column would cost memory; clamping
  // per tap keeps the repeated edges simple.
  for (int j = 0; j < h; ++j) {
    if (!ReportProgress(progressId_, kProgressText, static_cast<float>(j) / h, -1.0f)) {
      // Starts at j itself, as that row has not been smoothed yet.
      for (int r = j; r < h; ++r)
        std::memcpy(&Pixel(0, r), input->HfScanlineRaw(r), sizeof(float) * static_cast<size_t>(w));
      return false;
    }
    float* out = &Pixel(0, j);
    // Each kernel row adds its share to the output row, so the row has to start at zero.
    std::fill(out, out + w, 0.0f);
    for (int a = 0; a < kh; ++a) {
      // With cy = 1, row j = 0 reads rows -1, 0 and 1, held to 0, 0 and 1: the edge row counts
      // twice.
      const int row = std::min(std::max(j - cy + a, 0), h - 1);
      const float* in = input->HfScanlineRaw(row);
      const float* k = &kernel[static_cast<size_t>(a) * kw];
      for (int i = 0; i < w; ++i) {
        float sum = out[i];
        for (int b = 0; b < kw; ++b) {
          const int col = std::min(std::max(i - cx + b, 0), w - 1);
          sum += k[b] * in[col];
        }
        out[i] = sum;
      }
    }
  }
  ReportProgress(progressId_, kProgressText, 1.0f, -1.0f);
  HfFindZRange();
  return true;
}

nxBase* HeightfieldSmooth_create() { return CreateNode<HeightfieldSmooth>(); }
void HeightfieldSmooth_destroy(nxBase* node) { DestroyNode(node); }
