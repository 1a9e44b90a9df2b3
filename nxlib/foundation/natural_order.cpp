// Natural-order comparison core and its comparison and less-than functions.
#include "nxlib/foundation/natural_order.h"

namespace {

// Classification as in the POSIX locale, written out so that a setlocale elsewhere in the
// process cannot change the order (and no byte from 128 up reaches <cctype> as a negative int).
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes compare as signed values: 128 and up sort before NUL and before every ASCII byte.
inline int ByteOrder(char c) { return static_cast<signed char>(c); }

// Runs with a leading zero compare as fractions: left-aligned, digit by digit.
int CompareLeftAligned(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const bool digitA = IsDigit(*a);
    const bool digitB = IsDigit(*b);
    if (!digitA && !digitB) return 0;
    if (!digitA) return -1;
    if (!digitB) return 1;
    if (*a < *b) return -1;
    if (*a > *b) return 1;
  }
}

// Other runs compare as integers: the longer run is larger; for equal lengths the first
// differing digit decides, which is why it is remembered while the scan goes on.
int CompareRightAligned(const char* a, const char* b) {
  int bias = 0;
  for (;; ++a, ++b) {
    const bool digitA = IsDigit(*a);
    const bool digitB = IsDigit(*b);
    if (!digitA && !digitB) return bias;
    if (!digitA) return -1;
    if (!digitB) return 1;
    if (bias == 0) {
      if (*a < *b) {
        bias = -1;
      } else if (*a > *b) {
        bias = 1;
      }
    }
  }
}

template <bool kFoldCase, bool kSkipSpace>
int NaturalCompare(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    if (kSkipSpace) {
      while (IsSpace(*a)) ++a;
      while (IsSpace(*b)) ++b;
    }
    char ca = *a;
    char cb = *b;
    // The positions stay put: equal runs go on byte by byte below.
    if (IsDigit(ca) && IsDigit(cb)) {
      const int runs =
          (ca == '0' || cb == '0') ? CompareLeftAligned(a, b) : CompareRightAligned(a, b);
      if (runs != 0) return runs;
    }
    if (ca == '\0' && cb == '\0') return 0;
    if (kFoldCase) {
      ca = FoldCase(ca);
      cb = FoldCase(cb);
    }
    if (ByteOrder(ca) < ByteOrder(cb)) return -1;
    if (ByteOrder(ca) > ByteOrder(cb)) return 1;
  }
}

}  // namespace

int strnatcmp(const char* a, const char* b) { return NaturalCompare<false, true>(a, b); }
int strnatcasecmp(const char* a, const char* b) { return NaturalCompare<true, true>(a, b); }
int strnatspacecmp(const char* a, const char* b) { return NaturalCompare<false, false>(a, b); }
int strnatcasespacecmp(const char* a, const char* b) { return NaturalCompare<true, false>(a, b); }

int nxNaturalOrderCompare(const char* a, const char* b) { return strnatcmp(a, b); }
int nxNaturalOrderCompare(const nxString& a, const nxString& b) {
  return strnatcmp(a.Str(), b.Str());
}
int nxNaturalOrderCompareCase(const char* a, const char* b) { return strnatcasecmp(a, b); }
int nxNaturalOrderCompareCase(const nxString& a, const nxString& b) {
  return strnatcasecmp(a.Str(), b.Str());
}
int nxNaturalOrderCompareSpace(const char* a, const char* b) { return strnatcmp(a, b); }
int nxNaturalOrderCompareSpace(const nxString& a, const nxString& b) {
  return strnatcmp(a.Str(), b.Str());
}
int nxNaturalOrderCompareSpaceCase(const char* a, const char* b) {
  return strnatcasespacecmp(a, b);
}
int nxNaturalOrderCompareSpaceCase(const nxString& a, const nxString& b) {
  return strnatcasespacecmp(a.Str(), b.Str());
}

bool nxNaturalOrderLess(const char* a, const char* b) { return strnatcmp(a, b) < 0; }
bool nxNaturalOrderLess(const nxString& a, const nxString& b) {
  return strnatcmp(a.Str(), b.Str()) < 0;
}
bool nxNaturalOrderLessCase(const char* a, const char* b) { return strnatcasecmp(a, b) < 0; }
bool nxNaturalOrderLessCase(const nxString& a, const nxString& b) {
  return strnatcasecmp(a.Str(), b.Str()) < 0;
}
bool nxNaturalOrderLessSpace(const char* a, const char* b) { return strnatspacecmp(a, b) < 0; }
bool nxNaturalOrderLessSpace(const nxString& a, const nxString& b) {
  return strnatspacecmp(a.Str(), b.Str()) < 0;
}
bool nxNaturalOrderLessSpaceCase(const char* a, const char* b) {
  return strnatcasespacecmp(a, b) < 0;
}
bool nxNaturalOrderLessSpaceCase(const nxString& a, const nxString& b) {
  return strnatcasespacecmp(a.Str(), b.Str()) < 0;
}
