// HeightfieldCrop: the region, padding with zeros, and the crop's switch.
#include "plugins/corenodes/heightfields/heightfield_crop.h"

#include <algorithm>
#include <cstring>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {
// Copies a rectangle of the input's samples into a grid of its own, starting at index 0.
// HfOperateImp evaluates the input first and then either crops or, with the switch off, drops its
// samples so that the input passes through. Crop works out the region, allocates the grid, fills
// it row by row and finds the Z range last. Its outcome is kept in two flags, which OnParamChanged
// reads to undo a crop that has been switched off.
constexpr const char* kProgressText = "Cropping heightfield";
}  // namespace

HeightfieldCrop::HeightfieldCrop() {
  Param(crop, "crop", 1);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(bottomLeft, "bottom_left", nx2Vector(0, 0));
  Param(topRight, "top_right", nx2Vector(99, 99));
  Gui(kNxGuiEndLabelGroup);
  Param(includeTopRight, "include_top_right", 1);
  Param(padOutsideOriginal, "pad_outside_original", 0);
  Gui(kNxGuiUnindent);
}

HeightfieldCrop::~HeightfieldCrop() = default;

void HeightfieldCrop::Uncrop() {
  HfDropSamples(*this);
  HfFindZRange();
  cropDone_ = cropSucceeded_ = 0;
}

void HeightfieldCrop::OnParamChanged(int index, nxBase* changer) {
  // A failed crop has already dropped its samples, so there is nothing to undo for it.
  if (cropSucceeded_ && !crop) Uncrop();
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldCrop::HfOperateImp() {
  if (HfIsValid()) return 1;
  if (nxHeightfield* input = HfInput()) {
    // Returns without validating, so the node is not marked as computed from an input that failed.
    if (!input->HfOperateTS()) return 0;
  }
  if (crop) {
    const bool ok = Crop();
    cropDone_ = 1;
    cropSucceeded_ = ok ? 1 : 0;
    // A failed crop holds no samples and passes its input through; it stays valid so that the
    // chain below it still computes.
    HfValidate();
    return ok ? 1 : 0;
  }
  HfDropSamples(*this);
  HfFindZRange();
  HfValidate();
  return 1;
}

bool HeightfieldCrop::Crop() {
  ReportProgress(progressId_, kProgressText, 0.0f, -1.0f);
  HfDropSamples(*this);
  auto fail = [this] {
    HfDropSamples(*this);
    HfFindZRange();
    ReportProgress(progressId_, kProgressText, 1.0f, -1.0f);
    return false;
  };
  nxHeightfield* input = HfInput();
  // Having no input counts as success: the node holds no samples and there is nothing to crop.
  if (!input) {
    HfFindZRange();
    ReportProgress(progressId_, kProgressText, 1.0f, -1.0f);
    return true;
  }
  const int xp = input->HfXPnts();
  const int yp = input->HfYPnts();
  // Taking min and max lets the two corners be given in either order.
  int x0 = HfRoundToSample(std::min(bottomLeft.x, topRight.x));
  int x1 = HfRoundToSample(std::max(bottomLeft.x, topRight.x));
  int y0 = HfRoundToSample(std::min(bottomLeft.y, topRight.y));
  int y1 = HfRoundToSample(std::max(bottomLeft.y, topRight.y));
  // Both ends are inclusive from here on: corners 0 and 99 give 100 samples, or 99 without the top
  // right.
  if (!includeTopRight) {
    --x1;
    --y1;
  }
  // Clamping a region that lies wholly outside the input leaves x1 < x0 or y1 < y0, which the test
  // below catches.
  if (!padOutsideOriginal) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, xp - 1);
    y1 = std::min(y1, yp - 1);
  }
  // A region without a sample takes the failure path rather than an empty grid.
  if (x1 < x0 || y1 < y0) return fail();
  // 64-bit arithmetic, because the distance between two far corners can exceed an int when padding
  // leaves them unclamped.
  const int64_t w = static_cast<int64_t>(x1) - x0 + 1;
  const int64_t h = static_cast<int64_t>(y1) - y0 + 1;
  if (w > INT32_MAX || h > INT32_MAX) return fail();
  if (!nxFloatMap::Init(0, 0, static_cast<int>(w), static_cast<int>(h))) return fail();
  const int rows = static_cast<int>(h);
  const int cols = static_cast<int>(w);
  for (int j = 0; j < rows; ++j) {
    // A stop leaves no half-cropped grid behind: the input passes through instead.
    if (!ReportProgress(progressId_, kProgressText, static_cast<float>(j) / rows, -1.0f))
      return fail();
    float* out = &Pixel(0, j);
    // Position in the input's grid, which can be negative or past the end when padding.
    const int row = y0 + j;
    if (row < 0 || row >= yp) {
      std::fill(out, out + cols, 0.0f);
      continue;
    }
    const float* in = input->HfScanlineRaw(row);
    for (int i = 0; i < cols; ++i) {
      const int col = x0 + i;
      // With x0 = -2, the first two columns are zero and out[2] takes in[0].
      out[i] = col >= 0 && col < xp ? in[col] : 0.0f;
    }
  }
  HfFindZRange();
  ReportProgress(progressId_, kProgressText, 1.0f, -1.0f);
  return true;
}

nxBase* HeightfieldCrop_create() { return CreateNode<HeightfieldCrop>(); }
void HeightfieldCrop_destroy(nxBase* node) { DestroyNode(node); }
