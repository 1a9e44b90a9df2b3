// Tests of the crater: its profile at the centre, rim and skirt, the rim blend and the guarded
// divisions.
#include "plugins/corenodes/terrain/crater_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

// Sets P and N to fixed values, as a rim shader that replaces the surface would.
class Replace : public nxSurfaceShader {
 public:
  // Ignores what comes in, so the crater's result shows the blend weight directly: the nearer P.y
  // is to 1000, the more the rim shader counts.
  bool Displace(nxShadingInterface& si) override {
    ++calls;
    si.P() = nxVector(0, 1000, 0);
    si.N() = nxVector(1, 0, 0);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  int calls = 0;
};

struct Result {
  nxVector p, n;
};

// P starts at the origin and Ng points up, so the returned p.y is the crater's height itself. Pt
// alone sets the distance from the centre, and n is a separate shading normal.
Result DisplaceAt(CraterShader& c, const nxVector& pt, const nxVector& n = nxVector(0, 1, 0)) {
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.Pt() = pt;
  si.P() = nxVector(0, 0, 0);
  si.Ng() = nxVector(0, 1, 0);
  si.N() = n;
  EXPECT_TRUE(c.Displace(si));
  return {si.P(), si.N()};
}

TEST(CraterShader, ProfileAtTheCentreRimAndBeyondTheSkirt) {
  CraterShader c;
  // The rim level of the default parameters, (10 + 100) / 1.125 - 100 = -2.22. The default
  // softness thus puts the rim a little below the surface in spite of a rim height of 10.
  const double a = 110.0 / 1.125 - 100.0;
  EXPECT_NEAR(a, -2.22, 5e-3);
  struct Case {
    double r;
    double height;
  };
  // At 0 the bowl gives minus the depth. The edge at 500 already belongs to the skirt branch,
  // where u = 0 and v = 1 leave the rim level. At 1500, radius plus skirt, the strict comparison
  // ends the crater, so the height is 0 from there on.
  const Case kCases[] = {{0.0, -100.0}, {500.0, a}, {1500.0, 0.0}, {4000.0, 0.0}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.r);
    EXPECT_NEAR(c.Profile(k.r * k.r).height, k.height, 1e-9);
    // Along the geometric normal, measured in texture space.
    EXPECT_NEAR(DisplaceAt(c, nxVector(k.r, 0, 0)).p.y, k.height, 1e-9);
  }
  // The rim weight peaks at 1/p on the rim edge.
  EXPECT_NEAR(c.Profile(500.0 * 500.0).rimWeight, 1.0 / 1.125, 1e-12);
  EXPECT_EQ(c.Profile(1500.0 * 1500.0).rimWeight, 0.0);
  // The skirt lies between the rim level and the surface.
  const double skirt = c.Profile(800.0 * 800.0).height;
  // At 800, u = 0.3 and v = 0.7 x e^-1.2 = 0.211, so the height is about 0.234 x -2.22 = -0.52.
  EXPECT_LT(skirt, 0.0);
  EXPECT_GT(skirt, a);
}

TEST(CraterShader, BowlAndSkirtFollowTheirProfilesAndWeights) {
  // Inside: u = r / R, v = u e^((u - 1) t), h = A - (1 - v)^p (D + A), w = v / p.
  // Outside: u = (r - R) / S, v = (1 - u) e^(-u t), h = (1 - (1 - v)^p) A, w = v^2 / p.
  struct Case {
    double diameter, depth, rimHeight, skirt, softness, tightness;
  };
  // The rim levels are about -2.22, 3.33 and -165, so both a raised and a sunken rim are tried,
  // with powers of 1.125, 1.5 and 3.
  const Case kCases[] = {
      {1000, 100, 10, 1000, 0.125, 4}, {600, 40, 25, 300, 0.5, 1.5}, {2000, 250, 5, 1200, 2.0, 9}};
  for (const Case& k : kCases) {
    CraterShader c;
    c.SetParam("diameter", k.diameter, nxWhoUser, false);
    c.SetParam("depth", k.depth, nxWhoUser, false);
    c.SetParam("rim_height", k.rimHeight, nxWhoUser, false);
    c.SetParam("rim_skirt", k.skirt, nxWhoUser, false);
    c.SetParam("rim_softness", k.softness, nxWhoUser, false);
    c.SetParam("rim_tightness", k.tightness, nxWhoUser, false);
    const double big = k.diameter / 2, p = k.softness + 1;
    const double a = (k.rimHeight + k.depth) / p - k.depth;
    // Fractions of the radius, kept under 1 because the edge itself is computed by the skirt
    // branch.
    for (double f : {0.1, 0.45, 0.8, 0.99}) {
      const double r = f * big, u = r / big, v = u * std::exp((u - 1) * k.tightness);
      SCOPED_TRACE(testing::Message() << "bowl, diameter " << k.diameter << ", r " << r);
      const CraterProfile got = c.Profile(r * r);
      EXPECT_NEAR(got.height, a - std::pow(1 - v, p) * (k.depth + a), 1e-9);
      EXPECT_NEAR(got.rimWeight, v / p, 1e-12);
      // Along the geometric normal, whatever the shading normal.
      const Result moved = DisplaceAt(c, nxVector(r, 0, 0), nxVector(1, 0, 0));
      // The shading normal points along x here, so a displacement along N would show up in p.x.
      EXPECT_EQ(moved.p.x, 0.0);
      EXPECT_NEAR(moved.p.y, got.height, 1e-9);
    }
    // Fractions of the skirt's width, strictly between its two ends.
    for (double f : {0.01, 0.3, 0.7, 0.97}) {
      const double r = big + f * k.skirt, u = f, v = (1 - u) * std::exp(-u * k.tightness);
      SCOPED_TRACE(testing::Message() << "skirt, diameter " << k.diameter << ", r " << r);
      const CraterProfile got = c.Profile(r * r);
      EXPECT_NEAR(got.height, (1 - std::pow(1 - v, p)) * a, 1e-9);
      EXPECT_NEAR(got.rimWeight, v * v / p, 1e-12);
    }
  }
}

TEST(CraterShader, TheCentreFollowsTexturePositionAndNoSoftnessPutsTheRimAtItsHeight) {
  CraterShader c;
  c.SetParam("center", nxVector(100, 50, -20), nxWhoUser, false);
  // Pt equals the moved centre, so the full depth of 100 appears there.
  EXPECT_NEAR(DisplaceAt(c, nxVector(100, 50, -20)).p.y, -100.0, 1e-9);
  c.SetParam("rim_softness", 0.0, nxWhoUser, false);
  // x = 600 is 500 from the centre, right on the rim. With softness 0 the power is 1 and the level
  // is (10 + 100) / 1 - 100 = 10.
  EXPECT_NEAR(DisplaceAt(c, nxVector(600, 50, -20)).p.y, 10.0, 1e-9);
}

TEST(CraterShader, DegenerateSoftnessAndSkirtStayFinite) {
  CraterShader c;
  // Makes the power p exactly 0, which the profile divides by; the guarded division uses 1e-12
  // instead, so values get huge but stay finite.
  c.SetParam("rim_softness", -1.0, nxWhoUser, false);
  for (double r : {0.0, 250.0, 500.0, 900.0}) {
    SCOPED_TRACE(r);
    const CraterProfile p = c.Profile(r * r);
    EXPECT_TRUE(std::isfinite(p.height));
    EXPECT_TRUE(std::isfinite(p.rimWeight));
  }
  CraterShader s;
  s.SetParam("rim_skirt", 0.0, nxWhoUser, false);
  // Without a skirt the outer limit is the radius itself, so the edge and all beyond it return the
  // empty profile.
  EXPECT_EQ(s.Profile(600.0 * 600.0).height, 0.0);
  EXPECT_EQ(s.Profile(500.0 * 500.0).height, 0.0);
  // The bowl inside the radius is unchanged.
  EXPECT_EQ(s.Profile(499.0 * 499.0).height, CraterShader().Profile(499.0 * 499.0).height);
}

TEST(CraterShader, ValuesBeyondTheHintsGiveTheRimLevelInsteadOfNaN) {
  // Where 1 - v would be negative (or 0 under a negative power) the height is the rim level.
  struct Case {
    const char* param;
    double value, r, rimLevel;
  };
  const double defaultLevel = 110.0 / 1.125 - 100.0;
  // A tightness of -4 turns the falloff into growth: at r = 250, u = 0.5 and v = 0.5 x e^2 = 3.69,
  // and the base 1 - v stops at 0. The skirt of -2000 gives u = -0.25 and v = 1.25 x e = 3.4. The
  // softness of -2 makes p = -1, and on the edge 0 to the power -1 is infinite, which counts as 0.
  const Case kCases[] = {{"rim_tightness", -4.0, 250.0, defaultLevel},
                         {"rim_tightness", -4.0, 1000.0, defaultLevel},
                         {"rim_skirt", -2000.0, 1000.0, defaultLevel},
                         {"rim_softness", -2.0, 500.0, 110.0 / -1.0 - 100.0}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.param << " " << k.value << " at r " << k.r);
    CraterShader c;
    c.SetParam(k.param, k.value, nxWhoUser, false);
    const CraterProfile got = c.Profile(k.r * k.r);
    EXPECT_NEAR(got.height, k.rimLevel, 1e-9);
    EXPECT_TRUE(std::isfinite(got.rimWeight));
    const Result moved = DisplaceAt(c, nxVector(k.r, 0, 0));
    EXPECT_NEAR(moved.p.y, k.rimLevel, 1e-9);
    // The blended normal is normalised even when the weight lies outside 0 to 1, so it is checked
    // too.
    EXPECT_TRUE(std::isfinite(moved.n.y));
  }
}

TEST(CraterShader, DeclaresItsParametersWithTheirHints) {
  CraterShader c;
  EXPECT_EQ(corenodestest::ParamTable(c, "center", 1),
            (std::vector<std::string>{"[27]", "center=0 0 0", "diameter=1000", "depth=100",
                                      "rim_height=10", "rim_skirt=1000", "rim_softness=0.125",
                                      "rim_tightness=4", "rim_shader=", "[28]"}));
  // These four share one hint object, so a change of limits for one of them reaches all four.
  for (const char* name : {"diameter", "depth", "rim_height", "rim_skirt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(corenodestest::HintSetting(c, name, "min_value"), "0");
    EXPECT_EQ(corenodestest::HintSetting(c, name, "max_value"), "1000000");
    EXPECT_EQ(corenodestest::HintSetting(c, name, "focus_power"), "4");
  }
  // The tightness has its own hint with a far smaller range.
  EXPECT_EQ(corenodestest::HintSetting(c, "rim_tightness", "min_value"), "0");
  EXPECT_EQ(corenodestest::HintSetting(c, "rim_tightness", "max_value"), "16");
  EXPECT_EQ(corenodestest::HintSetting(c, "rim_tightness", "focus_power"), "2");
}

TEST(CraterShader, TheRimShaderBlendsByTheRimWeightAndAlwaysRuns) {
  nxshadetest::Tree tree;
  auto* rim = tree.Add(new Replace, "Rim");
  auto* c = tree.Add(new CraterShader, "Crater");
  // The link is made by the node's name in the tree, so the Rim node is added first.
  c->SetParam("rim_shader", nxString("Rim"), nxWhoUser);
  // At the rim edge the weight is 1/p.
  const double w = 1.0 / 1.125, a = 110.0 / 1.125 - 100.0;
  // The weight is 0.889, so the height is 1000 x 0.889 + (-2.22) x 0.111, about 888.6.
  Result at = DisplaceAt(*c, nxVector(500, 0, 0));
  EXPECT_NEAR(at.p.y, 1000.0 * w + a * (1.0 - w), 1e-9);
  // The crater's normal (0, 1, 0) and the rim shader's (1, 0, 0) are mixed by the same weight and
  // then normalised.
  const nxVector n = nxVector(w, 1.0 - w, 0).Normalized();
  EXPECT_NEAR(at.n.x, n.x, 1e-12);
  EXPECT_NEAR(at.n.y, n.y, 1e-12);
  // Outside the skirt the rim shader still runs but has no weight; N is renormalised.
  at = DisplaceAt(*c, nxVector(5000, 0, 0), nxVector(0, 3, 0));
  // One run for each DisplaceAt call, the second one with a weight of 0.
  EXPECT_EQ(rim->calls, 2);
  EXPECT_EQ(at.p, nxVector(0, 0, 0));
  // The incoming length of 3 becomes 1, although neither the crater nor the rim shader has any
  // influence at this distance.
  EXPECT_EQ(at.n, nxVector(0, 1, 0));
}

TEST(CraterShader, TheInputDisplacesFirstEvenWhenDisabled) {
  nxshadetest::Tree tree;
  auto* input = tree.Add(new nxshadetest::ColourShader, "Input");
  auto* c = tree.Add(new CraterShader, "Crater");
  nxshadetest::Tree::LinkInput(c, "Input");
  c->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  // The 1 comes from the input. An enabled crater would have taken 100 off it at its centre.
  EXPECT_EQ(DisplaceAt(*c, nxVector(0, 0, 0)).p, nxVector(0, 1, 0));
  EXPECT_EQ(input->displaceCalls, 1);
  EXPECT_TRUE(c->HasDisplacement());
  EXPECT_FALSE(c->HasShade());
}

}  // namespace
