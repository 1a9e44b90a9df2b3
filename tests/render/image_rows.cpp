// lv_image_rows: prints the mean colour of every row of an image, one line each, the top row of
// the picture first (the renderer's images keep the bottom row as their row 0):
//   ROW RED GREEN BLUE
// ROW counts from 0 at the top; nine significant digits, so that two rows print alike only when
// their sums agree.
//   lv_image_rows IMAGE
// Status 0, or 2 on a usage or read error.
#include <cstdio>

#include "nxlib/image/image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lv_image_rows IMAGE\n");
    return 2;
  }
  nxImage image;
  if (!image.ReadFile(argv[1], nullptr) || image.Width() < 1) {
    std::fprintf(stderr, "ERROR: lv_image_rows: cannot read the image\n");
    return 2;
  }
  for (int row = 0; row < image.Height(); ++row) {
    const int y = image.Height() - 1 - row;
    double sum[3] = {0.0, 0.0, 0.0};
    for (int x = 0; x < image.Width(); ++x) {
      const nxFCol c = image.FColFromPixel(image.PixelAddress(x, y));
      sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
    }
    const double n = image.Width();
    std::printf("%d %.9g %.9g %.9g\n", row, sum[0] / n, sum[1] / n, sum[2] / n);
  }
  return 0;
}
