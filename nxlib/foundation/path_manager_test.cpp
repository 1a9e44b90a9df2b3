// Tests of the path manager's registered and default folders and its fixed keys.
#include "nxlib/foundation/path_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Exercises the registered and default folders, mostly on managers local to a test, which start
// without folders and so cannot influence one another. The fallback test works on the shared
// instance instead, because the free functions reach no other. It therefore clears the registered
// folders before its checks, and clears them again at the end together with the defaults it set.
TEST(PathManager, FixedKeysAndMarkerHaveTheirTexts) {
  EXPECT_STREQ(nxTemporaryOutputFilesPathKey.Str(), "temporaryOutputFiles");
  EXPECT_STREQ(nxSequenceOutputPathKey.Str(), "sequenceOutput");
  EXPECT_STREQ(nxRenderOutputPathKey.Str(), "renderOutput");
  EXPECT_STREQ(nxDefaultFilePath.Str(), "09BA0814-9D0C-4AFF-9F34-12CC567D2241");
}

TEST(PathManager, FreshManagerHasNoFolders) {
  nxPathManager manager;
  EXPECT_EQ(manager.GetNumPaths(), 0);
  EXPECT_EQ(manager.FindPath("renderOutput"), nxDefaultFilePath);
  // The empty key takes the ordinary search and misses, since RegisterPath never stores it.
  EXPECT_EQ(manager.FindPath(""), nxDefaultFilePath);
  EXPECT_EQ(manager.GetDefaultPathForKey("renderOutput"), nxString());
}

TEST(PathManager, RegisteringReplacesAndIgnoresTheEmptyKey) {
  nxPathManager manager;
  manager.RegisterPath("", "/nowhere");
  EXPECT_EQ(manager.GetNumPaths(), 0);
  manager.RegisterPath("renderOutput", "/first");
  manager.RegisterPath("renderOutput", "/second");
  EXPECT_EQ(manager.GetNumPaths(), 1);
  EXPECT_EQ(manager.FindPath("renderOutput"), nxString("/second"));
  manager.RemovePath("renderOutput");  // removal is only ever of all folders
  EXPECT_EQ(manager.FindPath("renderOutput"), nxString("/second"));
  // Set before the clearing, so that the checks below show two things: RemoveAllPaths leaves the
  // defaults alone, and FindPath answers the marker even when the key has a default.
  manager.SetDefaultPathForKey("renderOutput", "/default");
  manager.RemoveAllPaths();
  EXPECT_EQ(manager.GetNumPaths(), 0);
  EXPECT_EQ(manager.FindPath("renderOutput"), nxDefaultFilePath);
  EXPECT_EQ(manager.GetDefaultPathForKey("renderOutput"), nxString("/default"));
  // Defaults accept the empty key, unlike RegisterPath above.
  manager.SetDefaultPathForKey("", "/empty-key");
  EXPECT_EQ(manager.GetDefaultPathForKey(""), nxString("/empty-key"));
  manager.SetDefaultPathForKey("renderOutput", "/other");
  EXPECT_EQ(manager.GetDefaultPathForKey("renderOutput"), nxString("/other"));
}

TEST(PathManager, IndexesFollowByteOrderOfTheKeys) {
  nxPathManager manager;
  manager.RegisterPath("b", "/b");
  manager.RegisterPath("a", "/a");
  manager.RegisterPath("B", "/B");  // upper case sorts first in byte order
  struct Case {
    int index;
    bool found;
    const char* key;
    const char* folder;
  };
  // 'B' is byte 66, 'a' 97 and 'b' 98, so the keys registered as b, a, B are listed as B, a, b.
  // Index 3 equals the count and is the first one past the end.
  const Case kCases[] = {{0, true, "B", "/B"},
                         {1, true, "a", "/a"},
                         {2, true, "b", "/b"},
                         {3, false, "", ""},
                         {-1, false, "", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    // The preset text reveals any write on a failed lookup. GetKeyForPathAtIndex fills strings of
    // its own, so for the same index it gives an empty key instead of this text.
    nxString key("untouched"), folder("untouched");
    EXPECT_EQ(manager.GetPathInfoAtIndex(c.index, key, folder), c.found);
    EXPECT_EQ(key, nxString(c.found ? c.key : "untouched"));
    EXPECT_EQ(folder, nxString(c.found ? c.folder : "untouched"));
    EXPECT_EQ(manager.GetKeyForPathAtIndex(c.index), nxString(c.key));
  }
}

TEST(PathManager, PathsForWritingUseThePreferenceNames) {
  nxPathManager manager;
  EXPECT_EQ(manager.GeneratePathKeyID("renderOutput"), nxString("pathManager_path_renderOutput"));
  // The stale entry must vanish even though this manager has no folders to write, so the clearing
  // cannot depend on the loop running.
  std::map<std::string, nxString> paths = {{"stale", "x"}};
  manager.GetPathsForWriting(paths);
  EXPECT_TRUE(paths.empty());
  manager.RegisterPath("renderOutput", "/frames");
  manager.SetDefaultPathForKey("sequenceOutput", "/seq");  // defaults are not written
  manager.GetPathsForWriting(paths);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths.begin()->first, "pathManager_path_renderOutput");
  EXPECT_EQ(paths.begin()->second, nxString("/frames"));
}

TEST(PathManager, FreeFunctionsFallBackToTheKeysDefault) {
  nxPathManager* manager = nxPathManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(nxPathManager::Instance(), manager);
  manager->RemoveAllPaths();
  // Overwrites whatever default the shared instance may hold for this key, so the next two checks
  // start from a known state: the member answers the marker, the free function the default.
  manager->SetDefaultPathForKey(nxRenderOutputPathKey, "");
  EXPECT_EQ(manager->FindPath("renderOutput"), nxDefaultFilePath);
  EXPECT_EQ(nxPathManagerGetRenderOutputPath(), nxString());

  manager->SetDefaultPathForKey("renderOutput", "/tmp/out");
  EXPECT_EQ(nxPathManagerGetRenderOutputPath(), nxString("/tmp/out"));
  // Registered while the default is still set: the registered folder wins, and removing it brings
  // the same default back without setting it again.
  manager->RegisterPath("renderOutput", "/data/frames");
  EXPECT_EQ(nxPathManagerGetRenderOutputPath(), nxString("/data/frames"));
  manager->RemoveAllPaths();
  EXPECT_EQ(nxPathManagerGetRenderOutputPath(), nxString("/tmp/out"));

  manager->SetDefaultPathForKey(nxTemporaryOutputFilesPathKey, "/tmp/t");
  manager->RegisterPath(nxSequenceOutputPathKey, "/seq");
  EXPECT_EQ(nxPathManagerGetTemporaryOutputFilesPath(), nxString("/tmp/t"));
  EXPECT_EQ(nxPathManagerGetSequenceOutputPath(), nxString("/seq"));
  EXPECT_EQ(nxPathManagerFindPath("unknown"), nxString());

  manager->RemoveAllPaths();
  // RemoveAllPaths does not touch defaults and no call erases a single one, so each fixed key is
  // overwritten with an empty folder.
  for (const nxString* key :
       {&nxRenderOutputPathKey, &nxTemporaryOutputFilesPathKey, &nxSequenceOutputPathKey})
    manager->SetDefaultPathForKey(*key, "");
}

}  // namespace
