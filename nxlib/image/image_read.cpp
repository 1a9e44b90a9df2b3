// Reading image files: the dispatch by name, the SGI, TGA and MOLA readers and the GDAL hook.
#include "nxlib/image/image_read.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "nxlib/foundation/regular_file.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"

namespace {

namespace text = nxImageReadText;

using File = nxImageFile;

bool ReadExactly(FILE* file, void* into, size_t count) {
  return std::fread(into, 1, count, file) == count;
}

// The bound is tested first because an offset above INT64_MAX would turn negative in the cast to a
// 64-bit off_t.
bool SeekTo(FILE* file, uint64_t offset) {
  return offset <= static_cast<uint64_t>(INT64_MAX) &&
         fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

uint16_t BE16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// The bytes are widened to uint32_t before the shift: left as int, a first byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t BE32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t LE16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool EndsWithNoCase(const nxString& name, const char* ending) {
  return name.EndsWith(ending, false);
}

// Run-length decoding of one SGI row: the low 7 bits of a control value count, 0 ends the row,
// bit 7 copies that many values, otherwise the next value repeats. A run that would pass the
// row's end or the compressed data's end makes the row unreadable.
template <class T>
bool DecodeSgiRow(const T* in, size_t inCount, T* out, size_t width) {
  // o never passes width and i never passes inCount, so the differences taken below cannot wrap.
  // With width 5, the values 0x83 10 20 30 0x02 40 0 copy three samples, then repeat 40 in the two
  // places left.
  size_t i = 0, o = 0;
  while (i < inCount) {
    // With 16-bit samples the control is a 16-bit value too; its high byte plays no part, as the
    // tests look at the low eight bits alone.
    const unsigned control = in[i++];
    const size_t n = control & 0x7f;
    if (n == 0) return true;
    if (n > width - o) return false;
    if (control & 0x80) {
      if (n > inCount - i) return false;
      for (size_t k = 0; k < n; ++k) out[o++] = in[i++];
    } else {
      if (i >= inCount) return false;
      const T value = in[i++];
      for (size_t k = 0; k < n; ++k) out[o++] = value;
    }
  }
  // Data that ends without a 0 control is accepted as well; the rest of out keeps what the caller
  // put there.
  return true;
}

}  // namespace

nxImageFile nxOpenImageFile(const char* path, const nxString& failure) {
  nxString refusal;
  // A null path is never handed to the open; it leaves refusal empty, so the caller's failure text
  // is the one line reported.
  nxImageFile file(path ? nxOpenRegularFileStream(path, &refusal) : nullptr);
  if (!file) {
    if (refusal.Length() > 0) nxError(refusal);
    nxError(failure);
  }
  return file;
}

int64_t nxImageFileSize(FILE* file) {
  struct stat st;
  // Asking the open stream, not the path, gives the size of the very file being read, even if the
  // name has since been given to another.
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool nxImageFitsReadBound(uint64_t decodedBytes, uint64_t fileBytes) {
  // Divides rounding up. Adding the limit before dividing could wrap near UINT64_MAX, so the
  // remainder is tested instead: 4096 bytes need a file of 1 byte, 4097 need 2.
  const uint64_t least =
      decodedBytes / kNxImageExpansionLimit + (decodedBytes % kNxImageExpansionLimit != 0 ? 1 : 0);
  return fileBytes >= least;
}

void nxRegisterGDAL() {
  if (nxCallbackRegisterGDAL) nxCallbackRegisterGDAL();
}

bool nxImage::ReadFile(const char* nameIn, int* frame) {
  nxString name(nameIn);
  if (name.Length() > kNxImageMaxNameLength) {
    nxError(text::kNameTooLong);
    return false;
  }
  if (frame) name = name.WithFrameNumber(*frame);
  nxOutMsg(text::kAttempting + name);
  // The hook may rewrite name in place, so the ending is taken after it and the reader follows the
  // file the host found.
  if (nxCallBackLoadUserResource && !nxCallBackLoadUserResource(name)) {
    nxError(text::kCannotLocate + name);
    return false;
  }
  // The start of the ending, length - 3, would be negative for a shorter name.
  if (name.Length() < 3) return ReadFreeImage(name.Str());
  const nxString ending = name.SubString(static_cast<int>(name.Length()) - 3, 3);
  // Each entry is matched against the last three characters: "gba" stands for .rgba, and ".bw"
  // needs its dot, so a name such as xbw goes on to FreeImage. TGA names also fall through to it;
  // ReadTGA is not reached from here.
  for (const char* sgi : {".bw", "sgi", "rgb", "gba"}) {
    if (EndsWithNoCase(ending, sgi)) return ReadSGI(name.Str());
  }
  if (EndsWithNoCase(ending, "img")) return ReadMOLA(name.Str());
  return ReadFreeImage(name.Str());
}

bool nxImage::ReadSGI(const char* pathIn) {
  const nxString path(pathIn);
  File file = nxOpenImageFile(pathIn, text::kSgiCannotOpen + path);
  if (!file) return false;
  unsigned char header[24];
  // The magic is read alone, so that a file of one byte or none is reported as no SGI image, not
  // as a damaged one.
  const bool haveMagic = ReadExactly(file.get(), header, 2);
  if (!haveMagic || BE16(header) != 474) {
    nxError(text::kSgiNoMagic + path);
    return false;
  }
  const int64_t fileSize = nxImageFileSize(file.get());
  if (fileSize < 512 || !ReadExactly(file.get(), header + 2, sizeof header - 2)) {
    nxError(text::kSgiDamaged + path);
    return false;
  }
  const int storage = header[2];
  const int bytes = header[3];
  const uint64_t width = BE16(header + 6);
  const uint64_t height = BE16(header + 8);
  const uint64_t fileChannels = BE16(header + 10);
  if ((storage != 0 && storage != 1) || (bytes != 1 && bytes != 2)) {
    nxError(text::kSgiUnsupported + path);
    return false;
  }
  // Samples are stored one whole channel after another, so dropping a fourth channel means just
  // not reading the last planes. The tables still have entries for them, which is why tableEntries
  // counts fileChannels.
  const uint64_t channels = fileChannels < 4 ? fileChannels : 3;
  const uint64_t available = static_cast<uint64_t>(fileSize) - 512;
  // Every size is checked against the file before anything is allocated.
  bool fits = width > 0 && height > 0 && channels > 0;
  const uint64_t tableEntries = height * fileChannels;
  if (fits && storage == 0) {
    fits = width * height * channels * static_cast<uint64_t>(bytes) <= available;
  } else if (fits) {
    // Two tables, and at least one row that holds a row's worth of runs.
    const uint64_t shortestRow = ((width + 126) / 127 * 2 + 1) * static_cast<uint64_t>(bytes);
    // One run covers at most 127 samples and takes two values, and a 0 ends the row: width 200
    // needs 2 * 2 + 1 = 5 values. Each row has a 4-byte entry in both tables, hence the 8.
    fits = tableEntries * 8 + shortestRow <= available;
  }
  if (!fits) {
    nxError(text::kSgiDamaged + path);
    return false;
  }
  // This can refuse only encoded files: a verbatim one has just been shown to hold its pixels in
  // full.
  if (!nxImageFitsReadBound(width * height * channels * static_cast<uint64_t>(bytes),
                            static_cast<uint64_t>(fileSize))) {
    nxError(text::kSgiAllocate + path + ")");
    return false;
  }
  std::vector<uint32_t> offsets, lengths;
  if (storage == 1) {
    std::vector<unsigned char> tables(static_cast<size_t>(tableEntries * 8));
    if (!SeekTo(file.get(), 512) || !ReadExactly(file.get(), tables.data(), tables.size())) {
      nxError(text::kSgiDamaged + path);
      return false;
    }
    offsets.resize(static_cast<size_t>(tableEntries));
    lengths.resize(static_cast<size_t>(tableEntries));
    for (size_t i = 0; i < offsets.size(); ++i) {
      // All offsets come first, then all lengths, each in the order channel * height + row that
      // the decoding loop uses.
      offsets[i] = BE32(tables.data() + 4 * i);
      lengths[i] = BE32(tables.data() + 4 * (offsets.size() + i));
      // Summed in 64 bits: 0xfffffff0 + 520 would wrap to 504 in 32 and pass.
      if (static_cast<uint64_t>(offsets[i]) + lengths[i] > static_cast<uint64_t>(fileSize)) {
        nxError(text::kSgiDamaged + path);
        return false;
      }
    }
  } else if (!SeekTo(file.get(), 512)) {
    nxError(text::kSgiDamaged + path);
    return false;
  }
  if (!Init(0, 0, static_cast<int>(width), static_cast<int>(height), static_cast<int>(channels),
            bytes)) {
    nxError(text::kSgiAllocate + path + ")");
    return false;
  }
  const size_t w = static_cast<size_t>(width);
  std::vector<unsigned char> raw(w * bytes);
  std::vector<uint16_t> row(w);
  // A compressed row never needs more than twice the row: longer rows are read only that far.
  std::vector<unsigned char> packedBytes((2 * w + 2) * bytes);
  std::vector<uint16_t> packed(2 * w + 2);
  for (size_t c = 0; c < channels; ++c) {
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
      bool ok = true;
      // Verbatim rows are read on from byte 512 with no further seek, so the loops must run
      // channel by channel and row by row, as the file does.
      if (storage == 0) {
        ok = ReadExactly(file.get(), raw.data(), raw.size());
        for (size_t x = 0; ok && x < w; ++x)
          row[x] = bytes == 1 ? raw[x] : BE16(raw.data() + 2 * x);
      } else {
        const size_t entry = c * static_cast<size_t>(height) + y;
        const size_t length = std::min<size_t>(lengths[entry], packedBytes.size());
        const size_t count = length / static_cast<size_t>(bytes);
        ok = SeekTo(file.get(), offsets[entry]) &&
             ReadExactly(file.get(), packedBytes.data(), count * bytes);
        for (size_t i = 0; ok && i < count; ++i)
          packed[i] = bytes == 1 ? packedBytes[i] : BE16(packedBytes.data() + 2 * i);
        // row is reused, so without this a row that ends early would show samples of the one
        // before.
        std::fill(row.begin(), row.end(), 0);
        ok = ok && DecodeSgiRow(packed.data(), count, row.data(), w);
      }
      if (!ok) {
        nxError(text::kSgiDamaged + path);
        return false;
      }
      for (size_t x = 0; x < w; ++x) {
        unsigned char* at = PixelAddress(static_cast<int>(x), static_cast<int>(y)) + c * bytes;
        if (bytes == 1) {
          *at = static_cast<unsigned char>(row[x]);
        } else {
          std::memcpy(at, &row[x], 2);
        }
      }
    }
  }
  return true;
}

bool nxImage::ReadTGA(const char* pathIn) {
  const nxString path(pathIn);
  File file = nxOpenImageFile(pathIn, text::kTgaCannotOpen + path);
  if (!file) return false;
  unsigned char header[18];
  if (!ReadExactly(file.get(), header, sizeof header)) {
    nxError(text::kTgaHeader + path);
    return false;
  }
  const int idLength = header[0];
  const int mapType = header[1];
  const int imageType = header[2];
  const uint64_t mapLength = LE16(header + 5);
  const uint64_t mapEntryBits = header[7];
  const uint64_t width = LE16(header + 12);
  const uint64_t height = LE16(header + 14);
  const int bits = header[16];
  if (imageType != 2 || bits != 24) {
    nxError(text::kTgaUnsupported + path + text::kTgaUnsupportedTail);
    return false;
  }
  const int64_t fileSize = nxImageFileSize(file.get());
  uint64_t position = sizeof header;
  if (idLength != 0) {
    position += static_cast<uint64_t>(idLength);
    if (fileSize < 0 || position > static_cast<uint64_t>(fileSize) ||
        !SeekTo(file.get(), position)) {
      nxError(text::kTgaSkipId + path);
      return false;
    }
  }
  if (mapType != 0) {
    const uint64_t skip = mapEntryBits / 8 * mapLength;
    position += skip;
    // A map that is announced but has no bytes to skip is refused like one that runs past the end.
    if (skip == 0 || fileSize < 0 || position > static_cast<uint64_t>(fileSize) ||
        !SeekTo(file.get(), position)) {
      nxError(text::kTgaSkipMap + path + text::kTgaSkipMapTail);
      return false;
    }
  }
  // Rows the file cannot hold are refused before the image is made, as a short row would be.
  if (fileSize < 0 || width * height * 3 > static_cast<uint64_t>(fileSize) - position) {
    nxError(text::kTgaScanline + path);
    // The earlier picture goes too, whereas the header errors above leave it in place.
    Cleanup();
    return false;
  }
  // position cannot have exceeded fileSize in the test above: it starts at the 18 bytes already
  // read and both skips were checked, so that subtraction does not wrap.
  if (!Init(0, 0, static_cast<int>(width), static_cast<int>(height), 3, 1)) {
    nxError(text::kTgaAllocate + path + ")");
    return false;
  }
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < static_cast<int>(height); ++y) {
    if (!ReadExactly(file.get(), row.data(), row.size())) {
      nxError(text::kTgaScanline + path);
      Cleanup();
      return false;
    }
    for (int x = 0; x < static_cast<int>(width); ++x) {
      unsigned char* at = PixelAddress(x, y);
      // The file's order is blue, green, red; the image's is red first.
      at[0] = row[3 * x + 2];
      at[1] = row[3 * x + 1];
      at[2] = row[3 * x];
    }
  }
  return true;
}

bool nxImage::ReadMOLA(const char* pathIn) {
  const nxString path(pathIn);
  File file = nxOpenImageFile(pathIn, text::kMolaCannotOpen + path);
  if (!file) return false;
  const int64_t size = nxImageFileSize(file.get());
  if (size < 0) {
    nxError(text::kMolaCannotOpen + path);
    return false;
  }
  const nxMolaSize* found = nullptr;
  for (const nxMolaSize& entry : kNxMolaSizes) {
    if (entry.fileSize == static_cast<uint64_t>(size)) found = &entry;
  }
  if (!found) {
    nxError(text::kMolaUnknownSize + path + text::kMolaUnknownSizeTail);
    return false;
  }
  // The image is made signed: the bytes 0xff 0xfe are the sample -2, not 65534.
  if (!Init(0, 0, found->width, found->height, 1, 2, true)) {
    nxError(text::kMolaAllocate + path + ")");
    return false;
  }
  std::vector<unsigned char> row(static_cast<size_t>(found->width) * 2);
  for (int i = 0; i < found->height; ++i) {
    if (!ReadExactly(file.get(), row.data(), row.size())) {
      nxError(text::kMolaScanline + path);
      Cleanup();
      return false;
    }
    // The file's first row is the top row.
    const int y = found->height - 1 - i;
    // With 720 rows, i = 0 is stored at y = 719 and i = 719 at y = 0.
    for (int x = 0; x < found->width; ++x) {
      const int16_t sample = static_cast<int16_t>(BE16(row.data() + 2 * x));
      std::memcpy(PixelAddress(x, y), &sample, 2);
    }
  }
  return true;
}
