// Tests of the mask-by-shader group: declaration, GUI behaviour, the switch that follows user
// edits of the link, and the mask weight.
#include "plugins/corenodes/terrain/mask_by_shader.h"

#include <gtest/gtest.h>

#include "nxlib/scene/shader_test_util.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// A node that declares the group, in either form, and follows its link as owners do.
class MaskOwner : public nxBase {
 public:
  // The member initializers run before this body, so the declare call overwrites the 9s with the
  // parameter defaults.
  explicit MaskOwner(bool withFit, unsigned char fitDefault = 0) {
    if (withFit) {
      nxDeclareBlendShaderParamsWithFitToThis(this, blend, link, fit, fitDefault, invert);
    } else {
      nxDeclareBlendShaderParams(this, blend, link, invert);
    }
  }
  void OnParamChanged(int index, nxBase* changer) override {
    // The follow call receives blend by value, as it stands once the base handler has run.
    nxBase::OnParamChanged(index, changer);
    nxFollowBlendShaderLink(this, index, changer, link, blend);
  }
  // 9 is no default of the group, so a later 0 or 1 proves that the declaration wrote the member.
  unsigned char blend = 9, fit = 9, invert = 9;
  nxShaderLink link;
};

// Compares the whole appended list, layout entries included, because both the order and the repeat
// counts are part of the layout.
TEST(MaskByShader, DeclaresTheGroupInOrderWithLabelsLayoutAndDefaults) {
  struct Case {
    bool withFit;
    std::vector<std::string> params;
    std::vector<std::string> labels;
  };
  // Bracketed entries are layout hints in the order of the Gui calls. The plain form repeats its
  // indent and unindent five times, the fit form has one of each.
  const Case kCases[] = {
      {false,
       {"blend_by_shader", "[4]", "[13]", "blending_shader", "[0]", "[0]", "[0]", "[0]", "[0]",
        "invert_blendshader", "[1]", "[1]", "[1]", "[1]", "[1]"},
       {"Mask by shader", "Mask shader", "Invert mask"}},
      {true,
       {"blend_by_shader", "[4]", "[13]", "blending_shader", "[0]", "fit_blendshader_to_this",
        "[5]", "invert_blendshader", "[1]"},
       {"Mask by shader", "Mask shader", "Fit mask to this", "Invert mask"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.withFit);
    // A bare base node tells how many parameters are inherited; the group's own begin at that
    // index.
    nxBase plain;
    // A fit default of 1 differs from the constructor's 0, so the check on owner.fit shows that
    // the argument reaches the parameter. The plain form ignores it.
    MaskOwner owner(c.withFit, 1);
    EXPECT_EQ(corenodestest::DescribeParams(owner, plain.NumParams()), c.params);
    size_t label = 0;
    for (int i = plain.NumParams(); i < owner.NumParams(); ++i) {
      // Layout entries have types from kNxParamPushButton upwards and carry no label to compare,
      // so label advances for value parameters alone.
      if (owner.ParamType(i) >= kNxParamPushButton) continue;
      // Stops the test before an unexpected extra parameter could index past the expected labels.
      ASSERT_LT(label, c.labels.size());
      EXPECT_EQ(owner.ParamDisplayName(i), nxString(c.labels[label++].c_str()));
    }
    EXPECT_EQ(owner.blend, 0);
    EXPECT_EQ(owner.invert, 0);
    EXPECT_EQ(owner.link.LinkString(), nxString());
    if (c.withFit) {
      EXPECT_EQ(owner.fit, 1);
    }
  }
}

// The layering nodes' form: the invert and coverage switches side by side.
class LayerMaskOwner : public nxBase {
 public:
  // This owner does not override OnParamChanged, so its switch moves only when a test sets it
  // directly.
  LayerMaskOwner() {
    nxDeclareBlendShaderParamsForDistributionShader(this, blend, link, invert, asCoverage);
  }
  unsigned char blend = 9, invert = 9, asCoverage = 9;
  nxShaderLink link;
};

// Checks the order and defaults first, then drives the switch on and off to see the GUI actions at
// work.
TEST(MaskByShader, TheLayeringFormAddsMaskAsCoverageEnabledWithTheInvertSwitch) {
  nxBase plain;
  LayerMaskOwner owner;
  const std::vector<std::string> want = {
      "blend_by_shader",   "[4]", "[13]", "blending_shader", "[0]", "invert_blendshader", "[5]",
      "blend_as_coverage", "[1]"};
  EXPECT_EQ(corenodestest::DescribeParams(owner, plain.NumParams()), want);
  int link = 0, invert = 0, asCoverage = 0;
  ASSERT_TRUE(owner.FindParam(link, "blending_shader"));
  ASSERT_TRUE(owner.FindParam(invert, "invert_blendshader"));
  ASSERT_TRUE(owner.FindParam(asCoverage, "blend_as_coverage"));
  EXPECT_EQ(owner.ParamDisplayName(asCoverage), nxString("Mask as coverage"));
  EXPECT_EQ(owner.ParamDisplayName(invert), nxString("Invert mask"));
  EXPECT_EQ(owner.blend, 0);
  EXPECT_EQ(owner.invert, 0);
  // Coverage is on by default even though its control is still disabled, which the next checks
  // confirm.
  EXPECT_EQ(owner.asCoverage, 1);
  EXPECT_FALSE(owner.IsParamGuiEnabled(invert));
  EXPECT_FALSE(owner.IsParamGuiEnabled(asCoverage));
  owner.SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_TRUE(owner.IsParamGuiEnabled(asCoverage));
  EXPECT_TRUE(owner.IsParamGuiEnabled(invert));
  // The link is queried for activation and the switches for enabling, matching the two kinds of
  // GUI action.
  EXPECT_TRUE(owner.IsParamGuiActivated(link));
  owner.SetParam("blend_by_shader", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(owner.IsParamGuiEnabled(asCoverage));
  EXPECT_FALSE(owner.IsParamGuiActivated(link));
}

// Uses the fit form, where one action has to enable two switches together, and returns to off to
// show that it works in both directions.
TEST(MaskByShader, DependentSwitchesStartDisabledAndFollowTheBlendSwitch) {
  MaskOwner owner(true);
  int link = 0, fit = 0, invert = 0;
  ASSERT_TRUE(owner.FindParam(link, "blending_shader"));
  ASSERT_TRUE(owner.FindParam(fit, "fit_blendshader_to_this"));
  ASSERT_TRUE(owner.FindParam(invert, "invert_blendshader"));
  EXPECT_FALSE(owner.IsParamGuiEnabled(fit));
  EXPECT_FALSE(owner.IsParamGuiEnabled(invert));
  owner.SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoUser, false);
  EXPECT_TRUE(owner.IsParamGuiEnabled(fit));
  EXPECT_TRUE(owner.IsParamGuiEnabled(invert));
  EXPECT_TRUE(owner.IsParamGuiActivated(link));
  owner.SetParam("blend_by_shader", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(owner.IsParamGuiEnabled(fit));
  EXPECT_FALSE(owner.IsParamGuiEnabled(invert));
  EXPECT_FALSE(owner.IsParamGuiActivated(link));
}

// Runs each changer through setting and then clearing the link, so both directions of the follow
// rule are covered.
TEST(MaskByShader, OnlyUserEditsOfTheLinkToggleTheSwitch) {
  struct Case {
    const char* name;
    nxBase* changer;
    bool follows;
  };
  const Case kCases[] = {
      {"user", nxWhoUser, true},
      {"user indirect", nxWhoUserIndirect, true},
      {"system", nxWhoSystem, false},
      {"file", nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    nxshadetest::Tree tree;
    tree.Add(new nxshadetest::ColourShader, "Mask");
    auto* owner = tree.Add(new MaskOwner(false), "Owner");
    owner->SetParam("blending_shader", nxString("Mask"), c.changer);
    EXPECT_EQ(owner->blend, c.follows ? 1 : 0);
    // Puts the switch on for every row before the link is cleared. The system row goes 0, then 1
    // by this call, then stays 1; the user row is 1 already and falls to 0.
    owner->SetParam("blend_by_shader", static_cast<unsigned char>(1), nxWhoSystem, false);
    owner->SetParam("blending_shader", nxString(), c.changer);
    EXPECT_EQ(owner->blend, c.follows ? 0 : 1);
  }
}

// The expected values lie outside 0 to 1 in places, so a clamp added to the mask would fail here.
TEST(MaskByShader, MaskIsTheSinglePrecisionGreyUnclampedAndOptionallyInverted) {
  struct Case {
    nxFCol colour;
    unsigned char invert;
    float want;
  };
  // Summed in float with the grey weights, so that the exact comparison below can hold; a double
  // sum could differ in the last bit.
  const float white = 0.2125f * 1.0f + 0.7152f * 1.0f + 0.0724f * 1.0f;
  const Case kCases[] = {
      {{1, 1, 1}, 0, white},
      {{1, 1, 1}, 1, 1.0f - white},
      {{0, 0, 0}, 1, 1.0f},
      {{2, 0, 0}, 0, 0.425f},
  };
  EXPECT_NEAR(white, 1.0001f, 1e-7f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.want);
    nxshadetest::Tree tree;
    tree.Add(new nxshadetest::ColourFunction(c.colour), "Mask");
    auto* owner = tree.Add(new MaskOwner(false), "Owner");
    // Set as the system, the link leaves the blend switch at 0. The mask is still computed, since
    // nxBlendShaderMask does not look at the switch.
    owner->SetParam("blending_shader", nxString("Mask"), nxWhoSystem);
    nxShadingState state;
    float mask = -7;
    ASSERT_TRUE(nxBlendShaderMask(state.ShadingInterface(), owner->link, nullptr, c.invert, mask));
    EXPECT_EQ(mask, c.want);
  }
}

// One mask variable serves both calls, so the final -7 shows that neither failure wrote to it.
TEST(MaskByShader, AnEmptyOrDanglingLinkGivesNoMask) {
  nxshadetest::Tree tree;
  auto* owner = tree.Add(new MaskOwner(false), "Owner");
  nxShadingState state;
  float mask = -7;
  EXPECT_FALSE(nxBlendShaderMask(state.ShadingInterface(), owner->link, nullptr, 0, mask));
  // The text is not empty but names no node in the tree, which takes the same path as an empty
  // link.
  owner->SetParam("blending_shader", nxString("Nowhere"), nxWhoSystem);
  EXPECT_FALSE(nxBlendShaderMask(state.ShadingInterface(), owner->link, nullptr, 0, mask));
  EXPECT_EQ(mask, -7);
}

// Passing a position selects the CallShaderCd branch of nxBlendShaderMask.
TEST(MaskByShader, FitToThisEvaluatesTheMaskAtTheGivenPosition) {
  nxshadetest::Tree tree;
  auto* mask = tree.Add(new nxshadetest::ColourShader(nxFCol(0, 1, 0)), "Mask");
  auto* owner = tree.Add(new MaskOwner(true), "Owner");
  owner->SetParam("blending_shader", nxString("Mask"), nxWhoSystem);
  nxShadingState state;
  const nxVector position(5, 6, 7);
  float value = 0;
  ASSERT_TRUE(nxBlendShaderMask(state.ShadingInterface(), owner->link, &position, 0, value));
  // Pure green leaves just the green weight, so the comparison can be exact.
  EXPECT_EQ(value, 0.7152f);
  // One request for the mask must cost one evaluation of the mask shader.
  EXPECT_EQ(mask->shadeCalls, 1);
}

}  // namespace
