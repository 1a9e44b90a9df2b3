// Tests of the recently opened files: order, limit, stored keys, loading and the menu items.
#include "lvlib/app/recently_opened_files_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "lvlib/prefs/preferences_manager.h"
#include "orvane/files/file.h"
#include "orvane/files/preferences_manager.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

constexpr char kApp[] = "RecentFilesTest";

class RecentFilesTest : public ::testing::Test {
 protected:
  std::string MakeFile(const std::string& name) {
    const std::string path = env.Root() + "/" + name;
    std::ofstream(path) << "x";
    return path;
  }
  // The paths of a list, most recent first.
  static std::vector<std::string> Paths(const LV2RecentlyOpenedFilesManager::FileList& list) {
    std::vector<std::string> paths;
    for (const Orvane::OVPersistentFile& entry : list) {
      Orvane::OVFile file;
      std::string path;
      if (entry.CreateFileFrom(file) && file.GetFullPath(path)) paths.push_back(path);
    }
    return paths;
  }
  // The stored path under a key, or "" when the key is missing.
  std::string Stored(Orvane::OVPreferencesManager& store, const std::string& key) {
    const uint32_t set =
        store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kApp, 1);
    uint32_t size = 0;
    if (!store.GetBlobDataSize(set, key, size)) return "";
    std::string bytes(size, '\0');
    store.GetBlob(set, key, &bytes[0]);
    return bytes;
  }

  Orvane::testing::ScopedTestEnvironment env;
  Orvane::OVPreferencesManager store;
  LV2RecentlyOpenedFilesManager manager;
};

TEST_F(RecentFilesTest, ReaddedProjectMovesToTheFrontAndTheListKeepsTenNewest) {
  manager.LoadFromPreferences(store, kApp);
  std::vector<std::string> paths;
  for (int i = 1; i <= 11; ++i) paths.push_back(MakeFile("p" + std::to_string(i) + ".lvd"));
  for (const std::string& path : paths) manager.AddRecentProjectPath(path.c_str());
  ASSERT_EQ(manager.RecentProjects().size(), 10u);
  EXPECT_EQ(Paths(manager.RecentProjects()).front(), paths[10]);
  EXPECT_EQ(Paths(manager.RecentProjects()).back(), paths[1]);
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_1"), paths[10]);
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_10"), paths[1]);
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_11"), "");

  manager.AddRecentProjectPath(paths[5].c_str());
  EXPECT_EQ(manager.RecentProjects().size(), 10u);
  EXPECT_EQ(Paths(manager.RecentProjects()).front(), paths[5]);
}

TEST_F(RecentFilesTest, MissingFilesAreNeverRecordedAndDropTheirKeysOnSave) {
  manager.LoadFromPreferences(store, kApp);
  manager.AddRecentProjectPath((env.Root() + "/never-there.lvd").c_str());
  EXPECT_TRUE(manager.RecentProjects().empty());
  const std::string a = MakeFile("a.lvd");
  const std::string b = MakeFile("b.lvd");
  manager.AddRecentProjectPath(a.c_str());
  manager.AddRecentProjectPath(b.c_str());
  std::remove(b.c_str());
  manager.AddRecentClip(MakeFile("c.lvc").c_str());  // any save prunes both lists
  EXPECT_EQ(Paths(manager.RecentProjects()), std::vector<std::string>{a});
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_1"), a);
  EXPECT_EQ(Stored(store, "recentlyOpenedProject_2"), "");
}

TEST_F(RecentFilesTest, SuppressedProjectsLeaveTheListButClipsStillRecord) {
  manager.LoadFromPreferences(store, kApp);
  EXPECT_FALSE(manager.SetSuppressProjects(true));
  manager.AddRecentProjectPath(MakeFile("p.lvd").c_str());
  manager.AddRecentClip(MakeFile("c.lvc").c_str());
  EXPECT_TRUE(manager.RecentProjects().empty());
  EXPECT_EQ(manager.RecentClips().size(), 1u);
  EXPECT_TRUE(manager.SetSuppressProjects(false));
}

TEST_F(RecentFilesTest, ListsSurviveARestartAndGapsAreSkipped) {
  const std::string one = MakeFile("one.lvc");
  const std::string three = MakeFile("three.lvc");
  const std::string eleven = MakeFile("eleven.lvc");
  const uint32_t set =
      store.SelectPreferencesSet(LV2PreferencesManager::kPreferencesDomain, kApp, 1);
  store.SetBlob(set, "recentlyOpenedClip_1", one.data(), static_cast<uint32_t>(one.size()));
  store.SetBlob(set, "recentlyOpenedClip_3", three.data(), static_cast<uint32_t>(three.size()));
  store.SetBlob(set, "recentlyOpenedClip_11", eleven.data(), static_cast<uint32_t>(eleven.size()));
  ASSERT_TRUE(store.Synchronise(set));

  Orvane::OVPreferencesManager restarted;
  LV2RecentlyOpenedFilesManager loaded;
  loaded.LoadFromPreferences(restarted, kApp);
  EXPECT_EQ(Paths(loaded.RecentClips()), (std::vector<std::string>{one, three}));
  // Loading again appends behind what is in memory.
  loaded.LoadFromPreferences(restarted, kApp);
  EXPECT_EQ(loaded.RecentClips().size(), 4u);
}

TEST_F(RecentFilesTest, MenuShowsNamesFullPathsForTwinsAndAClearItem) {
  manager.LoadFromPreferences(store, kApp);
  std::vector<LV2RecentMenuItem> items = manager.PrepareRecentProjectsMenu();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "Clear Menu");
  EXPECT_FALSE(items[0].enabled);

  boost::filesystem::create_directory(env.Root() + "/x");
  boost::filesystem::create_directory(env.Root() + "/y");
  const std::string twinX = MakeFile("x/scene.lvd");
  const std::string twinY = MakeFile("y/scene.lvd");
  const std::string single = MakeFile("single.lvd");
  for (const std::string& path : {twinX, twinY, single}) manager.AddRecentProjectPath(path.c_str());
  items = manager.PrepareRecentProjectsMenu();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, "single.lvd");
  EXPECT_EQ(items[1].text, twinY);
  EXPECT_EQ(items[2].text, twinX);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(items[k].command ==
                Orvane::OVCommand(kOpenRecentProjectCode, static_cast<uint32_t>(k + 1)));
  }
  EXPECT_TRUE(items[3].separator);
  EXPECT_TRUE(items[4].command ==
              Orvane::OVCommand(kApplicationCommandCode, kClearRecentProjectsNumber));
  EXPECT_TRUE(items[4].enabled);
}

}  // namespace
