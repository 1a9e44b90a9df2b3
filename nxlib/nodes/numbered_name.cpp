// Numbered node names.
#include "nxlib/nodes/numbered_name.h"

#include <algorithm>
#include <climits>

#include "nxlib/foundation/name_sequence.h"
#include "nxlib/nodes/base.h"

int nxNameUsedInTree(const nxBase* node, const nxBase* excluded, const nxString& base) {
  return node && node->NameExistsInTree(base, excluded, nullptr) ? 1 : 0;
}

nxString nxNextNumberedName(const nxString& name, const nxBase* root, const nxBase* excluded) {
  nxString base;
  int number = 0;
  const bool numbered = nxSplitNumberedName(name, base, number);
  if (!numbered) base = name;
  const int used = nxNameUsedInTree(root, excluded, base);
  if (!used && !numbered) return name;
  // A number at the top of the int range stays there rather than wrapping to a negative one.
  const int larger = std::max(number, used);
  nxAppendNameNumber(base, larger == INT_MAX ? larger : larger + 1);
  return base;
}

nxString nxUniqueNumberedName(const nxBase* node, const nxString& name) {
  if (!node) return name;
  const nxString candidate = nxNextNumberedName(name, node->Root(), node);
  if (candidate != name && !node->NodeInScope(candidate, node, nullptr)) return candidate;
  return name;
}
