// RGBE encoding of Radiance pictures.
#include "plugins/imagewriters/rgbe.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

namespace {

constexpr char kWriteError[] = "RGBE write error";
// Run-length scanlines store the width in 15 bits and are only used from this width up.
constexpr int kMinRleWidth = 8;
constexpr int kMaxRleWidth = 32767;
constexpr int kMinRun = 4;
// The count byte serves both forms: 1 to 128 announces literals, 128 + length a run. A run of 127
// gives 255, the largest byte value.
constexpr int kMaxRun = 127;
constexpr int kMaxLiteral = 128;

// Keeps the failed write's errno for the caller's report.
int WriteFailed() {
  // perror may itself change errno.
  const int error = errno;
  std::perror(kWriteError);
  errno = error;
  return -1;
}

bool WriteBytes(FILE* file, const unsigned char* data, size_t count) {
  return std::fwrite(data, 1, count, file) == count;
}

// Rows in storage order, or from the last row to the first.
int WriteFlatRows(FILE* file, const float* pixels, int width, int height, bool invert) {
  for (int s = 0; s < height; ++s) {
    const int row = invert ? height - 1 - s : s;
    // The cast makes the offset a size_t product, which int could overflow on large pictures.
    // RGBE_WritePixels has already reported its failure, so only the -1 is passed on.
    if (RGBE_WritePixels(file, pixels + static_cast<size_t>(row) * width * 3, width) != 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace

namespace rgbe {

// All three colours share the exponent of the largest. For (1.0, 0.5, 0.25), frexp gives 0.5 and e
// = 1, f is 128, and the bytes are 128, 64, 32 and 129.
void FloatToRgbe(unsigned char rgbe[4], float red, float green, float blue) {
  const float v = std::max(red, std::max(green, blue));
  if (!(static_cast<double>(v) >= 1e-32)) {  // NaN too
    rgbe[0] = rgbe[1] = rgbe[2] = rgbe[3] = 0;
    return;
  }
  int e;
  // The mantissa lies in 0.5 up to but not including 1, so scaling by 256 puts the largest colour
  // at 128 or above and uses all eight bits.
  const double mantissa = std::frexp(static_cast<double>(v), &e);
  const float f = static_cast<float>(mantissa * 256.0 / v);
  // Truncation to an integer, then to 8 bits.
  rgbe[0] = static_cast<unsigned char>(static_cast<int>(red * f));
  rgbe[1] = static_cast<unsigned char>(static_cast<int>(green * f));
  rgbe[2] = static_cast<unsigned char>(static_cast<int>(blue * f));
  rgbe[3] = static_cast<unsigned char>(e + 128);
}

// Each round writes what lies before the next long run, then the run itself. The bytes 7 7 5 5 5 5
// 5 9 become 130 7, 133 5, 1 9: a short run, a long run and one literal.
bool WritePlaneRle(FILE* file, const unsigned char* data, int n) {
  int cur = 0;
  while (cur < n) {
    // Find the next run of at least kMinRun bytes.
    int beg = cur;
    int run = 0;
    // Length of the short run just before beg. It equals beg - cur only if that run began at cur,
    // so that no other bytes lie between.
    int old = 0;
    while (run < kMinRun && beg < n) {
      beg += run;
      old = run;
      run = 0;
      while (beg + run < n && run < kMaxRun && data[beg + run] == data[beg]) ++run;
    }
    // A short run of 2 or 3 directly in front of the long run is written as a run too.
    if (old > 1 && old == beg - cur) {
      const unsigned char bytes[2] = {static_cast<unsigned char>(128 + old), data[cur]};
      if (!WriteBytes(file, bytes, 2)) return false;
      cur = beg;
    }
    // Long stretches are split: 300 literal bytes go out as blocks of 128, 128 and 44.
    while (cur < beg) {
      const int k = std::min(beg - cur, kMaxLiteral);
      const unsigned char count = static_cast<unsigned char>(k);
      if (!WriteBytes(file, &count, 1) || !WriteBytes(file, data + cur, static_cast<size_t>(k))) {
        return false;
      }
      cur += k;
    }
    // The search ends without a long run only when beg has reached n. The literals above have then
    // covered the rest and cur equals n, which ends the outer loop.
    if (run >= kMinRun) {
      const unsigned char bytes[2] = {static_cast<unsigned char>(128 + run), data[beg]};
      if (!WriteBytes(file, bytes, 2)) return false;
      cur += run;
    }
  }
  return true;
}

}  // namespace rgbe

// Writes the lines in the order the format needs: the "#?" line, the variables, an empty line and
// the resolution. Without a record, or for fields whose bit is unset, the defaults RADIANCE, 1 and
// 1 are used.
int RGBE_WriteHeader(FILE* file, int width, int height, const RgbeHeaderInfo* info) {
  const char* programType = "RADIANCE";
  float gamma = 1.0f;
  float exposure = 1.0f;
  char programTypeCopy[16];
  if (info) {
    if (info->valid & RgbeHeaderInfo::kValidProgramType) {
      // Never read past the record, terminated or not.
      std::copy(info->programType, info->programType + 15, programTypeCopy);
      programTypeCopy[15] = '\0';
      programType = programTypeCopy;
    }
    if (info->valid & RgbeHeaderInfo::kValidGamma) gamma = info->gamma;
    if (info->valid & RgbeHeaderInfo::kValidExposure) exposure = info->exposure;
  }
  if (std::fprintf(file, "#?%s\n", programType) < 0) return WriteFailed();
  if (std::fprintf(file, "GAMMA=%g\n", static_cast<double>(gamma)) < 0) return WriteFailed();
  if (std::fprintf(file, "EXPOSURE=%g\n", static_cast<double>(exposure)) < 0) {
    return WriteFailed();
  }
  if (std::fprintf(file, "FORMAT=32-bit_rle_rgbe\n\n") < 0) return WriteFailed();
  // Height comes first: a picture 8 wide and 2 high gives "-Y 2 +X 8", meaning rows from top to
  // bottom and pixels from left to right.
  if (std::fprintf(file, "-Y %d +X %d\n", height, width) < 0) return WriteFailed();
  return 0;
}

// Success means that the stream took the bytes. Buffered data can still fail later, so the caller
// must check its flush or close as well.
int RGBE_WritePixels(FILE* file, const float* pixels, int count) {
  unsigned char rgbe[4];
  for (int i = 0; i < count; ++i, pixels += 3) {
    rgbe::FloatToRgbe(rgbe, pixels[0], pixels[1], pixels[2]);
    if (!WriteBytes(file, rgbe, 4)) return WriteFailed();
  }
  return 0;
}

int RGBE_WritePixels_RLE(FILE* file, const float* pixels, int width, int height,
                         int invert_source_y) {
  const bool invert = invert_source_y != 0;
  // Widths the run-length form cannot hold are written flat, rows still in the asked order.
  if (width < kMinRleWidth || width > kMaxRleWidth) {
    return WriteFlatRows(file, pixels, width, height, invert);
  }
  std::unique_ptr<unsigned char[]> buffer(
      new (std::nothrow) unsigned char[static_cast<size_t>(width) * 4]);
  // Running out of memory is no error here: flat pixels need no buffer and hold the same picture.
  if (!buffer) return WriteFlatRows(file, pixels, width, height, invert);
  for (int s = 0; s < height; ++s) {
    const int row = invert ? height - 1 - s : s;
    const float* p = pixels + static_cast<size_t>(row) * width * 3;
    // The marker 2, 2 and the width, high byte first, open each run-length scanline: a width of
    // 300 is stored as 1, 44.
    const unsigned char header[4] = {2, 2, static_cast<unsigned char>(width >> 8),
                                     static_cast<unsigned char>(width & 0xff)};
    if (!WriteBytes(file, header, 4)) return WriteFailed();
    unsigned char rgbe[4];
    for (int x = 0; x < width; ++x, p += 3) {
      rgbe::FloatToRgbe(rgbe, p[0], p[1], p[2]);
      // Sorts the bytes by component: plane 0 holds the reds of the row, plane 3 the exponents.
      // Neighbouring pixels often share an exponent, which gives long runs.
      for (int plane = 0; plane < 4; ++plane)
        buffer[static_cast<size_t>(plane) * width + x] = rgbe[plane];
    }
    // Each plane is encoded on its own, so no run crosses from one into the next.
    for (int plane = 0; plane < 4; ++plane) {
      if (!rgbe::WritePlaneRle(file, buffer.get() + static_cast<size_t>(plane) * width, width)) {
        return WriteFailed();
      }
    }
  }
  return 0;
}
