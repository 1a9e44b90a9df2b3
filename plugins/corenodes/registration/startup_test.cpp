// Tests of the module's start-up: the class table's rows registered in order, start-up's
// result, and the create and destroy pattern.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/plugin_token.h"
#include "plugins/corenodes/registration/class_table.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

TEST(CoreNodesClassTable, RowsAreNumberedInStrictlyIncreasingOrderWithinTheTable) {
  ASSERT_GT(kNumCoreNodesClasses, 0u);
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    SCOPED_TRACE(kCoreNodesClasses[i].className);
    EXPECT_GE(kCoreNodesClasses[i].row, 1);
    EXPECT_LE(kCoreNodesClasses[i].row, 104);
    if (i > 0) {
      EXPECT_GT(kCoreNodesClasses[i].row, kCoreNodesClasses[i - 1].row);
    }
    EXPECT_NE(kCoreNodesClasses[i].create, nullptr);
    EXPECT_NE(kCoreNodesClasses[i].destroy, nullptr);
  }
}

TEST(CoreNodesStartup, RegistersEveryRowInTableOrderWithItsCategoryAndHumanisedName) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  // Each row takes the next class index; a name registered twice is found at its first row.
  int first = -1;
  ASSERT_TRUE(nxClasses.FindClassIdFromClassName(first, kCoreNodesClasses[0].className));
  ASSERT_LE(first + static_cast<int>(kNumCoreNodesClasses), nxClasses.NumClasses());
  std::set<std::string> seen;
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    const CoreNodesClassRow& row = kCoreNodesClasses[i];
    SCOPED_TRACE(row.className);
    const int id = first + static_cast<int>(i);
    EXPECT_EQ(nxClasses.ClassName(id), nxString(row.className));
    EXPECT_EQ(nxClasses.ClassType(id), nxString(row.category) + "/");
    EXPECT_EQ(nxClasses.ClassDisplayName(id), nxString(row.className).Humanized());
    int found = -1;
    ASSERT_TRUE(nxClasses.FindClassIdFromClassName(found, row.className));
    if (seen.insert(row.className).second) {
      EXPECT_EQ(found, id);
    }
  }
}

TEST(CoreNodesStartup, EveryRegisteredClassIsCreatedAndDestroyedByName) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    SCOPED_TRACE(kCoreNodesClasses[i].className);
    nxBase* node = nxCreateObject(kCoreNodesClasses[i].className, nullptr, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->RegisteredClassName(), nxString(kCoreNodesClasses[i].className));
    EXPECT_TRUE(nxDestroyObject(node));
  }
}

TEST(CoreNodesStartup, DestroyFunctionsAcceptNull) {
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    SCOPED_TRACE(kCoreNodesClasses[i].className);
    kCoreNodesClasses[i].destroy(nullptr);
  }
}

TEST(CoreNodesStartup, CreateFunctionsOnlyConstruct) {
  for (size_t i = 0; i < kNumCoreNodesClasses; ++i) {
    SCOPED_TRACE(kCoreNodesClasses[i].className);
    nxBase* node = kCoreNodesClasses[i].create();
    ASSERT_NE(node, nullptr);
    // Naming, parenting and registration are the class pool's.
    EXPECT_EQ(node->Parent(), nullptr);
    EXPECT_FALSE(node->IsRegistered());
    EXPECT_EQ(node->NumChildren(), 0);
    kCoreNodesClasses[i].destroy(node);
  }
}

TEST(CoreNodesStartupDeathTest, AnswersOneWhenThePoolRefusesEveryRow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Fill the pool so that every registration of the start-up is refused.
        for (int i = 0; nxClasses.NumClasses() < nxClassPool::kMaxClasses; ++i) {
          nxClasses.AddClass("filler", nxString("filler_") + nxString(std::to_string(i).c_str()),
                             kCoreNodesClasses[0].create, kCoreNodesClasses[0].destroy, nxString());
        }
        nxPluginStartupInfo info("/tmp/");
        const int result = nxPluginStartup(&info);
        _exit(result == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "No more than 65536 classes can be registered");
}

}  // namespace
