// The tree of domains and actions that the bindings windows show, in their shared order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lvlib/bindings/input_action.h"

namespace Orvane {
class OV1DHierarchicList;
}

// Appends one action's row under a parent row.
using LV2AddActionRow = std::function<void(uint32_t parent, const LV2InputDomain& domain,
                                           const LV2InputAction& action)>;

// A row with the domain's name under the parent (0: at the top) and, under it, one action row
// per registered action of the group, ascending; answers the domain's row, 0 when none was made.
uint32_t LV2AppendBindingsDomainRows(Orvane::OV1DHierarchicList& list, uint32_t parent,
                                     const LV2InputDomain& domain, int32_t group,
                                     const LV2AddActionRow& addAction);

// After the basic domain: the 3D preview's general actions, its "Navigation" row and the paint
// mode under it; then the animation pane, the network view, the render view (its actions in
// the order given, not the table's) and the view windows. A row that cannot be made is
// skipped with everything meant to go under it.
void LV2AppendBindingsTreeDomains(Orvane::OV1DHierarchicList& list,
                                  const std::vector<LV2InputAction>& renderViewOrder,
                                  const LV2AddActionRow& addAction);
