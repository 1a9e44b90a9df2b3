// nxImage3's block management: capacities in steps of 5 %, kept while they still fit, and the
// reports of large allocations.
#include "nxlib/image/image3.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "nxlib/nodes/report.h"

namespace {

constexpr double kLn105 = 0.04879016416943205;
constexpr double kBytesPerMb = 1048576.0;
constexpr double kReportMb = 1000.0;

double Megabytes(int64_t bytes) { return static_cast<double>(bytes) / kBytesPerMb; }

// The nearest whole number, halves down.
long long WholeMegabytes(int64_t bytes) {
  return static_cast<long long>(std::ceil(Megabytes(bytes) - 0.5));
}

// Takes megabytes as a double so that a size too large for 64 bits can still be reported.
void ReportAllocationFailure(double megabytes) {
  char mb[64];
  std::snprintf(mb, sizeof mb, "%.3f", megabytes);
  nxError(nxString("nxImage3: unable to allocate pixelmap: size ") + mb + " Mb");
}

}  // namespace

nxImage3::nxImage3(int channels, int bytesPerChannel)
    : channels_(channels),
      bytesPerChannel_(bytesPerChannel),
      bytesPerVoxel_(channels * bytesPerChannel) {}

int64_t nxImage3::CapacityFor(int64_t needed) {
  if (needed <= 0) return 0;
  // The smallest n with 1.05^n at or above the need: for 1000 bytes, ln 1000 / ln 1.05 is about
  // 141.6, so n = 142 and the step is 1021.
  const double n = std::ceil(std::log(static_cast<double>(needed)) / kLn105);
  const double step = std::ceil(std::pow(1.05, n));
  // A step past 64 bits cannot be allocated: the need itself is tried, and fails with its size.
  if (!(step < 9223372036854775808.0)) return needed;
  auto c = static_cast<int64_t>(step);
  if (c < needed) {
    // Rounding in log and pow can leave the step just under the need. The gap is made up in whole
    // 1024s, so 1 byte short adds 1024; a sum that would overflow falls back to the bare need.
    const int64_t shortfall = (needed - c + 1023) / 1024 * 1024;
    c = c > INT64_MAX - shortfall ? needed : c + shortfall;
  }
  return c;
}

bool nxImage3::Init(int x, int y, int z, int sizeX, int sizeY, int sizeZ, int channels,
                    int bytesPerChannel, bool isSigned) {
  // The layout changes before anything can fail, so a failed call leaves an empty box with the new
  // layout.
  if (channels > 0) channels_ = channels;
  if (bytesPerChannel > 0) bytesPerChannel_ = bytesPerChannel;
  bytesPerVoxel_ = channels_ * bytesPerChannel_;
  signed_ = isSigned;
  if (bytesPerVoxel_ < 1) {
    Cleanup();
    nxError("nxImage3: unable to allocate pixelmap with zero bytes per pixel");
    return false;
  }
  // Negative sizes count as 0. Each factor is below 2^31, so sx * sy fits in 64 bits and only the
  // later products need the overflow check.
  const int64_t sx = sizeX > 0 ? sizeX : 0, sy = sizeY > 0 ? sizeY : 0, sz = sizeZ > 0 ? sizeZ : 0;
  int64_t needed = 0;
  if (__builtin_mul_overflow(sx * sy, sz, &needed) ||
      __builtin_mul_overflow(needed, static_cast<int64_t>(bytesPerVoxel_), &needed)) {
    // More bytes than 64 bits count: no block can hold them.
    ReportAllocationFailure(static_cast<double>(sx) * static_cast<double>(sy) *
                            static_cast<double>(sz) * bytesPerVoxel_ / kBytesPerMb);
    Cleanup();
    return false;
  }
  int64_t c = capacity_;
  // A capacity of 1021 serves needs of 919 to 1021 bytes. A need of 0 frees the block, and the
  // call still succeeds without one.
  if (capacity_ < needed || static_cast<double>(capacity_) * 0.9 > static_cast<double>(needed)) {
    c = CapacityFor(needed);
    // Frees the old block before the new one is requested, so the two never coexist. This zeroes
    // capacity_, hence the local c until success.
    Cleanup();
  }
  if (!voxels_ && c > 0) {
    voxels_.reset(new (std::nothrow) unsigned char[static_cast<size_t>(c)]);
    if (!voxels_) {
      ReportAllocationFailure(Megabytes(c));
      Cleanup();
      return false;
    }
    if (Megabytes(c) >= kReportMb)
      nxOutMsg(nxString("nxImage3: allocated ~") + std::to_string(WholeMegabytes(c)).c_str() +
               " Mb");
  }
  capacity_ = c;
  originX_ = x;
  originY_ = y;
  originZ_ = z;
  sizeX_ = sizeX > 0 ? sizeX : 0;
  sizeY_ = sizeY > 0 ? sizeY : 0;
  sizeZ_ = sizeZ > 0 ? sizeZ : 0;
  // Each successful call resets these, so a caller's scale and offset must be set afterwards.
  valueScale_ = 1.0;
  valueOffset_ = 0.0;
  return true;
}

void nxImage3::Cleanup() {
  originX_ = originY_ = originZ_ = 0;
  sizeX_ = sizeY_ = sizeZ_ = 0;
  voxels_.reset();
  // Reads capacity_ before it is zeroed; a repeated call finds 0 and reports nothing.
  if (Megabytes(capacity_) >= kReportMb)
    nxOutMsg(nxString("nxImage3: freed ~") + std::to_string(WholeMegabytes(capacity_)).c_str() +
             " Mb");
  capacity_ = 0;
}

void nxImage3::Clear() {
  if (!voxels_) return;
  // Covers the voxels in use, not the spare capacity behind them.
  std::memset(voxels_.get(), 0,
              static_cast<size_t>(sizeX_) * static_cast<size_t>(sizeY_) *
                  static_cast<size_t>(sizeZ_) * static_cast<size_t>(bytesPerVoxel_));
}
