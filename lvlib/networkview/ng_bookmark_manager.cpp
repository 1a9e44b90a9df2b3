// The network view's bookmark bar.
#include "lvlib/networkview/ng_bookmark_manager.h"

ngBookmarkManager::~ngBookmarkManager() = default;

void ngBookmarkManager::Attach(ngNodeCollection* collection) {
  view_ = nullptr;
  pressedButton_ = nullptr;
  scrollOffset_ = 0;
  scrollLimit_ = 0;
  overflowing_ = false;
  collection_ = collection;
}
