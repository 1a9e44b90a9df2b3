// ngNodeCollection: owns the items of one engine client; list order is stacking order, the
// first item on top, and the tie-break wherever two items compete.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_node.h"

class ngNodeController;
class ngRenderer;

class ngNodeCollection {
 public:
  ngNodeCollection() = default;
  ngNodeCollection(const ngNodeCollection&) = delete;
  ngNodeCollection& operator=(const ngNodeCollection&) = delete;
  ~ngNodeCollection();

  // Neither is owned.
  void SetRenderer(ngRenderer* renderer, ngNodeController* controller);
  ngRenderer* GetRenderer() const { return renderer_; }
  ngNodeController* GetController() const { return controller_; }

  // A new item with the defaults, at the front.
  ngNode* CreateItem();
  // Nothing for null or an item not in the list; the item's client data goes with it.
  void DeleteItem(ngNode* item);
  // Nothing for null, the first item, or an item not in the list.
  void BringToFront(ngNode* item);
  void DeleteAll();
  // 1 for the first item; the count plus one for an item not in the list.
  int32_t IndexOf(const ngNode* item) const;
  // The item nearest the front whose client data holds the object; null when none.
  ngNode* FindItem(const void* clientObject) const;
  size_t Count() const { return items_.size(); }
  ngNode* First() const { return items_.empty() ? nullptr : items_.front().get(); }
  // In list order.
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& item : items_) f(item.get());
  }

  // The collection owns the button from now on; it goes to the front of the button list.
  void AddButton(ngItem* button);
  // Deletes every button.
  void DeleteAllButtons();
  size_t ButtonCount() const { return buttons_.size(); }
  // Front first.
  template <class F>
  void ForEachButton(F&& f) const {
    for (const auto& button : buttons_) f(button.get());
  }

 private:
  void RebuildLookup() const;
  ngNode* WalkFor(const void* clientObject) const;

  ngRenderer* renderer_ = nullptr;
  ngNodeController* controller_ = nullptr;
  std::list<std::unique_ptr<ngNode>> items_;
  std::list<std::unique_ptr<ngItem>> buttons_;
  // Built on demand by FindItem; every change of the list clears lookupValid_.
  mutable bool lookupValid_ = false;
  mutable std::map<const void*, ngNode*> lookup_;
};
