// Tests of the keyed quicksort against std::sort.
#include "nxlib/accel/fast_qsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Uses the input index as the tag, so a record can be traced back to its source after sorting even
// when its key is shared.
std::vector<nxTaggedSortElmt> Tagged(const std::vector<double>& keys) {
  std::vector<nxTaggedSortElmt> a;
  for (size_t i = 0; i < keys.size(); ++i) a.push_back({static_cast<int32_t>(i), keys[i]});
  return a;
}

// Ascending keys equal to std::sort's, and every (tag, key) pair of the input still present.
void ExpectSortedPermutation(const std::vector<nxTaggedSortElmt>& in,
                             const std::vector<nxTaggedSortElmt>& out) {
  // A failed ASSERT returns from this helper only, which keeps the loops below from indexing past
  // the shorter array; the calling test carries on.
  ASSERT_EQ(in.size(), out.size());
  std::vector<double> keys;
  for (const nxTaggedSortElmt& e : in) keys.push_back(e.key);
  std::sort(keys.begin(), keys.end());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].key, keys[i]) << "at " << i;
  std::vector<bool> seen(in.size(), false);
  for (const nxTaggedSortElmt& e : out) {
    // Both bounds must hold before the tag indexes seen and in.
    ASSERT_GE(e.tag, 0);
    ASSERT_LT(static_cast<size_t>(e.tag), in.size());
    // With equal sizes and tags in range, no tag appearing twice means that none is missing.
    EXPECT_FALSE(seen[e.tag]) << "tag " << e.tag << " twice";
    seen[e.tag] = true;
    EXPECT_EQ(e.key, in[e.tag].key) << "tag " << e.tag << " lost its key";
  }
}

// The sort works in place, so in stays untouched as the reference for the check.
void SortAndCheck(const std::vector<double>& keys) {
  const std::vector<nxTaggedSortElmt> in = Tagged(keys);
  std::vector<nxTaggedSortElmt> out = in;
  nxFastQSort<nxTaggedSortElmt>().Sort(out.data(), static_cast<int>(out.size()));
  ExpectSortedPermutation(in, out);
}

TEST(FastQSort, MatchesStdSortOnRandomArraysWithManyEqualKeys) {
  std::mt19937 gen(99);
  for (int n : {7, 8, 13, 64, 100, 1000, 5000}) {
    // One distinct value makes all keys equal, while 1 << 30 makes repeats rare. The scaling below
    // is exact in double, so distinct picks stay distinct: 5 values give -3.0, -2.5, -2.0, -1.5
    // and -1.0.
    for (int distinct : {1, 2, 5, 50, 1 << 30}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " distinct " << distinct);
      std::uniform_int_distribution<int> pick(0, distinct - 1);
      std::vector<double> keys;
      for (int i = 0; i < n; ++i) keys.push_back(pick(gen) * 0.5 - 3.0);
      SortAndCheck(keys);
    }
  }
}

TEST(FastQSort, SortsEverySmallSizeAndOrder) {
  // The sizes straddle the cutoff r - l > 4: n = 5 gives 4 and goes straight to the insertion
  // pass, n = 6 gives 5 and is partitioned once first.
  for (int n = 0; n <= 6; ++n) {
    std::vector<double> ascending, descending, shuffled;
    for (int i = 0; i < n; ++i) ascending.push_back(i);
    descending.assign(ascending.rbegin(), ascending.rend());
    shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(n));
    SCOPED_TRACE(testing::Message() << "n " << n);
    SortAndCheck(ascending);
    SortAndCheck(descending);
    SortAndCheck(shuffled);
  }
}

// In ascending input the middle element is already the median of three, so each partition splits
// its range about in half.
TEST(FastQSort, SortedAndReversedLargeInputComeOutAscending) {
  std::vector<double> ascending;
  for (int i = 0; i < 2000; ++i) ascending.push_back(i * 0.25);
  SortAndCheck(ascending);
  SortAndCheck(std::vector<double>(ascending.rbegin(), ascending.rend()));
}

TEST(FastQSort, LengthZeroAndOneLeaveTheArrayUntouched) {
  // The keys descend, so a sort that wrongly took in the second element would swap the tags.
  nxTaggedSortElmt a[2] = {{7, 5.0}, {3, 1.0}};
  nxFastQSort<nxTaggedSortElmt>().Sort(a, 0);
  nxFastQSort<nxTaggedSortElmt>().Sort(a, 1);
  EXPECT_EQ(a[0].tag, 7);
  EXPECT_EQ(a[1].tag, 3);
}

TEST(FastQSort, SceneElementFieldsTravelWithTheirKey) {
  std::vector<nxTriSortElmt> a;
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> pick(0, 9);
  for (uintptr_t i = 1; i <= 300; ++i) {
    // The pointers are made-up numbers that are never dereferenced. Record 5 holds 40, 80, 120 and
    // 160, so a field left behind in a swap shows up. Ten key values over 300 records force many
    // ties.
    a.push_back({reinterpret_cast<nxGeomGroup*>(i * 8), reinterpret_cast<nxScene*>(i * 16),
                 reinterpret_cast<nxTri*>(i * 24), reinterpret_cast<nxParticle*>(i * 32),
                 static_cast<double>(pick(gen))});
  }
  std::vector<nxTriSortElmt> in = a;
  nxFastQSort<nxTriSortElmt>().Sort(a.data(), static_cast<int>(a.size()));
  for (size_t i = 0; i < a.size(); ++i) {
    if (i > 0) {
      EXPECT_LE(a[i - 1].key, a[i].key);
    }
    // Undoes the factor 8 to find the source record: group 40 gives id 5, stored at in[4]. Ids
    // start at 1, so the range checks must precede the subtraction.
    const uintptr_t id = reinterpret_cast<uintptr_t>(a[i].group) / 8;
    ASSERT_GE(id, 1u);
    ASSERT_LE(id, in.size());
    const nxTriSortElmt& original = in[id - 1];
    EXPECT_EQ(a[i].scene, original.scene);
    EXPECT_EQ(a[i].tri, original.tri);
    EXPECT_EQ(a[i].particle, original.particle);
    EXPECT_EQ(a[i].key, original.key);
  }
}

}  // namespace
