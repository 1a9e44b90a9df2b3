// The Radiance HDR writer: a float RGB image as an RGBE picture, its last row at the top.
#include "plugins/imagewriters/image_writer_hdr.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/report.h"
#include "plugins/imagewriters/rgbe.h"

namespace {

// ---- exact texts ----
constexpr char kNotFloat[] =
    "ImageWriterHDR: Cannot save image: Only supports sources with floating point pixels.";
constexpr char kNotRgb[] =
    "ImageWriterHDR: Cannot save image: Only supports sources with 3 channels.";
constexpr char kNoPixels[] = "ImageWriterHDR: Cannot save an image without pixels.";
constexpr char kIgnoredMapping[] = "ImageWriterHDR: value multiplier and offset will be ignored.";
constexpr char kUnableToSave[] = "ImageWriterHDR: Unable to save the image: ";
constexpr char kUnableToSavePlain[] = "ImageWriterHDR: Unable to save the image.";
constexpr char kCannotOpen[] = "Unable to open file for writing";

}  // namespace

bool ImageWriterHDR::WriteFile(const nxImage& image, const nxString& path,
                               const nxImageWriterFormatInfo*) {
  if (image.BytesPerChannel() != 4) {
    nxError(kNotFloat);
    return false;
  }
  if (image.Channels() != 3) {
    nxError(kNotRgb);
    return false;
  }
  if (!image.HasPixels()) {
    nxError(kNoPixels);
    return false;
  }
  // A NaN multiplier or offset counts as set.
  if (!(static_cast<float>(image.ValueScale()) == 1.0f) || !(image.ValueOffset() == 0.0)) {
    nxWarning(kIgnoredMapping);
  }
  try {
    nxAtomicFile file(nxAtomicFileOptions::Synced());
    if (!file.Open(path.Str())) {
      nxError(nxWriteFailureText(nxString(kUnableToSave) + kCannotOpen, path, errno));
      return false;
    }
    FILE* out = file.Stream();
    // The image's row 0 goes to the bottom of the picture.
    const auto* pixels = reinterpret_cast<const float*>(image.Pixels());
    errno = 0;
    bool ok = RGBE_WriteHeader(out, image.Width(), image.Height(), nullptr) == 0 &&
              RGBE_WritePixels_RLE(out, pixels, image.Width(), image.Height(), 1) == 0;
    if (std::fflush(out) != 0 && ok) {
      const int error = errno;
      std::perror("RGBE write error");
      errno = error;
      ok = false;
    }
    // The routine's own line names neither the writer nor the file.
    if (!ok || !file.Commit()) {
      nxError(nxWriteFailureText(kUnableToSave, path, errno));
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    nxError(nxString(kUnableToSave) + e.what());
  } catch (...) {
    nxError(kUnableToSavePlain);
  }
  return false;
}

nxBase* ImageWriterHDR_create() { return new ImageWriterHDR; }
void ImageWriterHDR_destroy(nxBase* node) { delete node; }
