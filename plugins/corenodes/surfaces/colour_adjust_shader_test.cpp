// Tests of the colour adjust shader: levels, gamma, clamps and which of them replace the BSDF,
// and the adjust sliders moving their colours.
#include "plugins/corenodes/surfaces/colour_adjust_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

struct Fixture {
  nxshadetest::Tree tree;
  nxshadetest::ColourShader* input = tree.Add(new nxshadetest::ColourShader, "Input");
  ColourAdjustShader* adjust = tree.Add(new ColourAdjustShader, "Adjust");
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  nxRenderState& rs = *si.RenderState();
  Fixture() {
    nxshadetest::Tree::LinkInput(adjust, "Input");
    input->emission = nxFCol(0.5f, 0.5f, 0.5f);
  }
  nxFCol Shade(const nxFCol& in) {
    input->colour = in;
    rs.doCo = rs.doCd = 1;
    rs.bsdf->Clear();
    adjust->Shade(si);
    return rs.Cutil;
  }
};

TEST(ColourAdjustShader, ClampsReplaceTheBsdfAndNothingLeavesIt) {
  Fixture f;
  EXPECT_EQ(f.Shade(nxFCol(1.5f, 0.5f, -0.2f)), nxFCol(1.0f, 0.5f, 0.0f));
  ASSERT_EQ(f.rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(f.rs.bsdf->lobes[0].weightColour, nxFCol(1.0f, 0.5f, 0.0f));
  EXPECT_EQ(f.rs.bsdf->emission, nxFCol());

  f.adjust->clampBelowBlack = f.adjust->clampAboveWhite = 0;
  EXPECT_EQ(f.Shade(nxFCol(1.5f, 0.5f, -0.2f)), nxFCol(1.5f, 0.5f, -0.2f));
  ASSERT_EQ(f.rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(f.rs.bsdf->emission, nxFCol(0.5f, 0.5f, 0.5f));
  // A level alone replaces it again.
  f.adjust->SetParam("white_point", nxManRgb(2, 2, 2, 1), nxWhoUser, false);
  EXPECT_EQ(f.Shade(nxFCol(1.0f, 0.5f, 0.0f)), nxFCol(0.5f, 0.25f, 0.0f));
  EXPECT_EQ(f.rs.bsdf->emission, nxFCol());
}

TEST(ColourAdjustShader, LevelsAndGamma) {
  Fixture f;
  f.adjust->clampBelowBlack = f.adjust->clampAboveWhite = 0;
  // White equal to black divides by 1e-6, not by zero.
  f.adjust->blackPoint = nxManRgb(0.5f, 0.5f, 0.5f, 1);
  f.adjust->whitePoint = nxManRgb(0.5f, 0.5f, 0.5f, 1);
  const nxFCol c = f.Shade(nxFCol(0.75f, 0.5f, 0.25f));
  EXPECT_FLOAT_EQ(c.r, 0.25f / 1e-6f);
  EXPECT_EQ(c.g, 0.0f);
  EXPECT_FLOAT_EQ(c.b, -0.25f / 1e-6f);

  // Gamma: straight on above 1 with slope 1/gamma, 0 at or below 0, a power between.
  f.adjust->blackPoint = nxManRgb(0, 0, 0, 1);
  f.adjust->whitePoint = nxManRgb(1, 1, 1, 1);
  f.adjust->SetParam("gamma", nxManRgb(2, 2, 2, 1), nxWhoUser, false);
  EXPECT_EQ(f.adjust->InverseGamma(), nxFCol(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(f.adjust->gammaAdjust, 2.0f);
  const nxFCol g = f.Shade(nxFCol(3.0f, 0.25f, -1.0f));
  EXPECT_FLOAT_EQ(g.r, 2.0f);
  EXPECT_FLOAT_EQ(g.g, 0.5f);
  EXPECT_EQ(g.b, 0.0f);
  f.adjust->SetParam("gamma", nxManRgb(0, 1, -1e-7f, 1), nxWhoUser, false);
  EXPECT_EQ(f.adjust->InverseGamma(), nxFCol(1e6f, 1.0f, -1e6f));
}

TEST(ColourAdjustShader, AdjustSlidersMoveTheirColoursTogether) {
  ColourAdjustShader a;
  a.SetParam("black_point", nxManRgb(0.1f, 0.2f, 0.3f, 1), nxWhoUser, false);
  EXPECT_EQ(a.blackPointAdjust, 0.2f);
  a.SetParam("black_point_adjust", 0.3f, nxWhoUser, false);
  EXPECT_NEAR(a.blackPoint.r, 0.2f, 1e-6f);
  EXPECT_NEAR(a.blackPoint.g, 0.3f, 1e-6f);
  EXPECT_NEAR(a.blackPoint.b, 0.4f, 1e-6f);
  EXPECT_EQ(a.blackPoint.tag, 1);
  a.SetParam("gamma_adjust", 2.0f, nxWhoUser, false);
  EXPECT_EQ(a.gamma.Rgb(), nxFCol(2, 2, 2));
  EXPECT_EQ(a.InverseGamma(), nxFCol(0.5f, 0.5f, 0.5f));
  a.SetParam("white_point", nxManRgb(0.8f, 0.9f, 1.0f, 1), nxWhoUser, false);
  EXPECT_EQ(a.whitePointAdjust, 0.9f);
  a.SetParam("white_point_adjust", 1.0f, nxWhoUser, false);
  EXPECT_NEAR(a.whitePoint.r, 0.9f, 1e-6f);
  EXPECT_NEAR(a.whitePoint.g, 1.0f, 1e-6f);
  EXPECT_NEAR(a.whitePoint.b, 1.1f, 1e-6f);
  EXPECT_EQ(a.whitePoint.tag, 1);
  // The black point stays where the black slider left it.
  EXPECT_NEAR(a.blackPoint.g, 0.3f, 1e-6f);
}

// A colour and its slider mirror each other; a NaN read from a project, in the colour's first
// channel (the one the median then takes) or in the slider, settles after one echo instead of
// setting the other side again until the stack runs out.
// A NaN in a colour or its slider settles after one echo between the two. A slider reads "nan"
// from a project; a colour text with a channel that is not a number is no colour and is refused
// (the colour keeps its value), so a NaN colour arrives only as a value.
TEST(ColourAdjustShader, ANotANumberEchoesOnceBetweenAColourAndItsSlider) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    const char* colour;
    const char* slider;
    bool isColour;
  };
  const Case kCases[] = {
      {"black_point", "black_point", "black_point_adjust", true},
      {"white_point", "white_point", "white_point_adjust", true},
      {"gamma", "gamma", "gamma_adjust", true},
      {"black_point_adjust", "black_point", "black_point_adjust", false},
      {"white_point_adjust", "white_point", "white_point_adjust", false},
      {"gamma_adjust", "gamma", "gamma_adjust", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ColourAdjustShader a;
    nxManRgb colour;
    float slider = 0.0f;
    if (c.isColour) {
      testing::internal::CaptureStdout();
      EXPECT_FALSE(a.SetParamFromString(c.name, nxString("nan 0 0"), nxWhoSystem));
      EXPECT_NE(testing::internal::GetCapturedStdout().find("is not a colour"), std::string::npos);
      ASSERT_TRUE(a.GetParam(c.colour, colour, nxWhoSystem));
      EXPECT_FALSE(std::isnan(colour.r));
      ASSERT_TRUE(a.SetParam(c.name, nxManRgb(nan, 0.0f, 0.0f, 0), nxWhoSystem, false));
    } else {
      ASSERT_TRUE(a.SetParamFromString(c.name, nxString("nan"), nxWhoSystem));
    }
    ASSERT_TRUE(a.GetParam(c.colour, colour, nxWhoSystem));
    ASSERT_TRUE(a.GetParam(c.slider, slider, nxWhoSystem));
    EXPECT_TRUE(std::isnan(colour.r));
    EXPECT_TRUE(std::isnan(slider));
  }
}

TEST(ColourAdjustShader, DeclaresItsParametersTabsAndHintsInOrder) {
  nxshadetest::ColourShader plain;
  ColourAdjustShader a;
  const std::vector<std::string> expected = {"tab input_levels_tab",
                                             "black_point",
                                             "[13]",
                                             "black_point_adjust",
                                             "white_point",
                                             "[13]",
                                             "white_point_adjust",
                                             "[16]",
                                             "tab gamma_tab",
                                             "gamma",
                                             "[13]",
                                             "gamma_adjust",
                                             "[16]",
                                             "clamp_below_black",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[0]",
                                             "[4]",
                                             "clamp_above_white",
                                             "[1]",
                                             "[1]",
                                             "[1]",
                                             "[1]"};
  EXPECT_EQ(corenodestest::DescribeParams(a, plain.NumParams()), expected);
  for (const auto& tab : {std::pair<const char*, const char*>{"input_levels_tab", "Input levels"},
                          std::pair<const char*, const char*>{"gamma_tab", "Gamma"}}) {
    int index = -1;
    ASSERT_TRUE(a.FindParam(index, tab.first));
    EXPECT_EQ(*static_cast<const nxString*>(a.ParamPtr(index)), nxString(tab.second));
  }
  // Plain colours, used as stored.
  for (const nxManRgb* c : {&a.blackPoint, &a.whitePoint, &a.gamma}) EXPECT_NE(c->tag, 100);
  EXPECT_EQ(a.blackPoint.Rgb(), nxFCol(0, 0, 0));
  EXPECT_EQ(a.whitePoint.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(a.gamma.Rgb(), nxFCol(1, 1, 1));
  EXPECT_EQ(a.blackPointAdjust, 0.0f);
  EXPECT_EQ(a.whitePointAdjust, 1.0f);
  EXPECT_EQ(a.gammaAdjust, 1.0f);
  EXPECT_EQ(a.clampBelowBlack, 1);
  EXPECT_EQ(a.clampAboveWhite, 1);

  auto hint = [&](const char* name) {
    int index = -1;
    EXPECT_TRUE(a.FindParam(index, name)) << name;
    return dynamic_cast<const nxDoubleHint*>(a.ParamHint(index));
  };
  const nxDoubleHint* levels = hint("black_point_adjust");
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(hint("white_point_adjust"), levels);
  EXPECT_DOUBLE_EQ(levels->Settings().minValue, -0.5);
  EXPECT_DOUBLE_EQ(levels->Settings().maxValue, 1.5);
  const nxDoubleHint* gamma = hint("gamma_adjust");
  ASSERT_NE(gamma, nullptr);
  EXPECT_DOUBLE_EQ(gamma->Settings().minValue, 0.0);
  EXPECT_DOUBLE_EQ(gamma->Settings().maxValue, 4.0);
  EXPECT_DOUBLE_EQ(gamma->Settings().focusPower, 2.0);
}

}  // namespace
