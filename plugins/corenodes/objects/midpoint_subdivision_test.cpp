// Tests of the midpoint subdivision: index order of one split, progress reports and their
// carry across levels, aborts, the level cap, and the mesh displacer step.
#include "plugins/corenodes/objects/midpoint_subdivision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/scene.h"

namespace {

// Subdivides small hand-made meshes and checks the indices, midpoints, counts and messages that
// result. The node under test is a child of a recording root, so its progress reports arrive there
// in order, and an optional answer function can stop the work. SetUp names the node first, because
// that name begins the report texts and the level warning.
struct Report {
  std::string text;
  float fraction;
  float second;
};

// Records the progress its children report; answers with `answer`.
class ProgressRoot : public nxBase {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString& text, float fraction, float second,
                       unsigned char) override {
    reports.push_back({text.Str(), fraction, second});
    // The report is stored before the question is put, so the answer function gets 1 for the first
    // report. With no function set, the work goes on.
    return answer ? answer(reports.size()) : true;
  }
  std::vector<Report> reports;
  std::function<bool(size_t)> answer;
};

class Subdivision : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = objtest::MakeNode<nxBase>("subdivision_test_node", &root_);
    node_->SetName("Rock 01");
    scene_.Init();
  }
  // count triangles, each with its own three points.
  void AddTriangles(uint32_t count, bool withNormals) {
    for (uint32_t i = 0; i < count; ++i) {
      // The first of three consecutive indices. Points, texture vertices and normals are added in
      // step, so a + c serves for all three kinds, provided one scene is not filled both with and
      // without normals.
      const uint32_t a = scene_.AddPoint({0, 0, float(i)});
      scene_.AddPoint({2, 0, float(i)});
      scene_.AddPoint({0, 4, float(i)});
      scene_.AddTexVert({0, 0, 0});
      scene_.AddTexVert({1, 0, 0});
      scene_.AddTexVert({0, 1, 0});
      if (withNormals) {
        scene_.AddNormal({0, 0, 1});
        scene_.AddNormal({0, 0, 1});
        scene_.AddNormal({0, 1, 0});
      }
      nxTri t{};
      for (uint32_t c = 0; c < 3; ++c) {
        t.points[c] = t.texVerts[c] = a + c;
        t.normals[c] = withNormals ? a + c : 0;
      }
      // Recognisable values, so a test can see which fields a split carries over and which it
      // resets.
      t.material = 7;
      t.lastRayStamp = 55;
      scene_.AddTri(t);
    }
  }
  nxtest::Output Run(int32_t levels) {
    return nxtest::Capture([&] { SubdivideMeshAtMidpoints(*node_, scene_, levels); });
  }

  ProgressRoot root_;
  nxBase* node_ = nullptr;  // owned by root_
  nxScene scene_;
};

TEST_F(Subdivision, NoLevelsMakeOnlyTheClosingReport) {
  AddTriangles(2, true);
  // A negative level count behaves like 0: the mesh stays as it is.
  for (int32_t levels : {0, -1}) {
    SCOPED_TRACE(levels);
    root_.reports.clear();
    Run(levels);
    EXPECT_EQ(scene_.NumTris(), 2u);
    ASSERT_EQ(root_.reports.size(), 1u);
    EXPECT_EQ(root_.reports[0].text, "");
    EXPECT_EQ(root_.reports[0].fraction, 1.0f);
    EXPECT_EQ(root_.reports[0].second, -1.0f);
  }
}

TEST_F(Subdivision, OneLevelKeepsTheCornerTriangleAndAppendsThreeInOrder) {
  AddTriangles(1, true);
  Run(1);
  ASSERT_EQ(scene_.NumTris(), 4u);
  ASSERT_EQ(scene_.NumPts(), 6u);
  ASSERT_EQ(scene_.NumTexVerts(), 6u);
  ASSERT_EQ(scene_.NumNormals(), 6u);
  // Midpoints 4 (m01), 5 (m12), 6 (m20), in that order, each with its texture vertex and normal.
  EXPECT_EQ(scene_.GetPPoint(4)->x, 1.0f);
  EXPECT_EQ(scene_.GetPPoint(5)->y, 2.0f);
  EXPECT_EQ(scene_.GetPPoint(6)->y, 2.0f);
  EXPECT_EQ(scene_.GetPPoint(6)->x, 0.0f);
  EXPECT_EQ(scene_.GetPTexVert(4)->u, 0.5f);
  // Normal midpoints are not normalised.
  EXPECT_FLOAT_EQ(scene_.GetPNormal(5)->y, 0.5f);
  EXPECT_FLOAT_EQ(scene_.GetPNormal(5)->z, 0.5f);
  const std::vector<std::vector<uint32_t>> points = {{6, 1, 4}, {4, 2, 5}, {5, 6, 4}, {6, 5, 3}};
  for (uint32_t t = 1; t <= 4; ++t) {
    SCOPED_TRACE(t);
    const nxTri& tri = *scene_.GetPTri(t);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(tri.points[c], points[t - 1][c]);
      EXPECT_EQ(tri.texVerts[c], points[t - 1][c]);
      EXPECT_EQ(tri.normals[c], points[t - 1][c]);
    }
    EXPECT_EQ(tri.material, 7u);
    EXPECT_EQ(tri.lastRayStamp, t == 1 ? 55 : -1);  // the corner keeps its fields
  }
  ASSERT_EQ(root_.reports.size(), 1u);
}

// Midpoints are taken in the scene's own frame, whatever transform the scene carries.
TEST_F(Subdivision, MidpointsIgnoreTheScenesTransform) {
  AddTriangles(1, true);
  // Set after the points were added, so their stored coordinates stay plain; a midpoint taken
  // through the transform would come out moved, turned and scaled.
  scene_.SetTransform(nxTranslate(nxVector(10, 20, 30)) * nxRotateX(0.5) * nxScale(2.0, 2.0, 2.0));
  Run(1);
  ASSERT_EQ(scene_.NumPts(), 6u);
  EXPECT_EQ(scene_.GetPPoint(4)->x, 1.0f);
  EXPECT_EQ(scene_.GetPPoint(4)->y, 0.0f);
  EXPECT_EQ(scene_.GetPPoint(5)->x, 1.0f);
  EXPECT_EQ(scene_.GetPPoint(5)->y, 2.0f);
  EXPECT_EQ(scene_.GetPNormal(6)->y, 0.5f);
}

TEST_F(Subdivision, TrianglesWithoutNormalsGainZeroNormals) {
  AddTriangles(1, false);
  Run(2);
  EXPECT_EQ(scene_.NumTris(), 16u);
  // One split in level 1 and four in level 2 add three normals each, which makes 15 with none to
  // start from.
  ASSERT_EQ(scene_.NumNormals(), 15u);
  for (uint32_t n = 1; n <= scene_.NumNormals(); ++n) {
    EXPECT_EQ(scene_.GetPNormal(n)->x, 0.0f);
    EXPECT_EQ(scene_.GetPNormal(n)->y, 0.0f);
    EXPECT_EQ(scene_.GetPNormal(n)->z, 0.0f);
  }
  // The first corner triangle mixes the absent normal with two new ones.
  const nxTri& corner = *scene_.GetPTri(1);
  EXPECT_NE(corner.normals[0], 0u);
  EXPECT_NE(corner.normals[2], 0u);
}

TEST_F(Subdivision, TheFirstReportComesBeforeThe100001stSplitWhateverTheLevel) {
  // 30,000 splits in level 1, 120,000 in level 2.
  AddTriangles(30000, false);
  Run(2);
  EXPECT_EQ(scene_.NumTris(), 480000u);
  ASSERT_EQ(root_.reports.size(), 2u);
  EXPECT_EQ(root_.reports[0].text, "Rock 01: Subdividing mesh at level 2/2");
  // The same float steps as in the code under test, since EXPECT_EQ allows no rounding difference.
  // The 100,000 splits are the 30,000 of level 1 and 70,000 of level 2.
  EXPECT_EQ(root_.reports[0].fraction, 100000.0f * (1.0f / 150000.0f));
  EXPECT_EQ(root_.reports[0].second, -1.0f);
  EXPECT_EQ(root_.reports[1].fraction, 1.0f);
}

// After each report the count starts again: one report per 100,000 splits.
TEST_F(Subdivision, ReportsComeOncePer100000Splits) {
  // 15,000 + 60,000 + 240,000 splits.
  AddTriangles(15000, false);
  Run(3);
  // Reports fall at 100,000, 200,000 and 300,000 splits, plus the closing one. Levels 1 and 2 take
  // just 75,000 splits, so the first three all name level 3.
  ASSERT_EQ(root_.reports.size(), 4u);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(root_.reports[r].text, "Rock 01: Subdividing mesh at level 3/3");
    EXPECT_EQ(root_.reports[r].fraction, 100000.0f * (r + 1) * (1.0f / 315000.0f));
  }
  EXPECT_EQ(root_.reports[3].text, "");
  EXPECT_EQ(root_.reports[3].fraction, 1.0f);
}

TEST_F(Subdivision, AStopEndsAfterTheTriangleAtHand) {
  AddTriangles(30000, false);
  // Refuses the first report alone; the second is the closing one, which comes even after a stop.
  root_.answer = [](size_t report) { return report != 1; };
  Run(2);
  // 30,000 splits of level 1 and 70,001 of level 2, each adding three triangles.
  EXPECT_EQ(scene_.NumTris(), 30000u * 4 + 70001u * 3);
  ASSERT_EQ(root_.reports.size(), 2u);
  EXPECT_EQ(root_.reports[1].fraction, 1.0f);
}

TEST_F(Subdivision, LevelsAboveEightWarnAndRunEight) {
  // The scene has no triangles here, so the eight levels do no work and the warning is the whole
  // output.
  const nxtest::Output o = Run(9);
  EXPECT_EQ(o.err + o.out, "Warning: Rock 01: Subdivision level cannot be greater than 8\n");
  nxScene one;
  one.Init();
  one.AddPoint({0, 0, 0});
  one.AddPoint({1, 0, 0});
  one.AddPoint({0, 1, 0});
  nxTri t{};
  t.points[0] = 1;
  t.points[1] = 2;
  t.points[2] = 3;
  one.AddTri(t);
  // Twelve levels are cut to eight; the capture keeps the warning out of the test's own output.
  nxtest::Capture([&] { SubdivideMeshAtMidpoints(*node_, one, 12); });
  EXPECT_EQ(one.NumTris(), 65536u);  // 4^8
}

// A node the link can resolve to but that fails the cast to a shader.
class NotAShader : public nxBase {};

TEST_F(Subdivision, AMeshDisplacerThatIsNotAShaderMovesNothing) {
  AddTriangles(1, true);
  NotAShader* target = objtest::MakeNode<NotAShader>("subdivision_test_target", &root_);
  target->SetName("Target");
  nxShaderLink link;
  nxtest::Capture([&] { link.SetLinkString(nxString("Target")); });
  ApplyMeshDisplacer(link, scene_);
  EXPECT_EQ(scene_.GetPPoint(2)->x, 2.0f);
  // No historical points shows that the displacement step was not run at all, rather than run with
  // a zero offset.
  EXPECT_EQ(scene_.NumHistoricalPts(), 0u);
}

}  // namespace
