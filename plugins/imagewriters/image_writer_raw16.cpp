// The RAW16 writer: a float map as unsigned 16-bit little-endian samples, row 0 first.
#include "plugins/imagewriters/image_writer_raw16.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/report.h"
#include "plugins/imagewriters/dither.h"

namespace {

// ---- exact texts ----
constexpr char kCannotOpen[] =
    "ImageWriterRAW16: Unable to open file!\n\nPossible causes: folder doesn't exist or disk full.";
constexpr char kNotFloat[] =
    "ImageWriterRAW16: Cannot save image: Only supports sources with floating point pixels.";
constexpr char kNoPixels[] = "ImageWriterRAW16: Cannot save an image without pixels.";
// Ends in a space because the path is appended directly.
constexpr char kCannotWrite[] = "ImageWriterRAW16: Unable to write file ";

}  // namespace

// The channel count is not restricted: a pixel's channels are written one after another as plain
// samples. The path is replaced only by Commit, so the earlier returns leave an old file there as
// it was.
bool ImageWriterRAW16::WriteFile(const nxImage& image, const nxString& path,
                                 const nxImageWriterFormatInfo*) {
  // Only float samples can be written: refused before any file exists.
  if (image.BytesPerChannel() != 4) {
    nxError(kNotFloat);
    return false;
  }
  if (!image.HasPixels()) {
    nxError(kNoPixels);
    return false;
  }
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path.Str())) {
    nxError(nxWriteFailureText(kCannotOpen, path, errno));
    return false;
  }
  FILE* out = file.Stream();

  const float m = static_cast<float>(image.ValueScale());
  const float o = static_cast<float>(image.ValueOffset());
  const size_t samples = static_cast<size_t>(image.Width()) * image.Channels();
  std::vector<unsigned char> row(2 * samples);
  // One generator serves the whole file, one draw per sample in file order; another order would
  // change the bytes written.
  DitherNoise noise;
  bool ok = true;
  int error = 0;
  for (int r = 0; r < image.Height() && ok; ++r) {
    const unsigned char* p = image.PixelAddress(0, r);
    for (size_t i = 0; i < samples; ++i) {
      float v;
      std::memcpy(&v, p + 4 * i, sizeof v);
      const uint16_t q = Quantise16(v * m + o, noise.Next());
      // Splitting by hand puts the low byte first on any host: 0x1234 becomes 34 12.
      row[2 * i] = static_cast<unsigned char>(q & 0xff);
      row[2 * i + 1] = static_cast<unsigned char>(q >> 8);
    }
    ok = std::fwrite(row.data(), 1, row.size(), out) == row.size();
    // Saved at once, since later calls may change errno before the message is built.
    if (!ok) error = errno;
  }
  // After a failed write Commit is skipped. fwrite may have only filled the stdio buffer, so a
  // full disk can first show here, and errno is read again.
  if (ok && !file.Commit()) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    nxError(nxString(kCannotWrite) + path + ": " + std::strerror(error));
    return false;
  }
  return true;
}

nxBase* ImageWriterRAW16_create() { return new ImageWriterRAW16; }
void ImageWriterRAW16_destroy(nxBase* node) { delete node; }
