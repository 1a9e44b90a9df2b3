// For the tests of the windows the hub opens from the shipped descriptions (project assets,
// gathering, preferences): a main window whose project holds nodes reading files in a scratch
// folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/project.h"
#include "lvlib/app/project_asset_collector.h"
#include "lvlib/app/shipped_descriptions.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_hint.h"
#include "orvane/testing/scoped_test_environment.h"

namespace lvassettest {

// A node reading an image (hinted so), a plain file and an object file.
class AssetWindowTestNode : public nxBase {
 public:
  AssetWindowTestNode() {
    imageHint_.SetIsImageFile(true);
    Param(image, "image", nxString(), &imageHint_);
    Param(data, "data", nxString());
    Param(object, "object", nxString());
  }
  nxFile image;
  nxFile data;
  nxFile object;

 private:
  nxLinkHint imageHint_;
};

inline constexpr char kNodeClass[] = "asset_window_test_node";

class AssetWindowWorld : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() {
    int index = 0;
    if (!nxClasses.FindClassIdFromClassName(index, kNodeClass))
      nxClasses.AddClass(
          "object", kNodeClass, [] { return static_cast<nxBase*>(new AssetWindowTestNode()); },
          [](nxBase* node) { delete node; }, nxString());
  }
  AssetWindowWorld() { LV2ContentPathManager::Instance()->Clear(); }
  ~AssetWindowWorld() override { LV2ContentPathManager::Instance()->Clear(); }

  std::string Path(const std::string& name) const { return env.Root() + "/" + name; }
  void Write(const std::string& name, const std::string& text = "x") const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  AssetWindowTestNode* AddNode(const char* name, nxBase* parent = nullptr) {
    auto* node =
        dynamic_cast<AssetWindowTestNode*>((parent ? parent : project)->CreateChild(kNodeClass));
    EXPECT_NE(node, nullptr);
    if (node) node->SetParam("name", nxString(name), nxWhoUser);
    return node;
  }
  static void SetFile(nxBase* node, const char* param, const std::string& path) {
    ASSERT_TRUE(node->SetParam(param, nxString(path.c_str()), nxWhoUser));
  }
  std::shared_ptr<apProjectAssetCollector> Collected() {
    std::shared_ptr<apProjectAssetCollector> collector = project->GetAssetCollector();
    collector->Refresh();
    return collector;
  }
  // The message boxes shown so far, as the platform logged them, and forgets them.
  std::vector<std::string> TakeMessageBoxes() {
    std::vector<std::string> boxes;
    for (const std::string& entry : platform.log)
      if (entry.rfind("MessageBox ", 0) == 0) boxes.push_back(entry);
    platform.log.clear();
    return boxes;
  }

  Orvane::testing::ScopedTestEnvironment env;
  lvtest::ScopedShippedDescriptions descriptions;
};

}  // namespace lvassettest
