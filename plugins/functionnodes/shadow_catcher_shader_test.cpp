// Tests of the shadow catcher: the direct-light mode, with and without the surface colour, and
// the shadow-ratio mode with its guarded ratio.
#include "plugins/functionnodes/shadow_catcher_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::LitPoint;
using fntest::Overhead;
using fntest::Tree;

// A catcher with a counting input linked as its main input. The tree must stay declared first,
// because the initialisers of the two pointers add their nodes to it. The input's three channels
// differ, so a mixed-up channel would show.
struct Catcher {
  Tree tree;
  fntest::CountingInput* input =
      tree.Add(new fntest::CountingInput(0, nxFCol(0.5f, 0.25f, 1), nxVector()), "In");
  ShadowCatcherShader* shader = tree.Add(new ShadowCatcherShader, "Catcher");
  Catcher() { Tree::LinkInput(shader, "/In"); }
  void Set(const char* name, int on) {
    // The switches are unsigned char fields, so the int is converted to that type before it is
    // set.
    shader->SetParam(name, static_cast<unsigned char>(on), nullptr, false);
  }
};

// Constant shading is recognised by having no lobes and carrying the whole colour as emission.
void ExpectConstant(nxShadingInterface& si, const nxFCol& c) {
  EXPECT_TRUE(si.Bsdf().lobes.empty());
  EXPECT_EQ(si.Bsdf().emission, c);
}

TEST(ShadowCatcherShader, DirectModeShadesTheIsotropicLightAndCallsTheInputOnlyForItsColour) {
  Catcher c;
  LitPoint lit({Overhead(4.0f)});  // a quarter of 4 reaches the point
  nxShadingInterface& si = lit.si();
  EXPECT_TRUE(c.shader->Shade(si));
  // Without the surface colour the input's result is not needed, so it is not shaded at all.
  EXPECT_EQ(c.input->shadeCalls, 0);
  ExpectConstant(si, nxFCol(1, 1, 1));

  c.Set("use_surface_colour", 1);
  EXPECT_TRUE(c.shader->Shade(si));
  EXPECT_EQ(c.input->shadeCalls, 1);
  // The light of 1 in each channel times the Cutil that the input's Shade has just set.
  ExpectConstant(si, nxFCol(0.5f, 0.25f, 1));

  // Without the colour output asked nothing is shaded, though the input was; the emission
  // output alone does not count.
  lit.state->doCo = 0;
  lit.state->doCe = 1;
  // Leaves one lobe as a marker. Had the catcher gone on to set constant shading, the lobe would
  // be gone and the size check below would fail.
  si.SetShadingToLambert(nxFCol(9, 9, 9));
  EXPECT_TRUE(c.shader->Shade(si));
  // The count runs on from the step above. The input is shaded before the catcher tests doCo, so
  // this call still adds one.
  EXPECT_EQ(c.input->shadeCalls, 2);
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
}

TEST(ShadowCatcherShader, DisabledItLeavesTheShadingToTheInput) {
  Catcher c;
  c.Set("enable", 0);
  LitPoint lit({Overhead(4.0f)});
  nxShadingInterface& si = lit.si();
  // The same marker lobe: it must survive, since a disabled catcher returns after the input's
  // Shade, before it reads any light.
  si.SetShadingToLambert(nxFCol(9, 9, 9));
  EXPECT_TRUE(c.shader->Shade(si));
  EXPECT_EQ(c.input->shadeCalls, 1);
  EXPECT_EQ(si.Cutil(), nxFCol(0.5f, 0.25f, 1));
  ASSERT_EQ(si.Bsdf().lobes.size(), 1u);
}

TEST(ShadowCatcherShader, RatioModeBlendsFromTheShadowColourUnlitToTheOtherFullyLit) {
  Catcher c;
  // Shade chooses the mode by this switch alone; shadow_ratio is set as well so that the pair
  // agrees.
  c.Set("direct_isotropic_lighting", 0);
  c.Set("shadow_ratio", 1);
  c.shader->SetParam("shadow_colour", nxManRgb(0.1f, 0.2f, 0.3f, 1), nullptr, false);
  c.shader->SetParam("non-shadow_colour", nxManRgb(0.7f, 0.8f, 0.9f, 1), nullptr, false);
  {
    // The divisor becomes 1e-6, and 0 / 1e-6 gives t = 0, the plain shadow colour.
    LitPoint dark({});  // U = 0
    EXPECT_TRUE(c.shader->Shade(dark.si()));
    ExpectConstant(dark.si(), nxFCol(0.1f, 0.2f, 0.3f));
  }
  {
    // Equal light with and without shadows gives t = 1, the plain non-shadow colour.
    LitPoint lit({Overhead(4.0f)});  // L = U
    EXPECT_TRUE(c.shader->Shade(lit.si()));
    ExpectConstant(lit.si(), nxFCol(0.7f, 0.8f, 0.9f));
  }
  // Even with use_surface_colour on, the ratio mode never shades the input.
  c.Set("use_surface_colour", 1);
  LitPoint lit({Overhead(4.0f)});
  c.shader->Shade(lit.si());
  EXPECT_EQ(c.input->shadeCalls, 0);
}

TEST(ShadowCatcherShader, RatioModeColoursAreConvertedToTheRenderSpace) {
  // Must stay alive through both Shade calls, because the colours are converted there and not when
  // they are set. The expected values show red and blue exchanged and green halved: (0.1, 0.2,
  // 0.3) becomes (0.3, 0.1, 0.1).
  fntest::ScopedShaderParamsTransform transform;
  Catcher c;
  c.Set("direct_isotropic_lighting", 0);
  c.Set("shadow_ratio", 1);
  c.shader->SetParam("shadow_colour", nxManRgb(0.1f, 0.2f, 0.3f, 100), nullptr, false);
  c.shader->SetParam("non-shadow_colour", nxManRgb(0.7f, 0.8f, 0.9f, 100), nullptr, false);
  LitPoint dark({});
  c.shader->Shade(dark.si());
  ExpectConstant(dark.si(), nxFCol(0.3f, 0.1f, 0.1f));
  LitPoint lit({Overhead(4.0f)});
  c.shader->Shade(lit.si());
  ExpectConstant(lit.si(), nxFCol(0.9f, 0.4f, 0.7f));
}

TEST(ShadowCatcherShader, RatioIsGuardedClampedAndNotANumberCountsAsShadow) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float lit, unshadowed, want;
  };
  // Blending from 10 to 20, so the result shows t.
  const Case kCases[] = {
      {"half lit", 1.0f, 2.0f, 15.0f},
      {"more than unshadowed", 3.0f, 2.0f, 20.0f},
      {"negative ratio", -1.0f, 2.0f, 10.0f},
      {"U zero, L zero", 0.0f, 0.0f, 10.0f},
      {"U zero, L tiny: L / 1e-6", 5e-7f, 0.0f, 10.0f + 10.0f * (5e-7f / 1e-6f)},
      {"U tiny positive", 5e-7f, 1e-7f, 10.0f + 10.0f * (5e-7f / 1e-6f)},
      {"U minus zero counts as positive", 5e-7f, -0.0f, 15.0f},
      {"U tiny negative", -5e-7f, -1e-7f, 10.0f + 10.0f * (-5e-7f / -1e-6f)},
      {"U just above the guard", 1e-6f, 2e-6f, 15.0f},
      {"L not a number", nan, 1.0f, 10.0f},
      {"U not a number", 1.0f, nan, 10.0f},
  };
  // A result of 10 + 10 * t makes t readable. For U = 1e-7 the divisor is raised to 1e-6, so 5e-7
  // / 1e-6 gives t = 0.5 and 15; the tiny negative U keeps its sign and with a negative L gives 15
  // too. A U that is not a number slips past the size test, but the ratio then fails t >= 0 and
  // counts as 0.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(ShadowCatcherShader::RatioBlend(c.lit, c.unshadowed, 10.0f, 20.0f), c.want);
  }
}

TEST(ShadowCatcherShader, DeclaresItsModesAsARadioGroupWithTheColoursOffAtFirst) {
  ShadowCatcherShader shader;
  EXPECT_EQ(shader.direct_isotropic_lighting, 1);
  EXPECT_EQ(shader.shadow_ratio, 0);
  EXPECT_EQ(shader.use_surface_colour, 0);
  // Rgb() is compared here, not ToRender(), so the check is on the defaults as declared.
  EXPECT_EQ(shader.shadow_colour.Rgb(), nxFCol(0, 0, 0));
  EXPECT_EQ(shader.non_shadow_colour.Rgb(), nxFCol(1, 1, 1));
  int index = -1;
  ASSERT_TRUE(shader.FindParam(index, "direct_isotropic_lighting"));
  EXPECT_STREQ(shader.ParamDisplayName(index).Str(), "Direct lighting without normals");
  // Looks the parameter up by name on each call, so the checks do not depend on the order of
  // declaration.
  auto enabled = [&shader](const char* name) {
    int i = -1;
    EXPECT_TRUE(shader.FindParam(i, name));
    return shader.IsParamGuiEnabled(i);
  };
  EXPECT_TRUE(enabled("use_surface_colour"));
  EXPECT_FALSE(enabled("shadow_colour"));
  EXPECT_FALSE(enabled("non-shadow_colour"));
  // Switching the ratio mode on switches the direct mode off, and the controls follow.
  shader.SetParam("shadow_ratio", static_cast<unsigned char>(1), nxWhoSystem, false);
  // Only shadow_ratio was set; the radio group action cleared this one.
  EXPECT_EQ(shader.direct_isotropic_lighting, 0);
  EXPECT_TRUE(enabled("shadow_colour"));
  EXPECT_TRUE(enabled("non-shadow_colour"));
  // The surface colour follows the direct mode, so it is switched off along with it.
  EXPECT_FALSE(enabled("use_surface_colour"));
  EXPECT_FALSE(shader.HasDisplacement());
  EXPECT_TRUE(shader.HasShade());
}

}  // namespace
