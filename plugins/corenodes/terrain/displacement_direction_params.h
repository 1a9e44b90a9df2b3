// nxDisplacementDirectionParams: the menu of the five displacement directions.
#pragma once

#include "nxlib/nodes/param_hint.h"

// Shared by every displacement shader that offers a direction.
class nxDisplacementDirectionParams : public nxIntHint {
 public:
  nxDisplacementDirectionParams() {
    SetMenuItemTextAndValue(0, "Along vertical", 0);
    SetMenuItemTextAndValue(1, "Along normal", 1);
    SetMenuItemTextAndValue(2, "Vertical only (requires computed normal)", 2);
    SetMenuItemTextAndValue(3, "Lateral only (requires computed normal)", 3);
    SetMenuItemTextAndValue(4, "Lateral normalized (requires computed normal)", 4);
  }
};
