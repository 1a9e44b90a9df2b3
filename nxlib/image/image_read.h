// Reading image files: the texts of the readers (nxImage::ReadFile and the format readers are
// declared with nxImage), the MOLA size table and the GDAL registration hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "nxlib/foundation/string.h"

// Every message of the readers, in one place.
namespace nxImageReadText {
inline constexpr char kNameTooLong[] = "nxImage ReadFile: Filename is longer than 16000 characters";
inline constexpr char kAttempting[] = "nxImage attempting to read file ";
inline constexpr char kCannotLocate[] = "nxImage : Cannot locate file ";

inline constexpr char kSgiCannotOpen[] = "ReadSGI: Unable to open image file";
inline constexpr char kSgiNoMagic[] =
    "ReadSGI: File is not an SGI image (not found magic 474): \n\n";
inline constexpr char kSgiAllocate[] = "ReadSGI: Unable to (re)allocate image (file ";
inline constexpr char kSgiDamaged[] = "ReadSGI: File is damaged or truncated: ";
inline constexpr char kSgiUnsupported[] =
    "ReadSGI: Only verbatim and run-length encoded images of 1 or 2 bytes per sample can be "
    "read: ";

inline constexpr char kTgaCannotOpen[] = "ReadTGA: Unable to open image file";
inline constexpr char kTgaHeader[] = "Error reading TGA header in file ";
inline constexpr char kTgaUnsupported[] = "Unable to read TGA file ";
inline constexpr char kTgaUnsupportedTail[] =
    "\nThis library only supports Type 2 Targa 24 images (Unmapped/Uncompressed RGB format)";
inline constexpr char kTgaSkipId[] =
    "Error while attempting to skip TGA Image Identification Field.\nTGA file may be invalid.\n";
inline constexpr char kTgaSkipMap[] = "Error while attempting to skip TGA Color Map in file ";
inline constexpr char kTgaSkipMapTail[] = ".\nTGA file may be invalid";
inline constexpr char kTgaAllocate[] = "ReadTGA: Unable to (re)allocate image (file ";
inline constexpr char kTgaScanline[] = "Error reading scanline from TGA file ";

inline constexpr char kMolaCannotOpen[] = "ReadMOLA: Unable to open image file";
inline constexpr char kMolaUnknownSize[] = "Unable to read MOLA file ";
inline constexpr char kMolaUnknownSizeTail[] =
    "\nUnknown file size from which to determine dimensions";
inline constexpr char kMolaAllocate[] = "ReadMOLA: Unable to (re)allocate image (file ";
inline constexpr char kMolaScanline[] = "Error reading scanline from MOLA file ";

inline constexpr char kFreeImageLoad[] = "ReadImage: Unable to load image: \n\n";
inline constexpr char kFreeImageType[] =
    "ReadImage: Please convert image to SGI for non-standard bit depths.\n\n";
inline constexpr char kFreeImageColourType[] = "ReadImage: Unknown colour type: \n\n";
inline constexpr char kFreeImageBitDepth[] = "ReadImage: Unknown bit depth.\n\n";
inline constexpr char kFreeImageAllocate[] = "ReadImage: Unable to (re)allocate image (file ";
}  // namespace nxImageReadText

// A damaged or hostile header can claim gigabytes from a few bytes: an image is refused before
// anything is allocated when its pixels, counted at the file's own sample depth, pass this many
// times the file's size. Ordinary coders stay below it: deflate packs at most about 1032:1, LZW
// about 2730:1 even when its table is never cleared, the run-length schemes 255:1, and SGI rows
// about 64:1 unless many rows share their runs. How much memory an image may take is left to the
// allocation itself (and, for FreeImage, to the machine's memory).
inline constexpr uint64_t kNxImageExpansionLimit = 4096;
bool nxImageFitsReadBound(uint64_t decodedBytes, uint64_t fileBytes);

// The readers' open file, closed on every way out.
struct nxImageFileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using nxImageFile = std::unique_ptr<FILE, nxImageFileCloser>;
// Opens an image file for reading when it is a regular file (anything else is refused by name,
// without blocking). On failure reports the refusal, if there is one, then `failure`, and
// answers null.
nxImageFile nxOpenImageFile(const char* path, const nxString& failure);
// The size of an open regular file, or -1.
int64_t nxImageFileSize(FILE* file);

// Names longer than this are refused by nxImage::ReadFile.
inline constexpr size_t kNxImageMaxNameLength = 16000;

// MOLA files carry no header: the file size alone gives the dimensions.
struct nxMolaSize {
  uint64_t fileSize;
  int width;
  int height;
};
inline constexpr nxMolaSize kNxMolaSizes[] = {
    {2073600, 1440, 720},     {8294400, 2880, 1440},    {33177600, 5760, 2880},
    {129761280, 11520, 5632}, {132710400, 11520, 5760},
};

// Lets geo-referenced readers have GDAL's drivers registered by the host; nothing without the
// host's hook.
void nxRegisterGDAL();
