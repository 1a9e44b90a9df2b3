// Tests of clip vertical: peaks, valleys and their order.
#include "plugins/corenodes/heightfields/heightfield_clip_vertical.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

// Clips small generated grids and compares the raw samples with limits converted from metres by
// hand. The tests cover both clips together, peaks switched off, crossed limits, and the declared
// parameters.
class HeightfieldClipVerticalTest : public hftest::Chain {};

TEST_F(HeightfieldClipVerticalTest, PeaksAndValleysInMetres) {
  hftest::Source* src = MakeSource();
  // Raw -2 .. 7 at 10 m per unit.
  src->Fill(
      10, 1, [](int i, int) { return i - 2; }, 1, 1, 10);
  auto* clip = Make<HeightfieldClipVertical>("hftest_clip", "Clip");
  Link(clip, "Source");
  Set(clip, "clip_peaks_value", 45.0);
  Set(clip, "clip_valleys_value", 5.0);
  ASSERT_EQ(Operate(clip), 1);
  // 45 m and 5 m at 10 m per unit are raw 4.5 and 0.5. Raw -2, -1 and 0 rise to 0.5, 5 to 7 drop
  // to 4.5, and 1 to 4 pass.
  const std::vector<float> want = {0.5f, 0.5f, 0.5f, 1, 2, 3, 4, 4.5f, 4.5f, 4.5f};
  EXPECT_EQ(Samples(clip), want);
  EXPECT_EQ(clip->HfMinZ(), 0.5f);
  EXPECT_EQ(clip->HfMaxZ(), 4.5f);

  // The two switches are independent: raw 7 now survives while the valley still lifts -2.
  SetFlag(clip, "clip_peaks", false);
  ASSERT_EQ(Operate(clip), 1);
  EXPECT_EQ(clip->Pixel(9, 0), 7.0f);
  EXPECT_EQ(clip->Pixel(0, 0), 0.5f);
}

TEST_F(HeightfieldClipVerticalTest, AValleyAboveThePeakGivesAFlatGridAtTheValley) {
  hftest::Source* src = MakeSource();
  src->Fill(4, 4, [](int i, int j) { return i * j; });
  auto* clip = Make<HeightfieldClipVertical>("hftest_clip", "Clip");
  Link(clip, "Source");
  Set(clip, "clip_peaks_value", 2.0);
  // Samples of 9, 6, 4 and 3 first drop to 2, then everything below 5 rises to 5.
  Set(clip, "clip_valleys_value", 5.0);
  ASSERT_EQ(Operate(clip), 1);
  EXPECT_EQ(Samples(clip), std::vector<float>(16, 5.0f));
}

// Changing the order, defaults or Gui hints in the constructor breaks this list.
TEST_F(HeightfieldClipVerticalTest, DeclaresItsParametersWithTheirDefaultsAndHints) {
  auto* clip = Make<HeightfieldClipVertical>("hftest_clip", "Clip");
  const std::vector<std::string> expected = {
      "clip_peaks=1",   "[4]", "[0]", "[13]", "clip_peaks_value=100", "[1]",
      "clip_valleys=1", "[4]", "[0]", "[13]", "clip_valleys_value=0", "[1]"};
  EXPECT_EQ(corenodestest::ParamTable(*clip, "clip_peaks"), expected);
  EXPECT_EQ(hftest::HintRange(*clip, "clip_peaks_value"), "-1000 1000");
  EXPECT_EQ(hftest::HintRange(*clip, "clip_valleys_value"), "-1000 1000");
}

}  // namespace
