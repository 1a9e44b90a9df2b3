// nxHeightfield, the base of heightfield nodes: samples in a float map, the input chain that
// queries resolve, evaluation under a per-node lock, and the five sample lookups.
#pragma once

#include <atomic>
#include <cmath>
#include <mutex>

#include "nxlib/image/image.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"

// The four corners north-west, north-east, south-east, south-west, each latitude then longitude.
struct nxLatLongCorners {
  double nwLat = 0.0;
  double nwLong = 0.0;
  double neLat = 0.0;
  double neLong = 0.0;
  double seLat = 0.0;
  double seLong = 0.0;
  double swLat = 0.0;
  double swLong = 0.0;
};

// Sample (i, j) is column i, row j of the float map. A node may hold no samples and pass its
// input's through: sizes, range and lookups follow the input chain to the first node holding
// samples. Render threads read samples, scales and flags without locks, so samples must not
// change during a render; evaluation goes through HfOperateTS. Lock order: a node's lock is held
// while its inputs evaluate, so locks are taken downstream first, then upstream.
class nxHeightfield : public nxFloatMap, public nxBase {
 public:
  nxHeightfield();
  ~nxHeightfield() override;

  // Both bases have an Init: the node's (parent, flag) and the map's (origin and size).
  using nxBase::Init;
  using nxFloatMap::Init;

  // --- Node operations
  // Splices the node out: every node reading it is relinked to this node's input.
  bool OnUserDestroy() override;
  void OnParamChanged(int index, nxBase* changer) override;
  // "input_heightfield", the older name of the input in stored networks, reads as "input_node".
  bool SetParamFromString(const char* name, const nxString& text, nxBase* changer) override;
  using nxBase::SetParamFromString;
  // (Re)computes this node's samples; the base does nothing and succeeds.
  virtual int HfOperateImp() { return 1; }

  // Invalidates (unless invalidate is 0 or the parameter is "name", "gui_use_node_pos" or
  // "gui_node_pos"), re-resolves the input when "input_node" changed, then tells the framework.
  void OnParamChanged(int index, nxBase* changer, unsigned char invalidate);

  // The heightfield of a node that declares "is_heightfield"; null for any other node.
  static nxHeightfield* FromNode(nxBase* node);

  // --- Evaluation and validity
  // 1 at once when valid; 0 when the host forbids blocking on this thread; otherwise
  // HfOperateImp under this node's recursive lock.
  int HfOperateTS();
  void HfValidate();
  void HfInvalidate();
  bool HfIsValid() const { return valid_.load(std::memory_order_acquire); }
  void HfSetParamsMayAffectPreviews(bool may) { SetMayAffectPreviews(may); }
  nxHeightfield* HfInput() const { return input_; }

  // --- Scale, georeference, offset and range
  void HfSetScaleEnabled(unsigned char enabled) { scaleEnabled_ = enabled; }
  unsigned char HfIsScaleEnabled() const { return scaleEnabled_; }
  // Stores the scales without enabling them.
  void HfSetScale(const double& x, const double& y, const double& z) {
    xScale_ = x;
    yScale_ = y;
    zScale_ = z;
  }
  // Resolved along the chain to the first node with its scale enabled, else the last node's.
  double HfXScale() const { return ScaleNode()->xScale_; }
  double HfYScale() const { return ScaleNode()->yScale_; }
  double HfZScale() const { return ScaleNode()->zScale_; }

  void HfSetLatLongEnabled(unsigned char enabled) { latLongEnabled_ = enabled; }
  unsigned char HfIsLatLongEnabled() const { return latLongEnabled_; }
  void HfSetLatLongCorners(const double& nwLat, const double& nwLong, const double& neLat,
                           const double& neLong, const double& seLat, const double& seLong,
                           const double& swLat, const double& swLong);
  void HfSetLatLongCorners(const nxLatLongCorners& corners) { corners_ = corners; }
  // The corners of the first node of the chain with lat/long enabled; false (nothing copied)
  // when there is none.
  bool HfLatLongCorners(nxLatLongCorners* corners) const;

  // This node's own offset, never resolved along the chain.
  void HfSetHeightOffset(const double& offset) { heightOffset_ = offset; }
  double HfHeightOffset() const { return heightOffset_; }

  void HfSetMinZ(float z) { minZ_ = z; }
  void HfSetMaxZ(float z) { maxZ_ = z; }
  // The range of this node's own samples (0, 0 without any); NaN samples after the first are
  // passed over.
  void HfFindZRange();
  float HfMinZ() const { return DataNode()->minZ_; }
  float HfMaxZ() const { return DataNode()->maxZ_; }
  double HfMinHeight() const { return static_cast<double>(HfMinZ()) * HfZScale(); }
  double HfMaxHeight() const { return static_cast<double>(HfMaxZ()) * HfZScale(); }
  // z mapped to 0..1 over the raw range; a range within 1e-12 of 0 divides by +-1e-12.
  double Hf01FromZ(const double& z) const;
  double HfHeightFromZ(const double& z) const { return z * HfZScale() + HfHeightOffset(); }
  double HfHeightFromZ(float z) const {
    return static_cast<double>(z) * HfZScale() + HfHeightOffset();
  }
  double HfScaledX(const double& x) const { return x * HfXScale(); }
  double HfScaledY(const double& y) const { return y * HfYScale(); }

  // --- Sizes and samples, resolved along the data chain. A chain without samples has 0 points.
  int HfXPnts() const { return DataNode()->Width(); }
  int HfYPnts() const { return DataNode()->Height(); }
  int HfXSize() const { return HfXPnts() - 1; }
  int HfYSize() const { return HfYPnts() - 1; }
  double HfScaledXSize() const { return HfXScale() * HfXSize(); }
  double HfScaledYSize() const { return HfYScale() * HfYSize(); }
  // The start of a row of samples; the row is not checked. Null for a chain without samples.
  float* HfScanlineRaw(int row);
  const float* HfScanlineRaw(int row) const;
  nxFloatMap* HfImage() { return const_cast<nxHeightfield*>(DataNode()); }
  const nxFloatMap* HfImage() const { return DataNode(); }

  // Positions in sample units (x = 2.5 halfway between columns 2 and 3); raw sample values.
  // Indices outside the grid repeat the edge samples. A chain without samples gives 0.0 and
  // leaves the normal alone. Normals are in sample units (no scale enters).
  double HfZLookupNearest(const double& x, const double& y) const;
  double HfZLookupLinear(const double& x, const double& y, double* normal) const;
  // The normal argument is accepted and left untouched.
  double HfZLookupCubic(const double& x, const double& y, double* normal) const;
  double HfZLookupCatmullRom(const double& x, const double& y, double* normal) const;
  // The 1/4, 1/2, 1/4 kernel: does not pass through the samples. The normal is the linear one.
  double HfZLookupSmooth(const double& x, const double& y, double* normal) const;

 private:
  // The first node of the chain that holds samples, or the chain's last node.
  const nxHeightfield* DataNode() const {
    const nxHeightfield* node = this;
    while (!node->HasPixels() && node->input_) node = node->input_;
    return node;
  }
  const nxHeightfield* ScaleNode() const {
    const nxHeightfield* node = this;
    while (!node->scaleEnabled_ && node->input_) node = node->input_;
    return node;
  }
  // The sample at the clamped column and row, widened; only for a node holding samples.
  double At(int i, int j) const {
    const int w = Width();
    const int h = Height();
    i = i < w - 1 ? i : w - 1;
    i = i > 0 ? i : 0;
    j = j < h - 1 ? j : h - 1;
    j = j > 0 ? j : 0;
    return static_cast<double>(Pixel(i, j));
  }
  // floor of a coordinate as an int; far-off and NaN positions land beyond the grid's edge.
  static int FloorIndex(double u) {
    return static_cast<int>(std::floor(nx_image_detail::SafeCoordinate(u)));
  }
  // Reads the 4 x 4 block around (i0, j0) and interpolates each column along Y, then along X.
  template <typename Interp>
  double Bicubic(const double& x, const double& y, Interp interp) const;
  double LinearAt(const nxHeightfield* data, double x, double y, double* normal) const;

  std::recursive_mutex lock_;  // serialises HfOperateImp of this node
  std::atomic<bool> valid_{false};
  nxHeightfieldLink inputLink_;
  nxHeightfield* input_ = nullptr;
  unsigned char scaleEnabled_ = 0;
  double xScale_ = 1.0;
  double yScale_ = 1.0;
  double zScale_ = 1.0;
  unsigned char latLongEnabled_ = 0;
  nxLatLongCorners corners_;
  double heightOffset_ = 0.0;
  float minZ_ = 0.0f;
  float maxZ_ = 0.0f;
};

// ---- lookups (hot: inline, no allocation) ----

inline double nxHeightfield::HfZLookupNearest(const double& x, const double& y) const {
  const nxHeightfield* data = DataNode();
  if (!data->HasPixels()) return 0.0;
  return data->At(FloorIndex(x + 0.5), FloorIndex(y + 0.5));
}

inline double nxHeightfield::LinearAt(const nxHeightfield* data, double x, double y,
                                      double* normal) const {
  const int i0 = FloorIndex(x);
  const int j0 = FloorIndex(y);
  const double fx = x - i0;
  const double fy = y - j0;
  const double z00 = data->At(i0, j0);
  const double z10 = data->At(i0 + 1, j0);
  const double z01 = data->At(i0, j0 + 1);
  const double z11 = data->At(i0 + 1, j0 + 1);
  if (normal) {
    const double gx = (1.0 - fy) * (z10 - z00) + fy * (z11 - z01);
    const double gy = (1.0 - fx) * (z01 - z00) + fx * (z11 - z10);
    const double len = std::sqrt(gx * gx + gy * gy + 1.0);
    normal[0] = -gx / len;
    normal[1] = -gy / len;
    normal[2] = 1.0 / len;
  }
  return (1.0 - fx) * ((1.0 - fy) * z00 + fy * z01) + fx * ((1.0 - fy) * z10 + fy * z11);
}

inline double nxHeightfield::HfZLookupLinear(const double& x, const double& y,
                                             double* normal) const {
  const nxHeightfield* data = DataNode();
  if (!data->HasPixels()) return 0.0;
  return LinearAt(data, x, y, normal);
}

template <typename Interp>
inline double nxHeightfield::Bicubic(const double& x, const double& y, Interp interp) const {
  const nxHeightfield* data = DataNode();
  if (!data->HasPixels()) return 0.0;
  const int i0 = FloorIndex(x);
  const int j0 = FloorIndex(y);
  const double fx = x - i0;
  const double fy = y - j0;
  double column[4];
  for (int c = 0; c < 4; ++c) {
    const int i = i0 - 1 + c;
    column[c] =
        interp(data->At(i, j0 - 1), data->At(i, j0), data->At(i, j0 + 1), data->At(i, j0 + 2), fy);
  }
  return interp(column[0], column[1], column[2], column[3], fx);
}

inline double nxHeightfield::HfZLookupCubic(const double& x, const double& y, double*) const {
  return Bicubic(x, y, [](double p0, double p1, double p2, double p3, double t) {
    const double a = p3 - p2 - p0 + p1;
    const double b = p0 - p1 - a;
    const double c = p2 - p0;
    return a * t * t * t + b * t * t + c * t + p1;
  });
}

inline double nxHeightfield::HfZLookupCatmullRom(const double& x, const double& y, double*) const {
  return Bicubic(x, y, [](double p0, double p1, double p2, double p3, double t) {
    return p1 + 0.5 * t * (p2 - p0) + 0.5 * t * t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) +
           0.5 * t * t * t * (-p0 + 3.0 * p1 - 3.0 * p2 + p3);
  });
}

namespace nx_heightfield_detail {

// (2 - |d|)^2 / 4 in its two pieces: 0.5 at 0, 0.25 at 1, 0 from 2 on.
inline double SmoothWeight(double d) {
  const double a = std::fabs(d);
  if (a < 1.0) return (1.0 - d * d / 2.0) / 2.0;
  if (!(a < 2.0)) return 0.0;
  const double e = 2.0 - a;
  return (1.0 - (2.0 - e * e) / 2.0) / 2.0;
}

}  // namespace nx_heightfield_detail

inline double nxHeightfield::HfZLookupSmooth(const double& x, const double& y,
                                             double* normal) const {
  using nx_heightfield_detail::SmoothWeight;
  const nxHeightfield* data = DataNode();
  if (!data->HasPixels()) return 0.0;
  // Weights from the coordinates the indices came from, so far-off points read the edge.
  const double xs = nx_image_detail::SafeCoordinate(x);
  const double ys = nx_image_detail::SafeCoordinate(y);
  const int i0 = FloorIndex(xs);
  const int j0 = FloorIndex(ys);
  double result = 0.0;
  for (int j = j0 - 1; j <= j0 + 2; ++j) {
    const double wy = SmoothWeight(ys - j);
    if (!(wy > 0.0)) continue;
    double row = 0.0;
    for (int i = i0 - 1; i <= i0 + 2; ++i) {
      const double wx = SmoothWeight(xs - i);
      if (wx > 0.0) row += wx * data->At(i, j);
    }
    result += wy * row;
  }
  if (normal) LinearAt(data, x, y, normal);
  return result;
}
