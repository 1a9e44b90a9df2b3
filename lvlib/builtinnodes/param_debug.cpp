// ParamDebug: its switches and their radio groups.
#include "lvlib/builtinnodes/param_debug.h"

#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_action.h"

// Declares seven switches in nested label groups, ties them into three radio groups, then turns
// bool_3 on, so a new node has bool_3, bool_a1 and bool_b1 on and the rest off.
ParamDebug::ParamDebug() {
  Gui(kNxGuiBeginLabelGroup);
  Param(bool1_, "bool_1", 1);
  Param(bool2_, "bool_2", 0);
  Param(bool3_, "bool_3", 0);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiBeginLabelGroup);
  Param(boolA1_, "bool_a1", 1);
  Gui(kNxGuiBeginLabelGroup);
  Param(boolB1_, "bool_b1", 1);
  Param(boolB2_, "bool_b2", 0);
  Gui(kNxGuiEndLabelGroup);
  Param(boolA2_, "bool_a2", 0);
  Gui(kNxGuiEndLabelGroup);

  const std::vector<std::vector<nxString>> groups = {
      {nxString("bool_1"), nxString("bool_2"), nxString("bool_3")},
      {nxString("bool_a1"), nxString("bool_a2")},
      {nxString("bool_b1"), nxString("bool_b2")}};
  for (const std::vector<nxString>& group : groups)
    AddGuiAction(group, group, kNxGuiActionRadioGroup);
  // Must follow the AddGuiAction calls: bool_1 is declared on, and the first group's radio action
  // is what turns it off here, taking the group from 1, 0, 0 to 0, 0, 1.
  SetParam("bool_3", static_cast<unsigned char>(1), nxWhoSystem, true);
  // The node has no such parameter; the framework reports it, as it always has.
  SetParam("enable/disable", static_cast<unsigned char>(0), nxWhoSystem, true);
}

ParamDebug::~ParamDebug() = default;

void ParamDebug::OnParamChanged(int index, nxBase* changer) {
  nxFunction::OnParamChanged(index, changer);
}
