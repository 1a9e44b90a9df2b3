// Tests of what every operator shares: the grid without input, invalidation down the chain,
// the blocking check, failing inputs, rounding, the guarded divisor and the button notice.
#include "plugins/corenodes/heightfields/heightfield_operator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/corenodes/heightfields/heightfield_test_util.h"

namespace {

using hftest::Chain;
using hftest::Source;

// Creates operators by class name, links them to sources of known heights and checks what they
// have in common whatever they compute. The operators listed here keep the point grid of their
// input, so one loop can check size, samples and scale for all of them. Other tests build a small
// chain by node name and watch validity move through it as parameters change. The last ones call
// the numeric helpers and a button directly, without any evaluation.
const char* const kSampleOperators[] = {"hftest_adjust", "hftest_clip",   "hftest_curve",
                                        "hftest_merge",  "hftest_smooth", "hftest_median",
                                        "hftest_river"};

class HeightfieldOperator : public Chain {};

TEST_F(HeightfieldOperator, WithoutInputATwoByTwoGridOfZeros) {
  for (const char* cls : kSampleOperators) {
    SCOPED_TRACE(cls);
    nxHeightfield* op = Make<nxHeightfield>(cls, cls);
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(Operate(op), 1);
    EXPECT_TRUE(op->HfIsValid());
    ASSERT_EQ(op->HfXPnts(), 2);
    ASSERT_EQ(op->HfYPnts(), 2);
    EXPECT_EQ(Samples(op), std::vector<float>(4, 0.0f));
    EXPECT_EQ(op->HfMinZ(), 0.0f);
    EXPECT_EQ(op->HfMaxZ(), 0.0f);
  }
}

TEST_F(HeightfieldOperator, OwnScaleOffAndTheInputsScaleSeenThrough) {
  Source* src = MakeSource();
  src->Fill(
      3, 2, [](int i, int j) { return i + j; }, 2.0, 3.0, 4.0);
  for (const char* cls : kSampleOperators) {
    SCOPED_TRACE(cls);
    nxHeightfield* op = Make<nxHeightfield>(cls, cls);
    Link(op, "Source");
    // The node gets a scale of 9 of its own, switched on, so the 2 and 4 read back below can only
    // come from the source once the evaluation has switched that scale off.
    op->HfSetScaleEnabled(1);
    op->HfSetScale(9, 9, 9);
    ASSERT_EQ(Operate(op), 1);
    EXPECT_FALSE(op->HfIsScaleEnabled());
    EXPECT_EQ(op->HfXScale(), 2.0);
    EXPECT_EQ(op->HfZScale(), 4.0);
    EXPECT_EQ(op->HfXPnts(), 3);
    EXPECT_EQ(op->HfYPnts(), 2);
  }
}

TEST_F(HeightfieldOperator, AChangeInvalidatesEverythingDownstreamAlsoThroughAMergesSecondLink) {
  Source* a = MakeSource("A");
  Source* b = MakeSource("B");
  a->Fill(2, 2, [](int, int) { return 1.0; });
  b->Fill(2, 2, [](int, int) { return 2.0; });
  auto* adjust = Make<HeightfieldAdjustVertical>("hftest_adjust", "Adjust");
  auto* merge = Make<HeightfieldMerge>("hftest_merge", "Merge");
  auto* smooth = Make<HeightfieldSmooth>("hftest_smooth", "Smooth");
  Link(adjust, "A");
  Link(merge, "Adjust");
  Link(merge, "B", "heightfield_A");
  Link(smooth, "Merge");
  ASSERT_EQ(Operate(smooth), 1);
  // Adjust passes the 1 of A on unchanged, the merge adds the 2 of B, and smoothing a constant
  // grid leaves it at 3 because the kernel weights add up to 1.
  EXPECT_FLOAT_EQ(smooth->HfScanlineRaw(0)[0], 3.0f);
  ASSERT_TRUE(adjust->HfIsValid() && merge->HfIsValid() && smooth->HfIsValid());

  // The name and node position leave everything valid.
  Set(adjust, "name", nxString("Adjusted"));
  EXPECT_TRUE(adjust->HfIsValid());
  EXPECT_TRUE(smooth->HfIsValid());

  // The second heightfield changes: the merge and what follows it, not the first input.
  Set(b, "level", 1.0);
  EXPECT_TRUE(adjust->HfIsValid());
  EXPECT_FALSE(merge->HfIsValid());
  EXPECT_FALSE(smooth->HfIsValid());
  // All three nodes must be valid again before the next change, or the checks after it would pass
  // on what the change to B left behind.
  ASSERT_EQ(Operate(smooth), 1);

  Set(adjust, "add_height_value", 10.0);
  EXPECT_FALSE(adjust->HfIsValid());
  EXPECT_FALSE(merge->HfIsValid());
  EXPECT_FALSE(smooth->HfIsValid());
  // Recomputation waits for the next request.
  EXPECT_FLOAT_EQ(smooth->HfScanlineRaw(0)[0], 3.0f);
  ASSERT_EQ(Operate(smooth), 1);
  // 1 + 10 from the adjusted first input and 2 from B.
  EXPECT_FLOAT_EQ(smooth->HfScanlineRaw(0)[0], 13.0f);
}

TEST_F(HeightfieldOperator, AThreadThatMayNotBlockGetsFailureAndTheNodeStaysInvalid) {
  Source* src = MakeSource();
  src->Fill(2, 2, [](int, int) { return 1.0; });
  auto* clip = Make<HeightfieldClipVertical>("hftest_clip", "Clip");
  Link(clip, "Source");
  // The hook is a global, so it is set back to nullptr before the second request and does not
  // outlast the test.
  nxCallBackCanThisThreadBlockRightNow = [] { return false; };
  EXPECT_EQ(Operate(clip), 0);
  EXPECT_FALSE(clip->HfIsValid());
  // The refusal comes before the operation starts: the source was not even asked for its samples.
  EXPECT_EQ(src->evaluations, 0);
  nxCallBackCanThisThreadBlockRightNow = nullptr;
  EXPECT_EQ(Operate(clip), 1);
  EXPECT_TRUE(clip->HfIsValid());
}

TEST_F(HeightfieldOperator, AFailingInputFailsEveryOperatorWhichStaysInvalid) {
  // Adds the operators that kSampleOperators leaves out. Resize, for one, holds no grid of its own
  // at its default switches, yet it must pass on the failure of its input too.
  const char* const kAll[] = {"hftest_adjust", "hftest_clip",       "hftest_curve",
                              "hftest_crop",   "hftest_resize",     "hftest_merge",
                              "hftest_smooth", "hftest_median",     "hftest_river",
                              "hftest_export", "hftest_from_shader"};
  Source* src = MakeSource();
  src->Fill(4, 4, [](int, int) { return 1.0; });
  src->fail = true;
  for (const char* cls : kAll) {
    SCOPED_TRACE(cls);
    nxHeightfield* op = Make<nxHeightfield>(cls, cls);
    Link(op, "Source");
    EXPECT_EQ(Operate(op), 0);
    EXPECT_FALSE(op->HfIsValid());
  }
}

TEST_F(HeightfieldOperator, RoundingToASampleAndTheGuardedDivisor) {
  struct Round {
    double v;
    int want;
  };
  // Halves go up, not away from zero: 2.5 becomes floor(3.0) = 3, -2.5 becomes floor(-2.0) = -2,
  // and -0.51 becomes floor(-0.01) = -1.
  const Round kRounds[] = {{2.5, 3},
                           {2.49, 2},
                           {-0.5, 0},
                           {-0.51, -1},
                           {-2.5, -2},
                           {1e300, 1 << 30},
                           {-1e300, -(1 << 30)},
                           {std::nan(""), 0}};
  for (const Round& r : kRounds) {
    SCOPED_TRACE(r.v);
    EXPECT_EQ(HfRoundToSample(r.v), r.want);
  }
  EXPECT_EQ(HfGuardedDivisor(0.0), 1e-12);
  // -0.0 < 0.0 is false, so negative zero takes the positive sign.
  EXPECT_EQ(HfGuardedDivisor(-0.0), 1e-12);
  EXPECT_EQ(HfGuardedDivisor(-1e-13), -1e-12);
  EXPECT_EQ(HfGuardedDivisor(1e-12), 1e-12);
  EXPECT_EQ(HfGuardedDivisor(-3.0), -3.0);
}

// An operator with a button, as the manual operators have.
class ButtonNode : public nxHeightfield {
 public:
  // Members are built before the constructor body runs, so the button is complete when it is
  // registered here.
  ButtonNode() { PushButton(button, "do_it"); }
  bool Act() {
    ++actions;
    return true;
  }
  // The button only stores the node pointer while it is built; nothing is called through it before
  // a click.
  HeightfieldButton<ButtonNode> button{this, "Do It", &ButtonNode::Act};
  int actions = 0;
};

TEST_F(HeightfieldOperator, AButtonTellsTheParentBeforeItActs) {
  // The static initialiser registers the class once per process, even when the test is repeated,
  // and does so before Make asks for the class by name.
  static const bool registered = [] {
    nxClasses.AddClass("hftest/", "hftest_button", CreateNode<ButtonNode>, DestroyNode, "Button");
    return true;
  }();
  (void)registered;
  auto* node = Make<ButtonNode>("hftest_button", "Pressed");
  ASSERT_NE(node, nullptr);
  node->button.OnClick();
  EXPECT_EQ(node->actions, 1);
  ASSERT_EQ(root_.states.size(), 1u);
  // The recorded line is the child's name followed by the text from OnClick, which joins "OnClick
  // " and the label.
  EXPECT_EQ(root_.states[0], "Pressed: OnClick Do It");
  // Without a parent the action still runs.
  ButtonNode loose;
  loose.button.OnClick();
  EXPECT_EQ(loose.actions, 1);
}

}  // namespace
