// Tests of the undo tests' world itself: what a test made in it leaves the process with the
// test, so that the next test, in any order, starts from the same process.
#include "lvlib/undo/undo_test_world.h"

#include <gtest/gtest.h>

#include <vector>

#include "nxlib/nodes/animation_manager.h"

namespace {

using lvundotest::P;

// A world made and ended by the test, as the framework makes and ends a fixture.
class OneWorld : public lvundotest::UndoWorld {
 public:
  using UndoWorld::AddNode;
  using UndoWorld::SetUpTestSuite;
  void TestBody() override {}
  apProject* Project() const { return project; }
};

TEST(UndoWorldEnd, TheProjectItsNodesAndTheirAnimationsGoWithTheWorld) {
  OneWorld::SetUpTestSuite();
  nxAnimationManager* animations = nxAnimationManager::Instance();
  const nxAnimationManager::ParamSet before = animations->GetAnimatedNodeParamSet();
  std::vector<nxBase*> made;
  {
    OneWorld world;
    lvundotest::TypesNode* keyed = world.AddNode();
    lvundotest::TypesNode* child = world.AddNode(keyed);
    nxVector v(1, 1, 1);
    keyed->SetParamKeyWithValue(static_cast<int>(P(lvundotest::kHeight)), 0, v, 5);
    child->SetParamKeyWithValue(static_cast<int>(P(lvundotest::kOffset)), 1, v, 9);
    ASSERT_TRUE(animations->IsNodeAnimated(keyed));
    ASSERT_TRUE(animations->IsNodeAnimated(child));
    made = {world.Project(), keyed, child};
  }
  EXPECT_EQ(animations->GetAnimatedNodeParamSet(), before);
  for (nxBase* node : made) EXPECT_FALSE(nxBase::IsLiveNode(node));
  // The next world is whole: a project of its own, keyed afresh.
  OneWorld next;
  lvundotest::TypesNode* node = next.AddNode();
  nxVector v(2, 2, 2);
  node->SetParamKeyWithValue(static_cast<int>(P(lvundotest::kHeight)), 0, v, 3);
  EXPECT_TRUE(animations->IsNodeAnimated(node));
  EXPECT_EQ(animations->GetAnimatedNodeParamSet().size(), before.size() + 1);
}

}  // namespace
