// The network view's bookmark bar.
#include "lvlib/networkview/ng_bookmark_manager.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/mainwindow/group_node_menu.h"
#include "lvlib/networkview/network_bookmark.h"
#include "lvlib/networkview/network_group_menu_button.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_item.h"
#include "lvlib/networkview/ng_node_collection.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/paramview/popup_menu.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/natural_order.h"
#include "orvane/graphics/opengl_calls.h"

// Both are defaulted here rather than in the header because the header only forward-declares
// apPopupMenu, and destroying the unique_ptr that holds one needs the complete type.
ngBookmarkManager::ngBookmarkManager() = default;
ngBookmarkManager::~ngBookmarkManager() = default;

// With view_ null, scrolling still moves the offset but Relayout returns at once. The first Layout
// call supplies the view again.
void ngBookmarkManager::Attach(ngNodeCollection* collection) {
  view_ = nullptr;
  pressedButton_ = nullptr;
  scrollOffset_ = 0;
  scrollLimit_ = 0;
  overflowing_ = false;
  groupMenu_.reset();
  upScroll_.reset();
  downScroll_.reset();
  collection_ = collection;
}

// The first hit in the collection's order wins, so where buttons overlap a registered one takes
// the point before a scroll button.
ngItem* ngBookmarkManager::ButtonAt(float x, float y) const {
  if (!collection_) return nullptr;
  ngItem* found = nullptr;
  collection_->ForEachButton([&found, x, y](ngItem* button) {
    if (!found && button->HitTest(x, y)) found = button;
  });
  if (found || !overflowing_) return found;
  // Either scroll button may still be null here, since SetScrolling can turn overflowing on before
  // GetScrollButton has made them.
  for (const auto* scroll : {&upScroll_, &downScroll_})
    if (*scroll && (*scroll)->HitTest(x, y)) return scroll->get();
  return nullptr;
}

void ngBookmarkManager::Draw(int32_t width, int32_t height) {
  if (!collection_) return;
  Orvane::OVOpenGLCalls& gl = Orvane::OVGetOpenGLCalls();
  gl.pushMatrix();
  // A 100 by 200 canvas moves the origin by -50, -100. Dividing by 2.0 keeps the half pixel of an
  // odd size.
  gl.translated(-width / 2.0, -height / 2.0, 0.0);
  auto draw = [](ngItem* button) {
    if (button->highlighted)
      button->DrawHighlighted();
    else
      button->Draw();
  };
  collection_->ForEachButton(draw);
  if (overflowing_) {
    for (apNetworkScrollButton* scroll : {upScroll_.get(), downScroll_.get()})
      if (scroll) draw(scroll);
  }
  gl.popMatrix();
}

// Any direction other than 1 means down. A button made before the first layout gets a null view,
// which is why Layout calls Reuse with the current renderer and view each time it places one.
apNetworkScrollButton* ngBookmarkManager::GetScrollButton(uint8_t direction) {
  std::unique_ptr<apNetworkScrollButton>& button = direction == 1 ? upScroll_ : downScroll_;
  if (!button)
    button = std::make_unique<apNetworkScrollButton>(nullptr, this, view_, direction == 1 ? 1 : 0);
  return button.get();
}

// Highlights are cleared before the hit test, so leaving the column unlights the last button even
// though the result is false. A disabled scroll button under the point still returns true: it is
// hit but stays unlit.
bool ngBookmarkManager::UpdateButtonHover(float x, float y) {
  if (!collection_) return false;
  collection_->ForEachButton([](ngItem* button) { button->highlighted = 0; });
  for (const auto* scroll : {&upScroll_, &downScroll_})
    if (*scroll) (*scroll)->highlighted = 0;
  ngItem* button = ButtonAt(x, y);
  if (!button) return false;
  const bool scroll = button == upScroll_.get() || button == downScroll_.get();
  if (!scroll || static_cast<apNetworkScrollButton*>(button)->IsEnabled()) button->highlighted = 1;
  return true;
}

// Works on numbers alone, with no view or collection. Whatever returns early leaves count at 0,
// and Layout then places no button.
ngBarLayout ngBookmarkManager::ComputeLayout(int32_t n, int32_t height, int32_t offset) {
  constexpr int32_t kButton = ngBarLayout::kButtonHeight;
  constexpr int32_t kSmall = ngBarLayout::kSmallButtonHeight;
  ngBarLayout layout;
  layout.scrollOffset = offset;
  if (n <= 0) return layout;
  // A margin of 16 pixels keeps the column clear of the canvas edges.
  if (kButton * n <= height - kSmall) {
    // Seven buttons in 200 pixels need 168, within the 184 allowed, so firstY is floor(32 / 2) =
    // 16. The offset passes through unclamped and has no effect on the positions here.
    layout.count = n;
    layout.firstY = std::floor((height - kButton * n) / 2.0f);
    return layout;
  }
  // Room for the two scroll buttons, the menu button and a margin: 64 pixels.
  const int32_t reserved = 4 * kSmall;
  if (height == reserved) return layout;
  // The number of whole buttons that fit: height 200 gives 136 / 24 = 5, while height 87 gives 23
  // / 24 = 0 and so an empty layout.
  const int32_t v = std::max(0, (height - reserved) / kButton);
  if (v == 0) return layout;
  layout.overflowing = true;
  // At least 3 whenever this is reached: failing the fit test means 24n > height - 16, while 24v
  // <= height - 64, so n - v exceeds 2.
  layout.scrollLimit = n - v;
  layout.scrollOffset = std::min(offset, layout.scrollLimit);
  // The stack, centred as a whole. For n = 8 and height 200, v is 5 and g = floor((200 - 168) / 2)
  // = 16. The down button sits at 16, the bookmarks start at 32, the menu button is at 152 and the
  // up button at 168.
  const float g = std::floor((height - (kButton * v + 3 * kSmall)) / 2.0f);
  layout.downY = g;
  layout.downEnabled = layout.scrollOffset < layout.scrollLimit;
  // The offset counts from the top of the column, but positions run from the bottom, hence the
  // subtraction. With n = 8 and v = 5, offset 0 shows positions 3 to 7 and offset 3 shows 0 to 4.
  layout.first = layout.scrollLimit - layout.scrollOffset;
  layout.count = v;
  layout.firstY = g + kSmall;
  layout.menuY = layout.firstY + static_cast<float>(kButton * v);
  layout.upY = layout.menuY + kSmall;
  layout.upEnabled = layout.scrollOffset > 0;
  return layout;
}

// The limit is made non-negative first, because std::clamp requires its lower bound not to exceed
// the upper one.
void ngBookmarkManager::SetScrolling(bool overflowing, int32_t offset, int32_t limit) {
  overflowing_ = overflowing;
  scrollLimit_ = std::max(0, limit);
  scrollOffset_ = std::clamp(offset, 0, scrollLimit_);
}

void ngBookmarkManager::ScrollUp() {
  scrollOffset_ = std::max(0, scrollOffset_ - 1);
  Relayout();
}

void ngBookmarkManager::ScrollDown() {
  scrollOffset_ = std::min(scrollLimit_, scrollOffset_ + 1);
  Relayout();
}

// Runs the full Layout, so scrolling by one position deletes and remakes the registered buttons.
// Pointers to them must not be kept across a scroll.
void ngBookmarkManager::Relayout() {
  if (!view_ || !view_->GetClient()) return;
  const ngRenderer* renderer = view_->GetClient()->GetRenderer();
  if (renderer) Layout(view_, renderer->GetViewportWidth(), renderer->GetViewportHeight());
  LV2SendMessageToCore(this, kNetworkRequestRedrawMessage, nullptr);
}

// The null test has to come first: a scroll button not yet made is also null and would compare
// equal. Only addresses are compared, so the argument itself is never dereferenced.
bool ngBookmarkManager::HasButton(const ngItem* button) const {
  if (!button) return false;
  if (button == upScroll_.get() || button == downScroll_.get()) return true;
  bool found = false;
  if (collection_)
    collection_->ForEachButton([&found, button](ngItem* each) { found = found || each == button; });
  return found;
}

// Reads the global group tables as they stand. Layout calls apBuildGroupNodeMenu before it gets
// here.
std::vector<ngBookmarkEntry> ngBookmarkManager::ShownBookmarks() const {
  if (!view_) return {};
  return CollectBookmarks(gGroupNodeTable, gGroupNodeGlobalFlags, gGroupNodeCount,
                          view_->GetShownNode());
}

// Commands use the position in the global list, not the row in the menu, so rows can read 16003,
// 16001, 16000 when the names sort that way.
void ngBookmarkManager::RebuildGroupMenu() {
  groupMenu_ = std::make_unique<apPopupMenu>();
  for (const ngBookmarkEntry& entry : ShownBookmarks())
    groupMenu_->AddItem(kGroupMenuBase + entry.position, entry.name);
}

// buttons_ holds plain pointers to objects owned elsewhere, so it is emptied together with the
// owners and refilled from the new ones.
void ngBookmarkManager::RebuildButtons() {
  buttons_.clear();
  unregistered_.clear();
  if (!view_) return;
  nxBase* shown = view_->GetShownNode();
  ngRenderer* renderer = view_->GetClient() ? view_->GetClient()->GetRenderer() : nullptr;
  const std::vector<ngBookmarkEntry> entries = ShownBookmarks();
  // Reversed because Layout stacks the sequence from the bottom upwards, which puts the first name
  // above the later ones.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    unregistered_.push_back(std::make_unique<apNetworkBookmark>(entry->group, renderer, view_));
    buttons_.push_back(unregistered_.back().get());
  }
  // Added last and therefore topmost. A shown group without a parent gets no such button, as there
  // is nothing to go up to.
  if (shown && shown->Parent()) {
    unregistered_.push_back(std::make_unique<apNetworkUpButton>(renderer, view_));
    buttons_.push_back(unregistered_.back().get());
  }
}

// The order matters: the group tables come first, then the menu and the buttons that are read from
// them, and only then the placing, which needs the number of buttons.
void ngBookmarkManager::Layout(apNetworkView* view, int32_t /*width*/, int32_t height) {
  view_ = view;
  nxBase* root = view_ ? view_->GetShownNode() : nullptr;
  while (root && root->Parent()) root = root->Parent();
  apBuildGroupNodeMenu(root);
  RebuildGroupMenu();
  // The registered buttons go here; a pressed one goes with them.
  if (pressedButton_ && pressedButton_ != upScroll_.get() && pressedButton_ != downScroll_.get())
    pressedButton_ = nullptr;
  // After this the old pointers in buttons_ may dangle until RebuildButtons clears them, so
  // nothing may read them in between.
  if (collection_) collection_->DeleteAllButtons();
  RebuildButtons();
  const auto n = static_cast<int32_t>(buttons_.size());
  if (n == 0) return;
  const ngBarLayout layout = ComputeLayout(n, height, scrollOffset_);
  overflowing_ = layout.overflowing;
  scrollLimit_ = layout.scrollLimit;
  scrollOffset_ = layout.scrollOffset;
  // view_ cannot be null here, since RebuildButtons makes no buttons without a view and an empty
  // column has already returned.
  ngRenderer* renderer = view_->GetClient() ? view_->GetClient()->GetRenderer() : nullptr;
  auto place = [](ngItem* button, float y, float height_) {
    button->x = 0.0f;
    button->y = y;
    button->width = ngBarLayout::kWidth;
    button->height = height_;
  };
  if (layout.overflowing) {
    apNetworkScrollButton* down = GetScrollButton(0);
    down->Reuse(renderer, view_);
    place(down, layout.downY, ngBarLayout::kSmallButtonHeight);
    down->SetEnabled(layout.downEnabled);
  }
  for (int32_t i = 0; i < layout.count; ++i) {
    // For a layout whose first is 3, i = 0 takes sequence position 3 and puts it at firstY, and
    // each later one goes 24 pixels higher.
    ngItem* button = buttons_[static_cast<size_t>(layout.first + i)];
    place(button, layout.firstY + static_cast<float>(ngBarLayout::kButtonHeight * i),
          ngBarLayout::kButtonHeight);
    auto owned = std::find_if(
        unregistered_.begin(), unregistered_.end(),
        [button](const std::unique_ptr<ngItem>& held) { return held.get() == button; });
    if (owned == unregistered_.end() || !collection_) continue;
    // The pointer is released before its slot is erased; erasing first would destroy the button.
    // Buttons scrolled out of sight stay in unregistered_, which keeps their entries in buttons_
    // valid.
    collection_->AddButton(owned->release());
    unregistered_.erase(owned);
  }
  if (layout.overflowing) {
    // Made afresh for each overflowing layout and not listed in buttons_. HasButton finds it
    // through the collection.
    auto menuButton = std::make_unique<apNetworkGroupMenuButton>(renderer, this, view_);
    place(menuButton.get(), layout.menuY, ngBarLayout::kSmallButtonHeight);
    if (collection_) collection_->AddButton(menuButton.release());
    apNetworkScrollButton* up = GetScrollButton(1);
    up->Reuse(renderer, view_);
    place(up, layout.upY, ngBarLayout::kSmallButtonHeight);
    up->SetEnabled(layout.upEnabled);
  }
}

std::vector<ngBookmarkEntry> ngBookmarkManager::CollectBookmarks(nxBase* const* groups,
                                                                 const uint8_t* globalFlags,
                                                                 int32_t count,
                                                                 const nxBase* shown) {
  // The map does both the sorting and the merging of equal names, with one comparator deciding
  // what counts as equal.
  std::map<nxString, ngBookmarkEntry, Orvane::OVNaturalOrderSortCaseSpace_Less> byName;
  for (int32_t k = 0; groups && k < count; ++k) {
    nxBase* group = groups[k];
    if (!group) continue;
    const bool global = globalFlags && globalFlags[k] != 0;
    // With no shown group only global groups pass. A null flag table means that none is global.
    if (!global && (!shown || group->Parent() != shown)) continue;
    ngBookmarkEntry entry;
    entry.name = group->Name();
    entry.position = k;
    entry.group = group;
    // With "Group 9" at position 1 and "group 9" at position 4, the second emplace does nothing
    // and position 1 is kept.
    byName.emplace(entry.name, entry);  // an equal name already there stays
  }
  std::vector<ngBookmarkEntry> entries;
  for (const auto& named : byName) entries.push_back(named.second);
  return entries;
}
