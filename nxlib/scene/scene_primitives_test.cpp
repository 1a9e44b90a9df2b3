// Tests of the scene's primitive generators.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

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
      {"strips 2.6:1 round to the nearest count",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {2.6, 0, 0}, {0, 0, 1}, true, 1u);
       },
       1, 12, 6, 0, 0, [](const nxScene& s) { ExpectPoint(s, 5, 2.6 / 3, 0, 0); }},
      {"strips stop at 1000",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {2000, 0, 0}, {0, 0, 1}, true, 1u);
       },
       1, 4000, 2000, 0, 0, [](const nxScene& s) { ExpectPoint(s, 5, 2, 0, 0); }},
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
      {"strips with a NaN edge make one strip",
       [&](nxScene& s) {
         return s.AddPolyPlane(o, {1, 0, 0}, {0, 0, std::nan("")}, true, 1u);
       },
       1, 4, 2, 0, 0, nullptr},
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

TEST(ScenePrimitives, CylinderTooLargeForIndexListsReportsAndAddsNothing) {
  nxScene scene;
  testing::internal::CaptureStderr();
  EXPECT_EQ(scene.AddPolyCylinder({0, 0, 0}, {1, 1, 1}, {0, 1, 0}, 0, 70000, 70000, 1u), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: AddPolyCylinder: Not enough memory to allocate list of point handles\n");
  EXPECT_EQ(scene.NumPts(), 0u);
}

}  // namespace

namespace {

void ExpectNormal(const nxScene& s, uint32_t i, double x, double y, double z) {
  SCOPED_TRACE(i);
  const nxNormal* n = s.GetPNormal(i);
  EXPECT_NEAR(n->x, x, 1e-6);
  EXPECT_NEAR(n->y, y, 1e-6);
  EXPECT_NEAR(n->z, z, 1e-6);
}

// Expected positions below come from the frame v = (-nx, nz, ny), u = n x v, w = u x n
// (both made unit), worked out independently of the generators.

TEST(ScenePrimitives, DiscStartsAtTheStartAngle) {
  nxScene scene;
  ASSERT_EQ(scene.AddPolyDisc({1, 2, 3}, 0.5, 2, {0, 1, 0}, 0.5, 4, 1u), 1);
  ASSERT_EQ(scene.NumPts(), 8u);
  ExpectPoint(scene, 1, 1.239713, 2, 3.438791);  // inner radius first
  ExpectPoint(scene, 2, 1.958851, 2, 4.755165);
  ExpectPoint(scene, 3, 1.438791, 2, 2.760287);  // a quarter turn on
  ExpectPoint(scene, 4, 2.755165, 2, 2.041149);
}

TEST(ScenePrimitives, CylinderOnTiltedAxisStartsAtTheStartAngle) {
  // Axis (0, 0.6, 0.8): u = (-1, 0, 0), w = (0, 0.8, -0.6); radii.x along u, radii.z along w.
  nxScene scene;
  ASSERT_EQ(scene.AddPolyCylinder({1, 2, 3}, {1, 5, 2}, {0, 0.6, 0.8}, 0.5, 4, 2, 1u), 1);
  ASSERT_EQ(scene.NumPts(), 2u + 4u * 3u);
  ExpectPoint(scene, 1, 1, 1.7, 2.6);  // bottom centre
  ExpectPoint(scene, 2, 0.520574, 3.104132, 1.546901, 1e-5);
  ExpectPoint(scene, 3, 0.122417, 0.932919, 3.175311, 1e-5);
  ExpectPoint(scene, 6, 0.520574, 3.404132, 1.946901, 1e-5);   // ring 1, half way up
  ExpectPoint(scene, 11, 0.122417, 1.532919, 3.975311, 1e-5);  // ring 2, the top rim
  ExpectPoint(scene, 14, 1, 2.3, 3.4);                         // top centre
}

TEST(ScenePrimitives, SphereOnTiltedAxisScalesWorldAxesAndStartsAtTheStartAngle) {
  // Axis (0, 1.2, 1.6), used as given (length 2): the poles lie radii.y times it away and the
  // directions are not unit; the radii scale x, y and z of the world, not u, w and n.
  nxScene scene;
  ASSERT_EQ(
      scene.AddPolySphere({10, 20, 30}, {1.5, 2, 3}, {0, 1.2, 1.6}, 0.5, 4, 4, true, false, 1u), 1);
  ASSERT_EQ(scene.NumPts(), 14u);
  ASSERT_EQ(scene.NumNormals(), 14u);
  ExpectPoint(scene, 1, 10, 17.6, 26.8, 1e-5);  // south pole
  ExpectNormal(scene, 1, 0, -1.2, -1.6);
  struct {
    uint32_t index;
    double x, y, z, nx, ny, nz;
  } const kRing[] = {
      {2, 9.491492, 19.295815, 25.488907, -0.339005, -0.352092, -1.503698},
      {3, 9.069183, 17.760536, 27.216097, -0.620545, -1.119732, -0.927968},
      {6, 9.280862, 21.404132, 28.420351, -0.479426, 0.702066, -0.526550},
      {7, 8.683626, 19.232919, 30.862966, -0.877583, -0.383540, 0.287655},
      {10, 9.491492, 22.689928, 32.277132, -0.339005, 1.344964, 0.759044},
      {11, 9.069183, 21.154648, 34.004322, -0.620545, 0.577324, 1.334774},
  };
  for (const auto& r : kRing) {
    ExpectPoint(scene, r.index, r.x, r.y, r.z, 1e-5);
    ExpectNormal(scene, r.index, r.nx, r.ny, r.nz);
  }
  ExpectPoint(scene, 14, 10, 22.4, 33.2, 1e-5);  // north pole
  ExpectNormal(scene, 14, 0, 1.2, 1.6);
}

TEST(ScenePrimitives, SphereTrianglesWalkCapsAndBandsWithTheirTextureRows) {
  // 4 segments, 4 rings: point 1 is the south pole, ring i segment j is 2 + 4i + j, 14 the north
  // pole; texture vertex of row y, column x is 1 + 5y + x.
  nxScene scene;
  ASSERT_EQ(scene.AddPolySphere({0, 0, 0}, {1, 1, 1}, {0, 1, 0}, 0, 4, 4, true, true, 3u), 1);
  ASSERT_EQ(scene.NumTris(), 24u);
  struct {
    uint32_t tri;
    uint32_t p[3], t[3];
  } const kTris[] = {
      {1, {1, 2, 3}, {1, 6, 7}},       // south cap
      {4, {1, 5, 2}, {4, 9, 10}},      // south cap across the seam
      {5, {2, 6, 3}, {6, 11, 7}},      // band 0, first triangle
      {6, {3, 6, 7}, {7, 11, 12}},     // band 0, second triangle
      {11, {5, 9, 2}, {9, 14, 10}},    // band 0 across the seam
      {12, {2, 9, 6}, {10, 14, 15}},   //
      {13, {6, 10, 7}, {11, 16, 12}},  // band 1
      {20, {6, 13, 10}, {15, 19, 20}},  {21, {10, 14, 11}, {16, 21, 17}},  // north cap
      {24, {13, 14, 10}, {19, 24, 20}},
  };
  for (const auto& c : kTris) {
    SCOPED_TRACE(c.tri);
    const nxTri* t = scene.GetPTri(c.tri);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(t->points[k], c.p[k]);
      EXPECT_EQ(t->texVerts[k], c.t[k]);
      EXPECT_EQ(t->normals[k], c.p[k]);  // normals were added with their points
    }
    EXPECT_EQ(t->material, 3u);
    EXPECT_EQ(t->lastRayStamp, -1);
  }
  const nxTexVert* t7 = scene.GetPTexVert(7);  // row 1, column 1
  EXPECT_FLOAT_EQ(t7->u, 0.75f);
  EXPECT_FLOAT_EQ(t7->v, 0.25f);
  const nxTexVert* t20 = scene.GetPTexVert(20);  // row 3, the seam column
  EXPECT_FLOAT_EQ(t20->u, 0.0f);
  EXPECT_FLOAT_EQ(t20->v, 0.75f);
  EXPECT_EQ(t20->w, 0.0f);
}

}  // namespace

namespace {

TEST(ScenePrimitives, DiscFrameFollowsAnAxisWithAnXComponent) {
  // Axis (0.6, 0, 0.8): v = (-0.6, 0.8, 0), so u and w lean on all three world axes.
  nxScene scene;
  ASSERT_EQ(scene.AddPolyDisc({0, 0, 0}, 0, 1, {0.6, 0, 0.8}, 0, 4, 1u), 1);
  ExpectPoint(scene, 2, -0.411597, 0.857493, 0.308697);   // angle 0: w
  ExpectPoint(scene, 4, -0.685994, -0.514496, 0.514496);  // a quarter turn: u
}

TEST(ScenePrimitives, DiscAndCylinderTrianglesInOrder) {
  struct Case {
    const char* what;
    std::function<int(nxScene&)> make;
    std::vector<std::array<uint32_t, 3>> tris;
  };
  const Case kCases[] = {
      // Inner point of segment j is 2j + 1, outer 2j + 2.
      {"disc",
       [](nxScene& s) {
         return s.AddPolyDisc({0, 0, 0}, 0.5, 1, {0, 1, 0}, 0, 4, 1u);
       },
       {{1, 2, 3}, {3, 2, 4}, {3, 4, 5}, {5, 4, 6}, {5, 6, 7}, {7, 6, 8}, {7, 8, 1}, {1, 8, 2}}},
      // Bottom centre 1, ring 0 is 2..4, ring 1 is 5..7, top centre 8.
      {"cylinder",
       [](nxScene& s) {
         return s.AddPolyCylinder({0, 0, 0}, {1, 1, 1}, {0, 1, 0}, 0, 3, 1, 1u);
       },
       {{1, 2, 3},
        {1, 3, 4},
        {1, 4, 2},  // bottom cap
        {2, 5, 3},
        {3, 5, 6},
        {3, 6, 4},
        {4, 6, 7},
        {4, 7, 2},
        {2, 7, 5},  // side
        {5, 8, 6},
        {6, 8, 7},
        {7, 8, 5}}},  // top cap
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxScene scene;
    ASSERT_EQ(c.make(scene), 1);
    ASSERT_EQ(scene.NumTris(), c.tris.size());
    for (uint32_t i = 1; i <= scene.NumTris(); ++i) {
      SCOPED_TRACE(i);
      const nxTri* t = scene.GetPTri(i);
      EXPECT_EQ((std::array<uint32_t, 3>{t->points[0], t->points[1], t->points[2]}), c.tris[i - 1]);
    }
  }
}

}  // namespace
