// The RAW16 writer: a float map as a headerless file of unsigned 16-bit little-endian samples.
#pragma once

#include "nxlib/image/image_writer.h"

class ImageWriterRAW16 : public nxImageWriter {
 public:
  bool WriteFile(const nxImage& image, const nxString& path,
                 const nxImageWriterFormatInfo* info) override;
};

// Allocates and constructs one writer.
nxBase* ImageWriterRAW16_create();
// Deletes the writer through its virtual destructor; does nothing for null.
void ImageWriterRAW16_destroy(nxBase* node);
