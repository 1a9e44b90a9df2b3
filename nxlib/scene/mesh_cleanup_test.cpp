// Tests of the mesh clean-up functions on small meshes.
#include "nxlib/scene/mesh_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nxlib/scene/scene.h"

namespace {

nxTri Tri(uint32_t a, uint32_t b, uint32_t c, uint32_t material = 0) {
  nxTri t = {};
  t.points[0] = a, t.points[1] = b, t.points[2] = c;
  t.material = material;
  t.lastRayStamp = -1;
  return t;
}

std::vector<uint32_t> PointIndices(const nxScene& s) {
  std::vector<uint32_t> out;
  for (uint32_t t = 1; t <= s.NumTris(); ++t)
    for (uint32_t p : s.GetPTri(t)->points) out.push_back(p);
  return out;
}

// Four points, the last one being moved to `x4` on the x axis of the first, and two triangles
// that use the first and the last point.
struct PointCase {
  const char* name;
  nxPoint first, second;
  bool merged;
};

TEST(MeshCleanup, PointsWithinTheToleranceOfAKeptPointAreWelded) {
  const PointCase kCases[] = {
      {"relative part", {1, 2, 3}, {1.000005f, 2, 3}, true},
      {"too far", {1, 2, 3}, {1.0001f, 2, 3}, false},
      {"absolute part at zero", {0, 2, 3}, {0.000009f, 2, 3}, true},
      {"apart in z", {1, 2, 3}, {1, 2, 3.001f}, false},
      {"apart in y", {1, 2, 3}, {1, 2.001f, 3}, false},
  };
  for (const PointCase& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene s;
    s.Init();
    s.AddPoint(c.first);
    s.AddPoint({5, 0, 0});
    s.AddPoint({0, 5, 0});
    s.AddPoint(c.second);
    s.AddTri(Tri(1, 2, 3));
    s.AddTri(Tri(4, 3, 2));
    nxMergeDuplicatePoints(s, false);
    EXPECT_EQ(s.NumPts(), c.merged ? 3u : 4u);
    EXPECT_EQ(PointIndices(s), c.merged ? (std::vector<uint32_t>{1, 2, 3, 1, 3, 2})
                                        : (std::vector<uint32_t>{1, 2, 3, 4, 3, 2}));
  }
}

TEST(MeshCleanup, AChainOfNearPointsIsNotMergedIntoOne) {
  nxScene s;
  s.Init();
  s.AddPoint({1, 0, 0});
  s.AddPoint({1.000015f, 0, 0});
  s.AddPoint({1.00003f, 0, 0});
  s.AddPoint({0, 7, 0});
  s.AddTri(Tri(1, 2, 4));
  s.AddTri(Tri(3, 4, 2));
  testing::internal::CaptureStdout();
  nxMergeDuplicatePoints(s, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MergeDuplicatePoints: working on 4 points...\n"
            "1 duplicate points were merged\n"
            "3 points remain\n"
            "MergeDuplicatePoints: done\n");
  EXPECT_EQ(PointIndices(s), (std::vector<uint32_t>{1, 1, 3, 2, 3, 1}));
  EXPECT_EQ(s.GetPPoint(2)->x, 1.00003f) << "the unused slot was compacted away";
  testing::internal::CaptureStdout();
  nxMergeDuplicatePoints(s, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MergeDuplicatePoints: working on 3 points...\n"
            "MergeDuplicatePoints: did not find any duplicate points\n");
  testing::internal::CaptureStdout();
  nxMergeDuplicatePoints(s, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MeshCleanup, DuplicateAndInvalidTrianglesGoAndTheRestKeepTheirOrder) {
  nxScene s;
  s.Init();
  for (int i = 0; i < 7; ++i) s.AddPoint({static_cast<float>(i), static_cast<float>(i * i), 0});
  s.AddTri(Tri(1, 2, 3));     // 1 kept
  s.AddTri(Tri(4, 4, 7));     // repeated point
  s.AddTri(Tri(1, 2, 3));     // duplicate of 1
  s.AddTri(Tri(2, 3, 1));     // rotated: kept
  s.AddTri(Tri(0, 2, 3));     // index 0
  s.AddTri(Tri(1, 2, 3, 5));  // other material: kept
  s.AddTri(Tri(1, 2, 9));     // beyond the points
  s.AddTri(Tri(5, 6, 7));     // kept
  s.GetPTri(8)->lastRayStamp = 42;
  testing::internal::CaptureStdout();
  nxDeleteDuplicateOrInvalidTriangles(s, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DeleteDuplicateOrInvalidTriangles: working on 8 triangles...\n"
            "4 duplicate or invalid triangles are being deleted\n"
            "4 triangles remain\n"
            "DeleteDuplicateOrInvalidTriangles: done\n");
  EXPECT_EQ(PointIndices(s), (std::vector<uint32_t>{1, 2, 3, 2, 3, 1, 1, 2, 3, 5, 6, 7}));
  EXPECT_EQ(s.GetPTri(3)->material, 5u);
  EXPECT_EQ(s.GetPTri(4)->lastRayStamp, 42) << "whole records move";
  testing::internal::CaptureStdout();
  nxDeleteDuplicateOrInvalidTriangles(s, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DeleteDuplicateOrInvalidTriangles: working on 4 triangles...\n"
            "DeleteDuplicateOrInvalidTriangles: did not find any duplicate or invalid "
            "triangles\n");
}

// Two triangles sharing points 1 and 2, a third elsewhere; every corner has its own normal.
struct NormalFixture {
  explicit NormalFixture(const nxNormal& second) {
    s.Init();
    for (int i = 0; i < 7; ++i) s.AddPoint({static_cast<float>(i), 0, static_cast<float>(i)});
    for (int i = 0; i < 9; ++i) s.AddNormal({0, 0, 1});
    *s.GetPNormal(4) = second;  // corner 0 of triangle 2, at point 1
    nxTri a = Tri(1, 2, 3), b = Tri(1, 2, 4), c = Tri(5, 6, 7);
    for (int k = 0; k < 3; ++k) {
      a.normals[k] = 1 + k, b.normals[k] = 4 + k, c.normals[k] = 7 + k;
      a.texVerts[k] = b.texVerts[k] = c.texVerts[k] = 0;
    }
    s.AddTri(a);
    s.AddTri(b);
    s.AddTri(c);
  }
  std::vector<uint32_t> Normals() const {
    std::vector<uint32_t> out;
    for (uint32_t t = 1; t <= s.NumTris(); ++t)
      for (uint32_t n : s.GetPTri(t)->normals) out.push_back(n);
    return out;
  }
  nxScene s;
};

TEST(MeshCleanup, NormalsAreUnifiedOnlyAtSharedPointsAndWithinTheTolerance) {
  NormalFixture near({0, 0.000009f, 1});
  testing::internal::CaptureStdout();
  nxMergeDuplicateNormalsAtSharedPoints(near.s, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MergeDuplicateAttributesAtSharedPoints: working...\n"
            "2 duplicate normals were merged\n"
            "7 normals remain\n"
            "MergeDuplicateAttributesAtSharedPoints: done\n");
  // Points 1 and 2 are shared; corners elsewhere keep their own (equal) normals.
  EXPECT_EQ(near.Normals(), (std::vector<uint32_t>{1, 2, 3, 1, 2, 4, 5, 6, 7}));

  NormalFixture apart({0, 0.00002f, 1});
  nxMergeDuplicateNormalsAtSharedPoints(apart.s, false);
  EXPECT_EQ(apart.Normals(), (std::vector<uint32_t>{1, 2, 3, 4, 2, 5, 6, 7, 8}));
  EXPECT_EQ(apart.s.NumNormals(), 8u);
}

TEST(MeshCleanup, AttributeMergeAlsoUnifiesTextureVerticesAndSkipsCornersWithout) {
  nxScene s;
  s.Init();
  for (int i = 0; i < 4; ++i) s.AddPoint({static_cast<float>(i), 1, 0});
  for (int i = 0; i < 4; ++i) s.AddTexVert({0.5f, 0.5f, 0});
  s.AddTexVert({0.5f, 0.500004f, 0});
  nxTri a = Tri(1, 2, 3), b = Tri(1, 2, 4);
  a.texVerts[0] = 1, a.texVerts[1] = 2, a.texVerts[2] = 3;
  b.texVerts[0] = 5, b.texVerts[1] = 0, b.texVerts[2] = 77;  // none and out of range
  s.AddTri(a);
  s.AddTri(b);
  testing::internal::CaptureStdout();
  nxMergeDuplicateAttributesAtSharedPoints(s, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MergeDuplicateAttributesAtSharedPoints: working...\n"
            "1 duplicate UVWs were merged\n"
            "3 UVWs remain\n"
            "MergeDuplicateAttributesAtSharedPoints: done\n");
  EXPECT_EQ(s.GetPTri(2)->texVerts[0], 1u);
  EXPECT_EQ(s.GetPTri(2)->texVerts[1], 0u);
  EXPECT_EQ(s.GetPTri(2)->texVerts[2], 77u);
  EXPECT_EQ(s.GetPTri(1)->texVerts[2], 3u);

  nxScene empty;
  empty.Init();
  testing::internal::CaptureStdout();
  nxMergeDuplicateAttributesAtSharedPoints(empty, true);
  nxDeleteDuplicateOrInvalidTriangles(empty, false);
  nxMergeDuplicatePoints(empty, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MergeDuplicateAttributesAtSharedPoints: working...\n"
            "MergeDuplicateAttributesAtSharedPoints: done\n");
}

// Normals compare with an absolute tolerance only, texture vertices with a relative part too: a
// component of 1 differing by 1.5e-5 is within 1e-5 x 1 + 1e-5 but not within 1e-5.
TEST(MeshCleanup, OnlyTextureVerticesHaveARelativeTolerance) {
  NormalFixture normals({0, 0, 1.000015f});
  nxMergeDuplicateNormalsAtSharedPoints(normals.s, false);
  EXPECT_EQ(normals.s.NumNormals(), 8u);
  EXPECT_EQ(normals.Normals(), (std::vector<uint32_t>{1, 2, 3, 4, 2, 5, 6, 7, 8}));

  nxScene s;
  s.Init();
  for (int i = 0; i < 4; ++i) s.AddPoint({static_cast<float>(i), 1, 0});
  for (int i = 0; i < 4; ++i) s.AddTexVert({1, 1, 0});
  s.AddTexVert({1.000015f, 1, 0});
  nxTri a = Tri(1, 2, 3), b = Tri(1, 2, 4);
  a.texVerts[0] = 1, a.texVerts[1] = 2, a.texVerts[2] = 3;
  b.texVerts[0] = 5, b.texVerts[1] = 2, b.texVerts[2] = 4;
  s.AddTri(a);
  s.AddTri(b);
  nxMergeDuplicateAttributesAtSharedPoints(s, false);
  EXPECT_EQ(s.GetPTri(2)->texVerts[0], 1u);
  EXPECT_EQ(s.NumTexVerts(), 4u);
}

// Without triangles no point is in use: the merge finds nothing and every point stays.
TEST(MeshCleanup, PointsOfAMeshWithoutTrianglesStay) {
  nxScene s;
  s.Init();
  s.AddPoint({1, 2, 3});
  s.AddPoint({1, 2, 3});
  testing::internal::CaptureStdout();
  nxMergeDuplicatePoints(s, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MergeDuplicatePoints: working on 2 points...\n"
            "MergeDuplicatePoints: did not find any duplicate points\n");
  EXPECT_EQ(s.NumPts(), 2u);
}

// A point index repeated in any two corners makes a triangle invalid.
TEST(MeshCleanup, ARepeatedPointInAnyTwoCornersIsInvalid) {
  const uint32_t kCorners[][3] = {{4, 4, 7}, {4, 7, 4}, {7, 4, 4}};
  for (const auto& c : kCorners) {
    SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1] << ", " << c[2]);
    nxScene s;
    s.Init();
    for (int i = 0; i < 7; ++i) s.AddPoint({static_cast<float>(i), 0, 0});
    s.AddTri(Tri(1, 2, 3));
    s.AddTri(Tri(c[0], c[1], c[2]));
    nxDeleteDuplicateOrInvalidTriangles(s, false);
    EXPECT_EQ(PointIndices(s), (std::vector<uint32_t>{1, 2, 3}));
  }
}

// A point already welded to one kept point is not taken again by a later one, even when it lies
// within that one's tolerance too: its corners stay with the first.
TEST(MeshCleanup, AWeldedPointIsNotWeldedAgain) {
  nxScene s;
  s.Init();
  s.AddPoint({1, 0, 0});
  s.AddPoint({1.000001f, 0.000015f, 0});  // 1.5e-5 from the first in y: kept
  s.AddPoint({1.000002f, 0.000008f, 0});  // within both, welded to the first
  s.AddPoint({0, 7, 5});
  s.AddTri(Tri(1, 2, 4));
  s.AddTri(Tri(3, 4, 2));
  nxMergeDuplicatePoints(s, false);
  EXPECT_EQ(PointIndices(s), (std::vector<uint32_t>{1, 2, 3, 1, 3, 2}));
  // The last point moved down whole.
  EXPECT_EQ(s.NumPts(), 3u);
  EXPECT_EQ(s.GetPPoint(3)->x, 0.0f);
  EXPECT_EQ(s.GetPPoint(3)->y, 7.0f);
  EXPECT_EQ(s.GetPPoint(3)->z, 5.0f);
}

}  // namespace
