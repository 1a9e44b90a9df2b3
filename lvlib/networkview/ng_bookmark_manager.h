// ngBookmarkManager: the column of bookmark buttons along the left edge of a network view;
// each engine client owns one and registers its visible buttons with its collection.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lvlib/networkview/network_scroll_button.h"

#include "ovmessenger/messenger.h"

#include "nxlib/foundation/string.h"

class apNetworkView;
class apPopupMenu;
class nxBase;
class ngItem;
class ngNodeCollection;

// Where the column's pieces go for a count of buttons and a canvas height, in pixels from the
// bottom; x is always 0 and the width 80.
struct ngBarLayout {
  static constexpr int32_t kButtonHeight = 24;
  static constexpr int32_t kSmallButtonHeight = 16;
  static constexpr float kWidth = 80.0f;

  bool overflowing = false;
  int32_t scrollLimit = 0;
  int32_t scrollOffset = 0;
  // Sequence positions first .. first + count - 1 are shown, upwards from firstY.
  int32_t first = 0;
  int32_t count = 0;
  float firstY = 0.0f;
  // Overflowing only: the down scroll button, the group-menu button and the up scroll button.
  float downY = 0.0f;
  float menuY = 0.0f;
  float upY = 0.0f;
  bool downEnabled = false;
  bool upEnabled = false;
};

// One bookmark: a group of the global group list and its position there.
struct ngBookmarkEntry {
  nxString name;
  int32_t position = 0;
  nxBase* group = nullptr;
};

class ngBookmarkManager : public Orvane::OVMessenger {
 public:
  // The first group-menu command; entry k of the global group list answers kGroupMenuBase + k.
  static constexpr int32_t kGroupMenuBase = 16000;

  // The bookmarks of the shown group among count groups of the global list: those whose
  // parent is the shown group or whose global flag is set, in natural order of their names
  // (case ignored, digit runs by value); of equal names the one earlier in the list is kept.
  static std::vector<ngBookmarkEntry> CollectBookmarks(nxBase* const* groups,
                                                       const uint8_t* globalFlags, int32_t count,
                                                       const nxBase* shown);
  // The column of n buttons in a canvas of the height, scrolled by offset (kept in the fit
  // case, clamped to the limit when overflowing).
  static ngBarLayout ComputeLayout(int32_t n, int32_t height, int32_t offset);

  ngBookmarkManager();
  ~ngBookmarkManager() override;

  // Forgets the view, the pressed button and the scrolling, and registers with the collection.
  void Attach(ngNodeCollection* collection);
  ngNodeCollection* GetCollection() const { return collection_; }
  apNetworkView* GetView() const { return view_; }
  ngItem* GetPressedButton() const { return pressedButton_; }
  void SetPressedButton(ngItem* button) { pressedButton_ = button; }
  int32_t GetScrollOffset() const { return scrollOffset_; }
  bool IsOverflowing() const { return overflowing_; }
  int32_t GetScrollLimit() const { return scrollLimit_; }
  // One position up (not below 0) or down (not past the limit); the view, once set, lays the
  // bar out again and redraws.
  void ScrollUp();
  void ScrollDown();
  // Rebuilds the buttons for the view's shown group and places them in a canvas of the
  // height: registered buttons belong to the collection, the rest stay with the bar.
  void Layout(apNetworkView* view, int32_t width, int32_t height);
  // The menu of every bookmark, 16000 + each group's position in the global group list, in
  // natural order of the names; null before the first layout.
  apPopupMenu* GetGroupMenu() const { return groupMenu_.get(); }
  // The bar's buttons, the last name first, then the up button.
  const std::vector<ngItem*>& GetButtons() const { return buttons_; }
  // Registered with the collection, or one of the bar's scroll buttons.
  bool HasButton(const ngItem* button) const;

  // The bar's own scroll buttons (direction 1 up, 0 down), made on first use and kept.
  apNetworkScrollButton* GetScrollButton(uint8_t direction);
  // For a layout: how far the column can and does scroll.
  void SetScrolling(bool overflowing, int32_t offset, int32_t limit);

  // Draws the registered buttons in list order, then, when overflowing, the up and the down
  // scroll button, each lit or not, with the origin moved from the canvas centre to its
  // bottom left; nothing without a collection.
  void Draw(int32_t width, int32_t height);

  // The first registered button whose hit test holds the canvas point; when overflowing, then
  // the up and the down scroll button; else null.
  ngItem* ButtonAt(float x, float y) const;
  // Clears every button's highlight, then highlights the one under the point (a scroll button
  // only while enabled); true when there is one.
  bool UpdateButtonHover(float x, float y);

 private:
  apNetworkView* view_ = nullptr;
  ngNodeCollection* collection_ = nullptr;
  void RebuildGroupMenu();
  void RebuildButtons();
  // The bookmarks of the view's shown group in the global group list.
  std::vector<ngBookmarkEntry> ShownBookmarks() const;
  // Lays out again at the view's canvas size and asks for a redraw.
  void Relayout();

  std::vector<ngItem*> buttons_;
  // The buttons made and not registered; a registered one is released to the collection.
  std::vector<std::unique_ptr<ngItem>> unregistered_;
  int32_t scrollOffset_ = 0;
  int32_t scrollLimit_ = 0;
  bool overflowing_ = false;
  ngItem* pressedButton_ = nullptr;
  std::unique_ptr<apPopupMenu> groupMenu_;
  std::unique_ptr<apNetworkScrollButton> upScroll_;    // owned by the bar
  std::unique_ptr<apNetworkScrollButton> downScroll_;  // owned by the bar
};
