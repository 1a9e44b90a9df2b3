// Tests of the body geometry shaders: parameters, shading and displacement onto their bodies.
#include "plugins/corenodes/planet/body_displacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/shader_test_util.h"
#include "plugins/corenodes/planet/nearest_point.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

// An absolute tolerance, which suits these cases because the expected coordinates are of the order
// of 1 to 12. It absorbs the rounding of square roots and divisions.
constexpr double kTol = 1e-12;
// The second factor is the rounding radius at roundness 1, so the default roundness 0.1 gives
// about 0.02857.
constexpr double kA = 0.1 * 0.2857142857142857;  // the default octahedron rounding
// Follows the shader's h = 0.5 - 1.75 a, here 0.5 - 0.05 = 0.45. At the full rounding 2/7 the same
// formula reaches 0, which is why that case ends as a plain sphere.
constexpr double kH = 0.5 - 1.75 * kA;           // and its inner half-diagonal
// The cube corner case: the reciprocal length of the scaled excess, and the normal's length.
const double kW = 1 / std::sqrt(46.0 * 46 + 41.0 * 41 + 48.5 * 48.5);
// Each component is reciprocal size x scaled excess x reciprocal rounding: 0.5 * 46 * 10 = 230,
// 0.25 * 41 * 20 = 205 and 1 * 48.5 * 5 = 242.5. The common factor kW drops out when the normal is
// normalised.
const double kN = std::sqrt(230.0 * 230 + 205.0 * 205 + 242.5 * 242.5);

// Compares per component, and the trace tells a failed position from a failed normal within the
// same case.
void ExpectNear(const nxVector& got, const nxVector& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.x, want.x, kTol);
  EXPECT_NEAR(got.y, want.y, kTol);
  EXPECT_NEAR(got.z, want.z, kTol);
}

// A geometry shader made by class name as the owners make it, under a root.
class BodyShaders : public testing::Test {
 protected:
  // Make looks classes up by name, so the node classes have to be loaded first. A fatal failure
  // here keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(corenodestest::LoadCoreNodes()); }
  // Returns null when the class is unknown or is not a geometry shader. ASSERT_NE cannot be used
  // in a function that returns a value, so the failure is only recorded here and each caller
  // asserts on the pointer before using it.
  nxGeometryShader* Make(const char* className) {
    nxBase* node = nxCreateObject(className, tree.Root(), 1);
    auto* shader = dynamic_cast<nxGeometryShader*>(node);
    EXPECT_NE(shader, nullptr) << className;
    return shader;
  }
  nxshadetest::Tree tree;
};

TEST_F(BodyShaders, DeclareTheirParametersAfterTheShaderBaseWithTheirDefaults) {
  // The type decides which of the two values is compared: vector for kNxParamVector, real
  // otherwise. The other one is a filler.
  struct Param {
    const char* name;
    nxParamType type;
    nxVector vector;
    double real;
  };
  struct Case {
    const char* className;
    std::vector<Param> params;
  };
  const Case kCases[] = {
      {"sphere_geometry_shader",
       {{"centre", kNxParamVector, {0, 0, 0}, 0},
        {"radius", kNxParamDouble, {}, 1.0},
        {"normal_scale", kNxParamVector, {1, 1, 1}, 0}}},
      {"cube_geometry_shader",
       {{"centre", kNxParamVector, {0, 0, 0}, 0},
        {"size", kNxParamVector, {1, 1, 1}, 0},
        {"round_radius", kNxParamVector, {0.1, 0.1, 0.1}, 0}}},
      {"octahedron_geometry_shader",
       {{"centre", kNxParamVector, {0, 0, 0}, 0}, {"roundness", kNxParamDouble, {}, 0.1}}},
  };
  // Indices are counted back from the end of the parameter list, so the check does not depend on
  // how many parameters the base declares. With three own parameters out of n, the first is at n -
  // 3.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.className);
    nxGeometryShader* shader = Make(c.className);
    ASSERT_NE(shader, nullptr);
    // The shader base's parameters come first, then exactly these, without layout entries.
    const int first = shader->NumParams() - static_cast<int>(c.params.size());
    // Starts at an index no parameter has. Finding the base's input_node before the first own
    // index shows that the base declared its parameters ahead of the derived class.
    int input = -1;
    ASSERT_TRUE(shader->FindParam(input, "input_node"));
    EXPECT_LT(input, first);
    for (size_t i = 0; i < c.params.size(); ++i) {
      const Param& p = c.params[i];
      SCOPED_TRACE(p.name);
      const int index = first + static_cast<int>(i);
      EXPECT_EQ(shader->ParamName(index), nxString(p.name));
      // Fatal, because the type selects the GetParam overload used next.
      ASSERT_EQ(shader->ParamType(index), p.type);
      if (p.type == kNxParamVector) {
        // 9 differs from the defaults in the table, so a GetParam that returned true without
        // writing the value would still fail the comparison.
        nxVector v(9, 9, 9);
        EXPECT_TRUE(shader->GetParam(index, v, nullptr));
        EXPECT_EQ(v, p.vector);
      } else {
        double v = 9;
        EXPECT_TRUE(shader->GetParam(index, v, nullptr));
        EXPECT_EQ(v, p.real);
      }
    }
    EXPECT_TRUE(shader->HasDisplacement());
    EXPECT_FALSE(shader->HasShade());
    // A new shader has the default placing matrices. The displacement cases below rely on this:
    // they give their points directly in the body's space.
    EXPECT_EQ(shader->transform.m, nxMatrix4x4<double>());
    EXPECT_EQ(shader->transform.mInv, nxMatrix4x4<double>());
  }
}

// These shaders act through Displace alone, so Shade has to return false and leave the shading
// state as it found it.
TEST_F(BodyShaders, ShadingChangesNothingAndReportsNoShading) {
  for (const char* className :
       {"sphere_geometry_shader", "cube_geometry_shader", "octahedron_geometry_shader"}) {
    SCOPED_TRACE(className);
    nxGeometryShader* shader = Make(className);
    ASSERT_NE(shader, nullptr);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    // Position, normal and colour get distinct values so that a write to one of them shows. The
    // colour components are exact in binary, which allows exact comparison.
    si.P() = nxVector(3, 4, 5);
    si.N() = nxVector(0, 1, 0);
    si.Cutil() = nxFCol(0.25f, 0.5f, 0.75f);
    EXPECT_FALSE(shader->Shade(si));
    EXPECT_EQ(si.P(), nxVector(3, 4, 5));
    EXPECT_EQ(si.N(), nxVector(0, 1, 0));
    EXPECT_EQ(si.Cutil(), nxFCol(0.25f, 0.5f, 0.75f));
    EXPECT_TRUE(si.Bsdf().lobes.empty());
  }
}

// Each case runs one point through a shader with the default transform, so the expected positions
// are those of the body's own formula plus its centre.
TEST_F(BodyShaders, DisplaceMovesPointsOntoTheBodyAndSetsEveryNormal) {
  const double r3 = 1.0 / std::sqrt(3.0);
  // For the sharp cube, (2, 3, 0.1) exceeds the half-extent 0.5 by (1.5, 2.5, 0). This is the
  // reciprocal length of that excess, which turns it into the unit normal.
  const double edge = 1.0 / std::sqrt(1.5 * 1.5 + 2.5 * 2.5);
  struct Case {
    const char* name;
    const char* className;
    std::function<void(nxGeometryShader&)> setup;
    nxVector p, wantP, wantN;
  };
  // In the octahedron cases the point goes to the nearest point of the inner octahedron and then
  // outward by the rounding a. For (1, 1, 0) that is the edge midpoint (kH / 2, kH / 2, 0) plus kA
  // along the diagonal; for (1, 1, 1) it is the face centre with kH / 3 = 0.15 per axis. Deep
  // inside, at 0.01 from the centre, the centre is nearer than the faces about 0.25 away, so the
  // point lands at distance kA from it.
  const Case kCases[] = {
      {"sphere: a negative radius counts by its size",
       "sphere_geometry_shader",
       [](nxGeometryShader& s) {
         // The offset from the centre is (3, 4, 0), of length 5, so the point is already on the
         // sphere. It must stay, with an outward normal, rather than flip to the opposite side.
         s.SetParam("radius", -5.0, nullptr, false);
         s.SetParam("centre", nxVector(1, 2, 3), nullptr, false);
       },
       {4, 6, 3},
       {1 + 3, 2 + 4, 3},
       {0.6, 0.8, 0}},
      {"sphere: a point far outside",
       "sphere_geometry_shader",
       [](nxGeometryShader&) {},
       {30, 0, -40},
       {0.6, 0, -0.8},
       {0.6, 0, -0.8}},
      {"sphere: the centre stays with a zero normal",
       "sphere_geometry_shader",
       [](nxGeometryShader& s) { s.SetParam("centre", nxVector(1, 2, 3), nullptr, false); },
       {1, 2, 3},
       {1, 2, 3},
       {0, 0, 0}},
      {"sphere: the normal scale reshapes only the normal",
       "sphere_geometry_shader",
       [](nxGeometryShader& s) { s.SetParam("normal_scale", nxVector(1, 0, 1), nullptr, false); },
       {3, 4, 0},
       {0.6, 0.8, 0},
       {1, 0, 0}},
      {"cube: inside the inner box nothing moves",
       "cube_geometry_shader",
       [](nxGeometryShader&) {},
       {0.1, 0.2, -0.3},
       {0.1, 0.2, -0.3},
       {0, 0, 0}},
      {"cube: a face of a box of other sizes",
       "cube_geometry_shader",
       [](nxGeometryShader& s) {
         // Along x, u = 5 / 2 = 2.5 and the relative rounding is 0.2 / 2 = 0.1, so the inner box
         // ends at 0.4. Adding the rounding back gives 0.5, and 0.5 * 2 = 1 is the face.
         s.SetParam("size", nxVector(2, 4, 1), nullptr, false);
         s.SetParam("round_radius", nxVector(0.2, 0.2, 0.2), nullptr, false);
       },
       {5, 0, 0},
       {1, 0, 0},
       {1, 0, 0}},
      {"cube: rounding above half the size is a sphere of half the size",
       "cube_geometry_shader",
       [](nxGeometryShader& s) { s.SetParam("round_radius", nxVector(2, 2, 2), nullptr, false); },
       {3, 4, 0},
       {0.3, 0.4, 0},
       {0.6, 0.8, 0}},
      {"cube: rounding 0 keeps the sharp edge",
       "cube_geometry_shader",
       [](nxGeometryShader& s) { s.SetParam("round_radius", nxVector(0, 0, 0), nullptr, false); },
       {2, 3, 0.1},
       {0.5, 0.5, 0.1},
       {1.5 * edge, 2.5 * edge, 0}},
      {"cube: a corner of a moved box of other sizes",
       "cube_geometry_shader",
       [](nxGeometryShader& s) {
         // The offset (10, 10, 10) divided by the size is u = (5, 2.5, 10). Taking off the inner
         // half-extents (0.4, 0.45, 0.3) leaves the excess (4.6, 2.05, 9.7).
         s.SetParam("centre", nxVector(1, 2, 3), nullptr, false);
         s.SetParam("size", nxVector(2, 4, 1), nullptr, false);
         s.SetParam("round_radius", nxVector(0.2, 0.2, 0.2), nullptr, false);
       },
       {11, 12, 13},
       // Relative roundings (0.1, 0.05, 0.2); scaled excess (46, 41, 48.5) of length 1/kW.
       {1 + (0.4 + 4.6 * kW) * 2, 2 + (0.45 + 2.05 * kW) * 4, 3 + 0.3 + 9.7 * kW},
       {230 / kN, 205 / kN, 242.5 / kN}},
      {"octahedron: an edge point is rounded about the edge",
       "octahedron_geometry_shader",
       [](nxGeometryShader&) {},
       {1, 1, 0},
       {kH / 2 + kA / std::sqrt(2.0), kH / 2 + kA / std::sqrt(2.0), 0},
       {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}},
      {"octahedron: roundness above 1 leaves a sphere of radius 2/7",
       "octahedron_geometry_shader",
       [](nxGeometryShader& s) { s.SetParam("roundness", 2.0, nullptr, false); },
       {1, 0, 0},
       {0.2857142857142857, 0, 0},
       {1, 0, 0}},
      {"octahedron: roundness below 0 is the sharp octahedron",
       "octahedron_geometry_shader",
       [](nxGeometryShader& s) { s.SetParam("roundness", -1.0, nullptr, false); },
       {1, 1, 1},
       {1.0 / 6, 1.0 / 6, 1.0 / 6},
       {r3, r3, r3}},
      {"octahedron: a face point is rounded outward",
       "octahedron_geometry_shader",
       [](nxGeometryShader&) {},
       {1, 1, 1},
       {0.15 + kA * r3, 0.15 + kA * r3, 0.15 + kA * r3},
       {r3, r3, r3}},
      {"octahedron: a point deep inside goes to centre + a along its direction",
       "octahedron_geometry_shader",
       [](nxGeometryShader& s) { s.SetParam("centre", nxVector(5, 0, 0), nullptr, false); },
       {5, 0.01, 0},
       {5, kA, 0},
       {0, 1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new shader per case keeps one case's settings out of the next.
    nxGeometryShader* shader = Make(c.className);
    ASSERT_NE(shader, nullptr);
    c.setup(*shader);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = c.p;
    EXPECT_TRUE(shader->Displace(si));
    ExpectNear(si.P(), c.wantP, "P");
    ExpectNear(si.N(), c.wantN, "N");
    // Exact equality is right here: DisplaceOntoBody copies P and N into the other fields after
    // computing them.
    EXPECT_EQ(si.Pg(), si.P());
    EXPECT_EQ(si.Pt(), si.P());
    EXPECT_EQ(si.Ng(), si.N());
    EXPECT_EQ(si.Nt(), si.N());
    EXPECT_EQ(si.Ni(), si.N());
  }
}

TEST_F(BodyShaders, ThePlacingTransformMovesPositionsAndItsInverseTransposeNormals) {
  nxGeometryShader* shader = Make("sphere_geometry_shader");
  ASSERT_NE(shader, nullptr);
  // The scale acts first and the translation second, so a body point (x, y, z) is placed at (2x +
  // 10, y, z).
  shader->transform = nxTranslate(nxVector(10, 0, 0)) * nxScale(2.0, 1.0, 1.0);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  si.P() = nxVector(16, 4, 0);  // (3, 4, 0) in the body's space
  EXPECT_TRUE(shader->Displace(si));
  // The body moves (3, 4, 0) to (0.6, 0.8, 0), which is placed at 2 * 0.6 + 10 = 11.2 and 0.8.
  ExpectNear(si.P(), {11.2, 0.8, 0}, "P");
  // The local normal (0.6, 0.8, 0) through the inverse transpose of the scale by (2, 1, 1).
  const double length = std::sqrt(0.3 * 0.3 + 0.8 * 0.8);
  // The inverse transpose halves the normal's x, from 0.6 to 0.3. Carrying it like a position
  // offset would double it to 1.2 and tilt it off the stretched surface.
  ExpectNear(si.N(), {0.3 / length, 0.8 / length, 0}, "N");
  EXPECT_EQ(si.Ni(), si.N());
}

TEST_F(BodyShaders, TheInputDisplacesFirstAndADisabledShaderStopsThere) {
  auto* input = tree.Add(new nxshadetest::ColourShader, "Input");
  // The input turns (3, 4, 0) into (3, 5, 0), of length sqrt(34). The enabled sphere must start
  // from that moved point, while the disabled one leaves it there.
  input->offset = nxVector(0, 1, 0);
  struct Case {
    unsigned char enabled;
    nxVector wantP;
  };
  const double l = std::sqrt(34.0);
  const Case kCases[] = {{0, {3, 5, 0}}, {1, {3 / l, 5 / l, 0}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.enabled));
    nxGeometryShader* shader = Make("sphere_geometry_shader");
    ASSERT_NE(shader, nullptr);
    nxshadetest::Tree::LinkInput(shader, "Input");
    shader->SetParam("enable", c.enabled, nullptr, false);
    nxShadingState state;
    nxShadingInterface& si = state.ShadingInterface();
    si.P() = nxVector(3, 4, 0);
    // Both cases share one input node, so its call count is compared with the count before this
    // call rather than with 1.
    const int before = input->displaceCalls;
    EXPECT_TRUE(shader->Displace(si));
    EXPECT_EQ(input->displaceCalls, before + 1);
    ExpectNear(si.P(), c.wantP, "P");
  }
}

// The distance is squared and measured to the nearer end beyond the segment, while t stays
// unclamped. For (3, 0, 0) against the segment from 0 to 1 on x, the distance is (3 - 1)^2 = 4 and
// t is 3.
TEST(NearestPoint, SegmentDistancesUseTheClampedFootAndReportTheLineParameter) {
  struct Case {
    nxVector p, a, b;
    double wantDistance, wantT;
  };
  const Case kCases[] = {
      {{0.5, 1, 0}, {0, 0, 0}, {1, 0, 0}, 1.0, 0.5},
      {{-1, 1, 0}, {0, 0, 0}, {1, 0, 0}, 2.0, -1.0},
      {{3, 0, 0}, {0, 0, 0}, {1, 0, 0}, 4.0, 3.0},
      // A degenerate segment divides by 1e-12.
      {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1.0, 0.0},
  };
  for (const Case& c : kCases) {
    double t = 99;
    EXPECT_DOUBLE_EQ(nxDistanceSqPointFiniteLine(c.p, c.a, c.b, t), c.wantDistance);
    EXPECT_DOUBLE_EQ(t, c.wantT);
  }
}

TEST(NearestPoint, TrianglePointIsTheFootInsideAndTheNearestEdgePointOutside) {
  // A right triangle in the plane z = 0 with n along z, so the foot of the perpendicular is p with
  // z set to 0.
  const nxVector k1(1, 0, 0), k2(0, 1, 0), k3(0, 0, 0), n(0, 0, 1);
  ExpectNear(NearestPointOnTriangle({0.2, 0.3, 5}, k1, k2, k3, n), {0.2, 0.3, 0}, "inside");
  // On the edge k1-k2, t = ((1, 2, 1) . (-1, 1, 0)) / 2 = 0.5, which gives the midpoint (0.5, 0.5,
  // 0).
  ExpectNear(NearestPointOnTriangle({2, 2, 1}, k1, k2, k3, n), {0.5, 0.5, 0}, "beyond the edge");
  ExpectNear(NearestPointOnTriangle({-1, -2, 1}, k1, k2, k3, n), {0, 0, 0}, "beyond a corner");
  // Beyond k2 the first two edges both end at k2, equally near: an equal pair is no winner, so
  // the third edge's point is taken although it is farther.
  ExpectNear(NearestPointOnTriangle({-0.5, 1.5, 1}, k1, k2, k3, n), {0, 0, 0}, "a tie");
}

}  // namespace
