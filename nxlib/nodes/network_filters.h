// nxBaseXMLFilters: the class-name prefixes of children that a node's network writing leaves out.
#pragma once

#include <vector>

#include "nxlib/foundation/string.h"

class nxBase;

class nxBaseXMLFilters {
 public:
  // A child whose registered class name begins with prefix (case-sensitive) is not written,
  // nor is anything below it.
  void AddWritingExclusion_ChildClassesWithPrefix(const char* prefix);
  bool ShouldExcludeChildFromWriting(const nxBase* child) const;

 private:
  std::vector<nxString> prefixes_;
};
