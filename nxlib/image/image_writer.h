// The image-writer node bases the writer plug-in derives from, and the format options handed to
// them.
#pragma once

#include <memory>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/base.h"

class nxImage;
class nxFColFilter;

// Format options of one write, made by the caller (usually on its stack) and only read by the
// writer. The filter is not owned.
class nxImageWriterFormatInfo {
 public:
  enum ExrPixelType { kExrHalf = 1, kExrFloat = 2 };
  enum TiffCompression { kTiffNone = 0, kTiffLZW = 1, kTiffDeflate = 2 };

  nxImageWriterFormatInfo();
  ~nxImageWriterFormatInfo();
  nxImageWriterFormatInfo(const nxImageWriterFormatInfo&) = delete;
  nxImageWriterFormatInfo& operator=(const nxImageWriterFormatInfo&) = delete;

  ExrPixelType GetExrPixelType() const;
  void SetExrPixelType(ExrPixelType type);
  // One part per layer rather than channel sets of one part.
  bool GetExrPreferMultiPart() const;
  void SetExrPreferMultiPart(bool preferMultiPart);
  // 8 or 16; 0 until set, which the TIFF writer refuses.
  int GetTiffBitsPerChannel() const;
  void SetTiffBitsPerChannel(int bitsPerChannel);
  TiffCompression GetTiffCompression() const;
  void SetTiffCompression(TiffCompression compression);
  nxFColFilter* GetToneMapAndGammaFilter() const;
  void SetToneMapAndGammaFilter(nxFColFilter* filter);

  void SetExrRequiredOptions(ExrPixelType type);
  void SetTiffRequiredOptions(int bitsPerChannel, TiffCompression compression);

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

// A writer of one image to one file, created by class name for a single write.
class nxImageWriter : public nxBase {
 public:
  nxImageWriter();
  ~nxImageWriter() override;

  virtual bool WriteFile(const nxImage& image, const nxString& path,
                         const nxImageWriterFormatInfo* info) = 0;
};

// A writer of several named layers into one file.
class nxLayeredImageWriter : public nxBase {
 public:
  struct LayerDesc {
    nxString name;  // empty for the main image, else the render element's name
    const nxImage* image = nullptr;
  };

  nxLayeredImageWriter();
  ~nxLayeredImageWriter() override;

  virtual bool WriteFile(const nxString& path, const LayerDesc* layers, int count,
                         const nxImageWriterFormatInfo* info) = 0;
};

// One write through a writer created by class name for it: the class pool warns of an unknown
// class; a class without the writer tag is destroyed and refused with an error. The writer is
// destroyed after the write; its result is the result.
bool nxWriteImageWithClass(const nxString& className, const nxImage& image, const nxString& path,
                           const nxImageWriterFormatInfo* info);
bool nxWriteLayersWithClass(const nxString& className, const nxString& path,
                            const nxLayeredImageWriter::LayerDesc* layers, int count,
                            const nxImageWriterFormatInfo* info);

// A failure report of a file written or read: the message with the file and the system's reason
// for the failure (strerror of error) added to its first line, the line a log shows after
// "ERROR: ", as
// "<first line> <path>: <reason>"; the lines after it stay as they are. An error of 0 adds the
// file alone, for failures the system gave no reason for.
nxString nxWriteFailureText(const nxString& message, const nxString& path, int error);

// The tags by which the node framework recognises writers.
extern const char* const kNxImageWriterTag;         // "is_image_writer"
extern const char* const kNxLayeredImageWriterTag;  // "is_layered_image_writer"
