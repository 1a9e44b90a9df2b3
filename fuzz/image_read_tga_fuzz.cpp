// Fuzzes nxImage::ReadTGA with any bytes as an image file.
#include "fuzz/image_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lvFuzzImageReader(&nxImage::ReadTGA, "image_read_tga_fuzz", data, size);
}
