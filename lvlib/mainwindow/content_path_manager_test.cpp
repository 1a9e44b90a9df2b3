// Tests of the content paths and the lookups through them.
#include "lvlib/mainwindow/content_path_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/filesystem.hpp>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orvane/files/file_manager.h"
#include "orvane/files/folder_scanner.h"
#include "orvane/testing/recording_platform.h"
#include "orvane/testing/scoped_test_environment.h"

namespace {

namespace fs = boost::filesystem;

// Walks the real sub-folders of a folder, as a platform scanner would, recording each visit.
class RecordingScanner : public Orvane::OVFolderScanner {
 public:
  // Walks depth first and hands folders, not files, to the predicate; a false answer from it ends
  // the whole walk, not just one branch. The return value is false on both ways out, so only the
  // predicate can tell a caller that something was found.
  bool ScanFolder(uint32_t flags_, const Orvane::OVFile& folder,
                  Orvane::OVFolderScanPredicate predicate) override {
    flags = flags_;
    std::string root;
    folder.GetFullPath(root);
    for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
      if (!fs::is_directory(it->status())) continue;
      Orvane::OVFile visited;
      Orvane::OVFileManager::Instance()->CreateFolderFromPath(it->path().string(), visited, false);
      // Recorded before the predicate runs, so the folder that ends the walk is still the last
      // entry of visits.
      visits.push_back(it->path().filename().string());
      if (!predicate(visited)) break;
    }
    return false;
  }
  uint32_t flags = 0;
  std::vector<std::string> visits;
};

class LV2ContentPathTest : public ::testing::Test {
 protected:
  // The manager is reached through Instance() and shared by the tests, so each test must start
  // from an empty list.
  void SetUp() override { paths->Clear(); }
  void TearDown() override {
    paths->Clear();
    // Takes away the scanner a test may have installed; without this the next test would walk with
    // it instead of the platform's own.
    paths->SetFolderScanner(nullptr);
  }
  std::string Path(const std::string& name) const { return env.Root() + "/" + name; }
  // Creates the parent folders first, since an ofstream opens no file in a missing directory. The
  // file's content is its own relative name.
  void Touch(const std::string& name) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    std::ofstream(Path(name)) << name;
  }
  // Makes the folder on disk before the reference to it, so tests that need a missing folder call
  // CreateFolderFromPath themselves.
  Orvane::OVFile Folder(const std::string& name) {
    fs::create_directories(Path(name));
    Orvane::OVFile folder;
    Orvane::OVFileManager::Instance()->CreateFolderFromPath(Path(name), folder, false);
    return folder;
  }
  // Renders the list in its own order, one text per path, with the environment's root cut off: a
  // library path at root + "/lib" from the preferences becomes "Preferences/Library /lib". The cut
  // relies on GetFullPath giving back the root exactly as Root() spells it.
  std::vector<std::string> Listed() const {
    std::vector<std::string> listed;
    for (const LV2ContentPath& path : paths->Paths()) {
      std::string full;
      path.folder.GetFullPath(full);
      listed.push_back(std::string(LV2ContentPathSourceName(path.source)) + "/" +
                       LV2ContentPathTypeName(path.type) + " " + full.substr(env.Root().size()));
    }
    return listed;
  }

  // Declared before paths because members are initialised in order: the test environment must
  // stand before Instance() is first called.
  Orvane::testing::ScopedTestEnvironment env;
  LV2ContentPathManager* paths = LV2ContentPathManager::Instance();
};

// Both a source and a type of 0 are refused. Source, type, folder and recursive flag together
// decide whether two paths are equal.
TEST_F(LV2ContentPathTest, AddingRefusesInvalidKindsAndListsEqualPathsOnce) {
  Orvane::OVFile folder = Folder("lib");
  EXPECT_FALSE(paths->AddContentPath(0, kContentPathTypeLibrary, folder, true));
  EXPECT_FALSE(paths->AddContentPath(kContentPathSourcePreferences, 0, folder, true));
  EXPECT_EQ(paths->Count(), 0u);
  EXPECT_TRUE(
      paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, folder, true));
  // An exact repeat still answers true, so the result means "the path is listed", not "the path
  // was added".
  EXPECT_TRUE(
      paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, folder, true));
  EXPECT_TRUE(paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeUserContent,
                                    folder, true));
  EXPECT_TRUE(
      paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, folder, false));
  // Four calls succeeded but one was the repeat: library recursive, user content recursive and
  // library not recursive make three entries.
  EXPECT_EQ(paths->Count(), 3u);
  // A folder that is not there is listed by reference, but not from a path.
  Orvane::OVFile gone;
  Orvane::OVFileManager::Instance()->CreateFolderFromPath(Path("gone"), gone, false);
  EXPECT_TRUE(
      paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, gone, true));
  EXPECT_FALSE(paths->AddContentPathFromFolder(kContentPathSourceProject, kContentPathTypeProject,
                                               Path("none"), false));
  // The refused call must not create the folder as a side effect.
  EXPECT_FALSE(fs::exists(Path("none")));
  // Only the missing folder given by reference came on top of the three.
  EXPECT_EQ(paths->Count(), 4u);
}

// Each case starts from the same three paths, applies one removal and compares what is left, order
// included. The preferences own a library and a user content path, both recursive; the project
// owns one path that is not.
TEST_F(LV2ContentPathTest, RemovalsByKindFolderAndWildcard) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing; the root of the test
    // environment is handed in for those that build a path.
    void (*remove)(LV2ContentPathManager&, const std::string& root);
    std::vector<std::string> left;
  };
  const std::string kLib = "Preferences/Library /lib";
  const std::string kUser = "Preferences/User Content /user";
  const std::string kProject = "Project/Project /project";
  const Case kCases[] = {
      {"source",
       [](LV2ContentPathManager& m, const std::string&) {
         m.RemoveContentPaths(kContentPathSourcePreferences);
       },
       {kProject}},
      {"any source",
       [](LV2ContentPathManager& m, const std::string&) {
         m.RemoveContentPaths(kContentPathSourceAny);
       },
       {}},
      {"type",
       [](LV2ContentPathManager& m, const std::string&) {
         m.RemoveContentPathsOfType(kContentPathTypeUserContent);
       },
       {kLib, kProject}},
      {"any type",
       [](LV2ContentPathManager& m, const std::string&) {
         m.RemoveContentPathsOfType(kContentPathTypeAny);
       },
       {}},
      {"source and type",
       [](LV2ContentPathManager& m, const std::string&) {
         m.RemoveContentPaths(kContentPathSourcePreferences, kContentPathTypeLibrary);
       },
       {kUser, kProject}},
      {"source and a type it lacks",
       [](LV2ContentPathManager& m, const std::string&) {
         // Source and type must both match. The project has a path and a library path exists, but
         // no entry is both, so nothing goes.
         m.RemoveContentPaths(kContentPathSourceProject, kContentPathTypeLibrary);
       },
       {kLib, kUser, kProject}},
      {"Any as type empties all",
       [](LV2ContentPathManager& m, const std::string&) {
         // Any in either place overrides the other argument: the project's path goes too, although
         // the source named is the preferences.
         m.RemoveContentPaths(kContentPathSourcePreferences, kContentPathTypeAny);
       },
       {}},
      {"Any as source empties all",
       [](LV2ContentPathManager& m, const std::string&) {
         m.RemoveContentPaths(kContentPathSourceAny, kContentPathTypeProject);
       },
       {}},
      {"folder",
       [](LV2ContentPathManager& m, const std::string& root) {
         m.RemoveContentPathFromFolder(kContentPathSourcePreferences, kContentPathTypeUserContent,
                                       root + "/user", true);
       },
       {kLib, kProject}},
      {"folder with another recursive flag",
       [](LV2ContentPathManager& m, const std::string& root) {
         // The user content path was added as recursive, so asking for the one that is not
         // recursive matches nothing.
         m.RemoveContentPathFromFolder(kContentPathSourcePreferences, kContentPathTypeUserContent,
                                       root + "/user", false);
       },
       {kLib, kUser, kProject}},
      {"folder by reference",
       [](LV2ContentPathManager& m, const std::string& root) {
         // A reference made afresh from the same path matches the listed one, so removal does not
         // depend on passing the object that was added.
         Orvane::OVFile folder;
         Orvane::OVFileManager::Instance()->CreateFolderFromPath(root + "/project", folder, false);
         m.RemoveContentPath(kContentPathSourceProject, kContentPathTypeProject, folder, false);
       },
       {kLib, kUser}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Later rounds find the folders already on disk, which create_directories accepts without
    // error.
    Orvane::OVFile lib = Folder("lib"), user = Folder("user"), project = Folder("project");
    paths->Clear();
    paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeLibrary, lib, true);
    paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeUserContent, user, true);
    paths->AddContentPath(kContentPathSourceProject, kContentPathTypeProject, project, false);
    c.remove(*paths, env.Root());
    EXPECT_EQ(Listed(), c.left);
  }
  // Removing from an empty list does nothing.
  paths->Clear();
  paths->RemoveContentPathFromFolder(kContentPathSourceProject, kContentPathTypeProject,
                                     Path("project"), false);
  EXPECT_EQ(paths->Count(), 0u);
}

// Rock is in both content folders and in place, sand only in the preferences folder, and grass
// twice under it, so each answer shows which step of the search produced it.
TEST_F(LV2ContentPathTest, LookupsInPlaceInTheProjectFolderAndInContentFolders) {
  Touch("prefs/textures/grass.tif");
  Touch("prefs/grass.tif");
  Touch("prefs/sand.tif");
  Touch("prefs/rock.tif");
  Touch("outside/pebble.tif");
  Touch("project/rock.tif");
  Touch("here/rock.tif");
  Touch("here/grass.tif");
  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourcePreferences,
                                              kContentPathTypeLibrary, Path("prefs"), false));
  // Added last, the project's folder is still searched first.
  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourceProject, kContentPathTypeProject,
                                              Path("project"), false));
  struct Case {
    std::string path;
    bool result;
    std::string found;
    bool inPlace;  // the flag starts false, true in the second round
  };
  const Case kCases[] = {
      // In place, although both content folders hold a file of the name.
      {Path("here/rock.tif"), true, Path("here/rock.tif"), true},
      {Path("gone/rock.tif"), true, Path("project/rock.tif"), false},
      // The relative place under the folder comes before the bare name...
      {"textures/grass.tif", true, Path("prefs/textures/grass.tif"), false},
      // ...and the bare name follows when that place holds nothing.
      {"textures/sand.tif", true, Path("prefs/sand.tif"), false},
      {Path("gone/sand.tif"), true, Path("prefs/sand.tif"), false},
      // A directory part climbing out of the folder is followed.
      {"../outside/pebble.tif", true, Path("project/../outside/pebble.tif"), false},
      {Path("gone/other.tif"), false, Path("gone/other.tif"), false},
      // No name to look for.
      {Path("gone/"), false, Path("gone/"), false},
  };
  // Both starting values are needed to see that a find writes the flag either way. Starting true,
  // the lookup of gone/rock.tif must end false, while gone/other.tif must leave it true.
  for (const bool startFlag : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.path + (startFlag ? " flag set" : " flag clear"));
      // The path is both input and output: a find rewrites it, so each round needs a fresh one.
      nxString path(c.path.c_str());
      bool inPlace = startFlag;
      EXPECT_EQ(LV2FindFileInContentPaths(path, inPlace), c.result);
      // For the cases without a find, the expected text is the input itself: a failed lookup
      // leaves the path alone.
      EXPECT_EQ(std::string(path.Str()), c.found);
      // Found nowhere, the caller's flag stays as it was.
      EXPECT_EQ(inPlace, c.result ? c.inPlace : startFlag);
      nxString hooked(c.path.c_str());
      // The hook without the flag must agree with the lookup above in both its answer and the
      // rewritten path.
      EXPECT_EQ(apLocateUserResource(hooked), c.result);
      EXPECT_EQ(hooked, path);
    }
  }
}

TEST_F(LV2ContentPathTest, RecursivePathsScanSubFoldersUntilTheFirstFind) {
  // Folder a has a file but no tree.obj, so a scan that reaches it has to go on.
  Touch("lib/a/empty.txt");
  Touch("lib/b/deep/tree.obj");
  Touch("lib/c/tree.obj");
  Touch("flat/b/deep/tree.obj");
  auto owned = std::make_unique<RecordingScanner>();
  // The manager takes ownership with the move below, so this raw pointer is for use only while the
  // scanner stays installed, that is until SetFolderScanner(nullptr).
  RecordingScanner* scanner = owned.get();
  paths->SetFolderScanner(std::move(owned));
  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourcePreferences,
                                              kContentPathTypeUserContent, Path("flat"), false));
  nxString path(Path("gone/tree.obj").c_str());
  // The file does exist in flat/b/deep, but a path that is not recursive looks no deeper than its
  // own folder.
  EXPECT_FALSE(apLocateUserResource(path));
  EXPECT_TRUE(scanner->visits.empty());  // a path that is not recursive scans nothing

  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourcePreferences,
                                              kContentPathTypeLibrary, Path("lib"), true));
  // The same path object can be used again because the failed lookup did not change it.
  EXPECT_TRUE(apLocateUserResource(path));
  const std::string found(path.Str());
  // Directory iteration has no fixed order, so either of the two copies may be met first.
  EXPECT_TRUE(found == Path("lib/b/deep/tree.obj") || found == Path("lib/c/tree.obj")) << found;
  EXPECT_EQ(scanner->flags, LV2ContentPath::kScanFlags);
  ASSERT_FALSE(scanner->visits.empty());
  // The last folder visited must be the one holding the find: "deep" for the copy under b, "c" for
  // the other.
  EXPECT_EQ(scanner->visits.back(), fs::path(found).parent_path().filename().string());
  // The scan ended at the find.
  const size_t visited = scanner->visits.size();
  EXPECT_LT(visited, 5u);

  // The platform's scanner visits nothing: the folder itself is all a recursive path searches.
  paths->SetFolderScanner(nullptr);
  nxString again(Path("gone/tree.obj").c_str());
  // The folder lib has no tree.obj directly inside it, so without visits to its sub-folders the
  // lookup fails.
  EXPECT_FALSE(apLocateUserResource(again));
}

// A recursive lookup under one platform leaves nothing of it behind: the next lookup, under
// the platform that follows, walks with that platform's scanner.
TEST_F(LV2ContentPathTest, ALookupKeepsNoScannerOfThePlatformItRanUnder) {
  Touch("lib/a/tree.obj");
  // Listed before either platform is made, so the same entry serves both lookups below.
  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourcePreferences,
                                              kContentPathTypeLibrary, Path("lib"), true));
  {
    // The inner block ends this platform before the second one is made; a scanner kept from this
    // lookup would belong to a platform that is gone.
    Orvane::recording::RecordingPlatform first;
    nxString path(Path("gone/tree.obj").c_str());
    EXPECT_FALSE(apLocateUserResource(path));  // the recording scan visits no folder
    EXPECT_EQ(first.log,
              (std::vector<std::string>{"Scan " + std::to_string(LV2ContentPath::kScanFlags)}));
  }
  Orvane::recording::RecordingPlatform second;
  nxString path(Path("gone/tree.obj").c_str());
  EXPECT_FALSE(apLocateUserResource(path));
  // Exactly one scan in the second log shows that the walk went to the platform now in force.
  EXPECT_EQ(second.log,
            (std::vector<std::string>{"Scan " + std::to_string(LV2ContentPath::kScanFlags)}));
}

// Holds the lookup lock inside its scan until released.
class BlockingScanner : public Orvane::OVFolderScanner {
 public:
  // Announces that the scan has begun, then sleeps until Release. Waiting gives up the mutex,
  // which lets WaitUntilEntered and Release get in meanwhile. No folder is offered to the
  // predicate, so the scan finds nothing.
  bool ScanFolder(uint32_t, const Orvane::OVFile&, Orvane::OVFolderScanPredicate) override {
    std::unique_lock<std::mutex> lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
    return false;
  }
  void WaitUntilEntered() {
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is checked before sleeping, so it does not matter whether the scan began
    // before or after this call.
    changed.wait(lock, [this] { return entered; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    // The flag is not reset, so scans after the release return without blocking.
    released = true;
    changed.notify_all();
  }
  std::mutex mutex;
  // Serves both directions, scan to test and test to scan; each waiter checks its own flag, so a
  // wake-up meant for the other does no harm.
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
};

TEST_F(LV2ContentPathTest, LookupThatCannotTakeTheLockInTimeAnswersFalse) {
  Touch("lib/rock.tif");
  Touch("here/rock.tif");
  auto owned = std::make_unique<BlockingScanner>();
  BlockingScanner* scanner = owned.get();
  paths->SetFolderScanner(std::move(owned));
  // Must be recursive, since only then does a lookup call the scanner and block in it.
  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourcePreferences,
                                              kContentPathTypeLibrary, Path("lib"), true));
  // The deadline outlives the test, so it is kept here and put back at the end.
  const std::chrono::milliseconds saved = LV2ContentPathLookupDeadline();
  EXPECT_EQ(saved, std::chrono::seconds(300));
  // Short enough that the three lookups that must time out do not hold up the test.
  LV2SetContentPathLookupDeadline(std::chrono::milliseconds(20));

  // Looks for a name that lib lacks, so the search goes on into the scan and stays there with the
  // lookup lock held. From here to the join only EXPECT checks are used: a failed ASSERT would
  // return and destroy a joinable thread, which ends the process.
  std::thread holder([&] {
    nxString missing(Path("gone/nowhere.tif").c_str());
    apLocateUserResource(missing);
  });
  // Without this wait the main thread could take the lock first and its lookups would succeed.
  scanner->WaitUntilEntered();
  nxString path(Path("gone/rock.tif").c_str());
  // The file is there in lib, so only the missed deadline can make this false.
  EXPECT_FALSE(apLocateUserResource(path));
  EXPECT_EQ(std::string(path.Str()), Path("gone/rock.tif"));
  // The lock covers the whole lookup: past the deadline even a file in place is not answered,
  // and the project gathering's flag is left as it was.
  nxString here(Path("here/rock.tif").c_str());
  EXPECT_FALSE(apLocateUserResource(here));
  bool inPlace = false;
  EXPECT_FALSE(LV2FindFileInContentPaths(here, inPlace));
  EXPECT_FALSE(inPlace);
  EXPECT_EQ(std::string(here.Str()), Path("here/rock.tif"));
  // Must come before the join, because the holder cannot finish while its scan waits for the
  // release.
  scanner->Release();
  holder.join();

  LV2SetContentPathLookupDeadline(saved);
  // The path the timed-out lookup left unchanged is found as soon as the lock is free.
  EXPECT_TRUE(apLocateUserResource(path));
  EXPECT_EQ(std::string(path.Str()), Path("lib/rock.tif"));
  EXPECT_TRUE(LV2FindFileInContentPaths(here, inPlace));
  EXPECT_TRUE(inPlace);
}

// Render workers look files up while the main thread changes the list.
TEST_F(LV2ContentPathTest, LookupsFromManyThreadsWhileTheListChanges) {
  Touch("project/rock.tif");
  Touch("lib/rock.tif");
  Touch("here/sand.tif");
  Orvane::OVFile project = Folder("project");
  // This path stays listed throughout, so there is a right answer for rock.tif at every moment of
  // the changes below.
  ASSERT_TRUE(paths->AddContentPathFromFolder(kContentPathSourcePreferences,
                                              kContentPathTypeLibrary, Path("lib"), false));
  const std::string missing = Path("gone/rock.tif");
  const std::string inPlace = Path("here/sand.tif");
  std::atomic<bool> stop{false};
  // Workers count failures here and the main thread checks the total once, after they have ended.
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      while (!stop.load()) {
        nxString path(missing.c_str());
        // Either copy is right: the project's while its path is listed, the one in lib while it is
        // not. Anything else would mean that a lookup saw a half-changed list.
        if (!apLocateUserResource(path) || (std::string(path.Str()) != Path("project/rock.tif") &&
                                            std::string(path.Str()) != Path("lib/rock.tif")))
          ++wrong;
        nxString here(inPlace.c_str());
        bool placed = false;
        // A file in place does not depend on the list, so the changes must not affect its answer
        // or its flag.
        if (!LV2FindFileInContentPaths(here, placed) || !placed) ++wrong;
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    // Each turn moves the right answer from lib to the project folder and back.
    paths->AddContentPath(kContentPathSourceProject, kContentPathTypeProject, project, false);
    paths->RemoveContentPaths(kContentPathSourceProject);
  }
  // Must come before the joins, since the workers loop until they see it.
  stop = true;
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Compares the output to the character, so changes to the dump's wording, line ends or order show
// up here.
TEST_F(LV2ContentPathTest, DumpsPrintEachPathWithItsWords) {
  Orvane::OVFile lib = Folder("lib");
  testing::internal::CaptureStdout();
  // Only one capture of stdout can be open at a time, so each one is read back before the next
  // begins.
  paths->Dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\rLV2ContentPathManager : Dumping...\nNo Paths\nNum paths = 0\n\r\r\n");
  paths->AddContentPath(kContentPathSourcePreferences, kContentPathTypeUserContent, lib, true);
  paths->AddContentPath(kContentPathSourceProject, kContentPathTypeProject, lib, false);
  testing::internal::CaptureStdout();
  paths->Dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\rLV2ContentPathManager : Dumping...\nNum paths = 2\n"
            "LV2ContentPath : Source = Preferences, Type = User Content, Recursive\n"
            "\tPath = " +
                Path("lib") +
                "\n"
                "LV2ContentPath : Source = Project, Type = Project, Not Recursive\n"
                "\tPath = " +
                Path("lib") + "\n\r\r\n");
  // Built directly, a path is not checked as AddContentPath checks it, so kinds outside the known
  // ones can reach the printing and come out as "Undefined".
  const LV2ContentPath odd(7, 9, lib, false);
  testing::internal::CaptureStdout();
  odd.Dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "LV2ContentPath : Source = Undefined, Type = Undefined, Not Recursive\n\tPath = " +
                Path("lib") + "\n");
  struct Word {
    int32_t value;
    const char* source;
    const char* type;
  };
  // The two lists of words differ in length: 3 is a type but no source. The value -1 is not the
  // same as Any, which is 0xFFFF as a positive 32-bit number.
  const Word kWords[] = {{0, "Invalid", "Invalid"},      {1, "Preferences", "Library"},
                         {2, "Project", "User Content"}, {3, "Undefined", "Project"},
                         {0xFFFF, "Any", "Any"},         {-1, "Undefined", "Undefined"}};
  for (const Word& w : kWords) {
    EXPECT_STREQ(LV2ContentPathSourceName(w.value), w.source);
    EXPECT_STREQ(LV2ContentPathTypeName(w.value), w.type);
  }
}

}  // namespace
