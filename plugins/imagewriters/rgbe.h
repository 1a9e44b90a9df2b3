// RGBE encoding of Radiance pictures: the header, flat pixels and run-length encoded scanlines.
// Exported from the module as plain C functions.
#pragma once

#include <cstdio>

// Optional header fields; a field is used when its bit is set in `valid`.
struct RgbeHeaderInfo {
  enum : int { kValidProgramType = 1, kValidGamma = 2, kValidExposure = 4 };
  int valid;
  char programType[16];  // up to 15 characters and the terminating zero
  float gamma;
  float exposure;
};

extern "C" {
// 0, or -1 after perror("RGBE write error") when a line cannot be written.
__attribute__((visibility("default"))) int RGBE_WriteHeader(FILE* file, int width, int height,
                                                            const RgbeHeaderInfo* info);
// `count` RGB float triples as 4-byte RGBE pixels; 0, or -1 after perror.
__attribute__((visibility("default"))) int RGBE_WritePixels(FILE* file, const float* pixels,
                                                            int count);
// `height` scanlines of `width` RGB float triples, run-length encoded for widths 8 to 32767 and
// flat otherwise; with invert_source_y the source's last row is written first. 0 or -1.
__attribute__((visibility("default"))) int RGBE_WritePixels_RLE(FILE* file, const float* pixels,
                                                                int width, int height,
                                                                int invert_source_y);
}

namespace rgbe {
// The four bytes of one pixel: mantissas of red, green, blue and the shared exponent + 128.
void FloatToRgbe(unsigned char rgbe[4], float red, float green, float blue);
// One plane of n bytes in the run-length form: runs of 4 to 127 equal bytes as 128 + length and
// the byte, everything else as literal blocks of at most 128 bytes after their count. Returns
// false when a write fails.
bool WritePlaneRle(FILE* file, const unsigned char* data, int n);
}  // namespace rgbe
