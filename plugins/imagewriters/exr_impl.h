// ExrImpl: the EXR writing shared by the single-image and the layered EXR writers, one instance
// per sample type written (half or float).
#pragma once

#include "nxlib/foundation/string.h"
#include "nxlib/image/image_writer.h"

class nxImage;

class ExrImpl {
 public:
  // One- or three-channel float image: "Y", or "R", "G", "B".
  template <typename T>
  static bool WriteExr(const nxImage& image, const nxString& path);
  // Layers: one layer as the image form would write it (channel names from the layer name), more
  // as channel sets of one part or, preferring multi-part, one part per layer.
  template <typename T>
  static bool WriteExr(const nxLayeredImageWriter::LayerDesc* layers, int count,
                       bool preferMultiPart, const nxString& path);
  // The RGB channel-set writer: three channels per layer, layer name + "." + R/G/B (R/G/B for an
  // empty name); a layer of another channel count is stored as grey.
  template <typename T>
  static bool WriteExrToChannelsRGB(const nxLayeredImageWriter::LayerDesc* layers,
                                    unsigned long count, bool multiPart, const nxString& path);

 private:
  template <typename T>
  static bool WriteExrSingleChannel(const nxImage& image, const nxString& path);
};
