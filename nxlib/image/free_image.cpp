// The one place that speaks to FreeImage: messages, the format list and reading images, with
// the checks a file passes before FreeImage is trusted with it.
#include "nxlib/image/free_image.h"

#include <FreeImage.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nxlib/image/exr_header.h"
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

// Messages FreeImage gave on this thread: the TIFF decoder reports a strip it could not read
// (cut file, strips past the end, unknown compression) and hands back the bitmap all the same.
thread_local unsigned gMessagesOnThisThread = 0;

// FreeImage's callback type takes its own enum; this keeps the call through a matching type.
void FreeImageMessage(FREE_IMAGE_FORMAT format, const char* message) {
  ++gMessagesOnThisThread;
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

// FreeImage reads through the stream the reader opened (a regular file, checked), never by name.
unsigned ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<FILE*>(handle)));
}
unsigned WriteProc(void*, unsigned, unsigned, fi_handle) { return 0; }
int SeekProc(fi_handle handle, long offset, int origin) {
  return std::fseek(static_cast<FILE*>(handle), offset, origin);
}
long TellProc(fi_handle handle) { return std::ftell(static_cast<FILE*>(handle)); }
FreeImageIO gStreamIO = {ReadProc, WriteProc, SeekProc, TellProc};

uint64_t SizeOf(FILE* file) {
  const int64_t size = nxImageFileSize(file);
  return size > 0 ? static_cast<uint64_t>(size) : 0;
}

FREE_IMAGE_FORMAT FormatOf(FILE* file, const char* path) {
  std::rewind(file);
  FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&gStreamIO, file, 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path);
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return FIF_UNKNOWN;
  return format;
}

// The first bytes of the file, as many as it has up to `count`.
std::vector<unsigned char> Head(FILE* file, size_t count) {
  std::vector<unsigned char> head(count);
  std::rewind(file);
  head.resize(std::fread(head.data(), 1, count, file));
  return head;
}

uint32_t Le16(const unsigned char* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }
uint32_t Be16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }

// Width x height from the header of a format whose header FreeImage cannot read alone; 0 x 0
// when the header is not understood (the decoder then reports it).
struct Dimensions {
  uint64_t width = 0, height = 0;
};

Dimensions GifDimensions(const std::vector<unsigned char>& h) {
  if (h.size() < 13) return {};
  Dimensions d{Le16(&h[6]), Le16(&h[8])};
  // The first image may be larger than the logical screen.
  size_t at = 13;
  if (h[10] & 0x80) at += 3u << ((h[10] & 7) + 1);
  while (at < h.size()) {
    if (h[at] == 0x21 && at + 2 < h.size()) {
      at += 2;
      while (at < h.size() && h[at] != 0) at += h[at] + 1u;
      ++at;
    } else if (h[at] == 0x2c && at + 9 < h.size()) {
      d.width = std::max<uint64_t>(d.width, Le16(&h[at + 5]));
      d.height = std::max<uint64_t>(d.height, Le16(&h[at + 7]));
      break;
    } else {
      break;
    }
  }
  return d;
}

Dimensions WbmpDimensions(const std::vector<unsigned char>& h) {
  size_t at = 0;
  const auto multiByte = [&](uint64_t& value) {
    value = 0;
    for (int i = 0; i < 5 && at < h.size(); ++i) {
      const unsigned char b = h[at++];
      value = value << 7 | (b & 0x7f);
      if (!(b & 0x80)) return true;
    }
    return false;
  };
  uint64_t type = 0, width = 0, height = 0;
  if (!multiByte(type) || at >= h.size()) return {};
  ++at;  // the fixed header byte
  if (!multiByte(width) || !multiByte(height)) return {};
  return {width, height};
}

// Chunked formats: the IFF bitmap header and the MNG header.
Dimensions IffDimensions(const std::vector<unsigned char>& h) {
  for (size_t at = 12; at + 12 <= h.size();) {
    const uint32_t length = Be32(&h[at + 4]);
    if (std::memcmp(&h[at], "BMHD", 4) == 0) return {Be16(&h[at + 8]), Be16(&h[at + 10])};
    at += 8 + static_cast<uint64_t>(length) + (length & 1);
  }
  return {};
}

Dimensions XbmDimensions(const std::vector<unsigned char>& h) {
  const std::string text(h.begin(), h.end());
  const auto number = [&text](const char* key) -> uint64_t {
    const size_t at = text.find(key);
    return at == std::string::npos
               ? 0
               : std::strtoull(text.c_str() + at + std::strlen(key), nullptr, 10);
  };
  return {number("_width "), number("_height ")};
}

// JPEG 2000: the size marker of a codestream, or the image header box of a JP2 file.
Dimensions Jpeg2000Dimensions(const std::vector<unsigned char>& h) {
  for (size_t at = 0; at + 24 <= h.size(); ++at) {
    if (h[at] == 0xff && h[at + 1] == 0x51) {
      const uint64_t w = Be32(&h[at + 6]), ht = Be32(&h[at + 10]);
      const uint64_t x0 = Be32(&h[at + 14]), y0 = Be32(&h[at + 18]);
      return {w > x0 ? w - x0 : 0, ht > y0 ? ht - y0 : 0};
    }
    if (std::memcmp(&h[at], "ihdr", 4) == 0) return {Be32(&h[at + 8]), Be32(&h[at + 4])};
  }
  return {};
}

uint64_t Times(uint64_t a, uint64_t b) { return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b; }

// What a header declares, or zeros when nothing is known before decoding.
struct Declared {
  // The pixels at the file's own sample depth (a palette index, a bit of a mask): what the
  // file's coder has to produce, so what its compression ratio bounds.
  uint64_t packed = 0;
  // The decoded bitmap in memory.
  uint64_t decoded = 0;
  // Whether the format's coders have a bounded ratio. The wavelet and WebP coders can spend no
  // bits at all on a flat area, so a tiny file may hold a large valid image.
  bool bounded = true;
};

Declared Declare(uint64_t width, uint64_t height, uint64_t packedBits, uint64_t decodedBytes) {
  Declared d;
  d.packed = Times(height, (Times(width, packedBits) / 8) + (Times(width, packedBits) % 8 != 0));
  d.decoded = Times(Times(width, height), decodedBytes);
  return d;
}

// EXR is read by OpenEXR first: FreeImage's own header reading spins forever on a file cut inside
// its channel list.
Declared DeclaredBytes(FREE_IMAGE_FORMAT format, FILE* file, bool& damaged) {
  damaged = false;
  if (format == FIF_EXR) {
    nxExrHeaderInfo info;
    if (!nxReadExrHeader(file, info)) {
      damaged = true;
      return {};
    }
    // Half samples in the file; FreeImage decodes to float samples, at most four channels.
    const uint64_t channels = static_cast<uint64_t>(std::max(info.channels, 1));
    Declared d = Declare(info.width, info.height, channels * 16,
                         static_cast<uint64_t>(std::clamp(info.channels, 1, 4)) * 4);
    // The DCT coders spend almost nothing on a flat area (a flat 2048 x 2048 frame under DWAB is
    // some 3.5 KB); OpenEXR has checked the header, so only the memory bound holds.
    d.bounded = false;
    return d;
  }
  if (FreeImage_FIFSupportsNoPixels(format)) {
    std::rewind(file);
    Bitmap header(FreeImage_LoadFromHandle(format, &gStreamIO, file, FIF_LOAD_NOPIXELS));
    if (!header.get()) return {};  // the full load reports it
    const uint64_t bpp = std::max<uint64_t>(FreeImage_GetBPP(header.get()), 1);
    const FREE_IMAGE_COLOR_TYPE colour = FreeImage_GetColorType(header.get());
    // Palettes and CMYK become four bytes a pixel.
    const uint64_t pixelBytes = FreeImage_GetImageType(header.get()) == FIT_BITMAP &&
                                        (colour == FIC_PALETTE || colour == FIC_CMYK)
                                    ? 4
                                    : (bpp + 7) / 8;
    Declared d = Declare(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()), bpp,
                         pixelBytes);
    d.bounded = format != FIF_WEBP && format != FIF_JXR && format != FIF_J2K && format != FIF_JP2;
    return d;
  }
  const std::vector<unsigned char> h = Head(file, 4096);
  Dimensions d;
  uint64_t packedBits = 1;
  uint64_t pixelBytes = 4;
  bool bounded = true;
  switch (format) {
    case FIF_GIF:
      d = GifDimensions(h);
      packedBits = 8;
      break;
    case FIF_WBMP:
      d = WbmpDimensions(h);
      break;
    case FIF_DDS:
      if (h.size() >= 20) d = {Le32(&h[16]), Le32(&h[12])};
      packedBits = 4;
      break;
    case FIF_SGI:
      if (h.size() >= 12) d = {Be16(&h[6]), Be16(&h[8])};
      packedBits = 8;
      pixelBytes = 8;
      break;
    case FIF_IFF:
      d = IffDimensions(h);
      break;
    case FIF_MNG:
      if (h.size() >= 24) d = {Be32(&h[16]), Be32(&h[20])};
      break;
    case FIF_PICT:
      if (h.size() >= 522) {
        const auto s16 = [&h](size_t at) { return static_cast<int16_t>(Be16(&h[at])); };
        const int64_t w = s16(520) - s16(516), ht = s16(518) - s16(514);
        d = {static_cast<uint64_t>(std::max<int64_t>(w, 0)),
             static_cast<uint64_t>(std::max<int64_t>(ht, 0))};
      }
      break;
    case FIF_XBM:
      d = XbmDimensions(h);
      break;
    case FIF_J2K:
    case FIF_JP2:
      d = Jpeg2000Dimensions(h);
      pixelBytes = 8;
      bounded = false;
      break;
    default:
      break;
  }
  Declared declared = Declare(d.width, d.height, packedBits, pixelBytes);
  declared.bounded = bounded;
  return declared;
}

// An uncompressed BMP holds every row in the file, so a header whose rows the file cannot hold
// is damaged or cut short; FreeImage would reserve the claimed size before finding out.
bool BmpRowsFitInFile(FILE* file) {
  const std::vector<unsigned char> h = Head(file, 54);
  const uint64_t size = SizeOf(file);
  if (h.size() < 54 || h[0] != 'B' || h[1] != 'M') return true;
  const uint32_t infoSize = Le32(&h[14]);
  const uint32_t compression = Le32(&h[30]);
  // Older headers and compressed payloads (run lengths, JPEG, PNG) are left to the decoder.
  constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
  if (infoSize < 40 ||
      (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields))
    return true;
  const int64_t width = static_cast<int32_t>(Le32(&h[18]));
  const int64_t height = static_cast<int32_t>(Le32(&h[22]));
  const uint64_t bits = Le16(&h[28]);
  if (width <= 0 || height == 0 || bits == 0) return true;
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  return static_cast<uint64_t>(Le32(&h[10])) + rowBytes * rows <= size;
}

// The memory a process may have: the machine's, or less under an address-space or data limit.
uint64_t UsableMemory() {
  uint64_t usable = UINT64_MAX;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0)
    usable = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      usable = std::min<uint64_t>(usable, limit.rlim_cur);
  }
  return usable;
}

// The decoded bitmap and the image it is copied into live side by side. Checked before the
// decoder runs: a header that claims more than the process can have is refused here with the
// file's name, where the decoder would reserve it first (and some decoders end the process when
// the reservation fails).
bool FitsInMemory(uint64_t bytes) { return bytes <= UsableMemory() / 2; }

}  // namespace

bool nxImage::ReadFreeImage(const char* pathIn) {
  const nxString path(pathIn);
  const nxImageFile file = nxOpenImageFile(pathIn, text::kFreeImageLoad + path);
  if (!file) return false;
  const FREE_IMAGE_FORMAT format = FormatOf(file.get(), pathIn);
  if (format == FIF_BMP && !BmpRowsFitInFile(file.get())) {
    nxError(text::kFreeImageLoad + path);
    return false;
  }
  bool damaged = false;
  const Declared declared =
      format != FIF_UNKNOWN ? DeclaredBytes(format, file.get(), damaged) : Declared{};
  if (damaged) {
    nxError(text::kFreeImageLoad + path);
    return false;
  }
  // A damaged header can claim an image far larger than the file could ever hold: refused
  // before any pixel is decoded.
  if ((declared.bounded && !nxImageFitsReadBound(declared.packed, SizeOf(file.get()))) ||
      !FitsInMemory(declared.decoded)) {
    nxError(text::kFreeImageAllocate + path + ")");
    return false;
  }
  const unsigned messagesBefore = gMessagesOnThisThread;
  std::rewind(file.get());
  Bitmap bitmap(format != FIF_UNKNOWN ? FreeImage_LoadFromHandle(format, &gStreamIO, file.get(), 0)
                                      : nullptr);
  if (!bitmap.get() || (format == FIF_TIFF && gMessagesOnThisThread != messagesBefore)) {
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
