// Tests of the ray ids: every slot's ids stay in its own range, however many rays it traces.
#include "nxlib/raytrace/ray_id.h"

#include <gtest/gtest.h>

#include "nxlib/raytrace/render_state.h"

namespace {

// Puts a slot's counter back after a test moved it.
struct RayIdFixture : testing::Test {
  static constexpr int kSlot = 1;
  uint64_t saved = 0;
  void SetUp() override {
    ASSERT_GT(nxMaxThreads(), kSlot + 1);
    ASSERT_LE(nxMaxThreads(), 1 << (64 - kNxRayIdCountBits));
    saved = nxRayId(kSlot);
  }
  void TearDown() override { nxRayId(kSlot) = saved; }
};

TEST_F(RayIdFixture, ManyTracesOnOneSlotNeverReachTheNextSlotsIds) {
  // Each trace takes a pair; 40000 pairs once ran a slot into its neighbour's first ids.
  nxRayId(kSlot) = nxFirstRayId(kSlot);
  uint64_t last = 0;
  for (int i = 0; i < 40000; ++i) last = nxTakeRayIds(kSlot, 2) + 1;
  EXPECT_EQ(last, nxFirstRayId(kSlot) + 79999);
  EXPECT_LT(last, nxFirstRayId(kSlot + 1));
  EXPECT_EQ(last >> kNxRayIdCountBits, static_cast<uint64_t>(kSlot));
}

TEST_F(RayIdFixture, TheCountWrapsInsideItsOwnSlot) {
  // The count's last value is never handed out: on the highest slot it would be all ones, the
  // stamp of a fresh primitive.
  const uint64_t top = nxFirstRayId(kSlot) - 1 + kNxRayIdCountMask;
  struct Case {
    uint64_t next;
    uint64_t count;
    uint64_t first;  // the id handed out
  } const cases[] = {
      {top - 2, 2, top - 2},              // fits: its last id is one below the top
      {top - 1, 2, nxFirstRayId(kSlot)},  // would reach the top: starts the slot again
      {top - 1, 1, top - 1},
      {top, 1, nxFirstRayId(kSlot)},
  };
  for (const Case& c : cases) {
    nxRayId(kSlot) = c.next;
    const uint64_t first = nxTakeRayIds(kSlot, c.count);
    EXPECT_EQ(first, c.first) << "next " << c.next << " count " << c.count;
    EXPECT_EQ(nxRayId(kSlot), c.first + c.count);
    EXPECT_EQ((first + c.count - 1) >> kNxRayIdCountBits, static_cast<uint64_t>(kSlot));
  }
}

}  // namespace
