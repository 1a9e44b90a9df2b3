// Tests of the constant shader and of the module's registration of it.
#include "plugins/functionnodes/constant_shader.h"

#include <gtest/gtest.h>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/plugin_token.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface.h"
#include "plugins/functionnodes/class_table.h"
#include "plugins/functionnodes/function_test_util.h"

namespace {

// Creates the shader through the class pool, then drives it directly with a shading state and
// checks what Shade leaves in Cutil, the scattering and the alpha output. The state is reused
// within a test, so several steps first preset an output to a value the shader would not write.
// Call counts on a linked input likewise add up from step to step.
TEST(FunctionNodesStartup, RegistersTheConstantShaderUnderItsPlainName) {
  nxPluginStartupInfo info(nxString("/nowhere/"));
  EXPECT_EQ(nxPluginStartup(&info), 1);
  nxBase* node = nxCreateObject(nxString("constant_shader"), nullptr, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(dynamic_cast<ConstantShader*>(node), nullptr);
  EXPECT_TRUE(node->IsTrue("is_shader"));
  EXPECT_FALSE(node->IsTrue("is_function"));
  EXPECT_TRUE(nxDestroyObject(node));
  // A null pointer must be accepted without a crash.
  ConstantShader_destroy(nullptr);
}

TEST(ConstantShader, ShadesItsColourAfterTheInputUnlessDisabled) {
  ConstantShader shader;
  shader.SetParam("colour", nxManRgb(0.5f, 0.25f, 2, 100), nullptr, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();

  // 9 is not a channel of the colour, so it shows whether Shade wrote Cutil: replaced while
  // enabled, still there once disabled with no input linked.
  si.Cutil() = nxFCol(9, 9, 9);
  EXPECT_TRUE(shader.Shade(si));
  EXPECT_EQ(si.Cutil().r, 0.5f);
  EXPECT_EQ(si.Cutil().b, 2.0f);

  shader.SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  si.Cutil() = nxFCol(9, 9, 9);
  shader.Shade(si);
  EXPECT_EQ(si.Cutil().r, 9.0f);
}

TEST(ConstantShader, TheColourIsConvertedToTheRenderSpace) {
  fntest::ScopedShaderParamsTransform transform;
  ConstantShader shader;
  shader.SetParam("colour", nxManRgb(0.5f, 0.25f, 2, 100), nullptr, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  EXPECT_TRUE(shader.Shade(si));
  // The test transform turns 0.5, 0.25, 2 into 2, 0.125, 0.5: red and blue trade places and green
  // halves, so an unconverted colour cannot pass.
  EXPECT_EQ(si.Cutil(), nxFCol(2, 0.125f, 0.5f));
}

TEST(ConstantShader, TheAlphaOutputTakesTheAlphaColourUnconverted) {
  ConstantShader shader;
  shader.SetParam("alpha", nxManRgb(0.5f, 0.5f, 0.5f, 1), nullptr, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  // Without this request Shade leaves Ao_surf alone, and the zero set below would remain.
  si.RenderState()->doAo = 1;
  si.Ao_surf() = nxFCol(0, 0, 0);
  shader.Shade(si);
  EXPECT_EQ(si.Ao_surf().g, 0.5f);
}

TEST(ConstantShader, OlderProjectsNameTheColourColor) {
  ConstantShader shader;
  ASSERT_TRUE(shader.SetParamFromString("color", nxString("0.5 0.25 1"), nxWhoSystem));
  EXPECT_EQ(shader.colour.r, 0.5f);
  EXPECT_EQ(shader.colour.b, 1.0f);
  // Only that exact name: a longer one is no alias.
  EXPECT_FALSE(shader.SetParamFromString("colors", nxString("0 0 0"), nxWhoSystem));
  // The refused text would have set red to 0.
  EXPECT_EQ(shader.colour.r, 0.5f);
}

// The main input is shaded first in every case; what the constant shader then leaves depends on
// the switch and the outputs asked for.
TEST(ConstantShader, OverridesTheInputOnlyWhereEnabledAndAsked) {
  fntest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0.1f, 0.2f, 0.3f)), "In");
  auto* shader = tree.Add(new ConstantShader, "Constant");
  fntest::Tree::LinkInput(shader, "/In");
  shader->SetParam("colour", nxManRgb(0.5f, 0.25f, 2, 1), nullptr, false);
  shader->SetParam("alpha", nxManRgb(0.75f, 0.5f, 0.25f, 1), nullptr, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  const nxFCol colour(0.5f, 0.25f, 2);

  // Disabled: the input's shading stands.
  shader->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  rs.doCo = 1;
  EXPECT_TRUE(shader->Shade(si));
  EXPECT_EQ(input->shadeCalls, 1);
  EXPECT_EQ(si.Cutil(), nxFCol(0.1f, 0.2f, 0.3f));
  // Stops the test before lobes[0] is read from an empty list.
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().lobes[0].weightColour, nxFCol(0.1f, 0.2f, 0.3f));

  // Enabled with the colour asked: constant shading of the colour, no lobes.
  shader->SetParam("enable", static_cast<unsigned char>(1), nullptr, false);
  EXPECT_TRUE(shader->Shade(si));
  // The count goes on from the disabled step: the input is shaded even though its result is then
  // replaced.
  EXPECT_EQ(input->shadeCalls, 2);
  EXPECT_EQ(si.Cutil(), colour);
  EXPECT_TRUE(si.Bsdf().lobes.empty());
  EXPECT_EQ(si.Bsdf().emission, colour);

  // Emission alone is asked the same way.
  rs.doCo = 0;
  rs.doCe = 1;
  // Plants a lobe, since the list is already empty from the step before.
  si.SetShadingToLambert(nxFCol(1, 1, 1));
  shader->Shade(si);
  EXPECT_TRUE(si.Bsdf().lobes.empty());
  EXPECT_EQ(si.Bsdf().emission, colour);

  // Alpha alone: Cutil and the raw alpha, the scattering left as it was.
  rs.doCe = 0;
  rs.doAo = 1;
  // White differs from the input's 0.1, 0.2, 0.3, so the lobe found afterwards must be this one:
  // with alpha alone, neither shader touches the scattering.
  si.SetShadingToLambert(nxFCol(1, 1, 1));
  si.Ao_surf() = nxFCol();
  shader->Shade(si);
  EXPECT_EQ(si.Cutil(), colour);
  EXPECT_EQ(si.Ao_surf(), nxFCol(0.75f, 0.5f, 0.25f));
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
  EXPECT_EQ(si.Bsdf().lobes[0].weightColour, nxFCol(1, 1, 1));
}

TEST(ConstantShader, DeclaresColourAndFlaggedAlphaAndLeavesDisplacementToTheInput) {
  fntest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader, "In");
  auto* shader = tree.Add(new ConstantShader, "Constant");
  EXPECT_EQ(shader->colour.tag, 100);
  EXPECT_EQ(shader->colour.flag, 0);
  EXPECT_EQ(shader->alpha.tag, 1);
  EXPECT_EQ(shader->alpha.flag, 1);
  EXPECT_EQ(shader->alpha.Rgb(), nxFCol(1, 1, 1));
  int colourIndex = -1;
  ASSERT_TRUE(shader->FindParam(colourIndex, "colour"));
  // The entries run group start, colour, alpha, group end, so with colour at index i the list has
  // i + 3 entries.
  EXPECT_EQ(shader->ParamType(colourIndex - 1), kNxParamGuiLayout + kNxGuiBeginLabelGroup);
  EXPECT_EQ(shader->ParamType(colourIndex + 2), kNxParamGuiLayout + kNxGuiEndLabelGroup);
  EXPECT_EQ(colourIndex + 3, shader->NumParams());

  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = nxVector(1, 1, 1);
  EXPECT_TRUE(shader->Displace(si));  // nothing linked
  fntest::Tree::LinkInput(shader, "/In");
  shader->SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  EXPECT_TRUE(shader->Displace(si));
  EXPECT_EQ(input->displaceCalls, 1);
  // Only y moved, from 1 to 2, so one displacement took place: none from the unlinked call and one
  // from the input, although the shader is disabled.
  EXPECT_EQ(si.P(), nxVector(1, 2, 1));
  // Stays false even with a displacing input linked, so it does not report what Displace passes
  // on.
  EXPECT_FALSE(shader->HasDisplacement());
  EXPECT_TRUE(shader->HasShade());
}

}  // namespace
