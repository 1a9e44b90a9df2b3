// Tests of the module's start-up and class table: every row registered in order under its plain
// name and category, whatever the class pool answers.
#include "plugins/functionnodes/class_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/plugin_token.h"
#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_to_displacement_shader.h"
#include "plugins/functionnodes/null_shader.h"

namespace {

int StartUp() {
  nxPluginStartupInfo info(nxString("/nowhere/"));
  return nxPluginStartup(&info);
}

TEST(FunctionNodesClassTable, RowsAreNumberedInOrderAndFunctionsSitUnderFunction) {
  int previous = 0;
  for (size_t i = 0; i < kNumFunctionNodesClasses; ++i) {
    const FunctionNodesClassRow& row = kFunctionNodesClasses[i];
    SCOPED_TRACE(row.className);
    EXPECT_GT(row.row, previous);
    EXPECT_LE(row.row, 140);
    previous = row.row;
    ASSERT_NE(row.create, nullptr);
    ASSERT_NE(row.destroy, nullptr);
    // Every class is a shader; function nodes answer as functions, the shaders do not.
    nxBase* node = row.create();
    ASSERT_NE(node, nullptr);
    auto* shader = dynamic_cast<nxShader*>(node);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(node->IsTrue("is_shader"));
    const bool function = std::string(row.category).rfind("function", 0) == 0 ||
                          std::string(row.className) == "step_scalar";
    EXPECT_EQ(shader->IsFunction(), function);
    EXPECT_EQ(node->IsTrue("is_function"), function);
    EXPECT_EQ(dynamic_cast<nxFunction*>(node) != nullptr, function);
    row.destroy(node);
    row.destroy(nullptr);
  }
}

TEST(FunctionNodesStartup, RegistersEveryRowInOrderWithItsCategoryAndDerivedDisplayName) {
  const int before = nxClasses.NumClasses();
  EXPECT_EQ(StartUp(), 1);
  ASSERT_EQ(nxClasses.NumClasses(), before + static_cast<int>(kNumFunctionNodesClasses));
  for (size_t i = 0; i < kNumFunctionNodesClasses; ++i) {
    const FunctionNodesClassRow& row = kFunctionNodesClasses[i];
    SCOPED_TRACE(row.className);
    const int index = before + static_cast<int>(i);
    EXPECT_STREQ(nxClasses.ClassName(index).Str(), row.className);
    EXPECT_STREQ(nxClasses.ClassType(index).Str(), (std::string(row.category) + "/").c_str());
    EXPECT_STREQ(nxClasses.ClassDisplayName(index).Str(),
                 nxString(row.className).Humanized().Str());
  }
  int scalar = -1;
  ASSERT_TRUE(nxFindClassIdFromClassName(scalar, nxString("constant_scalar")));
  EXPECT_STREQ(nxClasses.ClassDisplayName(scalar).Str(), "Constant scalar");
}

TEST(FunctionNodesStartup, FourNullShaderRowsAndBothDisplacementNamesMakeOneClassEach) {
  const int before = nxClasses.NumClasses();
  StartUp();
  std::set<std::string> nullCategories;
  for (int i = before; i < nxClasses.NumClasses(); ++i)
    if (nxClasses.ClassName(i) == nxString("null_shader"))
      nullCategories.insert(nxClasses.ClassType(i).Str());
  EXPECT_EQ(nullCategories, (std::set<std::string>{"shader/", "shader/atmosphere/",
                                                   "shader/colour/", "shader/displacement/"}));
  nxBase* null = nxCreateObject(nxString("null_shader"), nullptr, 0);
  EXPECT_NE(dynamic_cast<NullShader*>(null), nullptr);
  for (const char* name : {"displacement_shader", "function_to_displacement_shader"}) {
    SCOPED_TRACE(name);
    nxBase* node = nxCreateObject(nxString(name), nullptr, 0);
    EXPECT_NE(dynamic_cast<FunctionToDisplacementShader*>(node), nullptr);
    EXPECT_TRUE(nxDestroyObject(node));
  }
  EXPECT_TRUE(nxDestroyObject(null));
}

// A pool with no room refuses every row; start-up still answers 1 and stops at nothing.
TEST(FunctionNodesStartupDeathTest, AnswersOneWhenThePoolRefusesEveryRow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (int i = nxClasses.NumClasses(); i < nxClassPool::kMaxClasses; ++i) {
          const std::string name = "filler_" + std::to_string(i);
          nxClasses.AddClass(nxString("hidden"), nxString(name.c_str()),
                             kFunctionNodesClasses[0].create, kFunctionNodesClasses[0].destroy,
                             nxString());
        }
        const int count = nxClasses.NumClasses();
        const int answer = StartUp();
        std::exit(answer == 1 && nxClasses.NumClasses() == count ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
