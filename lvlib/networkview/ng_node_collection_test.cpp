#include "lvlib/networkview/ng_node_collection.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(items.FindItem(&b), nullptr);
  EXPECT_EQ(items.FindItem(&a), late);
  items.DeleteItem(nullptr);
  ngNode stranger;
  items.DeleteItem(&stranger);
  EXPECT_EQ(items.Count(), 2u);
  items.DeleteAll();
  EXPECT_EQ(deletions, 4);
  EXPECT_EQ(items.FindItem(&a), nullptr);
}

}  // namespace
