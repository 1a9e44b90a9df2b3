// Tests of the OBJ writer: exact text of small scenes, the scene transform and negated z, the
// face-vertex forms, group 1 only, the messages, failed writes that keep an older file, and
// files the OBJ reader reads back.
#include "plugins/corenodes/objects/object_writer_obj.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "lvlib/builtinnodes/obj_reader.h"
#include "nxlib/foundation/sync_recorder_test_util.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/mesh_export_test_util.h"
#include "plugins/corenodes/objects/object_writer_lvo.h"
#include "plugins/corenodes/objects/object_writer_lwo.h"

namespace {

using meshtest::LibraryCalls;
using meshtest::ReadText;

// Runs the OBJ writer on small scenes built in memory and compares the resulting file, the
// captured messages and the recorded library calls with exact expectations. Most tests go through
// Write, which hides the capture and hands back the result. The ObjWriteFailure fixture adds a
// large scene and an existing file for failures in the middle of a save. One test saves the same
// scene through the LVO and LWO writers too, and the last one feeds the file to the OBJ reader.
constexpr char kHeader[] =
    "#\n# Wavefront OBJ file\n# Written by ObjectWriterOBJ for Lumivale\n#\n";

// A triangle with points only: the zeros for texture vertices and normals mean none, so its
// corners take the plain index form unless a test fills them in.
nxTri Tri(uint32_t a, uint32_t b, uint32_t c) {
  nxTri t{{a, b, c}, {0, 0, 0}, {0, 0, 0}, 0, -1, nullptr};
  return t;
}

// One group of three points and one triangle.
void SmallestScene(nxScene& scene) {
  scene.Init();
  scene.BeginGroup();
  scene.AddPoint({1, 2, 3});
  scene.AddPoint({4, 5, 6});
  scene.AddPoint({7, 8, 9});
  scene.AddTri(Tri(1, 2, 3));
  scene.EndGroup();
}

// Saves with a null scene maker, which the OBJ writer ignores. The captured output is copied out
// only when the caller asks for it, so tests of the file text alone can leave it off.
bool Write(nxScene& scene, const std::string& path, nxtest::Output* output = nullptr) {
  ObjectWriterOBJ writer;
  bool ok = false;
  const nxtest::Output o =
      nxtest::Capture([&] { ok = writer.WriteFile(scene, nullptr, nxString(path.c_str())); });
  if (output) *output = o;
  return ok;
}

TEST(ObjectWriterOBJ, TheSmallestSceneIsTheLineTableWithZNegated) {
  lvotest::TempDir dir;
  nxScene scene;
  SmallestScene(scene);
  LibraryCalls library;
  const std::string path = dir.Path("small.obj");
  nxtest::Output o;
  ASSERT_TRUE(Write(scene, path, &o));
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(ReadText(path),
            std::string(kHeader) + "g group1\nv 1 2 -3\nv 4 5 -6\nv 7 8 -9\nf 1 2 3\n");
  // A successful save is registered with the library exactly once, with option value 1 and the
  // path that was passed in.
  EXPECT_EQ(LibraryCalls::calls, 1);
  EXPECT_EQ(LibraryCalls::lastOption, 1);
  EXPECT_EQ(LibraryCalls::lastFile, path);
}

// An export is the user's work: on the disk before it takes its name, and the folder after.
TEST(ObjectWriters, EveryExportIsSyncedBeforeAndAfterItsRename) {
  lvotest::TempDir dir;
  nxScene scene;
  SmallestScene(scene);
  LibraryCalls library;
  struct Case {
    const char* name;
    std::unique_ptr<nxObjectWriter> writer;
  };
  Case kCases[] = {{"a.obj", std::make_unique<ObjectWriterOBJ>()},
                   {"a.lvo", std::make_unique<ObjectWriterLVO>()},
                   {"a.lwo", std::make_unique<ObjectWriterLWO>()}};
  nxtest::SyncRecorder sync;
  for (Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // One recorder serves all three writers, so it is emptied before each save; otherwise the
    // second comparison would also see the first writer's syncs.
    sync.Synced().clear();
    bool ok = false;
    nxtest::Capture(
        [&] { ok = c.writer->WriteFile(scene, nullptr, nxString(dir.Path(c.name).c_str())); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(sync.Synced(), sync.OneDurableSave());
  }
}

TEST(ObjectWriterOBJ, PointsAndNormalsTakeTheGroupsTransformThenZNegatedTextureVerticesDoNot) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  const int32_t g = scene.BeginGroup();
  scene.AddPoint({1, 2, 3});
  // These fractions are exact in binary, so the expected text needs no rounding.
  scene.AddTexVert({0.25f, 0.5f, 0.125f});
  scene.AddNormal({0, 0.6f, 0.8f});
  nxTri t = Tri(1, 1, 1);
  for (uint32_t& n : t.normals) n = 1;
  for (uint32_t& v : t.texVerts) v = 1;
  scene.AddTri(t);
  scene.EndGroup();
  // Scaling y by 2 then moving by (10, 20, 30): the normal goes by the inverse transpose.
  scene.GetPGroup(g)->scene->SetTransform(nxTranslate(nxVector(10, 20, 30)) *
                                          nxScale(1.0, 2.0, 1.0));
  // The scale acts before the move: (1, 2, 3) becomes (1, 4, 3) and then (11, 24, 33), written
  // with z as -33. The other order would give y = (2 + 20) x 2 = 44.
  const std::string path = dir.Path("t.obj");
  ASSERT_TRUE(Write(scene, path));
  // n' = (0, 0.3, 0.8) / |(0, 0.3, 0.8)| = (0, 0.351123, 0.936329).
  EXPECT_EQ(ReadText(path), std::string(kHeader) +
                                "g group1\nv 11 24 -33\nvt 0.25 0.5 0.125\n"
                                "vn 0 0.351123 -0.936329\nf 1/1/1 1/1/1 1/1/1\n");
}

TEST(ObjectWriterOBJ, EveryComponentKeepsSixSignificantDigits) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  // 1234567 has seven digits, so %.6g rounds it and switches to an exponent, 1.23457e+06; the
  // thirds and the seventh are cut to six digits after the leading zero.
  scene.AddPoint({1.0f / 3, 2.0f / 3, 1234567.0f});
  scene.AddTexVert({1.0f / 3, 2.0f / 3, 1.0f / 7});
  // Already of unit length, so normalizing it would leave the printed digits unchanged.
  scene.AddNormal({0.6f, 0.0f, 0.8f});
  scene.AddTri(Tri(1, 1, 1));
  scene.EndGroup();
  const std::string path = dir.Path("digits.obj");
  ASSERT_TRUE(Write(scene, path));
  EXPECT_EQ(ReadText(path), std::string(kHeader) +
                                "g group1\nv 0.333333 0.666667 -1.23457e+06\n"
                                "vt 0.333333 0.666667 0.142857\nvn 0.6 0 -0.8\nf 1 1 1\n");
}

TEST(ObjectWriterOBJ, EachFaceVertexFormFollowsTheIndicesItHas) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  for (int i = 0; i < 3; ++i) scene.AddPoint({float(i), 0, 0});
  scene.AddTexVert({0, 0, 0});
  scene.AddTexVert({1, 0, 0});
  scene.AddNormal({0, 1, 0});
  scene.AddNormal({1, 0, 0});
  // Corner 0: point, texture vertex and normal; 1: texture vertex only; 2: normal only.
  nxTri mixed = Tri(1, 2, 3);
  mixed.texVerts[0] = 2, mixed.normals[0] = 1;
  mixed.texVerts[1] = 1;
  mixed.normals[2] = 2;
  scene.AddTri(mixed);
  // Without texture vertices or normals this one covers the fourth form, and its reversed order 3
  // 2 1 shows that corners are written as stored.
  scene.AddTri(Tri(3, 2, 1));
  scene.EndGroup();
  const std::string path = dir.Path("forms.obj");
  ASSERT_TRUE(Write(scene, path));
  const std::string text = ReadText(path);
  // The newline at the start of the searched text ties the match to the beginning of a line, and
  // the two faces must follow each other directly.
  EXPECT_NE(text.find("\nf 1/2/1 2/1 3//2\nf 3 2 1\n"), std::string::npos) << text;
}

TEST(ObjectWriterOBJ, OnlyGroupOneIsWritten) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  scene.AddPoint({9, 9, 9});  // outside every group
  scene.BeginGroup("first");
  scene.AddPoint({1, 0, 0});
  scene.EndGroup();
  scene.BeginGroup("second");
  scene.AddPoint({2, 0, 0});
  scene.AddPoint({3, 0, 0});
  scene.EndGroup();
  const std::string path = dir.Path("g.obj");
  ASSERT_TRUE(Write(scene, path));
  // Negating a z of 0 gives negative zero, which printf writes as -0. The group has no texture
  // vertices, normals or triangles, so no other lines follow.
  EXPECT_EQ(ReadText(path), std::string(kHeader) + "g group1\nv 1 0 -0\n");
}

TEST(ObjectWriterOBJ, ASceneWithoutGroupsIsAnErrorAndNoFile) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  // The scene is not empty, but a point outside a group does not count as something to save.
  scene.AddPoint({1, 2, 3});
  LibraryCalls library;
  nxtest::Output o;
  const std::string path = dir.Path("none.obj");
  EXPECT_FALSE(Write(scene, path, &o));
  EXPECT_EQ(o.err,
            "ERROR: ObjectWriterOBJ: There are no geometry groups in the object to be saved.\n");
  // The group is looked up before the file is opened, so this failure cannot leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(LibraryCalls::calls, 0);
}

TEST(ObjectWriterOBJ, APathThatCannotBeOpenedIsNamedInTheError) {
  lvotest::TempDir dir;
  nxScene scene;
  SmallestScene(scene);
  LibraryCalls library;
  nxtest::Output o;
  // A percent sign in the name is text, not a conversion.
  const std::string path = dir.Path("missing/%s%n.obj");
  EXPECT_FALSE(Write(scene, path, &o));
  // The folder "missing" does not exist, so opening fails and the system's reason for errno ends
  // the message.
  EXPECT_EQ(o.err, "ERROR: ObjectWriterOBJ: Unable to open file: " + path +
                       ": No such file or directory\n");
  EXPECT_EQ(LibraryCalls::calls, 0);
}

// Sets up a file holding "old" and a group of 20000 points. At 14 to 18 bytes a line the export
// comes to roughly 349,000 bytes, far more than the 4096 allowed in the test that limits the file
// size.
class ObjWriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = lvotest::Bytes{'o', 'l', 'd'};
    path_ = dir_.Write("kept.obj", old_);
    // Enough lines to outgrow the stream's buffer, so a failure strikes mid-file.
    scene_.Init();
    scene_.BeginGroup();
    for (int i = 0; i < 20000; ++i) scene_.AddPoint({float(i), 0.5f, 0.25f});
    scene_.EndGroup();
  }
  lvotest::TempDir dir_;
  lvotest::Bytes old_;
  std::string path_;
  nxScene scene_;
};

TEST_F(ObjWriteFailure, AFullDeviceIsAWriteErrorAndNothingIsCatalogued) {
  // The device is specific to some systems, so the test is skipped where it is absent or not
  // writable.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  LibraryCalls library;
  nxtest::Output o;
  EXPECT_FALSE(Write(scene_, "/dev/full", &o));
  // Writes to /dev/full fail for lack of space although it can be opened, hence the message about
  // writing and not the one about opening.
  EXPECT_EQ(o.err, "ERROR: ObjectWriterOBJ: Unable to write file: /dev/full\n");
  EXPECT_EQ(LibraryCalls::calls, 0);
}

TEST_F(ObjWriteFailure, AWriteCutShortKeepsTheOlderFileAndLeavesNoTemporary) {
  LibraryCalls library;
  nxtest::Output o;
  // Starts as true so that the false expected below can only have come from Write.
  bool ok = true;
  {
    // The limit object lives in this inner block alone and is destroyed before the checks that
    // read the folder.
    meshtest::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    ok = Write(scene_, path_, &o);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(o.err, "ERROR: ObjectWriterOBJ: Unable to write file: " + path_ + "\n");
  EXPECT_EQ(LibraryCalls::calls, 0);
  EXPECT_EQ(lvotest::ReadAll(path_), old_);
  // The single file is kept.obj; a temporary left behind would make it two.
  EXPECT_EQ(meshtest::FilesIn(dir_.Root()), 1);
}

TEST(ObjectWriterOBJ, TheReaderReadsBackPointsTextureVerticesNormalsAndFaces) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  scene.AddPoint({1.5f, -2.25f, 3});
  scene.AddPoint({4, 5, -6.125f});
  scene.AddPoint({0, 0, 1});
  scene.AddTexVert({0.25f, 0.75f, 0});
  scene.AddNormal({0, 0.6f, 0.8f});
  // The order 3, 1, 2 differs from the order in which the points were added, so a reader or writer
  // that sorted or renumbered corners would be noticed.
  nxTri t = Tri(3, 1, 2);
  for (int c = 0; c < 3; ++c) t.texVerts[c] = t.normals[c] = 1;
  scene.AddTri(t);
  scene.EndGroup();
  const std::string path = dir.Path("back.obj");
  ASSERT_TRUE(Write(scene, path));

  nxScene back;
  back.Init();
  OBJMaterialList materials;
  nxMaterial material;
  nxtest::Capture([&] {
    // A failed ASSERT_TRUE returns from the lambda only, not from the test; the count assertions
    // after it stop the test if nothing was loaded.
    ASSERT_TRUE(LoadOBJ(back, path.c_str(), material, false, false, false, materials, false));
  });
  // The originals are in the group's own scene, while the reader's results are checked at the top
  // level of back.
  const nxScene& g = *scene.GetPGroup(1)->scene;
  ASSERT_EQ(back.NumPts(), 3u);
  ASSERT_EQ(back.NumTris(), 1u);
  ASSERT_EQ(back.NumTexVerts(), 1u);
  ASSERT_EQ(back.NumNormals(), 1u);
  for (uint32_t i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(back.GetPPoint(i)->x, g.GetPPoint(i)->x);
    EXPECT_FLOAT_EQ(back.GetPPoint(i)->y, g.GetPPoint(i)->y);
    // The file holds -z, so this matches only if the reader negates z once more.
    EXPECT_FLOAT_EQ(back.GetPPoint(i)->z, g.GetPPoint(i)->z);
  }
  EXPECT_FLOAT_EQ(back.GetPTexVert(1)->u, 0.25f);
  EXPECT_FLOAT_EQ(back.GetPTexVert(1)->v, 0.75f);
  EXPECT_FLOAT_EQ(back.GetPNormal(1)->z, 0.8f);
  const nxTri& r = *back.GetPTri(1);
  EXPECT_EQ(r.points[0], 3u);
  EXPECT_EQ(r.points[1], 1u);
  EXPECT_EQ(r.points[2], 2u);
  EXPECT_EQ(r.texVerts[1], 1u);
  EXPECT_EQ(r.normals[2], 1u);
}

}  // namespace
