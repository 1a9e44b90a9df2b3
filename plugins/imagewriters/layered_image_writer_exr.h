// The layered EXR writer: several equal-sized images into one OpenEXR file, as channel sets of
// one part or one part per layer.
#pragma once

#include "nxlib/image/image_writer.h"

class LayeredImageWriterEXR : public nxLayeredImageWriter {
 public:
  bool WriteFile(const nxString& path, const LayerDesc* layers, int count,
                 const nxImageWriterFormatInfo* info) override;
};

// Allocates and constructs one writer.
nxBase* LayeredImageWriterEXR_create();
// Deletes the writer through its virtual destructor; does nothing for null.
void LayeredImageWriterEXR_destroy(nxBase* node);
