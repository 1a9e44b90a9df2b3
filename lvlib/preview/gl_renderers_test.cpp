// Tests of the box, mesh-lines and skeleton renderers and the lighting switches through a
// recorded GL call table.
#include "lvlib/preview/gl_renderers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"

namespace {

using apTestGL::Recorder;

std::shared_ptr<nxScene> NewScene() {
  auto scene = std::make_shared<nxScene>();
  scene->Init();
  return scene;
}

// n triangles; triangle i has its first corner at (i, 0, 0) and every normal (0, 1, 0).
void AddTriangles(nxScene& scene, int n) {
  // One normal is shared by every corner, so the expected normal call is the same for each vertex.
  const uint32_t normal = scene.AddNormal(nxNormal{0, 1, 0});
  for (int i = 1; i <= n; ++i) {
    const uint32_t a = scene.AddPoint(nxPoint{static_cast<float>(i), 0, 0});
    const uint32_t b = scene.AddPoint(nxPoint{static_cast<float>(i), 1, 0});
    const uint32_t c = scene.AddPoint(nxPoint{static_cast<float>(i), 0, 1});
    nxTri tri{};
    tri.points[0] = a;
    tri.points[1] = b;
    tri.points[2] = c;
    // This n hides the triangle count inside the statement only; the outer loop still tests the
    // parameter.
    for (uint32_t& n : tri.normals) n = normal;
    scene.AddTri(tri);
  }
}

// The x of the first corner of every triangle issued.
std::vector<int> TrianglesDrawn() {
  std::vector<int> firsts;
  const std::vector<std::string> vertices = Recorder::Matching("vertex3f");
  // Each triangle issues three vertices, so every third call is a first corner. Its x equals the
  // triangle's number, which begins after the nine characters of "vertex3f ".
  for (size_t i = 0; i < vertices.size(); i += 3)
    firsts.push_back(std::stoi(vertices[i].substr(9)));
  return firsts;
}

TEST(GLBoundingBoxRenderer, DrawsTheLoopAndFourLinesWithZNegated) {
  Recorder gl;
  auto scene = NewScene();
  // One triangle spanning the box 1-2, 3-4, 5-6.
  nxTri tri{};
  // The box has a different range on each axis, so swapped axes or a missing sign on z would show
  // in the recorded calls.
  tri.points[0] = scene->AddPoint(nxPoint{1, 3, 5});
  tri.points[1] = scene->AddPoint(nxPoint{2, 4, 6});
  tri.points[2] = scene->AddPoint(nxPoint{1, 4, 6});
  // No material and no subdivision: the box is not widened for displacement.
  scene->SetAllowsTriSubdivision(false);
  scene->AddTri(tri);
  scene->PrepForRender();
  // The expected calls below are written for exactly this box, so the test stops here if the scene
  // computed another.
  ASSERT_EQ(scene->BoundingBoxR(), nxBoundingBox(nxVector(1, 3, 5), nxVector(2, 4, 6)));
  apGLBoundingBoxRenderer renderer;
  renderer.Init(scene);
  EXPECT_EQ(renderer.Draw(nxView()), 12);
  EXPECT_EQ(renderer.GetDisplayList(), 0u);
  // The first block is the closed loop of eight corners and the second is four pairs. That makes 8
  // + 4 edges, the 12 returned.
  const std::vector<std::string> expected{
      "begin 2",         "vertex3d 1 3 -5", "vertex3d 1 4 -5", "vertex3d 2 4 -5", "vertex3d 2 3 -5",
      "vertex3d 2 3 -6", "vertex3d 2 4 -6", "vertex3d 1 4 -6", "vertex3d 1 3 -6", "end",
      "begin 1",         "vertex3d 1 3 -5", "vertex3d 2 3 -5", "vertex3d 1 3 -6", "vertex3d 2 3 -6",
      "vertex3d 1 4 -5", "vertex3d 1 4 -6", "vertex3d 2 4 -5", "vertex3d 2 4 -6", "end"};
  EXPECT_EQ(apTestGL::Calls(), expected);

  apTestGL::Calls().clear();
  // This drops the last owner. The renderer's weak pointer then finds no scene, and the draw
  // returns 0 without a GL call.
  scene.reset();
  EXPECT_EQ(renderer.Draw(nxView()), 0);
  EXPECT_TRUE(apTestGL::Calls().empty());

  apGLBoundingBoxRendererVBO vbo;
  vbo.Init(NewScene());
  EXPECT_EQ(vbo.Draw(nxView()), 0);
  EXPECT_EQ(vbo.GetVerticesBufferForWriting(), nullptr);
  EXPECT_EQ(apGLBoundingBoxRendererVBO::ms_maxItems, 10000u);
  // Init and Draw of the buffer variant issue nothing. Only the prepare and finish calls below
  // reach GL.
  EXPECT_TRUE(apTestGL::Calls().empty());
  // A caller following the buffer contract stops at the first null buffer.
  vbo.PrepareForDrawing();
  EXPECT_EQ(vbo.GetVerticesBufferForWriting(), nullptr);
  vbo.FinishedDrawing();
  EXPECT_EQ(apTestGL::Calls(),
            (std::vector<std::string>{"enableClientState 32884", "disableClientState 32884"}));
}

TEST(GLMeshLinesRenderer, StepsCarryFromAChildIntoItsParent) {
  Recorder gl;
  auto parent = NewScene();
  auto child = NewScene();
  AddTriangles(*child, 10);
  AddTriangles(*parent, 4);
  parent->AddScene(child);
  apGLMeshLinesRenderer renderer;
  renderer.Init(parent, 4);
  EXPECT_EQ(renderer.Draw(nxView(), 1), 12);
  // The child stops at 13, three past its 10 triangles, which leaves a carry of 2. The parent
  // therefore starts at its triangle 3, and the next one, 7, is beyond its 4. Four triangles give
  // the 12 lines.
  EXPECT_EQ(TrianglesDrawn(), (std::vector<int>{1, 5, 9, 3})) << "child 1, 5, 9, then own 3";
  // Each corner's normal comes before its vertex.
  const std::vector<std::string>& calls = apTestGL::Calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].rfind("vertex3f", 0) == 0) {
      // Looking one call back is always possible, since a begin call precedes the first vertex.
      EXPECT_EQ(calls[i - 1], "normal3f 0 1 0");
    }
  }
  // Parent and child share one list, as the whole hierarchy is compiled in a single pass.
  EXPECT_EQ(renderer.GetDisplayLists(), (std::vector<uint32_t>{1}));
}

TEST(GLMeshLinesRenderer, TheListIsCompiledOnceInTheModeOfItsFirstDraw) {
  Recorder gl;
  auto scene = NewScene();
  AddTriangles(*scene, 2);
  // Three different offsets show in the replayed matrix that the translation sits in the last
  // column and in which order.
  nxTransform<double> moved = nxTranslate(nxVector(7, 8, 9));
  scene->SetTransform(moved);
  apGLMeshLinesRenderer renderer;
  renderer.Init(scene, 1);
  EXPECT_EQ(renderer.Draw(nxView(), 1), 6);
  EXPECT_TRUE(Recorder::Matching("polygonMode").empty()) << "compiled filled";
  EXPECT_EQ(Recorder::Matching("newList"), (std::vector<std::string>{"newList 1 4864"}));
  apTestGL::Calls().clear();
  // This draw asks for outlines, but the list was compiled shaded and is replayed as it is. The
  // count is still 2 triangles times 3.
  EXPECT_EQ(renderer.Draw(nxView(), 0), 6);
  // Replayed under flip . T . flip with T in column order; no recompiling, still filled.
  const std::vector<std::string> replay{
      "pushMatrix",    "scaled 1 1 -1", "multMatrixd 1 0 0 0 0 1 0 0 0 0 1 0 7 8 9 1",
      "scaled 1 1 -1", "callList 1",    "popMatrix"};
  EXPECT_EQ(apTestGL::Calls(), replay);

  // Init after compiling deletes the list; with no name to be had nothing is drawn, and the
  // next draw compiles.
  apTestGL::Calls().clear();
  // A next name of 0 makes the recorded GL refuse a list, which is how GL reports that none could
  // be made.
  apTestGL::NextListName() = 0;
  renderer.Init(scene, 1);
  EXPECT_EQ(Recorder::Matching("deleteLists"), (std::vector<std::string>{"deleteLists 1 1"}));
  EXPECT_EQ(renderer.Draw(nxView(), 0), 0);
  // No name is kept after the refusal, so there is nothing to replay or to release.
  EXPECT_TRUE(renderer.GetDisplayLists().empty());
  apTestGL::NextListName() = 5;
  EXPECT_EQ(renderer.Draw(nxView(), 0), 6);
  // One call switches to lines before the triangles and one restores filling after them. Both are
  // recorded because this build ran with shaded 0.
  EXPECT_EQ(Recorder::Matching("polygonMode").size(), 2u) << "outlines this time";
  EXPECT_EQ(renderer.GetDisplayLists(), (std::vector<uint32_t>{5}));

  auto empty = NewScene();
  apGLMeshLinesRenderer none;
  none.Init(empty, 1);
  // An empty scene still compiles a list, but no triangle is counted.
  EXPECT_EQ(none.Draw(nxView(), 1), 0);
  empty.reset();
  EXPECT_EQ(none.Draw(nxView(), 1), 0) << "the scene is gone";
}

void SetSkeleton(nxScene& scene, int joints, int bones) {
  nxSkeleton::Skeleton& skeleton = *scene.Skeleton();
  // Whatever the skeleton held is cleared first, so handles start at 1 and the bone numbers below
  // match the joints.
  skeleton.Clear();
  // Joint j + 1 lies at (j + 1, 2, 4), the sum of (j + 1, 2, 3) and (0, 0, 1).
  for (int j = 0; j < joints; ++j) skeleton.AddJoint({{static_cast<float>(j + 1), 2, 3, 0, 0, 1}});
  // Bone b joins joints b and b + 1, so the joints must outnumber the bones by at least one for
  // each bone to be drawn.
  for (int b = 1; b <= bones; ++b)
    skeleton.AddBone({static_cast<unsigned long>(b), static_cast<unsigned long>(b + 1)});
}

TEST(GLSkeletonRenderer, BonesAsLinesJointsAsPointsChildrenCounted) {
  Recorder gl;
  auto scene = NewScene();
  SetSkeleton(*scene, 3, 2);
  apGLSkeletonRenderer renderer;
  renderer.Init(scene);
  EXPECT_EQ(renderer.Draw(nxView()), 2);
  // The second draw replays the list and returns the same 2, so bones are not counted again.
  EXPECT_EQ(renderer.Draw(nxView()), 2);
  // The geometry appears once although Draw ran twice, because the second draw issued only a list
  // call.
  const std::vector<std::string> expected{
      "begin 1", "vertex3f 1 2 4", "vertex3f 2 2 4", "vertex3f 2 2 4", "vertex3f 3 2 4",
      "end",     "begin 0",        "vertex3f 1 2 4", "vertex3f 2 2 4", "vertex3f 3 2 4",
      "end"};
  std::vector<std::string> drawn;
  // Matrix and list calls are filtered out. The end marker is compared whole, so the call that
  // closes the list is not taken for it.
  for (const std::string& call : apTestGL::Calls())
    if (call.rfind("begin", 0) == 0 || call.rfind("vertex", 0) == 0 || call == "end")
      drawn.push_back(call);
  EXPECT_EQ(drawn, expected) << "a joint sits at the sum of its two vectors";

  auto parent = NewScene();
  auto child = NewScene();
  SetSkeleton(*child, 2, 1);
  SetSkeleton(*parent, 3, 2);
  parent->AddScene(child);
  apGLSkeletonRenderer both;
  both.Init(parent);
  // One bone from the child and two from the parent.
  EXPECT_EQ(both.Draw(nxView()), 3);
}

TEST(GLMeshLinesRenderer, AStepOfZeroDrawsEveryTriangle) {
  Recorder gl;
  auto scene = NewScene();
  AddTriangles(*scene, 3);
  apGLMeshLinesRenderer renderer;
  renderer.Init(scene, 0);
  // The step is raised to 1, so all three triangles are drawn and counted as 9 lines. A step of 0
  // in the loop would never end.
  EXPECT_EQ(renderer.Draw(nxView(), 1), 9);
  EXPECT_EQ(TrianglesDrawn(), (std::vector<int>{1, 2, 3}));
}

TEST(GLSkeletonRenderer, ABoneNamingAMissingJointIsLeftOutWhole) {
  Recorder gl;
  auto scene = NewScene();
  SetSkeleton(*scene, 3, 0);
  // With three joints, this bone fails on its second end and the next one on its first, so both
  // checks are exercised. Only the bone from 2 to 3 has two valid ends.
  scene->Skeleton()->AddBone({1, 9});
  scene->Skeleton()->AddBone({4, 1});
  scene->Skeleton()->AddBone({2, 3});
  apGLSkeletonRenderer renderer;
  renderer.Init(scene);
  renderer.Draw(nxView());
  std::vector<std::string> lines;
  // Joints are issued with the same vertex call, so only the calls between the line block's begin
  // and end are collected.
  bool inLines = false;
  for (const std::string& call : apTestGL::Calls()) {
    if (call == "begin 1") inLines = true;
    if (call == "end") inLines = false;
    if (inLines && call.rfind("vertex3f", 0) == 0) lines.push_back(call);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"vertex3f 2 2 4", "vertex3f 3 2 4"}))
      << "the second bone keeps its own two ends";
}

// Own vertices land at flip T v and a child's at flip T T_child v (flip negates z): the list
// holds the children with their transforms and the flip, and is replayed under flip T flip.
TEST(GLMeshLinesRenderer, ChildrenAndTheFlipArePlacedInsideTheList) {
  // The parent turns by 90 degrees about z and moves by (1, 2, 3), while the child scales x and z
  // unevenly and moves. The two do not commute, so applying them in the wrong order gives
  // different positions.
  const double parentRows[4][4] = {{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}};
  const double childRows[4][4] = {{2, 0, 0, 0}, {0, 1, 0, -1}, {0, 0, 0.5, 5}, {0, 0, 0, 1}};
  // The last row is taken to be 0 0 0 1 and is not read.
  auto apply = [](const double rows[4][4], const nxVector& v) {
    return nxVector(rows[0][0] * v.x + rows[0][1] * v.y + rows[0][2] * v.z + rows[0][3],
                    rows[1][0] * v.x + rows[1][1] * v.y + rows[1][2] * v.z + rows[1][3],
                    rows[2][0] * v.x + rows[2][1] * v.y + rows[2][2] * v.z + rows[2][3]);
  };
  struct Case {
    const char* name;
    // For the mesh these are three vertices per triangle. For the skeleton they are two per bone
    // plus one per joint: 1 bone and 2 joints give 4, 2 bones and 3 joints give 7.
    size_t childVertices, ownVertices;
    std::function<void(const std::shared_ptr<nxScene>& parent,
                       const std::shared_ptr<nxScene>& child)>
        fill;
    std::function<void(const std::shared_ptr<nxScene>& parent)> draw;
  };
  const Case cases[] = {
      {"mesh lines", 6, 3,
       [](const auto& parent, const auto& child) {
         AddTriangles(*child, 2);
         AddTriangles(*parent, 1);
       },
       [](const auto& parent) {
         apGLMeshLinesRenderer renderer;
         renderer.Init(parent, 1);
         EXPECT_EQ(renderer.Draw(nxView(), 1), 9);
       }},
      {"skeleton", 4, 7,
       [](const auto& parent, const auto& child) {
         SetSkeleton(*child, 2, 1);
         SetSkeleton(*parent, 3, 2);
       },
       [](const auto& parent) {
         apGLSkeletonRenderer renderer;
         renderer.Init(parent);
         EXPECT_EQ(renderer.Draw(nxView()), 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own recorder, so the vertices of the previous case are not counted again.
    Recorder gl;
    auto parent = NewScene();
    auto child = NewScene();
    c.fill(parent, child);
    parent->SetTransform(nxTransform<double>(parentRows));
    child->SetTransform(nxTransform<double>(childRows));
    parent->AddScene(child);
    c.draw(parent);
    const std::vector<apTestGL::PlacedVertex> placed = apTestGL::PlaceVertices(apTestGL::Calls());
    // The counts must match before the loop, because the index alone decides whether a vertex
    // belongs to the child.
    ASSERT_EQ(placed.size(), c.childVertices + c.ownVertices);
    for (size_t i = 0; i < placed.size(); ++i) {
      const apTestGL::PlacedVertex& v = placed[i];
      SCOPED_TRACE(testing::Message()
                   << i << ": " << v.given.x << " " << v.given.y << " " << v.given.z);
      // Children come first.
      nxVector want = i < c.childVertices ? apply(childRows, v.given) : v.given;
      // The child's first corner (1, 0, 0) becomes (2, -1, 5) under the child and (2, 4, 8) under
      // the parent, so it must be placed at (2, 4, -8).
      want = apply(parentRows, want);
      EXPECT_NEAR(v.placed.x, want.x, 1e-9);
      EXPECT_NEAR(v.placed.y, want.y, 1e-9);
      EXPECT_NEAR(v.placed.z, -want.z, 1e-9);
    }
  }
}

TEST(GLStateFlags, OnlyFlagsZeroToSevenAndFlagZeroDrivesLightZero) {
  apGLStateFlags flags;
  flags.Set(8);
  EXPECT_EQ(flags.Word(), 0u);
  flags.Set(3);
  flags.Clear(8);
  // The word is 1 shifted left by 3, which is 8. Setting or clearing flag 8 is out of range and
  // leaves the word alone.
  EXPECT_EQ(flags.Word(), 8u);
  Recorder gl;
  apGLEnablePreviewLighting(flags);
  apGLDisablePreviewLighting(flags);
  // Flag 3 is set but flag 0 is not, so lighting is switched and light 0 is left as it was.
  EXPECT_EQ(apTestGL::Calls(), (std::vector<std::string>{"enable 2896", "disable 2896"}));
  apTestGL::Calls().clear();
  flags.Set(0);
  apGLEnablePreviewLighting(flags);
  apGLDisablePreviewLighting(flags);
  // Disabling runs in the reverse order of enabling: the light goes off before lighting as a
  // whole.
  EXPECT_EQ(apTestGL::Calls(), (std::vector<std::string>{"enable 2896", "enable 16384",
                                                         "disable 16384", "disable 2896"}));
}

}  // namespace
