// lv_image_compare: compares a rendered image with its golden and prints the worst pixel and PSNR.
//   lv_image_compare GOLDEN ACTUAL [--exact] [--min-psnr DB] [--list]
// --exact asks for identical pixel bytes; --min-psnr for a floor on the colour PSNR (peak 1.0);
// --list prints every differing pixel with both colours.
// Status 0 when the images agree as asked, 1 when they differ, 2 on a usage or read error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nxlib/image/image.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lv_image_compare GOLDEN ACTUAL [--exact] [--min-psnr DB] [--list]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  bool exact = false, list = false;
  double minPsnr = -1.0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--exact") == 0) {
      exact = true;
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "--min-psnr") == 0 && i + 1 < argc) {
      char* end = nullptr;
      minPsnr = std::strtod(argv[++i], &end);
      if (!end || *end) return Usage();
    } else {
      return Usage();
    }
  }
  nxImage golden, actual;
  if (!golden.ReadFile(argv[1], nullptr) || !actual.ReadFile(argv[2], nullptr)) {
    std::fprintf(stderr, "ERROR: lv_image_compare: cannot read the images\n");
    return 2;
  }
  if (golden.Width() != actual.Width() || golden.Height() != actual.Height() ||
      golden.Channels() != actual.Channels() ||
      golden.BytesPerChannel() != actual.BytesPerChannel()) {
    std::printf("layout differs: golden %dx%d, %d channels of %d bytes; actual %dx%d, %d of %d\n",
                golden.Width(), golden.Height(), golden.Channels(), golden.BytesPerChannel(),
                actual.Width(), actual.Height(), actual.Channels(), actual.BytesPerChannel());
    return 1;
  }
  const size_t pixelBytes = static_cast<size_t>(golden.Channels()) * golden.BytesPerChannel();
  double sumSquares = 0.0, worst = 0.0;
  int worstX = -1, worstY = -1;
  long differing = 0;
  for (int y = 0; y < golden.Height(); ++y) {
    for (int x = 0; x < golden.Width(); ++x) {
      const unsigned char* g = golden.PixelAddress(x, y);
      const unsigned char* a = actual.PixelAddress(x, y);
      const nxFCol cg = golden.FColFromPixel(g), ca = actual.FColFromPixel(a);
      if (std::memcmp(g, a, pixelBytes) == 0) continue;
      ++differing;
      if (list)
        std::printf("(%d, %d): %.9g %.9g %.9g against %.9g %.9g %.9g\n", x, y, cg.r, cg.g, cg.b,
                    ca.r, ca.g, ca.b);
      const double d[3] = {cg.r - ca.r, cg.g - ca.g, cg.b - ca.b};
      double largest = 0.0;
      for (double v : d) {
        // A NaN or infinite pixel against another value is as far from it as can be: a NaN would
        // otherwise drop out of the worst and make the PSNR infinite.
        const double e = std::isfinite(v) ? std::fabs(v) : INFINITY;
        sumSquares += e * e;
        largest = std::max(largest, e);
      }
      if (largest > worst) {
        worst = largest;
        worstX = x;
        worstY = y;
      }
    }
  }
  const double samples = 3.0 * golden.Width() * golden.Height();
  const double mse = samples > 0 ? sumSquares / samples : 0.0;
  const double psnr = mse > 0 ? 10.0 * std::log10(1.0 / mse) : INFINITY;
  std::printf("%ld of %d pixels differ; worst %.6g at (%d, %d); PSNR %.2f dB\n", differing,
              golden.Width() * golden.Height(), worst, worstX, worstY, psnr);
  if (exact && differing > 0) return 1;
  if (minPsnr >= 0 && psnr < minPsnr) return 1;
  return 0;
}
