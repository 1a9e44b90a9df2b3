// The writer bases' tags and the format options' record.
#include "nxlib/image/image_writer.h"

const char* const kNxImageWriterTag = "is_image_writer";
const char* const kNxLayeredImageWriterTag = "is_layered_image_writer";

struct nxImageWriterFormatInfo::Record {
  ExrPixelType exrPixelType = kExrHalf;
  bool exrPreferMultiPart = true;
  int tiffBitsPerChannel = 0;
  TiffCompression tiffCompression = kTiffNone;
  nxFColFilter* toneMapAndGammaFilter = nullptr;
};

nxImageWriterFormatInfo::nxImageWriterFormatInfo() : record_(std::make_unique<Record>()) {}
nxImageWriterFormatInfo::~nxImageWriterFormatInfo() = default;

nxImageWriterFormatInfo::ExrPixelType nxImageWriterFormatInfo::GetExrPixelType() const {
  return record_->exrPixelType;
}
void nxImageWriterFormatInfo::SetExrPixelType(ExrPixelType type) { record_->exrPixelType = type; }
bool nxImageWriterFormatInfo::GetExrPreferMultiPart() const { return record_->exrPreferMultiPart; }
void nxImageWriterFormatInfo::SetExrPreferMultiPart(bool preferMultiPart) {
  record_->exrPreferMultiPart = preferMultiPart;
}
int nxImageWriterFormatInfo::GetTiffBitsPerChannel() const { return record_->tiffBitsPerChannel; }
void nxImageWriterFormatInfo::SetTiffBitsPerChannel(int bitsPerChannel) {
  record_->tiffBitsPerChannel = bitsPerChannel;
}
nxImageWriterFormatInfo::TiffCompression nxImageWriterFormatInfo::GetTiffCompression() const {
  return record_->tiffCompression;
}
void nxImageWriterFormatInfo::SetTiffCompression(TiffCompression compression) {
  record_->tiffCompression = compression;
}
nxFColFilter* nxImageWriterFormatInfo::GetToneMapAndGammaFilter() const {
  return record_->toneMapAndGammaFilter;
}
void nxImageWriterFormatInfo::SetToneMapAndGammaFilter(nxFColFilter* filter) {
  record_->toneMapAndGammaFilter = filter;
}
void nxImageWriterFormatInfo::SetExrRequiredOptions(ExrPixelType type) {
  record_->exrPixelType = type;
}
void nxImageWriterFormatInfo::SetTiffRequiredOptions(int bitsPerChannel,
                                                     TiffCompression compression) {
  record_->tiffBitsPerChannel = bitsPerChannel;
  record_->tiffCompression = compression;
}

nxImageWriter::nxImageWriter() { DeclareTrue(kNxImageWriterTag); }
nxImageWriter::~nxImageWriter() = default;

nxLayeredImageWriter::nxLayeredImageWriter() { DeclareTrue(kNxLayeredImageWriterTag); }
nxLayeredImageWriter::~nxLayeredImageWriter() = default;
