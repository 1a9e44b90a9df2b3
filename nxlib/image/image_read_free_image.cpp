// Reading the common image formats (TGA included) through FreeImage into an nxImage.
#include <FreeImage.h>

#include <cstring>

#include "nxlib/image/image.h"
#include "nxlib/image/image_read.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text = nxImageReadText;

// Unloads on every way out; Reset swaps in a converted copy.
class Bitmap {
 public:
  // Takes ownership, also of null, which get() then reports.
  explicit Bitmap(FIBITMAP* bitmap) : bitmap_(bitmap) {}
  ~Bitmap() {
    if (bitmap_) FreeImage_Unload(bitmap_);
  }
  // Two copies would unload the same bitmap twice.
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  FIBITMAP* get() const { return bitmap_; }
  // A conversion passed as the argument has finished before the old bitmap is unloaded, so it may
  // read from it. A failed conversion leaves null here, which the caller tests. The held bitmap
  // itself must not be passed in: it would be unloaded and kept.
  void Reset(FIBITMAP* bitmap) {
    if (bitmap_) FreeImage_Unload(bitmap_);
    bitmap_ = bitmap;
  }

 private:
  FIBITMAP* bitmap_;
};

// How a pixel is laid out in the nxImage. channels 0 means not known yet: ReadFreeImage then takes
// the count from the bit depth.
struct Layout {
  int channels;
  int bytes;
  bool isSigned;
};

// The file's signature decides first; the name is asked only when the signature says nothing. Null
// covers an unknown format, one that cannot be read and a failed load.
FIBITMAP* Load(const char* path) {
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return nullptr;
  return FreeImage_Load(format, path, 0);
}

}  // namespace

bool nxImage::ReadFreeImage(const char* pathIn) {
  const nxString path(pathIn);
  Bitmap bitmap(pathIn ? Load(pathIn) : nullptr);
  if (!bitmap.get()) {
    nxError(text::kFreeImageLoad + path);
    return false;
  }
  Layout layout{0, 0, false};
  switch (FreeImage_GetImageType(bitmap.get())) {
    case FIT_BITMAP:
      layout = {0, 1, false};
      break;
    case FIT_UINT16:
      layout = {1, 2, false};
      break;
    case FIT_INT16:
      layout = {1, 2, true};
      break;
    case FIT_FLOAT:
      layout = {1, 4, false};
      break;
    case FIT_RGB16:
      layout = {3, 2, false};
      break;
    case FIT_RGBA16:
      layout = {4, 2, false};
      break;
    case FIT_RGBF:
      layout = {3, 4, false};
      break;
    case FIT_RGBAF:
      layout = {4, 4, false};
      break;
    default:
      nxError(text::kFreeImageType + path);
      return false;
  }
  if (layout.channels == 0) {
    // 16-bit bitmaps hold packed 5-6-5 or 5-5-5 colours, not two byte channels.
    if (FreeImage_GetBPP(bitmap.get()) == 16) bitmap.Reset(FreeImage_ConvertTo24Bits(bitmap.get()));
    FIBITMAP* converted = bitmap.get();
    if (converted) {
      const FREE_IMAGE_COLOR_TYPE colourType = FreeImage_GetColorType(converted);
      const unsigned bpp = FreeImage_GetBPP(converted);
      // Inverted greys, and greys of 1 or 4 bits, become plain 8-bit grey: one channel.
      if (colourType == FIC_MINISWHITE || (colourType == FIC_MINISBLACK && bpp != 8)) {
        bitmap.Reset(FreeImage_ConvertToGreyscale(converted));
      } else if (colourType == FIC_PALETTE || colourType == FIC_CMYK) {
        // Palette images end with 32 bits and so with four channels, even when the palette has no
        // alpha.
        bitmap.Reset(FreeImage_ConvertTo32Bits(converted));
      }
    }
    // One test serves both conversions, as either may have left null.
    if (!bitmap.get()) {
      nxError(text::kFreeImageColourType + path);
      return false;
    }
    switch (FreeImage_GetBPP(bitmap.get())) {
      case 8:
        layout.channels = 1;
        break;
      case 16:
        layout.channels = 2;
        break;
      case 24:
        layout.channels = 3;
        break;
      case 32:
        layout.channels = 4;
        break;
      default:
        nxError(text::kFreeImageBitDepth + path);
        return false;
    }
  }
  const unsigned width = FreeImage_GetWidth(bitmap.get());
  const unsigned height = FreeImage_GetHeight(bitmap.get());
  if (width > INT32_MAX || height > INT32_MAX ||
      !Init(0, 0, static_cast<int>(width), static_cast<int>(height), layout.channels, layout.bytes,
            layout.isSigned)) {
    nxError(text::kFreeImageAllocate + path + ")");
    return false;
  }
  const size_t pixelBytes = static_cast<size_t>(layout.channels) * layout.bytes;
  // Wider samples already come red first, so only byte pixels of three or four channels are
  // reordered.
  const bool bitmapOrder = layout.bytes == 1 && layout.channels >= 3;
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* source = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
    unsigned char* target = PixelAddress(0, static_cast<int>(y));
    if (!source) continue;
    if (!bitmapOrder) {
      // The length is the pixels' own: FreeImage pads its lines to 4 bytes, so a line of 3 grey
      // bytes occupies 4.
      std::memcpy(target, source, pixelBytes * width);
      continue;
    }
    // Bitmaps are stored blue, green, red (alpha) in memory.
    for (unsigned x = 0; x < width; ++x) {
      const BYTE* s = source + x * pixelBytes;
      unsigned char* t = target + x * pixelBytes;
      t[0] = s[FI_RGBA_RED];
      t[1] = s[FI_RGBA_GREEN];
      t[2] = s[FI_RGBA_BLUE];
      if (layout.channels == 4) t[3] = s[FI_RGBA_ALPHA];
    }
  }
  return true;
}
