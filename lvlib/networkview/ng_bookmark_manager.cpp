// The network view's bookmark bar.
#include "lvlib/networkview/ng_bookmark_manager.h"

#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_node_collection.h"

ngBookmarkManager::~ngBookmarkManager() = default;

void ngBookmarkManager::Attach(ngNodeCollection* collection) {
  view_ = nullptr;
  pressedButton_ = nullptr;
  scrollOffset_ = 0;
  scrollLimit_ = 0;
  overflowing_ = false;
  collection_ = collection;
}

ngItem* ngBookmarkManager::ButtonAt(float x, float y) const {
  if (!collection_) return nullptr;
  ngItem* found = nullptr;
  collection_->ForEachButton([&found, x, y](ngItem* button) {
    if (!found && button->HitTest(x, y)) found = button;
  });
  return found;
}

bool ngBookmarkManager::UpdateButtonHover(float x, float y) {
  if (!collection_) return false;
  collection_->ForEachButton([](ngItem* button) { button->highlighted = 0; });
  ngItem* button = ButtonAt(x, y);
  if (!button) return false;
  button->highlighted = 1;
  return true;
}
