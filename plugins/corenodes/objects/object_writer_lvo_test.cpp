// Tests of the object file writer: exact bytes of small scenes, the node chunks' framing,
// material record padding, and failed writes that keep an older file.
#include "plugins/corenodes/objects/object_writer_lvo.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/lvo_reader.h"
#include "plugins/corenodes/objects/lvo_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

using lvotest::Bytes;

// Counts the catalogue's requests to add a file.
struct LibraryCalls {
  // Swaps in a counting hook for the object's lifetime. The lambda must become a plain function
  // pointer and so can't capture, which is why the results are static. Only the count is reset:
  // the last values mean something only after calls has gone up.
  LibraryCalls() {
    calls = 0;
    saved_ = nxCallBackLibraryAddItem;
    nxCallBackLibraryAddItem = [](int32_t& kind, nxString file, int32_t& option) {
      ++calls;
      lastKind = kind;
      lastOption = option;
      lastFile = file.Str();
      return true;
    };
  }
  // Puts the former hook back so that later tests don't count into this object.
  ~LibraryCalls() { nxCallBackLibraryAddItem = saved_; }
  static inline int calls = 0;
  static inline int32_t lastKind = 0;
  static inline int32_t lastOption = 0;
  static inline std::string lastFile;

 private:
  bool (*saved_)(int32_t&, nxString, int32_t&);
};

nxMaterial Named(const char* name, uint32_t id) {
  nxMaterial m;
  m.name = name;
  m.id = id;
  return m;
}

// One group with one material, three points and one triangle.
void SmallestScene(nxScene& scene) {
  // What is added between BeginGroup and EndGroup belongs to the group, so the file has a GGRP
  // chunk and nothing at top level.
  scene.Init();
  scene.BeginGroup();
  scene.AddMaterial(Named("m", 1));
  scene.AddPoint({1, 2, 3});
  scene.AddPoint({4, 5, 6});
  scene.AddPoint({7, 8, 9});
  // Texture vertex and normal indices stay 0. The group has neither list, so the writer leaves
  // both fields out of the rows.
  nxTri tri{};
  tri.points[0] = 1;
  tri.points[1] = 2;
  tri.points[2] = 3;
  tri.material = 1;
  scene.AddTri(tri);
  scene.EndGroup();
}

// Runs the writer with its output captured, so that tests can compare the error text. The result
// comes back through ok, as Capture itself returns the output.
bool Write(nxScene& scene, nxSceneMaker* maker, const std::string& path,
           nxtest::Output* output = nullptr) {
  ObjectWriterLVO writer;
  bool ok = false;
  const nxtest::Output o =
      nxtest::Capture([&] { ok = writer.WriteFile(scene, maker, nxString(path.c_str())); });
  if (output) *output = o;
  return ok;
}

TEST(ObjectWriterLVO, TheSmallestSceneIsWrittenByteForByte) {
  lvotest::TempDir dir;
  nxScene scene;
  SmallestScene(scene);
  LibraryCalls library;
  const std::string path = dir.Path("small.lvo");
  nxtest::Output o;
  ASSERT_TRUE(Write(scene, nullptr, path, &o));
  EXPECT_EQ(o.err, "");

  Bytes mats = lvotest::Material(1, "m");
  Bytes tris;
  lvotest::U32(tris, 1);
  // Only points and materials exist, so the descriptor has two entries and the row four words:
  // three corners and the material's id.
  lvotest::Add(tris, lvotest::Descriptor({{'P', 12}, {'M', 4}}));
  for (uint32_t v : {1u, 2u, 3u, 1u}) lvotest::U32(tris, v);
  Bytes group;
  lvotest::Add(group, lvotest::Chunk("MATS", mats));
  lvotest::Add(group, lvotest::Points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
  lvotest::Add(group, lvotest::Chunk("TRIS", tris));
  const Bytes expected = lvotest::File({lvotest::Chunk("GGRP", group)});
  EXPECT_EQ(lvotest::ReadAll(path), expected);
  // A few bytes spelled out, independent of the builder: the header and the group's frame.
  const Bytes bytes = lvotest::ReadAll(path);
  // Stops the test before the iterators below could run past the end of a short file.
  ASSERT_GE(bytes.size(), 40u);
  // The length is given because the text holds NUL bytes, at which a plain literal would end. 0x1c
  // is 28, the header's size.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 24),
            std::string("LUMIVALEGEOMETRYDATA\x1c\0\0\0", 24));
  // 124 is the sum of the inner chunks with their 8-byte frames: MATS 8 + 12, PNTS 8 + 36 and TRIS
  // 8 + 52.
  EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 36),
            std::string("A\0\0\0GGRP", 8) + std::string(1, char(124)) + std::string(3, '\0'));
  EXPECT_EQ(bytes.size(), 28u + 8u + 124u);

  // One successful write makes exactly one request.
  EXPECT_EQ(LibraryCalls::calls, 1);
  EXPECT_EQ(LibraryCalls::lastKind, nxLibraryItemObject);
  EXPECT_EQ(LibraryCalls::lastOption, 1);
  EXPECT_EQ(LibraryCalls::lastFile, path);
}

// With no maker and no lists, no chunk writer puts out anything, and the file still counts as
// written.
TEST(ObjectWriterLVO, AnEmptySceneWithoutMakerIsTheHeaderAlone) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  const std::string path = dir.Path("empty.lvo");
  ASSERT_TRUE(Write(scene, nullptr, path));
  EXPECT_EQ(lvotest::ReadAll(path), lvotest::Header());
}

TEST(ObjectWriterLVO, TopLevelGeometryWritesEveryListAndTheFieldsItHas) {
  lvotest::TempDir dir;
  nxScene scene;
  scene.Init();
  // The id differs from the material's place in the list, 1, so the test can tell which of the two
  // is stored.
  scene.AddMaterial(Named("a", 7));
  scene.AddPoint({1, 2, 3});
  scene.AddTexVert({0.25f, 0.5f, 0.75f});
  scene.AddNormal({0, 1, 0});
  nxTri tri{};
  // Each list has one element, so all nine indices of a row are 1.
  for (int c = 0; c < 3; ++c) tri.points[c] = tri.texVerts[c] = tri.normals[c] = 1;
  tri.material = 1;
  scene.AddTri(tri);
  tri.material = 5;  // names no material: written as 1
  scene.AddTri(tri);
  const std::string path = dir.Path("top.lvo");
  ASSERT_TRUE(Write(scene, nullptr, path));

  Bytes uv, normals, tris;
  lvotest::F32(uv, 0.25f);
  lvotest::F32(uv, 0.5f);  // w is not stored
  lvotest::Vec(normals, 0, 1, 0);
  lvotest::U32(tris, 2);
  lvotest::Add(tris, lvotest::Descriptor({{'P', 12}, {'U', 12}, {'N', 12}, {'M', 4}}));
  // The first row has the id of the material at place 1, the second the fallback for place 5.
  for (uint32_t m : {7u, 1u}) {
    for (int i = 0; i < 9; ++i) lvotest::U32(tris, 1);
    lvotest::U32(tris, m);
  }
  const Bytes expected = lvotest::File(
      {lvotest::Chunk("MATS", lvotest::Material(7, "a")), lvotest::Points({{1, 2, 3}}),
       lvotest::Chunk("TUVS", uv), lvotest::Chunk("NRMS", normals), lvotest::Chunk("TRIS", tris)});
  EXPECT_EQ(lvotest::ReadAll(path), expected);
}

TEST(ObjectWriterLVO, MaterialRecordsArePaddedWithLineFeedsForNamesOfLengthZeroToFour) {
  // Each row is the record's length (name + 5), the id 9, the name with its NUL, then line feeds
  // (10). The lengths run through every remainder of 4: "abc" gives 8 and needs no padding, "abcd"
  // gives 9 and needs three.
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"", {5, 0, 0, 0, 9, 0, 0, 0, 0, 10, 10, 10}},
      {"a", {6, 0, 0, 0, 9, 0, 0, 0, 'a', 0, 10, 10}},
      {"ab", {7, 0, 0, 0, 9, 0, 0, 0, 'a', 'b', 0, 10}},
      {"abc", {8, 0, 0, 0, 9, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"abcd", {9, 0, 0, 0, 9, 0, 0, 0, 'a', 'b', 'c', 'd', 0, 10, 10, 10}},
  };
  lvotest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE("name of length " + std::to_string(c.first.size()));
    nxScene scene;
    scene.Init();
    scene.AddMaterial(Named(c.first.c_str(), 9));
    // Each round writes to the same path, so from the second on an existing file is replaced.
    const std::string path = dir.Path("m.lvo");
    ASSERT_TRUE(Write(scene, nullptr, path));
    EXPECT_EQ(lvotest::ReadAll(path), lvotest::File({lvotest::Chunk("MATS", c.second)}));
  }
}

// A child node with one parameter, so that the NODE text has a value to carry.
class PlainNode : public nxBase {
 public:
  PlainNode() { Param(value, "value", 0.0); }
  double value = 0.0;
};

TEST(ObjectWriterLVO, TheMakersShaderTextAndChildNodesComeFirstPaddedWithLineFeeds) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  int id = -1;
  // The class list outlives the test, so a repeated run in one process must not add the class
  // twice.
  if (!nxClasses.FindClassIdFromClassName(id, nxString("lvo_test_plain")))
    nxClasses.AddClass(
        nxString(), nxString("lvo_test_plain"), [] { return (nxBase*)new PlainNode; },
        [](nxBase* n) { delete n; }, nxString());
  lvotest::TempDir dir;
  // A reader serves as the maker because it has the "surface_shader" parameter that the writer
  // looks up.
  LVOReader maker;
  maker.SetName("Maker");
  nxBase* child = nullptr;
  nxtest::Capture([&] {
    child = nxClasses.CreateObjectLean(nxString("lvo_test_plain"), &maker, 1);
    child->SetName("Leaf");
    child->SetParam("value", 2.5, nullptr, false);
    maker.SetParam("surface_shader", nxString("Leaf"), nullptr);
  });
  ASSERT_NE(child, nullptr);
  // The payload is the link's own text, not the path of the node it names.
  EXPECT_NE(child->NameAndPath(), nxString("Leaf"));
  // The scene stays empty, so the file holds the header and the maker's two chunks alone.
  nxScene scene;
  scene.Init();
  const std::string path = dir.Path("maker.lvo");
  ASSERT_TRUE(Write(scene, &maker, path));

  // The element comes from the same call the writer makes. This checks the frame around it and the
  // order of chunks, not the XML itself; the check for "value" below shows that the element
  // carries the parameter.
  const std::string clip = "\n<lumivale_clip>\n" +
                           std::string(nxBaseXML::GetElement(*child, true, "", nullptr).Str()) +
                           "</lumivale_clip>\n\n";
  Bytes shad, node;
  lvotest::Str(shad, "Leaf");
  lvotest::Str(node, clip);
  const Bytes expected =
      lvotest::File({lvotest::Chunk("SHAD", shad), lvotest::Chunk("NODE", node)});
  EXPECT_EQ(lvotest::ReadAll(path), expected);
  EXPECT_NE(clip.find("value"), std::string::npos);

  // A text of a length that is not a multiple of 4 is followed by line feeds, uncounted.
  maker.SetParam("surface_shader", nxString("Leaf2"), nullptr);
  ASSERT_TRUE(Write(scene, &maker, path));
  const Bytes bytes = lvotest::ReadAll(path);
  ASSERT_GE(bytes.size(), 44u);
  // 28 is where the header ends. The 20 bytes are id 4, length 4, text 5, three line feeds and the
  // next id, which starts at a multiple of 4 again.
  EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 48),
            std::string("SHAD\x05\0\0\0Leaf2\n\n\nNODE", 20));
  // The child goes while its parent, a local of this test, is still alive.
  nxtest::Capture([&] { maker.DestroyChild(0, true); });
}

// Gives each test an older file with known content and a scene too large to fit in one buffer.
class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = lvotest::Bytes{'o', 'l', 'd'};
    path_ = dir_.Write("kept.lvo", old_);
    // Enough points to outgrow the stream's buffer, so a failure strikes mid-file.
    scene_.Init();
    // At 12 bytes a point this makes a payload of 240000 bytes.
    for (int i = 0; i < 20000; ++i) scene_.AddPoint({float(i), 0, 0});
  }
  lvotest::TempDir dir_;
  lvotest::Bytes old_;
  std::string path_;
  nxScene scene_;
};

TEST_F(WriteFailure, AFullDiskReportsFailsAndAsksTheCatalogueNothing) {
  // /dev/full lets itself be opened but fails writes with "no space left", so the failure comes
  // after the open. Not every system has it.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  LibraryCalls library;
  nxtest::Output o;
  EXPECT_FALSE(Write(scene_, nullptr, "/dev/full", &o));
  // The write message ends with the path; only the open message adds the system's reason.
  EXPECT_EQ(o.err, "ERROR: ObjectWriterLVO: Unable to write output file /dev/full\n");
  EXPECT_EQ(LibraryCalls::calls, 0);
}

TEST_F(WriteFailure, AWriteThatFailsMidFileKeepsTheOlderFile) {
  LibraryCalls library;
  // The file-size limit makes the writes beyond 4096 bytes fail with EFBIG.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 4096;
  // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignoring it turns the
  // crossing into a failed write.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  nxtest::Output o;
  const bool ok = Write(scene_, nullptr, path_, &o);
  // The limit holds for the whole process, so it is lifted before any check can write output of
  // its own.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_EQ(o.err, "ERROR: ObjectWriterLVO: Unable to write output file " + path_ + "\n");
  EXPECT_EQ(LibraryCalls::calls, 0);
  EXPECT_EQ(lvotest::ReadAll(path_), old_);
  // No temporary file left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Root())) {
    (void)entry;
    ++files;
  }
  // Just kept.lvo remains.
  EXPECT_EQ(files, 1);
}

TEST_F(WriteFailure, AFolderThatCannotBeOpenedReportsTheOpenError) {
  LibraryCalls library;
  nxtest::Output o;
  // The parent folder doesn't exist, so Open fails and the message ends with the text for errno.
  EXPECT_FALSE(Write(scene_, nullptr, dir_.Path("missing/x.lvo"), &o));
  EXPECT_EQ(o.err, "ERROR: ObjectWriterLVO: Unable to open output file " +
                       dir_.Path("missing/x.lvo") + ": No such file or directory\n");
  EXPECT_EQ(LibraryCalls::calls, 0);
}

TEST(ObjectWriterLVO, TheScenesExportFallsBackToItForUnknownExtensions) {
  ASSERT_TRUE(corenodestest::LoadCoreNodes());
  lvotest::TempDir dir;
  nxScene scene;
  SmallestScene(scene);
  // One scene under two extensions: equal bytes show that the same writer served both.
  const std::string lvo = dir.Path("a.lvo"), abc = dir.Path("a.abc");
  int r1 = 0, r2 = 0;
  const nxtest::Output o1 =
      nxtest::Capture([&] { r1 = scene.WriteObjectFile(nullptr, lvo.c_str(), nullptr); });
  const nxtest::Output o2 =
      nxtest::Capture([&] { r2 = scene.WriteObjectFile(nullptr, abc.c_str(), nullptr); });
  EXPECT_EQ(r1, 1);
  EXPECT_EQ(r2, 1);
  EXPECT_EQ(lvotest::ReadAll(lvo), lvotest::ReadAll(abc));
  // For the unknown extension the output must name it.
  EXPECT_NE(o2.out.find("\".abc\""), std::string::npos) << o2.out;
}

}  // namespace
