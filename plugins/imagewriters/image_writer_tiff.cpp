// The TIFF writer: baseline grey, RGB or RGBA files at 8 or 16 bits through libtiff.
#include "plugins/imagewriters/image_writer_tiff.h"

#include <tiffio.h>

#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/image/colour_filter.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/report.h"
#include "plugins/imagewriters/dither.h"

namespace {

// ---- exact texts ----
constexpr char kUnsupportedDepth[] =
    "ImageWriterTIFF: Unsupported image depth\n\nImageWriterTIFF only supports 1, 3 or 4 channel "
    "images.";
constexpr char kUnsupportedBits[] =
    "ImageWriterTIFF: Unsupported bits per channel\n\nImageWriterTIFF only supports 8 or 16 bits "
    "per channel.";
constexpr char kUnsupportedSource[] =
    "ImageWriterTIFF: Unsupported source\n\nImageWriterTIFF writes byte images at 8 bits and "
    "floating point images at 8 or 16 bits per channel.";
constexpr char kNoPixels[] = "ImageWriterTIFF: Cannot save an image without pixels.";
constexpr char kNoBuffer[] = "ImageWriterTIFF: unable to allocate buffer";
constexpr char kCannotOpen[] =
    "ImageWriterTIFF: Unable to open file!\n\nPossible causes: folder doesn't exist or disk full.";
constexpr const char* kScanlineAborted[5] = {
    nullptr, "ImageWriterTIFF: TIFFWriteScanline 1 aborted", nullptr,
    "ImageWriterTIFF: TIFFWriteScanline 3 aborted", "ImageWriterTIFF: TIFFWriteScanline 4 aborted"};
constexpr char kCannotFinish[] = "ImageWriterTIFF: Unable to write file ";

float FloatAt(const unsigned char* pixel, int channel) {
  float v;
  std::memcpy(&v, pixel + 4 * channel, sizeof v);
  return v;
}

// Frees the libtiff buffer on every path.
struct TiffBuffer {
  explicit TiffBuffer(tmsize_t size) : data(_TIFFmalloc(size)) {}
  ~TiffBuffer() {
    if (data) _TIFFfree(data);
  }
  void* data;
};

// libtiff's file operations over the stream of an nxAtomicFile, which owns and closes it. The
// first failure's errno is kept: libtiff reports a failed write in its own words only, and goes
// on to write its directory after it, which changes errno.
struct Sink {
  FILE* file;
  int error = 0;
  void Failed() {
    if (!error) error = errno ? errno : EIO;
  }
};
Sink& SinkOf(thandle_t handle) { return *static_cast<Sink*>(handle); }
tmsize_t ReadProc(thandle_t h, void* data, tmsize_t n) {
  return static_cast<tmsize_t>(std::fread(data, 1, static_cast<size_t>(n), SinkOf(h).file));
}
tmsize_t WriteProc(thandle_t h, void* data, tmsize_t n) {
  Sink& sink = SinkOf(h);
  const size_t written = std::fwrite(data, 1, static_cast<size_t>(n), sink.file);
  if (written != static_cast<size_t>(n)) sink.Failed();
  return static_cast<tmsize_t>(written);
}
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
  Sink& sink = SinkOf(h);
  if (fseeko(sink.file, static_cast<off_t>(offset), whence) != 0) {
    sink.Failed();
    return static_cast<toff_t>(-1);
  }
  return static_cast<toff_t>(ftello(sink.file));
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) {
  std::fflush(SinkOf(h).file);
  struct stat st;
  return fstat(fileno(SinkOf(h).file), &st) == 0 ? static_cast<toff_t>(st.st_size) : 0;
}
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Fills one scanline from image row `row`, drawing the dither noise in the order the format's
// files have always been made with, so equal images give equal files.
void FillScanline(const nxImage& image, int row, int bits, const nxFColFilter* filter,
                  DitherNoise& noise, void* out) {
  const int width = image.Width();
  const int channels = image.Channels();
  auto* out8 = static_cast<uint8_t*>(out);
  auto* out16 = static_cast<uint16_t*>(out);
  if (image.BytesPerChannel() == 1) {
    std::memcpy(out8, image.PixelAddress(0, row), static_cast<size_t>(width) * channels);
    return;
  }
  const float m = static_cast<float>(image.ValueScale());
  const float o = static_cast<float>(image.ValueOffset());
  const nxFColFilter identity;
  const nxFColFilter& f = filter ? *filter : identity;
  for (int x = 0; x < width; ++x) {
    const unsigned char* p = image.PixelAddress(x, row);
    if (channels == 1) {
      const float v = FloatAt(p, 0) * m + o;
      if (bits == 8) {
        out8[x] = Quantise8(v, noise.Next());
      } else {
        out16[x] = Quantise16(v, noise.Next());
      }
      continue;
    }
    const nxFCol c = f(image.FColFromPixel(p));
    uint8_t* s8 = out8 + static_cast<size_t>(x) * channels;
    uint16_t* s16 = out16 + static_cast<size_t>(x) * channels;
    if (bits == 8) {
      // 8-bit colour is already display-ready: no multiplier or offset.
      if (channels == 4) {
        const float a = image.F4ColFromPixel(p).a;
        s8[3] = Quantise8(a, noise.Next());
        s8[2] = Quantise8(c.b, noise.Next());
        s8[1] = Quantise8(c.g, noise.Next());
        s8[0] = Quantise8(c.r, noise.Next());
      } else {
        const float d1 = noise.Next(), d2 = noise.Next(), d3 = noise.Next();
        s8[0] = Quantise8(c.r, d3);
        s8[1] = Quantise8(c.g, d2);
        s8[2] = Quantise8(c.b, d1);
      }
    } else {
      s16[0] = Quantise16(c.r * m + o, noise.Next());
      s16[1] = Quantise16(c.g * m + o, noise.Next());
      s16[2] = Quantise16(c.b * m + o, noise.Next());
      if (channels == 4) s16[3] = Quantise16(image.F4ColFromPixel(p).a, noise.Next());
    }
  }
}

}  // namespace

bool ImageWriterTIFF::WriteFile(const nxImage& image, const nxString& path,
                                const nxImageWriterFormatInfo* info) {
  const int channels = image.Channels();
  if (channels != 1 && channels != 3 && channels != 4) {
    nxError(kUnsupportedDepth);
    return false;
  }
  int bits = 8;
  auto compression = nxImageWriterFormatInfo::kTiffNone;
  const nxFColFilter* filter = nullptr;
  if (info) {
    bits = info->GetTiffBitsPerChannel();
    compression = info->GetTiffCompression();
    filter = info->GetToneMapAndGammaFilter();
    if (bits != 8 && bits != 16) {
      nxError(kUnsupportedBits);
      return false;
    }
  }
  if (!image.HasPixels()) {
    nxError(kNoPixels);
    return false;
  }
  // Byte images are copied (so only at 8 bits); float images are quantised.
  const int sourceBytes = image.BytesPerChannel();
  if (!(sourceBytes == 1 && bits == 8) && sourceBytes != 4) {
    nxError(kUnsupportedSource);
    return false;
  }
  const int width = image.Width();
  const int height = image.Height();
  const tmsize_t scanlineBytes =
      static_cast<tmsize_t>(width) * channels * static_cast<tmsize_t>(bits / 8);
  TiffBuffer buffer(scanlineBytes);
  if (!buffer.data) {
    nxError(kNoBuffer);
    return false;
  }
  // Written to a temporary and committed only when whole: a failed write keeps the old image.
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  TIFF* tif = nullptr;
  int openError = 0;
  Sink sink{nullptr};
  if (file.Open(path.Str())) {
    sink.file = file.Stream();
    // The target's name, so libtiff's own messages name the file the user asked for.
    errno = 0;
    tif = TIFFClientOpen(path.Str(), "w", &sink, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                         MapProc, UnmapProc);
    if (!tif) openError = errno;  // 0 when libtiff gave no system reason (it printed its own)
  } else {
    openError = errno;
  }
  if (!tif) {
    nxError(nxWriteFailureText(kCannotOpen, path, openError));
    return false;
  }

  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bits));
  TIFFSetField(tif, TIFFTAG_ORIENTATION, static_cast<uint16_t>(ORIENTATION_TOPLEFT));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
               static_cast<uint16_t>(channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
  if (channels == 4) {
    // Without it readers take the fourth sample for colour.
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(1), extra);
  }
  if (compression == nxImageWriterFormatInfo::kTiffLZW) {
    TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(COMPRESSION_LZW));
  } else if (compression == nxImageWriterFormatInfo::kTiffDeflate) {
    TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(COMPRESSION_ADOBE_DEFLATE));
  }
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
               TIFFDefaultStripSize(tif, static_cast<uint32_t>(scanlineBytes)));

  DitherNoise noise;
  bool ok = true;
  for (int s = 0; s < height && ok; ++s) {
    FillScanline(image, height - 1 - s, bits, filter, noise, buffer.data);
    if (TIFFWriteScanline(tif, buffer.data, static_cast<uint32_t>(s), 0) < 0) {
      nxOutMsg(kScanlineAborted[channels]);
      ok = false;
    }
  }
  // TIFFClose reports nothing: flush first to learn of a full disk.
  const bool flushed = ok && TIFFFlush(tif) == 1;
  const int flushError = errno;
  TIFFClose(tif);
  if (!ok || !flushed || sink.error || !file.Commit()) {
    // The first failure of the system is the reason; a scanline libtiff refused on its own
    // account has none.
    int error = sink.error;
    if (!error && ok) error = flushed ? errno : flushError;
    nxError(nxWriteFailureText(kCannotFinish, path, error));
    return false;
  }
  return true;
}

nxBase* ImageWriterTIFF_create() { return new ImageWriterTIFF; }
void ImageWriterTIFF_destroy(nxBase* node) { delete node; }
