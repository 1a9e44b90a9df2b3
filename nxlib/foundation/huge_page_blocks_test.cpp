// Tests of the huge-page block store: blocks of whole pages, reused, and pages given back.
#include "nxlib/foundation/huge_page_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr size_t kNodeBlock = 168000;  // a subdivision cache's node block

TEST(HugePageBlocks, BlocksLieApartInsideAlignedPages) {
  nxHugePageBlocks blocks(kNodeBlock);
  EXPECT_EQ(blocks.BlocksPerPage(), 12u);
  std::vector<char*> taken;
  std::set<uintptr_t> pages;
  for (size_t k = 0; k < 2 * blocks.BlocksPerPage() + 1; ++k) {
    char* b = static_cast<char*>(blocks.Take());
    ASSERT_NE(b, nullptr);
    const auto at = reinterpret_cast<uintptr_t>(b);
    EXPECT_EQ(at % 64, 0u);
    const uintptr_t page = at & ~(uintptr_t{nxHugePageBlocks::kPageBytes} - 1);
    // The whole block lies in its page, and no other block overlaps it.
    EXPECT_LE(at + kNodeBlock, page + nxHugePageBlocks::kPageBytes);
    for (char* other : taken) {
      const auto o = reinterpret_cast<uintptr_t>(other);
      EXPECT_TRUE(o + kNodeBlock <= at || at + kNodeBlock <= o);
    }
    EXPECT_EQ(b[0], 0);
    std::memset(b, 0x5a, kNodeBlock);
    taken.push_back(b);
    pages.insert(page);
  }
  EXPECT_EQ(pages.size(), 3u);
  EXPECT_EQ(blocks.PagesHeld(), 3u);
  EXPECT_EQ(blocks.BlocksOut(), taken.size());
  for (char* b : taken) blocks.Give(b);
  EXPECT_EQ(blocks.BlocksOut(), 0u);
}

TEST(HugePageBlocks, EmptyPagesGoBackToTheSystemButOne) {
  nxHugePageBlocks blocks(kNodeBlock);
  std::vector<void*> taken;
  for (size_t k = 0; k < 3 * blocks.BlocksPerPage(); ++k) taken.push_back(blocks.Take());
  ASSERT_EQ(blocks.PagesHeld(), 3u);
  for (void* b : taken) blocks.Give(b);
  // One empty page is kept against a block taken and given back in turn.
  EXPECT_EQ(blocks.PagesHeld(), 1u);
  void* again = blocks.Take();
  EXPECT_EQ(blocks.PagesHeld(), 1u);
  blocks.Give(again);
  blocks.Give(again);  // given twice: the second is ignored
  EXPECT_EQ(blocks.BlocksOut(), 0u);
  EXPECT_EQ(blocks.PagesHeld(), 1u);
}

TEST(HugePageBlocks, AGivenBlockIsTakenAgain) {
  nxHugePageBlocks blocks(kNodeBlock);
  void* first = blocks.Take();
  void* second = blocks.Take();
  blocks.Give(first);
  EXPECT_EQ(blocks.Take(), first);
  blocks.Give(first);
  // Given twice while its page has another block out: still handed to one taker only.
  blocks.Give(first);
  EXPECT_EQ(blocks.BlocksOut(), 1u);
  void* third = blocks.Take();
  void* fourth = blocks.Take();
  EXPECT_NE(third, fourth);
  blocks.Give(third);
  blocks.Give(fourth);
  blocks.Give(second);
  blocks.Give(nullptr);
  EXPECT_EQ(blocks.BlocksOut(), 0u);
}

}  // namespace
