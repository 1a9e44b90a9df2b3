// Tests of the object reader node: first creation from a file (name, surface-shader link,
// pasted children, then geometry), files without node chunks, and geometry loads.
#include "plugins/corenodes/objects/lvo_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/object_reader.h"
#include "lvlib/builtinnodes/object_test_util.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/lvo_test_util.h"
#include "plugins/corenodes/registration/module_test_util.h"

namespace {

using lvotest::Bytes;

// SetUp registers this class as "lvo_saved_shader", the class named in the clip text of
// NodeChunks(), so pasting that text can create a child.
class SavedShader : public nxBase {
 public:
  SavedShader() { Param(value, "value", 0.0); }
  double value = 0.0;
};

// Has the signature of the nxCallBackLoadUserResource hook. It only tests that the path is
// readable and leaves the name as it was given.
bool FileExists(nxString& name) { return access(name.Str(), R_OK) == 0; }

// Triangle indices count from 1, so {1, 2, 3} uses all three points. The points chunk takes 8 + 36
// bytes and the triangle chunk 8 + 4 + 32 + 12, which gives the group a payload of 100 bytes and
// needs no padding.
Bytes GroupOfOneTriangle() {
  Bytes group;
  lvotest::Add(group, lvotest::Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  lvotest::Add(group, lvotest::PointTris({{1, 2, 3}}));
  return lvotest::Chunk("GGRP", group);
}

// The same name goes into both chunks: "SHAD" holds the link text and "NODE" the clip of the node
// it refers to. The link can resolve to the pasted child only while the two agree.
Bytes NodeChunks(const char* name) {
  Bytes shad, node;
  lvotest::Str(shad, name);
  // The opening and closing lines must match kClipOpen and kClipClose byte for byte, line feeds
  // included.
  lvotest::Str(node, std::string("\n<lumivale_clip>\n<lvo_saved_shader\n\tname = \"") + name +
                         "\"\n\tvalue = \"0.25\"\n\t>\n</lvo_saved_shader>\n</lumivale_clip>\n\n");
  Bytes b = lvotest::Chunk("SHAD", shad);
  lvotest::Add(b, lvotest::Chunk("NODE", node));
  return b;
}

class LVOReaderNode : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(corenodestest::LoadCoreNodes());
    objtest::Register("lvo_saved_shader", objtest::CreateNode<SavedShader>, objtest::DestroyNode);
    // The hook is a global shared by the whole test process, so TearDown has to put the earlier
    // one back.
    saved_ = nxCallBackLoadUserResource;
    nxCallBackLoadUserResource = FileExists;
  }
  void TearDown() override { nxCallBackLoadUserResource = saved_; }

  // A reader made as a project file would make it, under parent.
  apObjectReader* Make(nxBase& parent) {
    // Stays null if creation fails. The cast then gives null too, which is why each test asserts
    // the result before using it.
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObjectLean(nxString("lvo_reader"), &parent, 1); });
    return dynamic_cast<apObjectReader*>(node);
  }
  // Reads the link as text, so tests can compare it whether or not a node of that name exists.
  std::string LinkText(nxBase& node) {
    nxString text;
    node.GetParam("surface_shader", text, nullptr);
    return text.Str();
  }

  // GoogleTest builds a new fixture for each test, so each gets its own folder, removed with its
  // files when the fixture is destroyed.
  lvotest::TempDir dir_;
  bool (*saved_)(nxString&) = nullptr;
};

TEST(LVOReader, TheOpenDialogOffersTheFormatAndAGenericCopyOfIt) {
  const std::vector<apFileFilterItem> filters = LVOReader::FileFilters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].GetDescription(), nxString("Lumivale Object Files"));
  ASSERT_EQ(filters[0].GetNumExtensions(), 1);
  nxString extension;
  ASSERT_TRUE(filters[0].GetExtension(0, extension));
  EXPECT_EQ(extension, nxString("lvo"));
  EXPECT_FALSE(filters[0].AreYouGeneric());
  EXPECT_TRUE(filters[1].AreYouGeneric());
  EXPECT_EQ(filters[1].GetID(), 0);
}

TEST_F(LVOReaderNode, FirstCreationWithAFileTakesItsNameShaderLinkChildrenAndGeometry) {
  Bytes file = lvotest::Header();
  lvotest::Add(file, NodeChunks("Bark"));
  lvotest::Add(file, GroupOfOneTriangle());
  const std::string path = dir_.Write("stone.lvo", file);
  objtest::FrameRoot root;
  apObjectReader* reader = Make(root);
  ASSERT_NE(reader, nullptr);
  // Set before OnFirstCreate(), so the reader has a name to work with and need not ask for one.
  reader->SetParam("filename", nxString(path.c_str()), nullptr);
  const nxtest::Output o = nxtest::Capture([&] { EXPECT_TRUE(reader->OnFirstCreate()); });
  EXPECT_EQ(o.err, "");
  // The file is read twice: its nodes, then its geometry.
  const std::string attempt = "LVOReader: Attempting to open file: " + path + "\n";
  // Position 0 means the output starts with the attempt. The next search begins just past it, so
  // it can only match a second one.
  EXPECT_EQ(o.out.find(attempt), 0u) << o.out;
  EXPECT_NE(o.out.find(attempt, attempt.size()), std::string::npos) << o.out;
  EXPECT_EQ(reader->Name(), nxString("stone.lvo"));
  EXPECT_EQ(LinkText(*reader), "Bark");
  ASSERT_EQ(reader->NumChildren(), 1);
  EXPECT_EQ(reader->Child(0)->Name(), nxString("Bark"));
  EXPECT_EQ(reader->Child(0)->RegisteredClassName(), nxString("lvo_saved_shader"));
  // The link is found by its text, as the reader's material finds its shader.
  EXPECT_EQ(reader->NodeByPath(nxString("Bark")), reader->Child(0));
  ASSERT_TRUE(reader->LoadedScene());
  EXPECT_EQ(reader->LoadedScene()->NumTris(), 1u);
  EXPECT_TRUE(reader->AreThereNormals());
}

// A file whose node read fails is not read a second time for its geometry: one attempt, one
// error, no geometry.
TEST_F(LVOReaderNode, AFailedNodeReadSkipsTheGeometry) {
  // Seven bytes cannot hold the 16-byte magic, so the read already fails at the header.
  const std::string path = dir_.Write("broken.lvo", Bytes{'n', 'o', 't', ' ', 'L', 'V', 'O'});
  objtest::FrameRoot root;
  apObjectReader* reader = Make(root);
  ASSERT_NE(reader, nullptr);
  reader->SetParam("filename", nxString(path.c_str()), nullptr);
  const nxtest::Output o = nxtest::Capture([&] { EXPECT_TRUE(reader->OnFirstCreate()); });
  const std::string attempt = "LVOReader: Attempting to open file: " + path + "\n";
  EXPECT_EQ(o.out.find(attempt), 0u) << o.out;
  EXPECT_EQ(o.out.find(attempt, attempt.size()), std::string::npos) << o.out;
  EXPECT_NE(o.err, "");
  // Either outcome passes: no scene at all, or one without triangles.
  EXPECT_TRUE(!reader->LoadedScene() || reader->LoadedScene()->NumTris() == 0u);
}

TEST_F(LVOReaderNode, AFileWithoutNodeChunksKeepsTheFirstCreationsShaderAndChildren) {
  Bytes file = lvotest::Header();
  lvotest::Add(file, GroupOfOneTriangle());
  const std::string path = dir_.Write("plain.lvo", file);
  objtest::FrameRoot root;
  apObjectReader* reader = Make(root);
  ASSERT_NE(reader, nullptr);
  // The link a new reader starts with is recorded rather than spelled out, so the test does not
  // depend on its text.
  const std::string before = LinkText(*reader);
  reader->SetParam("filename", nxString(path.c_str()), nullptr);
  nxtest::Capture([&] { EXPECT_TRUE(reader->OnFirstCreate()); });
  EXPECT_EQ(reader->Name(), nxString("plain.lvo"));
  EXPECT_EQ(LinkText(*reader), before);
  EXPECT_EQ(reader->NumChildren(), 0);
  ASSERT_TRUE(reader->LoadedScene());
  EXPECT_EQ(reader->LoadedScene()->NumTris(), 1u);
}

TEST_F(LVOReaderNode, LoadingGeometryCreatesNoNodes) {
  Bytes file = lvotest::Header();
  lvotest::Add(file, NodeChunks("Moss"));
  lvotest::Add(file, GroupOfOneTriangle());
  const std::string path = dir_.Write("moss.lvo", file);
  objtest::FrameRoot root;
  apObjectReader* reader = Make(root);
  ASSERT_NE(reader, nullptr);
  const std::string before = LinkText(*reader);
  nxtest::Capture([&] {
    reader->SetParam("filename", nxString(path.c_str()), nullptr);
    // Calls the geometry load directly, without OnFirstCreate(). The file does hold node chunks,
    // so the unchanged link and the missing children show that this path leaves them alone.
    EXPECT_TRUE(reader->LoadNow());
  });
  EXPECT_EQ(reader->NumChildren(), 0);
  EXPECT_EQ(LinkText(*reader), before);
  ASSERT_TRUE(reader->LoadedScene());
  EXPECT_EQ(reader->LoadedScene()->NumTris(), 1u);
  // The group brings no materials: its triangles take the node's, added once.
  EXPECT_EQ(reader->LoadedScene()->NumMaterials(), 1u);
}

TEST_F(LVOReaderNode, WithoutAFileNameAndNoDialogNothingChanges) {
  objtest::FrameRoot root;
  apObjectReader* reader = Make(root);
  ASSERT_NE(reader, nullptr);
  const nxString name = reader->Name();
  const nxtest::Output o = nxtest::Capture([&] { EXPECT_TRUE(reader->OnFirstCreate()); });
  // Each load prints its attempt, so empty output shows that no file was opened.
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(reader->Name(), name);
  EXPECT_EQ(reader->NumChildren(), 0);
  EXPECT_FALSE(reader->LoadedScene());
}

TEST_F(LVOReaderNode, InAProjectTheChildrenArePastedUnderUniqueNamesAndOthersKeepTheirs) {
  // The file has node chunks but no group, as only names and children matter here.
  Bytes file = lvotest::Header();
  lvotest::Add(file, NodeChunks("Bark"));
  const std::string path = dir_.Write("tree.lvo", file);
  apProject project;
  nxBase* existing = nullptr;
  nxtest::Capture([&] {
    // A node of the same class as the pasted child, already in the project under another name,
    // shows whether pasting renames nodes it did not create.
    existing = nxCreateObjectLean(nxString("lvo_saved_shader"), &project, 1);
    existing->SetName("Other");
  });
  apObjectReader* reader = Make(project);
  ASSERT_NE(reader, nullptr);
  reader->SetParam("filename", nxString(path.c_str()), nullptr);
  nxtest::Capture([&] { reader->OnFirstCreate(); });
  EXPECT_EQ(existing->Name(), nxString("Other"));
  EXPECT_EQ(reader->Name(), nxString("tree.lvo"));
  ASSERT_EQ(reader->NumChildren(), 1);
  EXPECT_EQ(reader->Child(0)->Name(), nxString("Bark"));
  // Walks on from the project through the nodes that follow it in the tree, so a temporary name
  // left on the existing node, the reader or the pasted child would be caught.
  for (nxBase* node = project.NextInTree(); node; node = node->NextInTree())
    EXPECT_FALSE(node->Name().Contains(nxString("_TEMP_STRING_"))) << node->Name().Str();
}

}  // namespace
