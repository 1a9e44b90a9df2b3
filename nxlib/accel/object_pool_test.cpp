// Tests of the object pools.
#include "nxlib/accel/object_pool.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(ObjectPool, BlocksComeAtTheFirstConstructAndWhenTheBlockIsFull) {
  nxObjectPool<nxRenderTri> pool(32);
  EXPECT_EQ(pool.GetNextSize(), 32u) << "nothing allocated yet";
  std::vector<nxRenderTri*> tris;
  tris.push_back(pool.Construct());
  ASSERT_NE(tris[0], nullptr);
  EXPECT_EQ(pool.GetNextSize(), 64u) << "the first block of 32 was made";
  for (int i = 1; i < 32; ++i) tris.push_back(pool.Construct());
  EXPECT_EQ(pool.GetNextSize(), 64u);
  tris.push_back(pool.Construct());
  EXPECT_EQ(pool.GetNextSize(), 128u) << "the 33rd needed a second block";
  pool.SetNextSize(5);
  EXPECT_EQ(pool.GetNextSize(), 5u);
}

TEST(ObjectPool, GivenBackStorageIsReusedAndObjectsStartInTheirDefaultState) {
  nxObjectPool<nxRenderTri> pool(4);
  nxRenderTri* t = pool.Construct();
  t->material = 12;
  t->edgeValues[1] = 3.0;
  pool.Destroy(t);
  nxRenderTri* again = pool.Construct();
  EXPECT_EQ(again, t);
  EXPECT_EQ(again->material, -1);
  EXPECT_EQ(again->edgeValues[1], -1.0);

  nxObjectPool<nxTraceDivTri> divs(4);
  const nxTraceDivTri* d = divs.Construct();
  EXPECT_EQ(d->radius, -1.0);
  EXPECT_EQ(d->longestEdge, -1.0);
  for (unsigned char f : d->flags) EXPECT_EQ(f, 0);
  for (uint64_t l : d->links) EXPECT_EQ(l, 0u);
}

// Also for storage given back with values in it: construction value-initialises the nodes.
TEST(ObjectPool, FreshBranchNodesAreZeroedAndUnlinked) {
  nxObjectPool<nxLRUOctreeBranches<double>> pool(2);
  nxLRUOctreeBranches<double>* used = pool.Construct();
  for (nxLRUOctree<double>& n : used->node) n.SetValue(5.0);
  pool.Destroy(used);
  nxLRUOctreeBranches<double>* b = pool.Construct();
  ASSERT_EQ(b, used);
  for (const nxLRUOctree<double>& n : b->node) {
    EXPECT_FALSE(n.IsValid());
    EXPECT_EQ(n.Value(), 0.0);
    EXPECT_EQ(n.BranchStore(), nullptr);
    EXPECT_EQ(n.Parent(), nullptr);
    EXPECT_EQ(n.Older(), nullptr);
    EXPECT_EQ(n.Newer(), nullptr);
    EXPECT_EQ(n.Branch(0), nullptr);
    EXPECT_EQ(n.Corner(), nxVector(0, 0, 0));
    EXPECT_EQ(n.Size(), nxVector(0, 0, 0));
  }
}

// A node made a root owns a block store that only its destructor frees, so the sanitizer builds
// leak and double-free checks see a destruction missed or repeated.
TEST(ObjectPool, DestroyingThePoolDestroysEveryLiveObjectOnce) {
  nxObjectPool<nxLRUOctreeBranches<int>> pool(4);
  nxLRUOctreeBranches<int>* kept = pool.Construct();
  nxLRUOctreeBranches<int>* given = pool.Construct();
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(given, nullptr);
  kept->node[0].Init(nullptr, {0, 0, 0}, {1, 1, 1});
  kept->node[0].Subdivide();
  given->node[7].Init(nullptr, {0, 0, 0}, {1, 1, 1});
  pool.Destroy(given);
  EXPECT_EQ(pool.Construct(), given);
}

// A next size of 0 asks for blocks that hold nothing: the pool makes blocks of one object
// instead, whether the 0 came with the pool or later, and stays usable.
TEST(ObjectPool, ANextSizeOfZeroGivesBlocksOfOneObject) {
  struct Case {
    const char* name;
    uint64_t made;
    int beforeZero;  // objects constructed before SetNextSize(0), -1 for none
  };
  for (const Case& c : {Case{"made with 0", 0, -1}, Case{"set to 0 when fresh", 8, 0},
                        Case{"set to 0 in use", 2, 3}}) {
    SCOPED_TRACE(c.name);
    nxObjectPool<nxRenderTri> pool(c.made);
    std::vector<nxRenderTri*> tris;
    for (int i = 0; i < c.beforeZero; ++i) tris.push_back(pool.Construct());
    if (c.beforeZero >= 0) pool.SetNextSize(0);
    EXPECT_EQ(pool.GetNextSize(), 1u);
    for (int i = 0; i < 5; ++i) tris.push_back(pool.Construct());
    for (nxRenderTri* t : tris) {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->material, -1);
      t->material = 7;  // the storage is the object's own
    }
    pool.Destroy(tris.back());
    EXPECT_EQ(pool.Construct(), tris.back()) << "given back storage is reused";
    pool.SetNextSize(0);
    EXPECT_NE(pool.Construct(), nullptr);
  }
}

// A next size whose block in bytes does not fit in 64 bits wrapped round to a few bytes inside
// Boost's pool, which then never came back from Construct. No memory holds such a block:
// Construct answers null, and the pool stays usable.
TEST(ObjectPool, ANextSizeBeyondTheAddressSpaceGivesNullAndThePoolStaysUsable) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators end the process on a request of this size";
#endif
  const uint64_t chunk = (sizeof(nxRenderTri) + 7) / 8 * 8;
  for (const uint64_t n :
       {std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max() / chunk + 2}) {
    SCOPED_TRACE(n);
    nxObjectPool<nxRenderTri> pool(n);
    EXPECT_LT(pool.GetNextSize(), std::numeric_limits<uint64_t>::max() / chunk);
    EXPECT_EQ(pool.Construct(), nullptr);
    pool.SetNextSize(4);
    nxRenderTri* t = pool.Construct();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->material, -1);
    pool.SetNextSize(n);
    EXPECT_NE(pool.Construct(), nullptr) << "storage left in the block of 4";
  }
}

}  // namespace
