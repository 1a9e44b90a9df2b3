// Describes a node's parameter list as text, so tests compare it with the declared table.
#pragma once

#include <string>
#include <vector>

#include "nxlib/nodes/base.h"

namespace corenodestest {

// From index first on: value parameters by name, "[N]" for layout entry N, "tab NAME" and
// "button NAME".
inline std::vector<std::string> DescribeParams(const nxBase& node, int first) {
  std::vector<std::string> out;
  for (int i = first; i < node.NumParams(); ++i) {
    const int type = node.ParamType(i);
    const std::string name = node.ParamName(i).Str();
    if (type >= kNxParamGuiLayout) {
      out.push_back("[" + std::to_string(type - kNxParamGuiLayout) + "]");
    } else if (type == kNxParamGuiTab) {
      out.push_back("tab " + name);
    } else if (type == kNxParamPushButton) {
      out.push_back("button " + name);
    } else {
      out.push_back(name);
    }
  }
  return out;
}

}  // namespace corenodestest
