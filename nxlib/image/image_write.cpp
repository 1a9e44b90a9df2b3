// Writing images: the dispatch from file name to format, the BMP and SGI RGB writers, and the
// writers that the image-writer plug-in registers by class name.
#include <limits.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "nxlib/foundation/atomic_file.h"
#include "nxlib/foundation/byte_order.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_writer.h"
#include "nxlib/nodes/report.h"

namespace {

// ---- exact texts ----
constexpr const char* kAttemptingToWrite = "Attempting to write image: ";
// Appended to the open-failure messages of both WriteBMP and WriteSGIRGB, ahead of the path and
// the errno value.
constexpr const char* kPossibleCauses = "\n\nPossible causes: folder doesn't exist or disk full.";
// These four names are the only link to the plug-in's writers: nxWriteImageWithClass gets one as
// text, so each must equal the registered class name character for character.
constexpr const char* kExrWriterClass = "image_writer_exr";
constexpr const char* kTiffWriterClass = "image_writer_tiff";
constexpr const char* kHdrWriterClass = "image_writer_hdr";
constexpr const char* kRaw16WriterClass = "image_writer_raw16";

// ---- file names ----

// The pattern with its frame placeholders replaced by substitution: the name is never a printf
// format, so any other '%' stays as it is.
nxString FormName(const char* pattern, const int* frame) {
  // A null frame leaves the pattern untouched. With frame 12, "b%04d.TIFF" becomes "b0012.TIFF".
  const nxString name(pattern);
  return frame ? name.WithFrameNumber(*frame) : name;
}

// Longer names cannot be opened: refuse them with a message of their own.
bool NameIsWritable(const nxString& name) {
  // PATH_MAX counts the terminating zero, hence the strict comparison here; NAME_MAX does not, so
  // a component may be exactly that long.
  bool fits = name.Length() < PATH_MAX;
  size_t component = 0;
  for (size_t i = 0; fits && i < name.Length(); ++i) {
    // A slash restarts the count, so each directory and the file name are measured separately:
    // "/tmp/ab" counts 0, 1, 2, 3, 0, 1, 2.
    component = name.Str()[i] == '/' ? 0 : component + 1;
    fits = component <= NAME_MAX;
  }
  if (!fits) {
    // Only the first 80 characters are quoted, which keeps the message readable when the name runs
    // to thousands.
    nxError(nxString("WriteFile: file name too long (") + nxString(std::to_string(name.Length())) +
            " characters): " + name.SubString(0, 80) + "...");
  }
  return fits;
}

// The false makes the match ignore case, so "a.TIFF" counts as ending in ".tiff".
bool EndsWith(const nxString& name, const char* ending) { return name.EndsWith(ending, false); }

nxString SystemText(int error) { return nxString(std::strerror(error)); }

// ---- header fields ----

void PutLE32(unsigned char* at, int32_t value) {
  value = Orvane::OVSwapSInt32_n2l(value);
  // Copied byte by byte because header fields sit at offsets such as 2 and 10, which are not
  // multiples of 4.
  std::memcpy(at, &value, 4);
}
void PutLE16(unsigned char* at, int16_t value) {
  value = Orvane::OVSwapSInt16_n2l(value);
  std::memcpy(at, &value, 2);
}
void PutBE32(unsigned char* at, uint32_t value) {
  // The SGI header is big-endian whatever the machine: 255 is stored as 00 00 00 FF.
  value = Orvane::OVSwapUInt32_n2b(value);
  std::memcpy(at, &value, 4);
}
void PutBE16(unsigned char* at, uint16_t value) {
  value = Orvane::OVSwapUInt16_n2b(value);
  std::memcpy(at, &value, 2);
}

}  // namespace

// ---- nxBImage ----

bool nxBImage::WriteFile(const char* pattern, const int* frame,
                         const nxImageWriterFormatInfo* info) const {
  // Without pixels or a pattern the call fails silently, before the attempt message.
  if (!HasPixels() || !pattern) return false;
  const nxString name = FormName(pattern, frame);
  if (!NameIsWritable(name)) return false;
  nxOutMsg(nxString(kAttemptingToWrite) + name);
  // The ending is tested on the finished name. Anything that is neither BMP nor TIFF, even "a.png"
  // or a name with no ending, is written as SGI RGB, and info reaches the TIFF writer alone.
  if (EndsWith(name, ".bmp")) return WriteBMP(name.Str());
  if (EndsWith(name, ".tif") || EndsWith(name, ".tiff")) return WriteTIFF(name.Str(), info);
  return WriteSGIRGB(name.Str());
}

bool nxBImage::WriteTIFF(const char* path, const nxImageWriterFormatInfo* info) const {
  return nxWriteImageWithClass(kTiffWriterClass, *this, path, info);
}

bool nxBImage::WriteBMP(const char* path) const {
  nxOutMsg("WriteBMP: attempting to write file");
  nxOutMsg(path);
  // Checked again because this method can be called directly. The row loop needs three one-byte
  // channels per pixel.
  if (!HasPixels() || !HasLayout(3, 1)) {
    nxError("WriteBMP: image is null!");
    return false;
  }
  const int width = Width();
  const int height = Height();
  // Rows padded to a multiple of 4 bytes.
  const size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  // Computed in 64 bits so that the range check sees the true size. Width 5 gives rows of (15 + 3)
  // & ~3 = 16 bytes; with height 2 the file has 54 + 32 = 86 bytes.
  const uint64_t fileSize = 54 + static_cast<uint64_t>(rowSize) * static_cast<uint64_t>(height);
  // The header stores the file size in 32 bits.
  if (fileSize > 0xffffffffu) {
    nxError(nxString("WriteBMP: image too large for the format: ") + path);
    return false;
  }
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path)) {
    // Saved at once, since building and printing the message may change errno.
    const int error = errno;
    nxError(nxWriteFailureText(nxString("WriteBMP: Unable to open file!") + kPossibleCauses, path,
                               error));
    nxError(SystemText(error));
    return false;
  }
  unsigned char header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  // Going through uint32_t keeps the bits of sizes above the signed range: 3000000000 is stored as
  // the unsigned value B2D05E00.
  PutLE32(header + 2, static_cast<int32_t>(static_cast<uint32_t>(fileSize)));
  PutLE32(header + 6, 0);
  // Pixel data starts after the 14-byte file header and the 40-byte info header, whose own size is
  // the next field.
  PutLE32(header + 10, 54);
  PutLE32(header + 14, 40);
  PutLE32(header + 18, width);
  PutLE32(header + 22, height);  // positive: rows run bottom-up
  // One plane of 24 bits per pixel, uncompressed. For uncompressed data the image size field may
  // stay 0.
  PutLE16(header + 26, 1);
  PutLE16(header + 28, 24);
  PutLE32(header + 30, 0);
  PutLE32(header + 34, 0);
  PutLE32(header + 38, 2835);  // 72 dpi
  PutLE32(header + 42, 2835);
  PutLE32(header + 46, 0);
  PutLE32(header + 50, 0);
  bool ok = file.Write(header, sizeof header);
  // The padding bytes are zeroed once and never written again, so they stay 0 in every row; for
  // width 5 that is byte 15.
  std::vector<unsigned char> row(rowSize, 0);
  for (int y = 0; ok && y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const nxBCol& c = Pixel(x, y);
      // BMP stores blue first.
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
    ok = file.Write(row.data(), row.size());
  }
  // Commit is reached only when every write succeeded; after a failed write the test stops at ok
  // and the method returns without committing.
  if (!ok || !file.Commit()) {
    const int error = errno;
    nxError(nxString("WriteBMP: Unable to write file ") + path + ": " + SystemText(error));
    return false;
  }
  nxOutMsg("WriteBMP successful");
  return true;
}

bool nxBImage::WriteSGIRGB(const char* path) const {
  nxOutMsg("WriteSGIRGB: attempting to write file");
  nxOutMsg(path);
  if (!HasPixels() || !HasLayout(3, 1)) {
    nxError("WriteSGIRGB: image is null!");
    return false;
  }
  const int width = Width();
  const int height = Height();
  // The header stores both sizes in 16 bits.
  if (width > 65535 || height > 65535) {
    nxError(nxString("WriteSGIRGB: image of ") + nxString(std::to_string(width)) + " x " +
            nxString(std::to_string(height)) +
            " pixels is too large for the format (at most 65535 per side): " + path);
    return false;
  }
  nxAtomicFile file(nxAtomicFileOptions::Synced());
  if (!file.Open(path)) {
    const int error = errno;
    nxError(nxWriteFailureText(nxString("WriteSGIRGB: Unable to open file") + kPossibleCauses, path,
                               error));
    return false;
  }
  // Zeroing the whole block leaves the 80-byte image name at offset 24 empty and the tail after
  // offset 108 blank.
  unsigned char header[512] = {};
  // The SGI magic number, stored as the bytes 01 DA.
  PutBE16(header + 0, 474);
  header[2] = 0;  // verbatim
  header[3] = 1;  // bytes per channel
  // Three dimensions: width, height and channels. The channel count itself follows at offset 10.
  PutBE16(header + 4, 3);
  // The casts lose nothing, as sides above 65535 were refused earlier.
  PutBE16(header + 6, static_cast<uint16_t>(width));
  PutBE16(header + 8, static_cast<uint16_t>(height));
  PutBE16(header + 10, 3);
  PutBE32(header + 12, 0);
  PutBE32(header + 16, 255);
  PutBE32(header + 20, 0xffffffffu);
  PutBE32(header + 104, 0);  // normal colour map
  bool ok = file.Write(header, sizeof header);
  // Planes red, green, blue; rows from row 0 upward.
  std::vector<unsigned char> row(static_cast<size_t>(width));
  // The format wants whole planes, not interleaved pixels, so the image is walked three times.
  // Rows have no padding: a 2 x 2 image gives 512 + 3 * 4 = 524 bytes.
  for (int channel = 0; ok && channel < 3; ++channel) {
    for (int y = 0; ok && y < height; ++y) {
      // Points at one channel of the row's first pixel, and the loop then steps 3 bytes. This
      // relies on red, green and blue lying in that order in memory, whereas WriteBMP reads them
      // by name.
      const unsigned char* p = PixelAddress(0, y) + channel;
      for (int x = 0; x < width; ++x) row[x] = p[3 * x];
      ok = file.Write(row.data(), row.size());
    }
  }
  if (!ok || !file.Commit()) {
    const int error = errno;
    nxError(nxString("WriteSGIRGB: Unable to write file ") + path + ": " + SystemText(error));
    return false;
  }
  nxOutMsg("WriteSGIRGB successful");
  return true;
}

// ---- nxFImage ----

bool nxFImage::WriteFile(const char* pattern, const int* frame,
                         const nxImageWriterFormatInfo* info) const {
  // The pattern doubles as the type name, so its ending picks the writer before any frame number
  // is put in.
  return WriteFileAsType(pattern, pattern, frame, info);
}

bool nxFImage::WriteFileAsType(const char* pattern, const char* typeName, const int* frame,
                               const nxImageWriterFormatInfo* info) const {
  if (!HasPixels() || !pattern) return false;
  const nxString name = FormName(pattern, frame);
  if (!NameIsWritable(name)) return false;
  // From here on type only chooses the format and name only says where to write: "u.tif" with type
  // "any.exr" gets EXR data under the name u.tif.
  const nxString type(typeName ? typeName : pattern);
  nxOutMsg(nxString(kAttemptingToWrite) + name);
  if (EndsWith(type, ".hdr")) return WriteRadianceHDR(name.Str(), info);
  if (EndsWith(type, ".tif") || EndsWith(type, ".tiff")) return WriteTIFF(name.Str(), info);
  // .exr and every other ending.
  return WriteEXR(name.Str(), info);
}

bool nxFImage::WriteEXR(const char* path, const nxImageWriterFormatInfo* info) const {
  // The format methods go straight to the plug-in class. The name length check and the attempt
  // message belong to the WriteFile methods, so a direct call skips both.
  return nxWriteImageWithClass(kExrWriterClass, *this, path, info);
}

bool nxFImage::WriteTIFF(const char* path, const nxImageWriterFormatInfo* info) const {
  return nxWriteImageWithClass(kTiffWriterClass, *this, path, info);
}

bool nxFImage::WriteRadianceHDR(const char* path, const nxImageWriterFormatInfo* info) const {
  return nxWriteImageWithClass(kHdrWriterClass, *this, path, info);
}

// ---- nxF4Image ----

bool nxF4Image::WriteFile(const char*, const int*, const nxImageWriterFormatInfo*) const {
  nxError("nxF4Image::WriteFile not implemented");
  return false;
}

bool nxF4Image::WriteEXR(const char*, const nxImageWriterFormatInfo*) const {
  nxError("nxF4Image::WriteEXR not implemented");
  return false;
}

bool nxF4Image::WriteTIFF(const char*, const nxImageWriterFormatInfo*) const {
  nxError("nxF4Image::WriteTIFF not implemented");
  return false;
}

// ---- nxFloatMap ----

bool nxFloatMap::WriteFile(const char* pattern, const int* frame,
                           const nxImageWriterFormatInfo* info) const {
  if (!HasPixels() || !pattern) return false;
  const nxString name = FormName(pattern, frame);
  if (!NameIsWritable(name)) return false;
  const nxString type(pattern);
  nxOutMsg(nxString(kAttemptingToWrite) + name);
  // All three endings are needed, because "h.raw16" does not end in ".raw".
  if (EndsWith(type, ".raw") || EndsWith(type, ".r16") || EndsWith(type, ".raw16")) {
    return WriteRAW16(name.Str());  // the RAW16 writer takes no format info
  }
  if (EndsWith(type, ".tif") || EndsWith(type, ".tiff")) return WriteTIFF(name.Str(), info);
  return WriteEXR(name.Str(), info);
}

bool nxFloatMap::WriteEXR(const char* path, const nxImageWriterFormatInfo* info) const {
  return nxWriteImageWithClass(kExrWriterClass, *this, path, info);
}

bool nxFloatMap::WriteTIFF(const char* path, const nxImageWriterFormatInfo* info) const {
  return nxWriteImageWithClass(kTiffWriterClass, *this, path, info);
}

bool nxFloatMap::WriteRAW16(const char* path) const {
  // The writer is handed a null info here and has to cope with it.
  return nxWriteImageWithClass(kRaw16WriterClass, *this, path, nullptr);
}
