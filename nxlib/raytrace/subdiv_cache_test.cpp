// Tests of the subdivision cache's budget, roots, flushes and allocation failures.
#include "nxlib/raytrace/subdiv_cache.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <memory>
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

// A node as a split's children take theirs: every other one with the corner record the two
// share, so that each node is one slot of the budget.
nxTriSplitNode* Slot(nxSubdivCache& cache, const nxTri* tri, nxTriSplitNode* parent = nullptr) {
  const bool first = cache.Used() % 2 == 0;
  nxTriSplitNode* node = cache.AllocateBlock(Root(tri), parent, first ? 1 : 0);
  if (node && first && !cache.TakeVertex()) return nullptr;
  return node;
}

TEST(SubdivCache, CapacityIsTheMostSlotsWhoseBlocksFitTheBudget) {
  // A slot is one triangle in a triangle block, one split node in a node block and half a corner
  // record in a record block.
  const int64_t slotBytes =
      sizeof(nxCachedTri) + sizeof(nxTriSplitNode) + sizeof(nxCachedVertex) / 2;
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

// Nodes made as a split's children are, two at a time with the one record they share, fill the
// budget to its capacity; a node needing more records than are left is refused.
TEST(SubdivCache, OneMiBServesItsCapacityThenIsFull) {
  nxSubdivCache cache(nullptr, 1, true);
  EXPECT_TRUE(cache.IsPrepared());
  const int64_t capacity = nxSubdivCache::CapacityForMiB(1);
  EXPECT_EQ(cache.Capacity(), capacity);
  nxTri tri{};
  nxTriSplitNode* first = cache.AllocateBlock(Root(&tri), nullptr, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->radius, -1.0);
  EXPECT_EQ(first->longestEdge, -1.0);
  EXPECT_EQ(first->parent, nullptr);
  ASSERT_NE(first->tri, nullptr);
  EXPECT_EQ(first->tri->material, 3);
  EXPECT_EQ(first->tri->source, &tri);
  EXPECT_EQ(first->tri->edgeValues[2], -1.0);
  EXPECT_EQ(first->tri->corners[0], nullptr);
  ASSERT_NE(cache.TakeVertex(), nullptr);
  int64_t nodes = 1;
  while (nodes + 1 < capacity) {
    const bool second = nodes % 2 == 1;
    ASSERT_NE(cache.AllocateBlock(Root(&tri), first, second ? 0 : 1), nullptr) << nodes;
    ++nodes;
    if (!second) {
      ASSERT_NE(cache.TakeVertex(), nullptr);
    }
  }
  EXPECT_FALSE(cache.IsFull());
  // The last node made was a first child: the room left takes a node and its triangle, not a
  // record besides.
  ASSERT_EQ(capacity % 2, 0);
  EXPECT_EQ(cache.AllocateBlock(Root(&tri), first, 1), nullptr);
  EXPECT_NE(cache.AllocateBlock(Root(&tri), first, 0), nullptr);
  EXPECT_EQ(cache.Footprint(), capacity);
  EXPECT_EQ(cache.AllocateBlock(Root(&tri), first, 0), nullptr);
  EXPECT_EQ(cache.TakeVertex(), nullptr);
  EXPECT_TRUE(cache.IsFull());
  EXPECT_FALSE(cache.AllocationFailed());

  // A root's three records count too: what held two nodes holds one root.
  cache.Clear(true);
  cache.Prepare();
  int64_t roots = 0;
  while (cache.AllocateBlock(Root(&tri), nullptr, 3)) {
    for (int k = 0; k < 3; ++k) ASSERT_NE(cache.TakeVertex(), nullptr);
    ++roots;
  }
  const int64_t rootBytes = static_cast<int64_t>(sizeof(nxTriSplitNode) + sizeof(nxCachedTri) +
                                                 3 * sizeof(nxCachedVertex));
  EXPECT_EQ(roots, capacity * nxSubdivCache::kBytesPerSlot / rootBytes);
  EXPECT_TRUE(cache.IsFull());
}

// A released triangle's slot goes to the next node, and the budget counts the triangles and
// records the nodes still hold: with the triangles of split nodes given up, more nodes fit.
TEST(SubdivCache, ReleasedTrianglesServeTheNextNodesAndTheBudgetCountsBytes) {
  nxSubdivCache cache(nullptr, 1, false);
  cache.SetReleasesSplitTriangles(true);
  nxTri tri{};
  nxTriSplitNode* parent = Slot(cache, &tri);
  ASSERT_NE(parent, nullptr);
  nxCachedTri* slot = parent->tri;
  // Without both children nothing is released.
  cache.ReleaseTriangle(*parent);
  EXPECT_EQ(parent->tri, slot);
  for (nxTriSplitNode*& child : parent->children) child = Slot(cache, &tri, parent);
  cache.ReleaseTriangle(*parent);
  EXPECT_EQ(parent->tri, nullptr);
  EXPECT_EQ(cache.Used(), 3);
  EXPECT_EQ(cache.Footprint(), 3) << "the slot is still the cache's";
  nxTriSplitNode* next = Slot(cache, &tri, parent);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->tri, slot);
  EXPECT_EQ(next->tri->source, &tri);

  // Binary trees whose split nodes gave their triangles up, until the budget is spent.
  cache.Clear(true);
  cache.Prepare();
  std::vector<nxTriSplitNode*> open{cache.AllocateBlock(Root(&tri), nullptr)};
  int64_t nodes = 1;
  for (size_t k = 0; k < open.size(); ++k) {
    // The first child with room for the record the two share.
    nxTriSplitNode* a = cache.AllocateBlock(Root(&tri), open[k], 1);
    if (a) {
      ASSERT_NE(cache.TakeVertex(), nullptr);
    }
    nxTriSplitNode* b = a ? cache.AllocateBlock(Root(&tri), open[k]) : nullptr;
    if (!b) break;
    open[k]->children[0] = a;
    open[k]->children[1] = b;
    cache.ReleaseTriangle(*open[k]);
    open.push_back(a);
    open.push_back(b);
    nodes += 2;
  }
  EXPECT_TRUE(cache.IsFull());
  EXPECT_LE(cache.Used() - nodes, 1) << "at most a first child without its sibling";
  const int64_t bytes = static_cast<int64_t>(sizeof(nxTriSplitNode) + sizeof(nxCachedTri) / 2 +
                                             sizeof(nxCachedVertex) / 2);
  EXPECT_GE(cache.Used(),
            nxSubdivCache::CapacityForMiB(1) * nxSubdivCache::kBytesPerSlot / bytes * 99 / 100);
  EXPECT_LE(cache.Footprint(), cache.Capacity());
  // The room a node and a triangle did not fit in holds at most one triangle more.
  int extra = 0;
  while (extra < 3 && cache.TakeTriangle()) ++extra;
  EXPECT_LE(extra, 1);
  EXPECT_EQ(cache.TakeTriangle(), nullptr) << "a full cache has no triangle to give back";
  // A flush starts again from the blocks' first slots.
  cache.Clear(true);
  cache.Prepare();
  EXPECT_EQ(cache.Footprint(), 0);
  EXPECT_NE(cache.TakeTriangle(), nullptr);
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

// A node just handed out goes back with its triangle: the next allocation takes both slots, and
// a root given back is no root any more. Only the last node handed out can go back.
TEST(SubdivCache, TheLastNodeGivenBackServesTheNextAllocation) {
  for (const bool released : {false, true}) {
    SCOPED_TRACE(released ? "triangle from the released ones" : "triangle from the blocks");
    nxSubdivCache cache(nullptr, 1, false);
    cache.SetReleasesSplitTriangles(true);
    nxTri tri{}, other{};
    nxTriSplitNode* root = cache.AllocateBlock(Root(&tri), nullptr);
    ASSERT_NE(root, nullptr);
    nxCachedTri* spare = nullptr;
    if (released) {
      for (nxTriSplitNode*& child : root->children) child = cache.AllocateBlock(Root(&tri), root);
      spare = root->tri;
      cache.ReleaseTriangle(*root);
      ASSERT_EQ(root->tri, nullptr);
    }
    const int64_t used = cache.Used(), footprint = cache.Footprint();
    nxTriSplitNode* node = cache.AllocateBlock(Root(&other), nullptr);
    ASSERT_NE(node, nullptr);
    nxCachedTri* slot = node->tri;
    if (released) {
      EXPECT_EQ(slot, spare);
    }
    EXPECT_EQ(cache.Find(&other), node);
    cache.GiveBackBlock(node);
    EXPECT_EQ(cache.Used(), used);
    EXPECT_EQ(cache.Footprint(), footprint);
    EXPECT_EQ(cache.Find(&other), nullptr);
    nxTriSplitNode* next = cache.AllocateBlock(Root(&tri), root);
    EXPECT_EQ(next, node);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->tri, slot);
    EXPECT_EQ(next->parent, root);
    // An earlier node stays where it is.
    cache.GiveBackBlock(root);
    EXPECT_EQ(cache.Used(), used + 1);
    EXPECT_EQ(cache.Find(&tri), root);
  }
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
  for (int64_t k = 0; k + 1 < threshold; ++k) Slot(cache, &tri);
  cache.Trim();
  EXPECT_EQ(cache.Used(), threshold - 1);  // below the threshold
  Slot(cache, &tri);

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
  EXPECT_NE(Slot(cache, &tri), nullptr);
}

// A budget above the working size is a limit: the cache flushes at 90 % of the working size,
// and a use still open may grow beyond it up to the budget.
TEST(SubdivCache, ALargeBudgetFlushesAtTheWorkingSizeAndStaysTheLimitOfAUse) {
  nxSubdivCache cache(nullptr, 4 * nxSubdivCache::kWorkingMiB, false);
  const int64_t working = nxSubdivCache::CapacityForMiB(nxSubdivCache::kWorkingMiB);
  const int64_t threshold = static_cast<int64_t>(static_cast<double>(working) * 0.9);
  nxTri tri{};
  cache.BeginUse();
  for (int64_t k = 0; k < threshold + 10; ++k) ASSERT_NE(Slot(cache, &tri), nullptr);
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
  } cases[] = {{0, 192}, {1, 192}, {2, 96}, {4, 48}, {8, 24}, {12, 16}, {16, 16}, {32, 16}};
  for (const auto& c : cases)
    EXPECT_EQ(nxSubdivCache::WorkingMiBFor(c.workers), c.mib) << c.workers << " workers";

  // The row stores too, between the least a worker keeps and the most one client may.
  const struct {
    int workers, candidates;
  } stores[] = {{0, 1 << 18}, {1, 1 << 18},  {4, 1 << 18},
                {8, 1 << 17}, {16, 1 << 16}, {64, 1 << 16}};
  for (const auto& c : stores)
    EXPECT_EQ(nxSubdivCacheClient::StoreCandidatesFor(c.workers), c.candidates)
        << c.workers << " workers";

  const int mib = 2 * nxSubdivCache::kWorkingMiB;
  nxSubdivCache cache(nullptr, 4 * mib, false, mib);
  const auto threshold = [](int m) {
    return static_cast<int64_t>(static_cast<double>(nxSubdivCache::CapacityForMiB(m)) * 0.9);
  };
  nxTri tri{};
  for (int64_t k = 0; k < threshold(nxSubdivCache::kWorkingMiB); ++k)
    ASSERT_NE(Slot(cache, &tri), nullptr);
  cache.Trim();
  EXPECT_EQ(cache.Used(), threshold(nxSubdivCache::kWorkingMiB));  // below its own flush point
  while (cache.Used() < threshold(mib)) ASSERT_NE(Slot(cache, &tri), nullptr);
  cache.Trim();
  EXPECT_EQ(cache.Used(), 0);
}

// Caches sharing a budget: past its working size one goes on growing while the budget has
// room, up to 90 % of its own size setting, and flushes once the others fill it; the budget
// counts the blocks each holds and their working sizes, and forgets a cache that is gone.
TEST(SubdivCache, ASharedBudgetLetsACacheGrowWhileTheOthersLeaveRoom) {
  const int workingMiB = 1;
  const int64_t working = nxSubdivCache::CapacityForMiB(workingMiB);
  const int64_t flushPoint = static_cast<int64_t>(static_cast<double>(working) * 0.9);
  auto budget = std::make_shared<nxSubdivCacheBudget>();
  nxTri tri{};
  auto grow = [&](nxSubdivCache& cache, int64_t used) {
    while (cache.Used() < used) ASSERT_NE(Slot(cache, &tri), nullptr);
  };

  nxSubdivCache busy(nullptr, 8, false, workingMiB);
  auto idle = std::make_unique<nxSubdivCache>(nullptr, 8, false, workingMiB);
  busy.ShareBudget(budget);
  idle->ShareBudget(budget);
  const int64_t reserved = budget->Reserved();
  EXPECT_GE(reserved, 2 * working * nxSubdivCache::kBytesPerSlot);
  EXPECT_EQ(budget->Held(), 0);

  // Past its own flush point, with the idle cache's share free.
  grow(busy, flushPoint + 10);
  EXPECT_EQ(budget->Held(), busy.HeldBytes());
  busy.Trim();
  EXPECT_EQ(busy.Used(), flushPoint + 10);
  // Up to where the budget has no room left: then it flushes.
  while (budget->HasRoom()) ASSERT_NE(Slot(busy, &tri), nullptr);
  const int64_t alone = busy.Used();
  busy.Trim();
  EXPECT_EQ(busy.Used(), 0);
  EXPECT_EQ(budget->Held(), 0);

  // With the other cache holding its share the room ends sooner; a cache at its own flush point
  // or below never flushes for the others.
  grow(busy, flushPoint + 10);
  grow(*idle, flushPoint - 1);
  while (budget->HasRoom()) ASSERT_NE(Slot(busy, &tri), nullptr);
  EXPECT_LT(busy.Used(), alone);
  idle->Trim();
  EXPECT_EQ(idle->Used(), flushPoint - 1);
  busy.Trim();
  EXPECT_EQ(busy.Used(), 0);

  // Gone, it leaves neither reservation nor blocks behind.
  idle.reset();
  EXPECT_EQ(budget->Held(), busy.HeldBytes());
  EXPECT_LT(budget->Reserved(), reserved);
  busy.ShareBudget(nullptr);
  EXPECT_EQ(budget->Held(), 0);
  EXPECT_EQ(budget->Reserved(), 0);
}

// However much room the budget has, a cache flushes at 90 % of its own size setting.
TEST(SubdivCache, ASharedBudgetNeverTakesACachePastItsOwnSize) {
  auto budget = std::make_shared<nxSubdivCacheBudget>();
  budget->Reserve(int64_t{1} << 40);  // all the room there is
  nxSubdivCache cache(nullptr, 2, false, 1);
  cache.ShareBudget(budget);
  nxTri tri{};
  const int64_t own = static_cast<int64_t>(static_cast<double>(cache.Capacity()) * 0.9);
  while (cache.Used() < own) ASSERT_NE(Slot(cache, &tri), nullptr);
  ASSERT_TRUE(budget->HasRoom());
  cache.Trim();
  EXPECT_EQ(cache.Used(), 0);
  cache.ShareBudget(nullptr);
}

// Blocks a cache no longer needs, flushed or destroyed, serve the next cache that grows; the
// pool keeps no more than the live caches may fill before they flush, and nothing once none lives.
TEST(SubdivCache, BlocksGoBackToAPoolForTheNextCacheThatGrows) {
  ASSERT_EQ(nxSubdivCache::PooledBlockPairs(), 0);
  nxTri tri{};
  auto first = std::make_unique<nxSubdivCache>(nullptr, 1, false);
  const nxTriSplitNode* slot = Slot(*first, &tri);
  auto second = std::make_unique<nxSubdivCache>(nullptr, 1, false);
  first.reset();
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), 1);
  EXPECT_EQ(Slot(*second, &tri), slot);
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), 0);
  // A flush gives the blocks back too, and the cache takes them again as it refills.
  while (second->Used() < second->Capacity() * 9 / 10) Slot(*second, &tri);
  const int64_t pairs =
      (second->Used() + nxSubdivCache::kBlockSlots - 1) / nxSubdivCache::kBlockSlots;
  second->Trim();
  EXPECT_EQ(second->Used(), 0);
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), pairs);
  EXPECT_NE(Slot(*second, &tri), nullptr);
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), pairs - 1);
  // A preallocated cache keeps its blocks through a flush.
  nxSubdivCache kept(nullptr, 1, true);
  const nxTriSplitNode* own = Slot(kept, &tri);
  while (kept.Used() < kept.Capacity() * 9 / 10) Slot(kept, &tri);
  kept.Trim();
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), 0);
  EXPECT_EQ(Slot(kept, &tri), own);
  // Without its cache the pool keeps the one pair the other cache may use.
  second.reset();
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), 1);
}

// Triangle and record blocks are mapped on their own: once no cache may take a block again, its
// pages are back with the system, not left resident in a thread's heap.
TEST(SubdivCache, ATriangleOrRecordBlockNoCacheWantsIsUnmapped) {
  ASSERT_EQ(nxSubdivCache::PooledBlockPairs(), 0);
  // A large block freed once: from then on the heap keeps blocks of the triangle blocks' size in
  // its arenas, mapped after they are freed, as it does in a render.
  std::free(std::malloc(size_t{4} << 20));
  nxTri tri{};
  std::vector<void*> pages;
  const long pageBytes = sysconf(_SC_PAGESIZE);
  const auto pageOf = [&](const void* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<void*>(at - at % static_cast<uintptr_t>(pageBytes));
  };
  {
    nxSubdivCache cache(nullptr, 8, false);
    std::vector<nxCachedTri*> tris;
    std::vector<nxCachedVertex*> records;
    while (cache.Used() < 3 * nxSubdivCache::kBlockSlots) {
      nxTriSplitNode* node = cache.AllocateBlock(Root(&tri), nullptr, 1);
      ASSERT_NE(node, nullptr);
      tris.push_back(node->tri);
      records.push_back(cache.TakeVertex());
      ASSERT_NE(records.back(), nullptr);
    }
    // The first and last triangle and record of each block.
    for (size_t k : {size_t{0}, size_t{999}, size_t{1000}, size_t{2999}}) {
      pages.push_back(pageOf(tris[k]));
      pages.push_back(pageOf(records[k]));
    }
    unsigned char resident = 0;
    for (void* page : pages) ASSERT_EQ(mincore(page, 1, &resident), 0);
  }
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), 0);
  for (void* page : pages) {
    unsigned char resident = 0;
    errno = 0;
    EXPECT_EQ(mincore(page, 1, &resident), -1);
    EXPECT_EQ(errno, ENOMEM);
  }
}

// A worker done with its pass frees what its cache holds, on its own thread: the blocks, its
// clients' stores and the pooled blocks past what the live caches reserve; it leaves the shared
// budget, so the others' room stays their share. The cache stays usable and gives its pool
// reservation up once; a preallocated cache keeps its blocks.
TEST(SubdivCache, ReleasingMemoryFreesWhatTheCacheHoldsAndKeepsItUsable) {
  ASSERT_EQ(nxSubdivCache::PooledBlockPairs(), 0);
  nxTri tri{};
  // Eight block pairs filled by a cache that is gone: the pool keeps what the live caches
  // reserve.
  auto fillAndDrop = [&] {
    nxSubdivCache spare(nullptr, 8, false);
    while (spare.Used() < 8 * nxSubdivCache::kBlockSlots) ASSERT_NE(Slot(spare, &tri), nullptr);
  };
  nxSubdivCache other(nullptr, 1, false);
  auto budget = std::make_shared<nxSubdivCacheBudget>();
  other.ShareBudget(budget);
  const int64_t othersShare = budget->Reserved();
  auto done = std::make_unique<nxSubdivCache>(nullptr, 8, false, 8);
  done->ShareBudget(budget);
  int64_t keptForTheOther = 0;
  {
    nxSubdivCacheClient client(done.get(), nullptr, 10);
    std::vector<nxTriSplitNode> nodes(4);
    client.RowAt(0).rayCode = 9;
    client.RayCode(9).rows.push_back(0);
    for (nxTriSplitNode& node : nodes) client.AddCandidate(0, &node);
    client.KeepRow(0);
    ASSERT_GT(client.StoreSize(), 0);
    while (done->Used() < 2 * nxSubdivCache::kBlockSlots + 1) ASSERT_NE(Slot(*done, &tri), nullptr);
    fillAndDrop();
    ASSERT_EQ(nxSubdivCache::PooledBlockPairs(), 8);
    ASSERT_GT(budget->Held(), 0);

    done->ReleaseMemory();
    EXPECT_EQ(done->HeldBytes(), 0);
    EXPECT_EQ(done->Used(), 0);
    EXPECT_EQ(done->Find(&tri), nullptr);
    EXPECT_EQ(budget->Held(), 0);
    EXPECT_EQ(budget->Reserved(), othersShare);
    EXPECT_EQ(client.StoreSize(), 0);
    EXPECT_EQ(client.RowAt(0).rayCode, 0);
    keptForTheOther = nxSubdivCache::PooledBlockPairs();
    EXPECT_GT(keptForTheOther, 0);
    EXPECT_LT(keptForTheOther, 8);

    // Still a cache, which the pass's clean-up destroys.
    EXPECT_NE(Slot(*done, &tri), nullptr);
    EXPECT_GT(done->HeldBytes(), 0);
    EXPECT_EQ(budget->Held(), 0);
  }
  done.reset();
  EXPECT_EQ(budget->Reserved(), othersShare);
  other.ShareBudget(nullptr);
  // Its reservation was given up once: the pool still keeps the other cache's share.
  fillAndDrop();
  EXPECT_EQ(nxSubdivCache::PooledBlockPairs(), keptForTheOther);

  nxSubdivCache kept(nullptr, 1, true);
  const int64_t held = kept.HeldBytes();
  ASSERT_NE(kept.AllocateBlock(Root(&tri), nullptr), nullptr);
  kept.ReleaseMemory();
  EXPECT_EQ(kept.HeldBytes(), held);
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
  EXPECT_EQ(client.Candidates(999), nullptr);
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

// The rows of a client keep their candidates side by side in a store of a fixed size: a row
// that does not fit before its end starts again at its beginning and takes the place of the
// rows it overlaps, which are released; a row larger than the store, or one filled inside
// another search, is kept apart until another row collects.
TEST(SubdivCacheClient, RowsShareAStoreOfFixedSizeOldestGivingWay) {
  nxSubdivCache cache(nullptr, 1, false);
  nxSubdivCacheClient client(&cache, nullptr, 10);
  std::vector<nxTriSplitNode> nodes(64);
  for (size_t k = 0; k < nodes.size(); ++k) {
    nodes[k].centroid = nxVector(static_cast<double>(k), 0, 0);
    nodes[k].radius = 1.0;
  }
  int next = 0;  // the next node handed to a row
  auto fill = [&](int row, int count) {
    nxSubdivCacheClient::Row& r = client.RowAt(row);
    client.ReleaseRow(row);
    r.rayCode = 9;
    client.RayCode(9).rows.push_back(row);
    r.candidateCount = 0;
    for (int k = 0; k < count; ++k) client.AddCandidate(row, &nodes[static_cast<size_t>(next++)]);
    client.KeepRow(row);
  };
  // The row's candidates in order, and their bounds centred on them.
  auto holds = [&](int row, int from, int count) {
    nxTriSplitNode* const* c = client.Candidates(row);
    const nxSplitNodeBound* b = client.Bounds(row);
    if (client.RowAt(row).candidateCount != count || !c || !b) return false;
    for (int k = 0; k < count; ++k)
      if (c[k] != &nodes[static_cast<size_t>(from + k)] || !(b[k].centre == c[k]->centroid))
        return false;
    return true;
  };
  auto rows = [&] { return client.RayCode(9).rows; };

  {
    const nxSubdivCacheClient::Search search(client);
    fill(0, 4);  // nodes 0..3 at 0
    fill(1, 4);  // nodes 4..7 at 4
    fill(2, 4);  // nodes 8..11: past the end, so at 0 over row 0
  }
  EXPECT_EQ(client.RowAt(0).rayCode, 0);
  EXPECT_EQ(client.Candidates(0), nullptr);
  EXPECT_TRUE(holds(1, 4, 4));
  EXPECT_TRUE(holds(2, 8, 4));
  EXPECT_EQ(rows(), (std::vector<int>{1, 2}));

  {
    const nxSubdivCacheClient::Search search(client);
    fill(3, 12);  // nodes 12..23: larger than the store, kept apart
    EXPECT_TRUE(holds(3, 12, 12));
    EXPECT_TRUE(holds(1, 4, 4));
    EXPECT_TRUE(holds(2, 8, 4));
    {
      // Inside another search the store does not change under the rows it may be reading.
      const nxSubdivCacheClient::Search inner(client);
      fill(4, 3);  // nodes 24..26
      EXPECT_TRUE(holds(4, 24, 3));
      EXPECT_EQ(client.StoredCandidates(), 8);
    }
    fill(5, 5);  // nodes 27..31 at 4, over row 1; row 3 gives its place up too
  }
  EXPECT_EQ(client.Candidates(3), nullptr);
  EXPECT_EQ(client.Candidates(1), nullptr);
  EXPECT_TRUE(holds(2, 8, 4));
  EXPECT_TRUE(holds(4, 24, 3));
  EXPECT_TRUE(holds(5, 27, 5));
  EXPECT_EQ(rows(), (std::vector<int>{2, 4, 5}));
  EXPECT_LE(client.StoreSize(), 10);

  // A flush releases every row; the store fills from its start again.
  client.ReleaseAll();
  EXPECT_EQ(client.StoredCandidates(), 0);
  fill(6, 7);
  EXPECT_EQ(client.RowAt(6).first, 0);
  EXPECT_TRUE(holds(6, next - 7, 7));
}

}  // namespace
