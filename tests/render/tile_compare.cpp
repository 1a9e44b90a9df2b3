// lv_tile_compare: puts tiles rendered apart back together and compares them with the whole frame.
//   lv_tile_compare [--min-psnr DB | --max-difference D] WHOLE TILE X0 Y0 X1 Y1 [TILE X0 Y0 X1
//   Y1]...
// The files are read as a compositor reads them, through OpenEXR's and libtiff's own interfaces
// and not through the renderer's image class, so that a tile is checked where an outside program
// puts it: x counts from the left and y from the first row of the file, which is the top of the
// picture. Each tile holds the pixels X0 <= x < X1, Y0 <= y < Y1 of the whole frame: either as an
// image the size of that rectangle (a cropped tile) or at their own place in an image the size of
// the frame. The rectangles must cover the frame once, without overlap.
// Each tile's differing pixels, worst difference of a channel (8- and 16-bit codes as fractions
// of their largest value) and PSNR (peak 1.0) are printed. Status 0 when every pixel's bytes
// match, with --min-psnr when every tile's PSNR reaches DB, or with --max-difference when no
// channel of any pixel differs by more than D; 1 when not; 2 on a usage or read error.
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <half.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// How a channel's samples are stored, and how one is read as a value.
enum class Kind { kHalf, kFloat, kUint32, kUint8, kUint16 };

struct Channel {
  std::string name;  // "part/channel" for EXR, "sample N" for TIFF
  Kind kind;
  int bytes;
};

double Value(Kind kind, const unsigned char* p) {
  switch (kind) {
    case Kind::kHalf: {
      half h;
      std::memcpy(&h, p, 2);
      return static_cast<float>(h);
    }
    case Kind::kFloat: {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    case Kind::kUint32: {
      uint32_t u;
      std::memcpy(&u, p, 4);
      return u;
    }
    case Kind::kUint8:
      return *p / 255.0;
    case Kind::kUint16: {
      uint16_t u;
      std::memcpy(&u, p, 2);
      return u / 65535.0;
    }
  }
  return 0.0;
}

// An image as read from its file: the channels of every part, each pixel's samples side by side,
// rows from the top of the picture.
struct Image {
  int width = 0, height = 0;
  std::vector<Channel> channels;
  size_t pixelBytes = 0;
  std::vector<unsigned char> pixels;

  const unsigned char* Pixel(int x, int y) const {
    return pixels.data() + (static_cast<size_t>(y) * width + x) * pixelBytes;
  }
  bool SameLayout(const Image& other) const {
    if (channels.size() != other.channels.size()) return false;
    for (size_t c = 0; c < channels.size(); ++c)
      if (channels[c].name != other.channels[c].name || channels[c].kind != other.channels[c].kind)
        return false;
    return true;
  }
};

bool ReadExr(const std::string& path, Image& image, std::string& error) {
  try {
    Imf::MultiPartInputFile file(path.c_str());
    struct Plane {
      int part;
      std::string channel;
      Imf::PixelType type;
      size_t offset;
    };
    std::vector<Plane> planes;
    for (int part = 0; part < file.parts(); ++part) {
      const Imf::Header& header = file.header(part);
      const Imath::Box2i window = header.dataWindow();
      const int w = window.max.x - window.min.x + 1, h = window.max.y - window.min.y + 1;
      if (part == 0) {
        image.width = w;
        image.height = h;
      } else if (w != image.width || h != image.height) {
        error = "its parts are not all of one size";
        return false;
      }
      const std::string prefix = header.hasName() ? header.name() + "/" : std::string();
      for (auto it = header.channels().begin(); it != header.channels().end(); ++it) {
        const Imf::PixelType type = it.channel().type;
        const Kind kind = type == Imf::HALF    ? Kind::kHalf
                          : type == Imf::FLOAT ? Kind::kFloat
                                               : Kind::kUint32;
        const int bytes = type == Imf::HALF ? 2 : 4;
        planes.push_back({part, it.name(), type, image.pixelBytes});
        image.channels.push_back({prefix + it.name(), kind, bytes});
        image.pixelBytes += static_cast<size_t>(bytes);
      }
    }
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * image.pixelBytes, 0);
    for (int part = 0; part < file.parts(); ++part) {
      Imf::InputPart input(file, part);
      const Imath::Box2i window = input.header().dataWindow();
      Imf::FrameBuffer frame;
      const size_t xStride = image.pixelBytes, yStride = xStride * image.width;
      // The frame buffer's origin is the data window's corner: its first row is the file's first.
      char* origin = reinterpret_cast<char*>(image.pixels.data()) -
                     static_cast<ptrdiff_t>(window.min.x) * static_cast<ptrdiff_t>(xStride) -
                     static_cast<ptrdiff_t>(window.min.y) * static_cast<ptrdiff_t>(yStride);
      for (const Plane& p : planes)
        if (p.part == part)
          frame.insert(p.channel, Imf::Slice(p.type, origin + p.offset, xStride, yStride));
      input.setFrameBuffer(frame);
      input.readPixels(window.min.y, window.max.y);
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool ReadTiff(const std::string& path, Image& image, std::string& error) {
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), "r"), TIFFClose);
  if (!tif) {
    error = "libtiff cannot open it";
    return false;
  }
  uint32_t w = 0, h = 0;
  uint16_t spp = 1, bits = 8, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG,
           orientation = ORIENTATION_TOPLEFT;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
  Kind kind;
  if (format == SAMPLEFORMAT_UINT && bits == 8)
    kind = Kind::kUint8;
  else if (format == SAMPLEFORMAT_UINT && bits == 16)
    kind = Kind::kUint16;
  else if (format == SAMPLEFORMAT_IEEEFP && bits == 32)
    kind = Kind::kFloat;
  else {
    error = "its sample format is not one this checker reads";
    return false;
  }
  // Another orientation would put the first row elsewhere than the top.
  if (planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT || w == 0 || h == 0 ||
      w > 1u << 20 || h > 1u << 20 || spp == 0) {
    error = "its layout is not one this checker reads";
    return false;
  }
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  for (int s = 0; s < spp; ++s)
    image.channels.push_back({"sample " + std::to_string(s), kind, bits / 8});
  image.pixelBytes = static_cast<size_t>(spp) * (bits / 8);
  const size_t rowBytes = image.pixelBytes * w;
  if (static_cast<size_t>(TIFFScanlineSize(tif.get())) != rowBytes) {
    error = "its scanlines are not the size of its pixels";
    return false;
  }
  image.pixels.assign(rowBytes * h, 0);
  for (uint32_t y = 0; y < h; ++y)
    if (TIFFReadScanline(tif.get(), image.pixels.data() + rowBytes * y, y, 0) < 0) {
      error = "libtiff cannot read row " + std::to_string(y);
      return false;
    }
  return true;
}

bool Read(const std::string& path, Image& image, std::string& error) {
  unsigned char magic[4] = {0, 0, 0, 0};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(magic), 4)) {
    error = "cannot read it";
    return false;
  }
  if (magic[0] == 0x76 && magic[1] == 0x2f && magic[2] == 0x31 && magic[3] == 0x01)
    return ReadExr(path, image, error);
  if ((magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0) ||
      (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42))
    return ReadTiff(path, image, error);
  error = "it is neither an OpenEXR nor a TIFF file";
  return false;
}

struct Tile {
  std::string name;
  int x0, y0, x1, y1;
  Image image;
};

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
  Image whole;
  std::string error;
  if (!Read(argv[1], whole, error))
    return Fail(std::string("cannot read ") + argv[1] + ": " + error);
  const int W = whole.width, H = whole.height;
  std::vector<std::unique_ptr<Tile>> tiles;
  std::vector<int> cover(static_cast<size_t>(W) * H, 0);
  for (int i = 2; i < argc; i += 5) {
    auto tile = std::make_unique<Tile>();
    tile->name = argv[i];
    if (!ReadInt(argv[i + 1], tile->x0) || !ReadInt(argv[i + 2], tile->y0) ||
        !ReadInt(argv[i + 3], tile->x1) || !ReadInt(argv[i + 4], tile->y1) ||
        tile->x0 >= tile->x1 || tile->y0 >= tile->y1 || tile->x1 > W || tile->y1 > H)
      return Fail("bad rectangle for " + tile->name);
    if (!Read(tile->name, tile->image, error))
      return Fail("cannot read " + tile->name + ": " + error);
    const Image& im = tile->image;
    const bool cropped = im.width == tile->x1 - tile->x0 && im.height == tile->y1 - tile->y0;
    const bool full = im.width == W && im.height == H;
    if (!im.SameLayout(whole) || !(cropped || full))
      return Fail(tile->name + " is neither the frame's size nor its rectangle's");
    for (int y = tile->y0; y < tile->y1; ++y)
      for (int x = tile->x0; x < tile->x1; ++x) ++cover[static_cast<size_t>(y) * W + x];
    tiles.push_back(std::move(tile));
  }
  if (std::any_of(cover.begin(), cover.end(), [](int n) { return n != 1; }))
    return Fail("the rectangles do not cover the frame once");

  bool agree = true;
  for (const auto& tile : tiles) {
    const bool cropped = tile->image.width != W || tile->image.height != H;
    long count = 0;
    double worst = 0.0, sumSquares = 0.0;
    for (int y = tile->y0; y < tile->y1; ++y) {
      for (int x = tile->x0; x < tile->x1; ++x) {
        const unsigned char* w = whole.Pixel(x, y);
        const unsigned char* t =
            cropped ? tile->image.Pixel(x - tile->x0, y - tile->y0) : tile->image.Pixel(x, y);
        if (std::memcmp(w, t, whole.pixelBytes) == 0) continue;
        ++count;
        size_t at = 0;
        for (const Channel& c : whole.channels) {
          const double d = Value(c.kind, w + at) - Value(c.kind, t + at);
          at += static_cast<size_t>(c.bytes);
          worst = std::max(worst, std::isnan(d) ? INFINITY : std::fabs(d));
          sumSquares += d * d;
        }
      }
    }
    const int pixels = (tile->x1 - tile->x0) * (tile->y1 - tile->y0);
    const double mse = sumSquares / (static_cast<double>(whole.channels.size()) * pixels);
    const double psnr = mse > 0 ? 10.0 * std::log10(1.0 / mse) : INFINITY;
    std::printf("%s: %ld of %d pixels differ; worst %.6g; PSNR %.2f dB\n", tile->name.c_str(),
                count, pixels, worst, psnr);
    if (minPsnr >= 0 ? !(psnr >= minPsnr) : maxDifference >= 0 ? worst > maxDifference : count > 0)
      agree = false;
  }
  return agree ? 0 : 1;
}
