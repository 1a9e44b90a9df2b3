// apMddFile: header, size checks and frame reads with 64-bit offsets.
#include "lvlib/builtinnodes/mdd_file.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "lvlib/builtinnodes/binary_file.h"
#include "nxlib/foundation/regular_file.h"
#include "nxlib/nodes/report.h"

// Opens a point cache, notes its length and the two counts in its header, and later reads single
// frames on demand. The file stays open between calls, and the stored size and counts are what
// IsUsableFor and ReadFrame work from. A file too short for a header still opens, but both of
// those then return false.
bool apMddFile::Open(const char* path) {
  Close();
  nxString refusal;
  file_ = nxOpenRegularFileStream(path, &refusal);
  if (!file_) {
    if (refusal.Length() > 0) nxError(refusal);
    return false;
  }
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
  }
  std::fseek(file_, 0, SEEK_SET);
  uint32_t frames = 0, points = 0;
  hasHeader_ = File_ReadULongBE(file_, &frames) && File_ReadULongBE(file_, &points);
  if (hasHeader_) {
    numFrames_ = frames;
    // A count above 2147483647 turns negative here, and IsUsableFor and ReadFrame refuse negative
    // counts.
    numPoints_ = static_cast<int32_t>(points);
  }
  return true;
}

void apMddFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
  hasHeader_ = false;
  numFrames_ = 0;
  numPoints_ = 0;
}

bool apMddFile::IsUsableFor(uint32_t numPoints) const {
  // The sign is tested before the cast, since -1 cast to unsigned would equal a request for
  // 4294967295 points.
  if (!hasHeader_ || numFrames_ == 0 || numPoints_ < 0 ||
      static_cast<uint32_t>(numPoints_) != numPoints)
    return false;
  // At most 2^32 * (4 + 12 * 2^31) bytes: fits 64 bits.
  const uint64_t needed = 8 + 4 * static_cast<uint64_t>(numFrames_) +
                          12 * static_cast<uint64_t>(numPoints_) * numFrames_;
  return needed <= size_;
}

int64_t apWholeFrame(double frame) {
  const double f = std::floor(frame);
  // The range is tested before the cast because converting an out-of-range double is undefined;
  // NaN fails both comparisons and so gives INT_MIN.
  return (f >= static_cast<double>(INT_MIN) && f <= static_cast<double>(INT_MAX))
             ? static_cast<int64_t>(f)
             : INT_MIN;
}

// With 10 frames, 12.7 gives 9 and -0.5 gives 0.
uint32_t apMddFile::FrameIndex(double frame, uint32_t numFrames) {
  const int64_t k = apWholeFrame(frame);
  if (numFrames == 0 || k <= 0) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(k, static_cast<int64_t>(numFrames) - 1));
}

bool apMddFile::ReadFrame(uint32_t k, std::vector<nxFVector>& out) {
  // Cleared first, so out is empty after every failure.
  out.clear();
  if (!file_ || !hasHeader_ || k >= numFrames_ || numPoints_ < 0) return false;
  const uint64_t n = static_cast<uint64_t>(numPoints_);
  // With 2 frames of 3 points, frame 1 starts at 8 + 8 + 36 = 52.
  const uint64_t offset = 8 + 4 * static_cast<uint64_t>(numFrames_) + 12 * n * k;
  if (offset + 12 * n > size_ || offset > static_cast<uint64_t>(LONG_MAX)) return false;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  out.resize(static_cast<size_t>(n));
  for (nxFVector& p : out) {
    if (!File_ReadLongBE(file_, &p.x) || !File_ReadLongBE(file_, &p.y) ||
        !File_ReadLongBE(file_, &p.z)) {
      out.clear();
      return false;
    }
  }
  return true;
}
