// nxImage3, a box of voxels with trilinear and smooth lookups, whose block survives
// re-initialisations that still fit.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "nxlib/foundation/vector.h"
#include "nxlib/image/image.h"

// Voxel (i, j, k) of the block starts at ((k * sizeY + j) * sizeX + i) * bytes per voxel; the
// channels R, G, B, A, samples in the machine's byte order as in nxImage. Lookups centre voxel i
// at i + 0.5 and ignore the origin.
class nxImage3 {
 public:
  nxImage3() = default;
  nxImage3(int channels, int bytesPerChannel);
  nxImage3(const nxImage3&) = delete;
  nxImage3& operator=(const nxImage3&) = delete;
  ~nxImage3() { Cleanup(); }

  // Channels or bytes per channel of 0 or less keep the present values. The block is kept while
  // the bytes needed lie within [0.9 x capacity, capacity] (its old bytes stay: Clear for zeros);
  // otherwise the capacity becomes the first whole power of 1.05 at or above the need.
  bool Init(int x, int y, int z, int sizeX, int sizeY, int sizeZ, int channels, int bytesPerChannel,
            bool isSigned);
  bool Init(int x, int y, int z, int sizeX, int sizeY, int sizeZ, int channels,
            int bytesPerChannel) {
    return Init(x, y, z, sizeX, sizeY, sizeZ, channels, bytesPerChannel, false);
  }
  bool Init(int x, int y, int z, int sizeX, int sizeY, int sizeZ) {
    return Init(x, y, z, sizeX, sizeY, sizeZ, 0, 0, false);
  }
  // Frees the block; origin and sizes become 0, the layout stays.
  void Cleanup();
  // Every byte of the voxels to 0.
  void Clear();

  // The capacity chosen for a block of `needed` bytes.
  static int64_t CapacityFor(int64_t needed);

  int OriginX() const { return originX_; }
  int OriginY() const { return originY_; }
  int OriginZ() const { return originZ_; }
  int SizeX() const { return sizeX_; }
  int SizeY() const { return sizeY_; }
  int SizeZ() const { return sizeZ_; }
  int Channels() const { return channels_; }
  int BytesPerChannel() const { return bytesPerChannel_; }
  int BytesPerVoxel() const { return bytesPerVoxel_; }
  bool IsSigned() const { return signed_; }
  int64_t Capacity() const { return capacity_; }
  bool HasVoxels() const { return voxels_ != nullptr; }
  double ValueScale() const { return valueScale_; }
  double ValueOffset() const { return valueOffset_; }
  void SetValueScale(double scale) { valueScale_ = scale; }
  void SetValueOffset(double offset) { valueOffset_ = offset; }
  unsigned char* Voxels() { return voxels_.get(); }
  const unsigned char* Voxels() const { return voxels_.get(); }
  // No range check.
  unsigned char* VoxelAddress(int i, int j, int k) { return voxels_.get() + VoxelOffset(i, j, k); }
  const unsigned char* VoxelAddress(int i, int j, int k) const {
    return voxels_.get() + VoxelOffset(i, j, k);
  }

  // Decoding as nxImage decodes a pixel: 1 channel grey, 4 drop alpha in the RGB form; another
  // layout gives black (alpha 1).
  nxFCol FColFromPixel(const void* voxel) const;
  nxF4Col F4ColFromPixel(const void* voxel) const;

  // Trilinear over 2 x 2 x 2 voxels; each axis wraps or clamps by its flag. Black (alpha 0)
  // without a block.
  nxF4Col F4ColLookupLinear(const double& x, const double& y, const double& z, unsigned char wrapX,
                            unsigned char wrapY, unsigned char wrapZ) const;
  // The smooth quadratic kernel over 4 x 4 x 4 voxels.
  nxFCol FColLookupSmooth(const double& x, const double& y, const double& z, unsigned char wrapX,
                          unsigned char wrapY, unsigned char wrapZ) const;
  nxF4Col F4ColLookupSmooth(const double& x, const double& y, const double& z, unsigned char wrapX,
                            unsigned char wrapY, unsigned char wrapZ) const;

 private:
  size_t VoxelOffset(int i, int j, int k) const {
    return ((static_cast<size_t>(k) * static_cast<size_t>(sizeY_) + static_cast<size_t>(j)) *
                static_cast<size_t>(sizeX_) +
            static_cast<size_t>(i)) *
           static_cast<size_t>(bytesPerVoxel_);
  }
  template <typename Colour, typename Decode>
  Colour Smooth(double x, double y, double z, bool wrapX, bool wrapY, bool wrapZ, Colour black,
                Decode decode) const;

  int32_t originX_ = 0, originY_ = 0, originZ_ = 0;
  int32_t sizeX_ = 0, sizeY_ = 0, sizeZ_ = 0;
  int32_t channels_ = 0;
  int32_t bytesPerChannel_ = 0;
  int32_t bytesPerVoxel_ = 0;
  bool signed_ = false;
  std::unique_ptr<unsigned char[]> voxels_;
  int64_t capacity_ = 0;
  double valueScale_ = 1.0;
  double valueOffset_ = 0.0;
};

// ---- decoding and lookups (hot: inline, no allocation) ----

namespace nx_image3_detail {

// floor(u - 0.5), or the smallest 32-bit integer when that lies outside the 32-bit range.
inline int LowerTap(double u) {
  const double f = std::floor(u - 0.5);
  if (!(f >= static_cast<double>(INT_MIN) && f <= static_cast<double>(INT_MAX))) return INT_MIN;
  return static_cast<int>(f);
}

}  // namespace nx_image3_detail

inline nxFCol nxImage3::FColFromPixel(const void* voxel) const {
  const auto* p = static_cast<const unsigned char*>(voxel);
  const int b = bytesPerChannel_;
  if (b != 1 && b != 2 && b != 4) return {0.0f, 0.0f, 0.0f};
  using nx_image_detail::DecodeSample;
  switch (channels_) {
    case 1: {
      const float v = DecodeSample(p, b, signed_);
      return {v, v, v};
    }
    case 3:
    case 4:
      return {DecodeSample(p, b, signed_), DecodeSample(p + b, b, signed_),
              DecodeSample(p + 2 * b, b, signed_)};
    default:
      return {0.0f, 0.0f, 0.0f};
  }
}

inline nxF4Col nxImage3::F4ColFromPixel(const void* voxel) const {
  const auto* p = static_cast<const unsigned char*>(voxel);
  const int b = bytesPerChannel_;
  if (b != 1 && b != 2 && b != 4) return {0.0f, 0.0f, 0.0f, 1.0f};
  using nx_image_detail::DecodeSample;
  switch (channels_) {
    case 1: {
      const float v = DecodeSample(p, b, signed_);
      return {v, v, v, 1.0f};
    }
    case 3:
      return {DecodeSample(p, b, signed_), DecodeSample(p + b, b, signed_),
              DecodeSample(p + 2 * b, b, signed_), 1.0f};
    case 4:
      return {DecodeSample(p, b, signed_), DecodeSample(p + b, b, signed_),
              DecodeSample(p + 2 * b, b, signed_), DecodeSample(p + 3 * b, b, signed_)};
    default:
      return {0.0f, 0.0f, 0.0f, 1.0f};
  }
}

inline nxF4Col nxImage3::F4ColLookupLinear(const double& x, const double& y, const double& z,
                                           unsigned char wrapX, unsigned char wrapY,
                                           unsigned char wrapZ) const {
  using namespace nx_image_detail;
  using nx_image3_detail::LowerTap;
  nxF4Col sum(0.0f, 0.0f, 0.0f, 0.0f);
  if (!voxels_ || sizeX_ <= 0 || sizeY_ <= 0 || sizeZ_ <= 0) return sum;
  const double u[3] = {x, y, z};
  const int n[3] = {sizeX_, sizeY_, sizeZ_};
  const bool wrap[3] = {wrapX != 0, wrapY != 0, wrapZ != 0};
  int tap[3][2];
  float weight[3][2];
  for (int a = 0; a < 3; ++a) {
    const int i0 = LowerTap(u[a]);
    for (int t = 0; t < 2; ++t) {
      const int i = t == 0 ? i0 : (i0 == INT_MAX ? i0 : i0 + 1);
      weight[a][t] = 1.0f - std::fabs(static_cast<float>(u[a] - 0.5 - static_cast<double>(i)));
      // A true modulo on wrapped axes, so that no coordinate reads outside the block.
      tap[a][t] = FixIndex(i, n[a], wrap[a]);
    }
  }
  for (int c = 0; c < 2; ++c)
    for (int b = 0; b < 2; ++b)
      for (int a = 0; a < 2; ++a)
        sum = Add(sum, F4ColFromPixel(VoxelAddress(tap[0][a], tap[1][b], tap[2][c])),
                  weight[0][a] * weight[1][b] * weight[2][c]);
  return sum;
}

template <typename Colour, typename Decode>
inline Colour nxImage3::Smooth(double x, double y, double z, bool wrapX, bool wrapY, bool wrapZ,
                               Colour black, Decode decode) const {
  using namespace nx_image_detail;
  using nx_image3_detail::LowerTap;
  if (!voxels_ || sizeX_ <= 0 || sizeY_ <= 0 || sizeZ_ <= 0) return black;
  const double u[3] = {x, y, z};
  const int n[3] = {sizeX_, sizeY_, sizeZ_};
  const bool wrap[3] = {wrapX, wrapY, wrapZ};
  int tap[3][4];
  float weight[3][4];
  for (int a = 0; a < 3; ++a) {
    const int centre = LowerTap(u[a]);
    for (int t = 0; t < 4; ++t) {
      // Taps far out of range keep the arithmetic defined; their weights are 0 anyway.
      const int64_t i = static_cast<int64_t>(centre) - 1 + t;
      const int clipped = static_cast<int>(i < INT_MIN ? INT_MIN : (i > INT_MAX ? INT_MAX : i));
      weight[a][t] =
          SmoothWeight(std::fabs(static_cast<float>(u[a] - 0.5 - static_cast<double>(i))));
      tap[a][t] = FixIndex(clipped, n[a], wrap[a]);
    }
  }
  Colour sum = black;
  for (int c = 0; c < 4; ++c) {
    if (weight[2][c] == 0.0f) continue;
    for (int b = 0; b < 4; ++b) {
      if (weight[1][b] == 0.0f) continue;
      for (int a = 0; a < 4; ++a) {
        if (weight[0][a] == 0.0f) continue;
        sum = Add(sum, decode(VoxelAddress(tap[0][a], tap[1][b], tap[2][c])),
                  weight[0][a] * weight[1][b] * weight[2][c]);
      }
    }
  }
  return sum;
}

inline nxFCol nxImage3::FColLookupSmooth(const double& x, const double& y, const double& z,
                                         unsigned char wrapX, unsigned char wrapY,
                                         unsigned char wrapZ) const {
  return Smooth(x, y, z, wrapX != 0, wrapY != 0, wrapZ != 0, nxFCol(0.0f, 0.0f, 0.0f),
                [this](const unsigned char* p) { return FColFromPixel(p); });
}

inline nxF4Col nxImage3::F4ColLookupSmooth(const double& x, const double& y, const double& z,
                                           unsigned char wrapX, unsigned char wrapY,
                                           unsigned char wrapZ) const {
  return Smooth(x, y, z, wrapX != 0, wrapY != 0, wrapZ != 0, nxF4Col(0.0f, 0.0f, 0.0f, 0.0f),
                [this](const unsigned char* p) { return F4ColFromPixel(p); });
}
