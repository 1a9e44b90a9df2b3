// Tests of the LWO2 writer: the chunk table byte for byte, an empty group, the index form's
// boundary for points and polygon numbers, the 24-bit limit, the messages, failed writes that
// keep an older file, and files the LWO2 reader reads back.
#include "plugins/corenodes/objects/object_writer_lwo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "lvlib/builtinnodes/lwo_reader.h"
#include "nxlib/foundation/transform.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/lwo2_buffer.h"
#include "plugins/corenodes/objects/mesh_export_test_util.h"

namespace {

using lvotest::Bytes;
using meshtest::LibraryCalls;

// Corners are 1-based, as the scene counts them. The writer reads no other field of a triangle, so
// the rest gets neutral values.
nxTri Tri(uint32_t a, uint32_t b, uint32_t c) {
  nxTri t{{a, b, c}, {0, 0, 0}, {0, 0, 0}, 0, -1, nullptr};
  return t;
}

// The default limit is the writer's own, so only a test that passes a smaller one changes what is
// accepted.
bool Write(nxScene& scene, const std::string& path, nxtest::Output* output = nullptr,
           uint64_t limit = LWO2Buffer::kMaxIndexedCount) {
  ObjectWriterLWO writer;
  writer.SetCountLimitForTests(limit);
  bool ok = false;
  const nxtest::Output o =
      nxtest::Capture([&] { ok = writer.WriteFile(scene, nullptr, nxString(path.c_str())); });
  if (output) *output = o;
  return ok;
}

TEST(ObjectWriterLWO, TheSmallestSceneIsTheChunkTableUntransformedWithItsWindingReversed) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  // The group's number is kept to set a transform on its scene below; if the writer applied it,
  // the points would differ from the expected ones.
  const int32_t g = scene.BeginGroup();
  scene.AddPoint({1, 2, 3});
  scene.AddPoint({4, 5, 6});
  scene.AddPoint({7, 8, 9});
  scene.AddTri(Tri(1, 2, 3));
  scene.EndGroup();
  // The transform is not applied.
  scene.GetPGroup(g)->scene->SetTransform(nxTranslate(nxVector(10, 20, 30)));
  LibraryCalls library;
  const std::string path = dir.Path("small.lwo");
  nxtest::Output o;
  ASSERT_TRUE(Write(scene, path, &o));
  EXPECT_EQ(o.err, "");
  const Bytes bytes = lvotest::ReadAll(path);
  // The 1-based corners 1, 2, 3 come out as 2, 1, 0: reversed and 0-based.
  EXPECT_EQ(bytes, meshtest::LWO2File({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{{2, 1, 0}}}));
  // A few bytes spelled out, apart from the builder: the frame, the sizes and the colour.
  ASSERT_EQ(bytes.size(), 8u + 4 + 16 + 26 + 44 + 20 + 16 + 50);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), std::string("FORM\0\0\0\xb0LWO2", 12));
  // The literal is split after the hex escape, because the D of "Default" is a hex digit and would
  // be read as part of it. The F of "FACE" needs the same below.
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 28), std::string("TAGS\0\0\0\x08"
                                                                             "Default\0",
                                                                             16));
  // 98 is 8 + 4 + 16 + 26 + 44, all that precedes the polygons. The length 12 is "FACE", a 2-byte
  // corner count and three 2-byte indices.
  EXPECT_EQ(std::string(bytes.begin() + 98, bytes.begin() + 112), std::string("POLS\0\0\0\x0c"
                                                                              "FACE\0\x03",
                                                                              14));
  EXPECT_EQ(std::string(bytes.begin() + 112, bytes.begin() + 118), std::string("\0\2\0\1\0\0", 6));
  EXPECT_EQ(std::string(bytes.begin() + 152, bytes.begin() + 160),
            std::string("COLR\0\x0e\x3f\x48", 8));
  EXPECT_EQ(LibraryCalls::calls, 1);
  EXPECT_EQ(LibraryCalls::lastOption, 1);
  EXPECT_EQ(LibraryCalls::lastFile, path);
}

// A group without points is still written, unlike a scene without groups, which is refused.
TEST(ObjectWriterLWO, AnEmptyGroupHasFaceAndSurfAlone) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  scene.EndGroup();
  const std::string path = dir.Path("empty.lwo");
  ASSERT_TRUE(Write(scene, path));
  const Bytes bytes = lvotest::ReadAll(path);
  EXPECT_EQ(bytes, meshtest::LWO2File({}, {}));
  // PNTS has length 0, while POLS and PTAG keep their 4-byte type and so have length 4.
  EXPECT_NE(std::string(bytes.begin(), bytes.end())
                .find(std::string("PNTS\0\0\0\0POLS\0\0\0\x04"
                                  "FACEPTAG\0\0\0\x04SURF",
                                  32)),
            std::string::npos);
}

TEST(ObjectWriterLWO, IndexFormIsTwoBytesBelowFF00AndFourFromIt) {
  // The long form is a 0xFF byte and then the index in three bytes. Short forms stop at 0xFEFF, so
  // their first byte is never 0xFF and a reader can tell the two apart. 0xFFFFFF is the largest
  // index three bytes can hold.
  const struct {
    uint32_t index;
    Bytes bytes;
  } kCases[] = {
      {0, {0, 0}},
      {0xFEFF, {0xFE, 0xFF}},
      {0xFF00, {0xFF, 0x00, 0xFF, 0x00}},
      {0xFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    Bytes out;
    LWO2Buffer::AppendIndex(out, c.index);
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(ObjectWriterLWO, PointAndPolygonNumbersFromFF00TakeTheLongForm) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  // Two points past the boundary: the last 0-based index is 0xFF01, so both 0xFF00 and 0xFF01 need
  // the long form.
  const uint32_t kPoints = 0xFF00 + 2;
  std::vector<std::array<float, 3>> points;
  for (uint32_t i = 0; i < kPoints; ++i) {
    scene.AddPoint({float(i), 0, 1});
    points.push_back({float(i), 0, 1});
  }
  std::vector<std::array<uint32_t, 3>> polygons;
  // 0xFF00 triangles, then polygon number 0xFF00 on points 0xFEFF to 0xFF01 (0-based).
  for (uint32_t i = 0; i < 0xFF00; ++i) {
    scene.AddTri(Tri(1, 2, 3));
    polygons.push_back({2, 1, 0});
  }
  scene.AddTri(Tri(0xFF00, 0xFF01, 0xFF02));
  // The 1-based corners 0xFF00, 0xFF01, 0xFF02, reversed and lowered by one.
  polygons.push_back({0xFF01, 0xFF00, 0xFEFF});
  scene.EndGroup();
  const std::string path = dir.Path("long.lwo");
  ASSERT_TRUE(Write(scene, path));
  const Bytes bytes = lvotest::ReadAll(path);
  EXPECT_EQ(bytes, meshtest::LWO2File(points, polygons));
  const std::string text(bytes.begin(), bytes.end());
  // The last polygon: count 3, then 0xFF01 and 0xFF00 long, 0xFEFF short; then "PTAG".
  EXPECT_NE(text.find(std::string("\0\3\xff\0\xff\1\xff\0\xff\0\xfe\xffPTAG", 16)),
            std::string::npos);
  // The last tag: polygon number 0xFF00 long, tag 0; then "SURF".
  EXPECT_NE(text.find(std::string("\xfe\xff\0\0\xff\0\xff\0\0\0SURF", 14)), std::string::npos);

  // The reader decodes both forms: reading with its winding flipped gives the scene's back.
  nxScene back;
  back.Init();
  nxMaterial material;
  nxtest::Capture([&] { ASSERT_TRUE(LoadLWO2(back, path.c_str(), material, true)); });
  ASSERT_EQ(back.NumPts(), kPoints);
  ASSERT_EQ(back.NumTris(), 0xFF01u);
  // The reader starts at another corner: 0xFF02, 0xFF00, 0xFF01 is the scene's 0xFF00, 0xFF01,
  // 0xFF02 turned by one place, with the same winding.
  const nxTri& last = *back.GetPTri(0xFF01);
  EXPECT_EQ(std::vector<uint32_t>(last.points, last.points + 3),
            (std::vector<uint32_t>{0xFF02, 0xFF00, 0xFF01}));
  // Each point's x is its 0-based index, so 1-based point 0xFF02 has x = 0xFF01.
  EXPECT_FLOAT_EQ(back.GetPPoint(0xFF02)->x, float(0xFF01));
}

TEST(ObjectWriterLWO, MoreThanTwoToTheTwentyFourPointsOrPolygonsAreRefused) {
  // 2^24 elements are still accepted, as their highest index is 0xFFFFFF; one more would need a
  // fourth byte.
  EXPECT_TRUE(LWO2Buffer::Fits(uint64_t{1} << 24, uint64_t{1} << 24));
  EXPECT_FALSE(LWO2Buffer::Fits((uint64_t{1} << 24) + 1, 0));
  EXPECT_FALSE(LWO2Buffer::Fits(0, (uint64_t{1} << 24) + 1));

  // The same check at a lower limit: three points where two are the most.
  lvotest::TempDir dir;
  const std::string path = dir.Path("many.lwo");
  const struct {
    const char* name;
    uint32_t points, triangles;
  } kCases[] = {{"points", 3, 1}, {"polygons", 2, 3}};
  // Each case goes over the limit of 2 in one count alone: 3 points with 1 triangle, then 2 points
  // with 3 triangles.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    nxScene scene;
    scene.Init();
    scene.BeginGroup();
    for (uint32_t i = 0; i < c.points; ++i) scene.AddPoint({float(i), 0, 0});
    // Corner 2 is used twice because the second case has only two points.
    for (uint32_t i = 0; i < c.triangles; ++i) scene.AddTri(Tri(1, 2, 2));
    scene.EndGroup();
    LibraryCalls library;
    nxtest::Output o;
    EXPECT_FALSE(Write(scene, path, &o, 2));
    EXPECT_EQ(o.err, "ERROR: ObjectWriterLWO: Too many points or polygons for an LWO2 file: " +
                         path + "\n");
    // The refusal comes before anything is built or saved, so no file appears.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(LibraryCalls::calls, 0);
  }
}

TEST(ObjectWriterLWO, TheMessagesNameThePath) {
  lvotest::TempDir dir;
  nxScene none;
  // Without BeginGroup the scene has no group 1, and the writer stops before it uses the path.
  none.Init();
  nxtest::Output o;
  EXPECT_FALSE(Write(none, dir.Path("a.lwo"), &o));
  EXPECT_EQ(o.err,
            "ERROR: ObjectWriterLWO: There are no geometry groups in the object to be saved.\n");

  nxScene scene;
  scene.Init();
  scene.BeginGroup();
  scene.EndGroup();
  // The "%d" must come out unchanged in the message, which shows that the path isn't taken as a
  // format string.
  const std::string missing = dir.Path("missing/%d.lwo");
  EXPECT_FALSE(Write(scene, missing, &o));
  EXPECT_EQ(o.err, "ERROR: ObjectWriterLWO: Unable to open file: " + missing +
                       ": No such file or directory\n");
}

class LwoWriteFailure : public ::testing::Test {
 protected:
  // The older file has known content, and 20000 points of 12 bytes make the new one far larger
  // than the 4096 bytes allowed in the cut-short test.
  void SetUp() override {
    old_ = lvotest::Bytes{'o', 'l', 'd'};
    path_ = dir_.Write("kept.lwo", old_);
    scene_.Init();
    scene_.BeginGroup();
    for (int i = 0; i < 20000; ++i) scene_.AddPoint({float(i), 0, 0});
    scene_.EndGroup();
  }
  lvotest::TempDir dir_;
  lvotest::Bytes old_;
  std::string path_;
  nxScene scene_;
};

TEST_F(LwoWriteFailure, AFullDeviceIsAWriteErrorAndNothingIsCatalogued) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  LibraryCalls library;
  nxtest::Output o;
  EXPECT_FALSE(Write(scene_, "/dev/full", &o));
  // The error text ends at the path, without the system's reason that the open message carries.
  EXPECT_EQ(o.err, "ERROR: ObjectWriterLWO: Unable to write file: /dev/full\n");
  EXPECT_EQ(LibraryCalls::calls, 0);
}

TEST_F(LwoWriteFailure, AWriteCutShortKeepsTheOlderFileAndLeavesNoTemporary) {
  LibraryCalls library;
  nxtest::Output o;
  // Starts as true, so that the check below passes only on the writer's own answer.
  bool ok = true;
  {
    // The inner block bounds the limit's lifetime, so the checks after it run without the limit.
    meshtest::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    ok = Write(scene_, path_, &o);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(o.err, "ERROR: ObjectWriterLWO: Unable to write file: " + path_ + "\n");
  EXPECT_EQ(LibraryCalls::calls, 0);
  EXPECT_EQ(lvotest::ReadAll(path_), old_);
  // The older file is the only one in the folder.
  EXPECT_EQ(meshtest::FilesIn(dir_.Root()), 1);
}

}  // namespace
