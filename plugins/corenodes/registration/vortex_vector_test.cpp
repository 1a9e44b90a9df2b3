// Tests of the vortex vector: the rotation about each axis, the scale test and the axis order.
#include "plugins/corenodes/registration/vortex_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace {

void ExpectNear(const nxVector& a, const nxVector& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

struct Fixture {
  nxshadetest::Tree tree;
  VortexVector* vortex = tree.Add(new VortexVector, "Vortex");
  nxShadingState state;
  nxVector At(const nxVector& pt) {
    nxShadingInterface& si = state.ShadingInterface();
    si.Pt() = pt;
    return vortex->VectorValue(si);
  }
};

TEST(VortexVector, HalfATurnAtUnitDistanceAboutY) {
  Fixture f;
  ExpectNear(f.At(nxVector(1, 5, 0)), nxVector(-2, 0, 0));
  // At the axis the angle is a whole turn: nothing moves.
  ExpectNear(f.At(nxVector(0, 3, 0)), nxVector(0, 0, 0));
  // Its scalar value is the offset's length.
  nxShadingInterface& si = f.state.ShadingInterface();
  si.Pt() = nxVector(1, 5, 0);
  EXPECT_NEAR(f.vortex->FloatValue(si), 2.0f, 1e-6);
}

TEST(VortexVector, XWinsOverZAndZOverY) {
  struct Case {
    unsigned char x, y, z;
    nxVector want;
  };
  // (0, 1, 0) about X and (1, 0, 0) about Z turn half way onto their negatives.
  const Case kCases[] = {{1, 1, 1, {0, -2, 0}}, {0, 1, 1, {-2, 0, 0}}, {0, 0, 0, {0, 0, -2}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.x) * 4 + c.y * 2 + c.z);
    Fixture f;
    f.vortex->SetParam("x_axis", c.x, nxWhoSystem, false);
    f.vortex->SetParam("y_axis", c.y, nxWhoSystem, false);
    f.vortex->SetParam("z_axis", c.z, nxWhoSystem, false);
    const nxVector p = c.x ? nxVector(0, 1, 0) : (c.z ? nxVector(1, 0, 0) : nxVector(0, 0, 1));
    ExpectNear(f.At(p), c.want);
  }
}

TEST(VortexVector, TheScaleTestLooksAtXAndZOnly) {
  Fixture f;
  auto* s = f.tree.Add(new nxshadetest::VectorFunction(nxVector(1, 1, 0)), "Scale");
  f.vortex->SetParam("scale", nxString("Scale"), nxWhoUser);
  EXPECT_EQ(f.At(nxVector(1, 5, 0)), nxVector(0, 0, 0));
  s->value = nxVector(1, 0, 1);
  ExpectNear(f.At(nxVector(1, 5, 0)), nxVector(-2, 0, 0));
  // About X the zero y scale divides as 1e-12 and stays finite.
  f.vortex->SetParam("x_axis", static_cast<unsigned char>(1), nxWhoSystem, false);
  const nxVector x = f.At(nxVector(0, 1e-13, 0.5));
  EXPECT_TRUE(std::isfinite(x.y) && std::isfinite(x.z));
}

TEST(VortexVector, InputsMoveAndTurnTheVortex) {
  Fixture f;
  f.tree.Add(new nxshadetest::VectorFunction(nxVector(10, 0, 0)), "Centre");
  f.tree.Add(new nxshadetest::FloatFunction(0.25f), "Turns");
  f.tree.Add(new nxshadetest::VectorFunction(nxVector(11, 5, 0)), "Position");
  f.vortex->SetParam("centre", nxString("Centre"), nxWhoUser);
  f.vortex->SetParam("vorticity", nxString("Turns"), nxWhoUser);
  nxshadetest::Tree::LinkInput(f.vortex, "Position");
  // (1, 5, 0) from the centre, a quarter turn at distance 1 is an eighth: (z, x) = (0, 1) turns
  // to (-sin, cos) of pi/4.
  const double h = std::sqrt(0.5);
  ExpectNear(f.At(nxVector(99, 99, 99)), nxVector(h - 1.0, 0, -h));
}

TEST(VortexVector, DisabledPassesTheInputThrough) {
  Fixture f;
  f.vortex->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_EQ(f.At(nxVector(1, 5, 0)), nxVector(0, 0, 0));
  f.tree.Add(new nxshadetest::VectorFunction(nxVector(3, 4, 5)), "In");
  nxshadetest::Tree::LinkInput(f.vortex, "In");
  EXPECT_EQ(f.At(nxVector(1, 5, 0)), nxVector(3, 4, 5));
}

TEST(VortexVector, AScaleStretchesTheVortexAlongEachAxis) {
  // About Y with scale (2, 1, 4): the point (0, 0, 12) is at distance 3 in scaled units, a
  // quarter turn; (z, x) = (3, 0) turns to (0, 3), scaled back by (4, 2).
  Fixture f;
  f.tree.Add(new nxshadetest::VectorFunction(nxVector(2, 1, 4)), "Scale");
  f.vortex->SetParam("scale", nxString("Scale"), nxWhoUser);
  ExpectNear(f.At(nxVector(0, 0, 12)), nxVector(6, 0, -12));
  // At scaled distance 1 half a turn: (0, 1) in (z, x) goes to (0, -1).
  ExpectNear(f.At(nxVector(2, 7, 0)), nxVector(-4, 0, 0));
}

TEST(VortexVector, ScalesAtOrBelowTheMillionthGiveNoOffset) {
  struct Case {
    nxVector scale;
    bool zero;
  };
  const Case kCases[] = {{{5e-7, 1, 1}, true},
                         {{-5e-7, 1, 1}, true},
                         {{1, 1, -5e-7}, true},
                         {{2e-6, 1, 1}, false},
                         {{1, 1, -2e-6}, false}};
  Fixture f;
  auto* s = f.tree.Add(new nxshadetest::VectorFunction(nxVector()), "Scale");
  f.vortex->SetParam("scale", nxString("Scale"), nxWhoUser);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.scale.x + c.scale.z);
    s->value = c.scale;
    const nxVector got = f.At(nxVector(1e-6, 0, 1e-6));
    EXPECT_EQ(got == nxVector(0, 0, 0), c.zero);
  }
}

TEST(VortexVector, ATinyScaleDividesAsTheMillionthOfAMillionthWithItsSign) {
  // About X with a y scale of nothing or next to it, y = 3e-12 is at distance 3: a quarter
  // turn, and the offset's z is the turned 3 (or -3 for a negative scale) times the z scale 1.
  struct Case {
    double scaleY, z;
  };
  const Case kCases[] = {{0.0, 3}, {-0.0, 3}, {1e-13, 3}, {-1e-13, -3}};
  Fixture f;
  auto* s = f.tree.Add(new nxshadetest::VectorFunction(nxVector()), "Scale");
  f.vortex->SetParam("scale", nxString("Scale"), nxWhoUser);
  f.vortex->SetParam("x_axis", static_cast<unsigned char>(1), nxWhoSystem, false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.scaleY);
    s->value = nxVector(1, c.scaleY, 1);
    ExpectNear(f.At(nxVector(0, 3e-12, 0)), nxVector(0, 0, c.z));
  }
}

TEST(VortexVector, TheAxisSwitchesAreARadioGroup) {
  struct Step {
    const char* name;
    unsigned char on;
    unsigned char x, y, z;
  };
  // Switching one on by hand turns the others off; switching one off leaves them.
  const Step kSteps[] = {{"x_axis", 1, 1, 0, 0},
                         {"z_axis", 1, 0, 0, 1},
                         {"y_axis", 1, 0, 1, 0},
                         {"y_axis", 0, 0, 0, 0},
                         {"z_axis", 1, 0, 0, 1}};
  Fixture f;
  for (const Step& s : kSteps) {
    SCOPED_TRACE(std::string(s.name) + (s.on ? " on" : " off"));
    ASSERT_TRUE(f.vortex->SetParam(s.name, s.on, nxWhoUser, false));
    EXPECT_EQ(f.vortex->xAxis, s.x);
    EXPECT_EQ(f.vortex->yAxis, s.y);
    EXPECT_EQ(f.vortex->zAxis, s.z);
  }
  // The switch left on is the axis the vortex turns about: (1, 0, 0) about Z.
  ExpectNear(f.At(nxVector(1, 0, 0)), nxVector(-2, 0, 0));
}

TEST(VortexVector, DeclaresItsInputsAndAxes) {
  VortexVector v;
  const std::vector<std::string> expected = {
      "[27]", "centre=",  "scale=",   "vorticity=", "[28]", "[7]",
      "[23]", "x_axis=0", "y_axis=1", "z_axis=0",   "[24]"};
  EXPECT_EQ(corenodestest::ParamTable(v, "centre", 1), expected);
  for (const nxShaderLink* link : {&v.centre, &v.scale, &v.vorticity})
    EXPECT_EQ(link->NodeType(), kNxNodeTypeShader);
}

}  // namespace
