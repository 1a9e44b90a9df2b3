// Fuzzes nxImage::ReadMOLA with any bytes as an image file.
#include "fuzz/image_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lvFuzzImageReader(&nxImage::ReadMOLA, "image_read_mola_fuzz", data, size);
}
