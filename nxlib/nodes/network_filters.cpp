// The class-name prefixes that keep children out of written node networks.
#include "nxlib/nodes/network_filters.h"

#include "nxlib/nodes/base.h"

void nxBaseXMLFilters::AddWritingExclusion_ChildClassesWithPrefix(const char* prefix) {
  if (prefix) prefixes_.emplace_back(prefix);
}

bool nxBaseXMLFilters::ShouldExcludeChildFromWriting(const nxBase* child) const {
  if (!child || prefixes_.empty()) return false;
  const nxString className = child->RegisteredClassName();
  for (const nxString& prefix : prefixes_) {
    if (className.BeginsWith(prefix, true)) return true;
  }
  return false;
}
