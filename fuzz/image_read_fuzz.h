// Fuzz targets of the image readers: any bytes may arrive as an image file. A read must never
// touch memory outside its buffers, and a successful one leaves an image whose block matches its
// size. Reports go to the standard streams; run with -close_fd_mask=3 to keep them quiet.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_input_file.h"
#include "nxlib/image/image.h"

inline int lvFuzzImageReader(bool (nxImage::*read)(const char*), const char* stem,
                             const uint8_t* data, size_t size) {
  const std::string& path = lvFuzzInputFile(stem, data, size);
  nxImage image;
  if ((image.*read)(path.c_str())) {
    if (image.ByteCount() !=
        static_cast<uint64_t>(image.Width()) * image.Height() * image.BytesPerPixel())
      std::abort();
    if (image.HasPixels() && image.ByteCount() > 0)
      (void)image.FColFromPixel(image.PixelAddress(image.Width() - 1, image.Height() - 1));
  }
  return 0;
}
