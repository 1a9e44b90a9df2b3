// Tests of the main-window tests' world itself: what a test made in it leaves the process with
// the test, so that the next test, in any order, starts from the same process.
#include "lvlib/app/main_window_test_world.h"

#include <gtest/gtest.h>

#include <vector>

#include "lvlib/app/class_registration_test_util.h"
#include "nxlib/nodes/animation_manager.h"

namespace {

// A world made and ended by the test, as the framework makes and ends a fixture.
class OneWorld : public lvapptest::MainWindowWorld {
 public:
  using lvapptest::MainWindowWorld::Add;
  void TestBody() override {}
  apProject* Project() const { return project; }
};

TEST(MainWindowWorldEnd, TheProjectItsNodesAndTheirAnimationsGoWithTheWorld) {
  lvapptest::RegisterBuiltInClassesOnce();
  nxAnimationManager* animations = nxAnimationManager::Instance();
  const nxAnimationManager::ParamSet before = animations->GetAnimatedNodeParamSet();
  std::vector<nxBase*> made;
  {
    OneWorld world;
    apProject* project = world.Project();
    int frame = -1;
    ASSERT_TRUE(project->FindParam(frame, "current_frame"));
    nxVector v(3, 3, 3);
    project->SetParamKeyWithValue(frame, 0, v, 7);
    ASSERT_TRUE(animations->IsNodeAnimated(project));
    made = {project, world.Add("group", "Group"), world.Add("render", "Render")};
  }
  EXPECT_EQ(animations->GetAnimatedNodeParamSet(), before);
  for (nxBase* node : made) EXPECT_FALSE(nxBase::IsLiveNode(node));
}

}  // namespace
