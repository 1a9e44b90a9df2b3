// Tests of the NODATA pixel set: runs, counts, lookups, iteration, merging and the dump.
#include "plugins/corenodes/heightfields/geog_packed_nodata.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the set through what callers can see: the runs, the count, lookups, iteration and the
// printed dump. The tests build sets one index at a time, and this helper drains the iterator into
// a vector. It leaves the iteration spent, so a second pass over the same set needs
// ResetPixelIteration first.
std::vector<uint64_t> Iterate(GeogPackedNODATA& set) {
  std::vector<uint64_t> out;
  uint64_t index = 0;
  while (set.GetNextPixelIndex(index)) out.push_back(index);
  return out;
}

using Runs = std::vector<std::pair<uint64_t, uint64_t>>;

TEST(GeogPackedNODATA, ConsecutiveIndicesShareARun) {
  GeogPackedNODATA set;
  for (uint64_t i : {5, 6, 7, 9}) set.AddPixelIndex(i);
  EXPECT_EQ(set.Ranges(), (Runs{{5, 7}, {9, 9}}));
  EXPECT_EQ(set.Count(), 4u);
  EXPECT_TRUE(set.FindPixelIndex(6));
  EXPECT_FALSE(set.FindPixelIndex(8));
  EXPECT_EQ(Iterate(set), (std::vector<uint64_t>{5, 6, 7, 9}));
  // Starts at 1 so that the check below can tell a written 0 from an untouched variable.
  uint64_t index = 1;
  EXPECT_FALSE(set.GetNextPixelIndex(index));  // stays spent until a reset
  EXPECT_EQ(index, 0u);
  set.ResetPixelIteration();
  EXPECT_EQ(Iterate(set), (std::vector<uint64_t>{5, 6, 7, 9}));
  set.Reset();
  EXPECT_EQ(set.Count(), 0u);
  EXPECT_TRUE(Iterate(set).empty());
}

TEST(GeogPackedNODATA, RepeatsAndMergesCountTwice) {
  GeogPackedNODATA twice;
  twice.AddPixelIndex(5);
  twice.AddPixelIndex(5);
  // A repeated 5 does not follow the last index 5, so it opens a run of its own.
  EXPECT_EQ(twice.Ranges(), (Runs{{5, 5}, {5, 5}}));
  EXPECT_EQ(twice.Count(), 2u);

  GeogPackedNODATA a, b, empty;
  for (uint64_t i : {1, 2, 3}) a.AddPixelIndex(i);
  for (uint64_t i : {2, 3, 4}) b.AddPixelIndex(i);
  a.Merge(b);
  a.Merge(empty);
  EXPECT_EQ(a.Ranges(), (Runs{{1, 3}, {2, 4}}));
  EXPECT_EQ(a.Count(), 6u);
  // Iteration goes run by run, so it steps back from 3 to 2 where the merged run begins.
  EXPECT_EQ(Iterate(a), (std::vector<uint64_t>{1, 2, 3, 2, 3, 4}));
  EXPECT_TRUE(a.FindPixelIndex(4));

  GeogPackedNODATA copy = a;
  const GeogPackedNODATA& alias = copy;
  copy = alias;  // itself: unchanged
  EXPECT_EQ(copy.Ranges(), a.Ranges());
  EXPECT_EQ(copy.Count(), 6u);
}

TEST(GeogPackedNODATA, DumpPrintsCountAndRuns) {
  GeogPackedNODATA set;
  for (uint64_t i : {5, 6, 7, 9}) set.AddPixelIndex(i);
  testing::internal::CaptureStdout();
  set.Dump();
  GeogPackedNODATADump(set, 4, 3);  // debug output is silent
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GeogPackedNODATA size=4\nRanges (2):\n5-7\n9-9\n\n");
}

}  // namespace
