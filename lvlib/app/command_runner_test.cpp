// Tests of the cloud-layer VDB export: a node without a voxel server, no volume-writer class, a
// writer that fails, the writer node's parent, and the interactive export.
#include "lvlib/app/command_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lvlib/app/command_line.h"
#include "lvlib/app/project.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/voxel/volume_writer.h"
#include "nxlib/voxel/voxel_buffer.h"
#include "nxlib/voxel/voxel_server.h"

namespace {

class NullServer : public nxVoxelServer {
 public:
  nxVoxelServerThread* CreateThread() override { return nullptr; }
};

// Answers the two export members when `answers` is set; counts what it is asked.
class FakeLayer : public nxBase {
 public:
  void* RequestMember(const char* name) override {
    asked += std::string(name) + ";";
    if (!answers) return nullptr;
    if (std::strcmp(name, "voxel info for export") == 0) return &info;
    if (std::strcmp(name, "begin voxel server for export") == 0) return &server;
    return nullptr;
  }
  bool answers = false;
  std::string asked;
  nxVoxelBuffer info;
  NullServer server;
};

TEST(CloudLayerExport, FailsWithoutAServerAndWithoutAWriter) {
  FakeLayer group;
  group.SetName("Group 01");
  apExportResult result = apExportCloudLayerToVDB(&group, nxString("out dir/c.vdb"), nullptr);
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(std::string(result.message.Str()),
            "Unable to get voxel server from \"Group 01\". Maybe this isn't a cloud layer.");
  EXPECT_EQ(group.asked, "voxel info for export;begin voxel server for export;");

  // No vdbwriter plug-in in this test program: no writer class.
  FakeLayer layer;
  layer.answers = true;
  result = apExportCloudLayerToVDB(&layer, nxString("c.vdb"), nullptr);
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(std::string(result.message.Str()),
            "Unable to create the volume writer \"volume_writer_vdb\"; is the vdbwriter plugin "
            "loaded?");
}

// What the stand-in "volume_writer_vdb" class makes: nothing (as without the plug-in), a node
// that is no volume writer, or a writer answering `kWriterAnswer`.
enum class WriterKind { kNone, kNotAWriter, kWriter };
WriterKind gWriterKind = WriterKind::kNone;
bool gWriterAnswer = true;
// What the last writer saw.
struct WriterCall {
  int calls = 0;
  const nxBase* parent = nullptr;
  const nxBase* node = nullptr;
  std::string path;
};
WriterCall gWriterCall;

class RecordingWriter : public nxVolumeWriter {
 public:
  bool WriteFileFromPrefilledBuffer(const nxVoxelCache<nxFCol>&, const nxBase*,
                                    const nxString&) override {
    return false;
  }
  bool WriteFileFromVoxelServer(const nxVoxelBuffer&, nxVoxelServer&, const nxBase* node,
                                const nxString& path) override {
    ++gWriterCall.calls;
    gWriterCall.parent = Parent();
    gWriterCall.node = node;
    gWriterCall.path = path.Str();
    return gWriterAnswer;
  }
};

nxBase* CreateStandInWriter() {
  switch (gWriterKind) {
    case WriterKind::kNone:
      return nullptr;
    case WriterKind::kNotAWriter:
      return new nxBase;
    case WriterKind::kWriter:
      return new RecordingWriter;
  }
  return nullptr;
}
void DestroyStandInWriter(nxBase* node) { delete node; }
// A layer that answers both members, made by the pool so that a project can own it.
constexpr char kTestLayerClass[] = "test_export_layer";
nxBase* CreateAnsweringLayer() {
  auto* layer = new FakeLayer;
  layer->answers = true;
  return layer;
}

class CloudLayerExportWithWriter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int index = 0;
    if (!nxClasses.FindClassIdFromClassName(index, kVdbVolumeWriterClass)) {
      nxClasses.AddClass("volume_writer", kVdbVolumeWriterClass, &CreateStandInWriter,
                         &DestroyStandInWriter, nxString());
    }
    if (!nxClasses.FindClassIdFromClassName(index, kTestLayerClass)) {
      nxClasses.AddClass("object", kTestLayerClass, &CreateAnsweringLayer, &DestroyStandInWriter,
                         nxString());
    }
  }
  void SetUp() override {
    gWriterKind = WriterKind::kWriter;
    gWriterAnswer = true;
    gWriterCall = WriterCall();
    apCommandLine = apCommandLineSettings();
    layer_.answers = true;
    layer_.SetName("Cloud layer");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
  }
  void TearDown() override {
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    gWriterKind = WriterKind::kNone;
    apCommandLine = apCommandLineSettings();
  }
  FakeLayer layer_;
};

TEST_F(CloudLayerExportWithWriter, WriterResultDecidesTheExport) {
  apExportResult result = apExportCloudLayerToVDB(&layer_, nxString("a b/c.vdb"), nullptr);
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(result.message.Length(), 0u);
  EXPECT_EQ(gWriterCall.calls, 1);
  EXPECT_EQ(gWriterCall.node, &layer_);
  EXPECT_EQ(gWriterCall.path, "a b/c.vdb");

  gWriterAnswer = false;
  result = apExportCloudLayerToVDB(&layer_, nxString("a b/%s.vdb"), nullptr);
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(std::string(result.message.Str()), "Unable to write the VDB file \"a b/%s.vdb\"");

  // A node that does not call itself a volume writer is never asked to write.
  gWriterKind = WriterKind::kNotAWriter;
  gWriterCall = WriterCall();
  result = apExportCloudLayerToVDB(&layer_, nxString("c.vdb"), nullptr);
  EXPECT_EQ(result.failed, 1);
  EXPECT_EQ(std::string(result.message.Str()),
            "Unable to create the volume writer \"volume_writer_vdb\"; is the vdbwriter plugin "
            "loaded?");
  EXPECT_EQ(gWriterCall.calls, 0);
}

TEST_F(CloudLayerExportWithWriter, WriterNodeParentFollowsTheModeAndWhereTheLayerLies) {
  apProject project;
  nxBase* inside = nxCreateObject(kTestLayerClass, &project, 1);
  ASSERT_NE(inside, nullptr);
  inside->SetName("Clouds");
  const apCommand command = {nxString("-exportvdb"), nxString("Clouds"), nxString("x.vdb")};

  // Without windows the writer has no parent.
  apCommandLine.hideMode = 1;
  EXPECT_EQ(apExecuteCommand(command, &project), 0);
  EXPECT_EQ(gWriterCall.parent, nullptr);
  // With windows it lives under the layer, which lies below the project.
  apCommandLine.hideMode = 0;
  EXPECT_EQ(apExecuteCommand(command, &project), 0);
  EXPECT_EQ(gWriterCall.parent, inside);
  EXPECT_EQ(gWriterCall.calls, 2);
  // The writer is gone again after each export.
  EXPECT_EQ(inside->NumChildren(), 0);

  gWriterAnswer = false;
  EXPECT_EQ(apExecuteCommand(command, &project), 1);
}

TEST_F(CloudLayerExportWithWriter, InteractiveExportWithoutAChosenFileDoesNothing) {
  // Message boxes off: the dialog answers an empty name, as when cancelled.
  apCommandLine.messageBoxesAllowed = 0;
  apProject project;
  apExportCloudLayerToVDBInteractive(&layer_, nullptr, &project);
  EXPECT_EQ(gWriterCall.calls, 0);
  EXPECT_EQ(layer_.asked, "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
}

}  // namespace
