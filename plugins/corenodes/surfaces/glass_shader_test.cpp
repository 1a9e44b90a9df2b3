// Tests of the glass shader: the settings it hands its reflective child and shading through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/module_test_util.h"
#include "plugins/corenodes/surfaces/glass_shader.h"
#include "plugins/corenodes/surfaces/reflective_shader.h"

namespace {

struct Shading {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  void Prepare() {
    rs.doCe = rs.doCd = rs.doCs = rs.doCo = rs.doOo = 1;
    rs.Oo_surf = nxFCol(1, 1, 1);
    rs.Eye = nxVector(0, 10, 0);
    rs.N = rs.Ng = rs.Ni = rs.Nt = nxVector(0, 1, 0);
    rs.surface.facingN = rs.surface.facingNi = rs.surface.normal = rs.N;
    rs.bsdf->Clear();
  }
  const std::vector<nxBsdfComponent>& Lobes() const { return rs.bsdf->lobes; }
};

struct GlassShaderTest : testing::Test {
  void SetUp() override { ASSERT_TRUE(corenodestest::LoadCoreNodes()); }
};

TEST_F(GlassShaderTest, EveryChangeCopiesTheSettingsToTheReflectiveChild) {
  nxshadetest::Tree tree;
  auto* density = tree.Add(new nxshadetest::ColourFunction(nxFCol(1, 1, 1)), "Density");
  auto* glass = tree.Add(new GlassShader, "Glass");
  ReflectiveShader* r = glass->ReflectiveChild();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->doubleSided);
  EXPECT_EQ(r->highlightModel, 1);
  EXPECT_EQ(r->indexOfRefraction, 1.5);
  EXPECT_EQ(r->specularRoughness, 0.01);
  EXPECT_EQ(r->decayDistance, 10.0);
  EXPECT_EQ(r->transparency.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(r->transparency.tag, 100);
  EXPECT_EQ(r->volumeColour.Rgb(), nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(r->ptVolumeMethod, 2);
  EXPECT_EQ(r->Record(0)->highlightRoughnessAddend, 0.005f);

  glass->SetParam("double-sided_surface", static_cast<unsigned char>(1), nxWhoUser, false);
  glass->SetParam("index_of_refraction", 1.2, nxWhoUser, false);
  glass->SetParam("volume_method_in_path_tracer", 0, nxWhoUser, false);
  glass->SetParam("volume_1_density_function", "Density", nxWhoUser);
  EXPECT_TRUE(r->doubleSided);
  EXPECT_EQ(r->indexOfRefraction, 1.2);
  EXPECT_EQ(r->ptVolumeMethod, 0);
  EXPECT_EQ(r->volumeDensityFunction, density);
  // The legacy lighting method is neither saved nor passed on.
  int index = 0;
  ASSERT_TRUE(glass->FindParam(index, "volume_method_in_legacy_render"));
  EXPECT_FALSE(glass->GetParamShouldBeSaved(index));
}

TEST_F(GlassShaderTest, AnEnabledGlassShadesThroughItsChildAndNeverCallsItsInput) {
  nxshadetest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0.2f, 0.4f, 0.6f)), "Input");
  auto* glass = tree.Add(new GlassShader, "Glass");
  nxshadetest::Tree::LinkInput(glass, "Input");
  Shading s;
  s.rs.context->pathTracing = true;
  s.Prepare();
  glass->Shade(s.si);
  EXPECT_EQ(input->shadeCalls, 0);
  ReflectiveShaderThreadRecord& rec = *glass->ReflectiveChild()->Record(s.si.Thread());
  EXPECT_EQ(rec.roughnessMultiplier, 1.0001f);
  ASSERT_EQ(s.Lobes().size(), 2u);
  EXPECT_EQ(s.Lobes()[0].kind, kNxLobeSpecularRefl);
  EXPECT_EQ(s.Lobes()[1].kind, kNxLobeSpecularTrans);

  auto* grey = tree.Add(new nxshadetest::ColourFunction(nxFCol(0.5f, 0.5f, 0.5f)), "Grey");
  ASSERT_NE(grey, nullptr);
  glass->SetParam("specular_roughness_function", "Grey", nxWhoUser);
  s.Prepare();
  glass->Shade(s.si);
  EXPECT_EQ(rec.roughnessMultiplier, nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f)));

  glass->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  s.Prepare();
  glass->Shade(s.si);
  EXPECT_EQ(input->shadeCalls, 1);
  ASSERT_EQ(s.Lobes().size(), 1u);
  EXPECT_EQ(s.Lobes()[0].kind, kNxLobeDiffuseRefl);
}

}  // namespace
