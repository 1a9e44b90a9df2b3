// The bindings windows' tree of domains and actions.
#include "lvlib/bindings/bindings_tree.h"

#include "lvlib/bindings/input_binding_manager.h"
#include "orvane/lists/1d_list.h"

namespace {

// Sends parent 0 to the top-level append, so that 0 can stand both for "at the top" as an argument
// and for "no row" as an answer.
uint32_t AppendRow(Orvane::OV1DHierarchicList& list, uint32_t parent) {
  return parent == 0 ? list.AppendRow() : list.AppendRowUnder(parent);
}

}  // namespace

uint32_t LV2AppendBindingsDomainRows(Orvane::OV1DHierarchicList& list, uint32_t parent,
                                     const LV2InputDomain& domain, int32_t group,
                                     const LV2AddActionRow& addAction) {
  const LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  const uint32_t row = AppendRow(list, parent);
  // Must come before the loop: a 0 handed to addAction as parent would read as the top level
  // instead of as a failure.
  if (row == 0) return 0;
  list.SetRowText(row, manager->GetDomainName(domain));
  for (const LV2InputAction& action : manager->GetRegisteredActionsForDomain(domain, group))
    addAction(row, domain, action);
  return row;
}

void LV2AppendBindingsTreeDomains(Orvane::OV1DHierarchicList& list,
                                  const std::vector<LV2InputAction>& renderViewOrder,
                                  const LV2AddActionRow& addAction) {
  const LV2InputBindingManager* manager = LV2InputBindingManager::Instance();
  // Only the ordinary group goes straight under the preview row, since the navigation actions get
  // a row of their own below. A 0 here skips that row and the paint mode as well.
  if (const uint32_t preview = LV2AppendBindingsDomainRows(list, 0, kLV2PreviewDomain,
                                                           kLV2OrdinaryActionGroup, addAction)) {
    // A failed navigation row costs just its own actions; the paint mode hangs from the preview
    // row and is still tried.
    if (const uint32_t navigation = list.AppendRowUnder(preview)) {
      list.SetRowText(navigation, "Navigation");
      for (const LV2InputAction& action :
           manager->GetRegisteredActionsForDomain(kLV2PreviewDomain, kLV2NavigationActionGroup))
        addAction(navigation, kLV2PreviewDomain, action);
    }
    LV2AppendBindingsDomainRows(list, preview, kLV2PaintModeDomain, kLV2AllActionGroups, addAction);
  }
  LV2AppendBindingsDomainRows(list, 0, kLV2AnimationPaneDomain, kLV2AllActionGroups, addAction);
  LV2AppendBindingsDomainRows(list, 0, kLV2NetworkViewDomain, kLV2AllActionGroups, addAction);
  // Built by hand because the rows follow renderViewOrder: an action absent from that vector gets
  // no row here, even if it is registered.
  if (const uint32_t render = list.AppendRow()) {
    list.SetRowText(render, manager->GetDomainName(kLV2RenderViewDomain));
    for (const LV2InputAction& action : renderViewOrder)
      addAction(render, kLV2RenderViewDomain, action);
  }
  LV2AppendBindingsDomainRows(list, 0, kLV2ViewWindowsDomain, kLV2AllActionGroups, addAction);
}
