// The EXR image writer: picks the sample type from the format options and hands over to ExrImpl.
#include "plugins/imagewriters/image_writer_exr.h"

#include <Imath/half.h>

#include "nxlib/nodes/report.h"
#include "plugins/imagewriters/exr_impl.h"

bool ImageWriterEXR::WriteFile(const nxImage& image, const nxString& path,
                               const nxImageWriterFormatInfo* info) {
  if (!info) {
    const nxImageWriterFormatInfo defaults;
    return WriteFile(image, path, &defaults);
  }
  switch (info->GetExrPixelType()) {
    case nxImageWriterFormatInfo::kExrHalf:
      return ExrImpl::WriteExr<Imath::half>(image, path);
    case nxImageWriterFormatInfo::kExrFloat:
      return ExrImpl::WriteExr<float>(image, path);
  }
  nxError("ImageWriterEXR: Expected 16-bit (half) or 32-bit (float).");
  return false;
}

nxBase* ImageWriterEXR_create() { return new ImageWriterEXR; }
void ImageWriterEXR_destroy(nxBase* node) { delete node; }
