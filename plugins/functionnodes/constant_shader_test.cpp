// Tests of the constant shader and of the module's registration of it.
#include "plugins/functionnodes/constant_shader.h"

#include <gtest/gtest.h>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/plugin_token.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface.h"
#include "plugins/functionnodes/class_table.h"

namespace {

TEST(FunctionNodesStartup, RegistersTheConstantShaderUnderItsPlainName) {
  nxPluginStartupInfo info(nxString("/nowhere/"));
  EXPECT_EQ(nxPluginStartup(&info), 1);
  nxBase* node = nxCreateObject(nxString("constant_shader"), nullptr, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(dynamic_cast<ConstantShader*>(node), nullptr);
  EXPECT_TRUE(node->IsTrue("is_shader"));
  EXPECT_FALSE(node->IsTrue("is_function"));
  EXPECT_TRUE(nxDestroyObject(node));
  ConstantShader_destroy(nullptr);
}

TEST(ConstantShader, ShadesItsColourAfterTheInputUnlessDisabled) {
  ConstantShader shader;
  shader.SetParam("colour", nxManRgb(0.5f, 0.25f, 2, 100), nullptr, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();

  si.Cutil() = nxFCol(9, 9, 9);
  EXPECT_TRUE(shader.Shade(si));
  EXPECT_EQ(si.Cutil().r, 0.5f);
  EXPECT_EQ(si.Cutil().b, 2.0f);

  shader.SetParam("enable", static_cast<unsigned char>(0), nullptr, false);
  si.Cutil() = nxFCol(9, 9, 9);
  shader.Shade(si);
  EXPECT_EQ(si.Cutil().r, 9.0f);
}

TEST(ConstantShader, TheAlphaOutputTakesTheAlphaColourUnconverted) {
  ConstantShader shader;
  shader.SetParam("alpha", nxManRgb(0.5f, 0.5f, 0.5f, 1), nullptr, false);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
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
}

}  // namespace
