// Tests of the vector displacement shader: the function part, the offset and their multipliers.
#include "plugins/functionnodes/vector_displacement_shader.h"

#include <gtest/gtest.h>

#include "plugins/functionnodes/constant_functions.h"
#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Tree;

// Drives one shader through a growing setup: offset alone, then a linked constant vector, then a
// main input, and finally the shader disabled. Settings accumulate from step to step, so each
// expected vector depends on the parameters set before it and the steps cannot be reordered
// freely.
TEST(VectorDisplacementShader, MovesByTheScaledFunctionAndOffsetTimesTheFinalMultiplier) {
  Tree tree;
  // Adds 100 in x when it displaces, but stays unconnected until LinkInput below.
  auto* input = tree.Add(new fntest::CountingInput(0, nxFCol(), nxVector(100, 0, 0)), "In");
  auto* value = tree.Add(new ConstantVector, "Value");
  // With all components 1, the function part equals the three multipliers.
  value->SetParam("vector", nxVector(1, 1, 1), nullptr, false);
  auto* shader = tree.Add(new VectorDisplacementShader, "Shader");
  shader->SetParam("x_offset", 1.0, nullptr, false);
  shader->SetParam("y_offset", 2.0, nullptr, false);
  shader->SetParam("z_offset", 3.0, nullptr, false);
  shader->SetParam("final_multiplier", 2.0, nullptr, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  auto displaced = [&]() {
    // Starting from the origin makes the returned P the displacement of this one call.
    si.P() = nxVector(0, 0, 0);
    EXPECT_TRUE(shader->Displace(si));
    return si.P();
  };

  // Without a vector function the offset still applies.
  EXPECT_EQ(displaced(), nxVector(2, 4, 6));
  shader->SetParam("reverse_offset", static_cast<unsigned char>(1), nullptr, false);
  EXPECT_EQ(displaced(), nxVector(-2, -4, -6));

  shader->SetParam("vector_function", nxString("/Value"), nullptr);
  shader->SetParam("x_function_multiplier", 10.0, nullptr, false);
  shader->SetParam("y_function_multiplier", 20.0, nullptr, false);
  shader->SetParam("z_function_multiplier", 30.0, nullptr, false);
  // The offset is still reversed: (10 - 1) x 2, (20 - 2) x 2 and (30 - 3) x 2.
  EXPECT_EQ(displaced(), nxVector(18, 36, 54));
  shader->SetParam("reverse_function", static_cast<unsigned char>(1), nullptr, false);
  // With both parts reversed, x is (-10 - 1) x 2 = -22.
  EXPECT_EQ(displaced(), nxVector(-22, -44, -66));

  // The input displaces first; disabled, only the input.
  Tree::LinkInput(shader, "/In");
  // The input's 100 is not scaled by the final multiplier: 100 - 22 = 78.
  EXPECT_EQ(displaced(), nxVector(78, -44, -66));
  shader->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  EXPECT_EQ(displaced(), nxVector(100, 0, 0));
  // Of the six displacements only the last two ran with the input linked.
  EXPECT_EQ(input->displaceCalls, 2);
  // The shader is still disabled here, yet the call must reach the input.
  EXPECT_TRUE(shader->Shade(si));
  EXPECT_EQ(input->shadeCalls, 1);
}

// Reads a freshly constructed shader, so the values seen are those the constructor and the member
// initialisers leave.
TEST(VectorDisplacementShader, SeparatorsAreUnsavedHeadingsAndDefaultsAreNeutral) {
  VectorDisplacementShader shader;
  EXPECT_STREQ(shader.vector_separator.Str(), "Function Vector");
  EXPECT_STREQ(shader.offset_separator.Str(), "Offset Vector");
  EXPECT_EQ(shader.vectorSeparatorHint.GetStyleFlags(), nxStringHint::kNxStringStyleSeparator);
  EXPECT_EQ(shader.offsetSeparatorHint.GetStyleFlags(), nxStringHint::kNxStringStyleSeparator);
  EXPECT_FALSE(shader.GetParamShouldBeSaved("vector_separator"));
  EXPECT_FALSE(shader.GetParamShouldBeSaved("offset_separator"));
  EXPECT_EQ(shader.multiplierHint.Settings().maxValue, 1000000.0);
  EXPECT_EQ(shader.multiplierHint.Settings().focusPower, 4.0);
  int index = -1;
  // An assertion that stops the test, since the index is used in the lookups that follow.
  ASSERT_TRUE(shader.FindParam(index, "final_multiplier"));
  EXPECT_EQ(shader.ParamHint(index), &shader.multiplierHint);
  EXPECT_EQ(index, shader.NumParams() - 1);
  EXPECT_EQ(shader.x_function_multiplier, 1.0);
  EXPECT_EQ(shader.z_offset, 0.0);
}

}  // namespace
