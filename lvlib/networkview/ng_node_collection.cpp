// The engine's item list.
#include "lvlib/networkview/ng_node_collection.h"

ngNode* ngNodeCollection::CreateItem() {
  items_.push_front(std::make_unique<ngNode>());
  return items_.front().get();
}

void ngNodeCollection::DeleteItem(ngNode* item) {
  if (!item) return;
  items_.remove_if([item](const std::unique_ptr<ngNode>& held) { return held.get() == item; });
}

ngNode* ngNodeCollection::FindItem(const void* clientObject) const {
  if (!clientObject) return nullptr;
  for (const auto& item : items_)
    if (item->GetClientObject() == clientObject) return item.get();
  return nullptr;
}
