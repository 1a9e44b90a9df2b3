// XML tag and attribute writing, and the encoding and decoding of blobs.
#include "nxlib/foundation/xml.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "nxlib/foundation/base64.h"
#include "nxlib/foundation/byte_order.h"

namespace {

void Write(FILE* stream, const nxString& text) {
  // Written by its length and not as a format string, so a percent sign in a name or value goes
  // out unchanged.
  std::fwrite(text.Str(), 1, text.Length(), stream);
}

nxString AttributeText(const char* name, const nxString& value, unsigned char ownLine) {
  // Only the value 1 starts a new line; another non-zero flag, such as 2, gives the single space.
  nxString text(ownLine == 1 ? "\n\t" : " ");
  text += name;
  text += " = \"";
  // Escaping is done on a copy, so the caller's string keeps its raw text.
  nxString escaped(value);
  text += escaped.MakeXMLLegal();
  text += "\"";
  return text;
}

nxString NumberText(double value) {
  char buffer[64];
  // Six significant digits are kept, so 1234567 becomes 1.23457e+06 and reading the text back need
  // not give the same double. The longest finite result, such as -1.23457e-308, takes 13
  // characters.
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return nxString(buffer);
}

}  // namespace

nxString nxXMLVex::ElementStart(const nxString& element) { return "<" + element + ">"; }

nxString nxXMLVex::ElementStart(const nxString& element, const nxXMLAttributeList& attributes,
                                unsigned char ownLines, unsigned char selfClosing) {
  nxString text = "<" + element;
  for (const auto& attribute : attributes)
    text += AttributeText(attribute.first.Str(), attribute.second, ownLines);
  // The two flags are read differently: ownLines counts only when it is 1, while any non-zero
  // selfClosing closes the tag. An open tag ends in a tab and ">" without a line break, so content
  // follows on the same line.
  if (ownLines == 1) text += "\n";
  text += selfClosing ? " />\n" : "\t>";
  return text;
}

nxString nxXMLVex::ElementEnd(const nxString& element) { return "</" + element + ">\n"; }

nxString nxXMLVex::Attribute(const nxString& name, const nxString& value, unsigned char ownLine) {
  return AttributeText(name.Str(), value, ownLine);
}

void nxXMLVex::WriteElementStart(FILE* stream, const nxString& element,
                                 const nxXMLAttributeList& attributes, unsigned char ownLines,
                                 unsigned char selfClosing) {
  if (stream) Write(stream, ElementStart(element, attributes, ownLines, selfClosing));
}

void nxXMLVex::WriteElementEnd(FILE* stream, const nxString& element) {
  if (stream) Write(stream, ElementEnd(element));
}

void nxXMLVex::WriteAttribute(FILE* stream, const char* name, const nxString& value,
                              unsigned char ownLine) {
  if (stream && name) Write(stream, AttributeText(name, value, ownLine));
}

void nxXMLVex::WriteAttribute(FILE* stream, const char* name, double value, unsigned char ownLine) {
  if (stream && name) Write(stream, AttributeText(name, NumberText(value), ownLine));
}

namespace {

constexpr size_t kSizeField = 8;
// Deflate turns at most two bits into 258 bytes: no zlib stream inflates beyond 1032 times its
// length, so a larger stored size is a damaged blob, never a buffer to allocate.
constexpr uint64_t kMaxInflateRatio = 1032;

}  // namespace

nxString nxXML::EncodeBlobForXML(void* data, const size_t& size, int level) {
  if (!data || size == 0) return nxString();
  // uLong has 32 bits on some platforms, and comparing it with size catches a length it can't
  // hold. The limit of a quarter of size_t keeps the sums below from wrapping.
  const uLong source_length = size;
  if (size > std::numeric_limits<size_t>::max() / 4 || source_length != size) return nxString();
  const int zlib_level = (level >= 0 && level <= 9) ? level : 9;
  // The historical room, widened to zlib's own bound where that is larger (small inputs).
  size_t room = size + (size / 100) * 2 + 12;
  // For 3 bytes the formula above gives 15 while zlib's bound is 16, so the bound wins; for 10000
  // bytes it gives 10212 against 10015.
  const size_t bound = compressBound(source_length);
  if (bound > room) room = bound;
  std::unique_ptr<unsigned char[]> blob(new (std::nothrow) unsigned char[kSizeField + room]);
  if (!blob) return nxString();
  // Capacity on the way in, actual stream length on the way out. Only that many bytes after the
  // size field are encoded.
  uLongf compressed = room;
  if (compress2(blob.get() + kSizeField, &compressed, static_cast<const Bytef*>(data),
                source_length, zlib_level) != Z_OK)
    return nxString();
  const uint64_t stored = Orvane::OVSwapUInt64_n2l(static_cast<uint64_t>(size));
  std::memcpy(blob.get(), &stored, kSizeField);
  return nxBase64Encode(blob.get(), kSizeField + compressed);
}

bool nxXML::DecodeBlobForXML(const char* text, nxDataBlock& block, size_t& size) {
  if (!text) return false;
  // Both outputs are cleared before anything is parsed, so the early returns below need no
  // clean-up of their own.
  block.Reset(nullptr);
  size = 0;
  std::vector<unsigned char> bytes;
  if (!nxBase64Decode(text, std::strlen(text), bytes) || bytes.size() < kSizeField) return false;

  uint64_t stored;
  std::memcpy(&stored, bytes.data(), kSizeField);
  const uint64_t n = Orvane::OVSwapUInt64_l2n(stored);
  const uint64_t compressed = bytes.size() - kSizeField;
  // The size field is outside data: it may size the buffer only when the stream could hold it
  // and the buffer (with its NUL) can exist.
  if (n > compressed * kMaxInflateRatio) return false;
  // Keeps n + 1 from wrapping: for 2^64 - 1 it would be 0.
  if (n >= static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) return false;
  if (n > std::numeric_limits<uLongf>::max()) return false;

  unsigned char* buffer = new (std::nothrow) unsigned char[n + 1];
  if (!buffer) return false;
  try {
    // The block owns the buffer from here on, so later failures release it through Reset. The raw
    // pointer stays usable for filling it.
    block.Reset(buffer);
  } catch (const std::bad_alloc&) {
    return false;  // Reset freed the buffer
  }
  uLongf inflated = static_cast<uLongf>(n);
  const int rc =
      uncompress(buffer, &inflated, bytes.data() + kSizeField, static_cast<uLong>(compressed));
  // A stored size that is too small makes uncompress fail, while one that is too large can still
  // return Z_OK with fewer bytes written. Only the comparison with n catches the second case.
  if (rc != Z_OK || inflated != n) {
    block.Reset(nullptr);
    return false;
  }
  buffer[n] = '\0';
  size = static_cast<size_t>(n);
  return true;
}
