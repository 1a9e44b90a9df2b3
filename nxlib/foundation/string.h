// nxString: the byte string of every interface, inline up to 30 bytes, and its free text functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class nxString {
 public:
  // Longest text held in the object itself; one more byte holds the terminator.
  static constexpr size_t kInlineLength = 30;
  static constexpr size_t kInlineCapacity = 31;

  nxString();
  nxString(const char* text);
  nxString(const nxString& other);
  // Moves take a heap buffer over, so containers of long names regrow without copying text.
  nxString(nxString&& other) noexcept;
  nxString(std::string text);
  nxString(const double& value);
  ~nxString();

  nxString& operator=(const nxString& other);
  nxString& operator=(nxString&& other) noexcept;
  nxString& operator=(const char* text);

  // Empty inline state; frees nothing (constructors start here).
  void Init();
  // Room for `length` text bytes by the storage policy; the old text is not kept.
  char* SetupStorage(size_t length);
  // SetupStorage(length) and `length` zero bytes; the caller fills the buffer.
  bool Reserve(const size_t& length);
  void VerifyLength() const {}

  const char* Str() const { return textPointer; }
  size_t Length() const { return textLength; }
  size_t Capacity() const { return textCapacity; }
  bool IsInline() const { return isInline; }

  nxString& operator+=(const char* text);
  nxString& operator+=(const nxString& other);
  nxString& Append(char c);
  nxString operator+(const char* text) const;
  nxString operator+(const nxString& other) const;

  nxString& SetInt(const int& value, const char* format);
  nxString& SetDouble(const double& value, const char* format);
  int32_t ToInt32() const;
  nxString& SetMetric(const double& metres, const char* format);
  nxString& SetMetric(const double& metres, int significantDigits);

  bool Contains(const nxString& text) const;
  bool FindLeftmost(const nxString& text, int& position) const;
  bool FindRightmost(const nxString& text, int& position) const;
  bool BeginsWith(const nxString& prefix, bool caseSensitive) const;
  bool EndsWith(const nxString& suffix, bool caseSensitive) const;

  nxString ToUpper() const;
  nxString ToLower() const;
  nxString TrimLeft() const;
  nxString TrimRight() const;
  nxString Trim() const;
  nxString SubString(int start, int count) const;
  nxString Extension(bool lowerCase, bool withDot) const;
  nxString WithExtension(const nxString& extension) const;
  nxString Humanized() const;
  nxString WithFrameNumber(long frame) const;

  // The count is ignored (callers pass -1).
  nxString& ReplaceInPlace(const nxString& search, const nxString& replacement, int count);
  nxString& MakeXMLLegal();

 private:
  void AppendBytes(const char* bytes, size_t count);
  void Assign(const char* bytes, size_t count);
  // Takes other's text (its heap buffer when it has one) and leaves other empty.
  void TakeFrom(nxString& other) noexcept;

  // While on the heap, the first bytes of inlineBuffer hold the heap pointer.
  union {
    char inlineBuffer[32];
    char* heapBuffer;
  };
  uint64_t textLength;
  uint64_t textCapacity;
  bool isInline;
  char* textPointer;
};

// Free, so a character text converts on either side.
inline bool operator==(const nxString& a, const nxString& b) {
  return a.Length() == b.Length() && std::memcmp(a.Str(), b.Str(), a.Length()) == 0;
}
inline bool operator!=(const nxString& a, const nxString& b) { return !(a == b); }

nxString operator+(const char* text, const nxString& string);
// Byte order by strcmp.
bool operator<(const nxString& a, const nxString& b);
// The complement of operator<: true for equal texts as well, so never a sort comparator.
bool operator>(const nxString& a, const nxString& b);

// Every non-overlapping occurrence of `search` replaced, scanning left to right.
nxString nxStringReplace(const nxString& source, const nxString& search,
                         const nxString& replacement);
// Replaces in the caller's buffer until no occurrence is left. With size > 0 the result
// (terminator included) never grows past `size` bytes: when the next replacement would not fit,
// it stops with the text intact and returns null. Otherwise returns the result's terminating NUL,
// or `text` itself when nothing can be done (equal texts, empty text or search text, or a
// replacement that holds the search text and so would never end).
char* nxStringReplace(char* text, const char* search, const char* replacement, int size);
// Pieces between the separator's first byte; trimFlag 1 trims each piece.
std::vector<nxString> nxStringTokenise(const nxString& text, const nxString& separator,
                                       unsigned char trimFlag);
void nxExtractFilePathAndName(const nxString& fullName, nxString& path, nxString& fileName);
void nxExtractFileNameAndExtension(const nxString& fileName, nxString& baseName,
                                   nxString& extension);

// Self-checks: print "Passed: " / "FAILED: " lines on standard output; true when all passed.
bool nxStringReplaceTest();
bool nxStringTokeniseTest();
bool nxRunStringTests();
