// ngNodeCollection: owns the items of one engine client, front (top of the stack) first.
#pragma once

#include <list>
#include <memory>

#include "lvlib/networkview/ng_node.h"

class ngNodeCollection {
 public:
  ngNodeCollection() = default;
  ngNodeCollection(const ngNodeCollection&) = delete;
  ngNodeCollection& operator=(const ngNodeCollection&) = delete;

  // A new item with the defaults, at the front.
  ngNode* CreateItem();
  // Nothing for null or an item not in the list.
  void DeleteItem(ngNode* item);
  void DeleteAll() { items_.clear(); }
  // The item nearest the front whose client data holds the object; null when none.
  ngNode* FindItem(const void* clientObject) const;
  size_t Count() const { return items_.size(); }
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& item : items_) f(item.get());
  }

 private:
  std::list<std::unique_ptr<ngNode>> items_;
};
