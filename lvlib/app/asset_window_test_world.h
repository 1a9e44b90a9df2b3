// For the tests of the project asset and gather project windows: a main window whose project
// holds nodes reading files in a scratch folder, the shipped window descriptions, and the hub's
// openers of both windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/project.h"
#include "lvlib/app/project_asset_collector.h"
#include "lvlib/mainwindow/content_path_manager.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/param_hint.h"
#include "orvane/gui_parser_manager.h"
#include "orvane/res_manager_imp.h"
#include "orvane/resource_manager.h"
#include "orvane/scoped_test_environment.h"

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

// Every "gui" file is the repository's shipped one.
class ShippedDescriptions : public Orvane::details::OVResManagerImp {
 public:
  bool GetResourcePath(const std::string&, const std::string& name, const std::string& extension,
                       std::string& path) override {
    namespace fs = std::filesystem;
    std::vector<std::string> roots{fs::path(__FILE__).parent_path().parent_path().parent_path()};
    if (const char* root = std::getenv("LV_SOURCE_DIR")) roots.insert(roots.begin(), root);
    for (const std::string& root : roots) {
      path = root + "/resources/Lumivale-4.ovr/Generic/" + name + "." + extension;
      if (fs::exists(path)) return true;
    }
    path.clear();
    return false;
  }
  void SetupBaseResourcePath() override {}
};

class AssetWindowWorld : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() {
    int index = 0;
    if (!nxClasses.FindClassIdFromClassName(index, kNodeClass))
      nxClasses.AddClass(
          "object", kNodeClass, [] { return static_cast<nxBase*>(new AssetWindowTestNode()); },
          [](nxBase* node) { delete node; }, nxString());
  }
  AssetWindowWorld() {
    parser->SetResourceManager(&resources);
    LV2ContentPathManager::Instance()->Clear();
  }
  ~AssetWindowWorld() override {
    parser->SetResourceManager(nullptr);
    LV2ContentPathManager::Instance()->Clear();
  }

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
  Orvane::OVResourceManager resources{std::make_unique<ShippedDescriptions>()};
  Orvane::details::OVGUIParserManager* parser = Orvane::details::OVGUIParserManager::Instance();
};

}  // namespace lvassettest
