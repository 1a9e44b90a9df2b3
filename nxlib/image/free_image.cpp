// The one place that speaks to FreeImage: messages, the format list and reading images.
#include "nxlib/image/free_image.h"

#include <FreeImage.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "nxlib/image/image.h"
#include "nxlib/image/image_read.h"
#include "nxlib/nodes/report.h"

void nxFreeImageErrorHandler(int format, const char* message) {
  if (!message) return;
  std::printf("FreeImage error: %s\n", message);
  std::fflush(stdout);
}

namespace {

// FreeImage is ready before any image is read and shut down after the last one, even when a
// render ends the process with exit(). Its own plug-in folder is not loaded.
struct FreeImageLifetime {
  FreeImageLifetime() { FreeImage_Initialise(FALSE); }
  ~FreeImageLifetime() { FreeImage_DeInitialise(); }
  FreeImageLifetime(const FreeImageLifetime&) = delete;
  FreeImageLifetime& operator=(const FreeImageLifetime&) = delete;
};
const FreeImageLifetime gFreeImage;

// FreeImage's callback type takes its own enum; this keeps the call through a matching type.
void FreeImageMessage(FREE_IMAGE_FORMAT format, const char* message) {
  nxFreeImageErrorHandler(static_cast<int>(format), message);
}

}  // namespace

void nxInstallFreeImageMessageHandler() {
  // FreeImage keeps the callback in a plain global; setting it once keeps images made on
  // worker threads from racing on it.
  static std::once_flag installed;
  std::call_once(installed, [] { FreeImage_SetOutputMessage(FreeImageMessage); });
}

std::vector<std::pair<nxString, nxString>> nxFreeImageFormatList() {
  std::vector<std::pair<nxString, nxString>> formats;
  const int count = FreeImage_GetFIFCount();
  for (int i = 0; i < count; ++i) {
    const auto format = static_cast<FREE_IMAGE_FORMAT>(i);
    const char* description = FreeImage_GetFIFDescription(format);
    const char* extensions = FreeImage_GetFIFExtensionList(format);
    formats.emplace_back(description ? description : "", extensions ? extensions : "");
  }
  return formats;
}

namespace {

namespace text = nxImageReadText;

// Unloads on every way out; Reset swaps in a converted copy.
class Bitmap {
 public:
  explicit Bitmap(FIBITMAP* bitmap) : bitmap_(bitmap) {}
  ~Bitmap() {
    if (bitmap_) FreeImage_Unload(bitmap_);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  FIBITMAP* get() const { return bitmap_; }
  void Reset(FIBITMAP* bitmap) {
    if (bitmap_) FreeImage_Unload(bitmap_);
    bitmap_ = bitmap;
  }

 private:
  FIBITMAP* bitmap_;
};

struct Layout {
  int channels;
  int bytes;
  bool isSigned;
};

FREE_IMAGE_FORMAT FormatOf(const char* path) {
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return FIF_UNKNOWN;
  return format;
}

// A damaged header can claim an image far larger than the machine: FreeImage would reserve it and
// the copy would touch every page. Where the format can read its header alone, such a claim is
// refused before any pixel is decoded.
bool HeaderFitsInMemory(FREE_IMAGE_FORMAT format, const char* path) {
  if (!FreeImage_FIFSupportsNoPixels(format)) return true;
  Bitmap header(FreeImage_Load(format, path, FIF_LOAD_NOPIXELS));
  if (!header.get()) return true;  // the full load reports it
  const uint64_t bytes = static_cast<uint64_t>(FreeImage_GetWidth(header.get())) *
                         FreeImage_GetHeight(header.get()) *
                         std::max<uint64_t>(FreeImage_GetBPP(header.get()) / 8, 1);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return true;
  // The decoded bitmap and the image it is copied into live side by side.
  return bytes <= static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 2;
}

// An uncompressed BMP holds every row in the file, so a header whose rows the file cannot hold
// is damaged or cut short; FreeImage would reserve the claimed size before finding out.
bool BmpRowsFitInFile(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return true;  // the load reports it
  unsigned char h[54];
  const size_t got = std::fread(h, 1, sizeof h, file);
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::fclose(file);
  if (got < sizeof h || size < 0 || h[0] != 'B' || h[1] != 'M') return true;
  const auto u32 = [&](int at) {
    return static_cast<uint32_t>(h[at]) | static_cast<uint32_t>(h[at + 1]) << 8 |
           static_cast<uint32_t>(h[at + 2]) << 16 | static_cast<uint32_t>(h[at + 3]) << 24;
  };
  const uint32_t infoSize = u32(14);
  const uint32_t compression = u32(30);
  // Older headers and compressed payloads (run lengths, JPEG, PNG) are left to the decoder.
  constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
  if (infoSize < 40 ||
      (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields))
    return true;
  const int64_t width = static_cast<int32_t>(u32(18));
  const int64_t height = static_cast<int32_t>(u32(22));
  const uint64_t bits = static_cast<uint64_t>(h[28]) | static_cast<uint64_t>(h[29]) << 8;
  if (width <= 0 || height == 0 || bits == 0) return true;
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  return static_cast<uint64_t>(u32(10)) + rowBytes * rows <= static_cast<uint64_t>(size);
}

}  // namespace

bool nxImage::ReadFreeImage(const char* pathIn) {
  const nxString path(pathIn);
  const FREE_IMAGE_FORMAT format = pathIn ? FormatOf(pathIn) : FIF_UNKNOWN;
  if (format == FIF_BMP && !BmpRowsFitInFile(pathIn)) {
    nxError(text::kFreeImageLoad + path);
    return false;
  }
  if (format != FIF_UNKNOWN && !HeaderFitsInMemory(format, pathIn)) {
    nxError(text::kFreeImageAllocate + path + ")");
    return false;
  }
  Bitmap bitmap(format != FIF_UNKNOWN ? FreeImage_Load(format, pathIn, 0) : nullptr);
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
      if (colourType == FIC_MINISWHITE || (colourType == FIC_MINISBLACK && bpp != 8)) {
        bitmap.Reset(FreeImage_ConvertToGreyscale(converted));
      } else if (colourType == FIC_PALETTE || colourType == FIC_CMYK) {
        bitmap.Reset(FreeImage_ConvertTo32Bits(converted));
      }
    }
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
  const bool bitmapOrder = layout.bytes == 1 && layout.channels >= 3;
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* source = FreeImage_GetScanLine(bitmap.get(), static_cast<int>(y));
    unsigned char* target = PixelAddress(0, static_cast<int>(y));
    if (!source) continue;
    if (!bitmapOrder) {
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
