// Tests of the content paths and the lookups through them.
#include "lvlib/mainwindow/content_path_manager.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <string>

#include "orvane/file_manager.h"
#include "orvane/scoped_test_environment.h"

namespace {

namespace fs = boost::filesystem;

class LV2ContentPathTest : public ::testing::Test {
 protected:
  void SetUp() override { paths->Clear(); }
  void TearDown() override { paths->Clear(); }
  std::string Path(const std::string& name) const { return env.Root() + "/" + name; }
  void Touch(const std::string& name) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    std::ofstream(Path(name)) << name;
  }

  Orvane::testing::ScopedTestEnvironment env;
  LV2ContentPathManager* paths = LV2ContentPathManager::Instance();
};

TEST_F(LV2ContentPathTest, AddingRefusesInvalidKindsAndListsEqualPathsOnce) {
  fs::create_directories(Path("lib"));
  Orvane::OVFile folder;
  ASSERT_EQ(Orvane::OVFileManager::Instance()->CreateFolderFromPath(Path("lib"), folder, false), 0);
  EXPECT_FALSE(paths->AddContentPath(0, kContentPathTypeLibrary, folder, true));
  EXPECT_FALSE(paths->AddContentPath(kContentPathSourcePreferences, 0, folder, true));
  EXPECT_EQ(paths->Count(), 0u);
  EXPECT_TRUE(
      paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, folder, true));
  EXPECT_TRUE(
      paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, folder, true));
  EXPECT_TRUE(paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeUserContent,
                                    folder, true));
  EXPECT_EQ(paths->Count(), 2u);
  EXPECT_FALSE(paths->AddContentPathFromFolder(kContentPathSourceProject, kContentPathTypeProject,
                                               Path("none"), false));
  EXPECT_FALSE(fs::exists(Path("none")));
  paths->RemoveContentPaths(kContentPathSourcePreferences);
  EXPECT_EQ(paths->Count(), 0u);
}

TEST_F(LV2ContentPathTest, LookupKeepsFilesInPlaceAndPrefersTheProjectFolder) {
  Touch("prefs/textures/grass.tif");
  Touch("prefs/grass.tif");
  Touch("project/rock.tif");
  Touch("here/rock.tif");
  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourcePreferences,
                                              kContentPathTypeLibrary, Path("prefs"), true));
  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourceProject, kContentPathTypeProject,
                                              Path("project"), false));
  struct Case {
    std::string path;
    bool result;
    std::string found;
    bool inPlace;  // the flag starts false
  };
  const Case kCases[] = {
      {Path("here/rock.tif"), true, Path("here/rock.tif"), true},
      {Path("gone/rock.tif"), true, Path("project/rock.tif"), false},
      // The relative place under the folder comes before the bare name.
      {"textures/grass.tif", true, Path("prefs/textures/grass.tif"), false},
      {Path("gone/other.tif"), false, Path("gone/other.tif"), false},
      {Path("gone/"), false, Path("gone/"), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    nxString path(c.path.c_str());
    bool inPlace = false;
    EXPECT_EQ(LV2FindFileInContentPaths(path, inPlace), c.result);
    EXPECT_EQ(std::string(path.Str()), c.found);
    EXPECT_EQ(inPlace, c.inPlace);
    nxString hooked(c.path.c_str());
    EXPECT_EQ(apLocateUserResource(hooked), c.result);
    EXPECT_EQ(hooked, path);
  }
  // Found nowhere, the caller's flag stays as it was.
  nxString missing(Path("gone/other.tif").c_str());
  bool inPlace = true;
  EXPECT_FALSE(LV2FindFileInContentPaths(missing, inPlace));
  EXPECT_TRUE(inPlace);
}

}  // namespace
