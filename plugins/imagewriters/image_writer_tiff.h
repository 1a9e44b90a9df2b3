// The TIFF writer: grey, RGB or RGBA images at 8 or 16 bits, uncompressed, LZW or Deflate.
#pragma once

#include "nxlib/image/image_writer.h"

class ImageWriterTIFF : public nxImageWriter {
 public:
  bool WriteFile(const nxImage& image, const nxString& path,
                 const nxImageWriterFormatInfo* info) override;
};

// Allocates and constructs one writer.
nxBase* ImageWriterTIFF_create();
// Deletes the writer through its virtual destructor; does nothing for null.
void ImageWriterTIFF_destroy(nxBase* node);
