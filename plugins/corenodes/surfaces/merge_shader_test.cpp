// Tests of the merge shader: which shaders run, the weight and its controller, the choice by
// altitude, the displacement and colour tables, the texture space and a missing shader A.
#include "plugins/corenodes/surfaces/merge_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "nxlib/nodes/changer.h"
#include "plugins/corenodes/registration/param_table_test_util.h"
#include "plugins/corenodes/surfaces/probe_shader_test_util.h"

namespace {

using surfacestest::Probe;
using surfacestest::Shading;

// Compares channel by channel within 1e-6, for results that come out of blending arithmetic in
// float. Where a result must be one shader's colour untouched, the tests use EXPECT_EQ instead, so
// that even a tiny share of the other shader fails.
void ExpectColour(const nxFCol& got, const nxFCol& want) {
  EXPECT_NEAR(got.r, want.r, 1e-6);
  EXPECT_NEAR(got.g, want.g, 1e-6);
  EXPECT_NEAR(got.b, want.b, 1e-6);
}

// A merge node with its input, shader A and a possible controller. The tree must stay the first
// member, because the initialisers below call tree.Add in declaration order. The controller is
// only added here; a test that wants it sets mix_controller itself. The two probes rise by
// different amounts, 1 and 3, and differ in every colour channel, so a result shows which of them
// ran and in what share.
struct Fixture {
  nxshadetest::Tree tree;
  Probe* input = tree.Add(new Probe(nxFCol(0.2f, 0.4f, 0.6f), nxVector(0, 1, 0)), "Input");
  Probe* a = tree.Add(new Probe(nxFCol(0.8f, 0.5f, 0.1f), nxVector(0, 3, 0)), "A");
  Probe* controller = tree.Add(new Probe(nxFCol(0.25f, 0.25f, 0.25f)), "Controller");
  MergeShader* merge = tree.Add(static_cast<MergeShader*>(MergeShader_create()), "Merge");
  Fixture() {
    nxshadetest::Tree::LinkInput(merge, "Input");
    merge->SetParam("shader_A", nxString("A"), nullptr);
    input->opacity = nxFCol(1, 1, 1);
    // The opacity differs per channel, so a weighted opacity cannot be mistaken for either
    // shader's own: half of each gives (0.5, 0.75, 1).
    a->opacity = nxFCol(0, 0.5f, 1);
  }
  void Mix(double m) { merge->SetParam("mix_to_A", m, nxWhoSystem, true); }
};

TEST(MergeShader, DeclaresItsParametersAndANewNodeUsesTheCurrentTextureSpace) {
  // OnFirstCreate is not called on this node, so it stands for one read from a file that has no
  // texture space value and must keep 0.
  std::unique_ptr<MergeShader> fromFile(static_cast<MergeShader*>(MergeShader_create()));
  EXPECT_EQ(fromFile->textureSpace, 0);
  EXPECT_EQ(fromFile->mixToA, 0.5);
  EXPECT_TRUE(fromFile->HasShade());
  EXPECT_TRUE(fromFile->HasDisplacement());
  // The value is cast to unsigned char, the type of the mergeColour field; a bare 0 would be an
  // int.
  fromFile->SetParam("merge_colour", static_cast<unsigned char>(0), nxWhoSystem, true);
  EXPECT_FALSE(fromFile->HasShade());
  std::unique_ptr<MergeShader> made(static_cast<MergeShader*>(MergeShader_create()));
  // This call is what moves texture_space from 0 to 1; the constructor alone does not.
  EXPECT_TRUE(made->OnFirstCreate());
  EXPECT_EQ(made->textureSpace, 1);
  int index = 0;
  ASSERT_TRUE(made->FindParam(index, "displace_merge_mode"));
  ASSERT_TRUE(made->FindParam(index, "mix_control_tab"));
}

// The menu's items as "text=value", in item order.
std::vector<std::string> Menu(const nxBase& node, const char* name) {
  // A missing parameter or one without an integer menu gives an empty list, so the caller's
  // comparison fails with a readable difference instead of a null dereference.
  std::vector<std::string> out;
  int index = 0;
  if (!node.FindParam(index, name)) return out;
  const auto* hint = dynamic_cast<const nxIntHint*>(node.ParamHint(index));
  if (!hint) return out;
  for (int i = 0; i < hint->NumMenuItems(); ++i)
    out.push_back(std::string(hint->MenuItemTextFromIndex(i).Str()) + "=" +
                  std::to_string(hint->ValueFromMenuItemIndex(i)));
  return out;
}

TEST(MergeShader, ParameterTableAndMenus) {
  std::unique_ptr<MergeShader> merge(static_cast<MergeShader*>(MergeShader_create()));
  // The table fixes names, order and defaults together, so adding, moving or renaming a parameter,
  // or changing a default, has to be matched here.
  const std::vector<std::string> want = {"[6]",
                                         "shader_A=",
                                         "[6]",
                                         "mix_control_tab=",
                                         "mix_to_A=0.5",
                                         "mix_controller=",
                                         "choose_by_altitude=0",
                                         "texture_space=0",
                                         "[16]",
                                         "merge_mode_tab=",
                                         "merge_colour=1",
                                         "colour_merge_mode=0",
                                         "merge_displacement=1",
                                         "displace_merge_mode=0",
                                         "[16]"};
  EXPECT_EQ(corenodestest::ParamTable(*merge, "shader_A", 1), want);
  EXPECT_EQ(Menu(*merge, "choose_by_altitude"),
            (std::vector<std::string>{"All=0", "Highest (raise)=1", "Lowest (cut away)=2"}));
  // Item order and stored value differ in this menu: the first item stands for 1 and the last for
  // 0. Code that took the item's position for its value would pick the wrong space.
  EXPECT_EQ(Menu(*merge, "texture_space"),
            (std::vector<std::string>{"Current texture space (most uses)=1",
                                      "Undisplaced space (for alignment)=2", "Legacy=0"}));
  const std::vector<std::string> modes = {"Mix (Normal)=0",
                                          "Add=1",
                                          "Subtract (Input - A)=2",
                                          "Subtract (A - Input)=3",
                                          "Difference=4",
                                          "Multiply (Input * A's diffuse colour)=5",
                                          "Multiply (A * Input's diffuse colour)=6",
                                          "Screen by A's diffuse colour=7",
                                          "Screen by Input's diffuse colour=8"};
  EXPECT_EQ(Menu(*merge, "colour_merge_mode"), modes);
  EXPECT_EQ(Menu(*merge, "displace_merge_mode"), modes);
  int colour = 0, displace = 0, tab = 0;
  ASSERT_TRUE(merge->FindParam(colour, "colour_merge_mode"));
  ASSERT_TRUE(merge->FindParam(displace, "displace_merge_mode"));
  // This compares pointers, not contents: both mode parameters must share one hint object, so
  // their menus cannot drift apart.
  EXPECT_EQ(merge->ParamHint(colour), merge->ParamHint(displace));
  ASSERT_TRUE(merge->FindParam(tab, "mix_control_tab"));
  // ParamPtr is cast without a check, so this relies on the tab parameter holding an nxString. The
  // string it holds is the tab's title.
  EXPECT_EQ(*static_cast<nxString*>(merge->ParamPtr(tab)), nxString("Mix control"));
  ASSERT_TRUE(merge->FindParam(tab, "merge_mode_tab"));
  EXPECT_EQ(*static_cast<nxString*>(merge->ParamPtr(tab)), nxString("Merge mode"));
}

TEST(MergeShader, AWeightOfZeroOrOneInMixModeRunsOnlyOneShader) {
  struct Case {
    double mix;
    bool inputRuns, aRuns;
  };
  // The two ends must leave one shader entirely uncalled, while 0.5 shows that both do run when
  // the weight calls for it.
  for (const Case c : {Case{0.0, true, false}, Case{1.0, false, true}, Case{0.5, true, true}}) {
    SCOPED_TRACE(c.mix);
    Fixture f;
    f.Mix(c.mix);
    Shading s;
    f.merge->Shade(s.si);
    f.merge->Displace(s.si);
    // The counts are read after both Shade and Displace, so one stray call from either pass is
    // enough to fail a case that expects none.
    EXPECT_EQ(f.input->Calls() > 0, c.inputRuns);
    EXPECT_EQ(f.a->Calls() > 0, c.aRuns);
    if (!c.aRuns) {
      EXPECT_EQ(s.rs.Cutil, f.input->colour);
      // The point starts at height 0, so 1 is the input's whole rise and the 3 below is A's. Any
      // blend would land between them.
      EXPECT_EQ(s.rs.P.y, 1.0);
    }
    if (!c.inputRuns) {
      EXPECT_EQ(s.rs.Cutil, f.a->colour);
      EXPECT_EQ(s.rs.P.y, 3.0);
    }
  }
}

TEST(MergeShader, AddingWithAWeightOfZeroRunsBothAndGivesTheInput) {
  Fixture f;
  // A weight of 0 does not skip A here, since only mode 0 leaves a shader out. A's share is then
  // scaled to nothing: red is 0.2 + 0.8 * 0 = 0.2 and the height is 1 + 3 * 0 = 1.
  f.Mix(0.0);
  f.merge->SetParam("colour_merge_mode", 1, nxWhoSystem, true);
  f.merge->SetParam("displace_merge_mode", 1, nxWhoSystem, true);
  Shading s;
  f.merge->Shade(s.si);
  f.merge->Displace(s.si);
  EXPECT_EQ(f.a->shadeCalls, 1);
  EXPECT_EQ(f.a->displaceCalls, 1);
  ExpectColour(s.rs.Cutil, f.input->colour);
  // A ran and shaded, yet one lobe must remain, carrying the input's colour alone.
  ASSERT_EQ(s.rs.bsdf->lobes.size(), 1u);
  ExpectColour(s.rs.bsdf->lobes[0].colour1, f.input->colour);
  ExpectColour(s.rs.Oo_surf, f.input->opacity);
  EXPECT_EQ(s.rs.P, nxVector(10, 1, 20));
}

TEST(MergeShader, AControllerReplacesTheWeightOnlyWhenBothShadersAreNeeded) {
  Fixture f;
  f.merge->SetParam("mix_controller", nxString("Controller"), nullptr);
  // Both values must give the same colour, as the controller's 0.25 replaces mix_to_A instead of
  // scaling it. Red is 0.2 * 0.75 + 0.8 * 0.25 = 0.35 for 0.1 and for 0.9.
  for (double mix : {0.1, 0.9}) {
    SCOPED_TRACE(mix);
    f.Mix(mix);
    Shading s;
    f.merge->Shade(s.si);
    ExpectColour(s.rs.Cutil, f.input->colour * 0.75f + f.a->colour * 0.25f);
  }
  // The count so far is kept and checked to be above zero; without that, the equality at the end
  // would also hold for a controller that was never called.
  const int controllerCalls = f.controller->shadeCalls;
  EXPECT_GT(controllerCalls, 0);
  // At either end one shader is enough, and that is settled from mix_to_A before the controller is
  // asked, so its count must not grow.
  for (double mix : {0.0, 1.0}) {
    f.Mix(mix);
    Shading s;
    f.merge->Shade(s.si);
  }
  EXPECT_EQ(f.controller->shadeCalls, controllerCalls);
}

TEST(MergeShader, ChoosingByAltitudeLetsTheHigherOrLowerWinAndTiesKeepTheInput) {
  struct Case {
    const char* what;
    int choice;
    double aRise;
    int textureSpace;
    nxFCol want;
  };
  const nxFCol in(0.2f, 0.4f, 0.6f), a(0.8f, 0.5f, 0.1f);
  // The input rises by 1 in each case, so aRise above, at or below 1 decides the outcome. Equal
  // heights keep the input for both choices. The unknown choice 5 also gives the input, although A
  // is higher and the weight is 0.5.
  const Case kCases[] = {
      {"highest, A higher", 1, 3.0, 1, a},    {"highest, equal", 1, 1.0, 1, in},
      {"highest, A lower", 1, 0.5, 1, in},    {"lowest, A lower", 2, 0.5, 1, a},
      {"lowest, equal", 2, 1.0, 1, in},       {"highest, legacy plane", 1, 3.0, 0, a},
      {"highest, undisplaced", 1, 3.0, 2, a}, {"unknown choice", 5, 3.0, 1, in},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // Only the rise of A changes. Shade has to compare displaced heights to make the choice,
    // although the merge node's Displace is never called here.
    f.a->offset = nxVector(0, c.aRise, 0);
    f.merge->SetParam("choose_by_altitude", c.choice, nxWhoSystem, true);
    f.merge->SetParam("texture_space", c.textureSpace, nxWhoSystem, true);
    Shading s;
    f.merge->Shade(s.si);
    // The comparison is exact because the winner takes the whole result; mix_to_A is still 0.5 and
    // must not blend in the loser.
    EXPECT_EQ(s.rs.Cutil, c.want);
  }
}

TEST(MergeShader, DisplacementModesCombineTheTwoPasses) {
  Fixture f;
  const nxFCol m(0.5f, 0.5f, 0.5f);
  // The grey of the weight is taken with the shader library's own function instead of writing 0.5,
  // because heights are compared to 1e-12 and a rounding difference in Grey would show.
  const double s = nxShader::Grey(m);
  const double gI = nxShader::Grey(f.input->colour), gA = nxShader::Grey(f.a->colour);
  // From y = 0: the input rises to 1, A to 3.
  struct Case {
    int mode;
    double y;
  };
  // With s near 0.5, mode 0 gives 1.5 + 0.5 = 2, mode 1 gives 1 + 1.5 = 2.5, mode 2 gives 1 - 1.5
  // = -0.5 and mode 3 gives 1.5 - 1 = 0.5. In modes 5 and 6 one shader's rise is scaled by the
  // grey of the other's colour. Mode 9 is not in the menu and gives A's rise unblended.
  const Case kCases[] = {
      {0, s * 3 + (1 - s) * 1},
      {1, 1 + s * 3},
      {2, 1 - s * 3},
      {3, s * 3 - 1},
      {4, 1 - s * 3},
      {5, s * gA * 1 + (1 - s) * 1},
      {6, s * gI * 3 + (1 - s) * 1},
      {7, 1},
      {8, 1},
      {9, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    f.merge->SetParam("displace_merge_mode", c.mode, nxWhoSystem, true);
    // A new shading state for each mode keeps one mode's displacement out of the next; the merge
    // node and its probes are reused.
    Shading sh(nxVector(0, 0, 0));
    f.merge->Displace(sh.si);
    EXPECT_NEAR(sh.rs.P.y, c.y, 1e-12);
    // The texture point has to move with the surface point, or textures would slide over the
    // displaced ground.
    EXPECT_NEAR(sh.rs.Pt.y, c.y, 1e-12);
    EXPECT_EQ(sh.rs.N, nxVector(0, 1, 0));
    // Both passes start from the same point.
    EXPECT_EQ(f.a->seenP, nxVector(0, 0, 0));
  }
  // Modes 5 and 7 read A's colour instead of displacing it.
  f.a->displaceCalls = f.a->shadeCalls = 0;
  f.merge->SetParam("displace_merge_mode", 7, nxWhoSystem, true);
  Shading sh;
  f.merge->Displace(sh.si);
  // The screen mode needs A's colour only, so it costs one shade call and no displacement of A.
  EXPECT_EQ(f.a->displaceCalls, 0);
  EXPECT_EQ(f.a->shadeCalls, 1);
}

// A probe that also turns the normals it displaces to a fixed direction.
class Turning : public Probe {
 public:
  Turning(nxFCol colour, nxVector move, nxVector normal) : Probe(colour, move), normal(normal) {}
  // The base pass runs first, so it moves the point and records its call before N and Nt are both
  // replaced by the fixed direction.
  bool Displace(nxShadingInterface& si) override {
    Probe::Displace(si);
    si.N() = si.Nt() = normal;
    return true;
  }
  nxVector normal;
};

TEST(MergeShader, MixAndAddBlendTheNormalsOfTheTwoPassesDifferently) {
  const double s = nxShader::Grey(nxFCol(0.5f, 0.5f, 0.5f));
  const nxVector n0(0, 1, 0), ni(1, 0, 0), na(0, 0, 1);
  // Divides by the length, so the vector must not be zero. The tiny sum below is not passed
  // through it, as its expected result is not of unit length.
  const auto unit = [](const nxVector& v) { return v * (1.0 / v.Length()); };
  struct Case {
    const char* what;
    int mode;
    nxVector inputNormal, aNormal, want;
  };
  // Mix averages the two normals, about (0.71, 0, 0.71). Add keeps the input's normal and adds
  // only A's turn away from the start normal n0: (1, 0, 0) + (0, -1, 1) * 0.5 = (1, -0.5, 0.5)
  // before scaling. In the tiny case A's normal equals n0, so its turn is zero and 1e-13 is left,
  // which becomes 0.1.
  const Case kCases[] = {
      {"mix", 0, ni, na, unit(na * s + ni * (1 - s))},
      {"add", 1, ni, na, unit(ni + (na - n0) * s)},
      // A sum of length at most 1e-12 is scaled by 1e12, not brought to unit length.
      {"add, tiny sum", 1, nxVector(1e-13, 0, 0), n0, nxVector(0.1, 0, 0)},
      {"subtract keeps the input's", 2, ni, na, ni},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The normals are constructor arguments of the probes, so each case builds its own tree.
    nxshadetest::Tree tree;
    tree.Add(new Turning(nxFCol(0.2f, 0.4f, 0.6f), nxVector(0, 1, 0), c.inputNormal), "Input");
    tree.Add(new Turning(nxFCol(0.8f, 0.5f, 0.1f), nxVector(0, 3, 0), c.aNormal), "A");
    MergeShader* merge = tree.Add(static_cast<MergeShader*>(MergeShader_create()), "Merge");
    nxshadetest::Tree::LinkInput(merge, "Input");
    merge->SetParam("shader_A", nxString("A"), nullptr);
    merge->SetParam("displace_merge_mode", c.mode, nxWhoSystem, true);
    Shading sh;
    merge->Displace(sh.si);
    // N and Nt must receive the same blended normal, so one expectation serves both.
    for (const nxVector& got : {sh.rs.N, sh.rs.Nt}) {
      EXPECT_NEAR(got.x, c.want.x, 1e-12);
      EXPECT_NEAR(got.y, c.want.y, 1e-12);
      EXPECT_NEAR(got.z, c.want.z, 1e-12);
    }
  }
}

TEST(MergeShader, ColourModesCombineTheTwoResults) {
  Fixture f;
  const nxFCol one(1, 1, 1), m(0.5f, 0.5f, 0.5f);
  const nxFCol dI = f.input->colour, dA = f.a->colour;
  const auto absd = [](nxFCol c) { return nxFCol(std::fabs(c.r), std::fabs(c.g), std::fabs(c.b)); };
  struct Case {
    int mode;
    nxFCol want;
  };
  // In red, with 0.2 for the input, 0.8 for A and m = 0.5, modes 0 to 8 give 0.5, 0.6, -0.2, 0.2,
  // 0.4, 0.18, 0.18, 0.52 and 0.82. The -0.2 of mode 2 is expected as it is: subtraction does not
  // clamp at zero. Modes 5 and 6 agree at this weight, so this table does not tell them apart.
  const Case kCases[] = {
      {0, dI * 0.5f + dA * 0.5f},
      {1, dI + dA * 0.5f},
      {2, dI - dA * 0.5f},
      {3, dA * 0.5f - dI},
      {4, dI + (absd(dI - dA) - dI) * m},
      {5, dI * (one + (dA - one) * m)},
      {6, dI * 0.5f + dA * dI * m},
      {7, dI + m * dA * (one - dI)},
      {8, dA + m * dI * (one - dA)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    f.merge->SetParam("colour_merge_mode", c.mode, nxWhoSystem, true);
    Shading s;
    f.merge->Shade(s.si);
    ExpectColour(s.rs.Cutil, c.want);
    // The first diffuse lobe must carry the whole combined colour, the same as Cutil. A renderer
    // that reads the lobes and one that reads the flat colour then agree.
    const nxBsdfComponent* lobe = s.rs.bsdf->FirstLobeOfKind(kNxLobeDiffuseRefl);
    ASSERT_NE(lobe, nullptr);
    ExpectColour(lobe->colour1, c.want);
    ExpectColour(lobe->weightColour, c.want);
    // Coverage, opacity and the further outputs follow the weight in every mode.
    ExpectColour(s.rs.Oo_surf, f.input->opacity * 0.5f + f.a->opacity * 0.5f);
    // Shading may displace for its own comparison, but must hand the point back where it was.
    EXPECT_EQ(s.rs.P, nxVector(10, 0, 20));
  }
  // A mode outside the menu gives A alone, opacity included: (0, 0.5, 1) and not the weighted
  // (0.5, 0.75, 1). The comparisons are exact for that reason.
  f.merge->SetParam("colour_merge_mode", 9, nxWhoSystem, true);
  Shading s;
  f.merge->Shade(s.si);
  EXPECT_EQ(s.rs.Cutil, dA);
  EXPECT_EQ(s.rs.Oo_surf, f.a->opacity);
}

TEST(MergeShader, ScreenByAAddsToTheInputsLobeWhateverALeft) {
  Fixture f;
  f.merge->SetParam("colour_merge_mode", 7, nxWhoSystem, true);
  // A strong emission makes any leak from A obvious. The mode takes only A's diffuse colour, and
  // the rest of what A left in the bsdf must be dropped.
  f.a->emission = nxFCol(5, 5, 5);
  Shading s;
  f.merge->Shade(s.si);
  ASSERT_EQ(s.rs.bsdf->lobes.size(), 1u);
  EXPECT_EQ(s.rs.bsdf->emission, nxFCol());
  // In red this adds 0.5 * 0.8 * (1 - 0.2) = 0.32 to the input's 0.2, so the lobe ends at 0.52.
  const nxFCol e = nxFCol(0.5f, 0.5f, 0.5f) * f.a->colour * (nxFCol(1, 1, 1) - f.input->colour);
  ExpectColour(s.rs.bsdf->lobes[0].colour1, f.input->colour + e);
}

TEST(MergeShader, ScreenAddsNothingInChannelsWhereTheOtherDiffuseIsFull) {
  Fixture f;
  // Mode 7 screens by A over the input, mode 8 by the input over A; the full channel is red.
  struct Case {
    int mode;
    nxFCol input, a, want;
  };
  // The room left in a channel is 1 minus the base colour and must not go below zero. With a red
  // of 1.5 an unclamped screen would give 1.5 + 0.5 * 0.8 * (1 - 1.5) = 1.3 and darken the
  // surface; the expected red stays 1.5. Green still gains 0.5 * 0.5 * 0.6 = 0.15.
  const nxFCol bright(1.0f, 0.4f, 0.6f), over(1.5f, 0.4f, 0.6f), other(0.8f, 0.5f, 0.1f);
  const Case kCases[] = {
      {7, bright, other, nxFCol(1.0f, 0.4f + 0.5f * 0.5f * 0.6f, 0.6f + 0.5f * 0.1f * 0.4f)},
      {7, over, other, nxFCol(1.5f, 0.4f + 0.5f * 0.5f * 0.6f, 0.6f + 0.5f * 0.1f * 0.4f)},
      {8, other, over, nxFCol(1.5f, 0.4f + 0.5f * 0.5f * 0.6f, 0.6f + 0.5f * 0.1f * 0.4f)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    f.input->colour = c.input;
    f.a->colour = c.a;
    f.merge->SetParam("colour_merge_mode", c.mode, nxWhoSystem, true);
    Shading s;
    f.merge->Shade(s.si);
    ExpectColour(s.rs.Cutil, c.want);
  }
}

// Sets coverage, opacity and the five further colour outputs to one colour.
class Outputs : public Probe {
 public:
  Outputs(nxFCol colour, nxFCol value) : Probe(colour), value(value) {}
  // The base shades first and the outputs are set afterwards, since the base writes its own
  // opacity and would overwrite the value.
  bool Shade(nxShadingInterface& si) override {
    Probe::Shade(si);
    nxRenderState& rs = *si.RenderState();
    for (nxFCol* c : {&rs.Ao_surf, &rs.Oo_surf, &rs.Cdirect_atmo, &rs.Cindirect_atmo, &rs.Ao_atmo,
                      &rs.Ao_cloud, &rs.Oo_atmo})
      *c = value;
    return true;
  }
  nxFCol value;
};

TEST(MergeShader, CoverageOpacityAndTheFurtherOutputsFollowTheWeight) {
  nxshadetest::Tree tree;
  tree.Add(new Outputs(nxFCol(0.2f, 0.4f, 0.6f), nxFCol(1, 0, 0.5f)), "Input");
  tree.Add(new Outputs(nxFCol(0.8f, 0.5f, 0.1f), nxFCol(0, 1, 0.25f)), "A");
  MergeShader* merge = tree.Add(static_cast<MergeShader*>(MergeShader_create()), "Merge");
  nxshadetest::Tree::LinkInput(merge, "Input");
  merge->SetParam("shader_A", nxString("A"), nullptr);
  merge->SetParam("mix_to_A", 0.25, nxWhoSystem, true);
  // At a weight of 0.25 red comes from the input alone (0.75), green from A alone (0.25), and blue
  // from both: 0.375 + 0.0625 = 0.4375. Swapped weights would exchange red and green.
  const nxFCol want(0.75f, 0.25f, 0.75f * 0.5f + 0.25f * 0.25f);
  // One mode each of add, multiply and screen. Mode 8 builds its colour on A, yet these outputs
  // must still take three quarters from the input.
  for (int mode : {1, 5, 8}) {
    SCOPED_TRACE(mode);
    merge->SetParam("colour_merge_mode", mode, nxWhoSystem, true);
    Shading s;
    merge->Shade(s.si);
    nxRenderState& rs = s.rs;
    int i = 0;
    for (const nxFCol* c : {&rs.Ao_surf, &rs.Oo_surf, &rs.Cdirect_atmo, &rs.Cindirect_atmo,
                            &rs.Ao_atmo, &rs.Ao_cloud, &rs.Oo_atmo}) {
      // The trace prints the position in the list above, which tells which output failed.
      SCOPED_TRACE(i++);
      ExpectColour(*c, want);
    }
  }
}

TEST(MergeShader, UndisplacedTextureSpaceWithOneShader) {
  Fixture f;
  // A runs alone, which shows that the texture space is also switched when no blending takes
  // place.
  f.Mix(1.0);
  f.merge->SetParam("texture_space", 2, nxWhoSystem, true);
  Shading s;
  // Pt, Ptg and Ni are set apart from each other and from the start normal, so the probe's record
  // shows which of them it was given.
  s.rs.Pt = nxVector(1, 2, 3);
  s.rs.Ptg = nxVector(4, 5, 6);
  s.rs.Ni = nxVector(1, 0, 0);
  f.merge->Shade(s.si);
  EXPECT_EQ(f.a->seenPt, nxVector(4, 5, 6));
  EXPECT_EQ(f.a->seenNt, nxVector(1, 0, 0));
  // Shading puts the texture space back.
  EXPECT_EQ(s.rs.Pt, nxVector(1, 2, 3));
  EXPECT_EQ(s.rs.Nt, nxVector(0, 1, 0));
  // The same state is used again, so this pass starts from the Pt that shading put back, and has
  // to set it to Ptg once more. A's rise of 3 then takes y from 5 to 8.
  f.merge->Displace(s.si);
  EXPECT_EQ(f.a->seenPt, nxVector(4, 5, 6));
  EXPECT_EQ(f.a->seenN, nxVector(1, 0, 0));
  // Displacement leaves it: A moved Pt from Ptg.
  EXPECT_EQ(s.rs.Pt, nxVector(4, 8, 6));
  EXPECT_EQ(s.rs.Nt, nxVector(1, 0, 0));
  EXPECT_EQ(s.rs.N, nxVector(1, 0, 0));
}

TEST(MergeShader, WithoutShaderAItPassesTheInputThroughAndWithoutInputDoesNothing) {
  Fixture f;
  f.merge->SetParam("shader_A", nxString(), nullptr);
  Shading s;
  f.merge->Shade(s.si);
  f.merge->Displace(s.si);
  EXPECT_EQ(s.rs.Cutil, f.input->colour);
  EXPECT_EQ(s.rs.P, nxVector(10, 1, 20));

  // A new fixture gives call counts that start at zero. Here shader A is still linked, but without
  // an input it must not run, and the point stays at its start.
  Fixture g;
  nxshadetest::Tree::LinkInput(g.merge, "");
  Shading t;
  g.merge->Shade(t.si);
  g.merge->Displace(t.si);
  EXPECT_EQ(g.a->Calls(), 0);
  EXPECT_EQ(t.rs.P, nxVector(10, 0, 20));
}

TEST(MergeShader, DisabledOrSwitchedOffItRunsOnlyTheInput) {
  Fixture f;
  // Each pass is switched by its own means: displacement by its merge flag here, shading by the
  // node's enable below, while merge_colour stays on. The weight is 0.5, so a merge that still ran
  // would lift the point to about 2 instead of 1.
  f.merge->SetParam("merge_displacement", static_cast<unsigned char>(0), nxWhoSystem, true);
  Shading s;
  f.merge->Displace(s.si);
  EXPECT_EQ(s.rs.P, nxVector(10, 1, 20));
  f.merge->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  f.merge->Shade(s.si);
  EXPECT_EQ(s.rs.Cutil, f.input->colour);
  // Checked once at the end, this covers the Displace and the Shade call together.
  EXPECT_EQ(f.a->Calls(), 0);
}

}  // namespace

namespace {

// Lifts the point 5 along its normal, as terrain displaces.
class LiftAlongNormal : public nxShader {
 public:
  LiftAlongNormal() { DeclareTrue("is_shader"); }
  // The lift follows N, not a fixed up direction, so the result depends on which normal the merge
  // shader hands over.
  bool Displace(nxShadingInterface& si) override {
    si.P() = si.P() + si.N() * 5.0;
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
};

// A population on a merge shader that displaces in undisplaced space: the input displaces along
// the shading point's Ni, which the placement sets to the area's up with the other normals, so
// the instances stand on the lifted ground instead of on the area plane.
TEST(MergeShader, APopulationAnchoredInUndisplacedSpaceStandsOnTheDisplacedGround) {
  nxBase root;
  poptest::MakeNode<LiftAlongNormal>("merge_test_lift", &root, "Lift");
  // This node only fills shader A. With a weight of 0 it does not run, but without it the merge
  // shader would count A as missing and merely pass the input through.
  poptest::MakeNode<LiftAlongNormal>("merge_test_lift", &root, "Other");
  auto* merge = poptest::MakeNode<MergeShader>("merge_test_merge", &root, "Ground");
  ASSERT_NE(merge, nullptr);
  nxshadetest::Tree::LinkInput(merge, "Lift");
  merge->SetParam("shader_A", nxString("Other"), nullptr);
  merge->SetParam("mix_to_A", 0.0, nxWhoSystem, true);  // the input alone
  merge->SetParam("texture_space", 2, nxWhoSystem, true);
  Populator4* population = poptest::MakePopulation(&root);
  population->SetParam("area_length_a", 40.0, nxWhoSystem, true);
  population->SetParam("area_length_b", 40.0, nxWhoSystem, true);
  population->SetParam("terrain_shader", nxString("Ground"), nxWhoSystem);
  // Keeps what PopulateNow prints out of the test's output. The capture has to be ended by
  // GetCapturedStdout before another can begin.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(population->PopulateNow());
  testing::internal::GetCapturedStdout();
  const std::vector<Populator4Instance> instances = poptest::AllInstances(*population);
  // Without an instance the loop below would check nothing and the test would pass.
  ASSERT_FALSE(instances.empty());
  // Element 7 is the height in the instance's matrix. An up normal of (0, 1, 0) times 5 lifts the
  // plane from 0 to exactly 5, a value float holds without rounding; 0 would mean that the
  // instances still stand on the area plane.
  for (const Populator4Instance& i : instances) EXPECT_EQ(i.matrix[7], 5.0f);
}

}  // namespace
