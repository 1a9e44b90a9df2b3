/*
 * Drives a node collection through creation, stacking, look-up by client object and deletion, then
 * checks buttons and their hit test. Data and CountedButton raise a counter in the test when they
 * are destroyed, which turns ownership into a number that can be compared. Holding makes an item
 * that already carries a client object, while other steps set the data late or replace it, so a
 * look-up is also checked after its mapping has changed.
 */
#include "lvlib/networkview/ng_node_collection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Data : public ngClientData {
 public:
  Data(const void* object_, int* deletions_) : object(object_), deletions(deletions_) {}
  ~Data() override {
    if (deletions) ++*deletions;
  }
  void* GetClientObject() const override { return const_cast<void*>(object); }
  const void* object;
  int* deletions;
};

// The item takes over the Data, so deleting the item or giving it other data raises the counter,
// if there is one.
ngNode* Holding(ngNodeCollection& items, const void* object, int* deletions = nullptr) {
  ngNode* item = items.CreateItem();
  item->SetClientData(new Data(object, deletions));
  return item;
}

TEST(NgNodeCollection, ListOrderIsStackingOrderAndIndexOfCountsFromOne) {
  ngNodeCollection items;
  ngNode* first = items.CreateItem();
  ngNode* second = items.CreateItem();
  ngNode stranger;
  EXPECT_EQ(items.First(), second);
  EXPECT_EQ(items.IndexOf(second), 1);
  EXPECT_EQ(items.IndexOf(first), 2);
  // An item outside the collection, like null, answers one past the last position: Count() + 1,
  // here 3.
  EXPECT_EQ(items.IndexOf(&stranger), 3);
  EXPECT_EQ(items.IndexOf(nullptr), 3);
  items.BringToFront(first);
  EXPECT_EQ(items.IndexOf(first), 1);
  items.BringToFront(&stranger);
  items.BringToFront(nullptr);
  EXPECT_EQ(items.Count(), 2u);
  EXPECT_EQ(items.IndexOf(second), 2);
}

TEST(NgNodeCollection, FindItemMapsClientObjectsAndTheFrontWins) {
  ngNodeCollection items;
  int a = 0, b = 0;
  EXPECT_EQ(items.FindItem(&a), nullptr);
  ngNode* back = Holding(items, &a);
  ngNode* other = Holding(items, &b);
  ngNode* front = Holding(items, &a);
  EXPECT_EQ(items.FindItem(&a), front);
  EXPECT_EQ(items.FindItem(&b), other);
  EXPECT_EQ(items.FindItem(nullptr), nullptr);
  // FindItem has already answered front for this object, so the new stacking order must replace
  // that answer.
  items.BringToFront(back);
  EXPECT_EQ(items.FindItem(&a), back);
}

TEST(NgNodeCollection, FindItemAfterADeletionOrLateClientData) {
  ngNodeCollection items;
  int a = 0, b = 0, deletions = 0;
  ngNode* first = Holding(items, &a, &deletions);
  ngNode* second = Holding(items, &a, &deletions);
  EXPECT_EQ(items.FindItem(&a), second);
  items.DeleteItem(second);
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(items.FindItem(&a), first);
  // An item whose data arrives after a look-up is still found.
  ngNode* late = items.CreateItem();
  EXPECT_EQ(items.FindItem(&a), first);
  late->SetClientData(new Data(&b, &deletions));
  EXPECT_EQ(items.FindItem(&b), late);
  // Data replaced under the map answers the new object only.
  late->SetClientData(new Data(&a, &deletions));
  // One for the data of the deleted second item and one for the b data just replaced.
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(items.FindItem(&b), nullptr);
  EXPECT_EQ(items.FindItem(&a), late);
  items.DeleteItem(nullptr);
  ngNode stranger;
  items.DeleteItem(&stranger);
  EXPECT_EQ(items.Count(), 2u);
  // The counter is declared after the collection and so destroyed before it; the remaining Data
  // must go here, while the counter still exists.
  items.DeleteAll();
  EXPECT_EQ(deletions, 4);
  EXPECT_EQ(items.FindItem(&a), nullptr);
}

}  // namespace

namespace {

class CountedButton : public ngItem {
 public:
  explicit CountedButton(int* deletions_) : deletions(deletions_) {}
  ~CountedButton() override { ++*deletions; }
  void Draw() override {}
  int* deletions;
};

TEST(NgNodeCollection, ButtonsGoToTheFrontAndAreDeletedWithTheCollection) {
  int deletions = 0;
  {
    ngNodeCollection items;
    auto* first = new CountedButton(&deletions);
    auto* second = new CountedButton(&deletions);
    items.AddButton(first);
    items.AddButton(second);
    EXPECT_NE(first->GetListEntry(), nullptr);
    std::vector<ngItem*> order;
    items.ForEachButton([&order](ngItem* button) { order.push_back(button); });
    EXPECT_EQ(order, std::vector<ngItem*>({second, first}));
    items.DeleteAllButtons();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(items.ButtonCount(), 0u);
    // This button is left to the collection's destructor at the end of the block, which takes the
    // count from 2 to 3.
    items.AddButton(new CountedButton(&deletions));
  }
  EXPECT_EQ(deletions, 3);
}

TEST(NgItem, HitTestIncludesTheEdges) {
  int deletions = 0;
  CountedButton button(&deletions);
  button.x = 10;
  button.y = 5;
  EXPECT_EQ(button.width, 20);
  EXPECT_TRUE(button.HitTest(10, 5));
  // With x 10 and width 20 the button spans 10 to 30, both ends included, so 30.5 misses.
  EXPECT_TRUE(button.HitTest(30, 25));
  EXPECT_FALSE(button.HitTest(30.5f, 25));
  EXPECT_FALSE(button.HitTest(10, 4.5f));
  EXPECT_TRUE(button.GetTooltipText().empty());
}

}  // namespace
