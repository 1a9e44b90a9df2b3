// Tests of the split-pattern store: its budget and the numbers and references of its patterns.
#include "nxlib/raytrace/split_patterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(SplitPatterns, AddsUntilTheBudgetAndRefusesAfter) {
  nxSplitPatterns patterns;
  nxRenderTri root;
  root.edgeValues[1] = 7.0;
  const int64_t plain = static_cast<int64_t>(sizeof(nxSplitPatterns::Pattern));
  const int64_t withRoot = plain + static_cast<int64_t>(sizeof(nxRenderTri));
  // A root pattern every tenth: the root's copy counts too.
  uint32_t last = 0;
  int64_t roots = 0;
  for (;;) {
    const bool withTri = last % 10 == 0;
    const uint32_t made = patterns.Add(0, withTri ? &root : nullptr);
    if (made == 0) break;
    ASSERT_EQ(made, last + 1);
    last = made;
    roots += withTri ? 1 : 0;
  }
  // Where a root no longer fits, patterns without one fill the rest.
  for (uint32_t made; (made = patterns.Add(0)) != 0; last = made) ASSERT_EQ(made, last + 1);
  EXPECT_EQ(static_cast<size_t>(last), patterns.Count());
  EXPECT_LE(patterns.Bytes(), nxSplitPatterns::kBudgetBytes);
  EXPECT_GT(patterns.Bytes() + plain, nxSplitPatterns::kBudgetBytes);
  EXPECT_EQ(patterns.Bytes(), roots * withRoot + (last - roots) * plain);
  // Full stays full, with or without a root, and nothing moved.
  EXPECT_EQ(patterns.Add(0), 0u);
  EXPECT_EQ(patterns.Add(0, &root), 0u);
  EXPECT_EQ(patterns.Count(), static_cast<size_t>(last));
  ASSERT_NE(patterns.At(1).tri, nullptr);
  EXPECT_EQ(patterns.At(1).tri->edgeValues[1], 7.0);
  EXPECT_EQ(patterns.At(2).tri, nullptr);
}

TEST(SplitPatterns, APatternKeepsItsPlaceAsMoreAreAdded) {
  nxSplitPatterns patterns;
  std::vector<nxSplitPatterns::Pattern*> places;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t made = patterns.Add(i % 3);
    ASSERT_EQ(made, static_cast<uint32_t>(i + 1));
    places.push_back(&patterns.At(made));
    places.back()->child[0] = made;
  }
  for (uint32_t n = 1; n <= 1000; ++n) {
    EXPECT_EQ(&patterns.At(n), places[n - 1]);
    EXPECT_EQ(patterns.At(n).child[0], n);
    EXPECT_EQ(patterns.At(n).tree, static_cast<int>((n - 1) % 3));
    EXPECT_EQ(patterns.At(n).split, 0);
  }
}

}  // namespace
