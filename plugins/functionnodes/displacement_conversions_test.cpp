// Tests of the displacement conversions: the move and its projection on the displaced normal,
// with the point's positions and normals put back.
#include "plugins/functionnodes/displacement_conversions.h"

#include <gtest/gtest.h>

#include "nxlib/scene/shading_interface.h"
#include "plugins/functionnodes/function_test_util.h"

namespace {

using fntest::Network;

// Moves P by distance along N, then tilts N toward x, and disturbs the other four vectors.
class TiltingDisplacer : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    // P moves before N is overwritten, so the move follows the old normal. With the values Point
    // sets and distance 0.5, P goes from (1, 2.5, 3) to (1, 3, 3).
    si.P() = si.P() + si.N() * distance;
    // Already of unit length (0.36 + 0.64 = 1), since the scalar form takes a plain dot product
    // and does not normalise N'.
    si.N() = nxVector(0.6, 0.8, 0);
    // No vector Point sets equals (9, 9, 9), so one that is not put back fails ExpectUnchanged.
    si.Pg() = si.Pt() = si.Ng() = si.Nt() = nxVector(9, 9, 9);
    si.Eye() = nxVector(7, 7, 7);  // not restored
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  double distance = 0.5;
};

// Gives the six saved vectors six different values, so restoring one into another's place shows as
// well as not restoring it. It keeps a reference to the network's interface, so it must not
// outlive the network.
struct Point {
  explicit Point(nxShadingInterface& si) : si(si) {
    si.Pg() = nxVector(1, 2, 3);
    si.P() = nxVector(1, 2.5, 3);
    si.Pt() = nxVector(4, 5, 6);
    si.Ng() = nxVector(0, 0, 1);
    si.N() = nxVector(0, 1, 0);
    si.Nt() = nxVector(1, 0, 0);
  }
  void ExpectUnchanged() {
    EXPECT_EQ(si.Pg(), nxVector(1, 2, 3));
    EXPECT_EQ(si.P(), nxVector(1, 2.5, 3));
    EXPECT_EQ(si.Pt(), nxVector(4, 5, 6));
    EXPECT_EQ(si.Ng(), nxVector(0, 0, 1));
    EXPECT_EQ(si.N(), nxVector(0, 1, 0));
    EXPECT_EQ(si.Nt(), nxVector(1, 0, 0));
  }
  nxShadingInterface& si;
};

TEST(DisplacementConversions, VectorFormReturnsTheMoveAndRestoresThePoint) {
  Network net("displacement_shader_to_vector");
  net.tree.Add(new TiltingDisplacer, "Displacer");
  net.node->SetParam("input_node", nxString("/Displacer"), nullptr);
  Point point(net.si);
  EXPECT_EQ(net.V(), nxVector(0, 0.5, 0));
  point.ExpectUnchanged();
  // Eye is not among the six restored vectors: the shader's write stays.
  EXPECT_EQ(net.si.Eye(), nxVector(7, 7, 7));
}

TEST(DisplacementConversions, ScalarFormProjectsTheMoveOnTheTiltedNormal) {
  Network net("displacement_shader_to_scalar");
  auto* displacer = net.tree.Add(new TiltingDisplacer, "Displacer");
  net.node->SetParam("input_node", nxString("/Displacer"), nullptr);
  Point point(net.si);
  // The move (0, 0.5, 0) on the tilted normal (0.6, 0.8, 0) gives 0.4; on the old normal it would
  // give 0.5.
  EXPECT_EQ(net.F(), static_cast<float>(0.5 * 0.8));
  point.ExpectUnchanged();
  displacer->distance = -2;
  // The sign of the move is kept: -1.6. This also needs N restored after the first evaluation, or
  // the move would run along the tilted normal and give -2.
  EXPECT_EQ(net.F(), static_cast<float>(-2 * 0.8));
  point.ExpectUnchanged();
}

// Moves P by a fixed offset and sets a fixed normal.
class OffsetDisplacer : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    si.P() = si.P() + nxVector(0.1, 0.2, 3);
    si.N() = nxVector(0.6, 0, 0.8);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
};

// With TiltingDisplacer only y contributes; here x gives 0.06 and z gives 2.4, so dropping either
// changes the sum.
TEST(DisplacementConversions, ScalarFormSumsAllThreeComponentsOfTheProjection) {
  Network net("displacement_shader_to_scalar");
  net.tree.Add(new OffsetDisplacer, "Displacer");
  net.node->SetParam("input_node", nxString("/Displacer"), nullptr);
  Point point(net.si);
  EXPECT_EQ(net.F(), 2.46f);  // 0.1 x 0.6 + 0.2 x 0 + 3 x 0.8
  point.ExpectUnchanged();
}

// The function's own value is (5, 5, 5), so a node that read that value instead of measuring the
// move would not answer zero.
TEST(DisplacementConversions, AFunctionAsMainInputDoesNotMoveThePoint) {
  for (const char* name : {"displacement_shader_to_scalar", "displacement_shader_to_vector"}) {
    SCOPED_TRACE(name);
    Network net(name);
    net.tree.Add(new nxshadetest::VectorFunction(nxVector(5, 5, 5)), "Function");
    net.node->SetParam("input_node", nxString("/Function"), nullptr);
    Point point(net.si);
    EXPECT_EQ(net.F(), 0.0f);
    EXPECT_EQ(net.V(), nxVector(0, 0, 0));
    point.ExpectUnchanged();
  }
}

}  // namespace
