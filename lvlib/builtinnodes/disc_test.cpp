// Tests of the disc: its geometry, rebuilds against moves, the local box, handle and outline.
#include "lvlib/builtinnodes/disc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/material.h"

namespace {

// Exercises a disc node created through the class pool. The fixture registers the class when it is
// absent and creates one disc per test; each test sets parameters, and Made() then makes the disc
// into a fresh scene and returns the disc's own sub-scene. The mesh in that sub-scene is the
// reference against which the basis, the outline and the local box are compared. Mesh points are
// numbered from 1 and come in pairs, one pair per division.
nxBase* CreateDisc() { return new DiscMaker; }
void DestroyDisc(nxBase* node) { delete node; }

class DiscTest : public ::testing::Test {
 protected:
  // The lookup comes first because the class pool outlives a single test: the second disc test in
  // a process finds the class already there and skips AddClass.
  void SetUp() override {
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString("disc")))
      nxClasses.AddClass(nxString("object/displaceable"), nxString("disc"), CreateDisc, DestroyDisc,
                         nxString());
    // The downcast relies on "disc" being registered with CreateDisc, which returns a DiscMaker.
    disc = static_cast<DiscMaker*>(nxClasses.CreateObjectLean(nxString("disc"), &root, 1));
    disc->SetName("disc");
  }
  // The sub-scene after one make into a fresh scene.
  const nxScene& Made() {
    // Earlier scenes stay in the vector until the test ends, so a test can call Made() repeatedly
    // while the scenes from its previous makes still exist.
    scenes.push_back(std::make_unique<nxScene>());
    scenes.back()->Init();
    // An EXPECT is used since the ASSERT macros of GoogleTest return without a value, which a
    // function returning a reference cannot do.
    EXPECT_TRUE(disc->Make(*scenes.back(), nxSceneMaker::kContextRender));
    return *disc->SubScene();
  }
  nxBase root;
  DiscMaker* disc = nullptr;
  std::vector<std::unique_ptr<nxScene>> scenes;
};

TEST_F(DiscTest, DefaultIsAFullDiscOfSixtyFourSegmentsInThePlaneYZero) {
  const nxScene& s = Made();
  // Each of the 64 segments gives two points and two triangles, hence 128 of both.
  ASSERT_EQ(s.NumPts(), 128u);
  ASSERT_EQ(s.NumTris(), 128u);
  ASSERT_EQ(s.NumMaterials(), 1u);
  for (uint32_t i = 1; i <= s.NumPts(); ++i) {
    const nxPoint& p = *s.GetPPoint(i);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    const double r = std::sqrt(double(p.x) * p.x + double(p.z) * p.z);
    // Pairs of the outer point, then the inner one at the centre.
    EXPECT_NEAR(r, (i % 2) ? 1.0 : 0.0, 1e-6) << i;
  }
  EXPECT_EQ(s.GetPTri(1)->material, 1u);
  const nxMaterial* m = s.GetPMaterial(1);
  EXPECT_EQ(m->displacementTolerance, 1.0f);
  EXPECT_FALSE(m->doubleSided);
}

// One disc serves all rows, so both parameters are set in each pass and nothing carries over from
// the row before. Zero or negative divisions still make successfully, with an empty mesh; 8
// divisions give 2 * 8 = 16 points and as many triangles.
TEST_F(DiscTest, GeometryCases) {
  struct Case {
    const char* name;
    int divisions;
    double inner;
    uint32_t points, tris;
  };
  const Case kCases[] = {
      {"no divisions", 0, 0.0, 0, 0},
      {"negative divisions", -3, 0.0, 0, 0},
      {"ring", 8, 0.5, 16, 16},
      {"inner equals outer: degenerate triangles", 8, 1.0, 16, 16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    disc->SetParam("divisions", c.divisions, nxWhoUser, false);
    disc->SetParam("inner_radius", c.inner, nxWhoUser, false);
    const nxScene& s = Made();
    EXPECT_EQ(s.NumPts(), c.points);
    EXPECT_EQ(s.NumTris(), c.tris);
    // Even numbers are the inner points of the pairs. With an empty mesh the loop body does not
    // run.
    for (uint32_t i = 2; i <= s.NumPts(); i += 2) {
      const nxPoint& p = *s.GetPPoint(i);
      EXPECT_NEAR(std::sqrt(double(p.x) * p.x + double(p.z) * p.z), c.inner, 1e-6);
    }
  }
}

TEST_F(DiscTest, CentreMovesWithoutRebuildRadiusRebuilds) {
  const nxScene& first = Made();
  // The address tells a reused sub-scene from a rebuilt one: a new centre must keep the object, a
  // new radius must replace it.
  const nxScene* built = &first;
  disc->SetParam("center", nxVector(1, 2, 3), nxWhoUser, false);
  EXPECT_TRUE(disc->IsUpToDate());
  const nxScene& moved = Made();
  EXPECT_EQ(&moved, built);
  // The centre lives in the sub-scene's transform, so mapping the origin through it gives the
  // centre back.
  EXPECT_EQ(moved.GetTransform().Point(nxVector()), nxVector(1, 2, 3));
  disc->SetParam("radius", 2.0, nxWhoUser, false);
  EXPECT_FALSE(disc->IsUpToDate());
  const nxScene& rebuilt = Made();
  EXPECT_NE(&rebuilt, built);
  // Points are stored relative to the centre: x² + z² is 2² = 4 although the disc stands at (1, 2,
  // 3).
  EXPECT_NEAR(rebuilt.GetPPoint(1)->x * rebuilt.GetPPoint(1)->x +
                  rebuilt.GetPPoint(1)->z * rebuilt.GetPPoint(1)->z,
              4.0, 1e-5);
  EXPECT_EQ(rebuilt.GetTransform().Point(nxVector()), nxVector(1, 2, 3));
  for (const char* name : {"inner_radius", "axis", "divisions"}) {
    SCOPED_TRACE(name);
    // This make brings the disc up to date again. Without it, the stale state left by the previous
    // change would satisfy the check below whatever the next parameter did.
    Made();
    if (std::string(name) == "axis")
      disc->SetParam(name, nxVector(1, 0, 0), nxWhoUser, false);
    else if (std::string(name) == "divisions")
      disc->SetParam(name, 12, nxWhoUser, false);
    else
      disc->SetParam(name, 0.5, nxWhoUser, false);
    EXPECT_FALSE(disc->IsUpToDate());
  }
}

TEST_F(DiscTest, MaterialsTakeTheShaderSettings) {
  // The class pool is one for the process and keeps what any test registered: with the default
  // shader class always there, the fallback is the same whatever ran before.
  objtest::RegisterDefaultShader();
  disc->SetParam("double_sided_surface", static_cast<unsigned char>(1), nxWhoUser, false);
  disc->SetParam("displacement_tolerance", 0.25, nxWhoUser, false);
  const nxScene& s = Made();
  const nxMaterial* m = s.GetPMaterial(1);
  EXPECT_TRUE(m->doubleSided);
  // 0.25 has an exact float value, so the narrowing from the double parameter allows an exact
  // comparison.
  EXPECT_EQ(m->displacementTolerance, 0.25f);
  // "Surface1" names no node here: the disc's own default shader stands in.
  ASSERT_NE(m->surfaceShader, nullptr);
  EXPECT_EQ(m->surfaceShader, disc->SurfaceShaderOrDefault(nullptr));
  EXPECT_EQ(m->geometryDisplacer, nullptr);
}

TEST_F(DiscTest, BasisMatchesTheGeometry) {
  disc->SetParam("axis", nxVector(1, 2, 3), nxWhoUser, false);
  // Four divisions put the points a quarter turn apart, so the first two outline points are
  // exactly v and u at the default radius of 1.
  disc->SetParam("divisions", 4, nxWhoUser, false);
  const nxScene& s = Made();
  nxVector u, v;
  // The axis is scaled to length 1 by hand, dividing by sqrt(14), because the same n serves in the
  // perpendicularity check below.
  const nxVector n = nxVector(1, 2, 3) * (1.0 / nxVector(1, 2, 3).Length());
  DiscMaker::PlaneBasis(n, u, v);
  EXPECT_NEAR(u.Length(), 1.0, 1e-12);
  EXPECT_NEAR(v.Length(), 1.0, 1e-12);
  EXPECT_NEAR(u.Dot(n), 0.0, 1e-12);
  EXPECT_NEAR(v.Dot(u), 0.0, 1e-12);
  // Point 1 is at angle 0: the radius along v.
  const nxPoint& p = *s.GetPPoint(1);
  EXPECT_NEAR(p.x, v.x, 1e-6);
  EXPECT_NEAR(p.y, v.y, 1e-6);
  EXPECT_NEAR(p.z, v.z, 1e-6);
  const DiscMaker::Outline o = disc->BuildOutline();
  ASSERT_EQ(o.outer.size(), 4u);
  EXPECT_NEAR((o.outer[0] - v).Length(), 0.0, 1e-12);
  EXPECT_NEAR((o.outer[1] - u).Length(), 0.0, 1e-12);
}

TEST_F(DiscTest, LocalBoxUsesTheLargerBasisComponent) {
  nxBoundingBox box = disc->BoundingBoxL();
  EXPECT_NEAR(box.max.x, 1.0, 1e-12);
  EXPECT_NEAR(box.max.y, 0.0, 1e-12);
  EXPECT_NEAR(box.max.z, 1.0, 1e-12);
  // The box is symmetric about the origin because it is local: the centre does not enter it.
  EXPECT_EQ(box.min, box.max * -1.0);
  // Tilted 45 degrees about x: the true extent along y and z is 1/sqrt(2) each, and so is the box
  // (the larger component), while x stays 1.
  disc->SetParam("axis", nxVector(0, 1, 1), nxWhoUser, false);
  disc->SetParam("radius", 2.0, nxWhoUser, false);
  box = disc->BoundingBoxL();
  nxVector u, v;
  DiscMaker::PlaneBasis(nxVector(0, 1, 1), u, v);
  // The expected half extent is the radius times the larger of |u.y| and |v.y|, not the radius
  // times sqrt(u.y² + v.y²). The two agree when one component is 0.
  EXPECT_NEAR(box.max.y, 2.0 * std::max(std::fabs(u.y), std::fabs(v.y)), 1e-12);
  EXPECT_LE(box.max.y, 2.0);
  // Summing the three sides checks x and z as well without a separate line for each.
  EXPECT_NEAR(
      box.max.x + box.max.y + box.max.z,
      2.0 * (std::max(std::fabs(u.x), std::fabs(v.x)) + std::max(std::fabs(u.y), std::fabs(v.y)) +
             std::max(std::fabs(u.z), std::fabs(v.z))),
      1e-12);
}

TEST_F(DiscTest, HandleMovesTheCentreOnly) {
  disc->MoveHandlePositionT(nxVector(1, 0, -2), nxWhoUser);
  EXPECT_EQ(disc->Centre(), nxVector(1, 0, -2));
  // Moves are offsets that add up: (1, 0, -2) plus (1, 1, 1) gives (2, 1, -1). The local handle
  // position stays at the origin throughout.
  disc->MoveHandlePositionT(nxVector(1, 1, 1), nxWhoUser);
  EXPECT_EQ(disc->Centre(), nxVector(2, 1, -1));
  EXPECT_EQ(disc->HandlePositionL(), nxVector(0, 0, 0));
  EXPECT_EQ(disc->HandlePositionT(), nxVector(2, 1, -1));
  EXPECT_EQ(disc->GetRotationAxes(), 0);
  EXPECT_EQ(disc->GetScaleAxes(), 0);
  EXPECT_TRUE(disc->IsPreviewEnabled());
  disc->SetParam("show_b-box_in_preview", static_cast<unsigned char>(0), nxWhoUser, false);
  EXPECT_FALSE(disc->IsPreviewEnabled());
  const nxManRgb c = disc->GetPreviewColour();
  EXPECT_EQ(c.r, 0.25f);
  EXPECT_EQ(c.tag, 100);
}

TEST_F(DiscTest, OutlineLoopsAndSpokes) {
  disc->SetParam("divisions", 6, nxWhoUser, false);
  DiscMaker::Outline o = disc->BuildOutline();
  EXPECT_EQ(o.outer.size(), 6u);
  ASSERT_EQ(o.inner.size(), 6u);  // the inner radius 0 differs from 1: a loop at the centre
  EXPECT_EQ(o.inner[2], nxVector(0, 0, 0));
  disc->SetParam("inner_radius", 0.5, nxWhoUser, false);
  o = disc->BuildOutline();
  EXPECT_EQ(o.inner.size(), 6u);
  // The spokes are stored as pairs of end points, so 6 divisions give 12 entries.
  EXPECT_EQ(o.spokes.size(), 12u);
  EXPECT_NEAR(o.inner[3].Length(), 0.5, 1e-12);
  disc->SetParam("inner_radius", 1.0, nxWhoUser, false);
  o = disc->BuildOutline();
  // With equal radii the inner loop would repeat the outer one and is left out, while the spokes
  // remain with both ends in the same place.
  EXPECT_TRUE(o.inner.empty());
  EXPECT_EQ(o.spokes[0], o.spokes[1]);  // collapsed to points
  disc->SetParam("divisions", 0, nxWhoUser, false);
  o = disc->BuildOutline();
  EXPECT_TRUE(o.outer.empty() && o.spokes.empty());
}

TEST_F(DiscTest, PreviewColourAndToleranceRange) {
  const nxManRgb c = disc->GetPreviewColour();
  EXPECT_EQ(c.r, 0.25f);
  EXPECT_EQ(c.g, 0.75f);
  EXPECT_EQ(c.b, 0.75f);
  int index = -1;
  ASSERT_TRUE(disc->FindParam(index, "displacement_tolerance"));
  // The cast doubles as a type check: a hint of another class gives null and stops the test before
  // Settings() is read.
  const auto* hint = dynamic_cast<const nxDoubleHint*>(disc->ParamHint(index));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Settings().maxValue, 2.0);
}

TEST_F(DiscTest, ParametersAndLayoutEntriesInDeclarationOrder) {
  const std::vector<std::string> expected = {
      "transform_tab", "[27]",           "center", "axis", "radius",
      "inner_radius",  "divisions",      "[28]",   "[16]", "shaders_tab",
      "[30]",          "surface_shader", "[6]",    "[30]", "displacement_tolerance",
      "[16]"};
  EXPECT_EQ(objtest::ParamLayout(*disc, "transform_tab"), expected);
  const std::vector<std::string> all = objtest::ParamLayout(*disc);
  // A name that is absent gets the position past the end. In the chain below that fails the
  // comparison where the name stands on the left, and "transform_tab", which stands only on the
  // right, is covered by the exact list above.
  auto at = [&all](const char* name) {
    return std::find(all.begin(), all.end(), name) - all.begin();
  };
  EXPECT_LT(at("show_b-box_in_preview"), at("visibility"));
  EXPECT_LT(at("visibility"), at("double_sided_surface"));
  EXPECT_LT(at("double_sided_surface"), at("transform_tab"));
}

}  // namespace

// An axis with ny = -nz leaves the basis sequence's first vector parallel to the axis; the
// geometry then leans on a coordinate axis, and the outline and the box must follow it.
TEST_F(DiscTest, OutlineAndBoxFollowTheGeometryForEveryAxis) {
  struct Case {
    const char* name;
    nxVector axis;
  };
  // The axes are deliberately not of unit length, and (2, 0, 0) also meets ny = -nz, with both
  // components 0.
  const Case kCases[] = {{"tilted", nxVector(1, 2, 3)},
                         {"ny = -nz", nxVector(0, 1, -1)},
                         {"ny = -nz, long", nxVector(0, -3, 3)},
                         {"along x", nxVector(2, 0, 0)}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    disc->SetParam("axis", c.axis, nxWhoUser, false);
    // Eight divisions are 45 degrees each, so a quarter turn falls on a mesh point, number 2 * 2 +
    // 1 = 5. A count that is not a multiple of 4 would leave u without a point.
    disc->SetParam("divisions", 8, nxWhoUser, false);
    disc->SetParam("radius", 2.0, nxWhoUser, false);
    const nxScene& s = Made();
    const DiscMaker::Outline o = disc->BuildOutline();
    ASSERT_EQ(o.outer.size(), 8u);
    for (uint32_t j = 0; j < 8; ++j) {
      // Point 2j + 1 is the outer point of segment j.
      const nxPoint& p = *s.GetPPoint(2 * j + 1);
      EXPECT_NEAR(std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z), 2.0, 1e-5)
          << j;
      EXPECT_NEAR((o.outer[j] - nxVector(p.x, p.y, p.z)).Length(), 0.0, 1e-5) << j;
    }
    // The geometry's basis: v at angle 0 (segment 0), u a quarter turn on (segment 2).
    const nxPoint& v = *s.GetPPoint(1);
    const nxPoint& u = *s.GetPPoint(5);
    const nxBoundingBox box = disc->BoundingBoxL();
    // The points already carry the radius of 2, so no factor appears here.
    EXPECT_NEAR(box.max.x, std::max(std::fabs(u.x), std::fabs(v.x)), 1e-5);
    EXPECT_NEAR(box.max.y, std::max(std::fabs(u.y), std::fabs(v.y)), 1e-5);
    EXPECT_NEAR(box.max.z, std::max(std::fabs(u.z), std::fabs(v.z)), 1e-5);
  }
}
