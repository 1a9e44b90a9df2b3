// Tests of the animation manager: the animated sets, the message sequence with suspension and
// held notices, and forgetting destroyed nodes.
#include "nxlib/nodes/animation_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nxlib/nodes/anim_test_util.h"
#include "nxlib/nodes/node_test_util.h"

using nxtest::AnimRecorder;
using nxtest::RecNode;
using Lines = std::vector<std::string>;

namespace {

nxAnimationManager& Manager() { return *nxAnimationManager::Instance(); }

// The manager outlives every test, so state left by one is seen by the next. Tests therefore take
// out the pairs they add, or let the node's destruction do it.
class AnimationManager : public testing::Test {
 protected:
  void SetUp() override {
    // The recorded lines identify nodes by name, as in "Inserted A 9 c1 123".
    a.SetName("A");
    b.SetName("B");
  }
  void TearDown() override {
    // Leave the process-wide manager as it was found.
    Manager().ResumeStateNotifications();
    Manager().RemoveAnimatedParam(&a, 1);
  }
  // Destroyed after TearDown, at which point the manager also drops whatever pairs they still
  // have.
  RecNode a, b;
};

TEST_F(AnimationManager, IsOneInstance) { EXPECT_EQ(nxAnimationManager::Instance(), &Manager()); }

TEST_F(AnimationManager, AddingAPairTwiceAnnouncesOnlyTheFirst) {
  AnimRecorder rec;
  Manager().AddAnimatedParam(&a, 9, 0);
  // Only the component differs, and it is not part of the pair, so this add changes nothing and
  // sends nothing.
  Manager().AddAnimatedParam(&a, 9, 2);
  EXPECT_EQ(rec.lines, Lines({"State"}));
  EXPECT_TRUE(Manager().IsNodeAnimated(&a));
  EXPECT_FALSE(Manager().IsNodeAnimated(&b));
  EXPECT_FALSE(Manager().IsNodeAnimated(nullptr));
  EXPECT_EQ(Manager().GetAnimatedNodeParamSet().count({&a, 9}), 1u);
  Manager().RemoveAnimatedParam(&a, 9);
}

TEST_F(AnimationManager, NullNodesAreIgnored) {
  AnimRecorder rec;
  Manager().AddAnimatedParam(nullptr, 1, 0);
  Manager().RemoveAnimatedParam(nullptr, 1);
  EXPECT_TRUE(rec.lines.empty());
}

TEST_F(AnimationManager, SetIsOrderedByNodeThenIndex) {
  Manager().AddAnimatedParam(&a, 10, 0);
  Manager().AddAnimatedParam(&a, 3, 0);
  Manager().AddAnimatedParam(&b, 5, 0);
  std::vector<std::pair<nxBase*, int>> mine;
  for (const auto& pair : Manager().GetAnimatedNodeParamSet()) {
    // The set is shared by the whole process, so pairs of other nodes are filtered out before
    // counting.
    if (pair.first == &a || pair.first == &b) mine.push_back(pair);
  }
  // Which of the two nodes has the lower address is not fixed, so the expected first node is
  // worked out here.
  nxBase* first = std::less<nxBase*>()(&a, &b) ? static_cast<nxBase*>(&a) : &b;
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[0].first, first);
  // With a first, index 3 must precede 10 although it was added later. With b first, mine[0] is
  // (b, 5) and these index checks do not apply.
  if (first == &a) {
    EXPECT_EQ(mine[0].second, 3);
    EXPECT_EQ(mine[1].second, 10);
  }
  Manager().RemoveAnimatedParam(&a, 10);
  Manager().RemoveAnimatedParam(&a, 3);
  Manager().RemoveAnimatedParam(&b, 5);
}

TEST_F(AnimationManager, RemovingTheLastPairOfANodeForgetsTheNode) {
  Manager().AddAnimatedParam(&a, 8, 0);
  Manager().AddAnimatedParam(&a, 9, 0);
  // Made after the two adds, so their notices are not among the three expected below.
  AnimRecorder rec;
  Manager().RemoveAnimatedParam(&a, 8);
  EXPECT_TRUE(Manager().IsNodeAnimated(&a));
  Manager().RemoveAnimatedParam(&a, 9);
  EXPECT_FALSE(Manager().IsNodeAnimated(&a));
  // A pair that was never there is announced all the same.
  Manager().RemoveAnimatedParam(&a, 42);
  EXPECT_EQ(rec.lines, Lines({"State", "State", "State"}));
}

TEST_F(AnimationManager, SuspensionHoldsBackOneStateNoticeAndDropsInsertions) {
  AnimRecorder rec;
  EXPECT_FALSE(Manager().SuspendStateNotifications());
  // Nested: the inner caller sees it was already suspended and does not resume.
  EXPECT_TRUE(Manager().SuspendStateNotifications());
  // These three changes to the set raise the same flag, so they come out as one notice on resume.
  Manager().AddAnimatedParam(&a, 8, 0);
  Manager().AddAnimatedParam(&a, 9, 0);
  Manager().RemoveAnimatedParam(&a, 8);
  // Leaves no line of its own, while the four calls after it are delivered despite the suspension.
  Manager().KeyInserted(&a, 9, 1, 77);
  Manager().KeyRemoved(&a, 9, 2, 78);
  Manager().KeyMoved(&a, 9, 0, 79);
  Manager().KeyInterpolationChanged(&a, 9, 1, 80);
  Manager().InterpolationModeChanged(&a, 9, -1, kNxAnimInterpolationLinear);
  // The last line ends in 2, the value of the linear mode, carried where the other lines have the
  // key id.
  EXPECT_EQ(rec.lines, Lines({"Removed A 9 c2 78", "Moved A 9 c0 79", "KeyInterp A 9 c1 80",
                              "Mode A 9 c-1 2"}));
  // Emptied so that the next check sees only what resuming sends.
  rec.lines.clear();
  Manager().ResumeStateNotifications();
  EXPECT_EQ(rec.lines, Lines({"State"}));
  // Nothing is held any more.
  Manager().ResumeStateNotifications();
  // Still the one line from the first resume; a second one would show up here as an extra "State".
  EXPECT_EQ(rec.lines, Lines({"State"}));
  Manager().RemoveAnimatedParam(&a, 9);
}

TEST_F(AnimationManager, AHeldInsertionAloneMakesResumeSendAStateNotice) {
  AnimRecorder rec;
  Manager().SuspendStateNotifications();
  // No pair is added, yet the dropped insertion raises the same held flag as a change to the sets.
  Manager().KeyInserted(&a, 9, 0, 5);
  Manager().ResumeStateNotifications();
  EXPECT_EQ(rec.lines, Lines({"State"}));
}

TEST_F(AnimationManager, ResumingWithNothingHeldSendsNothing) {
  AnimRecorder rec;
  // Suspending alone does not raise the held flag, so the resume has nothing to announce.
  Manager().SuspendStateNotifications();
  Manager().ResumeStateNotifications();
  EXPECT_TRUE(rec.lines.empty());
}

TEST_F(AnimationManager, KeyNoticesCarryTheirRecord) {
  AnimRecorder rec;
  // Not suspended here, so the insertion goes out with its full record: index 9, component 1, key
  // 123.
  Manager().KeyInserted(&a, 9, 1, 123);
  Manager().SendStateChangedMessage();
  EXPECT_EQ(rec.lines, Lines({"Inserted A 9 c1 123", "State"}));
}

TEST_F(AnimationManager, DestroyingANodeForgetsAllItsPairsWithOneNotice) {
  AnimRecorder rec;
  {
    RecNode doomed(nullptr, "Doomed");
    Manager().AddAnimatedParam(&doomed, 8, 0);
    Manager().AddAnimatedParam(&doomed, 9, 0);
    // Unkeyed and keyed again: still one registration for the node.
    Manager().RemoveAnimatedParam(&doomed, 9);
    Manager().AddAnimatedParam(&doomed, 9, 0);
    // Cleared as the last step in the scope, so only the notice from the destructor remains to be
    // counted.
    rec.lines.clear();
  }
  // Both pairs, 8 and 9, go in one pass, and the notice is sent once after it rather than once per
  // pair. A second registration would not be visible as a second line, since the first call
  // already emptied the sets.
  EXPECT_EQ(rec.lines, Lines({"State"}));
  for (const auto& pair : Manager().GetAnimatedNodeParamSet()) {
    // Checks the pairs that remain, whoever added them: none may point at a destroyed node.
    EXPECT_TRUE(nxBase::IsLiveNode(pair.first));
  }
}

TEST_F(AnimationManager, DestroyingANodeWithoutPairsSendsNothing) {
  AnimRecorder rec;
  {
    RecNode doomed(nullptr, "Doomed");
    Manager().AddAnimatedParam(&doomed, 8, 0);
    // The node is no longer animated, but the manager still listens to it, so its destruction is
    // heard and finds no pairs to remove.
    Manager().RemoveAnimatedParam(&doomed, 8);
    rec.lines.clear();
  }
  EXPECT_TRUE(rec.lines.empty());
}

}  // namespace
