// Fuzzes the OpenEXR header check that every EXR passes before the image library sees it.
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_input_file.h"
#include "nxlib/image/exr_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile("exr_header_fuzz", data, size);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  nxExrHeaderInfo info;
  if (nxReadExrHeader(file, info) && (info.width == 0 || info.height == 0)) std::abort();
  std::fclose(file);
  return 0;
}
