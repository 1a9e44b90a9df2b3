// The layered EXR writer: picks the sample type and part layout and hands over to ExrImpl.
#include "plugins/imagewriters/layered_image_writer_exr.h"

#include <Imath/half.h>

#include "nxlib/nodes/report.h"
#include "plugins/imagewriters/exr_impl.h"

bool LayeredImageWriterEXR::WriteFile(const nxString& path, const LayerDesc* layers, int count,
                                      const nxImageWriterFormatInfo* info) {
  if (!info) {
    const nxImageWriterFormatInfo defaults;  // half, one part per layer
    return WriteFile(path, layers, count, &defaults);
  }
  const bool multiPart = info->GetExrPreferMultiPart();
  switch (info->GetExrPixelType()) {
    case nxImageWriterFormatInfo::kExrHalf:
      return ExrImpl::WriteExr<Imath::half>(layers, count, multiPart, path);
    case nxImageWriterFormatInfo::kExrFloat:
      return ExrImpl::WriteExr<float>(layers, count, multiPart, path);
  }
  nxError("LayeredImageWriterEXR: Expected 16-bit (half) or 32-bit (float).");
  return false;
}

nxBase* LayeredImageWriterEXR_create() { return new LayeredImageWriterEXR; }
void LayeredImageWriterEXR_destroy(nxBase* node) { delete node; }
