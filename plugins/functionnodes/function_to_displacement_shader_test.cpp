// Tests of the scalar-driven displacement shader: its directions, the guarded normalisation and
// the order of the main input and the function.
#include "plugins/functionnodes/function_to_displacement_shader.h"

#include <gtest/gtest.h>

#include "plugins/functionnodes/constant_functions.h"
#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Tree;

// Runs the displacement shader in a small node tree and checks where the shading point lands. The
// fixture links a constant of 4 and sets a multiplier of 0.5, so a displacement is 2 times the
// direction vector. The counting input adds (0, 0, 10) but stays unlinked until a test links it;
// its shift along Z keeps its share apart from the shader's own shift along Y. DisplaceFrom sets
// the point and both normals anew before each call, so no move carries over into the next.
struct Displacer {
  // Declared ahead of the nodes because their initialisers add them to it, and members are
  // initialised in declaration order.
  Tree tree;
  fntest::CountingInput* input =
      tree.Add(new fntest::CountingInput(0, nxFCol(), nxVector(0, 0, 10)), "In");
  ConstantScalar* value = tree.Add(new ConstantScalar, "Value");
  FunctionToDisplacementShader* shader = tree.Add(new FunctionToDisplacementShader, "Shader");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();

  Displacer() {
    value->SetParam("scalar", 4.0, nullptr, false);
    shader->SetParam("displacement_multiplier", 0.5, nullptr, false);
    shader->SetParam("function", nxString("/Value"), nullptr);
  }
  nxVector DisplaceFrom(const nxVector& P, const nxVector& N, const nxVector& Ng) {
    si.P() = P;
    si.N() = N;
    si.Ng() = Ng;
    // The counting input's Displace answers false, so once it is linked a true result also shows
    // that its answer is not passed on.
    EXPECT_TRUE(shader->Displace(si));
    return si.P();
  }
};

TEST(FunctionToDisplacementShader, MovesAlongEachDirectionByValueTimesMultiplier) {
  Displacer d;
  // N leans from Ng: N . Ng = 0.6, the lateral part (0.8, 0, 0).
  const nxVector N(0.8, 0.6, 0), Ng(0, 1, 0), P(1, 1, 1);
  struct Case {
    int direction;
    nxVector moved;  // by v = 2
  };
  // Direction 2 gives Ng * 0.6 * 2 = (0, 1.2, 0). Direction 4 first stretches the lateral (0.8, 0,
  // 0) to unit length, then doubles it to (2, 0, 0). The values 7 and -1 are outside the menu and
  // move the point as direction 1 does.
  const Case kCases[] = {
      {0, nxVector(0, 2, 0)},      {1, nxVector(1.6, 1.2, 0)}, {2, nxVector(0, 1.2, 0)},
      {3, nxVector(1.6, 0, 0)},    {4, nxVector(2, 0, 0)},     {7, nxVector(1.6, 1.2, 0)},
      {-1, nxVector(1.6, 1.2, 0)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    d.shader->SetParam("displacement_direction", c.direction, nullptr, false);
    const nxVector got = d.DisplaceFrom(P, N, Ng);
    // 0.8 and 0.6 have no exact binary form, so the results are compared with a tolerance.
    EXPECT_NEAR(got.x, P.x + c.moved.x, 1e-12);
    EXPECT_NEAR(got.y, P.y + c.moved.y, 1e-12);
    EXPECT_NEAR(got.z, P.z + c.moved.z, 1e-12);
  }
}

TEST(FunctionToDisplacementShader, LateralNormalisedIsGuardedWhereTheNormalsAgree) {
  const nxVector Ng(0, 1, 0);
  // N equal to Ng: the lateral part is zero and stays zero.
  EXPECT_EQ(FunctionToDisplacementShader::DirectionVector(4, Ng, Ng), nxVector());
  // A lateral part shorter than 1e-12 is scaled by 1e12 instead of normalised.
  const nxVector tiny = FunctionToDisplacementShader::DirectionVector(4, nxVector(5e-13, 1, 0), Ng);
  // 5e-13 * 1e12 = 0.5, so the result grows evenly with the lateral part below the limit. The
  // 2e-12 used next is above the limit and comes out at length 1.
  EXPECT_DOUBLE_EQ(tiny.x, 0.5);
  EXPECT_EQ(tiny.y, 0.0);
  const nxVector longer =
      FunctionToDisplacementShader::DirectionVector(4, nxVector(2e-12, 1, 0), Ng);
  EXPECT_DOUBLE_EQ(longer.x, 1.0);

  Displacer d;
  d.shader->SetParam("displacement_direction", 4, nullptr, false);
  // A zero direction leaves the point exactly where it was, although the function still supplies a
  // distance of 2.
  EXPECT_EQ(d.DisplaceFrom(nxVector(1, 2, 3), Ng, Ng), nxVector(1, 2, 3));
}

TEST(FunctionToDisplacementShader, TheInputDisplacesFirstAndAloneWithoutFunctionOrWhenDisabled) {
  Displacer d;
  const nxVector N(0, 1, 0);
  EXPECT_EQ(d.DisplaceFrom(nxVector(), N, N), nxVector(0, 2, 0));  // no input linked yet
  Tree::LinkInput(d.shader, "/In");
  EXPECT_EQ(d.DisplaceFrom(nxVector(), N, N), nxVector(0, 2, 10));
  d.shader->SetParam("function", nxString(), nullptr);
  EXPECT_EQ(d.DisplaceFrom(nxVector(), N, N), nxVector(0, 0, 10));
  d.shader->SetParam("function", nxString("/Value"), nullptr);
  d.shader->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  EXPECT_EQ(d.DisplaceFrom(nxVector(), N, N), nxVector(0, 0, 10));
  // The input ran in each of the three calls made since it was linked, including the one without a
  // function and the one with the node disabled.
  EXPECT_EQ(d.input->displaceCalls, 3);
  // Shading is passed to the input, whose answer is not looked at.
  EXPECT_TRUE(d.shader->Shade(d.si));
  EXPECT_EQ(d.input->shadeCalls, 1);
  EXPECT_TRUE(d.shader->HasDisplacement());
  EXPECT_FALSE(d.shader->HasShade());
}

TEST(FunctionToDisplacementShader, DeclaresItsDirectionMenuAndMultiplierRange) {
  FunctionToDisplacementShader shader;
  EXPECT_EQ(shader.displacement_direction, 1);
  EXPECT_EQ(shader.displacement_multiplier, 1.0);
  int index = -1;
  ASSERT_TRUE(shader.FindParam(index, "displacement_direction"));
  EXPECT_EQ(shader.ParamHint(index), &shader.directionHint);
  ASSERT_EQ(shader.directionHint.NumMenuItems(), 5);
  // Spelled out here instead of read from kDirections, so that a change to a menu text in the
  // table fails this test.
  const char* const kTexts[5] = {
      "Along vertical", "Along normal", "Vertical only (requires computed normal)",
      "Lateral only (requires computed normal)", "Lateral normalized (requires computed normal)"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(shader.directionHint.MenuItemTextFromIndex(i).Str(), kTexts[i]);
    EXPECT_EQ(shader.directionHint.ValueFromMenuItemIndex(i), i);
  }
  ASSERT_TRUE(shader.FindParam(index, "displacement_multiplier"));
  EXPECT_EQ(shader.ParamHint(index), &shader.multiplierHint);
  EXPECT_EQ(shader.multiplierHint.Settings().maxValue, 1000000.0);
  EXPECT_EQ(shader.multiplierHint.Settings().focusPower, 4.0);
  // The function link sits alone between its layout entries.
  ASSERT_TRUE(shader.FindParam(index, "function"));
  // Layout entries take parameter indices of their own, so the link's direct neighbours are the
  // begin and end of its group.
  EXPECT_EQ(shader.ParamType(index - 1), kNxParamGuiLayout + kNxGuiBeginLabelGroup);
  EXPECT_EQ(shader.ParamType(index + 1), kNxParamGuiLayout + kNxGuiEndLabelGroup);
}

}  // namespace
