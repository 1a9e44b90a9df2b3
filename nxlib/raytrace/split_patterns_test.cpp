// Tests of the split-pattern store: its budget, the numbers and references of its patterns, and
// its use by several workers at once.
#include "nxlib/raytrace/split_patterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene_elements.h"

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
    EXPECT_EQ(patterns.At(n).Known(), nxSplitPatterns::kUnknown);
  }
}

TEST(SplitPatterns, TheBudgetIsTheOneGiven) {
  const int64_t plain = static_cast<int64_t>(sizeof(nxSplitPatterns::Pattern));
  nxSplitPatterns patterns(10 * plain + plain / 2);
  for (uint32_t n = 1; n <= 10; ++n) EXPECT_EQ(patterns.Add(0), n);
  EXPECT_EQ(patterns.Add(0), 0u);
  EXPECT_EQ(patterns.Bytes(), 10 * plain);
  nxSplitPatterns none(0);
  EXPECT_EQ(none.Add(0), 0u);
}

TEST(SplitPatterns, OnlyTheClaimingCallerWritesASplitDown) {
  nxSplitPatterns patterns;
  nxSplitPatterns::Pattern& p = patterns.At(patterns.Add(0));
  ASSERT_TRUE(p.Claim());
  // Claimed is not known: a reader works the split out itself meanwhile.
  EXPECT_EQ(p.Known(), nxSplitPatterns::kUnknown);
  EXPECT_FALSE(p.Claim());
  p.Release();
  ASSERT_TRUE(p.Claim());
  p.Publish(nxSplitPatterns::kSplit);
  EXPECT_EQ(p.Known(), nxSplitPatterns::kSplit);
  EXPECT_FALSE(p.Claim());
  EXPECT_EQ(p.Known(), nxSplitPatterns::kSplit);
}

// The workers of a pass add, claim and read patterns, trees and roots of one store at once:
// every number is handed out once, within the budget, each pattern is written down by one
// claimant, workers with the same detail values find the same tree, and every root keeps the
// first pattern set for it.
TEST(SplitPatterns, WorkersShareOneStore) {
  constexpr int kWorkers = 8;
  constexpr int kEach = 3000;
  const int64_t plain = static_cast<int64_t>(sizeof(nxSplitPatterns::Pattern));
  // Room for most, not all: some workers meet the end of the budget.
  const int64_t budget = plain * kWorkers * kEach * 3 / 4;
  nxSplitPatterns patterns(budget);
  const nxView view;
  nxRenderState fine(nullptr, nullptr), coarse(nullptr, nullptr);
  coarse.rayDetail = 4.0;
  std::vector<nxTri> tris(64);
  std::vector<std::vector<uint32_t>> made(kWorkers);
  std::vector<int> trees(kWorkers * 2, -2);
  std::atomic<int> claims{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&, w] {
      // Half the workers meet the coarse values first.
      const nxRenderState& first = w % 2 ? coarse : fine;
      const nxRenderState& second = w % 2 ? fine : coarse;
      const int tree = patterns.TreeFor(first, &view);
      trees[static_cast<size_t>(w)] = tree;
      trees[static_cast<size_t>(kWorkers + w)] = patterns.TreeFor(second, &view);
      for (int i = 0; i < kEach; ++i) {
        const uint32_t n = patterns.Add(tree);
        if (n == 0) continue;
        made[static_cast<size_t>(w)].push_back(n);
        nxSplitPatterns::Pattern& p = patterns.At(n);
        p.child[0] = n;
        // Every worker tries to write down the first pattern and the one it just made.
        for (nxSplitPatterns::Pattern* q : {&patterns.At(1), &p})
          if (q->Claim()) {
            claims.fetch_add(1);
            q->edgeValues[0] = static_cast<double>(w);
            q->Publish(nxSplitPatterns::kWhole);
          }
        const nxTri* tri = &tris[static_cast<size_t>(i % 64)];
        if (patterns.FindRoot(tree, tri, nullptr) == 0) patterns.SetRoot(tree, tri, nullptr, n);
      }
    });
  for (std::thread& t : workers) t.join();

  // Two trees, the same for every worker.
  const int fineTree = patterns.TreeFor(fine, &view);
  const int coarseTree = patterns.TreeFor(coarse, &view);
  ASSERT_GE(fineTree, 0);
  ASSERT_GE(coarseTree, 0);
  EXPECT_NE(fineTree, coarseTree);
  for (int w = 0; w < kWorkers; ++w) {
    EXPECT_EQ(trees[static_cast<size_t>(w)], w % 2 ? coarseTree : fineTree);
    EXPECT_EQ(trees[static_cast<size_t>(kWorkers + w)], w % 2 ? fineTree : coarseTree);
  }

  std::vector<uint32_t> all;
  for (const auto& m : made) all.insert(all.end(), m.begin(), m.end());
  std::sort(all.begin(), all.end());
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(all.front(), 1u);
  EXPECT_EQ(all.back(), static_cast<uint32_t>(all.size()));
  EXPECT_EQ(patterns.Count(), all.size());
  EXPECT_EQ(static_cast<int64_t>(all.size()), budget / plain);
  // Each pattern was written down once, by one worker, and kept its own number.
  EXPECT_EQ(claims.load(), static_cast<int>(all.size()));
  for (uint32_t n : all) {
    EXPECT_EQ(patterns.At(n).Known(), nxSplitPatterns::kWhole);
    EXPECT_EQ(patterns.At(n).child[0], n);
  }
  for (int tree : {fineTree, coarseTree})
    for (const nxTri& tri : tris) {
      const uint32_t root = patterns.FindRoot(tree, &tri, nullptr);
      ASSERT_NE(root, 0u);
      EXPECT_EQ(patterns.At(root).tree, tree);
      patterns.SetRoot(tree, &tri, nullptr, root + 1);
      EXPECT_EQ(patterns.FindRoot(tree, &tri, nullptr), root);
    }
}

TEST(SplitPatterns, TreesAreKeptApartByViewAndDetail) {
  nxSplitPatterns patterns;
  const nxView a, b;
  nxRenderState state(nullptr, nullptr);
  const int first = patterns.TreeFor(state, &a);
  ASSERT_GE(first, 0);
  EXPECT_EQ(patterns.TreeFor(state, &a), first);
  EXPECT_EQ(patterns.TreeFor(state, nullptr), -1);
  const int other = patterns.TreeFor(state, &b);
  EXPECT_GE(other, 0);
  EXPECT_NE(other, first);
  // A handful of trees, then no more: further detail values go unreplayed.
  int made = 2;
  for (int i = 2; i < 20; ++i) {
    state.triVisibilityDetail = i;
    const int t = patterns.TreeFor(state, &a);
    if (t < 0) break;
    ++made;
  }
  EXPECT_EQ(made, 8);
  state.triVisibilityDetail = 1;
  EXPECT_GE(patterns.TreeFor(state, &a), 0);
}

}  // namespace
