// Tests of the null shader: a link in a chain that changes nothing.
#include "plugins/functionnodes/null_shader.h"

#include <gtest/gtest.h>

#include "plugins/functionnodes/function_test_util.h"

namespace {

TEST(NullShader, HandsShadeAndDisplaceToTheInputEvenWhenDisabledAndAlwaysSucceeds) {
  fntest::Tree tree;
  auto* input =
      tree.Add(new fntest::CountingInput(0, nxFCol(0.5f, 0.5f, 0.5f), nxVector(0, 2, 0)), "In");
  auto* shader = tree.Add(new NullShader, "Null");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  EXPECT_TRUE(shader->Shade(si));
  EXPECT_TRUE(shader->Displace(si));
  EXPECT_EQ(si.P(), nxVector());

  fntest::Tree::LinkInput(shader, "/In");
  for (unsigned char enabled : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(enabled));
    shader->SetParam("enable", enabled, nullptr, false);
    si.P() = nxVector();
    si.Cutil() = nxFCol();
    // The input answers false; the null shader reports success all the same.
    EXPECT_TRUE(shader->Shade(si));
    EXPECT_TRUE(shader->Displace(si));
    EXPECT_EQ(si.Cutil(), nxFCol(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(si.P(), nxVector(0, 2, 0));
  }
  EXPECT_EQ(input->shadeCalls, 2);
  EXPECT_EQ(input->displaceCalls, 2);
  EXPECT_EQ(input->Calls(), 0);
  EXPECT_FALSE(shader->HasShade());
  EXPECT_FALSE(shader->HasDisplacement());
  EXPECT_FALSE(shader->IsFunction());
}

}  // namespace
