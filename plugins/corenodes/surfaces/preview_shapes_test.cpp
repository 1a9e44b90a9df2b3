// Tests of the preview markers' shapes: how many triangles and wire segments each has, where it
// lies, that its normals are unit length and agree with the triangles' winding, and that the
// shapes that enclose a volume are closed.
#include "plugins/corenodes/surfaces/preview_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace {

using Key = std::tuple<long long, long long, long long>;

Key KeyOf(const nxVector& p) {
  return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)};
}

// Closed and consistently wound: every edge, between welded corners, is walked exactly once in
// each direction.
bool IsClosed(const PreviewShape& s) {
  std::map<std::pair<Key, Key>, int> directed;
  for (size_t t = 0; t + 2 < s.positions.size(); t += 3)
    for (size_t k = 0; k < 3; ++k)
      ++directed[{KeyOf(s.positions[t + k]), KeyOf(s.positions[t + (k + 1) % 3])}];
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    if (count != 1 || back == directed.end() || back->second != 1) return false;
  }
  return !directed.empty();
}

struct Case {
  const char* name;
  std::function<PreviewShape()> make;
  size_t triangles;  // 0: not checked
  size_t segments;   // 0: not checked
  nxVector low, high;
  double slack;  // how far the bounds may be off
  bool closed;
};

const Case kCases[] = {
    {"cube",
     [] { return PreviewShapes::Cube(1.0); },
     12,
     12,
     {-0.5, -0.5, -0.5},
     {0.5, 0.5, 0.5},
     1e-12,
     true},
    // 8 slices, 6 stacks: the pole rows lose their collapsed triangles and rings.
    {"sphere",
     [] { return PreviewShapes::Sphere(0.5, 8, 6); },
     80,
     88,
     {-0.5, -0.5, -0.5},
     {0.5, 0.5, 0.5},
     1e-12,
     true},
    {"torus",
     [] { return PreviewShapes::Torus(0.25, 0.5, 8, 12); },
     192,
     192,
     {-0.75, -0.75, -0.25},
     {0.75, 0.75, 0.25},
     1e-12,
     true},
    {"octahedron",
     [] { return PreviewShapes::Octahedron(); },
     8,
     12,
     {-1, -1, -1},
     {1, 1, 1},
     1e-12,
     true},
    // The spout's tip reaches about 1.7 to the right, the handle about 1.5 to the left.
    {"teapot",
     [] { return PreviewShapes::Teapot(1.0); },
     0,
     0,
     {-1.5, -0.75, -1.0},
     {1.75, 0.75, 1.0},
     0.1,
     false},
};

TEST(PreviewShapes, CountsBoundsNormalsAndClosure) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const PreviewShape s = c.make();
    ASSERT_EQ(s.positions.size() % 3, 0u);
    ASSERT_EQ(s.normals.size(), s.positions.size());
    ASSERT_EQ(s.lines.size() % 2, 0u);
    if (c.triangles) {
      EXPECT_EQ(s.positions.size() / 3, c.triangles);
    }
    if (c.segments) {
      EXPECT_EQ(s.lines.size() / 2, c.segments);
    }
    EXPECT_FALSE(s.positions.empty());
    EXPECT_FALSE(s.lines.empty());

    nxVector low = s.positions.front(), high = low;
    for (const nxVector& p : s.positions)
      for (int a = 0; a < 3; ++a)
        low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
    for (int a = 0; a < 3; ++a) {
      SCOPED_TRACE(a);
      EXPECT_NEAR(low[a], c.low[a], c.slack);
      EXPECT_NEAR(high[a], c.high[a], c.slack);
    }

    size_t backwards = 0;
    for (size_t t = 0; t < s.positions.size(); t += 3) {
      const nxVector face =
          (s.positions[t + 1] - s.positions[t]).Cross(s.positions[t + 2] - s.positions[t]);
      ASSERT_GT(face.Length(), 0.0) << "a collapsed triangle";
      nxVector normals;
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.normals[t + k].Length(), 1.0, 1e-9);
        normals += s.normals[t + k];
      }
      if (face.Dot(normals) <= 0) ++backwards;
    }
    EXPECT_EQ(backwards, 0u) << "triangles wound against their normals";
    for (size_t k = 0; k < s.lines.size(); k += 2)
      EXPECT_GT((s.lines[k + 1] - s.lines[k]).Length(), 0.0);
    EXPECT_EQ(IsClosed(s), c.closed);
  }
}

TEST(PreviewShapes, SizeScalesTheCubeAndTheTeapot) {
  const PreviewShape cube = PreviewShapes::Cube(2.0);
  const PreviewShape teapot = PreviewShapes::Teapot(2.0);
  double top = 0, bottom = 0;
  for (const nxVector& p : cube.positions) top = std::max(top, p.y);
  for (const nxVector& p : teapot.positions) bottom = std::min(bottom, p.y);
  EXPECT_DOUBLE_EQ(top, 1.0);
  EXPECT_DOUBLE_EQ(bottom, -1.5);
}

}  // namespace
