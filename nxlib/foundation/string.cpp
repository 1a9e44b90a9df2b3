// nxString storage, operations and the free text functions.
#include "nxlib/foundation/string.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// SetInt and SetDouble print into a buffer of this size; longer output is cut.
constexpr size_t kNumberBufferSize = 264;

char FoldAsciiUpper(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool BytesEqualFolded(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (FoldAsciiUpper(a[i]) != FoldAsciiUpper(b[i])) return false;
  }
  return true;
}

// Position of `needle` in `hay` at or after `from`, or -1.
long FindFrom(const char* hay, size_t hayLength, const char* needle, size_t needleLength,
              size_t from) {
  if (needleLength == 0 || needleLength > hayLength) return -1;
  for (size_t i = from; i + needleLength <= hayLength; ++i) {
    if (hay[i] == needle[0] && std::memcmp(hay + i, needle, needleLength) == 0) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

struct MetricUnit {
  double minimum;  // the row applies from this absolute value on
  const char* unit;
  double scale;
  const char* defaultFormat;
};

// Rows are tried in order; the last one is "otherwise".
const MetricUnit kMetricUnits[] = {
    {1e9, "Mm", 1e-6, "%.0f"},
    {1e6, "km", 0.001, "%.0f"},
    {1000, "km", 0.001, "%.2f"},
};
const MetricUnit kMetricMillimetres = {0, "mm", 1000, "%.2f"};
const MetricUnit kMetricMetres = {1, "m", 1, "%.2f"};

const MetricUnit& ChooseMetricUnit(double metres) {
  const double a = metres < 0 ? -metres : metres;
  for (const MetricUnit& row : kMetricUnits) {
    if (a >= row.minimum) return row;
  }
  return a < 1 ? kMetricMillimetres : kMetricMetres;
}

const char* const kDecimalFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f",
                                       "%.5f", "%.6f", "%.7f", "%.8f", "%.9f"};

const char* const kFramePlaceholders[] = {"%d",   "%01d", "%02d", "%03d", "%04d", "%05d", "%06d",
                                          "%07d", "%08d", "%09d", "%1d",  "%2d",  "%3d",  "%4d",
                                          "%5d",  "%6d",  "%7d",  "%8d",  "%9d"};

struct XmlEscape {
  const char* raw;
  const char* escaped;
};
// "&" first so the entities added later are not escaped again.
const XmlEscape kXmlEscapes[] = {{"&", "&amp;"},  {"<", "&lt;"},   {">", "&gt;"},   {"\r", "&#xD;"},
                                 {"\n", "&#xA;"}, {"\t", "&#x9;"}, {"\"", "&quot;"}};

nxString FormatNumber(const char* format, double value) {
  char buffer[kNumberBufferSize];
  std::snprintf(buffer, sizeof buffer, format, value);
  return nxString(buffer);
}

}  // namespace

// ---- storage ----

nxString::nxString() { Init(); }

nxString::nxString(const char* text) {
  Init();
  if (text) Assign(text, std::strlen(text));
}

nxString::nxString(const nxString& other) {
  Init();
  Assign(other.textPointer, other.textLength);
}

nxString::nxString(std::string text) {
  Init();
  Assign(text.c_str(), std::strlen(text.c_str()));
}

nxString::nxString(const double& value) {
  Init();
  char buffer[kNumberBufferSize];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  Assign(buffer, std::strlen(buffer));
}

nxString::~nxString() {
  if (!isInline) delete[] heapBuffer;
}

nxString& nxString::operator=(const nxString& other) {
  if (this != &other) Assign(other.textPointer, other.textLength);
  return *this;
}

nxString& nxString::operator=(const char* text) {
  if (!text) {
    Assign("", 0);
  } else if (text != textPointer) {
    const size_t count = std::strlen(text);
    if (text > textPointer && text <= textPointer + textLength) {
      // A tail of our own text: copy it out before the storage changes.
      const std::string copy(text, count);
      Assign(copy.data(), count);
    } else {
      Assign(text, count);
    }
  }
  return *this;
}

void nxString::Init() {
  inlineBuffer[0] = '\0';
  textLength = 0;
  textCapacity = kInlineCapacity;
  isInline = true;
  textPointer = inlineBuffer;
}

char* nxString::SetupStorage(size_t length) {
  if (length <= kInlineLength) {
    if (!isInline) delete[] heapBuffer;
    isInline = true;
    textCapacity = kInlineCapacity;
    textPointer = inlineBuffer;
  } else if (!isInline && length <= textCapacity && textCapacity <= 2 * length) {
    // Reuse: the buffer is at most twice the request.
  } else {
    // New buffer first, so the string stays valid if the allocation throws.
    char* fresh = new char[length + 1];
    if (!isInline) delete[] heapBuffer;
    heapBuffer = fresh;
    isInline = false;
    textCapacity = length;
    textPointer = fresh;
  }
  textLength = length;
  return textPointer;
}

bool nxString::Reserve(const size_t& length) {
  char* buffer = SetupStorage(length);
  if (!buffer) return false;
  std::memset(buffer, 0, length);
  // Keeps Str() terminated even before the caller writes its own terminator.
  buffer[length] = '\0';
  VerifyLength();
  return true;
}

void nxString::Assign(const char* bytes, size_t count) {
  // `bytes` must not lie in our heap buffer (callers copy first when it might).
  char* buffer = SetupStorage(count);
  if (buffer != bytes) std::memmove(buffer, bytes, count);
  buffer[count] = '\0';
  VerifyLength();
}

void nxString::AppendBytes(const char* bytes, size_t count) {
  const size_t newLength = textLength + count;
  const bool fitsInline = isInline && newLength <= kInlineLength;
  const bool reusesHeap = !isInline && newLength <= textCapacity && textCapacity <= 2 * newLength;
  if (fitsInline || reusesHeap) {
    // memmove: `bytes` may be our own text, which stays where it is.
    std::memmove(textPointer + textLength, bytes, count);
  } else {
    // A new exact buffer; both parts are copied before the old buffer goes.
    char* fresh = new char[newLength + 1];
    std::memcpy(fresh, textPointer, textLength);
    std::memcpy(fresh + textLength, bytes, count);
    if (!isInline) delete[] heapBuffer;
    heapBuffer = fresh;
    isInline = false;
    textCapacity = newLength;
    textPointer = fresh;
  }
  textLength = newLength;
  textPointer[newLength] = '\0';
  VerifyLength();
}

// ---- appending ----

nxString& nxString::operator+=(const char* text) {
  if (text) AppendBytes(text, std::strlen(text));
  return *this;
}

nxString& nxString::operator+=(const nxString& other) {
  AppendBytes(other.textPointer, other.textLength);
  return *this;
}

nxString& nxString::Append(char c) {
  AppendBytes(&c, 1);
  return *this;
}

nxString nxString::operator+(const char* text) const {
  nxString result(*this);
  result += text;
  return result;
}

nxString nxString::operator+(const nxString& other) const {
  nxString result(*this);
  result += other;
  return result;
}

nxString operator+(const char* text, const nxString& string) {
  nxString result(text);
  result += string;
  return result;
}

bool operator<(const nxString& a, const nxString& b) { return std::strcmp(a.Str(), b.Str()) < 0; }

bool operator>(const nxString& a, const nxString& b) { return std::strcmp(a.Str(), b.Str()) >= 0; }

// ---- numbers ----

nxString& nxString::SetInt(const int& value, const char* format) {
  char buffer[kNumberBufferSize];
  std::snprintf(buffer, sizeof buffer, format ? format : "%d", value);
  return *this = buffer;
}

nxString& nxString::SetDouble(const double& value, const char* format) {
  return *this = FormatNumber(format ? format : "%g", value);
}

int32_t nxString::ToInt32() const {
  return static_cast<int32_t>(static_cast<uint32_t>(std::strtol(textPointer, nullptr, 10)));
}

nxString& nxString::SetMetric(const double& metres, const char* format) {
  const MetricUnit& row = ChooseMetricUnit(metres);
  const std::string full = std::string(format ? format : row.defaultFormat) + " " + row.unit;
  return *this = FormatNumber(full.c_str(), metres * row.scale);
}

nxString& nxString::SetMetric(const double& metres, int significantDigits) {
  const MetricUnit& row = ChooseMetricUnit(metres);
  const double a = metres < 0 ? -metres : metres;
  const double s = a * row.scale;
  int d = significantDigits;
  if (d > 0) {
    for (double power = 1; s > power && d > 0; power *= 10) --d;
  }
  const char* decimals = (d >= 0 && d <= 9) ? kDecimalFormats[d] : kDecimalFormats[9];
  const std::string full = std::string(decimals) + " " + row.unit;
  return *this = FormatNumber(full.c_str(), metres * row.scale);
}

// ---- queries ----

bool nxString::Contains(const nxString& text) const {
  if (text.textLength == 0) return false;
  return FindFrom(textPointer, textLength, text.textPointer, text.textLength, 0) >= 0;
}

bool nxString::FindLeftmost(const nxString& text, int& position) const {
  if (text.textLength == 0) {
    position = 0;
    return false;
  }
  const long found = FindFrom(textPointer, textLength, text.textPointer, text.textLength, 0);
  position = static_cast<int>(found);
  return found >= 0;
}

bool nxString::FindRightmost(const nxString& text, int& position) const {
  position = 0;
  if (text.textLength == 0) return false;
  bool any = false;
  long found = FindFrom(textPointer, textLength, text.textPointer, text.textLength, 0);
  while (found >= 0) {
    any = true;
    position = static_cast<int>(found);
    found = FindFrom(textPointer, textLength, text.textPointer, text.textLength,
                     static_cast<size_t>(found) + 1);
  }
  return any;
}

bool nxString::BeginsWith(const nxString& prefix, bool caseSensitive) const {
  if (prefix.textLength == 0 || textLength < prefix.textLength) return false;
  if (caseSensitive) return std::memcmp(textPointer, prefix.textPointer, prefix.textLength) == 0;
  return BytesEqualFolded(textPointer, prefix.textPointer, prefix.textLength);
}

bool nxString::EndsWith(const nxString& suffix, bool caseSensitive) const {
  if (suffix.textLength == 0 || textLength < suffix.textLength) return false;
  const char* tail = textPointer + (textLength - suffix.textLength);
  if (caseSensitive) return std::memcmp(tail, suffix.textPointer, suffix.textLength) == 0;
  return BytesEqualFolded(tail, suffix.textPointer, suffix.textLength);
}

// ---- derived strings ----

nxString nxString::ToUpper() const {
  nxString result(*this);
  for (size_t i = 0; i < textLength; ++i) {
    result.textPointer[i] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(textPointer[i])));
  }
  return result;
}

nxString nxString::ToLower() const {
  nxString result(*this);
  for (size_t i = 0; i < textLength; ++i) {
    result.textPointer[i] =
        static_cast<char>(std::tolower(static_cast<unsigned char>(textPointer[i])));
  }
  return result;
}

nxString nxString::TrimLeft() const {
  size_t first = 0;
  while (first < textLength && std::isspace(static_cast<unsigned char>(textPointer[first]))) {
    ++first;
  }
  nxString result;
  result.Assign(textPointer + first, textLength - first);
  return result;
}

nxString nxString::TrimRight() const {
  size_t end = textLength;
  while (end > 0 && std::isspace(static_cast<unsigned char>(textPointer[end - 1]))) --end;
  nxString result;
  result.Assign(textPointer, end);
  return result;
}

nxString nxString::Trim() const { return TrimLeft().TrimRight(); }

nxString nxString::SubString(int start, int count) const {
  nxString result;
  if (start < 0 || textLength == 0 || count <= 0 || static_cast<size_t>(start) > textLength) {
    return result;
  }
  const size_t available = textLength - static_cast<size_t>(start);
  const size_t n = static_cast<size_t>(count) < available ? static_cast<size_t>(count) : available;
  result.Assign(textPointer + start, n);
  return result;
}

nxString nxString::Extension(bool lowerCase, bool withDot) const {
  const char* dot = std::strrchr(textPointer, '.');
  nxString result;
  if (!dot) return result;
  result = withDot ? dot : dot + 1;
  if (lowerCase) {
    for (size_t i = 0; i < result.textLength; ++i) {
      result.textPointer[i] =
          static_cast<char>(std::tolower(static_cast<unsigned char>(result.textPointer[i])));
    }
  }
  return result;
}

nxString nxString::WithExtension(const nxString& extension) const {
  if (extension.textLength == 0 || EndsWith(extension, false)) return *this;
  return *this + extension;
}

nxString nxString::Humanized() const {
  nxString result(*this);
  if (result.textLength == 0) return result;
  result.textPointer[0] =
      static_cast<char>(std::toupper(static_cast<unsigned char>(result.textPointer[0])));
  for (size_t i = 0; i < result.textLength; ++i) {
    if (result.textPointer[i] == '_') result.textPointer[i] = ' ';
  }
  return result;
}

nxString nxString::WithFrameNumber(long frame) const {
  nxString result(*this);
  const int number = static_cast<int>(frame);
  for (const char* placeholder : kFramePlaceholders) {
    nxString printed;
    printed.SetInt(number, placeholder);
    result.ReplaceInPlace(placeholder, printed, -1);
  }
  return result;
}

// ---- changing in place ----

nxString& nxString::ReplaceInPlace(const nxString& search, const nxString& replacement, int count) {
  if (search == replacement) return *this;
  return *this = nxStringReplace(*this, search, replacement);
}

nxString& nxString::MakeXMLLegal() {
  for (const XmlEscape& e : kXmlEscapes) ReplaceInPlace(e.raw, e.escaped, -1);
  return *this;
}

// ---- free functions ----

nxString nxStringReplace(const nxString& source, const nxString& search,
                         const nxString& replacement) {
  if (search == replacement) return source;
  if (source.Length() == 0) return nxString();
  // An empty search text would match everywhere; leave the text as it is.
  if (search.Length() == 0) return source;
  std::string out;
  const char* src = source.Str();
  const size_t n = source.Length();
  size_t from = 0;
  long found;
  while ((found = FindFrom(src, n, search.Str(), search.Length(), from)) >= 0) {
    out.append(src + from, static_cast<size_t>(found) - from);
    out.append(replacement.Str(), replacement.Length());
    from = static_cast<size_t>(found) + search.Length();
  }
  if (from == 0) return source;
  out.append(src + from, n - from);
  return nxString(out);
}

char* nxStringReplace(char* text, const char* search, const char* replacement, int size) {
  if (!text || !search || !replacement) return text;
  if (std::strcmp(search, replacement) == 0) return text;
  const size_t searchLength = std::strlen(search);
  size_t length = std::strlen(text);
  // Nothing to do for an empty text; an empty search text or a replacement that holds the
  // search text would repeat forever, since every search starts from the beginning.
  if (length == 0 || searchLength == 0 || std::strstr(replacement, search)) return text;
  const size_t replacementLength = std::strlen(replacement);
  std::string saved;  // the bytes behind an occurrence while the replacement goes in
  char* at;
  while ((at = std::strstr(text, search)) != nullptr) {
    const size_t grown = length - searchLength + replacementLength;
    if (size > 0 && grown + 1 > static_cast<size_t>(size)) return nullptr;
    saved.assign(at + searchLength);
    std::memcpy(at, replacement, replacementLength);
    std::memcpy(at + replacementLength, saved.c_str(), saved.size() + 1);
    length = grown;
  }
  return text + length;
}

std::vector<nxString> nxStringTokenise(const nxString& text, const nxString& separator,
                                       unsigned char trimFlag) {
  std::vector<nxString> pieces;
  if (text.Length() == 0 || separator.Length() == 0) return pieces;
  const char sep = separator.Str()[0];
  const char* s = text.Str();
  const int n = static_cast<int>(text.Length());
  int offset = 0;
  while (offset < n) {
    const void* hit = std::memchr(s + offset, sep, static_cast<size_t>(n - offset));
    const int end = hit ? static_cast<int>(static_cast<const char*>(hit) - s) : n;
    nxString piece = text.SubString(offset, end - offset);
    pieces.push_back(trimFlag == 1 ? piece.Trim() : piece);
    if (!hit) break;
    offset = end + 1;
  }
  return pieces;
}

void nxExtractFilePathAndName(const nxString& fullName, nxString& path, nxString& fileName) {
  const int n = static_cast<int>(fullName.Length());
  if (n == 0) return;
  int separator = -1;
  for (int i = n - 1; i >= 0; --i) {
    const char c = fullName.Str()[i];
    if (c == '/' || c == '\\') {
      separator = i;
      break;
    }
  }
  if (separator < 0) {
    path = "";
    fileName = fullName;
    return;
  }
  path = fullName.SubString(0, separator + 1);
  fileName = fullName.SubString(separator + 1, n - separator - 1);
}

void nxExtractFileNameAndExtension(const nxString& fileName, nxString& baseName,
                                   nxString& extension) {
  const int n = static_cast<int>(fileName.Length());
  if (n == 0) return;
  const char* dot = std::strrchr(fileName.Str(), '.');
  if (!dot) {
    baseName = fileName;
    return;
  }
  const int at = static_cast<int>(dot - fileName.Str());
  baseName = fileName.SubString(0, at);
  extension = fileName.SubString(at + 1, n - at - 1);
}
