// Tests of the memory filler on small blocks (an automatic fill is never run here: it takes
// what the machine has).
#include "lvlib/prefs/memory_filler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kMiB = 1048576;

TEST(ApMemoryFiller, SmallestAndLargestGoFirstOfEqualsAndNothingFromEmpty) {
  apMemoryFiller filler;
  filler.FreeSmallestBlock();
  filler.FreeLargestBlock();
  EXPECT_TRUE(filler.AllocateBlockMB(0));
  EXPECT_TRUE(filler.BlockSizes().empty());
  for (int mb : {100, 10, 100, 1}) ASSERT_TRUE(filler.AllocateBlockMB(mb));
  filler.FreeSmallestBlock();
  EXPECT_EQ(filler.BlockSizes(), (std::vector<uint32_t>{100 * kMiB, 10 * kMiB, 100 * kMiB}));
  filler.FreeLargestBlock();
  EXPECT_EQ(filler.BlockSizes(), (std::vector<uint32_t>{10 * kMiB, 100 * kMiB}));
  filler.FreeAll();
  EXPECT_TRUE(filler.BlockSizes().empty());
}

TEST(ApMemoryFiller, ABlockThatCannotBeHadIsReportedAndLeavesTheListAlone) {
  apMemoryFiller filler;
  ASSERT_TRUE(filler.AllocateBlockMB(1));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(filler.AllocateBlockMB(-5));
  EXPECT_FALSE(filler.AllocateBlockMB(8192));  // more than a block's 32-bit size holds
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("MemoryFiller : Unable to allocate block -5"), std::string::npos) << out;
  EXPECT_NE(out.find("MemoryFiller : Unable to allocate block 8192"), std::string::npos) << out;
  EXPECT_EQ(filler.BlockSizes(), std::vector<uint32_t>{kMiB});
}

}  // namespace
