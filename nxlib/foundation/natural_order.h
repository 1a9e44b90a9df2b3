// Natural-order comparison of texts (digit runs compare by value) and the sort predicates on it.
#pragma once

#include "nxlib/foundation/string.h"

// The comparison core: -1 when a sorts first, 0 when both sort equal, 1 when b sorts first.
// A null pointer counts as the empty text.
//   strnatcmp           white space skipped      case significant
//   strnatcasecmp       white space skipped      case folded (A to Z only)
//   strnatspacecmp      white space significant  case significant
//   strnatcasespacecmp  white space significant  case folded
// Bytes from 128 up compare as negative values, so they sort before NUL and before ASCII.
int strnatcmp(const char* a, const char* b);
int strnatcasecmp(const char* a, const char* b);
int strnatspacecmp(const char* a, const char* b);
int strnatcasespacecmp(const char* a, const char* b);

// Comparisons answering -1, 0 or 1. "Case" folds letter case. nxNaturalOrderCompareSpace is
// deliberately the same comparison as nxNaturalOrderCompare (white space skipped).
int nxNaturalOrderCompare(const nxString& a, const nxString& b);
int nxNaturalOrderCompare(const char* a, const char* b);
int nxNaturalOrderCompareCase(const nxString& a, const nxString& b);
int nxNaturalOrderCompareCase(const char* a, const char* b);
int nxNaturalOrderCompareSpace(const nxString& a, const nxString& b);
int nxNaturalOrderCompareSpace(const char* a, const char* b);
int nxNaturalOrderCompareSpaceCase(const nxString& a, const nxString& b);
int nxNaturalOrderCompareSpaceCase(const char* a, const char* b);

// Less-than: true when a sorts before b. "Space" makes white space significant.
bool nxNaturalOrderLess(const nxString& a, const nxString& b);
bool nxNaturalOrderLess(const char* a, const char* b);
bool nxNaturalOrderLessCase(const nxString& a, const nxString& b);
bool nxNaturalOrderLessCase(const char* a, const char* b);
bool nxNaturalOrderLessSpace(const nxString& a, const nxString& b);
bool nxNaturalOrderLessSpace(const char* a, const char* b);
bool nxNaturalOrderLessSpaceCase(const nxString& a, const nxString& b);
bool nxNaturalOrderLessSpaceCase(const char* a, const char* b);

// Sort predicates on strings (strict weak orderings, usable with std::sort and std::map).
struct nxNaturalOrderSort_Less {
  bool operator()(const nxString& a, const nxString& b) const {
    return strnatcmp(a.Str(), b.Str()) < 0;
  }
};
struct nxNaturalOrderSortCase_Less {
  bool operator()(const nxString& a, const nxString& b) const {
    return strnatcasecmp(a.Str(), b.Str()) < 0;
  }
};
struct nxNaturalOrderSortSpace_Less {
  bool operator()(const nxString& a, const nxString& b) const {
    return strnatspacecmp(a.Str(), b.Str()) < 0;
  }
};
struct nxNaturalOrderSortCaseSpace_Less {
  bool operator()(const nxString& a, const nxString& b) const {
    return strnatcasespacecmp(a.Str(), b.Str()) < 0;
  }
};

// Sort predicates on the first characters of two NUL-terminated texts.
struct nxNaturalOrderSortChar_Less {
  bool operator()(const char& a, const char& b) const { return strnatcmp(&a, &b) < 0; }
};
struct nxNaturalOrderSortCharCase_Less {
  bool operator()(const char& a, const char& b) const { return strnatcasecmp(&a, &b) < 0; }
};
struct nxNaturalOrderSortCharSpace_Less {
  bool operator()(const char& a, const char& b) const { return strnatspacecmp(&a, &b) < 0; }
};
struct nxNaturalOrderSortCharCaseSpace_Less {
  bool operator()(const char& a, const char& b) const { return strnatcasespacecmp(&a, &b) < 0; }
};
