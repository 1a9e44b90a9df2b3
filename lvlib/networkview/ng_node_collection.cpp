// The engine's item list and its look-up by client object.
#include "lvlib/networkview/ng_node_collection.h"

// Items and buttons live in two owning lists, while look-ups by client object go through a map
// that FindItem builds when needed. The map holds raw item pointers, so each change to the item
// list invalidates it.
ngNodeCollection::~ngNodeCollection() {
  DeleteAll();
  DeleteAllButtons();
}

void ngNodeCollection::AddButton(ngItem* button) {
  if (!button) return;
  buttons_.emplace_front(button);
  // The entry is the address of the owning pointer inside the list node; it stays valid while
  // other buttons come and go.
  button->SetListEntry(&buttons_.front());
}

void ngNodeCollection::DeleteAllButtons() { buttons_.clear(); }

void ngNodeCollection::SetRenderer(ngRenderer* renderer, ngNodeController* controller) {
  renderer_ = renderer;
  controller_ = controller;
  lookupValid_ = false;
}

ngNode* ngNodeCollection::CreateItem() {
  auto item = std::make_unique<ngNode>();
  items_.push_front(std::move(item));
  lookupValid_ = false;
  return items_.front().get();
}

void ngNodeCollection::DeleteItem(ngNode* item) {
  if (!item) return;
  items_.remove_if([item](const std::unique_ptr<ngNode>& held) { return held.get() == item; });
  lookupValid_ = false;
}

void ngNodeCollection::BringToFront(ngNode* item) {
  if (!item || items_.empty() || items_.front().get() == item) return;
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->get() != item) continue;
    // Splicing relinks the node without destroying the item, so pointers to it stay good.
    items_.splice(items_.begin(), items_, it);
    lookupValid_ = false;
    return;
  }
}

void ngNodeCollection::DeleteAll() {
  items_.clear();
  lookupValid_ = false;
}

int32_t ngNodeCollection::IndexOf(const ngNode* item) const {
  int32_t index = 1;
  for (const auto& held : items_) {
    if (held.get() == item) return index;
    ++index;
  }
  return index;
}

void ngNodeCollection::RebuildLookup() const {
  lookup_.clear();
  // emplace keeps the first entry for a key, so of two items with the same object the one nearer
  // the front wins.
  for (const auto& item : items_)
    if (const void* object = item->GetClientObject()) lookup_.emplace(object, item.get());
  lookupValid_ = true;
}

ngNode* ngNodeCollection::WalkFor(const void* clientObject) const {
  for (const auto& item : items_)
    if (item->GetClientObject() == clientObject) return item.get();
  return nullptr;
}

ngNode* ngNodeCollection::FindItem(const void* clientObject) const {
  if (!clientObject) return nullptr;
  if (!lookupValid_) RebuildLookup();
  if (lookup_.empty()) return WalkFor(clientObject);
  auto found = lookup_.find(clientObject);
  // The item is asked again because SetClientData does not tell the collection about a change.
  if (found != lookup_.end() && found->second->GetClientObject() == clientObject)
    return found->second;
  // Client data stored after the map was built leaves it stale; a walk settles it, and a
  // hit there means the map is rebuilt so that the front item keeps winning.
  ngNode* walked = WalkFor(clientObject);
  // A stale entry forces a rebuild even when the walk finds nothing.
  if (walked || found != lookup_.end()) RebuildLookup();
  return walked;
}
