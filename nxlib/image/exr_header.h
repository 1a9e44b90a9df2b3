// The header of an OpenEXR file, read with OpenEXR's own reader before the file is trusted.
#pragma once

#include <cstdint>
#include <cstdio>

struct nxExrHeaderInfo {
  uint64_t width = 0;
  uint64_t height = 0;
  int channels = 0;  // of the first part
};

// Reads every part's header (and the chunk tables) from the start of the open stream. False for
// a file that OpenEXR refuses: cut short, damaged or not an OpenEXR file at all. The stream's
// position is left anywhere.
bool nxReadExrHeader(FILE* stream, nxExrHeaderInfo& info);
