// The EXR image writer: one float image or float map as an OpenEXR file, half or float.
#pragma once

#include "nxlib/image/image_writer.h"

class ImageWriterEXR : public nxImageWriter {
 public:
  bool WriteFile(const nxImage& image, const nxString& path,
                 const nxImageWriterFormatInfo* info) override;
};

// Allocates and constructs one writer.
nxBase* ImageWriterEXR_create();
// Deletes the writer through its virtual destructor; does nothing for null.
void ImageWriterEXR_destroy(nxBase* node);
