// Tests of the scene's primitive generators.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "nxlib/scene/scene.h"

namespace {

void ExpectPoint(const nxScene& s, uint32_t i, double x, double y, double z, double eps = 1e-6) {
  SCOPED_TRACE(i);
  const nxPoint* p = s.GetPPoint(i);
  EXPECT_NEAR(p->x, x, eps);
  EXPECT_NEAR(p->y, y, eps);
  EXPECT_NEAR(p->z, z, eps);
}

TEST(ScenePrimitives, GeneratorsAddTheirCountsAndKeyPoints) {
  struct Case {
    const char* what;
    std::function<int(nxScene&)> make;
    int result;
    uint32_t points, tris, texVerts, normals;
    std::function<void(const nxScene&)> check;
  };
  const nxVector o(0, 0, 0), up(0, 1, 0);
  const Case kCases[] = {
      {"plane",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {1, 0, 0}, {0, 0, 1}, 7u);
       },
       1, 4, 2, 0, 0,
       [](const nxScene& s) {
         ExpectPoint(s, 1, 0, 0, 0);
         ExpectPoint(s, 2, 1, 0, 0);
         ExpectPoint(s, 3, 0, 0, 1);
         ExpectPoint(s, 4, 1, 0, 1);
         const nxTri* a = s.GetPTri(1);
         const nxTri* b = s.GetPTri(2);
         EXPECT_EQ(a->points[0] * 100 + a->points[1] * 10 + a->points[2], 123u);
         EXPECT_EQ(b->points[0] * 100 + b->points[1] * 10 + b->points[2], 324u);
         EXPECT_EQ(b->material, 7u);
         EXPECT_EQ(b->lastRayStamp, -1);
         EXPECT_EQ(b->renderTri, nullptr);
         EXPECT_EQ(b->texVerts[0] + b->normals[2], 0u);
       }},
      {"strips 10:1 along the longer edge",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {10, 0, 0}, {0, 0, 1}, true, 1u);
       },
       1, 40, 20, 0, 0,
       [](const nxScene& s) {
         ExpectPoint(s, 5, 1, 0, 0);  // strip 1 starts one step along edgeA
         ExpectPoint(s, 40, 10, 0, 1);
       }},
      {"strips along edgeB when it is longer",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {1, 0, 0}, {0, 0, 3}, true, 1u);
       },
       1, 12, 6, 0, 0, [](const nxScene& s) { ExpectPoint(s, 5, 0, 0, 1); }},
      {"strips 1:1",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {1, 0, 0}, {0, 0, 1}, true, 1u);
       },
       1, 4, 2, 0, 0, nullptr},
      {"strips with a zero edge",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {1, 0, 0}, {0, 0, 0}, true, 1u);
       },
       1, 4000, 2000, 0, 0, [](const nxScene& s) { ExpectPoint(s, 3996, 0.999, 0, 0); }},
      {"plane without strips",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {10, 0, 0}, {0, 0, 1}, false, 1u);
       },
       1, 4, 2, 0, 0, nullptr},
      {"disc of 4 segments", [&](nxScene& s) { return s.AddPolyDisc(o, 0, 1, up, 0, 4, 1u); }, 1, 8,
       8, 0, 0,
       [](const nxScene& s) {
         ExpectPoint(s, 2, 0, 0, 1);
         ExpectPoint(s, 4, 1, 0, 0);
         ExpectPoint(s, 6, 0, 0, -1);
         ExpectPoint(s, 8, -1, 0, 0);
         const nxTri* t = s.GetPTri(8);  // (a3, b3, a0) then (a0, b3, b0)
         EXPECT_EQ(t->points[0] * 100 + t->points[1] * 10 + t->points[2], 182u);
       }},
      {"disc of no segments", [&](nxScene& s) { return s.AddPolyDisc(o, 0, 1, up, 0, 0, 1u); }, 1,
       0, 0, 0, 0, nullptr},
      {"cylinder 8 x 3",
       [&](nxScene& s) {
         return s.AddPolyCylinder(o, {1, 5, 2}, {0, 2, 0}, 0, 8, 3, 1u);
       },
       1, 2 + 8 * 4, 8 + 2 * 8 * 3 + 8, 0, 0,
       [](const nxScene& s) {
         ExpectPoint(s, 1, 0, -1, 0);        // bottom centre
         ExpectPoint(s, 2, 0, -1, 2);        // ring 0, angle 0: radii.z along w
         ExpectPoint(s, 4, 1, -1, 0, 1e-5);  // angle a quarter turn: radii.x along u
         ExpectPoint(s, 34, 0, 1, 0);        // top centre
         const nxTri* top = s.GetPTri(64);
         EXPECT_EQ(top->points[1], 34u);
       }},
      {"cylinder of no rings",
       [&](nxScene& s) {
         return s.AddPolyCylinder(o, {1, 1, 1}, up, 0, 4, 0, 1u);
       },
       1, 6, 8, 0, 0, [](const nxScene& s) { EXPECT_EQ(s.GetPTri(5)->points[1], 6u); }},
      {"sphere 8 x 4 with texture vertices",
       [&](nxScene& s) {
         return s.AddPolySphere(o, {1, 2, 1}, up, 0, 8, 4, false, true, 1u);
       },
       1, 8 * 3 + 2, 8 + 2 * 8 * 2 + 8, 9 * 5, 0,
       [](const nxScene& s) {
         ExpectPoint(s, 1, 0, -2, 0);
         ExpectPoint(s, 26, 0, 2, 0);
         ExpectPoint(s, 2 + 8, 0, 0, 1);  // ring 1 is the equator; angle 0 along w
         const nxTexVert* seam = s.GetPTexVert(9);
         EXPECT_EQ(seam->u, 0.0f);
         EXPECT_EQ(s.GetPTexVert(1)->u, 1.0f);
         EXPECT_EQ(s.GetPTexVert(45)->v, 1.0f);
         const nxTri* cap = s.GetPTri(8);  // last south-cap triangle: seam column
         EXPECT_EQ(cap->points[2], 2u);
         EXPECT_EQ(cap->texVerts[2], 9u + 9u);
         EXPECT_EQ(cap->normals[0], 0u);
       }},
      {"sphere with normals",
       [&](nxScene& s) {
         return s.AddPolySphere(o, {1, 1, 1}, up, 0, 4, 2, true, false, 1u);
       },
       1, 6, 8, 0, 6,
       [](const nxScene& s) {
         EXPECT_EQ(s.GetPNormal(1)->y, -1.0f);
         EXPECT_EQ(s.GetPTri(5)->points[1], 6u);  // north cap
         EXPECT_EQ(s.GetPTri(5)->normals[1], 6u);
       }},
      {"sphere of one segment",
       [&](nxScene& s) {
         return s.AddPolySphere(o, {1, 1, 1}, 1, 4, 1u);
       },
       0, 0, 0, 0, 0, nullptr},
      {"sphere of one ring",
       [&](nxScene& s) {
         return s.AddPolySphere(o, {1, 1, 1}, 4, 1, 1u);
       },
       0, 0, 0, 0, 0, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxScene scene;
    EXPECT_EQ(c.make(scene), c.result);
    EXPECT_EQ(scene.NumPts(), c.points);
    EXPECT_EQ(scene.NumTris(), c.tris);
    EXPECT_EQ(scene.NumTexVerts(), c.texVerts);
    EXPECT_EQ(scene.NumNormals(), c.normals);
    if (c.check) c.check(scene);
  }
}

TEST(ScenePrimitives, FrameAroundZAxisMatchesTheFixedFrame) {
  // For n = (0, 0, 1): u = (-1, 0, 0), w = (0, 1, 0).
  nxScene scene;
  ASSERT_EQ(scene.AddPolyDisc({0, 0, 0}, 1, 1, {0, 0, 1}, 0, 4, 1u), 1);
  ExpectPoint(scene, 1, 0, 1, 0);
  ExpectPoint(scene, 3, -1, 0, 0);
}

TEST(ScenePrimitives, DegenerateAxisStillGivesFullSizeRings) {
  for (const nxVector& axis : {nxVector(1, 0, 0), nxVector(0, 1, 1), nxVector(0, -2, 2)}) {
    SCOPED_TRACE(axis.x + 10 * axis.y + 100 * axis.z);
    nxScene scene;
    ASSERT_EQ(scene.AddPolyDisc({0, 0, 0}, 1, 1, axis, 0, 8, 1u), 1);
    const nxVector n = axis.Normalized();
    for (uint32_t i = 1; i <= scene.NumPts(); ++i) {
      const nxPoint* p = scene.GetPPoint(i);
      const nxVector v(p->x, p->y, p->z);
      EXPECT_NEAR(v.Length(), 1.0, 1e-6);
      EXPECT_NEAR(v.Dot(n), 0.0, 1e-6);
    }
  }
}

TEST(ScenePrimitives, GeneratorsFillTheOpenGroup) {
  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  ASSERT_EQ(scene.AddPolySphere({0, 0, 0}, {1, 1, 1}, 8, 4, 2u), 1);
  scene.EndGroup();
  EXPECT_EQ(scene.NumPts(), 0u);
  EXPECT_EQ(scene.GetPGroup(1)->scene->NumPts(), 26u);
  EXPECT_EQ(scene.GetPGroup(1)->scene->GetPTri(1)->material, 2u);
}

}  // namespace

namespace {

TEST(ScenePrimitives, SphereTooLargeForIndexListsReportsAndAddsNothing) {
  nxScene scene;
  testing::internal::CaptureStderr();
  EXPECT_EQ(scene.AddPolySphere({0, 0, 0}, {1, 1, 1}, 70000, 70000, 1u), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: AddPolySphere: Not enough memory to allocate list of point handles\n");
  EXPECT_EQ(scene.NumPts(), 0u);
}

}  // namespace
