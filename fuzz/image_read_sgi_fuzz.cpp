// Fuzzes nxImage::ReadSGI: any bytes may arrive as an image file. A read must never touch memory
// outside its buffers, and a successful one leaves an image whose block matches its size.
// Reports go to the standard streams; run with -close_fd_mask=3 to keep them quiet.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "nxlib/image/image.h"

namespace {

const std::string& TempPath() {
  static const std::string path = [] {
    char name[] = "/tmp/image_read_sgi_fuzz_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(TempPath().c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  nxImage image;
  if (image.ReadSGI(TempPath().c_str())) {
    if (image.ByteCount() !=
        static_cast<uint64_t>(image.Width()) * image.Height() * image.BytesPerPixel())
      std::abort();
    if (image.HasPixels() && image.ByteCount() > 0)
      (void)image.FColFromPixel(image.PixelAddress(image.Width() - 1, image.Height() - 1));
  }
  return 0;
}
