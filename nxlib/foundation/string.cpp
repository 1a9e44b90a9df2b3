// nxString storage, operations and the free text functions.
#include "nxlib/foundation/string.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "nxlib/foundation/console.h"

namespace {

// SetInt and SetDouble print into a buffer of this size; longer output is cut.
constexpr size_t kNumberBufferSize = 264;

// Maps A to Z to lower case and leaves every other byte alone, whatever the locale, so bytes above
// 127 compare exactly.
char FoldAsciiUpper(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both pointers must have n readable bytes; the callers compare lengths first.
bool BytesEqualFolded(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (FoldAsciiUpper(a[i]) != FoldAsciiUpper(b[i])) return false;
  }
  return true;
}

// Position of `needle` in `hay` at or after `from`, or -1.
long FindFrom(const char* hay, size_t hayLength, const char* needle, size_t needleLength,
              size_t from) {
  // An empty needle is never found, which also keeps the search loops built on this function from
  // standing still. The limits are lengths, not terminators, and a `from` past the last possible
  // start simply gives -1.
  if (needleLength == 0 || needleLength > hayLength) return -1;
  for (size_t i = from; i + needleLength <= hayLength; ++i) {
    if (hay[i] == needle[0] && std::memcmp(hay + i, needle, needleLength) == 0) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

// One display range: a value in metres is multiplied by `scale` and printed with `defaultFormat`,
// followed by `unit`, unless the caller brings a format of its own.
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

// Chooses by magnitude, so the sign does not matter: 2500 takes the second km row, 5e6 the first,
// 0.5 millimetres and 20 metres. The rows must stay in descending order of `minimum`, because the
// first one that fits wins.
const MetricUnit& ChooseMetricUnit(double metres) {
  const double a = metres < 0 ? -metres : metres;
  for (const MetricUnit& row : kMetricUnits) {
    if (a >= row.minimum) return row;
  }
  return a < 1 ? kMetricMillimetres : kMetricMetres;
}

// The index is the number of decimals, which SetMetric relies on.
const char* const kDecimalFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f",
                                       "%.5f", "%.6f", "%.7f", "%.8f", "%.9f"};

// Covers the plain form, zero padding to widths 1 to 9 and space padding to widths 1 to 9. No
// entry is contained in another, so replacing "%d" leaves "%03d" intact.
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

// `format` must take exactly one double. snprintf terminates the buffer even when it cuts the
// output.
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

// Copies by length, and the copy chooses its own storage: a long text gets a buffer of exactly its
// length, not the spare capacity of the source.
nxString::nxString(const nxString& other) {
  Init();
  Assign(other.textPointer, other.textLength);
}

nxString::nxString(nxString&& other) noexcept {
  Init();
  TakeFrom(other);
}

// Measured with strlen, so the text ends at the first zero byte even when the std::string goes on.
nxString::nxString(std::string text) {
  Init();
  Assign(text.c_str(), std::strlen(text.c_str()));
}

// Six significant digits: 2.5 gives "2.5" and 1234567 gives "1.23457e+06".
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

nxString& nxString::operator=(nxString&& other) noexcept {
  if (this == &other) return *this;
  // The same test as in SetupStorage, made in advance. With a capacity of 60 and an incoming
  // length of 40, 40 <= 60 and 60 <= 80, so a copy assignment would keep the buffer and the move
  // does the same.
  const bool wouldReuse = !isInline && other.textLength > kInlineLength &&
                          other.textLength <= textCapacity && textCapacity <= 2 * other.textLength;
  if (wouldReuse) {
    // The storage policy keeps our buffer here; a copy gives exactly what it promises.
    Assign(other.textPointer, other.textLength);
    other.Assign("", 0);
  } else {
    // The old buffer must go before Init, which marks the string inline and so forgets that there
    // was one to free.
    if (!isInline) delete[] heapBuffer;
    Init();
    TakeFrom(other);
  }
  return *this;
}

// Takes the heap buffer only when it is exactly what a fresh copy would allocate, so a move
// is never observable in Capacity(); otherwise the text is copied.
void nxString::TakeFrom(nxString& other) noexcept {
  // The string must be freshly initialised here, since its heap pointer is overwritten without
  // being freed. A text grown by appending usually has spare capacity and is therefore copied.
  if (!other.isInline && other.textCapacity == other.textLength) {
    heapBuffer = other.heapBuffer;
    textPointer = heapBuffer;
    textLength = other.textLength;
    textCapacity = other.textCapacity;
    isInline = false;
    // Ownership has moved, so the source is reset without a delete; otherwise both destructors
    // would free the same buffer.
    other.Init();
  } else {
    Assign(other.textPointer, other.textLength);
    other.Assign("", 0);
  }
}

// Null empties the string, and assigning its own Str() changes nothing. A pointer further inside
// the text is legal too, the terminator included, and takes the detour through a copy.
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

// Resets to the empty inline state without freeing anything. It suits a new object or one whose
// heap buffer has already been freed or handed over.
void nxString::Init() {
  inlineBuffer[0] = '\0';
  textLength = 0;
  textCapacity = kInlineCapacity;
  isInline = true;
  textPointer = inlineBuffer;
}

// Decides where a text of `length` bytes lives and sets the length, but keeps no old content and
// writes no terminator; both are up to the caller. With a 60-byte buffer, a request for 40 reuses
// it, one for 25 returns to the inline buffer, and one for 61 allocates exactly 61 plus the
// terminator.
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
  // The previous text is gone and Length() reports the full reserved length at once, with every
  // byte zero until the caller fills it.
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
  // The last condition keeps the rule of SetupStorage that a heap buffer is at most twice the
  // text.
  const bool reusesHeap = !isInline && newLength <= textCapacity && textCapacity <= 2 * newLength;
  if (fitsInline || reusesHeap) {
    // memmove: `bytes` may be our own text, which stays where it is.
    std::memmove(textPointer + textLength, bytes, count);
  } else {
    // A new buffer half as large again as the old one (or exact when that is more), so a loop of
    // appends copies each byte a bounded number of times; the capacity stays below twice the
    // length. Both parts are copied before the old buffer goes.
    const size_t capacity = std::max(newLength, textCapacity + textCapacity / 2);
    char* fresh = new char[capacity + 1];
    std::memcpy(fresh, textPointer, textLength);
    std::memcpy(fresh + textLength, bytes, count);
    if (!isInline) delete[] heapBuffer;
    heapBuffer = fresh;
    isInline = false;
    textCapacity = capacity;
    textPointer = fresh;
  }
  // Length and terminator are written only after the copy, because `bytes` may point at the old
  // text when a string is appended to itself.
  textLength = newLength;
  textPointer[newLength] = '\0';
  VerifyLength();
}

// ---- appending ----

nxString& nxString::operator+=(const char* text) {
  // Null appends nothing.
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
  // The number is fully printed before the assignment touches the storage, so `format` may point
  // into this very string.
  return *this = buffer;
}

// A null format means "%g", which shows six significant digits.
nxString& nxString::SetDouble(const double& value, const char* format) {
  return *this = FormatNumber(format ? format : "%g", value);
}

int32_t nxString::ToInt32() const {
  // Leading white space is skipped, reading stops at the first byte that is no digit, and a text
  // without a number gives 0. The casts keep the low 32 bits of strtol's result.
  return static_cast<int32_t>(static_cast<uint32_t>(std::strtol(textPointer, nullptr, 10)));
}

// The unit follows the number after a space, and the format sees the scaled value: 2500 is printed
// as 2.5 with "%.2f", giving "2.50 km". The sign is kept, since only the choice of unit uses the
// magnitude.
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
    // Each power of ten below the scaled value uses up one digit, and the rest become decimals.
    // For 1234567 with 4 digits the value is 1234.567 km; the powers 1, 10, 100 and 1000 take d to
    // 0, so "1235 km" is printed. A value of 1 or less uses up none.
    for (double power = 1; s > power && d > 0; power *= 10) --d;
  }
  // A count outside 0 to 9, negative ones included, prints nine decimals.
  const char* decimals = (d >= 0 && d <= 9) ? kDecimalFormats[d] : kDecimalFormats[9];
  const std::string full = std::string(decimals) + " " + row.unit;
  return *this = FormatNumber(full.c_str(), metres * row.scale);
}

// ---- queries ----

bool nxString::Contains(const nxString& text) const {
  // An empty text counts as not contained, in line with the other queries.
  if (text.textLength == 0) return false;
  return FindFrom(textPointer, textLength, text.textPointer, text.textLength, 0) >= 0;
}

// When the text is not found, `position` becomes -1, but an empty search text sets it to 0; the
// return value tells a hit at 0 from that case.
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
    // The search goes on one byte after the last hit, so overlapping matches count: "aa" in "aaa"
    // ends at position 1. Without a hit `position` stays 0, unlike in FindLeftmost.
    found = FindFrom(textPointer, textLength, text.textPointer, text.textLength,
                     static_cast<size_t>(found) + 1);
  }
  return any;
}

bool nxString::BeginsWith(const nxString& prefix, bool caseSensitive) const {
  // The length test comes first so that the comparison never reads past this text. An empty prefix
  // matches nothing.
  if (prefix.textLength == 0 || textLength < prefix.textLength) return false;
  if (caseSensitive) return std::memcmp(textPointer, prefix.textPointer, prefix.textLength) == 0;
  return BytesEqualFolded(textPointer, prefix.textPointer, prefix.textLength);
}

bool nxString::EndsWith(const nxString& suffix, bool caseSensitive) const {
  if (suffix.textLength == 0 || textLength < suffix.textLength) return false;
  // For "x.tif" and ".TIF" the tail starts at 5 - 4 = 1. The length test above keeps the
  // subtraction from wrapping.
  const char* tail = textPointer + (textLength - suffix.textLength);
  if (caseSensitive) return std::memcmp(tail, suffix.textPointer, suffix.textLength) == 0;
  return BytesEqualFolded(tail, suffix.textPointer, suffix.textLength);
}

// ---- derived strings ----

nxString nxString::ToUpper() const {
  nxString result(*this);
  // The conversion follows the C locale, byte by byte. The cast to unsigned char is needed because
  // toupper is undefined for negative values other than EOF, which bytes above 127 become where
  // char is signed.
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

// A text of white space only moves `first` to the end and gives an empty string.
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

// A negative start gives an empty string instead of being moved to 0, while a count that runs too
// far is cut: from "abc", start 1 and count 10 leave 2 bytes, "bc". A start equal to the length is
// accepted and gives an empty text.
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
  // The last dot of the whole text decides: "Image.TIF" gives "TIF", or ".TIF" with the dot.
  // Without a dot the result is empty.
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
  // Case is ignored, so "x.TIF" does not get a second ".tif". The extension is compared and
  // appended as given, so it must bring its own dot.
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

// Prints the number once for each placeholder form and replaces every occurrence of it. Frame 7
// turns "x%d_%03d_%3d" into "x7_007_  7". The frame is narrowed to int to suit these formats.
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
  // The result is built apart and then assigned, so `search` or `replacement` may be this same
  // string.
  return *this = nxStringReplace(*this, search, replacement);
}

nxString& nxString::MakeXMLLegal() {
  // Not to be applied twice: the second call would turn "&amp;" into "&amp;amp;".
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
  // The scan runs over the untouched source and continues behind each match, so a replacement that
  // holds the search text is not searched again: "&" becomes "&amp;" once. For "aa" by "b" in
  // "aaa", the match at 0 moves `from` to 2 and the remaining "a" gives "ba".
  while ((found = FindFrom(src, n, search.Str(), search.Length(), from)) >= 0) {
    out.append(src + from, static_cast<size_t>(found) - from);
    out.append(replacement.Str(), replacement.Length());
    from = static_cast<size_t>(found) + search.Length();
  }
  // A match always moves `from` forward, so 0 here means there was none.
  if (from == 0) return source;
  out.append(src + from, n - from);
  return nxString(out);
}

// Works in the caller's buffer and returns the new end of the text, or `text` itself when a check
// at the top stops it. A positive `size` is the whole buffer with its terminator; with 0 or less
// nothing is checked and the caller must have left enough room. Null means the next replacement
// would not fit, and those already made stay in the buffer.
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
  // Searching from the front again lets a match form across replaced text: "ab" by "a" in "abb"
  // gives "ab", then "a", where the nxString form stops at "ab".
  while ((at = std::strstr(text, search)) != nullptr) {
    // Subtracting first cannot wrap, as a match is never longer than the text. The size test comes
    // before any byte is written.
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
  // Only the first byte of the separator counts, so ";," splits "a;b,c" into "a" and "b,c".
  const char sep = separator.Str()[0];
  const char* s = text.Str();
  const int n = static_cast<int>(text.Length());
  int offset = 0;
  // A separator at the very end leaves offset equal to n and adds no empty piece, while one at the
  // start or next to another does: ",,,," gives four empty pieces and "no,last,one," gives three.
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

// The path keeps its separator, so path and name joined give the full name again. In "/a/b/c.tif"
// the last separator is at 4, giving "/a/b/" and "c.tif". Either slash counts, and an empty full
// name leaves both outputs as they were.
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

// Splits at the last dot and drops it: in "aaa.bbb.ccc" it is at 7, giving "aaa.bbb" and "ccc".
// Without a dot `extension` keeps what it held, and for an empty name both outputs do, so callers
// should pass fresh strings.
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

// ---- self-checks (the unit tests live apart; these run inside a shipped library) ----

namespace {

// One "Passed: " or "FAILED: " line; returns the outcome.
bool Check(bool ok, const nxString& what) {
  nxPrintMessage((ok ? nxString("Passed: ") : nxString("FAILED: ")) + what);
  return ok;
}

bool CheckText(const nxString& got, const char* expected, const nxString& what) {
  const bool ok = got == nxString(expected);
  // Only a failure spells out both texts; a passing line carries just the description.
  return Check(ok, ok ? what : what + " gave '" + got + "', expected '" + expected + "'");
}

bool CreationTests() {
  nxPrintMessage("Creation tests started");
  bool ok = true;
  nxString empty;
  // `&=` does not short-circuit, so every check runs and prints its line even after a failure.
  ok &= Check(empty.Length() == 0 && empty.Str() && empty.Str()[0] == '\0' &&
                  empty.Capacity() == nxString::kInlineCapacity,
              "default string is empty and inline");
  nxString fromNull(static_cast<const char*>(nullptr));
  ok &= Check(fromNull.Length() == 0 && fromNull.IsInline(), "null pointer gives empty string");
  nxString thirty("123456789012345678901234567890");
  ok &= Check(thirty.IsInline() && thirty.Length() == 30, "30 bytes stay inline");
  nxString s("1234567890123456789012345678901");
  ok &= Check(!s.IsInline() && s.Capacity() == 31, "31 bytes go to the heap with capacity 31");
  s = "12345678901234567890";
  ok &= Check(s.IsInline() && s.Length() == 20, "20 bytes make it inline again");
  s = nxString(std::string(60, 'x').c_str());
  // The moved-in text has 40 bytes, and 60 is within twice that, so the move copies it and the
  // capacity stays 60 instead of becoming 40.
  s = nxString(std::string(40, 'y').c_str());
  ok &= Check(!s.IsInline() && s.Capacity() == 60, "40 bytes reuse a 60-byte heap buffer");
  s = nxString(std::string(25, 'z').c_str());
  ok &= Check(s.IsInline(), "25 bytes free the heap buffer");
  ok &= CheckText(nxString(2.5), "2.5", "number constructor");
  nxString joined = nxString("Short(10)-") + "Small string (24): Topsy";
  ok &= CheckText(joined, "Short(10)-Small string (24): Topsy", "concatenation");
  joined += joined;
  // The joined text has 10 + 24 = 34 bytes, so doubling it gives 68.
  ok &= Check(joined.Length() == 68, "appending a string to itself");
  nxPrintMessage("Creation tests ended");
  return ok;
}

bool QueryTests() {
  nxPrintMessage("Query tests started");
  bool ok = true;
  const nxString text("Image.TIF");
  ok &= CheckText(text.Extension(true, false), "tif", "Extension lower-case");
  ok &= CheckText(text.Extension(false, true), ".TIF", "Extension with dot");
  ok &= Check(nxString("ABCdef").BeginsWith("abc", false), "BeginsWith folded");
  ok &= Check(!nxString("ABCdef").BeginsWith("", false), "BeginsWith empty prefix");
  ok &= Check(nxString("x.tif").EndsWith(".TIF", false), "EndsWith folded");
  ok &= Check(nxString("a") > nxString("a") && !(nxString("a") < nxString("a")),
              "operator> of equal strings");
  ok &= CheckText(nxString("a long text here").SubString(-1, 10), "", "SubString before start");
  ok &= CheckText(nxString("abc").SubString(1, 10), "bc", "SubString past end");
  nxString metric;
  ok &= CheckText(metric.SetMetric(2500, nullptr), "2.50 km", "SetMetric 2500");
  ok &= CheckText(metric.SetMetric(1234567, 4), "1235 km", "SetMetric 4 digits");
  ok &= CheckText(nxString("x%d_%03d_%3d").WithFrameNumber(7), "x7_007_  7", "WithFrameNumber");
  ok &=
      CheckText(nxString("power_fractal_shader").Humanized(), "Power fractal shader", "Humanized");
  ok &= CheckText(nxString("a<b & c\"").MakeXMLLegal(), "a&lt;b &amp; c&quot;", "MakeXMLLegal");
  nxString path, name;
  nxExtractFilePathAndName("/a/b/c.tif", path, name);
  ok &= Check(path == "/a/b/" && name == "c.tif", "nxExtractFilePathAndName");
  nxString base, extension;
  nxExtractFileNameAndExtension("aaa.bbb.ccc", base, extension);
  ok &= Check(base == "aaa.bbb" && extension == "ccc", "nxExtractFileNameAndExtension");
  nxPrintMessage("Query tests ended");
  return ok;
}

}  // namespace

// Runs each row through both forms of nxStringReplace, the one that returns a string and the one
// that edits a buffer.
bool nxStringReplaceTest() {
  struct Case {
    const char* source;
    const char* search;
    const char* replacement;
    const char* expected;
  };
  static const Case kCases[] = {
      {"&&&&", "&", "&amp;", "&amp;&amp;&amp;&amp;"},
      {"&A&BB&CCC&", "&", "&amp;", "&amp;A&amp;BB&amp;CCC&amp;"},
      {"/Some/Path/Here", "/", "\\", "\\Some\\Path\\Here"},
      {"\\Some\\Path\\Here", "\\", "/", "/Some/Path/Here"},
      {"somenode_1_1_1_1", "_1_1_1_1", "", "somenode"},
      {"aName.IMAGETYPE.image", "IMAGETYPE", "alpha", "aName.alpha.image"},
      {"aName.tif", ".tif", ".tfw", "aName.tfw"},
      {"aaa", "aa", "b", "ba"},
  };
  nxPrintMessage("Replace tests started");
  bool ok = true;
  for (const Case& c : kCases) {
    const nxString what = nxString("replace '") + c.search + "' in '" + c.source + "'";
    ok &= CheckText(nxStringReplace(c.source, c.search, c.replacement), c.expected, what);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.source);
    const char* end = nxStringReplace(buffer, c.search, c.replacement, sizeof buffer);
    // The buffer form cannot take a replacement that holds the search text.
    if (!std::strstr(c.replacement, c.search)) {
      ok &= Check(end && std::strcmp(buffer, c.expected) == 0, what + " (buffer)");
    }
  }
  nxPrintMessage("Replace tests ended");
  return ok;
}

bool nxStringTokeniseTest() {
  struct Case {
    const char* text;
    const char* separator;
    unsigned char trim;
    std::vector<const char*> expected;
  };
  const Case kCases[] = {
      {"an,easy,one,to,start", ",", 0, {"an", "easy", "one", "to", "start"}},
      {" some ,\tspace\t,this\t,\ttime,around",
       ",",
       0,
       {" some ", "\tspace\t", "this\t", "\ttime", "around"}},
      {" stripped ,\tspace\t,this    ,\ttime,around",
       ",",
       1,
       {"stripped", "space", "this", "time", "around"}},
      {",,,,", ",", 0, {"", "", "", ""}},
      {"no,last,one,", ",", 0, {"no", "last", "one"}},
      {",no,first,one", ",", 0, {"", "no", "first", "one"}},
      {"", ",", 0, {}},
      {"no,token", "", 0, {}},
      {"a;b,c", ";,", 0, {"a", "b,c"}},
  };
  nxPrintMessage("Tokenise tests started");
  bool ok = true;
  for (const Case& c : kCases) {
    const std::vector<nxString> pieces = nxStringTokenise(c.text, c.separator, c.trim);
    // The sizes are compared first, and `same` guards the loop, so expected[i] is never read out
    // of range.
    bool same = pieces.size() == c.expected.size();
    for (size_t i = 0; same && i < pieces.size(); ++i) same = pieces[i] == c.expected[i];
    ok &= Check(same, nxString("tokenise '") + c.text + "'");
  }
  nxPrintMessage("Tokenise tests ended");
  return ok;
}

// Runs all four groups even after a failure and is true only when every check passed.
bool nxRunStringTests() {
  bool ok = CreationTests();
  ok &= QueryTests();
  ok &= nxStringReplaceTest();
  ok &= nxStringTokeniseTest();
  return ok;
}
