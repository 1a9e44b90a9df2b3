// Orvane's natural-order comparisons: they forward to the render core's comparison.
#include "orvane/core/natural_order.h"

namespace Orvane {

// Forwards natural-order comparisons of C text, std::string and nxString to the render core, one
// core function for each family of three overloads, and returns its result unchanged. Text is
// handed over as a NUL-terminated pointer, so a std::string with a NUL inside is compared only up
// to that point.
int OVNaturalOrderCompare(const char* a, const char* b) { return strnatcmp(a, b); }
int OVNaturalOrderCompare(const std::string& a, const std::string& b) {
  return strnatcmp(a.c_str(), b.c_str());
}
int OVNaturalOrderCompare(const nxString& a, const nxString& b) {
  return strnatcmp(a.Str(), b.Str());
}

int OVNaturalOrderCompareCase(const char* a, const char* b) { return strnatcasecmp(a, b); }
int OVNaturalOrderCompareCase(const std::string& a, const std::string& b) {
  return strnatcasecmp(a.c_str(), b.c_str());
}
int OVNaturalOrderCompareCase(const nxString& a, const nxString& b) {
  return strnatcasecmp(a.Str(), b.Str());
}

// To make white space count while keeping case apart, use OVNaturalOrderSortSpace_Less, which
// calls strnatspacecmp.
int OVNaturalOrderCompareSpace(const char* a, const char* b) { return strnatcmp(a, b); }
int OVNaturalOrderCompareSpace(const std::string& a, const std::string& b) {
  return strnatcmp(a.c_str(), b.c_str());
}
int OVNaturalOrderCompareSpace(const nxString& a, const nxString& b) {
  return strnatcmp(a.Str(), b.Str());
}

// Unlike the Space family above, this one does compare white space, and it folds case.
int OVNaturalOrderCompareSpaceCase(const char* a, const char* b) {
  return strnatcasespacecmp(a, b);
}
int OVNaturalOrderCompareSpaceCase(const std::string& a, const std::string& b) {
  return strnatcasespacecmp(a.c_str(), b.c_str());
}
int OVNaturalOrderCompareSpaceCase(const nxString& a, const nxString& b) {
  return strnatcasespacecmp(a.Str(), b.Str());
}

}  // namespace Orvane
