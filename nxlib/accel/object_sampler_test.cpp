// Tests of the object samplers on small quads.
#include "nxlib/accel/object_sampler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/scene_maker.h"
#include "nxlib/scene/shader_test_util.h"

namespace {

// A quad from origin along two edges, in a group of its own, with an optional double-sided
// material.
class QuadMaker : public nxSceneMaker {
 public:
  QuadMaker(nxVector origin, nxVector a, nxVector b, bool doubleSided = false)
      : origin_(origin), a_(a), b_(b), doubleSided_(doubleSided) {}
  bool Make(nxScene& scene, Context context) override {
    lastContext = context;
    nxScopedSceneGroup group(scene, "quad");
    nxMaterial m;
    m.doubleSided = doubleSided_;
    const uint32_t material = scene.AddMaterial(m);
    return scene.AddPolyPlane(origin_, a_, b_, material) == 1;
  }
  Context lastContext = 0;

 private:
  nxVector origin_, a_, b_;
  bool doubleSided_;
};

// The unit quad in z = 0.
QuadMaker UnitQuad(bool doubleSided = false) {
  return QuadMaker({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, doubleSided);
}

TEST(ObjectSampler, PointsAboveAndBelowLandOnTheQuad) {
  QuadMaker maker = UnitQuad();
  nxObjectSampler sampler(&maker);
  EXPECT_EQ(maker.lastContext, nxSceneMaker::kContextObjectSampler);
  for (double z : {3.0, -3.0}) {
    SCOPED_TRACE(z);
    nxRenderState state(nullptr, nullptr);
    state.P = {0.25, 0.5, z};
    state.N = {0, 0, 1};
    ASSERT_TRUE(sampler.Displace(state));
    EXPECT_NEAR(state.P.x, 0.25, 1e-12);
    EXPECT_NEAR(state.P.y, 0.5, 1e-12);
    EXPECT_NEAR(state.P.z, 0.0, 1e-12);
    EXPECT_EQ(std::fabs(state.Ng.z), 1.0);
    EXPECT_EQ(state.N, state.Ng);
    EXPECT_EQ(state.Eye, nxVector(0.25, 0.5, z + 1e16));
  }
}

TEST(ObjectSampler, AMissLeavesTheStateUntouched) {
  QuadMaker maker = UnitQuad();
  nxObjectSampler sampler(&maker);
  nxRenderState state(nullptr, nullptr);
  state.P = {5, 5, 3};
  state.N = {0, 0, 1};
  state.Eye = {1, 2, 3};
  EXPECT_FALSE(sampler.Displace(state));
  EXPECT_EQ(state.P, nxVector(5, 5, 3));
  EXPECT_EQ(state.N, nxVector(0, 0, 1));
  EXPECT_EQ(state.Eye, nxVector(1, 2, 3));
  nxObjectSampler none(nullptr);
  state.P = {0.5, 0.5, 1};
  EXPECT_FALSE(none.Displace(state));
  EXPECT_FALSE(none.DisplaceToGeometry(state));
}

TEST(ObjectSampler, ATiltedQuadFarFromTheOriginIsMetOnItsSurface) {
  const nxVector origin(100000, -250000, 40000);
  const nxVector a(3, 0, 1), b(0, 2, 0.5);
  QuadMaker maker(origin, a, b);
  nxObjectSampler sampler(&maker);
  const nxVector n = a.Cross(b).Normalized();
  const nxVector onSurface = origin + a * 0.5 + b * 0.5;
  nxRenderState state(nullptr, nullptr);
  state.P = onSurface + n * 7.0;
  state.N = n;
  ASSERT_TRUE(sampler.Displace(state));
  // Single precision points: within a few of their units at 250000.
  EXPECT_NEAR((state.P - onSurface).Length(), 0.0, 0.05);
  EXPECT_NEAR(std::fabs(state.Ng.Dot(n)), 1.0, 1e-6);
}

TEST(ObjectSampler, DoubleSidedNormalsFaceTheSideOfTheDrop) {
  QuadMaker maker = UnitQuad(true);
  nxObjectSampler sampler(&maker);
  nxRenderState above(nullptr, nullptr), below(nullptr, nullptr);
  above.P = {0.5, 0.5, 2};
  below.P = {0.5, 0.5, -2};
  above.N = below.N = {0, 0, 1};
  ASSERT_TRUE(sampler.Displace(above));
  ASSERT_TRUE(sampler.Displace(below));
  // Both drops come from above (Eye is P + 1e16 N), so both normals face up.
  EXPECT_GT(above.N.z, 0.0);
  EXPECT_GT(below.N.z, 0.0);
  // Dropped along -N the point comes from below, and the normal faces down.
  nxRenderState flipped(nullptr, nullptr);
  flipped.P = {0.5, 0.5, 2};
  flipped.N = {0, 0, -1};
  ASSERT_TRUE(sampler.Displace(flipped));
  EXPECT_LT(flipped.N.z, 0.0);
  EXPECT_EQ(std::fabs(flipped.Ng.z), 1.0);
}

TEST(ObjectSampler, DisplaceWithBackupChangesOnlyPAndN) {
  QuadMaker maker = UnitQuad();
  nxObjectSampler sampler(&maker);
  nxRenderState state(nullptr, nullptr);
  state.P = {0.5, 0.5, 2};
  state.N = {0, 0, 1};
  state.Pg = {9, 9, 9};
  state.Ng = {1, 0, 0};
  state.Eye = {4, 4, 4};
  ASSERT_TRUE(sampler.DisplaceWithBackup(state));
  EXPECT_NEAR(state.P.z, 0.0, 1e-12);
  EXPECT_EQ(state.Pg, nxVector(9, 9, 9));
  EXPECT_EQ(state.Ng, nxVector(1, 0, 0));
  EXPECT_EQ(state.Eye, nxVector(4, 4, 4));
}

TEST(ObjectSampler, MultiSamplerWithoutRootOrShaderHoldsNothing) {
  nxMultiObjectSampler multi(nullptr, nullptr);
  EXPECT_EQ(multi.NumSamplers(), 0);
  nxRenderState state(nullptr, nullptr);
  state.P = {0.5, 0.5, 2};
  state.N = {0, 0, 1};
  EXPECT_FALSE(multi.Displace(state));
  EXPECT_FALSE(multi.DisplaceToGeometry(state));
}

// A double-sided unit quad node with the "surface_shader" link the multi sampler reads.
class ShadedQuad : public QuadMaker {
 public:
  ShadedQuad() : QuadMaker({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true) {
    Param(surfaceShader, "surface_shader", nxString());
  }
  nxShaderLink surfaceShader;
};

// Registered once, so that the nodes answer their class names; the tree deletes them.
int ClassId(const char* name) {
  static const bool registered = [] {
    auto destroy = [](nxBase* node) { delete node; };
    nxClasses.AddClass(
        "object/", "sampler_test_quad", []() -> nxBase* { return new ShadedQuad(); }, destroy,
        "Sampler Test Quad");
    nxClasses.AddClass(
        "object/", "populator_sampler_test", []() -> nxBase* { return new ShadedQuad(); }, destroy,
        "Populator Sampler Test");
    nxClasses.AddClass(
        "shader/", "sampler_test_shader",
        []() -> nxBase* { return new nxshadetest::ColourShader(); }, destroy,
        "Sampler Test Shader");
    return true;
  }();
  (void)registered;
  int id = -1;
  EXPECT_TRUE(nxClasses.FindClassIdFromClassName(id, name));
  return id;
}

TEST(ObjectSampler, MultiSamplerTakesTheObjectsUsingTheShaderButNoPopulator) {
  nxshadetest::Tree tree;
  auto* shader =
      tree.Add(new nxshadetest::ColourShader(), "Shader", ClassId("sampler_test_shader"));
  tree.Add(new nxshadetest::ColourShader(), "Other", ClassId("sampler_test_shader"));
  struct Node {
    const char* name;
    const char* className;
    const char* shader;
  };
  const Node kNodes[] = {
      {"First", "sampler_test_quad", "Shader"},
      {"Unshaded", "sampler_test_quad", ""},
      {"Elsewhere", "sampler_test_quad", "Other"},
      {"Population", "populator_sampler_test", "Shader"},
      {"Second", "sampler_test_quad", "Shader"},
  };
  for (const Node& n : kNodes) {
    auto* quad = tree.Add(new ShadedQuad(), n.name, ClassId(n.className));
    quad->SetParam("surface_shader", nxString(n.shader), nullptr);
  }
  nxMultiObjectSampler multi(tree.Root(), shader);
  EXPECT_EQ(multi.NumSamplers(), 2);

  // Onto a double-sided quad from both sides: the single sampler turns N towards the side of
  // the drop, so on one side it differs from the face normal; the multi sampler never turns it.
  ShadedQuad lone;
  nxObjectSampler single(&lone);
  int turned = 0;
  for (double dir : {1.0, -1.0}) {
    SCOPED_TRACE(dir);
    nxRenderState a(nullptr, nullptr);
    a.P = {0.5, 0.5, 2};
    a.N = {0, 0, dir};
    nxRenderState b(a);
    ASSERT_TRUE(multi.Displace(a));
    ASSERT_TRUE(single.Displace(b));
    EXPECT_NEAR(a.P.z, 0.0, 1e-12);
    EXPECT_EQ(a.N, a.Ng);
    EXPECT_EQ(b.Ng, a.Ng);
    if (b.N == -b.Ng) ++turned;
  }
  EXPECT_EQ(turned, 1);
  nxRenderState state(nullptr, nullptr);
  state.P = {0.5, 0.5, 2};
  state.N = {0, 0, 1};
  EXPECT_FALSE(multi.DisplaceToGeometry(state));

  // A miss everywhere leaves the state alone.
  state.P = {5, 5, 2};
  EXPECT_FALSE(multi.Displace(state));
  EXPECT_EQ(state.P, nxVector(5, 5, 2));
}

}  // namespace
