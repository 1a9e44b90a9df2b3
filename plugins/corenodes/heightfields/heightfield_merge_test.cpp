// Tests of merge: the eight modes and the fallback to mix, a mix amount of 0, mismatched grids
// and a flat second heightfield.
#include "plugins/corenodes/heightfields/heightfield_merge.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

#include <algorithm>
#include <cmath>
#include <functional>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

class HeightfieldMergeTest : public hftest::Chain {
 protected:
  void SetUp() override {
    Chain::SetUp();
    i_ = MakeSource("I");
    a_ = MakeSource("A");
    merge_ = Make<HeightfieldMerge>("hftest_merge", "Merge");
    Link(merge_, "I");
    Link(merge_, "A", "heightfield_A");
  }
  hftest::Source* i_ = nullptr;
  hftest::Source* a_ = nullptr;
  HeightfieldMerge* merge_ = nullptr;
};

TEST_F(HeightfieldMergeTest, EveryModeAgainstItsFormula) {
  const float kI[4] = {1, 2, 3, 4};
  const float kA[4] = {2, 6, 0, 10};
  i_->Fill(2, 2, [&](int i, int j) { return kI[i + 2 * j]; });
  a_->Fill(2, 2, [&](int i, int j) { return kA[i + 2 * j]; });
  // These are the extremes of kI and kA, and r is 1 / (maxA - minA). They are written out so that
  // the expected values do not depend on the node's own range search.
  const float minI = 1, maxI = 4, minA = 0, maxA = 10, r = 0.1f;
  // The modes' table; 9 lies above 7 and mixes.
  const std::function<float(float, float, float)> kModes[] = {
      [](float i, float a, float m) { return i * (1 - m) + a * m; },
      [](float i, float a, float m) { return i + a * m; },
      [](float i, float a, float m) { return i - a * m; },
      [](float i, float a, float m) { return std::fabs(i - a) * m + i * (1 - m); },
      [](float i, float a, float m) { return std::max(i, a) * m + i * (1 - m); },
      [](float i, float a, float m) { return std::min(i, a) * m + i * (1 - m); },
      [&](float i, float a, float m) {
        // For I = 2 and A = 6 this is 6 * 1 * 0.1 + 1 = 1.6 at amount 1, and 1.6 * 0.4 + 2 * 0.6 =
        // 1.84 at amount 0.4.
        return ((a - minA) * (i - minI) * r + minI) * m + i * (1 - m);
      },
      [&](float i, float a, float m) {
        // The same pair gives 4 - 4 * 2 * 0.1 = 3.2 at amount 1.
        return (maxI - (maxA - a) * (maxI - i) * r) * m + i * (1 - m);
      },
  };
  for (double m : {1.0, 0.4}) {
    Set(merge_, "mix_amount", m);
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " amount " << m);
      Set(merge_, "merge_mode", mode);
      ASSERT_EQ(Operate(merge_), 1);
      for (int k = 0; k < 4; ++k) {
        // k runs along the rows, so k % 2 and k / 2 undo the i + 2 * j used to fill the sources.
        const float want = kModes[mode > 7 ? 0 : mode](kI[k], kA[k], static_cast<float>(m));
        EXPECT_FLOAT_EQ(merge_->Pixel(k % 2, k / 2), want);
      }
    }
  }
  // Add and Mix at amount 1, spelled out.
  Set(merge_, "mix_amount", 1.0);
  Set(merge_, "merge_mode", 1);
  ASSERT_EQ(Operate(merge_), 1);
  EXPECT_EQ(Samples(merge_), (std::vector<float>{3, 8, 3, 14}));
  Set(merge_, "merge_mode", 0);
  ASSERT_EQ(Operate(merge_), 1);
  EXPECT_EQ(Samples(merge_), Samples(a_));
}

TEST_F(HeightfieldMergeTest, AMixAmountOfZeroReturnsTheInputInEveryMode) {
  i_->Fill(3, 3, [](int i, int j) { return i * 1.5 - j; });
  a_->Fill(3, 3, [](int i, int j) { return 7 - i * j; });
  Set(merge_, "mix_amount", 0.0);
  // Modes 8 and 9 have no case of their own and take the mixing default. An amount of 0 cancels
  // the A term in each formula, so exact equality can be asked for.
  for (int mode = 0; mode <= 9; ++mode) {
    SCOPED_TRACE(mode);
    Set(merge_, "merge_mode", mode);
    ASSERT_EQ(Operate(merge_), 1);
    EXPECT_EQ(Samples(merge_), Samples(i_));
  }
}

TEST_F(HeightfieldMergeTest, MismatchedGridsWarnOnceAndMergeTheirCommonPart) {
  i_->Fill(10, 10, [](int i, int j) { return i + 10 * j; });
  a_->Fill(8, 8, [](int, int) { return 1000.0; });
  nxtest::Output out;
  ASSERT_EQ(Operate(merge_, &out), 1);
  // The whole output is compared, so a warning repeated per row or per sample would fail here.
  EXPECT_EQ(out.out, "Warning: Merging A: mismatched number of data points\n");
  ASSERT_EQ(merge_->HfXPnts(), 10);
  ASSERT_EQ(merge_->HfYPnts(), 10);
  for (int j = 0; j < 10; ++j) {
    for (int i = 0; i < 10; ++i) {
      const float in = static_cast<float>(i + 10 * j);
      // Sample (7, 7) becomes 77 + 1000 = 1077, while (8, 7) lies outside A and stays 78.
      EXPECT_EQ(merge_->Pixel(i, j), i < 8 && j < 8 ? in + 1000 : in) << i << "," << j;
    }
  }
  // The same sizes merge without a word.
  a_->Fill(10, 10, [](int, int) { return 1.0; });
  ASSERT_EQ(Operate(merge_, &out), 1);
  EXPECT_EQ(out.out, "");
}

TEST_F(HeightfieldMergeTest, AFlatSecondHeightfieldUsesRatio100000) {
  i_->Fill(2, 1, [](int i, int) { return i ? 3.0 : 1.0; });
  a_->Fill(2, 1, [](int, int) { return 5.0; });
  Set(merge_, "merge_mode", 6);
  ASSERT_EQ(Operate(merge_), 1);
  // (A - minA) is 0, so Multiply leaves minI.
  EXPECT_EQ(merge_->Pixel(1, 0), 1.0f);
  Set(merge_, "merge_mode", 7);
  ASSERT_EQ(Operate(merge_), 1);
  // maxI - (maxA - A) * ... = maxI.
  EXPECT_EQ(merge_->Pixel(0, 0), 3.0f);
  // A nearly flat A (a range under 1e-5) shows the ratio itself.
  a_->Fill(2, 1, [](int i, int) { return i ? 5.000001 : 5.0; });
  Set(merge_, "merge_mode", 6);
  ASSERT_EQ(Operate(merge_), 1);
  // Taken from the stored floats, because 5.000001 is rounded: the step is about 9.54e-7, not
  // 1e-6, and the expected sample about 1.1907 instead of 1.2.
  const float d = a_->Pixel(1, 0) - a_->Pixel(0, 0);
  EXPECT_FLOAT_EQ(merge_->Pixel(1, 0), d * 2.0f * 100000.0f + 1.0f);
}

TEST_F(HeightfieldMergeTest, WithoutASecondHeightfieldTheInputPassesThrough) {
  i_->Fill(3, 2, [](int i, int j) { return i - j; });
  Link(merge_, "", "heightfield_A");
  ASSERT_EQ(Operate(merge_), 1);
  EXPECT_FALSE(merge_->HasPixels());
  EXPECT_EQ(Samples(merge_), Samples(i_));
  // A link that leads back to the merge counts as absent instead of recursing.
  Link(merge_, "Merge", "heightfield_A");
  // The nested evaluation is refused while merging_ is set, and Merge ignores that answer. It then
  // finds its own grid behind the link and drops it, so the input shows through again.
  ASSERT_EQ(Operate(merge_), 1);
  EXPECT_FALSE(merge_->HasPixels());
  EXPECT_EQ(Samples(merge_), Samples(i_));
}

TEST_F(HeightfieldMergeTest, DeclaresItsParametersWithTheirDefaultsAndMenu) {
  // A new node is needed because SetUp has already linked heightfield_A on merge_, and the table
  // expects it empty.
  auto* fresh = Make<HeightfieldMerge>("hftest_merge", "Fresh");
  const std::vector<std::string> expected = {"[27]",         "heightfield_A=", "[6]",
                                             "mix_amount=1", "merge_mode=1",   "[28]"};
  EXPECT_EQ(corenodestest::ParamTable(*fresh, "heightfield_A", 1), expected);
  EXPECT_EQ(hftest::MenuText(*fresh, "merge_mode"),
            "Mix=0,Add=1,Subtract=2,Difference=3,Highest (raise)=4,Lowest (cut away)=5,"
            "Multiply=6,Screen=7");
}

}  // namespace
