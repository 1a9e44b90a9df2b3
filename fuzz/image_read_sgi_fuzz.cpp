// Fuzzes nxImage::ReadSGI with any bytes as an image file.
#include "fuzz/image_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lvFuzzImageReader(&nxImage::ReadSGI, "image_read_sgi_fuzz", data, size);
}
