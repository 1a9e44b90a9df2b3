// Tests of the Lambert shader: its parameters, its two lobes and the old colour names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/surfaces/lambert_shader.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Checks the declared parameters with their defaults, the two lobes that Shade builds, and the
// loading of old colour names. Nodes come from LambertShader_create, because the constructor alone
// declares no parameters of the shader's own. The lobe test links an input of a known colour and
// runs Shade once per case on a fresh, prepared state, then compares both lobe weights with values
// worked out by hand.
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

TEST(LambertShader, TheCreateFunctionDeclaresTheParameters) {
  std::unique_ptr<nxBase> node(LambertShader_create());
  auto* lambert = static_cast<LambertShader*>(node.get());
  // Receives the index of the first parameter of the shader's own; the layout marker in front of
  // it sits at one less, hence the start at first - 1 below.
  int first = 0;
  ASSERT_TRUE(lambert->FindParam(first, "diffuse_colour"));
  const std::vector<std::string> expected = {
      "[27]", "diffuse_colour",      "use_existing_colour", "[6]", "translucent", "[4]",
      "[13]", "translucency_amount", "translucency_tint",   "[28]"};
  EXPECT_EQ(corenodestest::DescribeParams(*lambert, first - 1), expected);
  EXPECT_EQ(lambert->diffuseColour.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(lambert->diffuseColour.tag, 100);
  EXPECT_EQ(lambert->translucencyAmount, 1.0);
  EXPECT_FALSE(lambert->HasDisplacement());
}

TEST(LambertShader, BuildsTwoLobesFromItsOwnOrTheExistingColour) {
  nxshadetest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader(nxFCol(0.2f, 0.4f, 0.6f)), "Input");
  ASSERT_NE(input, nullptr);
  auto* lambert = tree.Add(static_cast<LambertShader*>(LambertShader_create()), "Lambert");
  nxshadetest::Tree::LinkInput(lambert, "Input");
  // Written straight to the field, which is enough here: Shade reads the fields anew in each call.
  lambert->diffuseColour = nxManRgb(0.5f, 0.5f, 0.5f, 1);
  struct Case {
    const char* what;
    bool existing, translucent;
    double amount;
    nxFCol diffuse, transmission;
  };
  // The translucent row multiplies colour, tint and amount per channel: 0.5 x 0.5 x 0.5 = 0.125
  // for red and 0.5 x 1 x 0.5 = 0.25 for green and blue.
  const Case kCases[] = {
      {"own colour, opaque", false, false, 1.0, nxFCol(0.5f, 0.5f, 0.5f), nxFCol()},
      {"existing colour", true, false, 1.0, nxFCol(0.2f, 0.4f, 0.6f), nxFCol()},
      {"translucent", false, true, 0.5, nxFCol(0.5f, 0.5f, 0.5f), nxFCol(0.125f, 0.25f, 0.25f)},
      {"translucent by nothing", false, true, 0.0, nxFCol(0.5f, 0.5f, 0.5f), nxFCol()},
  };
  // Set for all cases, so the black transmission of the opaque ones comes from the switch and not
  // from a black tint.
  lambert->translucencyTint = nxManRgb(0.5f, 1.0f, 1.0f, 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    lambert->useExistingColour = c.existing;
    lambert->translucent = c.translucent;
    lambert->translucencyAmount = c.amount;
    // A new state for each case, so the colour of the case before cannot pass for an existing
    // colour.
    Shading s;
    s.Prepare();
    lambert->Shade(s.si);
    // Cutil must match the first lobe in every case, also when the colour is the input's.
    EXPECT_EQ(s.rs.Cutil, c.diffuse);
    // Two lobes even for opaque cases: the transmission lobe is then present with a black weight.
    ASSERT_EQ(s.Lobes().size(), 2u);
    EXPECT_EQ(s.Lobes()[0].kind, kNxLobeDiffuseRefl);
    EXPECT_EQ(s.Lobes()[0].weightColour, c.diffuse);
    EXPECT_EQ(s.Lobes()[1].kind, kNxLobeDiffuseTrans);
    EXPECT_EQ(s.Lobes()[1].weightColour, c.transmission);
    // The input's emission is dropped with its lobe.
    EXPECT_EQ(s.rs.bsdf->emission, nxFCol());
  }
}

TEST(LambertShader, OldColourNamesLoad) {
  std::unique_ptr<nxBase> node(LambertShader_create());
  auto* lambert = static_cast<LambertShader*>(node.get());
  // The old name has to reach the field of the new one, so the check reads the field and not just
  // the return value.
  EXPECT_TRUE(lambert->SetParamFromString("diffuse_color", nxString("0.1 0.2 0.3"), nxWhoSystem));
  EXPECT_EQ(lambert->diffuseColour.Rgb(), nxFCol(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(lambert->SetParamFromString("use_existing_color", nxString("1"), nxWhoSystem));
  EXPECT_EQ(lambert->useExistingColour, 1);
}

TEST(LambertShader, ANewShaderIsOpaqueWhiteWithFullTranslucencyAmount) {
  std::unique_ptr<nxBase> node(LambertShader_create());
  // Lists values along with names; a white entry reads 1 1 1 with its tag of 100 after the slash.
  // Translucency is off although its amount is 1, so switching it on takes full effect at once.
  const std::vector<std::string> expected = {"[27]",
                                             "diffuse_colour=1 1 1/100",
                                             "use_existing_colour=0",
                                             "[6]",
                                             "translucent=0",
                                             "[4]",
                                             "[13]",
                                             "translucency_amount=1",
                                             "translucency_tint=1 1 1/100",
                                             "[28]"};
  EXPECT_EQ(corenodestest::ParamTable(*node, "diffuse_colour", 1), expected);
}

}  // namespace
