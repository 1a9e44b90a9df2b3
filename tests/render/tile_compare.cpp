// lv_tile_compare: puts tiles rendered apart back together and compares them with the whole frame.
//   lv_tile_compare [--min-psnr DB | --max-difference D] WHOLE TILE X0 Y0 X1 Y1 [TILE X0 Y0 X1
//   Y1]...
// Each tile holds the pixels X0 <= x < X1, Y0 <= y < Y1 of the whole frame (x from the left, y
// from the top row of the file): either as an image the size of that rectangle (a cropped tile)
// or at their own place in an image the size of the frame. The rectangles must cover the frame
// once, without overlap.
// Each tile's differing pixels, worst difference and colour PSNR (peak 1.0) are printed. Status 0
// when every pixel's bytes match, with --min-psnr when every tile's PSNR reaches DB, or with
// --max-difference when no channel of any pixel differs by more than D; 1 when not; 2 on a usage
// or read error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nxlib/image/image.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lv_tile_compare [--min-psnr DB | --max-difference D] WHOLE TILE X0 Y0 X1 Y1 "
               "[TILE X0 Y0 X1 Y1]...\n");
  return 2;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "ERROR: lv_tile_compare: %s\n", what.c_str());
  return 2;
}

bool ReadInt(const char* text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end || end == text || v < 0 || v > 1 << 20) return false;
  value = static_cast<int>(v);
  return true;
}

struct Tile {
  std::string name;
  int x0, y0, x1, y1;
  nxImage image;
};

bool SameLayout(const nxImage& a, const nxImage& b) {
  return a.Channels() == b.Channels() && a.BytesPerChannel() == b.BytesPerChannel();
}

}  // namespace

int main(int argc, char** argv) {
  double minPsnr = -1.0, maxDifference = -1.0;
  const bool psnrFloor = argc > 2 && std::strcmp(argv[1], "--min-psnr") == 0;
  if (psnrFloor || (argc > 2 && std::strcmp(argv[1], "--max-difference") == 0)) {
    char* end = nullptr;
    const double value = std::strtod(argv[2], &end);
    if (!end || *end || !(value >= 0)) return Usage();
    (psnrFloor ? minPsnr : maxDifference) = value;
    argc -= 2;
    argv += 2;
  }
  if (argc < 7 || (argc - 2) % 5 != 0) return Usage();
  nxImage whole;
  if (!whole.ReadFile(argv[1], nullptr)) return Fail(std::string("cannot read ") + argv[1]);
  const int W = whole.Width(), H = whole.Height();
  std::vector<std::unique_ptr<Tile>> tiles;
  std::vector<int> cover(static_cast<size_t>(W) * H, 0);
  for (int i = 2; i < argc; i += 5) {
    auto tile = std::make_unique<Tile>();
    tile->name = argv[i];
    if (!ReadInt(argv[i + 1], tile->x0) || !ReadInt(argv[i + 2], tile->y0) ||
        !ReadInt(argv[i + 3], tile->x1) || !ReadInt(argv[i + 4], tile->y1) ||
        tile->x0 >= tile->x1 || tile->y0 >= tile->y1 || tile->x1 > W || tile->y1 > H)
      return Fail("bad rectangle for " + tile->name);
    if (!tile->image.ReadFile(tile->name.c_str(), nullptr))
      return Fail("cannot read " + tile->name);
    const nxImage& im = tile->image;
    const bool cropped = im.Width() == tile->x1 - tile->x0 && im.Height() == tile->y1 - tile->y0;
    const bool full = im.Width() == W && im.Height() == H;
    if (!SameLayout(im, whole) || !(cropped || full))
      return Fail(tile->name + " is neither the frame's size nor its rectangle's");
    for (int y = tile->y0; y < tile->y1; ++y)
      for (int x = tile->x0; x < tile->x1; ++x) ++cover[static_cast<size_t>(y) * W + x];
    tiles.push_back(std::move(tile));
  }
  if (std::any_of(cover.begin(), cover.end(), [](int n) { return n != 1; }))
    return Fail("the rectangles do not cover the frame once");

  const size_t pixelBytes = static_cast<size_t>(whole.Channels()) * whole.BytesPerChannel();
  bool agree = true;
  for (const auto& tile : tiles) {
    const bool cropped = tile->image.Width() != W || tile->image.Height() != H;
    long count = 0;
    double worst = 0.0, sumSquares = 0.0;
    for (int y = tile->y0; y < tile->y1; ++y) {
      for (int x = tile->x0; x < tile->x1; ++x) {
        const unsigned char* w = whole.PixelAddress(x, y);
        const unsigned char* t = cropped ? tile->image.PixelAddress(x - tile->x0, y - tile->y0)
                                         : tile->image.PixelAddress(x, y);
        if (std::memcmp(w, t, pixelBytes) == 0) continue;
        ++count;
        const nxFCol cw = whole.FColFromPixel(w), ct = tile->image.FColFromPixel(t);
        for (double d : {double(cw.r) - ct.r, double(cw.g) - ct.g, double(cw.b) - ct.b}) {
          worst = std::max(worst, std::fabs(d));
          sumSquares += d * d;
        }
      }
    }
    const int pixels = (tile->x1 - tile->x0) * (tile->y1 - tile->y0);
    const double mse = sumSquares / (3.0 * pixels);
    const double psnr = mse > 0 ? 10.0 * std::log10(1.0 / mse) : INFINITY;
    std::printf("%s: %ld of %d pixels differ; worst %.6g; PSNR %.2f dB\n", tile->name.c_str(),
                count, pixels, worst, psnr);
    if (minPsnr >= 0 ? psnr < minPsnr : maxDifference >= 0 ? worst > maxDifference : count > 0)
      agree = false;
  }
  return agree ? 0 : 1;
}
