// Tests of nxBlockArray: block layout, stable element addresses and teardown.
#include "nxlib/accel/block_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks element addresses by comparing pointers, and whole-block construction and destruction
// through Counted's static tallies, which outlive each array and so are zeroed before use.
struct Counted {
  Counted() { ++made; }
  ~Counted() { ++destroyed; }
  int value = -1;
  static inline int made = 0;
  static inline int destroyed = 0;
};

TEST(BlockArray, FirstAppendMakesBlockZero) {
  nxBlockArray<int> a;
  a.Init(256);
  EXPECT_EQ(a.Count(), 0u);
  int* first = a.Append();
  EXPECT_EQ(a.Count(), 1u);
  EXPECT_EQ(a.At(0), first);
  // The zero comes from the trailing () in Append's new T[blockSize_](), which value-initialises
  // plain ints.
  EXPECT_EQ(*first, 0) << "elements come default-constructed";
  a.FreeAll();
}

TEST(BlockArray, Append257StartsBlockOneAndAt256IsItsFirstElement) {
  nxBlockArray<int> a;
  a.Init(256);
  std::vector<int*> got;
  for (int i = 0; i < 257; ++i) got.push_back(a.Append());
  // Block 0 is contiguous; element 256 begins a separate block.
  EXPECT_EQ(got[255], got[0] + 255);
  // 256 / 256 picks block 1 and 256 % 256 its element 0.
  EXPECT_EQ(a.At(256), got[256]);
  EXPECT_EQ(a.At(255), got[255]);
  EXPECT_EQ(a.Count(), 257u);
  // Identifiers handed out as count after append read back with At(id - 1).
  for (uint64_t id = 1; id <= a.Count(); ++id) EXPECT_EQ(a.At(id - 1), got[id - 1]);
  a.FreeAll();
}

TEST(BlockArray, EarlyPointersStayValidAcrossThousandsOfAppends) {
  nxBlockArray<int> a;
  a.Init(4);
  int* early = a.Append();
  *early = 42;
  // 5001 elements at 4 per block take 1251 blocks, so the block table regrows repeatedly; only its
  // owning pointers move, not the elements.
  for (int i = 0; i < 5000; ++i) *a.Append() = i;
  EXPECT_EQ(a.At(0), early);
  EXPECT_EQ(*early, 42);
  // early holds index 0, so the loop's value i lands at index i + 1.
  EXPECT_EQ(*a.At(4000), 3999);
  a.FreeAll();
}

TEST(BlockArray, BlocksAreMadeWholeAndFreedWholeByFreeAll) {
  Counted::made = Counted::destroyed = 0;
  {
    nxBlockArray<Counted> a;
    a.Init(8);
    a.FreeAll();  // nothing appended: only the empty table
    EXPECT_EQ(Counted::made, 0);
  }
  {
    nxBlockArray<Counted> a;
    a.Init(8);
    for (int i = 0; i < 9; ++i) a.Append();
    // Index 8 opens the second block, whose 8 elements are all constructed though one is handed
    // out.
    EXPECT_EQ(Counted::made, 16) << "two whole blocks";
    a.FreeAll();
    EXPECT_EQ(Counted::destroyed, 16) << "elements past the count too";
    EXPECT_EQ(a.Count(), 9u) << "FreeAll leaves the count";
  }
  // The array's destructor ran after FreeAll and found an empty table, so nothing was destroyed
  // twice.
  EXPECT_EQ(Counted::destroyed, 16);
}

}  // namespace
