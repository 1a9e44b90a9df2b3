// Tests of the sequence-locked slot table: what a slot gives back and what it refuses. The
// displaced-vertex store's tests read it from many threads while others write.
#include "nxlib/foundation/seqlock_table.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(SeqlockTable, ASlotGivesBackTheValueOfItsLastKeyOnly) {
  nxSeqlockTable table(4, 2, 3);
  EXPECT_EQ(table.Slots(), 4u);
  EXPECT_EQ(table.Bytes(), 4u * 6u * sizeof(uint64_t));
  const uint64_t a[2] = {1, 2}, b[2] = {1, 3};
  const uint64_t va[3] = {10, 11, 12}, vb[3] = {20, 21, 22};
  uint64_t out[3] = {0, 0, 0};
  // Never written: even a key of zeros misses.
  const uint64_t zeros[2] = {0, 0};
  EXPECT_FALSE(table.Find(1, zeros, out));

  table.Offer(1, a, va);
  ASSERT_TRUE(table.Find(1, a, out));
  EXPECT_EQ(out[0], 10u);
  EXPECT_EQ(out[2], 12u);
  EXPECT_FALSE(table.Find(1, b, out));
  EXPECT_FALSE(table.Find(2, a, out));

  // Another key in the same slot replaces the first.
  table.Offer(1, b, vb);
  EXPECT_FALSE(table.Find(1, a, out));
  ASSERT_TRUE(table.Find(1, b, out));
  EXPECT_EQ(out[1], 21u);
}
