// ngBookmarkManager: the column of bookmark buttons along the left edge of a network view;
// each engine client owns one and registers its visible buttons with its collection.
#pragma once

#include <cstdint>
#include <vector>

#include "ovmessenger/messenger.h"

class apNetworkView;
class ngItem;
class ngNodeCollection;

class ngBookmarkManager : public Orvane::OVMessenger {
 public:
  ngBookmarkManager() = default;
  ~ngBookmarkManager() override;

  // Forgets the view, the pressed button and the scrolling, and registers with the collection.
  void Attach(ngNodeCollection* collection);
  ngNodeCollection* GetCollection() const { return collection_; }
  apNetworkView* GetView() const { return view_; }
  ngItem* GetPressedButton() const { return pressedButton_; }
  void SetPressedButton(ngItem* button) { pressedButton_ = button; }
  int32_t GetScrollOffset() const { return scrollOffset_; }
  bool IsOverflowing() const { return overflowing_; }

  // The first registered button whose hit test holds the canvas point, or null.
  ngItem* ButtonAt(float x, float y) const;
  // Clears every button's highlight, then highlights the one under the point; true when
  // there is one.
  bool UpdateButtonHover(float x, float y);

 private:
  apNetworkView* view_ = nullptr;
  ngNodeCollection* collection_ = nullptr;
  std::vector<ngItem*> buttons_;  // registered with the collection, which deletes them
  int32_t scrollOffset_ = 0;
  int32_t scrollLimit_ = 0;
  bool overflowing_ = false;
  ngItem* pressedButton_ = nullptr;
};
