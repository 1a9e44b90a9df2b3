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

// Two faces of a slab in one group: the drop comes from the side N points to, so it lands on the
// face on that side, at any distance. Its segment must start before that face, where rounding
// would put it on the face: 3.5e13 out doubles are 1/128 apart (more than a margin of 1e-3), and
// a point 6.9e10 from a slab 1/1024 thick is rounded to 1/65536 (more than 1e-3 of its size).
TEST(ObjectSampler, TheDropLandsOnTheFaceOnTheSideOfItsNormal) {
  class Slab : public nxSceneMaker {
   public:
    Slab(nxVector origin, double size) : origin_(origin), size_(size) {}
    bool Make(nxScene& scene, Context) override {
      nxScopedSceneGroup group(scene, "slab");
      // No material, so no displacement tolerance widens the bounds past the faces.
      const nxVector a(size_, 0, 0), b(0, size_, 0), up(0, 0, size_);
      return scene.AddPolyPlane(origin_, a, b, 0) == 1 &&
             scene.AddPolyPlane(origin_ + up, a, b, 0) == 1;
    }

   private:
    nxVector origin_;
    double size_;
  };
  struct Case {
    const char* what;
    nxVector origin;  // the slab's lower corner; a cube of the size
    double size;
    double from;  // how far above or below the slab the point starts
  };
  // Exact in single precision.
  const double far = std::ldexp(1.0, 45), big = std::ldexp(1.0, 22), mm = std::ldexp(1.0, -10);
  const Case kCases[] = {
      {"a unit slab at the origin", {0, 0, 0}, 1.0, 3.0},
      {"a slab 4e6 wide, 3.5e13 up", {0, 0, far}, big, 2.0 * big},
      {"a slab 1/1024 wide, from 6.9e10 away", {0, 0, 0}, mm, std::ldexp(1.0, 36)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Slab maker(c.origin, c.size);
    nxObjectSampler sampler(&maker);
    for (double dir : {1.0, -1.0}) {
      SCOPED_TRACE(dir);
      nxRenderState state(nullptr, nullptr);
      state.P = c.origin + nxVector(0.25 * c.size, 0.5 * c.size, dir * c.from);
      state.N = {0, 0, dir};
      ASSERT_TRUE(sampler.Displace(state));
      const double face = c.origin.z + (dir > 0 ? c.size : 0.0);
      EXPECT_EQ(state.P.z, face);
    }
  }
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

// One triangle (0,0,0) (1,0,0) (0,1,0) in a group of its own, whose face normal
// (p2 - p0) x (p1 - p0) points down; options add what the drop reads from the triangle.
class TriMaker : public nxSceneMaker {
 public:
  bool Make(nxScene& scene, Context) override {
    nxScopedSceneGroup group(scene, "tri");
    nxScene& child = *group.GetPGroup()->scene;
    child.SetTransform(transform);
    const uint32_t material = scene.AddMaterial(material_);
    nxTri tri{};
    tri.material = material;
    tri.lastRayStamp = -1;
    const nxVector corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int k = 0; k < 3; ++k) {
      const nxVector p = corners[k] + history;
      tri.points[k] = scene.AddPoint({float(p.x), float(p.y), float(p.z)});
      if (withTexVerts) tri.texVerts[k] = scene.AddTexVert({float(k), 2.0f * k, 3.0f});
      if (withNormals)
        tri.normals[k] =
            scene.AddNormal({float(normals[k].x), float(normals[k].y), float(normals[k].z)});
    }
    // History at corner + history; the triangle itself is back on the corners.
    child.MakeHistoricalPoints();
    for (int k = 0; k < 3; ++k) {
      nxPoint* p = child.GetPPoint(tri.points[k]);
      p->x = float(corners[k].x), p->y = float(corners[k].y), p->z = float(corners[k].z);
    }
    return scene.AddTri(tri) != 0;
  }
  nxTransform<double> transform;
  nxMaterial material_;
  nxVector history;
  bool withTexVerts = false, withNormals = false;
  nxVector normals[3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
};

// Displaces P and Pt like ColourShader and writes fixed normals Ni and Ng.
class NormalSetter : public nxshadetest::ColourShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    ColourShader::Displace(si);
    si.Ni() = {1, 0, 0};
    si.Ng() = {0, 1, 0};
    return true;
  }
};

void ExpectNear(const nxVector& a, const nxVector& b, double eps = 1e-6) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

nxRenderState DropFromAbove(double x, double y) {
  nxRenderState state(nullptr, nullptr);
  state.P = {x, y, 2};
  state.N = {0, 0, 1};
  return state;
}

// Queries run in the group's own space: the ray goes in by the inverse and the hit comes back
// by the forward matrix.
TEST(ObjectSampler, RaysMeetAGroupWhereItsTransformPutsIt) {
  nxRenderState state(nullptr, nullptr);
  // A quarter turn about x ((x, y, z) -> (x, -z, y)), then 5 up.
  TriMaker moved;
  moved.transform = nxTranslate(nxVector(0, 0, 5)) * nxRotateX(M_PI / 2);
  nxObjectSampler sampler(&moved);
  nxRay across({0.25, 100, 5.5}, {0.25, -100, 5.5}, 2);
  nxIntersection hit;
  ASSERT_TRUE(sampler.IntersectRay(state, across, hit));
  ExpectNear(hit.pos, {0.25, 0, 5.5}, 1e-9);
  ExpectNear(across.End(), {0.25, 0, 5.5}, 1e-9);
  ASSERT_NE(hit.group, nullptr);
  EXPECT_EQ(hit.group->scene->GetTransform().m.m[2][3], 5.0);

  // Dropped onto it, the landing point and face normal are in the sampler's space too.
  nxRenderState drop(nullptr, nullptr);
  drop.P = {0.25, 3, 5.5};
  drop.N = {0, 1, 0};
  ASSERT_TRUE(sampler.Displace(drop));
  ExpectNear(drop.P, {0.25, 0, 5.5});
  ExpectNear(drop.Ng, {0, 1, 0});  // (0, 0, -1) turned
}

// The landing point's texture position, history position and vertex normals come from its
// triangle at the hit's barycentric coordinates, and N follows the interpolated normal.
TEST(ObjectSampler, TheLandingPointTakesTextureHistoryAndSmoothNormalsFromItsTriangle) {
  struct Case {
    const char* what;
    bool texVerts, normals, smooth;
  };
  const Case kCases[] = {
      {"points stand in for texture vertices, face normal", false, false, true},
      {"texture vertices and smooth normals", true, true, true},
      {"normals present but the material wants the face normal", true, true, false},
  };
  const double u = 0.25, v = 0.5;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TriMaker maker;
    maker.withTexVerts = c.texVerts;
    maker.withNormals = c.normals;
    maker.material_.useSmoothNormals = c.smooth;
    maker.history = {0, 0, -1};
    nxObjectSampler sampler(&maker);
    nxRenderState state = DropFromAbove(u, v);
    ASSERT_TRUE(sampler.Displace(state));
    ExpectNear(state.P, {u, v, 0});
    EXPECT_EQ(state.Pg, state.P);
    ExpectNear(state.Ph, {u, v, -1});
    const nxVector pt = c.texVerts ? nxVector(u + 2 * v, 2 * u + 4 * v, 3) : nxVector(u, v, 0);
    ExpectNear(state.Pt, pt);
    EXPECT_EQ(state.Ptg, state.Pt);
    ExpectNear(state.Ng, {0, 0, -1});
    nxVector ni(0, 0, -1);
    if (c.normals && c.smooth) {
      const nxVector n0 = maker.normals[0].Normalized(), n1 = maker.normals[1].Normalized(),
                     n2 = maker.normals[2].Normalized();
      ni = n0 + (n1 - n0) * u + (n2 - n0) * v;  // not normalised
    }
    ExpectNear(state.Ni, ni);
    EXPECT_EQ(state.Nt, state.Ni);
    ExpectNear(state.N, ni.Normalized());
  }
}

// Geometry then surface displacement, and N = normalise(N + Ni - Ng) from the normals as the
// shaders left them; DisplaceToGeometry runs only the geometry displacer
// and keeps the face normal even where Displace would turn it for a double-sided material.
TEST(ObjectSampler, DisplacersMoveTheLandingPointAndBendTheNormal) {
  nxshadetest::ColourShader geometry;
  geometry.offset = {0, 0, 0.5};
  NormalSetter surface;
  surface.offset = {0.125, 0, 0};
  TriMaker maker;
  maker.material_.useSmoothNormals = false;
  maker.material_.geometryDisplacer = &geometry;
  maker.material_.surfaceDisplacer = &surface;
  nxObjectSampler sampler(&maker);

  nxRenderState full = DropFromAbove(0.25, 0.25);
  ASSERT_TRUE(sampler.Displace(full));
  ExpectNear(full.P, {0.375, 0.25, 0.5});
  ExpectNear(full.Ptg, {0.25, 0.25, 0.5});
  ExpectNear(full.Pt, {0.375, 0.25, 0.5});
  ExpectNear(full.N, nxVector(1, -1, -1).Normalized());  // (0,0,-1) + (1,0,0) - (0,1,0)

  maker.material_.doubleSided = true;
  nxObjectSampler twoSided(&maker);
  nxRenderState turned = DropFromAbove(0.25, 0.25);
  ASSERT_TRUE(twoSided.Displace(turned));
  ExpectNear(turned.N, nxVector(-1, 1, 1).Normalized());
  EXPECT_EQ(surface.displaceCalls, 2);

  nxRenderState toGeometry = DropFromAbove(0.25, 0.25);
  ASSERT_TRUE(twoSided.DisplaceToGeometry(toGeometry));
  EXPECT_EQ(surface.displaceCalls, 2) << "no surface displacement";
  EXPECT_EQ(geometry.displaceCalls, 3);
  ExpectNear(toGeometry.P, {0.25, 0.25, 0.5});
  ExpectNear(toGeometry.N, {0, 0, -1});
  ExpectNear(toGeometry.Ng, {0, 0, -1});
  ExpectNear(toGeometry.Ni, {0, 0, -1});
}

TEST(ObjectSampler, DisplaceWithBackupKeepsTheShadingFields) {
  TriMaker maker;
  maker.withTexVerts = true;
  maker.history = {0, 0, -1};
  nxObjectSampler sampler(&maker);
  nxRenderState state = DropFromAbove(0.25, 0.25);
  state.Ni = {1, 2, 3};
  state.Pt = {4, 5, 6};
  state.Ph = {7, 8, 9};
  ASSERT_TRUE(sampler.DisplaceWithBackup(state));
  ExpectNear(state.P, {0.25, 0.25, 0});
  EXPECT_EQ(state.Ni, nxVector(1, 2, 3));
  EXPECT_EQ(state.Pt, nxVector(4, 5, 6));
  EXPECT_EQ(state.Ph, nxVector(7, 8, 9));
}

// A hit whose group or triangle cannot be looked up (as a sampler that overrides the ray query
// may report) still lands the point: P and N from the hit, Eye from the drop, nothing else set up
// and no displacement run; the drop still succeeds.
TEST(ObjectSampler, AHitWithoutATriangleLandsThePointOnItAlone) {
  enum class Loss { kGroup, kTriangleZero, kTrianglePastTheEnd };
  class LosingSampler : public nxObjectSampler {
   public:
    LosingSampler(nxSceneMaker* maker, Loss loss) : nxObjectSampler(maker), loss_(loss) {}
    bool IntersectRay(nxRenderState& state, nxRay& ray, nxIntersection& hit) const override {
      if (!nxObjectSampler::IntersectRay(state, ray, hit)) return false;
      hit.normal = {0, 0.6, 0.8};  // the triangle queries leave it as they found it
      if (loss_ == Loss::kGroup) hit.group = nullptr;
      if (loss_ == Loss::kTriangleZero) hit.triIndex = 0;
      if (loss_ == Loss::kTrianglePastTheEnd) hit.triIndex = 2;  // the scene holds one
      return true;
    }

   private:
    Loss loss_;
  };
  struct Case {
    const char* what;
    Loss loss;
  };
  const Case kCases[] = {
      {"no group", Loss::kGroup},
      {"triangle index 0", Loss::kTriangleZero},
      {"triangle index past the group's triangles", Loss::kTrianglePastTheEnd},
  };
  nxshadetest::ColourShader geometry;
  geometry.offset = {0, 0, 0.5};
  TriMaker maker;
  maker.material_.geometryDisplacer = &geometry;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    LosingSampler sampler(&maker, c.loss);
    nxRenderState state = DropFromAbove(0.25, 0.25);
    state.Pt = {4, 5, 6};
    state.Ph = {7, 8, 9};
    state.Ni = {1, 2, 3};
    ASSERT_TRUE(sampler.Displace(state));
    ExpectNear(state.P, {0.25, 0.25, 0});
    EXPECT_EQ(state.Pg, state.P);
    EXPECT_EQ(state.N, nxVector(0, 0.6, 0.8));
    EXPECT_EQ(state.Ng, state.N);
    EXPECT_EQ(state.Eye, nxVector(0.25, 0.25, 2 + 1e16));
    EXPECT_EQ(state.Pt, nxVector(4, 5, 6));
    EXPECT_EQ(state.Ph, nxVector(7, 8, 9));
    EXPECT_EQ(state.Ni, nxVector(1, 2, 3));
  }
  EXPECT_EQ(geometry.displaceCalls, 0);
}

// Groups are asked in order; with the stop flag of a fresh record the first group hit decides.
TEST(ObjectSampler, TheFirstGroupThatIsHitDecides) {
  class TwoLevels : public nxSceneMaker {
   public:
    bool Make(nxScene& scene, Context context) override {
      QuadMaker low({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), high({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
      return low.Make(scene, context) && high.Make(scene, context);
    }
  } maker;
  nxObjectSampler sampler(&maker);
  nxRenderState state(nullptr, nullptr);
  state.P = {0.5, 0.5, 5};
  state.N = {0, 0, 1};
  ASSERT_TRUE(sampler.Displace(state));
  EXPECT_NEAR(state.P.z, 0.0, 1e-12);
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
  explicit ShadedQuad(double z = 0) : QuadMaker({0, 0, z}, {1, 0, 0}, {0, 1, 0}, true) {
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
        "object/", "Populator_capital_sampler_test", []() -> nxBase* { return new ShadedQuad(); },
        destroy, "Populator Capital Sampler Test");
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
      // The population prefix is matched with its case.
      {"Capital", "Populator_capital_sampler_test", "Shader"},
  };
  for (const Node& n : kNodes) {
    auto* quad = tree.Add(new ShadedQuad(), n.name, ClassId(n.className));
    quad->SetParam("surface_shader", nxString(n.shader), nullptr);
  }
  nxMultiObjectSampler multi(tree.Root(), shader);
  EXPECT_EQ(multi.NumSamplers(), 3);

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

// A fresh hit record has its stop flag set, so the first sampler in tree order that is hit
// decides, even when a later object lies nearer the start of the drop.
TEST(ObjectSampler, MultiSamplerTakesTheFirstObjectThatIsHit) {
  nxshadetest::Tree tree;
  auto* shader =
      tree.Add(new nxshadetest::ColourShader(), "Shader", ClassId("sampler_test_shader"));
  for (const double z : {0.0, 1.0}) {
    auto* quad =
        tree.Add(new ShadedQuad(z), z == 0.0 ? "Low" : "High", ClassId("sampler_test_quad"));
    quad->SetParam("surface_shader", nxString("Shader"), nullptr);
  }
  nxMultiObjectSampler multi(tree.Root(), shader);
  ASSERT_EQ(multi.NumSamplers(), 2);
  nxRenderState state(nullptr, nullptr);
  state.P = {0.5, 0.5, 5};
  state.N = {0, 0, 1};
  ASSERT_TRUE(multi.Displace(state));
  EXPECT_NEAR(state.P.z, 0.0, 1e-12) << "the drop from above meets High first";

  nxRay down({0.5, 0.5, 5}, {0.5, 0.5, -5}, 1);
  nxIntersection any;
  ASSERT_TRUE(multi.IntersectRay(state, down, any));
  EXPECT_NEAR(any.pos.z, 0.0, 1e-12);
  nxIntersection nearest;
  nearest.anyHitShadow = 0;
  down.Set({0.5, 0.5, 5}, {0.5, 0.5, -5}, 1);
  ASSERT_TRUE(multi.IntersectRay(state, down, nearest));
  EXPECT_NEAR(nearest.pos.z, 1.0, 1e-12);
}

}  // namespace
