// Voxel buffers' ideal counts, and voxel caches' initialisation and image chunks.
#include "nxlib/voxel/voxel_buffer.h"

#include <algorithm>
#include <vector>

#include "nxlib/nodes/report.h"

namespace {

// Chooses grid counts for a box, allocates a cache's value and count images, and moves them to and
// from files as chunks. A chunk is a four-byte tag, a 32-bit length, a 48-byte header and the
// voxels, padded to four bytes. Length and header are stored low byte first, while voxels are
// copied as they lie in memory. Both public readers go through ReadChunk, which checks a chunk
// before changing the cache and calls InitVoxelBuffer when the counts differ. hasStorage_ becomes
// true only once both images exist.
constexpr char kZeroVolumeWarning[] =
    "A box with zero volume was passed to nxVoxelBuffer::GetIdealSizeFromBoundingBox()";

// ceil or truncation results to int: outside the int range (or NaN) the most negative int, as
// the hardware conversion gives, so the caller's "at least 1" applies.
int ToIntOrMin(double v) {
  // The upper bound is 2^31 and exclusive, so 2147483647.9 still truncates into range; converting
  // a value beyond int would be undefined behaviour.
  if (v >= static_cast<double>(INT_MIN) && v < 2147483648.0) return static_cast<int>(v);
  return INT_MIN;
}

// Truncation to unsigned 64 bits, saturating: NaN and negatives give 0.
uint64_t ToUint64Saturating(double v) {
  // Written as a negation because NaN fails every comparison; fractions such as 0.7 end here too.
  if (!(v >= 1.0)) return 0;
  if (v >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(v);
}

// Six 8-byte values: three counts, channels, bytes per channel and a zero.
constexpr int64_t kHeaderBytes = 48;

// For sizes of zero or more: 54 gives 56, and 56 stays 56.
int64_t RoundUp4(int64_t n) { return (n + 3) & ~int64_t{3}; }

// Measures by seeking to the end and then restores the position, so callers can ask in the middle
// of a read; -1 when the position or the end can't be reached.
int64_t FileSize(FILE* file) {
  const long at = std::ftell(file);
  if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return size;
}

bool ReadU32(FILE* file, uint32_t& v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, file) != 4) return false;
  // Assembled byte by byte, so the result doesn't depend on the host's byte order.
  v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
      static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool WriteU32(FILE* file, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  return std::fwrite(b, 1, 4, file) == 4;
}

bool ReadI64(FILE* file, int64_t& v) {
  unsigned char b[8];
  if (std::fread(b, 1, 8, file) != 8) return false;
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
  // The bit pattern is copied, which keeps negative values intact without a signed shift.
  std::memcpy(&v, &u, sizeof v);
  return true;
}

bool WriteI64(FILE* file, int64_t v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  return std::fwrite(b, 1, 8, file) == 8;
}

}  // namespace

void nxVoxelBuffer::GetIdealSizeFromBoundingBox(int* counts, const nxBoundingBox& box,
                                                double voxelBudget) {
  // The single-precision 1e-6 widened, as the counts of stored grids were computed with it.
  const double e = static_cast<double>(1e-6f);
  double extent[3] = {box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
  bool flat = false;
  for (double& x : extent) {
    if (x < e || std::isnan(x)) flat = true;
    // The negated test also replaces NaN, so the divisions and roots below work on positive
    // extents.
    if (!(x > e)) x = e;
  }
  if (flat) nxWarning(kZeroVolumeWarning);
  const double X = extent[0], Y = extent[1], Z = extent[2];
  // Smallest, middle and largest axis, ties resolved as stored grids expect.
  int s, m, l;
  if (Y > X && Z > X) {
    if (Z > Y) {
      s = 0, m = 1, l = 2;
    } else {
      s = 0, m = 2, l = 1;
    }
  } else if (Y > X) {
    s = 2, m = 0, l = 1;
  } else if (X > Y && Z > Y) {
    if (Z > X) {
      s = 1, m = 0, l = 2;
    } else {
      s = 1, m = 2, l = 0;
    }
  } else {
    // X > Y with Z <= Y, and X = Y whatever Z is.
    s = 2, m = 1, l = 0;
  }
  const double budget = std::max(1.0, voxelBudget);
  // The edge of a cube holding one voxel's share of the volume. A 1 x 2 x 4 box with a budget of
  // 64 gives the cube root of 8 / 64, which is 0.5, and so 2 voxels on the smallest axis.
  const double edge = std::pow(X * Y * Z / budget, 0.3333333333333333);
  const int nS = std::max(1, ToIntOrMin(std::ceil(extent[s] / edge)));
  // The remaining budget is shared among the slices: 64 / 2 = 32 voxels each. Voxels are then
  // squared up again within a slice, since rounding the first count up has changed what is left:
  // sqrt(4 x 2 / 32) = 0.5 gives 4 on the middle axis.
  const uint64_t perSlice = ToUint64Saturating(voxelBudget / nS);
  const double edge2 =
      std::sqrt(extent[l] * extent[m] / static_cast<double>(std::max<uint64_t>(1, perSlice)));
  const int nM = std::max(1, ToIntOrMin(std::ceil(extent[m] / edge2)));
  // Truncated, not rounded up, so the product stays within the budget unless the minimum of 1
  // applies: 64 / (2 x 4) = 8, making 2 x 4 x 8 = 64. The product is taken in double because two
  // int counts could overflow.
  const int nL = std::max(
      1, ToIntOrMin(std::trunc(voxelBudget / (static_cast<double>(nS) * static_cast<double>(nM)))));
  counts[s] = nS;
  counts[m] = nM;
  counts[l] = nL;
}

template <typename T>
bool nxVoxelCache<T>::InitVoxelBuffer(const nxVoxelProjector* projector_, int nx, int ny, int nz,
                                      int requiredSamples_, const nxString& name_) {
  // Cleared first, so each failing return below leaves the cache marked as having no storage.
  hasStorage_ = false;
  // The sample counts are 16-bit, and a voxel needs at least one sample to be final.
  requiredSamples = std::clamp(requiredSamples_, 1, 65535);
  name = name_;
  // The layout is stored before the counts are checked: after a failure the cache still describes
  // the grid that was asked for.
  SetLayout(projector_, nx, ny, nz);
  if (nx < 1 || ny < 1 || nz < 1) {
    values.Cleanup();
    flags.Cleanup();
    return false;
  }
  // The images address their bytes in 64 bits: a grid beyond that gets no storage.
  uint64_t voxels = 0, bytes = 0;
  if (__builtin_mul_overflow(static_cast<uint64_t>(nx), static_cast<uint64_t>(ny), &voxels) ||
      __builtin_mul_overflow(voxels, static_cast<uint64_t>(nz), &voxels) ||
      __builtin_mul_overflow(voxels, static_cast<uint64_t>(kValueBytes), &bytes) ||
      bytes > static_cast<uint64_t>(INT64_MAX)) {
    values.Cleanup();
    flags.Cleanup();
    nxError("nxVoxelCache: unable to allocate a grid of this size for " + name);
    return false;
  }
  // Both images or neither: if the counts can't be allocated, the values are freed as well.
  if (!values.Init(0, 0, 0, nx, ny, nz, kChannels, 4, false) ||
      !flags.Init(0, 0, 0, nx, ny, nz, 1, 2, false)) {
    values.Cleanup();
    flags.Cleanup();
    return false;
  }
  // A sample count of zero is what marks a voxel as empty, so both images must start cleared.
  values.Clear();
  flags.Clear();
  hasStorage_ = true;
  return true;
}

template <typename T>
bool nxVoxelCache<T>::WriteImageToFile(const nxImage3& image, const char* tag, FILE* file) const {
  // The image is recognised by address, so a copy of it or another cache's image is refused before
  // anything is written.
  if ((&image != &values && &image != &flags) || !image.HasVoxels() || !tag) return false;
  const int64_t nx = image.SizeX(), ny = image.SizeY(), nz = image.SizeZ();
  const int64_t rowBytes = nx * image.BytesPerVoxel();
  // A 2 x 3 x 4 grid of three floats has rows of 24 bytes and gives 48 + 24 x 12 = 336.
  const int64_t payload = kHeaderBytes + rowBytes * ny * nz;
  // The length field is 32 bits: a larger image cannot be written as a chunk.
  if (payload > static_cast<int64_t>(UINT32_MAX)) return false;
  if (std::fwrite(tag, 1, 4, file) != 4) return false;
  const long lengthAt = std::ftell(file);
  // A placeholder, overwritten below once the number of bytes written is known.
  if (lengthAt < 0 || !WriteU32(file, 0)) return false;
  // A failed write stops the chain but doesn't return, so the length is still patched below.
  bool ok = WriteI64(file, nx) && WriteI64(file, ny) && WriteI64(file, nz) &&
            WriteI64(file, image.Channels()) && WriteI64(file, image.BytesPerChannel()) &&
            WriteI64(file, 0);
  const unsigned char* row = image.Voxels();
  for (int64_t r = 0; ok && r < ny * nz; ++r, row += rowBytes)
    ok = std::fwrite(row, 1, static_cast<size_t>(rowBytes), file) == static_cast<size_t>(rowBytes);
  // Closed on every way out with the length actually written, so a reader can walk past it.
  const long endAt = std::ftell(file);
  if (endAt < 0) return false;
  // Counts from behind the length field and leaves out the padding, which readers work out again
  // by rounding up.
  const int64_t written = endAt - (lengthAt + 4);
  if (std::fseek(file, lengthAt, SEEK_SET) != 0 ||
      !WriteU32(file, static_cast<uint32_t>(written)) || std::fseek(file, endAt, SEEK_SET) != 0)
    return false;
  static const char kPadding[3] = {'\n', '\n', '\n'};
  // Float voxels already end on a multiple of 4; an odd number of 16-bit counts doesn't. Three of
  // them make 48 + 6 = 54 bytes and need 2 more.
  const size_t pad = static_cast<size_t>(RoundUp4(written) - written);
  if (pad > 0 && std::fwrite(kPadding, 1, pad, file) != pad) return false;
  return ok;
}

template <typename T>
bool nxVoxelCache<T>::WriteBuffersToFile(FILE* file) const {
  return WriteImageToFile(values, "VALU", file) && WriteImageToFile(flags, "FLAG", file);
}

template <typename T>
bool nxVoxelCache<T>::ReadImageFromFile(const nxImage3& image, FILE* file, bool accumulate,
                                        float scale) {
  // Turns the const reference into this cache's own writable image, or refuses it before the file
  // is read.
  nxImage3* target = &image == &values ? &values : (&image == &flags ? &flags : nullptr);
  if (!target) return false;
  return ReadChunk(*target, file, accumulate, scale, FileSize(file));
}

template <typename T>
bool nxVoxelCache<T>::ReadChunk(nxImage3& image, FILE* file, bool accumulate, float scale,
                                int64_t limit) {
  uint32_t length = 0;
  const long lengthAt = std::ftell(file);
  if (lengthAt < 0 || !ReadU32(file, length)) return false;
  const int64_t dataAt = lengthAt + 4;
  // The start of the next chunk, padding included. Both refusals and success leave through the
  // lambda below, so the caller can go on from there.
  const int64_t end = dataAt + RoundUp4(length);
  const auto leave = [&](bool result) {
    std::fseek(file, static_cast<long>(end), SEEK_SET);
    return result;
  };
  const bool isValues = &image == &values;
  int64_t header[6];
  for (int64_t& h : header)
    if (!ReadI64(file, h)) return leave(false);
  const int64_t nx = header[0], ny = header[1], nz = header[2];
  const int64_t channels = isValues ? kChannels : 1;
  const int64_t bytesPerChannel = isValues ? 4 : 2;
  if (nx < 1 || ny < 1 || nz < 1 || nx > INT_MAX || ny > INT_MAX || nz > INT_MAX ||
      header[3] != channels || header[4] != bytesPerChannel)
    return leave(false);
  // The length must be exactly the header and the voxels, and the chunk must lie in the file.
  uint64_t bytes = 0;
  // The products are checked for overflow before they are compared with the length. A negative
  // limit comes from a failed FileSize and refuses the chunk. Only the unpadded length has to fit,
  // so a last chunk without its padding is accepted.
  if (__builtin_mul_overflow(static_cast<uint64_t>(nx), static_cast<uint64_t>(ny), &bytes) ||
      __builtin_mul_overflow(bytes, static_cast<uint64_t>(nz), &bytes) ||
      __builtin_mul_overflow(bytes, static_cast<uint64_t>(channels * bytesPerChannel), &bytes) ||
      bytes + kHeaderBytes != length || limit < 0 || dataAt + static_cast<int64_t>(length) > limit)
    return leave(false);
  if (!hasStorage_ || image.SizeX() != nx || image.SizeY() != ny || image.SizeZ() != nz) {
    // This clears both images, so a VALU chunk of new counts also drops the old sample counts
    // until a FLAG chunk of the same counts fills them. The latter then finds matching storage and
    // keeps the values just read.
    if (!InitVoxelBuffer(projector, static_cast<int>(nx), static_cast<int>(ny),
                         static_cast<int>(nz), requiredSamples, name))
      return leave(false);
    accumulate = false;
  }
  // The voxels of the file and of the image follow the same order, so they are read as one run.
  const int bytesPerVoxel = image.BytesPerVoxel();
  const uint64_t count = bytes / static_cast<uint64_t>(bytesPerVoxel);
  constexpr uint64_t kBlock = 4096;
  std::vector<unsigned char> block(kBlock * static_cast<uint64_t>(bytesPerVoxel));
  // The voxels are stored below by plain copies without the mutexes, so no other thread may use
  // the cache during a read.
  unsigned char* out = image.Voxels();
  const int required = requiredSamples;
  for (uint64_t done = 0; done < count;) {
    const uint64_t n = std::min(kBlock, count - done);
    const size_t want = static_cast<size_t>(n) * static_cast<size_t>(bytesPerVoxel);
    if (std::fread(block.data(), 1, want, file) != want) return leave(false);
    const unsigned char* in = block.data();
    if (isValues) {
      for (uint64_t v = 0; v < n * channels; ++v, in += 4, out += 4) {
        float f, old;
        std::memcpy(&f, in, 4);
        std::memcpy(&old, out, 4);
        // With a scale of 0.5, a stored 2 and a read 3 become 3.5 when accumulating and 1.5
        // otherwise. The scale applies to values and not to sample counts.
        const float stored = accumulate ? old + scale * f : scale * f;
        std::memcpy(out, &stored, 4);
      }
    } else {
      for (uint64_t v = 0; v < n; ++v, in += 2, out += 2) {
        uint16_t c, old;
        std::memcpy(&c, in, 2);
        std::memcpy(&old, out, 2);
        // Counts never pass the required samples, also when they add up.
        const int sum = accumulate ? static_cast<int>(old) + c : c;
        // Sample treats a voxel as final when its count equals the required one, so a larger count
        // would not be recognised. With 8 required, 5 + 6 is stored as 8; the sum is an int
        // because two 16-bit counts can exceed 16 bits.
        const uint16_t stored = static_cast<uint16_t>(std::min(sum, required));
        std::memcpy(out, &stored, 2);
      }
    }
    done += n;
  }
  return leave(true);
}

template <typename T>
bool nxVoxelCache<T>::ReadBuffersFromFile(FILE* file, int64_t end, bool accumulate, float scale) {
  const int64_t size = FileSize(file);
  // A chunk must end before both the file's end and the caller's; a failed size of -1 carries
  // through as the limit.
  const int64_t limit = std::min(size, end);
  for (;;) {
    const long at = std::ftell(file);
    if (at < 0 || at >= end) return true;
    char tag[4];
    // Too few bytes for a tag count as the normal end of the file, not as an error.
    if (std::fread(tag, 1, 4, file) != 4) return true;
    if (std::memcmp(tag, "VALU", 4) == 0 || std::memcmp(tag, "IMAG", 4) == 0) {
      if (!ReadChunk(values, file, accumulate, scale, limit)) return false;
    } else if (std::memcmp(tag, "FLAG", 4) == 0) {
      if (!ReadChunk(flags, file, accumulate, scale, limit)) return false;
    } else {
      uint32_t length = 0;
      if (!ReadU32(file, length)) return false;
      // The 8 covers tag and length. An unknown chunk at offset 100 with length 10 has its data
      // from 108 to 118, and the next tag is at 120.
      if (at + 8 + static_cast<int64_t>(length) > limit ||
          std::fseek(file, static_cast<long>(at + 8 + RoundUp4(length)), SEEK_SET) != 0)
        return false;
    }
  }
}

// The members defined in this file exist for these two value types alone; a further type needs its
// own line here, besides its traits and extern declaration in the header.
template class nxVoxelCache<nxFCol>;
template class nxVoxelCache<nxF4Col>;
