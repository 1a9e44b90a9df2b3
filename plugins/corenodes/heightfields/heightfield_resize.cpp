// HeightfieldResize: resampling to new point counts, rescaling to a size in metres, and the
// undoing of both when their switches or sizes change.
#include "plugins/corenodes/heightfields/heightfield_resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

bool Is(const nxString& name, const char* param) { return std::strcmp(name.Str(), param) == 0; }

}  // namespace

HeightfieldResize::HeightfieldResize() {
  Param(resamplePixels, "re-sample_pixels", 0);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiIndent);
  Gui(kNxGuiNoLabel);
  Param(sizeInPixels, "size_in_pixels", nx2Vector(1000, 1000));
  Gui(kNxGuiUnindent);
  Param(resizeInMetres, "re-size_in_metres", 1);
  Gui(kNxGuiSameRow);
  Gui(kNxGuiIndent);
  Gui(kNxGuiNoLabel);
  Param(sizeInMetres, "size_in_metres", nx2Vector(10000, 10000));
  Param(rescaleVertical, "re-scale_vertical", 1);
  Gui(kNxGuiUnindent);
}

HeightfieldResize::~HeightfieldResize() = default;

bool HeightfieldResize::OnFirstCreate() {
  const bool ok = nxHeightfield::OnFirstCreate();
  SetParam("re-scale_vertical", static_cast<unsigned char>(0), this, true);
  return ok;
}

void HeightfieldResize::CopyInputScale() {
  HfSetScaleEnabled(0);
  const double x = HfXScale(), y = HfYScale(), z = HfZScale();
  HfSetScale(x, y, z);
  HfSetScaleEnabled(1);
}

void HeightfieldResize::Unresample() {
  nxFloatMap::Cleanup();
  CopyInputScale();
  HfFindZRange();
  resampleDone_ = resampleSucceeded_ = 0;
}

void HeightfieldResize::Unresize() {
  CopyInputScale();
  resizeDone_ = resizeSucceeded_ = 0;
}

void HeightfieldResize::OnParamChanged(int index, nxBase* changer) {
  const nxString name = ParamName(index);
  if (resampleSucceeded_) {
    if (!resamplePixels) {
      Unresample();
    } else if (Is(name, "size_in_pixels")) {
      Unresample();
      if (resizeSucceeded_) Unresize();
    }
  }
  if (resizeSucceeded_) {
    if (!resizeInMetres || Is(name, "size_in_metres")) Unresize();
  }
  if (Is(name, "re-scale_vertical") && resizeSucceeded_) Unresize();
  nxHeightfield::OnParamChanged(index, changer, 1);
}

int HeightfieldResize::HfOperateImp() {
  if (HfIsValid()) return 1;
  if (nxHeightfield* input = HfInput()) {
    if (!input->HfOperateTS()) return 0;
  }
  if (resamplePixels) {
    const bool ok = Resample();
    resampleDone_ = 1;
    resampleSucceeded_ = ok ? 1 : 0;
    if (!ok) return 0;
  }
  if (resizeInMetres) {
    const bool ok = Resize();
    resizeDone_ = 1;
    resizeSucceeded_ = ok ? 1 : 0;
    HfValidate();
    return ok ? 1 : 0;
  }
  HfValidate();
  return 1;
}

bool HeightfieldResize::Resample() {
  HfDropSamples(*this);
  const int xs = HfXSize();
  const int ys = HfYSize();
  const double xm = HfScaledXSize();
  const double ym = HfScaledYSize();
  // Without a spacing in the input (one point, or no input) there is no length in metres to
  // share out; that direction keeps the scale it has.
  const double keptX = HfXScale(), keptY = HfYScale();
  HfSetScaleEnabled(1);
  // Fewer than one point is one point.
  const int nx = std::max(1, HfRoundToSample(sizeInPixels.x));
  const int ny = std::max(1, HfRoundToSample(sizeInPixels.y));
  if (!nxFloatMap::Init(0, 0, nx, ny)) {
    HfFindZRange();
    return false;
  }
  const double sx = xs >= 1 ? xm / HfGuardedDivisor(nx - 1) : keptX;
  const double sy = ys >= 1 ? ym / HfGuardedDivisor(ny - 1) : keptY;
  HfSetScale(sx, sy, std::sqrt(sx * sy));

  nxHeightfield* input = HfInput();
  if (!input || !input->HfImage()->HasPixels()) {
    Fill(0.0f);
    HfSetMinZ(0.0f);
    HfSetMaxZ(0.0f);
    return true;
  }
  // Input spacings per output spacing, in single precision. Heights are divided by their
  // geometric mean s, matching the new Z scale of sqrt(X * Y).
  const float rx = static_cast<float>(xs / HfGuardedDivisor(nx - 1));
  const float ry = static_cast<float>(ys / HfGuardedDivisor(ny - 1));
  const float s = std::sqrt(rx * ry);
  const float k = s != 0.0f ? 1.0f / s : 1.0f;
  // The Catmull-Rom share: none while the grid shrinks or keeps its resolution, all of it from
  // twice the resolution on.
  float w = -std::log(s) / 0.6931472f;
  w = w > 1.0f ? 1.0f : std::max(0.0f, w);
  for (int j = 0; j < ny; ++j) {
    const float fy = static_cast<float>(j) * ry;
    const int yi = std::min(std::max(HfRoundToSample(fy), 0), ys);
    const float* in = input->HfScanlineRaw(yi);
    float* out = &Pixel(0, j);
    for (int i = 0; i < nx; ++i) {
      const float fx = static_cast<float>(i) * rx;
      const int xi = std::min(std::max(HfRoundToSample(fx), 0), xs);
      out[i] = (1.0f - w) * in[xi] * k;
    }
    if (w > 0.0f) {
      for (int i = 0; i < nx; ++i) {
        const float fx = static_cast<float>(i) * rx;
        const double cr = input->HfZLookupCatmullRom(fx, fy, nullptr);
        out[i] += w * k * static_cast<float>(cr);
      }
    }
  }
  HfFindZRange();
  return true;
}

bool HeightfieldResize::Resize() {
  // Without a grid of its own the node rescales the input chain's scale as it is now, so that
  // a change upstream reaches it; a resampled grid carries the scale its resample just set.
  if (!HasPixels()) HfSetScaleEnabled(0);
  const double x = HfXScale(), y = HfYScale(), z = HfZScale();
  // A direction without a spacing (one point, or no input) has no length to share out and keeps
  // its scale, rather than dividing by 0 or -1.
  const int xs = HfXSize(), ys = HfYSize();
  const double newX = xs >= 1 ? sizeInMetres.x / xs : x;
  const double newY = ys >= 1 ? sizeInMetres.y / ys : y;
  double newZ = z;
  if (rescaleVertical)
    newZ = z * std::sqrt((newX / HfGuardedDivisor(x)) * (newY / HfGuardedDivisor(y)));
  HfSetScaleEnabled(1);
  HfSetScale(newX, newY, newZ);
  return true;
}

nxBase* HeightfieldResize_create() { return CreateNode<HeightfieldResize>(); }
void HeightfieldResize_destroy(nxBase* node) { DestroyNode(node); }
