// Tests of the cloud-layer VDB export's failure paths: a node without a voxel server, and no
// volume-writer class to write with.
#include "lvlib/app/command_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nxlib/nodes/base.h"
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

}  // namespace
