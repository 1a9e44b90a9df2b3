// HeightfieldMerge: the second heightfield, the modes and the common part of unequal grids.
#include "plugins/corenodes/heightfields/heightfield_merge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

struct ModeRow {
  int value;
  const char* text;
};
const ModeRow kModes[] = {
    {HeightfieldMerge::kMix, "Mix"},
    {HeightfieldMerge::kAdd, "Add"},
    {HeightfieldMerge::kSubtract, "Subtract"},
    {HeightfieldMerge::kDifference, "Difference"},
    {HeightfieldMerge::kHighest, "Highest (raise)"},
    {HeightfieldMerge::kLowest, "Lowest (cut away)"},
    {HeightfieldMerge::kMultiply, "Multiply"},
    {HeightfieldMerge::kScreen, "Screen"},
};

struct Ranges {
  float minI, maxI, minA, maxA, r;
};

// One output sample; values above 7 (and below 0) mix.
inline float Combine(int mode, float i, float a, float m, const Ranges& q) {
  switch (mode) {
    case HeightfieldMerge::kAdd:
      return i + a * m;
    case HeightfieldMerge::kSubtract:
      return i - a * m;
    case HeightfieldMerge::kDifference:
      return std::fabs(i - a) * m + i * (1.0f - m);
    case HeightfieldMerge::kHighest:
      return std::max(i, a) * m + i * (1.0f - m);
    case HeightfieldMerge::kLowest:
      return std::min(i, a) * m + i * (1.0f - m);
    case HeightfieldMerge::kMultiply:
      return ((a - q.minA) * (i - q.minI) * q.r + q.minI) * m + i * (1.0f - m);
    case HeightfieldMerge::kScreen:
      return (q.maxI - (q.maxA - a) * (q.maxI - i) * q.r) * m + i * (1.0f - m);
    default:
      return i * (1.0f - m) + a * m;
  }
}

}  // namespace

HeightfieldMerge::HeightfieldMerge() {
  for (int item = 0; item < static_cast<int>(sizeof(kModes) / sizeof(kModes[0])); ++item)
    modeHint_.SetMenuItemTextAndValue(item, kModes[item].text, kModes[item].value);
  Gui(kNxGuiBeginLabelGroup);
  Param(heightfieldA, "heightfield_A", nxString());
  Gui(kNxGuiSeparator);
  Param(mixAmount, "mix_amount", 1.0);
  Param(mergeMode, "merge_mode", kAdd, &modeHint_);
  Gui(kNxGuiEndLabelGroup);
}

HeightfieldMerge::~HeightfieldMerge() = default;

void HeightfieldMerge::OnParamChanged(int index, nxBase* changer) {
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldMerge::HfOperateImp() {
  if (merging_) return 0;
  merging_ = true;
  const int result = HfStandardEvaluate(*this, [this] { return Merge(); });
  merging_ = false;
  return result;
}

bool HeightfieldMerge::Merge() {
  HfDropSamples(*this);
  nxHeightfield* in = HfInput();
  if (!in) return HfMakeZeroGrid(*this);
  nxHeightfield* a = FromNode(heightfieldA.LinkedNode(true));
  // Without a second heightfield the node holds no samples and its input passes through.
  if (!a) {
    HfFindZRange();
    return true;
  }
  // Asked before its points are read, so that a second heightfield not yet computed is merged
  // rather than passed over; the merge goes on whatever it answers.
  a->HfOperateTS();
  const int xa = a->HfXPnts();
  const int ya = a->HfYPnts();
  const int xi = in->HfXPnts();
  const int yi = in->HfYPnts();
  if (xa < 1 || ya < 1 || xi < 1 || yi < 1) {
    HfFindZRange();
    return true;
  }
  if (!nxFloatMap::Init(0, 0, xi, yi)) return false;
  // A second heightfield that leads back here and holds no samples of its own would read this
  // node's own grid while it is written: it counts as absent.
  if (a->HfImage() == this) {
    HfDropSamples(*this);
    HfFindZRange();
    return true;
  }
  Ranges q;
  q.minI = in->HfMinZ();
  q.maxI = in->HfMaxZ();
  q.minA = a->HfMinZ();
  q.maxA = a->HfMaxZ();
  q.r = q.maxA - q.minA > 1e-5f ? 1.0f / (q.maxA - q.minA) : 100000.0f;
  if (xa != xi || ya != yi)
    nxOutWarning(nxString("Merging ") + a->Name() + ": mismatched number of data points");
  const float m = static_cast<float>(mixAmount);
  const int mode = mergeMode;
  const int rows = std::min(yi, ya);
  const int cols = std::min(xi, xa);
  for (int j = 0; j < yi; ++j) {
    const float* iRow = in->HfScanlineRaw(j);
    float* out = &Pixel(0, j);
    if (j >= rows) {
      std::memcpy(out, iRow, sizeof(float) * static_cast<size_t>(xi));
      continue;
    }
    const float* aRow = a->HfScanlineRaw(j);
    for (int i = 0; i < cols; ++i) out[i] = Combine(mode, iRow[i], aRow[i], m, q);
    for (int i = cols; i < xi; ++i) out[i] = iRow[i];
  }
  HfFindZRange();
  return true;
}

nxBase* HeightfieldMerge_create() { return CreateNode<HeightfieldMerge>(); }
void HeightfieldMerge_destroy(nxBase* node) { DestroyNode(node); }
