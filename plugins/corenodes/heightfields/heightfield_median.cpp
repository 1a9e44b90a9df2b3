// HeightfieldMedian: the fixed 3 x 3 and 5 x 5 exchange networks with reflected borders, and
// the general window by quick select.
#include "plugins/corenodes/heightfields/heightfield_median.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/report.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"

namespace {

// Replaces each sample by the median of the window around it, writing to a grid of the input's
// size. HfOperateImp brings the input up to date, picks a path by radius and validates the node
// only when that path succeeds. A path calls Prepare to size the grid, then Progress before each
// row, so that a stop can fill the rows not yet filtered from the input. Small windows go through
// a sorting network, larger ones through HfQuickSelectMedian; both reorder the window buffer, so
// it is gathered anew for each sample.
constexpr const char* kProgressText = "HeightfieldMedian: Computing";
// Windows above this many samples (256 MiB of values) are refused.
constexpr int64_t kMaxWindow = int64_t(1) << 26;

// Index reflected at the borders without repeating the edge: -1 reads 1, n reads n - 2.
int Reflect(int i, int n) {
  // With one point the loop below would swing between -1 and 1 without end.
  if (n == 1) return 0;
  // One reflection can land outside the other border on a tiny grid: with n = 2, index 3 becomes
  // -1, then 1.
  while (i < 0 || i >= n) {
    if (i < 0) i = -i;
    if (i >= n) i = 2 * n - 2 - i;
  }
  return i;
}

inline void Exchange(float& a, float& b) {
  if (b < a) std::swap(a, b);
}

// Odd-even transposition: n rounds of fixed exchanges sort n values, so the middle one is the
// exact median. The loops have constant bounds and unroll.
template <int N>
float NetworkMedian(float* v) {
  for (int round = 0; round < N; ++round) {
    // Even rounds compare pairs from index 0, odd rounds from index 1, so values can cross from
    // pair to pair.
    for (int i = round & 1; i + 1 < N; i += 2) Exchange(v[i], v[i + 1]);
  }
  return v[(N - 1) / 2];
}

}  // namespace

// Keeps position k inside lo..hi and drops the side that cannot hold it. For 3, 1, 2 (k = 1) the
// pivot 1 gives 1, 3, 2 and lo = 1; the pivot 3 then gives 1, 2, 3, and 2 is returned.
float HfQuickSelectMedian(float* v, int n) {
  const int k = (n - 1) / 2;
  int lo = 0;
  int hi = n - 1;
  // Hoare partitioning around the middle element until the range holds only position k.
  while (lo < hi) {
    const float pivot = v[lo + (hi - lo) / 2];
    int i = lo;
    int j = hi;
    while (i <= j) {
      while (v[i] < pivot) ++i;
      while (pivot < v[j]) --j;
      // Values equal to the pivot are swapped too, which keeps both indices moving when the window
      // is full of duplicates.
      if (i <= j) {
        std::swap(v[i], v[j]);
        ++i;
        --j;
      }
    }
    // Now lo..j holds nothing above the pivot and i..hi nothing below it; a k between them already
    // holds the pivot's value.
    if (k <= j)
      hi = j;
    else if (k >= i)
      lo = i;
    else
      break;
  }
  return v[k];
}

HeightfieldMedian::HeightfieldMedian() {
  Gui(kNxGuiBeginLabelGroup);
  Param(kernelRadius, "kernel_radius", 2);
  Gui(kNxGuiEndLabelGroup);
}

HeightfieldMedian::~HeightfieldMedian() = default;

void HeightfieldMedian::OnParamChanged(int index, nxBase* changer) {
  if (std::strcmp(ParamName(index).Str(), "kernel_radius") == 0) {
    if (kernelRadius < 2) SetParam(index, 2, this, true);
    // Without this HfOperateImp would return early on the result of the old radius.
    HfInvalidate();
  }
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldMedian::HfOperateImp() {
  if (HfIsValid()) return 1;
  if (nxHeightfield* input = HfInput()) {
    if (!input->HfOperateTS()) return 0;
  }
  // A radius below 2 reaches here only when set without its change reaction; it is 2 then.
  const int radius = std::max(2, kernelRadius);
  bool ok = false;
  if (radius == 2)
    ok = Median3x3();
  else if (radius == 3)
    ok = Median5x5();
  else
    ok = MedianGeneral(radius);
  if (!ok) return 0;
  HfValidate();
  return 1;
}

// Callers test the return value first, then done: true with done set means the zero grid is
// already the final result.
bool HeightfieldMedian::Prepare(bool& done) {
  HfDropSamples(*this);
  done = false;
  nxHeightfield* input = HfInput();
  if (!input || input->HfXPnts() < 1 || input->HfYPnts() < 1) {
    done = true;
    return HfMakeZeroGrid(*this);
  }
  if (!nxFloatMap::Init(0, 0, input->HfXPnts(), input->HfYPnts())) return false;
  ReportProgress(progressId_, kProgressText, 0.0f, -1.0f);
  return true;
}

bool HeightfieldMedian::Progress(int row, int rows) {
  // A zero answer from ReportProgress is a stop. Rows before this one are already filtered, so the
  // z range is taken over the mixed grid.
  if (ReportProgress(progressId_, kProgressText, static_cast<float>(row) / rows, -1.0f))
    return true;
  KeepInputFrom(row);
  HfFindZRange();
  return false;
}

void HeightfieldMedian::KeepInputFrom(int row) {
  // The copy relies on Prepare having given this grid the input's width and height.
  nxHeightfield* input = HfInput();
  for (int r = row; r < Height(); ++r)
    std::memcpy(&Pixel(0, r), input->HfScanlineRaw(r),
                sizeof(float) * static_cast<size_t>(Width()));
}

template <int N>
bool HeightfieldMedian::MedianFixed() {
  bool done = false;
  if (!Prepare(done)) return false;
  if (done) return true;
  nxHeightfield* input = HfInput();
  const int w = Width();
  const int h = Height();
  constexpr int half = N / 2;
  float window[N * N];
  int cols[N];
  const float* rows[N];
  for (int j = 0; j < h; ++j) {
    if (!Progress(j, h)) return false;
    for (int a = 0; a < N; ++a) rows[a] = input->HfScanlineRaw(Reflect(j - half + a, h));
    float* out = &Pixel(0, j);
    for (int i = 0; i < w; ++i) {
      for (int b = 0; b < N; ++b) cols[b] = Reflect(i - half + b, w);
      for (int a = 0; a < N; ++a)
        for (int b = 0; b < N; ++b) window[a * N + b] = rows[a][cols[b]];
      out[i] = NetworkMedian<N * N>(window);
    }
  }
  // The answer is ignored here: all rows are written, so a stop no longer fails the run.
  ReportProgress(progressId_, kProgressText, 1.0f, -1.0f);
  HfFindZRange();
  return true;
}

bool HeightfieldMedian::Median3x3() { return MedianFixed<3>(); }
bool HeightfieldMedian::Median5x5() { return MedianFixed<5>(); }

bool HeightfieldMedian::MedianGeneral(int radius) {
  // Radius 4 gives side 7 and reach 3, so column i reads i - 3 to i + 3.
  const int64_t side = 2 * static_cast<int64_t>(radius) - 1;
  if (side < 1 || side * side > kMaxWindow) {
    HfDropSamples(*this);
    nxError(Name() + ": the median window is too large");
    return false;
  }
  bool done = false;
  if (!Prepare(done)) return false;
  if (done) return true;
  nxHeightfield* input = HfInput();
  const int w = Width();
  const int h = Height();
  const int n = static_cast<int>(side);
  const int reach = radius - 1;
  std::vector<float> window;
  try {
    window.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    // Prepare has already sized the grid, but no row is written yet, so it is dropped.
    HfDropSamples(*this);
    nxError(Name() + ": the median window is too large");
    return false;
  }
  for (int j = 0; j < h; ++j) {
    if (!Progress(j, h)) return false;
    float* out = &Pixel(0, j);
    for (int i = 0; i < w; ++i) {
      size_t count = 0;
      for (int a = -reach; a <= reach; ++a) {
        const float* in = input->HfScanlineRaw(std::min(std::max(j + a, 0), h - 1));
        for (int b = -reach; b <= reach; ++b)
          window[count++] = in[std::min(std::max(i + b, 0), w - 1)];
      }
      out[i] = HfQuickSelectMedian(window.data(), static_cast<int>(count));
    }
  }
  ReportProgress(progressId_, kProgressText, 1.0f, -1.0f);
  HfFindZRange();
  return true;
}
