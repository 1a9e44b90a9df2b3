// apAnimKeySelection and apAnimCurveRef: the selected keys of one curve, and a reference to one
// row of the animation lists, shared by every animation editor.
#pragma once

#include <set>
#include <tuple>

class nxBase;

// The selected keys on one curve (one component of one parameter of one node).
struct apAnimKeySelection {
  std::set<int> keyIds;  // nxAnimKey::GetID values
  int component = 0;     // 0 to 2
  int paramIndex = 0;
  nxBase* node = nullptr;

  // Ordered by node pointer, parameter, component: one selection per curve.
  bool operator<(const apAnimKeySelection& o) const {
    return std::tie(node, paramIndex, component) < std::tie(o.node, o.paramIndex, o.component);
  }
};

// One row of the animation lists. A null node, parameter -1 and component -2 mean nothing;
// parameter -1 with component -1 is the node's own row; component -2 with a parameter index is
// the parameter as a whole.
struct apAnimCurveRef {
  nxBase* node = nullptr;
  int paramIndex = -1;
  int component = -2;

  apAnimCurveRef() = default;
  apAnimCurveRef(nxBase* n, int param, int c) : node(n), paramIndex(param), component(c) {}

  bool operator<(const apAnimCurveRef& o) const {
    return std::tie(node, paramIndex, component) < std::tie(o.node, o.paramIndex, o.component);
  }
  bool operator==(const apAnimCurveRef& o) const {
    return node == o.node && paramIndex == o.paramIndex && component == o.component;
  }
  bool operator!=(const apAnimCurveRef& o) const { return !(*this == o); }
};
