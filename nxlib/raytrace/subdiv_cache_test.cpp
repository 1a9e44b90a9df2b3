// Tests of the subdivision cache's budget, roots, flushes and allocation failures.
#include "nxlib/raytrace/subdiv_cache.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/scene_elements.h"

namespace {

nxSubdivRootRecord Root(const nxTri* tri) {
  nxSubdivRootRecord r;
  r.material = 3;
  r.sceneTri = tri;
  return r;
}

TEST(SubdivCache, CapacityIsTheMostSlotsWhoseBlocksFitTheBudget) {
  // A slot is one render triangle in a triangle block and one split node in a node block.
  const int64_t slotBytes = sizeof(nxRenderTri) + sizeof(nxTriSplitNode);
  EXPECT_EQ(nxSubdivCache::CapacityForMiB(0), 0);
  EXPECT_EQ(nxSubdivCache::CapacityForMiB(-1), 0);
  for (int mib : {1, nxSubdivCache::kWorkingMiB, 4096, 65536}) {
    SCOPED_TRACE(mib);
    const int64_t budget = static_cast<int64_t>(mib) * 1048576;
    const int64_t capacity = nxSubdivCache::CapacityForMiB(mib);
    EXPECT_LE(capacity * slotBytes, budget);
    EXPECT_GT((capacity + 1) * slotBytes, budget);
  }
}

TEST(SubdivCache, OneMiBServesItsCapacityThenIsFull) {
  nxSubdivCache cache(nullptr, 1, true);
  EXPECT_TRUE(cache.IsPrepared());
  const int64_t capacity = nxSubdivCache::CapacityForMiB(1);
  EXPECT_EQ(cache.Capacity(), capacity);
  nxTri tri{};
  nxTriSplitNode* first = cache.AllocateBlock(Root(&tri), nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->radius, -1.0);
  EXPECT_EQ(first->longestEdge, -1.0);
  EXPECT_EQ(first->parent, nullptr);
  ASSERT_NE(first->tri, nullptr);
  EXPECT_EQ(first->tri->material, 3);
  EXPECT_EQ(first->tri->source, &tri);
  EXPECT_EQ(first->tri->edgeValues[2], -1.0);
  for (int64_t k = 1; k < capacity; ++k) ASSERT_NE(cache.AllocateBlock(Root(&tri), first), nullptr);
  EXPECT_FALSE(cache.IsFull());
  EXPECT_EQ(cache.AllocateBlock(Root(&tri), first), nullptr);
  EXPECT_TRUE(cache.IsFull());
  EXPECT_FALSE(cache.AllocationFailed());
}

TEST(SubdivCache, RootsAreUniquePerSceneTriangle) {
  nxSubdivCache cache(nullptr, 1, false);
  nxTri a{}, b{};
  nxTriSplitNode* rootA = cache.AllocateBlock(Root(&a), nullptr);
  nxTriSplitNode* again = cache.AllocateBlock(Root(&a), nullptr);
  nxTriSplitNode* child = cache.AllocateBlock(Root(&b), rootA);
  EXPECT_NE(again, rootA);
  EXPECT_EQ(cache.Find(&a), rootA);
  EXPECT_EQ(cache.Find(&b), nullptr);  // a child is no root
  EXPECT_EQ(child->parent, rootA);
}

TEST(SubdivCache, ZeroBudgetRefusesEverySlotAndNeverTrims) {
  nxSubdivCache cache(nullptr, 0, true);
  nxTri tri{};
  EXPECT_EQ(cache.AllocateBlock(Root(&tri), nullptr), nullptr);
  EXPECT_TRUE(cache.IsFull());
  cache.Trim();
  EXPECT_TRUE(cache.IsFull());
}

// A cache of 2 MiB flushes at floor(0.9 x its capacity).
TEST(SubdivCache, TrimFlushesAtNinetyPercentOnlyWithoutUsers) {
  nxSubdivCache cache(nullptr, 2, false);
  ASSERT_EQ(cache.Capacity(), nxSubdivCache::CapacityForMiB(2));
  const int64_t threshold = cache.Capacity() * 9 / 10;  // floor(0.9 x capacity)
  nxTri tri{};
  nxSubdivCacheClient client(&cache, nullptr);
  client.RayCode(5).lastHitGroup = reinterpret_cast<nxGeomGroup*>(&tri);
  for (int64_t k = 0; k + 1 < threshold; ++k) cache.AllocateBlock(Root(&tri), nullptr);
  cache.Trim();
  EXPECT_EQ(cache.Used(), threshold - 1);  // below the threshold
  cache.AllocateBlock(Root(&tri), nullptr);

  // A use still open is this thread's own: Trim returns at once and flushes later.
  cache.BeginUse();
  cache.Trim();
  EXPECT_EQ(cache.Used(), threshold);
  cache.EndUse();
  cache.Trim();
  EXPECT_EQ(cache.Used(), 0);
  EXPECT_EQ(cache.Find(&tri), nullptr);
  EXPECT_EQ(client.RayCode(5).lastHitGroup, nullptr);
  EXPECT_DOUBLE_EQ(client.RayCode(5).radiusScale, 2.0);
  EXPECT_NE(cache.AllocateBlock(Root(&tri), nullptr), nullptr);
}

// A budget above the working size is a limit: the cache flushes at 90 % of the working size,
// and a use still open may grow beyond it up to the budget.
TEST(SubdivCache, ALargeBudgetFlushesAtTheWorkingSizeAndStaysTheLimitOfAUse) {
  nxSubdivCache cache(nullptr, 4 * nxSubdivCache::kWorkingMiB, false);
  const int64_t working = nxSubdivCache::CapacityForMiB(nxSubdivCache::kWorkingMiB);
  const int64_t threshold = static_cast<int64_t>(static_cast<double>(working) * 0.9);
  nxTri tri{};
  cache.BeginUse();
  for (int64_t k = 0; k < threshold + 10; ++k)
    ASSERT_NE(cache.AllocateBlock(Root(&tri), nullptr), nullptr);
  cache.Trim();
  EXPECT_EQ(cache.Used(), threshold + 10);  // not while the use is open
  EXPECT_FALSE(cache.IsFull());
  cache.EndUse();
  cache.Trim();
  EXPECT_EQ(cache.Used(), 0);
}

// The workers share one working size: fewer workers flush later each, never earlier than at
// the per-worker floor.
TEST(SubdivCache, TheWorkersShareOneWorkingSize) {
  const struct {
    int workers, mib;
  } cases[] = {{0, 320}, {1, 320}, {2, 160}, {4, 80}, {8, 40}, {16, 40}};
  for (const auto& c : cases)
    EXPECT_EQ(nxSubdivCache::WorkingMiBFor(c.workers), c.mib) << c.workers << " workers";

  const int mib = 2 * nxSubdivCache::kWorkingMiB;
  nxSubdivCache cache(nullptr, 4 * mib, false, mib);
  const auto threshold = [](int m) {
    return static_cast<int64_t>(static_cast<double>(nxSubdivCache::CapacityForMiB(m)) * 0.9);
  };
  nxTri tri{};
  for (int64_t k = 0; k < threshold(nxSubdivCache::kWorkingMiB); ++k)
    ASSERT_NE(cache.AllocateBlock(Root(&tri), nullptr), nullptr);
  cache.Trim();
  EXPECT_EQ(cache.Used(), threshold(nxSubdivCache::kWorkingMiB));  // below its own flush point
  while (cache.Used() < threshold(mib))
    ASSERT_NE(cache.AllocateBlock(Root(&tri), nullptr), nullptr);
  cache.Trim();
  EXPECT_EQ(cache.Used(), 0);
}

TEST(SubdivCache, BlockFailureReportsOncePerPrepareAndThrows) {
  nxSubdivCache cache(nullptr, 2, false);
  cache.SetBlockLimitForTests(1);
  nxTri tri{};
  for (int k = 0; k < nxSubdivCache::kBlockSlots; ++k)
    ASSERT_NE(cache.AllocateBlock(Root(&tri), nullptr), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_THROW(cache.AllocateBlock(Root(&tri), nullptr), std::bad_alloc);
  EXPECT_THROW(cache.AllocateBlock(Root(&tri), nullptr), std::bad_alloc);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string message =
      "ERROR: Unable to allocate memory for subdiv cache. You may be able to avoid this error by "
      "reducing the size of the subdiv cache in your render settings.";
  EXPECT_NE(err.find(message), std::string::npos);
  EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos);
  EXPECT_TRUE(cache.AllocationFailed());
  EXPECT_TRUE(cache.IsFull());
  // The lock was given back on the way out.
  EXPECT_TRUE(cache.IsPrepared());
  // Below the threshold a full cache stays as it is.
  cache.Trim();
  EXPECT_TRUE(cache.AllocationFailed());
}

TEST(SubdivCache, PreallocationFailureIsReportedOnceAndTheCacheStaysUsable) {
  nxSubdivCache cache(nullptr, 3, true);  // three block pairs, all made at construction
  cache.SetBlockLimitForTests(0);
  cache.Clear(false);
  testing::internal::CaptureStderr();
  cache.Prepare();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string message = "ERROR: Unable to allocate memory for subdiv cache.";
  ASSERT_NE(err.find(message), std::string::npos);
  EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos);
  EXPECT_TRUE(cache.AllocationFailed());
  EXPECT_FALSE(cache.IsFull());
  cache.SetBlockLimitForTests(-1);
  nxTri tri{};
  EXPECT_NE(cache.AllocateBlock(Root(&tri), nullptr), nullptr);
}

TEST(SubdivCacheClient, RowsAndRayCodesAfterAttachAndRelease) {
  nxSubdivCache cache(nullptr, 1, false);
  nxSubdivCacheClient client(&cache, nullptr);
  EXPECT_TRUE(client.IsAttached());
  // Rows take their candidate storage when they first collect.
  EXPECT_TRUE(client.RowAt(999).candidates.empty());
  EXPECT_EQ(client.nextRow, 0);
  client.RowAt(3).rayCode = 7;
  client.RayCode(7).rows = {3, 4, 3};
  client.RayCode(7).radiusScale = 5.0;
  client.nextRow = 12;
  client.ReleaseRow(4);  // a free row: nothing happens
  EXPECT_EQ(client.RayCode(7).rows.size(), 3u);
  client.ReleaseAll();
  EXPECT_EQ(client.RowAt(3).rayCode, 0);
  EXPECT_EQ(client.RayCode(7).rows, std::vector<int>{4});
  EXPECT_EQ(client.nextRow, 12);
  EXPECT_DOUBLE_EQ(client.RayCode(7).radiusScale, 5.0);
  client.Detach();
  EXPECT_FALSE(client.IsAttached());
}

}  // namespace
