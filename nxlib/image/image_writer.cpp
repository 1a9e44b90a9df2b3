// The writer bases' tags and the format options' record.
#include "nxlib/image/image_writer.h"

#include <cstring>
#include <exception>
#include <string>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"

// Runs single writes through writer nodes that are created by class name, and holds the options
// passed to them. Both public write functions wrap their arguments in a lambda and hand it to
// WriteWithClass, which creates the node, checks it, calls the lambda and destroys the node. The
// check relies on the tags below, which the constructors of the two writer bases declare. The text
// helper for failure messages stands apart from this path.
const char* const kNxImageWriterTag = "is_image_writer";
const char* const kNxLayeredImageWriterTag = "is_layered_image_writer";

// Splits the message at its first line break, trims the blanks before it and puts file and reason
// there. With "Unable to read: \nTry again", path "a.bmp" and ENOENT, end is 16 and lineEnd 15,
// giving "Unable to read: a.bmp: No such file or directory\nTry again". Without a line break the
// whole message is the first line and the tail is empty.
nxString nxWriteFailureText(const nxString& message, const nxString& path, int error) {
  const std::string text(message.Str());
  size_t end = text.find('\n');
  if (end == std::string::npos) end = text.size();
  size_t lineEnd = end;
  while (lineEnd > 0 && text[lineEnd - 1] == ' ') --lineEnd;  // "...: " ends in its own blank
  std::string line = text.substr(0, lineEnd) + " " + path.Str();
  if (error != 0) line += std::string(": ") + std::strerror(error);
  return nxString(line + text.substr(end));
}

struct nxImageWriterFormatInfo::Record {
  ExrPixelType exrPixelType = kExrHalf;
  bool exrPreferMultiPart = true;
  int tiffBitsPerChannel = 0;
  TiffCompression tiffCompression = kTiffNone;
  nxFColFilter* toneMapAndGammaFilter = nullptr;
};

// The record is made here and never replaced, and the class cannot be copied, so the accessors use
// record_ without a null check.
nxImageWriterFormatInfo::nxImageWriterFormatInfo() : record_(std::make_unique<Record>()) {}
// Defined here because unique_ptr needs the complete Record to delete it, and the header only
// declares that type.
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
// Stored as given, without a range check; judging the value is left to the writer that reads it.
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
// Only the pointer is stored, so the filter must outlive any write that uses these options.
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

// Derived writers get the tag through this constructor and need not declare it themselves.
nxImageWriter::nxImageWriter() { DeclareTrue(kNxImageWriterTag); }
nxImageWriter::~nxImageWriter() = default;

nxLayeredImageWriter::nxLayeredImageWriter() { DeclareTrue(kNxLayeredImageWriterTag); }
nxLayeredImageWriter::~nxLayeredImageWriter() = default;

namespace {

// Creates the node, checks its tag and type, runs the write and destroys the node. Exceptions of
// a plug-in's writer stop here.
template <typename Writer, typename Write>
bool WriteWithClass(const nxString& className, const char* tag, const nxString& path, Write write) {
  nxBase* node = nxCreateObject(className, nullptr, 0);
  if (!node) return false;  // the class pool has warned
  // Both tests must pass. The tag is asked first, and the cast then yields null if the node's real
  // type does not match. The two writer bases are siblings, so a purely layered writer is refused
  // for a single image.
  Writer* writer = node->IsTrue(tag) ? dynamic_cast<Writer*>(node) : nullptr;
  if (!writer) {
    nxError(nxString("WriteFile: class ") + className + " is not an image writer (" + tag +
            "); not writing " + path);
    // The node exists although writer is null, so it has to be destroyed on this path too.
    nxDestroyObject(node);
    return false;
  }
  // Stays false when the write throws, so an exception is reported to the caller as a failed
  // write.
  bool ok = false;
  try {
    ok = write(*writer);
  } catch (const std::exception& e) {
    nxError(nxString("WriteFile: ") + className + " failed writing " + path + ": " + e.what());
  } catch (...) {
    nxError(nxString("WriteFile: ") + className + " failed writing " + path);
  }
  // Both handlers fall through to this point, so the node is destroyed after a normal return and
  // after an exception alike.
  nxDestroyObject(node);
  return ok;
}

}  // namespace

bool nxWriteImageWithClass(const nxString& className, const nxImage& image, const nxString& path,
                           const nxImageWriterFormatInfo* info) {
  // Capturing by reference is sound because the lambda runs before this call returns.
  return WriteWithClass<nxImageWriter>(className, kNxImageWriterTag, path, [&](nxImageWriter& w) {
    return w.WriteFile(image, path, info);
  });
}

bool nxWriteLayersWithClass(const nxString& className, const nxString& path,
                            const nxLayeredImageWriter::LayerDesc* layers, int count,
                            const nxImageWriterFormatInfo* info) {
  return WriteWithClass<nxLayeredImageWriter>(
      className, kNxLayeredImageWriterTag, path,
      [&](nxLayeredImageWriter& w) { return w.WriteFile(path, layers, count, info); });
}
