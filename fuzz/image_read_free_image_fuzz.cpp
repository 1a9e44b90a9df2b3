// Fuzzes nxImage::ReadFreeImage with any bytes as an image file.
#include "fuzz/image_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lvFuzzImageReader(&nxImage::ReadFreeImage, "image_read_free_image_fuzz", data, size);
}
