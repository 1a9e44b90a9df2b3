// Tests of the georeference shaders: the offset to the apex, the restored position and the
// missing planet.
#include "plugins/corenodes/heightfields/georeference_shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/terrain/param_list_test_util.h"

namespace {

// Shades through small node trees and looks at the position the target shader received. A recorder
// stands at the end of each link and stores P and Pt, while a test planet supplies the centre,
// radius and apex that the offset is worked out from. The cases cover the offset itself, the
// restored position, a tree without a planet, the merge order with its switches, and the declared
// parameters. This radius, in metres, is also the expected offset for a quarter turn.
constexpr double R = 6378000.0;

// Its centre lies one radius below the origin, which puts the top of the sphere at (0, 0, 0). The
// member initialisers repeat the parameter defaults.
class TestPlanet : public nxBase {
 public:
  TestPlanet() {
    Param(centre, "centre", nxVector(0, -R, 0));
    Param(radius, "radius", R);
    Param(apex, "lat_long_at_apex", nx2Vector(0, 0));
    DeclareTrue("is_planet");
  }
  nxVector centre{0, -R, 0};
  double radius = R;
  nx2Vector apex;
};

// Records where it was shaded.
class Recorder : public nxSurfaceShader {
 public:
  // Stores copies, since the shader under test puts P and Pt back as soon as this returns. The
  // length of p is also the number of times the recorder was shaded.
  bool Shade(nxShadingInterface& si) override {
    p.push_back(si.P());
    pt.push_back(si.Pt());
    return true;
  }
  bool Displace(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
  std::vector<nxVector> p, pt;
};

// A tree with a recorder named "Target" already in it, which the tests link to by name. Planets
// are added by each test, so that one can leave the planet out.
struct Fixture {
  nxshadetest::Tree tree;
  Recorder* target = tree.Add(new Recorder, "Target");
  nxShadingState state;
  nxShadingInterface& Si(const nxVector& at) {
    nxShadingInterface& si = state.ShadingInterface();
    // P and Pt start equal, so one expected offset serves for both.
    si.P() = si.Pt() = at;
    return si;
  }
};

TEST(GeoreferenceShader, ShiftsTheInputByTheOffsetToTheApex) {
  struct Case {
    const char* what;
    nx2Vector apex, point;
    double dx, dz;
  };
  // dx and dz are the point's world position less the apex's. The target is shaded at the start
  // position minus them: for the quarter turn east, x goes from 1 to 1 - 6378000 = -6377999.
  const Case kCases[] = {
      {"the apex itself", {20, 30}, {20, 30}, 0, 0},
      {"a quarter turn east", {0, 0}, {0, 90}, R, 0},
      {"a quarter turn north", {0, 0}, {90, 0}, 0, R},
      // By hand: dx = R cos 45 sin(30 - 45), dz = R (sin 45 cos 30 - cos 45 cos(30 - 45) sin 30).
      {"apex (30, 45), point (45, 30)",
       {30, 45},
       {45, 30},
       -1167255.0126685752,
       1727583.8885334902},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    auto* planet = f.tree.Add(new TestPlanet, "Planet");
    planet->apex = c.apex;
    auto* shader = f.tree.Add(new GeoreferenceShader, "Georef");
    nxshadetest::Tree::LinkInput(shader, "Target");
    shader->georefPoint = c.point;
    nxShadingInterface& si = f.Si({1, 2, 3});
    EXPECT_TRUE(shader->Shade(si));
    // Stops the test here if the recorder was not shaded, because p[0] below would then read past
    // the end.
    ASSERT_EQ(f.target->p.size(), 1u);
    EXPECT_NEAR(f.target->p[0].x, 1 - c.dx, 1e-6);
    // Height is left alone: the shift is sideways only, even for a point a quarter of the globe
    // away.
    EXPECT_EQ(f.target->p[0].y, 2.0);
    EXPECT_NEAR(f.target->p[0].z, 3 - c.dz, 1e-6);
    EXPECT_NEAR(f.target->pt[0].x, 1 - c.dx, 1e-6);
    EXPECT_EQ(f.target->pt[0].y, 2.0);
    EXPECT_NEAR(f.target->pt[0].z, 3 - c.dz, 1e-6);
    EXPECT_EQ(si.P(), nxVector(1, 2, 3));  // restored exactly
    EXPECT_EQ(si.Pt(), nxVector(1, 2, 3));
  }
}

// With georeferencing on and no planet in the tree, Shade returns true but the target is skipped.
// Switching the parameter off takes the direct path, which needs no planet.
TEST(GeoreferenceShader, WithoutAPlanetNothingIsShaded) {
  Fixture f;
  auto* shader = f.tree.Add(new GeoreferenceShader, "Georef");
  nxshadetest::Tree::LinkInput(shader, "Target");
  EXPECT_TRUE(shader->Shade(f.Si({1, 2, 3})));
  EXPECT_TRUE(f.target->p.empty());
  shader->georeference = 0;  // off: the input unchanged
  shader->Shade(f.Si({1, 2, 3}));
  ASSERT_EQ(f.target->p.size(), 1u);
  EXPECT_EQ(f.target->p[0], nxVector(1, 2, 3));
}

TEST(GeoreferenceMergeShader, ShadesTheInputThenTheShiftedShader) {
  Fixture f;
  f.tree.Add(new TestPlanet, "Planet");
  auto* input = f.tree.Add(new Recorder, "Input");
  auto* shader = f.tree.Add(new GeoreferenceMergeShader, "Merge");
  nxshadetest::Tree::LinkInput(shader, "Input");
  shader->SetParam("shader", nxString("Target"), nxWhoSystem);
  // Latitude 0, longitude 90 lies one radius along +x from the default apex at (0, 0), so the
  // target should see x = -R.
  shader->georefPoint = nx2Vector(0, 90);
  EXPECT_TRUE(shader->Shade(f.Si({0, 0, 0})));
  ASSERT_EQ(input->p.size(), 1u);
  // The main input is shaded before any shift and therefore sees the position as given.
  EXPECT_EQ(input->p[0], nxVector(0, 0, 0));
  ASSERT_EQ(f.target->p.size(), 1u);
  EXPECT_NEAR(f.target->p[0].x, -R, 1e-6);
}

// Walks each exit of the merge shader. Being disabled or having no link skips the target,
// georeference off shades it in place, and the last row shifts it.
TEST(GeoreferenceMergeShader, DisabledUnlinkedOrNotGeoreferenced) {
  struct Case {
    const char* what;
    unsigned char enable, georeference;
    // An empty link leaves the target in the tree but unconnected, so its recorder must stay
    // empty.
    const char* link;
    bool targetShaded;
    double x;
  };
  const Case kCases[] = {
      {"disabled", 0, 1, "Target", false, 0},
      {"no shader linked", 1, 1, "", false, 0},
      {"georeference off", 1, 0, "Target", true, 0},
      {"georeferenced", 1, 1, "Target", true, -R},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.tree.Add(new TestPlanet, "Planet");
    auto* input = f.tree.Add(new Recorder, "Input");
    auto* shader = f.tree.Add(new GeoreferenceMergeShader, "Merge");
    nxshadetest::Tree::LinkInput(shader, "Input");
    shader->SetParam("shader", nxString(c.link), nxWhoSystem);
    shader->SetParam("enable", c.enable, nxWhoSystem, true);
    shader->georeference = c.georeference;
    shader->georefPoint = nx2Vector(0, 90);
    EXPECT_TRUE(shader->Shade(f.Si({0, 0, 0})));
    EXPECT_EQ(input->p.size(), 1u);  // the input always, unchanged
    // The count is checked before p[0] is read, and it also catches a target shaded twice.
    ASSERT_EQ(f.target->p.size(), c.targetShaded ? 1u : 0u);
    if (c.targetShaded) {
      EXPECT_NEAR(f.target->p[0].x, c.x, 1e-6);
    }
  }
}

TEST(GeoreferenceShaders, DeclareTheirParametersInOrder) {
  GeoreferenceShader plain;
  GeoreferenceMergeShader merge;
  const struct {
    const char* what;
    nxBase* node;
    std::vector<std::string> params;
  } kCases[] = {
      {"georeference shader", &plain, {"georeference", "[27]", "georef_point", "[28]"}},
      {"merge shader", &merge, {"georeference", "shader", "[27]", "georef_point", "[28]"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The comparison starts at "georeference", which leaves out whatever the base class declared
    // before it. Numbers in brackets are the Gui hints between the parameters.
    int first = 0;
    ASSERT_TRUE(c.node->FindParam(first, "georeference"));
    EXPECT_EQ(corenodestest::DescribeParams(*c.node, first), c.params);
    int point = 0;
    ASSERT_TRUE(c.node->FindParam(point, "georef_point"));
    // Confirms that the display name landed on the point and not on a neighbouring entry.
    EXPECT_EQ(std::string(c.node->ParamDisplayName(point).Str()), "Position lat long");
  }
  EXPECT_EQ(plain.georeference, 1);
  EXPECT_EQ(plain.georefPoint, nx2Vector(0, 0));
  EXPECT_EQ(merge.georeference, 1);
  EXPECT_EQ(merge.shader.LinkString().Length(), 0);
  EXPECT_TRUE(plain.HasShade() && plain.HasDisplacement());
  EXPECT_TRUE(merge.HasShade() && merge.HasDisplacement());
}

}  // namespace
