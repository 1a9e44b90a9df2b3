// Tests of anisotropic voxel caches: the direction index, its clamping and the direction caches'
// names and layout.
#include "nxlib/voxel/aniso_voxel_cache.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "nxlib/voxel/voxel_box_projector.h"

// Compares addresses in dirs with hand-computed indices to check how a direction picks its cache,
// then initialises, fills, cleans and initialises again one set of 27 caches. The second test
// needs a projector that outlives its use by the caches, as they keep its address.
TEST(AnisoVoxelCache, DirectionsMapToTheirIndexAndClampBeyondOne) {
  nxAnisoVoxelCache<nxFCol> a;
  EXPECT_EQ(&a.GetVoxelCache(0, 0, 0), &a.dirs[13]);
  // (0 + 1) x 9 + (-1 + 1) x 3 + (1 + 1) = 11.
  EXPECT_EQ(&a.GetVoxelCache(1, -1, 0), &a.dirs[11]);
  EXPECT_EQ(&a.GetVoxelCache(5, -7, 0), &a.dirs[11]);
  EXPECT_EQ(&a.GetVoxelCache(-1, -1, -1), &a.dirs[0]);
  EXPECT_EQ(&a.GetVoxelCache(1, 1, 1), &a.dirs[26]);
  // The layers are 2 for dk, 0 for dj and 2 for di: 18 + 0 + 2 = 20. Adding 1 to INT_MAX before
  // limiting it would overflow.
  EXPECT_EQ(&a.GetVoxelCache(INT_MAX, INT_MIN, INT_MAX), &a.dirs[20]);
  const nxAnisoVoxelCache<nxFCol>& c = a;
  EXPECT_EQ(&c.GetVoxelCache(0, 1, -1), &a.dirs[7]);
  for (int dk = -1; dk <= 1; ++dk)
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di)
        EXPECT_EQ(nxAnisoVoxelCache<nxFCol>::DirectionIndex(di, dj, dk),
                  (dk + 1) * 9 + (dj + 1) * 3 + (di + 1));
}

TEST(AnisoVoxelCache, InitialisesEveryDirectionAlikeUnderItsOwnName) {
  nxVoxelBoxProjector projector;
  projector.Init(nxBoundingBox(nxVector(), nxVector(4, 5, 6)));
  nxAnisoVoxelCache<nxFCol> a;
  ASSERT_TRUE(a.InitVoxelBuffer(&projector, 4, 5, 6, 1, "A"));
  for (int n = 0; n < 27; ++n) {
    SCOPED_TRACE(n);
    const nxVoxelCache<nxFCol>& d = a.dirs[n];
    EXPECT_EQ(d.name, ("A.dirs[" + std::to_string(n) + "]").c_str());
    EXPECT_EQ(d.projector, &projector);
    EXPECT_EQ(d.counts[0], 4);
    EXPECT_EQ(d.counts[1], 5);
    EXPECT_EQ(d.counts[2], 6);
    EXPECT_EQ(d.requiredSamples, 1);
    EXPECT_TRUE(d.HasStorage());
  }
  // Direction caches are separate: filling one leaves the others empty.
  nxVector at;
  // Direction (1, 0, 0) is index 9 + 3 + 2 = 14, and (3, 4, 5) is the last voxel of the 4 x 5 x 6
  // grid.
  a.GetVoxelCache(1, 0, 0).LookupOne(
      3, 4, 5, at, false,
      [](bool&, const nxVector&, unsigned long, void*, void*, void*, void*) {
        return nxFCol(1, 2, 3);
      },
      nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(a.dirs[14].SampleCount(3, 4, 5), 1);
  EXPECT_EQ(a.dirs[13].SampleCount(3, 4, 5), 0);

  a.Cleanup();
  for (const nxVoxelCache<nxFCol>& d : a.dirs) EXPECT_FALSE(d.HasStorage());
  // Another grid size, sample count and name after Cleanup: nothing of the first set-up may
  // remain.
  ASSERT_TRUE(a.InitVoxelBuffer(&projector, 2, 3, 1, 4, "B"));
  for (const nxVoxelCache<nxFCol>& d : a.dirs) {
    EXPECT_EQ(d.counts[0], 2);
    EXPECT_EQ(d.requiredSamples, 4);
    EXPECT_EQ(d.SampleCount(1, 2, 0), 0);
  }
  EXPECT_EQ(a.dirs[26].name, "B.dirs[26]");
}
