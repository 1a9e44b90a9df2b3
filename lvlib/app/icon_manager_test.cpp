// Tests of the icon cache: a found icon is loaded once, a missing one is tried each time.
#include "lvlib/app/icon_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "orvane/core/application.h"
#include "orvane/linux/lin_res_manager_imp.h"
#include "orvane/resources/resource_manager.h"
#include "orvane/testing/recording_platform.h"

namespace {

using Orvane::OVBitmap;
using Orvane::recording::RecordingPlatform;

// Icon resources under a temporary base folder, in the folder the empty folder name stands
// for: the application's own.
class LV2IconManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lookup_ = dynamic_cast<Orvane::details::OVLinResManagerImp*>(
        Orvane::OVResourceManager::Instance()->GetImplementation());
    ASSERT_NE(lookup_, nullptr);
    saved_ = lookup_->GetBasePath();
    base_ = std::filesystem::temp_directory_path() /
            ("lvicons" + std::to_string(static_cast<long>(::getpid())));
    Orvane::OVApplication* application = Orvane::OVApplication::Instance();
    folder_ = (application ? application->GetApplicationName() : std::string()) + ".ovr";
    std::filesystem::create_directories(base_ / folder_ / "Linux");
    lookup_->SetBasePath(base_.string() + "/");
  }
  void TearDown() override {
    lookup_->SetBasePath(saved_);
    std::filesystem::remove_all(base_);
  }
  // A name of its own on every run: the resource manager keeps loaded bitmaps for the process.
  static std::string Fresh(const std::string& stem) {
    static int runs = 0;
    return stem + "_" + std::to_string(++runs);
  }
  void AddIcon(const std::string& name) {
    std::ofstream(base_ / folder_ / "Linux" / (name + ".tif")) << "x";
  }

  RecordingPlatform platform_;
  Orvane::details::OVLinResManagerImp* lookup_ = nullptr;
  std::string saved_;
  std::filesystem::path base_;
  std::string folder_;
};

TEST_F(LV2IconManagerTest, AnIconIsLoadedOnceAndThenServedFromTheCache) {
  const std::string gear = Fresh("icon_cache_gear");
  AddIcon(gear);
  LV2IconManager icons;
  OVBitmap first, second;
  ASSERT_TRUE(icons.GetIcon(gear, first));
  EXPECT_EQ(platform_.bitmapLoads, 1);
  EXPECT_EQ(icons.GetCachedIconCount(), 1u);
  // Gone from disk: the cached copy still answers, with no second load.
  std::filesystem::remove_all(base_ / folder_);
  EXPECT_TRUE(icons.GetIcon(gear, second));
  EXPECT_EQ(platform_.bitmapLoads, 1);
  EXPECT_EQ(second.GetResourceName(), gear);
}

TEST_F(LV2IconManagerTest, AFailedLoadIsNotRememberedSoEveryCallTriesAgain) {
  const std::string broken = Fresh("icon_cache_broken");
  AddIcon(broken);
  platform_.bitmapsLoad = false;
  LV2IconManager icons;
  OVBitmap icon;
  EXPECT_FALSE(icons.GetIcon(broken, icon));
  EXPECT_FALSE(icons.GetIcon(broken, icon));
  EXPECT_EQ(platform_.bitmapLoads, 2);
  EXPECT_EQ(icons.GetCachedIconCount(), 0u);
  // Once it loads, it is kept.
  platform_.bitmapsLoad = true;
  EXPECT_TRUE(icons.GetIcon(broken, icon));
  EXPECT_EQ(icons.GetCachedIconCount(), 1u);
  // Without a resource file nothing loads.
  EXPECT_FALSE(icons.GetIcon("icon_cache_absent", icon));
}

}  // namespace
