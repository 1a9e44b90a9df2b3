// Tests of the memory filler on small blocks (an automatic fill is never run here: it takes
// what the machine has).
#include "lvlib/prefs/memory_filler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMiB = 1048576;

// Both free calls run on an empty filler first, to show that they return without erasing anything.
// A count of 0 then answers true and adds no entry.
TEST(ApMemoryFiller, SmallestAndLargestGoFirstOfEqualsAndNothingFromEmpty) {
  apMemoryFiller filler;
  filler.FreeSmallestBlock();
  filler.FreeLargestBlock();
  EXPECT_TRUE(filler.AllocateBlockMB(0));
  EXPECT_TRUE(filler.BlockSizes().empty());
  // Two equal blocks of 100 surround the 10, so the later checks can tell which of the equals was
  // erased.
  for (int mb : {100, 10, 100, 1}) ASSERT_TRUE(filler.AllocateBlockMB(mb));
  // Takes the 1 at the end, leaving 100, 10, 100; the next call takes the first 100, leaving 10,
  // 100.
  filler.FreeSmallestBlock();
  EXPECT_EQ(filler.BlockSizes(), (std::vector<uint32_t>{100 * kMiB, 10 * kMiB, 100 * kMiB}));
  filler.FreeLargestBlock();
  EXPECT_EQ(filler.BlockSizes(), (std::vector<uint32_t>{10 * kMiB, 100 * kMiB}));
  filler.FreeAll();
  EXPECT_TRUE(filler.BlockSizes().empty());
}

// One real block of 1 MiB is taken first, so the last check can show that the two failures neither
// added nor removed an entry.
TEST(ApMemoryFiller, ABlockThatCannotBeHadIsReportedAndLeavesTheListAlone) {
  apMemoryFiller filler;
  ASSERT_TRUE(filler.AllocateBlockMB(1));
  testing::internal::CaptureStdout();
  // A negative count is refused before any size is worked out, but its message still carries the
  // count as it was passed.
  EXPECT_FALSE(filler.AllocateBlockMB(-5));
  EXPECT_FALSE(filler.AllocateBlockMB(8192));  // more than a block's 32-bit size holds
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("MemoryFiller : Unable to allocate block -5"), std::string::npos) << out;
  EXPECT_NE(out.find("MemoryFiller : Unable to allocate block 8192"), std::string::npos) << out;
  EXPECT_EQ(filler.BlockSizes(), std::vector<uint32_t>{kMiB});
}

// An allocator that hands out a token array for every size but the failing ones, so no real
// memory is taken.
apMemoryFiller::Allocator FailingAt(std::vector<uint64_t> failingMiB, int* calls) {
  // The sizes are captured by value and outlive the call; the counter is a pointer, so the int
  // behind it must live as long as the allocator is used.
  return [failingMiB, calls](uint64_t bytes) -> std::shared_ptr<uint8_t[]> {
    // Counted before the throw, so refused requests are included.
    ++*calls;
    for (uint64_t mb : failingMiB)
      if (bytes == mb * kMiB) throw std::bad_alloc();
    // One byte stands for the whole block. The filler records the requested size, not the size of
    // the array.
    return std::shared_ptr<uint8_t[]>(new uint8_t[1]);
  };
}

// The calls per size are 3 for 1024, 1 for 500, 2 for 100 and 4 for 10, each including the failing
// one, which makes 10. The total is 2 * 1024 + 100 + 3 * 10 = 2178.
TEST(ApMemoryFiller, AutoFillTakesEachSizeUntilItFailsThenPrintsFourFailuresAndTheTotal) {
  apMemoryFiller filler;
  int calls = 0;
  int bigOnes = 0;
  // 1024 MiB twice, 500 never, 100 once, 10 three times.
  filler.SetAllocator([&](uint64_t bytes) -> std::shared_ptr<uint8_t[]> {
    ++calls;
    const uint64_t mb = bytes / kMiB;
    // The counter moves only on requests for 1024, because && stops earlier for other sizes; it
    // reads 0, 1 and then 2, so the third request throws.
    if ((mb == 1024 && bigOnes++ == 2) || mb == 500) throw std::bad_alloc();
    // The filler adds a block after the allocator returns, so the list seen here excludes the
    // current request. Three blocks mean that 1024 twice and 100 once are already held; six, on
    // the next line, add three of 10.
    if (mb == 100 && filler.BlockSizes().size() == 3) throw std::bad_alloc();
    if (mb == 10 && filler.BlockSizes().size() == 6) throw std::bad_alloc();
    return std::shared_ptr<uint8_t[]>(new uint8_t[1]);
  });
  testing::internal::CaptureStdout();
  filler.AutoFill();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(filler.BlockSizes(), (std::vector<uint32_t>{1024 * kMiB, 1024 * kMiB, 100 * kMiB,
                                                        10 * kMiB, 10 * kMiB, 10 * kMiB}));
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(out,
            "MemoryFiller : Unable to allocate block 1024\n"
            "MemoryFiller : Unable to allocate block 500\n"
            "MemoryFiller : Unable to allocate block 100\n"
            "MemoryFiller : Unable to allocate block 10\n"
            "MemoryFiller : Autofilled 2178 MB\n");
}

// Covers the edge of the 32-bit size and the second catch branch, which prints a message without
// the count.
TEST(ApMemoryFiller, OtherFailuresAreErrorsAnd4096MiBIsRefusedWithoutAnAllocation) {
  apMemoryFiller filler;
  int calls = 0;
  filler.SetAllocator(FailingAt({}, &calls));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(filler.AllocateBlockMB(4096));  // 2^32 bytes: one more than a block holds
  // Still 0 because the size check throws before the allocator is called.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(filler.AllocateBlockMB(4095));
  // A runtime_error is not a bad_alloc, so it reaches the catch-all branch and gives the "Error"
  // line.
  filler.SetAllocator(
      [](uint64_t) -> std::shared_ptr<uint8_t[]> { throw std::runtime_error("not memory"); });
  EXPECT_FALSE(filler.AllocateBlockMB(10));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "MemoryFiller : Unable to allocate block 4096\n"
            "MemoryFiller : Error allocating block\n");
  EXPECT_EQ(filler.BlockSizes(), std::vector<uint32_t>{4095 * kMiB});
}

}  // namespace
