// The Radiance HDR writer: a float RGB image as run-length encoded RGBE scanlines.
#pragma once

#include "nxlib/image/image_writer.h"

class ImageWriterHDR : public nxImageWriter {
 public:
  bool WriteFile(const nxImage& image, const nxString& path,
                 const nxImageWriterFormatInfo* info) override;
};

// Allocates and constructs one writer.
nxBase* ImageWriterHDR_create();
// Deletes the writer through its virtual destructor; does nothing for null.
void ImageWriterHDR_destroy(nxBase* node);
