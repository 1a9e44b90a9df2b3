// Orvane's natural-order comparisons and sort predicates, thin entry points over the render core's.
#pragma once

#include <string>

// strnatcmp, strnatcasecmp, strnatspacecmp and strnatcasespacecmp come from here.
#include "nxlib/foundation/natural_order.h"
#include "nxlib/foundation/string.h"

namespace Orvane {

// -1, 0 or 1. OVNaturalOrderCompareSpace is deliberately the same comparison as
// OVNaturalOrderCompare (white space skipped).
int OVNaturalOrderCompare(const char* a, const char* b);
int OVNaturalOrderCompare(const std::string& a, const std::string& b);
int OVNaturalOrderCompare(const nxString& a, const nxString& b);
int OVNaturalOrderCompareCase(const char* a, const char* b);
int OVNaturalOrderCompareCase(const std::string& a, const std::string& b);
int OVNaturalOrderCompareCase(const nxString& a, const nxString& b);
int OVNaturalOrderCompareSpace(const char* a, const char* b);
int OVNaturalOrderCompareSpace(const std::string& a, const std::string& b);
int OVNaturalOrderCompareSpace(const nxString& a, const nxString& b);
int OVNaturalOrderCompareSpaceCase(const char* a, const char* b);
int OVNaturalOrderCompareSpaceCase(const std::string& a, const std::string& b);
int OVNaturalOrderCompareSpaceCase(const nxString& a, const nxString& b);

// Sort predicates on text objects: true when the first sorts before the second.
// "Case" folds letter case, "Space" makes white space significant.
struct OVNaturalOrderSort_Less {
  bool operator()(const std::string& a, const std::string& b) const {
    return strnatcmp(a.c_str(), b.c_str()) < 0;
  }
  bool operator()(const nxString& a, const nxString& b) const {
    return strnatcmp(a.Str(), b.Str()) < 0;
  }
};
struct OVNaturalOrderSortCase_Less {
  bool operator()(const std::string& a, const std::string& b) const {
    return strnatcasecmp(a.c_str(), b.c_str()) < 0;
  }
  bool operator()(const nxString& a, const nxString& b) const {
    return strnatcasecmp(a.Str(), b.Str()) < 0;
  }
};
struct OVNaturalOrderSortSpace_Less {
  bool operator()(const std::string& a, const std::string& b) const {
    return strnatspacecmp(a.c_str(), b.c_str()) < 0;
  }
  bool operator()(const nxString& a, const nxString& b) const {
    return strnatspacecmp(a.Str(), b.Str()) < 0;
  }
};
struct OVNaturalOrderSortCaseSpace_Less {
  bool operator()(const std::string& a, const std::string& b) const {
    return strnatcasespacecmp(a.c_str(), b.c_str()) < 0;
  }
  bool operator()(const nxString& a, const nxString& b) const {
    return strnatcasespacecmp(a.Str(), b.Str()) < 0;
  }
};

// Sort predicates on the first characters of two NUL-terminated texts.
struct OVNaturalOrderSortChar_Less {
  bool operator()(const char& a, const char& b) const { return strnatcmp(&a, &b) < 0; }
};
struct OVNaturalOrderSortCharCase_Less {
  bool operator()(const char& a, const char& b) const { return strnatcasecmp(&a, &b) < 0; }
};
struct OVNaturalOrderSortCharSpace_Less {
  bool operator()(const char& a, const char& b) const { return strnatspacecmp(&a, &b) < 0; }
};
struct OVNaturalOrderSortCharCaseSpace_Less {
  bool operator()(const char& a, const char& b) const { return strnatcasespacecmp(&a, &b) < 0; }
};

}  // namespace Orvane
