// Describes a node's parameter list with its values, so tests compare it with the declared table.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_hint.h"

namespace corenodestest {

// From the parameter named first on, and the given number of entries before it (the node's own
// leading layout entries): "[N]" for layout entry N, "button NAME", and "NAME=VALUE" for the
// others, with a colour's tag after a slash and a file's own text.
inline std::vector<std::string> ParamTable(nxBase& node, const char* first, int leading = 0) {
  std::vector<std::string> out;
  int from = 0;
  if (!node.FindParam(from, first) || from < leading) return out;
  from -= leading;
  for (int i = from; i < node.NumParams(); ++i) {
    const int type = node.ParamType(i);
    const std::string name = node.ParamName(i).Str();
    if (type >= kNxParamGuiLayout) {
      out.push_back("[" + std::to_string(type - kNxParamGuiLayout) + "]");
    } else if (type == kNxParamPushButton) {
      out.push_back("button " + name);
    } else if (type == kNxParamFile) {
      out.push_back(name + "=" + static_cast<nxFile*>(node.ParamPtr(i))->FileStringR().Str());
    } else {
      nxString text;
      node.GetStringFromParam(i, text, nullptr);
      std::string value = text.Str();
      if (type == kNxParamFCol)
        value += "/" + std::to_string(static_cast<nxManRgb*>(node.ParamPtr(i))->tag);
      out.push_back(name + "=" + value);
    }
  }
  return out;
}

// A setting of the hint of the named parameter, as text; empty without a hint or setting.
inline std::string HintSetting(const nxBase& node, const char* param, const char* setting) {
  int index = 0;
  if (!node.FindParam(index, param) || !node.ParamHint(index)) return std::string();
  nxBase* hint = node.ParamHint(index);
  int at = 0;
  if (!hint->FindParam(at, setting)) return std::string();
  nxString text;
  hint->GetStringFromParam(at, text, nullptr);
  return text.Str();
}

// Checks the menu of the named parameter: its item texts, item index = value.
inline void ExpectMenu(const nxBase& node, const char* name,
                       const std::vector<std::string>& items) {
  SCOPED_TRACE(name);
  int index = 0;
  ASSERT_TRUE(node.FindParam(index, name));
  const auto* hint = dynamic_cast<const nxIntHint*>(node.ParamHint(index));
  ASSERT_NE(hint, nullptr);
  ASSERT_EQ(hint->NumMenuItems(), static_cast<int>(items.size()));
  for (int i = 0; i < hint->NumMenuItems(); ++i) {
    EXPECT_EQ(std::string(hint->MenuItemTextFromIndex(i).Str()), items[static_cast<size_t>(i)]);
    EXPECT_EQ(hint->ValueFromMenuItemIndex(i), i);
  }
}

}  // namespace corenodestest
